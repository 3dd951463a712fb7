// An SVG picture placed in a doc: the parsed document (a TSvgReader) and the last rendering of
// the part of it that the canvas showed, with the view state it was made for, so that an
// unchanged view is not rendered again. A whole rendering that is followed by clipped views is
// parked in the pixel cache, and the clipped views are cut from it while the background stays
// the same colour.
#pragma once

#include <cstdint>
#include <memory>

#include "trevix/canvas/vxSvgImgBase.h"
#include "trevix/svg/vxSysCache.h"
#include "trevix/svggraphic/vxSvgSize.h"

namespace trevix {

class TStream;
class TImage32;
class TSvgReader;

class TsysCacheForImg32 : public TsysCacheForMap32 {
public:
    void clear() override;
    Tcolor32 backgroundColour = 0;
};

class TvxSvgImg : public TvxSvgImgBase {
public:
    TvxSvgImg();
    ~TvxSvgImg() override;

    // Parses the document; false (and no reader) when it cannot be read.
    bool load(TStream& stream);
    bool isLoaded() const { return reader_ != nullptr; }
    // The colour that "currentColor" stands for in the next drawing.
    void setCurrentColor(Tcolor32 colour);

    void resetView() override;
    bool hasRendering() const override;
    bool hasSize(int32_t width, int32_t height) const override;
    bool matrixEquals(const double matrix[3][3]) const override;
    bool scaleEquals(double scale) const override;
    void render(const TsvgRenderRequest& request) override;
    void drawToDc(TdibPixels& dc, int32_t x, int32_t y) override;

    int32_t width() const;
    int32_t height() const;
    const TImage32* image() const { return image_.get(); }
    TSvgReader* reader() const { return reader_.get(); }
    const TsysCacheForImg32* cache() const { return cache_.get(); }
    // The uniform background of the current rendering; 0 when none was found.
    Tcolor32 backgroundColour = 0;
    bool wholeVisible = false;

    // The size rule of SVG data (see vxSvgSize.h).
    static void readSvgSize(TStream& stream, double& width, double& height) { trevix::readSvgSize(stream, width, height); }
    static void readSvgSizeMm(TStream& stream, double& width, double& height) {
        trevix::readSvgSizeMm(stream, width, height);
    }

    // Reader errors of the last load (the code given to the reader's error report; 0 for none).
    int32_t lastError = 0;

private:
    bool serveFromCache(const TsvgRenderRequest& request, const TRect& inner);

    std::unique_ptr<TSvgReader> reader_;
    std::unique_ptr<TImage32> image_;
    std::unique_ptr<TsysCacheForImg32> cache_;
    double matrix_[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double scale_ = 1.0;
};

// Runs once per process: the text of SVG pictures goes through the text outline service, whose
// font list is made ready.
void svgFontSetup();

}  // namespace trevix
