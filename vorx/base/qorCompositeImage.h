// Composite images: the content of one DDS or KTX file, a texture, a cube map or a volume, each
// with an optional chain of mipmap levels. DDS files are read and written, KTX 1.1 files read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "vorx/base/qorImages.h"
#include "vorx/base/qorNonCopyable.h"
#include "vorx/base/qorStreams.h"

namespace vorx {

class EInvalidCompositeImageFile : public EInvalidImageFile {
public:
    using EInvalidImageFile::EInvalidImageFile;
};
class EInvalidDDS : public EInvalidCompositeImageFile {
public:
    using EInvalidCompositeImageFile::EInvalidCompositeImageFile;
};
class EInvalidKTX : public EInvalidCompositeImageFile {
public:
    using EInvalidCompositeImageFile::EInvalidCompositeImageFile;
};

enum class TCompositeType : uint8_t { ctTexture = 0, ctCubeMap = 1, ctVolume = 2 };

// The six cube-map sides as DDS stores them: +X, -X, +Y, -Y, +Z, -Z.
enum TCubeMapSide : uint8_t { csPositiveX, csNegativeX, csPositiveY, csNegativeY, csPositiveZ, csNegativeZ };
// A set of sides, bit i for side i.
using TCubeMapSides = uint8_t;

class TCompositeImage : private TNonCopyable {
public:
    TCompositeImage();
    ~TCompositeImage();

    // Does not free its items; clear does.
    TBaseImageList images;
    int32_t width = 0;
    int32_t height = 0;
    TCompositeType compositeType = TCompositeType::ctTexture;
    bool mipmaps = false;
    int32_t mipmapsCount = 0;
    // The DDS side positions present in the file.
    TCubeMapSides cubeMapSides = 0;
    int32_t depth = 0;
    // When false, clear leaves the first image to whoever took it.
    bool ownsFirstImage = true;

    // Frees every image (the first only when ownsFirstImage) and empties the list.
    void clear();
    // mimeType "" takes the URL's MIME type. "image/x-dds" and "image/ktx" are read.
    void loadFromStream(TStream& stream, const std::string& url, std::string mimeType = {});
    void loadFromFile(const std::string& url);
    void saveToStream(TStream& stream, const std::string& mimeType);
    // The processed URL names a DDS or KTX file.
    static bool matchesUrl(const std::string& url);
    // The image of that side (0 .. 5, in DDS order with the two Y sides exchanged) and level.
    TBaseImage* cubeMapImage(int side, int32_t level) const;
    // The side numbers whose DDS position is present.
    TCubeMapSides cubeMapSideSet() const;
};

// A DDS or KTX file gives its first image and the composite that holds it (freed by the caller,
// who owns the image); any other URL gives a TRGBImage, TRGBAlphaImage or TGrayscaleImage and no
// composite.
std::unique_ptr<TBaseImage> loadImageOrComposite(const std::string& url, std::unique_ptr<TCompositeImage>& composite);

}  // namespace vorx
