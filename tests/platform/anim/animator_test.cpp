/*
 * Drives an Animator built from inline JSON controllers and checks two things: the values it
 * writes into FakeBindings and the state it reports through GetCurrentStateInfo. The usual path is
 * parse, then Play or SetTrigger to choose a state, then Update to advance time, then Evaluate to
 * sample the curves into the bindings. Update alone leaves the bindings as they were, so a test
 * that reads targets has to call Evaluate first. Most curves name no path and so land on the empty
 * path, which is why the checks read targets[""]. The JSON tables shared by several tests are
 * constants, while each test builds its own animator.
 */
#include "platform/anim/anim.h"
#include "platform/anim/fake_bindings.h"
#include "platform/log/log.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

using testing::FakeBindings;

// Uses EXPECT rather than ASSERT because an ASSERT macro returns void and cannot appear in a
// function with a result. A parse failure is therefore recorded, and the null pointer still goes
// on to the caller.
std::shared_ptr<const AnimatorController> Controller(std::string_view json) {
    auto controller = ParseAnimatorController(json, "test.json");
    EXPECT_NE(controller, nullptr);
    return controller;
}

// Rotation keys that exercise every interpolation; length 1 s so normalised time = seconds.
constexpr std::string_view kCurves = R"({"layers": [{"states": [
  {"name": "DialTurn", "clip": {"length": 1, "curves": [{"property": "rotation", "keys": [
    [0.2, 10], [0.4, 20], [0.6, 40, "step"], [0.8, 80, "ease"], [0.9, 0, "hold"], [1.0, 100]]}]}},
  {"name": "DialOdd", "clip": {"length": 0.3, "curves": [{"property": "alpha", "keys": [
    [0, 0.7], [0.1, 0.3], [0.3, 0.9]]}]}}
]}]})";

// "step" and "ease" on a key shape the segment that ends at that key, while "hold" shapes the one
// that starts there. So "step" at 0.6 keeps 20 from 0.4 up to 0.6, and "hold" at 0.9 keeps 0 until
// 1.0. For 0.65 the segment fraction is 0.25, smoothstep gives 3 * 0.0625 - 2 * 0.015625 =
// 0.15625, and 40 + 40 * 0.15625 = 46.25.
TEST(AnimatorSampling, KeysAndInterpolations) {
    Animator animator(Controller(kCurves), "Dial");
    FakeBindings bindings;
    struct Case {
        float normalizedTime;
        float rotation;
    };
    const Case cases[] = {
        {0.0f, 10},       // before the first key: held
        {0.2f, 10},       // at a key
        {0.3f, 15},       // linear, halfway
        {0.4f, 20},       // at a key
        {0.5f, 20},       // step: the previous value until the key
        {0.6f, 40},       // at the step key
        {0.65f, 46.25f},  // ease: 40 + 40 * smoothstep(0.25)
        {0.7f, 60},       // ease: symmetric at the middle
        {0.8f, 80},       // at the ease key
        {0.85f, 40},      // linear towards 0
        {0.9f, 0},        // at the hold key
        {0.95f, 0},       // hold: kept until the next key
        {1.0f, 100},      // the last key
        {1.7f, 100},      // a finished non-looping clip stays at its end
    };
    for (const auto& c : cases) {
        // Play sets the exact time and no Update follows, so each case samples precisely the time
        // in the table, whatever the case before it did.
        animator.Play(StateHash("DialTurn"), 0, c.normalizedTime);
        animator.Evaluate(bindings);
        EXPECT_NEAR(bindings.targets[""].rotation, c.rotation, 1e-4f) << c.normalizedTime;
    }
}

