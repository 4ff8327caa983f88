// The stage select: the cursor over the card grid, the fly-in of a save's first visit, the new
// sticker after a better result, stickers from the save, and the ways out.

#include "scenes/stage_select/stage_select_scene.h"

#include "engine/engine.h"
#include "platform/anim/anim.h"
#include "platform/gfx/gfx.h"
#include "platform/log/log.h"
#include "progress/progress.h"
#include "scenes/settings/settings_script.h"
#include "scenes/stage_select/level_card_script.h"
#include "scenes/stage_select/stage_select_script.h"
#include "timing/timing.h"
#include "timing/timing_test_util.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace lumo {
namespace {

using JS = JudgementScript;

// Counts every start of every sound.
class CountingLib : public timingtest::ClockLib {
public:
    // Keyed by sound id. Each Open makes a new library, so counts begin at zero with every boot.
    std::map<uint32_t, int> plays;
    void play(uint32_t id) override {
        ++plays[id];
        // Passing the call on keeps the base library's behaviour intact; the count is only added
        // to it.
        ClockLib::play(id);
    }
};

// Open puts one into the stage select scene, so the engine gets its FrameStep from the component
// updates while that scene is loaded.
class FrameStepper : public Component {
public:
    int UpdateOrder() const override { return -1000; }
    void Update() override { LumoStudio::FrameStep(); }
};

// A board with gaps: stages at (0, 0), (1, 0), (3, 0) and (4, 0), a scene that does not exist
// at (2, 0), an alpha card at (0, 1), and (4, 1) that opens the website.
StageSelectLayout GappyLayout() {
    // Cards are stored row by row, five to a row, so index = y * 5 + x: card 5 is (0, 1) and card
    // 9 is (4, 1). Places not filled in here keep their defaults and count as empty; (2, 3), for
    // example, is index 17.
    StageSelectLayout l;
    // The title key is set, but Open registers no scene of that name, so this card has to fall
    // back to its stage.
    l.cards[0] = {SceneKey::VezozeDera, SceneKey::VezozeDeraTitle, "A", ""};
    l.cards[1] = {SceneKey::DozederAdadovi, SceneKey::DozederAdadoviTitle, "B", ""};
    l.cards[2] = {SceneKey::VezozeDeraCustom, SceneKey::Invalid, "missing", ""};
    l.cards[3] = {SceneKey::VezeVovEvode, SceneKey::Invalid, "C", ""};
    l.cards[4] = {SceneKey::VezozeDera, SceneKey::Invalid, "D", ""};
    // The scene is the same usable one as on card 0, so the alpha flag alone decides that this
    // card is off.
    l.cards[5] = {SceneKey::VezozeDera, SceneKey::Invalid, "alpha", "", true};
    // Neither key names a scene, yet the card stays selectable because of its last flag.
    l.cards[9] = {SceneKey::Invalid, SceneKey::Invalid, "web", "", false, true};
    return l;
}

// A test fills in record, calls Open, then WaitForInput, and only then presses keys. For a second
// visit it destroys the app with t.reset() and calls Open again; record stays, so the new app sees
// what the old one saved. Everything set in SetUp outside the fixture is static and has to be
// undone in TearDown.
class StageSelect : public ::testing::Test {
protected:
    void SetUp() override {
        log::SetTerminal(false);
        JS::ResetRunState();
        // Most tests want the plain opening; leaving this false would start the fly-in and delay
        // input.
        record.introComplete = true;
        // Only a pointer to the fixture's own record is handed over, so it must be cleared before
        // the fixture is destroyed.
        SaveDataManager::saveData = &record;
        LumoStudio::controller = false;
        LumoStudio::mouse = false;
        SettingsScript::controller = false;
        SettingsScript::mouse = false;
        // With this false the stage select leaves for the sound error screen and there is no board
        // to test.
        LumoStudio::audioOkay = true;
    }
    void TearDown() override {
        // The app goes first, while the save pointer is still valid for anything that reads it
        // during destruction.
        t.reset();
        SaveDataManager::saveData = nullptr;
        JS::ResetRunState();
        LumoStudio::controller = true;
        SettingsScript::controller = true;
        LumoStudio::audioOkay = false;
        log::SetTerminal(true);
    }
    // Boots on the stage select; `layout` null is the game's own board.
    void Open(const StageSelectLayout* layout = nullptr, bool withTitle = true) {
        t = std::make_unique<timingtest::BasicTimingApp<CountingLib>>();
        // Without a layout the board is GappyLayout. The lambda below shares ownership of this
        // copy, because the scene may be built after Open has returned.
        auto l = std::make_shared<StageSelectLayout>(layout ? *layout : GappyLayout());
        t->app->Scenes().Register("StageSelect", [l](Scene& scene) {
            scene.CreateObject("Frame Stepper")->AddComponent<FrameStepper>();
            BuildStageSelect(scene, *l);
        });
        // The registered names decide which cards are usable: VezozeDeraTitle and VezozeDeraCustom
        // are absent, so those keys lead nowhere. "Invalid" does exist as a scene, so an Invalid
        // key has to be refused for its value and not because the lookup fails.
        for (const char* name : {"VezozeDera", "DozederAdadoviTitle", "DozederAdadovi",
                                 "VezeVovEvode", "SoundError", "Invalid"}) {
            t->app->Scenes().Register(name, [](Scene&) {});
        }
        if (withTitle) t->app->Scenes().Register("TitleScreen", [](Scene&) {});
        t->app->SetFirstScene("StageSelect");
        // A failed ASSERT leaves only Open, not the test that called it.
        ASSERT_TRUE(t->Boot());
        t->Frame();
        // The pointer belongs to the scene. It dangles after t.reset() or a scene change, until
        // the next Open finds the new one.
        script = t->Active().FindComponent<StageSelectScript>();
        // With broken audio the game may already have moved on after one frame, and a missing
        // script is then no error.
        if (t->app->Scenes().ActiveSceneName() == "StageSelect") {
            ASSERT_NE(script, nullptr);
        }
    }
    // Runs until the stage select takes input (at most 5 s).
    void WaitForInput() {
        // The limit is in game time, so a board that never opens fails the assertion below instead
        // of hanging the run.
        const double until = t->app->Time().time + 5;
        while (!script->AcceptInput() && t->app->Time().time < until)
            t->Frame();
        ASSERT_TRUE(script->AcceptInput());
        t->Frames(3);
    }
    void Press(uint32_t key) {
        // The key is down for one frame and up for three, so two presses of the same key in a row
        // count as two separate presses.
        LumoStudio::OnButtonDown(key);
        t->Frame();
        LumoStudio::OnButtonUp(key);
        t->Frames(3);
    }
    // Indexing the map inserts 0 for a sound that has not played, so no lookup check is needed.
    int Plays(LumoSound* sound) { return t->lib->plays[sound->id]; }
    LevelCardScript* Card(int x, int y) { return script->GetCard(x, y); }
    std::string_view CardState(int x, int y) {
        return Card(x, y)
            ->Object()
            ->GetComponent<AnimatorComponent>()
            ->GetAnimator()
            .CurrentStateName(0);
    }
    void RunFor(double seconds) { t->RunUntil(t->app->Time().time + seconds); }
    std::string ActiveName() { return t->app->Scenes().ActiveSceneName(); }
    // Reaching the time limit is not reported here; callers have to check ActiveName() afterwards.
    void RunUntilScene(const std::string& name) {
        const double until = t->app->Time().time + 5;
        while (ActiveName() != name && t->app->Time().time < until)
            t->Frame();
    }

