#include <algorithm>
#include <cmath>
#include <cstring>

#include "trevix/foundation/byteOrder.h"
#include "trevix/gdi/dib.h"
#include "trevix/geometry/vxGeomVec.h"
#include "trevix/gdi/enhMetafile.h"

namespace trevix {

namespace {

constexpr uint32_t stockWhiteBrushIndex = 0x80000000;
constexpr uint32_t stockBlackBrushIndex = 0x80000004;
constexpr uint32_t stockNullBrushIndex = 0x80000005;
constexpr uint32_t stockWhitePenIndex = 0x80000006;
constexpr uint32_t stockBlackPenIndex = 0x80000007;
constexpr uint32_t stockNullPenIndex = 0x80000008;

constexpr uint32_t regionCopyMode = 5;

int32_t roundHeld(double v) {
    if (!(v > -2e9)) return -2000000000;
    if (!(v < 2e9)) return 2000000000;
    return static_cast<int32_t>(std::lround(v));
}

bool fitsInt16(const TPoint* points, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (points[i].X < -32768 || points[i].X > 32767 || points[i].Y < -32768 || points[i].Y > 32767) return false;
    return true;
}

}  // namespace

MetafileRecorder::MetafileRecorder(const DeviceCaps& reference, const TRect* frame, const std::u16string& description)
    : reference_(reference) {
    if (frame) {
        haveFrame_ = true;
        frame_ = *frame;
    }
    handleUsed_.assign(1, true);
    beginRecord(emr::header);
    out_.resize(out_.size() + emfHeaderSize - 8, 0);
    descriptionChars_ = uint32_t(description.size());
    if (!description.empty()) {
        for (char16_t c : description) put16(uint16_t(c));
        pad4();
    }
    endRecord();
}

MetafileRecorder::~MetafileRecorder() = default;

// ---- writing ---------------------------------------------------------------------------------

void MetafileRecorder::beginRecord(uint32_t type) {
    recordStart_ = out_.size();
    put32(type);
    put32(0);
}

void MetafileRecorder::endRecord() {
    pad4();
    const uint32_t size = uint32_t(out_.size() - recordStart_);
    writeLe32(out_.data() + recordStart_ + 4, size);
    ++records_;
}

void MetafileRecorder::writeRecord(uint32_t type, std::initializer_list<uint32_t> fields) {
    beginRecord(type);
    for (uint32_t v : fields) put32(v);
    endRecord();
}

void MetafileRecorder::put32(uint32_t v) { appendLe32(out_, v); }
void MetafileRecorder::put16(uint16_t v) { appendLe16(out_, v); }
void MetafileRecorder::putRect(const TRect& r) {
    put32(uint32_t(r.Left));
    put32(uint32_t(r.Top));
    put32(uint32_t(r.Right));
    put32(uint32_t(r.Bottom));
}
void MetafileRecorder::putBytes(const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    out_.insert(out_.end(), b, b + n);
}
void MetafileRecorder::pad4() {
    while ((out_.size() - recordStart_) % 4) out_.push_back(0);
}

std::shared_ptr<const EnhMetafile> MetafileRecorder::close() {
    if (closed_) return nullptr;
    closed_ = true;
    // No palette entries, the offset where they would start, the size of this record.
    writeRecord(emr::eof, {0, 16, 20});

    TRect bounds{0, 0, -1, -1};
    if (haveBounds_)
        bounds =
            TRect{roundHeld(std::floor(bl_)), roundHeld(std::floor(bt_)), roundHeld(std::ceil(br_)), roundHeld(std::ceil(bb_))};
    TRect frame = frame_;
    if (!haveFrame_) {
        const double kx = reference_.horzRes > 0 ? reference_.horzSize * 100.0 / reference_.horzRes : 0;
        const double ky = reference_.vertRes > 0 ? reference_.vertSize * 100.0 / reference_.vertRes : 0;
        frame = haveBounds_ ? TRect{roundHeld(bounds.Left * kx), roundHeld(bounds.Top * ky),
                                    roundHeld(bounds.Right * kx), roundHeld(bounds.Bottom * ky)}
                            : TRect{};
    }
    uint8_t* h = out_.data();
    auto set32 = [&](size_t offset, uint32_t v) { writeLe32(h + offset, v); };
    set32(8, uint32_t(bounds.Left));
    set32(12, uint32_t(bounds.Top));
    set32(16, uint32_t(bounds.Right));
    set32(20, uint32_t(bounds.Bottom));
    set32(24, uint32_t(frame.Left));
    set32(28, uint32_t(frame.Top));
    set32(32, uint32_t(frame.Right));
    set32(36, uint32_t(frame.Bottom));
    set32(40, emfSignature);
    set32(44, 0x10000);
    set32(48, uint32_t(out_.size()));
    set32(52, records_);
    const uint16_t handles = uint16_t(std::min<uint32_t>(maxHandle_ + 1, 0xFFFF));
    writeLe16(h + 56, handles);
    set32(60, descriptionChars_);
    set32(64, descriptionChars_ ? emfHeaderSize : 0);
    set32(68, 0);
    set32(72, uint32_t(reference_.horzRes));
    set32(76, uint32_t(reference_.vertRes));
    set32(80, uint32_t(reference_.horzSize));
    set32(84, uint32_t(reference_.vertSize));
    set32(88, 0);
    set32(92, 0);
    set32(96, 0);
    set32(100, uint32_t(reference_.horzSize * 1000));
    set32(104, uint32_t(reference_.vertSize * 1000));
    return EnhMetafile::fromBits(out_.data(), out_.size());
}

// ---- bounds ----------------------------------------------------------------------------------

void MetafileRecorder::addDeviceBounds(double left, double top, double right, double bottom) {
    if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom)) return;
    if (!haveBounds_) {
        bl_ = left, bt_ = top, br_ = right, bb_ = bottom;
        haveBounds_ = true;
        return;
    }
    bl_ = std::min(bl_, left), bt_ = std::min(bt_, top), br_ = std::max(br_, right), bb_ = std::max(bb_, bottom);
}

