#include "platform/app/app.h"
#include "platform/app/screen.h"
#include "scenes/stage_select/stage_select_scene.h"
#include "timing/timing_test_util.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

TEST(StageSelectCursor, ThePointerIsHiddenOnceTheFirstSceneHasLoaded) {
    timingtest::TimingApp t;
    RegisterStageSelectScene(*t.app);
    ASSERT_TRUE(t.Boot());
    t.Frame();
    EXPECT_FALSE(t.app->GetScreen().CursorVisible());
    // Shown again by someone else, it stays: the game hides it once per run.
    t.app->GetScreen().SetCursorVisible(true);
    t.app->Scenes().LoadScene("Empty");
    t.Frames(2);
    EXPECT_TRUE(t.app->GetScreen().CursorVisible());
}

}  // namespace
}  // namespace lumo
