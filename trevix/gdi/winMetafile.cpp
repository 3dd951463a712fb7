#include "trevix/gdi/winMetafile.h"
#include "trevix/foundation/byteOrder.h"

#include <algorithm>
#include <cmath>
#include <bit>
#include <variant>

#include "trevix/gdi/dib.h"

namespace trevix {

namespace {

// WMF record functions.
namespace meta {
constexpr uint16_t eof = 0x0000;
constexpr uint16_t saveDC = 0x001E;
constexpr uint16_t createPalette = 0x00F7;
constexpr uint16_t setBkMode = 0x0102;
constexpr uint16_t setMapMode = 0x0103;
constexpr uint16_t setRop2 = 0x0104;
constexpr uint16_t setPolyFillMode = 0x0106;
constexpr uint16_t setStretchBltMode = 0x0107;
constexpr uint16_t restoreDC = 0x0127;
constexpr uint16_t selectObject = 0x012D;
constexpr uint16_t setTextAlign = 0x012E;
constexpr uint16_t dibCreatePatternBrush = 0x0142;
constexpr uint16_t deleteObject = 0x01F0;
constexpr uint16_t createPatternBrush = 0x01F9;
constexpr uint16_t setBkColor = 0x0201;
constexpr uint16_t setTextColor = 0x0209;
constexpr uint16_t setWindowOrg = 0x020B;
constexpr uint16_t setWindowExt = 0x020C;
constexpr uint16_t lineTo = 0x0213;
constexpr uint16_t moveTo = 0x0214;
constexpr uint16_t offsetClipRgn = 0x0220;
constexpr uint16_t createPenIndirect = 0x02FA;
constexpr uint16_t createFontIndirect = 0x02FB;
constexpr uint16_t createBrushIndirect = 0x02FC;
constexpr uint16_t polygon = 0x0324;
constexpr uint16_t polyline = 0x0325;
constexpr uint16_t excludeClipRect = 0x0415;
constexpr uint16_t intersectClipRect = 0x0416;
constexpr uint16_t ellipse = 0x0418;
constexpr uint16_t rectangle = 0x041B;
constexpr uint16_t setPixel = 0x041F;
constexpr uint16_t roundRect = 0x061C;
constexpr uint16_t patBlt = 0x061D;
constexpr uint16_t textOut = 0x0521;
constexpr uint16_t polyPolygon = 0x0538;
constexpr uint16_t createRegion = 0x06FF;
constexpr uint16_t arc = 0x0817;
constexpr uint16_t pie = 0x081A;
constexpr uint16_t chord = 0x0830;
constexpr uint16_t dibBitBlt = 0x0940;
constexpr uint16_t extTextOut = 0x0A32;
constexpr uint16_t dibStretchBlt = 0x0B41;
constexpr uint16_t stretchDib = 0x0F43;
}  // namespace meta

// The parameters of one WMF record: 16-bit words after the function.
struct Params {
    const uint8_t* p;
    uint64_t words;
    bool has(uint64_t n) const { return n <= words; }
    int16_t s(uint64_t i) const { return readLeI16(p + 2 * i); }
    uint16_t u(uint64_t i) const { return readLe16(p + 2 * i); }
    uint32_t colour(uint64_t i) const { return readLe32(p + 2 * i) & 0xFFFFFF; }
};

// The fields of an EMF record, little-endian, as the recorder writes records it has no call for.
struct EmfFieldWriter {
    std::vector<uint8_t> bytes;
    EmfFieldWriter& u32(uint32_t v) {
        appendLe32(bytes, v);
        return *this;
    }
    EmfFieldWriter& i32(int32_t v) { return u32(uint32_t(v)); }
    // An empty bounds field (the player does not read it).
    EmfFieldWriter& noBounds() { return i32(0).i32(0).i32(-1).i32(-1); }
    EmfFieldWriter& identity() {
        const float one = 1, zero = 0;
        for (float v : {one, zero, zero, one, zero, zero}) u32(std::bit_cast<uint32_t>(v));
        return *this;
    }
};

// A BITBLT of the brush alone (no bitmap) over a rectangle.
EmfFieldWriter brushBlit(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rop) {
    EmfFieldWriter f;
    f.noBounds().i32(x).i32(y).i32(w).i32(h).u32(rop).i32(0).i32(0).identity();
    for (int k = 0; k < 6; ++k) f.u32(0);  // source colour and usage, no bitmap
    return f;
}

bool readWmfHeader(const uint8_t* bits, size_t size) {
    if (!bits || size < 18) return false;
    const uint16_t type = readLe16(bits), headerWords = readLe16(bits + 2), version = readLe16(bits + 4);
    return (type == 1 || type == 2) && headerWords == 9 && (version == 0x0100 || version == 0x0300);
}

}  // namespace

uint16_t placeableChecksum(const PlaceableHeader& h) {
    const uint16_t words[10] = {uint16_t(h.key),      uint16_t(h.key >> 16),     h.handle,           uint16_t(h.left),
                                uint16_t(h.top),      uint16_t(h.right),         uint16_t(h.bottom), h.inch,
                                uint16_t(h.reserved), uint16_t(h.reserved >> 16)};
    uint16_t c = 0;
    for (uint16_t w : words) c ^= w;
    return c;
}

bool readPlaceableHeader(const uint8_t* bits, size_t size, PlaceableHeader& h) {
    if (!bits || size < placeableHeaderSize) return false;
    h.key = readLe32(bits);
    h.handle = readLe16(bits + 4);
    h.left = readLeI16(bits + 6);
    h.top = readLeI16(bits + 8);
    h.right = readLeI16(bits + 10);
    h.bottom = readLeI16(bits + 12);
    h.inch = readLe16(bits + 14);
    h.reserved = readLe32(bits + 16);
    h.checksum = readLe16(bits + 20);
    return h.key == placeableKey && h.checksum == placeableChecksum(h);
}

void writePlaceableHeader(const PlaceableHeader& h, std::vector<uint8_t>& out) {
    appendLe32(out, h.key);
    appendLe16(out, h.handle);
    appendLe16(out, uint16_t(h.left));
    appendLe16(out, uint16_t(h.top));
    appendLe16(out, uint16_t(h.right));
    appendLe16(out, uint16_t(h.bottom));
    appendLe16(out, h.inch);
    appendLe32(out, h.reserved);
    appendLe16(out, placeableChecksum(h));
}

// ---- WMF -> EMF --------------------------------------------------------------------------------

std::shared_ptr<const EnhMetafile> wmfToEmf(const uint8_t* bits, size_t size, int32_t frameWidth, int32_t frameHeight,
                                            const TRect& defaultWindow, int32_t unitsPerInch) {
    if (!readWmfHeader(bits, size)) return nullptr;
    const size_t headerBytes = 18;
    // The window: the first SETWINDOWORG and SETWINDOWEXT records.
    TPoint org{0, 0}, ext{0, 0};
    for (size_t offset = headerBytes; offset + 6 <= size;) {
        const uint64_t words = readLe32(bits + offset);
        const uint16_t fn = readLe16(bits + offset + 4);
        if (words < 3 || words * 2 > size - offset || fn == meta::eof) break;
        if (fn == meta::setWindowOrg && words >= 5) org = {readLeI16(bits + offset + 8), readLeI16(bits + offset + 6)};
        if (fn == meta::setWindowExt && words >= 5) ext = {readLeI16(bits + offset + 8), readLeI16(bits + offset + 6)};
        offset += size_t(words * 2);
    }
    if (ext.X == 0 || ext.Y == 0) {
        const int32_t w = defaultWindow.Right - defaultWindow.Left, h = defaultWindow.Bottom - defaultWindow.Top;
        if (w != 0 && h != 0) {
            org = {defaultWindow.Left, defaultWindow.Top};
            ext = {w, h};
        } else {
            ext = {1000, 1000};
        }
    }
    const DeviceCaps ref = screenDeviceCaps();
    const int64_t boxWidth = int64_t(defaultWindow.Right) - defaultWindow.Left;
    const int64_t boxHeight = int64_t(defaultWindow.Bottom) - defaultWindow.Top;
    if ((frameWidth == 0 || frameHeight == 0) && unitsPerInch > 0 && boxWidth != 0 && boxHeight != 0) {
        // The picture's size as its placeable header gives it.
        frameWidth = int32_t(std::clamp<int64_t>(std::llabs(boxWidth) * 2540 / unitsPerInch, 1, INT32_MAX));
        frameHeight = int32_t(std::clamp<int64_t>(std::llabs(boxHeight) * 2540 / unitsPerInch, 1, INT32_MAX));
    }
    if (frameWidth == 0 || frameHeight == 0) {
        // The window's units taken as the screen's pixels.
        frameWidth = int32_t(std::lround(std::abs(ext.X) * ref.horzSize * 100.0 / ref.horzRes));
        frameHeight = int32_t(std::lround(std::abs(ext.Y) * ref.vertSize * 100.0 / ref.vertRes));
    }
    const TRect frame{0, 0, frameWidth, frameHeight};
    MetafileRecorder rec(ref, &frame, u"");
    rec.setMapMode(mmAnisotropic);
    rec.setWindowOrg(org.X, org.Y);
    rec.setWindowExt(ext.X, ext.Y);
    rec.setViewportOrg(0, 0);
    rec.setViewportExt(std::max(1, int32_t(std::lround(frameWidth * double(ref.horzRes) / (ref.horzSize * 100.0)))),
                       std::max(1, int32_t(std::lround(frameHeight * double(ref.vertRes) / (ref.vertSize * 100.0)))));

    // The object table: a new object takes the lowest free slot.
    using Object = std::variant<std::monostate, Pen, Brush, LogFont, bool>;  // bool: an object kept only for its slot
    std::vector<Object> objects;
    auto addObject = [&](Object o) {
        for (Object& slot : objects)
            if (std::holds_alternative<std::monostate>(slot)) {
                slot = std::move(o);
                return;
            }
        if (objects.size() < 65535) objects.push_back(std::move(o));
    };
    std::vector<TPoint> pts;
    for (size_t offset = headerBytes; offset + 6 <= size;) {
        const uint64_t words = readLe32(bits + offset);
        const uint16_t fn = readLe16(bits + offset + 4);
        if (words < 3 || words * 2 > size - offset) break;
        if (fn == meta::eof) break;
        const Params a{bits + offset + 6, words - 3};
        offset += size_t(words * 2);
        auto readPoints = [&](uint64_t first, uint64_t n) {
            pts.clear();
            if (!a.has(first + 2 * n)) return false;
            for (uint64_t k = 0; k < n; ++k) pts.push_back({a.s(first + 2 * k), a.s(first + 2 * k + 1)});
            return true;
        };
        switch (fn) {
            case meta::saveDC: rec.saveDC(); break;
            case meta::restoreDC:
                if (a.has(1) && a.s(0) < 0) rec.restoreDC(a.s(0));
                break;
            case meta::setBkMode:
                if (a.has(1)) rec.setBkMode(a.s(0));
                break;
            case meta::setPolyFillMode:
                if (a.has(1)) rec.setPolyFillMode(a.s(0));
                break;
            case meta::setTextAlign:
                if (a.has(1)) rec.setTextAlign(a.u(0));
                break;
            case meta::setBkColor:
                if (a.has(2)) rec.setBkColor(argbOfColorRef(a.colour(0)));
                break;
            case meta::setTextColor:
                if (a.has(2)) rec.setTextColor(argbOfColorRef(a.colour(0)));
                break;
            case meta::setWindowOrg:
                if (a.has(2)) rec.setWindowOrg(a.s(1), a.s(0));
                break;
            case meta::setWindowExt:
                if (a.has(2)) rec.setWindowExt(a.s(1), a.s(0));
                break;
            case meta::moveTo:
                if (a.has(2)) rec.moveTo(a.s(1), a.s(0));
                break;
            case meta::lineTo:
                if (a.has(2)) rec.lineTo(a.s(1), a.s(0));
                break;
            case meta::rectangle:
                if (a.has(4)) rec.rectangle(a.s(3), a.s(2), a.s(1), a.s(0));
                break;
            case meta::ellipse:
                if (a.has(4)) rec.ellipse(a.s(3), a.s(2), a.s(1), a.s(0));
                break;
            case meta::intersectClipRect:
                if (a.has(4)) rec.intersectClipRect(a.s(3), a.s(2), a.s(1), a.s(0));
                break;
            case meta::arc:
            case meta::pie:
            case meta::chord:
                if (a.has(8)) {
                    const TRect box{a.s(7), a.s(6), a.s(5), a.s(4)};
                    const TPoint start{a.s(3), a.s(2)}, end{a.s(1), a.s(0)};
                    if (fn == meta::arc)
                        rec.arc(box, start, end);
                    else if (fn == meta::pie)
                        rec.pie(box, start, end);
                    else
                        rec.chord(box, start, end);
                }
                break;
            case meta::polygon:
            case meta::polyline:
                if (a.has(1) && readPoints(1, uint16_t(a.u(0)))) {
                    if (fn == meta::polygon)
                        rec.polygon(pts.data(), int32_t(pts.size()));
                    else
                        rec.polyline(pts.data(), int32_t(pts.size()));
                }
                break;
            case meta::polyPolygon: {
                if (!a.has(1)) break;
                const uint64_t polys = a.u(0);
                if (polys == 0 || !a.has(1 + polys)) break;
                std::vector<int32_t> counts;
                uint64_t total = 0;
                for (uint64_t k = 0; k < polys; ++k) {
                    counts.push_back(a.u(1 + k));
                    total += a.u(1 + k);
                }
                if (readPoints(1 + polys, total)) rec.polyPolygon(pts.data(), counts.data(), int32_t(polys));
                break;
            }
            case meta::createPenIndirect:
                if (a.has(5))
                    addObject(Pen{a.u(0), a.s(1), argbOfColorRef(a.colour(3)), false});
                else
                    addObject(true);
                break;
            case meta::createBrushIndirect:
                if (a.has(4)) {
                    const uint16_t style = a.u(0);
                    const uint32_t colour = argbOfColorRef(a.colour(1));
                    if (style == brushNull)
                        addObject(stockNullBrush());
                    else if (style == brushHatched && a.u(3) <= 5)
                        addObject(Brush{brushHatched, colour, a.u(3)});
                    else
                        addObject(Brush{brushSolid, colour, 0});
                } else {
                    addObject(true);
                }
                break;
            case meta::createFontIndirect:
                if (a.has(9)) {
                    LogFont f;
                    f.height = a.s(0);
                    f.width = a.s(1);
                    f.escapement = a.s(2);
                    f.orientation = a.s(3);
                    f.weight = a.s(4);
                    const uint8_t* b = a.p + 10;
                    f.italic = b[0];
                    f.underline = b[1];
                    f.strikeOut = b[2];
                    f.charSet = b[3];
                    f.outPrecision = b[4];
                    f.clipPrecision = b[5];
                    f.quality = b[6];
                    f.pitchAndFamily = b[7];
                    for (uint64_t k = 18; k < 18 + 32 && k < a.words * 2; ++k) {
                        if (a.p[k] == 0) break;
                        f.faceName.push_back(char16_t(a.p[k]));
                    }
                    if (f.faceName.size() > 31) f.faceName.resize(31);
                    addObject(f);
                } else {
                    addObject(true);
                }
                break;
            case meta::createPalette:
            case meta::createPatternBrush:
            case meta::dibCreatePatternBrush:
            case meta::createRegion: addObject(true); break;
            case meta::selectObject:
                if (a.has(1) && a.u(0) < objects.size()) {
                    const Object& o = objects[a.u(0)];
                    if (const Pen* p = std::get_if<Pen>(&o))
                        rec.selectPen(*p);
                    else if (const Brush* b = std::get_if<Brush>(&o))
                        rec.selectBrush(*b);
                    else if (const LogFont* f = std::get_if<LogFont>(&o))
                        rec.selectFont(*f);
                }
                break;
            case meta::deleteObject:
                if (a.has(1) && a.u(0) < objects.size()) objects[a.u(0)] = std::monostate{};
                break;
            case meta::textOut: {
                if (!a.has(1)) break;
                const uint64_t n = a.u(0), textWords = (n + 1) / 2;
                if (!a.has(1 + textWords + 2)) break;
                std::u16string text;
                for (uint64_t k = 0; k < n; ++k) text.push_back(char16_t(a.p[2 + k]));
                rec.textOut(a.s(1 + textWords + 1), a.s(1 + textWords), 0, nullptr, text.data(), int32_t(n));
                break;
            }
            case meta::extTextOut: {
                if (!a.has(4)) break;
                const int16_t y = a.s(0), x = a.s(1);
                const uint64_t n = a.u(2);
                const uint16_t options = a.u(3);
                uint64_t at = 4;
                TRect r;
                const bool hasRect = (options & (textOutOpaque | textOutClipped)) != 0;
                if (hasRect) {
                    if (!a.has(8)) break;
                    r = {a.s(4), a.s(5), a.s(6), a.s(7)};
                    at = 8;
                }
                const uint64_t textWords = (n + 1) / 2;
                if (!a.has(at + textWords)) break;
                std::u16string text;
                for (uint64_t k = 0; k < n; ++k) text.push_back(char16_t(a.p[2 * at + k]));
                std::vector<int32_t> dx;
                if (a.has(at + textWords + n))
                    for (uint64_t k = 0; k < n; ++k) dx.push_back(a.s(at + textWords + k));
                rec.extTextOut(x, y, options & (textOutOpaque | textOutClipped), hasRect ? &r : nullptr, text.data(),
                               int32_t(n), dx.empty() ? nullptr : dx.data());
                break;
            }
            case meta::setRop2:
                if (a.has(1)) rec.writeOtherRecord(emr::setRop2, EmfFieldWriter{}.u32(a.u(0)).bytes);
                break;
            case meta::setStretchBltMode:
                if (a.has(1)) rec.writeOtherRecord(emr::setStretchBltMode, EmfFieldWriter{}.u32(a.u(0)).bytes);
                break;
            case meta::excludeClipRect:
                if (a.has(4))
                    rec.writeOtherRecord(emr::excludeClipRect,
                                         EmfFieldWriter{}.i32(a.s(3)).i32(a.s(2)).i32(a.s(1)).i32(a.s(0)).bytes);
                break;
            case meta::offsetClipRgn:
                if (a.has(2)) rec.writeOtherRecord(emr::offsetClipRgn, EmfFieldWriter{}.i32(a.s(1)).i32(a.s(0)).bytes);
                break;
            case meta::setPixel:
                if (a.has(4))
                    rec.writeOtherRecord(emr::setPixelV,
                                         EmfFieldWriter{}.i32(a.s(3)).i32(a.s(2)).u32(a.colour(0)).bytes,
                                         {{a.s(3), a.s(2)}});
                break;
            case meta::roundRect:
                if (a.has(6)) {
                    const TPoint corners[2] = {{a.s(5), a.s(4)}, {a.s(3), a.s(2)}};
                    rec.writeOtherRecord(
                        emr::roundRect,
                        EmfFieldWriter{}.i32(a.s(5)).i32(a.s(4)).i32(a.s(3)).i32(a.s(2)).i32(a.s(1)).i32(a.s(0)).bytes,
                        {corners[0], corners[1]}, true);
                }
                break;
            case meta::patBlt:
                // A blit of the brush: BITBLT without a bitmap.
                if (a.has(6)) {
                    const int16_t h = a.s(2), w = a.s(3), y = a.s(4), x = a.s(5);
                    rec.writeOtherRecord(emr::bitBlt, brushBlit(x, y, w, h, readLe32(a.p)).bytes,
                                         {{x, y}, {int32_t(x + w), int32_t(y + h)}});
                }
                break;
            case meta::stretchDib:
            case meta::dibStretchBlt:
            case meta::dibBitBlt: {
                // Pictures keep their bits as they are (run-length encoded ones too) and their
                // raster operation: STRETCHDIBITS, whose source rows count from the bottom, for
                // STRETCHDIB; STRETCHBLT, whose source is a bitmap top row first, for the others.
                const bool dibs = fn == meta::stretchDib, stretched = fn != meta::dibBitBlt;
                const uint64_t fixed = dibs ? 11 : stretched ? 10 : 8;
                if (!a.has(fixed)) break;
                const uint32_t rop = readLe32(a.p);
                uint64_t at = 2;
                const uint16_t usage = dibs ? a.u(at++) : 0;
                int16_t srcH = 0, srcW = 0;
                if (stretched) srcH = a.s(at++), srcW = a.s(at++);
                const int16_t srcY = a.s(at++), srcX = a.s(at++);
                const int16_t dstH = a.s(at++), dstW = a.s(at++), dstY = a.s(at++), dstX = a.s(at++);
                if (!stretched) srcH = dstH, srcW = dstW;
                const uint8_t* dib = a.p + 2 * at;
                const size_t dibSize = size_t(a.words * 2 - 2 * at);
                TbitmapInfoHeader h;
                const std::vector<TPoint> covers{{dstX, dstY}, {int32_t(dstX + dstW), int32_t(dstY + dstH)}};
                if (!readInfoHeader(dib, dibSize, h)) {
                    // No picture: a blit of the brush (a reserved word stands where the picture was).
                    if (!dibs) rec.writeOtherRecord(emr::bitBlt, brushBlit(dstX, dstY, dstW, dstH, rop).bytes, covers);
                    break;
                }
                const int64_t info = infoBlockSize(h);
                if (info > int64_t(dibSize)) break;
                const uint32_t cbBmi = uint32_t(info), cbBits = uint32_t(dibSize - size_t(info));
                EmfFieldWriter w;
                if (dibs) {
                    const uint32_t offBmi = 80;
                    w.noBounds().i32(dstX).i32(dstY).i32(srcX).i32(srcY).i32(srcW).i32(srcH);
                    w.u32(offBmi).u32(cbBmi).u32(offBmi + cbBmi).u32(cbBits).u32(usage).u32(rop).i32(dstW).i32(dstH);
                } else {
                    const uint32_t offBmi = 108;
                    w.noBounds().i32(dstX).i32(dstY).i32(dstW).i32(dstH).u32(rop).i32(srcX).i32(srcY).identity();
                    w.u32(0).u32(dibRgbColors).u32(offBmi).u32(cbBmi).u32(offBmi + cbBmi).u32(cbBits);
                    w.i32(srcW).i32(srcH);
                }
                w.bytes.insert(w.bytes.end(), dib, dib + dibSize);
                rec.writeOtherRecord(dibs ? emr::stretchDIBits : emr::stretchBlt, w.bytes, covers);
                break;
            }
            default: break;  // mapping modes, viewports and the rest: the frame decides the mapping
        }
    }
    return rec.close();
}

// ---- EMF -> WMF --------------------------------------------------------------------------------

namespace {

// Receives a played metafile in device space and writes it as WMF records, scaled by k.
class WmfWriter : public DeviceContext {
public:
    WmfWriter(double k, TPoint size) : k_(k), size_(size) {}
    std::vector<uint8_t> records;
    uint16_t maxRecordWords = 0;

