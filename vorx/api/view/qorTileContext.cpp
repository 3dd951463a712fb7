#include "vorx/api/view/qorTileContext.h"

#include <cmath>
#include <cstring>

#include "vorx/scene/gl/qorGLES.h"

namespace vorx {

bool TtdContext::Begin(const std::function<void(TtdContext&)>& setup) {
    setup(*this);
    if (tileBorder < 0 || innerTileWidth() < 1 || innerTileHeight() < 1) return false;
    currentTile = currentRow = currentColumn = -1;
    return true;
}

bool TtdContext::BeginTile() {
    ++currentTile;
    if (currentTile == 0) {
        columns = int32_t((int64_t(imageWidth) + innerTileWidth() - 1) / innerTileWidth());
        rows = int32_t((int64_t(imageHeight) + innerTileHeight() - 1) / innerTileHeight());
        if (columns < 1 || rows < 1) return false;
        if (gles().glGetIntegerv) gles().glGetIntegerv(GL_VIEWPORT, savedViewport);
    }
    currentRow = rowOrder == 0 ? rows - currentTile / columns - 1 : currentTile / columns;
    currentColumn = currentTile % columns;
    if (currentRow < 0 || currentRow >= rows || currentColumn < 0 || currentColumn >= columns) return false;
    currentTileWidth = currentColumn < columns - 1 ? tileWidth
                                                   : imageWidth + 2 * tileBorder - (columns - 1) * innerTileWidth();
    currentTileHeight = currentRow < rows - 1 ? tileHeight
                                              : imageHeight + 2 * tileBorder - (rows - 1) * innerTileHeight();
    if (beginTile) beginTile(*this);
    return true;
}

bool TtdContext::EndTile() {
    if (gles().glFlush) gles().glFlush();
    if (tileBuffer_) ReadPixels(tileBorder, tileBorder, innerTileWidth(), innerTileHeight(), tileBuffer_);
    return currentTile < rows * columns - 1;
}

void TtdContext::SetOrtho(double l, double r, double b, double t, double n, double f) {
    perspective = false;
    left = l, bottom = b, width = r - l, height = t - b, zNear = n, zFar = f;
}

void TtdContext::SetPerspective(double fovY, double aspect, double n, double f) {
    const double ymax = std::tan(fovY * M_PI / 360) * n, ymin = -ymax;
    const double xmin = ymin * aspect, xmax = ymax * aspect;
    SetOrtho(xmin, xmax, ymin, ymax, n, f);
    perspective = true;
}

void TtdContext::StorePictureProjection(TViewProjection& projection) {
    const TVector4Single& d = projection.dimensions;
    if (projection.kind == ptPerspective) {
        const double aspect = imageHeight != 0 ? double(imageWidth) / imageHeight : 1.0;
        SetPerspective(projection.angleY, aspect, projection.nearValue, projection.farValue);
        projection.kind = ptFrustum;
    } else {
        SetOrtho(d[0], double(d[0]) + d[2], d[1], double(d[1]) + d[3], projection.nearValue, projection.farValue);
    }
    projection.dimensions = vector4(float(left), float(bottom), float(width), float(height));
    projection.nearValue = float(zNear);
    projection.farValue = float(zFar);
}

void TtdContext::TileProjection(TViewProjection& projection) const {
    if (imageWidth <= 0 || imageHeight <= 0) return;
    const double c = double(currentColumn) * innerTileWidth() - tileBorder;
    const double r = double(currentRow) * innerTileHeight() - tileBorder;
    projection.kind = perspective ? ptFrustum : ptOrthographic;
    projection.dimensions = vector4(float(left + width * c / imageWidth), float(bottom + height * r / imageHeight),
                                    float(width * tileWidth / imageWidth), float(height * tileHeight / imageHeight));
    projection.nearValue = float(zNear);
    projection.farValue = float(zFar);
}

void ReadPixels(int32_t x, int32_t y, int32_t width, int32_t height, void* buffer) {
    TGLESEntryPoints& gl = gles();
    if (!gl.glReadPixels || width <= 0 || height <= 0) return;
    if (reinterpret_cast<uintptr_t>(buffer) % 4 != 0 && gl.glPixelStorei) gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (gl.glGetError)
        while (gl.glGetError() != GL_NO_ERROR) {
        }
    gl.glReadPixels(x, y, width, height, GL_BGRA_EXT, GL_UNSIGNED_BYTE, buffer);
    if (gl.glGetError && gl.glGetError() == GL_INVALID_OPERATION) {
        gl.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, buffer);
        uint8_t* p = static_cast<uint8_t*>(buffer);
        for (int64_t i = 0, n = int64_t(width) * height; i < n; ++i, p += 4) std::swap(p[0], p[2]);
    }
}

