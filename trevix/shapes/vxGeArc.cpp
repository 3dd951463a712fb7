#include "trevix/shapes/vxGeArc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxLineArrow.h"
#include "trevix/core/vxRectDimers.h"
#include "trevix/core/vxSvgShapes.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/geometry/vxGeomBase.h"
#include "trevix/geometry/vxGeomHit.h"
#include "trevix/geometry/vxGeomRect.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/shapes/vxShapeDialogs.h"
#include "trevix/shapes/vxShapePresets.h"

namespace trevix {

namespace {

constexpr double arcPi = std::numbers::pi;
constexpr double arcTwoPi = 2 * arcPi;
constexpr double oneDegreeRad = 0.017453292519943295;
constexpr double newArcSide = 50 * TvxSysBase::stdLen;
constexpr int16_t modeArcBodyPressed = 212;
constexpr int16_t modeArcEditing = 213;
constexpr int16_t modeAngleHandlePressed = 395;
constexpr int16_t modeAngleDrag = 397;
constexpr uint8_t markAngleHandles = 30;
constexpr uint8_t markBoxHandlesOfArc = 6;
constexpr int32_t colorDropSignal = 5;
constexpr Tcolor32 handleLineColor = 0xFF008000;

bool arrowCutsLine(const TLineArrow* a) {
    return TLineArrow::hasHead(a) && a->drawsHead() && !sameCoPoint(a->lineEnd(), a->tip);
}

}  // namespace

// ---- TarcSym ----------------------------------------------------------------------------------------------

void TarcSym::update() {
    const double scale = owner.meanScale();
    halfSize = TvxSysBase::stdLen4 / (std::isfinite(scale) && scale > 0 ? scale : 1);
    pos = which == 0 ? owner.startPoint() : owner.endPoint();
}

bool TarcSym::hit(TSL& signal) const {
    if (!coRectContainsXY(rect(), signal.local.x, signal.local.y)) return false;
    signal.hitCode = hitArcHandle;
    return true;
}

void TarcSym::drawSquare(TvxCanvas& canvas) const {
    canvas.setFillColor(selected ? 0xFFFF0000 : 0xFFFFFFFF);
    canvas.setPenColorWidth(selected ? 0xFFFFFFFF : 0xFF000000, halfSize / 4);
    canvas.drawRect(rect());
}

void TarcSym::drawLine(TvxCanvas& canvas) const {
    canvas.setPenColorWidth(handleLineColor, halfSize / 4);
    const TcoP c = owner.centre();
    canvas.line(pos.x, pos.y, c.x, c.y);
}

// ---- TgeArc ------------------------------------------------------------------------------------------------

TgeArc::TgeArc() : startAngle(7 * arcPi / 4), endAngle(5 * arcPi / 4) { initLabel(); }

TgeArc::~TgeArc() = default;

void TgeArc::initLabel() {
    labelFace = std::make_unique<TfaceStyle>();
    labelFace->pen->setNone();
    labelFace->fill->setColor(0xFFFFFFFF);
    labelFlags = 0;
    labelPos = 0;
    labelOutside = 0;
}

int32_t TgeArc::u_classid() { return classId::arc; }

std::string TgeArc::typeCaption() const {
    switch (form) {
        case 5: return "Elliptic Arc";
        case 6: return "Circular Arc";
        case 7: return "Elliptic Segment";
        case 8: return "Circular Segment";
        case 9: return "Elliptic Sector";
        case 10: return "Circular Sector";
        default: return "";
    }
}

std::unique_ptr<Tdim> TgeArc::u_createCopy() { return copyAs<TgeArc>(); }

void TgeArc::visualPropsCmd() { showShapePropsDlg(*this, typeCaption(), shapeDialogs().arc); }

void TgeArc::initViewState() {
    TgeEllipse::initViewState();
    hoverHandle = nullptr;
    pressedHandle = nullptr;
    startHandle.reset();
    endHandle.reset();
}

void TgeArc::makeHandles() { handles = std::make_unique<TrectDimers>(handlesBounds(), 3); }

void TgeArc::doneViewState() {
    freeHandles();
    TgeEllipse::doneViewState();
}

// ---- set-up and form ------------------------------------------------------------------------------------

void TgeArc::setup(uint8_t newForm) {
    setDefaultGeometry(newForm);
    recalc();
}

void TgeArc::setDefaultGeometry(uint8_t newForm) {
    points = std::make_unique<TPs>();
    for (const TcoP& p : {TcoP{0, 0}, TcoP{newArcSide, 0}, TcoP{newArcSide, newArcSide}, TcoP{0, newArcSide}})
        points->addPoint(p);
    startAngle = 7 * arcPi / 4;
    endAngle = 5 * arcPi / 4;
    setForm(newForm);
    if (closed)
        setDefaultStyleClosed();
    else
        setDefaultStyleOpen();
    dirty = true;
}

void TgeArc::setForm(uint8_t newForm) {
    form = newForm;
    closed = isSegment() || isSector();
    if (isCircular()) makeCircular();
    freeAspect = true;
    buildOutline();
    dirty = true;
}

void TgeArc::setStartAngle(double a) {
    startAngle = a;
    outline.reset();
    dirty = true;
}

void TgeArc::setEndAngle(double a) {
    endAngle = a;
    outline.reset();
    dirty = true;
}

double TgeArc::sweep() const {
    const double s = normStart(), e = normEnd();
    return e < s ? e - s + arcTwoPi : e - s;
}

// ---- arrows and the drawn part ----------------------------------------------------------------------------

TLineArrow* TgeArc::outlineStartArrow() const { return isCounterClockwise() ? startArrow.get() : endArrow.get(); }

TLineArrow* TgeArc::outlineEndArrow() const { return isCounterClockwise() ? endArrow.get() : startArrow.get(); }

void TgeArc::placeArcArrows() {
    const TpenStyle& p = *styleFace().pen;
    auto place = [&](TLineArrow* a, double from, double direction) {
        if (!TLineArrow::hasHead(a)) return;
        const TcoP end = pointAt(from);
        const double length = a->effectiveLength();
        double walked = from;
        double lastChord = 0;
        // Walk a degree at a time while the chord stays within the head's length and grows.
        for (int32_t i = 1; i <= 360; ++i) {
            const double next = from + direction * i * oneDegreeRad;
            const TcoP q = pointAt(next);
            const double chord = std::hypot(q.x - end.x, q.y - end.y);
            if (chord > length || chord < lastChord) break;
            lastChord = chord;
            walked = next;
        }
        a->placeOnSegment(pointAt(walked), end, p);
    };
    place(startArrow.get(), startAngle, 1);
    place(endArrow.get(), endAngle, -1);
    updateArrowFill();
}

void TgeArc::drawnAngles(double& s, double& e, double& w) {
    placeArcArrows();
    s = arrowCutsLine(startArrow.get()) ? angleOf(startArrow->lineEnd()) : startAngle;
    e = arrowCutsLine(endArrow.get()) ? angleOf(endArrow->lineEnd()) : endAngle;
    // A sweep of 0 draws nothing; otherwise the end lies above the start.
    if (!std::isfinite(s) || !std::isfinite(e)) {
        w = 0;
        return;
    }
    int32_t guard = 0;
    while (e < s && guard++ < 1000) e += arcTwoPi;
    const double ns = normAngle(s), ne = normAngle(e);
    w = ne < ns ? ne - ns + arcTwoPi : ne - ns;
}

bool TgeArc::getStyleOptions(TstyleOptions& options) {
    TgeEllipse::getStyleOptions(options);
    options.optionFlags[0] = closed ? 1 : 0;
    return noteStyleOptions(options);
}

void TgeArc::snapAnchors(TsnapAnchors& anchors) {
    anchors.form = 1;
    anchors.points = {mapPoint(startPoint()), mapPoint(endPoint())};
    anchors.distance = std::max(double(TvxSysBase::stdLen), penWidth());
}

TcoRect TgeArc::shapeBox() const { return coRectInflated(box(), halfPenWidth()); }

void TgeArc::buildOutline() {
    TcoP c;
    double rx = 0, ry = 0;
    if (!startOutline(c, rx, ry)) return;
    double s = 0, e = 0, w = 0;
    drawnAngles(s, e, w);
    const TvxCanvasBase& canvas = currentCanvasOrUnit();
    const int32_t n = ellipseSegmentCountFor(canvas, 0.15 * (rx + ry) / 2 * w);
    const double tolerance = canvas.deviceLenToLocal(2);
    const bool ccw = isCounterClockwise();
    const double start = ccw ? s : s + w;
    const double step = (ccw ? w : -w) / n;
    TPs& o = *outline;
    o.setCapacity(n + 2);
    addEllipsePoints(o, c, rx, ry, start, step, n + 1, tolerance);
    if (isSector()) o.addPoint(c);
    // The stroke bounds as of a closed outline, whatever the form.
    o.updateBounds(true, penWidth());
}

void TgeArc::recalc() {
    if (!dirty) return;
    relayoutParts();
    TcoRect r;
    outlineBounds(r);
    if (qVisible()) {
        placeLabel();
        const TcoRect q = quantity->boundsRect();
        if (r.valid && q.valid) coRectUnion(r, q);
    }
    if (r.valid) takeBox(r);
    dirty = false;
}

// ---- resizing ----------------------------------------------------------------------------------------

void TgeArc::resizeBoxByHandle(TcoRect& r, int32_t handle, const TcoP& p) {
    // The centre stays and the box stays symmetric about it.
    const TcoP c = centre();
    const bool keep = kindKeepsAspect();
    double k = 1;
    if (keep) {
        const double w = r.right - r.left, h = r.top - r.bottom;
        if (std::fabs(w) < 1e-7 || std::fabs(h) < 1e-7) return;
        k = w / h;
    }
    const double minimum = TvxSysBase::stdLen;
    if (handle == 0 || handle == 1) {
        const double sx = std::fabs(p.x - c.x);
        if (sx < minimum) return;
        r.left = c.x - sx;
        r.right = c.x + sx;
        if (keep) {
            r.bottom = c.y - sx / k;
            r.top = c.y + sx / k;
        }
    } else if (handle == 2 || handle == 3) {
        const double sy = std::fabs(p.y - c.y);
        if (sy < minimum) return;
        r.bottom = c.y - sy;
        r.top = c.y + sy;
        if (keep) {
            r.left = c.x - k * sy;
            r.right = c.x + k * sy;
        }
    } else {
        const double sx = std::fabs(p.x - c.x);
        if (sx < minimum) return;
        r.left = c.x - sx;
        r.right = c.x + sx;
        const double sy = keep ? sx / k : std::fabs(p.y - c.y);
        r.bottom = c.y - sy;
        r.top = c.y + sy;
    }
}

void TgeArc::afterResize() {
    if (selState == shapeSelected) return enterSelected(true);
    if (selState == modeArcEditing) return enterArcEdit(true);
    showNoteState();
}

// ---- stream and copy ----------------------------------------------------------------------------------------

void TgeArc::readShape(TvxFile& f) {
    TgeEllipse::readShape(f);
    f.readFields(startAngle, endAngle);
}

void TgeArc::writeShape(TvxFile& f) {
    TgeEllipse::writeShape(f);
    f.writeFields(startAngle, endAngle);
}

void TgeArc::copyShape(TgeCurve& target) {
    TgeEllipse::copyShape(target);
    if (auto* t = dynamic_cast<TgeArc*>(&target)) {
        t->startAngle = startAngle;
        t->endAngle = endAngle;
    }
}

void TgeArc::readQ(TvxFile& f) {
    TgeEllipse::readQ(f);
    initLabel();
    if (!headerBit(hdr::quantity)) return;
    labelFace->read(f);
    f.readFields(labelFlags, labelPos, labelOutside);
}

void TgeArc::writeQ(TvxFile& f) {
    TgeEllipse::writeQ(f);
    if (!headerBit(hdr::quantity)) return;
    labelFace->write(f);
    f.writeFields(labelFlags, labelPos, labelOutside);
}

void TgeArc::copyQ(T2obj& other) {
    TgeEllipse::copyQ(other);
    if (auto* t = dynamic_cast<TgeArc*>(&other)) {
        labelFace->assignTo(*t->labelFace);
        t->labelFlags = labelFlags;
        t->labelPos = labelPos;
        t->labelOutside = labelOutside;
    }
}

// ---- label ------------------------------------------------------------------------------------------------

double TgeArc::labelAngle() const {
    double a = startAngle + sweep() * labelPos / 255.0;
    if (a > arcTwoPi) a -= arcTwoPi;
    return a;
}

double TgeArc::labelOffset() const { return 0.6 * penWidth() + TvxSysBase::stdLen3; }

void TgeArc::placeLabel() {
    if (!quantity) return;
    const double a = labelAngle();
    if (!(a >= 0 && a < arcTwoPi)) return;
    const TcoP c = centre();
    const TcoP v = vectorAt(a);
    const double len = std::hypot(v.x, v.y);
    const double d = labelOffset();
    TcoP anchor = c;
    if (len > 0) {
        const double f = (labelOutside == 1 ? len + d : len - d) / len;
        anchor = {c.x + v.x * f, c.y + v.y * f};
    }
    const double w = quantity->width, h = quantity->height;
    const bool out = labelOutside == 1;
    double x = anchor.x, y = anchor.y;
    if (a < arcPi / 2) {
        x = out ? anchor.x : anchor.x - w;
        y = out ? anchor.y + h : anchor.y;
    } else if (a < arcPi) {
        x = out ? anchor.x - w : anchor.x;
        y = out ? anchor.y + h : anchor.y;
    } else if (a < 3 * arcPi / 2) {
        x = out ? anchor.x - w : anchor.x;
        y = out ? anchor.y : anchor.y + h;
    } else {
        x = out ? anchor.x : anchor.x - w;
        y = out ? anchor.y : anchor.y + h;
    }
    quantity->left = x;
    quantity->top = y;
}

void TgeArc::drawQ(TvxCanvas& canvas) {
    if (!qVisible()) return;
    canvas.setFace(*labelFace);
    canvas.fillRect(quantity->boundsRect());
    TgeEllipse::drawQ(canvas);
}

void TgeArc::dropQColor(Tcolor32 color) {
    if (readOnly() || labelFace->fill->isSolidColor(color)) return;
    if (Tfocus* doc = u_nextCFoc()) doc->markChanged();
    if (color == 0)
        labelFace->fill->setNone();
    else
        labelFace->fill->setColor(color);
    invalidateView();
}

// ---- drawing and hits ------------------------------------------------------------------------------------

void TgeArc::drawBody(TvxCanvas& canvas) {
    placeArcArrows();
    drawShape(canvas);
    for (const TLineArrow* a : {startArrow.get(), endArrow.get()})
        if (TLineArrow::hasHead(a)) a->draw(canvas);
    drawQ(canvas);
}

bool TgeArc::hitTest(TSL& signal) {
    if (qVisible()) {
        signal.setTarget(this);
        const TcoRect q = quantity->boundsRect();
        if (coRectContainsXY(q, signal.world.x, signal.world.y)) {
            signal.hitCode = 95;
            return true;
        }
        signal.setTarget(nullptr);
    }
    return TgeEllipse::hitTest(signal);
}

// ---- SVG ----------------------------------------------------------------------------------------------------

std::string TgeArc::pathClose(const TsvgShapes& svg, bool mapped) {
    if (isSegment()) return "Z";
    if (!isSector()) return "";
    TcoP c = centre();
    if (mapped) c = mapPoint(c);
    return "L " + svg.pointText(c, true) + "Z";
}

void TgeArc::svgElement(TvxFile& f, const TfaceStyle& elementFace, int32_t part) {
    TsvgWriterServices* writer = vxSys().svgWriter();
    if (!writer || points->count() < 4) return;
    TsvgShapes svg(*writer);
    double s = 0, e = 0, w = 0;
    drawnAngles(s, e, w);
    const bool ccw = isCounterClockwise();
    const std::string data = ccw ? arcPathData(svg, s, s + w, false) : arcPathData(svg, s + w, s, false);
    f.writeNewLineText("<path" + svg.faceStyle(elementFace) + " d=\"" + data + pathClose(svg, false) + "\"" +
                       (part == 1 ? svgArrowRefs(svg) : "") + "/>");
    if (part == 1) {
        const std::string heads = svgArrowShapes(svg);
        if (!heads.empty()) f.writeNewLineText(heads);
    }
}

void TgeArc::svgPathData(TvxFile& f) {
    TsvgWriterServices* writer = vxSys().svgWriter();
    if (!writer || points->count() < 4) return;
    TsvgShapes svg(*writer);
    const bool mapped = hasTransform(false);
    double s = 0, e = 0, w = 0;
    drawnAngles(s, e, w);
    const bool ccw = isCounterClockwise();
    f.writeChars((ccw ? arcPathData(svg, s, s + w, mapped) : arcPathData(svg, s + w, s, mapped)) +
                 pathClose(svg, mapped));
}

void TgeArc::svgExport(TvxFile& f) {
    placeArcArrows();
    svgShape(f);
    if (!qVisible()) return;
    TsvgWriterServices* writer = vxSys().svgWriter();
    if (!writer) return;
    TsvgShapes svg(*writer);
    f.writeNewLineText(svg.rectElement(quantity->boundsRect(), *labelFace, 0));
    svgParts(f);
}

// ---- arc editing ------------------------------------------------------------------------------------------

void TgeArc::createHandles() {
    freeHandles();
    startHandle = std::make_unique<TarcSym>(*this, 0);
    startHandle->selected = true;
    endHandle = std::make_unique<TarcSym>(*this, 1);
}

void TgeArc::freeHandles() {
    hoverHandle = nullptr;
    pressedHandle = nullptr;
    startHandle.reset();
    endHandle.reset();
}

void TgeArc::updateHandles() {
    if (!startHandle || !endHandle) createHandles();
    startHandle->update();
    endHandle->update();
}

void TgeArc::deselectHandles() {
    if (startHandle) startHandle->selected = false;
    if (endHandle) endHandle->selected = false;
}

bool TgeArc::hitHandles(TSL& signal) {
    updateHandles();
    for (TarcSym* h : {startHandle.get(), endHandle.get()})
        if (h->hit(signal)) {
            hoverHandle = h;
            return true;
        }
    return false;
}

void TgeArc::drawMarks(bool restore) {
    TgeEllipse::drawMarks(restore);
    if (!markOn(markAngleHandles)) return;
    auto* canvas = dynamic_cast<TvxCanvas*>(vxCurrentCanvas());
    if (!canvas) return;
    updateHandles();
    for (TarcSym* h : {startHandle.get(), endHandle.get()}) h->drawLine(*canvas);
    for (TarcSym* h : {startHandle.get(), endHandle.get()}) h->drawSquare(*canvas);
}

void TgeArc::onBodyPress() {
    // The release decides by the state the press came from: selected goes on to arc editing.
    selState = mode;
    enterPressed();
}

void TgeArc::onPressedMode() {
    if (!signal) return;
    if (signal->pointerAction == TSL::paMove) return pressStep();
    if (signal->pointerAction != TSL::paLeftUp) return;
    // The first click selects the arc; the second shows its angle handles.
    if (selState == shapeSelected && !readOnly()) return enterArcEdit(false);
    enterSelected(false);
}

void TgeArc::enterArcEdit(bool repaint) {
    if (readOnly()) return;
    if (repaint) invalidateView();
    resetMarks();
    includeMarkOn(markAngleHandles);
    includeMarkOn(markBoxHandlesOfArc);
    setMode(modeArcEditing);
    selState = modeArcEditing;
}

void TgeArc::onKindMode() {
    if (!signal) return;
    TSL& s = *signal;
    switch (mode) {
        case modeArcEditing:
            if (s.pointerAction == TSL::paLeftDown && s.hitObject == this) {
                const int32_t code = s.hitCode;
                if (hitHandles(s)) return pressAngleHandle();
                s.hitCode = code;
                if (s.hitCode == hitShape) return setMode(modeArcBodyPressed);
            }
            if (s.pointerAction == TSL::paLeftDown && T2obj::hitHandles(s)) return pressBoxHandle(s.hitCode);
            if (s.kind == colorDropSignal && s.hitObject == this && s.hitCode == 95) return dropQColor(s.color);
            return onHover();
        case modeArcBodyPressed:
            if (s.pointerAction == TSL::paMove) return pressStep();
            if (s.pointerAction == TSL::paLeftUp) {
                if (selState == modeArcEditing) return enterSelected(false);
                return enterArcEdit(false);
            }
            return;
        case modeAngleHandlePressed:
            if (s.pointerAction == TSL::paMove) return startAngleDrag();
            if (s.pointerAction == TSL::paLeftUp) return enterArcEdit(false);
            return;
        case modeAngleDrag:
            if (s.pointerAction == TSL::paMove) return angleDragStep();
            if (s.pointerAction == TSL::paLeftUp) return endAngleDrag();
            return;
        default: return onHover();
    }
}

void TgeArc::pressAngleHandle() {
    if (readOnly()) return;
    pressedHandle = hoverHandle;
    deselectHandles();
    if (pressedHandle) pressedHandle->selected = true;
    resetMarks();
    includeMarkOn(markAngleHandles);
    setMode(modeAngleHandlePressed);
}

void TgeArc::dragPressedHandleTo(TSL& s) {
    if (!pressedHandle) return;
    const bool turned = hasTransform(true);
    if (turned) s.localizeATFor(this, 452);
    const double a = angleOf(s.local);
    if (pressedHandle->which == 0)
        startAngle = a;
    else
        endAngle = a;
    if (turned) s.restoreAT();
    resetMarks();
    includeMarkOn(markAngleHandles);
}

void TgeArc::startAngleDrag() {
    if (readOnly() || !signal) return;
    if (Tfocus* doc = u_nextCFoc()) doc->markChanged();
    dragPressedHandleTo(*signal);
    setMode(modeAngleDrag);
}

void TgeArc::angleDragStep() {
    if (signal) dragPressedHandleTo(*signal);
}

void TgeArc::endAngleDrag() {
    buildOutline();
    changed();
    enterArcEdit(true);
}

// ---- presets ----------------------------------------------------------------------------------------------

TgeArc* newArc(TCSystem& cs, uint8_t form) { return cs.addSetUp(&TgeArc::setup, form); }

}  // namespace trevix
