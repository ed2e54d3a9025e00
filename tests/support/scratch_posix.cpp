#include <stdlib.h>

#include "tests/support/scratch.h"

namespace scratch {

void SetEnv(const char* name, const char* value) {
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

std::string NewTemporaryDirectory() {
    std::string root = (std::filesystem::temp_directory_path() / "zantoro-core-XXXXXX").string();
    return mkdtemp(root.data()) ? root : std::string();
}

}  // namespace scratch
