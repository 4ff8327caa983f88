/*
 * Builds one scene that shows sprites, masks, sorting, animation, text and a canvas, and moves it
 * in time with a looping tune. BuildGallery() makes the conductor first, and the builders then
 * store in it the animators and labels it has to drive. Each frame the conductor turns the audio
 * output time into a beat number; OnBeat() fires the animations and page turns once per whole
 * beat, while the porthole and the beat label are set in Update(). The tune alternates between two
 * sources so that its rounds can overlap.
 */
#include "scenes/dev/gallery_scene.h"

#include "platform/anim/anim.h"
#include "platform/app/app.h"
#include "platform/audio/audio.h"
#include "platform/files/files.h"
#include "platform/gfx/gfx.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"

#include <cmath>
#include <string>

namespace lumo {

// The gallery's animated objects and their states (the controllers in assets/anim/gallery/).
enum class GalleryHammer : int32_t {
    LUMO_STATE(GalleryHammer, Idle),
    LUMO_STATE(GalleryHammer, Hit),
    LUMO_STATE(GalleryHammer, SparkOn),
};
enum class GalleryNail : int32_t {
    LUMO_STATE(GalleryNail, Up),
    LUMO_STATE(GalleryNail, Hit),
    LUMO_STATE(GalleryNail, HitDeep),
    LUMO_STATE(GalleryNail, Bent),
};

namespace {

constexpr double kBpm = 110;  // the tempo of gallery_tune.score
// One beat lasts 60 / 110 = 0.545 s, so a round lasts about 8.73 s. Rounds are placed by this
// arithmetic and not by the clip's length, so both constants have to fit the recording.
constexpr double kTuneBeats = 16;
// OnBeat() cycles through this fixed number of pages, while the total on the label comes from
// PageCount(). The two agree as long as the dialogue breaks into three pages.
constexpr int kTextPages = 3;

constexpr Color kCream{0.957f, 0.945f, 0.871f, 1};
constexpr Color kGold{0.949f, 0.8f, 0.561f, 1};
constexpr Color kNight{0.149f, 0.157f, 0.29f, 1};

// Six lines, two for each page. Where the pages break depends on the text, the font size, the line
// spacing and the box set in BuildDialogue(), so a change to one of these can move the breaks.
const char* const kDialogue =
    "<b>第一页</b>：欢迎来到画廊！\n"
    "<b>Rich text</b>: <color=#E07A5F>colour</color>, <b>bold</b>, "
    "<color=#81B29AA0>see-through</color>.<br>"
    "<b>第二页</b>：节拍一到，锤子就<color=#E07A5F>落下</color>。\n"
    "<b>Page two</b>: long text is split into pages.\n"
    "<b>第三页</b>：中文和 Latin 在同一行里。\n"
    "<color=#3D5A80>SetPage(n) counts from 1, then the pages start again.</color>";

// Keeps time with the tune (the audio output clock) and drives the gallery on its beats.
class GalleryConductorScript : public Component {
public:
    // Update() and OnBeat() use these pointers without a null check, so all eight have to be
    // filled in before the first frame.
    AnimatorComponent* hammer = nullptr;
    AnimatorComponent* nail = nullptr;
    AnimatorComponent* birdLeft = nullptr;
    AnimatorComponent* birdRight = nullptr;
    TextLabel* dialogue = nullptr;
    TextLabel* pageNumber = nullptr;
    TextLabel* beatLabel = nullptr;
    SceneObject* porthole = nullptr;

    void Start() override {
        std::string error;
        auto clip = audio::LoadClipFile(files::AssetPath("audio/dev/gallery_tune.wav"), &error);
        if (!clip) {
            log::Error("Gallery: cannot load the tune: {0}", error);
        } else {
            // Both sources hold the same clip. If the load failed they stay invalid, and the
            // IsValid() checks let the gallery run on without the tune.
            for (auto& source : sources_) {
                source = GetApp().Audio().CreateSource();
                source.SetClip(clip);
                source.SetVolume(0.8f);
            }
        }
        // Every later beat and scheduled start is counted from this time. Round 0 is scheduled
        // here, which is why scheduledRound_ starts at 0.
        start_ = GetApp().Audio().OutputTime();
        if (sources_[0].IsValid()) sources_[0].PlayScheduled(start_);
    }

    void OnDestroy() override {
        for (auto& source : sources_) {
            if (source.IsValid()) GetApp().Audio().DestroySource(source);
        }
    }

