#include "trevix/shapes/vxKnot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxRectDimers.h"
#include "trevix/core/vxSvgShapes.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxGeomHit.h"
#include "trevix/geometry/vxGeomRect.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/model/vxPaste.h"
#include "trevix/model/vxWConns.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/shapes/vxShapeDialogs.h"
#include "trevix/shapes/vxShapePops.h"

namespace trevix {

namespace {

constexpr Tcolor32 knotFillColor = 0xFFD3D3D3;
constexpr Tcolor32 knotPenColor = 0xFFFFFFFF;
constexpr Tcolor32 lineKnotPenColor = 0xFF808080;
constexpr int16_t modeKnotPressed = 357;
constexpr int16_t modeKnotSelected = 358;
constexpr int32_t knotHitConnect = 110;
constexpr uint8_t markSelected = 2;
constexpr uint8_t markKnotHandles = 6;
constexpr uint8_t markPorts = 7;  // a connector looks for a place
// The knot's stream bits, in the header's third word.
constexpr int knotDirectionsBit = 80;
constexpr int knotDiameterBit = 81;

std::string knotCoordText(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v / TvxSysBase::unitsPerMm);
    return buf;
}

}  // namespace

// ---- Tknot -------------------------------------------------------------------------------------------------

Tknot::Tknot() : TclickShape(modeKnotPressed, modeKnotSelected), directions(TwPort::defaultDirections) {
    initOwn();
    initBox();
}

Tknot::~Tknot() = default;

int32_t Tknot::u_classid() { return classId::knot; }

std::unique_ptr<Tdim> Tknot::u_createCopy() { return copyAs<Tknot>(); }

void Tknot::initOwn() {
    T2obj::initOwn();
    diameter = -1.0;
    face = std::make_unique<TfaceStyle>();
    face->fill->setColor(knotFillColor);
    face->pen->setColorWidth(knotPenColor, TvxSysBase::stdPenWidth);
}

void Tknot::doneOwn() { T2obj::doneOwn(); }

double Tknot::radius() const { return diameter >= 0 ? diameter / 2 : TwConn::stdRadius; }

void Tknot::snapAnchors(TsnapAnchors& anchors) {
    anchors.form = 1;
    anchors.points = {centre()};
    anchors.distance = std::max(double(TvxSysBase::stdLen), 1.3 * radius());
}

void Tknot::setCentre(double x, double y) {
    left = x - width / 2;
    top = y + height / 2;
}

void Tknot::initBox() {
    T2obj::initBox();
    width = height = 2 * boxRadius();
}

void Tknot::recalc() {
    if (!dirty) return;
    relayoutParts();
    const TcoP c = centre();
    width = height = 2 * boxRadius();
    setCentre(c.x, c.y);
    flagConnectors();
    dirty = false;
}

void Tknot::prepareHeader() {
    T2obj::prepareHeader();
    setHeaderBit(knotDirectionsBit, directions != TwPort::defaultDirections);
    setHeaderBit(knotDiameterBit, diameter > 0);
}

void Tknot::readConnections(TvxFile& f) {
    T2obj::readConnections(f);
    directions = TwPort::defaultDirections;
    if (headerBit(knotDirectionsBit)) f.readByte(directions);
}

void Tknot::writeConnections(TvxFile& f) {
    T2obj::writeConnections(f);
    if (headerBit(knotDirectionsBit)) f.writeByte(directions);
}

void Tknot::copyConnections(T2obj& other) {
    T2obj::copyConnections(other);
    if (auto* k = dynamic_cast<Tknot*>(&other)) k->directions = directions;
}

void Tknot::readOwn(TvxFile& f) {
    T2obj::readOwn(f);
    // The centre is written for other readers; the box places the knot.
    double unused = 0;
    f.readDouble(unused);
    f.readDouble(unused);
    diameter = -1.0;
    if (headerBit(knotDiameterBit)) f.readDouble(diameter);
    face->read(f);
}

