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

TEST(PresentPacer, HoldsUnpacedPresentsToTwiceTheRefreshRate) {
    using namespace std::chrono;
    using Clock = PresentPacer::Clock;
    const Clock::time_point t0 = Clock::now();
    struct Row {
        int refreshRate;
        double minimumGap;  // seconds between presents
    };
    for (const Row& r :
         {Row{60, 1.0 / 120}, Row{144, 1.0 / 288}, Row{0, 1.0 / 120}, Row{-1, 1.0 / 120}}) {
        const double gap =
            duration<double>(PresentPacer::NextAllowed(t0, r.refreshRate) - t0).count();
        EXPECT_NEAR(gap, r.minimumGap, 1e-6) << r.refreshRate << " Hz";
    }
    // A vertical sync that works (one refresh between presents) is never held back.
    const auto oneRefresh = duration_cast<Clock::duration>(duration<double>(1.0 / 60));
    EXPECT_LE(PresentPacer::NextAllowed(t0, 60), t0 + oneRefresh);
}

}  // namespace
}  // namespace lumo
