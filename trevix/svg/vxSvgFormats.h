// The image formats the SVG subsystem adds to the image format registry: SVG itself (read with
// TSvgReader and drawn), gzip-compressed SVG, JPEG (libjpeg) and PNG (libpng). None of them
// writes.
#pragma once

#include <cstdint>
#include <memory>

#include "trevix/image32/img32Fmt.h"

namespace trevix {

class TStream;

// What an inflated SVG document may grow to: the converters' limit for SVG data.
inline constexpr int64_t maxSvgzBytes = 100000000;

class TImageFormat_SVG : public TImageFormat {
public:
    // "<svg" in any case, followed by a separator, within the first 1024 bytes and before any
    // byte below 9.
    bool IsValidImageStream(TStream& stream) override;
    // Draws the document into the image, which takes the document's own size when it is empty.
    bool LoadFromStream(TStream& stream, TImage32& image) override;
};

class TImageFormat_svgz : public TImageFormat_SVG {
public:
    // At least 10 bytes left that start with the gzip mark.
    bool IsValidImageStream(TStream& stream) override;
    // Inflated (at most maxSvgzBytes), then read as SVG when it passes the SVG test.
    bool LoadFromStream(TStream& stream, TImage32& image) override;
};

class TImageFormat_JPG : public TImageFormat {
public:
    bool IsValidImageStream(TStream& stream) override;
    bool LoadFromStream(TStream& stream, TImage32& image) override;
};

class TImageFormat_PNG : public TImageFormat {
public:
    bool IsValidImageStream(TStream& stream) override;
    // Every pixel with its transparency: a transparent colour, an alpha channel or the alpha of
    // palette entries.
    bool LoadFromStream(TStream& stream, TImage32& image) override;
};

// Replaces the stream by its inflated copy when that copy passes the SVG test (the previous
// stream is freed); false, the stream left as it was, otherwise.
bool gunzipStreamInPlace(std::unique_ptr<TStream>& stream);

// Registers "svg", "svgz", "jpg", "jpeg" and "png" (the program does it at start-up).
void registerSvgImageFormats();

}  // namespace trevix
