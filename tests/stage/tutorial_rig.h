#pragma once
// A headless virtual-time tutorial scene for the framework's tests: the dialogue box and
// overlay from the builders, music and ambience with their faders, a camera with a transition,
// a conductor or TutorialScript over a scripted stand-in stage, and a recorder of what the
// player would see (lines said, attempts begun and ended, the load of the stage).

#include "engine/engine.h"
#include "platform/app/app.h"
#include "platform/gfx/gfx.h"
#include "platform/scene/scene.h"
#include "scenes/flow/flow.h"
#include "stage/stage.h"
#include "stage/ui_builders.h"
#include "timing/timing.h"
#include "timing/timing_test_util.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lumo::stagetest {

// The clock library of the timing tests, keeping the loop flag it is given.
class LoopLib : public timingtest::ClockLib {
public:
    std::map<uint32_t, bool> loops;
    bool getloop(uint32_t id) override { return loops[id]; }
    void setloop(uint32_t id, bool loop) override { loops[id] = loop; }
};

// The engine's frame step without the engine object, so this frame's actions are known.
class FrameStepper : public Component {
public:
    int UpdateOrder() const override { return -1000; }
    void Update() override { LumoStudio::FrameStep(); }
};

struct Event {
    std::string what;
    int64_t frame = 0;
    double time = 0;
};

class EventLog {
public:
    explicit EventLog(App& app) : app_(app) {}
    void Add(std::string what) {
        events.push_back({std::move(what), app_.Time().frameCount, app_.Time().time});
    }
    // The first event with this text at or after `from`; null if none.
    const Event* Find(const std::string& what, size_t from = 0) const {
        for (size_t i = from; i < events.size(); ++i) {
            if (events[i].what == what) return &events[i];
        }
        return nullptr;
    }
    std::vector<Event> events;

private:
    App& app_;
};

// One attempt of the stand-in stage: whether it succeeds, and after how many frames it is over
// (0: already over when Begin returns).
struct Attempt {
    bool complete = true;
    int frames = 3;
};

// A stage script offering IGameplayScript that plays the attempts it is given, in order.
class ScriptedStage : public Component, public IGameplayScript {
public:
    ScriptedStage(EventLog* log, std::vector<Attempt> attempts)
        : log_(log), attempts_(std::move(attempts)) {}

    bool Done() const override { return done_; }
    bool Complete() const override { return complete_; }
    void Begin(int32_t tutorialCount) override {
        log_->Add("begin:" + std::to_string(tutorialCount));
        current_ = next_ < attempts_.size() ? attempts_[next_++] : Attempt{};
        done_ = current_.frames == 0;
        complete_ = done_ && current_.complete;
        framesLeft_ = current_.frames;
    }
    void EndTutorial() override { log_->Add("end"); }

    void Update() override {
        if (done_ || framesLeft_ <= 0) return;
        if (--framesLeft_ == 0) {
            done_ = true;
            complete_ = current_.complete;
        }
    }

private:
    EventLog* log_;
    std::vector<Attempt> attempts_;
    size_t next_ = 0;
    Attempt current_;
    bool done_ = true;
    bool complete_ = false;
    int framesLeft_ = 0;
};

struct RigConfig {
    std::string intro;
    std::vector<TutorialDialogue> exercises;
    std::string outro;
    std::vector<Attempt> attempts;
    bool ambienceLoops = true;
    bool useTutorialScript = false;  // else TutorialConductor
};

// The stand-in stage for TutorialScript: starts attempts, the test reports the presses.
class CountingStage : public GameplayScript, public ITutorialGameplayScript {
public:
    CountingStage(EventLog* log, int32_t goal) : log_(log), goal_(goal) {}
    void Begin(int32_t tutorialCount) override {
        log_->Add("begin:" + std::to_string(tutorialCount));
        if (driver) driver->SetRemaining(goal_);
    }
    void EndTutorial() override { log_->Add("end"); }
    TutorialScript* driver = nullptr;

private:
    EventLog* log_;
    int32_t goal_;
};

struct Rig {
    explicit Rig(RigConfig config);

    // One frame; with `press`, the Primary button goes down in it.
    void Frame(bool press = false);
    // Frames until the stage scene is active or `seconds` of frame time have passed; with
    // `press`, the Primary button goes down in every frame (so also in the frame a box opens).
    void RunToStage(double seconds = 60, bool press = true);
    // The what of every event except box closings.
    std::vector<std::string> Story() const;
    bool InStage() const { return t.app->Scenes().ActiveSceneName() == "VezozeDera"; }
    double Now() const { return t.app->Time().time; }

