// Large textured quads on the software renderer of headless runs: turned, mirrored or straight,
// every pixel shows the texel the quad's transform puts there. Each texel of the test texture
// spells its own coordinates, so a wrong texel shows how far off it is.

#include "platform/render/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace lumo {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kTextureSize = 1024;
constexpr Vec2 kCentre{960, 540};

// Red and green are the low bytes of x and y, blue holds their high nibbles.
std::vector<uint8_t> CoordinateTexels(int size) {
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = static_cast<uint8_t>(x & 0xFF);
            p[1] = static_cast<uint8_t>(y & 0xFF);
            p[2] = static_cast<uint8_t>((x >> 8) | ((y >> 8) << 4));
            p[3] = 255;
        }
    }
    return rgba;
}

// Where a quad of the whole texture stands: turned about the picture's centre, scaled, and
// perhaps mirrored left to right.
struct Placement {
    const char* name;
    float degrees;
    float pixelsPerTexel;
    bool mirrored = false;
    bool exactAxes = false;  // whole quarter turns with exact zeros, as an unturned camera gives
    bool hairOff = false;    // the second corner one float step higher
};

struct Frame {
    float cos = 1, sin = 0, scale = 1, mirror = 1;
    bool hairOff = false;
};

Frame FrameOf(const Placement& p) {
    const double radians = p.degrees * std::numbers::pi / 180.0;
    Frame f;
    f.cos = static_cast<float>(p.exactAxes ? std::round(std::cos(radians)) : std::cos(radians));
    f.sin = static_cast<float>(p.exactAxes ? std::round(std::sin(radians)) : std::sin(radians));
    f.scale = p.pixelsPerTexel;
    f.mirror = p.mirrored ? -1.0f : 1.0f;
    f.hairOff = p.hairOff;
    return f;
}

Vec2 ToPixels(const Frame& f, Vec2 texel) {
    const float x = (texel.x - kTextureSize / 2.0f) * f.scale * f.mirror;
    const float y = (texel.y - kTextureSize / 2.0f) * f.scale;
    return {kCentre.x + f.cos * x - f.sin * y, kCentre.y + f.sin * x + f.cos * y};
}

Vec2 ToTexel(const Frame& f, Vec2 pixel) {
    const Vec2 d = pixel - kCentre;
    const float x = f.cos * d.x + f.sin * d.y;
    const float y = -f.sin * d.x + f.cos * d.y;
    return {x / (f.scale * f.mirror) + kTextureSize / 2.0f, y / f.scale + kTextureSize / 2.0f};
}

std::vector<Vertex> Quad(const Frame& f, Color color = Color::White()) {
    const float s = kTextureSize;
    const Vec2 texels[4] = {{0, 0}, {s, 0}, {s, s}, {0, s}};
    std::vector<Vertex> quad;
    for (const Vec2 t : texels) {
        quad.push_back({ToPixels(f, t), color, {t.x / s, t.y / s}});
    }
    if (f.hairOff) quad[1].position.y = std::nextafter(quad[1].position.y, 0.0f);
    return quad;
}

const std::vector<int> kQuadIndices = {0, 1, 2, 0, 2, 3};

class TurnedGeometry : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        renderer_ = Renderer::CreateHeadless(kWidth, kHeight, &error);
        ASSERT_TRUE(renderer_) << error;
        const std::vector<uint8_t> texels = CoordinateTexels(kTextureSize);
        texture_ = Texture::FromPixels(*renderer_, texels.data(), kTextureSize, kTextureSize);
        ASSERT_TRUE(texture_);
    }

    std::vector<uint8_t> Draw(const Texture& texture, const std::vector<Vertex>& vertices,
                              const std::vector<int>& indices) {
        renderer_->Clear(Color::Clear());
        renderer_->DrawGeometry(&texture, vertices, indices, BlendMode::None);
        int w = 0, h = 0;
        std::vector<uint8_t> pixels = renderer_->ReadPixels(&w, &h);
        EXPECT_EQ(w, kWidth);
        EXPECT_EQ(h, kHeight);
        return pixels;
    }

    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Texture> texture_;
};

