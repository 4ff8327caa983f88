#include "platform/app/frame_stats.h"

#include "platform/json/json.h"
#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumo {
namespace {

TEST(FrameStats, PercentilesByNearestRank) {
    struct Case {
        std::vector<double> samples;
        double percent;
        double expected;
    };
    const std::vector<Case> cases = {
        {{}, 50, 0},           {{7}, 99, 7},           {{4, 1, 3, 2}, 50, 2}, {{4, 1, 3, 2}, 75, 3},
        {{4, 1, 3, 2}, 76, 4}, {{4, 1, 3, 2}, 100, 4}, {{5, 5, 5, 9}, 0, 5},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Percentile(c.samples, c.percent), c.expected) << c.percent;
}

// Frame times run from one start to the next and belong to the scene the frame began in;
// long frames are those over twice the display period; a summary is logged per scene.
TEST(FrameStats, PerSceneFiguresLoggedAndWrittenAsJson) {
    log::Capture capture;
    FrameStats stats(0.010);
    double t = 0;
    // Title: 100 frames of 10 ms, the last of them 45 ms; work 1 ms, one of 6 ms.
    for (int i = 0; i < 100; ++i) {
        stats.BeginFrame("Title", t);
        stats.EndFrame(i == 50 ? 0.006 : 0.001);
        t += i == 99 ? 0.045 : 0.010;
    }
    // Stage: 3 frames of 25 ms (over 20 ms), then quit.
    for (int i = 0; i < 4; ++i) {
        stats.BeginFrame("Stage", t);
        stats.EndFrame(0.002);
        t += 0.025;
    }
    stats.Finish();

    ASSERT_EQ(stats.Scenes().size(), 2u);
    const SceneFrameStats& title = stats.Scenes()[0];
    EXPECT_EQ(title.scene, "Title");
    EXPECT_EQ(title.frames, 100);
    EXPECT_NEAR(title.frameTime.p50, 10, 1e-6);
    EXPECT_NEAR(title.frameTime.p99, 10, 1e-6);
    EXPECT_NEAR(title.frameTime.max, 45, 1e-6);
    EXPECT_EQ(title.longFrames, 1);
    EXPECT_EQ(title.over50Ms, 0);
    EXPECT_NEAR(title.work.p50, 1, 1e-6);
    EXPECT_NEAR(title.work.max, 6, 1e-6);
    const SceneFrameStats& stage = stats.Scenes()[1];
    EXPECT_EQ(stage.frames, 4);
    EXPECT_EQ(stage.longFrames, 3) << "the last frame has no end";
    EXPECT_NEAR(stage.frameTime.max, 25, 1e-6);

    EXPECT_TRUE(capture.Contains(log::Level::Info,
                                 "Frame stats for Title: 100 frames; frame time p50 10.00 p95 "
                                 "10.00 p99 10.00 max 45.00 ms; main-thread work p50 1.00 p95 "
                                 "1.00 p99 1.00 max 6.00 ms; 1 frames over 20.0 ms"));

    auto json = ParseJson(stats.ToJson());
    ASSERT_TRUE(json);
    const JsonValue* scenes = json->Find("scenes");
    ASSERT_TRUE(scenes && scenes->items.size() == 2);
    const JsonValue& first = scenes->items[0];
    EXPECT_EQ(first.Find("scene")->text, "Title");
    EXPECT_EQ(first.Find("frames")->integer, 100);
    EXPECT_NEAR(first.Find("frameTimeMs")->Find("max")->number, 45, 1e-6);
    EXPECT_NEAR(first.Find("mainThreadWorkMs")->Find("p99")->number, 1, 1e-6);
    EXPECT_EQ(first.Find("framesOverTwiceDisplayPeriod")->integer, 1);
    EXPECT_EQ(first.Find("framesOver50Ms")->integer, 0);
    EXPECT_EQ(first.Find("framesOver100Ms")->integer, 0);
    EXPECT_NEAR(first.Find("displayPeriodMs")->number, 10, 1e-9);
}

// Present's share is told apart from our own work (never more than the frame's work), and each
// frame over 50 ms is named by index and start within its scene, in the log and the JSON.
TEST(FrameStats, PresentSplitAndLongFramesListed) {
    log::Capture capture;
    FrameStats stats(1.0 / 60);
    // Frame times 10, 120, 10, 60, 10 ms; work 8 ms with 5 in present, one frame's present
    // reported over its work.
    const double times[] = {0.010, 0.120, 0.010, 0.060, 0.010};
    double t = 0;
    for (int i = 0; i < 5; ++i) {
        stats.BeginFrame("Stage", t);
        stats.EndFrame(0.008, i == 2 ? 0.009 : 0.005);
        t += times[i];
    }
    stats.BeginFrame("Title", t);
    stats.Finish();

    const SceneFrameStats& stage = stats.Scenes()[0];
    EXPECT_NEAR(stage.work.p50, 8, 1e-6);
    EXPECT_NEAR(stage.ownWork.p50, 3, 1e-6);
    EXPECT_NEAR(stage.ownWork.p50 + stage.present.p50, stage.work.p50, 1e-6);
    EXPECT_NEAR(stage.present.max, 8, 1e-6) << "clamped to the frame's work";
    ASSERT_EQ(stage.over50MsFrames.size(), 2u);
    EXPECT_EQ(stage.over50MsFrames[0].index, 1);
    EXPECT_NEAR(stage.over50MsFrames[0].at, 0.010, 1e-9);
    EXPECT_NEAR(stage.over50MsFrames[0].ms, 120, 1e-6);
    EXPECT_EQ(stage.over50MsFrames[1].index, 3);
    EXPECT_NEAR(stage.over50MsFrames[1].at, 0.140, 1e-9);
    EXPECT_EQ(stage.over50Ms, 2);
    EXPECT_EQ(stage.over100Ms, 1);

    EXPECT_TRUE(capture.Contains(log::Level::Info,
                                 "Frame stats for Stage: frame 1 at 0.010 s took 120.0 ms"));
    EXPECT_TRUE(
        capture.Contains(log::Level::Info,
                         "Frame stats for Stage: our own work p50 3.00 p95 3.00 p99 3.00 max "
                         "3.00 ms; in present p50 5.00 p95 8.00 p99 8.00 max 8.00 ms"));
    auto json = ParseJson(stats.ToJson());
    ASSERT_TRUE(json);
    const JsonValue& first = json->Find("scenes")->items[0];
    EXPECT_NEAR(first.Find("ownWorkMs")->Find("p50")->number, 3, 1e-6);
    EXPECT_NEAR(first.Find("presentMs")->Find("p50")->number, 5, 1e-6);
    const JsonValue* longFrames = first.Find("longFrames");
    ASSERT_TRUE(longFrames && longFrames->items.size() == 2);
    EXPECT_EQ(longFrames->items[1].Find("index")->integer, 3);
    EXPECT_NEAR(longFrames->items[1].Find("ms")->number, 60, 1e-6);
}

}  // namespace
}  // namespace lumo
