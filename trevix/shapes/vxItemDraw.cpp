// Tbitem: drawing the face, the placeholder, the text, the image and the marks of an item; hit
// tests; and the points where connectors attach.
#include <algorithm>
#include <cmath>

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/geometry/vxGeomBase.h"
#include "trevix/model/vxFrameBasic.h"
#include "trevix/model/vxWConns.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/shapes/vxItem.h"

namespace trevix {

namespace {

constexpr double cornerRadius = 1.2 * TvxSysBase::unitsPerMm;
constexpr double mm = TvxSysBase::unitsPerMm;
constexpr int32_t hitConnection = 110;
constexpr int32_t hitBody = 124;
constexpr int32_t hitSubRow = 96;
constexpr int32_t hitText = 95;
constexpr int32_t hitSymbol = 122;
constexpr int32_t hitTick = 236;
constexpr int32_t hitMarker = 424;
constexpr int32_t hitSizeHandle = 145;
constexpr uint8_t markTextEditing = 5;
constexpr int16_t modeSubSelect = 340;
constexpr Tcolor32 markBlue = 0xFF0000FF;
constexpr Tcolor32 lockedGrey = 0xFFC0C0C0;
constexpr Tcolor32 defaultPlaceholderFill = 0xFFECF0F4;
constexpr Tcolor32 placeholderPen = 0xFFB0B8C0;

bool inside(const TcoRect& r, const TcoP& p) {
    return p.x >= r.left && p.x <= r.right && p.y <= r.top && p.y >= r.bottom;
}

bool partHit(TboxPart* part, const TcoP& p) {
    return part && part->width > 0 && part->height > 0 && inside(part->boundsRect(), p);
}

// The point of the rectangle's outline nearest to p, and its distance.
TcoP nearestOnBox(const TcoRect& b, const TcoP& p, double& distance) {
    TcoP q{std::clamp(p.x, b.left, b.right), std::clamp(p.y, b.bottom, b.top)};
    if (inside(b, p)) {
        const double dl = p.x - b.left, dr = b.right - p.x, dt = b.top - p.y, db = p.y - b.bottom;
        const double m = std::min({dl, dr, dt, db});
        if (m == dl)
            q.x = b.left;
        else if (m == dr)
            q.x = b.right;
        else if (m == dt)
            q.y = b.top;
        else
            q.y = b.bottom;
    }
    distance = std::hypot(p.x - q.x, p.y - q.y);
    return q;
}

double radiusFor(const TcoRect& r) { return std::min(cornerRadius, (r.top - r.bottom) / 2); }

// A test of the signal's point run at a point of the item's own coordinates: the field that the
// test reads (world or local) holds p while it runs.
template <class Test>
bool testAt(TSL& s, TcoP TSL::*field, const TcoP& p, Test test) {
    const TcoP keep = s.*field;
    s.*field = p;
    const bool hit = test(s);
    s.*field = keep;
    return hit;
}

bool knobHitAt(Tbitem& item, TSL& s, const TcoP& p) {
    return testAt(s, &TSL::local, p, [&](TSL& sl) { return item.hitExpandKnob(sl); });
}

bool handleAreaHitAt(Tbitem& item, TSL& s, const TcoP& p) {
    return testAt(s, &TSL::world, p, [&](TSL& sl) { return item.hitHandleArea(sl); });
}

}  // namespace

// ---- rectangles ---------------------------------------------------------------------------------

TcoRect Tbitem::headRect() {
    TcoRect r = ownInnerRect();
    if (inTree())
        if (T2obj* parent = treeParent()) r.right = std::min(r.right, parent->right() - 100);
    const double rad = radiusFor(r);
    double x = r.left + 50;
    if (textShown()) x = std::max(x, quantity->right() + 200 + rad);
    if (imageShown()) x = std::max(x, image->right() + rightPadding(effectiveLayout()));
    if (TboxPart* s = symbolBox()) x = std::max(x, s->right() + 200 + rad);
    if (TboxPart* t = tickBox()) x = std::max(x, t->right() + 200 + rad);
    r.right = std::min(x, r.right);
    return r;
}

TcoRect Tbitem::faceRect() {
    const bool treeLike = inTree() || isExpanded();
    TcoRect r = treeLike && layout != 0 && longShape == 0 ? headRect() : ownInnerRect();
    if (inTree()) {
        if (T2obj* parent = treeParent()) {
            if (!isExpanded())
                r.right = std::min(r.right, parent->right() - 100);
            else
                r.right = std::min(r.right, parent->right() - 50);
        }
    }
    if (face->pen->isVisible()) {
        const double h = face->borderWidth() / 2;
        r.left += h;
        r.right -= h;
        r.top -= h;
        r.bottom += h;
        if (isExpanded()) r.bottom -= h;
    }
    return r;
}

TcoRect Tbitem::textFaceRect() {
    if (!quantity) return {};
    TcoRect r = quantity->boundsRect();
    r.left -= mm;
    r.right += mm;
    if (TboxPart* m = markerBox()) r.left = std::min(r.left, m->left - mm);
    const TcoRect f = faceRect();
    r.left = std::max(r.left, f.left);
    return r;
}

TcoRect Tbitem::selectedRect() { return coRectInflated(ownInnerRect(), mm); }

// ---- drawing ------------------------------------------------------------------------------------

void Tbitem::drawFace(TvxCanvas& canvas, int pass) {
    const uint8_t e = effectiveLayout();
    if (!faceDrawn(e)) return;
    const bool noEdge = !face->hasVisiblePenOrLighting();
    if ((pass == 1) != (isExpanded() && noEdge)) return;
    const TcoRect r = faceRect();
    const double rad = radiusFor(r);
    canvas.setFaceForRect(*face, r, true);
    canvas.fillRoundRect(r, rad);
    if (face->pen->isVisible()) canvas.strokeRoundRect(r, rad);
}

void Tbitem::drawPlaceholderFrame(TvxCanvas& canvas, int pass) {
    if (isThinPlaceholder()) return;
    if ((pass == 1) != isExpanded()) return;
    TcoRect r = ownInnerRect();
    if (inCell()) r.top -= 50;
    TfaceStyle& ph = *placeholderStyle->face;
    canvas.setFaceForRect(ph, r, true);
    if (ph.fill->color == defaultPlaceholderFill) canvas.setPenColorWidth(placeholderPen, TvxSysBase::stdLen / 2);
    if (inTree() || isExpanded()) {
        if (placeholderStyle->flags == 0) {
            const double rad = 0.8 * (r.top - r.bottom) / 2;
            canvas.fillEllipse(
                {r.left, (r.top + r.bottom) / 2 + rad, r.left + 2 * rad, (r.top + r.bottom) / 2 - rad, true});
        } else if (placeholderStyle->flags == 1) {
            canvas.fillRect(r);
            canvas.drawRect(r);
        }
        return;
    }
    canvas.fillRect(r);
    canvas.drawRect(r);
}

void Tbitem::drawQ(TvxCanvas& canvas) {
    if (!textShown()) return;
    if (textFace && textFace->isVisible()) {
        const TcoRect r = textFaceRect();
        canvas.setFaceForRect(*textFace, r, true);
        canvas.fillRoundRect(r, cornerRadius);
        if (textFace->pen->isVisible()) canvas.strokeRoundRect(r, cornerRadius);
    }
    quantity->drawPart(canvas);
}

void Tbitem::drawBackground(TvxCanvas& canvas) {
    if (isPlaceholder())
        drawPlaceholderFrame(canvas, 1);
    else
        drawFace(canvas, 1);
    TosTree::drawBackground(canvas);
}

void Tbitem::drawBody(TvxCanvas& canvas) {
    // A free expanded item carries the look of its whole tree: the backgrounds lie under its
    // parts and its sub-items', the lines and boxes over them.
    const bool treeRoot = !inTree() && isExpanded();
    if (!treeRoot && outsideClip(canvas)) return;
    if (treeRoot) resolveStyle();
    if (drawsFrame() && frameShape) frameShape->draw(canvas, boundsRect());
    if (treeRoot) drawTreeBackgrounds(canvas);
    if (isPlaceholder()) {
        drawPlaceholderFrame(canvas, 0);
    } else {
        drawFace(canvas, 0);
        drawQ(canvas);
        if (imageShown()) image->drawPart(canvas);
        if (TboxPart* m = markerBox()) m->drawPart(canvas);
        if (TboxPart* s = symbolBox()) s->drawPart(canvas);
        if (TboxPart* t = tickBox()) t->drawPart(canvas);
    }
    if (treeRoot) drawTreeLines(canvas);
    drawKnob(canvas);
}

void Tbitem::prefetchForDraw(int stage) const {
    // What outsideClip reads: the fields past the common object's, the styles, their pens.
    switch (stage) {
        case 0:
            __builtin_prefetch(&subLids);
            __builtin_prefetch(&frameShape);
            __builtin_prefetch(&face);
            __builtin_prefetch(&textFace);
            break;
        case 1:
            __builtin_prefetch(subLids.get());
            __builtin_prefetch(frameShape.get());
            __builtin_prefetch(face.get());
            __builtin_prefetch(textFace.get());
            break;
        default:
            if (face) __builtin_prefetch(face->pen.get());
            if (textFace) __builtin_prefetch(textFace->pen.get());
            if (frameShape) __builtin_prefetch(frameShape->face.get());
            break;
    }
}

bool Tbitem::outsideClip(TvxCanvas& canvas) {
    // A free item wholly outside the clip leaves nothing there to draw, and most items of a long
    // doc lie outside the view. Its box is grown by its pens and a few millimetres more for
    // antialiased edges and glyphs that reach past their cells. The items of a tree (whose lines
    // and knobs reach out of them), an item with a knob and an item with an effect are drawn.
    if (inTree() || showsCollapsed() || hasEffect()) return false;
    const TcoRect b = boundsRect();
    if (!b.valid) return false;
    double grow = 5 * TvxSysBase::unitsPerMm + face->borderWidth();
    if (textFace) grow += textFace->borderWidth();
    if (frameShape && frameShape->face) grow += frameShape->face->borderWidth();
    if (!(grow < 1e9)) return false;  // a damaged width: drawn as ever
    return !canvas.clipMayTouch(TcoRect{b.left - grow, b.top + grow, b.right + grow, b.bottom - grow, true});
}

void Tbitem::drawMarks(bool restore) {
    drawOwnMarks(restore);
    auto* canvas = dynamic_cast<TvxCanvas*>(vxCurrentCanvas());
    if (!canvas) return;
    const double pen = canvas->deviceLenToWorld(1);
    TbitImg* img = bitImg();
    const bool withImage = img && imageShown();
    for (uint8_t m : {uint8_t(9), uint8_t(10), uint8_t(11), uint8_t(34), uint8_t(35), uint8_t(44)}) {
        if (!marksInUse.test(m) || !marksOn.test(m)) continue;
        switch (m) {
            case 11: drawInsertLine(*canvas); break;
            case 44:
                drawSelectionBar(*canvas);
                selectionBarShown = selectionBarRect();
                break;
            case 9:
                if (mode != modeImageResize) continue;
                canvas->setPenColorWidth(markBlue, pen);
                canvas->strokeRect(imageDragRect);
                imageDragShown = imageDragRect;
                break;
            case 10:
                if (!withImage) continue;
                placeImageHandle();
                canvas->setFillColor(img->isSizeLocked() ? lockedGrey : markBlue);
                canvas->fillRect(imageHandleRect);
                break;
            case 34:
                if (!withImage) continue;
                canvas->setPenColorWidth(markBlue, pen);
                canvas->strokeRect(img->boundsRect());
                break;
            default:
                canvas->setPenColorWidth(markBlue, pen);
                canvas->strokeRect(selectedRect());
                break;
        }
        marksToErase.set(m);
    }
}

void Tbitem::eraseMarks(bool restore) {
    eraseOwnMarks(restore);
    auto* canvas = dynamic_cast<TvxCanvas*>(vxCurrentCanvas());
    if (!canvas) return;
    const double d = 2 * canvas->deviceLenToWorld(1);
    for (uint8_t m : {uint8_t(9), uint8_t(10), uint8_t(11), uint8_t(34), uint8_t(35), uint8_t(44)}) {
        if (!marksToErase.test(m)) continue;
        switch (m) {
            case 11: canvas->restoreFromBuffer(coRectInflated(insertLineRect, 1.2 * TvxSysBase::stdLen)); break;
            case 44:
                if (selectionBarShown.valid) canvas->restoreFromBuffer(coRectInflated(selectionBarShown, d));
                break;
            case 9: canvas->restoreFromBuffer(coRectInflated(imageDragShown, d)); break;
            case 10: canvas->restoreFromBuffer(coRectInflated(imageHandleRect, d)); break;
            case 34:
                if (image) canvas->restoreFromBuffer(coRectInflated(image->boundsRect(), d));
                break;
            default: canvas->restoreFromBuffer(coRectInflated(selectedRect(), d)); break;
        }
        marksToErase.reset(m);
    }
}

// ---- hit tests ----------------------------------------------------------------------------------

bool Tbitem::acceptsHit() { return mode != modeImageResize && T2obj::acceptsHit(); }

bool Tbitem::hitParts(TSL& s, const TcoP& p) {
    if (drawsFrame() && frameShape && !frameShape->containsPoint(boundsRect(), p.x, p.y)) return false;
    const uint8_t e = effectiveLayout();
    if (e != 0) {
        if (partHit(tickBox(), p)) {
            s.hitCode = hitTick;
            return true;
        }
        if (partHit(symbolBox(), p)) {
            s.hitCode = hitSymbol;
            return true;
        }
        if (handleAreaHitAt(*this, s, p)) return true;
        if (partHit(markerBox(), p)) {
            s.hitCode = hitMarker;
            return true;
        }
        if (imageShown()) {
            const TcoRect ib = image->boundsRect();
            if (inside(ib, p)) {
                TcoP keep = s.world;
                s.world = p;
                TbitImg* bits = bitImg();
                const bool hit = bits ? bits->hitTest(s, freeImageShowsDoc()) : image->hitTest(s);
                s.world = keep;
                if (hit) {
                    if (s.hitObject == nullptr || s.hitObject == this) s.hitCode = hitImage;
                    return true;
                }
            }
        }
        if (textShown() && partHit(quantity.get(), p)) {
            s.hitCode = hitText;
            // The text marks a link run under the pointer, which the item then follows.
            hitQ(s);
            return true;
        }
    }
    if (knobHitAt(*this, s, p)) return true;
    if (e == 6) return false;
    if (isExpanded() && p.y < ownContentBottom()) {
        s.hitCode = hitSubRow;
        if (mode != modeSubSelect) {
            hitSub = nullptr;
            for (int32_t i = 0; i < subCount(); ++i) {
                T2obj* s2 = sub(i);
                if (s2 && p.y <= s2->top && p.y >= s2->bottom()) hitSub = s2;
            }
        }
        return true;
    }
    s.hitCode = hitBody;
    return true;
}

bool Tbitem::hitTest(TSL& s) {
    s.hitObject = this;
    const TcoP p = unmapPoint(s.world);
    if (inTree() && knobHitAt(*this, s, p)) return true;
    if ((markSet().test(7) || (signalFromConnecting(s) && !inTree())) && hitConnectionPoint(s)) {
        s.hitCode = hitConnection;
        return true;
    }
    TcoRect b = boundsRect();
    if (inTree() && !signalFromConnecting(s) && height > mm) {
        b.top -= 50;
        b.bottom += 50;
    }
    if (inside(b, p)) {
        if (hitParts(s, p)) return true;
    } else if (inTree()) {
        // Right of the item, level with it: its row still counts.
        T2obj* root = this;
        for (int32_t guard = 0; guard < 10000 && root->treeParent(); ++guard) root = root->treeParent();
        if (p.x > b.right && p.y <= b.top && p.y >= b.bottom && p.x < root->right() - 350) {
            const TcoP q{b.right - 1, p.y};
            if (hitParts(s, q)) return true;
        }
    }
    s.hitObject = nullptr;
    return false;
}

bool Tbitem::hitMarks(TSL& s) {
    s.hitObject = this;
    // While its text is edited (mark 5), a press on the text stays in the edit: the text's own
    // hit test takes it, and its caret goes to the pointer.
    if (markSet().test(markTextEditing) && hitQEdit(s)) return true;
    const TcoP p = unmapPoint(s.world);
    if (markSet().test(10) && imageShown()) {
        placeImageHandle();
        if (inside(imageHandleRect, p)) {
            s.hitCode = hitSizeHandle;
            return true;
        }
    }
    s.hitObject = nullptr;
    return false;
}

// ---- connection points --------------------------------------------------------------------------

bool Tbitem::hitOutlinePoint(TSL& sl) {
    if (imageShown()) {
        const TcoRect box = image->boundsRect();
        const bool alt = (sl.shiftState & TSL::ssAlt) != 0;
        double r = TwConn::stdRadius / meanScale();
        r = std::min(r, alt ? std::min(image->width, image->height) / 10 : 0.4 * image->width);
        const TcoP p = unmapPoint(sl.world);
        double distance = 0;
        const TcoP q = nearestOnBox(box, p, distance);
        if (distance <= 2 * r) {
            connTarget = std::make_unique<TwConnInfo>();
            connTarget->setAt(this, q, 0, 2);
            sl.hitCode = hitConnection;
            return true;
        }
    }
    if ((inTree() || isExpanded()) && layout != 0 && textShown()) {
        const double r = TwConn::stdRadius / meanScale();
        const TcoP p = unmapPoint(sl.world);
        const double cy = (quantity->top + quantity->bottom()) / 2;
        const TcoP leftMid{quantity->left, cy}, rightMid{quantity->right(), cy};
        if (std::hypot(p.x - leftMid.x, p.y - leftMid.y) <= r) {
            connTarget = std::make_unique<TwConnInfo>();
            connTarget->setAt(this, leftMid, 3, 2);
            sl.hitCode = hitConnection;
            return true;
        }
        if (std::hypot(p.x - rightMid.x, p.y - rightMid.y) <= r) {
            connTarget = std::make_unique<TwConnInfo>();
            connTarget->setAt(this, rightMid, 3, 3);
            sl.hitCode = hitConnection;
            return true;
        }
    }
    return T2obj::hitOutlinePoint(sl);
}

std::unique_ptr<TwConnInfo> Tbitem::connectionPointToward(const TcoP& point) {
    if ((inTree() || isExpanded()) && textShown()) {
        // Below the text's right, on the bottom edge of the text area.
        const TcoRect t = quantity->boundsRect();
        auto info = std::make_unique<TwConnInfo>();
        info->setAt(this, {t.right, t.bottom}, 3, 3);
        return info;
    }
    return T2obj::connectionPointToward(point);
}

TcoRect Tbitem::attachBounds(uint8_t kind) {
    if (kind == 2) return imageShown() ? image->boundsRect() : boundsRect();
    if (kind == 3) {
        if ((inTree() || isExpanded()) && quantity) return quantity->boundsRect();
        const TcoRect in = innerRect();
        return {in.right, in.top, in.right, in.bottom, true};
    }
    return T2obj::attachBounds(kind);
}

void Tbitem::anchorFractions(double& fx, double& fy, double& gx, double& gy) {
    fx = fy = gx = gy = -1;
    const int32_t n = connectionCount();
    if (n == 0 || width <= 0 || height <= 0) return;
    const auto near = [](double a, double b) { return std::fabs(a - b) <= 1; };
    // The fraction of the connection's point within the new box.
    const auto nowX = [&](const TwConn& c) { return (c.localPoint().x - left) / width; };
    const auto nowY = [&](const TwConn& c) { return (c.localPoint().y - bottom()) / height; };
    for (int32_t i = 0; i < n; ++i) {
        const TwConn& c = *connections->conn(i);
        if (c.code != 0) continue;
        if (near(c.xPct, 50)) fx = gx = 0.5;
        if (near(c.yPct, 50)) fy = gy = 0.5;
        if (n == 1 && canMove(false) && near(c.xPct, 100) && c.connector()) fx = gx = 1;
    }
    if (fx < 0 || fy < 0)
        for (int32_t i = 0; i < n; ++i) {
            const TwConn& c = *connections->conn(i);
            if (c.code == 0) continue;
            if (fx < 0 && near(c.xPct, 50) && c.relX >= 0 && c.relX <= 1) {
                fx = c.relX;
                gx = nowX(c);
            }
            if (fy < 0 && near(c.yPct, 50) && c.relY >= 0 && c.relY <= 1) {
                fy = c.relY;
                gy = nowY(c);
            }
        }
    if (fx < 0 || fy < 0) {
        const TwConn* bestX = nullptr;
        const TwConn* bestY = nullptr;
        for (int32_t i = 0; i < n; ++i) {
            const TwConn& c = *connections->conn(i);
            if (c.code != 2) continue;
            if (std::fabs(c.xPct - 50) < 60 && (!bestX || std::fabs(c.xPct - 50) < std::fabs(bestX->xPct - 50)))
                bestX = &c;
            if (std::fabs(c.yPct - 50) < 60 && (!bestY || std::fabs(c.yPct - 50) < std::fabs(bestY->yPct - 50)))
                bestY = &c;
        }
        if (fx < 0 && bestX && bestX->relX >= 0 && bestX->relX <= 1) {
            fx = bestX->relX;
            gx = nowX(*bestX);
        }
        if (fy < 0 && bestY && bestY->relY >= 0 && bestY->relY <= 1) {
            fy = bestY->relY;
            gy = nowY(*bestY);
        }
    }
}

}  // namespace trevix
