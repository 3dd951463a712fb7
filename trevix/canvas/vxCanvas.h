// TvxCanvas, the abstract drawing surface. Every object, view, exporter and printer draws
// through it in world coordinates (doc units, y growing upward); the canvas maps them to device
// pixels (y growing downward) through its local transform, a world window, a scale, a scroll
// offset and the flip of the y axis:
//
//     device x = (x' - worldLeft) * scaleX - scrollX
//     device y = (worldTop - y') * scaleY - scrollY
//
// with (x', y') the point after the local transform. Integer results round half up (floor of
// v + 0.5). The abstract class owns the mapping, the clip, the state reset and the composite
// drawing (rounded rectangles, arcs, curve paths, marks, background restore) built on the
// primitives, which the concrete canvases supply.
//
// Lifetime of the drawing state: C++ does not dispatch virtual calls during construction and
// destruction, so the base constructor runs the base's own initState and resetTextState, and
// each concrete canvas sets up its own text state (its resetTextState) in its constructor and
// releases it (its freeTextState) in its destructor.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "trevix/foundation/vxTypes.h"
#include "trevix/geometry/vxCanvasBase.h"

namespace trevix {

class T2AT;
class TPs;
class TcurvePath;
class TpenStyle;
class TfillStyle;
class TfaceStyle;
class TfaceLighting;
class TvxFont;
class Tdib32Data;
class TpixelStamps;
struct TlineEndTrim;

// A closed outline told by what it is made from, made only when it is asked for: a canvas that
// keeps stamps of the calls that come again replays a face drawn before without its points.
class TmadeOutline {
public:
    // Adds to the stamp key being built every input of the outline but the canvas's mapping
    // (from world to device, which the canvas adds itself): on one mapping, two outlines of equal
    // keys have the same points, bit for bit.
    virtual void addKey(TpixelStamps& stamps) const = 0;
    // The outline as filled, and as stroked.
    virtual const TcoPointArray& filled() = 0;
    virtual const TcoPointArray& stroked() = 0;
    // A world point inside the outline, where one is known before it is made.
    virtual bool innerPoint(TcoP&) const { return false; }
    // A world rectangle that holds the outline, where one is known before it is made.
    virtual bool worldBox(TcoRect&) const { return false; }
    // A world rectangle whose corners are rounded by quarter ellipses of radii rx and ry (at most
    // half its sides) that holds the outline, where one is known before it is made.
    virtual bool roundedBox(TcoRect&, double& /*rx*/, double& /*ry*/) const { return false; }

protected:
    ~TmadeOutline() = default;
};

class TvxCanvas : public TvxCanvasBase {
public:
    // Zoom steps of the views.
    static constexpr double zoomStep = 1.1;
    static constexpr double zoomStepInverse = 1 / 1.1;
    static double percentToFactor(double x) { return x / 100; }
    static double factorToPercent(double x) { return x * 100; }

    // ---- fields
    bool rasterMarksDrawn = false;  // temporary marks were drawn
    bool drawingSymbols = false;  // edit symbols of a shape are being drawn
    TvxCanvas* bufferCanvas = nullptr;  // saved background; not owned
    std::unique_ptr<T2AT> transform;  // local transform before the mapping
    double worldLeft = 0;  // world point at the top-left device corner
    double worldTop = 0;
    double worldWidth = 0;  // world extent across the device
    double worldHeight = 0;
    int32_t deviceWidth = 0;
    int32_t deviceHeight = 0;
    double scaleX = 0;  // pixels per world unit
    double scaleY = 0;
    int32_t scrollX = 0;  // subtracted after scaling
    int32_t scrollY = 0;
    TRect visibleRect;  // set by updateView of the concrete canvas
    TRect clipRect;  // drawing stays inside it
    // The concrete canvas's text-output state; the base only resets it.
    bool textFlag1 = false;
    double textValue = -1.0;
    bool textFlag2 = false;
    // One-shot: the next textOut draws its text as one run, unsplit; the output clears it.
    bool noSplitText = false;
    bool clipLines = false;  // the line plotters clip each segment first
    double crispLineLimit = 3.0;  // thin axis-aligned strokes up to it are drawn crisp
    bool constantWidthLines = false;  // stroke with one device width under any transform
    double referenceLength = 0;
    double referenceDeviceLength = 0;
    double penScale = 1.0;  // factor for pens that scale with the canvas
    bool useExcludeRect = true;
    // Gives the rectangle (world coordinates of this canvas) that drawCanvasImage skips.
    std::function<void(TcoRect& rect)> onGetExcludeRect;

