/*
 * Drives one bubble by setting states on its animator and swapping the sprite on `content`.
 * Pictures come either from the cursor `sprite`, which moves on by one after each ShowNext, or
 * from `keyToSprite` by name, and both ways end in Show, which chooses between opening and
 * changing by `visible_`. Hide and ShowBad clear that flag, so the next Show opens afresh. Awake
 * has to run first: it finds the animator, fills the name table and notes the rest position that a
 * jiggle returns to.
 */
#include "stages/veze_vov_evode/speech_bubble_script.h"

#include "platform/anim/anim.h"
#include "platform/app/app.h"
#include "platform/gfx/gfx.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "stages/veze_vov_evode/veze_vov_evode_states.h"
#include "timing/jukebox_script.h"

#include <utility>

namespace lumo {

namespace vve = veze_vov_evode;

namespace {

// Picture names by topic, in blocks of eight: the fourth picture of a topic has a second
// answer at the block's end.
const std::pair<const char*, int32_t> kPictureNames[] = {
    {"family_1", 0},     {"family_2", 1},     {"family_3", 2},   {"family_4a", 3},
    {"family_4b", 7},    {"exercise_1", 8},   {"exercise_2", 9}, {"exercise_3", 10},
    {"exercise_4a", 11}, {"exercise_4b", 15}, {"food_1", 16},    {"food_2", 17},
    {"food_3", 18},      {"food_4a", 19},     {"food_4b", 23},   {"singing_1", 24},
    {"singing_2", 25},   {"singing_3", 26},   {"singing_4", 27}, {"talking_1", 28},
    {"talking_2", 29},   {"talking_3", 30},   {"talking_4", 31},
};

}  // namespace

SpeechBubbleScript::SpeechBubbleScript(Data data)
    : content(data.content),
      isWren(data.isWren),
      jiggleAmount(data.jiggleAmount),
      jiggleWait(data.jiggleWait),
      sprites(std::move(data.sprites)) {}

void SpeechBubbleScript::Awake() {
    animator_ = Object()->GetComponent<AnimatorComponent>();
    if (content != nullptr) content->SetSprite(std::string_view{});
    // Closed from the start: the end of the closing animation.
    if (isWren) {
        Put(static_cast<int32_t>(vve::WrenBubble::Disappear), 1);
    } else {
        Put(static_cast<int32_t>(vve::CanaryBubble::Disappear), 1);
    }
    position = Object()->LocalPosition();
    keyToSprite.clear();
    // A name whose number lies past the sprite list gets no entry, so Show with that name logs it
    // as unknown instead of reading out of range.
    for (const auto& [name, index] : kPictureNames) {
        if (index < static_cast<int32_t>(sprites.size()))
            keyToSprite[name] = sprites[static_cast<size_t>(index)];
    }
}

void SpeechBubbleScript::Start() {
    // Without a music clock `jiggleTime` stays 0, and a shake ends before its first move.
    if (auto* jukebox = GetScene()->FindComponent<JukeboxScript>()) {
        jiggleTime = static_cast<float>(jukebox->BeatsToSeconds(1.0));
    } else {
        log::Warning("Speech bubble {0} finds no music clock; it will not shake", Name());
    }
}

int32_t SpeechBubbleScript::Wrap(int32_t index) const {
    const auto count = static_cast<int32_t>(sprites.size());
    if (count == 0) return 0;
    // The remainder keeps the sign of `index`: with 32 pictures, 32 gives 0, while -1 gives -1 and
    // so 31.
    const int32_t r = index % count;
    return r < 0 ? r + count : r;
}

void SpeechBubbleScript::Put(int32_t state, float normalizedTime) {
    if (animator_ != nullptr) AnimatorExtensions::SetState(*animator_, state, -1, normalizedTime);
}

void SpeechBubbleScript::ShowPicture(const std::string& name) {
    if (content != nullptr) content->SetSprite(name);
}

void SpeechBubbleScript::ShowNext() {
    if (!sprites.empty()) {
        ShowPicture(sprites[static_cast<size_t>(Wrap(sprite))]);
        sprite = Wrap(sprite + 1);
    }
    Show();
}

void SpeechBubbleScript::ShowNext(int32_t index) {
    sprite = Wrap(index);
    ShowNext();
}

void SpeechBubbleScript::SetNext(int32_t index) {
    sprite = Wrap(index);
}

void SpeechBubbleScript::Show() {
    const bool open = visible_.load();
    if (isWren) {
        Put(static_cast<int32_t>(open ? vve::WrenBubble::Reappear : vve::WrenBubble::Appear));
    } else {
        Put(static_cast<int32_t>(open ? vve::CanaryBubble::Reappear : vve::CanaryBubble::Appear));
    }
    visible_ = true;
}

void SpeechBubbleScript::Show(const std::string& key) {
    if (auto it = keyToSprite.find(key); it != keyToSprite.end()) {
        ShowPicture(it->second);
    } else {
        log::Warning("Speech bubble {0} has no picture named {1}", Name(), key);
    }
    Show();
}

void SpeechBubbleScript::ShowBad() {
    ShowPicture("");
    Put(static_cast<int32_t>(vve::CanaryBubble::Screech));
    visible_ = false;
}

void SpeechBubbleScript::Hide() {
    // Only an open bubble plays its closing; hiding a closed one again must not replay it.
    if (visible_.load()) {
        Put(isWren ? static_cast<int32_t>(vve::WrenBubble::Disappear)
                   : static_cast<int32_t>(vve::CanaryBubble::Disappear));
    }
    visible_ = false;
}

void SpeechBubbleScript::Jiggle() {
    StartRoutine(JiggleRoutine());
}

// Offsets are taken from `position`, not from where the bubble is now, so shakes that overlap
// can't make it drift, and each puts it back when it ends.
StepRoutine SpeechBubbleScript::JiggleRoutine() {
    const double end = GetApp().Time().time + jiggleTime;
    std::uniform_real_distribution<float> unit(-1, 1);
    while (GetApp().Time().time < end) {
        // A point inside the unit sphere, seen from the front.
        float x = 0;
        float y = 0;
        float z = 0;
        // Draws from the cube until a point falls in the sphere, which a bit over half of them do;
        // z serves only this test and crowds the points towards the middle.
        do {
            x = unit(random_);
            y = unit(random_);
            z = unit(random_);
        } while (x * x + y * y + z * z > 1);
        Object()->SetLocalPosition({position.x + x * jiggleAmount, position.y + y * jiggleAmount});
        co_await WaitSeconds{jiggleWait};
    }
    Object()->SetLocalPosition(position);
}

}  // namespace lumo