TEST(AnimatorSampling, ExactAtKeysWhenTimesAreNotRepresentable) {
    Animator animator(Controller(kCurves), "Dial");
    FakeBindings bindings;
    // 1/3 of 0.3 s and 1/1 land a rounding error away from the keys at 0.1 s and 0.3 s.
    animator.Play(StateHash("DialOdd"), 0, 1.0f / 3.0f);
    animator.Evaluate(bindings);
    // Compared with EXPECT_EQ rather than EXPECT_NEAR on purpose: a sample that lands just beside
    // a key has to give that key's own value, not a blend that is almost equal to it.
    EXPECT_EQ(bindings.targets[""].color.a, 0.3f);
    animator.Play(StateHash("DialOdd"), 0, 1.0f);
    animator.Evaluate(bindings);
    EXPECT_EQ(bindings.targets[""].color.a, 0.9f);
    animator.Play(StateHash("DialOdd"), 0, 0.0f);
    animator.Evaluate(bindings);
    EXPECT_EQ(bindings.targets[""].color.a, 0.7f);
}

// Covers each value type in one two-second clip. Normalised 0.5 is 1 s, the middle of the blended
// curves: position is halfway from (0, 0) to (4, -2), and scale.x halfway from 1 to 3. The sprite,
// active and order curves do not blend and show the value of the last key reached.
TEST(AnimatorSampling, VectorsColoursAndSteppedProperties) {
    Animator animator(Controller(R"({"layers": [{"states": [{"name": "CardShow", "clip": {
      "length": 2, "curves": [
        {"property": "position", "keys": [[0, [0, 0]], [2, [4, -2]]]},
        {"property": "scale.x", "keys": [[0, 1], [2, 3]]},
        {"property": "color", "keys": [[0, "#FF000080"], [2, [0, 0, 1, 1]]]},
        {"path": "Face", "property": "sprite", "keys": [[0, "smile"], [1.5, "frown"]]},
        {"path": "Face", "property": "active", "keys": [[0, true], [1, false]]},
        {"path": "Face", "property": "order", "keys": [[0, 1], [2, 5]]}]}}]}]})"),
                      "Card");
    // Both paths must be listed, because FakeBindings resolves any path outside its set to nullptr
    // and "Face" would then receive no writes.
    FakeBindings bindings({"", "Face"});
    animator.Play(StateHash("CardShow"), 0, 0.5f);
    animator.Evaluate(bindings);
    const auto& root = bindings.targets[""];
    EXPECT_EQ(root.position, Vec2(2, -1));
    EXPECT_FLOAT_EQ(root.scale.x, 2);
    EXPECT_FLOAT_EQ(root.scale.y, 1);  // untouched by a scale.x curve
    EXPECT_NEAR(root.color.r, 0.5f, 1e-6f);
    EXPECT_NEAR(root.color.b, 0.5f, 1e-6f);
    // The hex colour ends in alpha byte 0x80, which is 128/255, and the second key has alpha 1, so
    // the midpoint is their average.
    EXPECT_NEAR(root.color.a, (128.0f / 255 + 1) / 2, 1e-6f);
    // This reference is read again after the second Evaluate. That works because inserting into a
    // std::map never moves its existing elements.
    const auto& face = bindings.targets["Face"];
    EXPECT_EQ(face.sprite, "smile");
    EXPECT_FALSE(face.active);  // stepped at its key (1 s)
    EXPECT_EQ(face.order, 1);   // stepped: no blending towards 5

    // 0.75 of 2 s is 1.5 s, exactly on the "frown" key, so a key's value already applies at its
    // own time.
    animator.Play(StateHash("CardShow"), 0, 0.75f);
    animator.Evaluate(bindings);
    EXPECT_EQ(face.sprite, "frown");
    EXPECT_EQ(bindings.spriteResolves, 2);  // once per sprite name
}

// BallLand and BallRest animate the same property over ranges that do not meet, 0 to 5 and 100 to
// 300, so one reading of position.x tells which of them produced it. BallIdle has no clip and is
// the starting state.
constexpr std::string_view kTiming = R"({"layers": [{"default": "BallIdle", "states": [
  {"name": "BallIdle"},
  {"name": "BallBounce", "speed": 2, "clip": {"length": 0.5, "loop": true, "curves": [
    {"property": "position.y", "keys": [[0, 0], [0.25, 1], [0.5, 0]]}]}},
  {"name": "BallDrop", "clip": {"length": 1, "curves": [
    {"property": "position.y", "keys": [[0, 10], [1, 0]]}]}},
  {"name": "BallLand", "next": "BallRest", "clip": {"length": 0.5, "curves": [
    {"property": "position.x", "keys": [[0, 0], [0.5, 5]]}]}},
  {"name": "BallRest", "clip": {"length": 2, "curves": [
    {"property": "position.x", "keys": [[0, 100], [2, 300]]}]}}
]}]})";

