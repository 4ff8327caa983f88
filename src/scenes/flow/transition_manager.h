#pragma once
// TransitionManager: how every screen leaves. It stops actions from reaching the scene, fades
// the camera overlay, the music and the ambience out side by side, and then loads the next
// scene through LumoSceneManager. The first transition wins: one asked for while another is
// running does nothing.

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
    // A transition has started and its routine is still running: the scene is being left.
    bool Leaving() const { return leaving_; }

    CameraScript* cameraScript = nullptr;
    VolumeFader* musicFader = nullptr;
    VolumeFader* ambienceFader = nullptr;

private:
    // Set for as long as the transition's routine lives, which another component may own.
    class LeavingFlag {
    public:
        explicit LeavingFlag(TransitionManager* owner);
        ~LeavingFlag();
        LeavingFlag(const LeavingFlag&) = delete;
        LeavingFlag& operator=(const LeavingFlag&) = delete;

    private:
        Ref<TransitionManager> owner_;
    };

    bool leaving_ = false;
};

}  // namespace lumo
