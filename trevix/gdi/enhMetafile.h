// Enhanced metafiles (EMF): the record format, an immutable metafile checked when it is made from
// its bytes, the player that draws its records on a device context (whole or record by record),
// and the recorder: a device context that writes every call as a record instead of drawing it.
//
// Records are little-endian: a type and a size (a multiple of 4, at least 8) and the record's
// fields. The first record is the header, the last the end-of-file record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "trevix/foundation/byteOrder.h"
#include "trevix/gdi/deviceContext.h"

namespace trevix {

// Record types.
namespace emr {
inline constexpr uint32_t header = 1;
inline constexpr uint32_t polyBezier = 2;
inline constexpr uint32_t polygon = 3;
inline constexpr uint32_t polyline = 4;
inline constexpr uint32_t polyBezierTo = 5;
inline constexpr uint32_t polylineTo = 6;
inline constexpr uint32_t polyPolyline = 7;
inline constexpr uint32_t polyPolygon = 8;
inline constexpr uint32_t setWindowExtEx = 9;
inline constexpr uint32_t setWindowOrgEx = 10;
inline constexpr uint32_t setViewportExtEx = 11;
inline constexpr uint32_t setViewportOrgEx = 12;
inline constexpr uint32_t setBrushOrgEx = 13;
inline constexpr uint32_t eof = 14;
inline constexpr uint32_t setPixelV = 15;
inline constexpr uint32_t setMapperFlags = 16;
inline constexpr uint32_t setMapMode = 17;
inline constexpr uint32_t setBkMode = 18;
inline constexpr uint32_t setPolyFillMode = 19;
inline constexpr uint32_t setRop2 = 20;
inline constexpr uint32_t setStretchBltMode = 21;
inline constexpr uint32_t setTextAlign = 22;
inline constexpr uint32_t setColorAdjustment = 23;
inline constexpr uint32_t setTextColor = 24;
inline constexpr uint32_t setBkColor = 25;
inline constexpr uint32_t offsetClipRgn = 26;
inline constexpr uint32_t moveToEx = 27;
inline constexpr uint32_t setMetaRgn = 28;
inline constexpr uint32_t excludeClipRect = 29;
inline constexpr uint32_t intersectClipRect = 30;
inline constexpr uint32_t scaleViewportExtEx = 31;
inline constexpr uint32_t scaleWindowExtEx = 32;
inline constexpr uint32_t saveDC = 33;
inline constexpr uint32_t restoreDC = 34;
inline constexpr uint32_t setWorldTransform = 35;
inline constexpr uint32_t modifyWorldTransform = 36;
inline constexpr uint32_t selectObject = 37;
inline constexpr uint32_t createPen = 38;
inline constexpr uint32_t createBrushIndirect = 39;
inline constexpr uint32_t deleteObject = 40;
inline constexpr uint32_t angleArc = 41;
inline constexpr uint32_t ellipse = 42;
inline constexpr uint32_t rectangle = 43;
inline constexpr uint32_t roundRect = 44;
inline constexpr uint32_t arc = 45;
inline constexpr uint32_t chord = 46;
inline constexpr uint32_t pie = 47;
inline constexpr uint32_t selectPalette = 48;
inline constexpr uint32_t createPalette = 49;
inline constexpr uint32_t setPaletteEntries = 50;
inline constexpr uint32_t resizePalette = 51;
inline constexpr uint32_t realizePalette = 52;
inline constexpr uint32_t extFloodFill = 53;
inline constexpr uint32_t lineTo = 54;
inline constexpr uint32_t arcTo = 55;
inline constexpr uint32_t polyDraw = 56;
inline constexpr uint32_t setArcDirection = 57;
inline constexpr uint32_t setMiterLimit = 58;
inline constexpr uint32_t beginPath = 59;
inline constexpr uint32_t endPath = 60;
inline constexpr uint32_t closeFigure = 61;
inline constexpr uint32_t fillPath = 62;
inline constexpr uint32_t strokeAndFillPath = 63;
inline constexpr uint32_t strokePath = 64;
inline constexpr uint32_t flattenPath = 65;
inline constexpr uint32_t widenPath = 66;
inline constexpr uint32_t selectClipPath = 67;
inline constexpr uint32_t abortPath = 68;
inline constexpr uint32_t gdiComment = 70;
inline constexpr uint32_t fillRgn = 71;
inline constexpr uint32_t frameRgn = 72;
inline constexpr uint32_t invertRgn = 73;
inline constexpr uint32_t paintRgn = 74;
inline constexpr uint32_t extSelectClipRgn = 75;
inline constexpr uint32_t bitBlt = 76;
inline constexpr uint32_t stretchBlt = 77;
inline constexpr uint32_t maskBlt = 78;
inline constexpr uint32_t plgBlt = 79;
inline constexpr uint32_t setDIBitsToDevice = 80;
inline constexpr uint32_t stretchDIBits = 81;
inline constexpr uint32_t extCreateFontIndirectW = 82;
inline constexpr uint32_t extTextOutA = 83;
inline constexpr uint32_t extTextOutW = 84;
inline constexpr uint32_t polyBezier16 = 85;
inline constexpr uint32_t polygon16 = 86;
inline constexpr uint32_t polyline16 = 87;
inline constexpr uint32_t polyBezierTo16 = 88;
inline constexpr uint32_t polylineTo16 = 89;
inline constexpr uint32_t polyPolyline16 = 90;
inline constexpr uint32_t polyPolygon16 = 91;
inline constexpr uint32_t polyDraw16 = 92;
inline constexpr uint32_t createMonoBrush = 93;
inline constexpr uint32_t createDibPatternBrushPt = 94;
inline constexpr uint32_t extCreatePen = 95;
inline constexpr uint32_t polyTextOutA = 96;
inline constexpr uint32_t polyTextOutW = 97;
inline constexpr uint32_t setIcmMode = 98;
inline constexpr uint32_t createColorSpace = 99;
inline constexpr uint32_t setColorSpace = 100;
inline constexpr uint32_t deleteColorSpace = 101;
inline constexpr uint32_t glsRecord = 102;
inline constexpr uint32_t glsBoundedRecord = 103;
inline constexpr uint32_t pixelFormat = 104;
inline constexpr uint32_t drawEscape = 105;
inline constexpr uint32_t extEscape = 106;
inline constexpr uint32_t smallTextOut = 108;
inline constexpr uint32_t forceUfiMapping = 109;
inline constexpr uint32_t namedEscape = 110;
inline constexpr uint32_t colorCorrectPalette = 111;
inline constexpr uint32_t setIcmProfileA = 112;
inline constexpr uint32_t setIcmProfileW = 113;
inline constexpr uint32_t alphaBlend = 114;
inline constexpr uint32_t setLayout = 115;
inline constexpr uint32_t transparentBlt = 116;
inline constexpr uint32_t gradientFill = 118;
inline constexpr uint32_t setLinkedUfis = 119;
inline constexpr uint32_t setTextJustification = 120;
inline constexpr uint32_t colorMatchToTargetW = 121;
inline constexpr uint32_t createColorSpaceW = 122;
}  // namespace emr

inline constexpr uint32_t emfSignature = 0x464D4520;  // " EMF"
inline constexpr uint32_t emfHeaderSize = 108;  // the header with its two extensions

// Raster operations.
inline constexpr uint32_t ropSrcCopy = 0x00CC0020;
inline constexpr uint32_t ropPatCopy = 0x00F00021;
inline constexpr uint32_t ropBlackness = 0x00000042;
inline constexpr uint32_t ropWhiteness = 0x00FF0062;

// A COLORREF (0x00BBGGRR) and an opaque ARGB colour.
inline uint32_t argbOfColorRef(uint32_t c) { return 0xFF000000 | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }
inline uint32_t colorRefOfArgb(uint32_t c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }

struct EmfHeader {
    TRect bounds;  // device pixels, inclusive
    TRect frame;  // 0.01 mm, inclusive
    uint32_t signature = emfSignature;
    uint32_t version = 0x10000;
    uint32_t bytes = 0;
    uint32_t records = 0;
    uint16_t handles = 1;
    uint32_t descriptionChars = 0;
    uint32_t descriptionOffset = 0;
    uint32_t palEntries = 0;
    TPoint device;  // reference device, pixels
    TPoint millimeters;  // reference device, mm
    TPoint micrometers;  // the same in micrometres; 0 when the header is too short to say
};

// One record inside a metafile's bytes.
struct EmfRecord {
    uint32_t type = 0;
    uint32_t size = 0;
    const uint8_t* data = nullptr;  // the record from its type on; size bytes
};

// The little-endian fields of one record; a reader checks has() before it reads.
struct EmfFields {
    const EmfRecord& r;
    bool has(uint64_t offset, uint64_t n) const { return offset + n <= r.size; }
    uint32_t u32(uint32_t o) const { return readLe32(r.data + o); }
    int32_t i32(uint32_t o) const { return readLeI32(r.data + o); }
    int16_t i16(uint32_t o) const { return readLeI16(r.data + o); }
    TRect rect(uint32_t o) const { return {i32(o), i32(o + 4), i32(o + 8), i32(o + 12)}; }
    TxForm xform(uint32_t o) const {
        const uint8_t* p = r.data + o;
        return {readLeF32(p),      readLeF32(p + 4),  readLeF32(p + 8),
                readLeF32(p + 12), readLeF32(p + 16), readLeF32(p + 20)};
    }
};

// A metafile: its bytes, checked once. The record chain is known to stay inside the bytes.
class EnhMetafile {
public:
    // Null when the bytes are not a metafile: no header record with the signature, a header
    // size beyond the bytes, or a record whose size is below 8, not a multiple of 4 or past the
    // end (SetEnhMetaFileBits).
    static std::shared_ptr<const EnhMetafile> fromBits(const uint8_t* bits, size_t size);

