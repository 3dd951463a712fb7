#include "vorx/base/qorImageFormats.h"

#include "vorx/base/qorCompositeImage.h"
#include "vorx/base/qorDownload.h"
#include "vorx/base/qorModule.h"
#include "vorx/base/qorUriUtils.h"

namespace vorx {

namespace {

std::unique_ptr<TBaseImage> loadThroughConvertTiff(TStream& s, const TImageClasses& c) { return loadThroughConvert(s, c, "tiff"); }
std::unique_ptr<TBaseImage> loadThroughConvertSgi(TStream& s, const TImageClasses& c) { return loadThroughConvert(s, c, "sgi"); }
std::unique_ptr<TBaseImage> loadThroughConvertJp2(TStream& s, const TImageClasses& c) { return loadThroughConvert(s, c, "jp2"); }
std::unique_ptr<TBaseImage> loadThroughConvertExr(TStream& s, const TImageClasses& c) { return loadThroughConvert(s, c, "exr"); }
void savePpmBinary(const TBaseImage& image, TStream& stream) { savePpm(image, stream, true); }

std::unique_ptr<TBaseImage> loadCompositeFirst(TStream& stream, const std::string& mimeType) {
    TCompositeImage composite;
    composite.loadFromStream(stream, "", mimeType);
    composite.ownsFirstImage = false;
    if (composite.images.count() == 0) return nullptr;
    return std::unique_ptr<TBaseImage>(composite.images[0]);
}
std::unique_ptr<TBaseImage> loadDds(TStream& s, const TImageClasses&) { return loadCompositeFirst(s, "image/x-dds"); }
std::unique_ptr<TBaseImage> loadKtx(TStream& s, const TImageClasses&) { return loadCompositeFirst(s, "image/ktx"); }

void saveDds(const TBaseImage& image, TStream& stream) {
    TCompositeImage composite;
    composite.width = image.width();
    composite.height = image.height();
    composite.compositeType = TCompositeType::ctTexture;
    composite.mipmaps = false;
    composite.mipmapsCount = 1;
    composite.depth = 1;
    composite.images.add(const_cast<TBaseImage*>(&image));
    composite.ownsFirstImage = false;
    composite.saveToStream(stream, "image/x-dds");
}

}  // namespace

const TImageFormatInfo imageFormatInfos[imageFormatCount] = {
    {"PNG image", 1, {"image/png"}, 1, {"png"}, loadPng, 2, savePng, 2},
    {"Windows BMP image", 1, {"image/bmp"}, 1, {"bmp"}, loadBmp, 1, saveBmp, 1},
    {"PPM image", 1, {"image/x-portable-pixmap"}, 1, {"ppm"}, loadPpm, 0, savePpmBinary, 0},
    {"JPEG image", 2, {"image/jpeg", "image/jpg"}, 3, {"jpg", "jpeg", "jpe"}, loadJpeg, 2, saveJpeg, 2},
    {"GIF image", 1, {"image/gif"}, 1, {"gif"}, loadGif, 1, nullptr, 0},
    {"TarGA image", 2, {"image/x-targa", "image/x-tga"}, 2, {"tga", "tpic"}, loadTga, 1, nullptr, 0},
    {"XPM image", 1, {"image/x-xpixmap"}, 1, {"xpm"}, loadXpm, 1, nullptr, 0},
    {"PSD image", 4, {"image/photoshop", "image/x-photoshop", "image/psd", "application/photoshop"}, 1, {"psd"},
     loadPsd, 1, nullptr, 0},
    {"ZSoft PCX image", 5,
     {"image/pcx", "application/pcx", "application/x-pcx", "image/x-pc-paintbrush", "image/x-pcx"}, 1, {"pcx"}, loadPcx,
     1, nullptr, 0},
    {"PNM image", 6,
     {"image/x-portable-anymap", "image/x-portable-graymap", "image/x-pgm", "image/x-portable-bitmap", "image/pbm",
      "image/x-pbm"},
     3, {"pnm", "pgm", "pbm"},
     [](TStream&, const TImageClasses&) { return std::unique_ptr<TBaseImage>(); }, 1, nullptr, 0},
    {"DDS image", 1, {"image/x-dds"}, 1, {"dds"}, loadDds, 3, saveDds, 3},
    {"Khronos KTX image", 1, {"image/ktx"}, 1, {"ktx"}, loadKtx, 3, nullptr, 0},
    {"RGBE (RGB+Exponent) image", 1, {"image/vnd.radiance"}, 3, {"rgbe", "pic", "hdr"}, loadRgbe, 4, saveRgbe, 4},
    {"IPLab image", 1, {"image/x-ipl"}, 1, {"ipl"}, loadIPLab, 0, nullptr, 0},
    {"TIFF image", 1, {"image/tiff"}, 2, {"tiff", "tif"}, loadThroughConvertTiff, 1, nullptr, 0},
    {"SGI image", 3, {"image/sgi", "image/x-sgi", "image/x-sgi-rgba"}, 1, {"sgi"}, loadThroughConvertSgi, 2, nullptr, 0},
    {"JPEG 2000 image", 4, {"image/jp2", "image/jpeg2000", "image/jpeg2000-image", "image/x-jpeg2000-image"}, 1, {"jp2"},
     loadThroughConvertJp2, 2, nullptr, 0},
    {"EXR image", 1, {"image/x-exr"}, 1, {"exr"}, loadThroughConvertExr, 2, nullptr, 0},
};

// ---- module state ---------------------------------------------------------------------------------

namespace {

void buildFilters(TFileFilterList& list, bool forSaving) {
    list.addFilter("All Files", {"*"});
    list.addFilter("All Images", {});
    TFileFilter* allImages = list[1];
    for (const TImageFormatInfo& info : imageFormatInfos) {
        if (forSaving ? !info.save : !info.load) continue;
        auto* filter = new TFileFilter;
        std::string joined;
        for (int i = 0; i < info.extsCount; ++i) {
            const std::string pattern = std::string("*.") + info.exts[i];
            filter->patterns.add(pattern);
            allImages->patterns.add(pattern);
            joined += (i ? ", " : "") + pattern;
        }
        filter->name = std::string(info.formatName) + " (" + joined + ")";
        list.add(filter);
    }
    list.defaultFilter = 1;
}

TImageFormatsState& imageFormatsState() {
    auto& held = moduleState().imageFormats;
    if (!held) {
        held = std::make_unique<TImageFormatsState>();
        for (const TImageFormatInfo& info : imageFormatInfos)
            for (int i = 0; i < info.extsCount; ++i) mimeRegistry().add(std::string(".") + info.exts[i], info.mimeTypes[0]);
        buildFilters(held->loadFilters, false);
        buildFilters(held->saveFilters, true);
    }
    return *held;
}

}  // namespace

void initImageFormats() { imageFormatsState(); }
TFileFilterList& loadImageFileFilters() { return imageFormatsState().loadFilters; }
TFileFilterList& saveImageFileFilters() { return imageFormatsState().saveFilters; }
std::vector<TLoadImageEvent>& loadImageEvents() { return imageFormatsState().loadImageEvents; }

// ---- lookup ---------------------------------------------------------------------------------------

bool mimeTypeToImageFormat(const std::string& mimeType, bool onlyLoadable, bool onlySaveable, TImageFormat& imageFormat) {
    for (int f = 0; f < imageFormatCount; ++f) {
        const TImageFormatInfo& info = imageFormatInfos[f];
        if ((onlyLoadable && !info.load) || (onlySaveable && !info.save)) continue;
        for (int i = 0; i < info.mimeTypesCount; ++i)
            if (mimeType == info.mimeTypes[i]) {
                imageFormat = TImageFormat(f);
                return true;
            }
    }
    return false;
}

void processImageUrl(const std::string& url, std::string& processedUrl) {
    processedUrl = url;
    for (const TLoadImageEvent& handler : loadImageEvents())
        if (handler) handler(processedUrl);
}

// ---- class choice ---------------------------------------------------------------------------------

std::unique_ptr<TBaseImage> loadFromFpImageConverted(const TqorFpImage& picture, const TImageClasses& allowed) {
    bool alpha = false, grey = true;
    for (size_t i = 0; i < picture.pixels.size(); i += 4) {
        const uint8_t* p = &picture.pixels[i];
        if (p[3] < 255) alpha = true;
        if (p[0] != p[1] || p[1] != p[2]) grey = false;
    }
    const auto make = [&](const TImageClass& cls) {
        std::unique_ptr<TBaseImage> image = cls.create();
        image->loadFromFpImage(picture);
        return image;
    };
    if (grey) {
        if (alpha && inImageClasses(TGrayscaleAlphaImage::classInfo(), allowed)) return make(TGrayscaleAlphaImage::classInfo());
        if (!alpha && inImageClasses(TGrayscaleImage::classInfo(), allowed)) return make(TGrayscaleImage::classInfo());
    } else {
        if (alpha && inImageClasses(TRGBAlphaImage::classInfo(), allowed)) return make(TRGBAlphaImage::classInfo());
        if (!alpha && inImageClasses(TRGBImage::classInfo(), allowed)) return make(TRGBImage::classInfo());
    }
    auto rgba = std::make_unique<TRGBAlphaImage>();
    rgba->loadFromFpImage(picture);
    if (inImageClasses(TRGBAlphaImage::classInfo(), allowed)) return rgba;
    if (inImageClasses(TRGBImage::classInfo(), allowed)) return rgba->toRGB();
    if (inImageClasses(TGrayscaleImage::classInfo(), allowed)) return rgba->toGrayscale();
    if (inImageClasses(TGrayscaleAlphaImage::classInfo(), allowed)) return rgba->toGrayscaleAlpha();
    throw Exception("FPImage: EConvert");
}

namespace {

bool allows(const TImageClasses& allowed, const TImageClass& cls) { return inImageClasses(cls, allowed); }

std::unique_ptr<TBaseImage> rgbToGrayscale(std::unique_ptr<TBaseImage> image) {
    if (!image) return image;
    return dynamic_cast<TRGBImage&>(*image).toGrayscale();
}
std::unique_ptr<TBaseImage> rgbToFloat(std::unique_ptr<TBaseImage> image) {
    if (!image) return image;
    return dynamic_cast<TRGBImage&>(*image).toRGBFloat();
}

}  // namespace

std::unique_ptr<TBaseImage> loadImage(TStream& stream, TImageFormat imageFormat, const TImageClasses& allowed) {
    const TImageFormatInfo& info = imageFormatInfos[int(imageFormat)];
    if (!info.load) throw EImageFormatNotSupported(std::string(info.formatName) + " unsupported");
    const auto& rgb = TRGBImage::classInfo();
    const auto& rgba = TRGBAlphaImage::classInfo();
    const auto& grey = TGrayscaleImage::classInfo();
    const auto& greyAlpha = TGrayscaleAlphaImage::classInfo();
    const auto& floats = TRGBFloatImage::classInfo();
    const auto unable = [&] { return EUnableToLoadImage(format("ELoad to %s", {imageClassesText(allowed)})); };
    const TImageClasses onlyRgb{&rgb};

    switch (info.loadedClasses) {
        case 0: {
            std::unique_ptr<TBaseImage> image = info.load(stream, onlyRgb);
            if (!image) return image;
            if (allows(allowed, rgb)) return image;
            if (allows(allowed, rgba)) {
                addAlphaToImage(image);
                return image;
            }
            if (allows(allowed, grey)) return rgbToGrayscale(std::move(image));
            if (allows(allowed, floats)) return rgbToFloat(std::move(image));
            throw unable();
        }
        case 1:
            if (allows(allowed, rgb) || allows(allowed, rgba)) return info.load(stream, allowed);
            if (allows(allowed, grey)) return rgbToGrayscale(info.load(stream, onlyRgb));
            if (allows(allowed, floats)) return rgbToFloat(info.load(stream, onlyRgb));
            throw unable();
        case 4:
            if (allows(allowed, floats) || allows(allowed, rgb)) return info.load(stream, allowed);
            {
                std::unique_ptr<TBaseImage> image = info.load(stream, onlyRgb);
                if (!image) return image;
                if (allows(allowed, rgba)) {
                    addAlphaToImage(image);
                    return image;
                }
                if (allows(allowed, grey)) return rgbToGrayscale(std::move(image));
                if (allows(allowed, greyAlpha)) {
                    image = rgbToGrayscale(std::move(image));
                    addAlphaToImage(image);
                    return image;
                }
            }
            throw unable();
        case 2:
        case 3:
            if (allows(allowed, rgb) || allows(allowed, rgba) || allows(allowed, grey) || allows(allowed, greyAlpha) ||
                (info.loadedClasses == 3 && allows(allowed, TCompressedImage::classInfo())))
                return info.load(stream, allowed);
            if (allows(allowed, floats)) return rgbToFloat(info.load(stream, onlyRgb));
            throw unable();
        default: throw EInternalError("ELoad: class missing");
    }
}

std::unique_ptr<TBaseImage> loadImage(TStream& stream, const std::string& mimeType, const TImageClasses& allowed) {
    TImageFormat imageFormat;
    if (!mimeTypeToImageFormat(mimeType, true, false, imageFormat)) throw EImageFormatNotSupported(mimeType + " unsupported");
    return loadImage(stream, imageFormat, allowed);
}

std::unique_ptr<TBaseImage> loadImage(const std::string& url, const TImageClasses& allowed) {
    initImageFormats();
    std::string processed;
    processImageUrl(url, processed);
    const auto prefixed = [&](const Exception& e) { return format("ELoad: from URL %s: %s", {uriDisplay(url), e.message()}); };
    try {
        std::string mimeType;
        std::unique_ptr<TStream> stream;
        try {
            stream = openUrlStream(processed, soForceMemoryStream, mimeType);
        } catch (const EReadError& e) {
            throw EImageLoadError(e.message());
        }
        std::unique_ptr<TBaseImage> image = loadImage(*stream, mimeType, allowed);
        if (image) image->url = processed;
        return image;
    } catch (EImageLoadError& e) {
        e.setMessage(prefixed(e));
        throw;
    } catch (EImageFormatNotSupported& e) {
        e.setMessage(prefixed(e));
        throw;
    }
}

std::unique_ptr<TBaseImage> loadImage(const std::string& url, const TImageClasses& allowed, int32_t resizeToWidth,
                                      int32_t resizeToHeight, TResizeInterpolation interpolation) {
    std::unique_ptr<TBaseImage> image = loadImage(url, allowed);
    if (!image) return image;
    auto* plain = dynamic_cast<TqorImage*>(image.get());
    if (!plain) throw EImageLoadError(format("%s: Uncompress unsupported", {uriDisplay(url)}));
    plain->resize(resizeToWidth, resizeToHeight, interpolation);
    return image;
}

void saveImage(const TBaseImage& image, const std::string& mimeType, TStream& stream) {
    TImageFormat imageFormat;
    if (!mimeTypeToImageFormat(mimeType, false, true, imageFormat)) throw EImageFormatNotSupported(mimeType + " unsupported");
    imageFormatInfos[int(imageFormat)].save(image, stream);
}

}  // namespace vorx
