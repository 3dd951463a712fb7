#include "vorx/api/vorxPlaneLineSet.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "vorx/base/qorLog.h"
#include "vorx/geometry/x3dGeometryFields.h"
#include "vorx/geometry/x3dNodesComposedGeometry.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodesTextureCoordinates.h"

namespace vorx {

namespace {

// In-plane coordinates go to the offsetter as integers of a millionth of a model unit.
constexpr double planeLineScale = 1000000.0;

bool planeLineToInt(double v, ClipperLib::cInt& out) {
    const double r = std::nearbyint(v * planeLineScale);
    if (!(std::fabs(r) <= static_cast<double>(ClipperLib::loRange))) return false;
    out = static_cast<ClipperLib::cInt>(r);
    return true;
}

// The union of the strips as triangles. Its outline does not cross itself, so between two
// successive vertex heights the edges that span the band keep their order; neighbouring edges
// where the winding number turns from zero bound a trapezoid of the inside (holes stay open).
void planeLineTriangles(const ClipperLib::Paths& outline, std::vector<TVector2Double>& triangles) {
    struct Edge {
        double x0, y0, x1, y1;
        int winding;
        double xAt(double y) const { return x0 + (x1 - x0) * (y - y0) / (y1 - y0); }
    };
    std::vector<Edge> edges;
    std::vector<double> heights;
    for (const ClipperLib::Path& path : outline)
        for (size_t i = 0; i < path.size(); ++i) {
            const ClipperLib::IntPoint& a = path[i];
            const ClipperLib::IntPoint& b = path[(i + 1) % path.size()];
            heights.push_back(double(a.Y));
            if (a.Y == b.Y) continue;
            if (a.Y < b.Y)
                edges.push_back({double(a.X), double(a.Y), double(b.X), double(b.Y), 1});
            else
                edges.push_back({double(b.X), double(b.Y), double(a.X), double(a.Y), -1});
        }
    std::sort(heights.begin(), heights.end());
    heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });

    std::vector<const Edge*> active;
    size_t next = 0;
    for (size_t h = 0; h + 1 < heights.size(); ++h) {
        const double lo = heights[h], hi = heights[h + 1], mid = (lo + hi) / 2;
        active.erase(std::remove_if(active.begin(), active.end(), [&](const Edge* e) { return e->y1 <= lo; }),
                     active.end());
        while (next < edges.size() && edges[next].y0 <= lo) {
            if (edges[next].y1 > lo) active.push_back(&edges[next]);
            ++next;
        }
        std::sort(active.begin(), active.end(), [&](const Edge* a, const Edge* b) { return a->xAt(mid) < b->xAt(mid); });
        int winding = 0;
        for (size_t i = 0; i + 1 < active.size(); ++i) {
            winding += active[i]->winding;
            if (winding == 0) continue;
            const Edge& l = *active[i];
            const Edge& r = *active[i + 1];
            const TVector2Double a{l.xAt(lo), lo}, b{r.xAt(lo), lo}, c{r.xAt(hi), hi}, d{l.xAt(hi), hi};
            triangles.insert(triangles.end(), {a, b, c, a, c, d});
        }
    }
}

}  // namespace

TplaneLineSetNode::TplaneLineSetNode(const std::string& name, const std::string& baseUrl)
    : TPointLineFields(name, baseUrl),
      fdVertexCount(addFieldWith(new TMFInt32(this, true, "vertexCount", {}), {xcGeometry})) {}

TplaneLineSetNode* TplaneLineSetNode::create(uint8_t planeAxis, float planeValue) {
    auto* node = new TplaneLineSetNode("", "");
    node->planeAxis = std::min<uint8_t>(planeAxis, 2);
    node->planeValue = planeValue;
    return node;
}

TAbstractGeometryNode* TplaneLineSetNode::createProxy(TTraverseState*&, bool) {
    const int a = planeAxis == 0 ? 1 : 0;  // the two in-plane axes
    const int b = planeAxis == 2 ? 1 : 2;

    ClipperLib::Paths paths;
    const auto* coordNode = dynamic_cast<TCoordinateNode*>(fdCoord->value());
    const int32_t pointCount = coordNode ? coordNode->fdPoint->count() : 0;
    const TVector3Single* points = coordNode ? coordNode->fdPoint->items().list() : nullptr;
    int32_t start = 0;
    for (int32_t i = 0; i < fdVertexCount->count(); ++i) {
        const int32_t n = fdVertexCount->items().list()[i];
        if (n < 0 || n > pointCount - start) {
            writelnWarning("X3d", "PlaneLineSet: vertexCount passes the end of the points; the rest is left out");
            break;
        }
        ClipperLib::Path path;
        bool usable = true;
        for (int32_t k = start; k < start + n && usable; ++k) {
            ClipperLib::IntPoint q;
            usable = planeLineToInt(points[k][a], q.X) && planeLineToInt(points[k][b], q.Y);
            path.push_back(q);
        }
        start += n;
        if (usable && path.size() >= 2) paths.push_back(std::move(path));
    }

    ClipperLib::Paths outline;
    if (!paths.empty()) {
        // Butt ends, mitered joins squared off past twice the half width.
        ClipperLib::ClipperOffset offset(2.0);
        offset.AddPaths(paths, ClipperLib::jtMiter, ClipperLib::etOpenButt);
        offset.Execute(outline, halfWidth * planeLineScale);
    }

    std::vector<TVector2Double> triangles;
    planeLineTriangles(outline, triangles);
    std::vector<TVector3Single> corners;
    corners.reserve(triangles.size());
    for (const TVector2Double& p : triangles) {
        TVector3Single v{};
        v[a] = static_cast<float>(p[0] / planeLineScale);
        v[b] = static_cast<float>(p[1] / planeLineScale);
        v[planeAxis] = planeValue;
        corners.push_back(v);
    }

    auto* result = new TTriangleSetNode(name, baseUrl);
    auto* coord = new TCoordinateNode("", baseUrl);
    coord->fdPoint->setItems(std::span<const TVector3Single>(corners));
    result->fdCoord->setValue(coord);
    result->fdColor->setValue(fdColor->value());
    result->fdNormal->setValue(nullptr);
    result->fdSolid->setValue(false);
    result->fdCcw->setValue(true);
    return result;
}

}  // namespace vorx
