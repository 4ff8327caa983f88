#pragma once
// Fonts: found through the system's font configuration by family, opened once per pixel size
// and weight. The game's text face is "WenQuanYi Micro Hei" (Latin and CJK); the resource name
// "msyhl" that scene data uses stands for it.

#include "platform/text/text_layout.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lumo {

struct FontFile {
    std::string path;
    int index = 0;  // face within a collection (.ttc)
    bool operator==(const FontFile&) const = default;
};

// The installed font of a family (or resource name). Nothing when the family is not installed;
// generic families ("sans-serif", "serif", "monospace") take whatever the system prefers.
std::optional<FontFile> FindFont(std::string_view family);
std::optional<std::string> FindFontFile(std::string_view family);

// An opened face at one size and weight (opaque outside the text module).
struct FontFace;

// Owns the opened fonts. Main thread only.
class FontCache {
public:
    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The font of a family, looked up once; a missing family is logged once.
    std::optional<FontFile> Resolve(std::string_view family);
    // At most this many faces are open at once; the least recently used is closed first.
    static constexpr size_t kMaxOpenFaces = 24;

    // Opens on first use; nullptr when the file cannot be opened (logged once per file, not
    // per size and weight: a broken file is one fault for the player, however much text uses it).
    // The face stays valid until the next call.
    FontFace* Get(const FontFile& file, int pixelSize, bool bold);
    // Logs a font file that cannot be used, naming it; only its first fault is logged.
    void ReportBroken(const FontFile& file, std::string_view problem);
    size_t OpenCount() const;
    void Clear();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Measures with a font of the cache; a font that cannot be opened measures 0 wide.
class FontMetrics : public TextMetrics {
public:
    FontMetrics(FontCache& fonts, FontFile file) : fonts_(fonts), file_(std::move(file)) {}
    float Width(std::string_view utf8, bool bold, int pixelSize) override;
    float LineHeight(int pixelSize) override;

private:
    FontCache& fonts_;
    FontFile file_;
};

}  // namespace lumo
