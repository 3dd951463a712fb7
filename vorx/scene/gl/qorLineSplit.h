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
//
// The programs of a two-sided look carry the colours of both sides to every pixel and pick one
// by the side shown. Each group is therefore split once more: the triangles that clearly show
// their front in this view go first, drawn with programs that carry the front colours alone; the
// rest (back faces, and those too thin on the screen to be sure) keep both.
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

// Whether the triangle clearly shows its front on the screen: its corners run counter-clockwise
// (frontSign 1) or clockwise (-1) by more than the rasteriser's rounding could turn round.
bool showsFront(const TSplitCorner& a, const TSplitCorner& b, const TSplitCorner& c, float frontSign);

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
    // pixels, whether a front face runs counter-clockwise on the screen); nothing is done while
    // view and lines are those of the last call.
    void update(const TMatrix4Single& shapeToClip, int32_t width, int32_t height, const TSurfaceLines& lines,
                bool counterClockwiseFront = true);

    // The indexes grouped by the lines their triangles may show (none, u only, v only, both), and
    // within each group the front faces first, then the rest; each part in the order of the mesh.
    const std::vector<int32_t>& ordered() const { return ordered_; }
    // Where a group starts in ordered() and how many indexes it holds.
    int32_t groupStart(TLineAxes axes) const { return groupStart_[2 * axes]; }
    int32_t groupIndexes(TLineAxes axes) const { return groupStart_[2 * axes + 2] - groupStart_[2 * axes]; }
    // The same for the front faces of a group (front) or the rest of it.
    int32_t partStart(TLineAxes axes, bool front) const { return groupStart_[2 * axes + (front ? 0 : 1)]; }
    int32_t partIndexes(TLineAxes axes, bool front) const {
        const int part = 2 * axes + (front ? 0 : 1);
        return groupStart_[part + 1] - groupStart_[part];
    }
    // The count of indexes of the triangles without lines; the rest need a line program.
    int32_t plainIndexes() const { return groupIndexes(laNone); }
    int32_t lineIndexes() const { return int32_t(ordered_.size()) - plainIndexes(); }

private:
    std::vector<TVector3Single> positions_;
    std::vector<TVector2Single> texCoords_;
    std::vector<int32_t> indexes_;
    std::vector<TSplitCorner> corners_;
    // Per triangle, its group times two, plus one unless it clearly shows its front.
    std::vector<uint8_t> parts_;
    std::vector<int32_t> ordered_;
    static constexpr int parts = 8;
    int32_t groupStart_[parts + 1] = {};
    bool valid_ = false;
    TMatrix4Single lastMatrix_{};
    int32_t lastWidth_ = 0, lastHeight_ = 0;
    bool lastCounterClockwise_ = true;
    TSurfaceLines lastLines_;
};

}  // namespace vorx
