// TosTree: how a tree looks. The sub-item area of a tree has a background that sub-trees inherit
// unless they have their own; the tree lines take colours that cycle with the depth on white
// backgrounds; a box, a band of tree lines and a decoration frame the sub-items; a collapsed tree
// shows its expand knob.
#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxGradient.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxBgzEffects.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxUiColors.h"
#include "trevix/geometry/vxCurvePath.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/model/vxOsTree.h"
#include "trevix/model/vxTreeSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace trevix {

using namespace tree;

namespace {

constexpr Tcolor32 linesPenColor = 0xFFC0C0C0;
constexpr Tcolor32 decorPenColor = 0xFF83ADFA;
constexpr Tcolor32 ribbonDefaultColor = 0xFFC0C0C0;
constexpr double mm = TvxSysBase::unitsPerMm;
constexpr double margin = TvxSysBase::stdLen2;
constexpr double pt56 = 56 * TvxSysBase::unitsPerPt;
constexpr uint32_t flagTreeLines = 0x8;
constexpr uint32_t flagKnobsOnExpanded = 0x400;

Tcolor32 fillColorOf(const TfillStyle* f) { return f && f->kind == fkColor ? f->color : 0; }
bool solid(const TfillStyle* f) { return f && f->kind == fkColor; }
bool ownsBox(const TosTree& t) { return t.styleMode == 2 || t.styleMode == 3; }
Tcolor32 fillLineColor(Tcolor32 c) { return darkenColor32(c, 10); }

}  // namespace

// The four tree background colours and their contrast are the settings' tree-subframe colours and
// intensity (the settings dialog and its colour cycle change them).
Tcolor32 treeLineColor(int32_t level) {
    return darkenColor32(uiTreeSubframeColors[((level % 4) + 4) % 4], 10 * uiTreeSubframeIntensity);
}

Tcolor32 decorPaletteColor(int32_t index) {
    static constexpr uint8_t rgb[31][3] = {
        {183, 206, 247}, {135, 206, 250}, {153, 185, 243}, {131, 173, 250}, {100, 149, 237}, {48, 144, 207},
        {211, 198, 241}, {175, 149, 228}, {147, 112, 219}, {106, 90, 205},  {255, 182, 193}, {255, 105, 180},
        {199, 21, 133},  {154, 46, 170},  {246, 208, 76},  {255, 189, 68},  {255, 165, 0},   {255, 140, 0},
        {255, 99, 71},   {255, 0, 0},     {220, 20, 60},   {177, 202, 147}, {136, 184, 136}, {120, 170, 48},
        {98, 153, 50},   {128, 128, 0},   {45, 127, 121},  {162, 154, 130}, {188, 156, 85},  {165, 82, 23},
        {149, 149, 149}};
    uint8_t r = 152, g = 164, b = 177;
    if (index >= 1 && index <= 31) {
        r = rgb[index - 1][0];
        g = rgb[index - 1][1];
        b = rgb[index - 1][2];
    }
    return 0xFF000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
}

// ---- style resolution ------------------------------------------------------------------------------

Tcolor32 TosTree::lineColorFrom(Tcolor32 c) const {
    const Tcolor32 fill = fillColorOf(resolvedFace->fill.get());
    if (!(solid(resolvedFace->fill.get()) && fill == opaqueWhite)) return fillLineColor(fill);
    for (int32_t level = 0; level < 4; ++level)
        if (c == treeLineColor(level)) return treeLineColor(level + 1);
    return treeLineColor(0);
}

