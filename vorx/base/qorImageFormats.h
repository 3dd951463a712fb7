// Image files: the table of the formats the engine knows, loading by URL, stream and MIME type
// with the choice of the image class a caller accepts, and the engine's readers and writers.
//
// BMP, PPM, IPLab, RGBE and PCX are read by the engine's own code; PNG and JPEG through libpng and
// libjpeg, GIF through giflib, TGA and PSD through stb_image, XPM through libXpm; TIFF, SGI,
// JPEG 2000 and EXR through the external program "convert". DDS and KTX are composite images.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "vorx/base/qorFilesUtils.h"
#include "vorx/base/qorImages.h"
#include "vorx/base/qorStreams.h"

namespace vorx {

class EInvalidBMP : public EInvalidImageFile {
public:
    using EInvalidImageFile::EInvalidImageFile;
};
class EInvalidPPM : public EInvalidImageFile {
public:
    using EInvalidImageFile::EInvalidImageFile;
};
class EInvalidRGBE : public EInvalidImageFile {
public:
    using EInvalidImageFile::EInvalidImageFile;
};

enum class TImageFormat : uint8_t {
    ifPNG,
    ifBMP,
    ifPPM,
    ifJPEG,
    ifGIF,
    ifTGA,
    ifXPM,
    ifPSD,
    ifPCX,
    ifPNM,
    ifDDS,
    ifKTX,
    ifRGBE,
    ifIPL,
    ifTIFF,
    ifSGI,
    ifJP2,
    ifEXR,
};
inline constexpr int imageFormatCount = 18;

// A reader gives an image of one of the allowed classes, or none.
using TImageLoadFunc = std::unique_ptr<TBaseImage> (*)(TStream& stream, const TImageClasses& allowedClasses);
using TImageSaveFunc = void (*)(const TBaseImage& image, TStream& stream);

// What a reader can give: 0 TRGBImage only; 1 TRGBImage or TRGBAlphaImage; 2 the four byte
// classes; 3 those and TCompressedImage; 4 TRGBFloatImage or TRGBImage.
struct TImageFormatInfo {
    const char* formatName;
    uint8_t mimeTypesCount;
    const char* mimeTypes[6];
    uint8_t extsCount;
    const char* exts[3];
    TImageLoadFunc load;
    uint8_t loadedClasses;
    TImageSaveFunc save;
    uint8_t savedClasses;
};
extern const TImageFormatInfo imageFormatInfos[imageFormatCount];

// Handlers that may change a URL before it is loaded.
using TLoadImageEvent = std::function<void(std::string& url)>;

// What the module keeps for the image formats.
struct TImageFormatsState {
    TFileFilterList loadFilters;
    TFileFilterList saveFilters;
    std::vector<TLoadImageEvent> loadImageEvents;
};

// Registers the formats' extensions with the MIME registry and builds the filter lists; done once
// per module lifetime, on first use of the image loading.
void initImageFormats();
TFileFilterList& loadImageFileFilters();
TFileFilterList& saveImageFileFilters();
std::vector<TLoadImageEvent>& loadImageEvents();

// The first row (in table order) with that MIME type, compared exactly.
bool mimeTypeToImageFormat(const std::string& mimeType, bool onlyLoadable, bool onlySaveable, TImageFormat& format);
// The URL after every handler of loadImageEvents.
void processImageUrl(const std::string& url, std::string& processedUrl);

// The image owned by the caller, or none when the format's reader gives none.
std::unique_ptr<TBaseImage> loadImage(const std::string& url, const TImageClasses& allowedClasses = {});
std::unique_ptr<TBaseImage> loadImage(const std::string& url, const TImageClasses& allowedClasses,
                                      int32_t resizeToWidth, int32_t resizeToHeight,
                                      TResizeInterpolation interpolation = TResizeInterpolation::riBilinear);
std::unique_ptr<TBaseImage> loadImage(TStream& stream, const std::string& mimeType,
                                      const TImageClasses& allowedClasses = {});
std::unique_ptr<TBaseImage> loadImage(TStream& stream, TImageFormat format, const TImageClasses& allowedClasses = {});
// Saves through the row of the MIME type; EImageFormatNotSupported when no row writes it.
void saveImage(const TBaseImage& image, const std::string& mimeType, TStream& stream);

// The picture as the most fitting allowed class (grey or colour, with or without alpha).
std::unique_ptr<TBaseImage> loadFromFpImageConverted(const TqorFpImage& picture, const TImageClasses& allowedClasses);

// The engine's own readers and writers.
std::unique_ptr<TBaseImage> loadBmp(TStream& stream, const TImageClasses& allowedClasses);
void saveBmp(const TBaseImage& image, TStream& stream);
std::unique_ptr<TBaseImage> loadPpm(TStream& stream, const TImageClasses& allowedClasses);
void savePpm(const TBaseImage& image, TStream& stream, bool binary = true);
std::unique_ptr<TBaseImage> loadIPLab(TStream& stream, const TImageClasses& allowedClasses);
std::unique_ptr<TBaseImage> loadRgbe(TStream& stream, const TImageClasses& allowedClasses);
void saveRgbe(const TBaseImage& image, TStream& stream);
std::unique_ptr<TBaseImage> loadPcx(TStream& stream, const TImageClasses& allowedClasses);

// Readers and writers backed by libraries.
std::unique_ptr<TBaseImage> loadPng(TStream& stream, const TImageClasses& allowedClasses);
void savePng(const TBaseImage& image, TStream& stream);
std::unique_ptr<TBaseImage> loadJpeg(TStream& stream, const TImageClasses& allowedClasses);
void saveJpeg(const TBaseImage& image, TStream& stream);
std::unique_ptr<TBaseImage> loadGif(TStream& stream, const TImageClasses& allowedClasses);
std::unique_ptr<TBaseImage> loadTga(TStream& stream, const TImageClasses& allowedClasses);
std::unique_ptr<TBaseImage> loadPsd(TStream& stream, const TImageClasses& allowedClasses);
std::unique_ptr<TBaseImage> loadXpm(TStream& stream, const TImageClasses& allowedClasses);
// Converts the stream with "convert" (formatWord "tiff", "sgi", "jp2" or "exr") to PNG and reads that.
std::unique_ptr<TBaseImage> loadThroughConvert(TStream& stream, const TImageClasses& allowedClasses,
                                               const std::string& formatWord);

// RGBE pixels: (0, 0, 0, 0) for black.
TVector4Byte vector3ToRgbe(const TVector3Single& v);
TVector3Single rgbeToVector3(const TVector4Byte& rgbe);

// Largest pixel count a reader allocates for one image (readers of outside data refuse more).
inline constexpr int64_t maxImagePixels = int64_t(1) << 26;

}  // namespace vorx
