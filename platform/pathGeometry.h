// Path geometry of the direct text path: figures of straight and cubic segments in single
// precision, built through the geometry sink interface and read back flattened to lines.
//
// Points are device-independent pixels, y downward. Transforms are 3 x 2 matrices in the
// row-vector convention: (x, y) maps to (x m11 + y m21 + dx, x m12 + y m22 + dy).
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

struct Point2F {
    float x = 0;
    float y = 0;
};

struct RectF {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
};

struct Matrix3x2F {
    float m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
    bool operator==(const Matrix3x2F&) const = default;
};

Point2F transformPoint(const Matrix3x2F& m, Point2F p);
// a x b: the transform that applies a first, then b.
Matrix3x2F multiplyMatrix(const Matrix3x2F& a, const Matrix3x2F& b);

inline constexpr int32_t fillModeAlternate = 0;
inline constexpr int32_t fillModeWinding = 1;

// Receives figures made of lines only (what a geometry gives when it is simplified).
class SimplifiedGeometrySink {
public:
    virtual ~SimplifiedGeometrySink() = default;
    virtual void setFillMode(int32_t) {}
    virtual void beginFigure(Point2F start, bool filled) = 0;
    virtual void addLines(const Point2F* points, int32_t count) = 0;
    // Three points a segment; a lines-only simplification never calls it.
    virtual void addBeziers(const Point2F*, int32_t) {}
    virtual void endFigure(bool closed) = 0;
    // Result code of the whole write, 0 when it succeeded.
    virtual int32_t close() { return 0; }
};

// A geometry under construction receives curves too.
class GeometrySink : public SimplifiedGeometrySink {
public:
    virtual void addLine(Point2F p) = 0;
    virtual void addBezier(Point2F c1, Point2F c2, Point2F end) = 0;
    virtual void addQuadraticBezier(Point2F control, Point2F end) = 0;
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
    void beginFigure(Point2F start, bool filled) override;
    void addLines(const Point2F* points, int32_t count) override;
    void addBeziers(const Point2F* points, int32_t count) override;
    void addLine(Point2F p) override;
    void addBezier(Point2F c1, Point2F c2, Point2F end) override;
    void addQuadraticBezier(Point2F control, Point2F end) override;
    void endFigure(bool closed) override;

    bool isEmpty() const { return figures_.empty(); }
    int32_t figureCount() const { return static_cast<int32_t>(figures_.size()); }

    // Writes every figure, transformed and flattened so that no point of a curve lies further
    // than the tolerance (in transformed units) from the lines, into the sink; the caller closes
    // the sink. 0, or a failure code when the geometry is still open.
    int32_t simplifyToLines(const Matrix3x2F& transform, float tolerance, SimplifiedGeometrySink& sink) const;

    // The same as polygons in double precision: one per figure, closed implicitly.
    struct Polygon {
        std::vector<double> xy;  // x0, y0, x1, y1, ...
    };
    void flatten(const Matrix3x2F& transform, float tolerance, std::vector<Polygon>& out) const;

private:
    enum SegmentKind : uint8_t { lineSegment, cubicSegment };
    struct Figure {
        Point2F start;
        std::vector<uint8_t> kinds;
        std::vector<Point2F> points;  // one per line, three per cubic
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

}  // namespace platform
