// The per-view split of a lined surface: no pixel of a triangle drawn without the lines of a
// coordinate may have shown a part of one, and most triangles of an ordinary view go without lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "vorx/scene/gl/qorLineSplit.h"

using namespace vorx;

namespace {

struct Surface {
    std::vector<TVector3Single> positions;
    std::vector<TVector2Single> uv;
    std::vector<int32_t> indexes;
};

// A wavy sampled surface over [-1, 1]², (u, v) running over [0, 1]².
Surface wavySurface(int gridSamples = 41) {
    Surface s;
    for (int j = 0; j < gridSamples; ++j)
        for (int i = 0; i < gridSamples; ++i) {
            const float u = float(i) / (gridSamples - 1), v = float(j) / (gridSamples - 1);
            const float x = 2 * u - 1, y = 2 * v - 1;
            s.positions.push_back({x, y, 0.5f * std::sin(3 * x) * std::cos(2 * y)});
            s.uv.push_back({u, v});
        }
    for (int j = 0; j + 1 < gridSamples; ++j)
        for (int i = 0; i + 1 < gridSamples; ++i) {
            const int32_t a = j * gridSamples + i, b = a + 1, c = a + gridSamples + 1, d = a + gridSamples;
            s.indexes.insert(s.indexes.end(), {a, b, c, a, c, d});
        }
    return s;
}

TVector3Single sub(const TVector3Single& a, const TVector3Single& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
TVector3Single cross(const TVector3Single& a, const TVector3Single& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
TVector3Single unit(const TVector3Single& a) {
    const float l = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    return {a[0] / l, a[1] / l, a[2] / l};
}
float dot(const TVector3Single& a, const TVector3Single& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A perspective view from eye towards the origin, z up (columns, as GL keeps them).
TMatrix4Single viewProjection(const TVector3Single& eye, float fovY, float aspect, float zNear) {
    const TVector3Single f = unit(sub({0, 0, 0}, eye));
    const TVector3Single s = unit(cross(f, {0, 0, 1}));
    const TVector3Single u = cross(s, f);
    TMatrix4Single view{};
    for (int c = 0; c < 3; ++c) {
        view[c][0] = s[c];
        view[c][1] = u[c];
        view[c][2] = -f[c];
    }
    view[3] = {-dot(s, eye), -dot(u, eye), dot(f, eye), 1};
    const float t = 1 / std::tan(fovY / 2), zFar = 100;
    TMatrix4Single projection{};
    projection[0][0] = t / aspect;
    projection[1][1] = t;
    projection[2][2] = (zFar + zNear) / (zNear - zFar);
    projection[2][3] = -1;
    projection[3][2] = 2 * zFar * zNear / (zNear - zFar);
    return projection * view;
}

// The share of the pen at one pixel, as the line program works it out from the coordinate and its
// change to the next pixel across and down.
float penShare(float coord, float dx, float dy, float frequency, float penScale) {
    const float fuzz = std::sqrt(dx * dx + dy * dy) * frequency * 2;
    const float sawtooth = coord * frequency - std::floor(coord * frequency);
    const float triangle = std::fabs(2 * sawtooth - 1);
    const float edge0 = 1 - penScale * fuzz - fuzz;
    if (!(fuzz > 0)) return 0;
    return std::clamp((triangle - edge0) / (2 * fuzz), 0.0f, 1.0f);
}

struct Projected {
    float x, y, w;
};

Projected project(const TMatrix4Single& m, const TVector3Single& p, int width, int height) {
    float c[4];
    for (int r = 0; r < 4; ++r) c[r] = m[0][r] * p[0] + m[1][r] * p[1] + m[2][r] * p[2] + m[3][r];
    return {(c[0] / c[3] + 1) * 0.5f * float(width), (c[1] / c[3] + 1) * 0.5f * float(height), c[3]};
}

// (u, v) at a window point, interpolated with perspective as the rasteriser does.
TVector2Single coordsAt(const Projected (&p)[3], const TVector2Single (&uv)[3], float x, float y) {
    const float det = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
    const float l1 = ((x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (y - p[0].y)) / det;
    const float l2 = ((p[1].x - p[0].x) * (y - p[0].y) - (x - p[0].x) * (p[1].y - p[0].y)) / det;
    const float l[3] = {1 - l1 - l2, l1, l2};
    float sum = 0, u = 0, v = 0;
    for (int k = 0; k < 3; ++k) {
        const float q = l[k] / p[k].w;
        sum += q;
        u += q * uv[k][0];
        v += q * uv[k][1];
    }
    return {u / sum, v / sum};
}

// Whether the pixel centred at the window point may show the triangle: a sample of it may lie in
// the triangle, that is, the pixel's square meets the triangle (no axis of the square or of the
// triangle's edges separates them).
bool withinReach(const Projected (&p)[3], float x, float y) {
    auto separated = [&](float nx, float ny) {
        float lo = INFINITY, hi = -INFINITY;
        for (const Projected& c : p) {
            lo = std::min(lo, nx * c.x + ny * c.y);
            hi = std::max(hi, nx * c.x + ny * c.y);
        }
        const float centre = nx * x + ny * y, half = 0.5f * (std::fabs(nx) + std::fabs(ny));
        return hi < centre - half || lo > centre + half;
    };
    if (separated(1, 0) || separated(0, 1)) return false;
    for (int k = 0; k < 3; ++k)
        if (separated(p[k].y - p[(k + 1) % 3].y, p[(k + 1) % 3].x - p[k].x)) return false;
    return true;
}

struct View {
    const char* name;
    TVector3Single eye;
    float fovY;
    float zNear;
};

TEST(LineSplit, NoPixelOfATriangleShowsALineItsGroupLeavesOut) {
    const Surface s = wavySurface();
    const View views[] = {
        {"above a corner", {2.6f, -3.2f, 2.4f}, 0.8f, 0.1f},
        {"close and steep", {0.6f, -0.9f, 0.9f}, 1.2f, 0.05f},
        {"grazing", {3.5f, 0.2f, 0.35f}, 0.6f, 0.1f},
        {"far away", {12, 9, 10}, 0.3f, 1},
        {"eye above the surface", {0.1f, 0.05f, 0.6f}, 1.4f, 0.05f},
    };
    const TSurfaceLines lineSets[] = {{4, 4, 0.4f}, {10, 0, 0.4f}, {3, 7, 2}};
    const int width = 320, height = 240;
    for (const View& view : views)
        for (const TSurfaceLines& lines : lineSets) {
            SCOPED_TRACE(view.name);
            TSurfaceLineSplit split(s.positions, s.uv, s.indexes, lines);
            const TMatrix4Single m = viewProjection(view.eye, view.fovY, float(width) / height, view.zNear);
            split.update(m, width, height, lines);
            ASSERT_EQ(split.plainIndexes() + split.lineIndexes(), int32_t(s.indexes.size()));
            const std::vector<int32_t>& order = split.ordered();
            // The coordinates whose lines each group leaves out; the group of both is not checked.
            for (TLineAxes group : {laNone, laU, laV})
                for (int32_t t = split.groupStart(group); t < split.groupStart(group) + split.groupIndexes(group);
                     t += 3) {
                    Projected p[3];
                    TVector2Single uv[3];
                    for (int k = 0; k < 3; ++k) {
                        p[k] = project(m, s.positions[size_t(order[size_t(t + k)])], width, height);
                        uv[k] = s.uv[size_t(order[size_t(t + k)])];
                        ASSERT_GT(p[k].w, 0) << "a corner behind the eye went without lines";
                    }
                    const float x0 = std::floor(std::min({p[0].x, p[1].x, p[2].x})) - 1;
                    const float x1 = std::ceil(std::max({p[0].x, p[1].x, p[2].x})) + 1;
                    const float y0 = std::floor(std::min({p[0].y, p[1].y, p[2].y})) - 1;
                    const float y1 = std::ceil(std::max({p[0].y, p[1].y, p[2].y})) + 1;
                    for (float y = y0 + 0.5f; y < y1; y += 1)
                        for (float x = x0 + 0.5f; x < x1; x += 1) {
                            if (!withinReach(p, x, y)) continue;
                            const TVector2Single c = coordsAt(p, uv, x, y);
                            const TVector2Single cx = coordsAt(p, uv, x + 1, y), cy = coordsAt(p, uv, x, y + 1);
                            for (int axis = 0; axis < 2; ++axis) {
                                if (group & (1 << axis)) continue;
                                const float frequency = axis == 0 ? lines.uFreq : lines.vFreq;
                                ASSERT_EQ(penShare(c[axis], cx[axis] - c[axis], cy[axis] - c[axis], frequency,
                                                   lines.penScale),
                                          0.0f)
                                    << "pixel " << x << "," << y << " of triangle " << t / 3 << " in group "
                                    << int(group) << " axis " << axis;
                            }
                        }
                }
        }
}

// A finely sampled surface is where the split pays: its triangles cover a few pixels each.
TEST(LineSplit, MostTrianglesOfAFineSurfaceGoWithoutLinesAndKeepTheirOrder) {
    const Surface s = wavySurface(200);
    const TSurfaceLines lines{4, 4, 0.4f};
    TSurfaceLineSplit split(s.positions, s.uv, s.indexes, lines);
    const TMatrix4Single m = viewProjection({2.6f, -3.2f, 2.4f}, 0.8f, 800.0f / 600, 0.1f);
    split.update(m, 800, 600, lines);
    EXPECT_GT(split.plainIndexes(), split.lineIndexes());
    // Most triangles near a line lie near the lines of one coordinate only.
    EXPECT_GT(split.groupIndexes(laU) + split.groupIndexes(laV), split.groupIndexes(laBoth));
    // Each part of a group (its front faces, the rest) keeps the mesh's order of triangles, and
    // together they hold every triangle once.
    std::vector<int32_t> all;
    for (TLineAxes group : {laNone, laU, laV, laBoth}) {
        EXPECT_GT(split.groupIndexes(group), 0) << int(group);
        EXPECT_EQ(split.partStart(group, true), split.groupStart(group));
        EXPECT_EQ(split.partIndexes(group, true) + split.partIndexes(group, false), split.groupIndexes(group));
        for (bool front : {true, false}) {
            EXPECT_GT(split.partIndexes(group, front), 0) << int(group) << front;
            std::vector<int32_t> firsts;
            for (int32_t t = split.partStart(group, front); t < split.partStart(group, front) + split.partIndexes(group, front);
                 t += 3) {
                firsts.push_back(split.ordered()[size_t(t)]);
                Projected p[3];
                for (int k = 0; k < 3; ++k) p[k] = project(m, s.positions[size_t(split.ordered()[size_t(t + k)])], 800, 600);
                const float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
                // Front faces run counter-clockwise; the rest run clockwise or are too thin to tell.
                if (front)
                    ASSERT_GT(area, 0) << t;
                else
                    ASSERT_LT(area, 0.5f) << t;
            }
            EXPECT_TRUE(std::is_sorted(firsts.begin(), firsts.end())) << int(group) << front;
        }
        all.insert(all.end(), split.ordered().begin() + split.groupStart(group),
                   split.ordered().begin() + split.groupStart(group) + split.groupIndexes(group));
    }
    std::vector<int32_t> sortedAll = all, sortedMesh = s.indexes;
    std::sort(sortedAll.begin(), sortedAll.end());
    std::sort(sortedMesh.begin(), sortedMesh.end());
    EXPECT_EQ(sortedAll, sortedMesh);
    // Where the front faces run clockwise, those of the other side go first.
    split.update(m, 800, 600, lines, false);
    for (int32_t t = split.partStart(laNone, true); t < split.partStart(laNone, true) + split.partIndexes(laNone, true);
         t += 3) {
        Projected p[3];
        for (int k = 0; k < 3; ++k) p[k] = project(m, s.positions[size_t(split.ordered()[size_t(t + k)])], 800, 600);
        ASSERT_LT((p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y), 0) << t;
    }
    // No lines at all: every triangle goes plain.
    const TSurfaceLines none{0, 0, 0.4f};
    split.update(m, 800, 600, none);
    EXPECT_EQ(split.lineIndexes(), 0);
}

TEST(LineSplit, TrianglesNearOrBehindTheEyeOrWithoutAreaKeepTheLines) {
    const TSurfaceLines lines{4, 4, 0.4f};
    // Far from any whole number of u × 4 and v × 4, and a few pixels wide.
    TSplitCorner a{10, 10, 1, 0.125f, 0.125f, true}, b{14, 10, 1, 0.126f, 0.125f, true}, c{10, 14, 1, 0.125f, 0.126f, true};
    EXPECT_FALSE(triangleNeedsLines(a, b, c, lines));
    TSplitCorner behind = c;
    behind.inFront = false;
    EXPECT_TRUE(triangleNeedsLines(a, b, behind, lines));
    TSplitCorner onTheLine = b;
    onTheLine.x = 10, onTheLine.y = 14;  // no area on the screen
    EXPECT_TRUE(triangleNeedsLines(a, onTheLine, c, lines));
    TSplitCorner steep = c;
    steep.v = 0.24f;  // v × 4 runs from 0.5 to 0.96 over 4 pixels: the pen reaches the line at 1
    EXPECT_EQ(triangleLineAxes(a, b, steep, lines), laV);
    EXPECT_EQ(triangleLineAxes(a, b, behind, lines), laBoth);
}

}  // namespace
