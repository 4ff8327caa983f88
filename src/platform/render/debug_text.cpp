/*
 * Each Draw turns its arguments into a request and looks for an entry with an equal one, so
 * unchanged text reuses its rendering and texture from frame to frame. Draw flags the entry as
 * used; EndFrame, meant to follow a frame's draws, drops the unflagged entries and clears the
 * flags for the next round.
 */
#include "platform/render/debug_text.h"

#include <algorithm>

namespace lumo {

struct DebugText::Entry {
    explicit Entry(FontCache& fonts) : cache(fonts) {}
    TextRequest request;
    TextCache cache;
    std::unique_ptr<Texture> texture;
    uint64_t version = 0;
    bool used = false;
};

DebugText::DebugText(Renderer& renderer) : renderer_(renderer) {}

DebugText::~DebugText() = default;

void DebugText::Draw(std::string_view text, const Rect& box, int size, Color color,
                     HorizontalAlign horizontal, VerticalAlign vertical) {
    TextRequest request;
    request.text = std::string(text);
    request.style.size = std::max(size, 1);
    request.style.color = color;
    request.style.horizontal = horizontal;
    request.style.vertical = vertical;
    request.style.wrap = false;
    // Only the box's size, cut to whole pixels, goes into the request, so text that merely moves
    // keeps its entry and texture.
    request.box = {static_cast<int>(box.width), static_cast<int>(box.height)};
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const auto& e) { return e->request == request; });
    Entry* entry = nullptr;
    if (it == entries_.end()) {
        entries_.push_back(std::make_unique<Entry>(fonts_));
        entry = entries_.back().get();
        entry->request = request;
    } else {
        entry = it->get();
    }
    entry->used = true;
    const RenderedText& rendered = entry->cache.Render(request);
    if (rendered.image.width == 0 || rendered.image.height == 0) return;
    // A failed upload leaves the texture null, so the next Draw of this text tries again.
    if (!entry->texture || entry->version != rendered.version) {
        entry->texture = Texture::FromPixels(renderer_, rendered.image.rgba.data(),
                                             rendered.image.width, rendered.image.height);
        entry->version = rendered.version;
    }
    if (!entry->texture) return;
    renderer_.DrawTexture(*entry->texture, {box.x, box.y, static_cast<float>(rendered.image.width),
                                            static_cast<float>(rendered.image.height)});
}

void DebugText::EndFrame() {
    // Erasing must come before the flags are cleared, or the entries just drawn would go too.
    std::erase_if(entries_, [](const auto& e) { return !e->used; });
    for (auto& e : entries_)
        e->used = false;
}

}  // namespace lumo
