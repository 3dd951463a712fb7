// The parameter lines of a surface cost the rasteriser far more than the lit surface under them:
// software rasterisers shade a whole block of pixels for every small triangle, so the line
// function runs many times per pixel drawn. Most triangles lie away from any line, though. For
// each view the renderer sorts the triangles of an opaque surface into those that may show a line
// and those that cannot; the latter are drawn with the plain lit program, the former with the
// line program, so the picture is the same. Most of the rest lie near the lines of one coordinate
// only; they go with a line program that works out that coordinate's lines alone, which costs
// about half as much per pixel.
//
// A line of frequency f along the coordinate s covers the pixels whose s × f lies within
// (pen share + 1) times the length of its screen derivatives from a whole number. A triangle cannot
// show one when no whole number lies that near the values of s × f at the pixels it may shade:
// those whose centre lies within reach of the triangle (multisampled edges), with the derivatives
// taken one pixel further, all interpolated with perspective as the rasteriser does. Triangles
// near or behind the eye always keep the line program.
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

// The lines a triangle may show a part of: bit 0 for the lines of u, bit 1 for those of v.
enum TLineAxes : uint8_t { laNone = 0, laU = 1, laV = 2, laBoth = 3 };
TLineAxes triangleLineAxes(const TSplitCorner& a, const TSplitCorner& b, const TSplitCorner& c,
                           const TSurfaceLines& lines);

// Whether the triangle may show a part of a line and so needs a line program.
inline bool triangleNeedsLines(const TSplitCorner& a, const TSplitCorner& b, const TSplitCorner& c,
                               const TSurfaceLines& lines) {
    return triangleLineAxes(a, b, c, lines) != laNone;
}

// The triangles of one surface (a copy of its positions, coordinates and indexes, kept because the
// arrays give their client copies up once uploaded) and their order for the current view.
class TSurfaceLineSplit {
public:
    TSurfaceLineSplit(std::vector<TVector3Single> positions, std::vector<TVector2Single> texCoords,
                      std::vector<int32_t> indexes, const TSurfaceLines& lines);

    // Sorts the triangles for the view (the matrix from the shape to clip space, the viewport in
    // pixels); nothing is done while view and lines are those of the last call.
    void update(const TMatrix4Single& shapeToClip, int32_t width, int32_t height, const TSurfaceLines& lines);

    // The indexes grouped by the lines their triangles may show (none, u only, v only, both), each
    // group in the order of the mesh.
    const std::vector<int32_t>& ordered() const { return ordered_; }
    // Where a group starts in ordered() and how many indexes it holds.
    int32_t groupStart(TLineAxes axes) const { return groupStart_[axes]; }
    int32_t groupIndexes(TLineAxes axes) const { return groupStart_[axes + 1] - groupStart_[axes]; }
    // The count of indexes of the triangles without lines; the rest need a line program.
    int32_t plainIndexes() const { return groupIndexes(laNone); }
    int32_t lineIndexes() const { return int32_t(ordered_.size()) - plainIndexes(); }

private:
    std::vector<TVector3Single> positions_;
    std::vector<TVector2Single> texCoords_;
    std::vector<int32_t> indexes_;
    std::vector<TSplitCorner> corners_;
    std::vector<TLineAxes> axes_;
    std::vector<int32_t> ordered_;
    int32_t groupStart_[5] = {0, 0, 0, 0, 0};
    bool valid_ = false;
    TMatrix4Single lastMatrix_{};
    int32_t lastWidth_ = 0, lastHeight_ = 0;
    TSurfaceLines lastLines_;
};

}  // namespace vorx
