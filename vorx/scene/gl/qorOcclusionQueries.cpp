#include "vorx/scene/gl/qorOcclusionQueries.h"

#include "vorx/scene/gl/qorGLVersion.h"

namespace vorx {

void TOcclusionQueryRenderer::glContextClose() {
    program.reset();
    deleteGLBuffer(vertexBuffer);
    deleteGLBuffer(indexBuffer);
    prepared = false;
}

}  // namespace vorx
