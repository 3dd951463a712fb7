// The polygon face list of a DIB canvas: the polygons of one drawing call in world coordinates,
// their device images (made on demand, shared by fill and stroke), and the two fill routes: a
// crisp integer scan-line filler at 1/256 pixel across (used where an opaque pen will cover the
// edges) and the anti-aliased route through the coverage rasteriser.
//
// A call sets the polygons, fills and/or strokes them and releases them.
#pragma once

#include <cstdint>

#include "trevix/canvas/vxCanvasVpr.h"
#include "trevix/canvas/vxDibPixels.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TfillStyle;
class TpenStyle;

// The fill of one call as the face list needs it: kind 1 none, 2 colour, 3 texture, 4 two-colour
// pattern, 5 linear and 6 radial gradient; style is handed back to the canvas for its filler.
struct TfaceFill {
    uint8_t kind = 1;
    Tcolor32 colour = 0;
    const TfillStyle* style = nullptr;
};

// The pen of one call: kind 0 none, 1 solid, 2 the dotted selection frame, further dash kinds;
// width in world units; style is handed back to the canvas for its stroke painters.
struct TfacePen {
    uint8_t kind = 0;
    double width = 0;
    const TpenStyle* style = nullptr;
};

// What the face list asks of its canvas. The DIB canvas implements it.
class TfaceListCanvas : public TfillerSource {
public:
    virtual TdibPixels& facePixels() = 0;
    // World points to device doubles, pixel centres on integers.
    virtual void worldPolyToDevice(const TcoPointArray& world, TcoPointArray& device) = 0;
    virtual double worldLenToDeviceF(double length) = 0;
    // The transform is a rotation with a uniform scale and no mirror.
    virtual bool transformIsSimilarity() = 0;
    // The canvas strokes device polygons as they are even for wide pens.
    virtual bool directStroke() = 0;
    virtual bool dirtyTracking() = 0;
    virtual void markDirty(const TRect& r) = 0;
    // Releases what fillerForFill prepared for the fill (a gradient strip it owns is freed).
    virtual void releaseFiller(const TfillStyle& fill) = 0;
    // The outline polygons of the current pen along one polygon (joins, caps, miter limit).
    virtual void penStrokeOutline(const TcoPointArray& world, const TcoPointArray& device, bool closed,
                                  TcoPointMatrix& outlines) = 0;
    // Paints a stroke; with no outlines the device polygon is stroked directly.
    virtual void fillStrokeOutline(const TcoPointArray& device, const TcoPointMatrix& outlines, bool closed) = 0;
};

class TpixFaceList : public TObject {
public:
    static constexpr uint8_t frWinding = 0;
    static constexpr uint8_t frAlternate = 1;

    explicit TpixFaceList(TfaceListCanvas& canvas);

    void setPolygon(const TcoPointArray& points, bool closed);
    // Flags of another length than the polygons are cut or padded with false (open).
    void setPolygons(const TcoPointMatrix& polygons, const TboolArray& flags);
    bool hasOpenPolygon() const;
    // smooth: anti-aliased; else crisp.
    void fill(const TfaceFill& fill, uint8_t fillRule, bool smooth);
    void stroke(const TfacePen& pen);
    void release();

    // The two device forms, made on first need.
    const TcoPointMatrix& devicePolygons();
    const TcoPointMatrixB4& coveragePolygons();

    const TcoPointMatrix& worldPolygons() const { return world_; }
    const TboolArray& closedFlags() const { return closed_; }

private:
    void fillCrisp(const TfaceFill& fill, uint8_t fillRule);
    void fillSmooth(const TfaceFill& fill, uint8_t fillRule);
    bool crispRangeOk();
    void markDirtyBounds(bool coverage);

    TfaceListCanvas& canvas_;
    TcoPointMatrix world_;
    TcoPointMatrix device_;
    TcoPointMatrixB4 coverage_;
    bool haveDevice_ = false;
    bool haveCoverage_ = false;
    TboolArray closed_;
};

}  // namespace trevix
