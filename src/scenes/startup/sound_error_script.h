#pragma once
// The sound-error scene, reached when the audio could not be paused for a scene change: it
// switches the stored engine choice to the portable fallback and quits on the next key, so the
// next launch starts on the fallback engine.

#include "platform/routine/routine.h"
#include "platform/scene/scene.h"

#include <string>

namespace lumo {

class App;
class CameraScript;
class TransitionManager;

class SoundErrorScript : public Component {
public:
    static constexpr const char* kSceneName = "SoundError";

    struct Data {
        CameraScript* cameraScript = nullptr;
        TransitionManager* transitionManager = nullptr;
        std::string defaultText;
    };

    SoundErrorScript() = default;
    explicit SoundErrorScript(Data data);

    // Registers the scene.
    static void Register(App& app);

    CameraScript* cameraScript = nullptr;
    TransitionManager* transitionManager = nullptr;
    // Shown until the graphics have a text component.
    std::string defaultText;

    void Start() override;
    void OnGui() override;

private:
    StepRoutine Run();
};

}  // namespace lumo
