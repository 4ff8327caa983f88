/*
 * Checks a scheduler that runs delegates once the music clock reaches their beat. The delegates
 * append names to one list, which shows what ran and in which order. The tests cover ordering,
 * waiting while the clock or the song stands still, the start beat, changes made from within
 * callbacks, exceptions and removal by owner. A step updates the jukebox first and the scheduler
 * second, so that the scheduler works with the new time.
 */
#include "timing/scheduler.h"

#include "platform/log/log.h"
#include "timing/jukebox_script.h"
#include "timing/timing_test_util.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace lumo {
namespace {

using timingtest::TimingApp;

// A music clock at 120 bpm with beat 0 at clock 0; the test moves the clock and steps.
class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.Boot());
        SceneObject* o = t.Create("Conductor");
        JukeboxScript::Data d;
        d.bpm = 120;
        jukebox = o->AddComponent<JukeboxScript>(d);
        scheduler = o->AddComponent<Scheduler>(jukebox);
        t.lib->running = true;
    }

    // Moves the clock to `beat` and runs one frame step of clock and scheduler.
    void StepAt(double beat) {
        // 120 bpm is two beats per second, so beat 10 is clock 5.
        t.lib->clock = beat / 2;
        jukebox->UpdateTime();
        scheduler->Update();
    }

    Scheduler::Delegate Note(std::string name) {
        // The name is captured by copy, since the delegate runs after Note has returned.
        return [this, name] { ran.push_back(name); };
    }

    TimingApp t;
    JukeboxScript* jukebox = nullptr;
    Scheduler* scheduler = nullptr;
    std::vector<std::string> ran;
};

TEST_F(SchedulerTest, RunsInBeatOrderAndEqualBeatsInInsertionOrder) {
    scheduler->Schedule(4, Note("4 first"));
    scheduler->Schedule(2, Note("2"));
    scheduler->Schedule(Note("4 second"), 4);
    StepAt(1.9);
    EXPECT_TRUE(ran.empty());
    StepAt(2);
    EXPECT_EQ(ran, (std::vector<std::string>{"2"})) << "an event at the current beat runs at once";
    // One update catches up with every event passed by the jump, and the two at beat 4 keep the
    // order in which they were added, whichever overload added them.
    StepAt(10);
    EXPECT_EQ(ran, (std::vector<std::string>{"2", "4 first", "4 second"}));
    EXPECT_TRUE(scheduler->Events().empty());
}

TEST_F(SchedulerTest, NothingRunsWhileTheClockIsStopped) {
    scheduler->Schedule(1, Note("1"));
    t.lib->running = false;
    // Clock 5 would be beat 10, far past the event, so it is the stopped clock alone that holds it
    // back.
    t.lib->clock = 5;
    jukebox->UpdateTime();
    scheduler->Update();
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(scheduler->Events().size(), 1u);
}

TEST_F(SchedulerTest, WaitsWhileTheSongHasNotStarted) {
    // Beat exactly 0 with music that does not play yet: even a negative beat waits.
    jukebox->music = t.Sound("Music");
    scheduler->Schedule(-1, Note("-1"));
    StepAt(0);
    EXPECT_TRUE(ran.empty());
    // The beat stays 0; just the playing flag changes, and that lets the event run.
    t.lib->playing[jukebox->music->id] = true;
    StepAt(0);
    EXPECT_EQ(ran, (std::vector<std::string>{"-1"}));
}

TEST_F(SchedulerTest, StartBeatDropsEarlierEventsUnlessForced) {
    jukebox->startBeat = 8;
    scheduler->Schedule(7, Note("7"));
    scheduler->Schedule(7.5, Note("7.5 forced"), true);
    scheduler->Schedule(8, Note("8"));
    // The event at 7 is refused when it is scheduled, not skipped later, so it is missing from the
    // list before any update.
    ASSERT_EQ(scheduler->Events().size(), 2u);
    EXPECT_EQ(scheduler->Events()[0].beat, 7.5);
    EXPECT_EQ(scheduler->Events()[1].beat, 8);
}

TEST_F(SchedulerTest, CallbacksMayScheduleAndDescheduleWhileRunning) {
    scheduler->Schedule(1, [this] {
        ran.push_back("1");
        // Beat 0.5 sorts ahead of "1 b" at beat 1, so this one runs next within the same update.
        // The event at 3 stays for a later step.
        scheduler->Schedule(0.5, Note("added, already due"));
        scheduler->Schedule(3, Note("added, later"));
    });
    scheduler->Schedule(1, [this] {
        ran.push_back("1 b");
        // Removes the event at beat 2, which names the test as its owner, before its turn comes in
        // this same step. "added, later" was given no owner and stays, although its delegate
        // captures the same pointer.
        scheduler->DescheduleAll(this);
    });
    scheduler->Schedule(2, this, Note("2, owned by the test"));
    StepAt(2);
    EXPECT_EQ(ran, (std::vector<std::string>{"1", "added, already due", "1 b"}));
    StepAt(3);
    EXPECT_EQ(ran.back(), "added, later");
}

TEST_F(SchedulerTest, AFailingCallbackIsLoggedAndRemoved) {
    log::Capture capture;
    // The exception ends this callback but not the update: the event after it still runs, and both
    // leave the list.
    scheduler->Schedule(1, [] { throw std::runtime_error("boom"); });
    scheduler->Schedule(1, Note("after"));
    StepAt(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"after"}));
    EXPECT_TRUE(capture.Contains(log::Level::Error, "Scheduled callback failed: boom"));
    EXPECT_TRUE(scheduler->Events().empty());
}

// Something that schedules its own work.
struct Owner {
    Scheduler* scheduler;
    std::vector<std::string>* ran;
    std::string name;
    void Method() { ran->push_back(name + " method"); }
    void ScheduleFromInside(double beat) {
        // The owner is passed beside the closure, which is what DescheduleAll matches.
        scheduler->Schedule(beat, this, [this] { ran->push_back(name + " closure"); });
    }
};

TEST_F(SchedulerTest, DescheduleAllFindsEveryEventOfItsOwner) {
    // The closures hold the addresses of these locals, so both must live until their events have
    // run or been removed.
    Owner x{scheduler, &ran, "x"};
    Owner y{scheduler, &ran, "y"};
    scheduler->Schedule(1, &x, &Owner::Method);           // a method of x
    x.ScheduleFromInside(1);                              // a closure made inside x
    scheduler->Schedule(1, Note("target x"), false, &x);  // explicit target
    scheduler->Schedule(1, &y, &Owner::Method);
    y.ScheduleFromInside(1);
    // An explicit target counts even when another owner is given, so removing the events of x
    // takes this one as well.
    scheduler->Schedule(1, &y, Note("y closure naming x"), false, &x);
    scheduler->Schedule(1, Note("free"));
    scheduler->DescheduleAll(&x);
    StepAt(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"y method", "y closure", "free"}));

    scheduler->Schedule(2, &x, &Owner::Method);
    scheduler->Schedule(2, Note("free"));
    scheduler->DescheduleAll();
    StepAt(3);
    // Still the three names from before: without an argument DescheduleAll removes the events of x
    // and the ownerless one alike.
    EXPECT_EQ(ran.size(), 3u);
}

}  // namespace
}  // namespace lumo
