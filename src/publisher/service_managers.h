#pragma once
// The publisher's three service controls (customer-service mail, more games, privacy policy).
// Each registers with the host when enabled; the host answers by message whether to show it.

#include "platform/scene/component.h"

#include <string>
#include <vector>

namespace lumo {

class TextLabel;

// The four-string request: host method `adName` with (object name, callback, value).
void ShowServiceAD(const std::string& adName, const std::string& objectName,
                   const std::string& method, const std::string& value);

class EmailManager : public Component {
public:
    // Appended to the host's answer on the label: the at sign and the mail domain. A setting
    // (the publisher settings file), read at launch.
    static constexpr const char* kDefaultMailSuffix = "@lumo-games.example";
    static inline std::string mailSuffix = kDefaultMailSuffix;

    TextLabel* EmailNum = nullptr;  // found among the children when not set
    std::string TestValue = "-1";

    void Reset();  // set-up when placed: finds the label
    void Awake() override;
    void OnEnable() override;
    void setEmail(const std::string& value);
};

class MoreGameManager : public Component {
public:
    std::string TestValue = "-1";
    bool FirstEnable = false;

    void Reset();
    void Awake() override;
    void OnEnable() override;
    void setMoreGame(const std::string& value);
};

class PolicyManager : public Component {
public:
    std::string TestValue = "-1";
    bool FirstEnable = false;

    void Reset();
    void Awake() override;
    void OnEnable() override;
    void setPolicy(const std::string& value);
};

}  // namespace lumo
