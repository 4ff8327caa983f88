// The birdhouse remix scene in process: what Begin builds from the document, the bubbles by
// picture name, giggles, pops, the balls in rotation, the staging events, missed answers, the
// end pose and what stops the remix.
#include "remix/veze_vov_evode_custom_script.h"

#include "remix/remix_fixtures.h"
#include "remix/remix_scenes.h"
#include "remix/riq_loader.h"
#include "stages/veze_vov_evode/vve_test_util.h"
#include "support/test_support.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace lumo {
namespace {

using vvetest::PictureOf;
using vvetest::StateOf;

// At this tempo a beat lasts half a second. Document writes the same constant into the remix, so
// the tests' clock and the remix's beats agree.
constexpr double kBpm = 120;

// Beat 6 is 6 * 60 / 120 = 3 seconds. This holds because Document sets no firstBeatOffset, which
// then reads as 0.
double SecondOf(double beat) {
    return beat * 60 / kBpm;
}

// Writes a cue with both of its parameters, the picture name and the giggle flag. Doubled braces
// are fmt's way to print a single one. The picture goes in unescaped, so it must not contain
// quotes or backslashes.
std::string Cue(float beat, const char* kind, const char* picture = "", bool giggle = false) {
    return fmt::format(
        R"({{"beat": {0}, "dataModel": "vezeVovEvode/{1}", "dynamicData": {{"text1": "{2}", )"
        R"("toggle": {3}}}}})",
        beat, kind, picture, giggle ? "true" : "false");
}

// An event without dynamicData, for kinds that need no parameters, such as "end pose" or "set
// lyrics".
std::string Plain(float beat, const char* kind) {
    return fmt::format(R"({{"beat": {0}, "dataModel": "vezeVovEvode/{1}"}})", beat, kind);
}

// Joins the entities in the order given and does not sort them, so tests can write events out of
// order on purpose.
std::string Document(const std::vector<std::string>& entities) {
    std::string list;
    for (const std::string& e : entities)
        list += (list.empty() ? "" : ", ") + e;
    return fmt::format(R"({{"bpm": {0}, "musicVolume": 100, "entities": [{1}]}})", kBpm, list);
}

// Boots the remix scene on an archive and leaves it with the music clock running, ready for the
// tests to move the time. The archive path and the judgement run state are static, so only one
// room may exist at a time; the constructor sets them and the destructor clears them for the next.
struct CustomRoom {
    vvetest::StageApp t;
    RiqLoader* loader = nullptr;
    VezeVovEvodeCustomScript* script = nullptr;

