// The example sea remix pressed from another thread while the main thread runs frames: the
// press path shares the queues, the counts, the plan and the photographer's flags with the
// frame step, and hands every reaction to the executor.
#include "remix/dozeder_adadovi_remix_scene.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

namespace lumo {
namespace {

const std::filesystem::path kExample =
    std::filesystem::path(LUMO_BUILD_ASSETS) / "remixes" / "dozeder_adadovi_example.riq";

TEST(DozederAdadoviCustomThreaded, TheExamplePressedOnAnotherThreadWhileFramesRun) {
    ASSERT_TRUE(std::filesystem::exists(kExample)) << kExample;
    seatest::SeaRemix s(kExample.string());
    ASSERT_TRUE(s.script->Begun());
    ASSERT_TRUE(s.script->Plan().has_value());
    const std::vector<dozeder_adadovi::Target> targets = s.script->Plan()->Targets();
    ASSERT_EQ(targets.size(), 18u);
    std::atomic<bool> done{false};
    std::atomic<size_t> pressed{0};
    std::thread presses([&] {
        for (const dozeder_adadovi::Target& t : targets) {
            const double second = t.beat * 60 / datest::kBpm;
            while (s.script->jukebox->CurrentSecondRealtime() < second && !done)
                std::this_thread::yield();
            s.script->OnButtonDown(second);
            ++pressed;
        }
    });
    // Frames keep running while each press arrives, but the music moves on only in small
    // steps until it lands: a starved press thread must not leave the run without its reactions.
    for (size_t i = 0; i < targets.size(); ++i) {
        s.RunTo(targets[i].beat);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (pressed <= i && std::chrono::steady_clock::now() < giveUp) {
            s.t.lib->clock = s.t.lib->clock.load() + 1e-4;
            s.t.Frame();
        }
    }
    s.RunTo(targets.back().beat + 2);
    done = true;
    presses.join();
    s.t.Frames(3);
    EXPECT_EQ(s.Count(Judgement::Perfect), 18);
    EXPECT_TRUE(s.script->ballPopped);
    // The sea lion gave the camera back and the cat came back from the tripod.
    EXPECT_FALSE(s.script->cat->useAlternate);
    EXPECT_EQ(s.script->cat->CurrentPhotographer(), dozeder_adadovi::Photographer::Cat);
}

}  // namespace
}  // namespace lumo
