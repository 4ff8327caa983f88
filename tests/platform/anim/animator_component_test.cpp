// The animator component on real scene objects: sampling at normalised times, speeds, layers,
// triggers, sprite swaps through renderers, and the inactive rule of AnimatorExtensions::SetState.

#include "platform/anim/anim.h"
#include "platform/app/app.h"
#include "platform/gfx/gfx.h"
#include "platform/log/log.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

// States as game code declares them; the values are the CRC of group + state.
enum class Lamp : int32_t {
    // The value is the hash of the two parts joined, here "LampIdle", so an enum value finds the
    // state of that name in the controller.
    LUMO_STATE(Lamp, Idle),
    LUMO_STATE(Lamp, Swing),
    LUMO_STATE(Lamp, Glow),
    LUMO_STATE(Lamp, Off),
    LUMO_STATE(Lamp, Bop),
};

// Checks the hash at compile time. StateEnumeration below compares the same values with the
// runtime hash, since both forms must agree for a lookup to work.
static_assert(static_cast<int32_t>(Lamp::Swing) == StateHashConst("LampSwing"));

// Two layers drive one lamp: Base moves the object and its shade, Light sets the shade's colour
// and switches the bulb. Key times are in seconds, and paths are relative to the animator's
// object. Numbers and colours blend between keys, while sprite and order hold their value until
// the next key. A clip of length 0 is a single pose. The tests' expected numbers come from these
// keys, so a change here changes them too.
constexpr const char* kLamp = R"({
  "layers": [
    {"name": "Base", "default": "LampIdle", "states": [
      {"name": "LampIdle", "on": {"Bop": "LampBop"}, "clip": {"length": 0, "curves": [
        {"property": "position", "keys": [[0, [0, 0]]]}]}},
      {"name": "LampSwing", "clip": {"length": 2, "curves": [
        {"property": "position.x", "keys": [[0, 0], [2, 4]]},
        {"path": "Shade", "property": "rotation", "keys": [[0, 0], [2, 90]]},
        {"path": "Shade", "property": "sprite", "keys": [[0, "lamp_off"], [1, "lamp_on"]]},
        {"path": "Shade", "property": "order", "keys": [[0, 1], [1, 7]]}]}},
      {"name": "LampBop", "speed": 2, "next": "LampIdle", "clip": {"length": 1, "curves": [
        {"property": "scale.y", "keys": [[0, 1], [1, 0.5]]}]}}
    ]},
    {"name": "Light", "default": "LampOff", "states": [
      {"name": "LampOff", "clip": {"length": 0, "curves": [
        {"path": "Shade", "property": "alpha", "keys": [[0, 0.25]]},
        {"path": "Bulb", "property": "active", "keys": [[0, false]]}]}},
      {"name": "LampGlow", "clip": {"length": 1, "loop": true, "curves": [
        {"path": "Shade", "property": "color", "keys": [[0, "#FF0000"], [1, "#0000FF"]]},
        {"path": "Bulb", "property": "active", "keys": [[0, true]]}]}}
    ]}
  ]
})";

class AnimatorComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppOptions o;
        o.headless = true;
        o.virtualTime = true;
        // With virtual time each frame lasts exactly 0.25 s, so the normalised times in the tests
        // can be worked out by hand.
        o.frameStep = 0.25;
        o.dataDir = dir_.Path().string();
        app_ = std::make_unique<App>(o);
        const char* svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"/>";
        // Sprites under the names that the sprite curve of LampSwing refers to. The drawing is
        // empty because only the names are compared.
        app_->GetGraphics().Sprites().FromSvg("lamp_off", svg);
        app_->GetGraphics().Sprites().FromSvg("lamp_on", svg);
        auto controller = ParseAnimatorController(kLamp, "lamp");
        ASSERT_TRUE(controller);
        // Register only stores this builder. The object pointers stay null until it has run, and
        // the tests call Frame() before they use them. The lambda holds its own copy of
        // `controller`, since it runs after the local variable could be gone.
        app_->Scenes().Register("Lamp", [this, controller](Scene& scene) {
            lamp_ = scene.CreateObject("Lamp");
            shade_ = scene.CreateObject("Shade", lamp_);
            shadeRenderer_ = shade_->AddComponent<SpriteRenderer>();
            bulb_ = scene.CreateObject("Bulb", lamp_);
            // Added last, when the children named in the curve paths already exist.
            animator_ = lamp_->AddComponent<AnimatorComponent>(controller);
        });
        app_->SetFirstScene("Lamp");
        ASSERT_TRUE(app_->Boot());
    }

    // One frame of 0.25 s (the first frame is at time 0 and advances nothing).
    void Frame() { app_->RunFrame(); }

    // Declared before `app_`, so it is destroyed after the app that uses its path.
    test::TempDir dir_;
    std::unique_ptr<App> app_;
    // Plain pointers to objects made in the scene; the fixture does not delete them.
    SceneObject* lamp_ = nullptr;
    SceneObject* shade_ = nullptr;
    SceneObject* bulb_ = nullptr;
    SpriteRenderer* shadeRenderer_ = nullptr;
    AnimatorComponent* animator_ = nullptr;
};

