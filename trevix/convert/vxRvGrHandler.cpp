#include "trevix/convert/vxRvGrHandler.h"

#include <algorithm>
#include <exception>

#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/convert/vxPixReader.h"
#include "trevix/convert/vxPixWriter.h"
#include "trevix/core/vxCDoc.h"
#include "trevix/foundation/vxStream.h"

namespace trevix {

namespace {

const uint8_t* grBytes(const TcDocPicture& g) { return reinterpret_cast<const uint8_t*>(g.data.data()); }

// The picture's pixels: rasters decoded, metafiles drawn, icons by their largest picture.
std::unique_ptr<TsmallWinDib> grCanvasOf(const TcDocPicture& g, bool metafile) {
    std::unique_ptr<TsmallWinDib> dib;
    if (metafile) {
        TvxPixReader::dibFromMetafile(grBytes(g), g.data.size(), dib);
        return dib;
    }
    TvxGraphic graphic;
    if (readGraphic(grBytes(g), g.data.size(), graphic)) {
        TvxPixReader::graphicToDib(graphic, dib);
    } else if (isIconData(grBytes(g), g.data.size())) {
        TvxPixReader reader;
        reader.dibFromIcon(grBytes(g), g.data.size(), dib);
    }
    return dib;
}

std::shared_ptr<TcDocPicture> grPngOf(const Tcolor32* pixels, int32_t width, int32_t height, bool alpha) {
    if (!pixels || width <= 0 || height <= 0) return nullptr;
    TMemoryStream png;
    if (!TvxPixWriter::writePixels(pixels, width, height, alpha ? 6 : 4, png) || png.size() <= 0) return nullptr;
    auto g = std::make_shared<TcDocPicture>();
    g->format = "png";
    g->data.assign(reinterpret_cast<const char*>(png.memory()), size_t(png.size()));
    g->width = width;
    g->height = height;
    return g;
}

}  // namespace

TvxRVGraphicHandler::TvxRVGraphicHandler() {
    types_ = {{"bmp", typeBitmap}, {"ico", typeIcon}, {"jpeg", typeJpeg}, {"jpg", typeJpeg}, {"png", typePng}};
}

void TvxRVGraphicHandler::registerGraphicClass(const std::string& format, int32_t type) { types_[format] = type; }

void TvxRVGraphicHandler::registerPngClass(const std::string& format) {
    pngClass_ = format;
    pngCapable_.insert(format);
}

void TvxRVGraphicHandler::registerStandardClasses() {
    registerGraphicClass("emf", typeMetafile);
    registerGraphicClass("wmf", typeMetafile);
    registerGraphicClass("gif", typeGif);
    registerListedClass("gif");
    registerPngClass("png");
    registerListedClass("png");
}

int32_t TvxRVGraphicHandler::graphicType(const TcDocPicture& graphic) const {
    const auto t = types_.find(graphic.format);
    return t == types_.end() ? typeOther : t->second;
}

bool TvxRVGraphicHandler::isMetafileClass(const std::string& format) const {
    const auto t = types_.find(format);
    return t != types_.end() && t->second == typeMetafile;
}

bool TvxRVGraphicHandler::isTransparent(const TcDocPicture& graphic) const {
    const int32_t type = graphicType(graphic);
    if (type == typeJpeg) return false;
    if (type == typeMetafile) {
        const std::unique_ptr<TMetafile> m = metafile(graphic);
        return m && m->transparent;
    }
    const std::unique_ptr<TsmallWinDib> dib = grCanvasOf(graphic, false);
    return dib && dib->hasTransparency();
}

std::unique_ptr<TMetafile> TvxRVGraphicHandler::metafile(const TcDocPicture& graphic) const {
    if (!isMetafileClass(graphic.format) || graphic.data.empty()) return nullptr;
    TMemoryStream s;
    s.write(graphic.data.data(), int64_t(graphic.data.size()));
    s.setPosition(0);
    if (!TMetafile::isStreamFormatSupported(s)) return nullptr;
    auto m = std::make_unique<TMetafile>();
    try {
        m->loadFromStream(s);
    } catch (const std::exception&) {
        return nullptr;
    }
    if (m->empty()) return nullptr;
    return m;
}

std::shared_ptr<const EnhMetafile> TvxRVGraphicHandler::metafileHandle(const TcDocPicture& graphic) const {
    const std::unique_ptr<TMetafile> m = metafile(graphic);
    return m ? m->handle() : nullptr;
}

void TvxRVGraphicHandler::metafileSize(const TcDocPicture& graphic, int32_t& width, int32_t& height) const {
    width = height = 0;
    if (const std::unique_ptr<TMetafile> m = metafile(graphic)) {
        width = m->frameWidth();
        height = m->frameHeight();
    }
}

bool TvxRVGraphicHandler::metafileEnhanced(const TcDocPicture& graphic) const {
    const std::unique_ptr<TMetafile> m = metafile(graphic);
    return m && m->enhanced;
}

void TvxRVGraphicHandler::setMetafileEnhanced(TcDocPicture& graphic, bool enhanced) const {
    std::unique_ptr<TMetafile> m = metafile(graphic);
    if (!m) return;
    m->enhanced = enhanced;
    TMemoryStream s;
    m->saveToStream(s);
    graphic.data.assign(reinterpret_cast<const char*>(s.memory()), size_t(s.size()));
    graphic.format = enhanced ? "emf" : "wmf";
}

void TvxRVGraphicHandler::setMetafileHandle(TcDocPicture& graphic, std::shared_ptr<const EnhMetafile> emf) const {
    if (!emf) return;
    TMetafile m;
    m.setHandle(std::move(emf));
    TMemoryStream s;
    m.saveToStream(s);
    graphic.data.assign(reinterpret_cast<const char*>(s.memory()), size_t(s.size()));
    graphic.format = "emf";
    graphic.width = m.width();
    graphic.height = m.height();
}

std::shared_ptr<TcDocPicture> TvxRVGraphicHandler::graphicToPng(const TcDocPicture& graphic) const {
    try {
        const std::unique_ptr<TsmallWinDib> dib = grCanvasOf(graphic, isMetafileClass(graphic.format));
        return dib ? bitmapToPng(*dib) : nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::shared_ptr<TcDocPicture> TvxRVGraphicHandler::bitmapToPng(const TwinDib& bitmap) const {
    if (!bitmap.pixels || bitmap.width <= 0 || bitmap.height <= 0) return nullptr;
    // Alpha counts when it is neither 255 everywhere nor 0 everywhere.
    return grPngOf(bitmap.pixels, bitmap.width, bitmap.height, bitmap.hasTransparency() && bitmap.hasAnyAlpha());
}

std::shared_ptr<TcDocPicture> TvxRVGraphicHandler::rasterOfMetafile(const TcDocPicture& graphic) const {
    const std::unique_ptr<TMetafile> m = metafile(graphic);
    const std::unique_ptr<DibImage> raster = m ? m->singleBitmap() : nullptr;
    std::unique_ptr<TsmallWinDib> dib;
    if (!raster || raster->pixels.size() != size_t(std::max(raster->width, 0)) * size_t(std::max(raster->height, 0)) ||
        !TvxPixReader::dibFromPixels(raster->pixels.data(), raster->width, raster->height, dib))
        return nullptr;
    return bitmapToPng(*dib);
}

TvxRVGraphicHandler& rvGraphicHandler() {
    static TvxRVGraphicHandler* handler = [] {
        auto* h = new TvxRVGraphicHandler;
        h->registerStandardClasses();
        return h;
    }();
    return *handler;
}

}  // namespace trevix