    const EmfHeader& header() const { return header_; }
    const std::vector<uint8_t>& bits() const { return bits_; }
    const std::vector<EmfRecord>& records() const { return records_; }
    // The description text (two parts separated by NUL), empty when there is none.
    std::u16string description() const;
    // The palette of the end-of-file record, 0x00BBGGRR entries; empty when there is none.
    std::vector<uint32_t> paletteEntries() const;

    // True only the first time it is asked: what a player skips of a picture is reported once,
    // however often the picture is drawn.
    bool firstSkipReport() const { return !std::exchange(skipsReported_, true); }

private:
    EnhMetafile() = default;
    std::vector<uint8_t> bits_;
    std::vector<EmfRecord> records_;
    EmfHeader header_;
    mutable bool skipsReported_ = false;
};

// Reads the header record at the start of bytes (at least 88 bytes); false otherwise.
bool readEmfHeader(const uint8_t* bits, size_t size, EmfHeader& h);

// ---- playing ---------------------------------------------------------------------------------

// Draws records on a device context. Between begin and end the context's state belongs to the
// metafile; end gives the caller's state back.
//
// Beside the context's own state the player keeps what the context does not know: the path being
// built, the clip region of the metafile, the raster mode of pens and brushes and the pattern of
// the selected brush. On a context with pixels, regions of any shape, raster modes, hatches and
// blits with raster operations are exact; on other contexts (recorders, printers) they are drawn
// as near as their calls allow.
class EmfPlayer {
public:
    EmfPlayer(DeviceContext& dc, const EnhMetafile& metafile);
    ~EmfPlayer();

