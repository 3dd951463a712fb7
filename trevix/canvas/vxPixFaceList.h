// The polygon face list of a DIB canvas: the polygons of one drawing call in world coordinates,
// their device images (made on demand, shared by fill and stroke), and the choice of route: fills
// go to the crisp filler (crispFill.h, where an opaque pen will cover the edges) or to the
// anti-aliased coverage rasteriser (vxCanvasVpr.h); strokes go to the canvas's line rasteriser,
// with outline records where the transform distorts the pen.
//
// A call sets the polygons, fills and/or strokes them and releases them.
#pragma once

#include <cstdint>

#include "trevix/canvas/vxCanvasVpr.h"
#include "trevix/canvas/vxDibLines.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/foundation/vxTypes.h"
#include "trevix/gdi/spanSink.h"

namespace trevix {

class TmadeOutline;
class TpixelStamps;

// The fill of one call as the face list needs it: its kind (a TfillKind, fkNone to fkRadial); style
// is handed back to the canvas for its filler.
struct TfaceFill {
    uint8_t kind = fkNone;
    Tcolor32 colour = 0;
    const TfillStyle* style = nullptr;
};

// The pen of one call: its kind (a TpenKind); width in world units; style is handed back to the
// canvas for its stroke painters.
struct TfacePen {
    uint8_t kind = pkNone;
    double width = 0;
    const TpenStyle* style = nullptr;
};

// What the face list asks of its canvas. The DIB canvas implements it.
class TfaceListCanvas : public TfillerSource {
public:
    virtual TdibPixels& facePixels() = 0;
    // World points to device doubles, pixel centres on integers.
    virtual void worldPolyToDevice(const TcoPointArray& world, TcoPointArray& device) = 0;
    // One world point on the device, as worldPolyToDevice maps it.
    virtual TcoP worldPointToDevice(const TcoP& world) {
        TcoPointArray device;
        worldPolyToDevice(TcoPointArray{world}, device);
        return device.empty() ? TcoP{} : device.front();
    }
    virtual double worldLenToDeviceF(double length) = 0;
    // The transform is a rotation with a uniform scale and no mirror.
    virtual bool transformIsSimilarity() = 0;
    // The canvas strokes device polygons as they are even for wide pens.
    virtual bool directStroke() = 0;
    virtual bool dirtyTracking() = 0;
    virtual void markDirty(const TRect& r) = 0;
    // Releases what fillerForFill prepared for the fill (a gradient strip it owns is freed).
    virtual void releaseFiller(const TfillStyle& fill) = 0;
    // The outline records of the current pen along one polygon: the stroke as the transform
    // distorts it, one record per point.
    virtual TsegmentOutlines penOutlineRecords(const TcoPointArray& world, const TcoPointArray& device,
                                               bool closed) = 0;
    // Strokes a device polygon with the current pen; outlines empty for constant-width mode, else
    // one per point.
    virtual void strokeDevicePolygon(const TcoPointArray& device, const TsegmentOutlines& outlines, bool closed) = 0;
    // The stamps of the canvas's repeated fills; null where the canvas keeps none.
    virtual TpixelStamps* repaintStamps() { return nullptr; }
    // Adds to the key being built everything worldPolyToDevice follows from, so that a key may
    // hold the world points in place of the device ones; false when the canvas cannot tell (its
    // fills are then not stamped).
    virtual bool addMappingKey(TpixelStamps&) { return false; }
};

// Whether the bound row blend gives an opaque pixel of the colour back as it is under the colour
// at every coverage (a fill over its own colour then changes nothing).
bool blendKeepsColour(Tcolor32 colour);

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
    // The stamp key of the smooth fill of the polygons, built in the canvas's stamps; false when
    // such a fill is not stamped.
    bool fillStampKey(const TfaceFill& fill, uint8_t fillRule);
    // The box of the pixels the smooth fill of the polygons may change; false when it is too
    // large for a stamp.
    bool fillStampBox(TRect& box);
    // The polygon set is outline's filled one: the stamp keys of its fills hold what the outline is
    // made from in place of its points (until release).
    void keyBy(const TmadeOutline& outline) { keyedBy_ = &outline; }
    // The stamp key of the smooth fill of outline, built before its points are made, in the
    // canvas's stamps; null when such a fill is not stamped. A fill of more points than a stamp is
    // kept for is not stamped once they are made: its key then finds no stamp.
    TpixelStamps* outlineFillKey(const TfaceFill& fill, uint8_t fillRule, const TmadeOutline& outline);

    // The two device forms, made on first need.
    const TcoPointMatrix& devicePolygons();
    const TcoPointMatrixB4& coveragePolygons();

    const TcoPointMatrix& worldPolygons() const { return world_; }
    const TboolArray& closedFlags() const { return closed_; }

private:
    // The stamps that serve the colour fill of the polygons, its key made; null when it is not
    // stamped.
    TpixelStamps* stampsFor(uint8_t fillRule, Tcolor32 colour);
    // The same with the key holding all but the shape.
    TpixelStamps* stampsOfShape(uint8_t fillRule, Tcolor32 colour);
    static void addOutlineKey(TpixelStamps& stamps, const TmadeOutline& outline);
    void fillCrisp(const TfaceFill& fill, uint8_t fillRule);
    void fillSmooth(const TfaceFill& fill, uint8_t fillRule);
    // Whether the pixel nearest the first point holds the colour.
    bool firstPixelHolds(const TdibPixels& dib, Tcolor32 colour);
    void markDirtyBounds(bool coverage);

    TfaceListCanvas& canvas_;
    TcoPointMatrix world_;
    TcoPointMatrix device_;
    TcoPointMatrixB4 coverage_;
    bool haveDevice_ = false;
    bool haveCoverage_ = false;
    TboolArray closed_;
    const TmadeOutline* keyedBy_ = nullptr;
};

}  // namespace trevix
