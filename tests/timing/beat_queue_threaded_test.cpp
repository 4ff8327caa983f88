// One BeatQueue taken from by a press thread, the miss timer and the main thread at once.
#include "timing/beat_queue.h"
#include "timing/judge.h"
#include "timing/jukebox_script.h"
#include "timing/misser.h"
#include "timing/timing_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace lumo {
namespace {

TEST(BeatQueueThreaded, PressMissAndMainThreadTakeEachTargetOnce) {
    timingtest::TimingApp t(false);  // the miss timer on real time
    ASSERT_TRUE(t.Boot());
    SceneObject* o = t.Create("Conductor");
    JukeboxScript::Data d;
    d.bpm = 120;
    auto* jukebox = o->AddComponent<JukeboxScript>(d);
    auto* judge = o->AddComponent<Judge>(Judge::Data{jukebox});
    auto* misser = o->AddComponent<Misser>(Misser::Data{jukebox, true});
    t.lib->running = true;

    constexpr int kTargets = 20000;
    std::vector<float> beats;
    for (int i = 0; i < kTargets; ++i)
        beats.push_back(static_cast<float>(i) * 0.25f);
    BeatQueue queue(beats);

    std::vector<float> missed, pressed, taken;  // each written by one thread only
    misser->SetCallback([&](double second) {
        judge->HandleMisses(queue, second, [&](float b) { missed.push_back(b); });
    });
    std::thread press([&] {
        while (!queue.Empty()) {
            const auto r = judge->JudgeInput(queue, jukebox->CurrentSecondRealtime(), true);
            if (r.dequeued) pressed.push_back(r.target);
        }
    });
    // The main thread moves the clock on (so targets fall overdue) and takes some itself.
    double clock = 0;
    while (!queue.Empty()) {
        clock += 0.01;
        t.lib->clock = clock;
        float b = 0;
        if (queue.DequeueIf([](float beat) { return std::isfinite(beat); }, b)) {
            taken.push_back(b);
        }
        (void)queue.Peek();
    }
    press.join();
    misser->ClearCallback();

    std::vector<float> all;
    for (auto* part : {&missed, &pressed, &taken})
        all.insert(all.end(), part->begin(), part->end());
    ASSERT_EQ(all.size(), beats.size()) << "missed " << missed.size() << ", pressed "
                                        << pressed.size() << ", main " << taken.size();
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, beats) << "every target exactly once";
    EXPECT_TRUE(std::is_sorted(missed.begin(), missed.end()));
    EXPECT_TRUE(std::is_sorted(pressed.begin(), pressed.end()));
    EXPECT_TRUE(std::is_sorted(taken.begin(), taken.end()));
}

}  // namespace
}  // namespace lumo
