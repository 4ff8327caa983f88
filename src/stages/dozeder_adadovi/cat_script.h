#pragma once
// CatScript: the photographer on the deck. It gets ready before each bounce, takes the shot
// with a shutter sound and a flash, and hands the camera to a seagull, the sea lion or a
// tripod while the cat is away.
//
// Threads: a press reads IsReady, IsReadyFor, hidden and useAlternate and runs the first step
// of Take (sounds only) on the thread that delivers it; those flags are atomics. Everything
// else runs on the main thread.

#include "platform/gfx/gfx.h"
#include "platform/routine/routine.h"
#include "platform/scene/scene.h"
#include "stages/dozeder_adadovi/shot_judge.h"
#include "timing/judgement.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

class AnimatorComponent;
class JukeboxScript;
class LumoSound;

class CatScript : public Component {
public:
    using Photographer = dozeder_adadovi::Photographer;

    struct Data {
        LumoSound* cameraSound = nullptr;
        LumoSound* cameraPerfectSound = nullptr;
        LumoSound* cameraFailSound = nullptr;
        JukeboxScript* jukebox = nullptr;
        std::string alternate;  // the sea lion holding the camera
        AnimatorComponent* bangs = nullptr;
        SceneObject* tripod = nullptr;
        SpriteRenderer* spriteRenderer = nullptr;
        SpriteRenderer* flash = nullptr;
        std::vector<std::string> flashes;
        SceneObject* seagull = nullptr;  // optional, with an animator
        SceneObject* seagullDistant = nullptr;
        bool isCustom = false;
    };

    CatScript() = default;
    explicit CatScript(Data data);

    // --- Main thread
    // The lead-in before a bounce, started two beats before it (a triple: before its first).
    StepRoutine Ready(float target, bool multiple, bool isLast);
    void Leave(bool showSeagull);
    // Idle, with no lead-in pending: for a fresh start of the music (a new practice attempt).
    void Reset();
    // Brings the cat back when it is due; false when it is not.
    bool TryReturn();
    void Switch(Photographer photographer);
    std::optional<Photographer> TrySwitch(bool taken);

    // --- Any thread
    // Two steps: the shutter sound at once, the flash and the pose in the next frame step.
    StepRoutine Take(Judgement judgement);
    bool IsReadyFor(float beat) const { return IsReady() && beat <= target.load(); }
    bool IsReady() const { return isReady_.load(); }
    void SetIsReady(bool ready) { isReady_ = ready; }
    bool ShouldReturn() const { return shouldReturn_.load(); }
    void SetShouldReturn(bool value) { shouldReturn_ = value; }
    // The cat itself holds the camera.
    bool IsPresent() const { return !hidden.load() && !useAlternate.load(); }

    Photographer CurrentPhotographer() const { return currentPhotographer_; }
    Photographer NextPhotographer() const { return nextPhotographer_; }
    void SetNextPhotographer(Photographer p) { nextPhotographer_ = p; }
    bool RequireTaken() const { return requireTaken_; }
    void SetRequireTaken(bool value) { requireTaken_ = value; }

    LumoSound* cameraSound = nullptr;
    LumoSound* cameraPerfectSound = nullptr;
    LumoSound* cameraFailSound = nullptr;
    JukeboxScript* jukebox = nullptr;
    std::string alternate;
    AnimatorComponent* bangs = nullptr;
    SceneObject* tripod = nullptr;
    SpriteRenderer* spriteRenderer = nullptr;
    SpriteRenderer* flash = nullptr;
    std::vector<std::string> flashes;
    SceneObject* seagull = nullptr;
    SceneObject* seagullDistant = nullptr;
    bool isCustom = false;

    // The sea lion holds the camera: its picture replaces the photographer's after animation.
    std::atomic<bool> useAlternate{false};
    // The cat is away from the deck.
    std::atomic<bool> hidden{false};
    // The beat the photographer is ready for (the last beat of a triple).
    std::atomic<float> target{std::numeric_limits<float>::infinity()};

    AnimatorComponent* animator = nullptr;
    AnimatorComponent* seagullAnimator = nullptr;
    bool wasReady = false;
    int32_t lastFlash = std::numeric_limits<int32_t>::max();
    int32_t alert = 0;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

private:
    void SetSpriteShown(bool shown);
    void SetBangsActive(bool active);

    std::atomic<bool> isReady_{false};
    std::atomic<bool> shouldReturn_{false};
    Photographer currentPhotographer_ = Photographer::Cat;
    Photographer nextPhotographer_ = Photographer::Cat;
    bool requireTaken_ = false;
    SpriteHandle alternateSprite_;
};

}  // namespace lumo