void DrawTiled(TtdContext& c, const std::function<void(TtdContext&)>& setup) {
    if (!c.Begin(setup)) return;
    const int32_t innerW = c.innerTileWidth(), innerH = c.innerTileHeight();
    // Every tile is read back whole, so what the buffer held before is overwritten.
    std::vector<uint8_t>& tile = c.tileStore;
    tile.resize(size_t(innerW) * size_t(innerH) * 4);
    std::vector<uint8_t> separateStrip;
    const bool sharedStrip = innerW == c.imageWidth;
    if (!sharedStrip) separateStrip.resize(size_t(innerH) * size_t(std::max(c.imageWidth, 0)) * 4);
    uint8_t* strip = sharedStrip ? tile.data() : separateStrip.data();
    c.SetTileBuffer(tile.data());
    struct TFinishGuard {
        TtdContext& c;
        ~TFinishGuard() {
            if (c.finish) c.finish(c);
        }
    } finishGuard{c};
    bool more = true;
    while (more && c.BeginTile()) {
        if (c.drawTile) c.drawTile(c);
        more = c.EndTile();
        const int32_t h = c.currentInnerHeight();
        if (!sharedStrip) {
            const int32_t w = c.currentInnerWidth();
            for (int32_t i = 0; i < h; ++i)
                std::memcpy(strip + (size_t(i) * c.imageWidth + size_t(c.currentColumn) * innerW) * 4,
                            tile.data() + size_t(i) * innerW * 4, size_t(w) * 4);
        }
        if (c.columns == c.currentColumn + 1) {
            // Rows come from GL bottom first; a top-down picture wants them the other way round.
            if (c.rowOrder == 0 && h > 1) {
                const size_t rowBytes = size_t(c.imageWidth) * 4;
                std::vector<uint8_t>& swap = c.rowStore;
                swap.resize(rowBytes);
                for (int32_t i = 0; i < h / 2; ++i) {
                    uint8_t* a = strip + size_t(i) * rowBytes;
                    uint8_t* b = strip + size_t(h - 1 - i) * rowBytes;
                    std::memcpy(swap.data(), a, rowBytes);
                    std::memcpy(a, b, rowBytes);
                    std::memcpy(b, swap.data(), rowBytes);
                }
            }
            if (c.deliverRow) c.deliverRow(c, strip);
        }
    }
}

void copyStripToPicture(TvorxPicture* dc, int32_t y, const uint8_t* strip, int32_t stripWidth, int32_t stripHeight) {
    if (!dc || !dc->pixels || dc->width <= 0 || dc->height <= 0 || int64_t(dc->stride) < int64_t(dc->width) * 4) return;
    const int32_t w = std::min(stripWidth, dc->width);
    for (int32_t i = 0; i < stripHeight; ++i) {
        const int64_t row = int64_t(y) + i;
        if (row < 0 || row >= dc->height) continue;
        std::memcpy(dc->pixels + row * dc->stride, strip + size_t(i) * size_t(stripWidth) * 4, size_t(w) * 4);
    }
}

}  // namespace vorx
