// Renderers that paint covered pixels with something other than one colour: linear and radial
// gradients (a colour table looked up through a device-to-gradient matrix, spread by pad,
// reflect or repeat) and a tiling image renderer (one tile image repeated over the plane).
#pragma once

#include <cstdint>
#include <vector>

#include "trevix/image32/img32Draw.h"

namespace trevix {

// How a gradient continues beyond its ends.
enum TGradientSpread : uint8_t { gsPad = 0, gsReflect = 1, gsRepeat = 2 };

// The colour of an offset between two stops: colour and opacity interpolated each on its own, on
// straight channels.
Tcolor32 InterpolateColor(Tcolor32 a, Tcolor32 b, double t);

class TCustomGradientRenderer : public TCustomRenderer {
public:
    // Stops between 0 and 1 (clamped): 0 replaces the start colour, 1 the end colour, any other
    // offset is inserted in order (after stops of the same offset).
    void InsertColorStop(double offset, Tcolor32 colour);
    // The matrix that takes device pixels into gradient space.
    void SetMatrix(const TdMatrix& deviceToGradient) { matrix_ = deviceToGradient; }
    bool Initialize(TImage32& target) override;

    // The table entry of a position along the gradient (0 start, 1 end) folded by the spread rule.
    static int32_t SpreadIndex(double t, int32_t tableSize, TGradientSpread spread);

protected:
    void SetEnds(Tcolor32 start, Tcolor32 end, TGradientSpread spread);
    void BuildTable(int32_t size);

    struct Tstop {
        double offset;
        Tcolor32 colour;
    };
    std::vector<Tstop> stops_;
    std::vector<Tcolor32> table_;
    TdMatrix matrix_;
    TGradientSpread spread_ = gsPad;
    int32_t tableSize_ = 1;
};

// Colours a pixel by the x coordinate that the matrix gives its centre: 0 is the start colour,
// the distance between the two points the end colour.
class TLinearGradientRenderer : public TCustomGradientRenderer {
public:
    void SetParameters(const TcoP& start, const TcoP& end, Tcolor32 startColour, Tcolor32 endColour,
                       TGradientSpread spread);
    void RenderProc(int32_t x1, int32_t x2, int32_t y, const uint8_t* alpha) override;

private:
    double length_ = 1;
};

// The ellipse of the rectangle with the focal point inside it: the start colour at the focal
// point, the end colour on the ellipse, the rays from the focal point divided evenly.
class TRadialGradientRenderer : public TCustomGradientRenderer {
public:
    void SetParameters(const TRect& ellipse, const TPoint& focal, Tcolor32 startColour, Tcolor32 endColour,
                       TGradientSpread spread);
    void RenderProc(int32_t x1, int32_t x2, int32_t y, const uint8_t* alpha) override;

private:
    double cx_ = 0, cy_ = 0, r_ = 1, yScale_ = 1, fx_ = 0, fy_ = 0;
};

enum TResampler : uint8_t { rsNearestNeighbor = 0, rsWeightedBilinear = 1 };

// Repeats its tile image over the plane: a pixel takes the tile's colour at the position that the
// matrix gives its centre, wrapped into the tile.
class TImageRenderer : public TCustomRenderer {
public:
    TImage32& Image() { return tile_; }
    void SetMatrix(const TdMatrix& deviceToTile) { matrix_ = deviceToTile; }
    void SetResampler(TResampler resampler) { resampler_ = resampler; }
    // The width and height of the last image this renderer painted (0 before any).
    int32_t LastWidth() const { return lastWidth_; }
    int32_t LastHeight() const { return lastHeight_; }
    bool Initialize(TImage32& target) override;
    void RenderProc(int32_t x1, int32_t x2, int32_t y, const uint8_t* alpha) override;

private:
    TImage32 tile_;
    TdMatrix matrix_;
    TResampler resampler_ = rsNearestNeighbor;
    int32_t lastWidth_ = 0, lastHeight_ = 0;
};

// The colour of the image at (x, y), pixel centres at whole numbers, by bilinear weighting of
// the four pixels around it (transparent outside the image).
Tcolor32 SampleBilinear(const TImage32& image, double x, double y);

}  // namespace trevix
