#pragma once
// The graphics system of the app: sprite library, fonts, and the draw pass. Components register
// themselves while they are live; each frame that is drawn, the pass sorts every live graphic
// once (space, sorting groups, layer, order, first-shown order) and lets every camera, in depth
// order, draw those its culling mask takes, then its canvases, then its overlay.
// Sorting and drawing reuse their buffers: nothing is allocated per graphic in a steady frame.

#include "platform/gfx/sprite.h"
#include "platform/math/math.h"
#include "platform/render/renderer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace lumo {

class App;
class Camera;
class Canvas;
class FontCache;
class Graphic;
class RasterCache;
class Graphics;
class Scene;
class SceneObject;
class SortingGroup;
class SpriteMask;

// What a picture is wanted for: drawing its texture, reading its pixels (a masked sprite), or
// reading its coverage (a mask: one byte a pixel is kept).
enum class RasterUse : int32_t { Texture = 0, Pixels = 1, Mask = 2 };

// What one graphic is drawn with; built by the pass for each camera and space.
struct DrawContext {
    // The scale step a picture under `transform` is drawn at, per axis of its own.
    Vec2 RasterScaleFor(const Affine2& transform) const;
    // The scale a sprite's picture under `transform` is drawn at: the step above, clamped to
    // the sprite's largest picture and, in a window, to a picture size (graphics.cpp).
    Vec2 PictureScaleFor(const Sprite& sprite, const Affine2& transform) const;
    // Whether a sprite under `transform` (its space) can reach the viewport.
    bool Shows(const Sprite& sprite, const Affine2& transform) const;

    Renderer* renderer = nullptr;
    Graphics* graphics = nullptr;
    const Camera* camera = nullptr;
    const Canvas* canvas = nullptr;  // null: world space
    Affine2 toPixels;                // the graphic's space to window pixels
    float spriteUnit = 1;            // space units per sprite world unit (canvas: 100)
    float pixelsPerUnit = 100;       // window pixels per sprite world unit, exact
    float rasterBase = 100;          // viewport height / 10.8: where scale steps start
    float rasterScale = 100;         // pixelsPerUnit as a scale step (for text)
    Rect viewport;                   // pixels
    int64_t frame = 0;
    bool windowCap = false;  // pictures are kept to a size (a window; headless is exact)
    // The camera's zoom changed in the last few frames: its sprites are refined only when their
    // stand-ins would look soft, and once more when it settles.
    bool zooming = false;
    int itemLayer = 0;  // the layer and order masks compare (the outermost group's)
    int itemOrder = 0;
    std::array<Vertex, 4> quad{};
};

struct GraphicsStats {
    int cameras = 0;
    int graphics = 0;  // sorted this frame
    int drawn = 0;     // draw calls over all cameras
    int maskComposes = 0;
    int rastersIn = 0;       // pictures drawn by workers, taken in this frame
    int standIns = 0;        // sprites drawn from a picture at another scale
    size_t uploaded = 0;     // texture bytes uploaded
    size_t rasterBytes = 0;  // kept pictures and their textures
    size_t spareBytes = 0;   // textures of dropped pictures kept for reuse
    int pending = 0;         // pictures queued or being drawn by the workers
    int newTextures = 0;     // textures made (not reused) this frame
    int reusedTextures = 0;  // spare textures taken this frame
    bool held = false;       // a new scene's pictures were not ready: it was not drawn
};

class Graphics {
public:
    explicit Graphics(App& app);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    SpriteLibrary& Sprites() { return sprites_; }
    FontCache& Fonts() { return *fonts_; }
    App& GetApp() const { return app_; }

    // The draw pass (FramePass::Draw).
    void Draw();
    const GraphicsStats& LastFrameStats() const { return stats_; }

