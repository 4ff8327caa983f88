/*
 * Animates the seals, the ball and the splash around them. A seal's Jump raises the splash's user
 * count and its Hide lowers it, so a shared splash drops when its last seal is down. The ball
 * plays a bounce pattern and, after an early shot, swaps to a plain bounce and returns to the
 * pattern through the scheduler. The splash picks its mask and outline in LateUpdate from the name
 * of the sprite then showing.
 */
#include "stages/dozeder_adadovi/seal_script.h"

#include "platform/anim/anim.h"
#include "platform/app/app.h"
#include "platform/log/log.h"
#include "stage/scene_calls.h"
#include "stages/dozeder_adadovi/dozeder_adadovi_states.h"
#include "timing/timing.h"

#include <string>

namespace lumo {

namespace da = dozeder_adadovi;

namespace {

using scene_calls::Put;

// A missing key gives a null handle, which LateUpdate passes on to clear the picture.
SpriteHandle Lookup(const std::map<std::string, SpriteHandle, std::less<>>& map,
                    const std::string& key) {
    auto it = map.find(key);
    return it != map.end() ? it->second : nullptr;
}

}  // namespace

// The result points into the given name, so that text must outlive it.
std::string_view BaseSpriteName(std::string_view name) {
    const size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// --- SealScript

void SealScript::Awake() {
    animator = Object()->GetComponent<AnimatorComponent>();
    // Keeps the sprite set in the scene, so that SetCat(false) can bring it back.
    if (sr != nullptr) seal = sr->GetSprite();
    if (!cat.empty()) catSprite_ = GetApp().GetGraphics().Sprites().Get(cat);
}

// A seal still in the air is hidden first, so that each Show of the splash is matched by one Hide
// and the count stays true.
void SealScript::Jump(bool final, bool appear) {
    if (!hidden) Hide();
    hidden = false;
    if (splash != nullptr) splash->Show(appear);
    Put(animator, final ? da::Seal::JumpFinal : da::Seal::Jump);
}

void SealScript::Hide() {
    if (hidden) return;
    hidden = true;
    Put(animator, da::Seal::Idle);
    if (splash != nullptr) splash->Hide();
}

void SealScript::SetCat(bool isCat) {
    isCat_ = isCat;
    if (sr != nullptr) sr->SetSprite(isCat ? catSprite_ : seal);
}

void SealScript::Update() {
    if (hidden || animator == nullptr) return;
    const AnimatorStateInfo info = animator->GetAnimator().GetCurrentStateInfo(0);
    // The seal drops back when its jump ends.
    if ((info.IsName("SealJump") || info.IsName("SealJumpFinal")) && info.normalizedTime >= 1)
        Hide();
}

// --- BallScript

void BallScript::Awake() {
    animator = Object()->GetComponent<AnimatorComponent>();
    if (scheduler == nullptr && GetScene() != nullptr)
        scheduler = GetScene()->FindComponent<Scheduler>();
    if (scheduler != nullptr) jukebox = scheduler->jukebox;
}

void BallScript::Bounce(bool isMultiple, bool isFinal, float first) {
    multiple = isMultiple;
    final = isFinal;
    // The final flag is tested first, so it wins over the multiple one.
    Put(animator, final      ? da::Ball::BounceMultipleFinal
                  : multiple ? da::Ball::BounceMultiple
                             : da::Ball::Bounce);
    target = first;
}

// Acts on an early Almost anywhere, but on an early Hit just for a single or the third beat. With
// the pattern's first beat at 8, a shot on 9 has place 2 and one on 10 has place 3.
void BallScript::CorrectAnimation(float judged, Judgement judgement, bool early) {
    if (!early) return;
    const float a = judged - target + 1;  // the judged beat's place in the pattern
    const bool single = !multiple;
    if (!(judgement == Judgement::Almost || (judgement == Judgement::Hit && (a == 3 || single))))
        return;
    Put(animator, da::Ball::Bounce, 0.5f);
    // A Resume left from the previous early shot falls on this very beat and would override the
    // correction.
    if (scheduler != nullptr) scheduler->DescheduleAll(this);
    if (multiple && a != 3) {
        // Where the long animation should be one beat after the shot, counting it as 3.5 beats
        // that begin one beat before the first target: place 1 gives 2 / 3.5, about 0.57, and
        // place 2 about 0.86.
        const float r = (a + 1) / 3.5f;
        if (r < 1 && scheduler != nullptr) {
            scheduler->Schedule(judged, this, [this] { Put(animator, da::Ball::Bounce); });
            tempNormalizedTime = r;
            scheduler->Schedule(judged + 1, this, &BallScript::Resume);
        }
    }
}

void BallScript::Resume() {
    Put(animator, final ? da::Ball::BounceMultipleFinal : da::Ball::BounceMultiple,
        tempNormalizedTime);
}

void BallScript::Hide() {
    Put(animator, da::Ball::Idle);
}

// --- SplashScript

void SplashScript::Awake() {
    animator = Object()->GetComponent<AnimatorComponent>();
    spriteRenderer = Object()->GetComponent<SpriteRenderer>();
    spriteMask = Object()->GetComponent<SpriteMask>();
    SpriteLibrary& sprites = GetApp().GetGraphics().Sprites();
    // A later sprite of the same name replaces an earlier one.
    for (const std::string& name : masks)
        maskMap[std::string(BaseSpriteName(name))] = sprites.Get(name);
    for (const std::string& name : outlines)
        outlineMap[std::string(BaseSpriteName(name))] = sprites.Get(name);
    ShowOutline(false);
}

void SplashScript::ShowOutline(bool shown) {
    if (outline != nullptr) outline->SetEnabled(shown);
}

void SplashScript::Show(bool appear) {
    ++count;
    ShowOutline(true);
    Put(animator, appear ? da::Splash::Appear : da::Splash::Show);
}

// A call too many is logged and the count put back to 0, so the next Show starts from a sound
// value.
void SplashScript::Hide() {
    --count;
    if (count < 0) {
        log::Error("Splash count reached {0}", count);
        count = 0;
    }
    if (count > 0) return;  // another seal still uses the splash
    ShowOutline(false);
    Put(animator, da::Splash::Drop);
}

// Mask and outline are matched by the last character: splash_front_a takes splash_mask_a, and
// splash_ripples_front_b takes the ripple mask and back ending in b. Frame suffixes must therefore
// be one character long. Any other sprite leaves both handles null.
void SplashScript::LateUpdate() {
    if (spriteRenderer == nullptr) return;
    const SpriteHandle& current = spriteRenderer->GetSprite();
    const std::string_view name = current ? BaseSpriteName(current->Name()) : std::string_view();
    SpriteHandle mask;
    SpriteHandle back;
    constexpr std::string_view kRipples = "splash_ripples_front_";
    constexpr std::string_view kFront = "splash_front_";
    if (name.size() > kRipples.size() && name.starts_with(kRipples)) {
        const char c = name.back();
        mask = Lookup(maskMap, std::string("splash_ripples_mask_") + c);
        back = Lookup(outlineMap, std::string("splash_ripples_back_") + c);
    } else if (name.size() > kFront.size() && name.starts_with(kFront)) {
        const char c = name.back();
        mask = Lookup(maskMap, std::string("splash_mask_") + c);
        // Plain frames share one back outline, when the scene has one.
        back = Lookup(outlineMap, "splash_back_");
    }
    if (spriteMask != nullptr) spriteMask->SetSprite(mask);
    if (outline != nullptr) outline->SetSprite(back);
}

}  // namespace lumo
