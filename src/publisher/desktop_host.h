#pragma once
// The desktop's stand-in for the publisher's host: no ads and no network. It logs every
// request, answers the service registrations with the values of a small settings file
// (publisher.json in the config folder; "-1", the default, hides the control), delivers the
// answers as messages at the next frame, and fails for a method it does not have.

#include "platform/scene/component.h"
#include "publisher/publisher_host.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace lumo {

class App;

class DesktopHost : public PublisherHost {
public:
    struct Settings {
        std::string email = "-1";
        std::string moreGame = "-1";
        std::string policy = "-1";
        std::string mailSuffix;           // empty: the game's default
        std::vector<std::string> videos;  // rewarded-video methods the host knows
    };
    struct Answer {
        std::string object;
        std::string message;
        std::string value;
    };

    static constexpr const char* kSettingsFile = "publisher.json";
    // A missing file gives the defaults; a broken one too, with an error naming it.
    static Settings LoadSettings(const std::filesystem::path& file);

    DesktopHost(Settings settings, std::function<void()> onExit);

    void Call(std::string_view method, const std::vector<std::string>& args) override;
    std::vector<Answer> TakeAnswers();

private:
    Settings settings_;
    std::function<void()> onExit_;
    std::vector<Answer> answers_;
};

// Hands the host's answers to the scene objects they name, once a frame.
class PublisherMessagePump : public Component {
public:
    explicit PublisherMessagePump(std::shared_ptr<DesktopHost> host) : host_(std::move(host)) {}
    void Update() override;

private:
    std::shared_ptr<DesktopHost> host_;
};

void RegisterPublisher(App& app);

}  // namespace lumo