// Normalised time counts clip lengths since the state began and keeps growing past 1; only the
// sampling clamps or wraps it.
TEST(AnimatorTime, LoopingAndNonLoopingNormalizedTime) {
    Animator animator(Controller(kTiming), "Ball");
    FakeBindings bindings;

    animator.Play(StateHash("BallDrop"));
    animator.Update(0.25f);
    EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo(0).normalizedTime, 0.25f);
    animator.Update(1.25f);
    auto info = animator.GetCurrentStateInfo(0);
    EXPECT_FLOAT_EQ(info.normalizedTime, 1.5f);  // unclamped past the end
    EXPECT_FALSE(info.loop);
    EXPECT_FLOAT_EQ(info.length, 1);
    animator.Evaluate(bindings);
    EXPECT_FLOAT_EQ(bindings.targets[""].position.y, 0);  // held at the end

    // Looping at state speed 2: 0.3 s is 1.2 clip lengths.
    animator.Play(StateHash("BallBounce"));
    // 0.3 s at speed 2 is 0.6 s of clip time, and 0.6 / 0.5 = 1.2. The fraction 0.2 wraps to 0.1
    // s, which is 0.4 of the way up to the key at 0.25 s.
    animator.Update(0.3f);
    info = animator.GetCurrentStateInfo(0);
    EXPECT_TRUE(info.loop);
    EXPECT_FLOAT_EQ(info.speed, 2);
    EXPECT_NEAR(info.normalizedTime, 1.2f, 1e-6f);
    animator.Evaluate(bindings);
    EXPECT_NEAR(bindings.targets[""].position.y, 0.4f, 1e-5f);  // wrapped to 0.1 s of 0.5
}

TEST(AnimatorTime, StateSpeedTimesControllerSpeed) {
    Animator animator(Controller(kTiming), "Ball");
    animator.Play(StateHash("BallBounce"));
    // Set after Play, so the speed has to act on each Update rather than be captured when the
    // state starts. 0.5 s * 2 * 0.25 = 0.25 s, half of the 0.5 s clip.
    animator.SetSpeed(0.25f);  // state speed 2 x 0.25 = half speed
    animator.Update(0.5f);
    EXPECT_NEAR(animator.GetCurrentStateInfo(0).normalizedTime, 0.5f, 1e-6f);
    animator.SetSpeed(0);  // stopped
    animator.Update(10);
    EXPECT_NEAR(animator.GetCurrentStateInfo(0).normalizedTime, 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(animator.Speed(), 0);
}

// Evaluate straight after Play samples the given start time, with no Update needed in between. The
// drop goes from 10 to 0 in 1 s, so 0.5 gives 5 and another 0.25 s gives 2.5.
TEST(AnimatorTime, PlayFromHalfwayStartsMidClip) {
    Animator animator(Controller(kTiming), "Ball");
    FakeBindings bindings;
    animator.Play(StateHash("BallDrop"), -1, 0.5f);
    EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo(0).normalizedTime, 0.5f);
    animator.Evaluate(bindings);
    EXPECT_FLOAT_EQ(bindings.targets[""].position.y, 5);
    animator.Update(0.25f);
    animator.Evaluate(bindings);
    EXPECT_FLOAT_EQ(bindings.targets[""].position.y, 2.5f);
}

