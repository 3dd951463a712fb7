// The standard symbol library: symbols drawn by code rather than stored as pictures.
//
// Four libraries ("Basic", "BPMN", "Electrical", "Floor plan") of named groups, each group a list of
// symbol ids. Every id with a procedure describes its symbol as drawing operations in millimetres
// (y upward, top edge at y = 0, the symbol reaching down to -height) and answers a few queries:
//
//   index >= 0  the drawing operations in order; the procedure sets op (and data) and returns true,
//               and the caller stops at the first index that returns false;
//   index < 0   queries; the procedure sets data (never op) and returns true when it answers:
//               -1 size, -2 name, -3 pen choice (flag), -4 outline, -5 width follows the stretch
//               (flag), -6 ports in unit coordinates, -7 core height, -8 pen-width factor.
//
// Every record a procedure hands out lives in storage that the next answer of the same kind
// overwrites, so a caller uses each answer before it asks the next, and nothing is allocated per
// call. The procedures read the shared drawing state (line width, stretch, font size), which the
// caller sets before it queries or runs one. GUI thread only: nothing here is reentrant.
#pragma once

#include <cstdint>
#include <string>

namespace trevix {

// Operation codes. Geometric operations are base + m: m = 0 fill and outline, 1 outline only,
// 2 fill only.
enum : int32_t {
    ssoFillA = 0, ssoFillB = 1, ssoPenA = 2, ssoPenB = 3, ssoDashA = 4, ssoDashB = 5,
    ssoPenWidth = 6, ssoFontSize = 7,
    ssoBeginPath = 21, ssoBeginPathOutline = 22, ssoBeginPathFill = 23, ssoEndPath = 24,
    ssoPolyline = 30, ssoPolygon = 33, ssoLinesOn = 36, ssoLinesOnClosed = 39,
    ssoBezier = 42, ssoBezierClosed = 45, ssoBezierOn = 48, ssoBezierOnClosed = 51,
    ssoArcs = 54, ssoArcsClosed = 57, ssoArcsOn = 60, ssoArcsOnClosed = 63,
    ssoRect = 66, ssoRoundRect = 69, ssoEllipse = 72,
    ssoText = 100
};

// Outline kinds (query -4).
enum : int32_t {
    sokNone = 0, sokBox = 1, sokRhombus = 2, sokEllipse = 3, sokPolygon = 4, sokRect = 5, sokRectEllipse = 6
};

struct TstdSymSize {
    float width;
    float height;
};

struct TstdSymName {
    int32_t length;
    const char* chars;
};

// count is the number of singles, two per point.
struct TstdSymPoints {
    int32_t count;
    const float* values;
};

#pragma pack(push, 1)
struct TstdSymArc {
    float x1, y1, x2, y2, rx, ry;
    uint8_t largeArc;
    uint8_t sweep;
    float rotation;
};
#pragma pack(pop)
static_assert(sizeof(TstdSymArc) == 30, "an arc record is 30 packed bytes");

struct TstdSymArcs {
    int32_t count;
    const TstdSymArc* items;
};

struct TstdSymRect {
    float left, top, right, bottom;
};

// Operation 69: the rectangle followed by its corner radius.
struct TstdSymRoundRect {
    TstdSymRect rect;
    float radius;
};

struct TstdSymText {
    float x, y;  // the left end of the baseline
    int32_t length;
    const char* chars;  // UTF-8
};

struct TstdSymValue {
    float value;
};

struct TstdSymOutline {
    int32_t kind;
    const void* data;  // TstdSymPoints for kind 4, TstdSymRect for kinds 5 and 6, else null
};

using TstdSymProc = bool (*)(int32_t index, int32_t& op, const void*& data);

// The shared drawing state the procedures read.
struct TstdSymState {
    float lineWidth = 0.25f;
    float halfLineWidth = 0.125f;
    double stretch = 1.0;
    float fontSize = 9.0f;
};

const TstdSymState& stdSymState();
// Sets the line width and its half together.
void stdSymSetLineWidth(float width);
void stdSymSetStretch(double stretch);
void stdSymSetFontSize(float size);
// Line width 0.25, stretch 1, font size 9.
void stdSymResetState();

// ---- the libraries
int32_t stdSymLibraryCount();
std::string stdSymLibraryCaption(int32_t library);
int32_t stdSymGroupCount(int32_t library);
std::string stdSymGroupCaption(int32_t library, int32_t group);
bool stdSymLibraryValid(int32_t library);
bool stdSymGroupValid(int32_t library, int32_t group);
int32_t stdSymGroupSize(int32_t library, int32_t group);
// The member id; 999 when that id has no procedure; -1 when any index is out of range.
int32_t stdSymIdAt(int32_t library, int32_t group, int32_t member);
// The first occurrence of id, libraries, groups and members in order.
bool stdSymFind(int32_t id, int32_t& library, int32_t& group, int32_t& member);

// ---- the procedures
TstdSymProc stdSymDrawProc(int32_t id);
bool stdSymProcOf(int32_t id, TstdSymProc& proc);
bool hasStdSymProc(int32_t id);
// Every id with a procedure, ascending.
int32_t stdSymProcCount();
int32_t stdSymProcIdAt(int32_t index);

constexpr int32_t stdSymTestId = 998;
constexpr int32_t stdSymFallbackId = 999;

}  // namespace trevix