namespace {

struct TdeviceBox {
    double l, t, r, b;
};

// The device box of the points mapped by m, grown by h on every side.
TdeviceBox mappedBox(const TM33& m, const TPoint* points, int32_t count, double h) {
    double l = 1e300, t = 1e300, r = -1e300, b = -1e300;
    for (int32_t i = 0; i < count; ++i) {
        TcoP p = m33Map(m, points[i].X, points[i].Y);
        l = std::min(l, p.x), t = std::min(t, p.y), r = std::max(r, p.x), b = std::max(b, p.y);
    }
    return {l - h, t - h, r + h, b + h};
}

}  // namespace

void MetafileRecorder::addBounds(const TPoint* points, int32_t count, bool withPen) {
    if (count <= 0) return;
    DevicePen pen;
    const TdeviceBox d = mappedBox(logicalToDeviceMap(), points, count, withPen && devicePen(pen) ? pen.width / 2 : 0);
    addDeviceBounds(d.l, d.t, d.r, d.b);
}

TRect MetafileRecorder::boundsOf(const TPoint* points, int32_t count, bool withPen) const {
    if (count <= 0) return TRect{0, 0, -1, -1};
    DevicePen pen;
    const TdeviceBox d = mappedBox(logicalToDeviceMap(), points, count, withPen && devicePen(pen) ? pen.width / 2 : 0);
    return TRect{roundHeld(std::floor(d.l)), roundHeld(std::floor(d.t)), roundHeld(std::ceil(d.r)),
                 roundHeld(std::ceil(d.b))};
}

// ---- objects ---------------------------------------------------------------------------------

uint32_t MetafileRecorder::newHandle() {
    uint32_t h = 1;
    while (h < handleUsed_.size() && handleUsed_[h]) ++h;
    if (h >= handleUsed_.size()) handleUsed_.resize(h + 1, false);
    handleUsed_[h] = true;
    maxHandle_ = std::max(maxHandle_, h);
    return h;
}

void MetafileRecorder::selectHandle(uint32_t handle) { writeRecord(emr::selectObject, {handle}); }

void MetafileRecorder::dropUnused() {
    for (uint32_t h = 1; h < handleUsed_.size(); ++h) {
        if (!handleUsed_[h]) continue;
        auto uses = [h](const Selection& s) { return s.pen == h || s.brush == h || s.font == h; };
        if (uses(selected_) || std::any_of(savedSelections_.begin(), savedSelections_.end(), uses)) continue;
        writeRecord(emr::deleteObject, {h});
        handleUsed_[h] = false;
    }
}

