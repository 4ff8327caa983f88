// One speech bubble on its own: pictures by number and by name, opening and closing, the
// screech and the shake.
#include "stages/veze_vov_evode/speech_bubble_script.h"

#include "vve_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace lumo {
namespace {

using vvetest::PictureOf;
using vvetest::StateOf;

// Every state a second long, so a replayed state shows as its time going back to 0.
std::shared_ptr<const AnimatorController> BubbleController(bool isWren) {
    // The state names carry the bubble's prefix, since the script picks its states by it. A wren's
    // controller has no Screech state.
    const std::string group = isWren ? "WrenBubble" : "CanaryBubble";
    std::string states;
    for (const char* s : {"Idle", "Appear", "Disappear", "Reappear", "Screech"}) {
        if (!isWren || std::string(s) != "Screech") {
            if (!states.empty()) states += ",";
            // Doubled braces come out of fmt as single ones, so this yields plain JSON. An
            // unbalanced brace here would break the format string or the controller.
            states +=
                fmt::format(R"({{"name":"{0}{1}","clip":{{"length":1,"curves":[]}}}})", group, s);
        }
    }
    return ParseAnimatorController(
        fmt::format(R"({{"layers":[{{"name":"Base","default":"{0}Idle","states":[{1}]}}]}})", group,
                    states),
        group);
}

struct Bubble {
    vvetest::StageApp t;
    SpeechBubbleScript* bubble = nullptr;
    AnimatorComponent* animator = nullptr;
    const Vec2 rest{3.3f, 3.35f};

