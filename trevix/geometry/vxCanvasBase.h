// What the geometry kernel asks of the canvas through which the application is drawing.
//
// Curve flattening cuts curves finer on finer devices, so it needs the current canvas's
// resolution. The drawing canvas (TvxCanvas) derives from TvxCanvasBase and answers with its
// own mapping; drawing code makes a canvas current before it flattens paths. While no canvas
// is current, one world unit counts as one pixel.
//
// The arc flattener lives here too: rounded corners of curve paths and every arc the canvas
// draws go through it, and it needs nothing of the canvas but its resolution.
#pragma once

#include <cstdint>
#include <limits>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TPs;

class TvxCanvasBase : public TObject {
public:
    // Device pixels per world unit along x, under the canvas's local transform (its mean scale).
    virtual double pixelsPerUnit() const = 0;
    // The device length of a world length under the larger scale factor of the local transform.
    virtual double worldLenMaxToDeviceF(double len) const = 0;
    // A world length (under the local transform's mean scale) as whole device pixels; by
    // default len * pixelsPerUnit rounded half up.
    virtual int32_t worldLenToDevice(double len) const;
    // A device length as a length in the local coordinates of the current transform; by
    // default len / pixelsPerUnit.
    virtual double deviceLenToLocal(double len) const;

    // Appends the elliptic arc about centre with radii rx, ry from angle start to angle end
    // (radians), counter-clockwise when ccw, else clockwise. The arc is cut into enough pieces
    // for the device; points closer than two device pixels to the previous one are left out,
    // but the first and the last point are always there. A radius below 1e-7 (or angles that
    // are not finite) appends only the centre.
    void appendArc(TPs& points, const TcoP& centre, double rx, double ry, double start, double end, bool ccw) const;
    // The quarter arc rounding the rectangle corner of handle code 4..7 (top-left, top-right,
    // bottom-left, bottom-right) at corner with radii rx, ry; counter-clockwise puts the smaller
    // angle first. Other codes append nothing.
    void appendCornerArc(TPs& points, int32_t cornerCode, bool ccw, double rx, double ry, const TcoP& corner) const;
    // How appendArc cuts an arc: n pieces of step radians from start, points closer than
    // spacing to the last left out; n below 0 for an arc that is only its centre.
    struct TarcPieces {
        int32_t n = -1;
        double start = 0, step = 0, spacing = 0;
    };
    TarcPieces arcPieces(double rx, double ry, double start, double end, bool ccw) const;
    // What the pieces follow from besides the arc: the canvas's resolution, the spacing, and the
    // device length of the last arc's length. Several arcs cut at once ask the canvas once.
    struct TarcScale {
        double pixelsPerUnit = 1, spacing = 0;
        double lastLength = std::numeric_limits<double>::quiet_NaN();
        int32_t lastPixels = 0;
    };
    TarcScale arcScale() const;
    TarcPieces arcPieces(double rx, double ry, double start, double end, bool ccw, TarcScale& scale) const;
    static void appendArcPieces(TPs& points, const TcoP& centre, double rx, double ry, const TarcPieces& pieces);
    // The pieces of a corner's arc (appendCornerArc), and its centre; for another code n is below
    // 0 and nothing is appended.
    TarcPieces cornerArcPieces(int32_t cornerCode, bool ccw, double rx, double ry, const TcoP& corner, TcoP& centre,
                               TarcScale& scale) const;
    // The same with the corner's radii taken from radii by the corner code.
    void appendCornerArcRadii(TPs& points, int32_t cornerCode, bool ccw, const TcornerRadii& radii,
                              const TcoP& corner) const;

    // Set while the canvas paints lit edges only; every flattened arc then gets 40 more pieces.
    bool edgeOnlyMode = false;
};

// The canvas being drawn into, or nullptr outside drawing.
TvxCanvasBase* vxCurrentCanvas();
// Makes canvas the current one (nullptr: none); returns the previous one. The caller keeps
// ownership.
TvxCanvasBase* setVxCurrentCanvas(TvxCanvasBase* canvas);
// The current canvas, or while there is none a stand-in that maps one world unit to one pixel.
const TvxCanvasBase& currentCanvasOrUnit();

// The current canvas's pixelsPerUnit, or 1 while no canvas is current.
double currentPixelsPerUnit();
// The current canvas's worldLenMaxToDeviceF(1), or 1 while no canvas is current.
double currentMaxPixelsPerUnit();

// Makes a canvas current for a scope and restores the previous one on leaving it, also when
// the drawing raises.
class TcurrentCanvasScope {
public:
    explicit TcurrentCanvasScope(TvxCanvasBase* canvas) : previous_(setVxCurrentCanvas(canvas)) {}
    ~TcurrentCanvasScope() { setVxCurrentCanvas(previous_); }
    TcurrentCanvasScope(const TcurrentCanvasScope&) = delete;
    TcurrentCanvasScope& operator=(const TcurrentCanvasScope&) = delete;

private:
    TvxCanvasBase* previous_;
};

}  // namespace trevix
