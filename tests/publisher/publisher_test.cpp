/*
 * Exercises the bridge between the game and its publisher host, using a recording host in place of
 * a real one. Requests travel from ADManager or a service component to the host in
 * PublisherPlayer::currentActivity, and registration answers come back as messages to a named
 * scene object. That host pointer is shared by the tests, so each test that sets it must also
 * clear it. The final test checks DesktopHost directly, without the bridge.
 */
#include "publisher/ad_manager.h"
#include "publisher/desktop_host.h"
#include "publisher/pause_overlay.h"
#include "publisher/publisher_host.h"
#include "publisher/service_button.h"
#include "publisher/service_managers.h"

#include "platform/gfx/gfx.h"
#include "platform/log/log.h"
#include "timing/timing_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumo {
namespace {

using timingtest::TimingApp;

// Records each call and how many references the bridge held during it; can answer the
// registrations like a real host, and fail on request.
class RecordingHost : public PublisherHost {
public:
    struct CallRecord {
        std::string method;
        std::vector<std::string> args;
        // Copied at the moment of the call, since the count is back to zero by the time a test can
        // look.
        int referencesHeld;
    };
    std::vector<CallRecord> calls;
    std::string failOn;
    std::string answer = "-1";
    int references = 0;
    // While this is null, registrations are recorded but get no answer.
    App* app = nullptr;

