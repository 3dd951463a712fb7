// Tbitem: the layout of image and text inside the item's box. The preferred layout (0 to 11)
// becomes the effective one by the item's situation; the layout driver measures the parts,
// runs the routine of the effective layout, keeps the item's anchor and clears the mark.
//
// Lengths are doc units (150 to the millimetre); the y axis grows upward, so a part's bottom is
// its top minus its height, and "down" subtracts.
#include "trevix/shapes/vxItem.h"

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/core/vxMainBase.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxLcsOps.h"
#include "trevix/model/vxFrameBasic.h"
#include "trevix/model/vxHolders.h"
#include "trevix/model/vxObjParts.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace trevix {

namespace {

constexpr double imageGap = 50;
constexpr double textGap = 100;
constexpr double minFacePadding = 37.5;  // a quarter millimetre
constexpr double pt = TvxSysBase::unitsPerPt;

// Interaction modes in which the item is being moved, joined or dropped.
bool movingMode(int16_t mode) { return mode == 99 || mode == 100 || mode == 101 || mode == 420 || mode == 900; }

// The centre line of the layouts that stack the text and the image: the text's centre after the
// marker and the text indent, further right when the image needs more room for its half width.
double centreLineX(Tbitem& item, uint8_t e) {
    const double inset = item.imageInset(e);
    const double textCentre = item.textShown() ? item.quantity->width / 2 : 0;
    double cx = item.left + inset + item.markerRoom() + item.textIndent() + textCentre;
    if (item.imageShown()) cx = std::max(cx, item.left + inset + item.image->width / 2);
    return cx;
}

}  // namespace

// The horizontal part of an alignment code: 2 left, 3 centre, 4 right; other codes unchanged.
int32_t cellAlignCode(int32_t code) {
    switch (code) {
        case 2:
        case 8:
        case 11:
        case 14: return 2;
        case 3:
        case 9:
        case 12:
        case 15: return 3;
        case 4:
        case 10:
        case 13:
        case 16: return 4;
        default: return code;
    }
}

// ---- Effective layout ---------------------------------------------------------------------------

uint8_t Tbitem::effectiveLayout() {
    if (isPlaceholder()) return 0;
    if (inCell() && !inTree() && !isExpanded())
        if (TcellBase* c = cell(); c && c->hasAlignment()) {
            switch (cellAlignCode(c->alignCode())) {
                case 2:
                    if (layout == 1 || layout == 4) return 2;
                    break;
                case 3:
                    if (layout == 2 || layout == 3 || layout == 4) return 1;
                    break;
                case 4:
                    if (layout == 1 || layout == 2 || layout == 3) return 4;
                    break;
                default: break;
            }
        }
    if (!textShown()) return layout == 6 ? 6 : 5;
    if ((layout == 1 || layout == 4 || (layout >= 7 && layout <= 11)) && (inTree() || isExpanded())) return 2;
    if (layout == 3 && !imageShown()) return 2;
    return layout;
}

bool Tbitem::partsFollowTransform() {
    const uint8_t e = effectiveLayout();
    return e == 7 || e == 8;
}

double Tbitem::partsAngle() {
    switch (effectiveLayout()) {
        case 7: return std::numbers::pi / 2;
        case 8: return 3 * std::numbers::pi / 2;
        default: return 0;
    }
}

// ---- Measures -----------------------------------------------------------------------------------

bool Tbitem::faceDrawn(uint8_t e) {
    if (layout == 0) return false;
    if (e == 6 && imageShown() && !textShown()) return false;
    return face->isVisible();
}

bool Tbitem::faceDrawnWithEdge(uint8_t e) { return faceDrawn(e) && face->hasVisiblePenOrLighting(); }

double Tbitem::facePadding(uint8_t e) {
    if (e == 6) return 0;
    const double edge = face->borderWidth();
    const bool hasEdge = edge > 1e-7;
    if (!hasEdge && e == 5) return 0;
    double p = hasEdge ? edge + minFacePadding : minFacePadding;
    if (!inTree() && !isExpanded() && !inCell() && !drawsFrame()) p = std::max(p, 2 * TvxSysBase::stdLen);
    return p;
}

double Tbitem::rightPadding(uint8_t e) {
    const double p = facePadding(e);
    return p == 0 ? 0.0 : std::max(100.0, p);
}

double Tbitem::bottomPadding(uint8_t e) {
    double p = facePadding(e);
    if (!isExpanded()) return p;
    if (textShown()) p = std::max(p, 50.0);
    if (linesKind != 0 && linesPen) p += std::max(0.0, linesPen->width - 0.8 * TvxSysBase::unitsPerMm);
    if (face->pen->isVisible()) p -= face->pen->width / 2;
    return p;
}