// The part of a step that a finished state does not use is carried into its "next" state, so the
// motion does not depend on where frame boundaries fall. Here 0.5 s is left for the 2 s BallRest
// clip: 0.5 / 2 = 0.25, and 100 + 200 * 0.25 = 150.
TEST(AnimatorTime, FinishedStateMovesToNextWithTheTimeLeftOver) {
    Animator animator(Controller(kTiming), "Ball");
    FakeBindings bindings;
    animator.Play(StateHash("BallLand"));
    animator.Update(0.4f);
    EXPECT_TRUE(animator.GetCurrentStateInfo(0).IsName("BallLand"));
    animator.Update(0.6f);  // 0.1 s to finish, 0.5 s into BallRest
    auto info = animator.GetCurrentStateInfo(0);
    EXPECT_TRUE(info.IsName("BallRest"));
    EXPECT_NEAR(info.normalizedTime, 0.25f, 1e-6f);
    animator.Evaluate(bindings);
    // The tolerance is wider than for the time above because the curve spans 200 units, which
    // multiplies a small error in normalised time by the same factor.
    EXPECT_NEAR(bindings.targets[""].position.x, 150, 1e-3f);
}

// One frame at this speed covers about 167 s of a 1 s clip. BallDrop neither loops nor has a
// "next", so it has to show its last key after that single step.
TEST(AnimatorTime, HugeSpeedArrivesAtOnce) {
    Animator animator(Controller(kTiming), "Ball");
    FakeBindings bindings;
    animator.SetSpeed(10000);
    animator.Play(StateHash("BallDrop"));
    animator.Update(1.0f / 60);
    animator.Evaluate(bindings);
    EXPECT_FLOAT_EQ(bindings.targets[""].position.y, 0);
}

// PhotoNull exists on layers 1 to 4 and PhotoMissing only on layer 3, which is what the lookups by
// layer -1 rely on. Layers 0, 1 and 4 hold the clips; rotation and position.x occur on both 0 and
// 1, so overriding can be seen.
constexpr std::string_view kLayers = R"({"layers": [
  {"name": "Base", "states": [
    {"name": "PhotoShow", "clip": {"curves": [
      {"property": "rotation", "keys": [[0, 10]]},
      {"property": "position", "keys": [[0, [1, 2]]]}]}}]},
  {"name": "Tilt", "default": "PhotoNull", "states": [
    {"name": "PhotoNull"},
    {"name": "PhotoRotate1", "clip": {"curves": [
      {"property": "rotation", "keys": [[0, 45]]},
      {"property": "position.x", "keys": [[0, 7]]}]}}]},
  {"name": "Two", "states": [{"name": "PhotoNull"}]},
  {"name": "Three", "states": [{"name": "PhotoNull"}, {"name": "PhotoMissing"}]},
  {"name": "Four", "states": [{"name": "PhotoNull"}, {"name": "PhotoRotate3", "clip": {
    "curves": [{"property": "alpha", "keys": [[0, 0.5]]}]}}]}
]})";

TEST(AnimatorLayers, HigherLayersOverrideOnlyWhatTheyAnimate) {
    Animator animator(Controller(kLayers), "Photo");
    FakeBindings bindings;
    // An ASSERT, since the steps below address layers up to index 4.
    ASSERT_EQ(animator.LayerCount(), 5);
    // Nothing has been played yet. Layer 0 names no default and still starts in its only state,
    // PhotoShow.
    animator.Evaluate(bindings);
    EXPECT_FLOAT_EQ(bindings.targets[""].rotation, 10);  // layer 1 is in a state without a clip

    animator.Play(StateHash("PhotoRotate1"), 1);
    animator.Evaluate(bindings);
    EXPECT_FLOAT_EQ(bindings.targets[""].rotation, 45);
    EXPECT_EQ(bindings.targets[""].position, Vec2(7, 2));  // y still from layer 0

    // Layer 4 animates alpha alone, so the rotation of 45 from layer 1 has to survive beneath it.
    animator.Play(StateHash("PhotoRotate3"), 4);
    animator.Evaluate(bindings);
    EXPECT_FLOAT_EQ(bindings.targets[""].color.a, 0.5f);
    EXPECT_FLOAT_EQ(bindings.targets[""].rotation, 45);
}

