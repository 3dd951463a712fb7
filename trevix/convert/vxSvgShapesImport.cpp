#include "trevix/convert/vxSvgShapesImport.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "trevix/canvas/bmpFormat.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxGradient.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/convert/vxSvgReader.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxStrUtil.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/geometry/vx2AT.h"
#include "trevix/geometry/vxLcsOps.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/shapes/vxFillGroup.h"
#include "trevix/shapes/vxFreeCurve.h"
#include "trevix/shapes/vxGeArc.h"
#include "trevix/shapes/vxGeEllipse.h"
#include "trevix/shapes/vxGeRect.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/shapes/vxShapePresets.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxRichDoc.h"

namespace trevix {

namespace {

// Doc units: 150 to the millimetre.
constexpr double oneCm = 1500;
constexpr double oneMm = 150;
// A sector's path starts or ends at the centre within this distance.
constexpr double centreTolerance = 2;
// Radii that differ by less than this make a circle.
constexpr double radiusTolerance = 1e-4;

// Paragraph alignments (centre, end) and the item layouts that show them.
constexpr uint8_t layoutCentred = 1;
constexpr uint8_t layoutRight = 4;
constexpr uint8_t layoutFreeImage = 6;

TLayer2& mainLayer(TCSystem& cs) { return *cs.layers; }

// The layer holds one fill group and its members only. (The layer's own test compares the
// members' fill-group Lids, which curve shapes do not report.)
// The picture, not the item's frame around it, lies at the box's top-left corner.
void placePictureAt(Tbitem& item, const TcoRect& box) {
    const TbitImg* img = item.bitImg();
    if (!img) return;
    const double dx = box.left - img->left, dy = box.top - img->top;
    if (std::isfinite(dx) && std::isfinite(dy) && (dx != 0 || dy != 0)) item.moveBy(dx, dy);
}

// The reader leaves a gradient in user space (units 1) with its geometry in lengths of the
// element's own coordinates, y upward, and its transform in them too. A shape paints gradients in
// the units of its box: fractions of the box, y downward from its top. The geometry goes into a
// square as wide as the box, where a vector keeps its angle and a circle its shape, and the
// transform takes that square onto the box.
void userSpaceGradientToBox(TfillStyle& fill, const TcoRect& box) {
    TbaseGradient* g = fill.isGradient() ? fill.gradient.get() : nullptr;
    if (!g || g->units != 1 || g->absoluteCoords != 1) return;
    const double w = box.right - box.left, h = box.top - box.bottom;
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) {
        // A box without area has nothing to spread the colours over.
        fill.setColor(g->dominantColor());
        return;
    }
    TM33 user;
    g->opsMatrix(user);
    g->refRect = TcoRect{box.left, box.top, box.right, box.top - w, true};
    std::vector<double> values;
    g->unitCoords(values);
    g->setUnitCoords(values);
    g->ops.reset();
    g->units = 0;
    g->absoluteCoords = 0;
    g->refRect = box;
    // The box's fractions to lengths, the user transform, then the lengths to the square's fractions.
    T2AT at;
    at.matrix = TM33{1 / w, 0, -box.left / w, 0, -1 / h, box.top / h, 0, 0, 1};
    at.concat(user);
    at.concat(TM33{w, 0, box.left, 0, -w, box.top, 0, 0, 1});
    const TcoP c = g->centre();
    const TcoP moved = at.transformPoint(c);
    g->moveBy(moved.x - c.x, moved.y - c.y);
    g->decomposeInto(at.matrix);
    g->normalize();
}

void userSpaceGradientsToBox(TfaceStyle& face, const TcoRect& box) {
    if (face.fill) userSpaceGradientToBox(*face.fill, box);
    if (!face.pen || !face.pen->fill) return;
    // A pen paints its gradient over the box grown by half its width.
    const double d = face.pen->width / 2;
    userSpaceGradientToBox(*face.pen->fill, TcoRect{box.left - d, box.top + d, box.right + d, box.bottom - d, true});
}

// The face with its fill rule, which a plain assignment of styles leaves alone.
void takeFace(TgeCurve& shape, const TfaceStyle& face) {
    shape.face->assignFrom(&face);
    if (face.fill && shape.face->fill) shape.face->fill->fillRule = face.fill->fillRule;
}

}  // namespace

TsvgShapesImport::TsvgShapesImport(Tvx& system) : system_(system) {}

