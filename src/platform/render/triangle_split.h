#pragma once
// SDL's software triangle filler keeps a texel coordinate times the triangle's area in 32 bits:
// a textured triangle that is large both on screen and in the texture overflows it and samples
// the wrong texels (noise, offset pieces, reads outside the texture). This cuts such triangles
// into pieces small enough before they reach SDL. Affine maps stay affine, so the pieces draw the
// same picture. Used by the renderer on its software path only.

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
