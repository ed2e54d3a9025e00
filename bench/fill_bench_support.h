// What the fill benchmarks share: throw-away directories for the program's data, waits in the event loop, a look
// into the page, a fresh load, and the median of the runs.
#pragma once
#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/browser.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Processes events until done() holds or timeoutMs passes, sleeping in the event loop rather than spinning.
template <class Pred>
bool Until(Pred done, int timeoutMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    QTimer wake;
    wake.start(5);  // so that the wait below also notices the deadline
    while (!done()) {
        if (Clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Runs the event loop for ms.
void Settle(int ms);

// The page's answer to js in its main world, as text; nothing when it gives none within 5 s.
std::optional<std::string> Eval(platform::WebBrowser& browser, const std::string& js);

// Loads url and waits for it, then settles settleMs more; false when the load failed or did not end in 15 s.
bool Load(platform::WebBrowser& browser, const std::string& url, int settleMs);

// Points the program's data, cache and drive C: into scratch; as root Qt WebEngine runs only without its sandbox.
void UseScratchDirectories(const QTemporaryDir& scratch);

double Median(std::vector<double> values);

}  // namespace bench