void TosTree::resolveStyle() {
    if (!resolvedFace) resolvedFace = std::make_unique<TfaceStyle>();
    if (!ownFace) ownFace = std::make_unique<TfaceStyle>();
    auto setLineColor = [&](Tcolor32 from) {
        resolvedFace->pen->setColorWidth(lineColorFrom(from), TvxSysBase::stdLen);
    };
    TosTree* parent = asTree(treeParent());
    switch (styleMode) {
        case 0:
            resolvedMode = 1;
            if (parent) {
                parent->resolveStyle();
                resolvedFace->fill = parent->resolvedFace->fill->clone();
                setLineColor(parent->resolvedFace->pen->color);
            } else {
                resolvedFace->fill->setColor(opaqueWhite);
                setLineColor(0);
            }
            ownFace->fill = resolvedFace->fill->clone();
            ownFace->pen->setNone();
            break;
        case 1:
            resolvedMode = 1;
            resolvedFace->fill = ownFace->fill->clone();
            setLineColor(0);
            break;
        case 3: {
            resolvedMode = 3;
            const Tcolor32 fill = fillColorOf(ownFace->fill.get());
            const Tcolor32 line =
                solid(ownFace->fill.get()) && fill == opaqueWhite ? treeLineColor(0) : fillLineColor(fill);
            ownFace->pen->color = line;
            ownFace->assignTo(*resolvedFace);
            break;
        }
        default:
            resolvedMode = 2;
            ownFace->assignTo(*resolvedFace);
            break;
    }
    if (linesKind == 1 && linesPen) {
        const Tcolor32 c = decorKind == 0 || ownsBox(*this) || !decorPen ? resolvedFace->pen->color : decorPen->color;
        linesPen->color = c;
        if (linesPen->fill) linesPen->fill->setColor(c);
    }
    noBackground = parent ? parent->noBackground : suppressesBackground();
}

void TosTree::freezeStyle() {
    if (styleMode != 0) return;
    styleMode = 1;
    ownFace->pen->setNone();
}

void TosTree::normaliseStyle() {
    if (styleMode != 1) return;
    resolveStyle();
    if (TosTree* parent = asTree(treeParent())) {
        parent->resolveStyle();
        const TfillStyle* mine = resolvedFace->fill.get();
        const TfillStyle* theirs = parent->resolvedFace->fill.get();
        if (resolvedMode == parent->resolvedMode && solid(mine) == solid(theirs) &&
            fillColorOf(mine) == fillColorOf(theirs) && mine->kind == theirs->kind)
            styleMode = 0;
    } else if (!inTree() && ownFace->fill->isSolidColor(opaqueWhite)) {
        styleMode = 0;
    }
}

void TosTree::setStyle(uint8_t mode, const TpenStyle* pen, const TfillStyle* fill) {
    resolveStyle();
    for (int32_t i = 0; i < subCount(); ++i)
        if (TosTree* s = asTree(sub(i))) {
            s->resolveStyle();
            s->freezeStyle();
        }
    // The given styles may be our own: take copies before replacing them.
    std::unique_ptr<TpenStyle> penCopy = pen ? pen->clone() : nullptr;
    std::unique_ptr<TfillStyle> fillCopy = fill ? fill->clone() : nullptr;
    styleMode = mode;
    if (mode != 0) {
        if (mode == 1 || !penCopy || penCopy->isInvisible())
            ownFace->pen->setNone();
        else
            ownFace->pen = std::move(penCopy);
        if (fillCopy)
            ownFace->fill = std::move(fillCopy);
        else
            ownFace->fill->setColor(opaqueWhite);
    }
    resolveStyle();
    normaliseStyle();
    boxChanged = 1;
    for (int32_t i = 0; i < subCount(); ++i)
        if (TosTree* s = asTree(sub(i))) s->normaliseStyle();
}

void TosTree::setStylePen(uint8_t mode, Tcolor32 color, double width) {
    std::unique_ptr<TpenStyle> pen = TpenStyle::createColorWidth(color, width);
    std::unique_ptr<TfillStyle> fill = ownFace->fill->clone();
    setStyle(mode, pen.get(), fill.get());
}

void TosTree::setBackgroundColor(Tcolor32 color) {
    if (readOnly() || color == 0 || ownFace->fill->isSolidColor(color)) return;
    markTreeDocChanged();
    resolveStyle();
    freezeStyle();
    std::unique_ptr<TfillStyle> fill = TfillStyle::createColor(color);
    std::unique_ptr<TpenStyle> pen = ownFace->pen->clone();
    setStyle(styleMode, pen.get(), fill.get());
    changed();
}

void TosTree::takeFaceFill(const TfillStyle&) {}

// ---- lines and decoration ----------------------------------------------------------------------------

