/*
 * Parses SVG text with librsvg and draws it through cairo into pixel buffers the caller supplies,
 * as straight RGBA or as coverage alone. Parse checks the root element, then keeps the text, the
 * viewBox size and the optional pivot. Rendering wraps the buffer in a cairo surface, and Draw
 * fills it using a librsvg handle that belongs to the calling thread, parsed from the kept text on
 * that thread's first use. The list of handles is the state threads share while drawing, and it is
 * guarded by a mutex. Both render methods convert cairo's layout in place once the surface is
 * gone.
 */
#include "platform/gfx/svg_document.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace lumo {

namespace {

RsvgHandle* AsHandle(void* p) {
    return static_cast<RsvgHandle*>(p);
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The text of the root element's start tag, "<svg ...>", skipping the prolog and comments.
std::string_view RootTag(std::string_view svg) {
    size_t at = 0;
    while ((at = svg.find('<', at)) != std::string_view::npos) {
        std::string_view rest = svg.substr(at);
        if (rest.starts_with("<!--")) {
            size_t end = svg.find("-->", at);
            if (end == std::string_view::npos) return {};
            at = end + 3;
            continue;
        }
        if (rest.starts_with("<?") || rest.starts_with("<!")) {
            // Steps past the opening marker alone; the search for the next '<' then passes over
            // the rest of the declaration.
            at += 2;
            continue;
        }
        // The first element is the root; only an <svg> root counts.
        size_t name = 1;
        while (name < rest.size() && !IsSpace(rest[name]) && rest[name] != '>' && rest[name] != '/')
            ++name;
        std::string_view tag = rest.substr(1, name - 1);
        // Accepts a namespace prefix too, as in "<svg:svg ...>".
        if (tag != "svg" && !tag.ends_with(":svg")) return {};
        // A '>' inside a quoted attribute value does not end the tag, so the open quote character
        // is tracked until its match.
        char quote = 0;
        for (size_t i = name; i < rest.size(); ++i) {
            char c = rest[i];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                return rest.substr(0, i + 1);
            }
        }
        return {};
    }
    return {};
}

}  // namespace

// Reads two numbers, parted by a comma or spaces, from the root tag: data-pivot="0.5, 1" gives
// {0.5, 1}. A missing attribute or a malformed value gives nullopt.
std::optional<Vec2> ReadSvgPivot(std::string_view svg) {
    std::string_view tag = RootTag(svg);
    constexpr std::string_view kName = "data-pivot";
    size_t at = 0;
    while ((at = tag.find(kName, at)) != std::string_view::npos) {
        // The name must start an attribute: in "my-data-pivot" a '-' comes before it, so the
        // search goes on.
        bool boundary = at > 0 && IsSpace(tag[at - 1]);
        size_t i = at + kName.size();
        // Moved on before the checks below, so that each continue resumes after this match instead
        // of finding it again.
        at = i;
        if (!boundary) continue;
        while (i < tag.size() && IsSpace(tag[i]))
            ++i;
        // Also turns down longer names such as "data-pivot-x", where '-' follows instead of '='.
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && IsSpace(tag[i]))
            ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return std::nullopt;
        char quote = tag[i++];
        size_t end = tag.find(quote, i);
        if (end == std::string_view::npos) return std::nullopt;
        std::string value(tag.substr(i, end - i));
        // strtof skips leading spaces but stops at a comma, which would leave the second number
        // unread.
        for (char& c : value) {
            if (c == ',') c = ' ';
        }
        char* next = nullptr;
        float x = std::strtof(value.c_str(), &next);
        if (next == value.c_str()) return std::nullopt;
        char* last = nullptr;
        float y = std::strtof(next, &last);
        if (last == next) return std::nullopt;
        while (*last && IsSpace(*last))
            ++last;
        // Anything left over voids the value: "0.5 1 2" gives no pivot rather than its first two
        // numbers.
        if (*last) return std::nullopt;
        return Vec2{x, y};
    }
    return std::nullopt;
}