    // Places the metafile's frame on the destination (logical units of the context, inclusive
    // corners) and resets the context to the state a metafile starts with.
    void begin(const TRect& destination);
    // Gives the caller's state back; the first time a picture is played, logs what it held that
    // was skipped.
    void end();

    // Plays one record; false for a record that is damaged or of a kind the player does not draw
    // (it is skipped and counted).
    bool playRecord(const EmfRecord& record);

    DeviceContext& dc() { return dc_; }
    // Whether a drawing record now draws as the context draws it alone: no path is being built,
    // the pens and brushes paint plainly and the clip is one of rectangles. A caller that draws
    // some records itself leaves them to the player otherwise.
    bool drawsPlainly() const;
    // Records of kinds the player does not draw, skipped since begin.
    int32_t skippedRecords() const;
    // Pixels whose alpha from before playing was noted since begin, counting each copy of the
    // notes as the drawing spreads: the work of keeping opaque pixels opaque.
    int64_t opaqueNotings() const;

private:
    friend bool enumEnhMetafile(DeviceContext& dc, const EnhMetafile& metafile, const TRect& destination,
                                const std::function<bool(EmfPlayer& player, const EmfRecord& record)>& handler);
    struct Impl;
    DeviceContext& dc_;
    std::unique_ptr<Impl> impl_;
};

// Where the player reports, once per picture, the records it skipped and a path it cut at its
// point limit; by default a line on the standard error. Null restores the default.
using MetafileLogSink = void (*)(const std::string& line);
void setMetafileLogSink(MetafileLogSink sink);

// Plays the whole metafile stretched over the destination (PlayEnhMetaFile).
bool playEnhMetafile(DeviceContext& dc, const EnhMetafile& metafile, const TRect& destination);

// Calls the handler for every record in order between begin and end (EnumEnhMetaFile); the
// handler plays what it wants through the player and returns false to stop.
using EmfRecordHandler = std::function<bool(EmfPlayer& player, const EmfRecord& record)>;
bool enumEnhMetafile(DeviceContext& dc, const EnhMetafile& metafile, const TRect& destination,
                     const EmfRecordHandler& handler);

// ---- recording -------------------------------------------------------------------------------

// A device context that records: every state change and drawing call becomes a record. Coordinates
// are those of the reference device (pixels) unless the calls change the mapping.
class MetafileRecorder : public DeviceContext {
public:
    // frame: the picture's frame in 0.01 mm (inclusive), or null to take it from what is drawn.
    // description: stored as it is (both parts and their NULs), nothing when empty.
    MetafileRecorder(const DeviceCaps& reference, const TRect* frame, const std::u16string& description);
    ~MetafileRecorder() override;

