#pragma once
// A headless app for the menu scenes: the engine's frame step runs, keys are pressed through
// the engine as a device would, and every start of a sound is counted.

#include "engine/engine.h"
#include "platform/anim/anim.h"
#include "platform/app/app.h"
#include "platform/log/log.h"
#include "timing/timing_test_util.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace lumo::menutest {

class CountingLib : public timingtest::ClockLib {
public:
    std::map<uint32_t, int> plays;
    void play(uint32_t id) override {
        ++plays[id];
        ClockLib::play(id);
    }
};

class FrameStepper : public Component {
public:
    int UpdateOrder() const override { return -1000; }
    void Update() override { LumoStudio::FrameStep(); }
};

struct MenuApp {
    std::unique_ptr<timingtest::BasicTimingApp<CountingLib>> t =
        std::make_unique<timingtest::BasicTimingApp<CountingLib>>();

    App& app() { return *t->app; }
    void Frame() { t->Frame(); }
    void Frames(int n) { t->Frames(n); }
    void RunFor(double seconds) { t->RunUntil(t->app->Time().time + seconds); }
    std::string Active() { return t->app->Scenes().ActiveSceneName(); }
    int Plays(const LumoSound* sound) { return sound != nullptr ? t->lib->plays[sound->id] : -1; }
    // A tap: down in one frame, up in the next, then a few frames.
    void Press(uint32_t key) {
        LumoStudio::OnButtonDown(key);
        Frame();
        LumoStudio::OnButtonUp(key);
        Frames(3);
    }
    // Two keys going down in the same frame.
    void PressTogether(uint32_t a, uint32_t b) {
        LumoStudio::OnButtonDown(a);
        LumoStudio::OnButtonDown(b);
        Frame();
        LumoStudio::OnButtonUp(a);
        LumoStudio::OnButtonUp(b);
        Frames(3);
    }
    void RunUntilScene(const std::string& name, double atMost = 5) {
        const double until = t->app->Time().time + atMost;
        while (Active() != name && t->app->Time().time < until)
            Frame();
    }
};

inline std::string_view StateOf(AnimatorComponent* animator) {
    return animator->GetAnimator().CurrentStateName(0);
}

}  // namespace lumo::menutest
