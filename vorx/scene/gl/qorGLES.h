// The OpenGL ES 2.0 and EGL entry points of the drawing module, and the libraries they come from.
//
// The module links against no graphics library: it loads libGLESv2.so.2 and libEGL.so.1 at run
// time from the first folder of a search list in which both load, and reaches every GL ES and EGL
// function through the two tables below, resolved by name. A missing library switches 3D drawing
// off instead of stopping the program from starting.
//
// The tables are plain function-pointer slots, so tests can put a counting or failing function
// into any of them. A name that neither the library nor eglGetProcAddress resolves leaves its slot
// empty; nothing is tested at load time.
#pragma once

// Only the types and constants of the Khronos headers: no prototypes, no X11 types.
#ifndef EGL_NO_X11
#define EGL_NO_X11
#endif
#ifndef MESA_EGL_NO_X11_HEADERS
#define MESA_EGL_NO_X11_HEADERS
#endif
#ifndef GL_GLES_PROTOTYPES
#define GL_GLES_PROTOTYPES 0
#endif
#ifndef EGL_EGL_PROTOTYPES
#define EGL_EGL_PROTOTYPES 0
#endif
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vorx/geometry/qorDynamicLibraries.h"

namespace vorx {

// The 142 functions of the OpenGL ES 2.0 core in the standard's order, then 24 extension
// functions: X(pointer type, name).
#define VORX_GLES_FUNCTIONS(X) \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture) \
    X(PFNGLATTACHSHADERPROC, glAttachShader) \
    X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation) \
    X(PFNGLBINDBUFFERPROC, glBindBuffer) \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer) \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer) \
    X(PFNGLBINDTEXTUREPROC, glBindTexture) \
    X(PFNGLBLENDCOLORPROC, glBlendColor) \
    X(PFNGLBLENDEQUATIONPROC, glBlendEquation) \
    X(PFNGLBLENDEQUATIONSEPARATEPROC, glBlendEquationSeparate) \
    X(PFNGLBLENDFUNCPROC, glBlendFunc) \
    X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate) \
    X(PFNGLBUFFERDATAPROC, glBufferData) \
    X(PFNGLBUFFERSUBDATAPROC, glBufferSubData) \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus) \
    X(PFNGLCLEARPROC, glClear) \
    X(PFNGLCLEARCOLORPROC, glClearColor) \
    X(PFNGLCLEARDEPTHFPROC, glClearDepthf) \
    X(PFNGLCLEARSTENCILPROC, glClearStencil) \
    X(PFNGLCOLORMASKPROC, glColorMask) \
    X(PFNGLCOMPILESHADERPROC, glCompileShader) \
    X(PFNGLCOMPRESSEDTEXIMAGE2DPROC, glCompressedTexImage2D) \
    X(PFNGLCOMPRESSEDTEXSUBIMAGE2DPROC, glCompressedTexSubImage2D) \
    X(PFNGLCOPYTEXIMAGE2DPROC, glCopyTexImage2D) \
    X(PFNGLCOPYTEXSUBIMAGE2DPROC, glCopyTexSubImage2D) \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram) \
    X(PFNGLCREATESHADERPROC, glCreateShader) \
    X(PFNGLCULLFACEPROC, glCullFace) \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers) \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers) \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram) \
    X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers) \
    X(PFNGLDELETESHADERPROC, glDeleteShader) \
    X(PFNGLDELETETEXTURESPROC, glDeleteTextures) \
    X(PFNGLDEPTHFUNCPROC, glDepthFunc) \
    X(PFNGLDEPTHMASKPROC, glDepthMask) \
    X(PFNGLDEPTHRANGEFPROC, glDepthRangef) \
    X(PFNGLDETACHSHADERPROC, glDetachShader) \
    X(PFNGLDISABLEPROC, glDisable) \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, glDisableVertexAttribArray) \
    X(PFNGLDRAWARRAYSPROC, glDrawArrays) \
    X(PFNGLDRAWELEMENTSPROC, glDrawElements) \
    X(PFNGLENABLEPROC, glEnable) \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray) \
    X(PFNGLFINISHPROC, glFinish) \
    X(PFNGLFLUSHPROC, glFlush) \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer) \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D) \
    X(PFNGLFRONTFACEPROC, glFrontFace) \
    X(PFNGLGENBUFFERSPROC, glGenBuffers) \
    X(PFNGLGENERATEMIPMAPPROC, glGenerateMipmap) \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers) \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers) \
    X(PFNGLGENTEXTURESPROC, glGenTextures) \
    X(PFNGLGETACTIVEATTRIBPROC, glGetActiveAttrib) \
    X(PFNGLGETACTIVEUNIFORMPROC, glGetActiveUniform) \
    X(PFNGLGETATTACHEDSHADERSPROC, glGetAttachedShaders) \
    X(PFNGLGETATTRIBLOCATIONPROC, glGetAttribLocation) \
    X(PFNGLGETBOOLEANVPROC, glGetBooleanv) \
    X(PFNGLGETBUFFERPARAMETERIVPROC, glGetBufferParameteriv) \
    X(PFNGLGETERRORPROC, glGetError) \
    X(PFNGLGETFLOATVPROC, glGetFloatv) \
    X(PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVPROC, glGetFramebufferAttachmentParameteriv) \
    X(PFNGLGETINTEGERVPROC, glGetIntegerv) \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv) \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog) \
    X(PFNGLGETRENDERBUFFERPARAMETERIVPROC, glGetRenderbufferParameteriv) \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv) \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog) \
    X(PFNGLGETSHADERPRECISIONFORMATPROC, glGetShaderPrecisionFormat) \
    X(PFNGLGETSHADERSOURCEPROC, glGetShaderSource) \
    X(PFNGLGETSTRINGPROC, glGetString) \
    X(PFNGLGETTEXPARAMETERFVPROC, glGetTexParameterfv) \
    X(PFNGLGETTEXPARAMETERIVPROC, glGetTexParameteriv) \
    X(PFNGLGETUNIFORMFVPROC, glGetUniformfv) \
    X(PFNGLGETUNIFORMIVPROC, glGetUniformiv) \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation) \
    X(PFNGLGETVERTEXATTRIBFVPROC, glGetVertexAttribfv) \
    X(PFNGLGETVERTEXATTRIBIVPROC, glGetVertexAttribiv) \
    X(PFNGLGETVERTEXATTRIBPOINTERVPROC, glGetVertexAttribPointerv) \
    X(PFNGLHINTPROC, glHint) \
    X(PFNGLISBUFFERPROC, glIsBuffer) \
    X(PFNGLISENABLEDPROC, glIsEnabled) \
    X(PFNGLISFRAMEBUFFERPROC, glIsFramebuffer) \
    X(PFNGLISPROGRAMPROC, glIsProgram) \
    X(PFNGLISRENDERBUFFERPROC, glIsRenderbuffer) \
    X(PFNGLISSHADERPROC, glIsShader) \
    X(PFNGLISTEXTUREPROC, glIsTexture) \
    X(PFNGLLINEWIDTHPROC, glLineWidth) \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram) \
    X(PFNGLPIXELSTOREIPROC, glPixelStorei) \
    X(PFNGLPOLYGONOFFSETPROC, glPolygonOffset) \
    X(PFNGLREADPIXELSPROC, glReadPixels) \
    X(PFNGLRELEASESHADERCOMPILERPROC, glReleaseShaderCompiler) \
    X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage) \
    X(PFNGLSAMPLECOVERAGEPROC, glSampleCoverage) \
    X(PFNGLSCISSORPROC, glScissor) \
    X(PFNGLSHADERBINARYPROC, glShaderBinary) \
    X(PFNGLSHADERSOURCEPROC, glShaderSource) \
    X(PFNGLSTENCILFUNCPROC, glStencilFunc) \
    X(PFNGLSTENCILFUNCSEPARATEPROC, glStencilFuncSeparate) \
    X(PFNGLSTENCILMASKPROC, glStencilMask) \
    X(PFNGLSTENCILMASKSEPARATEPROC, glStencilMaskSeparate) \
    X(PFNGLSTENCILOPPROC, glStencilOp) \
    X(PFNGLSTENCILOPSEPARATEPROC, glStencilOpSeparate) \
    X(PFNGLTEXIMAGE2DPROC, glTexImage2D) \
    X(PFNGLTEXPARAMETERFPROC, glTexParameterf) \
    X(PFNGLTEXPARAMETERFVPROC, glTexParameterfv) \
    X(PFNGLTEXPARAMETERIPROC, glTexParameteri) \
    X(PFNGLTEXPARAMETERIVPROC, glTexParameteriv) \
    X(PFNGLTEXSUBIMAGE2DPROC, glTexSubImage2D) \
    X(PFNGLUNIFORM1FPROC, glUniform1f) \
    X(PFNGLUNIFORM1FVPROC, glUniform1fv) \
    X(PFNGLUNIFORM1IPROC, glUniform1i) \
    X(PFNGLUNIFORM1IVPROC, glUniform1iv) \
    X(PFNGLUNIFORM2FPROC, glUniform2f) \
    X(PFNGLUNIFORM2FVPROC, glUniform2fv) \
    X(PFNGLUNIFORM2IPROC, glUniform2i) \
    X(PFNGLUNIFORM2IVPROC, glUniform2iv) \
    X(PFNGLUNIFORM3FPROC, glUniform3f) \
    X(PFNGLUNIFORM3FVPROC, glUniform3fv) \
    X(PFNGLUNIFORM3IPROC, glUniform3i) \
    X(PFNGLUNIFORM3IVPROC, glUniform3iv) \
    X(PFNGLUNIFORM4FPROC, glUniform4f) \
    X(PFNGLUNIFORM4FVPROC, glUniform4fv) \
    X(PFNGLUNIFORM4IPROC, glUniform4i) \
    X(PFNGLUNIFORM4IVPROC, glUniform4iv) \
    X(PFNGLUNIFORMMATRIX2FVPROC, glUniformMatrix2fv) \
    X(PFNGLUNIFORMMATRIX3FVPROC, glUniformMatrix3fv) \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv) \
    X(PFNGLUSEPROGRAMPROC, glUseProgram) \
    X(PFNGLVALIDATEPROGRAMPROC, glValidateProgram) \
    X(PFNGLVERTEXATTRIB1FPROC, glVertexAttrib1f) \
    X(PFNGLVERTEXATTRIB1FVPROC, glVertexAttrib1fv) \
    X(PFNGLVERTEXATTRIB2FPROC, glVertexAttrib2f) \
    X(PFNGLVERTEXATTRIB2FVPROC, glVertexAttrib2fv) \
    X(PFNGLVERTEXATTRIB3FPROC, glVertexAttrib3f) \
    X(PFNGLVERTEXATTRIB3FVPROC, glVertexAttrib3fv) \
    X(PFNGLVERTEXATTRIB4FPROC, glVertexAttrib4f) \
    X(PFNGLVERTEXATTRIB4FVPROC, glVertexAttrib4fv) \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer) \
    X(PFNGLVIEWPORTPROC, glViewport) \
    X(PFNGLEGLIMAGETARGETTEXTURE2DOESPROC, glEGLImageTargetTexture2DOES) \
    X(PFNGLEGLIMAGETARGETRENDERBUFFERSTORAGEOESPROC, glEGLImageTargetRenderbufferStorageOES) \
    X(PFNGLGETPROGRAMBINARYOESPROC, glGetProgramBinaryOES) \
    X(PFNGLPROGRAMBINARYOESPROC, glProgramBinaryOES) \
    X(PFNGLMAPBUFFEROESPROC, glMapBufferOES) \
    X(PFNGLUNMAPBUFFEROESPROC, glUnmapBufferOES) \
    X(PFNGLGETBUFFERPOINTERVOESPROC, glGetBufferPointervOES) \
    X(PFNGLTEXIMAGE3DOESPROC, glTexImage3DOES) \
    X(PFNGLTEXSUBIMAGE3DOESPROC, glTexSubImage3DOES) \
    X(PFNGLCOPYTEXSUBIMAGE3DOESPROC, glCopyTexSubImage3DOES) \
    X(PFNGLCOMPRESSEDTEXIMAGE3DOESPROC, glCompressedTexImage3DOES) \
    X(PFNGLCOMPRESSEDTEXSUBIMAGE3DOESPROC, glCompressedTexSubImage3DOES) \
    X(PFNGLFRAMEBUFFERTEXTURE3DOESPROC, glFramebufferTexture3DOES) \
    X(PFNGLGETPERFMONITORGROUPSAMDPROC, glGetPerfMonitorGroupsAMD) \
    X(PFNGLGETPERFMONITORCOUNTERSAMDPROC, glGetPerfMonitorCountersAMD) \
    X(PFNGLGETPERFMONITORGROUPSTRINGAMDPROC, glGetPerfMonitorGroupStringAMD) \
    X(PFNGLGETPERFMONITORCOUNTERSTRINGAMDPROC, glGetPerfMonitorCounterStringAMD) \
    X(PFNGLGETPERFMONITORCOUNTERINFOAMDPROC, glGetPerfMonitorCounterInfoAMD) \
    X(PFNGLGENPERFMONITORSAMDPROC, glGenPerfMonitorsAMD) \
    X(PFNGLDELETEPERFMONITORSAMDPROC, glDeletePerfMonitorsAMD) \
    X(PFNGLSELECTPERFMONITORCOUNTERSAMDPROC, glSelectPerfMonitorCountersAMD) \
    X(PFNGLBEGINPERFMONITORAMDPROC, glBeginPerfMonitorAMD) \
    X(PFNGLENDPERFMONITORAMDPROC, glEndPerfMonitorAMD) \
    X(PFNGLGETPERFMONITORCOUNTERDATAAMDPROC, glGetPerfMonitorCounterDataAMD)

