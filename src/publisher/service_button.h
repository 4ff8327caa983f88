#pragma once
// A clickable control of the publisher's service labels: an interactable flag and click
// handlers, run in the order they were added.

#include "platform/scene/component.h"

#include <functional>
#include <vector>

namespace lumo {

class ServiceButton : public Component {
public:
    bool interactable = true;

    void AddOnClick(std::function<void()> handler) { onClick_.push_back(std::move(handler)); }
    size_t ClickHandlers() const { return onClick_.size(); }
    // Runs the handlers when interactable and enabled.
    void Click();

private:
    std::vector<std::function<void()>> onClick_;
};

}  // namespace lumo
