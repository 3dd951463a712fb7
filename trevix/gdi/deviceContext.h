// The device context: the program's small stand-in for a graphics device interface. It keeps the
// drawing state (selected pen, brush and font, text colour, background, fill mode, graphics mode
// and world transform, page mapping, clip rectangles, current position, text alignment) and
// offers the drawing operations in logical coordinates. Each operation maps its geometry to
// device space and hands it to a backend:
//
//   - this base class measures, and draws text (FreeType glyphs) into a pixel target when it has
//     one; shapes and images need a backend that draws them;
//   - the DIB device context of the canvas draws everything into a pixel buffer, anti-aliased;
//   - the metafile recorder writes every call as an EMF record instead of drawing it;
//   - the printer's context paints through Qt.
//
// Device coordinates are pixels, x to the right and y downward. Integer positions of the API are
// pixels; the device points handed to backends have pixel centres on whole numbers (pixel x covers
// x - 0.5 .. x + 0.5), so a one-pixel line through (x, y) lies on that pixel's row. Colours are
// straight ARGB.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "trevix/foundation/vxTypes.h"
#include "trevix/gdi/fontCache.h"
#include "trevix/gdi/spanSink.h"

namespace trevix {

class TrunStamps;

// A picture handed to stretchPixels: straight ARGB, top row first, `stride` pixels a row.
struct ArgbImage {
    const uint32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
};

// ---- objects ------------------------------------------------------------------------------------

// Pen styles, end caps and joins.
inline constexpr uint32_t penSolid = 0;
inline constexpr uint32_t penDash = 1;
inline constexpr uint32_t penDot = 2;
inline constexpr uint32_t penDashDot = 3;
inline constexpr uint32_t penDashDotDot = 4;
inline constexpr uint32_t penNull = 5;
inline constexpr uint32_t penInsideFrame = 6;
inline constexpr uint32_t penUserStyle = 7;  // dashes of the pen's own lengths
inline constexpr uint32_t penAlternate = 8;  // every other pixel (cosmetic pens)
inline constexpr uint32_t penStyleMask = 0x0000000F;
inline constexpr uint32_t penEndcapRound = 0x00000000;
inline constexpr uint32_t penEndcapSquare = 0x00000100;
inline constexpr uint32_t penEndcapFlat = 0x00000200;
inline constexpr uint32_t penEndcapMask = 0x00000F00;
inline constexpr uint32_t penJoinRound = 0x00000000;
inline constexpr uint32_t penJoinBevel = 0x00001000;
inline constexpr uint32_t penJoinMiter = 0x00002000;
inline constexpr uint32_t penJoinMask = 0x0000F000;
inline constexpr uint32_t penGeometric = 0x00010000;

// A pen. A classic pen (not extended) has its width in logical units, and a width of 0 draws one
// device pixel wide; its ends and joins are round unless its style says otherwise. An extended
// pen is geometric (width in logical units) or cosmetic (one pixel). Dashes of a wide pen grow
// with its width.
struct Pen {
    uint32_t style = penSolid;
    int32_t width = 0;
    uint32_t color = 0xFF000000;
    bool extended = false;
    // The dash and gap lengths of a pen of the user style, alternately; logical units for a
    // geometric pen, pixels for a cosmetic one.
    std::vector<uint32_t> dashes = {};

    bool isNull() const { return (style & penStyleMask) == penNull; }
    bool operator==(const Pen&) const = default;
};

inline constexpr uint32_t brushSolid = 0;
inline constexpr uint32_t brushNull = 1;
inline constexpr uint32_t brushHatched = 2;

struct Brush {
    uint32_t style = brushSolid;
    uint32_t color = 0xFFFFFFFF;
    uint32_t hatch = 0;

