#pragma once
// AutoplayScript: where stages hand over the beats an automatic player would press, with their
// press and release handlers. This version takes the calls and does nothing with them.

#include "platform/scene/scene.h"

#include <functional>
#include <vector>

namespace lumo {

class AutoplayScript : public Component {
public:
    using OnButtonDownDelegate = std::function<void(double currentSecond)>;
    using OnButtonUpDelegate = std::function<void()>;

    void SetQueue(const std::vector<float>& /*autoplayBeats*/,
                  const OnButtonDownDelegate& /*onButtonDown*/,
                  const OnButtonUpDelegate& /*onButtonUp*/) {}
    void Clear() {}
};

}  // namespace lumo