void Tknot::writeOwn(TvxFile& f) {
    T2obj::writeOwn(f);
    const TcoP c = centre();
    f.writeDouble(c.x);
    f.writeDouble(c.y);
    if (headerBit(knotDiameterBit)) f.writeDouble(diameter);
    face->write(f);
}

void Tknot::copyOwn(T2obj& other) {
    T2obj::copyOwn(other);
    if (auto* k = dynamic_cast<Tknot*>(&other)) {
        k->diameter = diameter;
        face->assignTo(*k->face);
    }
}

void Tknot::drawBody(TvxCanvas& canvas) {
    const TcoP c = centre();
    if (docDisplayBit3()) {
        canvas.setFillColor(knotFillColor);
        canvas.setPenColorWidth(knotPenColor, TvxSysBase::stdPenWidth);
        canvas.drawCirclePt(c, width / 2);
    }
    if (!face->isVisible()) return;
    canvas.setFace(*face);
    canvas.drawCirclePt(c, radius());
}

bool Tknot::hitTest(TSL& signal) {
    signal.setTarget(this);
    if (containsPoint(signal.world.x, signal.world.y)) {
        signal.hitCode = hitKnot;
        return true;
    }
    signal.setTarget(nullptr);
    return false;
}

bool Tknot::hitConnectionPoint(TSL& sl) {
    if (!containsPoint(sl.world.x, sl.world.y)) return false;
    const TcoP c = centre();
    connTarget = std::make_unique<TwConnInfo>();
    connTarget->setAt(this, c, knotPointCode, uint8_t(pointSector(c, sl.world.x, sl.world.y) + 1));
    sl.hitCode = knotHitConnect;
    return true;
}

bool Tknot::hitMarks(TSL& sl) {
    if (!markSet().test(markPorts)) return false;
    sl.setTarget(this);
    if (hitConnectionPoint(sl)) return true;
    sl.setTarget(nullptr);
    return false;
}

TcoRect Tknot::attachBounds(uint8_t kind) {
    if (kind == knotPointCode) return boundsRect();
    return T2obj::attachBounds(kind);
}

bool Tknot::canSnapTo(T2obj* other) {
    if (!other) return false;
    const int32_t id = other->u_classid();
    if (!other->isConnector() && id != classId::knot && id != classId::item) return false;
    return T2obj::canSnapTo(other);
}

TcoP Tknot::snapPoint(const TcoP& p) {
    if (!vx || vx->snapKnotPx == 0) return p;
    const double step = Tvx::scaleByLevel(TvxSysBase::stdLen, vx->snapKnotPx).x;
    return {std::round(p.x / step) * step, std::round(p.y / step) * step};
}

void Tknot::svgExport(TvxFile& f) {
    if (!face->isVisible()) return;
    TsvgWriterServices* writer = vxSys().svgWriter();
    if (!writer) return;
    TsvgShapes svg(*writer);
    const TcoP c = centre();
    f.writeNewLineText(svg.circleElement(*face, c.x, c.y, radius()));
}

// ---- "Become port of underlying image" -----------------------------------------------------------------

bool Tknot::findPortTarget(T2obj*& target, uint8_t& code) {
    target = nullptr;
    code = 0;
    TCSystem* cs = foc();
    if (!cs || !cs->layers) return false;
    const TcoP c = centre();
    T2obj* candidate = nullptr;
    for (int32_t i = layerIndex - 1; i >= 0 && i < cs->layers->count(); --i) {
        T2obj* o = cs->layers->obj(i);
        if (!o || o == this || o->isConnector()) continue;
        if (o->containsTransformedPoint(c.x, c.y)) {
            candidate = o;
            break;
        }
    }
    auto* item = dynamic_cast<Tbitem*>(candidate);
    if (!item || !item->imageShown() || !item->image) return false;
    const TcoP local = item->unmapPoint(c);
    if (!item->image->containsPoint(local.x, local.y)) return false;
    target = item;
    code = 2;
    return true;
}

bool Tknot::canBecomePort() {
    T2obj* target = nullptr;
    uint8_t code = 0;
    return findPortTarget(target, code);
}