    bool isNull() const { return style == brushNull; }
    bool operator==(const Brush&) const = default;
};

// The stock objects a fresh context has selected.
Pen stockBlackPen();
Pen stockNullPen();
Brush stockWhiteBrush();
Brush stockNullBrush();
LogFont stockSystemFont();

// ---- modes --------------------------------------------------------------------------------------

// Text alignment flags.
inline constexpr uint32_t textAlignTop = 0;
inline constexpr uint32_t textAlignUpdateCP = 1;  // text goes to the current position and moves it
inline constexpr uint32_t textAlignRight = 2;
inline constexpr uint32_t textAlignCenter = 6;
inline constexpr uint32_t textAlignBottom = 8;
inline constexpr uint32_t textAlignBaseline = 24;  // y is the baseline, not the top of the cell
inline constexpr uint32_t textAlignHorzMask = 6;
inline constexpr uint32_t textAlignVertMask = 24;

// Text output options.
inline constexpr uint32_t textOutOpaque = 2;  // fill the rectangle with the background colour
inline constexpr uint32_t textOutClipped = 4;  // clip to the rectangle given
inline constexpr uint32_t textOutGlyphIndex = 0x10;  // the text holds glyph indices

inline constexpr int32_t bkTransparent = 1;
inline constexpr int32_t bkOpaque = 2;

inline constexpr int32_t fillAlternate = 1;
inline constexpr int32_t fillWinding = 2;

inline constexpr int32_t gmCompatible = 1;
inline constexpr int32_t gmAdvanced = 2;

inline constexpr int32_t mmText = 1;
inline constexpr int32_t mmIsotropic = 7;
inline constexpr int32_t mmAnisotropic = 8;

inline constexpr int32_t arcCounterClockwise = 1;
inline constexpr int32_t arcClockwise = 2;

// How modifyWorldTransform combines.
inline constexpr int32_t mwtIdentity = 1;
inline constexpr int32_t mwtLeftMultiply = 2;
inline constexpr int32_t mwtRightMultiply = 3;

// Region kinds returned by getClipBox.
inline constexpr int32_t regionError = 0;
inline constexpr int32_t regionNull = 1;
inline constexpr int32_t regionSimple = 2;
inline constexpr int32_t regionComplex = 3;

// What a device is: its size in millimetres and pixels and its resolution.
struct DeviceCaps {
    int32_t horzSize = 0;  // mm
    int32_t vertSize = 0;
    int32_t horzRes = 0;  // pixels
    int32_t vertRes = 0;
    int32_t logPixelsX = 96;
    int32_t logPixelsY = 96;
};

// The screen as the program's reference device (metafiles record against it).
DeviceCaps screenDeviceCaps();
// The vertical resolution used for screen measures; 96 unless set at start-up.
int32_t screenPixelsPerInch();
void setScreenPixelsPerInch(int32_t ppi);

// ---- backends' input ----------------------------------------------------------------------------

// A pen in device space.
struct DevicePen {
    double width = 1;  // pixels
    uint32_t color = 0xFF000000;
    uint32_t endcap = penEndcapRound;
    uint32_t join = penJoinRound;
    double miterLimit = 10;  // the longest miter, in half widths from the joint
};

// Glyphs to draw: font at its logical height, placed by a linear map from glyph space (pixels
// of the logical font, y downward, the origin on the baseline) to device space.
struct GlyphRun {
    LogFont font;  // escapement already folded into the map
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1;  // glyph space -> device, linear part
    TcoP origin;  // device position of the first glyph's origin
    std::vector<uint32_t> glyphs;
    std::vector<TcoP> positions;  // glyph-space offsets of each glyph from the origin
    double width = 0;  // glyph-space advance of the whole run
    std::u16string text;  // the characters, when the run was given as text
    uint32_t color = 0xFF000000;
};

// ---- the context ------------------------------------------------------------------------------

class DeviceContext;
// Called by every device context while it is destroyed; the text layer's canvas pool installs it
// to drop the canvases bound to the context. nullptr removes it.
using DcDestroyedHook = void (*)(DeviceContext* dc);
void setDcDestroyedHook(DcDestroyedHook hook);

class DeviceContext {
public:
    DeviceContext();
    explicit DeviceContext(const TdibPixels& target);
    // Calls the destruction hook first, so nothing that cached this context keeps a dead pointer.
    virtual ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    virtual DeviceCaps deviceCaps() const;

    // ---- objects; selecting returns the one selected before
    const LogFont& font() const { return state_.font; }
    virtual LogFont selectFont(const LogFont& font);
    const Pen& pen() const { return state_.pen; }
    virtual Pen selectPen(const Pen& pen);
    const Brush& brush() const { return state_.brush; }
    virtual Brush selectBrush(const Brush& brush);

