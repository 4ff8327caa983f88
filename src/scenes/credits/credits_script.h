#pragma once
// The credits: a board of two pages that slides in over the title menu. Loaded alone, the
// scene opens its board on Confirm by itself.

#include "platform/routine/routine.h"
#include "platform/scene/scene.h"

namespace lumo {

class AnimatorComponent;
class LumoSound;
class TextLabel;

class CreditsScript : public Component {
public:
    static constexpr const char* kSceneName = "Credits";

    struct Data {
        SceneObject* mainCamera = nullptr;
        AnimatorComponent* board = nullptr;
        LumoSound* changeSound = nullptr;
        LumoSound* openSound = nullptr;
        LumoSound* closeSound = nullptr;
        SceneObject* panel1 = nullptr;
        SceneObject* panel2 = nullptr;
        TextLabel* hint = nullptr;  // may be absent
    };

    CreditsScript() = default;
    explicit CreditsScript(Data data);

    // The board, its two pages and sounds, and a camera of its own for when it is alone.
    static void Build(Scene& scene);
    // Registers the scene.
    static void Register(App& app);

    // Shows the first page; input counts from the next frame, so the press that opened the
    // board does not also turn its page.
    void Open();
    void Close();
    bool IsOpen() const { return isOpen_; }

    SceneObject* mainCamera = nullptr;
    AnimatorComponent* board = nullptr;
    LumoSound* changeSound = nullptr;
    LumoSound* openSound = nullptr;
    LumoSound* closeSound = nullptr;
    SceneObject* panel1 = nullptr;
    SceneObject* panel2 = nullptr;
    TextLabel* hint = nullptr;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    StepRoutine OpenNextFrame();

    bool isOpen_ = false;
};

}  // namespace lumo