// The EGL functions in their order of resolution. The eglGetPlatformDisplay slot holds
// eglGetPlatformDisplayEXT when the library lacks the EGL 1.5 name (see platformDisplayIsExt).
#define VORX_EGL_FUNCTIONS(X) \
    X(PFNEGLGETPROCADDRESSPROC, eglGetProcAddress) \
    X(PFNEGLGETERRORPROC, eglGetError) \
    X(PFNEGLGETDISPLAYPROC, eglGetDisplay) \
    X(PFNEGLGETPLATFORMDISPLAYPROC, eglGetPlatformDisplay) \
    X(PFNEGLINITIALIZEPROC, eglInitialize) \
    X(PFNEGLTERMINATEPROC, eglTerminate) \
    X(PFNEGLQUERYSTRINGPROC, eglQueryString) \
    X(PFNEGLGETCONFIGSPROC, eglGetConfigs) \
    X(PFNEGLCHOOSECONFIGPROC, eglChooseConfig) \
    X(PFNEGLGETCONFIGATTRIBPROC, eglGetConfigAttrib) \
    X(PFNEGLCREATEWINDOWSURFACEPROC, eglCreateWindowSurface) \
    X(PFNEGLCREATEPBUFFERSURFACEPROC, eglCreatePbufferSurface) \
    X(PFNEGLCREATEPIXMAPSURFACEPROC, eglCreatePixmapSurface) \
    X(PFNEGLDESTROYSURFACEPROC, eglDestroySurface) \
    X(PFNEGLQUERYSURFACEPROC, eglQuerySurface) \
    X(PFNEGLBINDAPIPROC, eglBindAPI) \
    X(PFNEGLQUERYAPIPROC, eglQueryAPI) \
    X(PFNEGLWAITCLIENTPROC, eglWaitClient) \
    X(PFNEGLRELEASETHREADPROC, eglReleaseThread) \
    X(PFNEGLCREATEPBUFFERFROMCLIENTBUFFERPROC, eglCreatePbufferFromClientBuffer) \
    X(PFNEGLSURFACEATTRIBPROC, eglSurfaceAttrib) \
    X(PFNEGLBINDTEXIMAGEPROC, eglBindTexImage) \
    X(PFNEGLRELEASETEXIMAGEPROC, eglReleaseTexImage) \
    X(PFNEGLSWAPINTERVALPROC, eglSwapInterval) \
    X(PFNEGLCREATECONTEXTPROC, eglCreateContext) \
    X(PFNEGLDESTROYCONTEXTPROC, eglDestroyContext) \
    X(PFNEGLMAKECURRENTPROC, eglMakeCurrent) \
    X(PFNEGLGETCURRENTCONTEXTPROC, eglGetCurrentContext) \
    X(PFNEGLGETCURRENTSURFACEPROC, eglGetCurrentSurface) \
    X(PFNEGLGETCURRENTDISPLAYPROC, eglGetCurrentDisplay) \
    X(PFNEGLQUERYCONTEXTPROC, eglQueryContext) \
    X(PFNEGLWAITGLPROC, eglWaitGL) \
    X(PFNEGLWAITNATIVEPROC, eglWaitNative) \
    X(PFNEGLSWAPBUFFERSPROC, eglSwapBuffers) \
    X(PFNEGLCOPYBUFFERSPROC, eglCopyBuffers)

