#include "trevix/shapes/vxFillGroup.h"

#include <algorithm>
#include <cmath>

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxSvgShapes.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/geometry/vx2AT.h"
#include "trevix/geometry/vxGeomHit.h"
#include "trevix/geometry/vxLcsOps.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxObjId.h"
#include "trevix/shapes/vxGeCurve.h"
#include "trevix/shapes/vxShapeDialogs.h"

namespace trevix {

TgeFillGroup::TgeFillGroup() {
    // Unlike a single shape, a group starts with its aspect ratio fixed.
    initBox();
}

TgeFillGroup::~TgeFillGroup() = default;

int32_t TgeFillGroup::u_classid() { return classId::fillGroup; }
int32_t TgeFillGroup::fillGroupLid() const { return objid ? objid->lid : -1; }

std::unique_ptr<Tdim> TgeFillGroup::u_createCopy() { return copyAs<TgeFillGroup>(); }

void TgeFillGroup::initBox() {
    TosGroup::initBox();
    freeAspect = false;
}

// The dialog edits the first fragment's style and the group's ratio; afterwards every box is
// measured again.
void TgeFillGroup::visualPropsCmd() {
    showShapePropsDlg(*this, typeCaption(), shapeDialogs().fillGroup);
    markDirty();
    update();
}

void TgeFillGroup::copyOwn(T2obj& other) {
    TosGroup::copyOwn(other);
    if (auto* g = dynamic_cast<TgeFillGroup*>(&other)) {
        g->outlines.clear();
        g->closedFlags.clear();
        g->ownedFlags.clear();
    }
}

void TgeFillGroup::collectUsedFiles(TusedFiles& set) {
    TosGroup::collectUsedFiles(set);
    if (TfaceStyle* f = face()) f->collectUsedFiles(set);
}

// ---- style ----------------------------------------------------------------------------------------------

TgeCurve* TgeFillGroup::curve(int32_t i) const { return dynamic_cast<TgeCurve*>(member(i)); }

TfaceStyle* TgeFillGroup::face() const {
    TgeCurve* c = curve(0);
    return c ? c->face.get() : nullptr;
}

TpenStyle* TgeFillGroup::pen() const { return face() ? face()->pen.get() : nullptr; }
TfillStyle* TgeFillGroup::fill() const { return face() ? face()->fill.get() : nullptr; }
uint8_t TgeFillGroup::fillRule() const { return fill() ? fill()->fillRule : 0; }

uint8_t TgeFillGroup::scalePen() const {
    TgeCurve* c = curve(0);
    return c ? c->scalePen : 0;
}

double TgeFillGroup::penWidth() const {
    const TpenStyle* p = pen();
    return p && p->kind != pkNone ? p->width : 0;
}

bool TgeFillGroup::anyMemberKeepsAspect() {
    for (int32_t i = 0; i < memberCount(); ++i)
        if (TgeCurve* c = curve(i); c && c->kindKeepsAspect()) return true;
    return false;
}

void TgeFillGroup::setFillColor(Tcolor32 color) {
    auto fresh = TfillStyle::createColor(color);
    for (int32_t i = 0; i < memberCount(); ++i)
        if (TgeCurve* c = curve(i)) {
            const uint8_t rule = c->face->fill->fillRule;
            fresh->assignTo(*c->face->fill);
            c->face->fill->fillRule = rule;
        }
}

void TgeFillGroup::setTexture(const std::string& name) {
    auto fresh = TfillStyle::create();
    fresh->setTexture(name);
    for (int32_t i = 0; i < memberCount(); ++i)
        if (TgeCurve* c = curve(i)) {
            const uint8_t rule = c->face->fill->fillRule;
            fresh->assignTo(*c->face->fill);
            c->face->fill->fillRule = rule;
        }
}

void TgeFillGroup::setPenColor(Tcolor32 color) {
    if (TpenStyle* p = pen()) p->setColor(color);
    spreadStyle();
}

void TgeFillGroup::scaleStyle(double factor) {
    if (TfaceStyle* f = face()) f->scaleBy(factor);
    spreadStyle();
}

void TgeFillGroup::spreadStyle() {
    TgeCurve* first = curve(0);
    if (!first || memberCount() < 2) return;
    for (int32_t i = 1; i < memberCount(); ++i)
        if (TgeCurve* c = curve(i)) {
            first->face->pen->assignTo(*c->face->pen);
            first->face->fill->assignTo(*c->face->fill);
            c->face->fill->fillRule = first->face->fill->fillRule;
        }
    for (int32_t i = 0; i < memberCount(); ++i)
        if (TgeCurve* c = curve(i)) c->scalePen = first->scalePen;
}

void TgeFillGroup::setScalePen(uint8_t flag) {
    for (int32_t i = 0; i < memberCount(); ++i)
        if (TgeCurve* c = curve(i)) c->scalePen = flag;
}

void TgeFillGroup::fitTextureBounds() {
    if (TgeCurve* c = curve(0)) c->fitTextureBounds();
    spreadStyle();
}

TcoRect TgeFillGroup::innerBox() const {
    const TcoRect box{left, top, left + width, top - height, true};
    const double pw = penWidth();
    if (pw == 0) return box;
    const double d = (width <= pw || height <= pw) ? (pw - 1e-8) / 2 : pw / 2;
    return TcoRect{box.left + d, box.top - d, box.right - d, box.bottom + d, true};
}

// ---- outlines, drawing and hits ------------------------------------------------------------------------

void TgeFillGroup::buildOutlines() {
    outlines.clear();
    closedFlags.clear();
    ownedFlags.clear();
    for (int32_t i = 0; i < memberCount(); ++i) {
        TgeCurve* c = curve(i);
        if (!c) continue;
        TcoPointArray pts = pointsOf(c->builtOutline());
        const bool mapped = c->hasTransform(false);
        if (mapped) c->mapPoints(pts);
        outlines.push_back(std::move(pts));
        closedFlags.push_back(c->closed ? 1 : 0);
        ownedFlags.push_back(mapped ? 1 : 0);
    }
}

void TgeFillGroup::drawBody(TvxCanvas& canvas) {
    if (!hasMembers()) return;
    TfaceStyle* f = face();
    if (!f) return;
    canvas.setFaceForRect(*f, innerBox(), false);
    canvas.setFillRule(f->fill->fillRule == 0);
    canvas.adjustThinPen();
    buildOutlines();
    canvas.drawPolyPolygon(outlines);
}

bool TgeFillGroup::hitTest(TSL& signal) {
    signal.setTarget(this);
    const bool turned = hasTransform(true);
    if (turned) signal.localizeATFor(this, 452);
    const bool hit = containsPoint(signal.local.x, signal.local.y) && hitParts(signal);
    if (turned) signal.restoreAT();
    if (!hit) signal.setTarget(nullptr);
    return hit;
}

bool TgeFillGroup::hitParts(TSL& signal) {
    if (outlines.size() != size_t(memberCount())) buildOutlines();
    const double x = signal.local.x, y = signal.local.y;
    bool hit = false;
    if (fillRule() == 0) {
        int sum = 0;
        for (const TcoPointArray& o : outlines) {
            int w = 0;
            pointInPolygonNonZero(o, x, y, w);
            sum += w;
        }
        hit = sum != 0;
    } else if (fillRule() == 1) {
        bool odd = false;
        for (const TcoPointArray& o : outlines)
            if (pointInPolygonEvenOdd(o, x, y)) odd = !odd;
        hit = odd;
    }
    if (!hit) return false;
    signal.hitCode = hitFillGroup;
    signal.setTarget(this);
    return true;
}

// ---- SVG -------------------------------------------------------------------------------------------------

void TgeFillGroup::svgPath(TvxFile& f, const TfaceStyle& pathFace) {
    TsvgWriterServices* writer = vxSys().svgWriter();
    if (!writer) return;
    TsvgShapes svg(*writer);
    std::string style = " style=\"" + svg.strokeCss(*pathFace.pen) + svg.fillCss(*pathFace.fill);
    if (fillRule() == 1) style += " fill-rule: evenodd;";
    style += "\"";
    f.writeNewLineText("<path" + style + " d=\"");
    for (int32_t i = 0; i < memberCount(); ++i)
        if (TgeCurve* c = curve(i)) {
            c->svgPathData(f);
            f.writeChars(" ");
        }
    f.writeChars("\"/>");
}

void TgeFillGroup::htmlExport(TvxFile& f, bool inCell) {
    if (isExported()) return;
    setExported();
    for (int32_t i = 0; i < memberCount(); ++i)
        if (T2obj* m = member(i)) m->setExported();
    writeShapeHtmlPicture(*this, f, inCell, penWidth() / 2);
}

void TgeFillGroup::svgExport(TvxFile& f) {
    TfaceStyle* own = face();
    if (!own) {
        // A group without members still writes its (empty) path.
        auto none = TfaceStyle::createNone();
        svgPath(f, *none);
        return;
    }
    if (own->pen->hasEdgePen()) {
        f.writeNewLineText("<g>");
        std::unique_ptr<TfaceStyle> copy = own->clone();
        copy->pen = own->pen->edgePen();
        svgPath(f, *copy);
        own->assignTo(*copy);
        copy->fill->setNone();
        copy->pen = own->pen->corePen();
        svgPath(f, *copy);
        f.writeNewLineText("</g>");
        return;
    }
    svgPath(f, *own);
}

// ---- resizing and transforms -------------------------------------------------------------------------

void TgeFillGroup::setBox(const TcoRect& rect) {
    const TcoRect src = innerBox();
    const double pw = penWidth();
    TcoRect dst = rect;
    if (pw != 0) {
        const double w = rect.right - rect.left, h = rect.top - rect.bottom;
        const double d = (w <= pw || h <= pw) ? (pw - 1e-8) / 2 : pw / 2;
        dst = TcoRect{rect.left + d, rect.top - d, rect.right - d, rect.bottom + d, true};
    }
    double sx = 1, sy = 1, dx = 0, dy = 0;
    const double sw = src.right - src.left, sh = src.top - src.bottom;
    if (sw != 0 && sh != 0) {
        sx = (dst.right - dst.left) / sw;
        sy = (dst.top - dst.bottom) / sh;
        if (std::fabs(sx - sy) < 1e-7 || keepsAspect()) sy = sx;
        dx = dst.left - sx * src.left;
        dy = dst.top - sy * src.top;
    }
    const bool plain = transformOpCount() == 0 ||
        (transformOpCount() == 1 && dynamic_cast<T2atTranslate*>(transformOp(0)) != nullptr);
    bool direct = plain;
    for (int32_t i = 0; direct && i < memberCount(); ++i)
        if (TgeCurve* c = curve(i); c && !c->canScaleUniform(sx, sy)) direct = false;
    if (direct) {
        for (int32_t i = 0; i < memberCount(); ++i)
            if (TgeCurve* c = curve(i)) c->setPlacement(TcoP{0, 0}, true, dx, dy, sx, sy);
        if (scalePen() == 1) scaleStyle(sx);
    } else {
        std::unique_ptr<TfaceStyle> saved;
        if (scalePen() != 1 && face()) saved = face()->clone();
        double keep = 1;
        if (transform) {
            T2AT at;
            applyTransformTo(at);
            double fx = 1, fy = 1;
            at.scaleFactors(fx, fy);
            keep = std::max(fx, fy);
        }
        addTransformOp(std::make_unique<T2atTranslate>(dx, dy));
        addTransformOp(T2atScale::createXY(sx, sy));
        applyTransformOpsKeep(keep);
        dirty = true;
        recalc();
        const double tcx = (rect.left + rect.right) / 2, tcy = (rect.top + rect.bottom) / 2;
        const TcoRect b = transformedBounds();
        const double mx = tcx - (b.left + b.right) / 2, my = tcy - (b.top + b.bottom) / 2;
        if (mx != 0 || my != 0) moveWithSubsBy(mx, my);
        if (saved)
            for (int32_t i = 0; i < memberCount(); ++i)
                if (TgeCurve* c = curve(i)) {
                    const uint8_t rule = c->face->fill->fillRule;
                    saved->assignTo(*c->face);
                    c->face->fill->fillRule = rule;
                }
    }
    markDirty();
    recalc();
}

void TgeFillGroup::applyTransformOpsKeep(double keep) {
    T2obj::applyTransformOps();
    if (transform && transform->count() > 0) {
        T2atOp* last = transform->op(transform->count() - 1);
        double f = 1;
        if (last->extractScaleTo(f, keep)) {
            const TcoP c = boundsTo();
            for (int32_t i = 0; i < memberCount(); ++i)
                if (TgeCurve* m = curve(i)) m->setPlacement(c, false, 0, 0, f, f);
            auto* s = dynamic_cast<T2atScale*>(last);
            if (s && s->sx == 1 && s->sy == 1) removeLastTransformOp();
            if (transform && transform->count() == 0) transform.reset();
        }
    }
    buildOutlines();
    markDirty();
    recalc();
}

// ---- members -----------------------------------------------------------------------------------------

void TgeFillGroup::beforeMemberDeleted(TgeCurve& m) {
    if (curve(0) != &m || memberCount() < 2) return;
    // The next member takes the group's style with it.
    if (TgeCurve* next = curve(1)) {
        m.face->assignTo(*next->face);
        next->face->fill->fillRule = m.face->fill->fillRule;
        next->scalePen = m.scalePen;
    }
}

}  // namespace trevix
