// The raster writer of the exports: canvases and pixel blocks as BMP, PNG, JPEG or GIF. Sources
// are 32-bit canvases, pixel blocks or BMP picture files (the form in which the texture and icon
// libraries keep their bitmaps).
//
// Format codes: 0 nothing; 1 BMP of 32 bits in the canvas's row order (top-down); 2 BMP of 32 bits
// bottom-up; 3 BMP of 24 bits bottom-up; 4 PNG without transparency; 5 PNG with one transparent
// colour; 6 PNG with alpha; 7 JPEG; 8 GIF; 9 GIF with one transparent colour. Codes 1 to 3 are
// written directly, the others from an intermediate BMP.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trevix/core/vxConverterSet.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TStream;
class TMemoryStream;
class TwinDib;

class TvxPixWriter : public TpixWriterServices {
public:
    bool convertPictureFile(const std::string& fileName, TStream& stream, int32_t format) override {
        return convertFile(fileName, stream, format);
    }
    // Raster format codes: 1 to 3 BMP, 4 and 5 PNG without alpha, 6 PNG with alpha, 7 JPEG,
    // 8 GIF and 9 GIF with a transparent colour.
    static bool isBmpFormat(int32_t format) { return format >= 1 && format <= 3; }
    static bool isPngFormat(int32_t format) { return format >= 4 && format <= 6; }
    static bool isGifFormat(int32_t format) { return format == 8 || format == 9; }
    static bool canWrite(int32_t format) { return format >= 1 && format <= 9; }

    // ---- file names and the save dialog
    // By the lower-cased extension: "bmp" 3, "jpg" 7, "png" 4, "gif" 8, anything else 0.
    static int32_t formatFromExt(const std::string& fileName);
    static bool isNativeFormat(int32_t code) { return code >= 1 && code <= 3; }
    // Filter 1 "png", 2 "jpg", 3 "bmp", else empty.
    static std::string extOfFilter(int32_t index);
    // "*.png|*.png|*.jpg|*.jpg|*.bmp|*.bmp": each pattern is its own description.
    static std::string filterText();
    // The chosen name, with "." and the filter's extension appended when its own extension is
    // none of the four known ones.
    static std::string withFilterExt(const std::string& fileName, int32_t filterIndex);
    // The save dialog with the raster filters; false when the user cancels. Lives with the
    // toolkit's dialogs (trevix_convert_ui).
    static bool askFileName(std::string& fileName);

    // ---- canvases
    // A BMP of codes 0 to 3 (the header alone for 0).
    static void writeBmp(const TwinDib& dib, TStream& stream, int32_t code);
    // Native codes directly, the others through a BMP in memory; nothing for a null canvas.
    static void saveCanvas(const TwinDib* dib, TStream& stream, int32_t code);
    // False when the file cannot be created.
    static bool saveCanvasToFile(const TwinDib* dib, const std::string& fileName, int32_t code);
    // Nothing when no canvas of that size can be made.
    static void savePixels(const Tcolor32* pixels, int32_t width, int32_t height, int32_t code, TStream& stream);
    // The BMP of source (from its start) into target in the format; nothing when it is no BMP.
    static void convertBmpStream(TStream& source, TStream& target, int32_t code);
    // A BMP file converted; nothing happens when a file cannot be opened or created.
    static void convertFile(const std::string& bmpFileName, const std::string& targetFileName, int32_t code);
    static void convertFileToStream(const std::string& bmpFileName, TStream& stream, int32_t code);
    // A new memory stream at position 0 (empty when the file cannot be read).
    static std::unique_ptr<TMemoryStream> convertFileToMemory(const std::string& bmpFileName, int32_t code);

    // ---- the exports' pictures
    // Converts a picture file into the stream in the format; false (nothing written) when the
    // file cannot be read or the format is not written here.
    static bool convertFile(const std::string& fileName, TStream& stream, int32_t format);
    // Writes a block of ARGB pixels (row after row from the top) in the format.
    static bool writePixels(const Tcolor32* pixels, int32_t width, int32_t height, int32_t format, TStream& stream);

    // Reads an uncompressed 24-bit or a 32-bit BMP file into ARGB pixels, top row first; 24-bit
    // pictures are opaque. False for anything else or a damaged file.
    static bool readBmpFile(const std::string& fileName, std::vector<Tcolor32>& pixels, int32_t& width,
                            int32_t& height);
};

}  // namespace trevix
