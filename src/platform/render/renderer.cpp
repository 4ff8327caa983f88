/*
 * Draws through an SDL renderer onto a window or, when headless, onto a surface in memory, and
 * moves pixels between memory and textures. Both factories end in the same class; when SDL's
 * software renderer is in use they also turn on the splitter and the half-pixel shift that
 * DrawGeometry applies. Colours arrive as floats and are turned into bytes just before SDL gets
 * them. For a screenshot, SavePng takes the picture from ReadPixels and passes it to WritePng,
 * which converts it for cairo.
 */
#include "platform/render/renderer.h"

#include "platform/render/triangle_split.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace lumo {

namespace {

SDL_BlendMode ToSdl(BlendMode b) {
    switch (b) {
        case BlendMode::Alpha:
            return SDL_BLENDMODE_BLEND;
        case BlendMode::Additive:
            return SDL_BLENDMODE_ADD;
        case BlendMode::Multiply:
            return SDL_BLENDMODE_MOD;
        case BlendMode::None:
            return SDL_BLENDMODE_NONE;
    }
    return SDL_BLENDMODE_BLEND;
}

// Clamping first keeps the cast from wrapping: 1.2 gives 255, and 0.5 gives 127.5, rounded to 128.
uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f));
}

// A failed query counts as not software, which leaves the software fixes off.
bool IsSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

}  // namespace

// --- Texture

Texture::~Texture() {
    // SDL frees a renderer's textures together with it, so a Texture has to be destroyed before
    // its Renderer.
    if (texture_) SDL_DestroyTexture(texture_);
}

// Rows must be tightly packed: the pitch is width * 4, so a row 10 pixels wide takes 40 bytes.
// Gives null when SDL cannot create the texture.
std::unique_ptr<Texture> Texture::FromPixels(Renderer& renderer, const uint8_t* rgba, int width,
                                             int height) {
    SDL_Texture* t = SDL_CreateTexture(renderer.Native(), SDL_PIXELFORMAT_RGBA32,
                                       SDL_TEXTUREACCESS_STATIC, width, height);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, rgba, width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return std::unique_ptr<Texture>(new Texture(t, width, height));
}

std::unique_ptr<Texture> Texture::Create(Renderer& renderer, int width, int height) {
    SDL_Texture* t = SDL_CreateTexture(renderer.Native(), SDL_PIXELFORMAT_RGBA32,
                                       SDL_TEXTUREACCESS_STATIC, width, height);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return std::unique_ptr<Texture>(new Texture(t, width, height));
}

std::unique_ptr<Texture> Texture::CreateTarget(Renderer& renderer, int width, int height) {
    SDL_Texture* t = SDL_CreateTexture(renderer.Native(), SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_TARGET, width, height);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return std::unique_ptr<Texture>(new Texture(t, width, height));
}

std::unique_ptr<Texture> Texture::CreateStreaming(Renderer& renderer, int width, int height) {
    SDL_Texture* t = SDL_CreateTexture(renderer.Native(), SDL_PIXELFORMAT_RGBA32,
                                       SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return std::unique_ptr<Texture>(new Texture(t, width, height));
}

void Texture::Update(const uint8_t* rgba, int pitch) {
    SDL_UpdateTexture(texture_, nullptr, rgba, pitch);
}

void Texture::Update(const uint8_t* rgba, int pitch, int x, int y, int width, int height) {
    // An empty rectangle changes nothing, so it never reaches SDL.
    if (width <= 0 || height <= 0) return;
    SDL_Rect r{x, y, width, height};
    SDL_UpdateTexture(texture_, &r, rgba, pitch);
}

// --- Renderer

Renderer::Renderer() = default;

Renderer::~Renderer() {
    // The software renderer draws into surface_, so it goes before the surface does. The window is
    // not destroyed here; it stays with the caller.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

// On failure the half-built Renderer is released by its unique_ptr, which frees the surface if
// that was already made; `error` may be null.
std::unique_ptr<Renderer> Renderer::CreateHeadless(int width, int height, std::string* error) {
    std::unique_ptr<Renderer> r(new Renderer());
    r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!r->surface_) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    r->renderer_ = SDL_CreateSoftwareRenderer(r->surface_);
    if (!r->renderer_) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    r->UseSoftwareFixes();
    return r;
}

std::unique_ptr<Renderer> Renderer::CreateForWindow(SDL_Window* window, bool vsync,
                                                    std::string* error) {
    std::unique_ptr<Renderer> r(new Renderer());
    r->window_ = window;
    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    // Index -1 lets SDL pick the first driver that supports the flags. If there is none, the
    // software renderer is tried without vsync, and `error` then reports that second attempt.
    r->renderer_ = SDL_CreateRenderer(window, -1, flags);
    if (!r->renderer_) {
        r->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r->renderer_) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    // Asks SDL what it really created instead of relying on which of the two calls succeeded.
    if (IsSoftware(r->renderer_)) r->UseSoftwareFixes();
    return r;
}

// The flag and the splitter are set together because DrawGeometry uses splitter_ without a null
// check once software_ is true.
void Renderer::UseSoftwareFixes() {
    software_ = true;
    splitter_ = std::make_unique<render::TriangleSplitter>();
}

// While a target texture is set, SDL reports that texture's size, so the result follows SetTarget.
// It is 0 when the query fails.
int Renderer::Width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int Renderer::Height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void Renderer::Clear(Color c) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    SDL_RenderClear(renderer_);
}

void Renderer::SetClipRect(const Rect* pixels) {
    if (!pixels) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_Rect r{static_cast<int>(std::floor(pixels->x)), static_cast<int>(std::floor(pixels->y)),
               static_cast<int>(std::ceil(pixels->width)),
               static_cast<int>(std::ceil(pixels->height))};
    SDL_RenderSetClipRect(renderer_, &r);
}