double Tbitem::imageInset(uint8_t e) {
    if (inTree() || (e != 5 && e != 6) || (e == 5 && faceDrawnWithEdge(e))) return 150;
    return 0;
}

double Tbitem::textIndent() { return textShown() && textFace->isVisible() ? 150.0 : 0.0; }

double Tbitem::markerRoom() {
    TboxPart* m = markerBox();
    if (!m) return 0;
    m->measurePart();
    return m->advance();
}

double Tbitem::knobRoom() { return showsCollapsed() ? 1.6 * 0.65 * 8 * pt : 0.0; }

bool Tbitem::isThinPlaceholder() {
    return isExpanded() && isPlaceholder() && placeholderStyle->flags == 0 && (inCell() || drawsFrame());
}

// ---- Parts beside the layout --------------------------------------------------------------------

double Tbitem::ownContentBottom() {
    const uint8_t e = effectiveLayout();
    const double pad = bottomPadding(e);
    if (isExpanded() && (textShown() || imageShown())) {
        double b = textShown() ? quantity->bottom() - pad : 0;
        if (imageShown()) {
            const double ib = image->bottom() - pad + (pad != 0 ? imageGap : 0);
            b = textShown() ? std::min(b, ib) : ib;
        }
        return b;
    }
    if (imageShown()) return image->bottom() - pad;
    const double from = boxChanged == 0 && drawsFrame() ? frameShape->innerRect(boundsRect(), alignCentre).top : top;
    return from - placeholderHeight();
}

TcaretInfo Tbitem::caretInfo() {
    if (textShown()) return quantity->caretInfo();
    if (imageShown()) {
        TcaretInfo info;
        const TvxFont* font = vx ? vx->defaultFont() : nullptr;
        const double size = font ? font->getSize() : 0;
        info.lineLeft = image->right();
        info.lineHeight = info.fontSize = size;
        info.baseline = image->bottom() + size / 2;
        return info;
    }
    return TosTree::caretInfo();
}

void Tbitem::placeSymbolAndTick(bool grow) {
    if (effectiveLayout() == 4) return;
    TosTree::placeSymbolAndTick(grow);
}

void Tbitem::placeSymbolAndTickFrom(double x, double baseline) {
    if (TboxPart* s = symbolBox()) {
        s->setPosAtBase(x, baseline);
        x += s->width + TvxSysBase::stdLen;
    }
    if (TboxPart* t = tickBox()) t->setPosAtBase(x, baseline);
}

void Tbitem::placeMarkerAtBaseline() {
    TboxPart* m = markerBox();
    if (!m || !textShown()) return;
    m->setPosAtBase(quantity->left - markerRoom(), quantity->top - quantity->firstAscent());
}

double Tbitem::treeMarkerX(double c) {
    auto* parent = dynamic_cast<TosTree*>(treeParent());
    const double w = parent ? parent->subsMarkerWidth : 0;
    return markerFlag ? c + std::min(w, subIndent()) : c + w;
}

void Tbitem::applyTransformOps() {
    TosTree::applyTransformOps();
    if (!transform || transform->count() == 0) return;
    auto* scale = dynamic_cast<T2atScale*>(transform->op(transform->count() - 1));
    if (!scale || scale->sx != scale->sy) return;
    const double s = scale->sx;
    const TcoP centre = boundsTo();
    lockUpdates();
    if (imageShown()) image->scaleImage(s, s);
    if (textShown()) quantity->scaleFonts(s);
    unlockUpdates();
    boxChanged = 1;
    recalc();
    const TcoP now = boundsTo();
    moveWithSubsBy(centre.x - now.x, centre.y - now.y);
    removeLastTransformOp();
}

// ---- The layout driver --------------------------------------------------------------------------