// With layer -1 the lowest layer that contains the state takes it, and the other layers keep their
// current state.
TEST(AnimatorLayers, LayerMinusOneIsTheStatesOwnLayer) {
    Animator animator(Controller(kLayers), "Photo");
    animator.Play(StateHash("PhotoMissing"));  // only on layer 3
    EXPECT_TRUE(animator.GetCurrentStateInfo(3).IsName("PhotoMissing"));
    EXPECT_TRUE(animator.GetCurrentStateInfo(0).IsName("PhotoShow"));
    // Moves layer 1 away from its default PhotoNull first; otherwise the next Play could do
    // nothing and the checks would still pass.
    animator.Play(StateHash("PhotoRotate1"), 1);
    animator.Play(StateHash("PhotoNull"));  // on several layers: the lowest has it
    EXPECT_TRUE(animator.GetCurrentStateInfo(1).IsName("PhotoNull"));
    EXPECT_EQ(animator.CurrentStateName(1), "PhotoNull");
}

TEST(AnimatorPlay, UnknownStateIsLoggedAndChangesNothing) {
    Animator animator(Controller(kTiming), "Ball");
    animator.Play(StateHash("BallDrop"), 0, 0.5f);
    log::Capture capture;
    animator.Play(StateHash("BallFly"));
    // BallIdle is a real state, but this controller has a single layer, so here the layer index is
    // what fails. The warning quotes the layer exactly as passed, which is why the call above logs
    // -1.
    animator.Play(StateHash("BallIdle"), 3);
    EXPECT_TRUE(capture.Contains(
        log::Level::Warning,
        fmt::format("Animator Ball: no state {0} on layer -1", StateHash("BallFly"))));
    EXPECT_TRUE(capture.Contains(
        log::Level::Warning,
        fmt::format("Animator Ball: no state {0} on layer 3", StateHash("BallIdle"))));
    auto info = animator.GetCurrentStateInfo(0);
    EXPECT_TRUE(info.IsName("BallDrop"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.5f);
}

// While inactive, Play, SetState and Update are all ignored, so the animator stays in its default
// state at time 0.
TEST(AnimatorPlay, InactiveAnimatorIgnoresPlayAndTime) {
    Animator animator(Controller(kTiming), "Ball");
    animator.SetActive(false);
    AnimatorExtensions::SetState(animator, StateHash("BallDrop"));
    animator.Play(StateHash("BallBounce"));
    animator.Update(1);
    auto info = animator.GetCurrentStateInfo(0);
    EXPECT_TRUE(info.IsName("BallIdle"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0);

    // LUMO_STATE joins the enum's name and the enumerator's, so Ball::Drop carries the hash of
    // "BallDrop" and can be handed to SetState directly.
    enum class Ball : int32_t { LUMO_STATE(Ball, Drop) };
    animator.SetActive(true);
    AnimatorExtensions::SetState(animator, Ball::Drop, -1, 0.25f);
    info = animator.GetCurrentStateInfo(0);
    EXPECT_TRUE(info.IsName("BallDrop"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.25f);
}

// Both layers listen for "Bop" from their default states. WrenTweet and WrenEyesBlink have no "on"
// table, so an animator placed in those two has no use for the trigger.
constexpr std::string_view kBirds = R"({"layers": [
  {"default": "WrenIdle", "states": [
    {"name": "WrenIdle", "on": {"Bop": "WrenBop"}},
    {"name": "WrenBop", "next": "WrenIdle", "on": {"Bop": "WrenBop"}, "clip": {"length": 0.2,
      "curves": [{"property": "scale.y", "keys": [[0, 0.8], [0.2, 1]]}]}},
    {"name": "WrenTweet", "clip": {"length": 1}}]},
  {"default": "WrenEyesOpen", "states": [
    {"name": "WrenEyesOpen", "on": {"Bop": "WrenEyesBlink"}},
    {"name": "WrenEyesBlink"}]}
]})";

