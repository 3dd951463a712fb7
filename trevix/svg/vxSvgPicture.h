// The image element: a picture embedded in the document as a data URI (PNG, JPEG, or another SVG
// document, plain or gzip-compressed), decoded on first drawing and kept, its base64 text dropped
// once decoded. Raster pictures are sampled pixel by pixel through the inverse of the element's
// mapping; SVG pictures are drawn by a second reader. References to files are never loaded.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "trevix/svg/vxSvgElements.h"

namespace trevix {

class TImageElement;

// A document embedded in a picture, read by a reader of its own.
class TrefSvgDoc {
public:
    explicit TrefSvgDoc(TImageElement& owner);
    bool LoadDoc(TStream& stream);
    void DrawDoc(TImage32& image, const TdMatrix& matrix, const TviewBoxAlign& align, const TdRect& rect);
    bool HasOwnerReader() const;
    TSvgReader* Reader() const { return reader_.get(); }

private:
    TImageElement& owner_;
    std::function<void(int32_t)> onLoadError_;
    std::unique_ptr<TSvgReader> reader_;
};

struct TrefImgSrc {
    std::string refText;
    std::unique_ptr<TImage32> picture;
    std::unique_ptr<TrefSvgDoc> document;
};

class TImageElement : public TDrawObjElement {
public:
    using TDrawObjElement::TDrawObjElement;
    ~TImageElement() override;
    void Draw(TImage32& image, const TDrawData& dd) override;
    bool HasNoChildren() const override { return true; }
    // A new reference frees what the previous one decoded.
    void SetReference(const std::string& text);
    // Decodes the reference when nothing is decoded yet; false when there is no picture.
    bool Decode();

    TrefImgSrc source;
    TviewBoxAlign align;
    uint8_t autoSize = 0;  // bit 0 width "auto", bit 1 height "auto"

private:
    // Draws the picture into rect (user units) under the matrix; the device rectangle it covered.
    TRect DrawSource(TImage32& image, TdRect rect, const TdMatrix& matrix);
};

// Draws the raster picture onto the rectangle (user units) under the matrix, aligned as asked:
// every device pixel of the mapped rectangle samples the picture at its centre.
TRect DrawPicture(TImage32& target, const TImage32& picture, const TdRect& rect, const TdMatrix& matrix,
                  const TviewBoxAlign& align);

}  // namespace trevix