TEST_F(TurnedGeometry, EveryPixelShowsTheTexelItsTransformPutsThere) {
    const Placement placements[] = {
        // Small enough for SDL's arithmetic, but SDL copies an axis-aligned quad whose texture
        // is turned a quarter as if it were not turned.
        {"mirrored and turned 90, small", 90, 0.25f, true, true},
        {"turned 90, small", 90, 0.25f, false, true},
        // Just too large, so the fewest pieces; straight but for one corner a hair off, as a
        // picture under a turned camera that turns it back comes out.
        {"nearly straight, just too large", 0, 0.55f, false, true, true},
        {"turned 30", 30, 1},
        {"turned 90", 90, 1},
        {"upside down", 180, 1},
        {"turned 200", 200, 1},
        {"turned 30, magnified past the picture", 30, 1.8f},
        {"turned 200, shrunk", 200, 0.75f},
        {"straight", 0, 1, false, true},
        {"straight, magnified", 0, 1.8f, false, true},
        {"mirrored", 0, 1, true, true},
        {"mirrored and turned 90", 90, 1, true, true},
        {"mirrored and turned 30", 30, 1, true},
    };
    // Nearest-texel sampling, vertices rounded to whole pixels: a texel or so either way. SDL's
    // faults are tens to hundreds of texels off, or nothing drawn.
    const float tolerance = 2.5f;
    for (const Placement& p : placements) {
        const Frame f = FrameOf(p);
        const std::vector<uint8_t> pixels = Draw(*texture_, Quad(f), kQuadIndices);
        const float margin = 2 + 1 / p.pixelsPerTexel;  // edge pixels may or may not be drawn
        int inside = 0, wrong = 0, missing = 0;
        float worst = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const Vec2 t = ToTexel(f, {x + 0.5f, y + 0.5f});
                if (t.x < margin || t.y < margin || t.x > kTextureSize - margin ||
                    t.y > kTextureSize - margin) {
                    continue;
                }
                ++inside;
                const uint8_t* px = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
                if (px[3] != 255) {
                    ++missing;
                    continue;
                }
                const float tx = static_cast<float>(px[0] | ((px[2] & 0x0F) << 8)) + 0.5f;
                const float ty = static_cast<float>(px[1] | ((px[2] >> 4) << 8)) + 0.5f;
                const float off = std::max(std::abs(tx - t.x), std::abs(ty - t.y));
                worst = std::max(worst, off);
                if (off > tolerance) ++wrong;
            }
        }
        ASSERT_GT(inside, 10000) << p.name;
        EXPECT_EQ(missing, 0) << p.name << ": pixels inside the quad not drawn";
        EXPECT_EQ(wrong, 0) << p.name << ": pixels more than " << tolerance
                            << " texels off, the worst by " << worst;
    }
}

TEST_F(TurnedGeometry, VertexColoursBlendAcrossTheWholeQuad) {
    // Large enough to be drawn in pieces, which still blend the corner colours as the whole quad
    // would: a white texture tinted from black at the top to red and green at the bottom.
    const std::vector<uint8_t> white(static_cast<size_t>(kTextureSize) * kTextureSize * 4, 255);
    auto plain = Texture::FromPixels(*renderer_, white.data(), kTextureSize, kTextureSize);
    ASSERT_TRUE(plain);
    const Frame f = FrameOf({"turned 30", 30, 1});
    std::vector<Vertex> quad = Quad(f);
    quad[0].color = {0, 0, 0, 1};
    quad[1].color = {0, 0, 0, 1};
    quad[2].color = {1, 0, 0, 1};
    quad[3].color = {0, 1, 0, 1};
    const std::vector<uint8_t> pixels = Draw(*plain, quad, kQuadIndices);
    int inside = 0, wrong = 0;
    for (int y = 0; y < kHeight; y += 3) {
        for (int x = 0; x < kWidth; x += 3) {
            const Vec2 t = ToTexel(f, {x + 0.5f, y + 0.5f});
            if (t.x < 4 || t.y < 4 || t.x > kTextureSize - 4 || t.y > kTextureSize - 4) continue;
            ++inside;
            // Both triangles share the diagonal from the top left: colour is linear on each.
            const float u = t.x / kTextureSize, v = t.y / kTextureSize;
            const float red = u <= v ? u : v;
            const float green = u <= v ? v - u : 0;
            const uint8_t* px = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
            if (std::abs(px[0] - red * 255) > 4 || std::abs(px[1] - green * 255) > 4 || px[2] != 0)
                ++wrong;
        }
    }
    ASSERT_GT(inside, 50000);
    EXPECT_EQ(wrong, 0);
}

// A large drawing is looked at before SDL checks it: a bad index must not be followed.
TEST_F(TurnedGeometry, IndicesOutsideTheVerticesDrawNothing) {
    const Frame f = FrameOf({"turned 30", 30, 1});
    const std::vector<uint8_t> pixels = Draw(*texture_, Quad(f), {0, 1, 2, 0, 2, 4});
    long drawn = 0;
    for (size_t i = 3; i < pixels.size(); i += 4) {
        drawn += pixels[i] != 0;
    }
    EXPECT_EQ(drawn, 0);
}

}  // namespace
}  // namespace lumo