    void Update() override {
        // Taken from the output time rather than from summed frame times, so a slow frame does not
        // leave the picture behind the tune. At start_ + 6 s it is 6 * 110 / 60 = 11.
        const double beat = (GetApp().Audio().OutputTime() - start_) * kBpm / 60.0;
        // The next round of the tune is scheduled a beat ahead, on the other source, so the
        // last chord rings out under the first notes.
        const int round = static_cast<int>(std::floor((beat + 1) / kTuneBeats));
        // At beat 15, (15 + 1) / 16 gives round 1, which goes to sources_[1] for start_ + 8.73 s;
        // at beat 31 round 2 goes back to sources_[0]. Comparing with scheduledRound_ keeps a
        // round from being scheduled again on the frames that follow.
        if (round > scheduledRound_ && sources_[round % 2].IsValid()) {
            scheduledRound_ = round;
            sources_[round % 2].PlayScheduled(start_ + round * kTuneBeats * 60.0 / kBpm);
        }
        const int whole = static_cast<int>(std::floor(beat));
        // A slow frame can pass more than one beat; the loop then calls OnBeat() for each of them
        // in order, so no step is skipped. Starting lastBeat_ at -1 makes beat 0 fire too.
        while (lastBeat_ < whole)
            OnBeat(++lastBeat_);
        // The porthole drifts across the stripes, two bars per sweep.
        porthole->SetLocalPosition(
            {static_cast<float>(std::sin(beat * 3.14159265 / 8.0)) * 1.5f, 0.25f});
        // Beats count from 0 inside and from 1 on the label: whole = 15 shows 16, and whole = 16
        // shows 1 again. The max keeps a negative beat from giving a number below 1.
        beatLabel->SetText(fmt::format("♪ gallery_tune · {0} bpm · beat {1}", kBpm,
                                       std::max(0, whole) % static_cast<int>(kTuneBeats) + 1));
    }

private:
    void OnBeat(int beat) {
        // Hammer: a hit on beats 1 and 3 of a bar, the nail going in; every other bar it bends.
        const int inBar = beat % 4;
        // Beats 0 to 3 form a plain bar and 4 to 7 a bent one. The nail goes Up, Hit, HitDeep in
        // the first (beats 0, 1, 3) and Up, Hit, Bent in the second (beats 4, 5, 7).
        const bool bentBar = (beat / 4) % 2 == 1;
        if (inBar == 0) AnimatorExtensions::SetState(*nail, GalleryNail::Up);
        if (inBar == 1 || inBar == 3) {
            AnimatorExtensions::SetState(*hammer, GalleryHammer::Hit);
            AnimatorExtensions::SetState(*hammer, GalleryHammer::SparkOn);
            GalleryNail next = bentBar && inBar == 3 ? GalleryNail::Bent
                               : inBar == 1          ? GalleryNail::Hit
                                                     : GalleryNail::HitDeep;
            AnimatorExtensions::SetState(*nail, next);
        }
        // Birds: the left one bops on every beat, the right one on even beats.
        birdLeft->GetAnimator().SetTrigger("Bop");
        if (beat % 2 == 0) birdRight->GetAnimator().SetTrigger("Bop");
        // The bubble turns a page every three beats.
        const int page = (beat / 3) % kTextPages + 1;
        // Beats 0 to 2 give page 1, 3 to 5 page 2, 6 to 8 page 3, and beat 9 page 1 again.
        dialogue->SetPage(page);
        pageNumber->SetText(fmt::format("{0} / {1}", page, dialogue->PageCount()));
    }