    // ---- attributes
    uint32_t textColor() const { return state_.textColor; }
    virtual void setTextColor(uint32_t argb);
    uint32_t bkColor() const { return state_.bkColor; }
    virtual void setBkColor(uint32_t argb);
    int32_t bkMode() const { return state_.bkMode; }
    virtual void setBkMode(int32_t mode);
    int32_t polyFillMode() const { return state_.polyFillMode; }
    virtual void setPolyFillMode(int32_t mode);
    int32_t arcDirection() const { return state_.arcDirection; }
    virtual void setArcDirection(int32_t direction);
    // Longer miters of geometric pens are cut off (beveled); a limit below 1 is refused.
    double miterLimit() const { return state_.miterLimit; }
    bool setMiterLimit(double limit);

    // Pixels added after every character.
    int32_t charExtra() const { return state_.charExtra; }
    void setCharExtra(int32_t extra) { state_.charExtra = extra; }

    uint32_t textAlign() const { return state_.textAlign; }
    // Returns the alignment set before.
    virtual uint32_t setTextAlign(uint32_t align);
    bool updatesCurrentPosition() const { return (state_.textAlign & textAlignUpdateCP) != 0; }

    // ---- coordinate spaces
    int32_t graphicsMode() const { return state_.graphicsMode; }
    // Returns the mode before, 0 for an unknown mode.
    virtual int32_t setGraphicsMode(int32_t mode);
    const TxForm& worldTransform() const { return state_.world; }
    // False (nothing changes) outside the advanced mode or for a singular transform.
    virtual bool setWorldTransform(const TxForm& x);
    virtual bool modifyWorldTransform(const TxForm& x, int32_t mode);

    int32_t mapMode() const { return state_.mapMode; }
    virtual void setMapMode(int32_t mode);
    TPoint windowOrg() const { return state_.windowOrg; }
    TPoint windowExt() const { return state_.windowExt; }
    TPoint viewportOrg() const { return state_.viewportOrg; }
    TPoint viewportExt() const { return state_.viewportExt; }
    virtual void setWindowOrg(int32_t x, int32_t y);
    // Extents count only in the isotropic and anisotropic modes; a zero extent is refused.
    virtual bool setWindowExt(int32_t x, int32_t y);
    virtual void setViewportOrg(int32_t x, int32_t y);
    virtual bool setViewportExt(int32_t x, int32_t y);

    // Logical to device: the world transform, the page mapping, then the placement set by a
    // metafile player around its records.
    TM33 logicalToDeviceMap() const;
    TcoP logicalToDevice(double x, double y) const;
    // False when the map cannot be inverted.
    bool deviceToLogical(double x, double y, TcoP& p) const;
    // The placement applied after the page mapping; the identity unless a player set it.
    const TM33& placement() const { return placement_; }
    void setPlacement(const TM33& a) { placement_ = a; }

    // ---- state stack
    // Pushes the state; returns the new depth, or 0 (nothing pushed) when the stack already
    // holds maxSaveDepth states.
    virtual int32_t saveDC();
    // Far deeper than any drawing nests; it bounds what a metafile of saves alone can hold.
    static constexpr int32_t maxSaveDepth = 4096;
    // A positive level restores that depth, a negative one goes back that many levels.
    virtual bool restoreDC(int32_t level);
    int32_t saveDepth() const { return static_cast<int32_t>(saved_.size()); }

    // ---- clipping, in device pixels: a set of disjoint rectangles, or none (no limit)
    virtual void setClipRect(const TRect& r);
    virtual void clearClip();
    // RGN_COPY with a list of rectangles; an empty list clips everything away.
    virtual void selectClipRects(const std::vector<TRect>& rects);
    // Intersects the clip with a logical rectangle (its device bounding box).
    virtual void intersectClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    bool hasClip() const { return state_.hasClip; }
    const std::vector<TRect>& clipRects() const { return state_.clip; }
    // The bounding box of what may be drawn: the clip within the target, the target without a
    // clip, the clip alone without a target. False when that is empty or unknown.
    bool clipBox(TRect& r) const;
    // The clip box in logical units (the bounding box of the device box mapped back) and the
    // kind of region; regionNull when nothing can be drawn.
    int32_t getClipBox(TRect& r) const;

