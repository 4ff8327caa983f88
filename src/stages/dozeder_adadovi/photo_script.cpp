/*
 * Shows one picture frame for a judged shot, or an empty one for a bounce that went unshot, and
 * clears it some beats later. Show and Miss leave the scene alone until their second step; then
 * they pick a slot, take a drawing order from the shared board, set the animators, and queue
 * stamp, sounds and exit on the scheduler. Through the board a failed shot can replace the empty
 * frame that Miss put up. Awake has to run before the board is used, and Start before the animator
 * and sorting group are. Update and LateUpdate move the masks in and out of the frame.
 */
#include "stages/dozeder_adadovi/photo_script.h"

#include "engine/engine.h"
#include "platform/anim/anim.h"
#include "platform/log/log.h"
#include "stage/scene_calls.h"
#include "stages/dozeder_adadovi/choice.h"
#include "stages/dozeder_adadovi/dozeder_adadovi_states.h"
#include "timing/timing.h"

#include <algorithm>
#include <utility>

namespace lumo {

namespace da = dozeder_adadovi;

namespace {

using scene_calls::Play;

// Indexed by the judgement's number, so the order must follow that enum. Entry 2 is the early
// picture of Almost; Show swaps in Late for a late shot.
constexpr da::Content kJudgeContents[] = {da::Content::Miss, da::Content::Bad, da::Content::Early,
                                          da::Content::Hit, da::Content::Perfect};
// Indexed by the Gag value without a clamp, so a new gag needs an entry at its matching place.
constexpr da::Content kGagContents[] = {da::Content::Cat, da::Content::Sandwich,
                                        da::Content::BallCat, da::Content::Feet,
                                        da::Content::Popped};
const std::vector<da::Photo> kRotations = {da::Photo::Rotate1, da::Photo::Rotate2,
                                           da::Photo::Rotate3};
constexpr da::Photo kShowStates[] = {da::Photo::Show, da::Photo::Show1, da::Photo::Show2,
                                     da::Photo::Show3};

template <class State>
void Put(AnimatorComponent* animator, State state, int layer = -1, float normalizedTime = 0) {
    if (animator != nullptr) AnimatorExtensions::SetState(*animator, state, layer, normalizedTime);
}

bool IsHit(Judgement j) {
    return j == Judgement::Hit || j == Judgement::Perfect;
}

// Beats a frame stays after its target: 1 for a single, then 3, 2 and 1 for slots 1 to 3. A triple
// on beats 8, 9 and 10 thus leaves together on beat 11.
int32_t Stay(int32_t slot) {
    return slot == 0 ? 1 : 4 - slot;
}

int32_t SlotOf(int32_t index) {
    return std::clamp(index, 0, 3);
}

}  // namespace

PhotoScript::PhotoScript(Data d)
    : content(d.content),
      badRenderer(d.badRenderer),
      badSprites(std::move(d.badSprites)),
      clouds(std::move(d.clouds)),
      sparkles(std::move(d.sparkles)),
      boats(std::move(d.boats)),
      splashFront(d.splashFront),
      splashBack(d.splashBack),
      splashMask(d.splashMask),
      ball(d.ball),
      badSound(d.badSound),
      finalSound(d.finalSound),
      failedWobbleSound(d.failedWobbleSound),
      masks(std::move(d.masks)),
      scheduler(d.scheduler),
      board(std::move(d.board)) {}

// Frames share a board only if they were given the same pointer; the board must exist before
// Start, which writes to it.
void PhotoScript::Awake() {
    if (!board) board = std::make_shared<PhotoBoard>();
}

void PhotoScript::Start() {
    animator = Object()->GetComponent<AnimatorComponent>();
    sortingGroup = Object()->GetComponent<SortingGroup>();
    if (scheduler == nullptr && GetScene() != nullptr)
        scheduler = GetScene()->FindComponent<Scheduler>();
    board->badSoundStatic = badSound;
    board->failedWobbleSoundStatic = failedWobbleSound;
    // The masks move out to the frame's parent, and the frame's name in front tells them apart
    // from those of its sibling frames.
    for (SpriteMask* mask : masks) {
        if (mask == nullptr) continue;
        SceneObject* o = mask->Object();
        o->SetName(Object()->Name() + "." + o->Name());
        o->SetParent(Object()->Parent(), true);
    }
    board->badOrders.clear();
}

float PhotoScript::CurrentBeat() const {
    return scheduler != nullptr && scheduler->jukebox != nullptr ? scheduler->jukebox->CurrentBeat()
                                                                 : 0.0f;
}

int32_t PhotoScript::Order() const {
    return sortingGroup != nullptr ? sortingGroup->SortingOrder() : 0;
}

void PhotoScript::SetOrder(int32_t order) {
    if (sortingGroup != nullptr) sortingGroup->SetSortingOrder(order);
}

void PhotoScript::Schedule(std::function<void()> callback, float beat) {
    if (scheduler != nullptr) scheduler->Schedule(beat, this, std::move(callback));
}

// The part before the first co_await may run off the main thread, so it must not touch the board,
// the animators or the scheduler.
StepRoutine PhotoScript::Show(float target, Judgement judgement, bool late, std::optional<Gag> gag,
                              bool tail, int32_t index, int32_t obscureMode, SceneObject* canoe,
                              float canoeX, bool tripleOkay) {
    int32_t slot = SlotOf(index);
    const bool isBad = judgement <= Judgement::Almost;
    const bool missed = judgement == Judgement::Bad || judgement == Judgement::Miss;
    // The third beat of a triple in which nothing went wrong.
    if (index == 3 && tripleOkay) Play(finalSound);
    co_await NextFrame{};

    PhotoBoard& b = *board;
    xoffset = canoe != nullptr ? canoe->Position().x - canoeX : 0;
    if (ball != nullptr)
        ball->SetLocalRotation(index >= 1 && index <= 3 ? -90.0f * static_cast<float>(index - 1)
                                                        : 0.0f);
    if (missed && b.lastMiss != nullptr) {
        // The shot takes over the empty frame's slot.
        PhotoScript* empty = b.lastMiss;
        // Cancels the empty frame's pending stamp, sound and exit, which would otherwise still
        // fire beside those of this shot.
        if (scheduler != nullptr) scheduler->DescheduleAll(empty);
        Put(empty->animator, da::Photo::Idle);
        for (int layer = 1; layer <= 3; ++layer)
            Put(empty->animator, da::Photo::Null, layer);
        slot = b.lastIndex;
    }
    // A failed shot is timed from now instead of its target: taken at beat 8.5, it sounds at 9.5.
    if (missed) target = CurrentBeat();

    // Frames are reused in a ring, so gag, tail and boat layers left from the last picture are
    // cleared first.
    for (int layer = 0; layer <= 3; ++layer)
        Put(content, da::Content::Null, layer);
    const auto j = static_cast<size_t>(std::clamp(static_cast<int32_t>(judgement), 0, 4));
    Put(content, judgement == Judgement::Almost && late ? da::Content::Late : kJudgeContents[j], 0);
    if (gag) {
        Put(content, kGagContents[static_cast<size_t>(*gag)]);
        if (*gag == Gag::Kiss && IsHit(judgement)) Put(content, da::Content::Hearts);
    }
    if (tail) Put(content, da::Content::Tail);
    switch (obscureMode) {
        case 1:
            Put(content, da::Content::BoatPrevious);
            break;
        case 2:
            if (IsHit(judgement)) {
                Put(content, da::Content::BoatPerfect);
            } else if (judgement == Judgement::Almost) {
                Put(content, late ? da::Content::BoatLate : da::Content::BoatEarly);
            } else {
                Put(content, late ? da::Content::BoatTooLate : da::Content::BoatTooEarly);
            }
            break;
        case 3:
            Put(content, da::Content::BoatVeryLateHit);
            break;
        case 4:
            Put(content, da::Content::BoatVeryLateMiss);
            break;
        default:
            break;
    }

    // Drops callbacks from this frame's previous use, such as an exit that would remove the new
    // picture. It has to come before the Schedule calls below.
    if (scheduler != nullptr) scheduler->DescheduleAll(this);
    for (int layer = 1; layer <= 3; ++layer)
        Put(animator, da::Photo::Null, layer);
    Put(animator, gag == Gag::Feet ? da::Photo::ShowFeet : kShowStates[slot]);
    Put(animator, da::Photo::Null, 4);
    if (missed || slot == 0) {
        if (const da::Photo* r = da::ChoiceNoRepeat(kRotations, b.lastRotation))
            Put(animator, *r, 4);
    }
    // Steps of 2 leave a free number on both sides of a frame, which LateUpdate uses as the bounds
    // of a mask's range.
    SetOrder(b.order);
    b.order += 2;

    if (isBad) {
        // The stamp follows the moment of the shot, while the sound keeps to the target beat,
        // which for Almost is still the one passed in.
        Schedule([this] { JudgeBad(); }, CurrentBeat() + 0.5f);
        Schedule([this] { Play(board->badSoundStatic); }, target + 1);
    }
    // A gag picture stays one beat longer.
    if (IsHit(judgement) && gag) target += 1;
    // A single hit on beat 8 leaves on 9, or on 10 with a gag.
    const float leave = target + static_cast<float>(Stay(slot));
    // Captures copies, because the routine and its locals are gone when this runs.
    Schedule(
        [this, isBad, slot] {
            Put(animator, isBad ? da::Photo::LeaveBad : da::Photo::Leave);
            board->photos[static_cast<size_t>(slot)] = nullptr;
        },
        leave);
    if (isBad) Schedule([this] { Play(board->failedWobbleSoundStatic); }, leave);
    // After any shot the empty frame is no longer offered for takeover. Filling the slot below
    // makes a later Miss there give up until the exit empties it.
    b.lastMiss = nullptr;
    b.photos[static_cast<size_t>(slot)] = this;
}

StepRoutine PhotoScript::Miss(float target, int32_t index) {
    co_await NextFrame{};

    PhotoBoard& b = *board;
    const int32_t slot = SlotOf(index);
    xoffset = 0;
    // A shot still showing in that slot covers the bounce.
    if (b.photos[static_cast<size_t>(slot)] != nullptr) co_return;
    if (scheduler != nullptr) scheduler->DescheduleAll(this);
    Put(animator, da::Photo::Null, 1);
    Put(animator, da::Photo::Null, 2);
    Put(animator, da::Photo::Missing, 3);
    Put(animator, da::Photo::Null, 4);
    // Starting at time 1 puts the frame at the end of its entrance, so it is simply there.
    Put(animator, kShowStates[slot], -1, 1);
    // Records the same number that SetOrder receives next, so it must come before the order moves
    // on.
    b.badOrders.push_back(b.order);
    SetOrder(b.order);
    b.order += 2;
    Schedule([this] { JudgeBad(); }, target + 0.5f);
    Schedule([this] { Play(board->badSoundStatic); }, target + 1);
    Schedule(
        [this] {
            Play(board->failedWobbleSoundStatic);
            Put(animator, da::Photo::LeaveBad);
            board->lastMiss = nullptr;
        },
        target + static_cast<float>(Stay(slot)));
    // The empty frame is noted here and not in photos, so a shot can still claim its slot.
    b.lastMiss = this;
    b.lastIndex = slot;
}

// With no renderer or no picture to choose, the stamp animation still plays with the sprite
// already set.
void PhotoScript::JudgeBad() {
    if (badRenderer != nullptr) {
        if (const std::string* picture = da::ChoiceNoRepeat(badSprites, board->lastBad))
            badRenderer->SetSprite(std::string_view(*picture));
    }
    Put(animator, da::Photo::JudgeBad);
}

void PhotoScript::Update() {
    // The masks follow the frame's animation.
    for (SpriteMask* mask : masks) {
        if (mask != nullptr) mask->Object()->SetParent(Object(), true);
    }
}

void PhotoScript::LateUpdate() {
    if (animator != nullptr) {
        const AnimatorStateInfo info = animator->GetAnimator().GetCurrentStateInfo(0);
        if (info.IsName("PhotoShowFeet")) {
            // A feet photo starts shifted by the canoe's drift and settles in place.
            const float t = std::clamp(info.normalizedTime, 0.0f, 1.0f);
            // With a drift of 2, a quarter of the way through the shift is 1.5. It is added to the
            // current position, so the animation has to set that position anew each frame or the
            // shifts would pile up.
            Object()->SetPosition(Object()->Position() + Object()->Right() * (xoffset * (1 - t)));
        }
    }
    // Released after the shift above, so the masks have moved along with the frame.
    for (SpriteMask* mask : masks) {
        if (mask != nullptr) mask->Object()->SetParent(Object()->Parent(), true);
    }
    const int32_t own = Order();
    const std::string_view layer =
        sortingGroup != nullptr ? sortingGroup->SortingLayerName() : std::string_view("Default");
    // Pairs masks with the newest empty frames first. With orders 1002 and 1006 recorded and this
    // frame at 1008, mask 0 spans 1005 to 1007 and mask 1 spans 1001 to 1003. Empty frames at or
    // above this one's order are skipped.
    const size_t n = std::min(board->badOrders.size(), masks.size());
    for (size_t i = 0; i < n; ++i) {
        const int32_t bad = board->badOrders[board->badOrders.size() - 1 - i];
        SpriteMask* mask = masks[i];
        if (mask == nullptr || bad >= own) continue;
        mask->SetCustomRangeActive(true);
        mask->SetBackSortingLayer(layer);
        mask->SetFrontSortingLayer(layer);
        mask->SetBackSortingOrder(bad - 1);
        mask->SetFrontSortingOrder(bad + 1);
    }
}

}  // namespace lumo
