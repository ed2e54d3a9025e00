// What SetProcessWorkingSetSize(-1, -1) gives back: the resident size of this process after it allocated
// about 200 MB in small blocks and freed them, before and after the call. Two patterns: everything freed,
// and every block but one in 64 freed (the survivors keep glibc from shrinking the heap by itself).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/process.h"

namespace {

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void Run(const char* name, std::size_t keepEvery) {
    constexpr std::size_t kBlock = 200;
    constexpr std::size_t kTotal = 200u * 1024 * 1024;
    const long start = ResidentKiB();
    std::vector<char*> blocks;
    blocks.reserve(kTotal / kBlock);
    for (std::size_t i = 0; i < kTotal / kBlock; ++i) {
        char* block = static_cast<char*>(std::malloc(kBlock));
        for (std::size_t j = 0; j < kBlock; j += 64) block[j] = static_cast<char>(i);
        blocks.push_back(block);
    }
    const long allocated = ResidentKiB();
    std::vector<char*> kept;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (keepEvery && i % keepEvery == 0)
            kept.push_back(blocks[i]);
        else
            std::free(blocks[i]);
    }
    std::vector<char*>().swap(blocks);
    const long freed = ResidentKiB();
    platform::SetProcessWorkingSetSize(platform::GetCurrentProcess(), -1, -1);
    const long trimmed = ResidentKiB();
    std::printf("%-28s start %7ld KiB  allocated %7ld KiB  freed %7ld KiB  after trim %7ld KiB  (gave back %ld KiB)\n",
                name, start, allocated, freed, trimmed, freed - trimmed);
    for (char* block : kept) std::free(block);
    platform::SetProcessWorkingSetSize(platform::GetCurrentProcess(), -1, -1);
}

}  // namespace

int main() {
    Run("all blocks freed", 0);
    Run("1 in 64 blocks kept", 64);
    Run("1 in 1024 blocks kept", 1024);
    return 0;
}
