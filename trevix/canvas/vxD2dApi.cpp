#include "trevix/canvas/vxD2dApi.h"

#include <dlfcn.h>

#include <cmath>
#include <numbers>

namespace trevix {

namespace {

void* d2d1Module = nullptr;
void* dwriteModule = nullptr;
void* createFactoryEntry = nullptr;
void* makeRotateMatrixEntry = nullptr;
void* dwriteCreateFactoryEntry = nullptr;

bool loadLibrary(void*& module, const std::string& name) {
    if (!module) module = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    return module != nullptr;
}

void freeLibrary(void*& module) {
    if (module) dlclose(module);
    module = nullptr;
}

// Resolves an entry point on first use, loading its library; false when either is missing.
bool resolve(void*& entry, void*& module, const std::string& library, const std::string& name) {
    if (entry) return true;
    if (!loadLibrary(module, library)) return false;
    entry = dlsym(module, name.c_str());
    return entry != nullptr;
}

// A factory made once its library's entry resolves and the kind asked for is the one offered;
// prepare finishes it before it is handed out.
template <class Factory, class Prepare>
HRESULT makeFactory(void*& entry, void*& module, const std::string& library, const std::string& name, bool kindOffered,
                    std::unique_ptr<Factory>& factory, Prepare prepare) {
    factory.reset();
    if (!resolve(entry, module, library, name)) return E_NOTIMPL;
    if (!kindOffered) return E_INVALIDARG;
    auto made = std::make_unique<Factory>();
    if (!made->ready()) return E_FAIL;
    prepare(*made);
    factory = std::move(made);
    return S_OK;
}

}  // namespace

Td2dLibraryNames& d2dLibraryNames() {
    static Td2dLibraryNames names;
    return names;
}

bool loadD2d1() { return loadLibrary(d2d1Module, d2dLibraryNames().d2d1); }
bool loadDWrite() { return loadLibrary(dwriteModule, d2dLibraryNames().dwrite); }

void freeD2d1() {
    createFactoryEntry = nullptr;
    makeRotateMatrixEntry = nullptr;
    freeLibrary(d2d1Module);
}

void freeDWrite() {
    dwriteCreateFactoryEntry = nullptr;
    freeLibrary(dwriteModule);
}

void doneD2dApi() {
    freeDWrite();
    freeD2d1();
}

HRESULT d2d1CreateFactory(int32_t factoryType, std::unique_ptr<RenderFactory>& factory) {
    const Td2dLibraryNames& names = d2dLibraryNames();
    return makeFactory(createFactoryEntry, d2d1Module, names.d2d1, names.createFactory,
                       factoryType == d2dFactorySingleThreaded, factory, [](RenderFactory&) {});
}

HRESULT dwriteCreateFactory(int32_t factoryType, std::unique_ptr<TextFactory>& factory) {
    const Td2dLibraryNames& names = d2dLibraryNames();
    return makeFactory(dwriteCreateFactoryEntry, dwriteModule, names.dwrite, names.dwriteCreateFactory,
                       factoryType == dwriteFactoryShared, factory, [&](TextFactory& made) {
                           made.setColorGlyphs(dlsym(dwriteModule, names.colorFonts.c_str()) != nullptr);
                       });
}

void d2d1MakeRotateMatrix(float angleDegrees, D2D1_POINT_2F centre, D2D1_MATRIX_3X2_F& matrix) {
    const Td2dLibraryNames& names = d2dLibraryNames();
    if (!resolve(makeRotateMatrixEntry, d2d1Module, names.d2d1, names.makeRotateMatrix)) return;
    const double a = angleDegrees * std::numbers::pi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    matrix.m11 = static_cast<float>(c);
    matrix.m12 = static_cast<float>(s);
    matrix.m21 = static_cast<float>(-s);
    matrix.m22 = static_cast<float>(c);
    matrix.dx = static_cast<float>(centre.x - centre.x * c + centre.y * s);
    matrix.dy = static_cast<float>(centre.y - centre.x * s - centre.y * c);
}

bool supportsDWriteFactory2(const TextFactory& factory) { return factory.colorGlyphs(); }

D2D1_POINT_2F d2dPoint(float x, float y) { return {x, y}; }

Td2dIntPair d2dIntPair(int32_t a, int32_t b) { return {a, b}; }

D2D1_MATRIX_3X2_F d2dIdentityMatrix() { return {1, 0, 0, 1, 0, 0}; }

D2D1_MATRIX_3X2_F d2dTranslationMatrix(D2D1_POINT_2F p) { return {1, 0, 0, 1, p.x, p.y}; }

D2D1_MATRIX_3X2_F d2dRotationMatrixAbout(D2D1_POINT_2F centre, double angleRadians) {
    D2D1_MATRIX_3X2_F m = d2dIdentityMatrix();
    d2d1MakeRotateMatrix(static_cast<float>(angleRadians * 180.0 / std::numbers::pi), centre, m);
    return m;
}

D2D1_MATRIX_3X2_F d2dRotationMatrixAt(double angleRadians, float cx, float cy) {
    return d2dRotationMatrixAbout({cx, cy}, angleRadians);
}

D2D1_MATRIX_3X2_F d2dRotationMatrix(double angleRadians) { return d2dRotationMatrixAbout({0, 0}, angleRadians); }

D2D1_MATRIX_3X2_F d2dMultiply(const D2D1_MATRIX_3X2_F& a, const D2D1_MATRIX_3X2_F& b) { return multiplyMatrix(a, b); }

D2D1_RECT_F d2dOffsetRect(const D2D1_RECT_F& rect, D2D1_POINT_2F p) {
    return {rect.left + p.x, rect.top + p.y, rect.right + p.x, rect.bottom + p.y};
}

}  // namespace trevix