void MetafileRecorder::writePen(uint32_t handle, const Pen& pen) {
    if (!pen.extended) {
        writeRecord(emr::createPen, {handle, pen.style, uint32_t(pen.width), 0, colorRefOfArgb(pen.color)});
        return;
    }
    // No brush bitmap (its four fields zero), the pen, a zero hatch and the user style's lengths.
    beginRecord(emr::extCreatePen);
    for (uint32_t v : {handle, 0u, 0u, 0u, 0u, pen.style, uint32_t(pen.width), brushSolid, colorRefOfArgb(pen.color),
                       0u, uint32_t(pen.dashes.size())})
        put32(v);
    for (uint32_t d : pen.dashes) put32(d);
    endRecord();
}

void MetafileRecorder::writeOtherRecord(uint32_t type, const std::vector<uint8_t>& fields,
                                        const std::vector<TPoint>& covers, bool withPen) {
    beginRecord(type);
    putBytes(fields.data(), fields.size());
    endRecord();
    addBounds(covers.data(), int32_t(covers.size()), withPen);
}

Pen MetafileRecorder::selectPen(const Pen& pen) {
    Pen previous = DeviceContext::selectPen(pen);
    if (previous == pen && (selected_.pen != 0 || penChosen_)) return previous;
    penChosen_ = true;
    if (pen == stockNullPen()) {
        selectHandle(stockNullPenIndex);
        selected_.pen = 0;
    } else if (pen == stockBlackPen()) {
        selectHandle(stockBlackPenIndex);
        selected_.pen = 0;
    } else if (pen == Pen{penSolid, 0, 0xFFFFFFFF, false}) {
        selectHandle(stockWhitePenIndex);
        selected_.pen = 0;
    } else {
        const uint32_t h = newHandle();
        writePen(h, pen);
        selectHandle(h);
        selected_.pen = h;
    }
    dropUnused();
    return previous;
}

Brush MetafileRecorder::selectBrush(const Brush& brush) {
    Brush previous = DeviceContext::selectBrush(brush);
    if (previous == brush && (selected_.brush != 0 || brushChosen_)) return previous;
    brushChosen_ = true;
    if (brush.isNull()) {
        selectHandle(stockNullBrushIndex);
        selected_.brush = 0;
    } else if (brush == stockWhiteBrush()) {
        selectHandle(stockWhiteBrushIndex);
        selected_.brush = 0;
    } else if (brush == Brush{brushSolid, 0xFF000000, 0}) {
        selectHandle(stockBlackBrushIndex);
        selected_.brush = 0;
    } else {
        const uint32_t h = newHandle();
        writeRecord(emr::createBrushIndirect, {h, brush.style, colorRefOfArgb(brush.color), brush.hatch});
        selectHandle(h);
        selected_.brush = h;
    }
    dropUnused();
    return previous;
}

LogFont MetafileRecorder::selectFont(const LogFont& font) {
    LogFont previous = DeviceContext::selectFont(font);
    const LogFont& f = state_.font;
    if (previous == f && fontChosen_) return previous;
    fontChosen_ = true;
    const uint32_t h = newHandle();
    beginRecord(emr::extCreateFontIndirectW);
    put32(h);
    // The font with its panose extension (320 bytes), as the format reads it.
    put32(uint32_t(f.height));
    put32(uint32_t(f.width));
    put32(uint32_t(f.escapement));
    put32(uint32_t(f.orientation));
    put32(uint32_t(f.weight));
    const uint8_t flags[8] = {uint8_t(f.italic), uint8_t(f.underline), uint8_t(f.strikeOut),
                              f.charSet,         f.outPrecision,       f.clipPrecision,
                              f.quality,         f.pitchAndFamily};
    putBytes(flags, 8);
    for (size_t k = 0; k < 32; ++k) put16(k < f.faceName.size() ? uint16_t(f.faceName[k]) : 0);
    out_.resize(out_.size() + 320 - 92, 0);  // full name, style, version ... panose: none
    endRecord();
    selectHandle(h);
    selected_.font = h;
    dropUnused();
    return previous;
}

// ---- attributes ------------------------------------------------------------------------------

void MetafileRecorder::setTextColor(uint32_t argb) {
    DeviceContext::setTextColor(argb);
    writeRecord(emr::setTextColor, {colorRefOfArgb(argb)});
}

void MetafileRecorder::setBkColor(uint32_t argb) {
    DeviceContext::setBkColor(argb);
    writeRecord(emr::setBkColor, {colorRefOfArgb(argb)});
}