SvgDocument::~SvgDocument() {
    for (auto& [thread, handle] : handles_)
        g_object_unref(AsHandle(handle));
}

namespace {

RsvgHandle* ParseHandle(std::string_view bytes, std::string* error) {
    GError* gerror = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(bytes.data()),
                                                   bytes.size(), &gerror);
    // The message is copied before the GError that owns it is freed.
    if (!handle && error) *error = gerror ? gerror->message : "unreadable SVG";
    if (gerror) g_error_free(gerror);
    return handle;
}

}  // namespace

std::unique_ptr<SvgDocument> SvgDocument::Parse(std::string_view bytes, std::string* error) {
    if (RootTag(bytes).empty()) {
        if (error) *error = "not an SVG drawing (no <svg> root element)";
        return nullptr;
    }
    RsvgHandle* handle = ParseHandle(bytes, error);
    if (!handle) return nullptr;
    std::unique_ptr<SvgDocument> doc(new SvgDocument());
    // Stored before the viewBox is checked, so the early return below releases the handle through
    // the document's destructor. It also serves this thread's later draws.
    doc->handles_.emplace_back(std::this_thread::get_id(), handle);
    gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
    RsvgLength width{}, height{};
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &width, &hasHeight, &height,
                                         &hasViewBox, &viewBox);
    // The viewBox gives the drawing its size, so one that is absent or has no area cannot be used.
    if (!hasViewBox || viewBox.width <= 0 || viewBox.height <= 0) {
        if (error) *error = "the root element has no viewBox";
        return nullptr;
    }
    // The document needs a copy of its own: other threads parse it again in ThreadHandle, after
    // the caller's bytes may be gone.
    doc->text_.assign(bytes);
    doc->viewBox_ = {static_cast<float>(viewBox.width), static_cast<float>(viewBox.height)};
    doc->pivot_ = ReadSvgPivot(bytes);
    return doc;
}

size_t SvgDocument::HandleCount() const {
    std::lock_guard lock(handlesMutex_);
    return handles_.size();
}

void* SvgDocument::ThreadHandle(std::string* error) const {
    const std::thread::id me = std::this_thread::get_id();
    {
        std::lock_guard lock(handlesMutex_);
        for (const auto& [thread, handle] : handles_) {
            if (thread == me) return handle;
        }
    }
    // Parsed outside the lock, so that threads meeting here parse side by side. A thread id
    // is only reused once its thread has ended, so a reused handle is never used twice at once.
    RsvgHandle* handle = ParseHandle(text_, error);
    if (!handle) return nullptr;
    // No second search is needed: entries are added under the calling thread's own id, so no other
    // thread can have added this one meanwhile.
    std::lock_guard lock(handlesMutex_);
    handles_.emplace_back(me, handle);
    return handle;
}

bool SvgDocument::Draw(void* target, Vec2 unitsToPixels, std::string* error) const {
    void* handle = ThreadHandle(error);
    if (!handle) return false;
    auto* surface = static_cast<cairo_surface_t*>(target);
    cairo_t* cr = cairo_create(surface);
    // The scale goes on the context, so a stretched picture is drawn stretched (the viewport
    // alone would keep the drawing's aspect ratio).
    cairo_scale(cr, unitsToPixels.x, unitsToPixels.y);
    // The viewport is in drawing units and the context scales it to pixels. A 200 x 100 viewBox at
    // a scale of {2, 1} covers 400 x 100 pixels.
    RsvgRectangle viewport{0, 0, viewBox_.x, viewBox_.y};
    GError* gerror = nullptr;
    bool ok = rsvg_handle_render_document(AsHandle(handle), cr, &viewport, &gerror);
    if (!ok && error) *error = gerror ? gerror->message : "cannot draw the SVG";
    if (gerror) g_error_free(gerror);
    cairo_destroy(cr);
    return ok;
}