    explicit CustomRoom(const std::string& path) {
        log::SetTerminal(false);
        JudgementScript::ResetRunState();
        // The path has to be set before the frames below, in which the loader opens the archive.
        RiqLoader::path = path;
        t.Boot();
        {
            // The batch object lives only inside this block, so it has ended by the time the
            // components are looked up.
            auto batch = t.app->Scenes().BeginBatch();
            BuildVezeVovEvodeCustom(t.Active());
        }
        loader = t.Active().FindComponent<RiqLoader>(true);
        script = t.Active().FindComponent<VezeVovEvodeCustomScript>(true);
        // Swaps in controllers made for tests. The balls are given theirs separately, and their
        // states then read as "BallBounce" and "BallBounceLong".
        vvetest::UseStillControllers(*script);
        for (AnimatorComponent* ball : script->balls)
            ball->SetController(vvetest::StillController("Ball", {"Idle", "Bounce", "BounceLong"}));
        t.Frame();  // the loader waits for the scene to be built
        t.Frame();  // the song is decoded and the remix begins
        t.Frame();  // the music clock starts the audio clock
    }
    ~CustomRoom() {
        RiqLoader::path.clear();
        JudgementScript::ResetRunState();
        log::SetTerminal(true);
    }
    bool CameraOn() const {
        return script->cameraScript->Object()->GetComponent<lumo::Camera>()->Enabled();
    }
    // Jumps straight to a time and runs one frame, so everything due since the last frame is
    // handled in that one. RunTo is for tests that need the frames between.
    void At(double beat, double offsetSeconds = 0) {
        t.lib->clock = SecondOf(beat) + offsetSeconds;
        t.Frame();
    }
    // Sets the clock before the press, so the press falls at exactly this time: Press(6, 0.1)
    // lands at 3.1 seconds. The frames afterwards let the reaction show before a test looks at it.
    void Press(double beat, double offsetSeconds = 0) {
        t.lib->clock = SecondOf(beat) + offsetSeconds;
        script->OnButtonDown();
        t.Frame();
        t.Frame();
    }
    // Moves the clock in steps of a sixtieth of a second, as a running game would. The min makes
    // the last frame land exactly on the beat. If the beat has already passed, no frame runs.
    void RunTo(double beat) {
        double second = t.lib->clock;
        const double end = SecondOf(beat);
        while (second < end) {
            second = std::min(end, second + 1.0 / 60);
            t.lib->clock = second;
            t.Frame();
        }
    }
    // A sound the fake library has no entry for counts as not played.
    bool Played(const LumoSound* sound) const {
        auto it = t.lib->playing.find(sound->id);
        return it != t.lib->playing.end() && it->second;
    }
    // Counts the times a sound was scheduled, which Played does not tell.
    size_t Scheduled(const LumoSound* sound) const { return t.lib->SchedulesOf(sound->id).size(); }
    int32_t Count(Judgement j) const { return script->Judgements().at(j); }
};

class VezeVovEvodeCustomTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(test::ThemeSong()))
            GTEST_SKIP() << "the freedesktop sound theme is not installed (install-deps.sh)";
        // Six seconds: twelve beats at 120 bpm.
        song = test::ReadBytes(test::ThemeSong("alarm-clock-elapsed.oga"));
    }
    // Numbers the archives, so a test that opens several rooms gives each its own file.
    std::string Archive(const std::string& document) {
        const auto path = dir / fmt::format("remix{0}.riq", ++archives);
        EXPECT_TRUE(test::LibzipArchive(path, {{"remix.json", document}, {"song.ogg", song}}));
        return path.string();
    }
    test::TempDir dir;
    std::string song;
    int archives = 0;
};

// A tweet at 4 is answered at 6, and a long tweet at 8 at 11. The first has a picture, so the
// wren's bubble is keyed by the cue's beat and the canary's by the answer's. The second asks for a
// giggle, keyed by its answer at 11.
TEST_F(VezeVovEvodeCustomTest, BeginReadsTheCuesAndSwitchesTheCameraOn) {
    CustomRoom room(Archive(Document(
        {Cue(4, "tweet", "family_1"), Cue(8, "long tweet", "", true), Plain(20, "end pose")})));
    EXPECT_TRUE(room.CameraOn());
    ASSERT_TRUE(room.script->Plan().has_value());
    VezeVovEvodeCustomScript& s = *room.script;
    EXPECT_EQ(s.total, 2);
    EXPECT_EQ(s.beatToWrenBubbleKey, (std::map<float, std::string>{{4, "family_1"}}));
    EXPECT_EQ(s.beatToCanaryBubbleKey, (std::map<float, std::string>{{6, "family_1"}}));
    EXPECT_EQ(s.giggleBeats, (std::set<float>{11}));
    // The tweet has notes at 4 and 5, the long tweet at 8, 8.5 and 9. These beats are exact in a
    // float, so they can serve as keys.
    EXPECT_EQ(s.tweetBeats, (std::set<float>{4, 5, 8, 8.5f, 9}));
    // The first answer waits at the front of the queue; Peek leaves it there.
    EXPECT_EQ(s.ResponseQueue()->Peek(), 6);
    // The lyrics and the room wait for the remix's own events.
    EXPECT_FALSE(s.lyrics->Object()->ActiveSelf());
    EXPECT_EQ(StateOf(s.perch), "PerchDimLift");
    EXPECT_EQ(StateOf(s.canary), "CanaryDim");
    // Animations run at the remix's tempo over 110, here about 1.09 times as fast.
    EXPECT_FLOAT_EQ(s.balls[0]->GetAnimator().Speed(), 120.0f / 110);
    // The first cue's lyrics show at once.
    EXPECT_TRUE(s.lyrics->Enabled());
    EXPECT_FALSE(s.lyrics2->Enabled());
}

