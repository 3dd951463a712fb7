#include "vorx/scene/gl/qorBackground.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "vorx/base/qorLog.h"
#include "vorx/geometry/x3dNodesComposedGeometry.h"
#include "vorx/scene/gl/qorGLES.h"
#include "vorx/scene/gl/qorRenderContext.h"
#include "vorx/x3d/x3dFileRoot.h"
#include "vorx/x3d/x3dNodesEnvironment.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodesTextureCoordinates.h"
#include "vorx/x3d/x3dNodesTexturing.h"
#include "vorx/x3d/x3dNodesUtilities.h"
#include "vorx/x3d/x3dTraverse.h"

namespace vorx {

namespace {

constexpr int32_t backgroundRingSize = 24;

// The sky and ground mesh: one shared list of coordinates with a colour each.
class TBackgroundMesh {
public:
    explicit TBackgroundMesh(float radius) : radius_(radius) {}

    std::vector<TVector3Single> points;
    std::vector<TVector3Single> colors;
    std::vector<int32_t> index;

    // A pole vertex (top for angle 0, else bottom) and a ring at angle, as 24 triangles.
    void capFromPole(float poleAngle, const TVector3Single& poleColor, float angle, const TVector3Single& color) {
        const int32_t pole = vertex(vector3(0, poleAngle == 0 ? radius_ : -radius_, 0), poleColor);
        previous_ = ring(angle, color);
        for (int32_t k = 0; k < backgroundRingSize; ++k)
            face({pole, previous_ + k, previous_ + (k + 1) % backgroundRingSize});
    }
    void nextRing(float angle, const TVector3Single& color) {
        const int32_t next = ring(angle, color);
        for (int32_t k = 0; k < backgroundRingSize; ++k)
            face({next + k, next + (k + 1) % backgroundRingSize, previous_ + (k + 1) % backgroundRingSize,
                  previous_ + k});
        previous_ = next;
    }
    void closingCap(const TVector3Single& color) {
        const int32_t pole = vertex(vector3(0, -radius_, 0), color);
        for (int32_t k = 0; k < backgroundRingSize; ++k)
            face({pole, previous_ + (k + 1) % backgroundRingSize, previous_ + k});
    }

private:
    int32_t vertex(const TVector3Single& p, const TVector3Single& color) {
        points.push_back(p);
        colors.push_back(color);
        return int32_t(points.size()) - 1;
    }
    int32_t ring(float angle, const TVector3Single& color) {
        const int32_t first = int32_t(points.size());
        const float s = std::sin(angle), c = std::cos(angle);
        for (int32_t k = 0; k < backgroundRingSize; ++k) {
            const float a = 2 * std::numbers::pi_v<float> * float(k) / backgroundRingSize;
            vertex(vector3(radius_ * s * std::cos(a), radius_ * c, radius_ * s * std::sin(a)), color);
        }
        return first;
    }
    void face(std::initializer_list<int32_t> corners) {
        index.insert(index.end(), corners);
        index.push_back(-1);
    }

    float radius_;
    int32_t previous_ = 0;
};

// The unit corners of each cube side, in the order back, bottom, front, left, right, top.
constexpr float backgroundSideCorners[6][4][3] = {
    {{1, -1, 1}, {-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}},      {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},
    {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}},  {{-1, -1, 1}, {-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}},
    {{1, -1, -1}, {1, -1, 1}, {1, 1, 1}, {1, 1, -1}},      {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},
};

TAbstractTextureNode* backgroundSideTexture(TAbstractBackgroundNode& node, int32_t side) {
    if (auto* plain = dynamic_cast<TBackgroundNode*>(&node)) return plain->textureForSide(side);
    if (auto* textured = dynamic_cast<TTextureBackgroundNode*>(&node)) return textured->textureForSide(side);
    return nullptr;
}

}  // namespace

TBackground::TBackground() = default;

TBackground::~TBackground() {
    shapes_.clear();
    root_.reset();
}

float TBackground::sphereRadiusFor(float current, float zFar, float zNear) {
    const float m = zNear * 2 * 0.8660255f;
    if (m + 0.1f * (zFar - m) <= current && current <= m + 0.9f * (zFar - m)) return current;
    return (m + zFar) / 2;
}

