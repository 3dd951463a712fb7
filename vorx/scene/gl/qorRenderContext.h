// The GL state that the module keeps per OpenGL ES context: clear colour, line width, depth range,
// culling, front face and scissors reach GL only when they change, and what GL ES has no fixed
// place for (point size, projection, global ambient) is kept here for the shaders to read.
// Scissors of several independent owners may be enabled at once; GL clips to their common part.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "vorx/base/qorNonCopyable.h"
#include "vorx/base/qorRectangles.h"
#include "vorx/base/qorVectors.h"

namespace vorx {

class TScissor : private TNonCopyable {
public:
    TScissor() = default;
    ~TScissor();

    bool enabled() const { return enabled_; }
    void setScissorEnabled(bool value);

    TRectangle rect;

private:
    bool enabled_ = false;
};

// The enabled scissors of a render context in the order they were enabled (not owned).
class TEnabledScissors {
public:
    void add(TScissor* scissor) { items_.push_back(scissor); }
    void remove(TScissor* scissor);
    bool empty() const { return items_.empty(); }
    // Disables the scissor test when empty, else clips GL to the intersection of all rectangles.
    void apply() const;
    const std::vector<TScissor*>& items() const { return items_; }

private:
    std::vector<TScissor*> items_;
};

enum class TDepthRange : uint8_t { drWhole, drNear, drFar };

enum TClearBuffer : uint8_t { cbColor = 1, cbDepth = 2, cbStencil = 4 };
using TClearBuffers = uint8_t;

class TRenderContext : private TNonCopyable {
public:
    TRenderContext();
    ~TRenderContext();

    void clearBuffers(TClearBuffers buffers, const TVector4Single& color);
    void applyLineWidth(float value);
    void applyPointSize(float value);
    void enableScissorRect(const TRectangle& rect);
    void disableScissorRect();
    void applyProjection(const TMatrix4Single& matrix);
    void applyDepthRange(TDepthRange kind);
    void applyCulling(bool value);
    void applyFrontFace(bool ccw);

    TVector4Single clearColor() const { return clearColor_; }
    float lineWidth() const { return lineWidth_; }
    float pointSize() const { return pointSize_; }
    const TMatrix4Single& projectionMatrix() const { return projectionMatrix_; }
    TDepthRange depthRange() const { return depthRange_; }
    bool cullFace() const { return cullFace_; }
    bool frontFaceCcw() const { return frontFaceCcw_; }
    TEnabledScissors* enabledScissors() { return enabledScissors_.get(); }

    TVector3Single globalAmbient{{0.2f, 0.2f, 0.2f}};

private:
    void checkCurrent() const;

    TVector4Single clearColor_{{0, 0, 0, 0}};
    float lineWidth_ = 1;
    float pointSize_ = 1;
    TMatrix4Single projectionMatrix_ = identityMatrix4Single;
    TDepthRange depthRange_ = TDepthRange::drWhole;
    bool cullFace_ = false;
    bool frontFaceCcw_ = true;
    std::unique_ptr<TEnabledScissors> enabledScissors_;
    std::unique_ptr<TScissor> scissor_;
};

// The context of the window that made its GL context current last, or nullptr.
TRenderContext* activeRenderContext();
void setActiveRenderContext(TRenderContext* context);

// Set the projection of activeRenderContext and give the matrix.
TMatrix4Single applyPerspective(float fieldOfViewDegrees, float aspect, float zNear, float zFar);
TMatrix4Single applyOrtho(const TVector4Single& dimensions, float zNear, float zFar);

}  // namespace vorx
