/*
 * Drives a dialogue box through Play and Advance and checks what a player would see: whether the
 * box is up, which page it shows and whether the prompt is out. SetUp boots an app on a one-camera
 * scene whose builder callback stores the box in the fixture, so the box can be used once SetUp
 * has run. The tests call the dialogue directly, with no button input, and run frames where the
 * reveal has to move on.
 */
#include "stage/dialogue.h"

#include "platform/anim/anim.h"
#include "platform/gfx/gfx.h"
#include "stage/overlay_states.h"
#include "stage/ui_builders.h"
#include "timing/timing_test_util.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

class DialogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.app->Scenes().Register("Box", [this](Scene& scene) {
            scene.CreateObject("Camera")->AddComponent<Camera>();
            box = BuildDialogueBox(scene, {});
        });
        t.app->SetFirstScene("Box");
        ASSERT_TRUE(t.Boot());
        t.Frame();
    }
    bool Open() const { return box.root->ActiveSelf(); }
    int32_t Prompt() const {
        // The prompt enum's values are state name hashes, so they compare directly with the
        // animator's current state on layer 0.
        return box.triangle->GetAnimator().GetCurrentStateInfo(0).shortNameHash;
    }
    // Frames until the reveal is over.
    void Reveal() { t.RunUntil(t.app->Time().time + 0.6); }

    timingtest::TimingApp t;
    DialogueBox box;
};

constexpr int32_t kIdle = static_cast<int32_t>(DialoguePrompt::Idle);
constexpr int32_t kHide = static_cast<int32_t>(DialoguePrompt::Hide);

TEST_F(DialogueTest, HiddenUntilPlayed) {
    EXPECT_FALSE(Open());
    box.dialogue->Play("你好");
    EXPECT_TRUE(Open());
    EXPECT_EQ(box.text->Text(), "你好");
    EXPECT_EQ(box.text->Page(), 1);
    EXPECT_EQ(Prompt(), kHide);
}

TEST_F(DialogueTest, APressDuringTheRevealOnlyBringsUpThePrompt) {
    box.dialogue->Play("一页");
    t.Frame();
    // False means the box is still open: this press cuts the reveal short and leaves page 1 up.
    EXPECT_FALSE(box.dialogue->Advance());
    EXPECT_EQ(Prompt(), kIdle);
    EXPECT_EQ(box.text->Page(), 1);
    EXPECT_TRUE(Open());
    EXPECT_TRUE(box.dialogue->Advance()) << "the next press closes a one-page text";
    EXPECT_FALSE(Open());
}

TEST_F(DialogueTest, ThePromptComesUpByItselfAfterTheReveal) {
    box.dialogue->Play("一页");
    Reveal();
    EXPECT_EQ(Prompt(), kIdle);
}

TEST_F(DialogueTest, ThreePagesTakeAPressEachAndCloseOnTheNext) {
    const std::string text =
        "第一行\n第二行\n第三行\n第四行\n第五行\n第六行\n第七行\n第八行\n第九行";
    box.dialogue->Play(text);
    ASSERT_EQ(box.text->PageCount(), 3) << "three lines a page";
    // Nine lines make three pages: Advance returns false on pages 1 and 2, which turn, and true on
    // page 3, which closes the box.
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(box.text->Page(), page);
        Reveal();
        const bool closed = box.dialogue->Advance();
        EXPECT_EQ(closed, page == 3);
        EXPECT_EQ(Open(), page < 3);
        EXPECT_EQ(Prompt(), kHide) << "each new page is revealed again";
    }
}

TEST_F(DialogueTest, ReopeningStartsOnTheFirstPageWithTheReveal) {
    box.dialogue->Play("一");
    Reveal();
    ASSERT_TRUE(box.dialogue->Advance());
    box.dialogue->Play("二");
    EXPECT_TRUE(Open());
    EXPECT_EQ(box.text->Page(), 1);
    EXPECT_EQ(box.text->Text(), "二");
    EXPECT_EQ(Prompt(), kHide);
}

}  // namespace
}  // namespace lumo
