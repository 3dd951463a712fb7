#include "trevix/shapes/vxFreeCurve.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxLineArrow.h"
#include "trevix/core/vxSvgShapes.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/geometry/vx2AT.h"
#include "trevix/geometry/vxFunclets.h"
#include "trevix/geometry/vxGeomBezier.h"
#include "trevix/geometry/vxGeomEllipse.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/model/vxObjFactory.h"

namespace trevix {

namespace {

constexpr int32_t maxExtraTags = 256;
constexpr uint8_t tagEnd = 0;
constexpr uint8_t tagC2 = 1;
constexpr uint8_t tagFuncs = 2;
// Dragging a point: the outline of the last step stays while the pointer moves.
constexpr int16_t modeDragging = 215;

bool samePoint(const TcoP& a, const TcoP& b) { return std::fabs(a.x - b.x) < 1e-7 && std::fabs(a.y - b.y) < 1e-7; }

}  // namespace

// ---- SVG path data -----------------------------------------------------------------------------------

std::string svgPolygonPathData(const TsvgShapes& svg, const TcoPointArray& pts, size_t count, bool closed) {
    count = std::min(count, pts.size());
    if (count == 0) return {};
    std::string d = "M " + svg.pointText(pts[0], true);
    TcoP last = pts[0];
    bool lineWritten = false;
    for (size_t i = 1; i < count; ++i) {
        if (samePoint(pts[i], last)) continue;
        if (!lineWritten) d += "L ";
        lineWritten = true;
        d += svg.pointText(pts[i], true);
        last = pts[i];
    }
    if (closed) d += "Z";
    return d;
}

std::string svgBezierPathData(const TsvgShapes& svg, const TcoPointArray& pts, size_t count, bool closed,
                              Tfunclets* funcs) {
    count = std::min(count, pts.size());
    if (count == 0) return {};
    std::string d = "M " + svg.pointText(pts[0], true);
    auto funcOf = [&](int32_t k) -> Tfunclet* {
        if (!funcs) return nullptr;
        for (int32_t i = 0; i < funcs->count(); ++i)
            if (funcs->item(i)->segment == k) return funcs->item(i);
        return nullptr;
    };
    for (size_t k = 0; 3 * k + 3 < count; ++k) {
        const TcoP& p0 = pts[3 * k];
        const TcoP& c1 = pts[3 * k + 1];
        const TcoP& c2 = pts[3 * k + 2];
        const TcoP& p3 = pts[3 * k + 3];
        const bool closingPiece = closed && 3 * k + 3 == count - 1;
        auto straight = [&] {
            if (!closingPiece) d += "L " + svg.pointText(p3, true);
        };
        if (Tfunclet* f = funcOf(int32_t(k))) {
            if (auto* e = dynamic_cast<TftEllipticArc*>(f); e && e->isValid()) {
                if (e->arc.rx == 0 || e->arc.ry == 0) {
                    d += "L " + svg.pointText(p3, true);
                    continue;
                }
                const double degrees = e->arc.rotation * 180 / std::numbers::pi;
                const bool large = std::fabs(e->arc.end - e->arc.start) > std::numbers::pi;
                const bool sweep = e->runsCounterClockwise() != svg.flipsY();
                d += "A " + svg.number(svg.length(e->arc.rx)) + "," + svg.number(svg.length(e->arc.ry)) + " " +
                    svg.number(svg.flipsY() ? -degrees : degrees) + " " + (large ? "1," : "0,") +
                    (sweep ? "1 " : "0 ") + svg.pointText(p3, true);
                continue;
            }
            if (auto* p = dynamic_cast<TftParabolicArc*>(f); p && p->isValid()) {
                TPs cubic;
                p->appendBezierPoints(cubic);
                const TcoPointArray c = pointsOf(cubic);
                if (c.size() >= 3) {
                    const size_t b = c.size() - 3;
                    d += "C " + svg.pointText(c[b], true) + svg.pointText(c[b + 1], true) +
                        svg.pointText(c[b + 2], true);
                    continue;
                }
            }
            straight();
            continue;
        }
        if (samePoint(c1, p0) && samePoint(c2, p3))
            straight();
        else
            d += "C " + svg.pointText(c1, true) + svg.pointText(c2, true) + svg.pointText(p3, true);
    }
    if (closed) d += "Z";
    return d;
}

// ---- TgeFreeCurve --------------------------------------------------------------------------------------

TgeFreeCurve::TgeFreeCurve() = default;
TgeFreeCurve::~TgeFreeCurve() = default;

int32_t TgeFreeCurve::u_classid() { return classId::freeCurve; }

std::string TgeFreeCurve::typeCaption() const {
    if (closed) return "Closed Curve";
    return isStraightLine() ? "Straight Line" : "Open Curve";
}

std::unique_ptr<Tdim> TgeFreeCurve::u_createCopy() { return copyAs<TgeFreeCurve>(); }

void TgeFreeCurve::toIdle() {
    if (form == 1) toPolyline();
    TgeCurve::toIdle();
}

void TgeFreeCurve::initMode() {
    TgeCurve::initMode();
    segEnds.clear();
}

bool TgeFreeCurve::hasExtra() const { return !c2Joints.empty() || (segFuncs && segFuncs->count() > 0); }

void TgeFreeCurve::prepareHeader() {
    TgeCurve::prepareHeader();
    setHeaderBit(hdr::kindExtra, hasExtra());
}

bool TgeFreeCurve::prefersBoxEditing() {
    // A straight line and a degenerate closed curve are edited by their points.
    return !isStraightLine();
}

// ---- extra data ----------------------------------------------------------------------------------------

void TgeFreeCurve::initExt() {
    c2Joints.clear();
    segFuncs.reset();
    segEnds.clear();
}

void TgeFreeCurve::doneExt() {
    c2Joints.clear();
    segFuncs.reset();
}

void TgeFreeCurve::readExt(TvxFile& f) {
    c2Joints.clear();
    segFuncs.reset();
    if (!headerBit(hdr::kindExtra)) return;
    for (int32_t i = 0; i < maxExtraTags; ++i) {
        uint8_t tag = tagEnd;
        f.readByte(tag);
        if (tag == tagEnd) break;
        if (tag == tagC2) {
            f.readIRanges(c2Joints);
        } else if (tag == tagFuncs) {
            segFuncs = std::make_unique<Tfunclets>();
            segFuncs->readFrom(f);
        }
    }
    if (segFuncs && segFuncs->count() == 0) segFuncs.reset();
}

void TgeFreeCurve::writeExt(TvxFile& f) {
    if (!headerBit(hdr::kindExtra)) return;
    if (!c2Joints.empty()) {
        f.writeByte(tagC2);
        f.writeIRanges(c2Joints);
    }
    if (segFuncs && segFuncs->count() > 0) {
        f.writeByte(tagFuncs);
        segFuncs->writeTo(f);
    }
    f.writeByte(tagEnd);
}

void TgeFreeCurve::copyExt(TgeCurve& target) {
    auto* t = dynamic_cast<TgeFreeCurve*>(&target);
    if (!t) return;
    t->c2Joints = c2Joints;
    t->segFuncs = segFuncs && segFuncs->count() > 0 ? segFuncs->clone() : nullptr;
}

void TgeFreeCurve::transformExt(const T2AT& at) {
    if (!segFuncs) return;
    const TcoPointArray pts = pointsOf(*points);
    for (int32_t i = 0; i < segFuncs->count(); ++i) segFuncs->item(i)->transformed(pts, at);
}

void TgeFreeCurve::scaleExt(double sx, double sy, double cx, double cy) {
    if (!segFuncs) return;
    const TcoPointArray pts = pointsOf(*points);
    for (int32_t i = 0; i < segFuncs->count(); ++i) segFuncs->item(i)->scaledAbout(pts, cx, cy, sx, sy);
}

void TgeFreeCurve::offsetExt(double dx, double dy) {
    if (!segFuncs) return;
    const TcoPointArray pts = pointsOf(*points);
    for (int32_t i = 0; i < segFuncs->count(); ++i) segFuncs->item(i)->movedBy(pts, dx, dy);
}

void TgeFreeCurve::reverseExt() {
    if (form != 1) return;
    iRangesMirror(c2Joints, nodeCount());
    if (!segFuncs) return;
    const TcoPointArray pts = pointsOf(*points);
    for (int32_t i = 0; i < segFuncs->count(); ++i) segFuncs->item(i)->reversed(pts);
    segFuncs->reverse();
    segFuncs->sortBySegment();
}

// ---- queries -------------------------------------------------------------------------------------------

int32_t TgeFreeCurve::nodeCount() const {
    const int32_t n = points->count();
    return form == 1 ? (n + 2) / 3 : n;
}

TcoP TgeFreeCurve::nodePoint(int32_t n) const {
    const int32_t i = form == 1 ? 3 * n : n;
    if (i < 0 || i >= points->count()) return TcoP{};
    return points->points[size_t(i)];
}

bool TgeFreeCurve::atMinimum() const { return points->count() <= minPoints(); }

int32_t TgeFreeCurve::minPoints() const {
    if (form == 1) return closed ? 7 : 4;
    return closed ? 3 : 2;
}

bool TgeFreeCurve::isStraightLine() const {
    if (points->count() != minPoints()) return false;
    if (form == 0) return true;
    if (form != 1) return false;
    const TcoPointArray& p = points->points;
    // Both segments' handles on their nodes: for the open line points 0 to 3.
    return samePoint(p[1], p[0]) && samePoint(p[2], p[3]) &&
        (points->count() < 7 || (samePoint(p[4], p[3]) && samePoint(p[5], p[6])));
}

Tfunclet* TgeFreeCurve::segFunc(int32_t s) const {
    if (!segFuncs) return nullptr;
    for (int32_t i = 0; i < segFuncs->count(); ++i)
        if (segFuncs->item(i)->segment == s) return segFuncs->item(i);
    return nullptr;
}

uint8_t TgeFreeCurve::segmentKind(int32_t s) const {
    if (Tfunclet* f = segFunc(s)) {
        if (f->classId() == 1) return segParabolic;
        if (auto* e = dynamic_cast<TftEllipticArc*>(f)) return e->mode == 0 ? segElliptic : segEllipticThrough;
        return segBezier;
    }
    if (form != 1) return segBezier;
    const int32_t i = 3 * s;
    if (s < 0 || i + 3 >= points->count()) return segLine;
    const TcoPointArray& p = points->points;
    return samePoint(p[size_t(i + 1)], p[size_t(i)]) && samePoint(p[size_t(i + 2)], p[size_t(i + 3)]) ? segLine
                                                                                                     : segBezier;
}

bool TgeFreeCurve::isC2Joint(int32_t n) const {
    if (closed && n == lastNode()) n = 0;
    return iRangesContain(c2Joints, n);
}

bool TgeFreeCurve::canBeC2(int32_t n) const {
    if (form != 1) return false;
    const int32_t last = lastNode();
    if (closed && n == last) n = 0;
    if (n < 0 || n > last) return false;
    if (!closed && (n == 0 || n == last)) return false;
    const int32_t before = n == 0 ? last - 1 : n - 1;
    return !segFunc(before) && !segFunc(n);
}

bool TgeFreeCurve::handleTriple(int32_t i, TcoP& a, TcoP& m, TcoP& b) const {
    if (form != 1 || i % 3 != 0) return false;
    const int32_t n = points->count();
    const int32_t pre = (closed && i == 0) ? n - 2 : i - 1;
    const int32_t next = (closed && i == n - 1) ? 1 : i + 1;
    if (pre < 0 || next >= n) return false;
    a = points->points[size_t(pre)];
    m = points->points[size_t(i)];
    b = points->points[size_t(next)];
    return !samePoint(a, m) && !samePoint(m, b) && !samePoint(a, b);
}

bool TgeFreeCurve::handlesCollinear(int32_t i) const {
    TcoP a, m, b;
    if (!handleTriple(i, a, m, b)) return false;
    const double cross = (m.x - a.x) * (b.y - a.y) - (m.y - a.y) * (b.x - a.x);
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    const double dot = (m.x - a.x) * (b.x - a.x) + (m.y - a.y) * (b.y - a.y);
    return std::fabs(cross) / len < 1e-7 && dot > 0 && dot < len * len;
}

bool TgeFreeCurve::handlesSymmetric(int32_t i) const {
    TcoP a, m, b;
    if (i % 3 != 0 || !canBeC2(i / 3) || !handleTriple(i, a, m, b)) return false;
    return samePoint(b, TcoP{2 * m.x - a.x, 2 * m.y - a.y});
}

// ---- presets -------------------------------------------------------------------------------------------

namespace {

// The polyline presets, turned into Bezier form: a line, the line closed on itself and a triangle.
void initPreset(TgeFreeCurve& c, bool isClosed, std::initializer_list<TcoP> nodes) {
    c.closed = isClosed;
    c.form = 0;
    c.points->clear();
    for (const TcoP& p : nodes) c.points->addPoint(p);
    c.initExt();
    if (isClosed)
        c.setDefaultStyleClosed();
    else
        c.setDefaultStyleOpen();
    c.toBezier();
    c.pointsChanged();
}

}  // namespace

void TgeFreeCurve::initOpenLine() { initPreset(*this, false, {{0, 0}, {1000, 0}}); }
void TgeFreeCurve::initClosedLine() { initPreset(*this, true, {{0, 0}, {1000, 0}, {0, 0}}); }
void TgeFreeCurve::initTriangle() { initPreset(*this, true, {{0, 0}, {1000, 0}, {500, 500}, {0, 0}}); }

void TgeFreeCurve::setFromPoints(uint8_t newForm, const TcoPointArray& pts, const TfaceStyle* newFace,
                                 bool isClosed) {
    points->clear();
    for (const TcoP& p : pts) points->addPoint(p);
    form = newForm;
    closed = isClosed;
    initExt();
    if (newFace) {
        newFace->assignTo(*face);
        face->fill->fillRule = newFace->fill->fillRule;
    } else if (closed) {
        setDefaultStyleClosed();
    } else {
        setDefaultStyleOpen();
    }
    outline.reset();
    dirty = true;
    recalc();
}

// ---- form and structure --------------------------------------------------------------------------------

void TgeFreeCurve::toBezier() {
    if (form == 1) return;
    const TcoPointArray old = pointsOf(*points);
    points->clear();
    for (size_t i = 0; i < old.size(); ++i) {
        if (i > 0) points->addPoint(old[i]);  // the pre-handle on its node
        points->addPoint(old[i]);
        if (i + 1 < old.size()) points->addPoint(old[i]);  // the next-handle on its node
    }
    form = 1;
    buildOutline();
}

void TgeFreeCurve::toPolyline() {
    if (form != 1 || !c2Joints.empty() || (segFuncs && segFuncs->count() > 0)) return;
    const int32_t n = points->count();
    if (n < 1 || (n - 1) % 3 != 0) return;
    const TcoPointArray& p = points->points;
    for (int32_t i = 0; i < n; i += 3) {
        if (i + 1 < n && !samePoint(p[size_t(i + 1)], p[size_t(i)])) return;
        if (i - 1 >= 0 && !samePoint(p[size_t(i - 1)], p[size_t(i)])) return;
    }
    TcoPointArray nodes;
    for (int32_t i = 0; i < n; i += 3) nodes.push_back(p[size_t(i)]);
    points->clear();
    for (const TcoP& q : nodes) points->addPoint(q);
    form = 0;
    buildOutline();
}

void TgeFreeCurve::closeOutline() {
    if (closed) return;
    const int32_t n = points->count();
    if (n == 0) return;
    const TcoP first = points->points[0];
    const bool needsNode = !samePoint(points->points[size_t(n - 1)], first) || n < (form == 1 ? 7 : 3);
    if (needsNode) {
        const bool wasPolyline = form == 0;
        if (wasPolyline) toBezier();
        const TcoP last = points->points[size_t(points->count() - 1)];
        points->addPoint(last);  // the straight segment's handles lie on its nodes
        points->addPoint(first);
        points->addPoint(first);
        if (wasPolyline) {
            form = 1;
            toPolyline();
        }
    }
    closed = true;
    trimFuncs();
    cleanC2();
    buildOutline();
    changed();
}

void TgeFreeCurve::reloadFuncs() {
    if (!segFuncs) return;
    const TcoPointArray pts = pointsOf(*points);
    for (int32_t i = 0; i < segFuncs->count(); ++i) segFuncs->item(i)->loadPoints(pts, false);
}

void TgeFreeCurve::renumberFuncs(int32_t segment, int32_t delta) {
    if (!segFuncs) return;
    for (int32_t i = segFuncs->count() - 1; i >= 0; --i) {
        Tfunclet* f = segFuncs->item(i);
        if (delta < 0 && f->segment == segment) {
            segFuncs->deleteAt(i);
            continue;
        }
        if (f->segment >= segment) f->segment += delta;
    }
    trimFuncs();
}

void TgeFreeCurve::trimFuncs() {
    if (!segFuncs) return;
    segFuncs->sortBySegment();
    const int32_t last = lastNode();
    for (int32_t i = segFuncs->count() - 1; i >= 0; --i) {
        Tfunclet* f = segFuncs->item(i);
        if (f->segment == last && closed && !segFunc(0)) f->segment = 0;
        if (f->segment < 0 || f->segment >= last || (i > 0 && segFuncs->item(i - 1)->segment == f->segment))
            segFuncs->deleteAt(i);
    }
    segFuncs->sortBySegment();
    for (int32_t i = segFuncs->count() - 1; i > 0; --i)
        if (segFuncs->item(i)->segment == segFuncs->item(i - 1)->segment) segFuncs->deleteAt(i);
    if (segFuncs->count() == 0)
        segFuncs.reset();
    else
        reloadFuncs();
}

void TgeFreeCurve::cleanC2() {
    const int32_t nodes = nodeCount();
    iRangesTruncate(c2Joints, closed ? nodes - 1 : nodes);
    if (!iRangesValid(c2Joints)) {
        c2Joints.clear();
        return;
    }
    std::vector<int32_t> members;
    for (const TiRange& r : c2Joints)
        for (int32_t n = r.first; n <= r.last; ++n) members.push_back(n);
    for (int32_t n : members)
        if (!canBeC2(n)) iRangesExclude(c2Joints, n);
    if (closed && iRangesContain(c2Joints, lastNode())) iRangesInclude(c2Joints, 0);
    if (!iRangesValid(c2Joints)) c2Joints.clear();
}

void TgeFreeCurve::c2Spline() {
    if (form != 1 || c2Joints.empty()) return;
    const int32_t nodes = closed ? lastNode() : nodeCount();  // distinct nodes
    if (nodes < 2) return;
    TcoPointArray& p = points->points;
    bool ring = closed;
    for (int32_t k = 0; ring && k < nodes; ++k) ring = isC2Joint(k);
    if (ring) return smoothBezierRing(p);
    // Each run from an anchor through its joints to the next anchor; the anchors' handles stay.
    for (int32_t k = 0; k < nodes; ++k) {
        if (isC2Joint(k)) continue;
        const std::vector<int32_t> run = c2RunFrom(k, 1);
        if (!run.empty()) smoothBezierSpline(p, run.front(), run.back(), closed);
    }
}

TcoPointArray TgeFreeCurve::expandedBezier() const {
    TcoPointArray pts = pointsOf(*points);
    if (form != 1 || !segFuncs || segFuncs->count() == 0) return pts;
    TcoPointArray out;
    if (pts.empty()) return out;
    out.push_back(pts[0]);
    for (size_t k = 0; 3 * k + 3 < pts.size(); ++k) {
        Tfunclet* f = segFunc(int32_t(k));
        if (!f) {
            out.insert(out.end(), pts.begin() + long(3 * k + 1), pts.begin() + long(3 * k + 4));
            continue;
        }
        TPs cubic;
        cubic.addPoint(pts[3 * k]);
        f->appendBezierPoints(cubic);
        const TcoPointArray c = pointsOf(cubic);
        out.insert(out.end(), c.begin() + 1, c.end());
    }
    return out;
}

void TgeFreeCurve::updateArrowFill() {
    TgeCurve::updateArrowFill();
    if (startArrow && segFunc(0)) startArrow->filled = 1;
    if (endArrow && segFunc(nodeCount() - 2)) endArrow->filled = 1;
}

// ---- outline -------------------------------------------------------------------------------------------

void TgeFreeCurve::buildOutline() {
    if ((mode == modeDrawing || mode == modeDragging) && signal && signal->pointerAction == TSL::paMove && outline)
        return;
    outline = std::make_unique<TPs>();
    const int32_t n = points->count();
    if (n == 0) return;
    pullBackEnds();
    TcoPointArray fitted;
    // Segment functions hold their own copies of the points, so those curves are drawn unfitted.
    const TcoPointArray& p = form == 0 ? fitPointsToPage(points->points, fitted)
        : segFuncs ? points->points
                   : fitBezierToPage(points->points, fitted);
    const double pw = penWidth();
    if (form == 0) {
        for (int32_t i = 0; i + 1 < n; ++i) outline->addNoRepeat(p[size_t(i)]);
        if (!closed) outline->addPoint(p[size_t(n - 1)]);
    } else {
        if (isPointEditing() || !segEnds.empty()) segEnds.assign(size_t(std::max(0, nodeCount() - 1)), 0);
        reloadFuncs();
        const double tolerance = std::min(150.0, pw);
        const int32_t segments = (n - 1) / 3;
        for (int32_t k = 0; k < segments; ++k) {
            const bool lastOpen = !closed && k == segments - 1;
            if (Tfunclet* f = segFunc(k))
                f->addToPs(*outline, true, tolerance, 0, lastOpen);
            else
                outline->addCubicBezier(p[size_t(3 * k)], p[size_t(3 * k + 1)], p[size_t(3 * k + 2)],
                                        p[size_t(3 * k + 3)], tolerance, 0, true, lastOpen);
            if (size_t(k) < segEnds.size()) segEnds[size_t(k)] = outline->count() - 1 + (lastOpen ? 0 : 1);
        }
    }
    restoreEnds();
    outline->updateBounds(closed, pw);
}

// ---- SVG -----------------------------------------------------------------------------------------------

void TgeFreeCurve::svgElement(TvxFile& f, const TfaceStyle& elementFace, int32_t part) {
    if (points->count() == 0) return;
    TsvgWriterServices* writer = vxSys().svgWriter();
    if (!writer) return;
    TsvgShapes svg(*writer);
    pullBackEnds();
    try {
        const TcoPointArray stored = pointsOf(*points);
        TcoPointArray fitted;
        std::string data;
        if (form == 0) {
            const TcoPointArray& pts = fitPointsToPage(stored, fitted);
            data = svgPolygonPathData(svg, pts, closed ? pts.size() - 1 : pts.size(), closed);
        } else {
            reloadFuncs();
            const TcoPointArray& pts = segFuncs ? stored : fitBezierToPage(stored, fitted);
            data = svgBezierPathData(svg, pts, pts.size(), closed, segFuncs.get());
        }
        std::string css = svg.strokeCss(*elementFace.pen) + svg.fillCss(*elementFace.fill);
        if (elementFace.fill->kind > fkNone && styleFace().fill->fillRule == 1) css += " fill-rule: evenodd;";
        const std::string cls = writer->faceClass(elementFace, css);
        const std::string style = cls.empty() ? " style=\"" + css + "\"" : " class=\"" + cls + "\"";
        // The body's element carries the arrow heads as references to the file's markers.
        f.writeNewLineText("<path" + style + " d=\"" + data + "\"" + (part == 1 ? svgArrowRefs(svg) : "") + "/>");
    } catch (...) {
        restoreEnds();
        throw;
    }
    restoreEnds();
    if (part == 1) {
        // The heads stand on the stored ends.
        placeArrows();
        const std::string heads = svgArrowShapes(svg);
        if (!heads.empty()) f.writeNewLineText(heads);
    }
}

void TgeFreeCurve::svgPathData(TvxFile& f) {
    if (points->count() == 0) return;
    TsvgWriterServices* writer = vxSys().svgWriter();
    if (!writer) return;
    TsvgShapes svg(*writer);
    const bool mapped = hasTransform(false);
    std::string data;
    if (form == 0) {
        const TcoPointArray stored = pointsOf(*points);
        TcoPointArray fitted;
        TcoPointArray pts = mapped ? stored : fitPointsToPage(stored, fitted);
        if (mapped) T2obj::mapPoints(pts);
        data = svgPolygonPathData(svg, pts, closed ? pts.size() - 1 : pts.size(), closed);
    } else if (mapped) {
        TcoPointArray pts = expandedBezier();
        T2obj::mapPoints(pts);
        data = svgBezierPathData(svg, pts, pts.size(), closed, nullptr);
    } else {
        reloadFuncs();
        const TcoPointArray stored = pointsOf(*points);
        TcoPointArray fitted;
        const TcoPointArray& pts = segFuncs ? stored : fitBezierToPage(stored, fitted);
        data = svgBezierPathData(svg, pts, pts.size(), closed, segFuncs.get());
    }
    f.writeChars(data);
}

}  // namespace trevix