void MetafileRecorder::setBkMode(int32_t mode) {
    DeviceContext::setBkMode(mode);
    writeRecord(emr::setBkMode, {uint32_t(mode)});
}

void MetafileRecorder::setPolyFillMode(int32_t mode) {
    DeviceContext::setPolyFillMode(mode);
    writeRecord(emr::setPolyFillMode, {uint32_t(mode)});
}

void MetafileRecorder::setArcDirection(int32_t direction) {
    DeviceContext::setArcDirection(direction);
    writeRecord(emr::setArcDirection, {uint32_t(direction)});
}

uint32_t MetafileRecorder::setTextAlign(uint32_t align) {
    uint32_t previous = DeviceContext::setTextAlign(align);
    writeRecord(emr::setTextAlign, {align});
    return previous;
}

int32_t MetafileRecorder::setGraphicsMode(int32_t mode) {
    // Metafiles play in the advanced mode; the mode itself is not a record.
    return DeviceContext::setGraphicsMode(mode);
}

bool MetafileRecorder::setWorldTransform(const TxForm& x) {
    if (!DeviceContext::setWorldTransform(x)) return false;
    beginRecord(emr::setWorldTransform);
    putBytes(&x, 24);
    endRecord();
    return true;
}

bool MetafileRecorder::modifyWorldTransform(const TxForm& x, int32_t mode) {
    if (!DeviceContext::modifyWorldTransform(x, mode)) return false;
    beginRecord(emr::modifyWorldTransform);
    putBytes(&x, 24);
    put32(uint32_t(mode));
    endRecord();
    return true;
}

void MetafileRecorder::setMapMode(int32_t mode) {
    DeviceContext::setMapMode(mode);
    writeRecord(emr::setMapMode, {uint32_t(mode)});
}

void MetafileRecorder::setWindowOrg(int32_t x, int32_t y) {
    DeviceContext::setWindowOrg(x, y);
    writeRecord(emr::setWindowOrgEx, {uint32_t(x), uint32_t(y)});
}

bool MetafileRecorder::setWindowExt(int32_t x, int32_t y) {
    if (!DeviceContext::setWindowExt(x, y)) return false;
    writeRecord(emr::setWindowExtEx, {uint32_t(x), uint32_t(y)});
    return true;
}

void MetafileRecorder::setViewportOrg(int32_t x, int32_t y) {
    DeviceContext::setViewportOrg(x, y);
    writeRecord(emr::setViewportOrgEx, {uint32_t(x), uint32_t(y)});
}

bool MetafileRecorder::setViewportExt(int32_t x, int32_t y) {
    if (!DeviceContext::setViewportExt(x, y)) return false;
    writeRecord(emr::setViewportExtEx, {uint32_t(state_.viewportExt.X), uint32_t(state_.viewportExt.Y)});
    return true;
}

int32_t MetafileRecorder::saveDC() {
    const int32_t depth = DeviceContext::saveDC();
    if (depth == 0) return 0;
    writeRecord(emr::saveDC, {});
    savedSelections_.push_back(selected_);
    return depth;
}

bool MetafileRecorder::restoreDC(int32_t level) {
    const int32_t depth = saveDepth();
    if (!DeviceContext::restoreDC(level)) return false;
    const int32_t popped = depth - saveDepth();
    writeRecord(emr::restoreDC, {uint32_t(-popped)});
    selected_ = savedSelections_[savedSelections_.size() - size_t(popped)];
    savedSelections_.resize(savedSelections_.size() - size_t(popped));
    dropUnused();
    return true;
}

void MetafileRecorder::selectClipRects(const std::vector<TRect>& rects) {
    DeviceContext::selectClipRects(rects);
    const std::vector<TRect>& clip = clipRects();
    beginRecord(emr::extSelectClipRgn);
    TRect bound{0, 0, 0, 0};
    if (!clip.empty()) {
        bound = clip.front();
        for (const TRect& c : clip)
            bound = {std::min(bound.Left, c.Left), std::min(bound.Top, c.Top), std::max(bound.Right, c.Right),
                     std::max(bound.Bottom, c.Bottom)};
    }
    put32(uint32_t(32 + 16 * clip.size()));
    put32(regionCopyMode);
    put32(32);  // RGNDATAHEADER
    put32(1);  // rectangles
    put32(uint32_t(clip.size()));
    put32(uint32_t(16 * clip.size()));
    putRect(bound);
    for (const TRect& c : clip) putRect(c);
    endRecord();
}

