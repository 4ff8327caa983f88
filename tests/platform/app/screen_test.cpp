#include "platform/app/screen.h"

#include <gtest/gtest.h>

#include <chrono>

namespace lumo {
namespace {

TEST(Screen, OffscreenVideoDriversCountAsNoDisplay) {
    struct Row {
        const char* driver;
        bool offscreen;
    };
    for (const Row& r :
         {Row{"offscreen", true}, Row{"dummy", true}, Row{nullptr, true}, Row{"x11", false},
          Row{"wayland", false}, Row{"KMSDRM", false}, Row{"windows", false}}) {
        EXPECT_EQ(Screen::IsOffscreenDriver(r.driver), r.offscreen)
            << (r.driver ? r.driver : "(none)");
    }
}

TEST(PresentPacer, HoldsUnpacedPresentsToTheRefreshRate) {
    using namespace std::chrono;
    using Clock = PresentPacer::Clock;
    const Clock::time_point t0 = Clock::now();
    struct Row {
        int refreshRate;
        double period;  // of the display, seconds
    };
    for (const Row& r : {Row{60, 1.0 / 60}, Row{144, 1.0 / 144}, Row{0, 1.0 / 60},
                         Row{-1, 1.0 / 60}, Row{30, 1.0 / 30}}) {
        const double gap =
            duration<double>(PresentPacer::NextAllowed(t0, r.refreshRate) - t0).count();
        // No faster than the display, give or take the allowance: a present that vertical sync
        // does not pace waits nearly a whole refresh.
        EXPECT_GE(gap, r.period * 0.95) << r.refreshRate << " Hz";
        EXPECT_LT(gap, r.period) << r.refreshRate << " Hz";
    }
    // A vertical sync that works (one refresh between presents) is never held back, even on a
    // display a little faster than it reports.
    const auto oneRefresh = duration_cast<Clock::duration>(duration<double>(1.0 / 60.5));
    EXPECT_LE(PresentPacer::NextAllowed(t0, 60), t0 + oneRefresh);
}

}  // namespace
}  // namespace lumo
