#pragma once
// DozederAdadoviConductor: the sea tutorial's story. An introduction, single bounces until one
// attempt has three good shots, triples until one has three clean triples, a line of advice
// after every failed attempt and one after the single bounces, and the closing line on the way
// into the stage.

#include "stage/story_conductor.h"

#include <string>

namespace lumo {

class CameraScript;
class Dialogue;
class DozederAdadoviTutorial;
class LumoSound;

class DozederAdadoviConductor : public StoryConductor {
public:
    static constexpr const char* kIntroduction =
        "啊,开阔的海洋!这只海豹喜欢打沙滩球.我想给它拍摄照片!";
    static constexpr const char* kSinglesPassed =
        "有时他喜欢耍球.真是炫耀!当你听到钟声, 准备好连续拍摄三张照片.注意时机!";
    static constexpr const char* kSinglesFailed = "确保它击球时你拍对了照片.你可以做到的!";
    static constexpr const char* kTriplesTooFast =
        "哇! 你的扳机手指按的太快了!试着放慢一点速度.在拍摄这些照片之前，请确保等待海豹接触到"
        "球.你可以的!";
    static constexpr const char* kTriplesFailed =
        "不完全是. 记住: 三个提示, 三张照片.让你的眼睛时刻关注球. 你可以的!";
    static constexpr const char* kTriplesPassed = "很好! 现在出去拍几张照片!";
    // Wrong presses during the triples from which the advice is about pressing too fast.
    static constexpr int kTooFastPresses = 3;

    struct Data {
        DozederAdadoviTutorial* tutorial = nullptr;
        Dialogue* dialogue = nullptr;
        LumoSound* backgroundSound = nullptr;
        CameraScript* cameraScript = nullptr;
    };

    DozederAdadoviConductor() = default;
    explicit DozederAdadoviConductor(Data data);

    // The line after an attempt of exercise `count` (0 single bounces, 1 triples) that ended
    // `complete` or not, with `extraHits` wrong presses during its triples.
    static std::string LineAfter(int count, bool complete, int extraHits);

    void Start() override;

    StepRoutine Play();

    DozederAdadoviTutorial* tutorial = nullptr;

protected:
    SceneKey StageScene() const override { return SceneKey::DozederAdadovi; }
    Overlay StageOverlay() const override;
    LumoSound* MusicSound() const override;

private:
    void SettleAttempt();
};

}  // namespace lumo
