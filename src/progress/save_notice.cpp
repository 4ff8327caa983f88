#include "progress/save_notice.h"

#include "platform/app/app.h"
#include "platform/gfx/gfx.h"
#include "stage/ui_palette.h"

namespace lumo {

namespace {

constexpr const char* kLayer = "UI";
// Above the screens' own overlays.
constexpr int kCanvasOrder = 100;
constexpr Vec2 kPosition{0, -480};

}  // namespace

SaveNotice* SaveNotice::Build(Scene& scene) {
    SceneObject* root = scene.CreateObject("Save Notice");
    root->AddComponent<Canvas>()->SetSortingOrder(kCanvasOrder);
    SceneObject* ribbon = scene.CreateObject("Ribbon", root);
    ribbon->SetLocalPosition(kPosition);
    ribbon->SetLocalScale({1.3f, 0.85f});
    ribbon->AddComponent<SpriteRenderer>("ui/ui_tutorial_banner", kLayer, 0);

    SceneObject* textObject = scene.CreateObject("Text", root);
    textObject->SetLocalPosition(kPosition + Vec2{0, 6});
    auto* label = textObject->AddComponent<TextLabel>(kText);
    label->SetFontSize(25);
    label->SetColor(ui::kCream);
    label->SetBoxSize({1140, 64});
    label->SetWrap(true);
    label->SetAlignment(HorizontalAlign::Center, VerticalAlign::Middle);
    label->SetSortingLayer(kLayer);
    label->SetSortingOrder(2);

    auto* notice = root->AddComponent<SaveNotice>();
    notice->label_ = label;
    return notice;
}

void SaveNotice::Start() {
    shownAt_ = GetApp().Time().time;
}

void SaveNotice::Update() {
    if (GetApp().Time().time - shownAt_ >= kSeconds) Object()->Destroy();
}

}  // namespace lumo
