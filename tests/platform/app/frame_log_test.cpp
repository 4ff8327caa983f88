/*
 * Fills a FrameLog with two samples, writes it as CSV and reads the file back line by line, then
 * tries a path whose folder does not exist.
 */
#include "platform/app/frame_log.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace lumo {
namespace {

// A line per frame under a header, written whole at the end; a file that cannot be written
// says so instead of passing for written.
TEST(FrameLog, WritesALinePerFrameAndReportsAFileItCannotWrite) {
    test::TempDir dir;
    FrameLog log;
    EXPECT_GT(log.ResidentBytes(), 1u << 20) << "this process holds more than a megabyte";
    FrameSample a;
    a.at = 1.5;
    a.workMs = 2.25;
    // The cast comes before the shift because 300 << 20 in size_t is the byte count for 300 MB;
    // the row below gives it back as 300.0.
    a.residentBytes = static_cast<size_t>(300) << 20;
    a.rasterBytes = static_cast<size_t>(80) << 20;
    a.uploaded = 1 << 20;
    a.pending = 3;
    a.newTextures = 1;
    log.Add("VezozeDera", a);
    log.Add("Results", FrameSample{});
    const auto file = dir / "frames.csv";
    std::string error;
    ASSERT_TRUE(log.Write(file, &error)) << error;
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::istringstream lines(text.str());
    std::string header, first, second, extra;
    std::getline(lines, header);
    std::getline(lines, first);
    std::getline(lines, second);
    // A fourth line would mean a stray row or blank line after the two samples.
    EXPECT_FALSE(std::getline(lines, extra));
    EXPECT_EQ(header.rfind("scene,at,work_ms,present_ms,rss_mb,raster_mb", 0), 0u) << header;
    // Units change on the way out: the 1 << 20 bytes uploaded appear as 1024, while pending stays
    // a plain 3. Fields left unset print as zero.
    EXPECT_EQ(first, "VezozeDera,1.5000,2.250,0.000,300.0,80.0,0.0,1024,3,0,0,1,0,0");
    EXPECT_EQ(second.rfind("Results,", 0), 0u);

    EXPECT_FALSE(log.Write(dir / "no such folder" / "frames.csv", &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace lumo