TEST(StateEnumeration, ValuesAreTheRuntimeCrcOfGroupAndState) {
    EXPECT_EQ(static_cast<int32_t>(Lamp::Swing), StateHash("LampSwing"));
    EXPECT_EQ(static_cast<int32_t>(Lamp::Bop), StateHash(std::string("Lamp") + "Bop"));
}

TEST_F(AnimatorComponentTest, SamplesStatesAtNormalisedTimesOnTheObjectAndItsChildren) {
    Frame();  // t = 0: default states
    EXPECT_FALSE(bulb_->ActiveSelf());
    EXPECT_FLOAT_EQ(shadeRenderer_->GetColor().a, 0.25f);

    // Layer -1 means the layer is found from the state, and 0.5 is the normalised time to start
    // at.
    AnimatorExtensions::SetState(*animator_, Lamp::Swing, -1, 0.5f);
    Frame();  // +0.25 s of a 2 s clip: normalised 0.625
    Animator& a = animator_->GetAnimator();
    EXPECT_NEAR(a.GetCurrentStateInfo(0).normalizedTime, 0.625f, 1e-5);
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("LampSwing"));
    // At 0.625 of the 2 s clip the time is 1.25 s: x is 4 * 0.625 = 2.5 and the rotation 90 *
    // 0.625 = 56.25. The keys at 1 s have passed, so the sprite is "lamp_on" and the order 7.
    EXPECT_NEAR(lamp_->LocalPosition().x, 2.5f, 1e-4);
    EXPECT_NEAR(shade_->LocalRotation(), 56.25f, 1e-3);
    ASSERT_TRUE(shadeRenderer_->GetSprite());
    EXPECT_EQ(shadeRenderer_->GetSprite()->Name(), "lamp_on");
    EXPECT_EQ(shadeRenderer_->SortingOrder(), 7);

    // Setting the state that is already playing starts it over. At 0.25 s the keys at 1 s are
    // ahead again, so sprite and order go back to their first values.
    AnimatorExtensions::SetState(*animator_, Lamp::Swing, 0, 0.0f);
    Frame();
    EXPECT_EQ(shadeRenderer_->GetSprite()->Name(), "lamp_off");
    EXPECT_EQ(shadeRenderer_->SortingOrder(), 1);
}

TEST_F(AnimatorComponentTest, ControllerAndStateSpeedsMultiply) {
    Frame();
    animator_->GetAnimator().SetSpeed(2);
    AnimatorExtensions::SetState(*animator_, Lamp::Swing);
    Frame();  // 0.25 s x 2 of 2 s
    // The frame counts as 0.5 s of the 2 s clip, so the normalised time is 0.25 and x is 4 * 0.25
    // = 1.
    EXPECT_NEAR(animator_->GetAnimator().GetCurrentStateInfo(0).normalizedTime, 0.25f, 1e-5);
    EXPECT_NEAR(lamp_->LocalPosition().x, 1.0f, 1e-4);
    animator_->GetAnimator().SetSpeed(0);  // stopped: the pose holds
    Frame();
    EXPECT_NEAR(lamp_->LocalPosition().x, 1.0f, 1e-4);
}

TEST_F(AnimatorComponentTest, LayersWriteInOrderAndIndependently) {
    Frame();
    AnimatorExtensions::SetState(*animator_, Lamp::Glow);  // found on layer 1
    AnimatorExtensions::SetState(*animator_, Lamp::Swing, 0, 0.5f);
    Frame();
    Animator& a = animator_->GetAnimator();
    EXPECT_TRUE(a.GetCurrentStateInfo(1).IsName("LampGlow"));
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("LampSwing"));
    EXPECT_TRUE(bulb_->ActiveSelf());
    Color c = shadeRenderer_->GetColor();
    EXPECT_NEAR(c.r, 0.75f, 1e-4);  // a quarter of the way from red to blue
    EXPECT_NEAR(c.b, 0.25f, 1e-4);
    // Started just before the refused call, so the one record is its message. Layer 0 stays in the
    // state it had.
    log::Capture capture;
    AnimatorExtensions::SetState(*animator_, Lamp::Glow, 0);  // not a state of layer 0
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("LampSwing"));
    EXPECT_EQ(capture.Records().size(), 1u);
}

