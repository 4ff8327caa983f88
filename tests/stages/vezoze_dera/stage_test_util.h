#pragma once
// The workshop scene as the game builds it, in a headless virtual-time app whose audio clock
// the test sets (timingtest::ClockLib), with the stage script found and started.

#include "platform/log/log.h"
#include "progress/progress.h"
#include "scenes/flow/flow.h"
#include "stages/vezoze_dera/vezoze_dera.h"
#include "timing/timing_test_util.h"

#include <map>
#include <memory>
#include <string>

namespace lumo::vdtest {

constexpr double kBpm = 130;

inline double SecondOf(double beat) {
    return beat * 60 / kBpm;
}

// The timing tests' audio library stand-in, keeping pans as well.
class StageLib : public timingtest::ClockLib {
public:
    std::map<uint32_t, float> pans;
    float getpan(uint32_t id) override { return pans[id]; }
    void setpan(uint32_t id, float pan) override { pans[id] = pan; }
};

// A headless virtual-time app on an empty scene with StageLib as the engine's library.
using StageApp = timingtest::BasicTimingApp<StageLib>;

struct Stage {
    StageApp t;
    VezozeDeraScript* script = nullptr;
    JukeboxScript* jukebox = nullptr;

    // `tutorial` turns the script into its tutorial mode before it starts: it then shows the
    // tutorial's still picture and waits for Begin.
    explicit Stage(bool tutorial = false) {
        log::SetTerminal(false);
        JudgementScript::ResetRunState();
        t.Boot();
        {
            auto batch = t.app->Scenes().BeginBatch();
            vezoze_dera::BuildVezozeDera(t.Active());
        }
        script = t.Active().FindComponent<VezozeDeraScript>();
        jukebox = script->jukebox;
        script->isTutorial = tutorial;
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
    // A Primary press at a beat (plus seconds), as the engine reports it, then one frame.
    void Press(double beat, double offsetSeconds = 0) {
        t.lib->clock = SecondOf(beat) + offsetSeconds;
        script->OnButtonDown();
        t.Frame();
    }
    // The music is heard playing and then ends: the stage ends in that frame.
    void EndMusic(double beat = 236.2) {
        const uint32_t id = jukebox->music.Get()->id;
        t.lib->playing[id] = true;
        At(beat);
        t.lib->playing[id] = false;
        t.Frame();
    }
    int32_t Count(Judgement j) const { return script->Judgements().at(j); }
    bool Played(const LumoSound* sound) const {
        auto it = t.lib->playing.find(sound->id);
        return it != t.lib->playing.end() && it->second;
    }
    void ForgetPlays() { t.lib->playing.clear(); }
};

inline std::string StateOf(AnimatorComponent* animator, int layer = 0) {
    return std::string(animator->GetAnimator().CurrentStateName(layer));
}

}  // namespace lumo::vdtest