// The offsets are seconds after the answer's beat. On the beat the wren is happy, or giggles if
// the cue asks for it. At 0.1 the picture still shows but she is confused, and at 0.18 the press
// counts as a bad answer and opens no bubble.
TEST_F(VezeVovEvodeCustomTest, AnswersShowTheirPicturesByNameAndTheWrenReactsAsAsked) {
    struct Case {
        const char* name;
        std::string cue;
        double offset;
        const char* picture;  // the canary's ("" none)
        bool bubbleOpen;
        const char* wren;
    };
    const Case cases[] = {
        {"named", Cue(4, "tweet", "food_2"), 0, "bubble_canary_17", true, "WrenHappy"},
        {"giggle", Cue(4, "tweet", "food_2", true), 0, "bubble_canary_17", true, "WrenGiggle"},
        {"almost", Cue(4, "tweet", "talking_3"), 0.1, "bubble_canary_30", true, "WrenConfused"},
        {"bad answer", Cue(4, "tweet", "food_2"), 0.18, "", false, "WrenAngry"},
        {"no picture", Cue(4, "tweet", "", true), 0, "", false, "WrenGiggle"},
    };
    for (const Case& c : cases) {
        CustomRoom room(Archive(Document({c.cue})));
        VezeVovEvodeCustomScript& s = *room.script;
        // Brings the scene to half a beat before the answer, so the cue's notes are already
        // handled when the press comes.
        room.At(5.5);
        room.Press(6, c.offset);
        EXPECT_EQ(PictureOf(s.canaryBubble), c.picture) << c.name;
        EXPECT_EQ(s.canaryBubble->IsVisible(), c.bubbleOpen) << c.name;
        EXPECT_EQ(StateOf(s.wren), c.wren) << c.name;
        // The bad answer plays the appear sound even though no bubble opens. Comparing with 0.18
        // is exact here, since the same literal fills the table.
        const bool picture = std::string(c.picture) != "" || c.offset == 0.18;
        EXPECT_EQ(room.Played(s.bubbleAppearCanarySound), picture) << c.name;
    }
}

TEST_F(VezeVovEvodeCustomTest, ACueWithoutAPictureHasNoBubblesAndIsJudgedTheSame) {
    CustomRoom room(Archive(Document({Cue(4, "tweet"), Cue(8, "long tweet")})));
    VezeVovEvodeCustomScript& s = *room.script;
    // Runs past the first answer at 6 without a press, so only the long tweet's answer is left.
    room.RunTo(9.5);
    EXPECT_FALSE(s.wrenBubble->IsVisible());
    EXPECT_EQ(room.Scheduled(s.bubbleAppearWrenSound), 0u);
    EXPECT_EQ(room.Scheduled(s.bubbleChangeWrenSound), 0u);
    // The long tweet at 8 is answered three beats later. The press is judged Perfect although
    // there is no bubble to show.
    room.Press(11);
    EXPECT_EQ(room.Count(Judgement::Perfect), 1);
    EXPECT_FALSE(room.Played(s.bubbleAppearCanarySound));
    EXPECT_FALSE(room.Played(s.bubbleChangeCanarySound));
    EXPECT_FALSE(s.canaryBubble->IsVisible());
}

TEST_F(VezeVovEvodeCustomTest, APopAndACueOnOneBeatOpenAFreshBubble) {
    // The pop is written after the cue; it still comes first.
    CustomRoom room(Archive(Document(
        {Cue(4, "tweet", "family_1"), Cue(8, "tweet", "family_2"), Plain(8, "pop bubbles")})));
    VezeVovEvodeCustomScript& s = *room.script;
    // Stops a little after the beat, so the cue at 4 has been handled and its bubble is open
    // before the pop comes.
    room.RunTo(4.1);
    EXPECT_EQ(PictureOf(s.wrenBubble), "bubble_wren_00");
    EXPECT_EQ(StateOf(s.wrenBubble), "WrenBubbleAppear");
    room.RunTo(8.1);
    // Had the pop come second, it would have closed the new bubble. Instead the bubble is open
    // with the second picture, in its appear state and not in that of a changed one, and one
    // disappear sound was scheduled.
    EXPECT_TRUE(s.wrenBubble->IsVisible());
    EXPECT_EQ(PictureOf(s.wrenBubble), "bubble_wren_01");
    EXPECT_EQ(StateOf(s.wrenBubble), "WrenBubbleAppear");
    EXPECT_EQ(room.Scheduled(s.bubbleDisappearSound), 1u);
}

