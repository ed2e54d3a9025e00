#include <windows.h>

#include <stdlib.h>

#include "tests/support/scratch.h"

namespace scratch {

// _putenv_s sets the C library's copy and the process's own, which the layer reads.
void SetEnv(const char* name, const char* value) { _putenv_s(name, value ? value : ""); }

std::string NewTemporaryDirectory() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path root = base / ("zantoro-core-" + std::to_string(GetCurrentProcessId()) + "-" +
                                                   std::to_string(GetTickCount() + attempt));
        if (CreateDirectoryW(root.c_str(), nullptr)) return root.string();
    }
    return {};
}

}  // namespace scratch