void Tbitem::recalc() {
    if (!boxChanged) return;
    const double L = left;
    const double T = top;
    const double W = width;
    const double H = height;
    width = height = 0;
    const uint8_t e = effectiveLayout();
    switch (e) {
        case 0: layoutPlaceholder(); break;
        case 1: layoutImageTopMiddle(e); break;
        case 2:
            if (inTree())
                layoutImageTopLeftInTree(e);
            else
                layoutImageTopLeft(e);
            break;
        case 3: layoutTextAround(e); break;
        case 4: layoutImageTopRight(e); break;
        case 5:
        case 6: layoutImageOnly(e); break;
        case 7:
        case 8: layoutUpright(e); break;
        case 9: layoutTextOverImage(e); break;
        default: layoutSideBySide(e); break;
    }
    // The item keeps its anchor: an item of layout 4 keeps its right edge.
    const bool keepsAnchor = left >= 50 && !movingMode(mode) && !inTree() && (hasConnections() || e == 4) &&
        (inPanel() || !holder()) && !hasTransform(false);
    if (W > 0 && H > 0 && width > 0 && height > 0 && keepsAnchor) {
        double fx = -1;
        double gx = -1;
        double fy = -1;
        double gy = -1;
        anchorFractions(fx, fy, gx, gy);
        if (fx < 0 && e == 4) fx = gx = 1;
        double newLeft = left;
        double newTop = top;
        if (fx >= 0 && fx <= 1 && gx >= 0 && gx <= 1) newLeft = W * fx + L - gx * width;
        if (fy >= 0 && fy <= 1 && gy >= 0 && gy <= 1) newTop = T - H * (1 - fy) + (1 - gy) * height;
        if (newLeft != left || newTop != top) moveWithSubsBy(newLeft - left, newTop - top);
    }
    boxChanged = 0;
}

void Tbitem::commonStart(uint8_t e, double rightInset) {
    relayoutParts();
    setBottom(top - topPadding(e));
    setRight(left + rightInset);
}

void Tbitem::finishSubsAndFrame() {
    layoutSubs();
    if (!inTree()) fitFrameToContent(height, width);
}

void Tbitem::layoutPlaceholder() {
    relayoutParts();
    width = 2500;
    height = placeholderHeight();
    if (isExpanded()) {
        setRight(left + 1000 + treeRoom());
        layoutSubs();
    }
    if (!inTree()) fitFrameToContent(height, width);
}

// Layout 1: image top-middle, text centred below it.
void Tbitem::layoutImageTopMiddle(uint8_t e) {
    commonStart(e, 0);
    const double cx = centreLineX(*this, e);
    if (imageShown()) {
        image->moveCenteredX(cx, bottom() - imageGap);
        growTo(image->right() + imageGap, textShown() ? image->bottom() - 200 : image->bottom());
    }
    if (textShown()) {
        quantity->moveCenteredX(cx, bottom());
        growTo(quantity->right() + textRightGap(), quantity->bottom());
        placeMarkerAtBaseline();
    }
    placeSymbolAndTick(true);
    setBottom(bottom() - bottomPadding(e));
    setRight(right() + rightPadding(e));
    if (!inTree()) fitFrameToContent(height, width);
}

// Layout 2 outside trees: image top-left, text left-aligned below it.
void Tbitem::layoutImageTopLeft(uint8_t e) {
    const double inset = imageInset(e);
    commonStart(e, inset);
    TboxPart* m = markerBox();
    if (imageShown()) {
        setBottom(bottom() - imageGap);
        if (m) m->moveTo(left, bottom());
        image->moveTo(left, bottom());
        setBottom(textShown() ? image->bottom() - 200 : image->bottom());
    } else if (m) {
        if (textShown())
            m->setPosAtBase(left, bottom() - quantity->firstAscent());
        else
            m->moveTo(left, bottom());
    }
    if (textShown()) quantity->moveTo(left, bottom());
    const double x0 = left + inset + knobRoom();
    if (m) m->moveTo(x0, m->top);
    const double x1 = x0 + markerWidth();
    if (imageShown()) {
        image->moveTo(x1, image->top);
        growTo(image->right() + imageGap, image->bottom());
    }
    if (textShown()) {
        quantity->moveTo(x1 + textIndent(), quantity->top);
        growTo(quantity->right() + textRightGap(), quantity->bottom());
    }
    placeSymbolAndTick(true);
    setBottom(bottom() - bottomPadding(e));
    setRight(right() + handleRoom() + rightPadding(e) + treeRoom());
    finishSubsAndFrame();
}

// Layout 2 inside a tree: the parts start after the widest list marker of the tree's sub-items.
void Tbitem::layoutImageTopLeftInTree(uint8_t e) {
    commonStart(e, 0);
    const double c = left + imageInset(e);
    const double x = treeMarkerX(c);
    TboxPart* m = markerBox();
    if (imageShown()) {
        setBottom(bottom() - imageGap);
        if (m) m->moveTo(c, bottom());
        image->moveTo(x, bottom());
        growTo(image->right() + imageGap, textShown() ? image->bottom() - 200 : image->bottom());
    } else if (m) {
        if (textShown())
            m->setPosAtBase(c, bottom() - quantity->firstAscent());
        else
            m->moveTo(c, bottom());
    }
    if (textShown()) {
        quantity->moveTo(x, bottom());
        growTo(quantity->right(), quantity->bottom());
    }
    placeSymbolAndTick(true);
    setBottom(bottom() - bottomPadding(e));
    setRight(right() + handleRoom() + rightPadding(e) + treeRoom());
    layoutSubs();
}

