/*
 * Drives scenes, objects and components by hand through loads and frames, and checks which hooks
 * run, in what order, and which objects survive. Builders registered under a scene name create the
 * objects; Recorder components on them append each hook to the fixture's journal, so an expected
 * lifecycle is one ordered list of strings. Load carries out a requested load at once, while Frame
 * steps routines and scenes through one whole frame, and clearing the journal between the two
 * isolates a phase. The later tests cover held and cancelled loads, lookups and messages, teardown
 * that triggers more teardown, and transforms.
 */
#include "platform/routine/routine.h"
#include "platform/scene/scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {
namespace {

// Records every hook into a shared journal as "<name>.<hook>".
class Recorder : public Component {
public:
    // The journal is borrowed and is written to as late as OnDestroy, so it must outlive the
    // component.
    Recorder(std::vector<std::string>* journal, std::string tag, int order = 0)
        : journal_(journal), tag_(std::move(tag)), order_(order) {}
    int UpdateOrder() const override { return order_; }
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }

private:
    void Log(const char* hook) { journal_->push_back(tag_ + "." + hook); }
    std::vector<std::string>* journal_;
    std::string tag_;
    int order_;
};

class SceneLifecycle : public ::testing::Test {
protected:
    // One frame at 60 per second; the counter rises first, so the first frame is number 1 at 1/60
    // s. The order matters: starts come before updates, routines advance between updates and late
    // updates, and EndFrame comes last because it carries out the destruction requested during the
    // frame.
    void Frame() {
        ++frame;
        routines.SetFrame(frame / 60.0, frame);
        scenes.BeginFrame(frame / 60.0);
        scenes.RunStarts();
        scenes.RunUpdates();
        routines.Advance();
        scenes.RunLateUpdates();
        scenes.EndFrame();
    }
    // LoadScene only queues the request and ProcessPendingLoads performs it, so components have
    // woken when this returns but none has started: that takes a Frame.
    void Load(const std::string& name) {
        scenes.LoadScene(name);
        scenes.ProcessPendingLoads();
    }

    // Members are destroyed in reverse order, so the journal and the routines, declared before the
    // manager that uses them, are still there while it is torn down.
    std::vector<std::string> journal;
    RoutineRunner routines;
    SceneManager scenes{nullptr, &routines};
    int64_t frame = 0;
};

TEST_F(SceneLifecycle, BuilderWiresBeforeAnythingWakesAndHooksRunInOrder) {
    scenes.Register("A", [&](Scene& s) {
        SceneObject* o = s.CreateObject("o");
        // The component with the higher update order is added first, so that add order and update
        // order differ and the checks below can tell which one each hook follows.
        o->AddComponent<Recorder>(&journal, "late", 5);
        o->AddComponent<Recorder>(&journal, "early", -5);
        journal.push_back("built");
    });
    Load("A");
    // Awake and OnEnable come as a pair for one component before the next one wakes, and "built"
    // is first because adding a component inside a builder does not wake it yet.
    EXPECT_EQ(journal, (std::vector<std::string>{"built", "late.Awake", "late.OnEnable",
                                                 "early.Awake", "early.OnEnable"}));
    journal.clear();
    Frame();
    // Start in enable order, then updates by update order.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"late.Start", "early.Start", "early.Update", "late.Update",
                                        "early.LateUpdate", "late.LateUpdate"}));
    journal.clear();
    Load("A");  // a single load destroys the old scene's objects first
    // Teardown makes two passes in add order: every component is disabled before the first is
    // destroyed. Only the first four entries are checked, as the new scene's own "built" and wake
    // hooks follow them in the same journal.
    EXPECT_EQ(journal[0], "late.OnDisable");
    EXPECT_EQ(journal[1], "early.OnDisable");
    EXPECT_EQ(journal[2], "late.OnDestroy");
    EXPECT_EQ(journal[3], "early.OnDestroy");
}