    // Whether an object is below a canvas (drawn in screen space).
    bool IsOnCanvas(const SceneObject* object) const { return CanvasOf(object) != nullptr; }
    // A raster's texture, uploaded on first use (null without a renderer).
    Texture* TextureOf(SpriteRaster& raster);
    // The picture to draw a sprite with under `transform` (the context's space). Exact pictures
    // (headless, or SetExactRasters) are waited for. Otherwise the exact picture if it is kept
    // and uploaded; else a worker is asked for it and the nearest kept one stands in (drawn
    // scaled), and a large texture is uploaded over a few frames.
    SpriteRaster& RasterFor(const SpriteHandle& sprite, const Affine2& transform,
                            const DrawContext& ctx, RasterUse use);
    bool ExactRasters() const { return exactRasters_; }
    void SetExactRasters(bool exact) { exactRasters_ = exact; }
    // Asks the workers for every picture the active scene's sprites, masks and animations can
    // show at the cameras' present scales (done on the first frame drawn of each scene). In a
    // window that includes objects still inactive since they were built, the pictures are kept
    // whatever the budget while the scene runs (stand-ins for any zoom), and the scene is held
    // back, a few milliseconds of waiting a frame, until the workers have them all (or about a
    // second has passed), so no frame stalls while they draw.
    void PrepareScene();
    // The masks live this frame, for renderers that ask.
    struct LiveMask {
        SpriteMask* mask;
        const Canvas* canvas;
    };
    const std::vector<LiveMask>& LiveMasks() const { return liveMasks_; }
    void CountMaskCompose() { ++stats_.maskComposes; }

    // --- Registration by the components themselves
    void Add(Graphic* g);
    void Remove(Graphic* g);
    void Add(Camera* c);
    void Remove(Camera* c);
    void Add(Canvas* c);
    void Remove(Canvas* c);
    void Add(SortingGroup* g);
    void Remove(SortingGroup* g);
    void Add(SpriteMask* m);
    void Remove(SpriteMask* m);
    // Releases every texture (before the renderer goes away).
    void ReleaseTextures();

private:
    struct SortKey {
        int32_t layer = 0;
        int32_t order = 0;
        uint64_t sequence = 0;
    };
    static constexpr int kMaxGroupDepth = 4;
    struct Item {
        Graphic* graphic = nullptr;
        const Canvas* canvas = nullptr;
        int32_t canvasOrder = 0;
        uint64_t canvasSequence = 0;
        std::array<SortKey, kMaxGroupDepth + 1> keys{};
    };
    static bool Before(const Item& a, const Item& b);
    void Collect();
    const Canvas* CanvasOf(const SceneObject* object) const;
    Camera* CanvasCamera(const Canvas* canvas) const;
    void DrawCamera(Camera& camera, int width, int height);
    DrawContext WorldContext(const Camera& camera, int width, int height) const;
    DrawContext ScreenContext(const DrawContext& world) const;
    bool Upload(SpriteRaster& raster, size_t maxBytes);
    // This frame's slice of a picture that has a stand-in, if the frame's uploads and new
    // textures leave room for it. True once all of it is up.
    bool UploadSlice(SpriteRaster& raster);
    // Uploads some of the pictures a held-back scene will show first.
    void UploadAhead();
    void KeepCacheStats(const RasterCache& cache);
    static void DropPixels(SpriteRaster& raster);
    static SpriteRaster& Ready(const Sprite& sprite, SpriteRaster& raster, RasterUse use);
    // Whether `camera`'s zoom is still changing (main thread; noted once per frame drawn).
    bool NoteZoom(const Camera& camera, float pixelsPerUnit, int64_t frame);

    App& app_;
    SpriteLibrary sprites_;
    std::unique_ptr<FontCache> fonts_;
    uint64_t nextSequence_ = 1;
    std::vector<Graphic*> graphics_;
    std::vector<Camera*> cameras_;
    std::vector<Canvas*> canvases_;
    std::vector<SortingGroup*> groups_;
    std::vector<SpriteMask*> masks_;
    // Per-frame buffers, kept between frames.
    std::vector<Item> items_;
    std::vector<Camera*> frameCameras_;
    std::vector<LiveMask> liveMasks_;
    std::vector<const SortingGroup*> groupChain_;
    GraphicsStats stats_;
    struct CameraZoom {
        const Camera* camera = nullptr;
        float pixelsPerUnit = 0;
        int64_t changedFrame = 0;
    };
    std::vector<CameraZoom> zooms_;
    struct AheadUpload {
        std::weak_ptr<const Sprite> sprite;
        Vec2 ppu;
    };
    std::vector<AheadUpload> aheadUploads_;  // of the scene prepared last
    bool exactRasters_ = false;
    const Scene* preparedScene_ = nullptr;
    double preparedLoadTime_ = -2;
    size_t uploadLeft_ = 0;    // texture bytes this frame may still upload
    size_t createdBytes_ = 0;  // bytes of textures made this frame
    int holdFrames_ = 0;       // frames a new scene may still be held back
};

}  // namespace lumo
