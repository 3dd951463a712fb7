#include "vorx/scene/gl/qorRenderContext.h"

#include <algorithm>

#include "vorx/base/qorLog.h"
#include "vorx/scene/gl/qorGLVersion.h"
#include "vorx/scene/qorProjection.h"

namespace vorx {

namespace {
TRenderContext* activeRenderContextValue = nullptr;
}

TRenderContext* activeRenderContext() { return activeRenderContextValue; }
void setActiveRenderContext(TRenderContext* context) { activeRenderContextValue = context; }

// ---- scissors ---------------------------------------------------------------------------------

TScissor::~TScissor() { setScissorEnabled(false); }

void TScissor::setScissorEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    TRenderContext* context = activeRenderContextValue;
    TEnabledScissors* list = context ? context->enabledScissors() : nullptr;
    if (!list) return;
    if (value) list->add(this);
    else list->remove(this);
    list->apply();
}

void TEnabledScissors::remove(TScissor* scissor) {
    items_.erase(std::remove(items_.begin(), items_.end(), scissor), items_.end());
}

void TEnabledScissors::apply() const {
    if (items_.empty()) {
        gles().glDisable(GL_SCISSOR_TEST);
        return;
    }
    TRectangle r = items_.front()->rect;
    for (size_t i = 1; i < items_.size(); ++i) r = r.intersection(items_[i]->rect);
    gles().glScissor(r.left, r.bottom, static_cast<GLsizei>(r.width), static_cast<GLsizei>(r.height));
    gles().glEnable(GL_SCISSOR_TEST);
}

// ---- the render context -----------------------------------------------------------------------

TRenderContext::TRenderContext() : enabledScissors_(std::make_unique<TEnabledScissors>()) {}

TRenderContext::~TRenderContext() {
    // The list goes first, so the own scissor's disabling below finds no list to change; other
    // owners' scissors that are still enabled stay in no list.
    enabledScissors_.reset();
    scissor_.reset();
    if (activeRenderContextValue == this) activeRenderContextValue = nullptr;
}

void TRenderContext::checkCurrent() const {
    if (activeRenderContextValue != this) writelnWarning("RenderContext", "Used context is not current");
}

void TRenderContext::clearBuffers(TClearBuffers buffers, const TVector4Single& color) {
    checkCurrent();
    if ((buffers & cbColor) && !(color == clearColor_)) {
        clearColor_ = color;
        gles().glClearColor(color[0], color[1], color[2], color[3]);
    }
    GLbitfield mask = 0;
    if (buffers & cbColor) mask |= GL_COLOR_BUFFER_BIT;
    if (buffers & cbDepth) mask |= GL_DEPTH_BUFFER_BIT;
    if (buffers & cbStencil) mask |= GL_STENCIL_BUFFER_BIT;
    if (mask) gles().glClear(mask);
}

void TRenderContext::applyLineWidth(float value) {
    checkCurrent();
    if (value == lineWidth_) return;
    lineWidth_ = value;
    gles().glLineWidth(value);
}

void TRenderContext::applyPointSize(float value) {
    checkCurrent();
    pointSize_ = value;
}

void TRenderContext::applyProjection(const TMatrix4Single& matrix) {
    checkCurrent();
    projectionMatrix_ = matrix;
}

void TRenderContext::applyDepthRange(TDepthRange kind) {
    checkCurrent();
    if (kind == depthRange_) return;
    depthRange_ = kind;
    switch (kind) {
        case TDepthRange::drWhole: gles().glDepthRangef(0, 1); break;
        case TDepthRange::drNear: gles().glDepthRangef(0, 0.1f); break;
        case TDepthRange::drFar: gles().glDepthRangef(0.1f, 1); break;
    }
}

void TRenderContext::applyCulling(bool value) {
    checkCurrent();
    if (value == cullFace_) return;
    cullFace_ = value;
    setGLCapability(GL_CULL_FACE, value);
}

void TRenderContext::applyFrontFace(bool ccw) {
    checkCurrent();
    if (ccw == frontFaceCcw_) return;
    frontFaceCcw_ = ccw;
    gles().glFrontFace(ccw ? GL_CCW : GL_CW);
}

void TRenderContext::enableScissorRect(const TRectangle& rect) {
    checkCurrent();
    if (scissor_) scissor_->setScissorEnabled(false);
    else scissor_ = std::make_unique<TScissor>();
    scissor_->rect = rect;
    scissor_->setScissorEnabled(true);
}

void TRenderContext::disableScissorRect() {
    checkCurrent();
    if (scissor_) scissor_->setScissorEnabled(false);
}

TMatrix4Single applyPerspective(float fieldOfViewDegrees, float aspect, float zNear, float zFar) {
    const TMatrix4Single m = perspectiveMatrixDeg(fieldOfViewDegrees, aspect, zNear, zFar);
    if (activeRenderContextValue) activeRenderContextValue->applyProjection(m);
    return m;
}

TMatrix4Single applyOrtho(const TVector4Single& dimensions, float zNear, float zFar) {
    const TMatrix4Single m = orthoProjection(dimensions, zNear, zFar);
    if (activeRenderContextValue) activeRenderContextValue->applyProjection(m);
    return m;
}

}  // namespace vorx
