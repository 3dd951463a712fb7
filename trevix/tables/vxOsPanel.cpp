#include "trevix/tables/vxOsPanel.h"


#include <algorithm>
#include <vector>
#include <cmath>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/core/vxAxis.h"
#include "trevix/core/vxCartCs.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxDates.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/quantities/vxValueFormat.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxObjParts.h"

namespace trevix {

namespace {

TcoRect unitedPanelRect(const TcoRect& a, const TcoRect& b) {
    if (!a.valid) return b;
    if (!b.valid) return a;
    return TcoRect{std::min(a.left, b.left), std::max(a.top, b.top), std::max(a.right, b.right),
                   std::min(a.bottom, b.bottom), true};
}

std::unique_ptr<TfaceStyle> defaultPanelFace() {
    auto f = std::make_unique<TfaceStyle>();
    f->fill->setColor(TosPanel::defaultFaceFill);
    f->pen->setColorWidth(TosPanel::defaultFacePen, TvxSysBase::stdPenWidth);
    return f;
}

// A part that the box record holds only when its flag is set: read into a new one, else none.
template <class T>
void readIfStored(TvxFile& f, std::unique_ptr<T>& part, bool stored) {
    part.reset();
    if (!stored) return;
    part = std::make_unique<T>();
    part->read(f);
}

}  // namespace

// ---- Creation -------------------------------------------------------------------------------------

TosPanel::TosPanel() {
    members = std::make_unique<TLids>(this);
    TosPanel::initKindData();
    initTitle();
    captionFace = TfaceStyle::createNone();
    memberMarkerKind = 2;
    initInner();
    // A panel always has its caption object, in rich text: the form a read caption takes, so that
    // a panel writes after a read the bytes it wrote.
    std::unique_ptr<TobjPart> part = makePart(TpartKind::quantity, this);
    if (auto* q = dynamic_cast<TtextPart*>(part.get())) {
        part.release();
        quantity.reset(q);
        quantity->toRichText();
    }
}

TosPanel::~TosPanel() = default;

std::unique_ptr<TosPanel> TosPanel::createCaptioned(const std::u16string& text) {
    auto p = std::make_unique<TosPanel>();
    if (p->quantity) {
        p->quantity->setWideText(text, vx ? vx->defaultFont() : nullptr);
        p->quantity->updateSize();
    }
    return p;
}

std::unique_ptr<TosPanel> TosPanel::createSized(const std::u16string& text, double width, double height) {
    auto p = createCaptioned(text);
    p->setInnerRect(TcoRect{0, height * TvxSysBase::unitsPerCm, width * TvxSysBase::unitsPerCm, 0, true});
    p->layOutNow();
    return p;
}

std::unique_ptr<TosPanel> TosPanel::createDefault(const std::u16string& text) { return createSized(text, 3.0, 2.0); }

void TosPanel::initTitle() {
    titleModeByte = titleAuto;
    boxFlags = 0;
    lighting.reset();
    outerCorners = outerPreset(0);
    innerCorners = innerPreset(0);
    separatorPen.reset();
}

void TosPanel::initInner() {
    innerFace = defaultPanelFace();
    inner = TcoRect{};
    cs.reset();
    topPending = false;
}

// ---- Operations of the bases ----------------------------------------------------------------------

int32_t TosPanel::u_classid() { return classId::panel; }

std::unique_ptr<Tdim> TosPanel::u_createCopy() { return copyAs<TosPanel>(); }

void TosPanel::u_pstConns1_getNewLids(TCList& sourceLids) {
    TosTree::u_pstConns1_getNewLids(sourceLids);
    members->translateLids(sourceLids);
}

void TosPanel::u_incos_setContConns() {
    TosTree::u_incos_setContConns();
    const int32_t myLid = u_Lid();
    // A damaged doc may name the panel itself, a holder of the panel, or one object twice among
    // its members: such entries are dropped, so that no panel lays out itself.
    std::vector<int32_t> seen;
    for (int32_t i = members->count() - 1; i >= 0; --i) {
        const int32_t lid = members->get(i);
        T2obj* m = objByLid(lid);
        if (!m || isSelfOrHolder(m) || std::find(seen.begin(), seen.end(), lid) != seen.end() ||
            (m->panelLid >= 0 && m->panelLid != myLid && m->panel())) {
            members->extract(i);
            continue;
        }
        seen.push_back(lid);
        m->panelLid = myLid;
    }
}

void TosPanel::initBox() {
    TosTree::initBox();
    initTitle();
}

void TosPanel::readCorners(TvxFile& f, TpanelCorners& c, bool innerRecord) {
    c = TpanelCorners{};
    f.readByte(c.kind);
    if (c.kind != 2) return;
    f.readByte(c.subKind);
    if (c.subKind == 2) {
        f.readFields(c.radius1, c.radius2);
    } else if (innerRecord && c.subKind == 1) {
        c.radius1 = c.radius2 = float(defaultRadius);
    }
}

void TosPanel::writeCorners(TvxFile& f, const TpanelCorners& c) {
    f.writeByte(c.kind);
    if (c.kind != 2) return;
    const uint8_t sub = c.subKind > 2 ? 0 : c.subKind;
    f.writeByte(sub);
    if (sub == 2) {
        f.writeFields(c.radius1, c.radius2);
    }
}

void TosPanel::readBox(TvxFile& f) {
    TosTree::readBox(f);
    if (f.version < versionPanelTitleBox) return initTitle();
    f.readByte(titleModeByte);
    uint8_t n = 0;
    f.readByte(n);
    boxFlags = 0;
    for (uint8_t i = 0; i < n; ++i) {
        uint8_t b = 0;
        f.readByte(b);
        if (i == 0) boxFlags = b;
    }
    readIfStored(f, lighting, boxFlags & 1);
    if (boxFlags & 2)
        readCorners(f, outerCorners, false);
    else
        outerCorners = outerPreset(0);
    readIfStored(f, separatorPen, boxFlags & 4);
    if (boxFlags & 8)
        readCorners(f, innerCorners, true);
    else
        innerCorners = innerPreset(0);
}

void TosPanel::writeBox(TvxFile& f) {
    TosTree::writeBox(f);
    boxFlags = 0;
    if (lighting) boxFlags |= 1;
    if (outerCorners.kind != 0) boxFlags |= 2;
    if (separatorPen) boxFlags |= 4;
    if (innerCorners.kind != 0) boxFlags |= 8;
    f.writeByte(titleModeByte);
    f.writeByte(boxFlags ? 1 : 0);
    if (boxFlags) f.writeByte(boxFlags);
    if (boxFlags & 1) lighting->write(f);
    if (boxFlags & 2) writeCorners(f, outerCorners);
    if (boxFlags & 4) separatorPen->write(f);
    if (boxFlags & 8) writeCorners(f, innerCorners);
}

void TosPanel::copyBox(const T2dim& other) {
    TosTree::copyBox(other);
    const auto* p = dynamic_cast<const TosPanel*>(&other);
    if (!p) return;
    titleModeByte = p->titleModeByte;
    boxFlags = p->boxFlags;
    lighting = p->lighting ? p->lighting->clone() : nullptr;
    outerCorners = p->outerCorners;
    innerCorners = p->innerCorners;
    separatorPen = p->separatorPen ? p->separatorPen->clone() : nullptr;
}

void TosPanel::prepareHeader() {
    TosTree::prepareHeader();
    setHeaderBit(hdr::frameShape, false);
    setHeaderBit(hdr::treeSpacing, spaceBeforeSteps != 0 || spaceAfterSteps != 0);
    setHeaderBit(hdr::panelCs, cs != nullptr);
}

bool TosPanel::canSnapTo(T2obj* other) {
    if (!other) return false;
    const int32_t id = other->u_classid();
    return (id == classId::table || id == classId::panel) && TosTree::canSnapTo(other);
}

bool TosPanel::canJoinPanel(T2obj* target) {
    if (target == this) return false;
    if ((mode == modeMoving || mode == 102) && target) {
        // A panel being dragged joins another only when its header clears the target's bottom.
        const double header = top - inner.top;
        const TcoRect at = draggedBounds();
        if (1.2 * header > at.top - target->bottom()) return false;
    }
    return TosTree::canJoinPanel(target);
}

void TosPanel::enterTree(T2obj* tree, int32_t index) {
    const uint8_t before = effectiveTitleMode();
    if (cs) boxChanged = 1;
    TosTree::enterTree(tree, index);
    titleModeChanged(before);
}

void TosPanel::leaveTree() {
    const uint8_t before = effectiveTitleMode();
    if (cs) boxChanged = 1;
    TosTree::leaveTree();
    titleModeChanged(before);
}

void TosPanel::markDependants(int32_t mode) {
    TosTree::markDependants(mode);
    for (int32_t i = 0; i < memberCount(); ++i) {
        T2obj* m = member(i);
        if (!m || m->collectMark) continue;
        m->collectMark = true;
        m->markDependants(mode);
    }
}

void TosPanel::initPlacement() {
    TosTree::initPlacement();
    members = std::make_unique<TLids>(this);
}

void TosPanel::donePlacement() {
    TosTree::donePlacement();
    members.reset();
}

void TosPanel::readPlacement(TvxFile& f) {
    TosTree::readPlacement(f);
    members->read(f);
}

void TosPanel::writePlacement(TvxFile& f) {
    TosTree::writePlacement(f);
    members->write(f);
}

void TosPanel::copyPlacement(T2obj& other) {
    TosTree::copyPlacement(other);
    if (auto* p = dynamic_cast<TosPanel*>(&other)) members->copyTo(*p->members);
}

void TosPanel::unlinkAll() {
    TosTree::unlinkAll();
    for (int32_t i = 0; i < memberCount(); ++i)
        if (T2obj* m = member(i)) m->panelLid = -1;
    members->clear();
}

void TosPanel::moveWithSubsBy(double dx, double dy) {
    TosTree::moveWithSubsBy(dx, dy);
    updateAxes();
}

Tcolor32 TosPanel::markerAutoColor() {
    if (qVisible() && captionFace->fill->isVisible()) return captionFace->fill->mainColor();
    return outerFace->fill->mainColor();
}

std::vector<T2obj*> TosPanel::heldObjects() {
    std::vector<T2obj*> held;
    for (int32_t i = 0; i < memberCount(); ++i) held.push_back(member(i));
    return held;
}

void TosPanel::readOwn(TvxFile& f) {
    TosTree::readOwn(f);
    readInner(f);
}

void TosPanel::writeOwn(TvxFile& f) {
    TosTree::writeOwn(f);
    writeInner(f);
}

void TosPanel::copyOwn(T2obj& other) {
    TosTree::copyOwn(other);
    if (auto* p = dynamic_cast<TosPanel*>(&other)) copyInner(*p);
}

void TosPanel::readInner(TvxFile& f) {
    innerFace->read(f);
    f.readFields(inner.left, inner.top, inner.right, inner.bottom);
    inner.valid = true;
    double unused = 0;
    f.readDouble(unused);
    cs.reset();
    if (headerBit(hdr::panelCs)) {
        // Only the Cartesian system (kind 1) is known; another kind is refused by the reader
        // with the program's exception, and the doc being read keeps what it had.
        std::unique_ptr<Tcs> read = Tcs::readCs(f, [this] { return axisRect(); });
        cs.reset(static_cast<TcartCs*>(read.release()));
    }
}

void TosPanel::writeInner(TvxFile& f) {
    innerFace->write(f);
    f.writeFields(inner.left, inner.top, inner.right, inner.bottom);
    f.writeDouble(0.0);
    if (headerBit(hdr::panelCs) && cs) cs->write(f);
}

void TosPanel::copyInner(TosPanel& p) {
    innerFace->assignTo(*p.innerFace);
    p.memberMarkerKind = memberMarkerKind;
    p.inner = inner;
    p.cs.reset();
    if (cs) {
        p.makeCs();
        cs->assignTo(*p.cs);
        p.cs->flags = cs->flags;
    }
}

void TosPanel::moveParts(double dx, double dy) {
    TosTree::moveParts(dx, dy);
    inner.left += dx;
    inner.right += dx;
    inner.top += dy;
    inner.bottom += dy;
    if (cs) cs->rebuild();
}

void TosPanel::initKindData() { outerFace = defaultPanelFace(); }
void TosPanel::readKindData(TvxFile& f) { outerFace->read(f); }
void TosPanel::writeKindData(TvxFile& f) { outerFace->write(f); }

void TosPanel::copyKindData(TosTree& other) {
    if (auto* p = dynamic_cast<TosPanel*>(&other)) outerFace->assignTo(*p->outerFace);
}

double TosPanel::ownContentBottom() { return isExpanded() ? inner.bottom - innerPenWidth() : bottom(); }

void TosPanel::collectUsedFiles(TusedFiles& set) {
    TosTree::collectUsedFiles(set);
    outerFace->collectUsedFiles(set);
    innerFace->collectUsedFiles(set);
}

// ---- Members --------------------------------------------------------------------------------------

T2obj* TosPanel::member(int32_t i) const {
    if (i < 0 || i >= memberCount()) return nullptr;
    T2obj* m = objByLid(members->get(i));
    return m == this ? nullptr : m;
}

void TosPanel::registerMember(T2obj& m) {
    if (&m == this || members->contains(m.u_Lid())) return;
    members->add(m.u_Lid());
    memberBoundsCache.valid = false;
}

void TosPanel::unregisterMember(T2obj& m) {
    members->remove(m.u_Lid());
    memberBoundsCache.valid = false;
}

void TosPanel::relayoutMembers() {
    memberBoundsCache.valid = false;
    boxChanged = 1;
}

TcoRect TosPanel::memberBounds() {
    TcoRect r;
    for (int32_t i = 0; i < memberCount(); ++i) {
        T2obj* m = member(i);
        if (!m || m->isConnector()) continue;
        r = unitedPanelRect(r, m->transformedBounds());
    }
    memberBoundsCache = r;
    return r;
}

// ---- Title and header -----------------------------------------------------------------------------

double TosPanel::outerPenWidth() const { return outerFace->pen->isVisible() ? outerFace->pen->width : 0; }
double TosPanel::innerPenWidth() const { return innerFace->pen->isVisible() ? innerFace->pen->width : 0; }

double TosPanel::separatorWidth() {
    return showsSeparator() && separatorPen->isVisible() ? separatorPen->width : innerPenWidth();
}

double TosPanel::headerGap() const { return TvxSysBase::stdLen * (qVisible() ? 10 : 20); }

double TosPanel::partsWidth() { return symbolTickWidth(); }

double TosPanel::tabLeft() {
    double first = left;
    if (TboxPart* m = markerBox())
        first = m->left;
    else if (quantity)
        first = quantity->left;
    return std::max(first - headerGap() - outerPenWidth(), left);
}

uint8_t TosPanel::effectiveTitleMode() {
    uint8_t m = titleModeByte;
    if (m == titleTab) {
        double needed = partsWidth() + 2 * (headerGap() + outerPenWidth());
        if (qVisible()) needed += quantity->width;
        if (TboxPart* mk = markerBox()) needed += mk->width;
        const double available = 2 * innerPenWidth() + (inner.right - inner.left);
        if (needed > available) m = titleCentred;
    } else if (m == titleAuto) {
        m = inTree() ? titleLeft : titleCentred;
    } else if (m > titleNone) {
        m = titleCentred;
    }
    if (m != titleNone && !qVisible() && !symbol && !tick && !markerBox() && !outerFace->isVisible()) m = titleNone;
    return m;
}

bool TosPanel::headerSpansWidth() {
    const uint8_t m = effectiveTitleMode();
    return m == titleCentred || m == titleLeft;
}

bool TosPanel::showsOuterFace() { return headerSpansWidth() && outerFace->isVisible(); }
bool TosPanel::showsSeparator() { return separatorPen && headerSpansWidth(); }

void TosPanel::dropHiddenSeparator() {
    if (!showsSeparator()) separatorPen.reset();
}

void TosPanel::setTitleMode(uint8_t m) {
    if (m == titleModeByte) return;
    const uint8_t before = effectiveTitleMode();
    titleModeByte = m;
    if (m == titleNone) {
        if (quantity) quantity->setShown(false);
        tick.reset();
        symbol.reset();
        separatorPen.reset();
    } else if (m == titleTab) {
        separatorPen.reset();
    }
    titleModeChanged(before);
}

void TosPanel::titleModeChanged(uint8_t before) {
    const uint8_t now = effectiveTitleMode();
    if (now == before) return;
    if (before == titleTab || now == titleTab) convertTabAttachments(now == titleTab);
    // Connectors find their places on the new outline at their next update.
    if (connections) flagConnectors();
    if (qVisible()) quantity->invalidateText(true);
    changedOrBoxFlagged();
}

// ---- Geometry -------------------------------------------------------------------------------------

void TosPanel::setInnerRect(const TcoRect& rect) {
    inner = rect;
    inner.valid = true;
    topPending = true;
    changedOrBoxFlagged();
}

void TosPanel::layOutNow() {
    boxChanged = 1;
    recalc();
}

void TosPanel::layoutMembers() {
    TosTree::relayoutParts();
    for (int32_t i = 0; i < memberCount(); ++i)
        if (T2obj* m = member(i)) m->recalc();
    const TcoRect mb = memberBounds();
    if (!mb.valid) return;
    const TcoRect before = inner;
    const TcoRect grown = unitedPanelRect(inner, mb);
    if (grown.left == before.left && grown.top == before.top && grown.right == before.right &&
        grown.bottom == before.bottom)
        return;
    inner = grown;
    topPending = true;
    keepAxisScale(before);
}

void TosPanel::recalc() {
    if (!boxChanged || inRecalc) return;
    // Members lay out inside; a panel never lays itself out again from within.
    struct TrecalcGuard {
        bool& flag;
        explicit TrecalcGuard(bool& f) : flag(f) { flag = true; }
        ~TrecalcGuard() { flag = false; }
    } guard(inRecalc);
    const double oldLeft = left, oldTop = top, oldWidth = width, oldHeight = height;
    layoutMembers();
    if (!inner.valid) inner = TcoRect{left, top, left, top, true};

    const double wOut = outerPenWidth();
    const double wIn = innerPenWidth();
    const double s = separatorWidth();
    const double unit = TvxSysBase::stdLen2;  // 100

    // The header's parts: the caption at the box's left-top, then symbol and tick.
    width = height = 0;
    if (quantity) quantity->moveTo(left, top);
    if (qVisible()) growTo(quantity->right(), quantity->bottom());
    placeSymbolAndTick(true);

    const uint8_t e = effectiveTitleMode();
    double W = 0, H = 0, T = 0;
    if (e != titleNone) {
        const double capLeft = quantity ? quantity->left : left;
        const double capTop = quantity ? quantity->top : top;
        W = right() - capLeft;
        H = std::max(capTop - bottom(), unit);
        if (TboxPart* mk = markerBox()) H = std::max(H, mk->height);
        T = H + unit + unit + wOut;
    }
    double newLeft = inner.left - wIn;
    double newTop = top;
    if (topPending) {
        newTop = inner.top + s + T;
        topPending = false;
    }
    left = newLeft;
    top = newTop;
    width = 0;
    height = wOut + unit;  // the header's text line starts at the box's bottom

    const double boxBottom = top - wOut - unit;
    const double markerW = markerBox() ? markerBox()->advance() : 0;
    double x = left;
    switch (e) {
        case titleCentred: {
            const double cx =
                std::max(left + wOut + unit + markerW + W / 2, left + wIn + (inner.right - inner.left) / 2);
            x = qVisible() ? cx - W / 2 : cx;
            break;
        }
        case titleTab: x = inner.right + wIn - (wOut + headerGap() + partsWidth() + W); break;
        case titleLeft: {
            const double x0 = left + wOut + 150;
            T2obj* parent = treeParent();
            auto* tree = dynamic_cast<TosTree*>(parent);
            x = tree ? x0 + tree->subIndent() : x0 + markerW;
            break;
        }
        default: x = quantity ? quantity->left : left; break;
    }
    if (quantity && e != titleNone) quantity->moveTo(x, boxBottom);
    if (TboxPart* mk = markerBox()) {
        if (e == titleNone)
            mk->moveTo(inner.left + unit, top - wIn - unit);
        else
            mk->moveTo(x - mk->advance(), boxBottom);
    }
    if (e == titleCentred || e == titleTab || e == titleLeft) {
        placeSymbolAndTick(true);
        const double capLeft = quantity ? quantity->left : x;
        double gx = capLeft + W + partsWidth() + unit + wOut;
        if (e == titleTab) gx = inner.right + wIn;
        growTo(gx, top - H - unit - wIn);
    }

    // The body follows the header: the inner rectangle and its members move under it.
    const double dt = (top - T - s) - inner.top;
    if (std::fabs(dt) >= 1e-7) {
        inner.top += dt;
        inner.bottom += dt;
        for (int32_t i = 0; i < memberCount(); ++i)
            if (T2obj* m = member(i)) m->moveWithSubsBy(0, dt);
    }
    growTo(inner.right + wIn, inner.bottom - wIn);
    if (cs) updateAxes();
    layoutSubs();
    boxChanged = 0;
    if (oldWidth > 0 && oldHeight > 0 && width > 0 && height > 0 &&
        (oldLeft != left || oldTop != top || oldWidth != width || oldHeight != height))
        adjustConnectionsToResize(oldWidth, oldHeight, width, height);
}

// ---- Corners and lighting ------------------------------------------------------------------------

double TosPanel::outerRadius() const {
    if (outerCorners.kind == 1) return 0;
    if (outerCorners.kind == 2) return outerCorners.radius1;
    return defaultRadius;
}

void TosPanel::innerRadii(double& r1, double& r2) const {
    r1 = r2 = 0;
    if (innerCorners.kind != 2) return;
    if (innerCorners.subKind == 1) {
        r1 = r2 = defaultRadius;
    } else if (innerCorners.subKind == 2) {
        r1 = innerCorners.radius1;
        r2 = innerCorners.radius2;
    }
}

TpanelCorners TosPanel::outerPreset(int32_t n) {
    if (n <= 0 || n > maxOuterPreset) return TpanelCorners{0, 1, float(defaultRadius), float(defaultRadius)};
    const float r = float(defaultRadius * (1 + n * 0.25));
    return TpanelCorners{2, 2, r, r};
}

TpanelCorners TosPanel::innerPreset(int32_t n) {
    if (n <= 0 || n > maxInnerPreset) return TpanelCorners{};
    if (n == 1) return TpanelCorners{2, 1, float(defaultRadius), float(defaultRadius)};
    const float r = float(defaultRadius * (1 + (n - 1) * 0.25));
    return TpanelCorners{2, 2, r, r};
}

namespace {

bool cornersMatch(const TpanelCorners& a, const TpanelCorners& b) {
    if (a.kind != b.kind || a.subKind != b.subKind) return false;
    if (a.subKind != 2) return true;
    return std::fabs(a.radius1 - b.radius1) < 0.01 && std::fabs(a.radius2 - b.radius2) < 0.01;
}

}  // namespace

int32_t TosPanel::outerCornerPreset() const {
    for (int32_t n = 0; n <= maxOuterPreset; ++n)
        if (cornersMatch(outerCorners, outerPreset(n))) return n;
    return 0;
}

void TosPanel::setOuterCornerPreset(int32_t n) { outerCorners = outerPreset(n); }

int32_t TosPanel::innerCornerPreset() const {
    for (int32_t n = 0; n <= maxInnerPreset; ++n)
        if (cornersMatch(innerCorners, innerPreset(n))) return n;
    return 0;
}

void TosPanel::setInnerCornerPreset(int32_t n) { innerCorners = innerPreset(n); }

void TosPanel::setLighting(std::unique_ptr<TfaceLighting> l) { lighting = std::move(l); }

// ---- Coordinate system ----------------------------------------------------------------------------

TcoRect TosPanel::axisRect() const {
    return TcoRect{inner.left, inner.top - TvxSysBase::stdLen2, inner.right, inner.bottom + TvxSysBase::stdLen2, true};
}

void TosPanel::makeCs() {
    cs = std::make_unique<TcartCs>([this] { return axisRect(); });
}

TcsAxis* TosPanel::axis(uint16_t id) const {
    if (!cs) return nullptr;
    for (int32_t i = 0; i < cs->axisCount(); ++i)
        if (TcsAxis* a = cs->axis(i); a && a->formatId() == id) return a;
    return nullptr;
}

TcsAxis* TosPanel::ensureAxis(uint16_t id) {
    if (!cs) makeCs();
    if (TcsAxis* a = axis(id)) return a;
    if (id != TcartCs::typeDateTime && id != TcartCs::typeLength) return nullptr;
    std::unique_ptr<TcsAxis> a = TcsAxis::makeOfKind(2);
    if (!a) return nullptr;
    if (id == TcartCs::typeDateTime) {
        TzoneCode zone;
        TtimeZone computer;
        bool daylight = false;
        detectTimeZone(computer, daylight);
        zone.offset = computer.offset;
        zone.rule = static_cast<uint8_t>(computer.rule);
        a->format->setDateTimeFormat(zone);
    } else {
        a->format->setLengthFormat("cm", 0, 2);
    }
    a->initTicksWithBand();
    a->resetRange();
    a->byte1 = 0;
    a->byte2 = 2;
    return cs->addAxis(std::move(a));
}

void TosPanel::removeAxes() {
    if (!cs) return;
    for (uint16_t id : {axisSecond, axisVertical})
        if (TcsAxis* a = axis(id)) cs->removeAxis(a);
    if (cs->axisCount() == 0) cs.reset();
}

TcsAxis* TosPanel::ensureTimeline() {
    const bool made = !hasTimeline();
    TcsAxis* a = ensureAxis(axisVertical);
    if (made && a) updateAxes();
    return a;
}

void TosPanel::removeTimeline() {
    if (!cs) return;
    if (TcsAxis* a = axis(axisVertical)) cs->removeAxis(a);
    if (cs->axisCount() == 0) cs.reset();
}

bool TosPanel::axisLinked() const {
    const TcsAxis* a = axis(axisVertical);
    return a && (a->flags & 0x40);
}

void TosPanel::keepAxisScale(const TcoRect& before) {
    TcsAxis* a = axis(axisVertical);
    if (!a || axisLinked() || !a->isRangeValid()) return;
    const double length = before.top - before.bottom - 2 * TvxSysBase::stdLen2;
    if (!(length > 0)) return;
    // The range runs from the top end (start) down to the bottom end.
    const long double perLength = (a->rangeEnd - a->rangeStart) / length;
    a->rangeStart -= perLength * (inner.top - before.top);
    a->rangeEnd += perLength * (before.bottom - inner.bottom);
}

bool TosPanel::axisEnds(TcoP& p1, TcoP& p2) const {
    const TcsAxis* a = axis(axisVertical);
    if (!a || !inner.valid) return false;
    const double x = inner.left + TvxSysBase::stdLen2 + std::max(0.0, a->bandFar);
    p1 = TcoP{x, inner.top - TvxSysBase::stdLen2};
    p2 = TcoP{x, inner.bottom + TvxSysBase::stdLen2};
    return true;
}

TcoRect TosPanel::axisStrip() const {
    TcoP p1, p2;
    if (!axisEnds(p1, p2)) return TcoRect{};
    const TcsAxis* a = axis(axisVertical);
    const double l = inner.left + TvxSysBase::stdLen2;
    return TcoRect{l, p1.y, l + std::max(0.0, a->bandFar) + std::max(0.0, a->bandNear), p2.y, true};
}

bool TosPanel::axisStripFits() const {
    const TcoRect r = axisStrip();
    return r.valid && r.right <= inner.right;
}

void TosPanel::updateAxes() {
    TcsAxis* a = axis(axisVertical);
    if (!a) return;
    a->validRange();
    TcoP p1, p2;
    if (a->flags & 0x40) {
        // A linked axis shows the values the nearest enclosing panel with an unlinked axis of its
        // kind has at its two ends.
        const uint16_t id = a->formatId();
        bool found = false;
        for (T2obj* h = holder(); h && !found; h = h->holder()) {
            auto* outer = dynamic_cast<TosPanel*>(h);
            if (!outer || outer->axisLinked()) continue;
            TcsAxis* other = outer->axis(id);
            TcoP q1, q2;
            if (!other || !other->isRangeValid() || !outer->axisEnds(q1, q2) || q1.y == q2.y || !axisEnds(p1, p2))
                continue;
            const auto valueAt = [&](double y) {
                return other->rangeStart + (other->rangeEnd - other->rangeStart) * (q1.y - y) / (q1.y - q2.y);
            };
            a->setRange(valueAt(p1.y), valueAt(p2.y));
            found = true;
        }
        if (!found) a->resetRange();
    }
    // A new axis measures the strip it needs once.
    if ((a->bandNear < 0 || a->bandFar < 0) && axisEnds(p1, p2)) {
        double nearSide = 0, farSide = 0;
        a->extents(p1, p2, nearSide, farSide, false, true);
        a->bandNear = std::max(0.0, nearSide);
        a->bandFar = std::max(0.0, farSide);
    }
    cs->rebuild();
}

}  // namespace trevix
