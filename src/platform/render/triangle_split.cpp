#include "platform/render/triangle_split.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace lumo::render {

namespace {

// Twice a triangle's area in pixels times its largest texel coordinate: SDL 2.26 goes wrong from
// 2^29 (measured on squares and long strips at several turns). Half that leaves room for its
// rounding of both.
constexpr double kLimit = static_cast<double>(1 << 28);

uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f));
}

bool SameBytes(const Color& a, const Color& b) {
    return Byte(a.r) == Byte(b.r) && Byte(a.g) == Byte(b.g) && Byte(a.b) == Byte(b.b) &&
           Byte(a.a) == Byte(b.a);
}

double Need(const Vertex& a, const Vertex& b, const Vertex& c, float width, float height) {
    const double cross =
        std::abs(static_cast<double>(b.position.x - a.position.x) * (c.position.y - a.position.y) -
                 static_cast<double>(b.position.y - a.position.y) * (c.position.x - a.position.x));
    float texel = 0;
    for (const Vertex* v : {&a, &b, &c}) {
        texel = std::max({texel, std::abs(v->uv.x) * width, std::abs(v->uv.y) * height});
    }
    return cross * (static_cast<double>(texel) + 1);
}

// Whether b and d are the other two corners of the axis-aligned rectangle with diagonal a-c:
// 1 when b shares a's x, 2 when b shares a's y, 0 when they are not.
int Corners(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    if (b.x == a.x && b.y == c.y && d.x == c.x && d.y == a.y) return 1;
    if (b.x == c.x && b.y == a.y && d.x == a.x && d.y == c.y) return 2;
    return 0;
}

enum class Pair : int32_t { Triangles = 0, Copied = 1, CopiedWrongly = 2 };

// SDL draws triangles (a, b, c) and (a, c, d) that make an axis-aligned rectangle in one colour,
// with the diagonal a-c from top left to bottom right (either way), as a copy of the texture,
// never reaching its triangle filler. The copy is right when the texture's axes run along the
// picture's (flips included) and wrong when the texture is turned a quarter.
Pair Classify(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
    if (a.position.x == c.position.x || a.position.y == c.position.y) return Pair::Triangles;
    if ((a.position.x < c.position.x) != (a.position.y < c.position.y)) return Pair::Triangles;
    const int corners = Corners(a.position, b.position, c.position, d.position);
    const int texels = Corners(a.uv, b.uv, c.uv, d.uv);
    if (corners == 0 || texels == 0) return Pair::Triangles;
    if (!SameBytes(a.color, b.color) || !SameBytes(a.color, c.color) ||
        !SameBytes(a.color, d.color)) {
        return Pair::Triangles;
    }
    return texels == corners ? Pair::Copied : Pair::CopiedWrongly;
}

// On an edge one weight is zero, leaving a sum of two terms that comes out the same whichever of
// the two triangles sharing the edge computes it: their points there agree to the bit, no cracks.
Vec2 Mix(Vec2 a, Vec2 b, Vec2 c, float wa, float wb, float wc) {
    return {a.x * wa + b.x * wb + c.x * wc, a.y * wa + b.y * wb + c.y * wc};
}

float Biased(float uv, float bias) {
    return uv >= 0 && uv <= 1 ? std::min(uv + bias, 1.0f) : uv;
}

}  // namespace

