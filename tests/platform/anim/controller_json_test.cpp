/*
 * Checks how controller JSON becomes an AnimatorController and how bad input is reported.
 * ParseAnimatorController takes the text and a source name; on success the names in the text have
 * become indices into the layer's states and the controller's clips and paths. On failure it
 * returns null and logs one message, made of the source name, the position of the offending
 * element and the reason. LoadAnimatorController does the same for a file and uses its path as the
 * source name.
 */
#include "platform/anim/anim.h"
#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace lumo {
namespace {

// HammerHit refers to HammerIdle before that state appears in the list, so references by name may
// point forward. The key "//" is accepted as a comment although other unknown fields are errors.
TEST(AnimatorControllerJson, HandWrittenExampleReads) {
    auto controller = ParseAnimatorController(
        R"({"clips": {"Still": {"curves": [{"property": "rotation", "keys": [[0, 0]]}]}},
            "layers": [{"name": "Base", "default": "HammerIdle", "states": [
              {"name": "HammerHit", "next": "HammerIdle", "clip": {"length": 0.25, "loop": false,
               "curves": [{"path": "Head", "property": "rotation",
                           "keys": [[0, 0], [0.1, -30, "ease"], [0.25, 0]]}]}},
              {"name": "HammerIdle", "clip": "Still", "//": "a comment"},
              {"name": "HammerRelease", "clip": "Still", "speed": 1.5}]}]})",
        "hammer.json");
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->layers.size(), 1u);
    const auto& layer = controller->layers[0];
    EXPECT_EQ(layer.name, "Base");
    // HammerIdle is the second state, so this shows that "default" is honoured rather than the
    // first state being taken. The index is signed, hence the cast.
    EXPECT_EQ(layer.states[static_cast<size_t>(layer.defaultState)].name, "HammerIdle");
    // FindState takes a name hash and returns an index; the number is the hash of "HammerHit", the
    // first state.
    EXPECT_EQ(layer.FindState(-869069396), 0);
    const auto& hit = layer.states[0];
    EXPECT_EQ(hit.next, 1);
    const auto& clip = controller->clips[static_cast<size_t>(hit.clip)];
    EXPECT_FLOAT_EQ(clip.length, 0.25f);
    // Curves do not hold their path as text but as an index into a list that belongs to the whole
    // controller.
    EXPECT_EQ(controller->paths[static_cast<size_t>(clip.curves[0].pathIndex)], "Head");
    EXPECT_EQ(clip.curves[0].keys[1].interpolation, KeyInterpolation::Ease);
    // A shared clip is one clip, whoever plays it; its length defaults to its last key.
    EXPECT_EQ(layer.states[1].clip, layer.states[2].clip);
    EXPECT_FLOAT_EQ(layer.states[2].speed, 1.5f);
}