    void record(uint16_t fn, const std::vector<uint16_t>& params) {
        const uint32_t words = uint32_t(3 + params.size());
        appendLe32(records, words);
        appendLe16(records, fn);
        for (uint16_t p : params) appendLe16(records, p);
        maxRecordWords = uint16_t(std::min<uint32_t>(std::max<uint32_t>(maxRecordWords, words), 0xFFFF));
        maxWords_ = std::max(maxWords_, words);
    }
    uint32_t maxWords() const { return maxWords_; }

    DeviceCaps deviceCaps() const override { return screenDeviceCaps(); }

protected:
    int16_t c(double v) const { return int16_t(std::clamp(std::lround(v * k_), -32768L, 32767L)); }

    void fillDevicePolygons(const TcoPointMatrix& polygons, bool winding, uint32_t argb) override {
        if ((argb >> 24) == 0 || polygons.empty()) return;
        record(meta::setPolyFillMode, {uint16_t(winding ? fillWinding : fillAlternate)});
        selectNullPen();
        std::vector<uint16_t> brush{uint16_t(brushSolid)};
        pushColour(brush, argb);
        brush.push_back(0);
        record(meta::createBrushIndirect, brush);
        record(meta::selectObject, {0});
        std::vector<uint16_t> p{uint16_t(polygons.size())};
        for (const TcoPointArray& poly : polygons) p.push_back(uint16_t(std::min<size_t>(poly.size(), 0x3FFF)));
        for (const TcoPointArray& poly : polygons)
            for (size_t i = 0; i < std::min<size_t>(poly.size(), 0x3FFF); ++i) {
                // Area shapes arrive with pixel corners half a pixel off the centres.
                p.push_back(uint16_t(c(poly[i].x + 0.5)));
                p.push_back(uint16_t(c(poly[i].y + 0.5)));
            }
        record(meta::polyPolygon, p);
        record(meta::deleteObject, {0});
    }