void Tknot::becomePort() {
    T2obj* target = nullptr;
    uint8_t code = 0;
    if (readOnly() || !findPortTarget(target, code)) return showNoteState();
    openUndoStep("Become port of underlying image");
    const TcoP c = centre();
    const TcoP local = target->unmapPoint(c);
    target->addPort(code, local.x, local.y);
    if (hasConnections()) {
        // The records are copied first: dropping them makes each connector let go of its end.
        struct Tmoved {
            int32_t lid;
            uint8_t end;
            uint8_t isAuto;
        };
        std::vector<Tmoved> moved;
        for (int32_t i = 0; i < connectionCount(); ++i) {
            const TwConn* w = connections->conn(i);
            moved.push_back({w->wrLid, w->wrEnd, w->isAuto});
        }
        std::vector<T2obj*> wires;
        for (int32_t i = 0; i < connectionCount(); ++i) wires.push_back(connections->conn(i)->connector());
        releaseConnections();
        TwConnInfo info;
        info.setAt(target, local, code, 0);
        for (size_t i = 0; i < moved.size(); ++i) {
            TconnectorEnds* wire = connectorEnds(wires[i]);
            if (!wire) continue;
            info.isAuto = moved[i].isAuto;
            wire->attachEnd(*target, moved[i].end, info);
        }
    }
    passFocusOn();
    u_del();
}

void Tknot::buildMenu(TvxPopModel& menu) { buildKnotMenu(menu, *this, true, !readOnly() && canBecomePort()); }

// ---- interaction --------------------------------------------------------------------------------------------

void Tknot::doMenuCommand() {
    if (commandId() == cmdBecomePort)
        becomePort();
    else
        doCommonCmd();
}

void Tknot::press() {
    resetMarks();
    includeMarkOn(markSelected);
    const TcoP c = centre();
    showStatus("Knot   x = " + knotCoordText(c.x) + "   y = " + knotCoordText(c.y), 0);
    setMode(modeKnotPressed);
}

void Tknot::select() {
    resetMarks();
    includeMarkOn(markSelected);
    setMode(modeKnotSelected);
}

void Tknot::toIdle() {
    clearStatus();
    T2obj::toIdle();
}

void Tknot::dropColor(Tcolor32 color) { dropFillColor(*face, color); }

void Tknot::visualPropsCmd() { showShapePropsDlg(*this, "Knot", shapeDialogs().knot); }

// ---- TLineKnot ---------------------------------------------------------------------------------------------

TLineKnot::TLineKnot() { initOwn(); }

TLineKnot::~TLineKnot() = default;

std::unique_ptr<TLineKnot> TLineKnot::createHorizontal() {
    auto k = std::make_unique<TLineKnot>();
    k->vertical = 0;
    k->p1 = {0, 0};
    k->p2 = {20 * TvxSysBase::stdLen, 0};
    k->dirty = true;
    k->recalc();
    return k;
}

std::unique_ptr<TLineKnot> TLineKnot::createVertical() {
    auto k = std::make_unique<TLineKnot>();
    k->vertical = 1;
    k->p1 = {0, 0};
    k->p2 = {0, -20 * TvxSysBase::stdLen};
    k->dirty = true;
    k->recalc();
    return k;
}

int32_t TLineKnot::u_classid() { return classId::lineKnot; }

std::unique_ptr<Tdim> TLineKnot::u_createCopy() { return copyAs<TLineKnot>(); }

void TLineKnot::initOwn() {
    T2obj::initOwn();
    vertical = 0;
    p1 = {0, 0};
    p2 = {20 * TvxSysBase::stdLen, 0};
    pen = std::make_unique<TpenStyle>();
    pen->setColorWidth(lineKnotPenColor, TvxSysBase::stdPenWidth);
}

void TLineKnot::doneOwn() { T2obj::doneOwn(); }

void TLineKnot::readOwn(TvxFile& f) {
    T2obj::readOwn(f);
    f.readByte(vertical);
    readEnds(f);
    pen->read(f);
    dirty = true;
}

