// Access to the direct text path's two libraries: the rasteriser and outline library (FreeType,
// standing where the 2-D drawing library stands) and the shaping library (HarfBuzz, standing
// where the text layout library stands). Both are looked up by name at run time on first need,
// with the entry points the program relies on, so that a system without them, or with an older
// one, runs with the direct text path off instead of failing to start. Also the small record
// helpers of points, rectangles and 3 x 2 matrices.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trevix/gdi/dcRenderTarget.h"
#include "trevix/gdi/pathGeometry.h"
#include "trevix/gdi/textLayout.h"
#include "trevix/foundation/vxActiveX.h"

namespace trevix {

using D2D1_POINT_2F = TcoPB4;
using D2D1_RECT_F = TfloatRect;
using D2D1_MATRIX_3X2_F = TxForm;
using D2D1_COLOR_F = ColorF;

struct Td2dIntPair {
    int32_t a = 0;
    int32_t b = 0;
};

// The names looked up: the two libraries, the entry point of each factory, the rotation helper's
// entry point, and the entry point whose presence shows that colour fonts can be drawn. Tests
// name missing ones to see the program without them (then free and probe again).
struct Td2dLibraryNames {
    std::string d2d1 = "libfreetype.so.6";
    std::string dwrite = "libharfbuzz.so.0";
    std::string createFactory = "FT_Outline_Render";
    std::string makeRotateMatrix = "FT_Vector_Rotate";
    std::string dwriteCreateFactory = "hb_shape";
    std::string colorFonts = "hb_ot_color_has_png";
};
Td2dLibraryNames& d2dLibraryNames();

// Factory types.
inline constexpr int32_t d2dFactorySingleThreaded = 0;
inline constexpr int32_t dwriteFactoryShared = 0;

// Load and free the libraries; true when the handle is held.
bool loadD2d1();
bool loadDWrite();
void freeD2d1();
void freeDWrite();
// The unit's end: frees the text layout library first, then the drawing library.
void doneD2dApi();

// factory := null; E_NOTIMPL when the library or its entry point is missing; else the result of
// making the factory.
HRESULT d2d1CreateFactory(int32_t factoryType, std::unique_ptr<RenderFactory>& factory);
HRESULT dwriteCreateFactory(int32_t factoryType, std::unique_ptr<TextFactory>& factory);

// The rotation by angleDegrees (clockwise on the page, y downward) about the centre; without the
// library the matrix keeps what it held.
void d2d1MakeRotateMatrix(float angleDegrees, D2D1_POINT_2F centre, D2D1_MATRIX_3X2_F& matrix);

// True when the factory can draw colour fonts.
bool supportsDWriteFactory2(const TextFactory& factory);

D2D1_POINT_2F d2dPoint(float x, float y);
Td2dIntPair d2dIntPair(int32_t a, int32_t b);
D2D1_MATRIX_3X2_F d2dIdentityMatrix();
D2D1_MATRIX_3X2_F d2dTranslationMatrix(D2D1_POINT_2F p);
D2D1_MATRIX_3X2_F d2dRotationMatrixAbout(D2D1_POINT_2F centre, double angleRadians);
D2D1_MATRIX_3X2_F d2dRotationMatrixAt(double angleRadians, float cx, float cy);
D2D1_MATRIX_3X2_F d2dRotationMatrix(double angleRadians);
// a x b: a first, then b.
D2D1_MATRIX_3X2_F d2dMultiply(const D2D1_MATRIX_3X2_F& a, const D2D1_MATRIX_3X2_F& b);
D2D1_RECT_F d2dOffsetRect(const D2D1_RECT_F& rect, D2D1_POINT_2F p);

}  // namespace trevix