    TvxCanvas();
    ~TvxCanvas() override;
    TvxCanvas(const TvxCanvas&) = delete;
    TvxCanvas& operator=(const TvxCanvas&) = delete;

    // ---- local transform (objects bracket their drawing with these)
    // Saves the transform and lets obj concatenate its own local mapping.
    void localizeAT(TObject* obj, int32_t purpose);
    void localizeATFor(TObject* obj, int32_t purpose) { localizeAT(obj, purpose); }
    void restoreAT();

    // ---- device size and zoom
    bool mapWorldRect(const TcoRect& rect, int32_t w, int32_t h) { return setWorldWindow(w, h, rect); }
    bool mapWorldRectAtZoom(const TcoRect& rect, double z);
    bool setWorldWindow(int32_t w, int32_t h, const TcoRect& rect);
    void updateScales();

    // ---- device to world
    void deviceLenToLocalXY(double len, double& x, double& y) const;
    double deviceLenToLocalX(double len) const;
    double addDeviceLenToLocal(double v, double len) const;

    // ---- rectangles and point arrays
    TRect worldRectToDevice(const TcoRect& rect) const;
    void worldRectCornersToDevice(const TcoRect& rect, TPoint corners[4]) const;
    TRect worldRectBoundsToDevice(const TcoRect& rect) const;
    bool mapsToAxisRect(const TcoRect& rect) const;
    static void ensureMinPixelSize(TRect& r, int32_t n);
    TRect worldRectToPixels(const TcoRect& rect, int32_t n) const;
    TRect worldRectBoundsToPixels(const TcoRect& rect, int32_t n) const;
    void getClipWorldRect(TcoRect& rect) const;
    TpixPointArray worldPointsToDevice(const TcoPointArray& points) const;
    TcoPointArray worldPointsToDeviceF(const TcoPointArray& points) const;
    TcoPointArrayB4 worldPointsToPixelCentres(const TcoPointArray& points) const;
    double worldLenMaxPixelsPerUnit() const { return worldLenMaxToDeviceF(1.0); }
    double pixelsPerUnit() const override { return worldLenToDeviceF(1.0); }
    void applyDeviceAT() { getDeviceAT(*transform); }
    // The local transform and the world window map every finite point to a finite device point;
    // shapes are not flattened under a mapping that does not (a damaged doc's NaN or infinite
    // scale), as they would show nowhere.
    bool mapsFinitely() const;
    void applyInverseDeviceAT();

    // ---- pixel snapping
    void snapRectToPixels(const TcoRect& rect, TcoRect& result, double offset) const;
    void snapRectToPixelCentres(const TcoRect& rect, TcoRect& result) const { snapRectToPixels(rect, result, 0.5); }

    // ---- clip (the callers keep the saved rectangles, so clips nest)
    void pushClip(const TcoRect& worldRect, TRect& saved);
    void popClip(const TRect& saved) { clipRect = saved; }
    void resetClip();
    bool clipMayTouch(const TcoRect& worldRect) const;

    // ---- reference lengths and pens
    void setReferenceLength(double len);
    // The world length that now maps to the device length the reference had when it was set.
    double keptPixelLength() const;
    void applyPenScale(TpenStyle& pen) const;