void TBackground::build(TAbstractBackgroundNode& node, float radius) {
    shapes_.clear();
    root_ = std::make_unique<TX3DFileRootNode>("", node.baseUrl);
    transform_ = new TMatrixTransformNode("", node.baseUrl);
    transform_->fdMatrix->setValue(node.transform());
    root_->addChild(transform_);

    // Sky.
    std::vector<TVector3Single> skyColors(node.fdSkyColor->items().list(),
                                          node.fdSkyColor->items().list() + node.fdSkyColor->count());
    std::vector<float> skyAngles(node.fdSkyAngle->items().list(),
                                 node.fdSkyAngle->items().list() + node.fdSkyAngle->count());
    const int32_t groundAngleCount = node.fdGroundAngle->count();
    const float pi = std::numbers::pi_v<float>;
    const float limit = groundAngleCount > 0 ? pi - node.fdGroundAngle->items().list()[groundAngleCount - 1] : pi + 1;
    TBackgroundMesh mesh(radius);
    if (skyColors.empty()) {
        writelnWarning("VRML/X3D", "BgColor missing");
    } else {
        if (skyAngles.size() + 1 != skyColors.size()) {
            writelnWarning("VRML/X3D", "BgColor missing");
            if (skyColors.size() > skyAngles.size() + 1)
                skyColors.resize(skyAngles.size() + 1);
            else
                skyAngles.resize(skyColors.size() - 1);
        }
        clearColor = vector4FromVector3(skyColors[0], 1);
        if (skyColors.size() >= 2) {
            mesh.capFromPole(0, skyColors[0], skyAngles[0], skyColors[1]);
            for (size_t j = 0; j + 1 < skyAngles.size(); ++j) {
                if (skyAngles[j] > limit) break;
                mesh.nextRing(skyAngles[j + 1], skyColors[j + 2]);
            }
            if (skyAngles.back() <= limit + 0.01f) mesh.closingCap(skyColors.back());
        }
    }

    // Ground.
    if (groundAngleCount > 0) {
        const TVector3Single* groundColors = node.fdGroundColor->items().list();
        const float* groundAngles = node.fdGroundAngle->items().list();
        int32_t g = groundAngleCount;
        const int32_t c = node.fdGroundColor->count();
        if (c != g + 1) {
            writelnWarning("VRML/X3D", "BgColor missing");
            if (c < g + 1) g = c - 1;
        }
        // A ground needs two colours at least; with fewer there is none.
        if (g > 0) {
            mesh.capFromPole(pi, groundColors[0], pi - groundAngles[0], groundColors[1]);
            for (int32_t i = 0; i + 1 < g; ++i) mesh.nextRing(pi - groundAngles[i + 1], groundColors[i + 2]);
        }
    }

    if (!mesh.points.empty()) {
        auto* shape = new TShapeNode("", node.baseUrl);
        auto* faces = new TIndexedFaceSetNode("", node.baseUrl);
        faces->fdSolid->setValue(false);
        auto* coordinates = new TCoordinateNode("", node.baseUrl);
        coordinates->fdPoint->setItems(mesh.points);
        auto* colors = new TX3DColorNode("", node.baseUrl);
        colors->fdColor->setItems(mesh.colors);
        faces->fdCoord->setValue(coordinates);
        faces->fdColor->setValue(colors);
        faces->fdCoordIndex->setItems(mesh.index);
        shape->fdGeometry->setValue(faces);
        transform_->addChild(shape);
    }

    // Sides: a cube whose corners lie on the sphere.
    const float half = radius * 1.1547004f / 2;
    for (int32_t side = 0; side < 6; ++side) {
        TAbstractTextureNode* texture = backgroundSideTexture(node, side);
        if (!texture) continue;
        if (auto* texture2D = dynamic_cast<TAbstractX3DTexture2DNode*>(texture)) {
            texture2D->fdRepeatS->setValue(false);
            texture2D->fdRepeatT->setValue(false);
        }
        auto* shape = new TShapeNode("", node.baseUrl);
        auto* appearance = new TAppearanceNode("", node.baseUrl);
        appearance->fdTexture->setValue(texture);
        appearance->fdShaders->assignItems(node.fdShaders->items());
        appearance->fdEffects->assignItems(node.fdEffects->items());
        shape->fdAppearance->setValue(appearance);
        auto* quad = new TQuadSetNode("", node.baseUrl);
        auto* coordinates = new TCoordinateNode("", node.baseUrl);
        std::vector<TVector3Single> corners;
        for (const auto& c : backgroundSideCorners[side]) corners.push_back(vector3(c[0] * half, c[1] * half, c[2] * half));
        coordinates->fdPoint->setItems(corners);
        auto* texCoords = new TTextureCoordinateNode("", node.baseUrl);
        texCoords->fdPoint->setItems({{{0, 0}}, {{1, 0}}, {{1, 1}}, {{0, 1}}});
        quad->fdCoord->setValue(coordinates);
        quad->fdTexCoord->setValue(texCoords);
        shape->fdGeometry->setValue(quad);
        transform_->addChild(shape);
    }

    root_->traverse(nodeClassOf<TAbstractGeometryNode>(),
                    [&](TX3DNode* geometry, TTraverseStateStack& stack, TTraversalParentLink*, bool&) -> void* {
                        shapes_.push_back(std::make_unique<TRendererShape>(
                            this, static_cast<TAbstractGeometryNode*>(geometry),
                            std::make_unique<TTraverseState>(stack.top())));
                        return nullptr;
                    });
}

void TBackground::setRotation(const TMatrix4Single& matrix) {
    if (!transform_) return;
    transform_->fdMatrix->setValue(matrix);
    for (auto& shape : shapes_) shape->sourceState().transformation = matrix;
}

void TBackground::render(TGLRenderer& renderer, const TMatrix4Single& cameraRotation) {
    if (TRenderContext* context = activeRenderContext()) context->clearBuffers(cbColor, clearColor);
    if (shapes_.empty()) return;
    // The side textures get their GL textures on first use.
    for (auto& shape : shapes_)
        shape->enumerateTextures([&](TShape& s, TAbstractTextureNode* texture) -> void* {
            if (!renderer.textureResources->find(texture)) renderer.textureResources->prepare(*s.state(true), texture);
            return nullptr;
        });
    const bool depthTest = renderer.attributes->depthTestUsed;
    renderer.attributes->depthTestUsed = false;
    static const TLightInstancesList noLights;
    for (const bool blended : {false, true}) {
        renderer.beginPass(&noLights, {}, 0);
        for (auto& shape : shapes_) {
            if (shape->blending() != blended) continue;
            shape->modelView = cameraRotation;
            renderer.drawShape(*shape, nullptr);
        }
        renderer.endPass();
    }
    renderer.attributes->depthTestUsed = depthTest;
}

void TBackground::freeGLResources(TRendererCache& cache) {
    for (auto& shape : shapes_) shape->releaseRendererResources(cache);
}

}  // namespace vorx
