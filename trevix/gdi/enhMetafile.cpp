#include "trevix/gdi/enhMetafile.h"
#include "trevix/foundation/byteOrder.h"
#include "trevix/geometry/vxGeomTRect.h"
#include "trevix/geometry/vxGeomVec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "trevix/gdi/dib.h"

namespace trevix {

namespace {

constexpr uint32_t rgnAnd = 1;
constexpr uint32_t rgnCopy = 5;

LogFont readLogFont(const uint8_t* p) {
    LogFont f;
    f.height = readLeI32(p);
    f.width = readLeI32(p + 4);
    f.escapement = readLeI32(p + 8);
    f.orientation = readLeI32(p + 12);
    f.weight = readLeI32(p + 16);
    f.italic = p[20] != 0;
    f.underline = p[21] != 0;
    f.strikeOut = p[22] != 0;
    f.charSet = p[23];
    f.outPrecision = p[24];
    f.clipPrecision = p[25];
    f.quality = p[26];
    f.pitchAndFamily = p[27];
    for (int k = 0; k < 32; ++k) {
        char16_t c = char16_t(p[28 + 2 * k] | p[29 + 2 * k] << 8);
        if (c == 0) break;
        f.faceName.push_back(c);
    }
    if (f.faceName.size() > 31) f.faceName.resize(31);
    return f;
}

}  // namespace

// ---- the metafile ----------------------------------------------------------------------------

bool readEmfHeader(const uint8_t* bits, size_t size, EmfHeader& h) {
    if (!bits || size < 88) return false;
    if (readLe32(bits) != emr::header) return false;
    const uint32_t recordSize = readLe32(bits + 4);
    if (recordSize < 88 || recordSize > size) return false;
    h.bounds = {readLeI32(bits + 8), readLeI32(bits + 12), readLeI32(bits + 16), readLeI32(bits + 20)};
    h.frame = {readLeI32(bits + 24), readLeI32(bits + 28), readLeI32(bits + 32), readLeI32(bits + 36)};
    h.signature = readLe32(bits + 40);
    h.version = readLe32(bits + 44);
    h.bytes = readLe32(bits + 48);
    h.records = readLe32(bits + 52);
    h.handles = uint16_t(bits[56] | bits[57] << 8);
    h.descriptionChars = readLe32(bits + 60);
    h.descriptionOffset = readLe32(bits + 64);
    h.palEntries = readLe32(bits + 68);
    h.device = {readLeI32(bits + 72), readLeI32(bits + 76)};
    h.millimeters = {readLeI32(bits + 80), readLeI32(bits + 84)};
    return h.signature == emfSignature;
}

std::shared_ptr<const EnhMetafile> EnhMetafile::fromBits(const uint8_t* bits, size_t size) {
    EmfHeader h;
    if (!readEmfHeader(bits, size, h)) return nullptr;
    if (h.bytes < 88 || h.bytes > size) return nullptr;
    std::shared_ptr<EnhMetafile> m(new EnhMetafile);
    m->bits_.assign(bits, bits + h.bytes);
    m->header_ = h;
    const uint8_t* base = m->bits_.data();
    size_t offset = 0;
    while (offset + 8 <= h.bytes) {
        const uint32_t type = readLe32(base + offset), recordSize = readLe32(base + offset + 4);
        if (recordSize < 8 || recordSize % 4 != 0 || recordSize > h.bytes - offset) return nullptr;
        m->records_.push_back(EmfRecord{type, recordSize, base + offset});
        offset += recordSize;
        if (type == emr::eof) break;
    }
    if (m->records_.empty() || m->records_.front().size < 88) return nullptr;
    return m;
}

std::u16string EnhMetafile::description() const {
    std::u16string d;
    const EmfRecord& r = records_.front();
    const uint64_t off = header_.descriptionOffset, n = header_.descriptionChars;
    if (n == 0 || off < 88 || off + 2 * n > r.size) return d;
    for (uint64_t k = 0; k < n; ++k) d.push_back(char16_t(r.data[off + 2 * k] | r.data[off + 2 * k + 1] << 8));
    return d;
}

std::vector<uint32_t> EnhMetafile::paletteEntries() const {
    std::vector<uint32_t> entries;
    const EmfRecord& last = records_.back();
    if (last.type != emr::eof || last.size < 20) return entries;
    const uint64_t n = readLe32(last.data + 8), off = readLe32(last.data + 12);
    // The entries follow the offset field itself (offset 16) and end before the closing size field.
    if (n == 0 || off < 16 || off + 4 * n > last.size - 4) return entries;
    for (uint64_t k = 0; k < n; ++k) entries.push_back(readLe32(last.data + off + 4 * k) & 0xFFFFFF);
    return entries;
}

// ---- playing ---------------------------------------------------------------------------------

EmfPlayer::EmfPlayer(DeviceContext& dc, const EnhMetafile& metafile) : dc_(dc), metafile_(metafile) {}

EmfPlayer::~EmfPlayer() {
    if (begun_) end();
}

void EmfPlayer::begin(const TRect& destination) {
    if (begun_) end();
    const EmfHeader& h = metafile_.header();
    // The frame in the reference device's pixels.
    double fl = h.bounds.Left, ft = h.bounds.Top, fr = h.bounds.Right, fb = h.bounds.Bottom;
    if (h.millimeters.X > 0 && h.millimeters.Y > 0 && h.device.X > 0 && h.device.Y > 0 &&
        h.frame.Right != h.frame.Left && h.frame.Bottom != h.frame.Top) {
        const double kx = double(h.device.X) / (h.millimeters.X * 100.0);
        const double ky = double(h.device.Y) / (h.millimeters.Y * 100.0);
        fl = h.frame.Left * kx, fr = h.frame.Right * kx, ft = h.frame.Top * ky, fb = h.frame.Bottom * ky;
    }
    if (!std::isfinite(fl) || !std::isfinite(fr) || !std::isfinite(ft) || !std::isfinite(fb)) {
        fl = ft = 0, fr = fb = 1;
    }
    const double sx = fr != fl ? (double(destination.Right) - destination.Left) / (fr - fl) : 1.0;
    const double sy = fb != ft ? (double(destination.Bottom) - destination.Top) / (fb - ft) : 1.0;
    const TM33 place{sx, 0, destination.Left - fl * sx, 0, sy, destination.Top - ft * sy, 0, 0, 1};

    savedPlacement_ = dc_.placement();
    const TM33 caller = dc_.logicalToDeviceMap();
    savedLevel_ = dc_.saveDC();
    baseHasClip_ = dc_.hasClip();
    baseClip_ = dc_.clipRects();
    // The records start from a fresh state inside the caller's clip and placement.
    dc_.selectPen(stockBlackPen());
    dc_.selectBrush(stockWhiteBrush());
    dc_.selectFont(stockSystemFont());
    dc_.setTextColor(0xFF000000);
    dc_.setBkColor(0xFFFFFFFF);
    dc_.setBkMode(bkOpaque);
    dc_.setPolyFillMode(fillAlternate);
    dc_.setArcDirection(arcCounterClockwise);
    dc_.setTextAlign(textAlignTop);
    dc_.setCharExtra(0);
    dc_.setGraphicsMode(gmAdvanced);
    dc_.setWorldTransform(TxForm{});
    dc_.setMapMode(mmText);
    dc_.setWindowOrg(0, 0);
    dc_.setViewportOrg(0, 0);
    dc_.moveTo(0, 0);
    dc_.setPlacement(m33Then(place, caller));
    objects_.assign(std::max<size_t>(h.handles, 1), std::monostate{});
    begun_ = true;
}

void EmfPlayer::end() {
    if (!begun_) return;
    dc_.restoreDC(savedLevel_);
    dc_.setPlacement(savedPlacement_);
    objects_.clear();
    begun_ = false;
}

bool EmfPlayer::selectObject(uint32_t index) {
    if (index & 0x80000000) {
        switch (index & 0x7FFFFFFF) {
            case 0: dc_.selectBrush(stockWhiteBrush()); return true;
            case 1: dc_.selectBrush(Brush{brushSolid, 0xFFC0C0C0, 0}); return true;
            case 2: dc_.selectBrush(Brush{brushSolid, 0xFF808080, 0}); return true;
            case 3: dc_.selectBrush(Brush{brushSolid, 0xFF404040, 0}); return true;
            case 4: dc_.selectBrush(Brush{brushSolid, 0xFF000000, 0}); return true;
            case 5: dc_.selectBrush(stockNullBrush()); return true;
            case 6: dc_.selectPen(Pen{penSolid, 0, 0xFFFFFFFF, false}); return true;
            case 7: dc_.selectPen(stockBlackPen()); return true;
            case 8: dc_.selectPen(stockNullPen()); return true;
            case 10:
            case 11:
            case 12:
            case 13:
            case 14:
            case 16:
            case 17: dc_.selectFont(stockSystemFont()); return true;
            default: return false;
        }
    }
    if (index >= objects_.size()) return false;
    const Object& o = objects_[index];
    if (const Pen* p = std::get_if<Pen>(&o))
        dc_.selectPen(*p);
    else if (const Brush* b = std::get_if<Brush>(&o))
        dc_.selectBrush(*b);
    else if (const LogFont* f = std::get_if<LogFont>(&o))
        dc_.selectFont(*f);
    else
        return false;
    return true;
}

namespace {

// The points of a poly record: bounds (16 bytes), a count, then 16- or 32-bit points from offset.
bool readPoints(const EmfFields& f, uint32_t offset, uint64_t count, bool small, std::vector<TPoint>& pts) {
    const uint64_t each = small ? 4 : 8;
    if (!f.has(offset, count * each)) return false;
    pts.resize(size_t(count));
    for (uint64_t k = 0; k < count; ++k) {
        const uint8_t* q = f.r.data + offset + k * each;
        pts[size_t(k)] = small ? TPoint{readLeI16(q), readLeI16(q + 2)} : TPoint{readLeI32(q), readLeI32(q + 4)};
    }
    return true;
}

}  // namespace

bool EmfPlayer::playImage(const EmfRecord& r) {
    const EmfFields f{r};
    int32_t xDest, yDest, cxDest, cyDest, xSrc, ySrc, cxSrc, cySrc;
    uint32_t rop, offBmi, cbBmi, offBits, cbBits;
    bool alpha = false;
    switch (r.type) {
        case emr::bitBlt:
        case emr::stretchBlt:
        case emr::alphaBlend:
            if (!f.has(0, r.type == emr::bitBlt ? 100 : 108)) return false;
            xDest = f.i32(24), yDest = f.i32(28), cxDest = f.i32(32), cyDest = f.i32(36), rop = f.u32(40);
            xSrc = f.i32(44), ySrc = f.i32(48);
            offBmi = f.u32(84), cbBmi = f.u32(88), offBits = f.u32(92), cbBits = f.u32(96);
            cxSrc = r.type == emr::bitBlt ? cxDest : f.i32(100);
            cySrc = r.type == emr::bitBlt ? cyDest : f.i32(104);
            if (r.type == emr::alphaBlend) {
                alpha = ((rop >> 24) & 1) != 0;  // AC_SRC_ALPHA
                rop = ropSrcCopy;
            }
            if (cbBmi == 0 || cbBits == 0) return dc_.patBlt(xDest, yDest, cxDest, cyDest, rop);
            break;
        case emr::stretchDIBits:
            if (!f.has(0, 80)) return false;
            xDest = f.i32(24), yDest = f.i32(28), xSrc = f.i32(32), ySrc = f.i32(36), cxSrc = f.i32(40),
            cySrc = f.i32(44);
            offBmi = f.u32(48), cbBmi = f.u32(52), offBits = f.u32(56), cbBits = f.u32(60), rop = f.u32(68);
            cxDest = f.i32(72), cyDest = f.i32(76);
            if (cbBmi == 0 || cbBits == 0) return dc_.patBlt(xDest, yDest, cxDest, cyDest, rop);
            break;
        case emr::setDIBitsToDevice:
            if (!f.has(0, 76)) return false;
            xDest = f.i32(24), yDest = f.i32(28), xSrc = f.i32(32), ySrc = f.i32(36), cxSrc = f.i32(40),
            cySrc = f.i32(44);
            offBmi = f.u32(48), cbBmi = f.u32(52), offBits = f.u32(56), cbBits = f.u32(60);
            cxDest = cxSrc, cyDest = cySrc, rop = ropSrcCopy;
            break;
        default: return false;
    }
    if (rop != ropSrcCopy) return false;
    if (!f.has(offBmi, cbBmi) || !f.has(offBits, cbBits)) return false;
    DibImage image;
    if (!decodeDib(r.data + offBmi, cbBmi, r.data + offBits, cbBits, image, alpha, alpha)) return false;
    ArgbImage view{image.pixels.data(), image.width, image.height, image.width};
    // Source rows count from the bottom of a bottom-up bitmap as stored; the image is top-down.
    TbitmapInfoHeader h;
    readInfoHeader(r.data + offBmi, cbBmi, h);
    int32_t sy = ySrc;
    if (h.biHeight > 0 && r.type != emr::setDIBitsToDevice) sy = image.height - ySrc - cySrc;
    if (r.type == emr::setDIBitsToDevice && h.biHeight > 0) sy = image.height - ySrc - cySrc;
    return dc_.stretchPixels(xDest, yDest, cxDest, cyDest, view, xSrc, sy, cxSrc, cySrc);
}

bool EmfPlayer::playText(const EmfRecord& r) {
    const EmfFields f{r};
    if (!f.has(0, 76)) return false;
    const int32_t x = f.i32(36), y = f.i32(40);
    const uint32_t nChars = f.u32(44), offString = f.u32(48), options = f.u32(52);
    const TRect rect = f.rect(56);
    const uint32_t offDx = f.u32(72);
    const bool wide = r.type == emr::extTextOutW;
    if (nChars > r.size || !f.has(offString, uint64_t(nChars) * (wide ? 2 : 1))) return false;
    std::u16string text;
    text.reserve(nChars);
    for (uint32_t k = 0; k < nChars; ++k) {
        const uint8_t* q = r.data + offString + (wide ? 2 * k : k);
        text.push_back(wide ? char16_t(q[0] | q[1] << 8) : char16_t(q[0]));
    }
    std::vector<int32_t> dx;
    const uint32_t step = (options & 0x2000) ? 8 : 4;  // ETO_PDY: x and y advances
    if (offDx != 0 && nChars > 0 && f.has(offDx, uint64_t(nChars) * step)) {
        dx.resize(nChars);
        for (uint32_t k = 0; k < nChars; ++k) dx[k] = f.i32(offDx + k * step);
    }
    const bool hasRect = rect.Right > rect.Left && rect.Bottom > rect.Top;
    const uint32_t drawOptions = options & (textOutOpaque | textOutClipped | textOutGlyphIndex);
    return dc_.extTextOut(x, y, drawOptions, hasRect ? &rect : nullptr, text.data(), int32_t(nChars),
                          dx.empty() ? nullptr : dx.data());
}

bool EmfPlayer::playRecord(const EmfRecord& r) {
    if (!begun_ || !r.data || r.size < 8) return false;
    const EmfFields f{r};
    std::vector<TPoint> pts;
    switch (r.type) {
        case emr::header:
        case emr::eof:
        case emr::gdiComment:
        case emr::setIcmMode:
        case emr::setStretchBltMode: return true;
        case emr::setWindowExtEx: return f.has(8, 8) && dc_.setWindowExt(f.i32(8), f.i32(12));
        case emr::setWindowOrgEx:
            if (!f.has(8, 8)) return false;
            dc_.setWindowOrg(f.i32(8), f.i32(12));
            return true;
        case emr::setViewportExtEx: return f.has(8, 8) && dc_.setViewportExt(f.i32(8), f.i32(12));
        case emr::setViewportOrgEx:
            if (!f.has(8, 8)) return false;
            dc_.setViewportOrg(f.i32(8), f.i32(12));
            return true;
        case emr::setMapMode:
            if (!f.has(8, 4)) return false;
            dc_.setMapMode(f.i32(8));
            return true;
        case emr::setBkMode:
            if (!f.has(8, 4)) return false;
            dc_.setBkMode(f.i32(8));
            return true;
        case emr::setPolyFillMode:
            if (!f.has(8, 4)) return false;
            dc_.setPolyFillMode(f.i32(8));
            return true;
        case emr::setTextAlign:
            if (!f.has(8, 4)) return false;
            dc_.setTextAlign(f.u32(8));
            return true;
        case emr::setTextColor:
            if (!f.has(8, 4)) return false;
            dc_.setTextColor(argbOfColorRef(f.u32(8)));
            return true;
        case emr::setBkColor:
            if (!f.has(8, 4)) return false;
            dc_.setBkColor(argbOfColorRef(f.u32(8)));
            return true;
        case emr::setArcDirection:
            if (!f.has(8, 4)) return false;
            dc_.setArcDirection(f.i32(8));
            return true;
        case emr::moveToEx:
            if (!f.has(8, 8)) return false;
            dc_.moveTo(f.i32(8), f.i32(12));
            return true;
        case emr::lineTo: return f.has(8, 8) && dc_.lineTo(f.i32(8), f.i32(12));
        case emr::saveDC: dc_.saveDC(); return true;
        case emr::restoreDC: {
            if (!f.has(8, 4)) return false;
            // Only levels the metafile saved itself; the caller's state stays out of reach.
            const int32_t level = f.i32(8);
            if (level >= 0 || dc_.saveDepth() + level < savedLevel_) return false;
            return dc_.restoreDC(level);
        }
        case emr::setWorldTransform: return f.has(8, 24) && dc_.setWorldTransform(f.xform(8));
        case emr::modifyWorldTransform: return f.has(8, 28) && dc_.modifyWorldTransform(f.xform(8), f.i32(32));
        case emr::selectObject: return f.has(8, 4) && selectObject(f.u32(8));
        case emr::deleteObject:
            if (!f.has(8, 4)) return false;
            if (f.u32(8) < objects_.size()) objects_[f.u32(8)] = std::monostate{};
            return true;
        case emr::createPen: {
            if (!f.has(8, 20)) return false;
            const uint32_t h = f.u32(8);
            if (h == 0 || h >= objects_.size()) return false;
            objects_[h] = Pen{f.u32(12), f.i32(16), argbOfColorRef(f.u32(24)), false};
            return true;
        }
        case emr::extCreatePen: {
            if (!f.has(8, 44)) return false;
            const uint32_t h = f.u32(8);
            if (h == 0 || h >= objects_.size()) return false;
            const uint32_t style = f.u32(28);
            const bool geometric = (style & penGeometric) != 0;
            objects_[h] = Pen{style, geometric ? f.i32(32) : 0, argbOfColorRef(f.u32(40)), true};
            return true;
        }
        case emr::createBrushIndirect: {
            if (!f.has(8, 16)) return false;
            const uint32_t h = f.u32(8);
            if (h == 0 || h >= objects_.size()) return false;
            const uint32_t style = f.u32(12);
            // Hatched brushes paint in their colour here.
            objects_[h] =
                style == brushNull ? stockNullBrush() : Brush{brushSolid, argbOfColorRef(f.u32(16)), f.u32(20)};
            return true;
        }
        case emr::extCreateFontIndirectW: {
            if (!f.has(8, 4 + 92)) return false;
            const uint32_t h = f.u32(8);
            if (h == 0 || h >= objects_.size()) return false;
            objects_[h] = readLogFont(r.data + 12);
            return true;
        }
        case emr::polygon16:
        case emr::polygon:
        case emr::polyline16:
        case emr::polyline:
        case emr::polylineTo16:
        case emr::polylineTo:
        case emr::polyBezier16:
        case emr::polyBezier:
        case emr::polyBezierTo16:
        case emr::polyBezierTo: {
            if (!f.has(8, 20)) return false;
            const bool small = r.type >= emr::polyBezier16;
            if (!readPoints(f, 28, f.u32(24), small, pts)) return false;
            const int32_t n = int32_t(pts.size());
            switch (r.type) {
                case emr::polygon16:
                case emr::polygon: return dc_.polygon(pts.data(), n);
                case emr::polyline16:
                case emr::polyline: return dc_.polyline(pts.data(), n);
                case emr::polylineTo16:
                case emr::polylineTo: return dc_.polylineTo(pts.data(), n);
                case emr::polyBezier16:
                case emr::polyBezier: return dc_.polyBezier(pts.data(), n);
                default: return dc_.polyBezierTo(pts.data(), n);
            }
        }
        case emr::polyPolygon16:
        case emr::polyPolygon:
        case emr::polyPolyline16:
        case emr::polyPolyline: {
            if (!f.has(8, 24)) return false;
            const bool small = r.type == emr::polyPolygon16 || r.type == emr::polyPolyline16;
            const uint64_t polys = f.u32(24), total = f.u32(28);
            if (polys == 0 || !f.has(32, polys * 4)) return false;
            std::vector<int32_t> counts(static_cast<size_t>(polys), 0);
            uint64_t sum = 0;
            for (uint64_t k = 0; k < polys; ++k) {
                counts[size_t(k)] = f.i32(uint32_t(32 + 4 * k));
                if (counts[size_t(k)] < 0) return false;
                sum += uint64_t(counts[size_t(k)]);
            }
            if (sum != total || !readPoints(f, uint32_t(32 + 4 * polys), total, small, pts)) return false;
            if (r.type == emr::polyPolygon16 || r.type == emr::polyPolygon)
                return dc_.polyPolygon(pts.data(), counts.data(), int32_t(polys));
            return dc_.polyPolyline(pts.data(), counts.data(), int32_t(polys));
        }
        case emr::rectangle: return f.has(8, 16) && dc_.rectangle(f.i32(8), f.i32(12), f.i32(16), f.i32(20));
        case emr::ellipse: return f.has(8, 16) && dc_.ellipse(f.i32(8), f.i32(12), f.i32(16), f.i32(20));
        case emr::arc:
        case emr::chord:
        case emr::pie: {
            if (!f.has(8, 32)) return false;
            const TRect box = f.rect(8);
            const TPoint a{f.i32(24), f.i32(28)}, b{f.i32(32), f.i32(36)};
            if (r.type == emr::arc) return dc_.arc(box, a, b);
            if (r.type == emr::chord) return dc_.chord(box, a, b);
            return dc_.pie(box, a, b);
        }
        case emr::intersectClipRect:
            if (!f.has(8, 16)) return false;
            dc_.intersectClipRect(f.i32(8), f.i32(12), f.i32(16), f.i32(20));
            return true;
        case emr::extSelectClipRgn: {
            if (!f.has(8, 8)) return false;
            const uint32_t cb = f.u32(8), mode = f.u32(12);
            // The clip the player started with bounds everything the metafile selects.
            auto select = [&](const std::vector<TRect>& rects) {
                if (!baseHasClip_) return dc_.selectClipRects(rects);
                std::vector<TRect> cut;
                for (const TRect& c : baseClip_)
                    for (const TRect& q : rects) {
                        TRect i = tRectIntersection(c, q);
                        if (!tRectIsEmpty(i)) cut.push_back(i);
                    }
                dc_.selectClipRects(cut);
            };
            if (cb == 0) {
                if (mode != rgnCopy) return false;
                if (baseHasClip_)
                    dc_.selectClipRects(baseClip_);
                else
                    dc_.clearClip();
                return true;
            }
            if (!f.has(16, 32) || !f.has(16, cb) || cb < 32) return false;
            const uint64_t n = f.u32(16 + 8);
            if (!f.has(48, n * 16) || n * 16 + 32 > cb) return false;
            const TM33 place = dc_.placement();
            std::vector<TRect> rects;
            for (uint64_t k = 0; k < n; ++k) {
                const TRect q = f.rect(uint32_t(48 + 16 * k));
                TcoP a = m33Map(place, q.Left, q.Top), b = m33Map(place, q.Right, q.Bottom);
                TRect d{int32_t(std::lround(std::min(a.x, b.x))), int32_t(std::lround(std::min(a.y, b.y))),
                        int32_t(std::lround(std::max(a.x, b.x))), int32_t(std::lround(std::max(a.y, b.y)))};
                if (!tRectIsEmpty(d)) rects.push_back(d);
            }
            if (mode == rgnAnd && dc_.hasClip()) {
                std::vector<TRect> cut;
                for (const TRect& c : dc_.clipRects())
                    for (const TRect& q : rects) {
                        TRect i = tRectIntersection(c, q);
                        if (!tRectIsEmpty(i)) cut.push_back(i);
                    }
                dc_.selectClipRects(cut);
                return true;
            }
            if (mode != rgnCopy && mode != rgnAnd) return false;
            select(rects);
            return true;
        }
        case emr::bitBlt:
        case emr::stretchBlt:
        case emr::stretchDIBits:
        case emr::setDIBitsToDevice:
        case emr::alphaBlend: return playImage(r);
        case emr::extTextOutW:
        case emr::extTextOutA: return playText(r);
        default: return false;
    }
}

bool playEnhMetafile(DeviceContext& dc, const EnhMetafile& metafile, const TRect& destination) {
    EmfPlayer player(dc, metafile);
    player.begin(destination);
    for (const EmfRecord& r : metafile.records()) player.playRecord(r);
    player.end();
    dc.flush();
    return true;
}

bool enumEnhMetafile(DeviceContext& dc, const EnhMetafile& metafile, const TRect& destination,
                     const EmfRecordHandler& handler) {
    EmfPlayer player(dc, metafile);
    player.begin(destination);
    bool complete = true;
    for (const EmfRecord& r : metafile.records()) {
        if (!handler(player, r)) {
            complete = false;
            break;
        }
    }
    player.end();
    dc.flush();
    return complete;
}

}  // namespace trevix