void TosTree::setLines(uint8_t kind, double width) {
    linesKind = kind;
    if (kind == 0) {
        linesPen.reset();
        return;
    }
    if (linesPen)
        linesPen->width = width;
    else
        linesPen = TpenStyle::createColorWidth(linesPenColor, width);
}

void TosTree::setDecoration(uint8_t kind, double width) {
    const double before = decorHeight();
    decorKind = kind;
    if (kind == 0) {
        decorPen.reset();
    } else if (!decorPen) {
        decorPen = TpenStyle::createColorWidth(decorPenColor, width > 0 ? width : mm);
        decorPen->cap = 1;
        decorPenEffect = 1;
    } else if (width > 0) {
        decorPen->width = width;
    }
    if (decorHeight() != before) boxChanged = 1;
}

void TosTree::setDecorColorIndex(int32_t index, int32_t& effect) {
    if (!decorPen) return;
    decorPen->setColor(decorPaletteColor(index));
    effect = -1;
}

void TosTree::setRibbon(uint8_t code, double width) {
    ribbonCode = code;
    if (code == 0) {
        ribbonFill.reset();
        ribbonWidth = 0;
        return;
    }
    ensureRibbonFill();
    ribbonWidth = width;
}

TfillStyle& TosTree::ensureRibbonFill() {
    if (!ribbonFill) {
        ribbonFill = std::make_unique<TfillStyle>();
        ribbonFill->setColor(ribbonDefaultColor);
        ribbonWidth = mm;
    }
    return *ribbonFill;
}

double TosTree::decorHeight() const {
    if (decorKind == 0 || !decorPen) return 0;
    if (decorKind == 1) return decorPen->width;
    return std::max(0.0, 0.2 * mm + decorPen->width - 0.6 * mm);
}

double TosTree::decorExtraWidth() const {
    if (decorKind <= 1 || !decorPen) return 0;
    return std::max(0.0, decorPen->width - 0.8 * mm);
}

void TosTree::applyDecorEffect() {
    if (!decorPen || decorPenEffect == 0) return;
    const Tcolor32 c = decorPen->mainColor();
    if (ownsBox(*this) && decorKind == 2) {
        decorPen->dropFill();
        decorPen->setColor(c);
        return;
    }
    const double second = decorKind <= 2 ? 0.1 : 0.2;
    TgradientStops stops{{0.0, withAlpha(c, 160)}, {second, c}, {0.7, c}, {1.0, withAlpha(c, 160)}};
    decorPen->setGradientStops(0, stops);
    decorPen->cap = 1;
}

std::unique_ptr<TcurvePath> TosTree::decorPath() {
    if (decorKind == 0 || !decorPen) return nullptr;
    const TcoRect box = backgroundBox(0.01);
    const double L = box.left, R = box.right, T = box.top, w = decorPen->width;
    auto mid = [](double a, double b) { return (a + b) / 2; };
    if (decorKind == 1) {
        auto path = TcurvePath::createClosed();
        path->addRect({L, T, right(), T - w, true}, false);
        return path;
    }
    auto path = TcurvePath::createOpen();
    switch (decorKind) {
        case 2:
            path->moveToXY(L + w / 2, T + 5);
            path->lineToXY(R - w / 2, T + 5);
            break;
        case 3: {
            const TcoP p0{L + 0.4 * w, T + 0.5 * w}, p1{R - 0.5 * w, p0.y};
            const double d = p1.x - p0.x;
            const TcoP m{p0.x + 0.5 * d, p0.y - 0.5 * w};
            path->moveTo(p0);
            path->cubicBezierTo({p0.x - 0.1 * w, mid(p0.y, m.y)}, {m.x - 0.3 * d, m.y}, m);
            path->cubicBezierTo({m.x + 0.3 * d, m.y}, {p1.x + 0.1 * w, mid(p1.y, m.y)}, p1);
            break;
        }
        case 4: {
            const TcoP p0{L + 0.5 * w, T + 0.4 * w}, p1{R - 0.5 * w, p0.y};
            const double d = p1.x - p0.x;
            const TcoP m{p0.x + 0.4 * d, p0.y - 0.4 * w};
            path->moveTo(p0);
            path->cubicBezierTo(p0, {p0.x + 0.25 * d, m.y}, m);
            path->cubicBezierTo({p1.x - 0.25 * d, m.y}, p1, p1);
            break;
        }
        case 5: {
            const TcoP p0{L + 0.5 * w, T + 0.7 * w}, e{R - 0.5 * w, p0.y - 0.5 * w};
            const double d = e.x - p0.x;
            const TcoP a{p0.x + w, e.y}, b{p0.x + 0.6 * d, e.y};
            path->moveTo(p0);
            path->cubicBezierTo(p0, a, a);
            path->cubicBezierTo({a.x + w, a.y - 0.5 * w}, {b.x - 0.17 * d, b.y - 0.1 * w}, b);
            path->cubicBezierTo({b.x + 0.17 * d, b.y + 0.1 * w}, e, e);
            break;
        }
        default: {
            const TcoP e{R - 0.5 * w, T + 0.3 * w}, p0{L + 0.5 * w, e.y - 0.5 * w};
            const double d = e.x - p0.x;
            const TcoP a{p0.x + 2.5 * w, e.y - 0.2 * w}, b{p0.x + 0.6 * d, e.y - 0.2 * w};
            path->moveTo(p0);
            path->cubicBezierTo(p0, {a.x - w, a.y}, a);
            path->cubicBezierTo({a.x + w, a.y}, {b.x - 0.3 * d, b.y - 0.1 * w}, b);
            path->cubicBezierTo({b.x + 0.3 * d, b.y + 0.1 * w}, e, e);
            break;
        }
    }
    return path;
}

