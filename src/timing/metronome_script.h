#pragma once
// MetronomeScript: a click on every beat of the song, timed against the music (a high click on
// the first beat of each bar, low on the others), with fades for tutorials that bring it in
// and out while the player learns the rhythm.

#include "timing/lumo_behaviour.h"

#include <map>

namespace lumo {

class JukeboxScript;
class LumoSound;

class MetronomeScript : public LumoBehaviour {
public:
    // Clicks are scheduled up to this beat.
    static constexpr float kBeats = 1000;

    struct Data {
        JukeboxScript* jukebox = nullptr;
        LumoSound* highSound = nullptr;  // carries a VolumeFader
        LumoSound* lowSound = nullptr;   // carries a VolumeFader
        bool scheduleOnStart = true;
    };

    MetronomeScript() = default;
    explicit MetronomeScript(Data data);

    // Clicks on beats 0, f, 2f, ... while the click index i < 1000 / f; click i is high when
    // i mod period is 0 (period 0: only click 0; period -1: every click).
    void Schedule(int32_t period, float frequency);
    // The same beats; a click is high when its beat is a key of `beatToBar`.
    void Schedule(const std::map<float, int32_t>& beatToBar, float frequency);
    // Both clicks' volume faders side by side.
    StepRoutine FadeIn(float duration);
    StepRoutine FadeOut(float duration);

    JukeboxScript* jukebox = nullptr;
    LumoSound* highSound = nullptr;
    LumoSound* lowSound = nullptr;
    bool scheduleOnStart = true;

    void Start() override;

private:
    template <class IsHigh>
    void ScheduleClicks(float frequency, IsHigh&& isHigh);
    std::vector<StepRoutine> Fades(bool in, float duration);
};

}  // namespace lumo
