// The command line refuses, with a message and exit code 2 before anything starts, whatever
// the run could not honour.
#include "platform/app/app_options.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace lumo {
namespace {

// The code starts at -1, which is neither success (0) nor refusal (2), so a parser that never sets
// it is noticed.
struct Parsed {
    bool ok = false;
    int code = -1;
    std::string err;
    AppOptions options;
};

// Takes the arguments by value so that the program name can be put in front, where argv[0]
// belongs.
Parsed Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "lumo");
    // Holds pointers into the strings of args, so args must not change from here until parsing is
    // done.
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    Parsed p;
    // The capture surrounds only the parse call, so err holds just what the parser printed.
    testing::internal::CaptureStderr();
    auto o = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), &p.code);
    p.err = testing::internal::GetCapturedStderr();
    p.ok = o.has_value();
    if (o) p.options = *o;
    return p;
}

TEST(CommandLineRefusals, EachGetsAMessageAndExitCode2) {
    test::TempDir dir;
    // The four leading bytes are the signature of a zip entry. They are enough for the parser to
    // accept the file, although what follows is not an archive.
    const std::string zip =
        dir.Write("good.riq", std::string("PK\x03\x04", 4) + "rest of an archive").string();
    const std::string garbage = dir.Write("garbage.riq", "not an archive at all").string();
    const std::string empty = dir.Write("empty.riq", "").string();
    std::filesystem::create_directory(dir / "folder.riq");
    const std::string folder = (dir / "folder.riq").string();
    const std::string notRiq = dir.Write("song.ogg", "OggS").string();
    // A data folder under a file cannot be created.
    const std::string blocked = (dir.Write("a-file", "x") / "data").string();

    struct Case {
        std::vector<std::string> args;
        std::string message;  // part of what stderr must say
    };
    // An option followed by another option counts as having no value, so "--scene --data-dir" is
    // reported against --scene. A frame step of 0 is refused here, while 0 seconds is accepted
    // further down.
    const Case cases[] = {
        {{"--seconds", "-5"}, "--seconds"},
        {{"--seconds", "nan"}, "--seconds"},
        {{"--seconds", "inf"}, "--seconds"},
        {{"--seconds", "-inf"}, "--seconds"},
        {{"--frame-step", "nan"}, "--frame-step"},
        {{"--frame-step", "0"}, "--frame-step"},
        {{"--screenshot-at", "nan:x.png"}, "--screenshot-at"},
        {{"--screenshot-at", "inf:x.png"}, "--screenshot-at"},
        {{"--screenshot-at", "-1:x.png"}, "--screenshot-at"},
        {{"--scene", "--data-dir", "/tmp/x"}, "--scene needs a value"},
        {{"--data-dir", "--headless"}, "--data-dir needs a value"},
        {{"--headless", "--input-script"}, "--input-script needs a value"},
        {{"--seconds"}, "--seconds needs a value"},
        {{(dir / "missing.riq").string()}, "does not exist"},
        {{garbage}, "not a zip archive"},
        {{empty}, "not a zip archive"},
        {{folder}, "is a folder"},
        {{"--data-dir", blocked}, "--data-dir"},
        {{"--no-such-option"}, "no-such-option"},
        {{"--engine", "fast"}, "--engine"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args)
            shown += a + " ";
        // Adds the full command line to any failure inside this iteration, since the checks alone
        // would not say which case broke.
        SCOPED_TRACE(shown);
        Parsed p = Parse(c.args);
        EXPECT_FALSE(p.ok);
        EXPECT_EQ(p.code, 2);
        EXPECT_NE(p.err.find(c.message), std::string::npos) << p.err;
    }

    // What it can honour still goes through.
    const std::string data = (dir / "data-root").string();
    Parsed p = Parse({"--seconds", "0", "--scene", "Demo", "--data-dir", data, "--frame-step",
                      "0.01", "--screenshot-at", "0:a.png", zip});
    ASSERT_TRUE(p.ok) << p.err;
    EXPECT_EQ(p.code, 0);
    EXPECT_EQ(p.options.scene, "Demo");
    EXPECT_DOUBLE_EQ(p.options.seconds, 0);
    // The folder was not created beforehand, so parsing itself makes the "data" folder inside the
    // given root.
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(data) / "data"));
    // A value may also be attached with an equals sign.
    EXPECT_TRUE(Parse({"--seconds=4"}).ok);
    EXPECT_TRUE(Parse({notRiq}).ok) << "only a .riq argument names a remix";
}

// The real executable stops before opening anything, with the message on its error output.
TEST(CommandLineRefusals, TheExecutableExitsWith2BeforeStarting) {
    test::TempDir dir;
    // Only the value of --seconds is wrong here, so the refusal cannot come from another option.
    // The data folder is this test's own, so a save file found in it could only come from this
    // run.
    const test::ProcessResult r = test::RunLumo(
        {"--headless", "--virtual-time", "--seconds", "nan", "--data-dir", dir.Path().string()});
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("--seconds"), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "save.dat")) << "nothing started";
}

}  // namespace
}  // namespace lumo