void TosTree::drawDecoration(TvxCanvas& canvas) {
    if (decorKind == 0 || !decorPen) return;
    // The effect works on a copy: the stored pen stays as the user set it.
    std::unique_ptr<TpenStyle> stored = decorPen->clone();
    applyDecorEffect();
    std::unique_ptr<TcurvePath> path = decorPath();
    if (path) {
        if (decorKind == 1)
            canvas.fillCurvePathWithPen(*decorPen, *path, true);
        else
            canvas.strokeCurvePathWithPen(*path, *decorPen, true);
    }
    decorPen = std::move(stored);
}

bool TosTree::decorFirst() const {
    if (decorKind != 1) return false;
    if (linesKind == 0 || !linesPen || linesKind == 3 || linesKind == 4) return true;
    return ownsBox(*this) && linesPen->color == ownFace->pen->color;
}

uint8_t TosTree::linesSideFlags() const {
    if (!ownsBox(*this)) return 0;
    if (linesKind == 3) return 0;
    if (linesKind == 4) return 10;
    return 11;
}

TcoRect TosTree::linesRect(const TcoRect& r, double x) {
    if (!hasSubs() || !linesPen) return {};
    T2obj* first = sub(0);
    const double firstLeft = first ? first->left : r.right;
    if (!ownsBox(*this)) {
        TcoRect band{0, r.top, firstLeft - 100, r.bottom, true};
        band.left = std::max(band.right - linesPen->width, r.left);
        return band;
    }
    TcoRect band{r.left - x / 2, r.top + x / 2, 0, r.bottom - x / 2, true};
    band.right = std::min(r.left - x / 2 + linesPen->width, firstLeft - 100);
    if (x > 0) {
        const uint8_t flags = linesSideFlags();
        if (flags & 1) band.left += x - 20;
        if (flags & 2) band.top -= x - 20;
        if (flags & 8) band.bottom += x - 20;
    }
    return band;
}

// ---- background ------------------------------------------------------------------------------------

TcoRect TosTree::backgroundRect(bool) {
    TcoRect r = innerRect();
    r.top = ownInnerRect().bottom;
    if (ownsBox(*this)) r.top -= ownFace->pen->width / 2;
    if (isTable(this)) r.left += 30;
    return r;
}

TcoRect TosTree::backgroundBox(double b) {
    TcoRect r = innerRect();
    r.top = ownInnerRect().bottom;
    if (b <= 0) return r;
    r.left += b / 2;
    r.right -= b / 2;
    r.bottom += b / 2;
    r.top -= std::max(ownInset(), TvxSysBase::stdLen / 2);
    return r;
}