void TLineKnot::writeOwn(TvxFile& f) {
    T2obj::writeOwn(f);
    f.writeByte(vertical);
    writeEnds(f);
    pen->write(f);
}

void TLineKnot::copyOwn(T2obj& other) {
    T2obj::copyOwn(other);
    if (auto* k = dynamic_cast<TLineKnot*>(&other)) {
        k->vertical = vertical;
        k->p1 = p1;
        k->p2 = p2;
        pen->assignTo(*k->pen);
    }
}

TcoRect TLineKnot::lineBox() const {
    const double h = (pen && pen->kind != pkNone ? pen->width : 0) / 2;
    if (vertical) return TcoRect{p1.x - h, p1.y, p1.x + h, p2.y, true};
    return TcoRect{p1.x, p1.y + h, p2.x, p1.y - h, true};
}

void TLineKnot::setFromBox(const TcoRect& r) {
    if (vertical) {
        p1.x = p2.x = (r.left + r.right) / 2;
        p1.y = r.top;
        p2.y = r.bottom;
    } else {
        p1.x = r.left;
        p2.x = r.right;
        p1.y = p2.y = (r.top + r.bottom) / 2;
    }
    dirty = true;
}

void TLineKnot::recalc() {
    if (!dirty) return;
    relayoutParts();
    takeBox(lineBox());
    flagConnectors();
    dirty = false;
}

TcoRect TLineKnot::handlesBounds() {
    TcoRect r = lineBox();
    const double d = TvxSysBase::stdLen4;
    if (vertical) {
        r.left -= d;
        r.right += d;
    } else {
        r.top += d;
        r.bottom -= d;
    }
    return r;
}

void TLineKnot::makeHandles() { handles = std::make_unique<TrectDimers>(handlesBounds(), vertical ? 5 : 4); }

void TLineKnot::drawBody(TvxCanvas& canvas) {
    canvas.setPenForRect(*pen, boundsRect());
    if (vertical)
        canvas.vLine(p1.x, p1.y, p2.y);
    else
        canvas.hLine(p1.x, p2.x, p1.y);
}

bool TLineKnot::hitTest(TSL& signal) {
    signal.setTarget(this);
    const double tol = TvxSysBase::stdLen3 + (pen->kind != pkNone ? pen->width / 2 : 0);
    if (pointNearSegment(p1, p2, signal.world.x, signal.world.y, tol)) {
        signal.hitCode = hitLineKnot;
        return true;
    }
    signal.setTarget(nullptr);
    return false;
}

bool TLineKnot::hitConnectionPoint(TSL& sl) {
    const TcoRect b = lineBox();
    const double x = sl.world.x, y = sl.world.y;
    const TcoRect grown = coRectInflated(b, TvxSysBase::stdLen6);
    if (!coRectContainsXY(grown, x, y)) return false;
    const double r = TwConn::stdRadius;
    TcoP at;
    uint8_t side = 0;
    if (!vertical) {
        if (x < b.left + r) {
            at = {b.left, p1.y};
            side = 1;
        } else if (x > b.right - r) {
            at = {b.right, p1.y};
            side = 2;
        } else if (y >= p1.y) {
            at = {x, b.top};
            side = 3;
        } else {
            at = {x, b.bottom};
            side = 4;
        }
    } else {
        if (y > b.top - r) {
            at = {p1.x, b.top};
            side = 3;
        } else if (y < b.bottom + r) {
            at = {p1.x, b.bottom};
            side = 4;
        } else if (x > p1.x) {
            at = {b.right, y};
            side = 2;
        } else {
            at = {b.left, y};
            side = 1;
        }
    }
    connTarget = std::make_unique<TwConnInfo>();
    connTarget->setAt(this, at, knotPointCode, side);
    sl.hitCode = knotHitConnect;
    return true;
}

TcoRect TLineKnot::attachBounds(uint8_t kind) {
    if (kind == knotPointCode) return lineBox();
    return T2obj::attachBounds(kind);
}

