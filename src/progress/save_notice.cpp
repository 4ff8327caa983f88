/*
 * Turns start-up problems with the saved files into short messages on screen. BuildAll asks the
 * save store and the preferences what went wrong, gathers one text for each problem, and has Build
 * lay them out as stacked ribbons. Each notice then times itself and destroys its own object. The
 * store must have finished loading first, since its answers are settled there.
 */
#include "progress/save_notice.h"

#include "platform/app/app.h"
#include "platform/gfx/gfx.h"
#include "platform/prefs/prefs.h"
#include "progress/progress_keys.h"
#include "progress/save_store.h"
#include "stage/ui_palette.h"

#include <algorithm>

namespace lumo {

namespace {

constexpr const char* kLayer = "UI";
// Above the screens' own overlays.
constexpr int kCanvasOrder = 100;
constexpr Vec2 kPosition{0, -480};
constexpr float kRowHeight = 90;

// The player's words for a member of the save file.
std::string Describe(std::string_view field) {
    if (field.starts_with("highScores.")) {
        std::string_view name = field.substr(std::string_view("highScores.").size());
        std::optional<Stage> stage = StageFromName(name);
        // An empty optional compares unequal to a stage, so an unrecognised name passes all three
        // tests and reaches the last return.
        if (stage == Stage::VezozeDera) return "the best verdict of Vezoze Dera";
        if (stage == Stage::DozederAdadovi) return "the best verdict of Dozeder Adadovi";
        if (stage == Stage::VezeVovEvode) return "the best verdict of Veze vov Evode";
        return "an entry for an unknown stage";
    }
    if (field == "highScores") return "the best verdicts";
    if (field == "completeTutorials") return "the finished tutorials";
    if (field == "introComplete") return "the stage select introduction";
    if (field == "demoComplete") return "the finished demo";
    if (field == "fullResults") return "the full results";
    if (field == "demoBest") return "the best complete run";
    if (field == "menuX" || field == "menuY") return "the stage select cursor";
    // The remaining path a read can report is "version". A new member of the save file needs its
    // own line above, or the player would be told the version was reset.
    return "the record's version";
}

}  // namespace

std::string SaveNotice::ResetText(const std::vector<std::string>& fields) {
    std::vector<std::string> said;
    for (const std::string& field : fields) {
        std::string words = Describe(field);
        // Compared by wording rather than by path: menuX and menuY share one phrase, which is said
        // once.
        if (std::find(said.begin(), said.end(), words) == said.end()) said.push_back(words);
    }
    std::string list;
    for (size_t i = 0; i < said.size(); ++i) {
        // The last item is joined with " and ", earlier ones with a comma: three items read "a, b
        // and c", two read "a and b".
        if (i > 0) list += i + 1 == said.size() ? " and " : ", ";
        list += said[i];
    }
    return "Part of the saved progress could not be read and was reset: " + list +
           ". Everything else was kept, and a copy of the old file is in the freezer folder.";
}

void SaveNotice::BuildAll(Scene& scene, const SaveStore& store, const Prefs& prefs) {
    std::vector<std::string> texts;
    // The log alone would leave the player believing the progress is kept.
    if (store.SavingBlocked()) texts.emplace_back(kText);
    if (!store.ResetFields().empty()) texts.push_back(ResetText(store.ResetFields()));
    if (prefs.LoadProblem() == Prefs::Problem::Unreadable) {
        texts.emplace_back(kPrefsUnreadableText);
    } else if (prefs.LoadProblem() == Prefs::Problem::KeptAside) {
        texts.emplace_back(kPrefsKeptAsideText);
    }
    // Rows follow the position in the list, so a problem that did not occur leaves no gap in the
    // stack.
    for (size_t row = 0; row < texts.size(); ++row) {
        Build(scene, texts[row], static_cast<int>(row));
    }
}

SaveNotice* SaveNotice::Build(Scene& scene, std::string_view text, int row) {
    SceneObject* root =
        scene.CreateObject(row == 0 ? "Save Notice" : "Save Notice " + std::to_string(row + 1));
    // Row 0 sits at y -480, row 1 at -390 and row 2 at -300.
    const Vec2 position = kPosition + Vec2{0, kRowHeight * static_cast<float>(row)};
    root->AddComponent<Canvas>()->SetSortingOrder(kCanvasOrder);
    SceneObject* ribbon = scene.CreateObject("Ribbon", root);
    ribbon->SetLocalPosition(position);
    ribbon->SetLocalScale({1.3f, 0.85f});
    ribbon->AddComponent<SpriteRenderer>("ui/ui_tutorial_banner", kLayer, 0);

    SceneObject* textObject = scene.CreateObject("Text", root);
    textObject->SetLocalPosition(position + Vec2{0, 6});
    auto* label = textObject->AddComponent<TextLabel>(text);
    label->SetFontSize(25);
    label->SetColor(ui::kCream);
    label->SetBoxSize({1140, 64});
    label->SetWrap(true);
    label->SetAlignment(HorizontalAlign::Center, VerticalAlign::Middle);
    label->SetSortingLayer(kLayer);
    label->SetSortingOrder(2);

    // Placed on the root because Update destroys the object it sits on, and the ribbon and text
    // were created under that root.
    auto* notice = root->AddComponent<SaveNotice>();
    notice->label_ = label;
    return notice;
}

void SaveNotice::Start() {
    shownAt_ = GetApp().Time().time;
}

void SaveNotice::Update() {
    // With a start at 5 seconds, the notice goes in the first update at 15 seconds or later.
    if (GetApp().Time().time - shownAt_ >= kSeconds) Object()->Destroy();
}

}  // namespace lumo
