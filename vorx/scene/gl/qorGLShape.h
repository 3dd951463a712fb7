// The GL state a rendered scene keeps for each shape on top of the renderer's: whether its
// textures are prepared, whether it is drawn blended (worked out once), and the octree culling
// flag of one render. Change sets drop what they make stale.
#pragma once

#include <functional>

#include "vorx/scene/gl/qorGLRenderer.h"

namespace vorx {

class TAbstractTextureNode;

// Change set members the GL shape reacts to, besides those the plain shape knows.
enum : int {
    shapeChangeBlendingCheck = 8,
    shapeChangeColorNode = 13,
    shapeChangeTextureData = 21,
    shapeChangeTextureSampling = 22,
    shapeChangeVertexArrays = 26,
};

class TGLShape : public TRendererShape {
public:
    using TRendererShape::TRendererShape;

    // The renderer that prepares and draws the shape.
    virtual TGLRenderer& renderer() = 0;
    // Asks the owner to let every shape prepare its resources again.
    virtual void scheduleShapesResources() = 0;

    void changed(bool inactiveOnly, const TX3DChanges& changes) override;
    void prepareResources();
    void glContextClose();

    bool preparedForRenderer = false;
    bool usesBlending = false;
    bool usesBlendingValid = false;
    bool inFrustum = false;
};

// What a GL scene shape needs from the scene that owns it.
class IGLShapesScene {
public:
    virtual ~IGLShapesScene() = default;
    virtual TGLRenderer& shapesRenderer() = 0;
    // The scene's next preparation lets every shape prepare itself again.
    virtual void unprepareShapes() = 0;
};

// The shape a rendered scene makes for every Shape node.
class TGLSceneShape : public TGLShape {
public:
    TGLSceneShape(IShapeScene* parentScene, IGLShapesScene& glScene, TAbstractGeometryNode* sourceGeometry,
                  std::unique_ptr<TTraverseState> sourceState, const std::array<std::string, 3>& nodeNames = {})
        : TGLShape(parentScene, sourceGeometry, std::move(sourceState), nodeNames), glScene_(glScene) {}

    TGLRenderer& renderer() override { return glScene_.shapesRenderer(); }
    void scheduleShapesResources() override { glScene_.unprepareShapes(); }

private:
    IGLShapesScene& glScene_;
};

}  // namespace vorx