void MetafileRecorder::setClipRect(const TRect& r) { selectClipRects({r}); }

void MetafileRecorder::clearClip() {
    DeviceContext::clearClip();
    writeRecord(emr::extSelectClipRgn, {0, regionCopyMode});
}

void MetafileRecorder::intersectClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    DeviceContext::intersectClipRect(left, top, right, bottom);
    beginRecord(emr::intersectClipRect);
    putRect(TRect{left, top, right, bottom});
    endRecord();
}

// ---- drawing ---------------------------------------------------------------------------------

void MetafileRecorder::moveTo(int32_t x, int32_t y) {
    DeviceContext::moveTo(x, y);
    writeRecord(emr::moveToEx, {uint32_t(x), uint32_t(y)});
}

bool MetafileRecorder::lineTo(int32_t x, int32_t y) {
    const TPoint pts[2] = {currentPosition(), {x, y}};
    addBounds(pts, 2, true);
    state_.position = {x, y};
    writeRecord(emr::lineTo, {uint32_t(x), uint32_t(y)});
    return true;
}

void MetafileRecorder::endPointRecord(const TPoint* points, int32_t count, bool small) {
    for (int32_t i = 0; i < count; ++i) {
        if (small) {
            put16(uint16_t(points[i].X));
            put16(uint16_t(points[i].Y));
        } else {
            put32(uint32_t(points[i].X));
            put32(uint32_t(points[i].Y));
        }
    }
    endRecord();
    addBounds(points, count, true);
}

bool MetafileRecorder::writePoints(uint32_t type16, uint32_t type32, const TPoint* points, int32_t count) {
    if (!points || count <= 0) return false;
    const bool small = fitsInt16(points, count);
    beginRecord(small ? type16 : type32);
    putRect(boundsOf(points, count, true));
    put32(uint32_t(count));
    endPointRecord(points, count, small);
    return true;
}

bool MetafileRecorder::writePolyPoints(uint32_t type16, uint32_t type32, const TPoint* points, const int32_t* counts,
                                       int32_t polys) {
    if (!points || !counts || polys <= 0) return false;
    int64_t total = 0;
    for (int32_t k = 0; k < polys; ++k) {
        if (counts[k] < 0) return false;
        total += counts[k];
    }
    if (total > 0x3FFFFFFF) return false;
    const int32_t n = int32_t(total);
    const bool small = fitsInt16(points, n);
    beginRecord(small ? type16 : type32);
    putRect(boundsOf(points, n, true));
    put32(uint32_t(polys));
    put32(uint32_t(n));
    for (int32_t k = 0; k < polys; ++k) put32(uint32_t(counts[k]));
    endPointRecord(points, n, small);
    return true;
}

bool MetafileRecorder::polyline(const TPoint* points, int32_t count) {
    return count >= 2 && writePoints(emr::polyline16, emr::polyline, points, count);
}

bool MetafileRecorder::polylineTo(const TPoint* points, int32_t count) {
    if (!writePoints(emr::polylineTo16, emr::polylineTo, points, count)) return false;
    const TPoint from = currentPosition();
    addBounds(&from, 1, true);
    state_.position = points[count - 1];
    return true;
}

bool MetafileRecorder::polygon(const TPoint* points, int32_t count) {
    return count >= 2 && writePoints(emr::polygon16, emr::polygon, points, count);
}

bool MetafileRecorder::polyPolygon(const TPoint* points, const int32_t* counts, int32_t polygons) {
    return writePolyPoints(emr::polyPolygon16, emr::polyPolygon, points, counts, polygons);
}

bool MetafileRecorder::polyPolyline(const TPoint* points, const int32_t* counts, int32_t polylines) {
    return writePolyPoints(emr::polyPolyline16, emr::polyPolyline, points, counts, polylines);
}

bool MetafileRecorder::polyBezier(const TPoint* points, int32_t count) {
    if (count < 4 || (count - 1) % 3 != 0) return false;
    return writePoints(emr::polyBezier16, emr::polyBezier, points, count);
}

