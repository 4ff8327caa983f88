#pragma once
// The bird room as the game builds it, in a headless virtual-time app whose audio clock the
// test sets (timingtest::ClockLib), with the stage script found and started. Every animated
// object gets a controller with all of its states held still, so a state read back is the last
// one the game asked for, whatever the clips' lengths.

#include "platform/anim/anim.h"
#include "platform/log/log.h"
#include "progress/progress.h"
#include "scenes/flow/flow.h"
#include "stages/veze_vov_evode/veze_vov_evode.h"
#include "timing/timing_test_util.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lumo::vvetest {

constexpr double kBpm = 110;

inline double SecondOf(double beat) {
    return beat * 60 / kBpm;
}

// A controller of still states "<group><state>"; the first is the default. With `bop`, every
// state but those in `deaf` moves to "<group>Bop" on the trigger "Bop".
inline std::shared_ptr<const AnimatorController> StillController(
    const std::string& group, const std::vector<std::string>& states, bool bop = false,
    const std::vector<std::string>& deaf = {}) {
    std::string list;
    for (const std::string& s : states) {
        if (!list.empty()) list += ",";
        const bool listens = bop && std::find(deaf.begin(), deaf.end(), s) == deaf.end();
        list += fmt::format(R"({{"name":"{0}{1}","clip":{{"length":0,"curves":[]}}{2}}})", group, s,
                            listens ? fmt::format(R"(,"on":{{"Bop":"{0}Bop"}})", group) : "");
    }
    const std::string json = fmt::format(R"({{"layers":[{{"name":"Base","default":"{0}{1}",)"
                                         R"("states":[{2}]}}]}})",
                                         group, states.front(), list);
    return ParseAnimatorController(json, group);
}

inline void UseStillControllers(VezeVovEvodeScript& s) {
    auto set = [](AnimatorComponent* a, const std::string& group,
                  const std::vector<std::string>& states, bool bop = false,
                  const std::vector<std::string>& deaf = {}) {
        if (a != nullptr) a->SetController(StillController(group, states, bop, deaf));
    };
    set(s.wren, "Wren",
        {"Idle", "Bop", "Tweet", "Happy", "Giggle", "Confused", "Angry", "TweetPartial"}, true);
    // The sleeping and waking canary takes no bop.
    set(s.canary, "Canary",
        {"Idle", "Bop", "Tweet", "Choke", "Almost", "Hit", "Happy", "DimLift", "Dim", "Null"}, true,
        {"DimLift", "Dim", "Null"});
    for (AnimatorComponent* b : {s.ball, s.ball2})
        set(b, "Ball", {"Idle", "Bounce", "BounceLong"});
    set(s.radio, "Radio", {"Idle", "Play"});
    set(s.camera, "Camera", {"Idle", "Pan", "PanDown"});
    set(s.blind, "Blind", {"Idle", "Lift"});
    set(s.dim, "Dim", {"Idle", "Remove"});
    set(s.perch, "Perch", {"Idle", "DimLift"});
    if (s.wrenBubble != nullptr) {
        set(s.wrenBubble->Object()->GetComponent<AnimatorComponent>(), "WrenBubble",
            {"Idle", "Appear", "Disappear", "Reappear"});
    }
    if (s.canaryBubble != nullptr) {
        set(s.canaryBubble->Object()->GetComponent<AnimatorComponent>(), "CanaryBubble",
            {"Idle", "Appear", "Disappear", "Reappear", "Screech"});
    }
}

inline std::string StateOf(AnimatorComponent* animator, int layer = 0) {
    return std::string(animator->GetAnimator().CurrentStateName(layer));
}

inline std::string StateOf(SpeechBubbleScript* bubble) {
    return StateOf(bubble->Object()->GetComponent<AnimatorComponent>());
}

// The sprite a bubble shows, without its group ("" for none).
inline std::string PictureOf(SpeechBubbleScript* bubble) {
    const SpriteHandle& sprite = bubble->content->GetSprite();
    if (!sprite) return "";
    const std::string& name = sprite->Name();
    return name.substr(name.find_last_of('/') + 1);
}

using StageApp = timingtest::BasicTimingApp<timingtest::ClockLib>;

struct Stage {
    StageApp t;
    VezeVovEvodeScript* script = nullptr;
    JukeboxScript* jukebox = nullptr;
    double startSecond = 0;  // the music clock's second at audio clock 0

    // `tutorial` leaves the script waiting for Begin; `startBeat` starts the music later.
    explicit Stage(bool tutorial = false, float startBeat = JukeboxScript::kNotSet) {
        log::SetTerminal(false);
        JudgementScript::ResetRunState();
        t.Boot();
        {
            auto batch = t.app->Scenes().BeginBatch();
            script = veze_vov_evode::BuildRoom(t.Active(), tutorial);
        }
        UseStillControllers(*script);
        jukebox = script->jukebox;
        jukebox->startBeat = startBeat;
        if (startBeat != JukeboxScript::kNotSet) startSecond = SecondOf(startBeat);
        t.Frame();  // Start: the stage begins and asks for the music
        t.Frame();  // the music clock starts the audio clock
    }
    ~Stage() {
        JudgementScript::ResetRunState();
        log::SetTerminal(true);
    }

    // The music clock at a beat (plus seconds), then one frame.
    void At(double beat, double offsetSeconds = 0) {
        t.lib->clock = SecondOf(beat) + offsetSeconds - startSecond;
        t.Frame();
    }
    // A Primary press at a beat (plus seconds), as the engine reports it, then one frame.
    void Press(double beat, double offsetSeconds = 0) {
        t.lib->clock = SecondOf(beat) + offsetSeconds - startSecond;
        script->OnButtonDown();
        t.Frame();
    }
    // Every frame from the clock's beat to `beat`, a sixtieth of a second apart.
    void RunTo(double beat) {
        double second = t.lib->clock + startSecond;
        const double end = SecondOf(beat);
        while (second < end) {
            second = std::min(end, second + 1.0 / 60);
            t.lib->clock = second - startSecond;
            t.Frame();
        }
    }
    // The music is heard playing and then ends: the stage ends in that frame.
    void EndMusic(double beat = 161) {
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
    float Head() const { return script->ResponseQueue()->Peek(); }
};

}  // namespace lumo::vvetest
