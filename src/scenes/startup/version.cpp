/*
 * Formats the version text once and keeps it, and has two components act on their own object in
 * Awake: one fills its label, the other may deactivate it.
 */
#include "scenes/startup/version.h"

#include "platform/gfx/text_graphic.h"
#include "platform/log/log.h"

#include <fmt/format.h>

namespace lumo {

const std::string& Version::text() {
    static const std::string value = fmt::format("Version {0} ({1})", version, hash);
    return value;
}

void VersionScript::Awake() {
    auto* label = Object()->GetComponent<TextLabel>();
    if (label == nullptr) {
        log::Warning("VersionScript on {0} has no text label", Name());
        return;
    }
    label->SetText(Version::text());
}

void HideInDevScript::Awake() {
    if (showInDev) Object()->SetActive(false);
}

}  // namespace lumo
