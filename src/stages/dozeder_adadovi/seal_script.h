#pragma once
// The performers and the sea of the sea stages (main thread only):
// SealScript, a seal that jumps out of the water to bounce the ball; BallScript, the ball,
// whose animation follows the bounce pattern and is put right after an early shot;
// SplashScript, the splash ring around a jumping seal, shared by the seals that use it.

#include "platform/gfx/gfx.h"
#include "platform/scene/scene.h"
#include "timing/judgement.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace lumo {

class AnimatorComponent;
class JukeboxScript;
class Scheduler;
class SplashScript;

class SealScript : public Component {
public:
    struct Data {
        SpriteRenderer* sr = nullptr;
        std::string cat;  // the cat picture shown in the seal's place
        SplashScript* splash = nullptr;
    };

    SealScript() = default;
    explicit SealScript(Data data) : sr(data.sr), cat(std::move(data.cat)), splash(data.splash) {}

    // JumpFinal for the last bounce of a chart; appear chooses the splash's entrance.
    void Jump(bool final, bool appear);
    // Back under water (once).
    void Hide();
    void SetCat(bool isCat);
    // Read by presses on another thread.
    bool IsCat() const { return isCat_.load(); }
    bool Hidden() const { return hidden; }

    SpriteRenderer* sr = nullptr;
    std::string cat;
    SplashScript* splash = nullptr;
    AnimatorComponent* animator = nullptr;
    SpriteHandle seal;

    void Awake() override;
    void Update() override;

private:
    bool hidden = true;
    std::atomic<bool> isCat_{false};
    SpriteHandle catSprite_;
};

class BallScript : public Component {
public:
    explicit BallScript(Scheduler* scheduler = nullptr) : scheduler(scheduler) {}

    void Bounce(bool multiple, bool final, float target);
    // After an early shot on `target`: the ball is put back on the beat of the shot.
    void CorrectAnimation(float target, Judgement judgement, bool early);
    // Back to the triple's animation (scheduled by CorrectAnimation).
    void Resume();
    void Hide();

    bool multiple = false;
    bool final = false;
    AnimatorComponent* animator = nullptr;
    Scheduler* scheduler = nullptr;
    JukeboxScript* jukebox = nullptr;
    float target = 0;  // first beat of the current pattern
    float tempNormalizedTime = 0;

    void Awake() override;
};

class SplashScript : public Component {
public:
    struct Data {
        SpriteRenderer* outline = nullptr;
        std::vector<std::string> outlines;
        std::vector<std::string> masks;
    };

    SplashScript() = default;
    explicit SplashScript(Data data)
        : outline(data.outline), outlines(std::move(data.outlines)), masks(std::move(data.masks)) {}

    void Show(bool appear);
    void Hide();
    int32_t Count() const { return count; }

    SpriteRenderer* outline = nullptr;
    std::vector<std::string> outlines;
    std::vector<std::string> masks;
    AnimatorComponent* animator = nullptr;
    SpriteRenderer* spriteRenderer = nullptr;
    SpriteMask* spriteMask = nullptr;
    std::map<std::string, SpriteHandle, std::less<>> maskMap;
    std::map<std::string, SpriteHandle, std::less<>> outlineMap;

    void Awake() override;
    void LateUpdate() override;

private:
    void ShowOutline(bool shown);
    int32_t count = 0;
};

// A sprite's own name without its folder ("dozeder_adadovi/splash_front_a" -> "splash_front_a").
std::string_view BaseSpriteName(std::string_view name);

}  // namespace lumo
