// The bound Background or TextureBackground drawn behind a scene: a sky sphere of colour rings, a
// ground hemisphere and up to six textured cube sides around the viewer, kept as a small node graph
// of its own and drawn without depth testing.
#pragma once

#include <memory>
#include <vector>

#include "vorx/base/qorNonCopyable.h"
#include "vorx/base/qorVectors.h"
#include "vorx/scene/gl/qorGLRenderer.h"

namespace vorx {

class TX3DFileRootNode;
class TMatrixTransformNode;
class TAbstractBackgroundNode;
class TRendererCache;

class TBackground : public IShapeScene, private TNonCopyable {
public:
    TBackground();
    ~TBackground() override;

    // Makes the graph for the node at the given radius; an earlier graph goes (its GL resources
    // must have been freed through freeGLResources).
    void build(TAbstractBackgroundNode& node, float radius);
    void setRotation(const TMatrix4Single& matrix);
    // Clears with the clear colour, then draws the opaque and then the blended shapes, seen from
    // the origin turned by cameraRotation.
    void render(TGLRenderer& renderer, const TMatrix4Single& cameraRotation);
    void freeGLResources(TRendererCache& cache);

    // The current radius while it lies well inside the range near × √3 .. far, else the middle.
    static float sphereRadiusFor(float current, float zFar, float zNear);

    TVector4Single clearColor{{0, 0, 0, 1}};
    TX3DFileRootNode* rootNode() const { return root_.get(); }
    TMatrixTransformNode* transformNode() const { return transform_; }
    const std::vector<std::unique_ptr<TRendererShape>>& shapes() const { return shapes_; }

    // ---- IShapeScene: the background has no pointer, no collisions and no one to tell.
    const T3DTriangle* pointingDeviceTriangle() const override { return nullptr; }
    void clearPointerState() override {}
    void notifyVisibleChange() override {}
    void geometryChanged(TShape*, int32_t) override {}

private:
    std::unique_ptr<TX3DFileRootNode> root_;
    TMatrixTransformNode* transform_ = nullptr;
    std::vector<std::unique_ptr<TRendererShape>> shapes_;
};

}  // namespace vorx
