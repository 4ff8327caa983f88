/*
 * Plays the publisher's host from a settings file. RegisterPublisher reads the settings before the
 * first scene, makes the host reachable through PublisherPlayer and adds a message pump. From then
 * on CallHost reaches Call, which queues an answer, quits, ignores the request or throws. Queued
 * answers wait for the pump's Update, which sends each to the object it names, so a requester
 * never gets its answer inside its own call.
 */
#include "publisher/desktop_host.h"

#include "platform/app/app.h"
#include "platform/files/files.h"
#include "platform/json/json.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "publisher/service_managers.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

namespace lumo {

namespace {

std::string Quoted(const std::vector<std::string>& args) {
    std::string out;
    // The first item gets only its opening quote, later ones a comma before it: a and b become
    // "a", "b".
    for (const std::string& a : args)
        out += (out.empty() ? "\"" : ", \"") + a + "\"";
    return out;
}

}  // namespace

DesktopHost::Settings DesktopHost::LoadSettings(const std::filesystem::path& file) {
    Settings s;
    std::error_code ec;
    // With an error_code a failed lookup yields false instead of throwing, so an unreachable file
    // counts as a missing one and is not logged.
    if (!std::filesystem::is_regular_file(file, ec)) return s;
    std::string error;
    const auto text = files::ReadFile(file, &error);
    const auto json = text ? ParseJson(*text, &error) : std::nullopt;
    if (!json || json->kind != JsonValue::Kind::Object) {
        log::Error("Publisher settings {0} cannot be used ({1}); the service labels stay hidden",
                   file.string(), json ? "not an object" : error);
        return s;
    }
    // Copies a string member over its default. An absent key keeps the default silently, one of
    // another type keeps it with a warning, so one bad member does not discard the others.
    auto text_of = [&](const char* key, std::string& into) {
        if (const JsonValue* v = json->Find(key)) {
            if (v->kind == JsonValue::Kind::String) {
                into = v->text;
            } else {
                log::Warning("Publisher settings {0}: \"{1}\" is not a string", file.string(), key);
            }
        }
    };
    text_of("email", s.email);
    text_of("moreGame", s.moreGame);
    text_of("policy", s.policy);
    text_of("mailSuffix", s.mailSuffix);
    if (const JsonValue* v = json->Find("videos"); v && v->kind == JsonValue::Kind::Array) {
        // Items that are not strings are skipped without a warning.
        for (const JsonValue& item : v->items)
            if (item.kind == JsonValue::Kind::String) s.videos.push_back(item.text);
    }
    return s;
}

DesktopHost::DesktopHost(Settings settings, std::function<void()> onExit)
    : settings_(std::move(settings)), onExit_(std::move(onExit)) {}

void DesktopHost::Call(std::string_view method, const std::vector<std::string>& args) {
    log::Info("Publisher host: {0}({1})", method, Quoted(args));
    // Expects object name, message name and a test value. The third must be present but is not
    // used: the queued value comes from the settings.
    auto answer = [&](const std::string& value) {
        if (args.size() != 3) {
            throw PublisherError(
                fmt::format("{0} takes 3 arguments, not {1}", method, args.size()));
        }
        answers_.push_back({args[0], args[1], value});
    };
    if (method == "SetEmail") return answer(settings_.email);
    if (method == "SetMoreGame") return answer(settings_.moreGame);
    if (method == "SetPolicy") return answer(settings_.policy);
    if (method == "Exit") {
        if (onExit_) onExit_();
        return;
    }
    // Pages and ads the desktop does not show: taken and ignored.
    static constexpr std::string_view kQuiet[] = {"ShowYS",   "ShowCtrl",    "ShowPause",
                                                  "ShowDie",  "ShowVictory", "ShowStartGame",
                                                  "MoreGame", "Policy"};
    if (std::find(std::begin(kQuiet), std::end(kQuiet), method) != std::end(kQuiet)) return;
    // Video methods are matched by exact name; one that is not listed ends in the throw below.
    if (std::find(settings_.videos.begin(), settings_.videos.end(), method) !=
        settings_.videos.end()) {
        return;
    }
    throw PublisherError(fmt::format("The publisher host has no method {0}", method));
}

std::vector<DesktopHost::Answer> DesktopHost::TakeAnswers() {
    // Empties the queue before delivery starts, so an answer queued by a receiver while Update is
    // looping goes into a fresh list and waits for the next Update.
    return std::exchange(answers_, {});
}

void PublisherMessagePump::Update() {
    for (const DesktopHost::Answer& a : host_->TakeAnswers()) {
        SceneObject* object = GetApp().Scenes().FindObject(a.object, true);
        if (object == nullptr || !object->SendMessage(a.message, a.value)) {
            log::Warning("Publisher host answer {0}(\"{1}\") found no receiver {2}", a.message,
                         a.value, a.object);
        }
    }
}

void RegisterPublisher(App& app) {
    app.AddLaunchHook(LaunchPhase::BeforeFirstScene, [](App& a) {
        DesktopHost::Settings settings =
            DesktopHost::LoadSettings(a.Paths().config / DesktopHost::kSettingsFile);
        // Must come before the next line, which moves the settings into the host. An empty suffix
        // leaves EmailManager's own in place.
        if (!settings.mailSuffix.empty()) EmailManager::mailSuffix = settings.mailSuffix;
        // The exit callback keeps a reference to the app, so the host must not outlive it in use;
        // once the Quit hook below has run, CallHost finds no host and throws.
        auto host = std::make_shared<DesktopHost>(std::move(settings), [&a] { a.Quit(); });
        PublisherPlayer::currentActivity = host;
        SceneObject* object = a.Scenes().Persistent().CreateObject("PublisherHost");
        object->AddComponent<PublisherMessagePump>(host);
    });
    // The host answers to this app only.
    app.AddLaunchHook(LaunchPhase::Quit, [](App&) { PublisherPlayer::currentActivity.reset(); });
}

}  // namespace lumo