    const TdibPixels& target() const { return target_; }
    void setTarget(const TdibPixels& t) { target_ = t; }
    // Where the glyph runs drawn into the target are stamped: the source gives the stamps of the
    // target's owner, or null while it keeps none.
    void setRunStamps(std::function<TrunStamps*()> source) { runStamps_ = std::move(source); }

    // ---- text measuring
    // The instance of the selected font; valid until the next font is resolved anywhere.
    FontInstance* fontInstance() const;
    bool textMetrics(TextMetrics& m) const;
    // False for a font without outlines.
    bool outlineMetrics(OutlineMetrics& m) const;
    // Width (the sum of the glyph advances and the extra spacing) and height (the cell height)
    // of a text in whole logical units.
    bool textExtent(const char16_t* text, int32_t count, int32_t& width, int32_t& height) const;
    // The glyph of each unit through the character map; a unit without a glyph gives 0xFFFF
    // when markMissing is set, else 0. The count of glyphs written, -1 on failure.
    int32_t glyphIndices(const char16_t* text, int32_t count, uint16_t* glyphs, bool markMissing) const;
    // The whole-unit advance of each character (glyph per character; the extra spacing added),
    // as text output spaces them without explicit advances.
    bool characterAdvances(const char16_t* text, int32_t count, std::vector<int32_t>& dx) const;

    // ---- drawing, logical coordinates
    const TPoint& currentPosition() const { return state_.position; }
    virtual void moveTo(int32_t x, int32_t y);
    virtual bool lineTo(int32_t x, int32_t y);
    virtual bool polyline(const TPoint* points, int32_t count);
    // Draws from the current position through the points and moves it to the last.
    virtual bool polylineTo(const TPoint* points, int32_t count);
    virtual bool polygon(const TPoint* points, int32_t count);
    virtual bool polyPolygon(const TPoint* points, const int32_t* counts, int32_t polygons);
    virtual bool polyPolyline(const TPoint* points, const int32_t* counts, int32_t polylines);
    // Cubic Bezier: a start point and three points per segment.
    virtual bool polyBezier(const TPoint* points, int32_t count);
    virtual bool polyBezierTo(const TPoint* points, int32_t count);
    virtual bool rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
    virtual bool ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // The elliptic arc in the box from the ray through start to the ray through end, in the arc
    // direction; chord closes it with a line, pie with the two radii.
    virtual bool arc(const TRect& box, TPoint start, TPoint end);
    virtual bool chord(const TRect& box, TPoint start, TPoint end);
    virtual bool pie(const TRect& box, TPoint start, TPoint end);
    // Fills a logical rectangle with a brush (no outline); right and bottom lie outside.
    virtual bool fillRect(const TRect& r, const Brush& brush);
    // Paints a rectangle with the selected brush (PATCOPY), black (BLACKNESS) or white
    // (WHITENESS); other raster operations are refused.
    virtual bool patBlt(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rop);

    // Draws text at (x, y), or at the current position (moving it by the text's width) when the
    // alignment says so; y is the top of the cell or, with baseline alignment, the baseline.
    // With textOutClipped the output is clipped to rect. False when no font can be had.
    bool textOut(int32_t x, int32_t y, uint32_t options, const TRect* rect, const char16_t* text, int32_t count) {
        return extTextOut(x, y, options, rect, text, count, nullptr);
    }
    // The same with explicit advances (dx, one per unit, logical) and, with textOutGlyphIndex,
    // glyph indices in place of characters.
    virtual bool extTextOut(int32_t x, int32_t y, uint32_t options, const TRect* rect, const char16_t* text,
                            int32_t count, const int32_t* dx);

    // Draws a part of a picture stretched over a logical rectangle.
    virtual bool stretchPixels(int32_t x, int32_t y, int32_t width, int32_t height, const ArgbImage& image,
                               int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight);
    // Where stretchPixels lays the picture: the part of the source inside the image and the
    // device parallelogram it covers (corners as drawDeviceImage takes them); false when no part
    // of the source lies in the image.
    bool imagePlacement(int32_t x, int32_t y, int32_t width, int32_t height, const ArgbImage& image, int32_t srcX,
                        int32_t srcY, int32_t srcWidth, int32_t srcHeight, TRect& source, TcoP corners[3]) const;

