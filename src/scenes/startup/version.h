#pragma once
// The build's version, shown on the title screen and printed by `lumo --version`; and the
// label component that shows it.

#include "platform/scene/scene.h"

#include <string>

namespace lumo {

struct Version {
    static constexpr const char* version = "0.4";
    static constexpr const char* hash = "d2834077";
    // "Version 0.4 (d2834077)", built once on first use.
    static const std::string& text();
};

// Writes Version::text() into the text label on its own object when created.
class VersionScript : public Component {
public:
    void Awake() override;
};

// Marks an object that only a developer build shows: with showInDev set it deactivates itself
// when created, so such objects are never seen by players.
class HideInDevScript : public Component {
public:
    HideInDevScript() = default;
    explicit HideInDevScript(bool showInDevValue) : showInDev(showInDevValue) {}

    bool showInDev = false;

    void Awake() override;
};

}  // namespace lumo
