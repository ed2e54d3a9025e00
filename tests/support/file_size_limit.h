// Writes beyond a few bytes fail, as on a full disk; root ignores permissions but not the file-size limit, so a
// write past it fails with EFBIG for any user. POSIX only.
#pragma once
#include <sys/resource.h>

#include <csignal>

namespace scratch {

// The limit holds for the scope's life and is lifted again at its end.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
};

}  // namespace scratch