TEST_F(SceneLifecycle, InactiveObjectDefersAwakeUntilActivated) {
    scenes.Register("A", [&](Scene& s) { s.CreateObject("root"); });
    Load("A");
    SceneObject* root = scenes.ActiveScene()->Find("root");
    SceneObject* child = scenes.ActiveScene()->CreateObject("child", root);
    root->SetActive(false);
    // The child's own flag was never touched; it is inactive only because its parent is.
    EXPECT_FALSE(child->ActiveInHierarchy());
    child->AddComponent<Recorder>(&journal, "c");
    EXPECT_TRUE(journal.empty());
    root->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    journal.clear();
    // Awake belongs to the first activation only. Switching off again gives OnDisable alone, and
    // Start is still outstanding because no frame ran while the child was active.
    root->SetActive(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.OnDisable"}));
    journal.clear();
    Frame();
    EXPECT_TRUE(journal.empty()) << "an inactive component neither starts nor updates";
}

TEST_F(SceneLifecycle, DisabledComponentAwakesButDoesNotEnableOrUpdate) {
    scenes.Register("A", [&](Scene& s) {
        auto* r = s.CreateObject("o")->AddComponent<Recorder>(&journal, "r");
        // Switched off inside the builder, before anything wakes. Awake depends on the object
        // being active, not on the component being enabled, so it still runs.
        r->SetEnabled(false);
    });
    Load("A");
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake"}));
}

TEST_F(SceneLifecycle, DestroyIsDeferredToEndOfFrameAndTakesChildren) {
    scenes.Register("A", [&](Scene& s) {
        SceneObject* p = s.CreateObject("p");
        p->AddComponent<Recorder>(&journal, "p");
        s.CreateObject("c", p)->AddComponent<Recorder>(&journal, "c");
    });
    Load("A");
    Frame();
    Scene* scene = scenes.ActiveScene();
    SceneObject* p = scene->Find("p");
    // The reference does not keep the object alive; it turns false once the object is gone,
    // whereas the raw pointer p must not be used after EndFrame.
    Ref<SceneObject> ref(p);
    journal.clear();
    p->Destroy();
    EXPECT_TRUE(ref) << "still there until the end of the frame";
    // Called alone rather than through Frame, so that no update hooks get into the journal.
    scenes.EndFrame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(scene->ObjectCount(), 0u);
    EXPECT_EQ(journal, (std::vector<std::string>{"p.OnDisable", "c.OnDisable", "p.OnDestroy",
                                                 "c.OnDestroy"}));
}

TEST_F(SceneLifecycle, PersistentObjectsSurviveLoadsAndScenesAreCounted) {
    scenes.Register("A", [&](Scene& s) {
        SceneObject* keep = s.CreateObject("keep");
        keep->AddComponent<Recorder>(&journal, "keep");
        keep->DontDestroyOnLoad();
        s.CreateObject("temp");
    });
    scenes.Register("B", [&](Scene& s) { s.CreateObject("b"); });
    Load("A");
    Load("B");
    EXPECT_EQ(scenes.ActiveSceneName(), "B");
    // Still 1 although "keep" lives on: the place that holds persistent objects does not count as
    // a loaded scene.
    EXPECT_EQ(scenes.LoadedSceneCount(), 1);
    EXPECT_NE(scenes.FindObject("keep"), nullptr);
    EXPECT_EQ(scenes.FindObject("temp"), nullptr);
    scenes.LoadScene("A", LoadSceneMode::Additive);
    scenes.ProcessPendingLoads();
    EXPECT_EQ(scenes.LoadedSceneCount(), 2);
    EXPECT_EQ(scenes.ActiveSceneName(), "B") << "additive loads keep the active scene";
}

TEST_F(SceneLifecycle, AsyncLoadHoldsAtNinetyPercentUntilAllowed) {
    int loaded = 0;
    scenes.Register("A", [&](Scene&) {});
    scenes.AddSceneLoadedListener([&](Scene& s, LoadSceneMode) {
        EXPECT_EQ(s.Name(), "A");
        ++loaded;
    });
    auto op = scenes.LoadSceneAsync("A");
    op->SetAllowSceneActivation(false);
    // Frame also carries out pending loads, so ProcessPendingLoads is not needed here. Two frames
    // show that the hold lasts and is not just a delay of one frame.
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(loaded, 0);
    op->SetAllowSceneActivation(true);
    Frame();
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(scenes.ActiveSceneName(), "A");
}

// Cancels a held load when it goes, as the routine that holds one does.
class LoadHolder : public Component {
public:
    explicit LoadHolder(SceneManager* scenes) : scenes_(scenes) {}
    // Meant for one call per holder: a second would overwrite the handle, and the first load could
    // then no longer be cancelled from here.
    void Hold(std::string_view name) {
        operation_ = scenes_->LoadSceneAsync(name);
        operation_->SetAllowSceneActivation(false);
    }
    // Runs while the manager is in the middle of replacing this scene, so the pending loads change
    // under the load being processed. Shared ownership keeps the operation alive for this call.
    void OnDestroy() override { scenes_->CancelLoad(operation_.get()); }

private:
    SceneManager* scenes_;
    std::shared_ptr<AsyncOperation> operation_;
};

// A held load cancelled while another load replaces its scene is never carried out, whether it
// was asked for before that load or after it in the same frame.
TEST_F(SceneLifecycle, AHeldLoadCancelledDuringAnotherLoadIsDropped) {
    for (const char* name : {"A", "B", "C"})
        scenes.Register(name, [](Scene&) {});
    for (bool heldFirst : {true, false}) {
        SCOPED_TRACE(heldFirst);
        // Each round starts from a fresh A; in the second round this replaces the C left by the
        // first.
        Load("A");
        auto* holder =
            scenes.ActiveScene()->CreateObject("holder")->AddComponent<LoadHolder>(&scenes);
        if (heldFirst) {
            holder->Hold("B");
            Frame();
            ASSERT_TRUE(scenes.SingleLoadPending()) << "held";
            scenes.LoadScene("C");
        } else {
            scenes.LoadScene("C");
            holder->Hold("B");
        }
        Frame();  // C replaces A; the holder goes with A
        EXPECT_EQ(scenes.ActiveSceneName(), "C");
        EXPECT_FALSE(scenes.SingleLoadPending());
        // A load of B that had survived its cancellation would be carried out in this extra frame
        // and replace C.
        Frame();
        EXPECT_EQ(scenes.ActiveSceneName(), "C");
    }
}

TEST_F(SceneLifecycle, FindsAndMessages) {
    std::string got;
    scenes.Register("A", [&](Scene& s) {
        SceneObject* a = s.CreateObject("A");
        SceneObject* b = s.CreateObject("B", a);
        b->AddComponent<Recorder>(&journal, "b")
            ->AnswerMessage("OnResult", [&](std::string_view arg) { got = arg; });
        s.CreateObject("Hidden")->SetActive(false);
    });
    Load("A");
    Scene* s = scenes.ActiveScene();
    // A slash walks from parent to child, while a bare name also finds nested objects.
    EXPECT_EQ(s->Find("A/B"), s->Find("B"));
    EXPECT_EQ(s->Find("Hidden"), nullptr);
    // Find passes over inactive objects unless the second argument asks for them.
    EXPECT_NE(s->Find("Hidden", true), nullptr);
    EXPECT_NE(s->FindComponent<Recorder>(), nullptr);
    // The result tells whether anything answered the message, hence false for a name without a
    // handler.
    EXPECT_TRUE(s->Find("B")->SendMessage("OnResult", "ok"));
    EXPECT_EQ(got, "ok");
    EXPECT_FALSE(s->Find("B")->SendMessage("Unknown", "x"));
}

// Tears down a persistent object from its own OnDestroy, as a sound's owner does.
class DestroysOnDestroy : public Component {
public:
    // Nothing here keeps the other object alive, so it must still exist when OnDestroy runs.
    explicit DestroysOnDestroy(SceneObject* other) : other_(other) {}
    void OnDestroy() override { other_->Destroy(); }

private:
    SceneObject* other_;
};

TEST_F(SceneLifecycle, DestroyRequestedDuringTeardownIsNotReadAfterFree) {
    scenes.Register("A", [&](Scene& s) {
        SceneObject* keep = s.CreateObject("keep");
        keep->DontDestroyOnLoad();
        // The owner is an ordinary scene object and "keep" a persistent one, so unloading
        // everything requests the destruction of "keep" while it is itself about to be removed.
        s.CreateObject("owner")->AddComponent<DestroysOnDestroy>(keep);
    });
    Load("A");
    scenes.UnloadEverything();  // ASan would report the freed object being read here
    EXPECT_EQ(scenes.Persistent().ObjectCount(), 0u);
}

TEST(SceneTransform, WorldMatrixComposesAndReparentingCanKeepWorld) {
    RoutineRunner routines;
    SceneManager scenes{nullptr, &routines};
    scenes.Register("A", [](Scene&) {});
    scenes.LoadScene("A");
    scenes.ProcessPendingLoads();
    Scene* s = scenes.ActiveScene();
    SceneObject* parent = s->CreateObject("parent");
    parent->SetLocalPosition({2, 0});
    parent->SetLocalRotation(90);
    parent->SetLocalScale({2, 2});
    SceneObject* child = s->CreateObject("child", parent);
    child->SetLocalPosition({1, 0});
    // Scale, then rotation in degrees, then translation: (1, 0) doubles to (2, 0), turns by 90 to
    // (0, 2) and moves by (2, 0) to (2, 2).
    EXPECT_NEAR(child->Position().x, 2, 1e-5);
    EXPECT_NEAR(child->Position().y, 2, 1e-5);
    EXPECT_NEAR(child->Rotation(), 90, 1e-5);
    // Passing true keeps the world placement, so with no parent left the old world values become
    // the local ones: position (2, 2) and scale 2 instead of (1, 0) and 1.
    child->SetParent(nullptr, true);
    EXPECT_NEAR(child->LocalPosition().x, 2, 1e-5);
    EXPECT_NEAR(child->LocalPosition().y, 2, 1e-5);
    EXPECT_NEAR(child->LocalScale().x, 2, 1e-5);
    parent->SetPosition({0, 0});
    EXPECT_NEAR(child->Position().y, 2, 1e-5) << "no longer follows its old parent";
}

}  // namespace
}  // namespace lumo
