// The chart drawers: every chart part paints through one, never on a canvas directly. The canvas
// drawer paints on a drawing canvas; the SVG drawer writes SVG elements. The base also feeds the
// 3D scene to the drawing module and renders it into a picture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trevix/charts/vxChartUtil.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TvxCanvas;
class TwinDib;
class TfillStyle;
class TpenStyle;
class TfaceStyle;
class TvxFont;
class TcurvePath;

// One bar of a bars plot: cut by the plot range (clipped), its whole and visible rectangles, the
// paths made once from them, the lighting face and the bar colour.
struct TchBarRec {
    TchBarRec();
    ~TchBarRec();
    bool clipped = false;
    TcoRect whole;
    TcoRect visible;
    std::unique_ptr<TcurvePath> outline;
    const TfaceStyle* lighting = nullptr;
    std::unique_ptr<TcurvePath> lightingPath;
    Tcolor32 color = 0;
};

// A run of points of a line: fill kind 0 none, 1 down to the horizontal base line y = base,
// 2 to the vertical base line x = base.
struct TchRunRec {
    const TcoPointArray* points = nullptr;
    int32_t start = -1;
    int32_t count = 0;
    uint8_t fillKind = 0;
    double base = 0;
    bool hasStart = false;
    TcoP startPoint;
    bool hasEnd = false;
    TcoP endPoint;
};
// A run over a whole point list.
TchRunRec initRun(const TcoPointArray& points);

// A Bezier area: the first point, then three control points per segment.
struct TchAreaRec {
    uint8_t pathKind = 3;
    TcoPointArray controls;
    std::unique_ptr<TcoPointArray> flattened;
    uint8_t fillKind = 0;
    double base = 0;
};

// The 2496-byte export box of the drawing module and the picture that goes with it.
struct TchPicRec {
    TchPicRec();
    ~TchPicRec();
    std::unique_ptr<TwinDib> picture;
    std::vector<uint8_t> exportBox;
    // Why the drawing module could not render the picture (it is white then); empty after a render.
    std::string failure;
};

// The 42-byte camera record of a 3D picture.
#pragma pack(push, 1)
struct TchViewCfg {
    uint8_t projection = 0;
    float position[3] = {0, 0, 0};
    float direction[3] = {0, 0, 0};
    float up[3] = {0, 0, 0};
    uint8_t byte2 = 0;
    float single2 = 0;
};
#pragma pack(pop)
static_assert(sizeof(TchViewCfg) == 42, "the view configuration record is 42 bytes");

class TchDrawer : public TObject {
public:
    explicit TchDrawer(const TcoRect& clip);
    ~TchDrawer() override;
    TchDrawer(const TchDrawer&) = delete;
    TchDrawer& operator=(const TchDrawer&) = delete;

    // ---- virtual operations, in slot order
    virtual void setFill(const TfillStyle* fill) = 0;
    virtual void setFillColor(Tcolor32 c) = 0;
    virtual void setPen(const TpenStyle* pen) = 0;
    virtual void setPenWidth(double w) = 0;
    virtual void setPenColor(Tcolor32 c) = 0;
    virtual void setPenColorThin(Tcolor32 c) = 0;
    virtual void setFont(const TvxFont* font, double angle) = 0;
    virtual void setFontColor(Tcolor32 c) = 0;
    virtual void addTextAngle(double delta) { textAngle += delta; }
    virtual void setTextAlign(int32_t mode) { textAlign = mode; }
    virtual void textExtent(const TUnicodeCharArray& text, bool exact, double& width, double& height) = 0;
    virtual TcoP textOrigin() { return {0, 0}; }
    virtual void textOut(const TUnicodeCharArray& text, double x, double y) = 0;
    virtual bool isUniformScale() { return true; }
    virtual void pushClip(const TcoRect& rect, TcoRect& saved) = 0;
    virtual void popClip(const TcoRect& saved) = 0;
    virtual void moveTo(const TcoP& p) { current = p; }
    virtual void lineTo(const TcoP& p) = 0;
    virtual void line(const TcoP& a, const TcoP& b) = 0;
    virtual void drawRect(const TcoRect& r) = 0;
    virtual void fillRect(const TcoRect& r) = 0;
    virtual void drawBar(TchBarRec& bar) = 0;
    virtual void drawPolygon(const TcoPointArray& pts, int32_t start, int32_t count) = 0;
    virtual void fillPolygon(const TcoPointArray& pts, int32_t start, int32_t count) = 0;
    virtual void strokePath(const TcurvePath& path) = 0;
    virtual void strokePolyline(const TcoPointArray& pts, int32_t start, int32_t count) = 0;
    virtual void drawEllipse(const TcoRect& r) = 0;
    virtual void drawPie(double startAngle, double sweep, const TcoRect& r) = 0;
    virtual void drawArea(TchAreaRec& area) = 0;
    virtual void drawLineRun(const TchRunRec& run);
    virtual void fillUnder(const TchRunRec& run);
    virtual double pixelsPerUnit() = 0;
    virtual void drawPicture(const TcoRect& rect, TwinDib& picture) = 0;

