#include "platform/app/screenshot_writer.h"

#include "platform/log/log.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumo {
namespace {

// A small picture no other index gives: every pixel's colour and alpha depend on it.
std::vector<uint8_t> Picture(int index, int width, int height) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<uint8_t>(i % 4 == 3 ? 255 : (i * 7 + index * 31) % 256);
    return rgba;
}

// Pictures are written on the writer's thread while the caller goes on queueing more: each
// file holds exactly its picture, they are logged in the order taken, and no more than the
// allowed number wait at once.
TEST(ScreenshotWriterThreaded, WritesEveryPictureExactlyAndLogsThemInOrder) {
    test::TempDir dir;
    log::Capture capture;
    ScreenshotWriter writer;
    constexpr int kShots = 6, kWidth = 23, kHeight = 11;
    for (int i = 0; i < kShots; ++i) {
        writer.Write((dir / ("shot" + std::to_string(i) + ".png")).string(),
                     Picture(i, kWidth, kHeight), kWidth, kHeight);
        EXPECT_LE(writer.InFlight(), ScreenshotWriter::kMaxInFlight);
    }
    writer.Finish();
    EXPECT_EQ(writer.InFlight(), 0u);
    std::vector<std::string> written;
    for (const std::string& m : capture.Messages()) {
        if (m.rfind("Screenshot written: ", 0) == 0) written.push_back(m);
    }
    ASSERT_EQ(written.size(), static_cast<size_t>(kShots));
    for (int i = 0; i < kShots; ++i) {
        const auto path = dir / ("shot" + std::to_string(i) + ".png");
        EXPECT_EQ(written[static_cast<size_t>(i)], "Screenshot written: " + path.string());
        const test::Image image = test::ReadPng(path);
        ASSERT_EQ(image.width, kWidth);
        ASSERT_EQ(image.height, kHeight);
        EXPECT_EQ(image.rgba, Picture(i, kWidth, kHeight)) << "shot " << i;
    }
}

// A file that cannot be written is an error in the log; the pictures around it are written,
// and a writer destroyed with pictures queued writes them first.
TEST(ScreenshotWriterThreaded, AnUnwritablePathIsLoggedAndTheOthersAreWritten) {
    test::TempDir dir;
    log::Capture capture;
    const auto bad = dir / "no such folder" / "shot.png";
    {
        ScreenshotWriter writer;
        writer.Write((dir / "a.png").string(), Picture(1, 4, 4), 4, 4);
        writer.Write(bad.string(), Picture(2, 4, 4), 4, 4);
        writer.Write((dir / "b.png").string(), Picture(3, 4, 4), 4, 4);
    }
    const std::string refused = "Cannot write screenshot " + bad.string() + ": ";
    bool logged = false;
    for (const log::Record& r : capture.Records())
        logged = logged || (r.level == log::Level::Error && r.message.rfind(refused, 0) == 0);
    EXPECT_TRUE(logged);
    EXPECT_FALSE(capture.Contains("Screenshot written: " + bad.string()));
    EXPECT_EQ(test::ReadPng(dir / "a.png").rgba, Picture(1, 4, 4));
    EXPECT_EQ(test::ReadPng(dir / "b.png").rgba, Picture(3, 4, 4));
}

}  // namespace
}  // namespace lumo
