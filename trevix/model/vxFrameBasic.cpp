#include "trevix/model/vxFrameBasic.h"

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxWriterServices.h"
#include "trevix/core/vxBgzEffects.h"
#include "trevix/core/vxMainBase.h"
#include "trevix/core/vxSvgShapes.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxGeomBase.h"
#include "trevix/geometry/vxGeomHit.h"
#include "trevix/geometry/vxCurvePath.h"
#include "trevix/geometry/vxGeomLine.h"
#include "trevix/model/vxOsTree.h"

#include <array>
#include <cmath>

namespace trevix {

namespace {

constexpr Tcolor32 defaultFramePenColor = 0xFF0000FF;
constexpr double keptMinPadding = 150;

// A negative or unordered size is kept as 0.
double sizeOrZero(double x) { return std::isnan(x) || x < 0 ? 0.0 : x; }

// The sizing fields of one direction of a frame: a padding alone (mode 0), or a least size with a
// least padding (mode 1), the padding then kept at keptMinPadding.
struct TsizeFields {
    uint8_t& mode;
    double& padding;
    double& minSize;
    double& minPadding;
};

void setPaddingOnly(const TsizeFields& d, double padding) {
    d.mode = 0;
    d.minSize = d.minPadding = 0;
    d.padding = sizeOrZero(padding);
}

void setLeastSize(const TsizeFields& d, double size, double minPadding) {
    d.mode = 1;
    d.minSize = sizeOrZero(size);
    d.minPadding = sizeOrZero(minPadding);
    d.padding = keptMinPadding;
}

std::array<TframeConstructor, lastFrameKind + 1>& frameClasses() {
    static std::array<TframeConstructor, lastFrameKind + 1> table;
    return table;
}

}  // namespace

TframeBasic::TframeBasic(TosTree* owner) : owner(owner), face(std::make_unique<TfaceStyle>()) {
    vPadding = hPadding;
    TframeBasic::applyDefaultJoin();
}

TframeBasic::~TframeBasic() = default;

// ---- The record ---------------------------------------------------------------------------------

void TframeBasic::read(TvxFile& f) {
    f.readByte(streamFlags);
    hSizeMode = vSizeMode = 0;
    if (streamFlags & 1) f.readByte(hSizeMode);
    if (streamFlags & 2) f.readByte(vSizeMode);
    f.readFields(hPadding, vPadding);
    if (hSizeMode == 1) {
        f.readFields(minWidth, minHPadding);
    }
    if (vSizeMode == 1) {
        f.readFields(minHeight, minVPadding);
    }
    extraFlags = 0;
    if (streamFlags & 4) f.readByte(extraFlags);
    if (streamFlags & 16) readExtra(f);
    face->read(f);
    f.readBool(autoColor);
}

void TframeBasic::write(TvxFile& f) {
    f.writeByte(kind());
    prepareStreamFlags();
    f.writeByte(streamFlags);
    if (streamFlags & 1) f.writeByte(hSizeMode);
    if (streamFlags & 2) f.writeByte(vSizeMode);
    f.writeFields(hPadding, vPadding);
    if (hSizeMode == 1) {
        f.writeFields(minWidth, minHPadding);
    }
    if (vSizeMode == 1) {
        f.writeFields(minHeight, minVPadding);
    }
    if (streamFlags & 4) f.writeByte(extraFlags);
    if (streamFlags & 16) writeExtra(f);
    face->write(f);
    f.writeBool(autoColor);
}

std::unique_ptr<TframeBasic> TframeBasic::clone(TosTree* newOwner) const {
    std::unique_ptr<TframeBasic> copy = createLike(newOwner);
    copyTo(*copy);
    return copy;
}

void TframeBasic::copyTo(TframeBasic& other) const {
    other.hSizeMode = hSizeMode;
    other.vSizeMode = vSizeMode;
    other.hPadding = hPadding;
    other.vPadding = vPadding;
    other.minWidth = minWidth;
    other.minHeight = minHeight;
    other.minHPadding = minHPadding;
    other.minVPadding = minVPadding;
    other.alignPadding = alignPadding;
    copyExtra(other);
    face->assignTo(*other.face);
    other.autoColor = autoColor;
}

void TframeBasic::prepareStreamFlags() {
    streamFlags = 0;
    if (hSizeMode != 0) streamFlags |= 1;
    if (vSizeMode != 0) streamFlags |= 2;
    prepareExtraFlags();
    if (extraFlags != 0) streamFlags |= 4;
    if (hasExtraData()) streamFlags |= 16;
}

bool TframeBasic::hasExtraData() const { return false; }
void TframeBasic::readExtra(TvxFile&) {}
void TframeBasic::writeExtra(TvxFile&) {}
void TframeBasic::copyExtra(TframeBasic&) const {}
void TframeBasic::prepareExtraFlags() { extraFlags = 0; }

// ---- Sizes --------------------------------------------------------------------------------------

void TframeBasic::setHPadding(double padding) {
    setPaddingOnly({hSizeMode, hPadding, minWidth, minHPadding}, padding);
    ownerChanged();
}

void TframeBasic::setVPadding(double padding) {
    setPaddingOnly({vSizeMode, vPadding, minHeight, minVPadding}, padding);
    ownerChanged();
}

void TframeBasic::setMinWidth(double width, double minPadding) {
    setLeastSize({hSizeMode, hPadding, minWidth, minHPadding}, width, minPadding);
    ownerChanged();
}

void TframeBasic::setMinHeight(double height, double minPadding) {
    setLeastSize({vSizeMode, vPadding, minHeight, minVPadding}, height, minPadding);
    ownerChanged();
}

double TframeBasic::hPaddingValue() const { return hPadding; }
double TframeBasic::penWidth() const { return face->pen->width; }
void TframeBasic::applyDefaultJoin() { face->pen->join = 0; }

void TframeBasic::setWidthKeepPadding(double width) {
    setMinWidth(width, hSizeMode == 1 ? minHPadding : keptMinPadding);
}

void TframeBasic::setHeightKeepPadding(double height) {
    setMinHeight(height, vSizeMode == 1 ? minVPadding : keptMinPadding);
}

TframePaddings TframeBasic::computePaddings(int32_t align, double w, double h) {
    TframePaddings out;
    resetSizeOutputs(out);
    double leftPart = 0;
    double rightPart = 0;
    switch (align) {
        case alignLeft:
            leftPart = effectiveAlignPadding();
            rightPart = hPadding;
            break;
        case alignCentre: leftPart = rightPart = hPadding / 2; break;
        case alignRight:
            leftPart = hPadding;
            rightPart = effectiveAlignPadding();
            break;
        default: return out;
    }
    distributeExtraWidth(align, out, leftPart, rightPart, w);
    distributeExtraHeight(out, vPadding / 2, vPadding / 2, h);
    return out;
}

TcoRect TframeBasic::innerRect(const TcoRect& outer, int32_t align) {
    const double pw = penWidth();
    TcoRect r{outer.left + pw, outer.top - pw, outer.right - pw, outer.bottom + pw, true};
    switch (align) {
        case alignLeft:
            r.left += effectiveAlignPadding();
            r.right -= hPadding;
            break;
        case alignCentre:
            r.left += hPadding / 2;
            r.right -= hPadding / 2;
            break;
        case alignRight:
            r.left += hPadding;
            r.right -= effectiveAlignPadding();
            break;
        default: return r;
    }
    r.top -= vPadding / 2;
    r.bottom += vPadding / 2;
    return r;
}

void TframeBasic::applyDefaultStyle() {
    face->pen->setColorWidth(defaultFramePenColor, TvxSysBase::stdPenWidth);
    applyDefaultJoin();
}

// ---- The rectangle's outline --------------------------------------------------------------------

void TframeBasic::writeSvg(TvxFile& f, const TcoRect& outer) {
    const TcoRect r = coRectInflated(outer, -penWidth() / 2);
    writeSvgOutline(f, outer,
                    [&](TsvgShapes& svg, const TfaceStyle& face) { return TsvgTexts{svg.rectElement(r, face, 0)}; });
}

bool TframeBasic::hitOutline(const TcoRect& outer, TframeHit& hit, double x, double y, double tolerance) {
    return coRectOutlineHit(outer, hit.point, x, y, 4 * tolerance);
}

void TframeBasic::drawMarks(TvxCanvas& canvas, const TcoRect& outer, double size) { canvas.drawRectMarks(outer, size); }
void TframeBasic::eraseMarks(TvxCanvas& canvas, const TcoRect& outer, double size) {
    canvas.restoreRectMarks(outer, size);
}

bool TframeBasic::clipLineToOutline(const TcoRect& outer, const TcoP& p, TcoP& out) {
    return coRectSegmentHit(outer, coRectCenter(outer), p, out);
}

bool TframeBasic::anchorToOutline(const TframeAnchor& in, TframeAnchor& out) {
    if (in.kind == 0) return false;
    out = in;
    return true;
}

bool TframeBasic::reprojectsAnchors() const { return false; }

void TframeBasic::connectorSidePiece(const TcoRect& outer, TframeConnEnd& end) {
    coRectSideAnchor(end.hoverMargin ? coRectInflated(outer, hoverMargin()) : outer, end);
}

TcoRect TframeBasic::handleRect(const TcoRect& outer, int32_t) { return outer; }
bool TframeBasic::containsPoint(const TcoRect&, double, double) { return true; }

void TframeBasic::draw(TvxCanvas& canvas, const TcoRect& outer) {
    canvas.drawRect(insetHalfPenForDraw(canvas, outer));
    drawLighting(canvas, outer);
}

void TframeBasic::shadowShape(TbgzEffect& effect, const TcoRect& outer) { effect.drawRect(insetHalfPen(outer)); }

void TframeBasic::glowShape(TbgzEffect& effect, const TcoRect& outer) {
    effect.drawRect(coRectInflated(insetHalfPen(outer), -10));
}

void TframeBasic::strokeLitOutline(TvxCanvas& canvas, const TcoRect& outer) {
    const double pw = penWidth();
    canvas.strokeRect(litEdgeRect(coRectInflated(outer, -pw / 2), pw));
}

void TframeBasic::drawLighting(TvxCanvas& canvas, const TcoRect& outer) {
    if (!face->lighting) return;
    canvas.applyFaceLighting(*face->lighting, outer, TfaceLighting::faceMainColorLuma(&fillSource(), face->pen.get()));
    strokeLitOutline(canvas, outer);
    canvas.edgeOnlyMode = false;
}

// ---- Helpers ------------------------------------------------------------------------------------

const TfillStyle& TframeBasic::fillSource() const {
    if (autoColor && owner)
        if (const TfillStyle* fill = owner->frameAutoFill()) return *fill;
    return *face->fill;
}

const TpenStyle& TframeBasic::pen() const { return *face->pen; }
double TframeBasic::effectiveAlignPadding() const { return alignPadding >= 0 ? alignPadding : TvxSysBase::stdLen5; }

double TframeBasic::hoverMargin() const {
    const double pw = penWidth();
    return pw < 1e-7 ? 30.0 : pw + 15;
}

TcoRect TframeBasic::insetHalfPen(const TcoRect& r) const {
    if (!face->pen->isVisible()) return r;
    return coRectInflated(r, -penWidth() / 2);
}

TcoRect TframeBasic::insetHalfPenForDraw(TvxCanvas& canvas, const TcoRect& r) const {
    const TcoRect inner = coRectInflated(r, -penWidth() / 2);
    canvas.setFillAndPenForRect(fillSource(), *face->pen, inner, true);
    return inner;
}

void TframeBasic::resetSizeOutputs(TframePaddings& out) {
    out = TframePaddings{};
    if (hSizeMode == 1) hPadding = minHPadding;
    if (vSizeMode == 1) vPadding = minVPadding;
}

void TframeBasic::distributeExtraWidth(int32_t align, TframePaddings& out, double leftPart, double rightPart,
                                       double w) {
    const double pw = penWidth();
    out.left = pw + leftPart;
    out.right = pw + rightPart;
    if (hSizeMode != 1) return;
    const double extra = minWidth - (w + out.left + out.right);
    if (extra <= 0) return;
    hPadding += extra;
    if (align == alignLeft) {
        out.right += extra;
    } else if (align == alignRight) {
        out.left += extra;
    } else {
        out.left += extra / 2;
        out.right += extra / 2;
    }
}

void TframeBasic::distributeExtraHeight(TframePaddings& out, double topPart, double bottomPart, double h) {
    const double pw = penWidth();
    out.top = pw + topPart;
    out.bottom = pw + bottomPart;
    if (vSizeMode != 1) return;
    const double extra = minHeight - (h + out.top + out.bottom);
    if (extra <= 0) return;
    vPadding += extra;
    out.top += extra / 2;
    out.bottom += extra / 2;
}

void TframeBasic::ownerChanged() {
    if (owner) owner->changed();
}

const TfaceStyle& TframeBasic::svgBegin(TvxFile& f, const TcoRect& outer) {
    svgFace = TfaceStyle::createFillPen(&fillSource(), face->pen.get());
    svgLitGroup = false;
    if (TsvgWriterServices* writer = vxSys().svgWriter(); writer && face->lighting) {
        face->lighting->frameWidth = penWidth();
        svgLitGroup = writer->writeLightingGroup(f, *face->lighting, outer, penWidth() > 0);
    }
    return *svgFace;
}

void TframeBasic::svgEnd(TvxFile& f) {
    if (svgLitGroup) f.writeNewLineText("</g>");
    svgLitGroup = false;
    svgFace.reset();
}

void TframeBasic::writeSvgOutline(TvxFile& f, const TcoRect& outer, const TsvgOutline& elements) {
    TsvgWriterServices* writer = vxSys().svgWriter();
    if (!writer) return;
    TsvgShapes svg(*writer);
    const TfaceStyle& shapeFace = svgBegin(f, outer);
    for (const std::string& element : elements(svg, shapeFace))
        if (!element.empty()) f.writeNewLineText(element);
    svgEnd(f);
}

TcoPointArray TframeBasic::penOutlineOf(const TcoPointArray& polygon) const {
    if (penWidth() == 0 || polygon.size() < 2) return polygon;
    TcurvePath path;
    path.moveTo(polygon[0]);
    for (size_t i = 1; i < polygon.size(); ++i) path.lineTo(polygon[i]);
    path.closeFigure();
    path.setClosed(true);
    TcoPointArray out;
    face->pen->closedStrokeOutline(path, false, out);
    return out;
}

TcoRect TframeBasic::litEdgeRect(const TcoRect& penInset, double pw) const {
    if (!face->lighting) return penInset;
    face->lighting->frameWidth = pw;
    return face->lighting->frameRect(penInset);
}

// ---- The frame factory --------------------------------------------------------------------------

bool registerFrameClass(uint8_t kind, TframeConstructor constructor) {
    if (kind < 1 || kind > lastFrameKind) return false;
    frameClasses()[kind] = std::move(constructor);
    return true;
}

bool isFrameClassRegistered(uint8_t kind) { return kind >= 1 && kind <= lastFrameKind && frameClasses()[kind]; }

std::unique_ptr<TframeBasic> createFrameOfKind(uint8_t kind, TosTree* owner) {
    if (!isFrameClassRegistered(kind)) return nullptr;
    return frameClasses()[kind](owner);
}

void createFrameShape(TosTree& owner, uint8_t kind, bool quiet) {
    const uint8_t oldKind = owner.frameKind();
    if (kind == oldKind) return;
    bool hadFrame = false;
    uint8_t oldHMode = 0;
    uint8_t oldVMode = 0;
    double oldMinWidth = 0;
    double oldMinHeight = 0;
    std::unique_ptr<TfaceStyle> oldFace;
    bool oldAutoColor = true;
    if (TframeBasic* old = owner.frameShape.get()) {
        hadFrame = true;
        oldHMode = old->hSizeMode;
        if (oldHMode == 1) oldMinWidth = old->minWidth;
        oldVMode = old->vSizeMode;
        if (oldVMode == 1) oldMinHeight = old->minHeight;
        oldFace = old->face->clone();
        oldAutoColor = old->autoColor;
    }
    owner.frameShape.reset();
    owner.frameShape = createFrameOfKind(kind, &owner);
    if (quiet) return;
    if (TframeBasic* frame = owner.frameShape.get()) {
        lockUpdates();
        frame->applyDefaultStyle();
        if (hadFrame) {
            if (oldHMode == 1) frame->setMinWidth(oldMinWidth, keptMinPadding);
            // A circle takes one minimum size for both axes: its new vertical mode is kept.
            if (oldVMode == 1 && !(frame->kind() == 2 && frame->vSizeMode == 1))
                frame->setMinHeight(oldMinHeight, keptMinPadding);
            if (oldFace) {
                oldFace->assignTo(*frame->face);
                frame->autoColor = oldAutoColor;
                frame->applyDefaultJoin();
            }
        }
        unlockUpdates();
    }
    owner.frameShapeChanged(oldKind);
}

}  // namespace trevix
