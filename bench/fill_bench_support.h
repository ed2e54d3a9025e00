// What the fill benchmarks share: throw-away directories for the program's data and the median of the runs.
#pragma once
#include <QTemporaryDir>

#include <vector>

namespace bench {

// Points the program's data, cache and drive C: into scratch; as root Qt WebEngine runs only without its sandbox.
void UseScratchDirectories(const QTemporaryDir& scratch);

double Median(std::vector<double> values);

}  // namespace bench
