#include "trevix/core/vxReaderItems.h"

#include <cmath>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/core/vxCDoc.h"
#include "trevix/core/vxGridStyles.h"
#include "trevix/core/vxModelHooks.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxGeomRect.h"
#include "trevix/geometry/vxLcsOps.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/mathlib/vxGenericControl.h"

namespace trevix {

namespace {

bool samePoint(const TPs& ps, int32_t i, int32_t j) {
    return nearlyEqual(ps.getX(i), ps.getX(j)) && nearlyEqual(ps.getY(i), ps.getY(j));
}

bool nearCentre(const TPs& ps, int32_t i, const TcoP& c) {
    return std::fabs(ps.getX(i) - c.x) <= 2.0 && std::fabs(ps.getY(i) - c.y) <= 2.0;
}

// A scale by r in y about the point, put first into the transform.
void insertStretch(TLcsOps& transform, const TcoP& at, double r) {
    transform.insertFirst(T2atScale::createAt(at, 1.0, r).release());
}

}  // namespace

// ---- paragraphs and runs

TparaStartSL::TparaStartSL() : TindexedSL(kParaStart) {}
TparaStartSL::~TparaStartSL() = default;

std::unique_ptr<TparaStartSL> TparaStartSL::createWithTransform() {
    auto item = std::make_unique<TparaStartSL>();
    item->transform = std::make_unique<TLcsOps>();
    return item;
}

TLineSegSL::TLineSegSL() : TreaderSL(kLineSeg), font(std::make_unique<TvxFont>()) {}
TLineSegSL::~TLineSegSL() = default;

int32_t TLineSegSL::leadingIndent() const {
    int32_t n = 0;
    for (const char16_t c : chars) {
        if (c == u'\t') n += 8;
        else if (c == u' ') n += 1;
        else break;
    }
    return n;
}

// ---- tables

TTableStartSL::TTableStartSL()
    : TreaderSL(kTableStart),
      cellStyle(std::make_unique<TosGridCellStyle>()),
      borderStyle(std::make_unique<TosGridBorderStyle>()) {}
TTableStartSL::~TTableStartSL() = default;

void TTableStartSL::loadFromTable(const TcDocTable& table) {
    rowCount = table.rows;
    // The first row counts its merged-away cells too: the grid's columns.
    colCount = table.cols;
    borderStyle->firstColor = table.borderColor;
    cellStyle->background->color = table.backColor != 0 ? table.backColor : 0xFFFFFFFF;
    if (table.cellBorderWidth > 0) cellStyle->lineColor = table.cellBorderColor;
}

void TTableCellStartSL::loadFromCell(int32_t atRow, int32_t atCol, const TcDocCell& cell) {
    row = atRow;
    col = atCol;
    colSpan = cell.colSpan;
    rowSpan = cell.rowSpan;
    color = cell.fill;
    borderColor = cell.borderColor;
    borderLightColor = cell.borderLightColor;
    width = cell.width;
    height = cell.height;
}

// ---- pictures

TpictureSL::TpictureSL(bool owns) : TreaderSL(kPicture), ownsPicture(owns ? 1 : 0), transform(std::make_unique<TLcsOps>()) {}

TpictureSL::~TpictureSL() {
    if (ownsPicture) delete picture;
}

bool TpictureSL::isValid() const { return (picture || !fileName.empty()) && width() > 0 && height() > 0; }

void TpictureSL::fitAspect(double aspect) {
    const double w = width();
    const double h = height();
    if (w <= 0 || aspect <= 0) return;
    const double r = h * aspect / w;
    if (std::fabs(r - 1.0) <= 0.1) return;
    bounds.bottom = bounds.top - w / aspect;
    insertStretch(*transform, {bounds.left, bounds.top}, r);
}

TcoRect TpictureSL::placedRect(double aspect) const {
    return keepAspect ? coRectFitAspect(bounds, aspectAlign, aspect) : bounds;
}

void TpictureSL::loadFromRichItem(TObject* graphic, int32_t pixelWidth, int32_t pixelHeight, const std::string& itemTag) {
    picture = graphic;
    bounds = {0, 0, pixelWidth * TvxSysBase::stdLen, -pixelHeight * TvxSysBase::stdLen, true};
    tag = itemTag;
}

// ---- equations

void TMathObjSL::getMathInfo(TMTInfo& info) const { initMtInfo(info); }

void TmathDataSL::loadFromControl(TgenericControl& control) {
    data = nullptr;
    width = height = 0;
    if (auto* ole = dynamic_cast<TgcMTObj*>(&control)) {
        data = &ole->data;
        // The OLE control keeps its size in twips; the pixel is a 96th of an inch.
        width = std::round(ole->width * 96.0 / 1440.0) * TvxSysBase::stdLen;
        height = std::round(ole->height * 96.0 / 1440.0) * TvxSysBase::stdLen;
    } else if (auto* math = dynamic_cast<TgcRtfMath*>(&control)) {
        data = &math->rtf;
    }
}

void TmathDataSL::getMathInfo(TMTInfo& info) const {
    initMtInfo(info);
    if (!data) return;
    const std::string bytes(reinterpret_cast<const char*>(data->memory()), size_t(data->byteCount()));
    if (subKind == subOle) info.oleData = bytes;
    else info.rtfMath = bytes;
    if (width > 0) info.width = int32_t(std::lround(width));
    if (height > 0) info.height = int32_t(std::lround(height));
}

// ---- curves

TgeCurveSL::TgeCurveSL(int32_t kind)
    : TreaderSL(kind), points(std::make_unique<TPs>()), transform(std::make_unique<TLcsOps>()), face(TfaceStyle::create()) {}
TgeCurveSL::~TgeCurveSL() = default;

std::unique_ptr<TgeFreeCurveSL> TgeFreeCurveSL::createOpenLines() { return std::make_unique<TgeFreeCurveSL>(); }

std::unique_ptr<TgeFreeCurveSL> TgeFreeCurveSL::createOpenBezier() {
    auto c = std::make_unique<TgeFreeCurveSL>();
    c->curveKind = curveBezier;
    return c;
}

std::unique_ptr<TgeFreeCurveSL> TgeFreeCurveSL::createClosedLines() {
    auto c = std::make_unique<TgeFreeCurveSL>();
    c->closed = 1;
    return c;
}

bool TgeFreeCurveSL::isValid() const {
    const int32_t n = points->count();
    if (curveKind == curveLines) return n >= 2;
    if (curveKind == curveBezier) return n >= 4 && n % 3 == 1;
    return false;
}

bool TgeFreeCurveSL::isSingleArc() const {
    const int32_t n = points->count();
    const int32_t m = arcLast - arcFirst + 1;
    if (m > 0 && m == n) return true;
    if (!(m > 0 && m < n) || !closed) return false;
    const TPs& ps = *points;
    if (curveKind == curveLines && m + 1 == n)
        return (arcFirst == 1 && nearCentre(ps, 0, arcCentre)) || (arcFirst == 0 && nearCentre(ps, n - 1, arcCentre));
    if (curveKind == curveBezier && m + 3 == n) {
        if (arcFirst == 3) return samePoint(ps, 2, 3) && samePoint(ps, 0, 1) && nearCentre(ps, 0, arcCentre);
        if (arcFirst == 0)
            return samePoint(ps, n - 3, n - 4) && samePoint(ps, n - 1, n - 2) && nearCentre(ps, n - 1, arcCentre);
    }
    return false;
}

namespace {

bool isBoxValid(const TPs& ps) {
    return ps.count() == 4 && !nearlyEqual(ps.getX(1), ps.getX(0)) && !nearlyEqual(ps.getY(3), ps.getY(0));
}

}  // namespace

bool TgeRectSL::isValid() const { return isBoxValid(*points); }

TgeEllipseSL::TgeEllipseSL() : TgeCurveSL(kEllipse) {
    closed = 1;
    curveKind = curveEllipse;
}

bool TgeEllipseSL::isValid() const { return isBoxValid(*points); }

TgeFragmentsSL::TgeFragmentsSL()
    : TreaderSL(kFragments), transform(std::make_unique<TLcsOps>()), face(TfaceStyle::create()) {}
TgeFragmentsSL::~TgeFragmentsSL() = default;

bool TgeFragmentsSL::isValid() const {
    if (fragments.empty()) return false;
    for (const auto& f : fragments)
        if (!f || !f->isValid()) return false;
    return true;
}

void TgeFragmentsSL::dropInvalid() {
    for (size_t i = fragments.size(); i-- > 0;)
        if (!fragments[i] || !fragments[i]->isValid()) fragments.erase(fragments.begin() + std::ptrdiff_t(i));
}

// ---- groups

TobjGroupSL::TobjGroupSL(int32_t kind, int32_t serialNo) : TreaderSL(kind), serial(serialNo), transform(std::make_unique<TLcsOps>()) {}
TobjGroupSL::~TobjGroupSL() = default;

bool TobjGroupSL::hasValidViewBox() const {
    return !viewBox.valid || (viewBoxWidth() > 0 && viewBoxHeight() > 0);
}

double TobjGroupSL::scaleX() const {
    if (!viewBox.valid || !viewport.valid || viewBoxWidth() <= 0 || viewportWidth() <= 0) return 1;
    return viewportWidth() / viewBoxWidth();
}

double TobjGroupSL::scaleY() const {
    if (!viewBox.valid || !viewport.valid || viewBoxHeight() <= 0 || viewportHeight() <= 0) return 1;
    return viewportHeight() / viewBoxHeight();
}

void TobjGroupSL::fitAspect() {
    const double wB = viewBoxWidth(), hB = viewBoxHeight(), wP = viewportWidth(), hP = viewportHeight();
    if (wP == 0) return;
    const double q = hP * wB / wP;
    if (q == 0) return;
    const double r = hB / q;
    if (std::fabs(r - 1.0) <= 0.1) return;
    viewBox.bottom = viewBox.top - q;
    insertStretch(*transform, {viewport.left, viewport.top}, r);
}

std::unique_ptr<TobjGroupEndSL> TobjGroupStartSL::makeEnd() const {
    auto end = std::make_unique<TobjGroupEndSL>(serial);
    end->viewBox = viewBox;
    end->viewport = viewport;
    transform->copyTo(*end->transform);
    return end;
}

}  // namespace trevix
