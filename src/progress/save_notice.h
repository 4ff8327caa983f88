#pragma once
// SaveNotice: tells the player, over the first screen, what start-up found wrong with the saved
// files: progress or settings will not be saved this session (a file could not be read or moved
// aside, so writing could destroy it), or part of the progress was reset. It is built in the
// persistent scene, so a quick scene change does not cut it short, and goes away by itself.

#include "platform/scene/scene.h"

#include <string>
#include <string_view>
#include <vector>

namespace lumo {

class Prefs;
class SaveStore;
class TextLabel;

class SaveNotice : public Component {
public:
    static constexpr std::string_view kText =
        "Progress will not be saved this session: the save file could not be read or moved "
        "aside.";
    static constexpr std::string_view kPrefsUnreadableText =
        "Settings will not be saved this session: the preferences file could not be read. It "
        "was left as it is.";
    static constexpr std::string_view kPrefsKeptAsideText =
        "The preferences file could not be read, so settings are back to their defaults; the "
        "old file was kept beside it.";
    // Frame-clock seconds from the notice's first frame until it goes.
    static constexpr float kSeconds = 10;

    // What the player is told of members of the save file that were reset (paths as
    // SaveStore::ResetFields gives them).
    static std::string ResetText(const std::vector<std::string>& fields);

    // The notice on a canvas of its own in `scene`: a ribbon with the text along the bottom
    // of the screen; `row` 1, 2, ... stacks further notices above the first.
    static SaveNotice* Build(Scene& scene, std::string_view text = kText, int row = 0);
    // Every notice the save store and the preferences call for after start-up, stacked.
    static void BuildAll(Scene& scene, const SaveStore& store, const Prefs& prefs);

    TextLabel* Label() const { return label_; }

    void Start() override;
    void Update() override;

private:
    TextLabel* label_ = nullptr;
    double shownAt_ = 0;
};

}  // namespace lumo
