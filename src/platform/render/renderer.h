#pragma once
// Drawing in window pixels over SDL's renderer: accelerated in a window, software when
// headless (no display needed). Everything visible goes through here.

#include "platform/math/math.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace lumo {

class Renderer;

namespace render {
class TriangleSplitter;
}

// A GPU image. Pixels are straight (not premultiplied) RGBA, row-major, top row first.
class Texture {
public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    static std::unique_ptr<Texture> FromPixels(Renderer& renderer, const uint8_t* rgba, int width,
                                               int height);
    // A texture to be filled by Update (its pixels are undefined until then).
    static std::unique_ptr<Texture> Create(Renderer& renderer, int width, int height);
    // A texture that can be drawn into (SetTarget).
    static std::unique_ptr<Texture> CreateTarget(Renderer& renderer, int width, int height);
    // A texture whose pixels are replaced often (Update).
    static std::unique_ptr<Texture> CreateStreaming(Renderer& renderer, int width, int height);

    // Replaces every pixel (straight RGBA rows, `pitch` bytes apart).
    void Update(const uint8_t* rgba, int pitch);
    // Replaces the pixels of a rectangle; `rgba` points at its top-left pixel.
    void Update(const uint8_t* rgba, int pitch, int x, int y, int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    SDL_Texture* Native() const { return texture_; }

private:
    Texture(SDL_Texture* t, int w, int h) : texture_(t), width_(w), height_(h) {}
    SDL_Texture* texture_;
    int width_;
    int height_;
};

struct Vertex {
    Vec2 position;  // pixels, origin top left
    Color color;
    Vec2 uv;  // 0..1
};

enum class BlendMode : int32_t { Alpha = 0, Additive = 1, Multiply = 2, None = 3 };

class Renderer {
public:
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    static std::unique_ptr<Renderer> CreateHeadless(int width, int height, std::string* error);
    static std::unique_ptr<Renderer> CreateForWindow(SDL_Window* window, bool vsync,
                                                     std::string* error);

    // Output size in pixels.
    int Width() const;
    int Height() const;
    bool Headless() const { return surface_ != nullptr; }

    void Clear(Color color);
    void SetClipRect(const Rect* pixels);  // null: no clip
    void FillRect(const Rect& pixels, Color color, BlendMode blend = BlendMode::Alpha);
    void DrawTexture(const Texture& texture, const Rect& pixels, Color tint = Color::White());
    // Triangles in window pixels. On the software renderer, textured triangles too large for its
    // texel arithmetic are drawn in smaller pieces (see triangle_split.h).
    void DrawGeometry(const Texture* texture, const std::vector<Vertex>& vertices,
                      const std::vector<int>& indices, BlendMode blend = BlendMode::Alpha);
    // The same without allocating: the renderer keeps its conversion buffers between calls.
    void DrawGeometry(const Texture* texture, std::span<const Vertex> vertices,
                      std::span<const int> indices, BlendMode blend = BlendMode::Alpha);
    // Draws into a target texture until SetTarget(nullptr).
    void SetTarget(Texture* target);

    void SetVSync(bool on);
    void Present();
    // Waits for the GPU to finish the frame (no frames queued ahead).
    void Flush();

    // The picture as straight RGBA rows, top first.
    std::vector<uint8_t> ReadPixels(int* width, int* height);
    bool SavePng(const std::filesystem::path& path, std::string* error);

    SDL_Renderer* Native() const { return renderer_; }

private:
    Renderer();
    void UseSoftwareFixes();
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // headless target
    SDL_Window* window_ = nullptr;
    bool software_ = false;  // SDL's software renderer: headless, or a window without acceleration
    std::unique_ptr<render::TriangleSplitter> splitter_;  // software only
    std::vector<uint8_t> vertexScratch_;                  // SDL vertices of the last DrawGeometry
};

// Writes straight RGBA rows as a PNG file.
bool WritePng(const std::filesystem::path& path, const uint8_t* rgba, int width, int height,
              std::string* error);

}  // namespace lumo
