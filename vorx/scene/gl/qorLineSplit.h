// The parameter lines of a surface cost the rasteriser far more than the lit surface under them:
// software rasterisers shade a whole block of pixels for every small triangle, so the line
// function runs many times per pixel drawn. Most triangles lie away from any line, though. For
// each view the renderer sorts the triangles of an opaque surface into those that may show a line
// and those that cannot; the latter are drawn with the plain lit program, the former with the
// line program, so the picture is the same.
//
// A line of frequency f along the coordinate s covers the pixels whose s × f lies within about
// (pen share + 1) pixels' change of s × f from a whole number (the line function widens it by its
// screen derivative). A triangle cannot show one when the range of s × f over its corners, widened
// by a margin above that, holds no whole number. The margin also covers the pixel centres of
// multisampled edges (which lie up to a pixel outside the triangle) and the change of the
// derivative across a triangle under perspective. Triangles near or behind the eye always keep
// the line program.
#pragma once

#include <cstdint>
#include <vector>

#include "vorx/base/qorVectors.h"

namespace vorx {

// The look's line settings, as the line program reads them.
struct TSurfaceLines {
    float uFreq = 0;
    float vFreq = 0;
    float penScale = 0;
};

// One corner of a triangle as the split sees it: its window position (pixels), its clip w and its
// texture coordinates.
struct TSplitCorner {
    float x = 0, y = 0, w = 0;
    float u = 0, v = 0;
    // False when the corner lies near or behind the eye.
    bool inFront = false;
};

// Whether the triangle may show a part of a line and so needs the line program.
bool triangleNeedsLines(const TSplitCorner& a, const TSplitCorner& b, const TSplitCorner& c, const TSurfaceLines& lines);

// The triangles of one surface (a copy of its positions, coordinates and indexes, kept because the
// arrays give their client copies up once uploaded) and their order for the current view.
class TSurfaceLineSplit {
public:
    TSurfaceLineSplit(std::vector<TVector3Single> positions, std::vector<TVector2Single> texCoords,
                      std::vector<int32_t> indexes, const TSurfaceLines& lines);

    // Sorts the triangles for the view (the matrix from the shape to clip space, the viewport in
    // pixels); nothing is done while view and lines are those of the last call.
    void update(const TMatrix4Single& shapeToClip, int32_t width, int32_t height, const TSurfaceLines& lines);

    // The indexes, triangles without lines first.
    const std::vector<int32_t>& ordered() const { return ordered_; }
    // The count of indexes of the triangles without lines; the rest need the line program.
    int32_t plainIndexes() const { return plainIndexes_; }
    int32_t lineIndexes() const { return int32_t(ordered_.size()) - plainIndexes_; }

private:
    std::vector<TVector3Single> positions_;
    std::vector<TVector2Single> texCoords_;
    std::vector<int32_t> indexes_;
    std::vector<TSplitCorner> corners_;
    std::vector<int32_t> ordered_;
    int32_t plainIndexes_ = 0;
    bool valid_ = false;
    TMatrix4Single lastMatrix_{};
    int32_t lastWidth_ = 0, lastHeight_ = 0;
    TSurfaceLines lastLines_;
};

}  // namespace vorx