Tfocus* TsvgShapesImport::newDoc() {
    TdocLibrary* library = TdocLibrary::current();
    return library ? library->newDoc() : nullptr;
}

void TsvgShapesImport::run(TsvgShapesSpec& spec, bool& ok, const TreadItems& read) {
    ok = false;
    spec.firstId.clear();
    createdDocs.clear();
    levels_.clear();
    doc_ = nullptr;
    item_ = nullptr;
    line_ = nullptr;
    try {
        ok = read(spec, [this](TreaderSL& item) { svgItem(item); });
    } catch (const std::exception&) {
        ok = false;
    }
    TdocLibrary* library = TdocLibrary::current();
    for (size_t i = 0; i < createdDocs.size(); ++i) {
        Tfocus* doc = library ? library->cachedDocById(createdDocs[i]) : nullptr;
        if (!doc) continue;
        if (ok) {
            if (i == 0) {
                if (!spec.title.empty()) doc->setTitleText(spec.title);
                spec.firstId = doc->id;
            }
            doc->setDomain(spec.domain);
            doc->save();
        }
        library->releaseDoc(doc, false);
    }
    createdDocs.clear();
    levels_.clear();
    pendingDoc = nullptr;
    doc_ = nullptr;
    item_ = nullptr;
    line_ = nullptr;
}

void TsvgShapesImport::svgItem(TreaderSL& item) {
    switch (item.kind) {
        case TreaderSL::kReadStart: {
            Tfocus* doc = pendingDoc ? pendingDoc : newDoc();
            if (!doc) throw std::runtime_error("no doc to import into");
            doc_ = doc;
            item_ = nullptr;
            line_ = nullptr;
            if (doc->isStandalone()) createdDocs.push_back(doc->id);
            return;
        }
        case TreaderSL::kReadEnd: return;
        default: break;
    }
    if (line_) lineItem(item);
    else if (item_) itemItem(item);
    else if (doc_) docItem(item);
}

void TsvgShapesImport::finishShape(T2obj& shape) {
    shape.dirty = true;
    shape.recalc();
    // In the shape's own coordinates, before its transform is worked into them.
    if (auto* curve = dynamic_cast<TgeCurve*>(&shape); curve && curve->face)
        userSpaceGradientsToBox(*curve->face, curve->innerBox());
    shape.applyTransformOps();
}

void TsvgShapesImport::docItem(TreaderSL& item) {
    switch (item.kind) {
        case TreaderSL::kParaStart: {
            auto& para = static_cast<TparaStartSL&>(item);
            auto* it = dynamic_cast<Tbitem*>(doc_->newItem());
            if (!it) return;
            it->left = para.style.anchor.x;
            it->top = para.style.anchor.y;
            if (para.style.align == TvxParaStyle::alignCentre) it->setLayout(layoutCentred);
            else if (para.style.align == TvxParaStyle::alignEnd) it->setLayout(layoutRight);
            if (it->face) {
                if (para.style.backColor >> 24) it->face->fill->setColor(para.style.backColor);
                else it->face->fill->setNone();
            }
            if (para.transform) it->replaceTransformOps(*para.transform);
            item_ = it;
            paraAnchor_ = para.style.anchor;
            paraAlign_ = para.style.align;
            return;
        }
        case TreaderSL::kPicture: picture(static_cast<TpictureSL&>(item)); return;
        case TreaderSL::kFreeCurve:
        case TreaderSL::kRect:
        case TreaderSL::kEllipse:
            if (T2obj* shape = svgShape(static_cast<TgeCurveSL&>(item), *doc_)) finishShape(*shape);
            return;
        case TreaderSL::kGroupStart: groupStart(static_cast<TobjGroupStartSL&>(item)); return;
        case TreaderSL::kGroupEnd: groupEnd(static_cast<TobjGroupEndSL&>(item)); return;
        case TreaderSL::kFragments: fragments(static_cast<TgeFragmentsSL&>(item)); return;
        default: return;
    }
}

