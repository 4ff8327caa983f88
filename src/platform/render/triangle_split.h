#pragma once
// Textured triangles made safe for SDL 2.26's software renderer. Its triangle filler samples the
// wrong texels once twice a triangle's area in pixels times its texel coordinates passes 2^29, as
// if that product were kept in 32 bits (noise, offset pieces, reads past the texture), so such
// triangles are cut into pieces small enough; affine maps stay affine, so the pieces draw the same
// picture. It also copies an axis-aligned quad whose texture is turned a quarter as if it were not
// turned; such quads are cut too. Used by the renderer on its software path only.

#include "platform/render/renderer.h"

#include <span>
#include <vector>

namespace lumo::render {

class TriangleSplitter {
public:
    // When some triangle of the drawing is too large, fills Vertices() and Indices() with the same
    // drawing in pieces and returns true; returns false when the drawing can go to SDL as it is
    // (also when its indices are not whole triangles in range: SDL refuses those itself).
    // Empty `indices` means consecutive vertex triples. The buffers are kept between calls.
    bool Split(std::span<const Vertex> vertices, std::span<const int> indices, int textureWidth,
               int textureHeight);

    std::span<const Vertex> Vertices() const { return vertices_; }
    std::span<const int> Indices() const { return indices_; }

    // Pieces per side of a cut triangle: at least 3 (see Cut), at most 64 (pathologically large
    // triangles stay wrong rather than cost without bound).
    static constexpr int kMinPieces = 3;
    static constexpr int kMaxPieces = 64;

private:
    void Cut(const Vertex& a, const Vertex& b, const Vertex& c, int pieces);

    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<float> weights_;  // i / pieces for i = 0 .. pieces
    float texelBiasU_ = 0;
    float texelBiasV_ = 0;
};

}  // namespace lumo::render