// The second cue starts at 5, before the first one's answer at 6. Switching at 5 would take away
// the lyrics the player is still answering.
TEST_F(VezeVovEvodeCustomTest, TheLyricsSwitchWaitsForThePreviousAnswer) {
    CustomRoom room(
        Archive(Document({Plain(0, "set lyrics"), Cue(4, "tweet"), Cue(5, "long tweet")})));
    VezeVovEvodeCustomScript& s = *room.script;
    room.RunTo(5.9);
    EXPECT_TRUE(s.lyrics->Enabled());
    EXPECT_FALSE(s.lyrics2->Enabled());
    // 0.05 beats are 0.025 seconds, more than one frame of RunTo, so at least one frame falls
    // after the beat.
    room.RunTo(6.05);
    EXPECT_FALSE(s.lyrics->Enabled());
    EXPECT_TRUE(s.lyrics2->Enabled());
}

// The cue at 2 comes before the lyrics at 3 and takes no ball. Those at 4, 6 and 10 take balls 0,
// 1 and 2.
TEST_F(VezeVovEvodeCustomTest, BallsBounceInTurnOnlyWhileTheLyricsAreUp) {
    CustomRoom room(Archive(Document({Cue(2, "tweet"), Plain(3, "set lyrics"), Cue(4, "tweet"),
                                      Cue(6, "long tweet"), Cue(10, "tweet")})));
    VezeVovEvodeCustomScript& s = *room.script;
    room.RunTo(2);
    // The lyrics were not up yet: no ball was taken.
    EXPECT_EQ(s.ballIndex, -1);
    // RunTo ends exactly on the beat, and that last frame already handles the cue at 6, so its
    // ball is counted.
    room.RunTo(6);
    EXPECT_EQ(s.ballIndex, 1);
    EXPECT_EQ(StateOf(s.balls[0]), "BallBounce");
    EXPECT_EQ(StateOf(s.balls[1]), "BallBounceLong");
    // The ball launched last is drawn deepest, the next one to go on top.
    auto order = [&](size_t i) {
        return s.balls[i]
            ->Object()
            ->GetComponentsInChildren<SpriteRenderer>(true)[0]
            ->SortingOrder();
    };
    // Ball 1 was launched last and lies under ball 0, while ball 2 is next and lies above both
    // ball 0 and ball 3.
    EXPECT_LT(order(1), order(0));
    EXPECT_GT(order(2), order(3));
    EXPECT_GT(order(2), order(0));
    room.RunTo(10);
    EXPECT_EQ(s.ballIndex, 2);
    // Each call takes the next ball, so the order of these two lines matters. After ball 3 the
    // rotation returns to ball 0.
    EXPECT_EQ(s.GetBall(), s.balls[3]);
    EXPECT_EQ(s.GetBall(), s.balls[0]);
}

// Each event is checked shortly after its beat. Raising the blind also removes the dimming and
// lifts the birds' dim states.
TEST_F(VezeVovEvodeCustomTest, TheStagingEventsRaiseTheBlindShowTheLyricsAndPan) {
    CustomRoom room(Archive(Document({Plain(1, "raise blind"), Plain(2, "set lyrics"),
                                      Cue(4, "tweet"), Plain(8, "move camera")})));
    VezeVovEvodeCustomScript& s = *room.script;
    room.RunTo(1.05);
    EXPECT_EQ(StateOf(s.blind), "BlindLift");
    EXPECT_EQ(StateOf(s.dim), "DimRemove");
    EXPECT_EQ(StateOf(s.canary), "CanaryDimLift");
    EXPECT_FLOAT_EQ(s.perch->GetAnimator().Speed(), 120.0f / 110);
    EXPECT_EQ(room.Scheduled(s.blindSound), 1u);
    room.RunTo(2.05);
    EXPECT_TRUE(s.lyrics->Object()->ActiveSelf());
    EXPECT_TRUE(s.lyrics2->Object()->ActiveSelf());
    room.RunTo(8.05);
    EXPECT_EQ(StateOf(s.camera), "CameraPan");
    // The balls are still there when the pan starts. They go one beat later and the lyrics two
    // beats later, so the checks at 9 and 10 keep that order apart.
    EXPECT_TRUE(s.balls[0]->Object()->ActiveSelf());
    room.RunTo(9.05);
    for (AnimatorComponent* ball : s.balls)
        EXPECT_FALSE(ball->Object()->ActiveSelf());
    EXPECT_TRUE(s.lyrics->Object()->ActiveSelf());
    room.RunTo(10.05);
    EXPECT_FALSE(s.lyrics->Object()->ActiveSelf());
    EXPECT_FALSE(s.lyrics2->Object()->ActiveSelf());
}