    RigConfig config;
    timingtest::TimingApp t;
    std::unique_ptr<EventLog> log;
    // Set while the tutorial scene is active.
    DialogueBox box;
    TutorialOverlay overlay;
    TutorialDriver* driver = nullptr;
    TutorialScript* tutorialScript = nullptr;
    CountingStage* countingStage = nullptr;
    LumoSound* ambience = nullptr;
    VolumeFader* musicFader = nullptr;
    VolumeFader* ambienceFader = nullptr;
    bool boot = false;

private:
    void Build(Scene& scene);
    void Observe();
    bool boxWasOpen_ = false;
    std::string shownText_;
    bool stageSeen_ = false;
};

inline Rig::Rig(RigConfig c) : config(std::move(c)) {
    LumoStudio::tslib = std::make_unique<LoopLib>();
    t.lib = nullptr;  // replaced above
    log = std::make_unique<EventLog>(*t.app);
    t.app->Scenes().Register("Tutorial", [this](Scene& scene) { Build(scene); });
    t.app->Scenes().Register("VezozeDera", [](Scene&) {});
    t.app->SetFirstScene("Tutorial");
    boot = t.Boot();
}

inline void Rig::Build(Scene& scene) {
    scene.CreateObject("Frame Stepper")->AddComponent<FrameStepper>();

    SceneObject* cameraObject = scene.CreateObject("Main Camera");
    cameraObject->AddComponent<Camera>();
    auto* camera = cameraObject->AddComponent<CameraScript>();

    LumoSound::Data sound;
    sound.audioClip = timingtest::SilentClip();
    SceneObject* musicObject = scene.CreateObject("Music");
    LumoSound* music = musicObject->AddComponent<LumoSound>(sound);
    musicFader = musicObject->AddComponent<VolumeFader>();
    sound.loop = config.ambienceLoops;
    SceneObject* ambienceObject = scene.CreateObject("Ambience");
    ambience = ambienceObject->AddComponent<LumoSound>(sound);
    ambienceFader = ambienceObject->AddComponent<VolumeFader>();
    auto* transition = cameraObject->AddComponent<TransitionManager>(
        TransitionManager::Data{camera, musicFader, ambienceFader});

    JukeboxScript::Data jukeboxData;
    jukeboxData.music = music;
    jukeboxData.bpm = 120;
    auto* jukebox = scene.CreateObject("Jukebox")->AddComponent<JukeboxScript>(jukeboxData);

    SceneObject* canvas = BuildUiCanvas(scene, {});
    box = BuildDialogueBox(scene, {.canvas = canvas});
    overlay = BuildTutorialOverlay(scene, {.canvas = canvas, .instruction = "敲钉子！"});

    TutorialDriver::Data data;
    data.conductor = {transition, musicFader, ambienceFader};
    data.jukebox = jukebox;
    data.backgroundSound = ambience;
    data.cameraScript = camera;
    data.tutorialCanvas = overlay.canvas;
    data.tutorialText = overlay.text;
    data.tutorialNumber = overlay.number;
    data.dialogue = box.dialogue;
    data.introDialogue = config.intro;
    data.tutorialDialogues = config.exercises;
    data.outroDialogue = config.outro;
    data.gameScene = SceneKey::VezozeDera;

    SceneObject* stage = scene.CreateObject("Stage");
    if (config.useTutorialScript) {
        countingStage = stage->AddComponent<CountingStage>(log.get(), 3);
        tutorialScript =
            stage->AddComponent<TutorialScript>(TutorialScript::Data{data, nullptr, countingStage});
        countingStage->driver = tutorialScript;
        driver = tutorialScript;
    } else {
        stage->AddComponent<ScriptedStage>(log.get(), config.attempts);
        driver = stage->AddComponent<TutorialConductor>(data);
    }
}

inline void Rig::Frame(bool press) {
    if (press) LumoStudio::OnButtonDown(LumoStudio::VK_SPACE);
    t.Frame();
    Observe();
}

inline void Rig::Observe() {
    if (stageSeen_) return;
    if (InStage()) {
        stageSeen_ = true;
        log->Add("load:VezozeDera");
        return;
    }
    // A line that closes and the next that opens in the same frame leave the box shown: the
    // text tells them apart (the tests use distinct lines).
    const bool open = box.root && box.root->ActiveInHierarchy();
    const std::string text = open ? box.text->Text() : "";
    if (boxWasOpen_ && (!open || text != shownText_)) log->Add("close");
    if (open && (!boxWasOpen_ || text != shownText_)) log->Add("say:" + text);
    boxWasOpen_ = open;
    shownText_ = text;
}

inline void Rig::RunToStage(double seconds, bool press) {
    const double end = Now() + seconds;
    while (!InStage() && Now() < end)
        Frame(press);
}

inline std::vector<std::string> Rig::Story() const {
    std::vector<std::string> out;
    for (const Event& e : log->events) {
        if (e.what != "close") out.push_back(e.what);
    }
    return out;
}

}  // namespace lumo::stagetest