    // ---- virtual operations: size, view and mapping
    virtual bool setDeviceSize(int32_t w, int32_t h);
    virtual bool acceptsDeviceSize(int32_t w, int32_t h);
    virtual bool resizeDevice(int32_t w, int32_t h);
    virtual int32_t nominalWidthPx() const;
    virtual int32_t nominalHeightPx() const;
    virtual double zoom() const;
    virtual void updateView();
    virtual void getVisibleWorldRect(TcoRect& rect) const;
    virtual void getVisibleWorldRectExact(TcoRect& rect) const;
    virtual void worldToDevice(double x, double y, int32_t& px, int32_t& py) const;
    int32_t worldLenToDevice(double len) const override;
    virtual void worldToDeviceF(double x, double y, double& px, double& py) const;
    virtual double worldLenToDeviceF(double len) const;
    virtual int32_t worldLenMaxToDevice(double len) const;
    double worldLenMaxToDeviceF(double len) const override;
    virtual void getDeviceAT(T2AT& at) const;
    virtual void deviceToWorld(int32_t px, int32_t py, double& x, double& y) const;
    virtual double deviceLenToWorld(int32_t len) const;
    virtual void deviceToLocal(int32_t px, int32_t py, double& x, double& y) const;
    double deviceLenToLocal(double len) const override;
    virtual void alignRectToPixels(const TcoRect& rect, TcoRect& result, bool adjustPen);
    virtual void resetState();
    virtual void initState();
    virtual void doneState();

    // ---- virtual operations: fill
    virtual void setFill(const TfillStyle& fill) = 0;
    virtual void setFillColor(Tcolor32 color) = 0;
    virtual void setFillTexture(Tdib32Data* bitmap, double x, double y, double scale) = 0;
    virtual void setFillColorMode(Tcolor32 color, uint8_t mode) = 0;
    virtual void setFillBounds(const TcoRect& rect, bool flag) = 0;
    virtual bool fillNeedsBounds();
    virtual void setFillRule(bool winding) = 0;

    // ---- virtual operations: pen
    virtual void setPen(const TpenStyle& pen) = 0;
    virtual void setPenColorWidth(Tcolor32 color, double width) = 0;
    virtual void setPenColor(Tcolor32 color);
    virtual void setPenDotted(Tcolor32 color, double width) = 0;
    virtual void setPenDashed(Tcolor32 color, double width) = 0;
    // A temporary pen of the unit-pattern kind, without colour.
    virtual void setPenKind2(double width);
    virtual void setPenKind2Default();
    virtual void setMarkPen(double width);
    virtual void setCapPen(Tcolor32 color, double width);
    virtual void setEdgeOnlyPen(bool flag, double width);
    virtual bool isPenVisible();
    virtual double penWidth();
    virtual void setPenWidth(double width);
    virtual void adjustThinPen();
    virtual void setPenInsideFrame(bool inside) = 0;
    virtual void setPenFillBounds(const TcoRect& rect, bool flag) = 0;
    virtual bool penHasFill();
    virtual void setPenBlendMode(uint8_t mode) = 0;
    virtual void setPenEdgeMode(uint8_t mode) = 0;
    virtual void setPenJoin(uint8_t join) = 0;
    virtual void setPenCap(uint8_t cap) = 0;
    virtual void setPenEdgeFlag(int32_t which, bool on);

    // ---- virtual operations: faces, fonts, lighting
    virtual void setFace(const TfaceStyle& face);
    virtual void setFillAndPen(const TfillStyle& fill, const TpenStyle& pen);
    // With the placement on rect where the pen paints a fill or the fill has a placement.
    virtual void setFaceForRect(const TfaceStyle& face, const TcoRect& rect, bool flag);
    virtual void setFillAndPenForRect(const TfillStyle& fill, const TpenStyle& pen, const TcoRect& rect, bool flag);
    virtual void setFontDefault(const TvxFont& font);
    virtual void setFont(const TvxFont& font, int32_t mode);
    virtual void setFontColor(Tcolor32 color);
    virtual void adjustFontWeight();
    virtual void setLightingGeometry(const TcoP& from, const TcoP& to, double angle);
    virtual void setLightingColors(Tcolor32 c1, Tcolor32 c2, Tcolor32 c3);
    virtual void setLightingLevel(double level);
    virtual void setLightingDepth(uint8_t kind, double depth, float factor);

