// TvxHtmlWriter: the HTML writer. This holds the picture services that objects and styles use
// while they write themselves into a page; the page itself joins it with the HTML export.
#pragma once

#include <cstdint>
#include <string>

#include "trevix/canvas/vxWriterServices.h"
#include "trevix/convert/vxObjsExporter.h"

namespace trevix {

class TvxHtmlWriter : public TvxObjsExporter, public ThtmlWriterServices {
public:
    TvxHtmlWriter() { flags |= 0x10000; }

    void saveBitmapImage(const std::string& sourceFileName, int32_t format, std::string& fileName) override {
        exportPictureFile(sourceFileName, format, fileName);
    }
    void savePixelImage(const Tcolor32* pixels, int32_t width, int32_t height, std::string& fileName,
                        int32_t format) override {
        exportPixels(pixels, width, height, format, fileName);
    }
    std::string filesFolderName() const override { return TvxObjsExporter::filesFolderName(); }
    // The length in whole screen pixels times imageScale, rounded.
    int32_t lengthToPx(double length) const override;

    // The scale of the pixel sizes of pictures.
    double imageScale = 1.0;
};

}  // namespace trevix