    void strokeDevicePolylines(const TcoPointMatrix& lines, const std::vector<bool>& closed,
                               const DevicePen& pen) override {
        std::vector<uint16_t> p{uint16_t(penSolid), uint16_t(c(pen.width)), 0};
        pushColour(p, pen.color);
        record(meta::createPenIndirect, p);
        record(meta::selectObject, {0});
        for (size_t k = 0; k < lines.size(); ++k) {
            const TcoPointArray& line = lines[k];
            const size_t n = std::min<size_t>(line.size(), 0x3FFF);
            std::vector<uint16_t> q{uint16_t(n)};
            for (size_t i = 0; i < n; ++i) {
                q.push_back(uint16_t(c(line[i].x + 0.5)));
                q.push_back(uint16_t(c(line[i].y + 0.5)));
            }
            if (k < closed.size() && closed[k]) {
                record(meta::createBrushIndirect, {uint16_t(brushNull), 0, 0, 0});
                record(meta::selectObject, {1});
                record(meta::polygon, q);
                record(meta::deleteObject, {1});
            } else {
                record(meta::polyline, q);
            }
        }
        record(meta::deleteObject, {0});
    }

    void drawDeviceGlyphs(const GlyphRun& run) override {
        if (run.text.empty()) return;  // glyph indices have no WMF form
        const double s = std::sqrt(std::fabs(run.m11 * run.m22 - run.m12 * run.m21));
        const int32_t h = run.font.height == 0 ? -defaultFontEmHeight : run.font.height;
        const double angle = std::atan2(-run.m12, run.m11) * 1800 / 3.14159265358979323846;
        std::vector<uint16_t> f{uint16_t(c(h * s)), 0, uint16_t(int16_t(std::lround(angle))),
                                uint16_t(int16_t(std::lround(angle))), uint16_t(run.font.weight)};
        std::vector<uint8_t> bytes{uint8_t(run.font.italic),
                                   uint8_t(run.font.underline),
                                   uint8_t(run.font.strikeOut),
                                   run.font.charSet,
                                   0,
                                   0,
                                   0,
                                   0};
        for (size_t k = 0; k < 32; ++k)
            bytes.push_back(k < run.font.faceName.size() && run.font.faceName[k] < 256 ? uint8_t(run.font.faceName[k])
                                                                                       : 0);
        for (size_t k = 0; k + 1 < bytes.size(); k += 2) f.push_back(uint16_t(bytes[k] | bytes[k + 1] << 8));
        record(meta::createFontIndirect, f);
        record(meta::selectObject, {0});
        std::vector<uint16_t> tc;
        pushColour(tc, run.color);
        record(meta::setTextColor, tc);
        record(meta::setBkMode, {uint16_t(bkTransparent)});
        record(meta::setTextAlign, {uint16_t(textAlignBaseline)});
        // One record per character keeps each at its own place whatever the rotation.
        const size_t n = run.text.size();
        std::vector<uint16_t> t{uint16_t(c(run.origin.y)), uint16_t(c(run.origin.x)), uint16_t(n), 0};
        std::vector<uint8_t> chars;
        for (char16_t ch : run.text) chars.push_back(ch < 256 ? uint8_t(ch) : uint8_t('?'));
        if (chars.size() % 2) chars.push_back(0);
        for (size_t k = 0; k < chars.size(); k += 2) t.push_back(uint16_t(chars[k] | chars[k + 1] << 8));
        // Advances along the baseline, in the scaled units.
        for (size_t i = 0; i < n; ++i) {
            const double next = i + 1 < run.positions.size() ? run.positions[i + 1].x : run.width;
            const double here = i < run.positions.size() ? run.positions[i].x : run.width;
            t.push_back(uint16_t(c((next - here) * s)));
        }
        record(meta::extTextOut, t);
        record(meta::deleteObject, {0});
    }

