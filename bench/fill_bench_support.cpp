#include "fill_bench_support.h"

#include <QByteArray>
#include <QDir>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

namespace bench {

void UseScratchDirectories(const QTemporaryDir& scratch) {
    const QByteArray root = scratch.path().toUtf8();
    for (const char* sub : {"data", "cache", "drive_c"}) QDir(scratch.path()).mkpath(sub);
    setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
    setenv("XDG_CACHE_HOME", (root + "/cache").constData(), 1);
    setenv("ZANTORO_DRIVE_C", (root + "/drive_c").constData(), 1);
    if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace bench
