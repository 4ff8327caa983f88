#pragma once
// The sea scene as the game builds it, in a headless virtual-time app whose audio clock the
// test sets (timingtest::ClockLib), with the stage script found and started.

#include "platform/log/log.h"
#include "progress/progress.h"
#include "stages/dozeder_adadovi/dozeder_adadovi.h"
#include "timing/timing.h"
#include "timing/timing_test_util.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>

namespace lumo::datest {

constexpr double kBpm = 120;

inline double SecondOf(double beat) {
    return beat * 60 / kBpm;
}

// The timing tests' audio library stand-in, keeping volumes as well.
class StageLib : public timingtest::ClockLib {
public:
    std::map<uint32_t, float> volumes;
    float getvolume(uint32_t id) override {
        auto it = volumes.find(id);
        return it == volumes.end() ? 1.0f : it->second;
    }
    void setvolume(uint32_t id, float volume) override { volumes[id] = volume; }
};

using StageApp = timingtest::BasicTimingApp<StageLib>;

inline std::string StateOf(AnimatorComponent* animator, int layer = 0) {
    return std::string(animator->GetAnimator().CurrentStateName(layer));
}

struct Stage {
    StageApp t;
    DozederAdadoviScript* script = nullptr;
    JukeboxScript* jukebox = nullptr;

    // `before` sees the script after the scene is built and before the stage starts.
    explicit Stage(const std::function<void(DozederAdadoviScript&)>& before = {}) {
        log::SetTerminal(false);
        JudgementScript::ResetRunState();
        t.Boot();
        {
            auto batch = t.app->Scenes().BeginBatch();
            dozeder_adadovi::BuildDozederAdadovi(t.Active());
        }
        script = t.Active().FindComponent<DozederAdadoviScript>();
        jukebox = script->jukebox;
        if (before) before(*script);
        t.Frame();  // Start: the stage begins and asks for the music
        t.Frame();  // the music clock starts the audio clock
    }
    ~Stage() {
        JudgementScript::ResetRunState();
        log::SetTerminal(true);
    }

    // The audio clock at a beat (plus seconds), then one frame.
    void At(double beat, double offsetSeconds = 0) {
        t.lib->clock = SecondOf(beat) + offsetSeconds;
        t.Frame();
    }
    // Frames with the clock moving in small steps up to a beat (lead-ins and misses follow).
    void RunTo(double beat) {
        double now = t.lib->clock.load();
        const double end = SecondOf(beat);
        while (now < end) {
            now = std::min(end, now + 0.05);
            t.lib->clock = now;
            t.Frame();
        }
    }
    // A Primary press at a beat (plus seconds), as the engine reports it, then one frame.
    void Press(double beat, double offsetSeconds = 0) {
        t.lib->clock = SecondOf(beat) + offsetSeconds;
        script->OnButtonDown();
        t.Frame();
    }
    // The music is heard playing and then ends: the ending starts in that frame.
    void EndMusic(double beat = 210) {
        const uint32_t id = jukebox->music.Get()->id;
        t.lib->playing[id] = true;
        At(beat);
        t.lib->playing[id] = false;
        t.Frame();
    }
    int32_t Count(Judgement j) const { return script->Judgements().at(j); }
    int32_t Counted() const {
        int32_t n = 0;
        for (const auto& [j, c] : script->Judgements())
            n += c;
        return n;
    }
    bool Played(const LumoSound* sound) const {
        auto it = t.lib->playing.find(sound->id);
        return it != t.lib->playing.end() && it->second;
    }
    void ForgetPlays() { t.lib->playing.clear(); }
    // The frames showing a shot or an empty frame (not parked).
    int ShownPhotos() const {
        int n = 0;
        for (PhotoScript* p : script->photos)
            n += StateOf(p->animator) != "PhotoIdle" ? 1 : 0;
        return n;
    }
};

}  // namespace lumo::datest
