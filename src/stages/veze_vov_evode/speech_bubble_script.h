#pragma once
// SpeechBubbleScript: one bird's speech bubble. It shows a picture by number (the stage's fixed
// sequence) or by name (remixes), opens with Appear, changes with Reappear, closes with
// Disappear, shows the canary's screech for a bad answer and shakes on demand.
//
// Main thread, except IsVisible, which a press's first reaction reads on its own thread.

#include "platform/math/math.h"
#include "platform/routine/routine.h"
#include "timing/lumo_behaviour.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace lumo {

class AnimatorComponent;
class SpriteRenderer;

class SpeechBubbleScript : public LumoBehaviour {
public:
    struct Data {
        SpriteRenderer* content = nullptr;
        bool isWren = true;
        float jiggleAmount = 0.075f;       // world units
        float jiggleWait = 0.035f;         // seconds
        std::vector<std::string> sprites;  // sprite names, by picture number
    };

    SpeechBubbleScript() = default;
    explicit SpeechBubbleScript(Data data);

    // Shows picture `sprite`, moves `sprite` on (back to 0 after the last) and opens.
    void ShowNext();
    void ShowNext(int32_t index);
    // Chooses the picture ShowNext shows, showing nothing.
    void SetNext(int32_t index);
    // Opens with the current picture: Reappear when already open, else Appear.
    void Show();
    // The picture named `key`; an unknown name is logged and the picture kept.
    void Show(const std::string& key);
    // Clears the picture and screeches; the next Show opens afresh.
    void ShowBad();
    void Hide();
    // Shakes for one beat; a second shake runs beside the first.
    void Jiggle();
    StepRoutine JiggleRoutine();

    bool IsVisible() const { return visible_.load(); }

    SpriteRenderer* content = nullptr;
    bool isWren = true;
    float jiggleAmount = 0.075f;
    float jiggleWait = 0.035f;
    std::vector<std::string> sprites;
    int32_t sprite = 0;
    Vec2 position{};
    float jiggleTime = 0;
    std::map<std::string, std::string> keyToSprite;

    void Awake() override;
    void Start() override;

private:
    void ShowPicture(const std::string& name);
    void Put(int32_t state, float normalizedTime = 0);
    int32_t Wrap(int32_t index) const;

    AnimatorComponent* animator_ = nullptr;
    std::atomic<bool> visible_{false};
    std::minstd_rand random_{0x5eed};
};

}  // namespace lumo
