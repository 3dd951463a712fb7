// The raster reader: picture files, clipboard pictures and packed DIBs into a 32-bit canvas with
// a correct alpha channel, and a look into BMP files (header kind, size, translucency, colour key).
//
// Files and clipboard data come from outside: every size, count and offset in a header is checked
// against the bytes there before it is used, and a damaged picture answers false.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trevix/core/vxPictureFiles.h"
#include "trevix/gdi/dib.h"

namespace trevix {

class TStream;
class TsmallWinDib;
class TfileStreamX;

// A picture as a picture reader gives it: its kind decides how its alpha comes to the canvas.
struct TvxGraphic {
    enum class Tkind : uint8_t { bitmap, png, jpeg, gif, other };
    Tkind kind = Tkind::other;
    int32_t bitsPerPixel = 32;  // of a bitmap
    TpictureData picture;
    bool empty() const { return picture.width <= 0 || picture.height <= 0; }
};

// The kind of picture data by its first bytes; other for anything no reader here takes.
TvxGraphic::Tkind graphicKindOf(const uint8_t* data, size_t size);
// The picture in the data; false (graphic empty) when it is damaged or of no known kind.
bool readGraphic(const uint8_t* data, size_t size, TvxGraphic& graphic);
// An icon or cursor file by its directory header.
bool isIconData(const uint8_t* data, size_t size);

class TvxPixReader : public TObject {
public:
    // ---- canvases
    // BMP, PNG, JPEG, GIF, TIFF, icons and cursors, EMF and placeable WMF. False (and no canvas)
    // for an SVG file, a file that cannot be read or an empty picture.
    bool readFile(const std::string& fileName, std::unique_ptr<TsmallWinDib>& dib);
    static bool graphicToDib(const TvxGraphic& graphic, std::unique_ptr<TsmallWinDib>& dib);
    static bool dibFromPixels(const Tcolor32* pixels, int32_t width, int32_t height,
                              std::unique_ptr<TsmallWinDib>& dib);
    // An alpha-carrying "PNG" of the clipboard, else its CF_DIB; false when neither gives a canvas.
    bool pasteFromClipboard(std::unique_ptr<TsmallWinDib>& dib);
    // The largest picture of an icon or cursor file, its mask as alpha 0.
    bool dibFromIcon(const uint8_t* data, size_t size, std::unique_ptr<TsmallWinDib>& dib);
    // An EMF or placeable WMF drawn at its size in pixels onto a transparent canvas.
    static bool dibFromMetafile(const uint8_t* data, size_t size, std::unique_ptr<TsmallWinDib>& dib);
    // Metafiles are drawn scaled down to at most this many pixels, and to at most this many on
    // either side: a frame of extreme shape would otherwise get a canvas one pixel wide and
    // millions tall, whose every row the drawing visits.
    static constexpr int64_t largestMetafilePixels = int64_t(1) << 22;
    static constexpr int64_t largestMetafileSide = 16384;
    // A packed DIB: info header, colour table and pixels in one block.
    bool dibFromPackedDib(const uint8_t* data, size_t size, std::unique_ptr<TsmallWinDib>& dib);
    // Codes 4 to 6 a PNG, 7 a JPEG, 8 and 9 a GIF from the stream's position on; null for any
    // other code, an empty stream or data that is not such a picture.
    static std::unique_ptr<TvxGraphic> graphicFromStream(TStream* stream, int32_t code);

    // ---- BMP files (false when the file cannot be opened or is no such BMP)
    bool isTopDown32File(const std::string& fileName);
    bool isIconFile(const std::string& fileName);
    bool hasTranslucencyFile(const std::string& fileName);
    bool colourKeyOfFile(const std::string& fileName, Tcolor32& colour, bool& bottomLeft);

    // ---- BMP streams
    // The info header at byte 14; false when the stream ends before it.
    bool readHeader(TStream& stream);
    bool readSize(TStream& stream, int32_t& width, int32_t& height);
    // To the first pixel; false when the header is of no known kind or the pixel rows that it
    // announces do not lie within the stream.
    bool seekPixels(TStream& stream);
    bool seekPixel(TStream& stream, int32_t x, int32_t y);
    // The colour key of a 32-bit BMP: its transparent pixels share one colour that no opaque
    // pixel has, and nothing is translucent. Reads the rows from the stream's position on.
    bool findColourKey(TStream& stream, Tcolor32& colour, bool& bottomLeft);

    // ---- the header last read
    const TbitmapInfoHeader& header() const { return header_; }
    int32_t headerKind() const;
    int64_t headerBytes() const;
    int64_t colourCount() const;
    int64_t pixelOffset() const { return headerBytes() + 4 * colourCount(); }
    static int64_t rowStride(int64_t width, int64_t bits) { return ((width * bits + 31) / 32) * 4; }

private:
    bool is32BitFile(const std::string& fileName, std::unique_ptr<TfileStreamX>& stream);
    // The bytes of the pixel rows the header announces; -1 when too many.
    int64_t pixelBytes() const;
    // Rows of plain pixels, whose size the header gives.
    bool rowsUncompressed() const;

    TbitmapInfoHeader header_;
};

}  // namespace trevix
