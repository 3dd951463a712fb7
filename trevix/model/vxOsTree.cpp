#include "trevix/model/vxOsTree.h"

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/foundation/vxCdObjs.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxObjs.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxFrameBasic.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxObjId.h"
#include "trevix/model/vxObjParts.h"

#include <algorithm>
#include <cmath>

namespace trevix {

namespace {

constexpr double halfMm = 0.5 * TvxSysBase::unitsPerMm;
constexpr double defaultIndent = 28 * TvxSysBase::unitsPerPt;
// The background of the first tree level and the contrast of the tree lines.
constexpr Tcolor32 firstTreeBackground = 0xFFEAF0FA;
constexpr double treeLineDarkening = 10;
// A pen colour whose alpha byte is this turned the pen of an old own face off.
constexpr uint8_t penOffAlpha = 0xFE;

bool isPanelKind(T2obj* o) {
    if (!o) return false;
    const int32_t id = o->u_classid();
    return id == classId::panel || id == classId::chart;
}

double boxPenWidth(const TosTree& t) {
    return (t.styleMode == 2 || t.styleMode == 3) && t.ownFace ? t.ownFace->pen->width : 0;
}

}  // namespace

Tcolor32 firstTreeLineColor() { return darkenColor32(firstTreeBackground, treeLineDarkening); }

TosTree::TosTree() {
    initTreePart();
    initStyleData();
    initKindData();
}

TosTree::~TosTree() = default;

void TosTree::initTreePart() {
    subLids = std::make_unique<TLids>(this);
    expanded = true;
    spareByte = 0;
    indent = static_cast<float>(defaultIndent);
    wideIndent = false;
    gapAboveSubs = gapBelowSubs = 0;
}

void TosTree::initStyleData() {
    styleMode = 0;
    ownFace = std::make_unique<TfaceStyle>();
    decorKind = 0;
    decorPen.reset();
    decorPenEffect = 0;
    linesKind = 0;
    linesPen.reset();
    ribbonCode = 0;
    ribbonFill.reset();
    ribbonWidth = 0;
    subFillMode = 0;
    frameFillsBackground = false;
    resolvedFace = std::make_unique<TfaceStyle>();
}

// ---- Overrides ----------------------------------------------------------------------------------

void TosTree::u_pstConns1_getNewLids(TCList& sourceLids) {
    T2obj::u_pstConns1_getNewLids(sourceLids);
    subLids->translateLids(sourceLids);
}

void TosTree::u_incos_setContConns() {
    T2obj::u_incos_setContConns();
    const int32_t myLid = u_Lid();
    for (int32_t i = subLids->count() - 1; i >= 0; --i) {
        auto* o = dynamic_cast<T2obj*>(subLids->obj(i));
        // A sub-item is held by one tree only, and never by itself.
        if (o && o != this && (o->treeParentLid < 0 || o->treeParentLid == myLid))
            o->treeParentLid = myLid;
        else
            subLids->extract(i);
    }
    subsMarkerWidth = 0;
    for (int32_t i = 0; i < subCount(); ++i)
        if (T2obj* s = sub(i)) subsMarkerWidth = std::max(subsMarkerWidth, s->markerWidth());
}

void TosTree::prepareHeader() {
    T2obj::prepareHeader();
    setHeaderBit(hdr::wideIndent, wideIndent);
    setHeaderBit(hdr::frameFillsBackground, frameFillsBackground);
    setHeaderBit(hdr::treeLines, linesKind != 0 && linesPen != nullptr);
    setHeaderBit(hdr::decoration, decorKind != 0);
    setHeaderBit(hdr::subRibbon, ribbonCode != 0 && ribbonFill != nullptr);
    setHeaderBit(hdr::subFillTry, subFillMode == 1);
}

void TosTree::leaveCell() {
    if (inCell()) wideIndent = false;
    T2obj::leaveCell();
}

T2obj* TosTree::itemBelow() { return isExpanded() ? sub(0) : T2obj::itemBelow(); }

double TosTree::markerWidth() {
    double w = T2obj::markerWidth();
    if (subIndent() == 0 && isExpanded()) w = std::max(w, minWidth());
    return w;
}

bool TosTree::hasDefaultSpaceAfter() { return isExpanded() ? gapBelowSubs == 0 : T2obj::hasDefaultSpaceAfter(); }

bool TosTree::canJoinTree(T2obj* tree, T2obj* after) {
    return T2obj::canJoinTree(tree, after) && tree != this && !tree->isDescendantOf(this, true);
}

void TosTree::markDependants(int32_t mode) {
    if (mode == 1) return;
    for (int32_t i = 0; i < subCount(); ++i) {
        T2obj* s = sub(i);
        if (!s || s->collectMark) continue;
        s->collectMark = true;
        s->markDependants(mode);
    }
}

void TosTree::initPlacement() {
    T2obj::initPlacement();
    initTreePart();
}

void TosTree::donePlacement() {
    T2obj::donePlacement();
    subLids.reset();
}

void TosTree::readPlacement(TvxFile& f) {
    T2obj::readPlacement(f);
    readTreePart(f);
}

void TosTree::writePlacement(TvxFile& f) {
    T2obj::writePlacement(f);
    writeTreePart(f);
}

void TosTree::copyPlacement(T2obj& other) {
    T2obj::copyPlacement(other);
    auto* t = dynamic_cast<TosTree*>(&other);
    if (!t) return;
    subLids->copyTo(*t->subLids);
    copyTreeFieldsTo(*t);
}

void TosTree::copyTreeFieldsTo(TosTree& t) const {
    t.expanded = expanded;
    t.spareByte = spareByte;
    t.indent = indent;
    t.wideIndent = wideIndent;
    t.gapAboveSubs = gapAboveSubs;
    t.gapBelowSubs = gapBelowSubs;
}

void TosTree::copyStyleTo(TosTree& t) const {
    t.styleMode = styleMode;
    ownFace->assignTo(*t.ownFace);
    t.decorKind = decorKind;
    t.decorPen = decorPen ? decorPen->clone() : nullptr;
    t.decorPenEffect = decorPenEffect;
    t.linesKind = linesKind;
    t.linesPen = linesPen ? linesPen->clone() : nullptr;
    t.ribbonCode = ribbonCode;
    t.ribbonFill = ribbonFill ? ribbonFill->clone() : nullptr;
    t.ribbonWidth = ribbonWidth;
    t.subFillMode = subFillMode;
}

void TosTree::unlinkAll() {
    T2obj::unlinkAll();
    for (int32_t i = 0; i < subCount(); ++i)
        if (T2obj* s = sub(i)) s->treeParentLid = -1;
    subLids->clear();
}

void TosTree::initOwn() {
    T2obj::initOwn();
    frameShape.reset();
    initKindData();
    initStyleData();
}

void TosTree::doneOwn() {
    frameShape.reset();
    doneKindData();
    ownFace.reset();
    decorPen.reset();
    linesPen.reset();
    ribbonFill.reset();
    resolvedFace.reset();
    T2obj::doneOwn();
}

void TosTree::readOwn(TvxFile& f) {
    T2obj::readOwn(f);
    if (headerBit(hdr::frameShape)) {
        uint8_t kind = 0;
        f.readByte(kind);
        createFrameShape(*this, kind, true);
        // A frame of an unknown kind cannot be skipped: the rest of the object would be misread.
        if (!frameShape || frameShape->kind() != kind) throw TvxException(unknownClassIdText);
        frameShape->read(f);
    } else {
        frameShape.reset();
    }
    readKindData(f);
    readStylePart(f);
}

void TosTree::writeOwn(TvxFile& f) {
    T2obj::writeOwn(f);
    if (headerBit(hdr::frameShape) && frameShape) frameShape->write(f);
    writeKindData(f);
    writeStylePart(f);
}

void TosTree::copyOwn(T2obj& other) {
    T2obj::copyOwn(other);
    auto* t = dynamic_cast<TosTree*>(&other);
    if (!t) return;
    t->frameShape = frameShape ? frameShape->clone(t) : nullptr;
    copyKindData(*t);
    copyStyleTo(*t);
    t->frameFillsBackground = frameFillsBackground;
    t->resolvedMode = resolvedMode;
    resolvedFace->assignTo(*t->resolvedFace);
    t->subListMode = subListMode;
}

void TosTree::readMarkerByte(TvxFile& f) { f.readByte(subListMode); }
void TosTree::writeMarkerByte(TvxFile& f) { f.writeByte(subListMode); }

const TfillStyle* TosTree::frameAutoFill() { return isExpanded() && resolvedFace ? resolvedFace->fill.get() : nullptr; }

void TosTree::frameShapeChanged(uint8_t) {
    boxChanged = 1;
    recalc();
    changed();
}

// ---- Stored parts -------------------------------------------------------------------------------

void TosTree::readTreePart(TvxFile& f) {
    subLids->read(f);
    f.readBool(expanded);
    f.readFields(spareByte, indent);
    wideIndent = headerBit(hdr::wideIndent);
    f.readFields(gapAboveSubs, gapBelowSubs);
}

void TosTree::writeTreePart(TvxFile& f) {
    subLids->write(f);
    f.writeBool(expanded);
    f.writeByte(spareByte);
    f.writeSingle(indent);
    f.writeByte(gapAboveSubs);
    f.writeByte(gapBelowSubs);
}

void TosTree::readStylePart(TvxFile& f) {
    f.readByte(styleMode);
    if (f.version < versionStyleParts) {
        if (styleMode != 0) {
            ownFace->read(f);
            if ((ownFace->pen->color >> 24) == penOffAlpha) {
                ownFace->pen->setNone();
                styleMode = 1;
            } else {
                styleMode = 2;
            }
        }
        frameFillsBackground =
            headerBit(f.version >= versionFrameFillBit71 ? hdr::frameFillsBackground : hdr::oldFrameFillsBackground);
        return;
    }
    if (styleMode != 0) ownFace->read(f);
    uint8_t reserved = 0;
    if (headerBit(hdr::decoration)) {
        f.readFields(decorKind, reserved);
        decorPen = std::make_unique<TpenStyle>();
        decorPen->read(f);
        uint16_t effect = 0;
        f.readWord(effect);
        decorPenEffect = static_cast<int16_t>(effect);
    }
    if (headerBit(hdr::treeLines)) {
        f.readFields(linesKind, reserved);
        linesPen = std::make_unique<TpenStyle>();
        if (linesKind > 1) {
            linesPen->read(f);
        } else {
            double w = 0;
            f.readDouble(w);
            linesPen->setColorWidth(firstTreeLineColor(), w);
        }
    }
    // Docs written before the sub-ribbon and the sub-fill mode carry neither bit.
    ribbonCode = 0;
    ribbonFill.reset();
    ribbonWidth = 0;
    if (headerBit(hdr::subRibbon)) {
        f.readFields(ribbonCode, ribbonWidth);
        ribbonFill = std::make_unique<TfillStyle>();
        ribbonFill->read(f);
    }
    subFillMode = headerBit(hdr::subFillTry) ? 1 : 0;
    frameFillsBackground = headerBit(hdr::frameFillsBackground);
}

void TosTree::writeStylePart(TvxFile& f) {
    f.writeByte(styleMode);
    if (styleMode != 0) ownFace->write(f);
    if (headerBit(hdr::decoration)) {
        f.writeByte(decorKind);
        f.writeByte(0);
        if (!decorPen) decorPen = std::make_unique<TpenStyle>();
        decorPen->write(f);
        f.writeWord(static_cast<uint16_t>(decorPenEffect));
    }
    if (headerBit(hdr::treeLines)) {
        f.writeByte(linesKind);
        f.writeByte(0);
        if (linesKind > 1)
            linesPen->write(f);
        else
            f.writeDouble(linesPen->width);
    }
    if (headerBit(hdr::subRibbon)) {
        f.writeByte(ribbonCode);
        f.writeDouble(ribbonWidth);
        ribbonFill->write(f);
    }
}

// ---- Operations that TosTree introduces ---------------------------------------------------------

bool TosTree::acceptsSubs() const { return true; }
bool TosTree::canAddSubs() const { return acceptsSubs(); }
void TosTree::addSubLid(T2obj& s) { subLids->add(s.u_Lid()); }
void TosTree::insertSubLid(T2obj& s, int32_t index) { subLids->insert(index, s.u_Lid()); }
double TosTree::subIndent() { return indent == 0 ? 0.0 : static_cast<double>(indent); }

double TosTree::firstSubGap(const TsubLayoutRecord& record) {
    if (gapAboveSubs != 0) return gapAboveSubs * halfMm;
    if (record.placeholder) return 0.6 * TvxSysBase::unitsPerMm;
    const double atLeast = 0.8 * TvxSysBase::unitsPerMm;
    if (record.gapUnit < atLeast && decorKind == 0 && boxPenWidth(*this) > 0.4 * TvxSysBase::unitsPerMm) return atLeast;
    return record.gapUnit;
}

TcoRect TosTree::ownContentRect() {
    TcoRect r = boundsRect();
    r.bottom = ownContentBottom();
    return r;
}

TcoRect TosTree::ownInnerRect() {
    TcoRect r = innerRect();
    const double b = ownContentBottom();
    if (r.bottom < b) r.bottom = b;
    return r;
}

double TosTree::ownContentBottom() { return 0.0; }
bool TosTree::isPlaceholder() { return false; }
bool TosTree::isPlainPlaceholder() { return false; }

double TosTree::subsLeft() {
    const double shift = std::max(minWidth(), subIndent());
    if (!inTree() && boxChanged == 0) return innerRect().left + shift;
    return left + shift;
}

void TosTree::initKindData() {}
void TosTree::doneKindData() {}
void TosTree::readKindData(TvxFile&) {}
void TosTree::writeKindData(TvxFile&) {}
void TosTree::copyKindData(TosTree&) {}
double TosTree::ownInset() { return 0.0; }
uint8_t TosTree::backgroundFillMode() { return 240; }

bool TosTree::suppressesBackground() {
    auto* root = dynamic_cast<TosTree*>(treeRoot());
    return root && root != this ? root->suppressesBackground() : false;
}

// ---- Sub-items ----------------------------------------------------------------------------------

T2obj* TosTree::sub(int32_t i) const { return subLids ? dynamic_cast<T2obj*>(subLids->obj(i)) : nullptr; }

void TosTree::removeSub(T2obj& s) { subLids->remove(s.u_Lid()); }

T2obj* TosTree::lastVisibleDescendant() {
    T2obj* o = this;
    const int32_t limit = foc() && foc()->lidTable ? foc()->lidTable->count() + 1 : 1;
    for (int32_t n = 0; n < limit; ++n) {
        auto* t = dynamic_cast<TosTree*>(o);
        if (!t || !t->isExpanded()) break;
        T2obj* last = t->lastSub();
        if (!last) break;
        o = last;
    }
    return o;
}

bool TosTree::isDirectSub(T2obj* obj) const { return hasSubs() && obj && obj->treeParentLid == objid->lid; }
double TosTree::minWidth() { return 8 * TvxSysBase::unitsPerPt; }

bool TosTree::drawsFrame() {
    if (!frameShape) return false;
    T2obj* h = holder();
    return !h || isPanelKind(h);
}

bool TosTree::hasFrameKind(uint8_t kind) { return drawsFrame() && frameShape->kind() == kind; }
uint8_t TosTree::frameKind() const { return frameShape ? frameShape->kind() : 0; }
double TosTree::treeMargin() const { return inTree() || isExpanded() ? TvxSysBase::stdLen2 : 0.0; }
bool TosTree::isCellPlaceholder() { return inCell() && isPlaceholder(); }

void TosTree::setIndent(double value) {
    indent = static_cast<float>(value);
    if (isCellPlaceholder()) wideIndent = value > minWidth() + 1e-7;
    changed();
}

namespace {
uint8_t halfMmSteps(double mm) { return static_cast<uint8_t>(std::clamp(std::lround(mm * 2), 0L, 255L)); }
}  // namespace

void TosTree::setGapAboveSubs(double mm) {
    gapAboveSubs = halfMmSteps(mm);
    changed();
}

void TosTree::setGapBelowSubs(double mm) {
    gapBelowSubs = halfMmSteps(mm);
    changed();
}

void TosTree::setSubListMode(uint8_t mode) {
    if (mode == 2) return;
    subListMode = mode;
    renumberMarkers();
    changed();
}

void TosTree::renumberMarkers() {
    // A damaged doc may hold a cycle of sub-items: the walk does not enter an object twice.
    if (walking) return;
    walking = true;
    std::vector<T2obj*> list;
    int32_t n = 0;
    for (int32_t i = 0; i < subCount(); ++i) {
        T2obj* s = sub(i);
        if (!s) continue;
        if (s->markerAllowed()) markerNumbers[s] = ++n;
        if (s->markerAllowed() || s->canHaveMarker()) list.push_back(s);
    }
    renumberList(list);
    markerNumbers.clear();
    walking = false;
}

TcoRect TosTree::innerRect() {
    const TcoRect bounds = boundsRect();
    return drawsFrame() ? frameShape->innerRect(bounds, alignCentre) : bounds;
}

void TosTree::layoutSubs() {
    if (!isExpanded()) return;
    TsubLayoutRecord record;
    record.placeholder = isPlaceholder();
    Tfocus* settingsDoc = u_nextCFoc();
    record.gapUnit = (settingsDoc && settingsDoc->treeSpacingMode == 1 ? 1.0 : 0.6) * TvxSysBase::unitsPerMm;
    double previousGap = firstSubGap(record);
    const double x = subsLeft();
    setBottom(ownContentRect().bottom - ownInset());
    if (decorKind == 1 && decorPen) {
        setBottom(bottom() - decorPen->width);
    } else if (decorKind >= 2 && decorPen) {
        setBottom(bottom() -
                  std::max(0.0, 0.2 * TvxSysBase::unitsPerMm + decorPen->width - 0.6 * TvxSysBase::unitsPerMm));
    }
    subsMarkerWidth = 0;
    for (int32_t i = 0; i < subCount(); ++i)
        if (T2obj* s = sub(i)) subsMarkerWidth = std::max(subsMarkerWidth, s->markerWidth());
    T2obj* last = nullptr;
    for (int32_t i = 0; i < subCount(); ++i) {
        T2obj* s = sub(i);
        if (!s) continue;
        record.index = i;
        record.previous = last;
        const double gap = std::max(s->spaceBefore(record), previousGap);
        const double y = bottom() - gap;
        if (isPanelKind(s)) {
            s->boxChanged = 1;
            s->recalc();
            s->moveToInHolder({x, y});
        } else {
            s->left = x;
            s->top = y;
            s->boxChanged = 1;
            s->recalc();
        }
        growTo(s->right(), s->bottom());
        previousGap = s->spaceAfter(record);
        last = s;
    }
    record.last = last;
    // Nested boxes: a sub-tree that ends further right in another box colour widens this box.
    if (styleMode == 2 || styleMode == 3) {
        const double ownPen = boxPenWidth(*this);
        const auto penOf = [](T2obj* o) {
            auto* t = dynamic_cast<TosTree*>(o);
            return t ? boxPenWidth(*t) : 0.0;
        };
        T2obj* widest = nullptr;
        double widestRight = 0;
        int64_t code = 0;
        TosTree* searchIn = this;
        for (int32_t depth = 0; searchIn && depth < 1000; ++depth) {
            widest = nullptr;
            for (int32_t i = 0; i < searchIn->subCount(); ++i) {
                T2obj* s = searchIn->sub(i);
                if (!s) continue;
                if (!widest || s->right() > widestRight + 1e-7 ||
                    (std::fabs(s->right() - widestRight) <= 1e-7 && penOf(s) > penOf(widest))) {
                    widest = s;
                    widestRight = s->right();
                }
            }
            if (!widest) break;
            const int32_t id = widest->u_classid();
            auto* wt = dynamic_cast<TosTree*>(widest);
            if (id != classId::item && wt) {
                code = 0x10000000;
                break;
            }
            if (wt && (wt->styleMode == 2 || wt->styleMode == 3) && wt->ownFace) {
                code = wt->ownFace->pen->color;
                break;
            }
            if (!wt || !wt->isExpanded()) {
                code = 0;
                break;
            }
            searchIn = wt;
        }
        if (code != 0 && widest && code != static_cast<int64_t>(ownFace->pen->color))
            setRight(std::max(right(), widestRight + ownPen + 1));
    }
    double bottomGap = 0.8 * TvxSysBase::unitsPerMm;
    if (gapBelowSubs != 0) {
        bottomGap = gapBelowSubs * halfMm;
    } else if (auto* lt = dynamic_cast<TosTree*>(last); lt && lt->isExpanded() && isLastSub()) {
        bottomGap = 0;
    }
    if (last && bottomGap > 0) growTo(right(), last->bottom() - bottomGap);
    stretchPlaceholders(right(), 0);
}

void TosTree::stretchPlaceholders(double r, int32_t depth) {
    // Placeholders among the sub-items are as wide as this box, at any depth.
    if (depth > 1000) return;
    for (int32_t i = 0; i < subCount(); ++i) {
        auto* st = dynamic_cast<TosTree*>(sub(i));
        if (!st) continue;
        if (st->isExpanded())
            st->stretchPlaceholders(r, depth + 1);
        else if (st->isPlaceholder())
            st->setRight(r);
    }
}

void TosTree::fitFrameToContent(double h, double w) {
    if (!drawsFrame()) return;
    const TframePaddings pad = frameShape->computePaddings(alignCentre, w, h);
    moveParts(pad.left, -pad.top);
    std::unique_ptr<Tobjs> deps = collectDependants();
    for (int32_t i = 0; i < deps->count(); ++i) {
        auto* d = static_cast<T2obj*>(deps->getItem(i));
        if (!d->isConnector()) d->moveBy(pad.left, -pad.top);
    }
    width = w + pad.left + pad.right;
    height = h + pad.top + pad.bottom;
}

}  // namespace trevix