    audio::AudioSource sources_[2];
    double start_ = 0;
    int scheduledRound_ = 0;
    int lastBeat_ = -1;
};

SceneObject* Sprite(Scene& scene, const char* name, const char* sprite, Vec2 position,
                    SceneObject* parent = nullptr, int order = 0) {
    SceneObject* o = scene.CreateObject(name, parent);
    o->SetLocalPosition(position);
    auto* r = o->AddComponent<SpriteRenderer>(sprite);
    r->SetSortingOrder(order);
    return o;
}

// The default order of 50 is above that of the sprites here, which go up to 10. Callers that want
// a colour other than cream set it afterwards.
TextLabel* Label(Scene& scene, const char* name, std::string_view text, Vec2 position, float size,
                 SceneObject* parent = nullptr, int order = 50) {
    SceneObject* o = scene.CreateObject(name, parent);
    o->SetLocalPosition(position);
    auto* label = o->AddComponent<TextLabel>(text);
    label->SetFontSize(size);
    label->SetColor(kCream);
    label->SetSortingOrder(order);
    return label;
}

void BuildPanel(Scene& scene, const char* title, Vec2 centre) {
    Sprite(scene, "Panel", "gallery_panel", centre, nullptr, -10);
    Label(scene, "Caption", fmt::format("<b>{0}</b>", title), centre + Vec2{0, 1.78f}, 34);
}

void BuildMasks(Scene& scene, Vec2 centre) {
    BuildPanel(scene, "Sprite masks", centre);
    // The same stripes are drawn twice at one place, each copy visible only where the other is
    // not, so the masks seem to recolour a single picture.
    SceneObject* stripesOut =
        Sprite(scene, "StripesOutside", "gallery_stripes", centre + Vec2{0, -0.15f});
    auto* outside = stripesOut->GetComponent<SpriteRenderer>();
    outside->SetMaskInteraction(SpriteMaskInteraction::VisibleOutsideMask);
    outside->SetColor({0.55f, 0.58f, 0.72f, 1});
    SceneObject* stripesIn =
        Sprite(scene, "StripesInside", "gallery_stripes", centre + Vec2{0, -0.15f});
    stripesIn->GetComponent<SpriteRenderer>()->SetMaskInteraction(
        SpriteMaskInteraction::VisibleInsideMask);

    // A moving porthole and a small fixed one: where they overlap, both show.
    SceneObject* track = scene.CreateObject("PortholeTrack");
    // The track holds the panel's offset, so Update() can move the porthole in local units without
    // knowing where the panel is.
    track->SetLocalPosition(centre + Vec2{0, -0.15f});
    SceneObject* porthole = scene.CreateObject("Porthole", track);
    porthole->AddComponent<SpriteMask>("gallery_porthole_mask");
    SceneObject* ring = Sprite(scene, "Ring", "gallery_porthole_ring", {}, porthole, 5);
    (void)ring;
    SceneObject* small = scene.CreateObject("SmallPorthole");
    small->SetLocalPosition(centre + Vec2{1.55f, -0.75f});
    small->SetLocalScale({0.55f, 0.55f});
    small->AddComponent<SpriteMask>("gallery_porthole_mask");
    Sprite(scene, "SmallRing", "gallery_porthole_ring", {}, small, 5);
    Label(scene, "MaskNote", "inside: colour · outside: tinted", centre + Vec2{0, -1.72f}, 24);
}

void BuildSortingGroups(Scene& scene, Vec2 centre) {
    BuildPanel(scene, "Sorting groups", centre);
    // Each card is a frame (order 0) with a picture over it (order 1). Without groups the back
    // card's picture shows through the front card; with groups each card sorts as one.
    auto card = [&](const char* name, Vec2 at, bool grouped, int groupOrder) {
        SceneObject* root = scene.CreateObject(name);
        root->SetLocalPosition(at);
        root->SetLocalScale({0.82f, 0.82f});
        if (grouped) root->AddComponent<SortingGroup>()->SetSortingOrder(groupOrder);
        Sprite(scene, "Frame", "gallery_card_frame", {}, root, 0);
        Sprite(scene, "Photo", "gallery_card_photo", {0, 0.18f}, root, 1);
    };
    // Both pairs have the same shift from back to front, 0.75 right and 0.65 up, so their overlaps
    // can be compared.
    card("LooseBack", centre + Vec2{-1.7f, -0.35f}, false, 0);
    card("LooseFront", centre + Vec2{-0.95f, 0.3f}, false, 0);
    card("GroupBack", centre + Vec2{0.95f, -0.35f}, true, 0);
    card("GroupFront", centre + Vec2{1.7f, 0.3f}, true, 1);
    Label(scene, "LooseNote", "loose", centre + Vec2{-1.35f, -1.72f}, 24);
    Label(scene, "GroupNote", "grouped", centre + Vec2{1.35f, -1.72f}, 24);
}

void BuildHammer(Scene& scene, Vec2 centre, GalleryConductorScript* conductor) {
    BuildPanel(scene, "Animation: SetState", centre);
    Sprite(scene, "Block", "gallery_block", centre + Vec2{0.55f, -1.35f}, nullptr, 0);
    SceneObject* holder = scene.CreateObject("NailHolder");
    holder->SetLocalPosition(centre + Vec2{0.3f, -1.2f});
    // Order -1 puts the nail behind the block at 0, so the part driven in is hidden, yet in front
    // of the panel at -10.
    SceneObject* nail = Sprite(scene, "Nail", "gallery_nail", {}, holder, -1);
    nail->SetLocalScale({0.75f, 0.75f});
    conductor->nail = nail->AddComponent<AnimatorComponent>("gallery/nail");

    SceneObject* hammer =
        Sprite(scene, "Hammer", "gallery_hammer", centre + Vec2{-1.95f, 0.12f}, nullptr, 2);
    hammer->SetLocalRotation(24);
    SceneObject* spark = Sprite(scene, "Spark", "gallery_spark", {2.3f, -0.62f}, hammer, 3);
    spark->SetLocalScale({0.8f, 0.8f});
    conductor->hammer = hammer->AddComponent<AnimatorComponent>("gallery/hammer");
}

void BuildDialogue(Scene& scene, GalleryConductorScript* conductor) {
    const Vec2 centre{-3.55f, -3.05f};
    SceneObject* bubble = Sprite(scene, "Bubble", "gallery_bubble", centre, nullptr, 10);
    bubble->GetComponent<SpriteRenderer>()->SetFlipX(true);  // the tail points at the birds
    TextLabel* text = Label(scene, "Dialogue", kDialogue, centre + Vec2{0, 0.18f}, 38, nullptr, 11);
    text->SetColor({0.106f, 0.106f, 0.184f, 1});
    text->SetBoxSize({9.4f, 1.3f});
    // Page overflow lets SetPage() in OnBeat() show one part of the text at a time; the box size
    // sets how much fits.
    text->SetOverflow(TextOverflow::Page);
    text->SetAlignment(HorizontalAlign::Left, VerticalAlign::Middle);
    text->SetLineSpacing(1.1f);
    conductor->dialogue = text;
    TextLabel* page = Label(scene, "Page", "1 / 3", centre + Vec2{4.55f, -0.85f}, 26, nullptr, 11);
    page->SetColor({0.36f, 0.36f, 0.46f, 1});
    page->SetPivot({1, 0.5f});
    conductor->pageNumber = page;
}

void BuildBirds(Scene& scene, GalleryConductorScript* conductor) {
    SceneObject* left = Sprite(scene, "BirdLeft", "gallery_bird", {3.9f, -4.85f}, nullptr, 5);
    // Each bird has its own AnimatorComponent on the shared controller, so OnBeat() can trigger
    // them separately.
    conductor->birdLeft = left->AddComponent<AnimatorComponent>("gallery/bird");
    SceneObject* right = Sprite(scene, "BirdRight", "gallery_bird", {8.2f, -4.85f}, nullptr, 5);
    right->GetComponent<SpriteRenderer>()->SetFlipX(true);
    right->GetComponent<SpriteRenderer>()->SetColor({0.72f, 0.88f, 0.8f, 1});
    conductor->birdRight = right->AddComponent<AnimatorComponent>("gallery/bird");

    // A plain text component in a font loaded by resource name.
    SceneObject* plain = scene.CreateObject("PlainText");
    plain->SetLocalPosition({6.05f, -2.05f});
    auto* text = plain->AddComponent<PlainText>();
    text->SetFont(Font::Load("msyhl"));
    text->SetText("PlainText · font \"msyhl\" · 字体 <b>as written</b>");
    text->SetFontSize(26);
    text->SetColor(kGold);
    text->SetSortingOrder(50);
    conductor->beatLabel = Label(scene, "Beat", "♪", {6.05f, -2.65f}, 26);  // filled in every frame
}

void BuildGallery(Scene& scene) {
    SceneObject* cameraObject = scene.CreateObject("Main Camera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->SetBackgroundColor(kNight);
    Sprite(scene, "Backdrop", "gallery_backdrop", {}, nullptr, 0)
        ->GetComponent<SpriteRenderer>()
        ->SetSortingLayer("Background");

    SceneObject* conductorObject = scene.CreateObject("Conductor");
    // Created before the panels, because three of the builders take it and fill in its pointers.
    auto* conductor = conductorObject->AddComponent<GalleryConductorScript>();

    BuildMasks(scene, {-6.3f, 1.45f});
    // Found by path, so the names must match the ones in BuildMasks(), which has to run first.
    conductor->porthole = scene.Find("PortholeTrack/Porthole");
    BuildSortingGroups(scene, {0, 1.45f});
    BuildHammer(scene, {6.3f, 1.45f}, conductor);
    BuildDialogue(scene, conductor);
    BuildBirds(scene, conductor);

    // Screen-space title on a canvas (reference pixels from the viewport's centre).
    SceneObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* title = scene.CreateObject("Title", canvas);
    title->SetLocalPosition({0, 478});
    auto* label = title->AddComponent<TextLabel>(
        "<b>Lumo</b> · graphics gallery · <color=#F2CC8F>图形画廊</color>");
    label->SetFontSize(52);
    label->SetColor(kCream);
}

}  // namespace

void RegisterGalleryScene(App& app) {
    app.Scenes().Register("Gallery", BuildGallery);
}

}  // namespace lumo
