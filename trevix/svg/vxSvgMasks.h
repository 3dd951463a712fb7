// Masks and clip paths: the two elements that are never drawn where they stand but cut what an
// element that names them draws into its layer.
//
// A mask draws its own content into a scratch image over the mask region and multiplies the
// layer's alpha by the content's alpha or luminance; outside the region nothing survives. When the
// element's matrix turns or skews the region, its outline is scan-converted once by a quad saver
// into one span per row, and only the pixels inside those spans are kept.
//
// A clip path gathers the outlines of its children, sorted by their clip rule, and the clip effect
// erases everything of the layer outside them.
#pragma once

#include <cstdint>

#include "trevix/image32/img32Draw.h"
#include "trevix/svg/vxSvgElements.h"
#include "trevix/svg/vxSvgPixelWalk.h"

namespace trevix {

// Paints nothing: records for each row of its rectangle the first and the last pixel that the
// polygons cover, (0, -1) for rows they do not reach.
class TglobalQuadSaver : public TCustomRenderer {
public:
    bool Initialize(TImage32& target) override;
    // Left and top raised to 0, right and bottom lowered to the target's size; one row each.
    void SetClipRect(const TRect& rect);
    void RenderProc(int32_t x1, int32_t x2, int32_t y, const uint8_t* alpha) override;
    // The rows from first to last (inclusive) that the outline does not reach.
    void RenderProcSkip(int32_t first, int32_t last);
    // The rasteriser reports every row, reached or not.
    bool RendersUncovered() const override { return true; }

    TRect rowRange{};
    int32_t firstRow = 0;
    TxRanges rows;

private:
    void SetSpan(int32_t y, int32_t x1, int32_t x2);
};

class TMaskElement : public TBaseElement {
public:
    using TBaseElement::TBaseElement;

    void LoadAttributes() override;
    bool ResolvesStyleAtLoad() const override { return true; }

    // Whether the element's box is needed: box units for the region (also user units without
    // both width and height) or for the content.
    bool NeedsObjectBox() const;
    // The region, device rectangle and outline for an element drawn with dd.
    void PrepareMask(const TDrawData& dd);
    // Multiplies the layer within the working rectangle by the mask content.
    void ApplyMask(TImage32& layer, const TDrawData& dd);
    // The span provider of the masking walk (context: the mask).
    static bool MaskRowSpans(void* context, uint8_t arg, TfilterRegion& walk);

    uint8_t maskType = 0;  // 0 luminance, 1 alpha
    uint32_t maskUnits = 0;  // 0: unset (box units)
    uint32_t maskContentUnits = 0;  // 0: unset (user units)
    TdRect objectBox;
    TdRect maskRect;
    TcoPointArray maskOutline;  // device corners of a turned or skewed region
    TxRanges rowSpans;
    TRect deviceRect{};
    TRect workRect{};
};

class TClipPathElement : public TShapeElement {
public:
    using TShapeElement::TShapeElement;

    void LoadAttributes() override;
    bool IsNonRendering() const override { return true; }
    // Gathers the children's outlines by their clip rule; mode 1 maps them through the clip
    // path's own transform.
    void GetPaths(const TDrawData& dd, uint8_t mode) override;
    bool IsCurved() const override { return true; }
    void ClearPaths() override;
    void ApplyOwnTransform() override;
    bool isBoundingBoxUnits() const;
    // Whether this clip path or the clip path that clips it measures the element's box.
    bool NeedsObjectBox() const;

    // A child with a clip path of its own: its outlines (in this clip path's space) are kept
    // apart, since that clip cuts them alone.
    struct TclippedChild {
        TcoPointMatrix paths;
        bool evenOdd = false;
        TClipPathElement* clipPath = nullptr;
        TdMatrix matrix;  // from the child's own space into this clip path's
        TdRect box;  // the child's box in its own space
    };

    uint32_t clipPathUnits = 0;  // 0: unset (user units)
    TcoPointMatrix evenOddOpenPaths;
    TcoPointMatrix evenOddClosedPaths;
    std::vector<TclippedChild> clippedChildren;
    // Raised while the clip path gathers its effect, so that a clip path reached again through
    // clip references does not recurse.
    bool gathering = false;
};

// The clip path's outlines in device space for an element drawn with dd; always true.
bool GetClipEffect(TClipPathElement& clipEl, const TDrawData& dd, TClipElEffect& effect);
// Erases everything of the image within rect that lies outside the clip outlines.
void ApplyClipEffect(TClipPathElement& clipEl, TImage32& image, const TClipElEffect& effect, const TRect& rect);

// The mask and clip parts of an element's group effects: found in dd, their box fitted, the
// layer's rectangle cut to them before the layer is faded, and the two applied after.
bool GetMaskClipEffects(TBaseElement& element, const TDrawData& dd, TGroupEffect& effect);
void FitMaskClipBounds(TBaseElement& element, TDrawData& dd, const TGroupEffect& effect);
void CutToMaskClip(TDrawData& dd, TRect& rect, const TGroupEffect& effect);
void ApplyMaskClip(TImage32& layer, TDrawData& dd, TRect& rect, const TGroupEffect& effect);

}  // namespace trevix