// The answers lie at 6, 8.5 and 12, each two beats after its tweet.
TEST_F(VezeVovEvodeCustomTest, AMissedAnswerAngersTheWrenUnlessShesStillTalking) {
    // The answer at 6 lies half a beat before the next cue's first note; the one at 12 is alone.
    CustomRoom room(Archive(
        Document({Cue(4, "tweet"), Cue(6.5f, "tweet"), Cue(10, "tweet"), Plain(30, "end pose")})));
    VezeVovEvodeCustomScript& s = *room.script;
    room.RunTo(5.5);
    // Starts from a known state, so an earlier reaction cannot be mistaken for the one under test.
    AnimatorExtensions::SetState(*s.wren, veze_vov_evode::Wren::Idle);
    // 0.19 seconds is just late enough for the answer to run out; at 0.18 a press still counted as
    // a bad answer. It is also beat 6.38, before the next cue's first note at 6.5.
    room.At(6, 0.19);
    EXPECT_EQ(s.ResponseQueue()->Peek(), 8.5f);
    EXPECT_NE(StateOf(s.wren), "WrenAngry");
    // A hit sets hitLast, which gives the miss at 12 something to clear.
    room.Press(8.5);
    EXPECT_TRUE(s.hitLast);
    room.RunTo(12);
    room.At(12, 0.19);
    EXPECT_EQ(StateOf(s.wren), "WrenAngry");
    EXPECT_FALSE(s.hitLast);
}

// The two rooms differ only in whether the answer at 6 is pressed. A hit makes both birds happy in
// the pose, and a miss leaves them in their bop state.
TEST_F(VezeVovEvodeCustomTest, TheEndPoseFollowsTheLastAnswersAndEndsTheBops) {
    struct Case {
        const char* name;
        bool hit;
        const char* wren;
        const char* canary;
    };
    for (const Case& c : {Case{"hit", true, "WrenHappy", "CanaryHappy"},
                          Case{"missed", false, "WrenBop", "CanaryBop"}}) {
        CustomRoom room(Archive(Document({Cue(4, "tweet"), Plain(8, "end pose")})));
        VezeVovEvodeCustomScript& s = *room.script;
        // Before the pose the birds bop on their silent beats.
        room.RunTo(0.5);
        // Idle is set between two beats, so the bop seen next must come from beat 1 and not from
        // an earlier one.
        AnimatorExtensions::SetState(*s.wren, veze_vov_evode::Wren::Idle);
        room.RunTo(1.05);
        EXPECT_EQ(StateOf(s.wren), "WrenBop") << c.name;
        if (c.hit) room.Press(6);
        room.RunTo(8.05);
        EXPECT_EQ(StateOf(s.wren), c.wren) << c.name;
        EXPECT_EQ(StateOf(s.canary), c.canary) << c.name;
        // After it, nothing bops.
        AnimatorExtensions::SetState(*s.wren, veze_vov_evode::Wren::Idle);
        // Passes beats 9 and 10, where a bird that still bopped would have left the idle state.
        room.RunTo(10.05);
        EXPECT_EQ(StateOf(s.wren), "WrenIdle") << c.name;
    }
}

// Here "WrenBop" and "CanaryBop" are the pose itself, taken before any answer was hit. Once both
// birds are set to idle, beats 1, 2 and 3 pass without moving them.
TEST_F(VezeVovEvodeCustomTest, WithoutAnEndPoseTheBirdsPoseAtOnceAndNeverBop) {
    CustomRoom room(Archive(Document({Cue(4, "tweet")})));
    VezeVovEvodeCustomScript& s = *room.script;
    room.RunTo(0.5);
    EXPECT_EQ(StateOf(s.wren), "WrenBop");
    EXPECT_EQ(StateOf(s.canary), "CanaryBop");
    AnimatorExtensions::SetState(*s.wren, veze_vov_evode::Wren::Idle);
    AnimatorExtensions::SetState(*s.canary, veze_vov_evode::Canary::Idle);
    room.RunTo(3.05);
    EXPECT_EQ(StateOf(s.wren), "WrenIdle");
    EXPECT_EQ(StateOf(s.canary), "CanaryIdle");
}