bool MetafileRecorder::polyBezierTo(const TPoint* points, int32_t count) {
    if (count < 3 || count % 3 != 0) return false;
    if (!writePoints(emr::polyBezierTo16, emr::polyBezierTo, points, count)) return false;
    const TPoint from = currentPosition();
    addBounds(&from, 1, true);
    state_.position = points[count - 1];
    return true;
}

void MetafileRecorder::writeBox(uint32_t type, const TRect& box, const TPoint* ends) {
    beginRecord(type);
    putRect(box);
    if (ends) {
        put32(uint32_t(ends[0].X));
        put32(uint32_t(ends[0].Y));
        put32(uint32_t(ends[1].X));
        put32(uint32_t(ends[1].Y));
    }
    endRecord();
    const TPoint corners[4] = {
        {box.Left, box.Top}, {box.Right, box.Top}, {box.Right, box.Bottom}, {box.Left, box.Bottom}};
    addBounds(corners, 4, true);
}

bool MetafileRecorder::rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    writeBox(emr::rectangle, TRect{left, top, right, bottom}, nullptr);
    return true;
}

bool MetafileRecorder::ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    writeBox(emr::ellipse, TRect{left, top, right, bottom}, nullptr);
    return true;
}

bool MetafileRecorder::arc(const TRect& box, TPoint start, TPoint end) {
    const TPoint ends[2] = {start, end};
    writeBox(emr::arc, box, ends);
    return true;
}

bool MetafileRecorder::chord(const TRect& box, TPoint start, TPoint end) {
    const TPoint ends[2] = {start, end};
    writeBox(emr::chord, box, ends);
    return true;
}

bool MetafileRecorder::pie(const TRect& box, TPoint start, TPoint end) {
    const TPoint ends[2] = {start, end};
    writeBox(emr::pie, box, ends);
    return true;
}

bool MetafileRecorder::patBlt(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rop) {
    if (rop != ropPatCopy && rop != ropBlackness && rop != ropWhiteness) return false;
    const TPoint corners[2] = {{x, y}, {roundHeld(double(x) + width - 1), roundHeld(double(y) + height - 1)}};
    beginRecord(emr::bitBlt);
    putRect(boundsOf(corners, 2, false));
    put32(uint32_t(x));
    put32(uint32_t(y));
    put32(uint32_t(width));
    put32(uint32_t(height));
    put32(rop);
    put32(0);
    put32(0);
    const TxForm identity;
    putBytes(&identity, 24);
    put32(0);  // background colour of the source
    put32(0);  // usage
    put32(0);  // no bitmap info
    put32(0);
    put32(0);  // no bits
    put32(0);
    endRecord();
    addBounds(corners, 2, false);
    return true;
}

bool MetafileRecorder::fillRect(const TRect& r, const Brush& brush) {
    if (brush.isNull() || brush.style != brushSolid) return true;
    const Brush previous = selectBrush(brush);
    patBlt(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top, ropPatCopy);
    selectBrush(previous);
    return true;
}