    // ---- virtual operations: lines and rectangles
    virtual void line(double x1, double y1, double x2, double y2) = 0;
    // Whether line() with the current pen draws a segment along a row or a column, whose ends lie
    // on different pixels, as the pixels between its ends: then segments that meet or overlap on
    // one row or column draw the same as one segment from end to end. False where it may not.
    virtual bool drawsAxisLinesAsRuns() { return false; }
    virtual void vLine(double x, double y1, double y2) = 0;
    virtual void hLine(double x1, double x2, double y) = 0;
    virtual void polyline(const TcoPointArray& points) = 0;
    virtual void drawExpandKnob(bool plus, double x, double y, double r, double margin);
    virtual void drawEllipsisMark(double x1, double x2, double y, double dotSize) = 0;
    virtual void strokeRectFramePx(const TcoRect& rect);
    virtual void strokeRectFrame(const TcoRect& rect, bool cutCorners);
    virtual void strokeRectSidesW(bool left, bool top, bool right, bool bottom, const TcoRect& rect, bool cutCorners);
    virtual void strokeRectSides(bool left, bool top, bool right, bool bottom, const TcoRect& rect, bool cutCorners,
                                 bool pixelWidth) = 0;
    virtual void lineMode(uint8_t mode, double x1, double y1, double x2, double y2) = 0;
    virtual void polylineMode(const TcoPointArray& points, uint8_t mode) = 0;
    virtual void drawRect(const TcoRect& rect) = 0;
    virtual void drawRectQuad(const TcoP& p1, const TcoP& p2, const TcoP& p3, const TcoP& p4);
    virtual void fillRect(const TcoRect& rect) = 0;
    // Whether fillRect with the current fill paints the pixels of worldRectToPixels(rect, 1), each
    // in the fill's one opaque colour: then rectangles filled one after another draw the same as
    // one fill of their union, where that union is a rectangle. False where it may not.
    virtual bool fillsRectsAsOpaqueBoxes() { return false; }
    virtual void invertRect(const TcoRect& rect) = 0;
    virtual void tintRectFromBuffer(const TcoRect& rect) = 0;
    virtual void fillRectOpt(const TcoRect& rect, bool flag);
    virtual void clear(Tcolor32 color) = 0;
    virtual void strokeRect(const TcoRect& rect) = 0;
    // Two bands outside the rectangle: colour a, w2 wide, then colour b, w3 wide, the inner edge
    // w1 / 2 outside the rectangle's sides.
    virtual void drawTripleFrame(const TcoRect& rect, Tcolor32 a, double w1, double w2, double w3, Tcolor32 b) = 0;
    virtual void strokeRectMode(const TcoRect& rect, uint8_t mode) = 0;

