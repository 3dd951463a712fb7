#include "vorx/scene/gl/qorGLRenderToTexture.h"

#include <memory>
#include <vector>

#include "vorx/base/qorLog.h"
#include "vorx/scene/gl/qorGLVersion.h"

namespace vorx {

namespace {

struct TFramebufferBinding {
    // Made on first use and freed by framebufferStackFinalize (the module's unload code), which
    // may run after the exit handlers.
    std::vector<GLuint>* stack = nullptr;
    GLuint defaultFramebuffer = 0;
    bool defaultRead = false;
};

TFramebufferBinding& framebufferBinding() {
    static TFramebufferBinding binding;  // trivially destructible: no exit handler touches it
    return binding;
}

bool rttFramebuffersSupported() {
    const TGLFeatures* features = activeGLFeatures();
    return features && features->fbo != TGLSupport::gsNone;
}

}  // namespace

std::string framebufferStatusText(GLenum status) {
    switch (status) {
        case 0: return "Fb: error 0";
        case GL_FRAMEBUFFER_COMPLETE: return "Fb: Complete";
        case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT: return "Fb: Incomplete attachment";
        case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT: return "Fb: Incomplete missing attachment";
        case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS: return "Fb: Incomplete dimensions";
        case GL_FRAMEBUFFER_UNSUPPORTED: return "Fb: unsupported";
        default: return "Fb: error: " + describeGLError(status);
    }
}

void bindFramebuffer(GLuint name) {
    TFramebufferBinding& b = framebufferBinding();
    if (!b.stack) b.stack = new std::vector<GLuint>();
    if (b.stack->empty() && !b.defaultRead) {
        GLint current = 0;
        gles().glGetIntegerv(GL_FRAMEBUFFER_BINDING, &current);
        b.defaultFramebuffer = static_cast<GLuint>(current);
        b.defaultRead = true;
        if (current != 0) writelnWarningDefault(format("Need FBO = 0 (unlike %d)", {int64_t(current)}));
    }
    b.stack->push_back(name);
    if (rttFramebuffersSupported()) gles().glBindFramebuffer(GL_FRAMEBUFFER, name);
}

GLenum unbindFramebuffer() {
    TFramebufferBinding& b = framebufferBinding();
    GLuint name = b.defaultFramebuffer;
    if (b.stack && !b.stack->empty()) {
        b.stack->pop_back();
        if (!b.stack->empty()) name = b.stack->back();
    }
    if (rttFramebuffersSupported()) gles().glBindFramebuffer(GL_FRAMEBUFFER, name);
    return name == b.defaultFramebuffer ? GL_BACK : GL_COLOR_ATTACHMENT0;
}

void framebufferStackFinalize() {
    delete framebufferBinding().stack;
    framebufferBinding().stack = nullptr;
}

// ---- the rendering ----------------------------------------------------------------------------

TGLRenderToTexture::TGLRenderToTexture(int32_t width, int32_t height) : width_(width), height_(height) {}

TGLRenderToTexture::~TGLRenderToTexture() {
    try {
        glContextClose();
    } catch (...) {
    }
}

void TGLRenderToTexture::attachColorTexture() {
    gles().glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, textureTarget_, texture_, 0);
}

void TGLRenderToTexture::setTexture(GLuint texture, GLenum textureTarget) {
    if (texture == texture_ && textureTarget == textureTarget_) return;
    texture_ = texture;
    textureTarget_ = textureTarget;
    if (framebuffer_ == 0) return;
    if (framebufferBound_) {
        attachColorTexture();
        return;
    }
    bindFramebuffer(framebuffer_);
    attachColorTexture();
    unbindFramebuffer();
}

GLuint TGLRenderToTexture::makeRenderbuffer(GLenum format, GLenum attachment) {
    GLuint name = 0;
    gles().glGenRenderbuffers(1, &name);
    gles().glBindRenderbuffer(GL_RENDERBUFFER, name);
    gles().glRenderbufferStorage(GL_RENDERBUFFER, format, width_, height_);
    gles().glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, name);
    return name;
}