struct TGLESEntryPoints {
#define VORX_DECLARE_GL_SLOT(type, name) type name = nullptr;
    VORX_GLES_FUNCTIONS(VORX_DECLARE_GL_SLOT)
#undef VORX_DECLARE_GL_SLOT
};

struct TEGLEntryPoints {
#define VORX_DECLARE_EGL_SLOT(type, name) type name = nullptr;
    VORX_EGL_FUNCTIONS(VORX_DECLARE_EGL_SLOT)
#undef VORX_DECLARE_EGL_SLOT
};

inline constexpr int32_t glesEntryPointCount = 166;
inline constexpr int32_t eglEntryPointCount = 35;
static_assert(sizeof(TGLESEntryPoints) == glesEntryPointCount * sizeof(void*));
static_assert(sizeof(TEGLEntryPoints) == eglEntryPointCount * sizeof(void*));

// One entry of the search list is a TSearchFolder: its folder ends with the path delimiter, file
// names are appended to it as they stand, and an entry with an empty folder is skipped.

inline constexpr int32_t maxSearchFolderIndex = 100;
inline constexpr const char* gles2LibraryName = "libGLESv2.so.2";
inline constexpr const char* eglLibraryName = "libEGL.so.1";
// The shader compiler that use modes 1, 2, 5 and 6 ask for exists on no Linux system; asking for
// it fails quietly and changes nothing.
inline constexpr const char* compilerLibraryName = "d3dcompiler_47.dll";