void TsvgShapesImport::itemItem(TreaderSL& item) {
    switch (item.kind) {
        case TreaderSL::kLineStart: {
            auto* q = dynamic_cast<TvxQ*>(item_->text());
            if (!q) return;
            TrichDoc* rich = q->richDoc();
            auto line = std::make_unique<TQLine>(rich);
            line_ = line.get();
            rich->lines.add(line.release());
            return;
        }
        case TreaderSL::kParaEnd: {
            Tbitem* it = item_;
            item_ = nullptr;
            it->dirty = true;
            it->recalc();
            // The paragraph's anchor is where its first baseline starts (or is centred or ends).
            if (TtextPart* q = it->text()) {
                double x = q->left;
                if (paraAlign_ == TvxParaStyle::alignCentre) x += q->width / 2;
                else if (paraAlign_ == TvxParaStyle::alignEnd) x += q->width;
                const double dx = paraAnchor_.x - x, dy = paraAnchor_.y - (q->top - q->firstAscent());
                if (std::isfinite(dx) && std::isfinite(dy)) it->moveBy(dx, dy);
            }
            it->applyTransformOps();
            return;
        }
        default: return;
    }
}

void TsvgShapesImport::lineItem(TreaderSL& item) {
    switch (item.kind) {
        case TreaderSL::kLineSeg: {
            auto& run = static_cast<TLineSegSL&>(item);
            if (run.link.empty()) line_->appendChars(run.chars, run.font.get());
            else if (run.font) line_->appendLink(&run.chars, run.link, *run.font);
            else line_->appendLink(&run.chars, run.link, TvxFont());
            return;
        }
        case TreaderSL::kLineEnd:
        case TreaderSL::kParaEnd:
            if (TtextPart* q = item_->text()) q->invalidateText(true);
            line_ = nullptr;
            if (item.kind == TreaderSL::kParaEnd) itemItem(item);
            return;
        default: return;
    }
}

void TsvgShapesImport::picture(TpictureSL& item) {
    auto* it = dynamic_cast<Tbitem*>(doc_->newItem());
    if (!it) return;
    const std::string file = wideToUtf8(item.fileName);
    bool shown = false;
    if (auto* dib = dynamic_cast<TwinDib*>(item.picture); dib && dib->hasDib() && !system_.tempDir.empty()) {
        // The reader's bitmap (a picture given as data) goes through a file of its own, which
        // the image takes as a picture file does.
        const std::string temp = (std::filesystem::path(system_.tempDir) / (newUniqueId() + ".bmp")).string();
        try {
            {
                TFileStream out(temp, fmCreate);
                writeBmp32(out, dib->width, dib->height, dib->pixels, true);
            }
            shown = it->imageFromFile(temp);
        } catch (const std::exception&) {
            shown = false;
        }
        deleteFileIfExists(temp);
    }
    if (!shown && !file.empty() && fileExists(file)) shown = it->imageFromFile(file);
    if (!shown) it->newImagePart();
    it->setLayout(layoutFreeImage);
    TbitImg* img = it->bitImg();
    if (img) img->setSize(false, std::fabs(item.width()), std::fabs(item.height()));
    it->left = item.bounds.left;
    it->top = item.bounds.top;
    if (item.transform) it->replaceTransformOps(*item.transform);
    it->dirty = true;
    it->recalc();
    placePictureAt(*it, item.bounds);
    it->applyTransformOps();
}

void TsvgShapesImport::groupStart(TobjGroupStartSL& group) {
    Tfocus* host = doc_;
    if (group.serial > 0) {
        auto* it = dynamic_cast<Tbitem*>(host->newItem());
        if (it && it->imageWithNewDoc()) {
            it->setLayout(layoutFreeImage);
            Tfocus* inner = it->bitImg() ? it->bitImg()->slides->firstSlide()->resolveDoc() : nullptr;
            if (inner) {
                levels_.push_back(Tlevel{host, it, inner});
                doc_ = inner;
            }
        }
    }
    // The container's page grows to the group's view box or box, never shrinks.
    double w = 0, h = 0;
    if (group.viewBox.valid) w = group.viewBoxWidth(), h = group.viewBoxHeight();
    else if (group.viewport.valid) w = group.viewportWidth(), h = group.viewportHeight();
    if (std::isfinite(w) && std::isfinite(h)) {
        doc_->pageWidth = std::max(doc_->pageWidth, w);
        doc_->pageHeight = std::max(doc_->pageHeight, h);
    }
    doc_->updateExtent();
}

