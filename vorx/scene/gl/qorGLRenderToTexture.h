// Drawing into a texture instead of the screen: one framebuffer object with its attachments, or,
// when the GL has no framebuffers or refuses the configuration, drawing on the ordinary buffer and
// copying the result into the texture at the end. Renderings nest through a module-wide stack of
// bound framebuffers.
#pragma once

#include <cstdint>

#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorNonCopyable.h"
#include "vorx/scene/gl/qorGLES.h"

namespace vorx {

class EFramebufferError : public Exception {
public:
    using Exception::Exception;
};
class EFramebufferSizeTooLow : public EFramebufferError {
public:
    using EFramebufferError::EFramebufferError;
};
class EFramebufferInvalid : public EFramebufferError {
public:
    using EFramebufferError::EFramebufferError;
};

enum class TGLRenderToTextureBuffer : uint8_t {
    tbColor = 0,          // colour texture, depth renderbuffer
    tbDepth = 1,          // depth texture only
    tbColorAndDepth = 2,  // colour texture and depth texture
    tbNone = 3,           // no texture: colour and depth renderbuffers
};

// "Fb: Complete", "Fb: unsupported", ...
std::string framebufferStatusText(GLenum status);

class TGLRenderToTexture : private TNonCopyable {
public:
    TGLRenderToTexture(int32_t width, int32_t height);
    ~TGLRenderToTexture();

    void setTexture(GLuint texture, GLenum textureTarget);
    void glContextOpen();
    void glContextClose();
    void renderBegin();
    void renderEnd(bool renderBeginFollows = false);
    void generateMipmap();

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    GLuint texture() const { return texture_; }
    GLenum textureTarget() const { return textureTarget_; }
    GLuint framebuffer() const { return framebuffer_; }
    bool framebufferBound() const { return framebufferBound_; }
    bool glInitialized() const { return glInitialized_; }

    // Set before glContextOpen.
    GLenum completeTextureTarget = GL_TEXTURE_2D;
    GLenum depthTextureTarget = GL_TEXTURE_2D;
    // Kept as a byte so that a value outside the kinds is reported, not undefined.
    uint8_t bufferKind = static_cast<uint8_t>(TGLRenderToTextureBuffer::tbColor);
    bool stencil = true;
    GLuint depthTexture = 0;
    bool colorBufferAlpha = false;
    int32_t multiSampling = 1;

private:
    void attachColorTexture();
    GLuint makeRenderbuffer(GLenum format, GLenum attachment);

    int32_t width_;
    int32_t height_;
    GLuint texture_ = 0;
    GLenum textureTarget_ = GL_TEXTURE_2D;
    bool glInitialized_ = false;
    GLuint framebuffer_ = 0;
    GLuint colorRenderbuffer_ = 0;
    GLuint depthRenderbuffer_ = 0;
    GLuint stencilRenderbuffer_ = 0;
    bool framebufferBound_ = false;
};

void bindFramebuffer(GLuint name);
// Binds the framebuffer below the top of the stack (the default one when none) and gives the
// draw buffer now current: GL_BACK for the default framebuffer, GL_COLOR_ATTACHMENT0 otherwise.
GLenum unbindFramebuffer();
// Frees the stack, as when the module unloads (the default framebuffer stays read).
void framebufferStackFinalize();

}  // namespace vorx