// One trigger can move several layers in the same Update; it is cleared only after each listening
// layer has seen it. The new state also receives that frame's time: 0.05 s of the 0.2 s clip is
// 0.25.
TEST(AnimatorTriggers, TriggerMovesEveryLayerThatListensAndIsConsumed) {
    Animator animator(Controller(kBirds), "Wren");
    animator.SetTrigger("Bop");
    EXPECT_TRUE(animator.IsTriggerSet("Bop"));
    animator.Update(0.05f);
    auto info = animator.GetCurrentStateInfo(0);
    EXPECT_TRUE(info.IsName("WrenBop"));
    EXPECT_NEAR(info.normalizedTime, 0.25f, 1e-6f);  // entered, then advanced this frame
    EXPECT_TRUE(animator.GetCurrentStateInfo(1).IsName("WrenEyesBlink"));
    EXPECT_FALSE(animator.IsTriggerSet("Bop"));
    // This brings WrenBop to 0.25 s, past its 0.2 s length, so its "next" leads back to WrenIdle.
    animator.Update(0.2f);
    EXPECT_TRUE(animator.GetCurrentStateInfo(0).IsName("WrenIdle"));
}

TEST(AnimatorTriggers, UnusedTriggerWaitsUntilReset) {
    Animator animator(Controller(kBirds), "Wren");
    animator.Play(StateHash("WrenTweet"));
    // Layer 1 has to leave WrenEyesOpen too, or it would take the trigger and clear it.
    animator.Play(StateHash("WrenEyesBlink"), 1);
    animator.SetTrigger("Bop");
    animator.Update(0.1f);
    EXPECT_TRUE(animator.GetCurrentStateInfo(0).IsName("WrenTweet"));  // no transition on Bop
    EXPECT_TRUE(animator.IsTriggerSet("Bop"));
    // Must come before the return to WrenIdle, which listens for "Bop": a trigger still pending
    // would move the layer to WrenBop on the next Update.
    animator.ResetTrigger("Bop");
    animator.Play(StateHash("WrenIdle"));
    animator.Update(0.1f);
    EXPECT_TRUE(animator.GetCurrentStateInfo(0).IsName("WrenIdle"));
}

// The two states share the path "Arm/Hand" and alternate every ten frames, so the counts show that
// lookups are kept across state changes, not just within one state. The failed lookup of "Gone" is
// kept as well; without that, its warning would repeat while HandIdle plays.
TEST(AnimatorBindings, EachPathIsResolvedOnce) {
    Animator animator(Controller(R"({"layers": [{"states": [
      {"name": "HandIdle", "clip": {"curves": [
        {"path": "Arm/Hand", "property": "rotation", "keys": [[0, 0]]},
        {"path": "Arm/Hand", "property": "position", "keys": [[0, [0, 0]]]},
        {"path": "Gone", "property": "alpha", "keys": [[0, 1]]}]}},
      {"name": "HandPut", "clip": {"length": 1, "curves": [
        {"path": "Arm/Hand", "property": "rotation", "keys": [[0, 0], [1, 90]]},
        {"path": "", "property": "position.x", "keys": [[0, 0], [1, 1]]}]}}]}]})"),
                      "Hand");
    FakeBindings bindings({"", "Arm/Hand"});
    log::Capture capture;
    for (int frame = 0; frame < 100; ++frame) {
        if (frame % 10 == 0) {
            animator.Play(StateHash(frame % 20 == 0 ? "HandIdle" : "HandPut"));
        }
        animator.Update(1.0f / 60);
        animator.Evaluate(bindings);
    }
    EXPECT_EQ(bindings.resolves["Arm/Hand"], 1);
    EXPECT_EQ(bindings.resolves[""], 1);
    EXPECT_EQ(bindings.resolves["Gone"], 1);
    EXPECT_EQ(capture.Count("Animator Hand: no object at path \"Gone\""), 1u);

    animator.InvalidateBindings();  // the hierarchy changed
    // The last switch was at frame 90, to HandPut, which animates "Arm/Hand", so this one Evaluate
    // is enough to cause the second lookup.
    animator.Evaluate(bindings);
    EXPECT_EQ(bindings.resolves["Arm/Hand"], 2);
}

}  // namespace
}  // namespace lumo
