/*
 * Turns font family names into installed files through fontconfig, and files into open SDL2_ttf
 * faces that are cached by size and style. A family passes through FontCache::Resolve to FindFont,
 * and the resulting FontFile goes to FontCache::Get, which FontMetrics uses for measuring.
 * Failures are cached along with successes, so a missing family or broken file costs neither a new
 * search nor a new log line on each request. All cached state sits in Impl, so replacing that one
 * object resets everything.
 */
#include "platform/text/font.h"

#include "platform/log/log.h"
#include "platform/text/font_face.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <utility>

namespace lumo {

namespace {

// Sizes that failed to open, remembered before the list starts over.
constexpr size_t kMaxFailedSizes = 256;

struct Alias {
    std::string_view resource;
    std::string_view family;
};

// Font resource names of scene data and the families that stand for them here.
constexpr Alias kAliases[] = {{"msyhl", "WenQuanYi Micro Hei"}};

constexpr std::string_view kGenericFamilies[] = {"sans-serif", "sans", "serif", "monospace",
                                                 "mono"};

// Ignores case byte by byte. The sizes are compared first because std::equal takes its length from
// a alone and would read past a shorter b.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// SDL2_ttf is started once, on first need, and stays up for the process.
bool EnsureTtf() {
    // The outcome of the single attempt is kept: if it fails, later calls return false without
    // trying again.
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        ready = TTF_Init() == 0;
        if (!ready) {
            log::Error("Text: cannot start the font library: {0}", TTF_GetError());
        }
    });
    return ready;
}

}  // namespace

// Maps an alias first, so "msyhl" is searched as "WenQuanYi Micro Hei", then asks fontconfig for
// its best match and checks that it really is that family. Returns nothing for an empty name or
// when fontconfig cannot start.
std::optional<FontFile> FindFont(std::string_view family) {
    std::string name(family);
    for (const auto& alias : kAliases) {
        if (SameName(alias.resource, family)) {
            name = alias.family;
        }
    }
    if (name.empty() || !FcInit()) {
        return std::nullopt;
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    // FcFontMatch expects both substitutions to have been applied to the pattern: the user's
    // configuration rules, then defaults for whatever is still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) {
        return std::nullopt;
    }
    // Fontconfig always offers some font; only the asked-for family will do, unless any
    // sans-serif (say) was asked for.
    bool accepted = std::any_of(std::begin(kGenericFamilies), std::end(kGenericFamilies),
                                [&](std::string_view g) { return SameName(g, name); });
    FcChar8* matchedFamily = nullptr;
    // A font can carry several family names, for instance one per language, so each is compared
    // until one fits or the list ends.
    for (int i = 0;
         !accepted && FcPatternGetString(match, FC_FAMILY, i, &matchedFamily) == FcResultMatch;
         ++i) {
        accepted = SameName(reinterpret_cast<const char*>(matchedFamily), name);
    }
    std::optional<FontFile> found;
    FcChar8* file = nullptr;
    if (accepted && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        int index = 0;
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        // The file string belongs to match, so it has to be copied into the result before the
        // pattern is destroyed.
        found = FontFile{reinterpret_cast<const char*>(file), index};
    }
    FcPatternDestroy(match);
    return found;
}

std::optional<std::string> FindFontFile(std::string_view family) {
    auto font = FindFont(family);
    if (!font) {
        return std::nullopt;
    }
    return font->path;
}

struct FontCache::Impl {
    // The transparent comparator lets Resolve look up a string_view without building a string. An
    // empty optional records a family that was not found.
    std::map<std::string, std::optional<FontFile>, std::less<>> families;
    struct Face {
        std::unique_ptr<FontFace> face;
        uint64_t lastUse = 0;
    };
    // Keyed by path, face index, pixel size and bold. Bold is part of the key because the style is
    // set on the open font itself, so the two styles cannot share one.
    std::map<std::tuple<std::string, int, int, bool>, Face> faces;
    std::set<std::pair<std::string, int>> reported;  // files already named in the log
    std::set<std::tuple<std::string, int, int, bool>> failed;
    uint64_t uses = 0;

