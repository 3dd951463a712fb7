// The exact-area scan-line rasteriser and its span renderer for the 32-bit canvas.
//
// Polygons come in single-precision device coordinates with pixel corners on integers (row y
// covers y <= Y < y + 1). The rasteriser clips them, cuts every edge into per-row segments and
// computes, for every pixel of a row, the signed area the polygons cover (its sign follows the
// orientation; overlapping polygons add). Rows go span by span to a span procedure.
// TPolygonRenderer32 is that procedure for a pixel buffer: it turns area into alpha under the
// even-odd or the non-zero rule and hands the row to a span sink: the colour weighed by the alpha
// (at 16-bit precision), or the alpha to a texture or gradient filler.
//
// The whole call runs with the rounding mode set to round-down, so every conversion from float
// to integer inside it is a floor; the previous mode comes back also when an exception passes.
#pragma once

#include <cstdint>
#include <vector>

#include "trevix/gdi/spanSink.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TfillStyle;

// A polygon is an array of single-precision points (TcoPB4), a poly-polygon an array of them.
using TfloatPolygon = TcoPointArrayB4;
using TfloatPolyPolygon = TcoPointMatrixB4;

// A piece of an edge inside one row; y is relative to the row's top (0 .. 1).
struct TLineSegment {
    float x1, y1, x2, y2;
};
static_assert(sizeof(TLineSegment) == 16);

struct TScanLine {
    TLineSegment* segments = nullptr;
    int32_t count = 0;
    int32_t y = 0;
};
using TScanLines = std::vector<TScanLine>;

// Columns X1 .. X2 of one row; values points at the coverage of column X1, the others follow.
struct TSpan {
    int32_t X1 = 0;
    int32_t X2 = 0;
    float* values = nullptr;
};

using TSpanProc = void (*)(void* userData, const TSpan& span, int32_t y);

// Rasterises the union of the polygons (each closed automatically) and calls spanProc once per
// row that has covered pixels inside the clip. Nothing for an empty list or a null procedure.
// A polygon with a coordinate that is not finite is left out.
void renderPolyPolygon(const TfloatPolyPolygon& polygons, const TfloatRect& clip, TSpanProc spanProc, void* userData);

// The clipping step on its own: the polygon cut to the clip rectangle (not closed).
TfloatPolygon clipPolygon(const TfloatPolygon& points, const TfloatRect& clip);

// Base of the span procedures of the canvas.
class TPolygonRenderer {
public:
    virtual ~TPolygonRenderer() = default;
    virtual void renderSpan(const TSpan& span, int32_t y) = 0;
};

// Where a renderer asks for the row filler of a texture or gradient fill (the DIB canvas).
class TfillerSource {
public:
    virtual ~TfillerSource() = default;
    // The filler for the fill, or an empty one when the canvas refuses.
    virtual TspanSink fillerForFill(const TfillStyle& fill) = 0;
};

class TPolygonRenderer32 : public TPolygonRenderer {
public:
    static constexpr uint8_t fmEvenOdd = 0;
    static constexpr uint8_t fmNonZero = 1;

    // dib must outlive the renderer; fillers, when given, are asked for texture and gradient fills.
    explicit TPolygonRenderer32(TdibPixels& dib, TfillerSource* fillers = nullptr);

    uint8_t fillMode() const { return fillMode_; }
    void setFillMode(uint8_t mode);
    void setColor(Tcolor32 colour) { colour_ = colour; }
    Tcolor32 color() const { return colour_; }
    void setFiller(TspanSink filler);
    // The fill whose filler renderSpanFilled asks for on first need.
    void setFill(const TfillStyle* fill) { fill_ = fill; }

    // Solid colour over the DIB row.
    void renderSpan(const TSpan& span, int32_t y) override;
    // Through the filler.
    void renderSpanFilled(const TSpan& span, int32_t y);
    // The canvas clip with right and bottom made exclusive.
    TfloatRect clipRectF() const;

    // Rasterises the polygons into the DIB: through the filler when a fill or a filler is set,
    // else with the colour.
    void render(const TfloatPolyPolygon& polygons);
    // While set, the spans a colour fill hands the DIB's colour sink are kept there too, as
    // playSpans hands them to the sink again: each piece with its place and its cells, but runs of
    // one opaque cell, which every blend routine stores as it is, as that colour alone.
    struct TkeptSpans {
        struct Tspan {
            int32_t x, y, n;
        };
        struct Trun {
            int32_t x, y, n;
            Tcolor32 colour;
        };
        std::vector<Tspan> spans;
        std::vector<uint32_t> cells;
        std::vector<Trun> runs;
        // Past this many cells to blend the fill is too large to keep: all is dropped, and
        // overflowed is set.
        size_t cellLimit = SIZE_MAX;
        bool overflowed = false;
        // The cells of one span of the sink.
        void keep(int32_t x, int32_t y, int32_t n, const uint32_t* cells);
    };
    void keepSpans(TkeptSpans* kept) { kept_ = kept; }
    static void playSpans(TdibPixels& dib, const TkeptSpans& kept);

    // The span procedures that forward to the two span methods (user data: the renderer).
    static void solidSpanProc(void* renderer, const TSpan& span, int32_t y);
    static void filledSpanProc(void* renderer, const TSpan& span, int32_t y);

private:
    using Tconverter = void (*)(const float* values, uint32_t* cells, int32_t n, Tcolor32 colour);
    void selectConverter();

    TdibPixels& dib_;
    TfillerSource* fillers_;
    uint8_t fillMode_ = fmEvenOdd;
    Tconverter converter_ = nullptr;
    Tcolor32 colour_ = 0;
    const TfillStyle* fill_ = nullptr;
    TspanSink filler_;
    bool fillerSet_ = false;
    TkeptSpans* kept_ = nullptr;
};

// The process-wide span buffer: at least n cells. A longer request than the standing buffer
// gets a temporary one that lives until the next request.
uint32_t* spanBuffer(int32_t n);
// Frees the span buffers (module shut-down).
void freeSpanBuffers();

}  // namespace trevix