// Layout 3: image top-left, the rich text flowing around it.
void Tbitem::layoutTextAround(uint8_t e) {
    if (textShown() && quantity->paragraphCount() == 0) quantity->ensureParagraph();
    const bool rich = textShown() && quantity->textMode() == 1;
    TboxPart* m = markerBox();
    if (!inTree()) {
        const double inset = imageInset(e);
        commonStart(e, inset);
        const double x0 = left + inset + knobRoom();
        if (m) m->moveTo(x0, bottom());
        const double x1 = x0 + markerWidth();
        if (rich) {
            quantity->moveTo(x1 + textIndent(), bottom());
            growTo(quantity->right() + textRightGap(), quantity->bottom());
            if (imageShown()) {
                image->moveTo(x1, quantity->top - imageGap);
                growTo(image->right() + imageGap, image->bottom() - imageGap);
            }
        }
        placeSymbolAndTick(true);
        setBottom(bottom() - bottomPadding(e));
        setRight(right() + handleRoom() + rightPadding(e) + treeRoom());
        finishSubsAndFrame();
        return;
    }
    commonStart(e, 0);
    const double h = left + imageInset(e);
    if (m) m->moveTo(h, bottom());
    const double x = treeMarkerX(h);
    if (rich) {
        quantity->moveTo(x, bottom());
        growTo(quantity->right() + textIndent(), quantity->bottom());
        if (imageShown()) {
            image->moveTo(quantity->left, quantity->top - imageGap);
            growTo(image->right() + imageGap, image->bottom() - imageGap);
        }
    }
    placeSymbolAndTick(true);
    setBottom(bottom() - bottomPadding(e));
    setRight(right() + handleRoom() + rightPadding(e) + treeRoom());
    layoutSubs();
}

// Layout 4: image top-right, text right-aligned below it; the right edge is the anchor.
void Tbitem::layoutImageTopRight(uint8_t e) {
    const double rp = rightPadding(e);
    commonStart(e, rp);
    const double a = 0;  // the link handle box takes no room without indicators
    double p = a;
    if (TboxPart* t = tickBox()) p += t->width + t->height / 2;
    if (TboxPart* s = symbolBox()) p += s->width + s->height / 2;
    TboxPart* m = markerBox();
    const double advance = markerRoom();
    if (m) {
        const double h = textShown() ? quantity->height : imageShown() ? image->height : 0;
        if (h >= 2 * m->height) {
            if (advance > p) p = advance;
        } else {
            p += advance;
        }
    }
    const double wImage = imageShown() ? image->width + 100 + (textShown() ? 0 : p) : 0;
    const double wText = textShown() ? textIndent() + p + quantity->width + textRightGap() : 0;
    const double r = left + rp + std::max(wImage, wText);
    if (imageShown()) {
        image->moveTo(r - image->width - imageGap, bottom() - imageGap);
        if (textShown()) {
            setBottom(image->bottom() - 200);
        } else {
            if (m) m->moveTo(image->left - advance, image->top);
            placeSymbolAndTickFrom(image->left - p + a, image->top);
            setBottom(image->bottom());
        }
    }
    if (textShown()) {
        quantity->moveTo(r - textRightGap() - quantity->width, bottom());
        placeMarkerAtBaseline();
        placeSymbolAndTickFrom(quantity->left - p + a, quantity->top - quantity->firstAscent());
        setBottom(quantity->bottom());
    }
    setBottom(bottom() - bottomPadding(e));
    setRight(r + rp);
    if (!inTree()) fitFrameToContent(height, width);
}

// Layouts 5 and 6: the image alone; 6 without padding and inset.
void Tbitem::layoutImageOnly(uint8_t e) {
    const double inset = imageInset(e);
    commonStart(e, inset);
    const double d = topPadding(e);
    const double g = d != 0 ? imageGap : 0;
    setBottom(top - d - g);
    const double x = right() + (inTree() ? 0 : knobRoom());
    if (TboxPart* m = markerBox()) m->moveTo(x, bottom());
    if (imageShown()) {
        image->moveTo(inTree() ? treeMarkerX(x) : x + markerWidth(), bottom());
        growTo(image->right() + g, image->bottom() - g);
    }
    placeSymbolAndTick(true);
    setBottom(bottom() - bottomPadding(e));
    setRight(right() + d + treeRoom());
    if (inTree())
        layoutSubs();
    else
        finishSubsAndFrame();
}

