// A headless OpenGL ES 2.0 context for GL tests: an EGL pixel buffer on Mesa's surfaceless
// platform with the software renderer (llvmpipe), opened through the module's entry-point slots.
// The test process must have loaded the GL libraries (loadGlesLibraries) first.
#pragma once

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <string>

#include "vorx/scene/gl/qorGLES.h"

namespace vorxtest {

class TGLTestContext {
public:
    // Opens a width x height pixel buffer and makes its context current; error() says why not.
    TGLTestContext(int width = 64, int height = 64) {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        vorx::TEGLEntryPoints& egl = vorx::egl();
        if (!egl.eglGetPlatformDisplay || !egl.eglInitialize) { fail("EGL not loaded"); return; }
        display_ = vorx::glesLibraries().platformDisplayIsExt
                       ? reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(egl.eglGetPlatformDisplay)(
                             EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                       : egl.eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (display_ == EGL_NO_DISPLAY || !egl.eglInitialize(display_, &major, &minor))
            { fail("no surfaceless EGL display"); return; }
        pinMesaDriver();
        egl.eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                           EGL_RED_SIZE,     8,               EGL_GREEN_SIZE,      8,
                                           EGL_BLUE_SIZE,    8,               EGL_ALPHA_SIZE,      8,
                                           EGL_DEPTH_SIZE,   16,              EGL_NONE};
        EGLConfig config = nullptr;
        EGLint configs = 0;
        if (!egl.eglChooseConfig(display_, configAttributes, &config, 1, &configs) || configs < 1)
            { fail("no pixel-buffer configuration"); return; }
        const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        surface_ = egl.eglCreatePbufferSurface(display_, config, surfaceAttributes);
        const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        context_ = egl.eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttributes);
        if (surface_ == EGL_NO_SURFACE || context_ == EGL_NO_CONTEXT) { fail("no surface or context"); return; }
        if (!egl.eglMakeCurrent(display_, surface_, surface_, context_)) { fail("context not current"); return; }
    }

    ~TGLTestContext() {
        vorx::TEGLEntryPoints& egl = vorx::egl();
        if (display_ == EGL_NO_DISPLAY || !egl.eglMakeCurrent) return;
        egl.eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context_ != EGL_NO_CONTEXT) egl.eglDestroyContext(display_, context_);
        if (surface_ != EGL_NO_SURFACE) egl.eglDestroySurface(display_, surface_);
        egl.eglTerminate(display_);
        egl.eglReleaseThread();
    }

    TGLTestContext(const TGLTestContext&) = delete;
    TGLTestContext& operator=(const TGLTestContext&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

private:
    // Mesa's driver keeps process-wide caches that it never frees; unloaded at eglTerminate they
    // would show as leaks of an unknown module. The test process keeps the driver loaded instead.
    static void pinMesaDriver() {
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void*) {
                const std::string name = info->dlpi_name ? info->dlpi_name : "";
                for (const char* part : {"/dri/", "libgallium", "libLLVM", "libEGL_mesa", "libglapi"})
                    if (name.find(part) != std::string::npos) {
                        dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                        break;
                    }
                return 0;
            },
            nullptr);
    }

    void fail(const char* why) { error_ = why; }

    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLSurface surface_ = EGL_NO_SURFACE;
    EGLContext context_ = EGL_NO_CONTEXT;
    std::string error_;
};

}  // namespace vorxtest