    // Builds the scene inside a batch that closes before the first frame, so that frame finds the
    // clock, the content and the bubble all in place. Logging to the terminal is off until the
    // destructor turns it back on.
    explicit Bubble(bool isWren = false) {
        log::SetTerminal(false);
        t.Boot();
        {
            auto batch = t.app->Scenes().BeginBatch();
            SceneObject* clock = t.Active().CreateObject("Clock");
            JukeboxScript::Data c;
            // The tempo sets the length of a shake: one beat is 60 / 110, about 0.545 seconds. The
            // frame counts in the shake test depend on it.
            c.bpm = 110;
            clock->AddComponent<JukeboxScript>(c);
            SceneObject* o = t.Active().CreateObject("Bubble");
            o->SetLocalPosition(rest);
            animator = o->AddComponent<AnimatorComponent>(BubbleController(isWren));
            SpeechBubbleScript::Data d;
            d.isWren = isWren;
            d.content = t.Active().CreateObject("Content", o)->AddComponent<SpriteRenderer>();
            // Starts with a picture on purpose, so that an empty one after the first frame proves
            // the bubble cleared it.
            d.content->SetSprite("veze_vov_evode/bubble_canary_05");
            // The 32 pictures are numbered with two digits, 00 to 31, because Picture() reads the
            // last two characters of the name.
            for (int i = 0; i < 32; ++i)
                d.sprites.push_back(fmt::format("veze_vov_evode/bubble_canary_{0:02}", i));
            bubble = o->AddComponent<SpeechBubbleScript>(std::move(d));
        }
        t.Frame();
    }
    ~Bubble() { log::SetTerminal(true); }
    std::string Picture() const {
        const std::string name = PictureOf(bubble);
        return name.empty() ? "" : name.substr(name.size() - 2);
    }
    // With states one second long this equals the seconds spent in the state. A value of 1 or more
    // means the animation has finished, and a small one that it has just been started.
    float Time() const { return animator->GetAnimator().GetCurrentStateInfo(0).normalizedTime; }
};

TEST(SpeechBubble, StartsClosedAndEmptyWithAShakeOfOneBeat) {
    Bubble b;
    EXPECT_EQ(b.Picture(), "");
    EXPECT_EQ(StateOf(b.animator), "CanaryBubbleDisappear");
    // The bubble begins at the end of its closing animation, so no closing is seen when the scene
    // opens.
    EXPECT_GE(b.Time(), 1);
    EXPECT_FALSE(b.bubble->IsVisible());
    EXPECT_NEAR(b.bubble->jiggleTime, 60.0 / 110, 1e-6);
    EXPECT_EQ(b.bubble->position, b.rest);
}

TEST(SpeechBubble, ShowNextWrapsAndIndicesWrap) {
    struct Case {
        int32_t setNext;  // -1: ShowNext(showIndex) instead
        int32_t showIndex;
        const char* shown;
        int32_t next;
    };
    // Numbers are taken modulo the 32 pictures: 40 shows 08 and 70 shows 06. The sequence then
    // goes on from the picture shown, so 31 is followed by 0.
    const Case cases[] = {
        {31, 0, "31", 0},  // the last picture, then back to the first
        {0, 0, "00", 1},   {-1, 40, "08", 9}, {-1, 32, "00", 1},
        {-1, 31, "31", 0}, {70, 0, "06", 7},  // SetNext wraps too
    };
    for (const Case& c : cases) {
        // A new bubble for each case, since showing a picture moves the sequence and leaves the
        // bubble open.
        Bubble b;
        if (c.setNext >= 0) {
            b.bubble->SetNext(c.setNext);
            EXPECT_EQ(b.Picture(), "") << "SetNext shows nothing";
            b.bubble->ShowNext();
        } else {
            b.bubble->ShowNext(c.showIndex);
        }
        EXPECT_EQ(b.Picture(), c.shown) << c.setNext << " " << c.showIndex;
        EXPECT_EQ(b.bubble->sprite, c.next) << c.setNext << " " << c.showIndex;
        EXPECT_TRUE(b.bubble->IsVisible());
    }
}

TEST(SpeechBubble, OpensChangesAndCloses) {
    Bubble b;
    b.t.Frames(3);
    b.bubble->Hide();  // closed already: no animation
    b.t.Frame();
    EXPECT_EQ(StateOf(b.animator), "CanaryBubbleDisappear");
    // The state name alone can't tell a finished closing from a replayed one, but the time would
    // have gone back to 0.
    EXPECT_GE(b.Time(), 1);

    b.bubble->Show();
    // Opening plays Appear only when the bubble is closed; showing again while it is open plays
    // Reappear. The state changes within the call, with no frame needed in between.
    EXPECT_EQ(StateOf(b.animator), "CanaryBubbleAppear");
    b.bubble->Show();
    EXPECT_EQ(StateOf(b.animator), "CanaryBubbleReappear");
    b.bubble->Hide();
    EXPECT_EQ(StateOf(b.animator), "CanaryBubbleDisappear");
    // Here the bubble was open, so the closing animation really starts again from its beginning.
    EXPECT_LT(b.Time(), 0.5);
    EXPECT_FALSE(b.bubble->IsVisible());
    b.bubble->Show();
    EXPECT_EQ(StateOf(b.animator), "CanaryBubbleAppear");
}

TEST(SpeechBubble, TheWrensBubbleUsesItsOwnStates) {
    Bubble b(true);
    EXPECT_EQ(StateOf(b.animator), "WrenBubbleDisappear");
    b.bubble->ShowNext();
    EXPECT_EQ(StateOf(b.animator), "WrenBubbleAppear");
    b.bubble->ShowNext();
    EXPECT_EQ(StateOf(b.animator), "WrenBubbleReappear");
    b.bubble->Hide();
    EXPECT_EQ(StateOf(b.animator), "WrenBubbleDisappear");
}

TEST(SpeechBubble, PicturesByName) {
    Bubble b;
    const std::pair<const char*, const char*> names[] = {
        {"family_1", "00"}, {"family_4b", "07"}, {"exercise_4a", "11"}, {"exercise_4b", "15"},
        {"food_4b", "23"},  {"singing_4", "27"}, {"talking_4", "31"},
    };
    for (const auto& [name, picture] : names) {
        b.bubble->Show(name);
        EXPECT_EQ(b.Picture(), picture) << name;
    }
    // There are fewer names than pictures, 23 against 32, so some pictures can be reached by
    // number only.
    EXPECT_EQ(b.bubble->keyToSprite.size(), 23u);
    // The capture starts after the valid names and so holds only what the unknown one logs. The
    // picture that stays is 31, from talking_4, the last valid name.
    log::Capture capture;
    b.bubble->Show("weather_1");
    EXPECT_EQ(b.Picture(), "31") << "an unknown name keeps the picture";
    EXPECT_TRUE(capture.Contains(log::Level::Warning,
                                 "Speech bubble Bubble has no picture named weather_1"));
    EXPECT_EQ(b.bubble->sprite, 0) << "names do not move the sequence";
}

TEST(SpeechBubble, ABadAnswerScreechesAndTheNextOpensAfresh) {
    Bubble b;
    b.bubble->ShowNext();
    b.bubble->ShowBad();
    EXPECT_EQ(b.Picture(), "");
    // ShowBad counts as closing: it clears the picture and marks the bubble as not visible. That
    // is why the Hide below does nothing and the next picture opens with Appear instead of
    // Reappear.
    EXPECT_EQ(StateOf(b.animator), "CanaryBubbleScreech");
    EXPECT_FALSE(b.bubble->IsVisible());
    b.bubble->Hide();  // closed: the screech plays on
    EXPECT_EQ(StateOf(b.animator), "CanaryBubbleScreech");
    b.bubble->ShowNext();
    EXPECT_EQ(StateOf(b.animator), "CanaryBubbleAppear");
    // The first ShowNext showed 00, and the bad answer in between did not use up a place in the
    // sequence.
    EXPECT_EQ(b.Picture(), "01");
}

TEST(SpeechBubble, ShakesStayNearAndTheLastToEndPutsItBack) {
    Bubble b;
    SceneObject* o = b.bubble->Object();
    b.bubble->Jiggle();
    bool moved = false;
    for (int i = 0; i < 15; ++i) {  // a quarter of a second
        b.t.Frame();
        const Vec2 p = o->LocalPosition();
        const float d = std::hypot(p.x - b.rest.x, p.y - b.rest.y);
        EXPECT_LE(d, b.bubble->jiggleAmount + 1e-5f);
        // One frame off the rest position is enough, as a single random-looking step may happen to
        // be small or zero.
        moved = moved || d > 0;
    }
    EXPECT_TRUE(moved);
    // Started 0.25 seconds in, this shake lasts until about 0.795 seconds, while the first ends at
    // about 0.545. The check at 0.65 falls between the two, so the end of the first must not stop
    // the second or put the bubble back.
    b.bubble->Jiggle();  // beside the first, which ends first
    b.t.Frames(24);      // the first has ended (0.65 s in), the second shakes on
    EXPECT_NE(o->LocalPosition(), b.rest);
    b.t.Frames(30);
    // The comparison is exact: the last shake to end restores the stored position and does not
    // just stop close to it.
    EXPECT_EQ(o->LocalPosition(), b.rest);
}

}  // namespace
}  // namespace lumo