bool TosTree::backgroundHidden(bool asked) {
    const TfillStyle* mine = resolvedFace->fill.get();
    if (TosTree* parent = asTree(treeParent())) {
        const TfillStyle* theirs = parent->resolvedFace->fill.get();
        return solid(mine) && solid(theirs) && mine->color == theirs->color;
    }
    if (asked && !inPanel() && !inCell() && !effect) return solid(mine) && mine->color == opaqueWhite;
    return false;
}

void TosTree::drawBackground(TvxCanvas& canvas) {
    if (noBackground || backgroundHidden(true)) return;
    canvas.setFill(*resolvedFace->fill);
    canvas.fillRect(backgroundRect(true));
}

// ---- the whole tree --------------------------------------------------------------------------------

namespace {

void drawBackgrounds(TosTree& t, TvxCanvas& canvas, int32_t depth) {
    t.resolveStyle();
    t.drawBackground(canvas);
    if (depth <= 0) return;
    for (int32_t i = 0; i < t.subCount(); ++i)
        if (TosTree* s = asTree(t.sub(i)); s && s->isExpanded()) drawBackgrounds(*s, canvas, depth - 1);
}

}  // namespace

void TosTree::drawTreeLook(TvxCanvas& canvas) {
    drawTreeBackgrounds(canvas);
    drawTreeLines(canvas);
}

void TosTree::drawTreeBackgrounds(TvxCanvas& canvas) {
    if (isExpanded()) drawBackgrounds(*this, canvas, walkLimit(*this));
}

namespace {

// The tree look's lines, bands and first decoration onto a canvas.
class TcanvasTreeLines : public TtreeLinesPainter {
public:
    TcanvasTreeLines(TosTree& tree, TvxCanvas& canvas) : tree_(tree), canvas_(canvas) {}
    void band(const TcoRect& r) override {
        canvas_.setFillFromPen(*tree_.linesPen);
        canvas_.fillRect(r);
    }
    void decoration() override { tree_.drawDecoration(canvas_); }
    void line(const TcoP& from, const TcoP& to, Tcolor32 color, double width) override {
        canvas_.setPenColorWidth(color, width);
        canvas_.line(from.x, from.y, to.x, to.y);
    }

private:
    TosTree& tree_;
    TvxCanvas& canvas_;
};

}  // namespace

void TosTree::drawTreeLines(TvxCanvas& canvas, double nextTop, double bottomLimit) {
    if (!isExpanded()) return;
    resolveStyle();
    TcanvasTreeLines painter(*this, canvas);
    const double limit = paintTreeLines(painter, nextTop, bottomLimit);
    for (int32_t i = 0; i < subCount(); ++i) {
        TosTree* st = asTree(sub(i));
        if (!st) continue;
        T2obj* next = i + 1 < subCount() ? sub(i + 1) : nullptr;
        st->drawTreeLines(canvas, next ? next->top : -std::numeric_limits<double>::infinity(), limit);
    }
    paintConnectorTicks(painter);
    if (decorKind >= 2) drawDecoration(canvas);
}