    // ---- virtual operations: ellipses, circles, polygons, paths
    virtual void drawEllipse(const TcoRect& rect) = 0;
    virtual void drawCircle(double x, double y, double r) = 0;
    virtual void drawCirclePt(const TcoP& p, double r);
    virtual void drawCircleInRect(const TcoRect& rect);
    virtual void drawRing(const TcoRect& rect);
    virtual void drawRingXYR(double x, double y, double r);
    virtual void drawRingPt(const TcoP& p, double r);
    virtual void drawCircleClipped(double x, double y, double r);
    virtual void fillEllipse(const TcoRect& rect) = 0;
    virtual void fillEllipseXor(const TcoRect& rect) = 0;
    virtual void fillCircle(double x, double y, double r) = 0;
    virtual void fillCircleInRect(const TcoRect& rect);
    virtual void strokeEllipse(const TcoRect& rect) = 0;
    virtual void strokeCircle(double x, double y, double r) = 0;
    virtual void strokeCircleInRect(const TcoRect& rect);
    virtual void drawPolygon(const TcoPointArray& points) = 0;
    virtual void fillPolygon(const TcoPointArray& points) = 0;
    virtual void fillTriangle(const TcoP& p1, const TcoP& p2, const TcoP& p3);
    virtual void fillQuad(const TcoP& p1, const TcoP& p2, const TcoP& p3, const TcoP& p4);
    virtual void strokePolygon(const TcoPointArray& points) = 0;
    // Asks memory for the pixels under a world rectangle, as a layer does for the shape it draws
    // next while it draws this one. Changes nothing; a canvas without pixels of its own ignores it.
    virtual void prefetchPixels(const TcoRect&) const {}
    // fillPolygon(filled), then strokePolygon(stroked): a shape's face and its outline.
    virtual void fillAndStrokePolygon(const TcoPointArray& filled, const TcoPointArray& stroked);
    // fillPolygon(outline.filled()), and fillAndStrokePolygon(outline.filled(), outline.stroked()).
    virtual void fillOutline(TmadeOutline& outline);
    virtual void fillAndStrokeOutline(TmadeOutline& outline);
    virtual void strokePolygonMode(const TcoPointArray& points, uint8_t mode) = 0;
    virtual void drawCurvePath(const TcurvePath& path, bool setBounds);
    virtual void fillCurvePathWithPen(const TpenStyle& pen, const TcurvePath& path, bool setBounds);
    virtual void fillCurvePath(const TcurvePath& path, bool setBounds);
    virtual void strokeCurvePathWithPen(const TcurvePath& path, const TpenStyle& pen, bool setBounds);
    virtual void strokeCurvePath(const TcurvePath& path, bool setBounds);
    virtual void drawPolyPolygon(const TcoPointMatrix& contours) = 0;
    virtual void fillPolyPolygon(const TcoPointMatrix& contours) = 0;
    virtual void strokePolyPolygon(const TcoPointMatrix& contours) = 0;
    virtual void strokePolyPolygonXor(const TcoPointMatrix& contours) = 0;

    // ---- virtual operations: text (UTF-16 code units)
    virtual void textOut(const char16_t* text, int32_t length, double x, double y);
    virtual void textExtent(double& width, double& height, const char16_t* text, int32_t length);
    virtual double textWidth(const char16_t* text, int32_t length);
    virtual void textExtentRef(double& width, double& height, const char16_t* text, int32_t length);
    virtual double textWidthRef(const char16_t* text, int32_t length);
    // How far the ink of the text's last glyph reaches right of the text's width, in world units
    // (the lean of an italic letter's top); 0 where it stays inside, or the canvas cannot tell.
    virtual double textInkOverhang(const char16_t* text, int32_t length);
    virtual void resetTextState();
    virtual void freeTextState() = 0;

    // ---- virtual operations: copying canvases and images
    virtual void blitWholeCanvas(TvxCanvas& source) = 0;
    // Copies source's pixels of the world rectangle rect to the world position (x, y).
    virtual void blitCanvas(const TcoRect& rect, TvxCanvas& source, double x, double y) = 0;
    virtual void blitCanvasTransformed(const TcoRect& rect, TvxCanvas& source) = 0;
    virtual void drawCanvasImage(const TcoRect& rect, TvxCanvas& source);
    virtual void drawCanvasImageUntransformed(const TcoRect& rect, TvxCanvas& source);
    virtual void restoreFromBuffer(const TcoRect& rect);
    virtual void restoreFrameFromBuffer(const TcoRect& rect, double width);
    virtual void restoreInflatedFromBuffer(const TcoRect& rect, double width);
    virtual void restoreDeviceRectFromBuffer(const TcoRect& rect);
    virtual void drawSvgImage(TObject& image, const TcoRect& rect) = 0;
    // The metafile stretched over rect; with enumerate the canvas may redraw simple records
    // itself, otherwise the metafile's own player draws it all.
    virtual void drawMetafile(TObject& metafile, const TcoRect& rect, bool enumerate = true) = 0;
    // After drawMetafile: whether the metafile drew anything the canvas recognises.
    virtual bool lastMetafileOk();
    virtual void drawPixelArray(const Tcolor32* pixels, int32_t width, int32_t height, const TcoRect& rect) = 0;
    virtual void drawBitmap(Tdib32Data& bitmap, const TcoRect& rect) = 0;
    virtual void drawBitmapAt(Tdib32Data& bitmap, double x, double y) = 0;
    virtual void drawDib32(Tdib32Data& dib, const TcoRect& rect) = 0;
    // A text caret at the world point (x, y), width and height in world units.
    virtual void createCaret(double x, double y, double width, double height);
    virtual void destroyCaret();