// Layouts 7 and 8: the text turned upright beside the image, centred on one line.
void Tbitem::layoutUpright(uint8_t e) {
    const double T = top;
    commonStart(e, imageInset(e) + knobRoom());
    placeSymbolAndTick(false);
    const double markerR = markerRoom();
    const double tw = textShown() ? quantity->width : 0;
    const double th = textShown() ? quantity->height : 0;
    double w = 0;
    if (textShown())
        for (TboxPart* part : {symbolBox(), tickBox()})
            if (part) w = std::max(w, part->right() - quantity->right());
    const double yT = T - topPadding(e) - textIndent() - (markerR + w + tw) / 2;
    const double yI = imageShown() ? T - topPadding(e) - imageGap - image->height / 2 : T;
    const double yc = std::min(yI, yT);
    if (e == 7) {
        if (textShown()) {
            quantity->moveTo(right() + th, yc - (markerR + w + tw) / 2 + markerR + th);
            placeMarkerAtBaseline();
            placeSymbolAndTick(false);
            growTo(quantity->left, quantity->bottom() - textIndent() - markerR);
        }
        if (imageShown()) {
            image->moveTo((textShown() ? quantity->left : right()) + 250, yc + image->height / 2);
            growTo(image->right() + imageGap, image->bottom() - imageGap);
        }
    } else {
        if (imageShown()) {
            image->moveTo(right(), yc + image->height / 2);
            growTo(image->right() + imageGap, image->bottom() - imageGap);
        }
        if (textShown()) {
            quantity->moveTo(right() + 100 + (imageShown() ? 100 : 0), yc + (markerR + tw + w) / 2 - markerR + th);
            placeMarkerAtBaseline();
            placeSymbolAndTick(false);
            growTo(quantity->left + th, quantity->bottom() - tw - w - textIndent());
        }
    }
    setBottom(bottom() - bottomPadding(e));
    setRight(right() + rightPadding(e) + treeRoom());
    finishSubsAndFrame();
}

// Layout 9: the text centred on top, the image centred below it.
void Tbitem::layoutTextOverImage(uint8_t e) {
    commonStart(e, 0);
    const double cx = centreLineX(*this, e);
    if (textShown()) {
        quantity->moveCenteredX(cx, bottom());
        growTo(quantity->right() + textRightGap(), imageShown() ? quantity->bottom() - 100 : quantity->bottom());
        placeMarkerAtBaseline();
    }
    placeSymbolAndTick(true);
    if (imageShown()) {
        image->moveCenteredX(cx, bottom() - imageGap);
        growTo(image->right() + imageGap, image->bottom() - imageGap);
    }
    setBottom(bottom() - bottomPadding(e));
    setRight(right() + rightPadding(e));
    if (!inTree()) fitFrameToContent(height, width);
}

// Layouts 10 (text left, image right) and 11 (image left, text right) on one centre line.
void Tbitem::layoutSideBySide(uint8_t e) {
    const double T = top;
    commonStart(e, imageInset(e) + knobRoom());
    const double th = textShown() ? quantity->height : 0;
    const double yT = T - topPadding(e) - th / 2;
    const double yI = imageShown() ? T - topPadding(e) - imageGap - image->height / 2 : T;
    const double yc = std::min(yI, yT);
    const double markerR = markerRoom();
    if (e == 10) {
        if (textShown()) {
            quantity->moveTo(right() + markerR + textIndent(), yc + th / 2);
            placeSymbolAndTick(true);
            placeMarkerAtBaseline();
            growTo(quantity->right() + (imageShown() ? textIndent() : textRightGap()), quantity->bottom());
        }
        if (imageShown()) {
            image->moveTo(right() + 100 + (textShown() ? 150 : 0), yc + image->height / 2);
            growTo(image->right() + imageGap, image->bottom() - imageGap);
        }
        setBottom(bottom() - bottomPadding(e));
        setRight(right() + rightPadding(e) + treeRoom());
    } else {
        if (imageShown()) {
            image->moveTo(right(), yc + image->height / 2);
            growTo(image->right() + imageGap, image->bottom() - imageGap);
        }
        if (textShown()) {
            const double x =
                imageShown() ? right() + 100 + 150 + markerR + textIndent() : right() + markerR + textIndent();
            quantity->moveTo(x, yc + th / 2);
            placeSymbolAndTick(true);
            placeMarkerAtBaseline();
            growTo(quantity->right() + textRightGap(), quantity->bottom());
        }
        setBottom(bottom() - bottomPadding(e));
        setRight(right() + handleRoom() + rightPadding(e) + treeRoom());
    }
    finishSubsAndFrame();
}

}  // namespace trevix
