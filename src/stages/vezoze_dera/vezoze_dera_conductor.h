#pragma once
// VezozeDeraConductor: the workshop tutorial. It plays the stage script's tutorial chart until
// one attempt reaches the goal, picks its advice from the early and late Almost counts after a
// failed one, rebuilds the opening picture before each retry, brings in the metronome from the
// third attempt, and closes with a line and the way into the stage.

#include "stage/conductor_script.h"

#include <string>
#include <string_view>

namespace lumo {

class BlockScript;
class CameraScript;
class Dialogue;
class JukeboxScript;
class LumoSound;
class VezozeDeraScript;

class VezozeDeraConductor : public ConductorScript {
public:
    static constexpr const char* kIntroduction = "让我们做点什么!我会把钉子放下，你用锤子敲进去.";
    static constexpr const char* kAdviceGeneral =
        "我们绝不能用这种方式建造任何东西。当我放下它们时，请注意节奏，然后在它们经过时将它们"
        "敲入。";
    static constexpr const char* kAdviceEarlyFirst =
        "嗯……看起来很多钉子都向左弯曲了。如果发生这种情况，你就太早了。试着再等一会儿。";
    static constexpr const char* kAdviceEarlyAgain =
        "看起来你还是打得太早了。放松，等钉子来找你。如果有帮助的话，你可以闭上眼睛。";
    static constexpr const char* kBeforeRetry = "你可以做到的!";
    static constexpr const char* kSuccess =
        "好极了！这些指令变得非常复杂，所以请确保你留意节奏的变化。让我们来构建这个！";
    // Where the rebuilt first block stops: its offset-0 nail under the hand.
    static constexpr float kStartBlockTime = 0.25004342f;

    struct Data {
        ConductorScript::Data conductor;
        Dialogue* dialogue = nullptr;
        LumoSound* backgroundSound = nullptr;
        CameraScript* cameraScript = nullptr;
        JukeboxScript* jukebox = nullptr;
    };

    VezozeDeraConductor() = default;
    explicit VezozeDeraConductor(Data data);

    // The advice after a failed attempt; sets earlyMessage when it is an early one.
    static const char* ChooseAdvice(int earlyAlmost, int lateAlmost, bool& earlyMessage);

    void Awake() override;
    void Start() override;

    StepRoutine Play();
    StepRoutine FadeIn() override;
    StepRoutine FadeOut() override;
    StepRoutine PlayDialogue(std::string text, bool enableCount);

    Dialogue* dialogue = nullptr;
    LumoSound* backgroundSound = nullptr;
    CameraScript* cameraScript = nullptr;
    JukeboxScript* jukebox = nullptr;
    VezozeDeraScript* script = nullptr;  // on the same object

    // Read by tests: how far the tutorial has come.
    int Repeats() const { return repeats_; }

private:
    void ShowCount(bool shown);

    bool earlyMessage_ = false;
    int repeats_ = 0;
    BlockScript* startBlock_ = nullptr;
};

}  // namespace lumo