double TosTree::paintTreeLines(TtreeLinesPainter& painter, double nextTop, double bottomLimit) {
    const bool s = ownsBox(*this);
    const bool linesOn = linesKind != 0 && linesPen;
    const uint8_t flags = linesSideFlags();
    bool decorDrawn = decorKind != 1;
    bool bandDrawn = !linesOn;
    auto band = [&](const TcoRect& box, double x) {
        if (bandDrawn) return;
        bandDrawn = true;
        const TcoRect r = linesRect(box, x);
        if (r.right <= r.left) return;
        painter.band(r);
    };
    auto decor1 = [&] {
        if (decorDrawn) return;
        decorDrawn = true;
        painter.decoration();
    };
    if (decorFirst()) decor1();
    double limit = bottomLimit;
    if (showsTreeBox()) {
        const double b = s ? ownFace->pen->width : TvxSysBase::stdLen;
        TcoRect box = backgroundBox(b);
        const bool free = !inTree();
        TosTree* parent = asTree(treeParent());
        const bool same =
            parent && fillColorOf(resolvedFace->fill.get()) == fillColorOf(parent->resolvedFace->fill.get());
        const bool glow = dynamic_cast<TvxGlow*>(effect.get()) != nullptr;
        const Tcolor32 ownFill = fillColorOf(ownFace->fill.get());
        bool leftSide = s || (free && !glow) || same;
        bool bottomSide = leftSide;
        if (linesOn && !(flags & 1)) leftSide = false;
        const bool rightSide = s || free;
        bool topSide = s || free || (same && (ownFill == 0 || ownFill == fillColorOf(resolvedFace->fill.get())));
        if (!s && (isTable(this) || isPanel(this) || decorKind != 0)) topSide = false;
        double bottomStart = box.left;
        double bottomEnd = box.right;
        if (!s) {
            if (std::fabs(box.bottom - bottomLimit) <= 0.3 * margin || nextTop > box.bottom - margin / 2)
                bottomSide = false;
            if (linesOn && hasSubs()) bottomStart = std::max(bottomStart, sub(0)->left);
            if (box.right - box.left > pt56) {
                box.right = std::max(box.left + pt56, box.left + (box.right - box.left) / 2);
                TosTree* last = asTree(lastSub());
                if (last && last->isExpanded() && std::fabs(last->bottom() - box.bottom) <= 0.3 * margin)
                    bottomEnd = last->left - margin / 2;
            } else {
                box.right = std::max(box.left, box.right - margin);
            }
            bottomEnd = std::min(bottomEnd, box.right);
        }
        if (!bottomSide) box.bottom += margin;
        if (!topSide) box.top -= 20;
        if (linesOn && (flags & 1)) band(box, b);
        decor1();
        const Tcolor32 color = resolvedFace->pen->color;
        if (leftSide) painter.line({box.left, box.top}, {box.left, box.bottom}, color, b);
        if (rightSide) painter.line({box.right, box.top}, {box.right, box.bottom}, color, b);
        if (linesOn && (flags & 2)) band(box, b);
        if (topSide) painter.line({box.left, box.top}, {box.right, box.top}, color, b);
        if (bottomSide) {
            const double from = std::max(box.left, bottomStart);
            const double to = std::min(box.right, bottomEnd);
            if (to > from) painter.line({from, box.bottom}, {to, box.bottom}, color, b);
            if (s) limit = box.bottom;
        }
        band(box, b);
    } else {
        if (linesOn) band(backgroundBox(TvxSysBase::stdLen), TvxSysBase::stdLen);
        decor1();
    }
    return limit;
}

bool TosTree::showsTreeBox() const { return (docFlags() & flagTreeLines) || (vx && vx->treeFrame) || ownsBox(*this); }

void TosTree::drawConnectorTicks(TvxCanvas& canvas) {
    TcanvasTreeLines painter(*this, canvas);
    paintConnectorTicks(painter);
}

void TosTree::paintConnectorTicks(TtreeLinesPainter& painter) {
    if (!(docFlags() & flagTreeLines) || !isExpanded()) return;
    // Ticks help only where some sub-item's text runs over several paragraphs.
    bool longText = false;
    for (int32_t i = 0; i < subCount() && !longText; ++i)
        if (T2obj* s = sub(i); s && s->qVisible() && s->quantity->paragraphCount() > 1) longText = true;
    if (!longText) return;
    constexpr double len = TvxSysBase::stdLen;
    for (int32_t i = 0; i < subCount(); ++i) {
        TosTree* s = asTree(sub(i));
        if (!s || !isItem(s) || s->isPlaceholder() || s->marker || s->showsCollapsed()) continue;
        double x0 = s->left - 6 * len;
        const bool textShown = s->qVisible();
        if (subListMode != 0 && textShown && s->quantity->left > s->left + 11 * len) x0 = s->left + TvxSysBase::stdLen2;
        const TcaretInfo caret = textShown ? s->quantity->caretInfo() : TcaretInfo{};
        const double y = textShown ? caret.baseline + 0.3 * caret.fontSize : s->top - 6 * len;
        painter.line({x0, y}, {x0 + TvxSysBase::stdLen2, y}, 0xFF808080, len);
    }
}

// ---- marks of the tree's modes ---------------------------------------------------------------------

namespace {

// A blue band framed in white, remembered for erasing.
void insertBand(TvxCanvas& canvas, const TcoRect& r) {
    canvas.setFillColor(0xFF0000FF);
    canvas.fillRect(r);
    canvas.setPenColorWidth(0xFFFFFFFF, TvxSysBase::stdLen);
    canvas.strokeRect(r);
}

}  // namespace