// The archive has a valid document but no song. The camera stays off, the script counts as done,
// and the queue is null, so callers must check it before use.
TEST_F(VezeVovEvodeCustomTest, ARemixThatNeverBeginsShowsNothing) {
    const auto path = dir / "nosong.riq";
    ASSERT_TRUE(test::LibzipArchive(path, {{"remix.json", Document({Cue(4, "tweet")})}}));
    CustomRoom room(path.string());
    EXPECT_FALSE(room.CameraOn());
    EXPECT_TRUE(room.script->Done());
    EXPECT_EQ(room.script->ResponseQueue(), nullptr);
}

// Both documents fail while the room is being built, without the clock being moved. The script is
// then marked as failed, asks the app to quit and leaves neither plan nor queue.
TEST_F(VezeVovEvodeCustomTest, WhatStopsTheRemixQuitsBeforeTheMusic) {
    struct Case {
        const char* name;
        std::string document;
        const char* message;
    };
    const Case cases[] = {
        {"two end poses", Document({Plain(8, "end pose"), Cue(2, "tweet"), Plain(9, "end pose")}),
         "Can only handle one end pose"},
        {"no toggle",
         Document(
             {R"({"beat": 2, "dataModel": "vezeVovEvode/tweet", "dynamicData": {"text1": ""}})"}),
         "\"toggle\""},
    };
    for (const Case& c : cases) {
        // The capture must exist before the room, because the message is logged during the room's
        // constructor.
        log::Capture logs;
        CustomRoom room(Archive(c.document));
        EXPECT_TRUE(room.script->Failed()) << c.name;
        EXPECT_TRUE(room.t.app->QuitRequested()) << c.name;
        EXPECT_FALSE(room.script->Plan().has_value()) << c.name;
        EXPECT_EQ(room.script->ResponseQueue(), nullptr) << c.name;
        const std::vector<std::string> messages = logs.Messages();
        EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [&](const std::string& m) {
            return m.find(c.message) != std::string::npos;
        })) << c.name;
    }
}

// Presses on another thread read the remix's bubble maps and race the frames that take out
// run-out answers: each answer goes to one of them, each press hands one reaction over.
TEST_F(VezeVovEvodeCustomTest, ThreadedPressesAndRunOutsShareTheAnswersOnce) {
    CustomRoom room(Archive(Document({Cue(2, "tweet", "family_1"), Cue(4, "tweet", "", true),
                                      Cue(6, "long tweet", "food_3"), Plain(11, "end pose")})));
    VezeVovEvodeCustomScript& s = *room.script;
    // A copy of the shared pointer, so the test holds the queue itself and can look at it after
    // the run.
    const std::shared_ptr<BeatQueue> queue = s.ResponseQueue();
    ASSERT_NE(queue, nullptr);
    std::atomic<bool> go{false};
    // The thread waits for the flag, so its presses overlap the frames below instead of ending
    // before they start. Nothing between here and the join may leave the test, since destroying a
    // running thread ends the program.
    std::thread presses([&] {
        while (!go.load())
            std::this_thread::yield();
        // The cues at 2 and 4 are answered two beats later and the long one at 6 three beats
        // later. The press time is passed in, so it does not depend on where the main thread has
        // moved the clock.
        for (float r : {4.0f, 6.0f, 9.0f})
            s.OnButtonDown(SecondOf(r));
    });
    go = true;
    // Quarter beats are steps of 0.125 seconds, and the run goes past the last answer at 9 and the
    // end pose at 11.
    for (double beat = 0; beat <= 11.5; beat += 0.25) {
        room.t.lib->clock = SecondOf(beat);
        room.t.Frame();
    }
    presses.join();
    // A press may hand over its reaction after the loop's last frame, so one more frame is needed
    // to carry it out before the counts are read.
    room.t.Frame();
    EXPECT_TRUE(queue->Empty());
    // How many answers are hit depends on the timing of the threads, so only the sum is fixed. An
    // answer taken twice or lost would make it differ from 3.
    EXPECT_EQ(room.Count(Judgement::Perfect) + room.Count(Judgement::Miss), 3);
    EXPECT_EQ(s.executor->pendingRoutines.SizeApprox(), 0u);
}

}  // namespace
}  // namespace lumo
