#include "trevix/figures/vxStdSym.h"

#include <algorithm>
#include <cmath>

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxWriterServices.h"
#include "trevix/core/vxSvgShapes.h"
#include "trevix/figures/vxStdSymData.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxPfOverrides.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/geometry/vx2AT.h"
#include "trevix/geometry/vxCurvePath.h"
#include "trevix/geometry/vxGeomBase.h"
#include "trevix/geometry/vxGeomHit.h"
#include "trevix/geometry/vxGeomLine.h"

namespace trevix {

namespace {

constexpr double symUnitsPerMm = TvxSysBase::unitsPerMm;

// Asks a query of id's procedure; false when there is no procedure or no answer.
bool askStdSym(int32_t id, int32_t query, const void*& data) {
    TstdSymProc proc = stdSymDrawProc(id);
    int32_t op = 0;
    data = nullptr;
    return proc && proc(query, op, data);
}

TcoRect symRect(double l, double t, double r, double b) { return TcoRect{l, t, r, b, true}; }

TcoRect rectOfRecord(const TstdSymRect& r) {
    return symRect(r.left * symUnitsPerMm, r.top * symUnitsPerMm, r.right * symUnitsPerMm, r.bottom * symUnitsPerMm);
}

TcoP pointOfRecord(const TstdSymPoints& p, int32_t k) {
    return TcoP{p.values[2 * k] * symUnitsPerMm, p.values[2 * k + 1] * symUnitsPerMm};
}

// Appends the geometry of a drawing operation (30..74) to the path.
void appendGeometry(TcurvePath& path, int32_t base, const void* data) {
    switch (base) {
    case ssoPolyline:
    case ssoPolygon:
    case ssoLinesOn:
    case ssoLinesOnClosed: {
        auto* p = static_cast<const TstdSymPoints*>(data);
        int32_t n = p->count / 2;
        for (int32_t k = 0; k < n; ++k) {
            if (k == 0 && (base == ssoPolyline || base == ssoPolygon))
                path.moveTo(pointOfRecord(*p, k));
            else
                path.lineTo(pointOfRecord(*p, k));
        }
        if (n > 0 && (base == ssoPolygon || base == ssoLinesOnClosed)) {
            path.closeFigure();
            path.setClosed(true);
        }
        break;
    }
    case ssoBezier:
    case ssoBezierClosed:
    case ssoBezierOn:
    case ssoBezierOnClosed: {
        auto* p = static_cast<const TstdSymPoints*>(data);
        int32_t n = p->count / 2, k = 0;
        if (base == ssoBezier || base == ssoBezierClosed) {
            if (n < 1) break;
            path.moveTo(pointOfRecord(*p, 0));
            k = 1;
        }
        for (; k + 2 < n; k += 3) path.cubicBezierTo(pointOfRecord(*p, k), pointOfRecord(*p, k + 1), pointOfRecord(*p, k + 2));
        if (base == ssoBezierClosed || base == ssoBezierOnClosed) {
            path.closeFigure();
            path.setClosed(true);
        }
        break;
    }
    case ssoArcs:
    case ssoArcsClosed:
    case ssoArcsOn:
    case ssoArcsOnClosed: {
        auto* a = static_cast<const TstdSymArcs*>(data);
        for (int32_t k = 0; k < a->count; ++k) {
            const TstdSymArc& r = a->items[k];
            if (k == 0 && (base == ssoArcs || base == ssoArcsClosed))
                path.moveTo(TcoP{r.x1 * symUnitsPerMm, r.y1 * symUnitsPerMm});
            TarcEndpoints e;
            e.x1 = r.x1 * symUnitsPerMm;
            e.y1 = r.y1 * symUnitsPerMm;
            e.x2 = r.x2 * symUnitsPerMm;
            e.y2 = r.y2 * symUnitsPerMm;
            e.rx = r.rx * symUnitsPerMm;
            e.ry = r.ry * symUnitsPerMm;
            e.largeArc = r.largeArc != 0;
            e.sweep = r.sweep != 0;
            e.rotation = r.rotation;
            path.addArc(e);
        }
        if (a->count > 0 && (base == ssoArcsClosed || base == ssoArcsOnClosed)) {
            path.closeFigure();
            path.setClosed(true);
        }
        break;
    }
    case ssoRect: path.addRect(rectOfRecord(*static_cast<const TstdSymRect*>(data)), false); break;
    case ssoRoundRect: {
        auto* rr = static_cast<const TstdSymRoundRect*>(data);
        TroundedRect r;
        r.rect = rectOfRecord(rr->rect);
        double radius = rr->radius * symUnitsPerMm;
        for (TcoP& c : r.radii.r) c = TcoP{radius, radius};
        path.addRoundedRect(r, false);
        break;
    }
    case ssoEllipse: path.addEllipse(rectOfRecord(*static_cast<const TstdSymRect*>(data)), false); break;
    default: break;
    }
}

// (x, y) in unit coordinates (y downward) turned by an orientation code.
TcoP orientUnit(double x, double y, uint8_t code) {
    switch (code) {
    case 1: return {y, 1 - x};
    case 2: return {1 - x, 1 - y};
    case 3: return {1 - y, x};
    case 4: return {1 - x, y};
    case 5: return {y, x};
    case 6: return {x, 1 - y};
    case 7: return {1 - y, 1 - x};
    default: return {x, y};
    }
}

// Keeps the canvas transform and the current box for the length of a draw, also on failure.
class TstdSymDrawScope {
public:
    TstdSymDrawScope(TvxCanvas& canvas, TcoRect& currentBox, const TcoRect& box)
        : canvas_(canvas), currentBox_(currentBox), saved_(currentBox) {
        currentBox_ = box;
        canvas_.transform->push();
    }
    ~TstdSymDrawScope() {
        canvas_.restoreAT();
        currentBox_ = saved_;
    }
    TstdSymDrawScope(const TstdSymDrawScope&) = delete;
    TstdSymDrawScope& operator=(const TstdSymDrawScope&) = delete;

private:
    TvxCanvas& canvas_;
    TcoRect& currentBox_;
    TcoRect saved_;
};

}  // namespace

// ---------------------------------------------------------------- drawers

TstdSymDrawer::TstdSymDrawer() = default;
TstdSymDrawer::~TstdSymDrawer() = default;

TvxFont& TstdSymDrawer::font() {
    if (!font_) font_ = std::make_unique<TvxFont>();
    return *font_;
}

void TstdSymDrawer::setFontSize(double pt) { font().setSizePt(pt); }

void TsymCanvasDrawer::drawText(const std::string& text, float x, float y) {
    canvas.setFontDefault(font());
    std::u16string units = unicodeCharsToWide(utf8ToUnicodeChars(text));
    canvas.textOut(units.data(), int32_t(units.size()), x, y);
}

void TsymCanvasDrawer::setPen(Tcolor32 color, double width) { canvas.setPenColorWidth(color, width); }

void TsymCanvasDrawer::setDashedPen(Tcolor32 color, double width) { canvas.setPenDashed(color, width); }

void TsymCanvasDrawer::setPenWidth(double width) { canvas.setPenWidth(width); }

void TsymCanvasDrawer::setFill(Tcolor32 color) { canvas.setFillColor(color); }

void TsymCanvasDrawer::drawPath(const TcurvePath& path, uint8_t mode) {
    switch (mode) {
    case 0: canvas.drawCurvePath(path, false); break;
    case 1: canvas.strokeCurvePath(path, false); break;
    case 2: canvas.fillCurvePath(path, false); break;
    default: break;
    }
}

TsymSvgDrawer::TsymSvgDrawer(TvxFile& out) : out(out), face(std::make_unique<TfaceStyle>()) {}

TsymSvgDrawer::~TsymSvgDrawer() = default;

void TsymSvgDrawer::drawText(const std::string& text, float x, float y) {
    TsvgWriterServices* writer = vxSys().svgWriter();
    if (!writer) return;
    TsvgShapes shapes(*writer);
    // Doc coordinates point up: the text stands upright in a group turned over at its baseline.
    out.writeChars("<g transform=\"translate(" + shapes.pointText(TcoP{x, y}, false) + ")" + shapes.uprightScale() + "\">" +
                   shapes.textElement(font(), unicodeCharsToWide(utf8ToUnicodeChars(text)), 'L', 0, 0) + "</g>");
}

void TsymSvgDrawer::setPen(Tcolor32 color, double width) { face->pen->setColorWidth(color, width); }

void TsymSvgDrawer::setDashedPen(Tcolor32 color, double width) {
    face->pen->setBarsKind(pkBarsLong, width);
    face->pen->patternFactor = 12;
    face->pen->setColor(color);
}

void TsymSvgDrawer::setPenWidth(double width) { face->pen->setWidth(width); }

void TsymSvgDrawer::setFill(Tcolor32 color) { face->fill->setColor(color); }

void TsymSvgDrawer::drawPath(const TcurvePath& path, uint8_t mode) {
    TsvgWriterServices* writer = vxSys().svgWriter();
    if (!writer || mode > 2) return;
    TsvgShapes shapes(*writer);
    if (mode == 0)
        out.writeChars(shapes.curvePathElement(path, *face));
    else if (mode == 1)
        out.writeChars(shapes.curvePathElementPen(path, *face->pen));
    else
        out.writeChars(shapes.curvePathElementFill(path, *face->fill));
}

// ---------------------------------------------------------------- the symbol

TstdSym::TstdSym(int32_t id) : id(id) {}

std::unique_ptr<TstdSym> TstdSym::clone() const { return std::make_unique<TstdSym>(id); }

void TstdSym::readFrom(TvxFile& f) {
    uint16_t reserved = 0;
    f.readWord(reserved);
    f.readInt32(id);
}

void TstdSym::writeTo(TvxFile& f) const {
    f.writeWord(0);
    f.writeInt32(id);
}

bool TstdSym::hasProc() const { return hasStdSymProc(id); }

std::string TstdSym::name() const {
    const void* d = nullptr;
    if (!askStdSym(id, -2, d) || !d) return {};
    auto* n = static_cast<const TstdSymName*>(d);
    return std::string(n->chars, size_t(std::max(0, n->length)));
}

bool TstdSym::hasPenChoice() const {
    const void* d = nullptr;
    return askStdSym(id, -3, d);
}

bool TstdSym::isStretchable() const {
    const void* d = nullptr;
    return askStdSym(id, -5, d);
}

float TstdSym::penFactor() const {
    const void* d = nullptr;
    return askStdSym(id, -8, d) && d ? static_cast<const TstdSymValue*>(d)->value : 1.0f;
}

bool TstdSym::coreRatio(double& ratio) const {
    ratio = 1;
    const void* d = nullptr;
    if (!askStdSym(id, -7, d) || !d) return false;
    double core = static_cast<const TstdSymValue*>(d)->value;
    stdSymSetStretch(stretch);
    if (!askStdSym(id, -1, d) || !d || core == 0) return false;
    ratio = static_cast<const TstdSymSize*>(d)->height / core;
    return true;
}

int32_t TstdSym::outline(const void*& data) const {
    data = nullptr;
    const void* d = nullptr;
    if (!askStdSym(id, -4, d) || !d) return sokBox;
    auto* o = static_cast<const TstdSymOutline*>(d);
    data = o->data;
    return o->kind;
}

void TstdSym::sizeOf(int32_t symId, double& w, double& h) const {
    w = h = 0;
    stdSymSetStretch(stretch);
    const void* d = nullptr;
    if (!askStdSym(symId, -1, d) || !d) return;
    auto* s = static_cast<const TstdSymSize*>(d);
    w = s->width * symUnitsPerMm;
    h = s->height * symUnitsPerMm;
}

TcoRect TstdSym::box() const {
    double w = 0, h = 0;
    sizeOf(hasProc() ? id : stdSymFallbackId, w, h);
    return symRect(0, 0, w, -h);
}

double TstdSym::width() const {
    double w = 0, h = 0;
    sizeOf(id, w, h);
    return w;
}

double TstdSym::height() const {
    double w = 0, h = 0;
    sizeOf(id, w, h);
    return h;
}

double TstdSym::aspect() const {
    double w = 0, h = 0;
    sizeOf(id, w, h);
    return w == 0 || h == 0 ? 1.0 : w / h;
}

void TstdSym::applyStyle(const TstdSymStyle& style) {
    fillColor = 0xFFFFFFFF;
    penColor = 0xFF000000;
    lineWidth = 0.25f;
    stretch = 1.0;
    fontSize = 9.0f;
    double boxWidth = style.box.right - style.box.left;
    double targetWidth = style.target.right - style.target.left;
    if (!style.overrides || boxWidth == 0 || targetWidth == 0) return;
    if (auto* colors = dynamic_cast<const TpfoColors*>(style.overrides->find(TpfoColors::id))) {
        if (colors->color0 != 0) fillColor = colors->color0;
        if (colors->color1 != 0) penColor = colors->color1;
    }
    if (auto* pen = dynamic_cast<const TpfoVPenScales*>(style.overrides->find(TpfoVPenScales::id)))
        lineWidth = float(lineWidth * pen->penScale * (boxWidth / targetWidth) * style.scale);
    if (auto* xs = dynamic_cast<const TpfoPntXScale*>(style.overrides->find(TpfoPntXScale::id)))
        stretch = xs->pointXScale;
}

void TstdSym::drawWith(TstdSymDrawer& drawer) const {
    TstdSymProc proc = stdSymDrawProc(id);
    if (!proc) proc = stdSymDrawProc(stdSymFallbackId);
    if (!proc) return;
    stdSymSetLineWidth(lineWidth);
    stdSymSetStretch(stretch);
    stdSymSetFontSize(fontSize);
    const double penWidth = lineWidth * symUnitsPerMm;
    drawer.setFill(fillColor);
    drawer.setPen(penColor, penWidth);
    drawer.setFontSize(fontSize);

    TcurvePath path;
    bool inPath = false;
    uint8_t pathMode = 0;
    auto flush = [&](uint8_t mode) {
        drawer.drawPath(path, mode);
        path.freeAll();
        path.state = TcurvePath::psUnset;
    };
    int32_t op = 0;
    const void* data = nullptr;
    for (int32_t i = 0; proc(i, op, data); ++i) {
        switch (op) {
        case ssoFillA: drawer.setFill(fillColor); break;
        case ssoFillB: drawer.setFill(penColor); break;
        case ssoPenA: drawer.setPen(fillColor, penWidth); break;
        case ssoPenB: drawer.setPen(penColor, penWidth); break;
        case ssoDashA: drawer.setDashedPen(fillColor, penWidth); break;
        case ssoDashB: drawer.setDashedPen(penColor, penWidth); break;
        case ssoPenWidth: drawer.setPenWidth(static_cast<const TstdSymValue*>(data)->value * symUnitsPerMm); break;
        case ssoFontSize: drawer.setFontSize(static_cast<const TstdSymValue*>(data)->value); break;
        case ssoBeginPath:
        case ssoBeginPathOutline:
        case ssoBeginPathFill:
            inPath = true;
            pathMode = uint8_t(op - ssoBeginPath);
            break;
        case ssoEndPath:
            flush(pathMode);
            inPath = false;
            break;
        case ssoText: {
            auto* t = static_cast<const TstdSymText*>(data);
            drawer.drawText(std::string(t->chars, size_t(std::max(0, t->length))), float(t->x * symUnitsPerMm),
                            float(t->y * symUnitsPerMm));
            break;
        }
        default:
            if (op >= 30 && op <= 74 && data) {
                int32_t m = (op - 30) % 3;
                appendGeometry(path, op - m, data);
                if (!inPath) flush(uint8_t(m));
            }
            break;
        }
    }
}

void TstdSym::mapBoxToTarget(T2AT& at, const TcoRect& box, const TcoRect& target) {
    double bh = box.top - box.bottom;
    if (box.right - box.left == 0 || bh == 0) return;
    double s = (target.top - target.bottom) / bh;
    at.translate(target.left, target.top);
    at.scale(s, s);
    at.translate(-box.left, -box.top);
}

void TstdSym::drawInto(TvxCanvas& canvas, const TcoRect& box, const TcoRect& target) {
    TstdSymDrawScope scope(canvas, currentBox, box);
    mapBoxToTarget(*canvas.transform, box, target);
    TsymCanvasDrawer drawer(canvas);
    drawWith(drawer);
}

void TstdSym::toSvg(TvxFile& out) const {
    TsymSvgDrawer drawer(out);
    drawWith(drawer);
}

bool TstdSym::portPoints(const TstdSymPlacement& placement, std::vector<TcoP>& points) {
    points.clear();
    const void* d = nullptr;
    if (!askStdSym(id, -6, d) || !d) return false;
    auto* p = static_cast<const TstdSymPoints*>(d);
    int32_t n = p->count / 2;
    if (n < 1) return false;
    const TcoRect& r = placement.rect;
    double w = r.right - r.left, h = r.top - r.bottom;
    if (int32_t(ports.size()) != n) ports.resize(size_t(n));
    for (int32_t k = 0; k < n; ++k) {
        TcoP o = orientUnit(p->values[2 * k], -p->values[2 * k + 1], placement.orientation);
        ports[size_t(k)] = TcoP{r.left + o.x * w, r.top - o.y * h};
    }
    points = ports;
    return true;
}

bool TstdSym::snapToPort(const TstdSymPlacement& placement, double x, double y, double tolerance, TcoP& point) {
    std::vector<TcoP> pts;
    if (!portPoints(placement, pts)) return false;
    const TcoRect& r = placement.rect;
    bool nearSide = std::fabs(x - r.left) <= tolerance || std::fabs(x - r.right) <= tolerance;
    bool nearEnd = std::fabs(y - r.top) <= tolerance || std::fabs(y - r.bottom) <= tolerance;
    if (nearSide && nearEnd) tolerance *= 1.5;
    const bool unlimited = tolerance >= 1e150;
    const double limit = unlimited ? 0 : tolerance * tolerance + 1e-7;
    int32_t best = -1;
    double bestD = 0;
    for (size_t k = 0; k < pts.size(); ++k) {
        double dx = pts[k].x - x, dy = pts[k].y - y, dd = dx * dx + dy * dy;
        if (!unlimited && dd > limit) continue;
        if (best < 0 || dd < bestD) {
            best = int32_t(k);
            bestD = dd;
        }
    }
    if (best < 0) return false;
    point = pts[size_t(best)];
    return true;
}

bool TstdSym::hitOutline(const TstdSymPlacement& placement, double lw, double x, double y, TcoP& point) {
    const TcoRect& r = placement.rect;
    double w = std::min(2 * lw, std::fabs(r.right - r.left));
    if (snapToPort(placement, x, y, w / 2, point)) return true;
    const void* data = nullptr;
    switch (outline(data)) {
    case sokRhombus: return diamondPointHit(r, point, x, y, w);
    case sokEllipse: return ellipseOutlineHit(r, point, x, y, w);
    default: return coRectOutlineHit(r, point, x, y, w);
    }
}

namespace {

// The marks of a symbol drawn, or restored: at its ports when it has any, else around the form
// of its outline.
void symbolMarks(TstdSym& sym, TvxCanvas& canvas, const TstdSymPlacement& placement, double size, bool restore) {
    std::vector<TcoP> pts;
    const void* data = nullptr;
    const TcoRect& r = placement.rect;
    if (sym.portPoints(placement, pts))
        restore ? canvas.restorePointMarks(pts, size) : canvas.drawPointMarks(pts, size);
    else if (const int32_t form = sym.outline(data); form == sokRhombus)
        restore ? canvas.restoreDiamondMarks(r, size) : canvas.drawDiamondMarks(r, size);
    else if (form == sokEllipse)
        restore ? canvas.restoreEllipseMarks(r, size) : canvas.drawEllipseMarks(r, size);
    else
        restore ? canvas.restoreRectMarks(r, size) : canvas.drawRectMarks(r, size);
}

}  // namespace

void TstdSym::drawMarks(TvxCanvas& canvas, const TstdSymPlacement& placement, double size) {
    symbolMarks(*this, canvas, placement, size, false);
}

void TstdSym::eraseMarks(TvxCanvas& canvas, const TstdSymPlacement& placement, double size) {
    symbolMarks(*this, canvas, placement, size, true);
}

TcoP TstdSym::outlinePoint(const TcoRect& r, const TcoP& p) const {
    const void* data = nullptr;
    int32_t kind = outline(data);
    double cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    if (kind == sokRhombus) {
        TcoPointArray pts = coRectDiamond(r);
        TcoP best = pts.empty() ? TcoP{cx, cy} : pts[0];
        double bestD = 1e300;
        for (const TcoP& q : pts) {
            double d = (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y);
            if (d < bestD) {
                bestD = d;
                best = q;
            }
        }
        return best;
    }
    if (kind == sokEllipse) {
        double rx = std::fabs(r.right - r.left) / 2, ry = std::fabs(r.top - r.bottom) / 2;
        if (rx == 0) rx = 0.0001;
        if (ry == 0) ry = 0.0001;
        double t = std::atan2((p.y - cy) / ry, (p.x - cx) / rx);
        return TcoP{cx + rx * std::cos(t), cy + ry * std::sin(t)};
    }
    TcoP hit{cx, cy};
    coRectSegmentHit(r, TcoP{cx, cy}, p, hit);
    return hit;
}

void TstdSym::outlineToShape(const TstdSymPlacement& placement, TstdSymShapeReceiver& receiver,
                             const T2AT* transform) const {
    const void* data = nullptr;
    const int32_t kind = outline(data);
    if (kind <= 0) return;
    if (kind == sokBox || kind == sokRhombus || kind == sokEllipse) {
        if (kind == sokBox) receiver.rectangle(placement.rect);
        if (kind == sokRhombus) receiver.rhombus(placement.rect);
        if (kind == sokEllipse) receiver.ellipse(placement.rect);
        return;
    }
    if (!data) return;
    T2AT m;
    mapBoxToTarget(m, box(), placement.rect);
    if (transform) {
        T2AT both(transform->matrix);
        both.concat(m.matrix);
        m = both;
    }
    if (kind == sokPolygon) {
        auto* p = static_cast<const TstdSymPoints*>(data);
        TcurvePath path;
        for (int32_t k = 0; k < p->count / 2; ++k) {
            TcoP q = m.transformPoint(pointOfRecord(*p, k));
            if (k == 0)
                path.moveTo(q);
            else
                path.lineTo(q);
        }
        path.closeFigure();
        path.setClosed(true);
        receiver.path(path);
        return;
    }
    if (kind == sokRect || kind == sokRectEllipse) {
        TcoRect r = rectOfRecord(*static_cast<const TstdSymRect*>(data));
        TcoP c[4] = {m.transformPoint({r.left, r.top}), m.transformPoint({r.right, r.top}),
                     m.transformPoint({r.right, r.bottom}), m.transformPoint({r.left, r.bottom})};
        TcoRect out = symRect(c[0].x, c[0].y, c[0].x, c[0].y);
        for (const TcoP& q : c) {
            out.left = std::min(out.left, q.x);
            out.right = std::max(out.right, q.x);
            out.top = std::max(out.top, q.y);
            out.bottom = std::min(out.bottom, q.y);
        }
        if (kind == sokRect)
            receiver.rectangle(out);
        else
            receiver.ellipse(out);
    }
}

// ---------------------------------------------------------------- the bitmap for pickers

TstdSymDib::TstdSymDib(TObject* owner) : TwinDibHolder(owner) {}

TstdSymDib::~TstdSymDib() = default;

void TstdSymDib::setSymbol(int32_t symId, int32_t w, int32_t h) {
    freePixels();
    symbol = std::make_unique<TstdSym>(symId);
    name = symbol->name();
    widthPx = w;
    heightPx = h;
    render();
}

void TstdSymDib::load() { render(); }

void TstdSymDib::render() {
    if (!symbol || widthPx <= 0 || heightPx <= 0) return;
    TcoRect box = symbol->box();
    double bw = box.right - box.left, bh = box.top - box.bottom;
    double wanted = double(widthPx) / heightPx;
    double rw = bw, rh = bh;
    if (bh > 0 && wanted >= bw / bh)
        rw = bh * wanted;
    else if (wanted > 0)
        rh = bw / wanted;
    rw *= 1.1;
    rh *= 1.1;
    worldRect = symRect(box.left, box.top, box.left + rw, box.top - rh);
    TwinDibHolder::load();
    if (!dib) return;
    dib->clear(0xFFFFFFFF);
    double cx = box.left + rw / 2, cy = box.top - rh / 2;
    TcoRect target = symRect(cx - bw / 2, cy + bh / 2, cx + bw / 2, cy - bh / 2);
    symbol->applyStyle(TstdSymStyle{target, box, nullptr, 1.0});
    symbol->lineWidth = float(rh * 0.02 / symUnitsPerMm);
    symbol->drawInto(*dib, box, target);
}

}  // namespace trevix