    DeviceCaps deviceCaps() const override { return reference_; }

    // Ends the recording and returns the metafile (CloseEnhMetaFile); later calls give null.
    std::shared_ptr<const EnhMetafile> close();

    LogFont selectFont(const LogFont& font) override;
    Pen selectPen(const Pen& pen) override;
    Brush selectBrush(const Brush& brush) override;
    void setTextColor(uint32_t argb) override;
    void setBkColor(uint32_t argb) override;
    void setBkMode(int32_t mode) override;
    void setPolyFillMode(int32_t mode) override;
    void setArcDirection(int32_t direction) override;
    uint32_t setTextAlign(uint32_t align) override;
    int32_t setGraphicsMode(int32_t mode) override;
    bool setWorldTransform(const TxForm& x) override;
    bool modifyWorldTransform(const TxForm& x, int32_t mode) override;
    void setMapMode(int32_t mode) override;
    void setWindowOrg(int32_t x, int32_t y) override;
    bool setWindowExt(int32_t x, int32_t y) override;
    void setViewportOrg(int32_t x, int32_t y) override;
    bool setViewportExt(int32_t x, int32_t y) override;
    int32_t saveDC() override;
    bool restoreDC(int32_t level) override;
    void setClipRect(const TRect& r) override;
    void clearClip() override;
    void selectClipRects(const std::vector<TRect>& rects) override;
    void intersectClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;

