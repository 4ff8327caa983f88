// P opens the pause overlay in every stage, whose showing asks the host for its pause screen.
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace lumo {
namespace {

TEST(PauseOverlayEndToEnd, PInEveryStageShowsTheOverlay) {
    for (const char* stage : {"VezozeDera", "DozederAdadovi", "VezeVovEvode"}) {
        SCOPED_TRACE(stage);
        test::TempDir dir;
        const auto script = dir / "pause.txt";
        std::ofstream(script) << "scene " << stage << "\nat 3.0 tap P\n";
        const auto log = dir / "log.jsonl";
        const test::ProcessResult r = test::RunLumo(
            {"--headless", "--virtual-time", "--scene", stage, "--input-script", script.string(),
             "--seconds", "4", "--data-dir", (dir / "data").string(), "--log-json", log.string()});
        ASSERT_EQ(r.exitCode, 0) << r.output;
        int shown = 0;
        for (const std::string& m : test::LogMessages(log))
            shown += m == "ShowPause调用成功";
        EXPECT_EQ(shown, 1) << r.output;
    }
}

}  // namespace
}  // namespace lumo