// Each document breaks one rule, and the expected text pins both the location and the reason.
// Locations follow the JSON structure: in keys[0][1] the last index is the element within the key,
// where 0 is the time, 1 the value and 2 the interpolation.
TEST(AnimatorControllerJson, ErrorsSayWhereAndWhat) {
    struct Case {
        const char* json;
        const char* message;
    };
    // The first text is 12 characters long, so the parse error falls at column 13, just past its
    // end. "lenght" is misspelt on purpose: an unknown field is refused, so a typing mistake
    // cannot silently leave a default in place.
    const Case cases[] = {
        {R"({"layers": [)",
         "Animation controller test.json: not valid JSON: parse error at line 1, column 13"},
        {R"([])", "Animation controller test.json: expected an object with \"layers\" at the top"},
        {R"({"clips": {}})", "Animation controller test.json: missing \"layers\""},
        {R"({"layers": [{"states": []}]})",
         "Animation controller test.json: layers[0].states: expected a non-empty array"},
        {R"({"layers": [{"states": [{"clip": {}}]}]})",
         "Animation controller test.json: layers[0].states[0]: missing \"name\""},
        {R"({"layers": [{"states": [{"name": "A"}, {"name": "A"}]}]})",
         "Animation controller test.json: layers[0].states[1].name: state \"A\" has the same "
         "hash as \"A\" in this layer"},
        {R"({"layers": [{"default": "B", "states": [{"name": "A"}]}]})",
         "Animation controller test.json: layers[0].default: no state \"B\" in this layer"},
        {R"({"layers": [{"states": [{"name": "A", "on": {"Bop": "C"}}]}]})",
         "Animation controller test.json: layers[0].states[0].on.Bop: no state \"C\" in this "
         "layer"},
        {R"({"layers": [{"states": [{"name": "A", "clip": "Missing"}]}]})",
         "Animation controller test.json: layers[0].states[0].clip: no clip \"Missing\" under "
         "\"clips\""},
        {R"({"layers": [{"states": [{"name": "A", "clip": {"lenght": 1}}]}]})",
         "Animation controller test.json: layers[0].states[0].clip: unknown field \"lenght\""},
        {R"({"layers": [{"states": [{"name": "A", "clip": {"curves": [
             {"property": "size", "keys": [[0, 1]]}]}}]}]})",
         "Animation controller test.json: layers[0].states[0].clip.curves[0].property: unknown "
         "property \"size\""},
        {R"({"layers": [{"states": [{"name": "A", "clip": {"curves": [
             {"property": "rotation", "keys": [[0.5, 1], [0.2, 3]]}]}}]}]})",
         "Animation controller test.json: layers[0].states[0].clip.curves[0].keys[1]: keys must "
         "be in time order"},
        {R"({"layers": [{"states": [{"name": "A", "clip": {"curves": [
             {"property": "position", "keys": [[0, 1]]}]}}]}]})",
         "Animation controller test.json: layers[0].states[0].clip.curves[0].keys[0][1]: "
         "expected [x, y]"},
        {R"({"layers": [{"states": [{"name": "A", "clip": {"curves": [
             {"property": "color", "keys": [[0, "#12345"]]}]}}]}]})",
         "Animation controller test.json: layers[0].states[0].clip.curves[0].keys[0][1]: "
         "expected a colour"},
        {R"({"layers": [{"states": [{"name": "A", "clip": {"curves": [
             {"property": "alpha", "keys": [[0, 1, "bounce"]]}]}}]}]})",
         "Animation controller test.json: layers[0].states[0].clip.curves[0].keys[0][2]: "
         "unknown interpolation \"bounce\""},
        {R"({"layers": [{"states": [{"name": "A", "clip": {"curves": [
             {"property": "alpha", "keys": [0, 1]}]}}]}]})",
         "Animation controller test.json: layers[0].states[0].clip.curves[0].keys[0]: expected "
         "[time, value]"},
        {R"({"layers": [{"states": [{"name": "A", "clip": {"length": -1}}]}]})",
         "Animation controller test.json: layers[0].states[0].clip.length: a clip cannot be "
         "shorter than 0 seconds"},
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps the message count below from including earlier cases.
        log::Capture capture;
        EXPECT_EQ(ParseAnimatorController(c.json, "test.json"), nullptr) << c.json;
        auto messages = capture.Messages();
        // Exactly one message is wanted, so a single mistake must not set off follow-up errors.
        // The ASSERT also protects the access to messages[0].
        ASSERT_EQ(messages.size(), 1u) << c.json;
        // rfind with position 0 can match only at the start, so this is a prefix test. It leaves
        // room for the JSON parser's own wording after the column number.
        EXPECT_EQ(messages[0].rfind(c.message, 0), 0u)
            << "got: " << messages[0] << "\nwant: " << c.message;
    }
}

TEST(AnimatorControllerJson, LoadsFilesAndReportsMissingOnes) {
    // The process id in the folder name keeps test processes running at the same time out of each
    // other's files.
    auto dir =
        std::filesystem::temp_directory_path() / ("lumo_anim_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto file = (dir / "card.json").string();
    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and the file closed before the load reads it.
    std::ofstream(file) << R"({"layers": [{"states": [{"name": "CardIdle"}]}]})";
    auto controller = LoadAnimatorController(file);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->source, file);

    log::Capture capture;
    EXPECT_EQ(LoadAnimatorController((dir / "none.json").string()), nullptr);
    // A missing file is logged as an error under the full path that was asked for, and the result
    // is null, just as for a parse failure.
    EXPECT_TRUE(capture.Contains(
        log::Level::Error,
        "Animation controller " + (dir / "none.json").string() + ": cannot open the file"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace lumo