    ~Impl() {
        for (auto& [key, entry] : faces) {
            TTF_CloseFont(entry.face->font);
        }
    }
};

FontCache::FontCache() : impl_(std::make_unique<Impl>()) {}
FontCache::~FontCache() = default;

std::optional<FontFile> FontCache::Resolve(std::string_view family) {
    auto it = impl_->families.find(family);
    if (it == impl_->families.end()) {
        it = impl_->families.emplace(std::string(family), FindFont(family)).first;
        if (!it->second) {
            log::Error("Text: font {0} is not installed", family);
        }
    }
    return it->second;
}

// Returns an open face or null. The cache keeps ownership, and a later Get may evict the face, so
// use the pointer at once and do not store it.
FontFace* FontCache::Get(const FontFile& file, int pixelSize, bool bold) {
    auto key = std::make_tuple(file.path, file.index, pixelSize, bold);
    auto it = impl_->faces.find(key);
    if (it != impl_->faces.end()) {
        it->second.lastUse = ++impl_->uses;
        return it->second.face.get();
    }
    // A failure is remembered too, so the file is not tried again every frame.
    if (pixelSize <= 0 || impl_->failed.contains(key) || !EnsureTtf()) {
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFontIndex(file.path.c_str(), pixelSize, file.index);
    if (!font) {
        ReportBroken(file, std::string("cannot open it: ") + TTF_GetError());
        // Forgetting all failures at the limit keeps the set bounded; the cost is one more attempt
        // per size. The log stays quiet because reported is a separate set.
        if (impl_->failed.size() >= kMaxFailedSizes) impl_->failed.clear();
        impl_->failed.insert(key);
        return nullptr;
    }
    if (bold) {
        TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    }
    // Text that grows or shrinks on screen asks for a new size every frame; each open face holds
    // the file open, so only the most recently used stay.
    if (impl_->faces.size() >= kMaxOpenFaces) {
        // The lowest use number is the least recent: with faces last used at 3, 7 and 5, the one
        // at 3 is closed. This runs before the new face is inserted, so that one cannot be the
        // victim.
        auto oldest = std::min_element(
            impl_->faces.begin(), impl_->faces.end(),
            [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
        TTF_CloseFont(oldest->second.face->font);
        impl_->faces.erase(oldest);
    }
    Impl::Face entry{std::make_unique<FontFace>(FontFace{font}), ++impl_->uses};
    return impl_->faces.emplace(key, std::move(entry)).first->second.face.get();
}

void FontCache::ReportBroken(const FontFile& file, std::string_view problem) {
    // Keyed without size or style, so a file that fails at thirty sizes is logged once.
    if (!impl_->reported.emplace(file.path, file.index).second) {
        return;
    }
    log::Error("Text: font file {0} is broken ({1}); text in it is not drawn", file.path, problem);
}

size_t FontCache::OpenCount() const {
    return impl_->faces.size();
}

void FontCache::Clear() {
    // Destroying the old Impl closes its fonts and invalidates every face handed out. Remembered
    // failures go too, so missing families and broken files are tried and logged afresh.
    impl_ = std::make_unique<Impl>();
}

float FontMetrics::Width(std::string_view utf8, bool bold, int pixelSize) {
    FontFace* face = fonts_.Get(file_, pixelSize, bold);
    if (!face || utf8.empty()) {
        return 0;
    }
    std::string text(utf8);  // the library wants a terminated string
    int w = 0;
    int h = 0;
    if (TTF_SizeUTF8(face->font, text.c_str(), &w, &h) != 0) {
        return 0;
    }
    return static_cast<float>(w);
}

float FontMetrics::LineHeight(int pixelSize) {
    FontFace* face = fonts_.Get(file_, pixelSize, false);
    // Without a usable face the pixel size stands in, so lines still advance although Width
    // reports 0.
    return face ? static_cast<float>(TTF_FontLineSkip(face->font)) : static_cast<float>(pixelSize);
}

}  // namespace lumo
