// The doc's page: the canvas size that follows the objects, the user coordinates, the
// measurements shown to the user, the primary ports, and the painting of a doc into a canvas, a
// picture and a picture file.
#include "trevix/model/vxFocus.h"

#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/canvas/vxWriterServices.h"
#include "trevix/core/vxAxis.h"
#include "trevix/core/vxCartCs.h"
#include "trevix/core/vxPictureFiles.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxCoList.h"
#include "trevix/foundation/vxDecimalRound.h"
#include "trevix/foundation/vxNumText.h"
#include "trevix/foundation/vxNumUtil.h"
#include "trevix/foundation/vxObjs.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/geometry/vx2AT.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/geometry/vxGeomHit.h"
#include "trevix/geometry/vxGeomRect.h"
#include "trevix/quantities/vxValueFormat.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxDocPictures.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxVac.h"

#include <algorithm>
#include <cmath>

namespace trevix {

namespace {

constexpr double tolerance = 1e-7;
// The purpose code with which a doc places itself on a canvas it is painted into.
constexpr int32_t purposePaintDoc = 416;
// Snapped positions are multiples of 0.01 mm.
constexpr double snapStep = TvxSysBase::unitsPerMm / 100;

bool nearly(double a, double b) { return std::fabs(a - b) < tolerance; }

double metresRounded(double metres) { return static_cast<double>(roundDecimals(3, 1, metres)); }

// A canvas side: the minimum, or with auto-size the extent rounded up to the next 0.2 m with at
// least 0.08 m to spare. The tolerance keeps a product that lands a hair above a whole number
// from taking the next step.
double canvasCandidate(bool autoSize, double minimum, double extent) {
    if (!autoSize || !(minimum < extent)) return minimum;
    const double steps = std::ceil(Tvx::toM(extent) * 5 + 0.4 - 1e-9);
    return metresRounded(steps / 5) * Tvx::unitsPerM;
}

TdocPictureWriter& pictureWriter() {
    static TdocPictureWriter writer = nullptr;
    return writer;
}

TcartCs* cartesian(const std::unique_ptr<Tcs>& cs) { return dynamic_cast<TcartCs*>(cs.get()); }

TcsAxis* axisOfKind(const TcartCs& cs, uint8_t kind) {
    for (int32_t i = 0; i < cs.axisCount(); ++i)
        if (cs.axis(i)->kind() == kind) return cs.axis(i);
    return nullptr;
}

std::string centimetreText(double metres, int32_t digits) {
    return floatToStrSafe(2, 15, digits, static_cast<long double>(metres) * 100);
}

}  // namespace

void setDocPictureWriter(TdocPictureWriter writer) { pictureWriter() = writer; }
TdocPictureWriter docPictureWriter() { return pictureWriter(); }

// ---- Canvas size ------------------------------------------------------------------------------

void Tfocus::updateExtent() {
    if (layers->frozen) return;
    extentWidth = extentHeight = 0;
    if (layers->active && layers->count() > 0) {
        const TcoRect bounds = objectsBounds();
        extentWidth = bounds.right;
        extentHeight = origin() - bounds.bottom;
    }
    recalcCanvas();
    if (onExtentChanged) onExtentChanged(extentChangedData);
}

void Tfocus::recalcCanvas() {
    setCanvasSize(canvasCandidate(autoSize == 1, minPageWidth, extentWidth),
                  canvasCandidate(autoSize == 1, minPageHeight, extentHeight));
}

void Tfocus::setCanvasSize(double w, double h) {
    if (nearly(w, pageWidth) && nearly(h, pageHeight)) return;
    const TcoP oldSize = pageSize();
    pageWidth = std::min(w, maxCanvasSize);
    pageHeight = std::min(h, maxCanvasSize);
    fitPageToMinimum();
    if (coordSystem) rescaleCoords(oldSize);
}

void Tfocus::setMinSize(double w, double h) {
    if (nearly(w, minPageWidth) && nearly(h, minPageHeight)) return;
    minPageWidth = w;
    minPageHeight = h;
    recalcCanvas();
}

void Tfocus::setMinSizeMetres(double w, double h) {
    setMinSize(metresRounded(w) * Tvx::unitsPerM, metresRounded(h) * Tvx::unitsPerM);
}

TcoRect Tfocus::objectsBounds() const {
    TcoRect r{};
    if (placeholder->hasBackgroundItem()) r = placeholder->bgItem->boundsRect();
    for (int32_t i = 0; i < layers->count(); ++i) coRectUnion(r, layers->obj(i)->boundsRect());
    if (!r.valid) r = TcoRect{origin(), origin(), origin(), origin(), true};
    return r;
}

TcoRect Tfocus::objectsBoundsWithMargins(double left, double top, double right, double bottom) const {
    TcoRect r = objectsBounds();
    r.left -= left;
    r.top += top;
    r.right += right;
    r.bottom -= bottom;
    return r;
}

TcoRect Tfocus::fitObjectsToMargins(double left, double top, double right, double bottom) {
    const TcoRect grown = objectsBoundsWithMargins(left, top, right, bottom);
    moveAllObjects(0 - grown.left, origin() - grown.top);
    return grown;
}

void Tfocus::moveAllObjects(double dx, double dy) {
    if (std::fabs(dx) < tolerance && std::fabs(dy) < tolerance) return;
    layers->moveAllBy(dx, dy);
    updateExtent();
}

double Tfocus::usedWidth() const { return std::min(pageWidth, emptySpaceRight + extentWidth); }
double Tfocus::usedHeight() const { return std::min(pageHeight, emptySpaceBottom + extentHeight); }
TcoRect Tfocus::usedRect() const { return {origin(), origin(), usedWidth(), origin() - usedHeight(), true}; }

// ---- User coordinates -------------------------------------------------------------------------

bool Tfocus::hasAxis(uint8_t kind) const {
    const TcartCs* cs = cartesian(coordSystem);
    return cs && axisOfKind(*cs, kind);
}

void Tfocus::ensureAxis(uint8_t kind) {
    if (!coordSystem) coordSystem = std::make_unique<TcartCs>([this] { return pageRect(); });
    TcartCs* cs = cartesian(coordSystem);
    if (!cs || axisOfKind(*cs, kind)) return;
    std::unique_ptr<TcsAxis> axis = TcsAxis::makeOfKind(kind);
    if (!axis) return;
    // A new axis measures lengths in centimetres, as the axes of a new pair do.
    axis->format->setLengthFormat("cm", 0, 2);
    axis->initTicksWithBand();
    axis->resetRange();
    cs->addAxis(std::move(axis));
    cs->rebuild();
}

void Tfocus::removeAxis(uint8_t kind) {
    if (TcartCs* cs = cartesian(coordSystem))
        if (TcsAxis* axis = axisOfKind(*cs, kind)) cs->removeAxis(axis);
}

void Tfocus::dropEmptyCoords() {
    TcartCs* cs = cartesian(coordSystem);
    if (!cs) return;
    cs->cleanUp();
    if (cs->axisCount() == 0) coordSystem.reset();
}

void Tfocus::rescaleCoords(const TcoP& oldSize) {
    TcartCs* cs = cartesian(coordSystem);
    if (!cs || std::fabs(oldSize.x) < tolerance || std::fabs(oldSize.y) < tolerance) return;
    const double oldW = Tvx::toM(oldSize.x), oldH = Tvx::toM(oldSize.y);
    const double newW = Tvx::toM(pageWidth), newH = Tvx::toM(pageHeight);
    for (int32_t i = 0; i < cs->axisCount(); ++i) {
        TcsAxis* axis = cs->axis(i);
        if (axis->kind() == 1)
            axis->fitToLength(newW, oldW);
        else if (axis->kind() == 2)
            axis->fitToLength(newH, oldH);
    }
    cs->rebuild();
}

// ---- Measurements -----------------------------------------------------------------------------

TcoP Tfocus::pointMetres(const TcoP& p) const { return {Tvx::toM(p.x), Tvx::toM(p.y - origin())}; }

void Tfocus::pointCmTexts(const TcoP& p, int32_t digits, std::string& x, std::string& y) const {
    const TcoP m = pointMetres(p);
    x = centimetreText(m.x, digits) + " cm ";
    y = centimetreText(m.y, digits) + " cm ";
}

double Tfocus::distanceMetres(const TcoP& p1, const TcoP& p2) { return Tvx::toM(std::hypot(p2.x - p1.x, p2.y - p1.y)); }

std::string Tfocus::distanceCmText(const TcoP& p1, const TcoP& p2, int32_t digits) {
    return centimetreText(distanceMetres(p1, p2), digits) + " cm";
}

TcoP Tfocus::snapInBox(const TcoP& centre, const TcoP& size) {
    const auto snapped = [](double lo, double hi) {
        const double v = roundestValueBetween(lo, hi, snapStep);
        return std::clamp(v, std::min(lo, hi), std::max(lo, hi));
    };
    const double x = snapped(centre.x - size.x / 2, centre.x + size.x / 2);
    const double y = snapped(centre.y - size.y / 2 - origin(), centre.y + size.y / 2 - origin()) + origin();
    return {x, y};
}

// ---- Ports ------------------------------------------------------------------------------------

bool Tfocus::portPointsIn(const TcoRect& rect, const T2AT* local, TcoPointArray& points) {
    points.clear();
    if (ports.empty()) return false;
    const double w = rect.right - rect.left, h = rect.top - rect.bottom;
    portPoints.clear();
    for (const tpinVector& port : ports) {
        double tx = port.x, ty = -port.y;
        if (local) local->transformXY(port.x, -port.y, tx, ty);
        portPoints.push_back({rect.left + tx * w, rect.top - ty * h});
    }
    points = portPoints;
    return true;
}

bool Tfocus::portPointNear(const TcoRect& rect, const T2AT* local, TcoP& point, double distance, double x, double y) {
    TcoPointArray points;
    if (!portPointsIn(rect, local, points)) return false;
    const double reach = std::min(2 * distance, rect.right - rect.left) / 2;
    return nearestPointWithin(points, static_cast<int32_t>(points.size()) - 1, point, reach, x, y);
}

void Tfocus::drawPortMarks(const TcoRect& rect, double size) {
    auto* canvas = dynamic_cast<TvxCanvas*>(vxCurrentCanvas());
    TcoPointArray points;
    if (canvas && portPointsIn(rect, nullptr, points)) canvas->drawPointMarks(points, size);
}

void Tfocus::restorePortMarks(const TcoRect& rect, double size) {
    auto* canvas = dynamic_cast<TvxCanvas*>(vxCurrentCanvas());
    TcoPointArray points;
    if (canvas && portPointsIn(rect, nullptr, points)) canvas->restorePointMarks(points, size);
}

bool Tfocus::portCandidates(uint8_t side, TcoList& list, const TsidePointsOffer& offer) {
    list.clear();
    if (!offer) return false;
    const TcoRect used = usedRect();
    for (int32_t i = 0; i < layers->count() && list.count() < 200; ++i) offer(*layers->obj(i), side, used, list);
    list.sort();
    return list.count() > 0;
}

// ---- Pictures ---------------------------------------------------------------------------------

void Tfocus::paintInto(const TcoRect& visible, const TM33* device) {
    const bool hasExtent = !(std::fabs(extentWidth) < tolerance && std::fabs(extentHeight) < tolerance);
    if (!(hasExtent || inSlideEdit()) || paintNesting >= 1) return;
    auto* canvas = dynamic_cast<TvxCanvas*>(vxCurrentCanvas());
    if (!canvas) return;
    layers->changed = 0;
    const TcoRect keptVisible = visibleRect;
    visibleRect = visible;
    canvas->localizeAT(this, purposePaintDoc);
    if (device) canvas->transform->concat(*device);
    ++paintNesting;
    const auto restore = [&] {
        canvas->restoreAT();
        --paintNesting;
        visibleRect = keptVisible;
    };
    try {
        relayout(true);
        placeholder->u_draw(*canvas);
        layers->drawAll(*canvas);
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void Tfocus::exportSvgFile(const std::string& fileName) {
    TsvgWriterServices* writer = vxSys().svgWriter();
    if (!writer) return;
    updateExtent();
    Tobjs list;
    for (int32_t i = 0; i < layers->count(); ++i) list.add(layers->obj(i));
    writer->exportDocFile(fileName, &list, this);
}

std::unique_ptr<TwinDib> Tfocus::renderBitmap(const TcoRect& rect, int32_t pixelWidth) {
    updateExtent();
    const double w = rect.right - rect.left, h = rect.top - rect.bottom;
    const double aspect = w / h;
    if (pixelWidth <= 0 || !std::isfinite(aspect) || !(aspect > 0)) return nullptr;
    const double rows = std::floor(pixelWidth / aspect) + 1;
    // A picture beyond what the picture files allow is refused before memory is asked for.
    if (!(rows <= maxPictureSide) || pixelWidth > maxPictureSide ||
        static_cast<int64_t>(rows) * pixelWidth > maxPicturePixels)
        return nullptr;
    const auto pixelHeight = static_cast<int32_t>(rows);
    auto dib = std::make_unique<TsmallWinDib>();
    if (!dib->mapWorldRect(rect, pixelWidth, pixelHeight) || !dib->hasDib() || dib->width != pixelWidth ||
        dib->height != pixelHeight)
        return nullptr;
    {
        TcurrentCanvasScope current(dib.get());
        dib->clear(0xFFFFFFFF);
        paintInto(rect);
        dib->makeOpaque();
    }
    relayoutAndClearFlags();
    return dib;
}

bool Tfocus::savePictureTo(const TcoRect& rect, TStream& stream, int32_t pixelWidth, int32_t format) {
    const TdocPictureWriter writer = docPictureWriter();
    std::unique_ptr<TwinDib> dib = writer ? renderBitmap(rect, pixelWidth) : nullptr;
    // A picture that the writer could not write is no picture saved.
    return dib && writer(dib->pixels, dib->width, dib->height, format, stream);
}

int32_t Tfocus::savePictureFile(const TcoRect& rect, const std::string& path, int32_t pixelWidth, int32_t format) {
    std::unique_ptr<TFileStream> file;
    try {
        file = std::make_unique<TFileStream>(path, fmCreate);
    } catch (const std::exception&) {
        return 1;
    }
    return savePictureTo(rect, *file, pixelWidth, format) ? 0 : 2;
}

bool Tfocus::saveEmfTo(const TcoRect& rect, TStream& stream, int32_t pixelWidth) {
    std::unique_ptr<TwinDib> dib = renderBitmap(rect, pixelWidth);
    if (!dib) return false;
    TMetafile picture;
    // The frame is the rectangle's size in hundredths of a millimetre.
    picture.setFrameWidth(static_cast<int32_t>(std::lround(Tvx::toMm(rect.right - rect.left) * 100)));
    picture.setFrameHeight(static_cast<int32_t>(std::lround(Tvx::toMm(rect.top - rect.bottom) * 100)));
    {
        TMetafileCanvas recorder(picture, nullptr, u"Trevix", u"");
        const ArgbImage image{dib->pixels, dib->width, dib->height, dib->width};
        recorder.handle().stretchPixels(0, 0, dib->width, dib->height, image, 0, 0, dib->width, dib->height);
    }
    if (picture.empty()) return false;
    picture.saveToStream(stream);
    return true;
}

}  // namespace trevix