void TsvgShapesImport::groupEnd(TobjGroupEndSL& group) {
    if (group.serial == 0 || levels_.empty()) {
        // The end of the top level: a margin of 1 cm, and a lone item of a group unpacked.
        const TcoRect b = doc_->objectsBounds();
        const bool placed = b.left >= oneCm && b.left <= 6 * oneCm && -b.top >= oneCm && -b.top <= 6 * oneCm;
        if (b.valid && !placed) doc_->fitObjectsToMargins(oneCm, oneCm, 0, 0);
        if (doc_->objectCount() == 1) {
            auto* it = dynamic_cast<Tbitem*>(doc_->layers->count() > 0 ? doc_->layers->obj(0) : nullptr);
            TbitImg* img = it ? it->bitImg() : nullptr;
            Tfocus* inner = img && img->isDoc() ? img->slides->firstSlide()->resolveDoc() : nullptr;
            if (inner && it->ungroupTest() == 0) {
                doc_->unpackSlide(*inner, {img->left, img->top});
                it->deleteSelected();
            }
        }
        mainLayer(*doc_).update();
        return;
    }
    const Tlevel level = levels_.back();
    levels_.pop_back();
    Tfocus& inner = *level.inner;
    mainLayer(inner).update();
    Tbitem& it = *level.item;
    doc_ = level.host;
    const bool keep = it.hasSubs() || (inner.objectCount() > 1 && !mainLayer(inner).isOneFillGroup());
    TbitImg* img = it.bitImg();
    // A group without a box of its own (a plain g) is placed where its objects were, so that
    // moving them to the margin does not move them on the page.
    TcoRect placed = group.viewport;
    if (img) {
        if (group.viewBox.valid) {
            double w = 0, h = 0;
            img->naturalSize(w, h);
            img->setSize(false, w * group.scaleX(), h * group.scaleY());
        } else {
            const TcoRect grown = inner.fitObjectsToMargins(oneMm, oneMm, oneMm, oneMm);
            if (!placed.valid) placed = grown;
            img->setNaturalSize();
        }
    }
    if (placed.valid) {
        it.left = placed.left;
        it.top = placed.top;
    }
    it.replaceTransformOps(*group.transform);
    it.dirty = true;
    it.recalc();
    if (placed.valid) placePictureAt(it, placed);
    if (keep) {
        finishShape(it);
    } else {
        level.host->unpackSlide(inner, img ? TcoP{img->left, img->top} : TcoP{it.left, it.top});
        it.deleteSelected();
    }
    mainLayer(*level.host).update();
}

void TsvgShapesImport::fragments(TgeFragmentsSL& compound) {
    compound.dropInvalid();
    if (compound.fragments.empty()) return;
    if (compound.fragments.size() == 1) {
        TgeCurveSL& only = *compound.fragments[0];
        if (T2obj* shape = svgShape(only, *doc_)) {
            shape->appendTransformOps(*compound.transform);
            finishShape(*shape);
        }
        return;
    }
    TgeFillGroup* group = nullptr;
    for (auto& fragment : compound.fragments) {
        if (compound.face) fragment->face = compound.face->clone();
        auto* shape = dynamic_cast<TgeCurve*>(svgShape(*fragment, *doc_));
        if (!shape) continue;
        shape->dirty = true;
        shape->recalc();
        if (!group) {
            group = shape->makeFillGroup();
            if (group) group->replaceTransformOps(*compound.transform);
            continue;
        }
        shape->applyTransformOps();
        shape->joinGroup(group);
    }
    if (!group) return;
    // The group comes first in the layer, before its members.
    if (T2obj* first = group->member(0); first && first != group) doc_->layers->moveBefore(first, group);
    group->changed();
    group->dirty = true;
    group->recalc();
    // The members paint with the group's box.
    for (int32_t i = 0; i < group->memberCount(); ++i)
        if (TgeCurve* member = group->curve(i); member && member->face)
            userSpaceGradientsToBox(*member->face, group->innerBox());
    group->applyTransformOps();
}

