#pragma once
// The bird room tutorial: four exercises (tweets with and without the ball, long tweets with
// and without it), each repeated until passed, with a line after every attempt chosen by the
// exercise, its outcome and the early presses; then into the stage.

#include "stage/story_conductor.h"

#include <string>

namespace lumo {

class App;
class CameraScript;
class Dialogue;
class LumoSound;
class Scene;
class VezeVovEvodeScript;

class VezeVovEvodeConductor : public StoryConductor {
public:
    static constexpr const char* kOpening = "金丝雀喜欢聊天！倾听问题，然后轻按以作出回应。";
    static constexpr const char* kPassed0 =
        "谈话最好是自然进行，在没有弹跳球的情况下尝试相同的问题。";
    static constexpr const char* kPassed1 = "请仔细思考复杂的问题。以在短暂延迟后作出响应。";
    static constexpr const char* kPassed2 = " 好极了！现在让我们试试这个没有弹跳的球。";
    static constexpr const char* kEnd = "好极了！你可以开始和我说话了。";
    static constexpr const char* kFailed0 =
        "不完全是。注意时机，不要在轮到你之前回应。你可以做到的！";
    static constexpr const char* kFailed0Mistakes =
        "对不起，我在想这个问题！当你听到 推特 推特时，你会回答 推特 推特 推特？";
    static constexpr const char* kFailed1 =
        "不完全是。和以前一样，集中精力把握时机。如果有帮助的话，你可以闭上眼睛。你可以做到的！";
    static constexpr const char* kFailed2 =
        "不完全是。注意时机，不要在轮到你之前插队，你可以做到！";
    static constexpr const char* kFailed2Mistakes =
        "哇，慢点！当你发 推特 推特时，你会稍等片刻再回复？";
    static constexpr const char* kFailed3 =
        "不完全是。和以前一样，集中精力把握时机。如果有帮助的话，你可以闭上眼睛。你可以做到！";

    struct Data {
        VezeVovEvodeScript* script = nullptr;
        Dialogue* dialogue = nullptr;
        LumoSound* backgroundSound = nullptr;
        CameraScript* cameraScript = nullptr;
    };

    VezeVovEvodeConductor() = default;
    explicit VezeVovEvodeConductor(Data data);

    // The line after a failed attempt; `count` is the exercise number lowered by one, as the
    // routine holds it then. Empty for any other value.
    static std::string FailedLine(int count, int mistakes);
    // The line after a passed exercise 0, 1 or 2.
    static std::string PassedLine(int count);

    void Start() override;

    StepRoutine Play();

    VezeVovEvodeScript* script = nullptr;

protected:
    SceneKey StageScene() const override { return SceneKey::VezeVovEvode; }
    Overlay StageOverlay() const override;
    LumoSound* MusicSound() const override;
};

// The tutorial scene: the room lit from the start, its own backing and room tone, the dialogue
// box, the overlay and the conductor.
void BuildVezeVovEvodeTutorial(Scene& scene);
void RegisterVezeVovEvodeTutorial(App& app);

}  // namespace lumo