TEST_F(AnimatorComponentTest, TriggersMoveTheLayerAndFinishedStatesMoveOn) {
    Frame();
    animator_->GetAnimator().SetTrigger("Bop");
    Frame();  // taken up, then 0.25 s at speed 2 of a 1 s clip
    Animator& a = animator_->GetAnimator();
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("LampBop"));
    EXPECT_FALSE(a.IsTriggerSet("Bop"));
    // 0.25 s at speed 2 is half of the 1 s clip, and halfway from 1 to 0.5 is 0.75. The trigger is
    // used up once it has moved the layer.
    EXPECT_NEAR(lamp_->LocalScale().y, 0.75f, 1e-4);
    Frame();
    // The first of these frames brings the clip exactly to its end, the second goes past it and
    // follows "next" to LampIdle.
    Frame();  // past the end: back to idle
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("LampIdle"));
}

TEST_F(AnimatorComponentTest, InactiveObjectsIgnoreSetStateAndDoNotAdvance) {
    Frame();
    AnimatorExtensions::SetState(*animator_, Lamp::Swing);
    Frame();
    const float x = lamp_->LocalPosition().x;
    lamp_->SetActive(false);
    AnimatorExtensions::SetState(*animator_, Lamp::Idle);
    EXPECT_TRUE(animator_->GetAnimator().GetCurrentStateInfo(0).IsName("LampSwing"));
    Frame();
    Frame();
    lamp_->SetActive(true);
    // One frame of the 2 s clip is 0.125. Had the two inactive frames counted, it would be 0.375.
    EXPECT_NEAR(animator_->GetAnimator().GetCurrentStateInfo(0).normalizedTime, 0.125f, 1e-5);
    EXPECT_FLOAT_EQ(lamp_->LocalPosition().x, x);
    // An inactive parent makes the object inactive too; a disabled component counts the same.
    SceneObject* parent = app_->Scenes().ActiveScene()->CreateObject("Parent");
    lamp_->SetParent(parent);
    parent->SetActive(false);
    // The lamp itself is active here, so the call is ignored only because of its parent.
    AnimatorExtensions::SetState(*animator_, Lamp::Idle);
    EXPECT_TRUE(animator_->GetAnimator().GetCurrentStateInfo(0).IsName("LampSwing"));
    parent->SetActive(true);
    animator_->SetEnabled(false);
    AnimatorExtensions::SetState(*animator_, Lamp::Idle);
    EXPECT_TRUE(animator_->GetAnimator().GetCurrentStateInfo(0).IsName("LampSwing"));
    animator_->SetEnabled(true);
    // The same call now works at once, without a frame in between, so the earlier refusals came
    // from the inactive or disabled state alone.
    AnimatorExtensions::SetState(*animator_, Lamp::Idle);
    EXPECT_TRUE(animator_->GetAnimator().GetCurrentStateInfo(0).IsName("LampIdle"));
}

TEST_F(AnimatorComponentTest, DestroyedChildrenAreSkippedAndRebindFindsNewOnes) {
    Frame();
    AnimatorExtensions::SetState(*animator_, Lamp::Swing);
    Frame();
    shade_->Destroy();
    Frame();  // the child is gone at the end of the last frame; writing to it must not crash
    Frame();
    // A new object with the old name is not the one the animator was bound to, so Rebind has to
    // look up the paths again. It has no SpriteRenderer, and the sprite and order curves must cope
    // with that.
    SceneObject* shade = app_->Scenes().ActiveScene()->CreateObject("Shade", lamp_);
    animator_->Rebind();
    Frame();
    // Only LampSwing turns the shade, so a rotation above 0 also shows that Rebind left that state
    // playing.
    EXPECT_GT(shade->LocalRotation(), 0);
}

TEST(AnimatorController, LoadedByNameFromTheAssets) {
    test::TempDir dir;
    AppOptions o;
    o.headless = true;
    o.dataDir = dir.Path().string();
    App app(o);
    auto hammer = app.GetAnimators().LoadController("gallery/hammer");
    ASSERT_TRUE(hammer);
    // The second load gives the same controller object, not a new one.
    EXPECT_EQ(app.GetAnimators().LoadController("gallery/hammer"), hammer);
    EXPECT_GE(hammer->layers.size(), 2u);
    // FindState gives an index into the layer's states, so 0 is a valid result.
    EXPECT_GE(hammer->layers[0].FindState(StateHash("GalleryHammerHit")), 0);
    log::Capture capture;
    EXPECT_EQ(app.GetAnimators().LoadController("gallery/none_such"), nullptr);
    EXPECT_FALSE(capture.Records().empty());
}

}  // namespace
}  // namespace lumo