void TosTree::drawInsertLine(TvxCanvas& canvas) {
    constexpr double len = TvxSysBase::stdLen;
    T2obj* rootObj = treeRoot();
    auto* root = asTree(rootObj ? rootObj : this);
    if (!root) root = this;
    double y = 0;
    T2obj* point = insertPoint && insertPoint->treeParent() == this ? insertPoint : nullptr;
    if (point) {
        T2obj* next = point->nextSibling();
        y = next ? (point->bottom() + next->top) / 2 + 1.5 * len : point->bottom();
    } else {
        y = ownInnerRect().bottom + len;
    }
    insertLineRect = {subsLeft(), y, root->ownInnerRect().right, y - 4 * len, true};
    insertBand(canvas, insertLineRect);
}

TcoRect TosTree::selectionBarRect() const {
    if (!subSel) return {};
    constexpr double len = TvxSysBase::stdLen;
    T2obj* s = sub(subSel->anchor >= 0 ? subSel->anchor : subSel->last);
    if (!s) return {};
    const double y1 = s->subsTop();
    return {s->left - 3 * len, std::max(s->top - len, y1), s->left, std::min(y1 + len, s->top), true};
}

void TosTree::drawSelectionBar(TvxCanvas& canvas) {
    const TcoRect bar = selectionBarRect();
    if (!bar.valid) return;
    constexpr double len = TvxSysBase::stdLen;
    const double barTop = bar.top;
    const double barBottom = bar.bottom;
    const double h = barTop - barBottom;
    const double l = bar.left;
    const double r = bar.right;
    canvas.setFillColor(0xFF8FB7CF);
    canvas.fillRect({l, barTop, r, barTop - 0.4 * h, true});
    canvas.setFillColor(0xFF1E90FF);
    canvas.fillRect({l, barTop - 0.3 * h, r, barTop - 0.7 * h, true});
    canvas.setFillColor(0xFF0000FF);
    canvas.fillRect({l, barTop - 0.6 * h, r, barBottom, true});
    canvas.setFillColor(0xFFFFFFFF);
    canvas.fillRect({l, barTop, l + len, barBottom, true});
}

// ---- the expand knob -------------------------------------------------------------------------------

bool TosTree::showsCollapsed() {
    if (!hasSubs()) return false;
    return !expanded || ((docFlags() & flagKnobsOnExpanded) && !isPlaceholder());
}

TcoRect TosTree::knobRect() {
    const double s = 0.65 * minWidth();
    double x = innerRect().left + TvxSysBase::stdLen2;
    double y = 0;
    T2obj* parent = treeParent();
    if (parent) {
        x = left - 2 * s;
        if (x < parent->left + 0.5 * s) x = (parent->left + left) / 2 - 0.6 * s;
    }
    if (qVisible() && !partsFollowTransform())
        y = textLineY() + TvxSysBase::stdLen + s;
    else if (isPlaceholder())
        y = innerRect().top;
    else
        y = innerRect().top - TvxSysBase::stdLen2;
    TcoRect r{x, y, x + s, y - s, true};
    if (r.top > top) r.top = top;
    return r;
}

void TosTree::drawKnob(TvxCanvas& canvas) {
    if (!showsCollapsed() || (vx && !vx->knobsShown)) return;
    const TcoRect r = knobRect();
    const double half = (r.right - r.left) / 2;
    canvas.drawExpandKnob(!expanded, (r.left + r.right) / 2, (r.top + r.bottom) / 2, half, half / 4);
}

bool TosTree::hitExpandKnob(TSL& sl) {
    if (!showsCollapsed()) return false;
    const TcoRect r = knobRect();
    const TcoP p = sl.local;
    if (p.x >= r.left - TvxSysBase::stdLen3 && p.x <= r.right + TvxSysBase::stdLen5 &&
        p.y <= r.top + TvxSysBase::stdLen3 && p.y >= r.bottom - TvxSysBase::stdLen3) {
        sl.hitCode = 119;
        return true;
    }
    return false;
}

}  // namespace trevix