// The module-wide GL library state: one search list, one loaded library set and one pair of
// entry-point tables per process.
struct TGlesLibraries {
    std::vector<TSearchFolder> glesSearchFolders;
    int32_t glesSearchStart = 0;
    TSearchFolder glesCurrentFolder;
    int32_t glesCurrentIndex = -1;
    void* gles2Library = nullptr;
    void* eglLibrary = nullptr;
    void* compilerLibrary = nullptr;
    // The eglGetPlatformDisplay slot holds eglGetPlatformDisplayEXT, whose attribute list is
    // EGLint, not EGLAttrib.
    bool platformDisplayIsExt = false;
    // The renderer writes the GLSL sources it compiles to the engine log (when the log runs).
    bool logShaderSources = false;
    TGLESEntryPoints gles;
    TEGLEntryPoints egl;
};

TGlesLibraries& glesLibraries();
inline TGLESEntryPoints& gles() { return glesLibraries().gles; }
inline TEGLEntryPoints& egl() { return glesLibraries().egl; }

// Makes sure a GL ES and an EGL library are loaded: when both are, true at once; otherwise the
// entries from glesSearchStart on are tried in order and the first whose two libraries load
// becomes the current folder. False (and the current folder cleared) when none does.
bool loadGlesLibraries();
// Unloads the EGL, GL ES and compiler libraries, in this order, and clears the current folder.
void unloadGlesLibraries();
bool glesLibrariesLoaded();
// False for an index outside 0 .. 100; otherwise grows the list to min(index + 20, 101) entries
// when the index lies beyond its end, and gives true.
bool ensureSearchFolderIndex(int32_t index);
void clearCurrentGlesFolder();
// Sets one entry of the search list (what the export setGlesLibFolder does): a negative index
// unloads the libraries and empties the list; 0 .. 100 stores folder and use mode (clearing the
// current folder when it is that entry, the loaded libraries staying loaded); anything above is
// ignored. Every accepted call makes the next load start at entry 0.
void setGlesSearchFolder(int32_t index, const std::string& folder, int32_t useMode);

// Load one library from its full path, unless that library is loaded already; on failure the
// handle stays empty and nothing else happens. Loading the GL ES or EGL library resolves its table.
void loadGles2Library(const std::string& path);
void loadEglLibrary(const std::string& path);
void loadCompilerLibrary(const std::string& path);
// Each drops the module's own reference to its library and empties that library's slots.
void unloadGles2Library();
void unloadEglLibrary();
void unloadCompilerLibrary();

// Loader helpers over loadLibraryFresh: loadDynLibrary gives the handle of the library at path,
// or nullptr, letting go first of a library of the same name that the module loaded from another
// folder (never of one that other code of the process loaded); freeDynLibrary drops one of the
// module's own references.
void* loadDynLibrary(const std::string& path);
void freeDynLibrary(void* library);
// The library's export of that name, else what the resolved eglGetProcAddress gives for it.
void* findEntryPoint(void* library, const char* name);

// Unloads the libraries and releases the search list, as when the module unloads; also frees the
// texture profiler and the bound-framebuffer stack.
void glesModuleFinalize();

}  // namespace vorx
