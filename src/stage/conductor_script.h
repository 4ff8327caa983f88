#pragma once
// ConductorScript: the base of tutorial drivers. It owns the references for the exit to the
// stage and the two volume faders, and the cross-fades between dialogue (music down, ambience
// up) and an attempt (music up at once, ambience down). Stage conductors that fade more than
// these two override FadeIn/FadeOut.

#include "platform/routine/routine.h"
#include "timing/lumo_behaviour.h"

namespace lumo {

class TransitionManager;
class VolumeFader;

class ConductorScript : public LumoBehaviour {
public:
    static constexpr float kCrossFadeSeconds = 1.0f;

    struct Data {
        TransitionManager* transitionManager = nullptr;
        VolumeFader* jukeboxFader = nullptr;   // the music clock's sound
        VolumeFader* ambienceFader = nullptr;  // the tutorial's ambience
    };

    ConductorScript() = default;
    explicit ConductorScript(const Data& data)
        : transitionManager(data.transitionManager),
          jukeboxFader(data.jukeboxFader),
          ambienceFader(data.ambienceFader) {}

    // Into an attempt: music to full at once, ambience out over 1 s. Ends when both have.
    virtual StepRoutine FadeIn();
    // Into dialogue: music out over 1 s from its current level, ambience in over 1 s.
    virtual StepRoutine FadeOut();

    TransitionManager* transitionManager = nullptr;
    VolumeFader* jukeboxFader = nullptr;
    VolumeFader* ambienceFader = nullptr;
};

}  // namespace lumo
