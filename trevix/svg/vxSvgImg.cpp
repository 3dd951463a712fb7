#include "trevix/svg/vxSvgImg.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <vector>

#include "trevix/foundation/vxFpuMode.h"
#include "trevix/gdi/spanSink.h"
#include "trevix/image32/img32.h"
#include "trevix/svg/vxSvgGlue.h"
#include "trevix/svg/vxSvgReader.h"

namespace trevix {

void TsysCacheForImg32::clear() {
    TsysCacheForMap32::clear();
    backgroundColour = 0;
}

void svgFontSetup() {
    static const bool done = [] {
        if (screenDcHasDirectWrite()) ensureFontList();
        return true;
    }();
    (void)done;
}

TvxSvgImg::TvxSvgImg() {
    resetView();
    backgroundMode = 0;
    backgroundFill = 0xFF000000;
}

TvxSvgImg::~TvxSvgImg() = default;

bool TvxSvgImg::load(TStream& stream) {
    svgFontSetup();
    renderSeconds = 0;
    lastError = 0;
    reader_ = std::make_unique<TSvgReader>();
    reader_->onLoadError = [this](int32_t code) { lastError = code; };
    const uint16_t mode = enterMaskedMode();
    const bool ok = reader_->LoadFromStream(stream);
    restoreFpuMode(mode);
    if (!ok) reader_.reset();
    return ok;
}

void TvxSvgImg::setCurrentColor(Tcolor32 colour) {
    if (reader_) reader_->currentColor = colour;
}

void TvxSvgImg::resetView() {
    if (image_) image_->setSize(0, 0);
    quickCheck = 0;
    backgroundFingerprint = 0;
    backgroundColour = 0;
    wholeVisible = false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) matrix_[i][j] = i == j ? 1 : 0;
    scale_ = 1.0;
}

int32_t TvxSvgImg::width() const { return image_ ? image_->width() : 0; }
int32_t TvxSvgImg::height() const { return image_ ? image_->height() : 0; }
bool TvxSvgImg::hasRendering() const { return image_ && !image_->isEmpty(); }
bool TvxSvgImg::hasSize(int32_t w, int32_t h) const { return width() == w && height() == h; }

bool TvxSvgImg::matrixEquals(const double m[3][3]) const {
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            if (!(std::fabs(m[i][j] - matrix_[i][j]) < 0.001)) return false;
    return true;
}

bool TvxSvgImg::scaleEquals(double s) const { return std::fabs(s - scale_) < 1e-7; }

void TvxSvgImg::drawToDc(TdibPixels& dc, int32_t x, int32_t y) {
    if (image_) image_->copyToDib(dc, x, y);
}

bool TvxSvgImg::serveFromCache(const TsvgRenderRequest& r, const TRect& inner) {
    const int32_t w = RectWidth(inner), h = RectHeight(inner);
    if (!cache_ || cache_->isEmpty() || w <= 0 || h <= 0) return false;
    if (cache_->width != r.fullWidth || cache_->height != r.fullHeight || r.visibleLeft < 0 || r.visibleTop < 0 ||
        r.visibleLeft + w > r.fullWidth || r.visibleTop + h > r.fullHeight) {
        cache_->clear();
        return false;
    }
    if (backgroundColour == 0 && !r.wholeVisible) {
        Tcolor32 colour;
        if (!image_->isUniformColor(inner, colour)) {
            cache_->clear();
            return false;
        }
        backgroundColour = colour;
    }
    if (cache_->backgroundColour != backgroundColour) {
        cache_->clear();
        return false;
    }
    std::vector<Tcolor32> pixels(size_t(r.fullWidth) * size_t(r.fullHeight));
    if (!cache_->loadPixels(pixels.data(), r.fullWidth, r.fullHeight)) {
        cache_->clear();
        return false;
    }
    image_->setSize(w, h);
    for (int32_t row = 0; row < h; ++row) {
        const Tcolor32* from = pixels.data() + size_t(r.visibleTop + row) * size_t(r.fullWidth) + size_t(r.visibleLeft);
        std::copy(from, from + w, image_->pixelRow(row));
    }
    if (r.wholeVisible) cache_->clear();
    return true;
}

void TvxSvgImg::render(const TsvgRenderRequest& r) {
    if (!reader_) return;
    // A whole rendering about to be followed by a clipped view is parked for it.
    if (image_ && !image_->isEmpty() && wholeVisible && !r.wholeVisible && image_->width() == r.fullWidth &&
        image_->height() == r.fullHeight && backgroundColour != 0) {
        if (!cache_) cache_ = std::make_unique<TsysCacheForImg32>();
        if (cache_->storePixels(image_->pixels(), image_->width(), image_->height()))
            cache_->backgroundColour = backgroundColour;
    } else if (cache_) {
        cache_->clear();
    }
    if (!image_) image_ = std::make_unique<TImage32>();
    TImage32& image = *image_;
    image.beginUpdate();
    wholeVisible = r.wholeVisible;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) matrix_[i][j] = r.matrix[i][j];
    scale_ = r.scale;
    const int32_t margin = !wholeVisible && reader_->hasSpreadingFilters ? std::max(r.margin, 0) : 0;

    TRect inner;
    bool prepared = true;
    try {
        image.setSize(r.visibleWidth + 2 * margin, r.visibleHeight + 2 * margin);
        inner = TRect{margin, margin, image.width() - margin, image.height() - margin};
        backgroundColour = 0;
        switch (backgroundMode) {
            case 0:
                image.clear(backgroundFill);
                backgroundColour = backgroundFill;
                break;
            case 1:
                if (backgroundDc) {
                    image.clear(0);
                    image.copyFromDib(*backgroundDc, backgroundX, backgroundY, inner);
                    Tcolor32 colour;
                    if (wholeVisible && image.isUniformColor(inner, colour)) backgroundColour = colour;
                } else {
                    image.clear(0xFF000000);
                }
                break;
            default: {
                image.clear(0xFFC0C0C0);
                const TRect dest =
                    RectRound(TdRect{r.destRect[0] + margin, r.destRect[1] + margin, r.destRect[2] + margin, r.destRect[3] + margin});
                image.fillRect(dest, backgroundFill);
                backgroundColour = backgroundFill;
                break;
            }
        }
    } catch (const std::exception&) {
        image.setSize(0, 0);
        prepared = false;
    }

    if (prepared && serveFromCache(r, inner)) {
        renderSeconds = 0;
    } else if (prepared) {
        const auto start = std::chrono::steady_clock::now();
        const uint16_t mode = enterMaskedMode();
        try {
            TdMatrix m;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) m.m[i][j] = r.matrix[i][j];
            if (margin > 0) MatrixTranslate(m, margin, margin);
            reader_->nonScalingFactor = r.scale;
            reader_->DrawImageAt(image, m, TdRect{r.destRect[0], r.destRect[1], r.destRect[2], r.destRect[3]});
            if (margin > 0) image.crop(inner);
        } catch (const std::exception&) {
            image.setSize(0, 0);
        }
        restoreFpuMode(mode);
        renderSeconds = float(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    image.endUpdate();
}

}  // namespace trevix
