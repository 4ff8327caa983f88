/*
 * Checks that a label with the help component is hidden and redrawn as plain text in a child
 * object that keeps its text, colour and style. Overlay boots a test app, builds one styled label
 * and looks up the child the component adds. The tests move time with Frame or RunUntil and then
 * look for the child, which is absent for the first 0.1 s. Counter rewrites the label late in a
 * frame to show that the copy keeps up.
 */
#include "publisher/translate_help.h"

#include "platform/app/app.h"
#include "timing/timing_test_util.h"

#include <gtest/gtest.h>

#include <string>

namespace lumo {
namespace {

using timingtest::TimingApp;

// Writes a new text into a label every frame, after everything else has updated.
class Counter : public Component {
public:
    explicit Counter(TextLabel* label) : label_(label) {}
    // The overlay can match this frame's text only if it copies the label after an update of this
    // order.
    int UpdateOrder() const override { return 1000; }
    void Update() override { label_->SetText("count " + std::to_string(++count_)); }
    int count_ = 0;

private:
    TextLabel* label_;
};

struct Overlay {
    TimingApp t;
    SceneObject* object = nullptr;
    TextLabel* label = nullptr;
    TranslateHelp* help = nullptr;

    explicit Overlay(bool middleLeft = false) {
        EXPECT_TRUE(t.Boot());
        object = t.Create("Label");
        label = object->AddComponent<TextLabel>("你好");
        // The fraction tells truncation from rounding: 46.7 must give 46, where rounding would
        // give 47.
        label->SetFontSize(46.7f);
        label->SetColor(Color::Hex(0xB8562A));
        label->SetFontStyle(FontStyle::Bold);
        help = object->AddComponent<TranslateHelp>(middleLeft);
    }
    SceneObject* Child() const {
        for (SceneObject* c : object->Children())
            if (c->Name() == TranslateHelp::kOverlayName) return c;
        return nullptr;
    }
};

TEST(TranslateHelp, HidesTheLabelAndDrawsItsTextInTheOverlayFontAfterATenth) {
    Overlay o;
    o.t.Frame();
    EXPECT_FALSE(o.label->Enabled()) << "hidden from the start";
    EXPECT_EQ(o.Child(), nullptr) << "nothing drawn for the first 0.1 s";
    o.t.RunUntil(0.05);
    EXPECT_EQ(o.Child(), nullptr);
    o.t.RunUntil(0.15);
    SceneObject* child = o.Child();
    ASSERT_NE(child, nullptr);
    auto* text = child->GetComponent<PlainText>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text(), "你好");
    EXPECT_EQ(text->FontSize(), 46) << "the size truncated to whole pixels";
    EXPECT_EQ(text->GetColor(), Color::Hex(0xB8562A));
    EXPECT_EQ(text->GetFontStyle(), FontStyle::Bold);
    EXPECT_EQ(text->HorizontalAlignment(), HorizontalAlign::Center);
    EXPECT_EQ(text->VerticalAlignment(), VerticalAlign::Middle);
    EXPECT_TRUE(text->StretchToParent());
    ASSERT_NE(text->GetFont(), nullptr);
    EXPECT_EQ(text->GetFont()->Name(), "msyhl");
    // The label ends up clear while the overlay has the first colour, so the colour must be read
    // before it is cleared.
    EXPECT_EQ(o.label->GetColor(), Color::Clear());
}

TEST(TranslateHelp, AlignsMiddleLeftWhenAsked) {
    Overlay o(true);
    o.t.RunUntil(0.2);
    ASSERT_NE(o.Child(), nullptr);
    EXPECT_EQ(o.Child()->GetComponent<PlainText>()->HorizontalAlignment(), HorizontalAlign::Left);
}

TEST(TranslateHelp, FollowsAChangingLabelInTheSameFrame) {
    Overlay o;
    o.t.RunUntil(0.2);
    auto* counter = o.object->AddComponent<Counter>(o.label);
    auto* text = o.Child()->GetComponent<PlainText>();
    for (int i = 0; i < 5; ++i) {
        o.t.Frame();
        // A copy one frame late would still show "count 1" when count_ is 2.
        EXPECT_EQ(text->Text(), "count " + std::to_string(counter->count_));
    }
}

TEST(TranslateHelp, WithoutALabelItDoesNothing) {
    TimingApp t;
    ASSERT_TRUE(t.Boot());
    SceneObject* object = t.Create("Bare");
    object->AddComponent<TranslateHelp>();
    // Well past the 0.1 s delay, so a child made late would be seen.
    t.RunUntil(0.3);
    EXPECT_TRUE(object->Children().empty());
}

}  // namespace
}  // namespace lumo