void TGLRenderToTexture::glContextOpen() {
    if (rttFramebuffersSupported()) {
        const int32_t maxSize = activeGLFeatures()->maxRenderbufferSize;
        if (maxSize < width_ || maxSize < height_)
            throw EFramebufferSizeTooLow(format("Rb %d x %d, but need %d x %d",
                                                {maxSize, maxSize, width_, height_}));
        gles().glGenFramebuffers(1, &framebuffer_);
        bindFramebuffer(framebuffer_);
        bool success = false;
        try {
            switch (static_cast<TGLRenderToTextureBuffer>(bufferKind)) {
                case TGLRenderToTextureBuffer::tbColor:
                    attachColorTexture();
                    depthRenderbuffer_ = makeRenderbuffer(GL_DEPTH_COMPONENT16, GL_DEPTH_ATTACHMENT);
                    break;
                case TGLRenderToTextureBuffer::tbDepth:
                    gles().glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, textureTarget_, texture_, 0);
                    break;
                case TGLRenderToTextureBuffer::tbColorAndDepth:
                    attachColorTexture();
                    gles().glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, depthTextureTarget,
                                                  depthTexture, 0);
                    break;
                case TGLRenderToTextureBuffer::tbNone:
                    colorRenderbuffer_ = makeRenderbuffer(colorBufferAlpha ? GL_RGBA : GL_RGB, GL_COLOR_ATTACHMENT0);
                    depthRenderbuffer_ = makeRenderbuffer(GL_DEPTH_COMPONENT16, GL_DEPTH_ATTACHMENT);
                    break;
                default: throw EInternalError("Buffertype unknown");
            }
            if (stencil && !activeGLFeatures()->packedDepthStencil)
                // The unsized stencil format, not GL_STENCIL_INDEX8 (0x8D48).
                stencilRenderbuffer_ = makeRenderbuffer(0x1901, GL_STENCIL_ATTACHMENT);
            verifyNoGLError("Error clear");
            const GLenum status = gles().glCheckFramebufferStatus(GL_FRAMEBUFFER);
            if (status == GL_FRAMEBUFFER_COMPLETE) success = true;
            else if (status == GL_FRAMEBUFFER_UNSUPPORTED) writelnWarning("FBO", "Fb config unsupported");
            else
                throw EFramebufferInvalid(format("Fb status failed: %s (%d)",
                                                 {framebufferStatusText(status), int64_t(status)}));
        } catch (...) {
            gles().glBindRenderbuffer(GL_RENDERBUFFER, 0);
            unbindFramebuffer();
            glContextClose();
            throw;
        }
        gles().glBindRenderbuffer(GL_RENDERBUFFER, 0);
        unbindFramebuffer();
        if (!success) glContextClose();
    }
    glInitialized_ = true;
}

void TGLRenderToTexture::glContextClose() {
    for (GLuint* name : {&colorRenderbuffer_, &depthRenderbuffer_, &stencilRenderbuffer_})
        if (*name != 0) {
            gles().glDeleteRenderbuffers(1, name);
            *name = 0;
        }
    if (framebuffer_ != 0) {
        // A framebuffer still bound would leave its entry on the stack.
        if (framebufferBound_) {
            unbindFramebuffer();
            framebufferBound_ = false;
        }
        gles().glDeleteFramebuffers(1, &framebuffer_);
        framebuffer_ = 0;
    }
}

void TGLRenderToTexture::renderBegin() {
    if (framebuffer_ == 0 || framebufferBound_) return;
    bindFramebuffer(framebuffer_);
    framebufferBound_ = true;
}

void TGLRenderToTexture::renderEnd(bool renderBeginFollows) {
    if (framebuffer_ != 0) {
        if (renderBeginFollows) return;
        unbindFramebuffer();
        framebufferBound_ = false;
        return;
    }
    if (bufferKind == static_cast<uint8_t>(TGLRenderToTextureBuffer::tbNone)) return;
    gles().glBindTexture(completeTextureTarget, texture_);
    gles().glCopyTexSubImage2D(textureTarget_, 0, 0, 0, 0, 0, width_, height_);
    if (bufferKind == static_cast<uint8_t>(TGLRenderToTextureBuffer::tbColorAndDepth)) {
        gles().glBindTexture(depthTextureTarget, depthTexture);
        gles().glCopyTexSubImage2D(depthTextureTarget, 0, 0, 0, 0, 0, width_, height_);
    }
}

void TGLRenderToTexture::generateMipmap() {
    gles().glBindTexture(completeTextureTarget, texture_);
    generateMipmaps(completeTextureTarget);
}

}  // namespace vorx