T2obj* TsvgShapesImport::svgShape(TgeCurveSL& item, TCSystem& cs) {
    const TPs& ps = *item.points;
    T2obj* made = nullptr;
    switch (item.kind) {
        case TreaderSL::kFreeCurve: {
            auto& path = static_cast<TgeFreeCurveSL&>(item);
            if (path.isSingleArc() && path.arcRx > 0 && path.arcRy > 0) {
                const bool circular = std::fabs(path.arcRx - path.arcRy) < radiusTolerance * std::max(path.arcRx, path.arcRy);
                uint8_t form = circular ? TgeArc::formCircularArc : TgeArc::formEllipticArc;
                if (path.closed) {
                    const TcoP c = path.arcCentre;
                    auto atCentre = [&](const TcoP& p) { return std::hypot(p.x - c.x, p.y - c.y) <= centreTolerance; };
                    const bool sector = atCentre(ps.firstPoint()) || atCentre(ps.lastPoint());
                    form = circular ? (sector ? TgeArc::formCircularSector : TgeArc::formCircularSegment)
                                    : (sector ? TgeArc::formEllipticSector : TgeArc::formEllipticSegment);
                }
                TgeArc* arc = newArc(cs, form);
                const TcoRect box{path.arcCentre.x - path.arcRx, path.arcCentre.y + path.arcRy,
                                  path.arcCentre.x + path.arcRx, path.arcCentre.y - path.arcRy, true};
                arc->points->clear();
                for (const TcoP& p : boxCorners(box)) arc->points->addPoint(p);
                // The arc runs counter-clockwise from the smaller angle to the larger.
                arc->startAngle = std::min(path.arcStart, path.arcEnd);
                arc->endAngle = std::max(path.arcStart, path.arcEnd);
                if (path.arcRotation != 0) {
                    auto turn = std::make_unique<T2atRotate>(2, path.arcRotation * std::numbers::pi / 180);
                    turn->setCentre(2, path.arcCentre);
                    arc->addTransformOp(std::move(turn));
                }
                arc->appendTransformOps(*item.transform);
                if (item.face) takeFace(*arc, *item.face);
                arc->setForm(form);
                return arc;
            }
            auto* curve = new TgeFreeCurve();
            cs.addObject(curve);
            ps.copyTo(*curve->points);
            curve->form = item.curveKind == TgeCurveSL::curveBezier ? 1 : 0;
            curve->closed = item.closed != 0;
            // A closed curve repeats its first node as its last point; an open end is closed by
            // a straight segment (in Bezier form, handles a third of the way along it).
            TPs& pts = *curve->points;
            if (curve->closed && pts.count() > 1 && !sameCoPoint(pts.firstPoint(), pts.lastPoint())) {
                const TcoP a = pts.lastPoint(), b = pts.firstPoint();
                if (curve->form == 1) {
                    pts.addPoint(TcoP{a.x + (b.x - a.x) / 3, a.y + (b.y - a.y) / 3});
                    pts.addPoint(TcoP{a.x + 2 * (b.x - a.x) / 3, a.y + 2 * (b.y - a.y) / 3});
                }
                pts.addPoint(b);
            }
            if (item.face) takeFace(*curve, *item.face);
            curve->pointsChanged();
            made = curve;
            break;
        }
        case TreaderSL::kRect: {
            auto& r = static_cast<TgeRectSL&>(item);
            if (ps.count() < 4) return nullptr;
            const TcoP* p = ps.points.data();
            TgeRect* rect = newRect(cs);
            rect->setupFromCorners(p[0], p[1], p[2], p[3], item.face.get());
            if (item.face) takeFace(*rect, *item.face);
            if (r.rx > 0 && r.ry > 0) rect->setRoundCorners(r.rx, r.ry);
            made = rect;
            break;
        }
        case TreaderSL::kEllipse: {
            if (ps.count() < 4) return nullptr;
            const TcoP* p = ps.points.data();
            TgeEllipse* e = newEllipse(cs);
            if (item.curveKind == TgeCurveSL::curveCircle)
                e->setupCircleFromCorners(p[0], p[1], p[2], p[3], item.face.get());
            else
                e->setupEllipseFromCorners(p[0], p[1], p[2], p[3], item.face.get());
            if (item.face) takeFace(*e, *item.face);
            made = e;
            break;
        }
        default: return nullptr;
    }
    made->replaceTransformOps(*item.transform);
    return made;
}

void registerSvgShapesImport() {
    converterMakers().svgShapesImport = [](Tvx& system, TsvgShapesSpec& spec, bool& ok) {
        TsvgShapesImport import(system);
        import.pendingDoc = spec.targetDoc;
        std::string message;
        import.run(spec, ok, [&system, &message](const TsvgShapesSpec& s, const TreaderCallback& onItem) {
            auto* reader = dynamic_cast<TvxSvgReader*>(system.svgReader.get());
            TvxSvgReader own;
            if (!reader) reader = &own;
            reader->scale = s.scale;
            if (!s.fileFolder.empty()) reader->fileFolder = s.fileFolder;
            reader->itemReceiver = onItem;
            TsvgReadResult result;
            try {
                reader->importFile(s.fileName, result);
            } catch (...) {
                reader->itemReceiver = nullptr;
                throw;
            }
            reader->itemReceiver = nullptr;
            message = result.message;
            return result.ok;
        });
        if (!ok) spec.message = message;
    };
}

}  // namespace trevix