bool TLineKnot::canSnapTo(T2obj* other) {
    if (!other || other->u_classid() != classId::lineKnot) return false;
    return T2obj::canSnapTo(other);
}

bool TLineKnot::getStyleOptions(TstyleOptions& options) {
    initStyleOptions(options, this);
    options.startPoint = p1;
    options.endPoint = p2;
    options.penProperties = TpenStyle::lineEditOptions;
    offerLinePenOptions(options);
    return noteStyleOptions(options);
}

void TLineKnot::svgExport(TvxFile& f) {
    TsvgWriterServices* writer = vxSys().svgWriter();
    if (!writer) return;
    TsvgShapes svg(*writer);
    if (!pen->hasEdgePen()) {
        f.writeNewLineText(svg.lineElement(p1, p2, *pen));
        return;
    }
    f.writeNewLineText("<g>");
    if (pen->kind == pkSolid) {
        // A solid bar is its line with the edge stripes drawn over it.
        f.writeNewLineText(svg.lineElement(p1, p2, *pen));
        f.writeNewLineText(svg.penLineExtra(*pen, p1, p2));
        f.writeNewLineText("</g>");
        return;
    }
    std::unique_ptr<TpenStyle> edge = pen->edgePen();
    std::unique_ptr<TpenStyle> core = pen->corePen();
    if (edge) f.writeNewLineText(svg.lineElement(p1, p2, *edge));
    if (core) f.writeNewLineText(svg.lineElement(p1, p2, *core));
    if (edge && (pen->edgeFlags & (TpenStyle::edgeStart | TpenStyle::edgeEnd))) {
        // The outlined bar is open across its ends; a closed end gets a line of the edge pen
        // across it.
        TpenEdgeOutline o;
        pen->edgeOutlineOfSegment(p1, p2, o);
        edge->width = pen->edgeWidth();
        if (pen->edgeFlags & TpenStyle::edgeStart) f.writeNewLineText(svg.lineElement(o.leftFirst, o.rightFirst, *edge));
        if (pen->edgeFlags & TpenStyle::edgeEnd) f.writeNewLineText(svg.lineElement(o.leftLast, o.rightLast, *edge));
    }
    f.writeNewLineText("</g>");
}

// ---- resizing and interaction -------------------------------------------------------------------------

void TLineKnot::dragHandleTo(const TcoP& point) {
    dragRect = coRectResizeByHandle(dragRect, dragHandle, point, false);
    excludeMark(1);
    includeMarkOn(markKnotHandles);
}

void TLineKnot::releaseHandle() {
    const TcoRect r = dragRect;
    for (int32_t i = 0; i < connectionCount(); ++i) {
        TwConn* c = connections->conn(i);
        if (!vertical && c->sideAxis() == 1)
            c->keepX(p1.x, p2.x - p1.x, r.left, r.right - r.left);
        else if (vertical && c->sideAxis() == 0)
            c->keepY(p2.y, p1.y - p2.y, r.bottom, r.top - r.bottom);
    }
    setFromBox(r);
    update();
    select();
}

void TLineKnot::dropColor(Tcolor32 color) {
    // A drag-and-drop look change: the doc is not marked changed.
    if (readOnly()) return;
    if (color != 0) pen->setColor(color);
    invalidateView();
}

void TLineKnot::buildMenu(TvxPopModel& menu) { buildKnotMenu(menu, *this, false, false); }

void TLineKnot::visualPropsCmd() { showShapePropsDlg(*this, "Knot", shapeDialogs().lineKnot); }

// ---- presets ----------------------------------------------------------------------------------------------

Tknot* newKnot(TCSystem& cs) {
    auto* k = new Tknot();
    cs.addObject(k);
    return k;
}

TLineKnot* newLineKnot(TCSystem& cs, bool vertical) {
    TLineKnot* k = (vertical ? TLineKnot::createVertical() : TLineKnot::createHorizontal()).release();
    cs.addObject(k);
    return k;
}

}  // namespace trevix
