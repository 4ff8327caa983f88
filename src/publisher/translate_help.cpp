/*
 * Start copies the label's text and size and disables it; after the delay AddText builds the child
 * from those copies and the label's current style, and from then on LateUpdate carries over
 * changed text.
 */
#include "publisher/translate_help.h"

#include "platform/scene/scene.h"

namespace lumo {

void TranslateHelp::Start() {
    a = Object()->GetComponent<TextLabel>();
    font = Font::Load(kFontResource);
    if (a == nullptr) return;
    transtxt = a->Text();
    size = static_cast<int>(a->FontSize());
    a->SetEnabled(false);
    StartRoutine(AddTextLater());
}

StepRoutine TranslateHelp::AddTextLater() {
    co_await WaitSeconds{kDelaySeconds};
    AddText();
}

void TranslateHelp::AddText() {
    SceneObject* child = GetScene()->CreateObject(kOverlayName, Object());
    child->SetLocalPosition({0, 0});
    m_txt = child->AddComponent<PlainText>();
    m_txt->SetStretchToParent(true);
    m_txt->SetFontStyle(a->GetFontStyle());
    m_txt->SetFont(font);
    m_txt->SetColor(a->GetColor());
    m_txt->SetFontSize(static_cast<float>(size));
    m_txt->SetAlignment(b ? HorizontalAlign::Left : HorizontalAlign::Center, VerticalAlign::Middle);
    m_txt->SetSortingLayer(a->SortingLayerName());
    m_txt->SetSortingOrder(a->SortingOrder());
    m_txt->SetText(transtxt);
    // Comes last because the overlay's colour is read from this label above; cleared sooner, the
    // overlay would be transparent too.
    a->SetColor(Color::Clear());
}

void TranslateHelp::LateUpdate() {
    if (m_txt == nullptr || a == nullptr) return;
    if (m_txt->Text() != a->Text()) m_txt->SetText(a->Text());
}

}  // namespace lumo