void Renderer::FillRect(const Rect& p, Color c, BlendMode blend) {
    SDL_SetRenderDrawBlendMode(renderer_, ToSdl(blend));
    SDL_SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    SDL_FRect r{p.x, p.y, p.width, p.height};
    SDL_RenderFillRectF(renderer_, &r);
}

void Renderer::DrawTexture(const Texture& texture, const Rect& p, Color tint) {
    // SDL keeps the tint on the texture between draws, so it is set again each time, white
    // included.
    SDL_SetTextureColorMod(texture.Native(), Byte(tint.r), Byte(tint.g), Byte(tint.b));
    SDL_SetTextureAlphaMod(texture.Native(), Byte(tint.a));
    SDL_FRect r{p.x, p.y, p.width, p.height};
    SDL_RenderCopyF(renderer_, texture.Native(), nullptr, &r);
}

void Renderer::DrawGeometry(const Texture* texture, const std::vector<Vertex>& vertices,
                            const std::vector<int>& indices, BlendMode blend) {
    DrawGeometry(texture, std::span<const Vertex>(vertices), std::span<const int>(indices), blend);
}

void Renderer::DrawGeometry(const Texture* texture, std::span<const Vertex> vertices,
                            std::span<const int> indices, BlendMode blend) {
    if (vertices.empty()) return;
    // Untextured triangles have no texel arithmetic to go wrong and skip the splitter. After a
    // split the spans point into the splitter's own buffers, which hold until its next Split.
    if (software_ && texture &&
        splitter_->Split(vertices, indices, texture->Width(), texture->Height())) {
        vertices = splitter_->Vertices();
        indices = splitter_->Indices();
    }
    const size_t bytes = vertices.size() * sizeof(SDL_Vertex);
    // The scratch buffer only grows, so once it has held the largest drawing, later calls allocate
    // nothing here.
    if (vertexScratch_.size() < bytes) vertexScratch_.resize(bytes);
    auto* v = reinterpret_cast<SDL_Vertex*>(vertexScratch_.data());
    // SDL's software triangle filler samples half a pixel off from the accelerated renderers;
    // shifting its triangles by that much makes both pictures agree pixel for pixel (nearly).
    const float shift = software_ ? 0.5f : 0.0f;
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& s = vertices[i];
        v[i].position = {s.position.x + shift, s.position.y + shift};
        v[i].color = {Byte(s.color.r), Byte(s.color.g), Byte(s.color.b), Byte(s.color.a)};
        v[i].tex_coord = {s.uv.x, s.uv.y};
    }
    SDL_Texture* t = texture ? texture->Native() : nullptr;
    // Vertex colours carry all the tinting here, so a tint left by DrawTexture is reset to white
    // and opaque. Without a texture, SDL takes the blend mode from the renderer's draw state
    // instead.
    if (t) {
        SDL_SetTextureBlendMode(t, ToSdl(blend));
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, ToSdl(blend));
    }
    // With no indices, SDL takes the vertices in order, three to a triangle.
    SDL_RenderGeometry(renderer_, t, v, static_cast<int>(vertices.size()),
                       indices.empty() ? nullptr : indices.data(),
                       static_cast<int>(indices.size()));
}

void Renderer::SetTarget(Texture* target) {
    SDL_SetRenderTarget(renderer_, target ? target->Native() : nullptr);
}

void Renderer::SetVSync(bool on) {
    SDL_RenderSetVSync(renderer_, on ? 1 : 0);
}

void Renderer::Present() {
    // Headless drawing lands in surface_ itself, so there is nothing to show.
    if (!surface_) SDL_RenderPresent(renderer_);
}

void Renderer::Flush() {
    // Reading one pixel back makes the driver finish everything queued before it.
    uint32_t pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
}

// Reads the current target, so a target texture still set is what comes back. For a window, call
// it before Present, after which SDL no longer guarantees the back buffer's contents.
std::vector<uint8_t> Renderer::ReadPixels(int* width, int* height) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // The cast makes the whole product size_t: 30000 x 30000 x 4 is 3.6 billion, too much for an
    // int.
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    SDL_RenderFlush(renderer_);
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4);
    if (width) *width = w;
    if (height) *height = h;
    return rgba;
}

bool Renderer::SavePng(const std::filesystem::path& path, std::string* error) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba = ReadPixels(&w, &h);
    return WritePng(path, rgba.data(), w, h, error);
}

bool WritePng(const std::filesystem::path& path, const uint8_t* rgba, int width, int height,
              std::string* error) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Cairo reports failure through the surface's status, not by a null pointer, and even a failed
    // surface may be passed to destroy.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        if (error) *error = cairo_status_to_string(cairo_surface_status(s));
        cairo_surface_destroy(s);
        return false;
    }
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    // Cairo chooses the row length in bytes, so rows are found by its stride rather than by width
    // * 4.
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = rgba + (static_cast<size_t>(y) * width + x) * 4;
            // Cairo wants premultiplied native-endian ARGB.
            uint32_t a = p[3];
            // Red 200 at alpha 128 becomes 200 * 128 / 255 = 100, rounded down. Cairo divides by
            // alpha again when writing the PNG, so faint pixels lose colour precision, and at
            // alpha 0 the colour is gone.
            uint32_t r = p[0] * a / 255, g = p[1] * a / 255, b = p[2] * a / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    // Cairo must be told that the pixels were changed behind its back before it uses the surface
    // again.
    cairo_surface_mark_dirty(s);
    cairo_status_t status = cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
    if (status != CAIRO_STATUS_SUCCESS) {
        if (error) *error = cairo_status_to_string(status);
        return false;
    }
    return true;
}

}  // namespace lumo