    void drawDeviceImage(const ArgbImage& image, const TRect& source, const TcoP corners[3]) override {
        const int32_t w = source.Right - source.Left, h = source.Bottom - source.Top;
        if (w <= 0 || h <= 0) return;
        std::vector<uint8_t> info, bits;
        encodeDib32(image.pixels + ptrdiff_t(source.Top) * image.stride + source.Left, w, h, image.stride, false, info,
                    bits);
        std::vector<uint16_t> p{
            uint16_t(ropSrcCopy), uint16_t(ropSrcCopy >> 16), uint16_t(dibRgbColors), uint16_t(h), uint16_t(w), 0, 0};
        const double x0 = corners[0].x + 0.5, y0 = corners[0].y + 0.5;
        const double x1 = corners[1].x + 0.5, y1 = corners[2].y + 0.5;
        p.push_back(uint16_t(int16_t(c(y1) - c(y0))));
        p.push_back(uint16_t(int16_t(c(x1) - c(x0))));
        p.push_back(uint16_t(c(y0)));
        p.push_back(uint16_t(c(x0)));
        for (size_t k = 0; k + 1 < info.size(); k += 2) p.push_back(uint16_t(info[k] | info[k + 1] << 8));
        for (size_t k = 0; k + 1 < bits.size(); k += 2) p.push_back(uint16_t(bits[k] | bits[k + 1] << 8));
        record(meta::stretchDib, p);
    }

private:
    void pushColour(std::vector<uint16_t>& v, uint32_t argb) {
        const uint32_t c = colorRefOfArgb(argb);
        v.push_back(uint16_t(c));
        v.push_back(uint16_t(c >> 16));
    }
    void selectNullPen() {
        // Slot 0 while the table is empty; the pen stays selected after its slot is freed.
        record(meta::createPenIndirect, {uint16_t(penNull), 0, 0, 0, 0});
        record(meta::selectObject, {0});
        record(meta::deleteObject, {0});
    }
    double k_;
    TPoint size_;
    uint32_t maxWords_ = 0;
};

}  // namespace

std::vector<uint8_t> emfToWmf(const EnhMetafile& metafile) {
    const EmfHeader& h = metafile.header();
    // The frame in the reference device's pixels.
    double w = double(h.bounds.Right) - h.bounds.Left, ht = double(h.bounds.Bottom) - h.bounds.Top;
    if (h.millimeters.X > 0 && h.millimeters.Y > 0 && h.frame.Right != h.frame.Left) {
        w = (double(h.frame.Right) - h.frame.Left) * double(h.device.X) / (h.millimeters.X * 100.0);
        ht = (double(h.frame.Bottom) - h.frame.Top) * double(h.device.Y) / (h.millimeters.Y * 100.0);
    }
    // At most what 16-bit coordinates can show at one unit a pixel.
    w = std::clamp(std::fabs(w), 1.0, 32767.0);
    ht = std::clamp(std::fabs(ht), 1.0, 32767.0);
    if (!std::isfinite(w)) w = 1;
    if (!std::isfinite(ht)) ht = 1;
    // Device units scaled by k keep sub-pixel detail within 16 bits.
    const double k = std::clamp(30000.0 / std::max(w, ht), 1.0, 16.0);
    const TPoint size{int32_t(std::lround(w)), int32_t(std::lround(ht))};
    WmfWriter writer(k, size);
    writer.record(meta::setMapMode, {uint16_t(mmAnisotropic)});
    writer.record(meta::setWindowOrg, {0, 0});
    writer.record(meta::setWindowExt, {uint16_t(std::lround(ht * k)), uint16_t(std::lround(w * k))});
    writer.record(meta::setBkMode, {uint16_t(bkTransparent)});
    playEnhMetafile(writer, metafile, TRect{0, 0, size.X, size.Y});
    writer.record(meta::eof, {});

    std::vector<uint8_t> out;
    const uint32_t totalWords = uint32_t((18 + writer.records.size()) / 2);
    appendLe16(out, 1);  // in memory
    appendLe16(out, 9);  // header words
    appendLe16(out, 0x0300);  // version
    appendLe32(out, totalWords);
    appendLe16(out, 2);  // objects at once: one for the shape, one for a pen or brush beside it
    appendLe32(out, writer.maxWords());
    appendLe16(out, 0);
    out.insert(out.end(), writer.records.begin(), writer.records.end());
    return out;
}

}  // namespace trevix