    // Recording comes before the throw, so a failing call still appears in calls.
    void Call(std::string_view method, const std::vector<std::string>& args) override {
        calls.push_back({std::string(method), args, references});
        if (method == failOn) throw PublisherError("host failed " + std::string(method));
        // A registration carries three arguments: object name, message name and a value. With
        // "Mail", "setEmail", "-1", the object Mail receives setEmail with the configured answer,
        // before Call returns.
        if (app != nullptr && args.size() == 3 && method.starts_with("Set")) {
            app->Scenes().FindObject(args[0], true)->SendMessage(args[1], answer);
        }
    }
    void Acquire() override { ++references; }
    void Release() override { --references; }
};

// Installs the host in the constructor, so it is already in place when a test calls Boot and
// creates components.
struct BridgeApp : TimingApp {
    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
    BridgeApp() {
        PublisherPlayer::currentActivity = host;
        host->app = app.get();
    }
    // The pointer outlives the fixture, so without this reset the next test would start with this
    // test's host.
    ~BridgeApp() { PublisherPlayer::currentActivity.reset(); }
};

TEST(PublisherBridge, NamedRequestsCallTheHostAndLogTheirLines) {
    BridgeApp t;
    ASSERT_TRUE(t.Boot());
    log::Capture capture;
    ADManager& ad = ADManager::Instance(*t.app);
    EXPECT_EQ(&ad, &ADManager::Instance(*t.app)) << "one shared instance";
    struct Case {
        // Lambdas without captures convert to this plain function pointer, which lets one table
        // hold requests with different signatures.
        void (*request)(ADManager&);
        const char* method;
        const char* line;
    };
    const Case cases[] = {
        {[](ADManager& a) { a.ShowYS(); }, "ShowYS", "原生调用成功"},
        {[](ADManager& a) { a.ShowCtrl(); }, "ShowCtrl", "ShowCtrl调用成功"},
        {[](ADManager& a) { a.ShowPause(); }, "ShowPause", "ShowPause调用成功"},
        {[](ADManager& a) { a.ShowStartGame(); }, "ShowStartGame", "ShowStartGame调用成功"},
        {[](ADManager& a) { a.ShowDie(); }, "ShowDie", "ShowDie调用成功"},
        {[](ADManager& a) { a.Exit(); }, "Exit", "退出游戏调用成功"},
        {[](ADManager& a) { a.ShowVideo("Reward", "x", "y"); }, "Reward", "Reward激励调用成功"},
    };
    for (const Case& c : cases) {
        // Dropping earlier calls makes the size check below count this request alone.
        t.host->calls.clear();
        c.request(ad);
        ASSERT_EQ(t.host->calls.size(), 1u) << c.method;
        EXPECT_EQ(t.host->calls[0].method, c.method);
        EXPECT_TRUE(t.host->calls[0].args.empty()) << c.method;
        // Two references are held while the host runs; the check after the loop shows that they
        // are all given back.
        EXPECT_EQ(t.host->calls[0].referencesHeld, 2) << c.method;
        EXPECT_TRUE(capture.Contains(c.method)) << "the method is logged first";
        EXPECT_TRUE(capture.Contains(c.line)) << c.method;
    }
    t.host->calls.clear();
    ad.ShowVictory();
    EXPECT_EQ(t.host->calls.at(0).method, "ShowVictory");

    // With an argument: exactly one string reaches the host.
    t.host->calls.clear();
    // The first argument picks the host method and the fourth is passed on to it. "x" and "y" do
    // not reach the host.
    ad.ShowVideo("Reward", "x", "y", "coins");
    ASSERT_EQ(t.host->calls.size(), 1u);
    EXPECT_EQ(t.host->calls[0].args, std::vector<std::string>{"coins"});
    EXPECT_EQ(t.host->references, 0);
}

// The error must pass through the bridge unchanged, yet the reference count must still return to
// zero and the success line must not be logged.
TEST(PublisherBridge, AFailingCallReachesTheCallerAfterTheReferencesAreReleased) {
    BridgeApp t;
    ASSERT_TRUE(t.Boot());
    t.host->failOn = "ShowYS";
    log::Capture capture;
    EXPECT_THROW(ADManager::Instance(*t.app).ShowYS(), PublisherError);
    EXPECT_EQ(t.host->references, 0);
    EXPECT_FALSE(capture.Contains("原生调用成功"));

    // No host at all fails the same way.
    PublisherPlayer::currentActivity.reset();
    EXPECT_THROW(ADManager::ShowAD("ShowYS"), PublisherError);
}

TEST(PublisherBridge, TheHostsAnswerHidesOrShowsTheServiceControls) {
    // Runs the same scene with both kinds of answer: "-1" hides the three objects, while "help"
    // leaves them active and becomes the end of the mail label's text.
    for (const std::string answer : {"-1", "help"}) {
        BridgeApp t;
        ASSERT_TRUE(t.Boot());
        t.host->answer = answer;
        log::Capture capture;
        SceneObject* mail = t.Create("Mail");
        mail->SetActive(false);  // set up first, as a scene is built, then shown
        auto* label =
            t.app->Scenes().ActiveScene()->CreateObject("Num", mail)->AddComponent<TextLabel>("");
        auto* button = mail->AddComponent<ServiceButton>();
        auto* email = mail->AddComponent<EmailManager>();
        // Called by hand to fill EmailNum from the child label before the object is shown and the
        // host's answer needs somewhere to go.
        email->Reset();
        EXPECT_EQ(email->EmailNum, label) << "found among the children";
        mail->SetActive(true);
        SceneObject* more = t.Create("More");
        more->AddComponent<MoreGameManager>();
        SceneObject* policy = t.Create("Policy");
        policy->AddComponent<PolicyManager>();
        t.Frame();

        const auto& calls = t.host->calls;
        // One registration per component, in the order the objects were shown or created: Mail,
        // More, Policy.
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[0].method, "SetEmail");
        EXPECT_EQ(calls[0].args, (std::vector<std::string>{"Mail", "setEmail", "-1"}));
        EXPECT_EQ(calls[1].args, (std::vector<std::string>{"More", "setMoreGame", "-1"}));
        EXPECT_EQ(calls[2].args, (std::vector<std::string>{"Policy", "setPolicy", "-1"}));
        // Holds for both answers, so a visible mail entry still cannot be clicked.
        EXPECT_FALSE(button->interactable) << "the mail label cannot be clicked";
        const bool hidden = answer == "-1";
        EXPECT_EQ(mail->ActiveSelf(), !hidden);
        EXPECT_EQ(more->ActiveSelf(), !hidden);
        EXPECT_EQ(policy->ActiveSelf(), !hidden);
        EXPECT_EQ(capture.Contains("隐藏Mail"), hidden);
        if (!hidden) {
            EXPECT_EQ(label->Text(), "客服邮箱：help" + EmailManager::mailSuffix);
        }
    }
}

