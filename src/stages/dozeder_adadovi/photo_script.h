#pragma once
// PhotoScript: one photo frame of the sea stages. It shows the picture of a judged shot (the
// judgement's picture with gag, tail and boat pictures) or an empty frame for a bounce nobody
// photographed, and leaves a few beats later. The frames of a scene share one PhotoBoard: which
// frame shows in each slot (0 a single shot, 1 to 3 the shots of a triple), the empty frame
// still on screen, and the drawing order of the next frame.
//
// Show and Miss are two-step routines: the first step (any thread) only plays sounds and keeps
// values in the routine; the second (main thread, next frame step) does the scene work.

#include "platform/gfx/gfx.h"
#include "platform/routine/routine.h"
#include "platform/scene/scene.h"
#include "stages/dozeder_adadovi/shot_judge.h"
#include "timing/judgement.h"

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

class AnimatorComponent;
class LumoSound;
class PhotoScript;
class Scheduler;

// The state the frames of one scene share (main thread only).
struct PhotoBoard {
    std::array<PhotoScript*, 4> photos{};  // the frame now showing in each slot
    PhotoScript* lastMiss = nullptr;       // the last empty frame still on screen
    int32_t lastIndex = 0;                 // and its slot
    int32_t order = 1000;                  // drawing order of the next frame
    std::vector<int32_t> badOrders;        // drawing orders of the empty frames shown
    LumoSound* badSoundStatic = nullptr;
    LumoSound* failedWobbleSoundStatic = nullptr;
    int32_t lastRotation = std::numeric_limits<int32_t>::max();
    int32_t lastBad = std::numeric_limits<int32_t>::max();
};

class PhotoScript : public Component {
public:
    using Gag = dozeder_adadovi::Gag;

    struct Data {
        AnimatorComponent* content = nullptr;  // layers 0 to 3
        SpriteRenderer* badRenderer = nullptr;
        std::vector<std::string> badSprites;
        std::vector<SceneObject*> clouds;
        std::vector<SpriteRenderer*> sparkles;
        std::vector<SceneObject*> boats;
        SpriteRenderer* splashFront = nullptr;
        SpriteRenderer* splashBack = nullptr;
        SpriteMask* splashMask = nullptr;
        SceneObject* ball = nullptr;
        LumoSound* badSound = nullptr;
        LumoSound* finalSound = nullptr;
        LumoSound* failedWobbleSound = nullptr;
        std::vector<SpriteMask*> masks;
        Scheduler* scheduler = nullptr;     // the scene's; found when absent
        std::shared_ptr<PhotoBoard> board;  // a board of its own when absent
    };

    PhotoScript() = default;
    explicit PhotoScript(Data data);

    StepRoutine Show(float target, Judgement judgement, bool late, std::optional<Gag> gag,
                     bool tail, int32_t index, int32_t obscureMode, SceneObject* canoe,
                     float canoeX, bool tripleOkay);
    StepRoutine Miss(float target, int32_t index);
    // Stamps the frame as failed.
    void JudgeBad();
    // A callback owned by this frame on the scene's scheduler (unforced).
    void Schedule(std::function<void()> callback, float beat);

    PhotoBoard& Board() { return *board; }

    AnimatorComponent* content = nullptr;
    SpriteRenderer* badRenderer = nullptr;
    std::vector<std::string> badSprites;
    std::vector<SceneObject*> clouds;
    std::vector<SpriteRenderer*> sparkles;
    std::vector<SceneObject*> boats;
    SpriteRenderer* splashFront = nullptr;
    SpriteRenderer* splashBack = nullptr;
    SpriteMask* splashMask = nullptr;
    SceneObject* ball = nullptr;
    LumoSound* badSound = nullptr;
    LumoSound* finalSound = nullptr;
    LumoSound* failedWobbleSound = nullptr;
    std::vector<SpriteMask*> masks;

    AnimatorComponent* animator = nullptr;  // layers default and 1 to 4
    SortingGroup* sortingGroup = nullptr;
    Scheduler* scheduler = nullptr;
    float xoffset = 0;  // the canoe's drift since the stage started
    std::shared_ptr<PhotoBoard> board;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    float CurrentBeat() const;
    void SetOrder(int32_t order);
    int32_t Order() const;
};

}  // namespace lumo
