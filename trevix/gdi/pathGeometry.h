// Path geometry of the direct text path: figures of straight and cubic segments in single
// precision, built through the geometry sink interface and read back flattened to lines.
//
// Points are device-independent pixels, y downward. Transforms are 3 x 2 matrices in the
// row-vector convention: (x, y) maps to (x m11 + y m21 + dx, x m12 + y m22 + dy).
#pragma once

#include <cstdint>
#include <vector>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

TcoPB4 transformPoint(const TxForm& m, TcoPB4 p);
// a x b: the transform that applies a first, then b.
TxForm multiplyMatrix(const TxForm& a, const TxForm& b);

inline constexpr int32_t fillModeAlternate = 0;
inline constexpr int32_t fillModeWinding = 1;

// Receives figures made of lines only (what a geometry gives when it is simplified).
class SimplifiedGeometrySink {
public:
    virtual ~SimplifiedGeometrySink() = default;
    virtual void setFillMode(int32_t) {}
    virtual void beginFigure(TcoPB4 start, bool filled) = 0;
    virtual void addLines(const TcoPB4* points, int32_t count) = 0;
    // Three points a segment; a lines-only simplification never calls it.
    virtual void addBeziers(const TcoPB4*, int32_t) {}
    virtual void endFigure(bool closed) = 0;
    // Result code of the whole write, 0 when it succeeded.
    virtual int32_t close() { return 0; }
};

// A geometry under construction receives curves too.
class GeometrySink : public SimplifiedGeometrySink {
public:
    virtual void addLine(TcoPB4 p) = 0;
    virtual void addBezier(TcoPB4 c1, TcoPB4 c2, TcoPB4 end) = 0;
    virtual void addQuadraticBezier(TcoPB4 control, TcoPB4 end) = 0;
};

class PathGeometry : public GeometrySink {
public:
    PathGeometry() = default;

    // Opening empties the geometry; closing ends its construction (an open figure is ended).
    // Both give 0, or a failure code when the geometry is not in the right state.
    int32_t open();
    int32_t close() override;
    bool isOpen() const { return open_; }

    void setFillMode(int32_t mode) override { fillMode_ = mode; }
    int32_t fillMode() const { return fillMode_; }
    void beginFigure(TcoPB4 start, bool filled) override;
    void addLines(const TcoPB4* points, int32_t count) override;
    void addBeziers(const TcoPB4* points, int32_t count) override;
    void addLine(TcoPB4 p) override;
    void addBezier(TcoPB4 c1, TcoPB4 c2, TcoPB4 end) override;
    void addQuadraticBezier(TcoPB4 control, TcoPB4 end) override;
    void endFigure(bool closed) override;

    bool isEmpty() const { return figures_.empty(); }
    int32_t figureCount() const { return static_cast<int32_t>(figures_.size()); }

    // Writes every figure, transformed and flattened so that no point of a curve lies further
    // than the tolerance (in transformed units) from the lines, into the sink; the caller closes
    // the sink. 0, or a failure code when the geometry is still open.
    int32_t simplifyToLines(const TxForm& transform, float tolerance, SimplifiedGeometrySink& sink) const;

    // The same as polygons in double precision: one per figure, closed implicitly.
    void flatten(const TxForm& transform, float tolerance, TcoPointMatrix& out) const;

private:
    enum SegmentKind : uint8_t { lineSegment, cubicSegment };
    struct Figure {
        TcoPB4 start;
        std::vector<uint8_t> kinds;
        std::vector<TcoPB4> points;  // one per line, three per cubic
        bool closed = false;
        bool filled = true;
    };
    Figure* current();

    std::vector<Figure> figures_;
    int32_t fillMode_ = fillModeAlternate;
    bool open_ = false;
    bool inFigure_ = false;
    bool closedOnce_ = false;
};

// The failure code of a call on a geometry in the wrong state.
inline constexpr int32_t geometryWrongState = static_cast<int32_t>(0x88990001);

}  // namespace trevix
