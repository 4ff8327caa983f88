// How steadily a 1 ms periodic timer ticks in real time (the miss timer's pace), and how fast
// virtual time can push ticks through frames (what a headless run pays per tick).

#include "platform/app/app.h"
#include "platform/threads/threads.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Expects values already in microseconds. The maximum is guarded because max_element on an empty
// vector returns end, which must not be dereferenced.
void PrintSpread(const char* what, const std::vector<double>& micros) {
    fmt::print("  {:<28} p50 {:8.1f} us   p99 {:8.1f} us   max {:8.1f} us\n", what,
               lumo::Percentile(micros, 50), lumo::Percentile(micros, 99),
               micros.empty() ? 0.0 : *std::max_element(micros.begin(), micros.end()));
}

void RealTime(double seconds) {
    constexpr double kPeriod = 0.001;
    std::vector<double> ticks;  // clock seconds at the start of each tick
    // Room for every expected tick plus 100 spare, 2100 for 2 s, so that growing the vector does
    // not copy it inside a tick and disturb the intervals being measured.
    ticks.reserve(static_cast<size_t>(seconds / kPeriod) + 100);
    lumo::RealTimerClock clock;
    double origin = clock.Now();  // the grid starts a hair later, at construction
    lumo::PeriodicTimer timer(clock, 0, kPeriod, [&] { ticks.push_back(clock.Now()); });
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    double disposing = clock.Now();
    timer.Dispose();
    // The callback holds references to ticks and clock, so the samples are read only once disposal
    // is confirmed. On a timeout the process exits instead of returning, which would destroy those
    // locals.
    if (!timer.WaitForDisposal(1.0)) {
        fmt::print("timer did not confirm disposal within 1 s\n");
        std::exit(1);
    }
    double disposed = clock.Now();

    std::vector<double> jitter;    // |interval - period|
    std::vector<double> lateness;  // behind its grid point
    for (size_t i = 1; i < ticks.size(); ++i) {
        // The sign is dropped: intervals of 0.8 ms and 1.2 ms both count as 200 us.
        jitter.push_back(std::fabs(ticks[i] - ticks[i - 1] - kPeriod) * 1e6);
    }
    for (double tick : ticks) {
        double since = tick - origin;
        // The remainder past the last grid point: a tick 3.15 ms after origin has floor 3 and
        // counts as 150 us. Whole periods drop out, so the figure stays within one period.
        lateness.push_back((since - std::floor(since / kPeriod) * kPeriod) * 1e6);
    }
    double span = ticks.size() > 1 ? ticks.back() - ticks.front() : 0;
    fmt::print("real time, 1 ms timer for {:.1f} s\n", seconds);
    fmt::print("  ticks                        {}  (expected about {:.0f})\n", ticks.size(),
               seconds / kPeriod);
    // N ticks enclose N - 1 intervals, so the delay before the first tick does not enter the mean.
    fmt::print("  mean period                  {:.2f} us\n",
               ticks.size() > 1 ? span / static_cast<double>(ticks.size() - 1) * 1e6 : 0.0);
    PrintSpread("jitter |interval - 1 ms|", jitter);
    PrintSpread("lateness behind the grid", lateness);
    fmt::print("  dispose to confirmation      {:.1f} us\n", (disposed - disposing) * 1e6);
}

void VirtualTime(double seconds) {
    lumo::VirtualTimerClock clock;
    long ticks = 0;
    lumo::PeriodicTimer timer(clock, 0, 0.001, [&] { ++ticks; });
    auto start = Clock::now();
    int frames = static_cast<int>(seconds * 60);
    for (int frame = 1; frame <= frames; ++frame) {
        // Computed from the frame number, not summed, so rounding does not build up over the 7200
        // frames of 120 s.
        clock.AdvanceTo(frame / 60.0);
    }
    // Taken before disposal, to keep teardown out of the cost per tick.
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    timer.Dispose();
    timer.WaitForDisposal(1.0);
    fmt::print("virtual time, 1 ms timer, {} frames of 1/60 s ({:.0f} s of game time)\n", frames,
               seconds);
    fmt::print("  ticks                        {}\n", ticks);
    fmt::print("  wall time                    {:.3f} s  ({:.2f} us per tick)\n", elapsed,
               elapsed / static_cast<double>(ticks) * 1e6);
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
    // atof gives 0 for text that is not a number, so that falls back to 2 s, as do zero and
    // negative values.
    RealTime(seconds > 0 ? seconds : 2.0);
    VirtualTime(120);
    return 0;
}