    // Declared before the app so that it is destroyed after it.
    SaveData record;
    std::unique_ptr<timingtest::BasicTimingApp<CountingLib>> t;
    StageSelectScript* script = nullptr;
    log::Capture capture;
};

TEST_F(StageSelect, ABrokenAudioSystemGoesToTheSoundErrorScreen) {
    LumoStudio::audioOkay = false;  // the native engine could not start
    Open();
    t->Frame();
    EXPECT_EQ(ActiveName(), "SoundError");
}

TEST_F(StageSelect, CardsWithoutAUsableSceneAreTakenOffTheBoard) {
    Open();
    struct Row {
        int x, y;
        bool selectable;
        SceneKey scene;
    };
    const Row rows[] = {
        {0, 0, true, SceneKey::VezozeDera},  // no title card: the stage itself
        {1, 0, true, SceneKey::DozederAdadoviTitle},
        {2, 0, false, SceneKey::Invalid},  // neither scene exists
        {3, 0, true, SceneKey::VezeVovEvode},
        {0, 1, false, SceneKey::VezozeDera},  // alpha, whatever its scene
        {4, 1, true, SceneKey::Invalid},      // the website
        {2, 3, false, SceneKey::Invalid},     // an empty place
    };
    // A card takes its title scene if that exists, otherwise its stage, otherwise Invalid. (1, 0)
    // gets its title, (0, 0) its stage. The alpha card at (0, 1) keeps its scene but still cannot
    // be selected, so the two values must be checked separately.
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.x << "," << r.y);
        EXPECT_EQ(Card(r.x, r.y)->Selectable(), r.selectable);
        EXPECT_EQ(Card(r.x, r.y)->Object()->ActiveSelf(), r.selectable);
        EXPECT_EQ(Card(r.x, r.y)->Scene(), r.scene);
    }
}

