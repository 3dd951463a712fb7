// The objects of the occlusion-query passes. The GL features never report occlusion queries, so
// the passes do not run; the box-drawing objects only give back what they hold when the GL
// context closes.
#pragma once

#include <cstdint>
#include <memory>

#include "vorx/base/qorExceptions.h"
#include "vorx/scene/gl/qorGLES.h"
#include "vorx/scene/gl/qorGLSLProgram.h"

namespace vorx {

class TOcclusionQueryRenderer : public TObject {
public:
    // Frees the program, deletes both buffers and clears the prepared flag.
    void glContextClose();

    bool prepared = false;
    bool drawingBoxes = false;
    int32_t savedCulling = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    std::unique_ptr<TGLSLProgram> program;
    TGLSLAttribute vertexAttribute{};
    TMatrix4Single modelViewProjection = identityMatrix4Single;
};

class TPlainOcclusionRenderer : public TObject {
public:
    TPlainOcclusionRenderer(TObject& scene, TOcclusionQueryRenderer& queries) : scene(scene), queries(queries) {}
    TObject& scene;
    TOcclusionQueryRenderer& queries;
};

class TOcclusionTreeRenderer : public TObject {
public:
    TOcclusionTreeRenderer(TObject& scene, TOcclusionQueryRenderer& queries) : scene(scene), queries(queries) {}
    TObject& scene;
    TOcclusionQueryRenderer& queries;
    int64_t frameId = 0;
};

}  // namespace vorx
