#include "trevix/shapes/vxRuler.h"

#include <algorithm>
#include <cmath>

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxAxis.h"
#include "trevix/core/vxCartCs.h"
#include "trevix/core/vxRectDimers.h"
#include "trevix/core/vxSvgShapes.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxCdObjs.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/geometry/vxGeomHit.h"
#include "trevix/geometry/vxGeomRect.h"
#include "trevix/geometry/vxGeomVec.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxWConns.h"
#include "trevix/model/vxWindowControls.h"
#include "trevix/quantities/vxValueFormat.h"
#include "trevix/shapes/vxShapeDialogs.h"
#include "trevix/shapes/vxShapePops.h"

namespace trevix {

namespace {

constexpr double rulerLength = 100 * TvxSysBase::stdLen;
constexpr double rulerCornerRadius = TvxSysBase::stdLen3;
// The value format of lengths.
constexpr uint16_t lengthFormatId = 10;
// Doc units to the metres that length axes count in.
constexpr double metresPerUnit = 1.0 / (TvxSysBase::unitsPerMm * 1000);

}  // namespace

// ---- Truler -------------------------------------------------------------------------------------------------

Truler::Truler() {
    initPlacement();
    initOwn();
}

Truler::~Truler() = default;

void Truler::initPlacement() {
    T2obj::initPlacement();
    connections.reset();
    ports.reset();
}

void Truler::initOwn() {
    T2obj::initOwn();
    orientation = horizontal;
    p1 = {0, 0};
    p2 = {rulerLength, 0};
    bandAbove = bandBelow = 10 * TvxSysBase::stdLen;
    spare = 0;
    face = std::make_unique<TfaceStyle>();
    face->pen->setNone();
    face->fill->setColor(0xFFFFFFFF);
    refMode = refNone;
    axes.clear();
}

void Truler::doneOwn() {
    T2obj::doneOwn();
    axes.clear();
}

void Truler::readOwn(TvxFile& f) {
    T2obj::readOwn(f);
    f.readByte(orientation);
    readEnds(f);
    f.readFields(bandAbove, bandBelow, spare);
    face->read(f);
    f.readByte(refMode);
    int32_t count = 0;
    f.readInt32(count);
    axes.clear();
    // Every axis takes at least its kind byte.
    if (count < 0 || count > f.size() - f.position()) throw TvxException(streamDamagedText);
    for (int32_t i = 0; i < count; ++i) {
        uint8_t kind = 0;
        f.readByte(kind);
        std::unique_ptr<TcsAxis> axis = TcsAxis::makeOfKind(kind);
        if (!axis) throw TvxException(unknownClassIdText);
        axis->read(f);
        axes.push_back(std::move(axis));
    }
    dirty = true;
}

void Truler::writeOwn(TvxFile& f) {
    T2obj::writeOwn(f);
    f.writeByte(orientation);
    writeEnds(f);
    f.writeFields(bandAbove, bandBelow, spare);
    face->write(f);
    f.writeByte(refMode);
    f.writeInt32(int32_t(axes.size()));
    for (const auto& a : axes) a->write(f);
}

void Truler::copyOwn(T2obj& other) {
    T2obj::copyOwn(other);
    auto* r = dynamic_cast<Truler*>(&other);
    if (!r) return;
    r->orientation = orientation;
    r->p1 = p1;
    r->p2 = p2;
    r->bandAbove = bandAbove;
    r->bandBelow = bandBelow;
    r->spare = spare;
    face->assignTo(*r->face);
    r->refMode = refMode;
    r->axes.clear();
    for (const auto& a : axes) r->axes.push_back(a->clone());
}

void Truler::setHorizontalDefaults() {
    orientation = horizontal;
    p1 = {0, 0};
    p2 = {rulerLength, 0};
    bandAbove = bandBelow = 10 * TvxSysBase::stdLen;
}

void Truler::setVerticalDefaults() {
    orientation = verticalBit;
    p1 = {0, 0};
    p2 = {0, rulerLength};
    bandAbove = bandBelow = 10 * TvxSysBase::stdLen;
}

TcsAxis* Truler::firstShownAxis() const {
    for (const auto& a : axes)
        if (a->visible) return a.get();
    return nullptr;
}

uint16_t Truler::axisFormatId() const { return axes.empty() ? lengthFormatId : axes.front()->formatId(); }

void Truler::chooseRefMode() {
    const uint16_t format = axisFormatId();
    uint8_t mode = refNone;
    if (panelWithCs(format))
        mode = refPanel;
    else if (containerHasCs(format))
        mode = refDoc;
    else if (format == lengthFormatId)
        mode = refUnits;
    setRefMode(mode);
}

void Truler::setRefMode(uint8_t mode) {
    refMode = mode;
    updateAxes();
    changed();
}

void Truler::updateAxes() {
    if (!foc()) return;
    for (const auto& a : axes) {
        switch (refMode) {
            case refUnits:
                if (a->kind() == 3)
                    a->setRange(0, std::hypot(p2.x - p1.x, p2.y - p1.y) * metresPerUnit);
                else if (a->kind() == 1)
                    a->setRange(p1.x * metresPerUnit, p2.x * metresPerUnit);
                else
                    a->setRange(p1.y * metresPerUnit, p2.y * metresPerUnit);
                break;
            case refNone: a->validRange(); break;
            case refDoc:
            case refPanel: {
                TcartCs* cs = refMode == refDoc ? containerHasCs(a->formatId()) : panelWithCs(a->formatId());
                long double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                if (!cs || !cs->valueAt(p1, false, x1, y1) || !cs->valueAt(p2, false, x2, y2)) {
                    // The frame has no coordinate system for the axis: the axis starts over.
                    a->resetRange();
                } else if (a->kind() == 3) {
                    if (refMode == refDoc) a->setRange(0, cs->valueDistance(p1, p2, false));
                } else if (a->kind() == 1) {
                    a->setRange(x1, x2);
                } else {
                    a->setRange(y1, y2);
                }
                break;
            }
            default: a->resetRange(); break;
        }
    }
}

TcoQuad Truler::bandQuadWith(double above, double below) const {
    const double len = std::hypot(p2.x - p1.x, p2.y - p1.y);
    TcoP n{0, 1};
    if (len > 0) n = {-(p2.y - p1.y) / len, (p2.x - p1.x) / len};
    return TcoQuad{TcoP{p1.x + n.x * above, p1.y + n.y * above}, TcoP{p2.x + n.x * above, p2.y + n.y * above},
                   TcoP{p2.x - n.x * below, p2.y - n.y * below}, TcoP{p1.x - n.x * below, p1.y - n.y * below}};
}

TcoQuad Truler::bandQuad() const { return bandQuadWith(bandAbove, bandBelow); }

TcoRect Truler::bandBounds() const {
    const TcoQuad q = bandQuad();
    return coRectOfPoints(q);
}

bool Truler::isHorizontal() const { return std::fabs(p1.y - p2.y) < 1e-7; }
bool Truler::isVertical() const { return std::fabs(p1.x - p2.x) < 1e-7; }
double Truler::direction() const { return directionAngle(p1, p2); }

void Truler::normalEnds(TcoP& a, TcoP& b) const {
    a = p1;
    if (isHorizontal())
        b = p2;
    else if (isVertical())
        b = {p1.x + (p2.y - p1.y), p1.y};
    else
        b = rotatePointAbout(p1, p2, -direction());
}

TcoRect Truler::normalBand() const {
    TcoP a, b;
    normalEnds(a, b);
    return TcoRect{a.x, a.y + bandAbove, b.x, b.y - bandBelow, true};
}

void Truler::recalc() {
    if (!dirty) return;
    relayoutParts();
    reachAbove = bandAbove;
    reachBelow = bandBelow;
    if (TcsAxis* a = firstShownAxis(); a && a->isRangeValid()) {
        double nearSide = -1, farSide = -1;
        a->extents(p1, p2, nearSide, farSide, false, true);
        reachAbove = std::max(reachAbove, nearSide);
        reachBelow = std::max(reachBelow, farSide);
    }
    takeBox(coRectOfPoints(bandQuadWith(reachAbove, reachBelow)));
    dirty = false;
}

void Truler::moveParts(double dx, double dy) {
    TbarShape::moveParts(dx, dy);
    updateAxes();
}

void Truler::drawBody(TvxCanvas& canvas) {
    TcoRect band;
    if (quadToCoRect(bandQuad(), band)) {
        canvas.setFace(*face);
        canvas.fillRoundRect(band, rulerCornerRadius);
        if (face->pen->isVisible()) canvas.strokeRoundRect(band, rulerCornerRadius);
    }
    if (TcsAxis* a = firstShownAxis()) {
        a->gridForce = docDisplayBit3();
        a->draw(canvas, p1, p2);
    }
}

bool Truler::hitTest(TSL& signal) {
    signal.setTarget(this);
    if (pointInQuad(bandQuad(), signal.world.x, signal.world.y)) {
        signal.hitCode = hitRulerBand;
        return true;
    }
    signal.setTarget(nullptr);
    return false;
}

void Truler::makeHandles() { handles = std::make_unique<TrectDimers>(handlesBounds(), isVertical() ? 5 : 4); }

// ---- resizing and interaction -------------------------------------------------------------------------

void Truler::dragHandleTo(const TcoP& point) {
    // Each end stops short of the other by the least length.
    if (isVertical()) {
        if (dragHandle == 3 && point.y < p2.y - minLength) dragRect.bottom = point.y;
        if (dragHandle == 2 && point.y > p1.y + minLength) dragRect.top = point.y;
    } else {
        if (dragHandle == 0 && point.x < p2.x - minLength) dragRect.left = point.x;
        if (dragHandle == 1 && point.x > p1.x + minLength) dragRect.right = point.x;
    }
    excludeMark(6);
    excludeMark(2);
}

void Truler::releaseHandle() {
    if (isVertical()) {
        p1.y = dragRect.bottom;
        p2.y = dragRect.top;
    } else {
        p1.x = dragRect.left;
        p2.x = dragRect.right;
    }
    updateAxes();
    changed();
    select();
}

bool Truler::takeSelectedSignal(TSL& s) {
    if (!s.isFontChange()) return TbarShape::takeSelectedSignal(s);
    dropFont(s);
    return true;
}

void Truler::select() {
    resetMarks();
    includeMarkOn(2);
    includeMarkOn(6);
    if (TcsAxis* axis = firstShownAxis(); axis && axis->labelFont)
        if (TwindowControls* c = windowControlsOf(*this)) c->setPanelFont(*axis->labelFont);
    setMode(selectedMode);
}

void Truler::dropColor(Tcolor32 color) { dropFillColor(*face, color); }

void Truler::dropFont(const TSL& s) {
    TcsAxis* axis = firstShownAxis();
    if (readOnly() || !axis || !axis->labelFont || !s.font) return;
    if (Tfocus* doc = u_nextCFoc()) doc->markChanged();
    if (axis->labelFont->applySignal(s)) {
        dirty = true;
        update();
    }
    invalidateView();
}

void Truler::buildMenu(TvxPopModel& menu) { buildRulerMenu(menu, *this); }

// ---- TLenRuler --------------------------------------------------------------------------------------------

TLenRuler::TLenRuler() = default;
TLenRuler::~TLenRuler() = default;

int32_t TLenRuler::u_classid() { return classId::lenRuler; }

std::unique_ptr<Tdim> TLenRuler::u_createCopy() { return copyAs<TLenRuler>(); }

void TLenRuler::visualPropsCmd() { showShapePropsDlg(*this, "Ruler", shapeDialogs().ruler); }

void TLenRuler::addRulerAxis(uint8_t kind, bool labelSideZero) {
    std::unique_ptr<TcsAxis> axis = TcsAxis::makeOfKind(kind);
    axis->initTicks();
    axis->flags |= TcsAxis::flagLine;
    axis->linePen->setColorWidth(0xFF000000, TvxSysBase::thinPenWidth);
    axis->format->setLengthFormat("cm", 0, 2);
    axis->setRange(0, 1000);
    if (labelSideZero) axis->labelSide = 0;
    axes.push_back(std::move(axis));
}

namespace {

std::unique_ptr<TLenRuler> makeRuler(bool verticalRuler, uint8_t axisKind) {
    auto r = std::make_unique<TLenRuler>();
    if (verticalRuler)
        r->setVerticalDefaults();
    else
        r->setHorizontalDefaults();
    r->addRulerAxis(axisKind, verticalRuler);
    r->dirty = true;
    r->recalc();
    return r;
}

}  // namespace

std::unique_ptr<TLenRuler> TLenRuler::createX() { return makeRuler(false, 1); }
std::unique_ptr<TLenRuler> TLenRuler::createY() { return makeRuler(true, 2); }
std::unique_ptr<TLenRuler> TLenRuler::createDistX() { return makeRuler(false, 3); }
std::unique_ptr<TLenRuler> TLenRuler::createDistY() { return makeRuler(true, 3); }

void TLenRuler::svgExport(TvxFile& f) {
    TsvgWriterServices* writer = vxSys().svgWriter();
    if (!writer) return;
    TsvgShapes svg(*writer);
    const double angle = direction();
    f.writeNewLineText("<g" + (angle != 0 ? svg.rotateAttr(angle, p1) : std::string()) + ">");
    f.writeNewLineText(svg.rectElement(normalBand(), *face, rulerCornerRadius));
    if (TcsAxis* a = firstShownAxis()) {
        a->gridForce = false;
        TcoP na, nb;
        normalEnds(na, nb);
        a->writeSvg(f, na, nb);
    }
    f.writeNewLineText("</g>");
}

namespace {

TLenRuler* addRuler(TCSystem& cs, std::unique_ptr<TLenRuler> made) {
    TLenRuler* r = made.release();
    cs.addObject(r);
    return r;
}

}  // namespace

TLenRuler* newRulerX(TCSystem& cs) { return addRuler(cs, TLenRuler::createX()); }
TLenRuler* newRulerY(TCSystem& cs) { return addRuler(cs, TLenRuler::createY()); }
TLenRuler* newDistRulerX(TCSystem& cs) { return addRuler(cs, TLenRuler::createDistX()); }
TLenRuler* newDistRulerY(TCSystem& cs) { return addRuler(cs, TLenRuler::createDistY()); }

}  // namespace trevix
