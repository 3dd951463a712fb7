// The value records and dynamic arrays that every module of the program exchanges.
// Stored layouts matter: records marked packed are written to files in one piece.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trevix {

// Root of every class that a list may own or that is handled by reference.
class TObject {
public:
    virtual ~TObject() = default;
};

using Tcolor32 = uint32_t;  // straight ARGB, 0 = no colour

// A point or vector of the world.
struct TcoP {
    double x = 0;
    double y = 0;
};

// A point of two singles.
struct TcoPB4 {
    float x = 0;
    float y = 0;
};

// A rectangle of singles on the device side (y grows downward).
struct TfloatRect {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
};

// Three doubles for face normals and lighting.
struct TcoP3 {
    double x = 0;
    double y = 0;
    double z = 0;
};

// A world rectangle; y grows upward, so a proper rectangle has bottom <= top.
// valid off means "no rectangle yet" (an empty bounds accumulator).
struct TcoRect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    bool valid = false;
};

// A 3x3 matrix, row-major; affine maps keep the third row 0 0 1.
struct TM33 {
    double m11 = 1, m12 = 0, m13 = 0;
    double m21 = 0, m22 = 1, m23 = 0;
    double m31 = 0, m32 = 0, m33 = 1;
};

// An affine map in single precision, as device contexts, metafiles and the direct text path keep
// it: (x, y) goes to (x m11 + y m21 + dx, x m12 + y m22 + dy).
struct TxForm {
    float m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
    bool operator==(const TxForm&) const = default;
};

// The integer rectangle and point of the device side (y grows downward).
struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    bool operator==(const TRect&) const = default;
};

struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const TPoint&) const = default;
};

struct TiRange {
    int32_t first = 0;
    int32_t last = 0;
};

#pragma pack(push, 1)
// A guide value of a doc: kinds 1 and 2 use y, kinds 3 and 4 use x.
struct tpinVector {
    double x = 0;
    double y = 0;
    uint8_t kind = 0;
};

// The saved position of a window, in inches.
struct TformPlacement {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    uint8_t reserved = 0;
    bool maximised = false;
};

// The position of a label along a connector's line.
struct TlabelPlacement {
    uint8_t kind = 16;  // 0..15 = group * 4 + variant, 16 = no placement
    int32_t segment = 0;
    double fraction = 0;
    uint8_t side = 0;
    bool hasOffset = false;
    double offset = 0;
};
#pragma pack(pop)

static_assert(sizeof(tpinVector) == 17);
static_assert(sizeof(TformPlacement) == 18);
static_assert(sizeof(TlabelPlacement) == 23);

// Editable text: a growable array of UTF-16 code units.
using TUnicodeCharArray = std::vector<char16_t>;

using TcoArray = std::vector<double>;
using TdoubleArray = std::vector<double>;
using TsingleArray = std::vector<float>;
using TextendedArray = std::vector<long double>;
using TintArray = std::vector<int32_t>;
using tdwordArray = std::vector<uint32_t>;
using TwordArray = std::vector<uint16_t>;
using TbyteArray = std::vector<uint8_t>;
using TboolArray = std::vector<uint8_t>;  // one byte per Boolean, as stored
using TcoPointArray = std::vector<TcoP>;
using TcoPointArrayB4 = std::vector<TcoPB4>;
using TpixPointArray = std::vector<TPoint>;
using Tcolor32Array = std::vector<Tcolor32>;
using TwaArray = std::vector<TUnicodeCharArray>;
using TobjArray = std::vector<TObject*>;
using tpinVectorArray = std::vector<tpinVector>;
using TiRanges = std::vector<TiRange>;
using TcoPointMatrix = std::vector<TcoPointArray>;
using TcoPointMatrix3 = std::vector<TcoPointMatrix>;
using TcoPointMatrixB4 = std::vector<TcoPointArrayB4>;
using TintMatrix = std::vector<TintArray>;
using TobjArrayMatrix = std::vector<TobjArray>;

// Four (rx, ry) pairs or four circular radii, in the order top-left, top-right,
// bottom-right, bottom-left.
struct TcornerRadii {
    TcoP r[4];
};
struct TcornerRadius4 {
    double r[4] = {0, 0, 0, 0};
};

}  // namespace trevix
