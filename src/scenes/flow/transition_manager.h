#pragma once
// TransitionManager: how every screen leaves. It stops actions from reaching the scene, fades
// the camera overlay, the music and the ambience out side by side, and then loads the next
// scene through LumoSceneManager.

#include "scenes/flow/scene_key.h"
#include "timing/lumo_behaviour.h"

namespace lumo {

class CameraScript;
class VolumeFader;

class TransitionManager : public LumoBehaviour {
public:
    struct Data {
        CameraScript* cameraScript = nullptr;
        VolumeFader* musicFader = nullptr;     // may be absent
        VolumeFader* ambienceFader = nullptr;  // may be absent
    };

    TransitionManager() = default;
    explicit TransitionManager(Data data)
        : cameraScript(data.cameraScript),
          musicFader(data.musicFader),
          ambienceFader(data.ambienceFader) {}

    // The sound faders take `duration`, the camera `cameraDuration` (-1: the same); the new
    // scene activates no sooner than `minDelay` seconds after its load starts.
    StepRoutine Transition(SceneKey scene, float duration, float minDelay,
                           float cameraDuration = -1);

    CameraScript* cameraScript = nullptr;
    VolumeFader* musicFader = nullptr;
    VolumeFader* ambienceFader = nullptr;
};

}  // namespace lumo