    // ==== composite drawing ==================================================================

    // ---- style convenience
    void setFillWithBounds(const TfillStyle& fill, const TcoRect& rect, bool flag);
    void setFillForPoints(const TfillStyle& fill, const TPs& points);
    void setFillFromPen(const TpenStyle& pen);
    void setFillFromPenForPoints(const TpenStyle& pen, const TPs& points);
    void setFillFromPenForRect(const TpenStyle& pen, const TcoRect& rect);
    void setFillBoundsForPoints(const TPs& points, bool flag);
    void setPenWithBounds(const TpenStyle& pen, const TcoRect& rect);
    void setPenForRect(const TpenStyle& pen, const TcoRect& rect);
    void setPenForSegment(const TpenStyle& pen, const TcoP& p1, const TcoP& p2);
    void setPenForPolyline(const TpenStyle& pen, const TcoPointArray& points, int32_t count);
    // How penAdjustedRect moves a rectangle's sides: by half the pen width inward or outward.
    enum TpenAdjust : int32_t { paNone, paInward, paOutward };
    // Other modes than paInward and paOutward leave rect as it is.
    TcoRect penAdjustedRect(const TcoRect& rect, int32_t mode);
    void setPenFillBoundsForPoints(const TPs& points, bool closed);
    void setPenFillBoundsForRect(const TcoRect& rect);
    void setTempFont(const std::string& name, Tcolor32 color, double size);
    void setTempFontSized(Tcolor32 color, double size);
    void applyFaceLighting(const TfaceLighting& lighting, const TcoRect& rect, int32_t brightness);
    void applyFaceLightingFor(const TfaceStyle& face, const TcoRect& rect);

    // ---- text
    void textOutAll(std::u16string_view text, double x, double y);
    void textOutChar(char16_t ch, double x, double y);
    void textOutUtf8(const std::string& s, double x, double y);
    void textOutClipped(std::u16string_view text, const TcoRect& rect, double x, double y);
    void textExtentAll(double& width, double& height, std::u16string_view text);
    void textExtentChar(double& width, double& height, char16_t ch);
    double textWidthAll(std::u16string_view text);
    double textWidthRefAll(std::u16string_view text);
    // Read by the concrete canvas's text output.
    void setTextCapture(bool flag, TObject* target);
    bool textCapture = false;
    TObject* textCaptureTarget = nullptr;

    // ---- lines and frames
    void lineBetween(const TcoP& p1, const TcoP& p2);
    void strokePointsMode(const TcoPointArray& points, bool closed, uint8_t mode);

    // ---- rectangles
    void fillRectColor(const TcoRect& rect, Tcolor32 color);
    void fillRectExceptCorner(const TcoRect& rect, double h, double w);
    void fillRectOutside(const TcoRect& outer, const TcoRect& inner);
    void fillRoundRect(const TcoRect& rect, double r);
    void fillRoundRectXY(const TcoRect& rect, double rx, double ry);
    void fillRoundRectCorners(const TcoRect& rect, const TcornerRadius4& radii);
    void fillRoundRectRadii(const TcoRect& rect, const TcornerRadii& radii);
    void fillRoundRectTop(const TcoRect& rect, double r);
    void strokeRoundRect(const TcoRect& rect, double r);
    void strokeRoundRectXY(const TcoRect& rect, double rx, double ry);
    void strokeRoundRectCorners(const TcoRect& rect, const TcornerRadius4& radii);
    void strokeRoundRectRadii(const TcoRect& rect, const TcornerRadii& radii);
    void drawRoundRectXY(const TcoRect& rect, double rx, double ry);
    void drawRoundRectCorners(const TcoRect& rect, const TcornerRadius4& radii);
    void drawRoundRectRadii(const TcoRect& rect, const TcornerRadii& radii);
    void strokeTabOutline(const TcoRect& rect, double rx, double ry);
    void drawFaceRect(const TfaceStyle& face, const TcoRect& rect, double radius);
    void drawFaceRectRadii(const TfaceStyle& face, const TcoRect& rect, const TcornerRadius4& radii);
    // The outline of a rounded rectangle, counter-clockwise from the bottom-right corner, with
    // its radii limited to the rectangle.
    void roundRectOutline(const TcoRect& rect, const TcornerRadii& radii, TPs& points) const;
    // The same as points. The views draw the same rounded faces paint after paint: an outline
    // asked for a second time with the same corners, cut into the same pieces, is kept.
    TcoPointArray roundRectPolygon(const TcoRect& rect, const TcornerRadii& radii) const;
    void roundRectPolygonInto(const TcoRect& rect, const TcornerRadii& radii, TcoPointArray& out) const;