    void moveTo(int32_t x, int32_t y) override;
    bool lineTo(int32_t x, int32_t y) override;
    bool polyline(const TPoint* points, int32_t count) override;
    bool polylineTo(const TPoint* points, int32_t count) override;
    bool polygon(const TPoint* points, int32_t count) override;
    bool polyPolygon(const TPoint* points, const int32_t* counts, int32_t polygons) override;
    bool polyPolyline(const TPoint* points, const int32_t* counts, int32_t polylines) override;
    bool polyBezier(const TPoint* points, int32_t count) override;
    bool polyBezierTo(const TPoint* points, int32_t count) override;
    bool rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    bool ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    bool arc(const TRect& box, TPoint start, TPoint end) override;
    bool chord(const TRect& box, TPoint start, TPoint end) override;
    bool pie(const TRect& box, TPoint start, TPoint end) override;
    bool fillRect(const TRect& r, const Brush& brush) override;
    bool patBlt(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rop) override;
    bool extTextOut(int32_t x, int32_t y, uint32_t options, const TRect* rect, const char16_t* text, int32_t count,
                    const int32_t* dx) override;
    bool stretchPixels(int32_t x, int32_t y, int32_t width, int32_t height, const ArgbImage& image, int32_t srcX,
                       int32_t srcY, int32_t srcWidth, int32_t srcHeight) override;

    // A record that no call of the context makes (raster modes, rounded rectangles, blits with
    // raster operations, clip operations), written as it is: its fields after type and size. A
    // drawing record names the logical points whose box it covers, with the pen or without.
    void writeOtherRecord(uint32_t type, const std::vector<uint8_t>& fields, const std::vector<TPoint>& covers = {},
                          bool withPen = false);

private:
    void beginRecord(uint32_t type);
    void endRecord();
    // A whole record of 32-bit fields.
    void writeRecord(uint32_t type, std::initializer_list<uint32_t> fields);
    void put32(uint32_t v);
    void put16(uint16_t v);
    void putRect(const TRect& r);
    void putBytes(const void* p, size_t n);
    void pad4();
    // Extends the bounds by logical points (and half the pen width).
    void addBounds(const TPoint* points, int32_t count, bool withPen);
    void addDeviceBounds(double left, double top, double right, double bottom);
    TRect boundsOf(const TPoint* points, int32_t count, bool withPen) const;
    // The points of a point record, 16-bit (small) or 32-bit, its end, and their bounds.
    void endPointRecord(const TPoint* points, int32_t count, bool small);
    bool writePoints(uint32_t type16, uint32_t type32, const TPoint* points, int32_t count);
    bool writePolyPoints(uint32_t type16, uint32_t type32, const TPoint* points, const int32_t* counts, int32_t polys);
    void writeBox(uint32_t type, const TRect& box, const TPoint* ends);
    // Object handles: 0 is the metafile itself.
    uint32_t newHandle();
    void selectHandle(uint32_t handle);
    void dropUnused();
    void writePen(uint32_t handle, const Pen& pen);

    DeviceCaps reference_;
    bool haveFrame_ = false;
    TRect frame_;
    std::vector<uint8_t> out_;
    size_t recordStart_ = 0;
    uint32_t records_ = 0;
    bool closed_ = false;
    bool haveBounds_ = false;
    double bl_ = 0, bt_ = 0, br_ = 0, bb_ = 0;
    // Which handle holds each selected object; 0 for a stock object.
    struct Selection {
        uint32_t pen = 0, brush = 0, font = 0;
    };
    Selection selected_;
    std::vector<Selection> savedSelections_;
    std::vector<bool> handleUsed_;
    uint32_t maxHandle_ = 0;
    bool penChosen_ = false;  // an object was selected (the first selection is always recorded)
    bool brushChosen_ = false;
    bool fontChosen_ = false;
    uint32_t descriptionChars_ = 0;
};

}  // namespace trevix