bool MetafileRecorder::extTextOut(int32_t x, int32_t y, uint32_t options, const TRect* rect, const char16_t* text,
                                  int32_t count, const int32_t* dx) {
    if (count < 0 || (count > 0 && !text)) return false;
    // The advances are recorded so that the text plays back as it was laid out here.
    std::vector<int32_t> advances;
    if (dx) {
        advances.assign(dx, dx + count);
    } else if (options & textOutGlyphIndex) {
        FontInstance* fi = fontInstance();
        for (int32_t i = 0; i < count; ++i)
            advances.push_back(fi ? ((fi->glyphAdvance(text[i]) + 32) >> 6) + charExtra() : 0);
    } else {
        characterAdvances(text, count, advances);
    }
    GlyphRun run;
    const TPoint before = currentPosition();
    if (!layoutRun(x, y, options, text, count, advances.empty() ? nullptr : advances.data(), run)) return false;
    (void)before;
    // The bounds: the cell of the text.
    TextMetrics tm;
    TRect bounds{0, 0, -1, -1};
    if (textMetrics(tm) && run.width > 0) {
        double l = 1e300, t = 1e300, r = -1e300, b = -1e300;
        for (TcoP c : {TcoP{0, double(-tm.ascent)}, TcoP{run.width, double(-tm.ascent)},
                       TcoP{run.width, double(tm.descent)}, TcoP{0, double(tm.descent)}}) {
            double px = run.origin.x + c.x * run.m11 + c.y * run.m21, py = run.origin.y + c.x * run.m12 + c.y * run.m22;
            l = std::min(l, px), t = std::min(t, py), r = std::max(r, px), b = std::max(b, py);
        }
        addDeviceBounds(l, t, r, b);
        bounds = TRect{roundHeld(std::floor(l)), roundHeld(std::floor(t)), roundHeld(std::ceil(r)),
                       roundHeld(std::ceil(b))};
    }
    beginRecord(emr::extTextOutW);
    putRect(bounds);
    put32(uint32_t(graphicsMode()));
    const float ex = graphicsMode() == gmCompatible && reference_.horzRes > 0
        ? float(reference_.horzSize * 100.0 / reference_.horzRes)
        : 0.0f;
    const float ey = graphicsMode() == gmCompatible && reference_.vertRes > 0
        ? float(reference_.vertSize * 100.0 / reference_.vertRes)
        : 0.0f;
    putBytes(&ex, 4);
    putBytes(&ey, 4);
    put32(uint32_t(x));
    put32(uint32_t(y));
    put32(uint32_t(count));
    const uint32_t offString = 76;
    const uint32_t stringBytes = (uint32_t(count) * 2 + 3) & ~3u;
    put32(count > 0 ? offString : 0);
    put32(options & (textOutOpaque | textOutClipped | textOutGlyphIndex));
    putRect(rect ? *rect : TRect{0, 0, -1, -1});
    put32(count > 0 ? offString + stringBytes : 0);
    for (int32_t i = 0; i < count; ++i) put16(uint16_t(text[i]));
    pad4();
    for (int32_t i = 0; i < count; ++i) put32(uint32_t(advances[size_t(i)]));
    endRecord();
    return true;
}

bool MetafileRecorder::stretchPixels(int32_t x, int32_t y, int32_t width, int32_t height, const ArgbImage& image,
                                     int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight) {
    if (!image.pixels || image.width <= 0 || image.height <= 0 || srcWidth <= 0 || srcHeight <= 0) return false;
    if (srcX < 0 || srcY < 0 || srcWidth > image.width - srcX || srcHeight > image.height - srcY) return false;
    // Only the part shown is stored.
    const uint32_t* first = image.pixels + ptrdiff_t(srcY) * image.stride + srcX;
    bool translucent = false;
    for (int32_t row = 0; row < srcHeight && !translucent; ++row)
        for (int32_t col = 0; col < srcWidth; ++col)
            if ((first[ptrdiff_t(row) * image.stride + col] >> 24) != 255) {
                translucent = true;
                break;
            }
    std::vector<uint8_t> info, bits;
    encodeDib32(first, srcWidth, srcHeight, image.stride, translucent, info, bits);
    const TPoint corners[2] = {{x, y}, {roundHeld(double(x) + width - 1), roundHeld(double(y) + height - 1)}};
    if (translucent) {
        const uint32_t fixed = 108;
        beginRecord(emr::alphaBlend);
        putRect(boundsOf(corners, 2, false));
        put32(uint32_t(x));
        put32(uint32_t(y));
        put32(uint32_t(width));
        put32(uint32_t(height));
        put32(0x01FF0000);  // source over, constant alpha 255, per-pixel alpha
        put32(0);
        put32(0);
        const TxForm identity;
        putBytes(&identity, 24);
        put32(0);
        put32(dibRgbColors);
        put32(fixed);
        put32(uint32_t(info.size()));
        put32(fixed + uint32_t(info.size()));
        put32(uint32_t(bits.size()));
        put32(uint32_t(srcWidth));
        put32(uint32_t(srcHeight));
    } else {
        const uint32_t fixed = 80;
        beginRecord(emr::stretchDIBits);
        putRect(boundsOf(corners, 2, false));
        put32(uint32_t(x));
        put32(uint32_t(y));
        put32(0);
        put32(0);
        put32(uint32_t(srcWidth));
        put32(uint32_t(srcHeight));
        put32(fixed);
        put32(uint32_t(info.size()));
        put32(fixed + uint32_t(info.size()));
        put32(uint32_t(bits.size()));
        put32(dibRgbColors);
        put32(ropSrcCopy);
        put32(uint32_t(width));
        put32(uint32_t(height));
    }
    putBytes(info.data(), info.size());
    putBytes(bits.data(), bits.size());
    endRecord();
    addBounds(corners, 2, false);
    return true;
}

}  // namespace trevix
