/*
 * Connects the service labels to the publisher's host. Each manager registers a message handler in
 * Awake and asks the host on every OnEnable, passing its object's name and the message name so the
 * answer can find its way back. A refusal deactivates the object; otherwise the e-mail label shows
 * the address and the other two stay as they are.
 */
#include "publisher/service_managers.h"

#include "platform/gfx/gfx.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "publisher/publisher_host.h"
#include "publisher/service_button.h"

namespace lumo {

namespace {

// "-1" from the host hides the control.
bool HideIfRefused(Component& c, const std::string& value) {
    // True tells the caller that the object is now inactive and there is nothing left to fill in.
    if (value != "-1") return false;
    log::Info("隐藏{0}", c.Name());
    c.Object()->SetActive(false);
    return true;
}

}  // namespace

void ShowServiceAD(const std::string& adName, const std::string& objectName,
                   const std::string& method, const std::string& value) {
    log::Info("{0}", adName);
    CallHost(adName, {objectName, method, value});
}

void EmailManager::Reset() {
    log::Info("邮箱检测器已就绪");
    // A label already assigned is kept.
    if (EmailNum == nullptr) EmailNum = Object()->GetComponentInChildren<TextLabel>(true);
}

void EmailManager::Awake() {
    // The message name must equal the one OnEnable sends, or the answer finds no receiver.
    AnswerMessage("setEmail", [this](std::string_view v) { setEmail(std::string(v)); });
}

void EmailManager::OnEnable() {
    ShowServiceAD("SetEmail", Name(), "setEmail", TestValue);
    // Makes ServiceButton::Click return without running its handlers.
    if (auto* button = Object()->GetComponent<ServiceButton>()) button->interactable = false;
}

void EmailManager::setEmail(const std::string& value) {
    if (HideIfRefused(*this, value)) return;
    // The suffix is read when the answer arrives, so one taken from the settings at launch
    // applies.
    if (EmailNum != nullptr) EmailNum->SetText("客服邮箱：" + value + mailSuffix);
}

void MoreGameManager::Reset() {
    log::Info("更多精彩检测器已就绪");
}

void MoreGameManager::Awake() {
    AnswerMessage("setMoreGame", [this](std::string_view v) { setMoreGame(std::string(v)); });
}

void MoreGameManager::OnEnable() {
    ShowServiceAD("SetMoreGame", Name(), "setMoreGame", TestValue);
    // Enabling again repeats the request but must not add a second handler, since one click would
    // then call MoreGame twice.
    if (FirstEnable) return;
    FirstEnable = true;
    if (auto* button = Object()->GetComponent<ServiceButton>()) {
        button->AddOnClick([] { CallHost("MoreGame", {}); });
    }
}

void MoreGameManager::setMoreGame(const std::string& value) {
    HideIfRefused(*this, value);
}

void PolicyManager::Reset() {
    log::Info("隐私政策检测器已就绪");
}

void PolicyManager::Awake() {
    AnswerMessage("setPolicy", [this](std::string_view v) { setPolicy(std::string(v)); });
}

void PolicyManager::OnEnable() {
    ShowServiceAD("SetPolicy", Name(), "setPolicy", TestValue);
    if (FirstEnable) return;
    // Set even when there is no button, so one added later gets no handler here.
    FirstEnable = true;
    if (auto* button = Object()->GetComponent<ServiceButton>()) {
        button->AddOnClick([] { CallHost("Policy", {}); });
    }
}

void PolicyManager::setPolicy(const std::string& value) {
    HideIfRefused(*this, value);
}

}  // namespace lumo