TEST_F(StageSelect, CursorMovesOnlyOntoSelectableCardsAndNeverWraps) {
    struct Row {
        const char* what;
        int fromX, fromY;
        uint32_t key;
        int toX, toY;
    };
    const Row rows[] = {
        {"right onto a card", 0, 0, LumoStudio::VK_RIGHT, 1, 0},
        {"D is right too", 0, 0, 'D', 1, 0},
        {"right onto a gap", 1, 0, LumoStudio::VK_RIGHT, 1, 0},
        {"left from column 0", 0, 0, LumoStudio::VK_LEFT, 0, 0},
        {"up from row 0", 3, 0, LumoStudio::VK_UP, 3, 0},
        {"right from column 4", 4, 0, LumoStudio::VK_RIGHT, 4, 0},
        {"down onto an alpha card", 0, 0, LumoStudio::VK_DOWN, 0, 0},
        {"down onto the website card", 4, 0, LumoStudio::VK_DOWN, 4, 1},
        {"up back to a stage", 4, 1, 'W', 4, 0},
        {"left from 4 to 3", 4, 0, LumoStudio::VK_LEFT, 3, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The saved position is the way to place the cursor; Open starts there, and the assertions
        // after it make sure of it.
        record.menuX = r.fromX;
        record.menuY = r.fromY;
        Open();
        WaitForInput();
        ASSERT_EQ(script->currentX, r.fromX);
        ASSERT_EQ(script->currentY, r.fromY);
        LumoSound* move = script->GetData().moveSound;
        // Opening has already played the move sound once for the first selection, so only the
        // difference counts.
        const int before = Plays(move);
        Press(r.key);
        // A gap stops the cursor and is not jumped over: right from (1, 0) stays at 1 although
        // column 3 has a card.
        EXPECT_EQ(script->currentX, r.toX);
        EXPECT_EQ(script->currentY, r.toY);
        const bool moved = r.toX != r.fromX || r.toY != r.fromY;
        EXPECT_EQ(Plays(move) - before, moved ? 1 : 0) << "the move sound only with a move";
        if (moved) {
            RunFor(0.3);  // the lift, then the light breathes
            EXPECT_EQ(CardState(r.toX, r.toY), "LevelCardHover");
            EXPECT_EQ(CardState(r.fromX, r.fromY), "LevelCardIdle");
        }
        // The next row needs a fresh app, since the saved position is read only at the opening.
        t.reset();
    }
}

TEST_F(StageSelect, OpeningSelectsTheCardUnderTheCursorWithTheMoveSound) {
    record.menuX = 1;
    Open();
    WaitForInput();
    EXPECT_EQ(Plays(script->GetData().moveSound), 1);
    RunFor(0.3);
    EXPECT_EQ(CardState(1, 0), "LevelCardHover");
}

TEST_F(StageSelect, ASavedPositionOnAnUnusableCardFallsBackToTheFirst) {
    // The three positions fail for different reasons: a missing scene, an alpha card, and one
    // outside the board. (7, 9) would be index 52, so the range has to be checked before the card
    // is looked up.
    for (auto [x, y] : {std::pair{2, 0}, std::pair{0, 1}, std::pair{7, 9}}) {
        record.menuX = x;
        record.menuY = y;
        Open();
        WaitForInput();
        EXPECT_EQ(script->currentX, 0);
        EXPECT_EQ(script->currentY, 0);
        t.reset();
    }
}

TEST_F(StageSelect, InputDuringTheOpeningIsIgnored) {
    Open();
    ASSERT_FALSE(script->AcceptInput());
    Press(LumoStudio::VK_RIGHT);
    Press(LumoStudio::VK_RETURN);
    Press(LumoStudio::VK_ESCAPE);
    // The presses must be dropped, not queued: once input opens, the cursor still stands on column
    // 0.
    WaitForInput();
    EXPECT_EQ(script->currentX, 0);
    // Leaving takes time, so an accepted Return or Escape would show only after a wait.
    RunFor(1.5);
    EXPECT_EQ(ActiveName(), "StageSelect");
    EXPECT_EQ(record.menuX, 0);
}

TEST_F(StageSelect, TheFirstVisitOfASaveFliesTheFirstCardsIn) {
    record.introComplete = false;
    Open();
    EXPECT_TRUE(StageSelectScript::introSequence);
    // The cards are switched off by the time the next frame has run, so looking before it would be
    // too early.
    t->Frame();
    for (int x : {0, 1, 3})
        EXPECT_FALSE(Card(x, 0)->Object()->ActiveSelf()) << x;
    LumoSound* unlock = script->GetData().unlockSound;
    RunFor(0.75);  // fade-in, then half a second
    EXPECT_EQ(Plays(unlock), 1);
    // One second in all: the sound comes first, and the cards are on the board by the end of this
    // step.
    RunFor(0.25);
    for (int x : {0, 1, 3})
        EXPECT_TRUE(Card(x, 0)->Object()->ActiveSelf()) << x;
    EXPECT_FALSE(Card(2, 0)->Object()->ActiveSelf()) << "a locked card stays off";
    EXPECT_FALSE(script->AcceptInput()) << "input waits for the fly-in";
    WaitForInput();
    // The flag is written to the save by the time input opens, and that is what makes the second
    // visit below skip the fly-in.
    EXPECT_TRUE(record.introComplete);
    EXPECT_FALSE(StageSelectScript::introSequence);

    // Once per save: the next visit opens without it.
    t.reset();
    Open();
    EXPECT_FALSE(StageSelectScript::introSequence);
    t->Frame();
    EXPECT_TRUE(Card(0, 0)->Object()->ActiveSelf());
    WaitForInput();
    EXPECT_EQ(Plays(script->GetData().unlockSound), 0);
}

TEST_F(StageSelect, StickersShowTheSavedBestVerdicts) {
    record.highScores.Set(Stage::VezozeDera, Verdict::PurePerfect);
    record.highScores.Set(Stage::DozederAdadovi, Verdict::Cool);
    record.highScores.Set(Stage::VezeVovEvode, Verdict::TryAgain);
    Open(nullptr);
    // The best is looked up by stage, so card (1, 0) shows the one for DozederAdadovi although it
    // opens that stage's title scene.
    auto sticker = [&](int x, int y) {
        return Card(x, y)->Object()->FindChild("Body/Sticker")->GetComponent<SpriteRenderer>();
    };
    EXPECT_EQ(sticker(0, 0)->GetSprite()->Name(), "sticker_pure_perfect");
    EXPECT_EQ(sticker(1, 0)->GetSprite()->Name(), "sticker_cool");
    EXPECT_EQ(sticker(3, 0)->GetSprite()->Name(), "stage_select_sticker_none");
    EXPECT_EQ(Card(0, 0)->Shown(), Verdict::PurePerfect);
    // The flash is a second sprite on the same card and has to be changed together with the
    // sticker.
    auto flash = Card(0, 0)->Object()->FindChild("Body/Sticker Flash");
    EXPECT_EQ(flash->GetComponent<SpriteRenderer>()->GetSprite()->Name(), "sticker_pure_perfect");
}

TEST_F(StageSelect, TheWebsiteCardShowsTheDemoBestOnlyFromPerfect) {
    struct Row {
        Verdict demoBest;
        Verdict shown;
    };
    // Amazing lies below the limit and is shown as TryAgain, the verdict with the empty sticker;
    // Perfect and above pass through unchanged.
    for (Row r : {Row{Verdict::Amazing, Verdict::TryAgain}, Row{Verdict::Perfect, Verdict::Perfect},
                  Row{Verdict::PurePerfect, Verdict::PurePerfect}}) {
        SCOPED_TRACE(VerdictName(r.demoBest));
        record.demoBest = r.demoBest;
        Open();
        EXPECT_EQ(Card(4, 1)->Shown(), r.shown);
        t.reset();
    }
}

TEST_F(StageSelect, AnUnknownVerdictIsLoggedAndShowsTheFirstSticker) {
    // The value lies outside the known verdicts, so index 0 is the fallback and not a real result.
    EXPECT_EQ(LevelCardScript::StickerIndex(static_cast<Verdict>(9)), 0);
    EXPECT_TRUE(capture.Contains(log::Level::Error, "Unknown verdict: 9"));
    EXPECT_EQ(LevelCardScript::StickerIndex(Verdict::TryAgain), 0);
    EXPECT_EQ(LevelCardScript::StickerIndex(Verdict::Amazing), 2);
    // Still one entry after three calls: TryAgain also gives 0, but as a known verdict it must not
    // be logged.
    EXPECT_EQ(capture.Count("Unknown verdict: 9"), 1u);
}

TEST_F(StageSelect, ANewBestSlapsTheStickerOnTheEnteredCardBeforeInput) {
    record.menuX = 1;
    record.highScores.Set(Stage::DozederAdadovi, Verdict::Amazing);
    // The stage sets this static flag and the stage select consumes it; the card it applies to is
    // the one at the saved position.
    JS::highScore = true;
    Open();
    t->Frame();
    EXPECT_FALSE(JS::highScore) << "read and cleared";
    SceneObject* sticker = Card(1, 0)->Object()->FindChild("Body/Sticker");
    EXPECT_FALSE(sticker->ActiveSelf()) << "hidden until the slap";
    EXPECT_TRUE(Card(0, 0)->Object()->FindChild("Body/Sticker")->ActiveSelf());
    // The checks stand at roughly 0.3, 0.8 and 2.1 s. The sticker appears before the first, the
    // sound falls between the first and second, and input opens 1.5 s after the sound. Being
    // closed at 2.1 s therefore puts the sound later than 0.6 s.
    RunFor(0.3);
    EXPECT_TRUE(sticker->ActiveSelf());
    EXPECT_EQ(CardState(1, 0), "LevelCardJudge");
    LumoSound* slap = script->GetData().stickerSound;
    EXPECT_EQ(Plays(slap), 0);
    RunFor(0.5);
    EXPECT_EQ(Plays(slap), 1);
    EXPECT_FALSE(script->AcceptInput());
    RunFor(1.3);
    EXPECT_FALSE(script->AcceptInput()) << "1.5 s after the sound";
    WaitForInput();

    // Once per improved result.
    t.reset();
    Open();
    t->Frame();
    EXPECT_TRUE(Card(1, 0)->Object()->FindChild("Body/Sticker")->ActiveSelf());
    WaitForInput();
    // The flag was cleared on the first visit, so the saved best alone does not bring the slap
    // back.
    EXPECT_EQ(Plays(script->GetData().stickerSound), 0);
}

TEST_F(StageSelect, ConfirmSavesThePositionAndLoadsTheCardsScene) {
    struct Row {
        int x;
        const char* scene;
        bool startsRun;  // no title card: the stage select starts the run's bookkeeping
    };
    for (Row r : {Row{1, "DozederAdadoviTitle", false}, Row{0, "VezozeDera", true}}) {
        SCOPED_TRACE(r.scene);
        // The log line checked below contains streakStage=Invalid, which needs a run state without
        // a streak.
        JS::ResetRunState();
        record.menuX = r.x;
        record.menuY = 0;
        Open();
        WaitForInput();
        record.menuX = 3;  // the position is written again on the way out
        // Fetched before the press, while the script is certain to exist.
        LumoSound* confirm = script->GetData().confirmSound;
        Press(LumoStudio::VK_SPACE);
        EXPECT_EQ(Plays(confirm), 1);
        EXPECT_FALSE(script->AcceptInput());
        EXPECT_EQ(CardState(r.x, 0), "LevelCardConfirm");
        Press(LumoStudio::VK_RIGHT);
        EXPECT_EQ(script->currentX, r.x) << "no moving once chosen";
        // The presses above have already used up a few frames, so the measured time is a little
        // shorter than the whole way out.
        const double start = t->app->Time().time;
        RunUntilScene(r.scene);
        EXPECT_EQ(ActiveName(), r.scene);
        EXPECT_GE(t->app->Time().time - start, 1.0) << "0.6 s, the fades and the 0.5 s load";
        EXPECT_EQ(record.menuX, r.x);
        // The line appears only when the stage is entered directly. A title scene in between means
        // the stage select must leave the run state alone.
        EXPECT_EQ(capture.Contains(
                      "Resetting streak because 玩家选择了锤子时间 (streakStage=Invalid)"),
                  r.startsRun);
        // The capture belongs to the fixture and would carry this row's lines into the next.
        capture.Clear();
        t.reset();
    }
}

TEST_F(StageSelect, CancelGoesBackToTheTitleWithoutSavingThePosition) {
    record.menuX = 0;
    Open();
    WaitForInput();
    Press(LumoStudio::VK_RIGHT);
    // Cursor and save now differ, 1 against 0, so a write on cancel would show.
    ASSERT_EQ(script->currentX, 1);
    Press(LumoStudio::VK_ESCAPE);
    EXPECT_EQ(Plays(script->GetData().cancelSound), 1);
    RunUntilScene("TitleScreen");
    EXPECT_EQ(ActiveName(), "TitleScreen");
    EXPECT_EQ(record.menuX, 0) << "the next visit starts where the last scene was entered";
}

TEST_F(StageSelect, CancelWithoutATitleScreenQuits) {
    // Without a registered title scene there is nowhere to go back to, and the same key ends the
    // game.
    Open(nullptr, false);
    WaitForInput();
    Press(LumoStudio::VK_ESCAPE);
    RunFor(0.5);
    EXPECT_TRUE(t->app->QuitRequested());
}

TEST_F(StageSelect, TheWebsiteCardOpensThePageAndComesBack) {
    record.menuX = 4;
    record.menuY = 1;
    Open();
    WaitForInput();
    Press(LumoStudio::VK_RETURN);
    EXPECT_TRUE(capture.Contains(std::string("Opening ") + kPromoUrl));
    EXPECT_FALSE(script->AcceptInput());
    // Input returns after about a second with the same scene still loaded, and the card goes back
    // from confirmed to selected.
    RunFor(1.1);
    EXPECT_TRUE(script->AcceptInput());
    EXPECT_EQ(CardState(4, 1), "LevelCardHover");
    EXPECT_EQ(ActiveName(), "StageSelect");
    Press(LumoStudio::VK_UP);
    EXPECT_EQ(script->currentY, 0) << "browsing again";
}

TEST_F(StageSelect, PromptsNameTheButtonsOfTheLastDevice) {
    Open();
    auto prompt = [&] { return t->Active().Find("Prompt")->GetComponent<TextLabel>()->Text(); };
    EXPECT_EQ(prompt(), "<b>Space</b> Play      <b>Esc</b> Back");
    // The button does nothing on the board, so the prompt must follow the device and not an
    // action.
    LumoStudio::OnButtonDown(LumoStudio::VK_GAMEPAD_DPAD_UP);  // a pad button, no action
    t->Frames(2);
    EXPECT_EQ(prompt(), "<b>A</b> Play      <b>B</b> Back");
}

TEST_F(StageSelect, TheMusicComesInAtBeatSixteenOfTheClock) {
    Open();
    LumoSound* music = script->GetData().music;
    const auto schedules = t->lib->SchedulesOf(music->id);
    ASSERT_EQ(schedules.size(), 1u);
    const JukeboxScript* jukebox = script->GetData().jukebox;
    // Sixteen beats last 16 * 60 / bpm seconds, shifted by the offset of beat 0. At 120 bpm that
    // is 8 s, so an offset of -7.5 would place the music at 0.5 s, inside the limits below.
    EXPECT_DOUBLE_EQ(schedules[0].seconds, 16 * 60.0 / jukebox->bpm + jukebox->beat0Offset);
    EXPECT_GT(schedules[0].seconds, 0.2);
    EXPECT_LT(schedules[0].seconds, 1.0);
    // A second start would move the zero point that the scheduled time is counted from.
    EXPECT_EQ(t->lib->startClocks, 1);
}

}  // namespace
}  // namespace lumo
