#include "vorx/geometry/x3dNodesPrimitives.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "vorx/geometry/x3dGeometryFields.h"
#include "vorx/geometry/x3dNodesComposedGeometry.h"
#include "vorx/geometry/x3dNodesPointLineSets.h"
#include "vorx/geometry/x3dNodesVRML1Geometry.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodesTextureCoordinates.h"
#include "vorx/x3d/x3dNodesVRML1State.h"

namespace vorx {

namespace {

// Vertices with their normals and texture coordinates, written in step, and the faces over them.
struct TPrimitiveMesh {
    std::vector<TVector3Single> points;
    std::vector<TVector3Single> normals;
    std::vector<TVector2Single> texCoords;
    std::vector<int32_t> index;
    // The part number of every face, for VRML 1.0 material bindings.
    std::vector<int32_t> parts;
    int32_t part = 0;

    int32_t vertex(const TVector3Single& p, const TVector3Single& n, const TVector2Single& t) {
        points.push_back(p);
        normals.push_back(n);
        texCoords.push_back(t);
        return int32_t(points.size()) - 1;
    }
    void face(std::initializer_list<int32_t> vertices) {
        index.insert(index.end(), vertices);
        index.push_back(-1);
        parts.push_back(part);
    }
};

// The face set that stands in for a primitive: named like it, with new Coordinate and Normal
// nodes and either the primitive's generator or a new TextureCoordinate node.
TIndexedFaceSetNode* faceSetProxy(const TX3DNode& primitive, TX3DNode* sharedTexCoord, const TPrimitiveMesh& mesh) {
    std::unique_ptr<TIndexedFaceSetNode> ifs(new TIndexedFaceSetNode(primitive.name, primitive.baseUrl));
    auto* coord = new TCoordinateNode("", primitive.baseUrl);
    ifs->fdCoord->setValue(coord);
    coord->fdPoint->setItems(std::span<const TVector3Single>(mesh.points));
    auto* normal = new TNormalNode("", primitive.baseUrl);
    ifs->fdNormal->setValue(normal);
    normal->fdVector->setItems(std::span<const TVector3Single>(mesh.normals));
    ifs->fdNormalPerVertex->setValue(true);
    if (sharedTexCoord) {
        ifs->fdTexCoord->setValue(sharedTexCoord);
    } else {
        auto* texCoord = new TTextureCoordinateNode("", primitive.baseUrl);
        ifs->fdTexCoord->setValue(texCoord);
        texCoord->fdPoint->setItems(std::span<const TVector2Single>(mesh.texCoords));
    }
    ifs->fdCoordIndex->setItems(std::span<const int32_t>(mesh.index));
    return ifs.release();
}

// The smooth face set of a round primitive: crease angle 4, solid as given.
TIndexedFaceSetNode* roundFaceSetProxy(const TX3DNode& primitive, TX3DNode* sharedTexCoord, const TPrimitiveMesh& mesh,
                                       bool solid) {
    TIndexedFaceSetNode* ifs = faceSetProxy(primitive, sharedTexCoord, mesh);
    ifs->fdSolid->setValue(solid);
    ifs->fdCreaseAngle->setValue(4);
    return ifs;
}

TIndexedLineSetNode* lineSetProxy(const TX3DNode& primitive, const std::vector<TVector3Single>& points,
                                  const std::vector<int32_t>& index) {
    std::unique_ptr<TIndexedLineSetNode> lines(new TIndexedLineSetNode(primitive.name, primitive.baseUrl));
    auto* coord = new TCoordinateNode("", primitive.baseUrl);
    lines->fdCoord->setValue(coord);
    coord->fdPoint->setItems(std::span<const TVector3Single>(points));
    lines->fdCoordIndex->setItems(std::span<const int32_t>(index));
    return lines.release();
}

bool wireframeShape(const TTraverseState& state) {
    auto* shape = dynamic_cast<TAbstractShapeNode*>(state.shapeNode);
    return shape && shape->shading() == TSFShading::shWireframe;
}

// The point of a ring at height y with radius q, slice m of slices.
TVector3Single ringPoint(int32_t m, int32_t slices, float y, float q) {
    if (q == 0) return vector3(0, y, 0);
    const double b = 2 * std::numbers::pi * m / slices;
    return vector3(float(-q * std::sin(b)), y, float(-q * std::cos(b)));
}

// ---- Box -----------------------------------------------------------------------------------------

// Six faces, each a grid of (d + 2) × (d + 2) vertices.
void boxMesh(const TVector3Single& size, int32_t d, TPrimitiveMesh& mesh) {
    const float hx = size[0] / 2, hy = size[1] / 2, hz = size[2] / 2;
    struct Face {
        int fixedAxis;
        float fixed;
        int iAxis;
        float iFrom, iTo;
        int jAxis;
        float jFrom, jTo;
        TVector2Single (*tex)(float fi, float fj);
    };
    const Face faces[6] = {
        {0, -hx, 1, hy, -hy, 2, -hz, hz, [](float fi, float fj) { return vector2(fj, 1 - fi); }},
        {0, hx, 1, -hy, hy, 2, -hz, hz, [](float fi, float fj) { return vector2(1 - fj, fi); }},
        {1, -hy, 0, -hx, hx, 2, -hz, hz, [](float fi, float fj) { return vector2(fi, fj); }},
        {1, hy, 0, hx, -hx, 2, -hz, hz, [](float fi, float fj) { return vector2(1 - fi, 1 - fj); }},
        {2, -hz, 0, hx, -hx, 1, -hy, hy, [](float fi, float fj) { return vector2(fi, fj); }},
        {2, hz, 0, -hx, hx, 1, -hy, hy, [](float fi, float fj) { return vector2(fi, fj); }},
    };
    // The VRML 1.0 part numbers of the six faces.
    const int32_t faceParts[6] = {2, 3, 5, 4, 1, 0};
    const int32_t n = d + 2;
    for (int32_t fn = 0; fn < 6; ++fn) {
        const Face& f = faces[fn];
        mesh.part = faceParts[fn];
        const int32_t base = int32_t(mesh.points.size());
        TVector3Single normal = vector3(0, 0, 0);
        normal[f.fixedAxis] = f.fixed > 0 ? 1.0f : -1.0f;
        for (int32_t i = 0; i < n; ++i)
            for (int32_t j = 0; j < n; ++j) {
                const float fi = float(i) / float(d + 1), fj = float(j) / float(d + 1);
                TVector3Single p;
                p[f.fixedAxis] = f.fixed;
                p[f.iAxis] = f.iFrom + (f.iTo - f.iFrom) * fi;
                p[f.jAxis] = f.jFrom + (f.jTo - f.jFrom) * fj;
                mesh.vertex(p, normal, f.tex(fi, fj));
            }
        for (int32_t i = 1; i < n; ++i)
            for (int32_t j = 1; j < n; ++j)
                mesh.face({base + n * (i - 1) + j - 1, base + n * i + j - 1, base + n * i + j, base + n * (i - 1) + j});
    }
}

// ---- Sphere --------------------------------------------------------------------------------------

void sphereRing(int32_t k, int32_t stacks, float r, float& y, float& q) {
    const double a = k * std::numbers::pi / stacks;
    y = float(-std::cos(a) * r);
    q = float(std::sin(a) * r);
}

// Poles repeated once per slice, rings with a seam vertex, so texture coordinates wrap.
void sphereSeamedMesh(float r, int32_t slices, int32_t stacks, TPrimitiveMesh& mesh) {
    const int32_t ringSize = slices + 1;
    for (int32_t m = 0; m <= slices; ++m)
        mesh.vertex(vector3(0, -r, 0), vector3(0, -1, 0), vector2(float(m) / float(slices), 0));
    for (int32_t k = 1; k < stacks; ++k) {
        float y, q;
        sphereRing(k, stacks, r, y, q);
        const int32_t first = int32_t(mesh.points.size());
        for (int32_t m = 0; m <= slices; ++m) {
            const TVector3Single p = m < slices ? ringPoint(m, slices, y, q) : mesh.points[size_t(first)];
            mesh.vertex(p, vector3Normalized(p), vector2(float(m) / float(slices), float(k) / float(stacks)));
        }
    }
    const int32_t topPole = int32_t(mesh.points.size());
    for (int32_t m = 0; m <= slices; ++m)
        mesh.vertex(vector3(0, r, 0), vector3(0, 1, 0), vector2(float(m) / float(slices), 1));
    // A single stack has no ring to join the poles: no faces.
    if (stacks < 2) return;
    const int32_t firstRing = ringSize, lastRing = ringSize * (stacks - 1);
    for (int32_t m = 0; m < slices; ++m) mesh.face({firstRing + m + 1, firstRing + m, m});
    for (int32_t k = 1; k + 1 < stacks; ++k) {
        const int32_t p = ringSize * k, c = p + ringSize;
        for (int32_t m = 0; m < slices; ++m) mesh.face({p + m, p + m + 1, c + m + 1, c + m});
    }
    for (int32_t m = 0; m < slices; ++m) mesh.face({lastRing + m, lastRing + m + 1, topPole + m});
}

// One bottom pole, rings of slices vertices, one top pole; the index lists the polylines.
void sphereSharedPoleLines(float r, int32_t slices, int32_t stacks, std::vector<TVector3Single>& points,
                           std::vector<int32_t>& index) {
    points.push_back(vector3(0, -r, 0));
    for (int32_t k = 1; k < stacks; ++k) {
        float y, q;
        sphereRing(k, stacks, r, y, q);
        for (int32_t m = 0; m < slices; ++m) points.push_back(ringPoint(m, slices, y, q));
    }
    const int32_t topPole = int32_t(points.size());
    points.push_back(vector3(0, r, 0));
    if (stacks < 2) return;
    auto run = [&](std::initializer_list<int32_t> v) {
        index.insert(index.end(), v);
        index.push_back(-1);
    };
    const int32_t firstRing = 1, lastRing = 1 + slices * (stacks - 2);
    for (int32_t m = 0; m < slices; ++m) run({firstRing + (m + 1) % slices, firstRing + m, 0});
    for (int32_t k = 1; k + 1 < stacks; ++k) {
        const int32_t p = 1 + slices * (k - 1), c = p + slices;
        for (int32_t m = 0; m < slices; ++m) run({p + (m + 1) % slices, c + (m + 1) % slices, c + m, p + m});
    }
    for (int32_t m = 0; m < slices; ++m) run({lastRing + m, lastRing + (m + 1) % slices, topPole});
}

// ---- Cylinder and Cone ---------------------------------------------------------------------------

struct TRoundParams {
    int32_t slices, stacks;
    bool bottom, side, top;
    float height, topRadius, bottomRadius;
    bool overTriangulate;
    bool isCone = false;  // for the part number of the bottom cap
};

void roundMesh(const TRoundParams& a, TPrimitiveMesh& mesh) {
    const int32_t s = a.slices;
    const float y0 = -a.height / 2, y1 = a.height / 2;
    auto angleSinCos = [s](int32_t m, float& sb, float& cb) {
        const double b = 2 * std::numbers::pi * m / s;
        sb = float(std::sin(b));
        cb = float(std::cos(b));
    };
    if (a.bottom) {
        mesh.part = a.isCone ? 1 : 2;
        const int32_t ring = int32_t(mesh.points.size());
        for (int32_t m = 0; m < s; ++m) {
            float sb, cb;
            angleSinCos(m, sb, cb);
            mesh.vertex(ringPoint(m, s, y0, a.bottomRadius), vector3(0, -1, 0), vector2((1 - sb) / 2, (1 - cb) / 2));
        }
        const int32_t centre = mesh.vertex(vector3(0, y0, 0), vector3(0, -1, 0), vector2(0.5f, 0.5f));
        for (int32_t m = 0; m < s; ++m) mesh.face({ring + (m + 1) % s, ring + m, centre});
    }
    if (a.top && a.topRadius != 0) {
        mesh.part = 1;
        const int32_t ring = int32_t(mesh.points.size());
        for (int32_t m = 0; m < s; ++m) {
            float sb, cb;
            angleSinCos(m, sb, cb);
            mesh.vertex(ringPoint(m, s, y1, a.topRadius), vector3(0, 1, 0), vector2((1 - sb) / 2, (1 + cb) / 2));
        }
        const int32_t centre = mesh.vertex(vector3(0, y1, 0), vector3(0, 1, 0), vector2(0.5f, 0.5f));
        for (int32_t m = 0; m < s; ++m) mesh.face({ring + m, ring + (m + 1) % s, centre});
    }
    if (!a.side) return;
    mesh.part = 0;
    std::vector<TVector3Single> sideNormals;
    for (int32_t m = 0; m < s; ++m) {
        float sb, cb;
        angleSinCos(m, sb, cb);
        if (a.topRadius != 0)
            sideNormals.push_back(vector3(-sb, 0, -cb));
        else if (a.height != 0)
            sideNormals.push_back(vector3Normalized(vector3(-sb, a.bottomRadius / a.height, -cb)));
        else  // a flat cone faces up, as the normal does in the limit of a falling height
            sideNormals.push_back(vector3(0, 1, 0));
    }
    sideNormals.push_back(sideNormals.front());
    const int32_t rings = a.overTriangulate ? a.stacks + 1 : 2;
    int32_t previous = -1;
    for (int32_t j = 0; j < rings; ++j) {
        const float f = float(j) / float(rings - 1);
        const float y = j == rings - 1 ? y1 : y0 + a.height * f;
        const float radius = j == rings - 1 ? a.topRadius : a.bottomRadius + (a.topRadius - a.bottomRadius) * f;
        const int32_t ring = int32_t(mesh.points.size());
        for (int32_t m = 0; m <= s; ++m)
            mesh.vertex(m < s ? ringPoint(m, s, y, radius) : mesh.points[size_t(ring)], sideNormals[size_t(m)],
                        vector2(float(m) / float(s), f));
        if (previous >= 0) {
            const bool apexBand = j == rings - 1 && a.topRadius == 0;
            for (int32_t m = 0; m < s; ++m)
                if (apexBand)
                    mesh.face({previous + m, previous + m + 1, ring + m + 1});
                else
                    mesh.face({ring + m, previous + m, previous + m + 1, ring + m + 1});
        }
        previous = ring;
    }
}

// Counts from a file can be any size: computed in floating point (exact up to 2^53), answered at
// most as the largest int32.
int32_t saturatedCount(double count) { return count >= double(INT32_MAX) ? INT32_MAX : int32_t(count); }

}  // namespace

// ---- the primitive base --------------------------------------------------------------------------

TSFNode* TAbstractPrimitiveNode::newTexCoordField(TX3DNode* node) {
    return new TSFNode(node, true, "texCoord",
                       {nodeClassOf<TTextureCoordinateGeneratorNode>(), nodeClassOf<TProjectedTextureCoordinateNode>(),
                        nodeClassOf<TMultiTextureCoordinateNode>()});
}

int32_t TAbstractPrimitiveNode::checkedSlices(const TSFInt32* field) {
    return field->value() >= 3 ? std::min(field->value(), maxPrimitiveSlices) : defaultSlices;
}

int32_t TAbstractPrimitiveNode::checkedStacks(const TSFInt32* field) {
    return field->value() >= 1 ? std::min(field->value(), maxPrimitiveStacks) : defaultStacks;
}

TX3DNode* TAbstractPrimitiveNode::sharedTexCoord() const {
    TSFNode* field = fdTexCoordOf();
    return field->value() && field->currentChildAllowed() ? field->value() : nullptr;
}

bool TAbstractPrimitiveNode::autoGenerate3DTexCoords() const { return sharedTexCoord() == nullptr; }

TBox3D TAbstractPrimitiveNode::boundingBox(const TTraverseState& state, TAbstractGeometryNode*, const TTraverseState*) {
    return primitiveBox().transform(state.transformation);
}

TBox3D TAbstractPrimitiveNode::localBoundingBox(const TTraverseState&, TAbstractGeometryNode*, const TTraverseState*) {
    return primitiveBox();
}

// ---- Box -----------------------------------------------------------------------------------------

TBoxNode::TBoxNode(const std::string& name, const std::string& baseUrl)
    : TAbstractPrimitiveNode(name, baseUrl),
      fdSize(addFieldWith(new TSFVec3f(this, false, "size", vector3(2, 2, 2)), {xcGeometry})),
      fdSolid(addFieldWith(new TSFBool(this, false, "solid", true), {xcGeometry})),
      fdCcw(addFieldWith(new TSFBool(this, false, "ccw", true), {xcGeometry})),
      fdTexCoord(addFieldWith(newTexCoordField(this), {xcGeometry})),
      fdDivisions(addFieldWith(new TSFInt32(this, true, "divisions", -1), {xcGeometry})) {}

int32_t TBoxNode::calculateDivisions() const {
    return fdDivisions->value() >= 0 ? std::min(fdDivisions->value(), maxBoxDivisions) : defaultBoxDivisions;
}

TBox3D TBoxNode::primitiveBox() const {
    const TVector3Single h = fdSize->value() * 0.5f;
    return box3D(-h, h);
}

int32_t TBoxNode::trianglesCount(const TTraverseState&, bool overTriangulate, TAbstractGeometryNode*,
                                 const TTraverseState*) {
    const int64_t d = calculateDivisions();
    return overTriangulate ? saturatedCount(12.0 * double(d + 1) * double(d + 1)) : 12;
}

TAbstractGeometryNode* TBoxNode::createProxy(TTraverseState*& state, bool overTriangulate) {
    const TVector3Single h = fdSize->value() * 0.5f;
    if (wireframeShape(*state)) {
        const std::vector<TVector3Single> corners = {vector3(-h[0], -h[1], -h[2]), vector3(h[0], -h[1], -h[2]),
                                                     vector3(h[0], h[1], -h[2]),   vector3(-h[0], h[1], -h[2]),
                                                     vector3(-h[0], -h[1], h[2]),  vector3(h[0], -h[1], h[2]),
                                                     vector3(h[0], h[1], h[2]),    vector3(-h[0], h[1], h[2])};
        return lineSetProxy(*this, corners,
                            {0, 1, 2, 3, 0, -1, 4, 5, 6, 7, 4, -1, 0, 4, -1, 1, 5, -1, 2, 6, -1, 3, 7, -1});
    }
    TPrimitiveMesh mesh;
    boxMesh(fdSize->value(), overTriangulate ? calculateDivisions() : 0, mesh);
    if (!fdCcw->value())
        for (TVector3Single& n : mesh.normals) n = -n;
    TIndexedFaceSetNode* ifs = faceSetProxy(*this, sharedTexCoord(), mesh);
    ifs->fdSolid->setValue(fdSolid->value());
    ifs->fdCcw->setValue(fdCcw->value());
    ifs->fdCreaseAngle->setValue(0);
    return ifs;
}

// ---- Sphere --------------------------------------------------------------------------------------

TSphereNode::TSphereNode(const std::string& name, const std::string& baseUrl)
    : TAbstractPrimitiveNode(name, baseUrl),
      fdRadius(addFieldWith(new TSFFloat(this, false, "radius", 1), {xcGeometry})),
      fdSolid(addFieldWith(new TSFBool(this, false, "solid", true), {xcGeometry})),
      fdTexCoord(addFieldWith(newTexCoordField(this), {xcGeometry})),
      fdSlices(addFieldWith(new TSFInt32(this, true, "slices", -1), {xcGeometry})),
      fdStacks(addFieldWith(new TSFInt32(this, true, "stacks", -1), {xcGeometry})) {}

TBox3D TSphereNode::primitiveBox() const {
    const float r = fdRadius->value();
    return box3D(vector3(-r, -r, -r), vector3(r, r, r));
}

int32_t TSphereNode::trianglesCount(const TTraverseState&, bool, TAbstractGeometryNode*, const TTraverseState*) {
    return saturatedCount(double(calculateSlices()) * (2.0 * calculateStacks() - 2));
}

TAbstractGeometryNode* TSphereNode::createProxy(TTraverseState*& state, bool) {
    if (wireframeShape(*state)) {
        std::vector<TVector3Single> points;
        std::vector<int32_t> index;
        sphereSharedPoleLines(fdRadius->value(), calculateSlices(), calculateStacks(), points, index);
        return lineSetProxy(*this, points, index);
    }
    TPrimitiveMesh mesh;
    sphereSeamedMesh(fdRadius->value(), calculateSlices(), calculateStacks(), mesh);
    return roundFaceSetProxy(*this, sharedTexCoord(), mesh, fdSolid->value());
}

// ---- Cylinder ------------------------------------------------------------------------------------

TCylinderNode::TCylinderNode(const std::string& name, const std::string& baseUrl)
    : TAbstractPrimitiveNode(name, baseUrl),
      fdBottom(addFieldWith(new TSFBool(this, false, "bottom", true), {xcGeometry})),
      fdHeight(addFieldWith(new TSFFloat(this, false, "height", 2), {xcGeometry})),
      fdRadius(addFieldWith(new TSFFloat(this, false, "radius", 1), {xcGeometry})),
      fdSide(addFieldWith(new TSFBool(this, false, "side", true), {xcGeometry})),
      fdSolid(addFieldWith(new TSFBool(this, false, "solid", true), {xcGeometry})),
      fdTop(addFieldWith(new TSFBool(this, false, "top", true), {xcGeometry})),
      fdTexCoord(addFieldWith(newTexCoordField(this), {xcGeometry})),
      fdSlices(addFieldWith(new TSFInt32(this, true, "slices", -1), {xcGeometry})),
      fdStacks(addFieldWith(new TSFInt32(this, true, "stacks", -1), {xcGeometry})) {}

TBox3D TCylinderNode::primitiveBox() const {
    const float h = fdHeight->value() / 2, r = fdRadius->value();
    const bool bottom = fdBottom->value(), top = fdTop->value();
    if (fdSide->value() || (bottom && top)) return box3D(vector3(-r, -h, -r), vector3(r, h, r));
    if (bottom) return box3D(vector3(-r, -h, -r), vector3(r, -h, r));
    if (top) return box3D(vector3(-r, h, -r), vector3(r, h, r));
    return emptyBox3D;
}

int32_t TCylinderNode::trianglesCount(const TTraverseState&, bool overTriangulate, TAbstractGeometryNode*,
                                      const TTraverseState*) {
    const double s = calculateSlices();
    double result = fdSide->value() ? (overTriangulate ? 2 * s * calculateStacks() : 2 * s) : 0;
    if (fdTop->value()) result += s;
    if (fdBottom->value()) result += s;
    return saturatedCount(result);
}

TAbstractGeometryNode* TCylinderNode::createProxy(TTraverseState*&, bool overTriangulate) {
    TPrimitiveMesh mesh;
    roundMesh({calculateSlices(), calculateStacks(), fdBottom->value(), fdSide->value(), fdTop->value(),
               fdHeight->value(), fdRadius->value(), fdRadius->value(), overTriangulate},
              mesh);
    return roundFaceSetProxy(*this, sharedTexCoord(), mesh, fdSolid->value());
}

void* TCylinderNode::directEnumerateActive(const TEnumerateChildrenFunction& handler) {
    if (void* r = TX3DNode::directEnumerateActive(handler)) return r;
    return fdTexCoord->value() ? handler(this, fdTexCoord->value()) : nullptr;
}

// ---- Cone ----------------------------------------------------------------------------------------

TConeNode::TConeNode(const std::string& name, const std::string& baseUrl)
    : TAbstractPrimitiveNode(name, baseUrl),
      fdBottom(addFieldWith(new TSFBool(this, false, "bottom", true), {xcGeometry})),
      fdBottomRadius(addFieldWith(new TSFFloat(this, false, "bottomRadius", 1), {xcGeometry})),
      fdHeight(addFieldWith(new TSFFloat(this, false, "height", 2), {xcGeometry})),
      fdSide(addFieldWith(new TSFBool(this, false, "side", true), {xcGeometry})),
      fdSolid(addFieldWith(new TSFBool(this, false, "solid", true), {xcGeometry})),
      fdTexCoord(addFieldWith(newTexCoordField(this), {xcGeometry})),
      fdSlices(addFieldWith(new TSFInt32(this, true, "slices", -1), {xcGeometry})),
      fdStacks(addFieldWith(new TSFInt32(this, true, "stacks", -1), {xcGeometry})) {}

int32_t TConeNode::boxPoints(TVector3Single points[5]) const {
    const float h = fdHeight->value() / 2, r = fdBottomRadius->value();
    int32_t n = 0;
    if (!fdSide->value() && !fdBottom->value()) return 0;
    if (fdSide->value()) points[n++] = vector3(0, h, 0);
    for (float x : {-r, r})
        for (float z : {-r, r}) points[n++] = vector3(x, -h, z);
    return n;
}

TBox3D TConeNode::primitiveBox() const {
    TVector3Single points[5];
    TBox3D box = emptyBox3D;
    for (int32_t i = 0, n = boxPoints(points); i < n; ++i) box.includePoint(points[i]);
    return box;
}

TBox3D TConeNode::boundingBox(const TTraverseState& state, TAbstractGeometryNode*, const TTraverseState*) {
    TVector3Single points[5];
    TBox3D box = emptyBox3D;
    for (int32_t i = 0, n = boxPoints(points); i < n; ++i)
        box.includePoint(matrixMultPoint(state.transformation, points[i]));
    return box;
}

int32_t TConeNode::trianglesCount(const TTraverseState&, bool overTriangulate, TAbstractGeometryNode*,
                                  const TTraverseState*) {
    const double s = calculateSlices();
    double result = fdSide->value() ? (overTriangulate ? s * (2.0 * calculateStacks() - 1) : s) : 0;
    if (fdBottom->value()) result += s;
    return saturatedCount(result);
}

TAbstractGeometryNode* TConeNode::createProxy(TTraverseState*&, bool overTriangulate) {
    TPrimitiveMesh mesh;
    roundMesh({calculateSlices(), calculateStacks(), fdBottom->value(), fdSide->value(), false, fdHeight->value(), 0,
               fdBottomRadius->value(), overTriangulate},
              mesh);
    return roundFaceSetProxy(*this, sharedTexCoord(), mesh, fdSolid->value());
}

void* TConeNode::directEnumerateActive(const TEnumerateChildrenFunction& handler) {
    if (void* r = TX3DNode::directEnumerateActive(handler)) return r;
    return fdTexCoord->value() ? handler(this, fdTexCoord->value()) : nullptr;
}

// ---- VRML 1.0 ------------------------------------------------------------------------------------

namespace {

// The VRML 1.0 face set of a primitive, its coordinates, normals and texture coordinates going into
// a new copy of state, which replaces state. Part numbers become material indices when the
// material binds per part (per face too when perFaceToo).
TIndexedFaceSetNode_1* vrml1Proxy(const TX3DNode& primitive, TTraverseState*& state, const TPrimitiveMesh& mesh,
                                  float creaseAngle, bool partsAllowed, bool perFaceToo) {
    std::unique_ptr<TIndexedFaceSetNode_1> ifs(new TIndexedFaceSetNode_1(primitive.name, primitive.baseUrl));
    auto newState = std::make_unique<TTraverseState>(*state);
    TVRML1State& v = newState->vrml1State;

    auto* binding = dynamic_cast<TMaterialBindingNode_1*>(state->vrml1State.node(vsMaterialBinding));
    const int32_t incoming = binding ? binding->fdValue->value() : bindOverall;
    const bool perPart = partsAllowed &&
        (incoming == bindPerPart || incoming == bindPerPartIndexed ||
         (perFaceToo && (incoming == bindPerFace || incoming == bindPerFaceIndexed)));

    auto* coord = new TCoordinate3Node_1("", primitive.baseUrl);
    v.setOwnNode(vsCoordinate3, coord);
    coord->fdPoint->setItems(std::span<const TVector3Single>(mesh.points));
    auto* normal = new TNormalNode("", primitive.baseUrl);
    v.setOwnNode(vsNormal, normal);
    normal->fdVector->setItems(std::span<const TVector3Single>(mesh.normals));
    auto* normalBinding = new TNormalBindingNode_1("", primitive.baseUrl);
    v.setOwnNode(vsNormalBinding, normalBinding);
    normalBinding->fdValue->setValue(bindPerVertex);
    auto* texCoord = new TTextureCoordinate2Node_1("", primitive.baseUrl);
    v.setOwnNode(vsTextureCoordinate2, texCoord);
    texCoord->fdPoint->setItems(std::span<const TVector2Single>(mesh.texCoords));
    auto* hints = new TShapeHintsNode_1("", primitive.baseUrl);
    v.setOwnNode(vsShapeHints, hints);
    hints->fdVertexOrdering->setValue(TShapeHintsNode_1::voCounterClockwise);
    hints->fdShapeType->setValue(TShapeHintsNode_1::stUnknownShapeType);
    hints->fdCreaseAngle->setValue(creaseAngle);
    auto* materialBinding = new TMaterialBindingNode_1("", primitive.baseUrl);
    v.setOwnNode(vsMaterialBinding, materialBinding);
    materialBinding->fdValue->setValue(perPart ? bindPerFaceIndexed : bindOverall);

    ifs->fdCoordIndex->setItems(std::span<const int32_t>(mesh.index));
    ifs->fdMaterialIndex->setItems(perPart ? std::span<const int32_t>(mesh.parts) : std::span<const int32_t>());
    ifs->fdTextureCoordIndex->setItems(std::span<const int32_t>(mesh.index));
    state = newState.release();
    return ifs.release();
}

int32_t cylinderTriangles(int32_t s, int32_t stacks, bool side, bool top, bool bottom, bool overTriangulate) {
    return (side ? (overTriangulate ? 2 * s * stacks : 2 * s) : 0) + (top ? s : 0) + (bottom ? s : 0);
}

}  // namespace

TBox3D TAbstractPrimitiveNode_1::boundingBox(const TTraverseState& state, TAbstractGeometryNode*,
                                             const TTraverseState*) {
    return primitiveBox().transform(state.transformation);
}

TBox3D TAbstractPrimitiveNode_1::localBoundingBox(const TTraverseState&, TAbstractGeometryNode*,
                                                  const TTraverseState*) {
    return primitiveBox();
}

TCubeNode_1::TCubeNode_1(const std::string& name, const std::string& baseUrl)
    : TAbstractPrimitiveNode_1(name, baseUrl),
      fdWidth(addFieldWith(new TSFFloat(this, true, "width", 2, true), {xcGeometry})),
      fdHeight(addFieldWith(new TSFFloat(this, true, "height", 2, true), {xcGeometry})),
      fdDepth(addFieldWith(new TSFFloat(this, true, "depth", 2, true), {xcGeometry})) {}

TBox3D TCubeNode_1::primitiveBox() const {
    const TVector3Single h = vector3(fdWidth->value(), fdHeight->value(), fdDepth->value()) * 0.5f;
    return box3D(-h, h);
}

int32_t TCubeNode_1::trianglesCount(const TTraverseState&, bool overTriangulate, TAbstractGeometryNode*,
                                    const TTraverseState*) {
    return overTriangulate ? 12 * (defaultBoxDivisions + 1) * (defaultBoxDivisions + 1) : 12;
}

TAbstractGeometryNode* TCubeNode_1::createProxy(TTraverseState*& state, bool overTriangulate) {
    TPrimitiveMesh mesh;
    boxMesh(vector3(fdWidth->value(), fdHeight->value(), fdDepth->value()), overTriangulate ? defaultBoxDivisions : 0,
            mesh);
    return vrml1Proxy(*this, state, mesh, 0, true, true);
}

TSphereNode_1::TSphereNode_1(const std::string& name, const std::string& baseUrl)
    : TAbstractPrimitiveNode_1(name, baseUrl),
      fdRadius(addFieldWith(new TSFFloat(this, true, "radius", 1, true), {xcGeometry})) {}

TBox3D TSphereNode_1::primitiveBox() const {
    const float r = fdRadius->value();
    return box3D(vector3(-r, -r, -r), vector3(r, r, r));
}

int32_t TSphereNode_1::trianglesCount(const TTraverseState&, bool, TAbstractGeometryNode*, const TTraverseState*) {
    return defaultSlices * (2 * defaultStacks - 2);
}

TAbstractGeometryNode* TSphereNode_1::createProxy(TTraverseState*& state, bool) {
    TPrimitiveMesh mesh;
    sphereSeamedMesh(fdRadius->value(), defaultSlices, defaultStacks, mesh);
    return vrml1Proxy(*this, state, mesh, 4, false, false);
}

TCylinderNode_1::TCylinderNode_1(const std::string& name, const std::string& baseUrl)
    : TAbstractPrimitiveNode_1(name, baseUrl),
      fdParts(addFieldWith(
          new TSFBitMask(this, true, "parts", {"SIDES", "TOP", "BOTTOM"}, "NONE", "ALL", {true, true, true}),
          {xcGeometry})),
      fdRadius(addFieldWith(new TSFFloat(this, true, "radius", 1, true), {xcGeometry})),
      fdHeight(addFieldWith(new TSFFloat(this, true, "height", 2, true), {xcGeometry})) {}

TBox3D TCylinderNode_1::primitiveBox() const {
    const float h = fdHeight->value() / 2, r = fdRadius->value();
    const bool bottom = fdParts->flag(partBottom), top = fdParts->flag(partTop);
    if (fdParts->flag(partSides) || (bottom && top)) return box3D(vector3(-r, -h, -r), vector3(r, h, r));
    if (bottom) return box3D(vector3(-r, -h, -r), vector3(r, -h, r));
    if (top) return box3D(vector3(-r, h, -r), vector3(r, h, r));
    return emptyBox3D;
}

int32_t TCylinderNode_1::trianglesCount(const TTraverseState&, bool overTriangulate, TAbstractGeometryNode*,
                                        const TTraverseState*) {
    return cylinderTriangles(defaultSlices, defaultStacks, fdParts->flag(partSides), fdParts->flag(partTop),
                             fdParts->flag(partBottom), overTriangulate);
}

TAbstractGeometryNode* TCylinderNode_1::createProxy(TTraverseState*& state, bool overTriangulate) {
    TPrimitiveMesh mesh;
    roundMesh({defaultSlices, defaultStacks, fdParts->flag(partBottom), fdParts->flag(partSides),
               fdParts->flag(partTop), fdHeight->value(), fdRadius->value(), fdRadius->value(), overTriangulate},
              mesh);
    return vrml1Proxy(*this, state, mesh, 4, true, false);
}

TConeNode_1::TConeNode_1(const std::string& name, const std::string& baseUrl)
    : TAbstractPrimitiveNode_1(name, baseUrl),
      fdParts(addFieldWith(new TSFBitMask(this, true, "parts", {"SIDES", "BOTTOM"}, "NONE", "ALL", {true, true}),
                           {xcGeometry})),
      fdBottomRadius(addFieldWith(new TSFFloat(this, true, "bottomRadius", 1, true), {xcGeometry})),
      fdHeight(addFieldWith(new TSFFloat(this, true, "height", 2, true), {xcGeometry})) {}

TBox3D TConeNode_1::primitiveBox() const {
    const float h = fdHeight->value() / 2, r = fdBottomRadius->value();
    if (!fdParts->flag(partSides) && !fdParts->flag(partBottom)) return emptyBox3D;
    TBox3D box = box3D(vector3(-r, -h, -r), vector3(r, -h, r));
    if (fdParts->flag(partSides)) box.includePoint(vector3(0, h, 0));
    return box;
}

TBox3D TConeNode_1::boundingBox(const TTraverseState& state, TAbstractGeometryNode*, const TTraverseState*) {
    const float h = fdHeight->value() / 2, r = fdBottomRadius->value();
    TBox3D box = emptyBox3D;
    if (!fdParts->flag(partSides) && !fdParts->flag(partBottom)) return box;
    if (fdParts->flag(partSides)) box.includePoint(matrixMultPoint(state.transformation, vector3(0, h, 0)));
    for (float x : {-r, r})
        for (float z : {-r, r}) box.includePoint(matrixMultPoint(state.transformation, vector3(x, -h, z)));
    return box;
}

int32_t TConeNode_1::trianglesCount(const TTraverseState&, bool overTriangulate, TAbstractGeometryNode*,
                                    const TTraverseState*) {
    const int32_t s = defaultSlices;
    return (fdParts->flag(partSides) ? (overTriangulate ? s * (2 * defaultStacks - 1) : s) : 0) +
        (fdParts->flag(partBottom) ? s : 0);
}

TAbstractGeometryNode* TConeNode_1::createProxy(TTraverseState*& state, bool overTriangulate) {
    TPrimitiveMesh mesh;
    TRoundParams params{defaultSlices,
                        defaultStacks,
                        fdParts->flag(partBottom),
                        fdParts->flag(partSides),
                        false,
                        fdHeight->value(),
                        0,
                        fdBottomRadius->value(),
                        overTriangulate};
    params.isCone = true;
    roundMesh(params, mesh);
    return vrml1Proxy(*this, state, mesh, 4, true, false);
}

void registerPrimitiveNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TBoxNode>(), nodeClassOf<TConeNode>(), nodeClassOf<TCylinderNode>(),
                             nodeClassOf<TSphereNode>(), nodeClassOf<TConeNode_1>(), nodeClassOf<TCubeNode_1>(),
                             nodeClassOf<TCylinderNode_1>(), nodeClassOf<TSphereNode_1>()});
}

}  // namespace vorx
