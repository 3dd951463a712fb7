#include "vorx/api/vorxModelBox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <numbers>
#include <span>
#include <vector>

#include "vorx/api/vorxPlaneLineSet.h"
#include "vorx/api/vorxSurfaceLook.h"
#include "vorx/geometry/x3dNodesPointLineSets.h"
#include "vorx/scene/qorSceneCore.h"
#include "vorx/x3d/x3dNodesRendering.h"

namespace vorx {

// ---- the data-to-model mapping ---------------------------------------------------------------

TBoxTransform::TBoxTransform(const TBox3DDouble& dataBox) : box(dataBox) {
    for (int i = 0; i < 3; ++i) centre[i] = (box[0][i] + box[1][i]) / 2;
    const double s = box3DDoubleMaxSize(box);
    size = s > 0 && std::isfinite(s) ? s : 1;
}

TVector3Single TBoxTransform::toModel(const TVector3Double& p) const {
    TVector3Single q;
    for (int i = 0; i < 3; ++i) q[i] = static_cast<float>((p[i] - centre[i]) * 2 / size);
    return q;
}

TVector3Double TBoxTransform::toData(const TVector3Single& q) const {
    TVector3Double p;
    for (int i = 0; i < 3; ++i) p[i] = centre[i] + double(q[i]) * size / 2;
    return p;
}

// ---- corners, edges and faces ----------------------------------------------------------------

namespace {

// Corner i has the code (i div 4, (i div 2) mod 2, i mod 2): 0 the minimum, 1 the maximum side.
int boxCornerIndex(const uint8_t code[3]) { return code[0] * 4 + code[1] * 2 + code[2]; }

void boxOtherAxes(int axis, int& first, int& second) {
    first = axis == 0 ? 1 : 0;
    second = axis == 2 ? 1 : 2;
}

// The corner code of end e of edge k of axis a.
void boxEdgeEnd(int axis, int k, int e, uint8_t code[3]) {
    int o1, o2;
    boxOtherAxes(axis, o1, o2);
    code[axis] = uint8_t(e);
    code[o1] = uint8_t(k / 2);
    code[o2] = uint8_t(k % 2);
}

bool boxColorValid(const float c[3]) { return !std::isnan(c[0]) && !std::isnan(c[1]) && !std::isnan(c[2]); }

TVector3Single boxCornerPoint(const TVector3Single& lo, const TVector3Single& hi, const uint8_t code[3]) {
    return {code[0] ? hi[0] : lo[0], code[1] ? hi[1] : lo[1], code[2] ? hi[2] : lo[2]};
}

// The picture position of a clip point: y grows downward. A point at w = 0 is divided by 0.01.
TVector2Single boxPicturePoint(const TVector4Single& clip, int32_t width, int32_t height, TVector3Single* ndc) {
    const float w = std::fabs(clip[3]) < 1e-7f ? 0.01f : clip[3];
    const float x = clip[0] / w, y = clip[1] / w;
    if (ndc) *ndc = {x, y, clip[2] / w};
    return {(x + 1) * float(width) / 2, float(height) - (y + 1) * float(height) / 2};
}

// Liang-Barsky in homogeneous coordinates against -w <= x, y, z <= w. False when nothing is left.
// A point a rounding error outside a plane counts as on it: the edges of a box that fills the
// view lie on its border and must not drop out by the last bit of the projection.
bool boxClipSegment(const TVector4Single& c0, const TVector4Single& c1, float& t0, float& t1) {
    constexpr float slack = 1e-5f;
    auto bound = [](const TVector4Single& c, int i) {
        const int axis = i / 2;
        return (i % 2 == 0 ? c[3] + c[axis] : c[3] - c[axis]) + slack * std::fabs(c[3]);
    };
    for (int i = 0; i < 6; ++i)
        if (bound(c0, i) < 0 && bound(c1, i) < 0) return false;
    t0 = 0, t1 = 1;
    for (int i = 0; i < 6; ++i) {
        const float p = bound(c0, i), q = bound(c1, i) - p;
        if (q == 0) {
            if (p < 0) return false;
            continue;
        }
        const float t = -p / q;
        if (q < 0)
            t1 = std::min(t1, t);
        else
            t0 = std::max(t0, t);
        if (t0 > t1) return false;
    }
    return true;
}

TVector4Single boxLerp(const TVector4Single& a, const TVector4Single& b, float t) {
    TVector4Single r;
    for (int i = 0; i < 4; ++i) r[i] = a[i] + (b[i] - a[i]) * t;
    return r;
}

float boxEdgeLength(const TBoxEdgeRec& e) {
    return std::hypot(e.picture1[0] - e.picture0[0], e.picture1[1] - e.picture0[1]);
}
float boxEdgeMin(const TBoxEdgeRec& e, int c) { return std::min(e.picture0[c], e.picture1[c]); }
float boxEdgeMax(const TBoxEdgeRec& e, int c) { return std::max(e.picture0[c], e.picture1[c]); }

// A thin line between the two points, in an unlit colour: a line set in the thinnest width the
// renderer draws (line properties of scale factor 0), one pixel. Lines are drawn in whole pixels;
// a tube of a fixed model width would be narrower than a pixel in a small picture and drop out
// wherever it falls between pixel centres.
TShapeNode* boxThinLine(const TVector3Single& p0, const TVector3Single& p1, const float colour[3]) {
    auto* coord = new TCoordinateNode("", "");
    coord->fdPoint->setItems({p0, p1});
    auto* lines = new TLineSetNode("", "");
    lines->fdCoord->setValue(coord);
    lines->fdVertexCount->setItems({2});
    auto* shape = new TShapeNode("", "");
    shape->fdGeometry->setValue(lines);
    setUnlitColor(shape, {colour[0], colour[1], colour[2]});
    shape->setLineProperties(new TLinePropertiesNode("", ""));
    return shape;
}

}  // namespace

TBBox::TBBox() { std::memcpy(colors, defaultBoxColors, sizeof colors); }

void TBBox::setBox(const TBox3DDouble& box) {
    dataBox = box;
    const TBoxTransform transform(box);
    modelMin = transform.modelMin();
    modelMax = transform.modelMax();
}

void TBBox::Build(TAbstractGroupingNode* parent) {
    gridShapes.fill(nullptr);
    const TVector3Single& lo = modelMin;
    const TVector3Single& hi = modelMax;
    TVector3Single centre;
    float longest = 0;
    for (int i = 0; i < 3; ++i) {
        centre[i] = (lo[i] + hi[i]) / 2;
        longest = std::max(longest, hi[i] - lo[i]);
    }
    for (int a = 0; a < 3; ++a) {
        if (boxColorValid(colors[1][a])) {
            TVector3Single tip = centre;
            tip[a] += longest / 10;
            parent->addChild(boxThinLine(centre, tip, colors[1][a]));
        }
        for (int k = 0; k < 4; ++k) {
            TBoxEdgeRec& edge = exportBox.edges[a][k];
            edge.lineShape = nullptr;
            if (!boxColorValid(colors[0][a])) continue;
            uint8_t c0[3], c1[3];
            boxEdgeEnd(a, k, 0, c0);
            boxEdgeEnd(a, k, 1, c1);
            TShapeNode* line = boxThinLine(boxCornerPoint(lo, hi, c0), boxCornerPoint(lo, hi, c1), colors[0][a]);
            edge.lineShape = line;
            parent->addChild(line);
        }
        if (!boxColorValid(colors[2][a])) continue;
        for (int f = 0; f < 6; ++f) {
            const int across = f % 3;
            if (across == a) continue;  // the face is not parallel to axis a
            const int third = 3 - a - across;
            const float side = f < 3 ? lo[across] : hi[across];
            TShapeNode*& shape = gridShapes[size_t(f * 3 + a)];
            TplaneLineSetNode* lines;
            TCoordinateNode* coord;
            if (!shape) {
                shape = new TShapeNode("", "");
                lines = TplaneLineSetNode::create(uint8_t(across), side);
                coord = new TCoordinateNode("", "");
                lines->fdCoord->setValue(coord);
                shape->fdGeometry->setValue(lines);
                setUnlitColor(shape, {colors[2][a][0], colors[2][a][1], colors[2][a][2]});
                parent->addChild(shape);
            } else {
                lines = static_cast<TplaneLineSetNode*>(shape->fdGeometry->value());
                coord = static_cast<TCoordinateNode*>(lines->fdCoord->value());
            }
            std::vector<TVector3Single> points(coord->fdPoint->items().list(),
                                               coord->fdPoint->items().list() + coord->fdPoint->count());
            std::vector<int32_t> counts(lines->fdVertexCount->items().list(),
                                        lines->fdVertexCount->items().list() + lines->fdVertexCount->count());
            for (int i = 1; i <= 9; ++i) {
                TVector3Single p;
                p[a] = lo[a] + float(i) * (hi[a] - lo[a]) / 10;
                p[across] = side;
                p[third] = lo[third];
                points.push_back(p);
                p[third] = hi[third];
                points.push_back(p);
                counts.push_back(2);
            }
            coord->fdPoint->setItems(std::span<const TVector3Single>(points));
            lines->fdVertexCount->setItems(std::span<const int32_t>(counts));
        }
    }
}

void TBBox::UpdateView(const TViewParams& params) {
    const int32_t width = params.width < 2 ? 1 : params.width;
    const int32_t height = params.height < 2 ? 1 : params.height;
    const TMatrix4Single combined = params.projection * params.modelview;
    TMatrix4Single inverse;
    if (!tryMatrixInverse(combined, inverse)) inverse = identityMatrix4Single;

    for (int i = 0; i < 8; ++i) {
        const uint8_t code[3] = {uint8_t(i / 4), uint8_t((i / 2) % 2), uint8_t(i % 2)};
        const TVector3Single p = boxCornerPoint(modelMin, modelMax, code);
        const TVector4Single p4{p[0], p[1], p[2], 1};
        CornerView& c = corners[size_t(i)];
        c.clip = matrixMultVector4(combined, p4);
        c.eye = matrixMultVector4(params.modelview, p4);
        c.picture = boxPicturePoint(c.clip, width, height, &c.normalised);
        c.inFront = c.clip[3] > 0;
    }

    const float nan = std::numeric_limits<float>::quiet_NaN();
    pictureRect = {nan, nan, nan, nan};
    bool anyInFront = false;
    for (const CornerView& c : corners) {
        if (!c.inFront) continue;
        if (!anyInFront) pictureRect = {c.picture[0], c.picture[1], c.picture[0], c.picture[1]};
        anyInFront = true;
        pictureRect[0] = std::min(pictureRect[0], c.picture[0]);
        pictureRect[1] = std::min(pictureRect[1], c.picture[1]);
        pictureRect[2] = std::max(pictureRect[2], c.picture[0]);
        pictureRect[3] = std::max(pictureRect[3], c.picture[1]);
    }
    const TVector2Single centre{(pictureRect[0] + pictureRect[2]) / 2, (pictureRect[1] + pictureRect[3]) / 2};

    // A face is turned away when the viewer sees its inside: its outward normal points away.
    TVector3Single eyeCentre{};
    for (const CornerView& c : corners)
        for (int j = 0; j < 3; ++j) eyeCentre[j] += c.eye[j] / 8;
    for (int f = 0; f < 6; ++f) {
        const int across = f % 3;
        const uint8_t side = f < 3 ? 0 : 1;
        TVector3Single pts[3];
        int n = 0;
        for (int i = 0; i < 8 && n < 3; ++i) {
            const uint8_t code[3] = {uint8_t(i / 4), uint8_t((i / 2) % 2), uint8_t(i % 2)};
            if (code[across] != side) continue;
            const TVector4Single& e = corners[size_t(i)].eye;
            pts[n++] = {e[0], e[1], e[2]};
        }
        TVector3Single normal = vector3Cross(pts[1] - pts[0], pts[2] - pts[0]);
        if (vector3Dot(normal, pts[0] - eyeCentre) < 0) normal = normal * -1.0f;
        const TVector3Single toFace = params.perspective ? pts[0] : TVector3Single{0, 0, -1};
        faceTurnedAway[size_t(f)] = vector3Dot(toFace, normal) >= 0;
    }

    for (int f = 0; f < 6; ++f)
        for (int a = 0; a < 3; ++a)
            if (TShapeNode* grid = gridShapes[size_t(f * 3 + a)])
                if (grid->render() != faceTurnedAway[size_t(f)]) grid->setRender(faceTurnedAway[size_t(f)]);

    const bool centreKnown = !std::isnan(centre[0]) && !std::isnan(centre[1]);
    for (int a = 0; a < 3; ++a) {
        for (int k = 0; k < 4; ++k) computeEdge(a, k, inverse, width, height, centre, centreKnown);
        chooseLabelledEdge(a);
        for (int k = 0; k < 4; ++k) {
            const TBoxEdgeRec& edge = exportBox.edges[a][k];
            auto* line = static_cast<TShapeNode*>(edge.lineShape);
            if (line && line->render() != (edge.edgeClass != 1)) line->setRender(edge.edgeClass != 1);
        }
    }
}

void TBBox::computeEdge(int a, int k, const TMatrix4Single& inverse, int32_t width, int32_t height,
                        const TVector2Single& centre, bool centreKnown) {
    TBoxEdgeRec& e = exportBox.edges[a][k];
    void* const lineShape = e.lineShape;
    e = TBoxEdgeRec{};
    e.lineShape = lineShape;
    boxEdgeEnd(a, k, 0, e.corner0);
    boxEdgeEnd(a, k, 1, e.corner1);
    const CornerView& v0 = corners[size_t(boxCornerIndex(e.corner0))];
    const CornerView& v1 = corners[size_t(boxCornerIndex(e.corner1))];
    std::memcpy(e.picture0, &v0.picture, sizeof e.picture0);
    std::memcpy(e.picture1, &v1.picture, sizeof e.picture1);
    std::memcpy(e.clip0, &v0.clip, sizeof e.clip0);
    std::memcpy(e.clip1, &v1.clip, sizeof e.clip1);

    float t0, t1;
    e.hidden = !boxClipSegment(v0.clip, v1.clip, t0, t1);
    if (!e.hidden) {
        const TBoxTransform transform(dataBox);
        const TVector4Single clipped[2] = {boxLerp(v0.clip, v1.clip, t0), boxLerp(v0.clip, v1.clip, t1)};
        float* picture[2] = {e.picture0, e.picture1};
        float* clip[2] = {e.clip0, e.clip1};
        float* model[2] = {e.model0, e.model1};
        double* data[2] = {e.data0, e.data1};
        double* labelData[2] = {e.labelData0, e.labelData1};
        const uint8_t* cornerCodes[2] = {e.corner0, e.corner1};
        for (int end = 0; end < 2; ++end) {
            const TVector2Single p = boxPicturePoint(clipped[end], width, height, nullptr);
            picture[end][0] = p[0], picture[end][1] = p[1];
            e.shares[end * 2] = p[0] / float(width);
            e.shares[end * 2 + 1] = p[1] / float(height);
            std::memcpy(clip[end], &clipped[end], sizeof e.clip0);
            TVector3Single q;
            TVector3Double d;
            if ((end == 0 ? t0 : t1) == float(end)) {
                // An end the view does not cut is the corner itself: taken back through the
                // projection it would come out a few digits off, and the labels' range with it.
                const uint8_t* code = cornerCodes[end];
                q = boxCornerPoint(modelMin, modelMax, code);
                for (int i = 0; i < 3; ++i) d[i] = dataBox[code[i]][i];
            } else {
                const TVector4Single m = matrixMultVector4(inverse, clipped[end]);
                const float w = std::fabs(m[3]) < 1e-7f ? 0.01f : m[3];
                q = {m[0] / w, m[1] / w, m[2] / w};
                d = transform.toData(q);
            }
            std::memcpy(model[end], &q, sizeof e.model0);
            std::memcpy(data[end], &d, sizeof e.data0);
            std::memcpy(labelData[end], &d, sizeof e.data0);
        }
    }

    e.axis = uint8_t(a);
    int o1, o2;
    boxOtherAxes(a, o1, o2);
    e.faces[0] = uint8_t(e.corner0[o1] ? o1 + 3 : o1);
    e.faces[1] = uint8_t(e.corner0[o2] ? o2 + 3 : o2);
    const bool b1 = faceTurnedAway[e.faces[0]], b2 = faceTurnedAway[e.faces[1]];
    e.edgeClass = uint8_t(b1 && b2 ? 0 : !b1 && !b2 ? 1 : 2);

    if (!e.hidden && centreKnown) {
        TVector2Single ref = centre;
        const float dx0 = e.picture0[0] - centre[0], dy0 = e.picture0[1] - centre[1];
        const float dx1 = e.picture1[0] - centre[0], dy1 = e.picture1[1] - centre[1];
        const float angle = std::fabs(std::atan2(dx0 * dy1 - dy0 * dx1, dx0 * dx1 + dy0 * dy1));
        if (e.edgeClass == 0 && angle < float(std::numbers::pi / 4)) {
            // A short back edge seen from the centre: the centre says little about its outside,
            // so the reference moves off towards the edge's far side.
            const float half = boxEdgeLength(e) / 2;
            ref[0] += e.picture0[0] > centre[0] ? -half : half;
            ref[1] += e.picture0[1] > centre[1] ? half : -half;
        }
        // The ticks turn from the edge direction (dx, dy) to (-dy, dx); they are flipped when that
        // side holds the reference point, so that they point away from the box.
        const float ex = e.picture1[0] - e.picture0[0], ey = e.picture1[1] - e.picture0[1];
        const float rx = ref[0] - e.picture0[0], ry = ref[1] - e.picture0[1];
        e.flip = ex * ry - ey * rx > 0 ? 1 : 0;
    }
}

void TBBox::chooseLabelledEdge(int a) {
    TBoxEdgeRec* edges = exportBox.edges[a];
    bool anyOutline = false;
    for (int k = 0; k < 4; ++k) {
        edges[k].labelled = 0;
        anyOutline = anyOutline || edges[k].edgeClass == 2;
    }
    std::vector<TBoxEdgeRec*> candidates;
    for (int k = 0; k < 4; ++k) {
        TBoxEdgeRec* c = &edges[k];
        if (c->hidden || (anyOutline && c->edgeClass != 2)) continue;
        // Longest first; an edge within 1 % of an earlier one goes before it.
        auto at = std::find_if(candidates.begin(), candidates.end(), [&](const TBoxEdgeRec* other) {
            return boxEdgeLength(*c) >= 0.99f * boxEdgeLength(*other);
        });
        candidates.insert(at, c);
    }
    if (candidates.empty()) return;
    const float firstLength = boxEdgeLength(*candidates[0]);
    TBoxEdgeRec* chosen = candidates[0];
    bool decided = false;
    // Labels go preferably to the lowest edge on the picture, then to the leftmost.
    for (size_t i = 1; i < candidates.size(); ++i) {
        TBoxEdgeRec* c = candidates[i];
        if (boxEdgeLength(*c) > 0.8f * firstLength && boxEdgeMax(*chosen, 1) < boxEdgeMin(*c, 1)) {
            chosen = c;
            decided = true;
        } else if (!decided && boxEdgeMax(*c, 1) < boxEdgeMin(*chosen, 1)) {
            decided = true;
        }
    }
    if (!decided)
        for (TBoxEdgeRec* c : candidates)
            if (boxEdgeLength(*c) > 0.99f * firstLength && boxEdgeMax(*c, 0) < boxEdgeMin(*chosen, 0)) chosen = c;
    chosen->labelled = 1;
}

void TBBox::RunJob(TExportJob& job) {
    if (job.kind == 1 && job.dc && job.canvas) {
        try {
            drawAxisLabels(exportBox, *job.canvas, -1, -1);
        } catch (const std::exception&) {
        }
        try {
            drawCornerOverlay(*job.canvas);
        } catch (const std::exception&) {
        }
    } else if (job.kind == 2) {
        job.exportBox = exportBox;
    }
}

// The box edges between the corners' picture positions, and each corner's eye coordinates.
void TBBox::drawCornerOverlay(TlabelCanvas& canvas) {
    canvas.SetPen(3, 0);
    for (int a = 0; a < 3; ++a)
        for (int k = 0; k < 4; ++k) {
            uint8_t c0[3], c1[3];
            boxEdgeEnd(a, k, 0, c0);
            boxEdgeEnd(a, k, 1, c1);
            const TVector2Single& p0 = corners[size_t(boxCornerIndex(c0))].picture;
            const TVector2Single& p1 = corners[size_t(boxCornerIndex(c1))].picture;
            canvas.Line(int32_t(std::lround(p0[0])), int32_t(std::lround(p0[1])), int32_t(std::lround(p1[0])),
                        int32_t(std::lround(p1[1])));
        }
    canvas.SetPen(1, 0);
    for (const CornerView& c : corners) {
        const bool near = c.normalised[2] < 0;
        const std::string text = std::string(near ? "n: " : "f: ") + fixedNumberText(c.eye[0], 7, 3) + " , " +
                                 fixedNumberText(c.eye[1], 7, 3) + " , " + fixedNumberText(c.eye[2], 7, 3);
        const float dx = c.normalised[0] < 0 ? 10.0f : -float(canvas.TextWidth(text) + 3);
        const int32_t h = canvas.TextHeight(text);
        float dy = c.normalised[1] >= 0 ? 3.0f : -float(2 * h + 3);
        if (near) dy -= float(h);
        canvas.TextOut(int32_t(std::lround(c.picture[0] + dx)), int32_t(std::lround(c.picture[1] + dy)), text);
    }
    canvas.ReleasePen();
}

std::string fixedNumberText(double value, int precision, int digits) {
    if (std::isnan(value)) return "Nan";
    if (std::isinf(value)) return value > 0 ? "Inf" : "-Inf";
    char text[64];
    const double magnitude = std::fabs(value);
    if (magnitude >= std::pow(10.0, precision)) {
        std::snprintf(text, sizeof text, "%.*E", precision - 1, value);
        return text;
    }
    // Round to the significant digits first, then write the digits after the point.
    if (magnitude > 0) {
        const int whole = int(std::floor(std::log10(magnitude))) + 1;
        const int keep = std::max(0, std::min(digits, precision - whole));
        std::snprintf(text, sizeof text, "%.*f", keep, value);
        std::string s = text;
        if (keep < digits) {
            if (keep == 0) s += '.';
            s.append(size_t(digits - keep), '0');
        }
        if (s.rfind("-0", 0) == 0 && std::strtod(s.c_str(), nullptr) == 0) s.erase(0, 1);
        return s;
    }
    std::snprintf(text, sizeof text, "%.*f", digits, 0.0);
    return text;
}

std::string axisEndLabel(int axis, int end, double value) {
    return std::string(1, "xyz"[axis]) + std::to_string(end) + "[" + fixedNumberText(value, 7, 1) + "]";
}

void drawAxisLabels(const TExportBox& exportBox, TlabelCanvas& canvas, int32_t width, int32_t height) {
    static constexpr uint32_t axisColours[3] = {0x0000FF, 0x008000, 0xFF0000};
    // The text stands at the tick's end, on the side the tick points to.
    auto tick = [&](float x, float y, float tx, float ty, const std::string& text) {
        canvas.Line(int32_t(std::lround(x)), int32_t(std::lround(y)), int32_t(std::lround(x + tx)),
                    int32_t(std::lround(y + ty)));
        float left = x + tx, top = y + ty;
        if (tx < 0) left -= float(canvas.TextWidth(text));
        const float h = float(canvas.TextHeight(text));
        if (ty >= std::fabs(tx)) {
        } else if (ty < 0 && std::fabs(ty) > std::fabs(tx)) {
            top -= h;
        } else {
            top -= h / 2;
        }
        canvas.TextOut(int32_t(std::lround(left)), int32_t(std::lround(top)), text);
    };
    for (int a = 0; a < 3; ++a)
        for (int k = 0; k < 4; ++k) {
            const TBoxEdgeRec& e = exportBox.edges[a][k];
            if (!e.labelled || e.hidden) continue;
            float x0 = e.picture0[0], y0 = e.picture0[1], x1 = e.picture1[0], y1 = e.picture1[1];
            if (width >= 1) {
                x0 = float(width) * e.shares[0], y0 = float(height) * e.shares[1];
                x1 = float(width) * e.shares[2], y1 = float(height) * e.shares[3];
            }
            canvas.SetPen(3, axisColours[a]);
            canvas.Line(int32_t(std::lround(x0)), int32_t(std::lround(y0)), int32_t(std::lround(x1)),
                        int32_t(std::lround(y1)));
            canvas.SetPen(1, axisColours[a]);
            float tx = -(y1 - y0), ty = x1 - x0;
            const float length = std::hypot(tx, ty);
            if (length > 0) tx = tx / length * 10, ty = ty / length * 10;
            if (e.flip) tx = -tx, ty = -ty;
            tick(x0, y0, tx, ty, axisEndLabel(a, 0, e.labelData0[a]));
            tick(x1, y1, tx, ty, axisEndLabel(a, 1, e.labelData1[a]));
            tick((x0 + x1) / 2, (y0 + y1) / 2, tx, ty, std::string(1, "xyz"[a]));
        }
    canvas.ReleasePen();
}

// ---- the node --------------------------------------------------------------------------------

tbboxNode::tbboxNode(const std::string& name, const std::string& baseUrl) : TGroupNode(name, baseUrl) {}

tbboxNode* tbboxNode::create(const std::string& name) { return new tbboxNode(name, ""); }

void tbboxNode::setBox(const TBox3DDouble& box, const TBoxColors& boxColors) {
    // A box set again replaces the shapes built before, instead of drawing both.
    if (fdChildren->count() > 0) {
        TX3DNodeList old;
        for (int32_t i = 0; i < fdChildren->count(); ++i) old.add(fdChildren->item(i));
        for (int a = 0; a < 3; ++a)
            for (TBoxEdgeRec& edge : bbox.exportBox.edges[a]) edge.lineShape = nullptr;
        removeChildren(old);
    }
    bbox.setBox(box);
    std::memcpy(bbox.colors, boxColors, sizeof bbox.colors);
    bbox.Build(this);
}

tbboxNode* findModelBox(const TX3DNode* node, int32_t index) {
    auto* scene = node ? dynamic_cast<TqorSceneCore*>(node->scene) : nullptr;
    TX3DNode* root = scene ? scene->rootNode() : nullptr;
    if (!root) return nullptr;
    return dynamic_cast<tbboxNode*>(root->findNode(nodeClassOf<tbboxNode>(), "refBox" + std::to_string(index), false));
}

}  // namespace vorx
