// Drawing a picture larger than the GL surface tile by tile: each tile is drawn with its share of
// the picture's frustum, read back, and the tiles of one row are joined into a strip that is
// handed on, top strip first.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "vorx/base/vorxApi.h"
#include "vorx/scene/qorProjection.h"

namespace vorx {

class TtdContext {
public:
    // Sizes the setup fills in.
    int32_t imageWidth = 0, imageHeight = 0;
    int32_t tileWidth = 0, tileHeight = 0, tileBorder = 0;
    uint8_t rowOrder = 0;  // 0 rows from top to bottom, 1 from bottom to top

    // The picture's frustum.
    bool perspective = false;
    double left = 0, bottom = 0, width = 0, height = 0, zNear = 0, zFar = 0;

    int32_t rows = 0, columns = 0;
    int32_t currentTile = -1, currentRow = -1, currentColumn = -1;
    int32_t currentTileWidth = 0, currentTileHeight = 0;
    int32_t savedViewport[4] = {};

    std::function<void(TtdContext&)> beginTile, drawTile, finish;
    // A finished row strip: imageWidth x current inner tile height pixels, 4 bytes each.
    std::function<void(TtdContext&, const uint8_t* strip)> deliverRow;

    int32_t innerTileWidth() const { return tileWidth - 2 * tileBorder; }
    int32_t innerTileHeight() const { return tileHeight - 2 * tileBorder; }
    int32_t currentInnerWidth() const { return currentTileWidth - 2 * tileBorder; }
    int32_t currentInnerHeight() const { return currentTileHeight - 2 * tileBorder; }

    // Runs setup on the context; false (nothing to draw) for a negative border or an inner tile
    // size below 1.
    bool Begin(const std::function<void(TtdContext&)>& setup);
    bool BeginTile();
    // Reads the tile back; true while more tiles remain.
    bool EndTile();
    void SetTileBuffer(uint8_t* buffer) { tileBuffer_ = buffer; }
    void SetOrtho(double l, double r, double b, double t, double n, double f);
    void SetPerspective(double fovY, double aspect, double n, double f);

    // At the first tile: projection, computed for the whole picture's aspect, becomes the
    // picture's frustum (a perspective one turns into a frustum projection).
    void StorePictureProjection(TViewProjection& projection);
    // For every tile: projection becomes the current tile's share of the picture's frustum.
    void TileProjection(TViewProjection& projection) const;

    // The read-back buffer of one inner tile and a row for turning strips over, kept from one
    // drawing to the next so that a paint allocates and clears nothing.
    std::vector<uint8_t> tileStore, rowStore;

private:
    uint8_t* tileBuffer_ = nullptr;
};

// Reads a block of the current GL frame buffer as B, G, R, A bytes: GL_BGRA_EXT where the GL
// takes it, else GL_RGBA with red and blue exchanged afterwards.
void ReadPixels(int32_t x, int32_t y, int32_t width, int32_t height, void* buffer);

// The whole tile loop on a context the caller keeps between drawings: buffers, tiles, strips,
// then finish (also after an exception).
void DrawTiled(TtdContext& context, const std::function<void(TtdContext&)>& setup);

// Copies a strip onto a picture record at row y, unscaled, clipped to the picture.
void copyStripToPicture(TvorxPicture* dc, int32_t y, const uint8_t* strip, int32_t stripWidth, int32_t stripHeight);

}  // namespace vorx
