// Filling polygons into a TImage32: the canvas's exact-area rasteriser works out how much of each
// pixel the polygons cover under a fill rule, and a renderer decides what the covered pixels
// become (a colour blended over them, or their alpha cut down to the coverage for clipping).
// Gradient and image renderers derive from TCustomRenderer as well.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "trevix/image32/img32.h"
#include "trevix/image32/img32Vector.h"

namespace trevix {

enum TFillRule : uint8_t { frEvenOdd = 0, frNonZero = 1 };

class TCustomRenderer {
public:
    virtual ~TCustomRenderer() = default;
    // Binds the renderer to the image it paints; false when it cannot paint there.
    virtual bool Initialize(TImage32& target);
    // Paints the pixels x1 .. x2 (inclusive) of row y, pixel x1 + i covered by alpha[i] (0 .. 255).
    virtual void RenderProc(int32_t x1, int32_t x2, int32_t y, const uint8_t* alpha) = 0;
    // Whether the pixels of the drawing's rectangle that the polygons leave uncovered are handed
    // over too (with alpha 0); a clipping renderer needs them.
    virtual bool RendersUncovered() const { return false; }

protected:
    Tcolor32* row(int32_t y) { return image_->pixelRow(y); }
    TImage32* image_ = nullptr;
};

// A plain colour blended over the pixels by their coverage.
class TColorRenderer : public TCustomRenderer {
public:
    void SetColor(Tcolor32 colour) { colour_ = colour; }
    Tcolor32 Color() const { return colour_; }
    void RenderProc(int32_t x1, int32_t x2, int32_t y, const uint8_t* alpha) override;

private:
    Tcolor32 colour_ = 0xFF000000;
};

// Clipping: each pixel's alpha is scaled by its coverage, so uncovered pixels become transparent
// and edge pixels keep alpha in proportion to what is covered.
class TMaskRenderer : public TCustomRenderer {
public:
    void RenderProc(int32_t x1, int32_t x2, int32_t y, const uint8_t* alpha) override;
    bool RendersUncovered() const override { return true; }
};

// The renderers a drawing reuses, made once.
class TCustomRendererCache {
public:
    TColorRenderer& ColorRenderer() { return colour_; }
    TMaskRenderer& MaskRenderer() { return mask_; }

private:
    TColorRenderer colour_;
    TMaskRenderer mask_;
};

// Fills the polygons (each closed implicitly) into the image under the rule; a clipping
// renderer works inside clip (half-open, the image's bounds when empty). Polygons with a
// coordinate that is not finite are left out.
void DrawPolygon(TImage32& image, const TPathsD& polygons, TFillRule rule, TCustomRenderer& renderer,
                 const TRect& clip = TRect{});
void DrawPolygon(TImage32& image, const TPathsD& polygons, TFillRule rule, Tcolor32 colour,
                 TCustomRendererCache* cache = nullptr);

}  // namespace trevix