bool TriangleSplitter::Split(std::span<const Vertex> vertices, std::span<const int> indices,
                             int textureWidth, int textureHeight) {
    const size_t count = indices.empty() ? vertices.size() : indices.size();
    if (count == 0 || count % 3 != 0) return false;
    for (const int i : indices) {
        if (i < 0 || static_cast<size_t>(i) >= vertices.size()) return false;
    }
    const auto at = [&](size_t k) -> const Vertex& {
        return vertices[indices.empty() ? k : static_cast<size_t>(indices[k])];
    };
    const auto pair = [&](size_t t) {
        if (indices.empty() || t + 6 > count || indices[t + 3] != indices[t] ||
            indices[t + 4] != indices[t + 2]) {
            return Pair::Triangles;
        }
        return Classify(at(t), at(t + 1), at(t + 2), at(t + 5));
    };
    const float width = static_cast<float>(textureWidth);
    const float height = static_cast<float>(textureHeight);
    double worst = 0;
    bool mustCut = false;
    for (size_t t = 0; t < count; t += 3) {
        const Pair p = pair(t);
        if (p == Pair::Copied) {
            t += 3;
            continue;
        }
        // Cut pieces never come in such pairs, so even a small one is cut.
        mustCut = mustCut || p == Pair::CopiedWrongly;
        worst = std::max(worst, Need(at(t), at(t + 1), at(t + 2), width, height));
    }
    if (worst <= kLimit && !mustCut) return false;

    // One number of pieces for the whole drawing, so that triangles sharing an edge cut it at the
    // same points.
    const int pieces =
        std::clamp(static_cast<int>(std::ceil(std::sqrt(worst / kLimit))), kMinPieces, kMaxPieces);
    weights_.resize(static_cast<size_t>(pieces) + 1);
    for (int i = 0; i <= pieces; ++i) {
        weights_[static_cast<size_t>(i)] = static_cast<float>(i) / static_cast<float>(pieces);
    }
    // SDL truncates texel coordinates; half a texel more makes that rounding for the new corners
    // (the drawing's own corners usually sit on whole texels and keep them).
    texelBiasU_ = textureWidth > 0 ? 0.5f / width : 0;
    texelBiasV_ = textureHeight > 0 ? 0.5f / height : 0;
    vertices_.clear();
    indices_.clear();
    for (size_t t = 0; t < count; t += 3) {
        if (pair(t) == Pair::Copied) {
            const int base = static_cast<int>(vertices_.size());
            for (const size_t k : {t, t + 1, t + 2, t + 5}) {
                vertices_.push_back(at(k));
            }
            for (const int k : {0, 1, 2, 0, 2, 3}) {
                indices_.push_back(base + k);
            }
            t += 3;
            continue;
        }
        Cut(at(t), at(t + 1), at(t + 2), pieces);
    }
    return true;
}

void TriangleSplitter::Cut(const Vertex& a, const Vertex& b, const Vertex& c, int pieces) {
    const int base = static_cast<int>(vertices_.size());
    // Point (i, j) has weight i / pieces on a and j / pieces on b; rows of equal i are stored in
    // turn, row i holding pieces - i + 1 points.
    for (int i = 0; i <= pieces; ++i) {
        for (int j = 0; i + j <= pieces; ++j) {
            const float wa = weights_[static_cast<size_t>(i)];
            const float wb = weights_[static_cast<size_t>(j)];
            const float wc = weights_[static_cast<size_t>(pieces - i - j)];
            Vertex v;
            v.position = Mix(a.position, b.position, c.position, wa, wb, wc);
            v.color = {a.color.r * wa + b.color.r * wb + c.color.r * wc,
                       a.color.g * wa + b.color.g * wb + c.color.g * wc,
                       a.color.b * wa + b.color.b * wb + c.color.b * wc,
                       a.color.a * wa + b.color.a * wb + c.color.a * wc};
            const Vec2 uv = Mix(a.uv, b.uv, c.uv, wa, wb, wc);
            v.uv = {Biased(uv.x, texelBiasU_), Biased(uv.y, texelBiasV_)};
            vertices_.push_back(v);
        }
    }
    const auto id = [&](int i, int j) { return base + i * (pieces + 1) - i * (i - 1) / 2 + j; };
    // The pieces pointing like the triangle first, then the others: from three pieces a side no
    // two in a row share an edge. SDL takes two triangles in a row that share an edge and have
    // axis-aligned sides for a rectangle to copy, even when together they make none, and then
    // leaves part of them undrawn.
    for (int i = 0; i < pieces; ++i) {
        for (int j = 0; i + j < pieces; ++j) {
            indices_.insert(indices_.end(), {id(i, j), id(i + 1, j), id(i, j + 1)});
        }
    }
    for (int i = 0; i + 1 < pieces; ++i) {
        for (int j = 0; i + j + 1 < pieces; ++j) {
            indices_.insert(indices_.end(), {id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)});
        }
    }
}

}  // namespace lumo::render