    // ---- the 3D scene feed
    void sceneBegin(const TchViewCfg& viewCfg);
    void sceneBBox(const double box[6]);
    // An alpha of 0 sends the colour as three NaN singles.
    void sceneBBoxColors(uint8_t set, Tcolor32 cx, Tcolor32 cy, Tcolor32 cz);
    void sceneAddCurveRecord(const void* curveRecord, int64_t pointCount);
    void sceneAddSurfaceRecord(const void* surfaceRecord, int64_t pointCount);
    // A picture size for rect: at least 300 pixels on the shorter side, at most 2048 on the longer.
    void exportSize(const TcoRect& rect, int32_t& width, int32_t& height);
    // The scene into a new picture of width x height pixels; white without an offscreen window, and
    // white with the reason in out.failure when the module cannot render (no GL context).
    void renderScene(int32_t width, int32_t height, TchPicRec& out);
    void sceneToWindow(uintptr_t window);
    double pixelSize(double sampleFactor = 1.0) { return 1 / pixelsPerUnit() * sampleFactor; }

    void lineXY(double x1, double y1, double x2, double y2) { line({x1, y1}, {x2, y2}); }
    void vLineXY(double x, double y1, double y2) { line({x, y1}, {x, y2}); }
    void hLineXY(double x1, double x2, double y) { line({x1, y}, {x2, y}); }
    void ellipseXY(double left, double top, double right, double bottom);

    TcoRect clipRect;
    uintptr_t offscreenWindow = 0;
    uintptr_t sceneCfg = 0;
    int64_t pointTotal = 0;
    TcoP current{0, 0};
    double textAngle = 0;
    int32_t textAlign = 0;  // 0 left, 1 right, 2 centre
};

// The drawing operations that every drawer implements, declared in one place for the drawers'
// classes.
#define TREVIX_CH_DRAWER_OPERATIONS \
    void setFill(const TfillStyle* fill) override; \
    void setFillColor(Tcolor32 c) override; \
    void setPen(const TpenStyle* pen) override; \
    void setPenWidth(double w) override; \
    void setPenColor(Tcolor32 c) override; \
    void setPenColorThin(Tcolor32 c) override; \
    void setFont(const TvxFont* font, double angle) override; \
    void setFontColor(Tcolor32 c) override; \
    void textExtent(const TUnicodeCharArray& text, bool exact, double& width, double& height) override; \
    void textOut(const TUnicodeCharArray& text, double x, double y) override; \
    void pushClip(const TcoRect& rect, TcoRect& saved) override; \
    void popClip(const TcoRect& saved) override; \
    void lineTo(const TcoP& p) override; \
    void line(const TcoP& a, const TcoP& b) override; \
    void drawRect(const TcoRect& r) override; \
    void fillRect(const TcoRect& r) override; \
    void drawBar(TchBarRec& bar) override; \
    void drawPolygon(const TcoPointArray& pts, int32_t start, int32_t count) override; \
    void fillPolygon(const TcoPointArray& pts, int32_t start, int32_t count) override; \
    void strokePath(const TcurvePath& path) override; \
    void strokePolyline(const TcoPointArray& pts, int32_t start, int32_t count) override; \
    void drawEllipse(const TcoRect& r) override; \
    void drawPie(double startAngle, double sweep, const TcoRect& r) override; \
    void drawArea(TchAreaRec& area) override; \
    double pixelsPerUnit() override; \
    void drawPicture(const TcoRect& rect, TwinDib& picture) override;

class TchCanvasDrawer : public TchDrawer {
public:
    explicit TchCanvasDrawer(TvxCanvas& canvas);

    TREVIX_CH_DRAWER_OPERATIONS
    bool isUniformScale() override;

    TvxCanvas& canvas;
    double lineHeight = 0;

private:
    bool fillOn_ = false;
};

// The outline of the visible part of a bar: its edges that are also edges of the whole bar, open
// where the bar is cut; closed when no edge is cut.
void barOutline(const TcoRect& whole, const TcoRect& visible, TcurvePath& path);
// Points start .. start + count - 1 of pts, cut to the array.
TcoPointArray slicePoints(const TcoPointArray& pts, int32_t start, int32_t count);
// The points of a pie: the arc of the ellipse in r from startAngle over sweep, closed through
// the centre.
TcoPointArray piePoints(double startAngle, double sweep, const TcoRect& r);

}  // namespace trevix