    // Fills (with the brush in the fill mode) and/or outlines (with the pen) figures given in
    // device space, as paths are drawn; closed[k] tells whether figure k is outlined closed.
    void drawDevicePath(const std::vector<TcoPointArray>& figures, const std::vector<bool>& closed, bool fill,
                        bool stroke);

    // Backends that buffer output draw it now.
    virtual void flush() {}

    // The device polygons of an ellipse box as drawing would use them (also for playback code
    // that draws arcs itself).
    static TcoPointArray ellipsePoints(double left, double top, double right, double bottom);

protected:
    // ---- the backend: device space, clipped to the clip rectangles by the backend
    virtual void fillDevicePolygons(const TcoPointMatrix& polygons, bool winding, uint32_t argb);
    virtual void strokeDevicePolylines(const TcoPointMatrix& lines, const std::vector<bool>& closed,
                                       const DevicePen& pen);
    // The default renders the glyphs into the pixel target.
    virtual void drawDeviceGlyphs(const GlyphRun& run);
    // The image's source rectangle placed on a device parallelogram: corners[0] is the image of
    // the source's top-left, corners[1] of its top-right, corners[2] of its bottom-left.
    virtual void drawDeviceImage(const ArgbImage& image, const TRect& source, const TcoP corners[3]);

    // The selected pen in device space; false for a null pen.
    bool devicePen(DevicePen& out) const;
    TcoPointArray toDevice(const TPoint* points, int32_t count) const;
    TcoPointArray toDevice(const TcoPointArray& logical) const;
    // Fills and/or outlines logical polygons with the selected brush and pen.
    void drawShape(const TcoPointMatrix& logical, bool closed, bool fill);
    // The clip rectangles a backend must honour, cut to the target when there is one; empty
    // when nothing is clipped away (then the backend's own bounds hold).
    bool effectiveClip(std::vector<TRect>& rects) const;
    // Lays text out into a glyph run at a logical position with the current alignment; the
    // position moves when the alignment says so.
    bool layoutRun(int32_t x, int32_t y, uint32_t options, const char16_t* text, int32_t count, const int32_t* dx,
                   GlyphRun& run);

    struct State {
        LogFont font;
        Pen pen;
        Brush brush;
        uint32_t textColor = 0xFF000000;
        uint32_t bkColor = 0xFFFFFFFF;
        int32_t bkMode = bkOpaque;
        int32_t polyFillMode = fillAlternate;
        int32_t arcDirection = arcCounterClockwise;
        double miterLimit = 10;
        int32_t charExtra = 0;
        uint32_t textAlign = textAlignTop;
        int32_t graphicsMode = gmCompatible;
        TxForm world;
        int32_t mapMode = mmText;
        TPoint windowOrg;
        TPoint windowExt{1, 1};
        TPoint viewportOrg;
        TPoint viewportExt{1, 1};
        bool hasClip = false;
        std::vector<TRect> clip;
        TPoint position;
    };
    State state_;

private:
    struct PlacedGlyph {
        uint32_t glyph;
        int32_t x;  // 26.6 from the start of the run
        int32_t y;  // 26.6 upward
    };
    // Glyphs of a text with their positions; the width of the run in 26.6 pixels.
    bool layout(FontInstance& fi, const char16_t* text, int32_t count, std::vector<PlacedGlyph>& out,
                int32_t& width) const;
    void fillTargetRect(const TRect& r, const TRect& clip, uint32_t argb);
    // The underline and the strike-out line of a run of glyphs, when its font has them.
    void drawRunDecorations(const GlyphRun& run, const std::vector<TRect>& clips, bool upright);
    void blendTarget(int32_t x, int32_t y, uint32_t argb, const TRect& clip);
    // Blends a glyph image with its top-left pixel at (left, top) into the part of the target
    // inside clip (which lies within the target).
    void blitGlyph(const GlyphImage& image, int32_t left, int32_t top, const TRect& clip, uint32_t argb);
    // One row y of that, x0 .. x1 - 1 of the target (within the image and the clip).
    void blitGlyphRow(const GlyphImage& image, int32_t left, int32_t top, int32_t y, int32_t x0, int32_t x1,
                      uint32_t argb);

    std::vector<State> saved_;
    TM33 placement_;
    TdibPixels target_;
    std::function<TrunStamps*()> runStamps_;
};

}  // namespace trevix