TEST(PublisherBridge, ASecondEnableAddsNoSecondClickHandler) {
    BridgeApp t;
    ASSERT_TRUE(t.Boot());
    // Anything but "-1" keeps the object active, which the click below relies on.
    t.host->answer = "shown";
    SceneObject* more = t.Create("More");
    auto* button = more->AddComponent<ServiceButton>();
    more->AddComponent<MoreGameManager>();
    t.Frame();
    // Switching off and on enables the component again; a handler added on each enable would make
    // the count 2 and send MoreGame twice per click.
    more->SetActive(false);
    more->SetActive(true);
    t.Frame();
    EXPECT_EQ(button->ClickHandlers(), 1u);
    // Removes the registration calls, leaving only what the click causes.
    t.host->calls.clear();
    button->Click();
    ASSERT_EQ(t.host->calls.size(), 1u);
    EXPECT_EQ(t.host->calls[0].method, "MoreGame");
}

TEST(PublisherBridge, PShowsThePauseOverlayWhichAsksTheHostAndHidesTheKeys) {
    // The script taps P at 0.2 and C at 0.5, so running to 0.3 stops with the overlay open and
    // running to 0.6 stops after it has closed.
    TimingApp base(true, "scene Empty\nat 0.2 tap P\nat 0.5 tap C\n");
    auto host = std::make_shared<RecordingHost>();
    PublisherPlayer::currentActivity = host;
    ASSERT_TRUE(base.Boot());
    SceneObject* keys = base.Create("Keys");
    ShowPause* pause = AddPauseOverlay(base.Active());
    // Links the keys object to the overlay, which hides it while open and shows it again on
    // closing.
    pause->pause->GetComponent<myShow>()->keyControl = keys;
    base.RunUntil(0.3);
    EXPECT_TRUE(pause->pause->ActiveSelf());
    EXPECT_FALSE(keys->ActiveSelf());
    ASSERT_FALSE(host->calls.empty());
    EXPECT_EQ(host->calls.back().method, "ShowPause");
    base.RunUntil(0.6);
    EXPECT_FALSE(pause->pause->ActiveSelf()) << "closed";
    EXPECT_TRUE(keys->ActiveSelf());
    // This test uses TimingApp directly, so no fixture destructor clears the host.
    PublisherPlayer::currentActivity.reset();
}

TEST(DesktopHost, AnswersRegistrationsFromItsSettingsAndFailsUnknownMethods) {
    test::TempDir dir;
    const auto file =
        dir.Write("publisher.json", R"({"email": "care", "policy": "-1", "videos": ["Coins"]})");
    // The file leaves out the more-game entry on purpose, to show that a missing key falls back to
    // "-1".
    const DesktopHost::Settings s = DesktopHost::LoadSettings(file);
    EXPECT_EQ(s.email, "care");
    EXPECT_EQ(s.moreGame, "-1") << "default";
    DesktopHost host(s, nullptr);
    host.Call("SetEmail", {"Mail", "setEmail", "-1"});
    host.Call("ShowYS", {});
    // Accepted because the settings list Coins under videos; a name that is neither built in nor
    // listed throws, as Unheard does.
    host.Call("Coins", {});
    EXPECT_THROW(host.Call("Unheard", {}), PublisherError);
    // Answers are queued here instead of being sent at once. Of the three accepted calls only
    // SetEmail leaves one, addressed to the object and message it named.
    const auto answers = host.TakeAnswers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].object, "Mail");
    EXPECT_EQ(answers[0].message, "setEmail");
    EXPECT_EQ(answers[0].value, "care");

    log::Capture capture;
    // Malformed JSON does not throw: loading logs one record and returns the default settings.
    const auto broken = DesktopHost::LoadSettings(dir.Write("bad.json", "{nope"));
    EXPECT_EQ(broken.email, "-1");
    EXPECT_EQ(capture.Records().size(), 1u);
}

}  // namespace
}  // namespace lumo