    // ---- arcs
    void strokeArc(const TcoP& centre, bool ccw, double start, double end, double rx, double ry);
    void strokeCircleArc(const TcoP& centre, bool ccw, double start, double end, double r);
    void strokeArcThrough(const TcoP& centre, const TcoP& p1, bool ccw, const TcoP& p2, double r);
    TcoPointArray arcPoints(const TcoP& centre, bool ccw, double start, double end, double r) const;
    TcoPointArray arcPointsThrough(const TcoP& centre, const TcoP& p1, bool ccw, const TcoP& p2, double r) const;

    // ---- rounded orthogonal polylines (connector lines)
    TcoPointArray roundedPolyline(const TcoPointArray& points, const TlineEndTrim& options) const;
    void roundedPolylineFrom(const TcoPointArray& points, int32_t first, int32_t last, const TlineEndTrim& options,
                             TPs& out) const;

    // ---- selection marks (s is a world length)
    void drawPointMarks(const TcoPointArray& points, double s);
    void drawRectMarks(const TcoRect& rect, double s);
    void drawEllipseMarks(const TcoRect& rect, double s);
    void drawDiamondMarks(const TcoRect& rect, double s);
    void restorePointMarks(const TcoPointArray& points, double s);
    void restoreRectMarks(const TcoRect& rect, double s) { restoreFrameFromBuffer(rect, 2.3 * s); }
    void restoreEllipseMarks(const TcoRect& rect, double s);
    void restoreDiamondMarks(const TcoRect& rect, double s);

    // ---- background buffer
    void restoreWorldRect(const TcoRect& rect);
    void restoreHLineBand(double width, double y, double x1, double x2);
    void restoreVLineBand(double width, double x, double y1, double y2);
    void restoreCircleBand(double x, double y, double r);
    void restoreCircleBandPt(const TcoP& p, double r) { restoreCircleBand(p.x, p.y, r); }
    void restoreRectExceptCorner(const TcoRect& rect, double h, double w);

private:
    // The world length of one device pixel, as the restoring operations grow their bands.
    double onePixelLocal() const { return deviceLenToLocal(1); }
    void restoreMarkSquare(const TcoP& p, double s);
    // True when nothing of rect grown by half the pen width can show (identity transform only).
    bool outsideClipForPen(const TcoRect& rect);
    // True when the box (without rotation or shear) lies more than a pixel beyond a side of the
    // clip; false when it may touch it or lies too far out to say without rounding.
    bool clearlyOutsideClip(const TcoRect& worldRect) const;
    // A path that is a rectangle or an ellipse goes to the operation for it, with its fill
    // bounds set when asked; false for any other path.
    bool paintAsBox(const TcurvePath& path, bool setBounds, void (TvxCanvas::*rectOp)(const TcoRect&),
                    void (TvxCanvas::*ellipseOp)(const TcoRect&));
    // The path's points, set as the fill bounds when asked.
    std::unique_ptr<TPs> pathPoints(const TcurvePath& path, bool setBounds);
};

}  // namespace trevix