bool SvgDocument::RenderAlpha(Vec2 unitsToPixels, int width, int height, PixelBuffer& alpha,
                              std::string* error) const {
    // Cairo's A8 rows are padded to four bytes; the picture's are not. Cairo draws into the
    // picture's own memory and the rows close up in place: a large mask is never held twice.
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, width);
    // Cairo blends onto what the buffer holds, so it must start out clear.
    alpha.assign(static_cast<size_t>(stride) * static_cast<size_t>(height), 0);
    // The surface borrows the buffer's memory without owning it, so the buffer must not be resized
    // until the surface is destroyed.
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(alpha.data(), CAIRO_FORMAT_A8, width, height, stride);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        if (error) *error = cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        return false;
    }
    const bool ok = Draw(surface, unitsToPixels, error);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    if (stride != width) {
        // Each row moves towards the front, never over a row still to be moved.
        for (int y = 1; y < height; ++y) {
            // Source and target can overlap, which memcpy does not allow. At width 5 and stride 8,
            // row 1 moves from bytes 8-12 to bytes 5-9.
            std::memmove(&alpha[static_cast<size_t>(y) * static_cast<size_t>(width)],
                         &alpha[static_cast<size_t>(y) * static_cast<size_t>(stride)],
                         static_cast<size_t>(width));
        }
        alpha.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    }
    // A drawing that fails partway may have left marks; the caller gets clear coverage instead.
    if (!ok) std::fill(alpha.begin(), alpha.end(), 0);
    return ok;
}

bool SvgDocument::Render(Vec2 unitsToPixels, int width, int height, PixelBuffer& rgba,
                         std::string* error) const {
    // Cairo draws straight into the picture's own memory, which is then turned into RGBA in
    // place: no second copy of a large picture.
    const int stride = width * 4;
    // Cairo returns -1 for a width it cannot handle. For the others the strides must agree, as the
    // rows are converted in place with no padding to close up.
    if (cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width) != stride) {
        if (error) *error = "picture too wide";
        return false;
    }
    rgba.assign(static_cast<size_t>(stride) * static_cast<size_t>(height), 0);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(rgba.data(), CAIRO_FORMAT_ARGB32,
                                                                   width, height, stride);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        if (error) *error = cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        return false;
    }
    bool ok = Draw(surface, unitsToPixels, error);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    if (!ok) {
        std::fill(rgba.begin(), rgba.end(), 0);
        return false;
    }
    for (int y = 0; y < height; ++y) {
        uint8_t* row = &rgba[static_cast<size_t>(y) * static_cast<size_t>(stride)];
        for (int x = 0; x < width; ++x) {
            // Cairo's pixels are premultiplied native-endian ARGB.
            uint8_t* out = row + static_cast<size_t>(x) * 4;
            uint32_t p;
            // Reads the whole pixel before its bytes are overwritten. As a native integer it has
            // alpha in the top eight bits on any byte order.
            std::memcpy(&p, out, 4);
            uint32_t a = p >> 24;
            if (a == 0) {
                std::memset(out, 0, 4);
                continue;
            }
            uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (a == 255) {  // most pixels of most drawings: nothing to divide
                out[0] = static_cast<uint8_t>(r), out[1] = static_cast<uint8_t>(g);
                out[2] = static_cast<uint8_t>(b), out[3] = 255;
                continue;
            }
            // Undoes the premultiplication, with a / 2 added to round to nearest: red 64 at alpha
            // 128 gives (16320 + 64) / 128 = 128. The cap covers a colour value above its alpha,
            // which would otherwise wrap round in a byte.
            out[0] = static_cast<uint8_t>(std::min(255u, (r * 255 + a / 2) / a));
            out[1] = static_cast<uint8_t>(std::min(255u, (g * 255 + a / 2) / a));
            out[2] = static_cast<uint8_t>(std::min(255u, (b * 255 + a / 2) / a));
            out[3] = static_cast<uint8_t>(a);
        }
    }
    return true;
}

}  // namespace lumo
