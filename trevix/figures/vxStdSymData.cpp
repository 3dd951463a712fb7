#include "trevix/figures/vxStdSymData.h"

#include "trevix/foundation/vxTypes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

namespace trevix {

namespace {

// ---------------------------------------------------------------- libraries and groups

struct TsymGrp;

struct Tgrp {
    int32_t index = 0;
    std::string caption;
    std::vector<std::unique_ptr<TsymGrp>> groups;
};

struct TsymGrp {
    Tgrp* library = nullptr;
    int32_t index = 0;
    std::vector<int32_t> members;
    std::string caption;
    int32_t find(int32_t id) const {
        auto it = std::find(members.begin(), members.end(), id);
        return it == members.end() ? -1 : int32_t(it - members.begin());
    }
};

struct TgroupDef {
    int32_t library;
    const char* caption;
    std::vector<int32_t> members;  // a pair {a, -b} stands for the range a..b
};

std::vector<int32_t> expandMembers(const std::vector<int32_t>& spec) {
    std::vector<int32_t> out;
    out.reserve(100);
    int32_t last = 0;
    for (int32_t v : spec) {
        if (v < 0) {
            for (int32_t id = last + 1; id <= -v; ++id) out.push_back(id);
        } else {
            out.push_back(v);
        }
        last = v < 0 ? -v : v;
    }
    out.shrink_to_fit();
    return out;
}

const std::vector<TgroupDef>& groupTable() {
    static const std::vector<TgroupDef> table = {
        {0, "Shapes", {0, -5}},
        {1, "Gateways", {1000, -1005}},
        {1, "Events / Start", {1050, -1055}},
        {1, "Events / Intermediate", {1100, -1108}},
        {1, "Events / End", {1200, -1205}},
        {1, "Others", {1250, -1255}},
        {2, "Connections", {3000, 3001, 3002, 3003, 3004}},
        {2, "Sources", {3100, 3104, 3103, 3106, 3107, 3108, 3105, 3101, 3102}},
        {2, "Grounds", {3200, -3206}},
        {2, "Resistors", {3300, 3301, 3303, 3304, 3302, 3305}},
        {2, "Capacitors", {3400, 3401, 3402, 3403}},
        {2, "Inductors", {3500}},
        {2, "Switches", {3600, 3601, 3602, 3603, 3606, 3604, 3607, 3605, 3608}},
        {2, "Relays", {3800, 3801, 3802}},
        {2, "Fuses", {4000, 4001}},
        {2, "Transformers", {4200, 4201}},
        {2, "Converters", {4400, 4401, 4402, 4403, 4404}},
        {2, "Diodes", {4600, 4601, 4602, 4609, 4608, 4603, 4604, 4605, 4606, 4607}},
        {2, "Transistors", {4802, 4801, 4806, 4807, 4808, 4809, 4810, 4830, 4831, 4832}},
        {2, "Logic Gates", {5000, -5008}},
        {2, "Lights", {5200}},
        {2, "Measurement", {5300, 5301, 5302, 5303, 5304}},
        {2, "Appliances", {5600, -5606}},
        {3, "", {10000, 10001}},
    };
    return table;
}

struct TlibDef {
    const char* caption;
    int32_t groupCount;
};
constexpr TlibDef libraryDefs[4] = {{"Basic", 1}, {"BPMN", 5}, {"Electrical", 17}, {"Floor plan", 1}};

std::vector<std::unique_ptr<Tgrp>>& libraries() {
    static std::vector<std::unique_ptr<Tgrp>> libs;
    if (libs.empty()) {
        libs.resize(4);
        for (int32_t i = 0; i < 4; ++i) {
            auto lib = std::make_unique<Tgrp>();
            lib->index = i;
            lib->caption = libraryDefs[i].caption;
            int32_t firstDef = 0;
            for (int32_t k = 0; k < i; ++k) firstDef += libraryDefs[k].groupCount;
            for (int32_t g = 0; g < libraryDefs[i].groupCount; ++g) {
                auto grp = std::make_unique<TsymGrp>();
                grp->library = lib.get();
                grp->index = g;
                const TgroupDef& def = groupTable()[size_t(firstDef + g)];
                grp->caption = def.caption;
                grp->members = expandMembers(def.members);
                lib->groups.push_back(std::move(grp));
            }
            libs[size_t(i)] = std::move(lib);
        }
    }
    return libs;
}

const TsymGrp* groupAt(int32_t library, int32_t group) {
    if (!stdSymGroupValid(library, group)) return nullptr;
    return libraries()[size_t(library)]->groups[size_t(group)].get();
}

// ---------------------------------------------------------------- shared state and answers

TstdSymState sharedState;

// The answer storage: each record kind has one slot that the next answer overwrites.
struct TstdSymAnswers {
    TstdSymSize size{};
    TstdSymName name{};
    TstdSymText text{};
    TstdSymValue penWidth{};
    TstdSymValue fontSize{};
    TstdSymValue coreHeight{};
    TstdSymValue penFactor{};
    TstdSymRect rect{};
    TstdSymRoundRect roundRect{};
    TstdSymOutline outline{};
    TstdSymPoints points{};
    std::vector<float> pointsBuf;
    TstdSymArcs arcs{};
    std::vector<TstdSymArc> arcsBuf;
};
TstdSymAnswers answers;

// One drawing operation: its code and its record.
struct Sop {
    int32_t op;
    const void* data;
};

inline float hw() { return sharedState.halfLineWidth; }
inline float lw() { return sharedState.lineWidth; }
inline float st() { return float(sharedState.stretch); }

inline bool emit(int32_t& op, const void*& d, Sop s) {
    op = s.op;
    d = s.data;
    return true;
}
inline bool emit(int32_t& op, const void*& d, int32_t code, const void* data = nullptr) {
    op = code;
    d = data;
    return true;
}
inline bool answer(const void*& d, const void* p) {
    d = p;
    return true;
}
inline bool flag(const void*& d) {
    d = nullptr;
    return true;
}

const void* name(const char* text) {
    answers.name = {int32_t(std::strlen(text)), text};
    return &answers.name;
}
const void* size(float w, float h) {
    answers.size = {w, h};
    return &answers.size;
}
const void* squareSize(float s) { return size(s, s); }

float* pointsRoom(int32_t count) {
    if (answers.pointsBuf.size() < size_t(count)) answers.pointsBuf.resize(size_t(count));
    answers.points = {count, answers.pointsBuf.data()};
    return answers.pointsBuf.data();
}
const TstdSymPoints* points(std::initializer_list<float> values) {
    float* p = pointsRoom(int32_t(values.size()));
    std::copy(values.begin(), values.end(), p);
    return &answers.points;
}

const TstdSymRect* rect(float l, float t, float r, float b) {
    answers.rect = {l, t, r, b};
    return &answers.rect;
}
const TstdSymRect* insetRect(float l, float t, float r, float b) {
    float e = hw();
    return rect(l + e, t - e, r - e, b + e);
}
const TstdSymRect* boxRect(float w, float h) { return insetRect(0, 0, w, -h); }
const TstdSymRect* boxRect(float s) { return boxRect(s, s); }

const void* kindRecord(int32_t kind, const void* data = nullptr) {
    answers.outline = {kind, data};
    return &answers.outline;
}
const void* penWidth(float x) {
    answers.penWidth = {x};
    return &answers.penWidth;
}
const void* penWidthAtLeast(float x) { return penWidth(std::max(x, lw())); }
const void* fontSize(float x) {
    answers.fontSize = {x};
    return &answers.fontSize;
}
const void* coreHeight() {
    answers.coreHeight = {2.0f};
    return &answers.coreHeight;
}
const void* penFactor() {
    answers.penFactor = {1.4f};
    return &answers.penFactor;
}
const void* text(float x, float y, const char* s) {
    answers.text = {x, y, int32_t(std::strlen(s)), s};
    return &answers.text;
}

Sop line(float x1, float y1, float x2, float y2) { return {31, points({x1, y1, x2, y2})}; }
Sop hline(float x1, float y, float x2) { return line(x1, y, x2, y); }
Sop vline(float x, float y1, float y2) { return line(x, y1, x, y2); }

Sop triangleUp(float l, float t, float r, float b, float i) {
    return {33, points({l + i, b + i, r - i, b + i, (l + r) / 2, t - i})};
}
Sop triangleDown(float l, float t, float r, float b, float i) {
    return {33, points({l + i, t - i, r - i, t - i, (l + r) / 2, b + i})};
}
Sop rhombus(float s) {
    float e = hw();
    return {33, points({e, -s / 2, s / 2, -(s - e), s - e, -s / 2, s / 2, -e})};
}
Sop regularPolygon(int32_t n, float cx, float cy, float radius, double startDeg) {
    float* p = pointsRoom(2 * n);
    for (int32_t k = 0; k < n; ++k) {
        double a = (startDeg + 360.0 * k / n) * M_PI / 180.0;
        p[2 * k] = float(cx + radius * std::cos(a));
        p[2 * k + 1] = float(cy + radius * std::sin(a));
    }
    return {33, &answers.points};
}
Sop pentagon(float cx, float cy, float radius, float i) { return regularPolygon(5, cx, cy, radius - i, 90.0); }
Sop hexagon(float l, float r, float cy, float i) {
    return regularPolygon(6, (l + r) / 2, cy, (r - l) / 2 - i, 0.0);
}

// Closed filled triangle: tip at (x2, y2), base centre len before it, base corners w to either side.
Sop arrowhead(float x1, float y1, float x2, float y2, float len, float w) {
    double dx = x2 - x1, dy = y2 - y1, d = std::hypot(dx, dy);
    double ux = d > 0 ? dx / d : 1, uy = d > 0 ? dy / d : 0;
    double bx = x2 - len * ux, by = y2 - len * uy;
    return {35, points({float(bx - w * uy), float(by + w * ux), x2, y2, float(bx + w * uy), float(by - w * ux)})};
}

// One wave of a sine over 4 dx as an open Bézier.
Sop sine(float x0, float y0, float dx, float a) {
    return {43, points({x0, y0, x0 + 0.75f * dx, y0 + a, x0 + 1.25f * dx, y0 + a, x0 + 2 * dx, y0,
                        x0 + 2.75f * dx, y0 - a, x0 + 3.25f * dx, y0 - a, x0 + 4 * dx, y0})};
}

const TstdSymArcs* arc(float x1, float y1, float x2, float y2, float rx, float ry, uint8_t large, uint8_t sweep) {
    if (answers.arcsBuf.empty()) answers.arcsBuf.resize(1);
    answers.arcsBuf[0] = TstdSymArc{x1, y1, x2, y2, rx, ry, large, sweep, 0.0f};
    answers.arcs = {1, answers.arcsBuf.data()};
    return &answers.arcs;
}

// ---------------------------------------------------------------- ports

#define STDSYM_PORTS(NAME, ...)                                   \
    const float NAME##Values[] = {__VA_ARGS__};                   \
    const TstdSymPoints NAME = {int32_t(sizeof(NAME##Values) / sizeof(float)), NAME##Values}

STDSYM_PORTS(portsFour, 0, -0.5f, 1, -0.5f, 0.5f, 0, 0.5f, -1);
STDSYM_PORTS(portsTop, 0.5f, 0);
STDSYM_PORTS(portsSides, 0, -0.5f, 1, -0.5f);
STDSYM_PORTS(portsTest, 0.25f, 0, 1, -0.75f, 0.25f, -1, 0, -0.75f);
STDSYM_PORTS(portsDoor, 0, -0.941176f, 1, -0.941176f);
STDSYM_PORTS(portsOpAmp, 0, -0.5f, 0, -0.833333f, 1, -0.5f);

// ---------------------------------------------------------------- Basic, fallback, test, floor plan

bool symCircle(int32_t i, int32_t& op, const void*& d) {
    switch (i) {
    case -1: return answer(d, squareSize(8));
    case -2: return answer(d, name("Circle"));
    case -3: return flag(d);
    case -4: return answer(d, kindRecord(sokEllipse));
    case 0: return emit(op, d, ssoEllipse, boxRect(8));
    default: return false;
    }
}

bool symRectangle(int32_t i, int32_t& op, const void*& d) {
    switch (i) {
    case -1: return answer(d, size(8 * st(), 8));
    case -2: return answer(d, name("Rectangle"));
    case -3:
    case -5: return flag(d);
    case 0: return emit(op, d, ssoRect, boxRect(8 * st(), 8));
    default: return false;
    }
}

bool symRhombus(int32_t i, int32_t& op, const void*& d) {
    switch (i) {
    case -1: return answer(d, squareSize(8));
    case -2: return answer(d, name("Rhombus"));
    case -3: return flag(d);
    case -4: return answer(d, kindRecord(sokRhombus));
    case 0: return emit(op, d, rhombus(8));
    default: return false;
    }
}

bool symTriangle(int32_t i, int32_t& op, const void*& d) {
    switch (i) {
    case -1: return answer(d, size(9.2376f, 8));
    case -2: return answer(d, name("Triangle"));
    case -3: return flag(d);
    case -4: return answer(d, kindRecord(sokPolygon, triangleUp(0, 0, 9.2376f, -8, 0).data));
    case 0: return emit(op, d, triangleUp(0, 0, 9.2376f, -8, hw()));
    default: return false;
    }
}

bool symPentagon(int32_t i, int32_t& op, const void*& d) {
    switch (i) {
    case -1: return answer(d, size(8, 7.60848f));
    case -2: return answer(d, name("Pentagon"));
    case -3: return flag(d);
    case -4: return answer(d, kindRecord(sokPolygon, pentagon(4, -4.20586f, 4.20586f, 0).data));
    case 0: return emit(op, d, pentagon(4, -4.20586f, 4.20586f, hw()));
    default: return false;
    }
}

bool symHexagon(int32_t i, int32_t& op, const void*& d) {
    switch (i) {
    case -1: return answer(d, size(8, 6.9282f));
    case -2: return answer(d, name("Hexagon"));
    case -3: return flag(d);
    case -4: return answer(d, kindRecord(sokPolygon, hexagon(0, 8, -3.4641f, 0).data));
    case 0: return emit(op, d, hexagon(0, 8, -3.4641f, hw()));
    default: return false;
    }
}

bool symFallback(int32_t i, int32_t& op, const void*& d) {
    switch (i) {
    case -1: return answer(d, size(4 * st(), 4));
    case -2: return answer(d, name("Fallback"));
    case 0: return emit(op, d, ssoRect, boxRect(4 * st(), 4));
    case 1: return emit(op, d, ssoFontSize, fontSize(sharedState.fontSize));
    case 2: return emit(op, d, ssoText, text(0.3f * 4 * st(), -3.12f, "?"));
    default: return false;
    }
}

bool symTest(int32_t i, int32_t& op, const void*& d) {
    switch (i) {
    case -1: return answer(d, squareSize(8));
    case -2: return answer(d, name("Test1"));
    case -6: return answer(d, &portsTest);
    case 0: return emit(op, d, ssoEllipse, boxRect(8));
    case 1: return emit(op, d, ssoFontSize, fontSize(sharedState.fontSize));
    case 2: return emit(op, d, ssoText, text(2.4f, -3.2f, "W"));
    case 3: return emit(op, d, ssoFontSize, fontSize(sharedState.fontSize * 0.8f));
    case 4: return emit(op, d, ssoText, text(2.4f, -6.4f, "W"));
    case 5: return emit(op, d, ssoFillB);
    case 6: return emit(op, d, arrowhead(0, 0, 8, -8, 5.656854f, 2.828427f));
    default: return false;
    }
}

bool symDoor(int32_t i, int32_t& op, const void*& d) {
    float L = lw(), e = hw(), k = 8 - 2.5f * L - e;
    switch (i) {
    case -1: return answer(d, size(8, 8.5f));
    case -2: return answer(d, name("Door"));
    case -3: return flag(d);
    case -4: return answer(d, kindRecord(sokNone));
    case -6: return answer(d, &portsDoor);
    case 0: return emit(op, d, 55, arc(L + e + k, -(8 - e), L + e, -(8 - k - e), k, k, 0, 1));
    case 1: return emit(op, d, ssoRect, insetRect(L, -(8 - k - 2 * e), L + 7 * e, -(8 + e)));
    case 2: return emit(op, d, hline(0, -8, L + e));
    case 3: return emit(op, d, hline(k + L, -8, 8));
    default: return false;
    }
}

bool symWindow(int32_t i, int32_t& op, const void*& d) {
    switch (i) {
    case -1: return answer(d, size(st(), 1));
    case -2: return answer(d, name("Window"));
    case -3:
    case -5: return flag(d);
    case -6: return answer(d, &portsSides);
    case 0: return emit(op, d, ssoRect, boxRect(st(), 1));
    case 1: return emit(op, d, hline(hw(), -0.5f, st()));
    default: return false;
    }
}

// ---------------------------------------------------------------- Electrical

// The answers every Electrical symbol shares unless it says otherwise: pen choice, core height 2,
// pen factor 1.4 and no outline.
bool electricalCommon(int32_t i, const void*& d) {
    switch (i) {
    case -3: return flag(d);
    case -4: return answer(d, kindRecord(sokNone));
    case -7: return answer(d, coreHeight());
    case -8: return answer(d, penFactor());
    default: return false;
    }
}

Sop circ(float l, float t, float r, float b) { return {ssoEllipse, insetRect(l, t, r, b)}; }
Sop box(float l, float t, float r, float b) { return {ssoRect, insetRect(l, t, r, b)}; }
Sop ring(float l, float t, float r, float b) { return {ssoEllipse, rect(l, t, r, b)}; }
Sop disc(float l, float t, float r, float b) { return {74, rect(l, t, r, b)}; }
Sop fillB() { return {ssoFillB, nullptr}; }
Sop txt(const char* s, float x, float y) { return {ssoText, text(x, y, s)}; }
Sop ln(float x1, float y1, float x2, float y2) { return line(x1, y1, x2, y2); }
Sop hl(float x1, float y, float x2) { return hline(x1, y, x2); }
Sop vl(float x, float y1, float y2) { return vline(x, y1, y2); }
Sop cl(float x1, float y1, float x2, float y2) { return {31, points({x1, y1, x2, y1, x2, y2})}; }
template <class... T>
Sop pl(T... v) {
    return {31, points({float(v)...})};
}
template <class... T>
Sop poly(T... v) {
    return {33, points({float(v)...})};
}
// (x2, y2) moved back by s towards (x1, y1).
void shortenEnd(float x1, float y1, float& x2, float& y2, float s) {
    double dx = x2 - x1, dy = y2 - y1, d = std::hypot(dx, dy);
    if (d <= 0) return;
    x2 = float(x2 - s * dx / d);
    y2 = float(y2 - s * dy / d);
}
Sop lnShort(float x1, float y1, float x2, float y2, float s) {
    shortenEnd(x1, y1, x2, y2, s);
    return line(x1, y1, x2, y2);
}
// A lever: three points with the free end shortened by s.
Sop lnPathShort3(float x1, float y1, float x2, float y2, float x3, float y3, float s) {
    shortenEnd(x2, y2, x3, y3, s);
    return {31, points({x1, y1, x2, y2, x3, y3})};
}
Sop arrow(float x1, float y1, float x2, float y2) { return arrowhead(x1, y1, x2, y2, 1.75f, 0.7f); }
// A cross bar of half-length w, len before (x2, y2), square to the line.
Sop bar(float x1, float y1, float x2, float y2, float len, float w) {
    double dx = x2 - x1, dy = y2 - y1, d = std::hypot(dx, dy);
    double ux = d > 0 ? dx / d : 1, uy = d > 0 ? dy / d : 0;
    double bx = x2 - len * ux, by = y2 - len * uy;
    return {31, points({float(bx - w * uy), float(by + w * ux), float(bx + w * uy), float(by - w * ux)})};
}
Sop arcOp(int32_t op, float x1, float y1, float x2, float y2, float r, uint8_t large, uint8_t sweep) {
    return {op, arc(x1, y1, x2, y2, r, r, large, sweep)};
}
// Four half circles of radius 1 - e/4 side by side along y: a coil.
Sop coilArcs(float y, uint8_t sweep) {
    float e = hw(), r = 1 - 0.25f * e;
    if (answers.arcsBuf.size() < 4) answers.arcsBuf.resize(4);
    for (int32_t k = 0; k < 4; ++k)
        answers.arcsBuf[size_t(k)] = TstdSymArc{2 * k * r + e, y, 2 * k * r + 2 * r + e, y, r, r, 1, sweep, 0.0f};
    answers.arcs = {4, answers.arcsBuf.data()};
    return {55, &answers.arcs};
}
Sop font8() { return {ssoFontSize, fontSize(8)}; }
Sop penAtLeast02() { return {ssoPenWidth, penWidthAtLeast(0.2f)}; }
Sop pw02() { return penAtLeast02(); }

// An Electrical symbol given by its table row: name, size, outline, ports, which of the common
// answers it gives (1 pen choice, 2 core height, 4 pen factor) and its operations.
using TelecOp = Sop (*)();
struct TelecDef {
    const char* name;
    float width, height;
    int32_t outlineKind;
    const void* (*outlineData)();
    const TstdSymPoints* ports;
    uint8_t answers;
    const TelecOp* ops;
    int32_t opCount;
};

bool runElec(const TelecDef& def, int32_t i, int32_t& op, const void*& d) {
    switch (i) {
    case -1: return answer(d, size(def.width, def.height));
    case -2: return answer(d, name(def.name));
    case -3: return (def.answers & 1) != 0 && flag(d);
    case -4: return answer(d, kindRecord(def.outlineKind, def.outlineData ? def.outlineData() : nullptr));
    case -6: return def.ports != nullptr && answer(d, def.ports);
    case -7: return (def.answers & 2) != 0 && answer(d, coreHeight());
    case -8: return (def.answers & 4) != 0 && answer(d, penFactor());
    default: return i >= 0 && i < def.opCount && emit(op, d, def.ops[i]());
    }
}

#define ELEC_VARS                    \
    const float e = hw(), L = lw(); \
    (void)e;                         \
    (void)L;

// ---------------------------------------------------------------- Electrical, from their tables

STDSYM_PORTS(ports3000, 0, -0.5f, 1, -0.5f, 0.5f, 0, 0.5f, -1);
const TelecOp ops3000[] = {
    +[]() -> Sop { ELEC_VARS return circ(0, 0, 1, -1); },
};
const TelecDef def3000 = {"Terminal (small point at wire-end)", 1.0f, 1.0f, 3, nullptr, &ports3000, 5, ops3000, int32_t(std::size(ops3000))};
bool sym3000(int32_t i, int32_t& op, const void*& d) { return runElec(def3000, i, op, d); }

STDSYM_PORTS(ports3001, 0, -0.5f, 1, -0.5f, 0.5f, 0, 0.5f, -1);
const TelecOp ops3001[] = {
    +[]() -> Sop { ELEC_VARS return fillB(); },
    +[]() -> Sop { ELEC_VARS return disc(0, 0, 1, -1); },
};
const TelecDef def3001 = {"Junction (small internal point)", 1.0f, 1.0f, 3, nullptr, &ports3001, 0, ops3001, int32_t(std::size(ops3001))};
bool sym3001(int32_t i, int32_t& op, const void*& d) { return runElec(def3001, i, op, d); }

STDSYM_PORTS(ports3002, 0, -0.5f);
const TelecOp ops3002[] = {
    +[]() -> Sop { ELEC_VARS return hl(0, -2, 1); },
    +[]() -> Sop { ELEC_VARS return arcOp(55, 3, -e, 3, -(4 - e), (4 - L) / 2, 1, 1); },
};
const TelecDef def3002 = {"Socket", 3.0f, 4.0f, 0, nullptr, &ports3002, 7, ops3002, int32_t(std::size(ops3002))};
bool sym3002(int32_t i, int32_t& op, const void*& d) { return runElec(def3002, i, op, d); }

STDSYM_PORTS(ports3003, 1, -0.5f);
const TelecOp ops3003[] = {
    +[]() -> Sop { ELEC_VARS return hl(3.75, -0.8, 5); },
    +[]() -> Sop { ELEC_VARS return fillB(); },
    +[]() -> Sop { ELEC_VARS return Sop{68, rect(0, 0, 4, -1.6f)}; },
};
const TelecDef def3003 = {"Plug", 5.0f, 1.6f, 0, nullptr, &ports3003, 7, ops3003, int32_t(std::size(ops3003))};
bool sym3003(int32_t i, int32_t& op, const void*& d) { return runElec(def3003, i, op, d); }

STDSYM_PORTS(ports3004, 0, -0.5f, 1, -0.5f);
const TelecOp ops3004[] = {
    +[]() -> Sop { ELEC_VARS return hl(0, -2, 1); },
    +[]() -> Sop { ELEC_VARS return arcOp(55, 3, -e, 3, -(4 - e), (4 - L) / 2, 1, 1); },
    +[]() -> Sop { ELEC_VARS return hl(6.75, -2, 8); },
    +[]() -> Sop { ELEC_VARS return fillB(); },
    +[]() -> Sop { ELEC_VARS return Sop{68, rect(3, -1.2f, 7, -2.8f)}; },
};
const TelecDef def3004 = {"Socket and Plug", 8.0f, 4.0f, 0, nullptr, &ports3004, 7, ops3004, int32_t(std::size(ops3004))};
bool sym3004(int32_t i, int32_t& op, const void*& d) { return runElec(def3004, i, op, d); }

STDSYM_PORTS(ports3100, 0.5f, 0, 0.5f, -1);
const TelecOp ops3100[] = {
    +[]() -> Sop { ELEC_VARS return vl(4, 0, -1.5); },
    +[]() -> Sop { ELEC_VARS return vl(4, -2.5, -4); },
    +[]() -> Sop { ELEC_VARS return hl(0, -1.5, 8); },
    +[]() -> Sop { ELEC_VARS return hl(2, -2.5, 6); },
};
const TelecDef def3100 = {"Battery", 8.0f, 4.0f, 0, nullptr, &ports3100, 7, ops3100, int32_t(std::size(ops3100))};
bool sym3100(int32_t i, int32_t& op, const void*& d) { return runElec(def3100, i, op, d); }

STDSYM_PORTS(ports3101, 0.5f, 0, 0.5f, -1);
const TelecOp ops3101[] = {
    +[]() -> Sop { ELEC_VARS return circ(0, -1, 4, -5); },
    +[]() -> Sop { ELEC_VARS return vl(2, 0, -6); },
};
const TelecDef def3101 = {"Ideal DC Voltage Source", 4.0f, 6.0f, 6, +[]() -> const void* { return rect(0, -1, 4, -5); }, &ports3101, 7, ops3101, int32_t(std::size(ops3101))};
bool sym3101(int32_t i, int32_t& op, const void*& d) { return runElec(def3101, i, op, d); }

STDSYM_PORTS(ports3102, 0.5f, 0, 0.5f, -1);
const TelecOp ops3102[] = {
    +[]() -> Sop { ELEC_VARS return vl(2, 0, -1); },
    +[]() -> Sop { ELEC_VARS return vl(2, -5, -6); },
    +[]() -> Sop { ELEC_VARS return circ(0, -1, 4, -5); },
    +[]() -> Sop { ELEC_VARS return hl(e, -3, 4 - e); },
};
const TelecDef def3102 = {"Ideal DC Current Source", 4.0f, 6.0f, 6, +[]() -> const void* { return rect(0, -1, 4, -5); }, &ports3102, 7, ops3102, int32_t(std::size(ops3102))};
bool sym3102(int32_t i, int32_t& op, const void*& d) { return runElec(def3102, i, op, d); }

STDSYM_PORTS(ports3104, 0.5f, 0, 0.5f, -1);
const TelecOp ops3104[] = {
    +[]() -> Sop { ELEC_VARS return circ(0, 0, 6, -6); },
    +[]() -> Sop { ELEC_VARS return fillB(); },
    +[]() -> Sop { ELEC_VARS return font8(); },
    +[]() -> Sop { ELEC_VARS return txt("+", 2.25, -(L + 2.5)); },
    +[]() -> Sop { ELEC_VARS return txt("\u2212", 2.25, -(5.95 - L)); },
};
const TelecDef def3104 = {"DC Voltage Source (general)", 6.0f, 6.0f, 3, nullptr, &ports3104, 7, ops3104, int32_t(std::size(ops3104))};
bool sym3104(int32_t i, int32_t& op, const void*& d) { return runElec(def3104, i, op, d); }

STDSYM_PORTS(ports3105, 0.555556f, 0, 0.555556f, -1);
const TelecOp ops3105[] = {
    +[]() -> Sop { ELEC_VARS return vl(5, 0, -3); },
    +[]() -> Sop { ELEC_VARS return vl(5, -4, -5.5); },
    +[]() -> Sop { ELEC_VARS return hl(3, -3, 7); },
    +[]() -> Sop { ELEC_VARS return hl(1, -4, 9); },
    +[]() -> Sop { ELEC_VARS return lnShort(e, (-e) - 1, (e) + 2, (-e) - 3, 0.75); },
    +[]() -> Sop { ELEC_VARS return lnShort((e) + 1, -e, (e) + 3, (-e) - 2, 0.75); },
    +[]() -> Sop { ELEC_VARS return fillB(); },
    +[]() -> Sop { ELEC_VARS return arrowhead(e, (-e) - 1, (e) + 2, (-e) - 3, 1.5f, 0.4995f); },
    +[]() -> Sop { ELEC_VARS return arrowhead((e) + 1, -e, (e) + 3, (-e) - 2, 1.5f, 0.4995f); },
};
const TelecDef def3105 = {"Photovoltaic Cell", 9.0f, 5.5f, 0, nullptr, &ports3105, 7, ops3105, int32_t(std::size(ops3105))};
bool sym3105(int32_t i, int32_t& op, const void*& d) { return runElec(def3105, i, op, d); }

STDSYM_PORTS(ports3106, 0, -0.5f, 1, -0.5f, 0.5f, 0, 0.5f, -1);
const TelecOp ops3106[] = {
    +[]() -> Sop { ELEC_VARS return circ(0, 0, 6, -6); },
    +[]() -> Sop { ELEC_VARS return font8(); },
    +[]() -> Sop { ELEC_VARS return txt("G", 1.8, -4.08); },
};
const TelecDef def3106 = {"Generator (rotating)", 6.0f, 6.0f, 3, nullptr, &ports3106, 7, ops3106, int32_t(std::size(ops3106))};
bool sym3106(int32_t i, int32_t& op, const void*& d) { return runElec(def3106, i, op, d); }

STDSYM_PORTS(ports3200, 0.5f, 0);
const TelecOp ops3200[] = {
    +[]() -> Sop { ELEC_VARS return vl(3, 0, -(3 - e)); },
    +[]() -> Sop { ELEC_VARS return hl(0, -(3 - e), 6); },
    +[]() -> Sop { ELEC_VARS return hl(1, -(4 - e), 5); },
    +[]() -> Sop { ELEC_VARS return hl(2, -(5 - e), 4); },
};
const TelecDef def3200 = {"Earthing", 6.0f, 5.0f, 0, nullptr, &ports3200, 7, ops3200, int32_t(std::size(ops3200))};
bool sym3200(int32_t i, int32_t& op, const void*& d) { return runElec(def3200, i, op, d); }

STDSYM_PORTS(ports3201, 0.5f, 0);
const TelecOp ops3201[] = {
    +[]() -> Sop { ELEC_VARS return arcOp(54, e, -5.5, 9 - e, -5.5, (9 - L) / 2, 1, 0); },
    +[]() -> Sop { ELEC_VARS return vl(4.5, 0, -(3.5 - e)); },
    +[]() -> Sop { ELEC_VARS return hl(1.5, -(3.5 - e), 7.5); },
    +[]() -> Sop { ELEC_VARS return hl(2.5, -(4.5 - e), 6.5); },
    +[]() -> Sop { ELEC_VARS return hl(3.5, -(5.5 - e), 5.5); },
};
const TelecDef def3201 = {"Functional Earthing", 9.0f, 5.5f, 0, nullptr, &ports3201, 7, ops3201, int32_t(std::size(ops3201))};
bool sym3201(int32_t i, int32_t& op, const void*& d) { return runElec(def3201, i, op, d); }

STDSYM_PORTS(ports3202, 0.5f, 0);
const TelecOp ops3202[] = {
    +[]() -> Sop { ELEC_VARS return circ(0, -1, 8, -9); },
    +[]() -> Sop { ELEC_VARS return vl(4, 0, -5); },
    +[]() -> Sop { ELEC_VARS return hl(1, -5, 7); },
    +[]() -> Sop { ELEC_VARS return hl(2, -6, 6); },
    +[]() -> Sop { ELEC_VARS return hl(3, -7, 5); },
};
const TelecDef def3202 = {"Protective Earthing", 8.0f, 9.0f, 6, +[]() -> const void* { return rect(0, -1, 8, -9); }, &ports3202, 7, ops3202, int32_t(std::size(ops3202))};
bool sym3202(int32_t i, int32_t& op, const void*& d) { return runElec(def3202, i, op, d); }

STDSYM_PORTS(ports3203, 0.6f, 0);
const TelecOp ops3203[] = {
    +[]() -> Sop { ELEC_VARS return vl(3, 0, -1); },
    +[]() -> Sop { ELEC_VARS return hl(1, -1, 5); },
    +[]() -> Sop { ELEC_VARS return ln(1, -1, 0, -3); },
    +[]() -> Sop { ELEC_VARS return ln(3, -1, 2, -3); },
    +[]() -> Sop { ELEC_VARS return ln(5, -1, 4, -3); },
};
const TelecDef def3203 = {"Functional Equipotential Bonding", 5.0f, 3.0f, 0, nullptr, &ports3203, 7, ops3203, int32_t(std::size(ops3203))};
bool sym3203(int32_t i, int32_t& op, const void*& d) { return runElec(def3203, i, op, d); }

STDSYM_PORTS(ports3204, 0.5f, 0);
const TelecOp ops3204[] = {
    +[]() -> Sop { ELEC_VARS return vl(2, 0, -1.8); },
    +[]() -> Sop { ELEC_VARS return fillB(); },
    +[]() -> Sop { ELEC_VARS return Sop{68, rect(0, -1.6f, 4, -2)}; },
};
const TelecDef def3204 = {"Functional Equipotential Bonding", 4.0f, 2.0f, 0, nullptr, &ports3204, 7, ops3204, int32_t(std::size(ops3204))};
bool sym3204(int32_t i, int32_t& op, const void*& d) { return runElec(def3204, i, op, d); }

STDSYM_PORTS(ports3300, 0, -0.5f, 1, -0.5f);
const TelecOp ops3300[] = {
    +[]() -> Sop { ELEC_VARS return box(0.5, 0, 6.5, -2); },
    +[]() -> Sop { ELEC_VARS return hl(0, -1, 0.5); },
    +[]() -> Sop { ELEC_VARS return hl(6.5, -1, 7); },
};
const TelecDef def3300 = {"Resistor", 7.0f, 2.0f, 5, +[]() -> const void* { return rect(0.5f, 0, 6.5f, -2); }, &ports3300, 5, ops3300, int32_t(std::size(ops3300))};
bool sym3300(int32_t i, int32_t& op, const void*& d) { return runElec(def3300, i, op, d); }

STDSYM_PORTS(ports3301, 0, -0.6f, 1, -0.6f);
const TelecOp ops3301[] = {
    +[]() -> Sop { ELEC_VARS return box(0.5, -2, 6.5, -4); },
    +[]() -> Sop { ELEC_VARS return hl(0, -3, 0.5); },
    +[]() -> Sop { ELEC_VARS return hl(6.5, -3, 7); },
    +[]() -> Sop { ELEC_VARS return lnShort(1.5 + 0.7 * e, -(5 - 0.7 * e), 6.5, 0, 0.875); },
    +[]() -> Sop { ELEC_VARS return fillB(); },
    +[]() -> Sop { ELEC_VARS return arrow(1.5 + 0.7 * e, -(5 - 0.7 * e), 6.5, 0); },
};
const TelecDef def3301 = {"Resistor, adjustable", 7.0f, 5.0f, 5, +[]() -> const void* { return rect(0.5f, -2, 6.5f, -4); }, &ports3301, 7, ops3301, int32_t(std::size(ops3301))};
bool sym3301(int32_t i, int32_t& op, const void*& d) { return runElec(def3301, i, op, d); }

STDSYM_PORTS(ports3302, 0, -0.8f, 1, -0.8f, 0.5f, 0);
const TelecOp ops3302[] = {
    +[]() -> Sop { ELEC_VARS return box(0.5, -3, 6.5, -5); },
    +[]() -> Sop { ELEC_VARS return hl(0, -4, 0.5); },
    +[]() -> Sop { ELEC_VARS return hl(6.5, -4, 7); },
    +[]() -> Sop { ELEC_VARS return vl(3.5, 0, -2.125); },
    +[]() -> Sop { ELEC_VARS return fillB(); },
    +[]() -> Sop { ELEC_VARS return arrow(3.5, 0, 3.5, -3); },
};
const TelecDef def3302 = {"Potentiometer", 7.0f, 5.0f, 5, +[]() -> const void* { return rect(0.5f, -3, 6.5f, -5); }, &ports3302, 7, ops3302, int32_t(std::size(ops3302))};
bool sym3302(int32_t i, int32_t& op, const void*& d) { return runElec(def3302, i, op, d); }

STDSYM_PORTS(ports3303, 0, -0.6f, 1, -0.6f);
const TelecOp ops3303[] = {
    +[]() -> Sop { ELEC_VARS return box(0.5, -2, 6.5, -4); },
    +[]() -> Sop { ELEC_VARS return hl(0, -3, 0.5); },
    +[]() -> Sop { ELEC_VARS return hl(6.5, -3, 7); },
    +[]() -> Sop { ELEC_VARS return lnShort(1.5 + 0.7 * e, -(5 - 0.7 * e), 6.5, 0, e + 0.9); },
    +[]() -> Sop { ELEC_VARS return fillB(); },
    +[]() -> Sop { ELEC_VARS return bar(1.5 + 0.7 * e, -(5 - 0.7 * e), 6.5, 0, e + 0.9, 0.9); },
};
const TelecDef def3303 = {"Resistor, preset", 7.0f, 5.0f, 5, +[]() -> const void* { return rect(0.5f, -2, 6.5f, -4); }, &ports3303, 7, ops3303, int32_t(std::size(ops3303))};
bool sym3303(int32_t i, int32_t& op, const void*& d) { return runElec(def3303, i, op, d); }

STDSYM_PORTS(ports3304, 0, -0.5f, 1, -0.5f);
const TelecOp ops3304[] = {
    +[]() -> Sop { ELEC_VARS return box(0.5, -1, 6.5, -3); },
    +[]() -> Sop { ELEC_VARS return hl(0, -2, 0.5); },
    +[]() -> Sop { ELEC_VARS return hl(6.5, -2, 7); },
    +[]() -> Sop { ELEC_VARS return pl(0.5, -(4 - e), 2, -(4 - e), 6 + 0.7 * e, -0.7 * e); },
};
const TelecDef def3304 = {"Resistor, dependent", 7.0f, 4.0f, 5, +[]() -> const void* { return rect(0.5f, -1, 6.5f, -3); }, &ports3304, 7, ops3304, int32_t(std::size(ops3304))};
bool sym3304(int32_t i, int32_t& op, const void*& d) { return runElec(def3304, i, op, d); }

STDSYM_PORTS(ports3305, 0, -0.818182f, 1, -0.818182f);
const TelecOp ops3305[] = {
    +[]() -> Sop { ELEC_VARS return box(0.5, -3.5, 6.5, -5.5); },
    +[]() -> Sop { ELEC_VARS return hl(0, -4.5, 0.5); },
    +[]() -> Sop { ELEC_VARS return hl(6.5, -4.5, 7); },
    +[]() -> Sop { ELEC_VARS return lnShort(0.5, (-e) - 1, (0.5) + 2, (-e) - 3, 0.75); },
    +[]() -> Sop { ELEC_VARS return lnShort((0.5) + 1, -e, (0.5) + 3, (-e) - 2, 0.75); },
    +[]() -> Sop { ELEC_VARS return fillB(); },
    +[]() -> Sop { ELEC_VARS return arrowhead(0.5, (-e) - 1, (0.5) + 2, (-e) - 3, 1.5f, 0.4995f); },
    +[]() -> Sop { ELEC_VARS return arrowhead((0.5) + 1, -e, (0.5) + 3, (-e) - 2, 1.5f, 0.4995f); },
};
const TelecDef def3305 = {"Photoresistor", 7.0f, 5.5f, 5, +[]() -> const void* { return rect(0.5f, -3.5f, 6.5f, -5.5f); }, &ports3305, 7, ops3305, int32_t(std::size(ops3305))};
bool sym3305(int32_t i, int32_t& op, const void*& d) { return runElec(def3305, i, op, d); }

STDSYM_PORTS(ports3400, 0, -0.5f, 1, -0.5f);
const TelecOp ops3400[] = {
    +[]() -> Sop { ELEC_VARS return hl(0, -2, 0.5); },
    +[]() -> Sop { ELEC_VARS return hl(1.5, -2, 2); },
    +[]() -> Sop { ELEC_VARS return vl(0.5, 0, -4); },
    +[]() -> Sop { ELEC_VARS return vl(1.5, 0, -4); },
};
const TelecDef def3400 = {"Capacitor", 2.0f, 4.0f, 0, nullptr, &ports3400, 7, ops3400, int32_t(std::size(ops3400))};
bool sym3400(int32_t i, int32_t& op, const void*& d) { return runElec(def3400, i, op, d); }

STDSYM_PORTS(ports3401, 0, -0.555556f, 1, -0.555556f);
const TelecOp ops3401[] = {
    +[]() -> Sop { ELEC_VARS return hl(0, -2.5, 2); },
    +[]() -> Sop { ELEC_VARS return hl(3, -2.5, 3.5); },
    +[]() -> Sop { ELEC_VARS return vl(2, -0.5, -4.5); },
    +[]() -> Sop { ELEC_VARS return vl(3, -0.5, -4.5); },
    +[]() -> Sop { ELEC_VARS return font8(); },
    +[]() -> Sop { ELEC_VARS return txt("+", 0, -1.75); },
};
const TelecDef def3401 = {"Capacitor, polarized", 3.5f, 4.5f, 0, nullptr, &ports3401, 7, ops3401, int32_t(std::size(ops3401))};
bool sym3401(int32_t i, int32_t& op, const void*& d) { return runElec(def3401, i, op, d); }

STDSYM_PORTS(ports3402, 0, -0.6f, 1, -0.6f);
const TelecOp ops3402[] = {
    +[]() -> Sop { ELEC_VARS return hl(0, -3, 1.5); },
    +[]() -> Sop { ELEC_VARS return hl(2.5, -3, 5); },
    +[]() -> Sop { ELEC_VARS return vl(1.5, -1, -5); },
    +[]() -> Sop { ELEC_VARS return vl(2.5, -1, -5); },
    +[]() -> Sop { ELEC_VARS return lnShort(0.7 * e, -(5 - 0.7 * e), 5, 0, 0.875); },
    +[]() -> Sop { ELEC_VARS return fillB(); },
    +[]() -> Sop { ELEC_VARS return arrow(0.7 * e, -(5 - 0.7 * e), 5, 0); },
};
const TelecDef def3402 = {"Capacitor, adjustable", 5.0f, 5.0f, 0, nullptr, &ports3402, 7, ops3402, int32_t(std::size(ops3402))};
bool sym3402(int32_t i, int32_t& op, const void*& d) { return runElec(def3402, i, op, d); }

STDSYM_PORTS(ports3403, 0, -0.555556f, 1, -0.555556f);
const TelecOp ops3403[] = {
    +[]() -> Sop { ELEC_VARS return hl(0, -2.5, 1.5); },
    +[]() -> Sop { ELEC_VARS return hl(2.5, -2.5, 4.5); },
    +[]() -> Sop { ELEC_VARS return vl(1.5, -0.5, -4.5); },
    +[]() -> Sop { ELEC_VARS return vl(2.5, -0.5, -4.5); },
    +[]() -> Sop { ELEC_VARS return lnShort(0.7 * e, -(4.5 - 0.7 * e), 4.5, 0, e + 0.9); },
    +[]() -> Sop { ELEC_VARS return fillB(); },
    +[]() -> Sop { ELEC_VARS return bar(0.7 * e, -(4.5 - 0.7 * e), 4.5, 0, e + 0.9, 0.9); },
};
const TelecDef def3403 = {"Capacitor with pre-set adjustment", 4.5f, 4.5f, 0, nullptr, &ports3403, 7, ops3403, int32_t(std::size(ops3403))};
bool sym3403(int32_t i, int32_t& op, const void*& d) { return runElec(def3403, i, op, d); }

STDSYM_PORTS(ports3500, 0, -0.8f, 1, -0.8f);
const TelecOp ops3500[] = {
    +[]() -> Sop { ELEC_VARS return coilArcs(-(1 - 0.25 * e + e), 0); },
};
const TelecDef def3500 = {"Inductor (L)", 8.0f, 1.25f, 0, nullptr, &ports3500, 7, ops3500, int32_t(std::size(ops3500))};
bool sym3500(int32_t i, int32_t& op, const void*& d) { return runElec(def3500, i, op, d); }

STDSYM_PORTS(ports3600, 0.9f, 0, 0.9f, -1);
const TelecOp ops3600[] = {
    +[]() -> Sop { ELEC_VARS return lnPathShort3(2.25, -5.5, 2.25, -5, 0, -0.5, L); },
    +[]() -> Sop { ELEC_VARS return vl(2.25, -1, 0); },
};
const TelecDef def3600 = {"NO Switch/Contact (general)", 2.5f, 5.5f, 0, nullptr, &ports3600, 7, ops3600, int32_t(std::size(ops3600))};
bool sym3600(int32_t i, int32_t& op, const void*& d) { return runElec(def3600, i, op, d); }

STDSYM_PORTS(ports3601, 0.1f, 0, 0.1f, -1);
const TelecOp ops3601[] = {
    +[]() -> Sop { ELEC_VARS return pl(0.25, -5.5, 0.25, -5, 2, -0.5); },
    +[]() -> Sop { ELEC_VARS return cl(2.5, -1, 0.25, 0); },
};
const TelecDef def3601 = {"NC Switch/Contact (general)", 2.5f, 5.5f, 0, nullptr, &ports3601, 7, ops3601, int32_t(std::size(ops3601))};
bool sym3601(int32_t i, int32_t& op, const void*& d) { return runElec(def3601, i, op, d); }

STDSYM_PORTS(ports3602, 0.966667f, 0, 0.966667f, -1);
const TelecOp ops3602[] = {
    +[]() -> Sop { ELEC_VARS return pl(7.25, -5.5, 7.25, -5, 5, -0.5); },
    +[]() -> Sop { ELEC_VARS return vl(7.25, -1, 0); },
    +[]() -> Sop { ELEC_VARS return hl(6.25, -3, 4.5); },
    +[]() -> Sop { ELEC_VARS return hl(4, -3, 2.25); },
    +[]() -> Sop { ELEC_VARS return hl(1.75, -3, 0.25); },
    +[]() -> Sop { ELEC_VARS return vl(0.25, -4, -2); },
};
const TelecDef def3602 = {"Manually-operated Switch (general)", 7.5f, 5.5f, 0, nullptr, &ports3602, 7, ops3602, int32_t(std::size(ops3602))};
bool sym3602(int32_t i, int32_t& op, const void*& d) { return runElec(def3602, i, op, d); }

STDSYM_PORTS(ports3603, 0.966667f, 0, 0.966667f, -1);
const TelecOp ops3603[] = {
    +[]() -> Sop { ELEC_VARS return pl(7.25, -5.5, 7.25, -5, 5, -0.5); },
    +[]() -> Sop { ELEC_VARS return vl(7.25, -1, 0); },
    +[]() -> Sop { ELEC_VARS return hl(6.25, -3, 4.5); },
    +[]() -> Sop { ELEC_VARS return hl(4, -3, 2.25); },
    +[]() -> Sop { ELEC_VARS return hl(1.75, -3, 0.25); },
    +[]() -> Sop { ELEC_VARS return pl(1.25, -4, 0.25, -4, 0.25, -2, 1.25, -2); },
};
const TelecDef def3603 = {"NO Push Button", 7.5f, 5.5f, 0, nullptr, &ports3603, 7, ops3603, int32_t(std::size(ops3603))};
bool sym3603(int32_t i, int32_t& op, const void*& d) { return runElec(def3603, i, op, d); }

STDSYM_PORTS(ports3604, 0.7f, 0, 0.7f, -1);
const TelecOp ops3604[] = {
    +[]() -> Sop { ELEC_VARS return pl(5.25, -5.5, 5.25, -5, 7, -0.5); },
    +[]() -> Sop { ELEC_VARS return pl(7.5, -1, 5.25, -1, 5.25, 0); },
    +[]() -> Sop { ELEC_VARS return hl(6, -3, 4.5); },
    +[]() -> Sop { ELEC_VARS return hl(4, -3, 2.25); },
    +[]() -> Sop { ELEC_VARS return hl(1.75, -3, 0.25); },
    +[]() -> Sop { ELEC_VARS return pl(1.25, -4, 0.25, -4, 0.25, -2, 1.25, -2); },
};
const TelecDef def3604 = {"NC Push Button", 7.5f, 5.5f, 0, nullptr, &ports3604, 7, ops3604, int32_t(std::size(ops3604))};
bool sym3604(int32_t i, int32_t& op, const void*& d) { return runElec(def3604, i, op, d); }

STDSYM_PORTS(ports3605, 0.966667f, 0, 0.966667f, -1);
const TelecOp ops3605[] = {
    +[]() -> Sop { ELEC_VARS return pl(7.25, -5.5, 7.25, -5, 5, -0.5); },
    +[]() -> Sop { ELEC_VARS return vl(7.25, -1, 0); },
    +[]() -> Sop { ELEC_VARS return hl(6.25, -3, 4.5); },
    +[]() -> Sop { ELEC_VARS return hl(4, -3, 2.25); },
    +[]() -> Sop { ELEC_VARS return hl(1.75, -3, 1); },
    +[]() -> Sop { ELEC_VARS return pl(0, -4, 1, -4, 1, -2, 2, -2); },
};
const TelecDef def3605 = {"Rotary Open Switch", 7.5f, 5.5f, 0, nullptr, &ports3605, 7, ops3605, int32_t(std::size(ops3605))};
bool sym3605(int32_t i, int32_t& op, const void*& d) { return runElec(def3605, i, op, d); }

STDSYM_PORTS(ports3606, 0.966667f, 0, 0.966667f, -1);
const TelecOp ops3606[] = {
    +[]() -> Sop { ELEC_VARS return pl(7.25, -5.5, 7.25, -5, 5, -0.5); },
    +[]() -> Sop { ELEC_VARS return vl(7.25, -1, 0); },
    +[]() -> Sop { ELEC_VARS return hl(6.25, -3, 4.8); },
    +[]() -> Sop { ELEC_VARS return pl(4.3, -3, 3, -3, 2.6, -3.75, 2.2, -3, 0.25, -3); },
    +[]() -> Sop { ELEC_VARS return pl(1.25, -4, 0.25, -4, 0.25, -2, 1.25, -2); },
};
const TelecDef def3606 = {"NO Push Button, Non-Return", 7.5f, 5.5f, 0, nullptr, &ports3606, 7, ops3606, int32_t(std::size(ops3606))};
bool sym3606(int32_t i, int32_t& op, const void*& d) { return runElec(def3606, i, op, d); }

STDSYM_PORTS(ports3607, 0.7f, 0, 0.7f, -1);
const TelecOp ops3607[] = {
    +[]() -> Sop { ELEC_VARS return pl(5.25, -5.5, 5.25, -5, 7, -0.5); },
    +[]() -> Sop { ELEC_VARS return cl(7.5, -1, 5.25, 0); },
    +[]() -> Sop { ELEC_VARS return hl(6, -3, 4.8); },
    +[]() -> Sop { ELEC_VARS return pl(4.3, -3, 3, -3, 2.6, -3.75, 2.2, -3, 0.25, -3); },
    +[]() -> Sop { ELEC_VARS return pl(1.25, -4, 0.25, -4, 0.25, -2, 1.25, -2); },
};
const TelecDef def3607 = {"NC Push Button, Non-Return", 7.5f, 5.5f, 0, nullptr, &ports3607, 7, ops3607, int32_t(std::size(ops3607))};
bool sym3607(int32_t i, int32_t& op, const void*& d) { return runElec(def3607, i, op, d); }

STDSYM_PORTS(ports3608, 0.944444f, 0, 0.0555556f, 0, 0.944444f, -1);
const TelecOp ops3608[] = {
    +[]() -> Sop { ELEC_VARS return cl(2.5, -1, 0.25, 0); },
    +[]() -> Sop { ELEC_VARS return vl(4.25, -1, 0); },
    +[]() -> Sop { ELEC_VARS return pl(4.25, -5.5, 4.25, -5, 1.5, -0.5); },
};
const TelecDef def3608 = {"Break-Before-Make Switch/Contact", 4.5f, 5.5f, 0, nullptr, &ports3608, 7, ops3608, int32_t(std::size(ops3608))};
bool sym3608(int32_t i, int32_t& op, const void*& d) { return runElec(def3608, i, op, d); }

STDSYM_PORTS(ports3800, 0, -0.5f, 1, -0.5f, 0.5f, 0, 0.5f, -1);
const TelecOp ops3800[] = {
    +[]() -> Sop { ELEC_VARS return box(0, -0.5, 8, -4.5); },
    +[]() -> Sop { ELEC_VARS return vl(4, 0, -0.5); },
    +[]() -> Sop { ELEC_VARS return vl(4, -4.5, -5); },
};
const TelecDef def3800 = {"Relay (general)", 8.0f, 5.0f, 5, +[]() -> const void* { return rect(0, -0.5f, 8, -4.5f); }, &ports3800, 7, ops3800, int32_t(std::size(ops3800))};
bool sym3800(int32_t i, int32_t& op, const void*& d) { return runElec(def3800, i, op, d); }

STDSYM_PORTS(ports3801, 0, -0.5f, 1, -0.5f, 0.5f, 0, 0.5f, -1);
const TelecOp ops3801[] = {
    +[]() -> Sop { ELEC_VARS return box(0, -0.5, 8, -4.5); },
    +[]() -> Sop { ELEC_VARS return vl(4, 0, -0.5); },
    +[]() -> Sop { ELEC_VARS return vl(4, -4.5, -5); },
    +[]() -> Sop { ELEC_VARS return pl(2, -(3.75 - e), 4, -(3.75 - e), 4, -(1.25 + e), 6, -(1.25 + e)); },
};
const TelecDef def3801 = {"Latching Relay", 8.0f, 5.0f, 5, +[]() -> const void* { return rect(0, -0.5f, 8, -4.5f); }, &ports3801, 7, ops3801, int32_t(std::size(ops3801))};
bool sym3801(int32_t i, int32_t& op, const void*& d) { return runElec(def3801, i, op, d); }

STDSYM_PORTS(ports3802, 0, -0.5f, 1, -0.5f, 0.5f, 0, 0.5f, -1);
const TelecOp ops3802[] = {
    +[]() -> Sop { ELEC_VARS return box(0, -0.5, 8, -4.5); },
    +[]() -> Sop { ELEC_VARS return pl(4, 0, 4, -1.5, 6, -1.5, 6, -3.5, 4, -3.5, 4, -5); },
};
const TelecDef def3802 = {"Thermal Relay", 8.0f, 5.0f, 5, +[]() -> const void* { return rect(0, -0.5f, 8, -4.5f); }, &ports3802, 7, ops3802, int32_t(std::size(ops3802))};
bool sym3802(int32_t i, int32_t& op, const void*& d) { return runElec(def3802, i, op, d); }

STDSYM_PORTS(ports4000, 0.5f, 0, 0.5f, -1);
const TelecOp ops4000[] = {
    +[]() -> Sop { ELEC_VARS return box(0, -0.5, 2, -6.5); },
    +[]() -> Sop { ELEC_VARS return vl(1, 0, -7); },
};
const TelecDef def4000 = {"Fuse", 2.0f, 7.0f, 5, +[]() -> const void* { return rect(0, -0.5f, 2, -6.5f); }, &ports4000, 7, ops4000, int32_t(std::size(ops4000))};
bool sym4000(int32_t i, int32_t& op, const void*& d) { return runElec(def4000, i, op, d); }

STDSYM_PORTS(ports4001, 0.692308f, 0, 0.692308f, -1);
const TelecOp ops4001[] = {
    +[]() -> Sop { ELEC_VARS return lnPathShort3(2.25, -6, 2.25, -5.5, 0, -1, L); },
    +[]() -> Sop { ELEC_VARS return vl(2.25, -1.5, 0); },
    +[]() -> Sop { ELEC_VARS return ln(1.25 + 0.707 * e, -(2.5 - 0.707 * e), 3.25 - 0.707 * e, -(0.5 + 0.707 * e)); },
    +[]() -> Sop { ELEC_VARS return ln(3.25 - 0.707 * e, -(2.5 - 0.707 * e), 1.25 + 0.707 * e, -(0.5 + 0.707 * e)); },
};
const TelecDef def4001 = {"Circuit Breaker", 3.25f, 6.0f, 0, nullptr, &ports4001, 7, ops4001, int32_t(std::size(ops4001))};
bool sym4001(int32_t i, int32_t& op, const void*& d) { return runElec(def4001, i, op, d); }

STDSYM_PORTS(ports4200, 0.5f, 0, 0.5f, -1);
const TelecOp ops4200[] = {
    +[]() -> Sop { ELEC_VARS return disc(e, -(1 + e), 12 - e, -(13 - e)); },
    +[]() -> Sop { ELEC_VARS return disc(e, -(9 + e), 12 - e, -(21 - e)); },
    +[]() -> Sop { ELEC_VARS return Sop{73, rect(e, -(1 + e), 12 - e, -(13 - e))}; },
    +[]() -> Sop { ELEC_VARS return Sop{73, rect(e, -(9 + e), 12 - e, -(21 - e))}; },
    +[]() -> Sop { ELEC_VARS return vl(6, 0, -1); },
    +[]() -> Sop { ELEC_VARS return vl(6, -22, -21); },
};
const TelecDef def4200 = {"Transformer with two windings, Form 1", 12.0f, 22.0f, 0, nullptr, &ports4200, 5, ops4200, int32_t(std::size(ops4200))};
bool sym4200(int32_t i, int32_t& op, const void*& d) { return runElec(def4200, i, op, d); }

STDSYM_PORTS(ports4201, 0, -0.0625f, 1, -0.0625f, 0, -0.9375f, 1, -0.9375f);
const TelecOp ops4201[] = {
    +[]() -> Sop { ELEC_VARS return coilArcs(-e, 1); },
    +[]() -> Sop { ELEC_VARS return coilArcs(-(4 - e), 0); },
};
const TelecDef def4201 = {"Transformer with two windings, Form 2", 8.0f, 4.0f, 0, nullptr, &ports4201, 7, ops4201, int32_t(std::size(ops4201))};
bool sym4201(int32_t i, int32_t& op, const void*& d) { return runElec(def4201, i, op, d); }

STDSYM_PORTS(ports4600, 0, -0.5f, 1, -0.5f);
const TelecOp ops4600[] = {
    +[]() -> Sop { ELEC_VARS return poly(0.5, (0) - e, (0.5) + 4, (0) - 2, 0.5, (0) - 4 + e); },
    +[]() -> Sop { ELEC_VARS return hl(0, -2, 5); },
    +[]() -> Sop { ELEC_VARS return vl(4.5, 0, -4); },
};
const TelecDef def4600 = {"Diode", 5.0f, 4.0f, 0, nullptr, &ports4600, 7, ops4600, int32_t(std::size(ops4600))};
bool sym4600(int32_t i, int32_t& op, const void*& d) { return runElec(def4600, i, op, d); }

STDSYM_PORTS(ports4601, 0, -0.5f, 1, -0.5f);
const TelecOp ops4601[] = {
    +[]() -> Sop { ELEC_VARS return poly(0.5, (0) - e, (0.5) + 4, (0) - 2, 0.5, (0) - 4 + e); },
    +[]() -> Sop { ELEC_VARS return hl(0, -2, 5); },
    +[]() -> Sop { ELEC_VARS return pl(3.5, -e, 4.5, -e, 4.5, -(4 - e), 3.5, -(4 - e)); },
};
const TelecDef def4601 = {"Tunnel Diode", 5.0f, 4.0f, 0, nullptr, &ports4601, 7, ops4601, int32_t(std::size(ops4601))};
bool sym4601(int32_t i, int32_t& op, const void*& d) { return runElec(def4601, i, op, d); }

STDSYM_PORTS(ports4602, 0, -0.5f, 1, -0.5f);
const TelecOp ops4602[] = {
    +[]() -> Sop { ELEC_VARS return poly(0.5, (0) - e, (0.5) + 4, (0) - 2, 0.5, (0) - 4 + e); },
    +[]() -> Sop { ELEC_VARS return hl(0, -2, 5); },
    +[]() -> Sop { ELEC_VARS return cl(3.5, -(4 - e), 4.5, 0); },
};
const TelecDef def4602 = {"Breakdown Diode", 5.0f, 4.0f, 0, nullptr, &ports4602, 7, ops4602, int32_t(std::size(ops4602))};
bool sym4602(int32_t i, int32_t& op, const void*& d) { return runElec(def4602, i, op, d); }

STDSYM_PORTS(ports4603, 0, -0.714286f, 1, -0.714286f);
const TelecOp ops4603[] = {
    +[]() -> Sop { ELEC_VARS return poly(0.5, (-3) - e, (0.5) + 4, (-3) - 2, 0.5, (-3) - 4 + e); },
    +[]() -> Sop { ELEC_VARS return hl(0, -5, 5); },
    +[]() -> Sop { ELEC_VARS return vl(4.5, -3, -7); },
    +[]() -> Sop { ELEC_VARS return lnShort(1.5, (-e) - 2, (1.5) + 2, -e, 0.75); },
    +[]() -> Sop { ELEC_VARS return lnShort((1.5) + 1, (-e) - 3, (1.5) + 3, (-e) - 1, 0.75); },
    +[]() -> Sop { ELEC_VARS return fillB(); },
    +[]() -> Sop { ELEC_VARS return arrowhead(1.5, (-e) - 2, (1.5) + 2, -e, 1.5f, 0.4995f); },
    +[]() -> Sop { ELEC_VARS return arrowhead((1.5) + 1, (-e) - 3, (1.5) + 3, (-e) - 1, 1.5f, 0.4995f); },
};
const TelecDef def4603 = {"LED", 5.0f, 7.0f, 0, nullptr, &ports4603, 7, ops4603, int32_t(std::size(ops4603))};
bool sym4603(int32_t i, int32_t& op, const void*& d) { return runElec(def4603, i, op, d); }

STDSYM_PORTS(ports4604, 0, -0.714286f, 1, -0.714286f);
const TelecOp ops4604[] = {
    +[]() -> Sop { ELEC_VARS return poly(0.5, (-3) - e, (0.5) + 4, (-3) - 2, 0.5, (-3) - 4 + e); },
    +[]() -> Sop { ELEC_VARS return hl(0, -5, 5); },
    +[]() -> Sop { ELEC_VARS return vl(4.5, -3, -7); },
    +[]() -> Sop { ELEC_VARS return lnShort(0.5, (-e) - 1, (0.5) + 2, (-e) - 3, 0.75); },
    +[]() -> Sop { ELEC_VARS return lnShort((0.5) + 1, -e, (0.5) + 3, (-e) - 2, 0.75); },
    +[]() -> Sop { ELEC_VARS return fillB(); },
    +[]() -> Sop { ELEC_VARS return arrowhead(0.5, (-e) - 1, (0.5) + 2, (-e) - 3, 1.5f, 0.4995f); },
    +[]() -> Sop { ELEC_VARS return arrowhead((0.5) + 1, -e, (0.5) + 3, (-e) - 2, 1.5f, 0.4995f); },
};
const TelecDef def4604 = {"Photo Diode", 5.0f, 7.0f, 0, nullptr, &ports4604, 7, ops4604, int32_t(std::size(ops4604))};
bool sym4604(int32_t i, int32_t& op, const void*& d) { return runElec(def4604, i, op, d); }

STDSYM_PORTS(ports4605, 0, -0.444444f, 1, -0.444444f, 0.928571f, -1);
const TelecOp ops4605[] = {
    +[]() -> Sop { ELEC_VARS return poly(0.5, (0) - e, (0.5) + 4, (0) - 2, 0.5, (0) - 4 + e); },
    +[]() -> Sop { ELEC_VARS return hl(0, -2, 7); },
    +[]() -> Sop { ELEC_VARS return vl(4.5, 0, -4); },
    +[]() -> Sop { ELEC_VARS return pl(4.5, -2.5, 6.5, -3.5, 6.5, -4.5); },
};
const TelecDef def4605 = {"P-Gate-Thyristor", 7.0f, 4.5f, 0, nullptr, &ports4605, 7, ops4605, int32_t(std::size(ops4605))};
bool sym4605(int32_t i, int32_t& op, const void*& d) { return runElec(def4605, i, op, d); }

STDSYM_PORTS(ports4606, 0, -0.5f, 1, -0.5f);
const TelecOp ops4606[] = {
    +[]() -> Sop { ELEC_VARS return poly(0.5, -e, 4.5, -(2 + e / 2), 0.5, -4); },
    +[]() -> Sop { ELEC_VARS return poly(4.5, -4, 0.5, -(6 - e / 2), 4.5, -(8 - e)); },
    +[]() -> Sop { ELEC_VARS return hl(0, -4, 0.5); },
    +[]() -> Sop { ELEC_VARS return hl(4.5, -4, 5); },
    +[]() -> Sop { ELEC_VARS return vl(4.5, 0, -4); },
    +[]() -> Sop { ELEC_VARS return vl(0.5, -4, -8); },
};
const TelecDef def4606 = {"DIAC", 5.0f, 8.0f, 0, nullptr, &ports4606, 7, ops4606, int32_t(std::size(ops4606))};
bool sym4606(int32_t i, int32_t& op, const void*& d) { return runElec(def4606, i, op, d); }

STDSYM_PORTS(ports4607, 0, -0.5f, 1, -0.5f, 0.928571f, -1);
const TelecOp ops4607[] = {
    +[]() -> Sop { ELEC_VARS return poly(0.5, -e, 4.5, -(2 + e / 2), 0.5, -4); },
    +[]() -> Sop { ELEC_VARS return poly(4.5, -4, 0.5, -(6 - e / 2), 4.5, -(8 - e)); },
    +[]() -> Sop { ELEC_VARS return hl(0, -4, 0.5); },
    +[]() -> Sop { ELEC_VARS return hl(4.5, -4, 7); },
    +[]() -> Sop { ELEC_VARS return vl(4.5, 0, -4); },
    +[]() -> Sop { ELEC_VARS return vl(0.5, -4, -8); },
    +[]() -> Sop { ELEC_VARS return pl(4.5, -6.5, 6.5, -(7.5 - e), 6.5, -8); },
};
const TelecDef def4607 = {"TRIAC", 7.0f, 8.0f, 0, nullptr, &ports4607, 7, ops4607, int32_t(std::size(ops4607))};
bool sym4607(int32_t i, int32_t& op, const void*& d) { return runElec(def4607, i, op, d); }

STDSYM_PORTS(ports4608, 0, -0.5f, 1, -0.5f);
const TelecOp ops4608[] = {
    +[]() -> Sop { ELEC_VARS return poly(0.5, (0) - e, (0.5) + 4, (0) - 2, 0.5, (0) - 4 + e); },
    +[]() -> Sop { ELEC_VARS return hl(0, -2, 5.5); },
    +[]() -> Sop { ELEC_VARS return pl(5.5 - e, -0.8, 5.5 - e, -e, 4.5, -e, 4.5, -(4 - e), 3.5 + e, -(4 - e), 3.5 + e, -3.2); },
};
const TelecDef def4608 = {"Schottky Diode", 5.5f, 4.0f, 0, nullptr, &ports4608, 7, ops4608, int32_t(std::size(ops4608))};
bool sym4608(int32_t i, int32_t& op, const void*& d) { return runElec(def4608, i, op, d); }

STDSYM_PORTS(ports4609, 0, -0.5f, 1, -0.5f);
const TelecOp ops4609[] = {
    +[]() -> Sop { ELEC_VARS return poly(0.5, (0) - e, (0.5) + 4, (0) - 2, 0.5, (0) - 4 + e); },
    +[]() -> Sop { ELEC_VARS return poly(8.5, -e, 4.5, -2, 8.5, -(4 - e)); },
    +[]() -> Sop { ELEC_VARS return hl(0, -2, 9); },
    +[]() -> Sop { ELEC_VARS return pl(5.5, -e, 4.5, -e, 4.5, -(4 - e), 3.5, -(4 - e)); },
};
const TelecDef def4609 = {"Breakdown Diode, bidirectional", 9.0f, 4.0f, 0, nullptr, &ports4609, 7, ops4609, int32_t(std::size(ops4609))};
bool sym4609(int32_t i, int32_t& op, const void*& d) { return runElec(def4609, i, op, d); }

STDSYM_PORTS(ports4801, 0, -0.5f, 0.9f, 0, 0.9f, -1);
const TelecOp ops4801[] = {
    +[]() -> Sop { ELEC_VARS return hl(0, -(8) / 2.0, (0) + 0.5); },
    +[]() -> Sop { ELEC_VARS return vl((0) + 0.5, -(8) / 4.0, -3 * (8) / 4.0); },
    +[]() -> Sop { ELEC_VARS return pl((0) + 0.5, -3, (5) - 0.5, -e, (5) - 0.5, 0); },
    +[]() -> Sop { ELEC_VARS return pl((0) + 0.5, -5, (5) - 0.5, -((8) - e), (5) - 0.5, -(8)); },
    +[]() -> Sop { ELEC_VARS return fillB(); },
    +[]() -> Sop { ELEC_VARS return arrow(4.5, -e, 0.5, -3); },
};
const TelecDef def4801 = {"PNP Transistor", 5.0f, 8.0f, 0, nullptr, &ports4801, 7, ops4801, int32_t(std::size(ops4801))};
bool sym4801(int32_t i, int32_t& op, const void*& d) { return runElec(def4801, i, op, d); }

STDSYM_PORTS(ports4802, 0, -0.5f, 0.9f, 0, 0.9f, -1);
const TelecOp ops4802[] = {
    +[]() -> Sop { ELEC_VARS return hl(0, -(8) / 2.0, (0) + 0.5); },
    +[]() -> Sop { ELEC_VARS return vl((0) + 0.5, -(8) / 4.0, -3 * (8) / 4.0); },
    +[]() -> Sop { ELEC_VARS return pl((0) + 0.5, -3, (5) - 0.5, -e, (5) - 0.5, 0); },
    +[]() -> Sop { ELEC_VARS return pl((0) + 0.5, -5, (5) - 0.5, -((8) - e), (5) - 0.5, -(8)); },
    +[]() -> Sop { ELEC_VARS return fillB(); },
    +[]() -> Sop { ELEC_VARS return arrow(0.5, -5, 4.5, -(8 - e)); },
};
const TelecDef def4802 = {"NPN Transistor", 5.0f, 8.0f, 0, nullptr, &ports4802, 7, ops4802, int32_t(std::size(ops4802))};
bool sym4802(int32_t i, int32_t& op, const void*& d) { return runElec(def4802, i, op, d); }

STDSYM_PORTS(ports4806, 0, -0.833333f, 0.9f, 0, 0.9f, -1);
const TelecOp ops4806[] = {
    +[]() -> Sop { ELEC_VARS return cl(0, -5, 0.5, -1); },
    +[]() -> Sop { ELEC_VARS return vl(1.5, -0.4, -1.7); },
    +[]() -> Sop { ELEC_VARS return vl(1.5, -2.3, -3.7); },
    +[]() -> Sop { ELEC_VARS return vl(1.5, -4.3, -5.6); },
    +[]() -> Sop { ELEC_VARS return cl(1.5, -1, 4.5, 0); },
    +[]() -> Sop { ELEC_VARS return cl(1.5, -3, 4.5, -6); },
    +[]() -> Sop { ELEC_VARS return hl(1.5, -5, 4.5); },
    +[]() -> Sop { ELEC_VARS return fillB(); },
    +[]() -> Sop { ELEC_VARS return arrow(6, -3, 1.5, -3); },
};
const TelecDef def4806 = {"N-Channel E-MOSFET", 5.0f, 6.0f, 0, nullptr, &ports4806, 7, ops4806, int32_t(std::size(ops4806))};
bool sym4806(int32_t i, int32_t& op, const void*& d) { return runElec(def4806, i, op, d); }

STDSYM_PORTS(ports4807, 0, -0.833333f, 0.9f, 0, 0.9f, -1);
const TelecOp ops4807[] = {
    +[]() -> Sop { ELEC_VARS return cl(0, -5, 0.5, -1); },
    +[]() -> Sop { ELEC_VARS return vl(1.5, -0.4, -5.6); },
    +[]() -> Sop { ELEC_VARS return cl(1.5, -1, 4.5, 0); },
    +[]() -> Sop { ELEC_VARS return cl(1.5, -3, 4.5, -6); },
    +[]() -> Sop { ELEC_VARS return hl(1.5, -5, 4.5); },
    +[]() -> Sop { ELEC_VARS return fillB(); },
    +[]() -> Sop { ELEC_VARS return arrow(6, -3, 1.5, -3); },
};
const TelecDef def4807 = {"N-Channel D-MOSFET", 5.0f, 6.0f, 0, nullptr, &ports4807, 7, ops4807, int32_t(std::size(ops4807))};
bool sym4807(int32_t i, int32_t& op, const void*& d) { return runElec(def4807, i, op, d); }

STDSYM_PORTS(ports4808, 0, -0.166667f, 0.9f, 0, 0.9f, -1);
const TelecOp ops4808[] = {
    +[]() -> Sop { ELEC_VARS return cl(0, -1, 0.5, -5); },
    +[]() -> Sop { ELEC_VARS return vl(1.5, -0.4, -1.7); },
    +[]() -> Sop { ELEC_VARS return vl(1.5, -2.3, -3.7); },
    +[]() -> Sop { ELEC_VARS return vl(1.5, -4.3, -5.6); },
    +[]() -> Sop { ELEC_VARS return cl(1.5, -5, 4.5, -6); },
    +[]() -> Sop { ELEC_VARS return cl(1.5, -3, 4.5, 0); },
    +[]() -> Sop { ELEC_VARS return hl(1.5, -1, 4.5); },
    +[]() -> Sop { ELEC_VARS return fillB(); },
    +[]() -> Sop { ELEC_VARS return arrow(1.5, -3, 4.5, -3); },
};
const TelecDef def4808 = {"P-Channel E-MOSFET", 5.0f, 6.0f, 0, nullptr, &ports4808, 7, ops4808, int32_t(std::size(ops4808))};
bool sym4808(int32_t i, int32_t& op, const void*& d) { return runElec(def4808, i, op, d); }

STDSYM_PORTS(ports4809, 0, -0.166667f, 0.9f, 0, 0.9f, -1);
const TelecOp ops4809[] = {
    +[]() -> Sop { ELEC_VARS return cl(0, -1, 0.5, -5); },
    +[]() -> Sop { ELEC_VARS return vl(1.5, -0.4, -5.6); },
    +[]() -> Sop { ELEC_VARS return cl(1.5, -5, 4.5, -6); },
    +[]() -> Sop { ELEC_VARS return cl(1.5, -3, 4.5, 0); },
    +[]() -> Sop { ELEC_VARS return hl(1.5, -1, 4.5); },
    +[]() -> Sop { ELEC_VARS return fillB(); },
    +[]() -> Sop { ELEC_VARS return arrow(1.5, -3, 4.5, -3); },
};
const TelecDef def4809 = {"P-Channel D-MOSFET", 5.0f, 6.0f, 0, nullptr, &ports4809, 7, ops4809, int32_t(std::size(ops4809))};
bool sym4809(int32_t i, int32_t& op, const void*& d) { return runElec(def4809, i, op, d); }

STDSYM_PORTS(ports4810, 0, -0.6875f, 0.916667f, 0, 0.916667f, -1);
const TelecOp ops4810[] = {
    +[]() -> Sop { ELEC_VARS return cl(0, -5.5, 0.5, -2.5); },
    +[]() -> Sop { ELEC_VARS return vl((1) + 0.5, -(8) / 4.0, -3 * (8) / 4.0); },
    +[]() -> Sop { ELEC_VARS return pl((1) + 0.5, -3, (6) - 0.5, -e, (6) - 0.5, 0); },
    +[]() -> Sop { ELEC_VARS return pl((1) + 0.5, -5, (6) - 0.5, -((8) - e), (6) - 0.5, -(8)); },
    +[]() -> Sop { ELEC_VARS return fillB(); },
    +[]() -> Sop { ELEC_VARS return arrow(1.5, -5, 5.5, -(8 - e)); },
};
const TelecDef def4810 = {"N-Channel IGBT", 6.0f, 8.0f, 0, nullptr, &ports4810, 7, ops4810, int32_t(std::size(ops4810))};
bool sym4810(int32_t i, int32_t& op, const void*& d) { return runElec(def4810, i, op, d); }

STDSYM_PORTS(ports4832, 0.9375f, 0, 0.9375f, -1);
const TelecOp ops4832[] = {
    +[]() -> Sop { ELEC_VARS return vl((3) + 0.5, -(8) / 4.0, -3 * (8) / 4.0); },
    +[]() -> Sop { ELEC_VARS return pl((3) + 0.5, -3, (8) - 0.5, -e, (8) - 0.5, 0); },
    +[]() -> Sop { ELEC_VARS return pl((3) + 0.5, -5, (8) - 0.5, -((8) - e), (8) - 0.5, -(8)); },
    +[]() -> Sop { ELEC_VARS return fillB(); },
    +[]() -> Sop { ELEC_VARS return arrow(3.5, -5, 7.5, -(8 - e)); },
    +[]() -> Sop { ELEC_VARS return lnShort(e, (-e) - 1, (e) + 2, (-e) - 3, 0.75); },
    +[]() -> Sop { ELEC_VARS return lnShort((e) + 1, -e, (e) + 3, (-e) - 2, 0.75); },
    +[]() -> Sop { ELEC_VARS return fillB(); },
    +[]() -> Sop { ELEC_VARS return arrowhead(e, (-e) - 1, (e) + 2, (-e) - 3, 1.5f, 0.4995f); },
    +[]() -> Sop { ELEC_VARS return arrowhead((e) + 1, -e, (e) + 3, (-e) - 2, 1.5f, 0.4995f); },
};
const TelecDef def4832 = {"NPN Phototransistor", 8.0f, 8.0f, 0, nullptr, &ports4832, 7, ops4832, int32_t(std::size(ops4832))};
bool sym4832(int32_t i, int32_t& op, const void*& d) { return runElec(def4832, i, op, d); }

STDSYM_PORTS(ports5000, 0, -0.5f, 1, -0.5f);
const TelecOp ops5000[] = {
    +[]() -> Sop { ELEC_VARS return box(0.5, 0, 6.5, -6); },
    +[]() -> Sop { ELEC_VARS return hl(0, -3, 0.5); },
    +[]() -> Sop { ELEC_VARS return ring(6.5, -2.5, 7.5, -3.5); },
    +[]() -> Sop { ELEC_VARS return font8(); },
    +[]() -> Sop { ELEC_VARS return txt("1", 2.6, -3.25); },
};
const TelecDef def5000 = {"NOT", 7.5f, 6.0f, 5, +[]() -> const void* { return rect(0.5f, 0, 6.5f, -6); }, &ports5000, 7, ops5000, int32_t(std::size(ops5000))};
bool sym5000(int32_t i, int32_t& op, const void*& d) { return runElec(def5000, i, op, d); }

STDSYM_PORTS(ports5001, 0, -0.25f, 0, -0.75f, 1, -0.5f);
const TelecOp ops5001[] = {
    +[]() -> Sop { ELEC_VARS return box(0.5, 0, 6.5, -6); },
    +[]() -> Sop { ELEC_VARS return hl(0, -1.5, 0.5); },
    +[]() -> Sop { ELEC_VARS return hl(0, -4.5, 0.5); },
    +[]() -> Sop { ELEC_VARS return hl(6.5, -3, 7); },
    +[]() -> Sop { ELEC_VARS return font8(); },
    +[]() -> Sop { ELEC_VARS return txt("\u22651", 2.25, -3.25); },
};
const TelecDef def5001 = {"OR", 7.0f, 6.0f, 5, +[]() -> const void* { return rect(0.5f, 0, 6.5f, -6); }, &ports5001, 7, ops5001, int32_t(std::size(ops5001))};
bool sym5001(int32_t i, int32_t& op, const void*& d) { return runElec(def5001, i, op, d); }

STDSYM_PORTS(ports5002, 0, -0.25f, 0, -0.75f, 1, -0.5f);
const TelecOp ops5002[] = {
    +[]() -> Sop { ELEC_VARS return box(0.5, 0, 6.5, -6); },
    +[]() -> Sop { ELEC_VARS return hl(0, -1.5, 0.5); },
    +[]() -> Sop { ELEC_VARS return hl(0, -4.5, 0.5); },
    +[]() -> Sop { ELEC_VARS return hl(6.5, -3, 7); },
    +[]() -> Sop { ELEC_VARS return font8(); },
    +[]() -> Sop { ELEC_VARS return txt("&", 2.6, -3.25); },
};
const TelecDef def5002 = {"AND", 7.0f, 6.0f, 5, +[]() -> const void* { return rect(0.5f, 0, 6.5f, -6); }, &ports5002, 7, ops5002, int32_t(std::size(ops5002))};
bool sym5002(int32_t i, int32_t& op, const void*& d) { return runElec(def5002, i, op, d); }

STDSYM_PORTS(ports5003, 0, -0.25f, 0, -0.75f, 1, -0.5f);
const TelecOp ops5003[] = {
    +[]() -> Sop { ELEC_VARS return box(0.5, 0, 6.5, -6); },
    +[]() -> Sop { ELEC_VARS return hl(0, -1.5, 0.5); },
    +[]() -> Sop { ELEC_VARS return hl(0, -4.5, 0.5); },
    +[]() -> Sop { ELEC_VARS return hl(6.5, -3, 7); },
    +[]() -> Sop { ELEC_VARS return font8(); },
    +[]() -> Sop { ELEC_VARS return txt("=1", 2.2, -3.25); },
};
const TelecDef def5003 = {"XOR", 7.0f, 6.0f, 5, +[]() -> const void* { return rect(0.5f, 0, 6.5f, -6); }, &ports5003, 7, ops5003, int32_t(std::size(ops5003))};
bool sym5003(int32_t i, int32_t& op, const void*& d) { return runElec(def5003, i, op, d); }

STDSYM_PORTS(ports5004, 0, -0.25f, 0, -0.75f, 1, -0.5f);
const TelecOp ops5004[] = {
    +[]() -> Sop { ELEC_VARS return box(0.5, 0, 6.5, -6); },
    +[]() -> Sop { ELEC_VARS return hl(0, -1.5, 0.5); },
    +[]() -> Sop { ELEC_VARS return hl(0, -4.5, 0.5); },
    +[]() -> Sop { ELEC_VARS return ring(6.5, -2.5, 7.5, -3.5); },
    +[]() -> Sop { ELEC_VARS return font8(); },
    +[]() -> Sop { ELEC_VARS return txt("\u22651", 2.25, -3.25); },
};
const TelecDef def5004 = {"NOR", 7.5f, 6.0f, 5, +[]() -> const void* { return rect(0.5f, 0, 6.5f, -6); }, &ports5004, 7, ops5004, int32_t(std::size(ops5004))};
bool sym5004(int32_t i, int32_t& op, const void*& d) { return runElec(def5004, i, op, d); }

STDSYM_PORTS(ports5005, 0, -0.25f, 0, -0.75f, 1, -0.5f);
const TelecOp ops5005[] = {
    +[]() -> Sop { ELEC_VARS return box(0.5, 0, 6.5, -6); },
    +[]() -> Sop { ELEC_VARS return hl(0, -1.5, 0.5); },
    +[]() -> Sop { ELEC_VARS return hl(0, -4.5, 0.5); },
    +[]() -> Sop { ELEC_VARS return ring(6.5, -2.5, 7.5, -3.5); },
    +[]() -> Sop { ELEC_VARS return font8(); },
    +[]() -> Sop { ELEC_VARS return txt("&", 2.6, -3.25); },
};
const TelecDef def5005 = {"NAND", 7.5f, 6.0f, 5, +[]() -> const void* { return rect(0.5f, 0, 6.5f, -6); }, &ports5005, 7, ops5005, int32_t(std::size(ops5005))};
bool sym5005(int32_t i, int32_t& op, const void*& d) { return runElec(def5005, i, op, d); }

STDSYM_PORTS(ports5006, 0, -0.25f, 0, -0.75f, 1, -0.5f);
const TelecOp ops5006[] = {
    +[]() -> Sop { ELEC_VARS return box(0.5, 0, 6.5, -6); },
    +[]() -> Sop { ELEC_VARS return hl(0, -1.5, 0.5); },
    +[]() -> Sop { ELEC_VARS return hl(0, -4.5, 0.5); },
    +[]() -> Sop { ELEC_VARS return ring(6.5, -2.5, 7.5, -3.5); },
    +[]() -> Sop { ELEC_VARS return font8(); },
    +[]() -> Sop { ELEC_VARS return txt("=1", 2.2, -3.25); },
};
const TelecDef def5006 = {"XNOR", 7.5f, 6.0f, 5, +[]() -> const void* { return rect(0.5f, 0, 6.5f, -6); }, &ports5006, 7, ops5006, int32_t(std::size(ops5006))};
bool sym5006(int32_t i, int32_t& op, const void*& d) { return runElec(def5006, i, op, d); }

STDSYM_PORTS(ports5007, 0, -0.25f, 0, -0.75f, 1, -0.5f);
const TelecOp ops5007[] = {
    +[]() -> Sop { ELEC_VARS return box(1, 0, 7, -6); },
    +[]() -> Sop { ELEC_VARS return ring(0, -1, 1, -2); },
    +[]() -> Sop { ELEC_VARS return hl(0, -4.5, 1); },
    +[]() -> Sop { ELEC_VARS return hl(7, -3, 7.5); },
    +[]() -> Sop { ELEC_VARS return font8(); },
    +[]() -> Sop { ELEC_VARS return txt("\u22651", 2.75, -3.25); },
};
const TelecDef def5007 = {"Implication", 7.5f, 6.0f, 5, +[]() -> const void* { return rect(1, 0, 7, -6); }, &ports5007, 7, ops5007, int32_t(std::size(ops5007))};
bool sym5007(int32_t i, int32_t& op, const void*& d) { return runElec(def5007, i, op, d); }

STDSYM_PORTS(ports5008, 0, -0.25f, 0, -0.75f, 1, -0.5f);
const TelecOp ops5008[] = {
    +[]() -> Sop { ELEC_VARS return box(1, 0, 7, -6); },
    +[]() -> Sop { ELEC_VARS return ring(0, -1, 1, -2); },
    +[]() -> Sop { ELEC_VARS return hl(0, -4.5, 1); },
    +[]() -> Sop { ELEC_VARS return hl(7, -3, 7.5); },
    +[]() -> Sop { ELEC_VARS return font8(); },
    +[]() -> Sop { ELEC_VARS return txt("&", 3.1, -3.25); },
};
const TelecDef def5008 = {"Inhibition", 7.5f, 6.0f, 5, +[]() -> const void* { return rect(1, 0, 7, -6); }, &ports5008, 7, ops5008, int32_t(std::size(ops5008))};
bool sym5008(int32_t i, int32_t& op, const void*& d) { return runElec(def5008, i, op, d); }

STDSYM_PORTS(ports5200, 0, -0.5f, 1, -0.5f, 0.5f, 0, 0.5f, -1);
const TelecOp ops5200[] = {
    +[]() -> Sop { ELEC_VARS return circ(0, 0, 4, -4); },
    +[]() -> Sop { ELEC_VARS return ln(2 - 0.7071068 * (2 - e), -(2 - 0.7071068 * (2 - e)), 2 + 0.7071068 * (2 - e), -(2 + 0.7071068 * (2 - e))); },
    +[]() -> Sop { ELEC_VARS return ln(2 + 0.7071068 * (2 - e), -(2 - 0.7071068 * (2 - e)), 2 - 0.7071068 * (2 - e), -(2 + 0.7071068 * (2 - e))); },
};
const TelecDef def5200 = {"Lamp (general)", 4.0f, 4.0f, 3, nullptr, &ports5200, 7, ops5200, int32_t(std::size(ops5200))};
bool sym5200(int32_t i, int32_t& op, const void*& d) { return runElec(def5200, i, op, d); }

STDSYM_PORTS(ports5300, 0, -0.5f, 1, -0.5f, 0.5f, 0, 0.5f, -1);
const TelecOp ops5300[] = {
    +[]() -> Sop { ELEC_VARS return circ(0, 0, 6, -6); },
    +[]() -> Sop { ELEC_VARS return font8(); },
    +[]() -> Sop { ELEC_VARS return txt("V", 2.1, -4.08); },
};
const TelecDef def5300 = {"Voltmeter", 6.0f, 6.0f, 3, nullptr, &ports5300, 7, ops5300, int32_t(std::size(ops5300))};
bool sym5300(int32_t i, int32_t& op, const void*& d) { return runElec(def5300, i, op, d); }

STDSYM_PORTS(ports5301, 0, -0.5f, 1, -0.5f, 0.5f, 0, 0.5f, -1);
const TelecOp ops5301[] = {
    +[]() -> Sop { ELEC_VARS return circ(0, 0, 6, -6); },
    +[]() -> Sop { ELEC_VARS return font8(); },
    +[]() -> Sop { ELEC_VARS return txt("A", 2.1, -4.08); },
};
const TelecDef def5301 = {"Ammeter", 6.0f, 6.0f, 3, nullptr, &ports5301, 7, ops5301, int32_t(std::size(ops5301))};
bool sym5301(int32_t i, int32_t& op, const void*& d) { return runElec(def5301, i, op, d); }

STDSYM_PORTS(ports5302, 0, -0.5f, 1, -0.5f, 0.5f, 0, 0.5f, -1);
const TelecOp ops5302[] = {
    +[]() -> Sop { ELEC_VARS return circ(0, 0, 6, -6); },
    +[]() -> Sop { ELEC_VARS return font8(); },
    +[]() -> Sop { ELEC_VARS return txt("W", 1.56, -4.08); },
};
const TelecDef def5302 = {"Wattmeter", 6.0f, 6.0f, 3, nullptr, &ports5302, 7, ops5302, int32_t(std::size(ops5302))};
bool sym5302(int32_t i, int32_t& op, const void*& d) { return runElec(def5302, i, op, d); }

STDSYM_PORTS(ports5303, 0, -0.5f, 1, -0.5f, 0.5f, 0, 0.5f, -1);
const TelecOp ops5303[] = {
    +[]() -> Sop { ELEC_VARS return circ(0, 0, 6, -6); },
    +[]() -> Sop { ELEC_VARS return font8(); },
    +[]() -> Sop { ELEC_VARS return txt("\u03A9", 1.92, -4.08); },
};
const TelecDef def5303 = {"Ohmmeter", 6.0f, 6.0f, 3, nullptr, &ports5303, 7, ops5303, int32_t(std::size(ops5303))};
bool sym5303(int32_t i, int32_t& op, const void*& d) { return runElec(def5303, i, op, d); }

STDSYM_PORTS(ports5304, 0, -0.5f, 1, -0.5f, 0.5f, 0, 0.5f, -1);
const TelecOp ops5304[] = {
    +[]() -> Sop { ELEC_VARS return box(0, 0, 8, -12); },
    +[]() -> Sop { ELEC_VARS return hl(e, -4, 8 - e); },
    +[]() -> Sop { ELEC_VARS return font8(); },
    +[]() -> Sop { ELEC_VARS return txt("kWh", 1.44, -9.36); },
};
const TelecDef def5304 = {"Energy Meter", 8.0f, 12.0f, 1, nullptr, &ports5304, 7, ops5304, int32_t(std::size(ops5304))};
bool sym5304(int32_t i, int32_t& op, const void*& d) { return runElec(def5304, i, op, d); }

STDSYM_PORTS(ports5600, 0, -0.5f, 1, -0.5f);
const TelecOp ops5600[] = {
    +[]() -> Sop { ELEC_VARS return box(0.5, 0, 6.5, -2); },
    +[]() -> Sop { ELEC_VARS return hl(0, -1, 0.5); },
    +[]() -> Sop { ELEC_VARS return hl(6.5, -1, 7); },
    +[]() -> Sop { ELEC_VARS return vl(2, -e, -(2 - e)); },
    +[]() -> Sop { ELEC_VARS return vl(3.5, -e, -(2 - e)); },
    +[]() -> Sop { ELEC_VARS return vl(5, -e, -(2 - e)); },
};
const TelecDef def5600 = {"Heater", 7.0f, 2.0f, 5, +[]() -> const void* { return rect(0.5f, 0, 6.5f, -2); }, &ports5600, 7, ops5600, int32_t(std::size(ops5600))};
bool sym5600(int32_t i, int32_t& op, const void*& d) { return runElec(def5600, i, op, d); }

const TelecOp ops5601[] = {
    +[]() -> Sop { ELEC_VARS return circ(0, 0, 6, -6); },
    +[]() -> Sop { ELEC_VARS return font8(); },
    +[]() -> Sop { ELEC_VARS return txt("M", 1.8, -4.08); },
};
const TelecDef def5601 = {"Motor", 6.0f, 6.0f, 3, nullptr, nullptr, 7, ops5601, int32_t(std::size(ops5601))};
bool sym5601(int32_t i, int32_t& op, const void*& d) { return runElec(def5601, i, op, d); }

const TelecOp ops5602[] = {
    +[]() -> Sop { ELEC_VARS return circ(0, 0, 8, -8); },
    +[]() -> Sop { ELEC_VARS return font8(); },
    +[]() -> Sop { ELEC_VARS return txt("M", 2.8, -3.75); },
    +[]() -> Sop { ELEC_VARS return pw02(); },
    +[]() -> Sop { ELEC_VARS return hl(2, -4.75, 6); },
    +[]() -> Sop { ELEC_VARS return hl(2, -5.75, 3); },
    +[]() -> Sop { ELEC_VARS return hl(3.5, -5.75, 4.5); },
    +[]() -> Sop { ELEC_VARS return hl(5, -5.75, 6); },
};
const TelecDef def5602 = {"Motor DC", 8.0f, 8.0f, 3, nullptr, nullptr, 7, ops5602, int32_t(std::size(ops5602))};
bool sym5602(int32_t i, int32_t& op, const void*& d) { return runElec(def5602, i, op, d); }

const TelecOp ops5603[] = {
    +[]() -> Sop { ELEC_VARS return circ(0, 0, 8, -8); },
    +[]() -> Sop { ELEC_VARS return font8(); },
    +[]() -> Sop { ELEC_VARS return txt("M", 2.8, -3.75); },
    +[]() -> Sop { ELEC_VARS return pw02(); },
    +[]() -> Sop { ELEC_VARS return sine(2.5f, -5.4f, 0.7f, 0.7f); },
};
const TelecDef def5603 = {"Motor AC", 8.0f, 8.0f, 3, nullptr, nullptr, 7, ops5603, int32_t(std::size(ops5603))};
bool sym5603(int32_t i, int32_t& op, const void*& d) { return runElec(def5603, i, op, d); }

const TelecOp ops5604[] = {
    +[]() -> Sop { ELEC_VARS return circ(0, 0, 8, -8); },
    +[]() -> Sop { ELEC_VARS return font8(); },
    +[]() -> Sop { ELEC_VARS return txt("M", 2.8, -3.75); },
    +[]() -> Sop { ELEC_VARS return txt("1", 1.6, -6.5); },
    +[]() -> Sop { ELEC_VARS return pw02(); },
    +[]() -> Sop { ELEC_VARS return sine(3.3f, -5.4f, 0.7f, 0.7f); },
};
const TelecDef def5604 = {"Motor AC", 8.0f, 8.0f, 3, nullptr, nullptr, 7, ops5604, int32_t(std::size(ops5604))};
bool sym5604(int32_t i, int32_t& op, const void*& d) { return runElec(def5604, i, op, d); }

const TelecOp ops5605[] = {
    +[]() -> Sop { ELEC_VARS return circ(0, 0, 8, -8); },
    +[]() -> Sop { ELEC_VARS return font8(); },
    +[]() -> Sop { ELEC_VARS return txt("M", 2.8, -3.75); },
    +[]() -> Sop { ELEC_VARS return txt("3", 1.6, -6.5); },
    +[]() -> Sop { ELEC_VARS return pw02(); },
    +[]() -> Sop { ELEC_VARS return sine(3.4f, -5.4f, 0.7f, 0.7f); },
};
const TelecDef def5605 = {"Motor AC", 8.0f, 8.0f, 3, nullptr, nullptr, 7, ops5605, int32_t(std::size(ops5605))};
bool sym5605(int32_t i, int32_t& op, const void*& d) { return runElec(def5605, i, op, d); }

STDSYM_PORTS(ports5606, 0, -0.5f, 1, -0.5f, 0.5f, 0, 0.5f, -1);
const TelecOp ops5606[] = {
    +[]() -> Sop { ELEC_VARS return box(0, 0, 8, -8); },
    +[]() -> Sop { ELEC_VARS return pl(e, -e, 4, -2, 8 - e, -e); },
};
const TelecDef def5606 = {"Motor Starter (general)", 8.0f, 8.0f, 1, nullptr, &ports5606, 7, ops5606, int32_t(std::size(ops5606))};
bool sym5606(int32_t i, int32_t& op, const void*& d) { return runElec(def5606, i, op, d); }

#undef ELEC_VARS


bool sym3103(int32_t i, int32_t& op, const void*& d) {
    switch (i) {
    case -1: return answer(d, squareSize(6));
    case -2: return answer(d, name("AC Voltage Source (general)"));
    case -4: return answer(d, kindRecord(sokEllipse));
    case -6: return answer(d, &portsFour);
    case 0: return emit(op, d, circ(0, 0, 6, -6));
    case 1: return emit(op, d, penAtLeast02());
    case 2: return emit(op, d, sine(1.2f, -3, 0.9f, 1.35f));
    default: return electricalCommon(i, d);
    }
}

bool acGenerator(int32_t i, int32_t& op, const void*& d, bool threePhase) {
    switch (i) {
    case -1: return answer(d, squareSize(8));
    case -2: return answer(d, name("AC Generator"));
    case -4: return answer(d, kindRecord(sokEllipse));
    case -6: return answer(d, &portsFour);
    case 0: return emit(op, d, circ(0, 0, 8, -8));
    case 1: return emit(op, d, font8());
    case 2: return emit(op, d, ssoText, text(2.8f, -3.75f, "G"));
    default: break;
    }
    if (i < 0) return electricalCommon(i, d);
    if (threePhase) {
        if (i == 3) return emit(op, d, ssoText, text(1.6f, -6.5f, "3"));
        if (i == 4) return emit(op, d, penAtLeast02());
        if (i == 5) return emit(op, d, sine(3.4f, -5.4f, 0.7f, 0.7f));
        return false;
    }
    if (i == 3) return emit(op, d, penAtLeast02());
    if (i == 4) return emit(op, d, sine(2.5f, -5.4f, 0.7f, 0.7f));
    return false;
}
bool sym3107(int32_t i, int32_t& op, const void*& d) { return acGenerator(i, op, d, false); }
bool sym3108(int32_t i, int32_t& op, const void*& d) { return acGenerator(i, op, d, true); }

bool sym3205(int32_t i, int32_t& op, const void*& d) {
    switch (i) {
    case -1: return answer(d, size(6, 5));
    case -2: return answer(d, name("Protective Equipotential Bonding"));
    case -4: return answer(d, kindRecord(sokPolygon, triangleDown(0, -1, 6, -5, 0).data));
    case -6: return answer(d, &portsTop);
    case 0: return emit(op, d, vline(3, 0, -1));
    case 1: return emit(op, d, triangleDown(0, -1, 6, -5, hw()));
    default: return electricalCommon(i, d);
    }
}
bool sym3206(int32_t i, int32_t& op, const void*& d) {
    if (i == -2) return answer(d, name("Common Signal-Reference"));
    return sym3205(i, op, d);
}

// The converter box: 8 x 8 with its diagonal; it answers every query but the name.
bool converterBox(int32_t i, int32_t& op, const void*& d) {
    float e = hw();
    switch (i) {
    case -1: return answer(d, squareSize(8));
    case -4: return answer(d, kindRecord(sokBox));
    case -6: return answer(d, &portsFour);
    case 0: return emit(op, d, box(0, 0, 8, -8));
    case 1: return emit(op, d, line(8 - e, -e, e, -(8 - e)));
    default: return i < 0 && i != -2 ? electricalCommon(i, d) : false;
    }
}
bool dcMark(int32_t k, float x, float y, int32_t& op, const void*& d) {
    switch (k) {
    case 0: return emit(op, d, hline(x, y, x + 4));
    case 1: return emit(op, d, hline(x, y - 1, x + 1));
    case 2: return emit(op, d, hline(x + 1.5f, y - 1, x + 2.5f));
    case 3: return emit(op, d, hline(x + 3, y - 1, x + 4));
    default: return false;
    }
}
bool sym4400(int32_t i, int32_t& op, const void*& d) {
    if (i == -2) return answer(d, name("Converter (general)"));
    return converterBox(i, op, d);
}
bool sym4401(int32_t i, int32_t& op, const void*& d) {
    switch (i) {
    case -2: return answer(d, name("Rectifier"));
    case 2: return emit(op, d, penAtLeast02());
    case 3: return emit(op, d, sine(0.8f, -2, 1, 1));
    default: return i >= 4 ? dcMark(i - 4, 3, -6, op, d) : converterBox(i, op, d);
    }
}
bool sym4402(int32_t i, int32_t& op, const void*& d) {
    switch (i) {
    case -2: return answer(d, name("Inverter"));
    case 2: return emit(op, d, penAtLeast02());
    case 3: return emit(op, d, sine(3.25f, -6, 1, 1));
    default: return i >= 4 ? dcMark(i - 4, 1, -1, op, d) : converterBox(i, op, d);
    }
}
bool sym4403(int32_t i, int32_t& op, const void*& d) {
    switch (i) {
    case -2: return answer(d, name("DC/DC"));
    case 2: return emit(op, d, penAtLeast02());
    default:
        if (i >= 7) return dcMark(i - 7, 3, -6, op, d);
        return i >= 3 ? dcMark(i - 3, 1, -1, op, d) : converterBox(i, op, d);
    }
}
bool sym4404(int32_t i, int32_t& op, const void*& d) {
    switch (i) {
    case -2: return answer(d, name("AC/AC"));
    case 2: return emit(op, d, penAtLeast02());
    case 3: return emit(op, d, sine(0.8f, -2, 1, 1));
    case 4: return emit(op, d, sine(3.25f, -6, 1, 1));
    default: return converterBox(i, op, d);
    }
}

// The op-amp: its box, inputs and output, and the infinity sign; the variants add the input signs.
bool opAmp(int32_t i, int32_t& op, const void*& d) {
    switch (i) {
    case -1: return answer(d, squareSize(9));
    case -4: return answer(d, kindRecord(sokRect, rect(0.5f, 0, 8.5f, -9)));
    case -6: return answer(d, &portsOpAmp);
    case 0: return emit(op, d, box(0.5f, 0, 8.5f, -9));
    case 1: return emit(op, d, hline(0, -4.5f, 0.5f));
    case 2: return emit(op, d, hline(0, -7.5f, 0.5f));
    case 3: return emit(op, d, hline(8.5f, -4.5f, 9));
    case 4: return emit(op, d, penAtLeast02());
    case 5: return emit(op, d, 34, points({2.5f, -0.8f, 4.23205f, -1.8f, 2.5f, -2.8f}));
    case 6: return emit(op, d, font8());
    case 7: return emit(op, d, ssoText, text(5, -2.8f, "\u221E"));
    default: return i < 0 && i != -2 ? electricalCommon(i, d) : false;
    }
}
bool sym4830(int32_t i, int32_t& op, const void*& d) {
    switch (i) {
    case -2: return answer(d, name("Op-Amp"));
    case 8: return emit(op, d, ssoText, text(1.5f, -5.5f, "\u2212"));
    case 9: return emit(op, d, ssoText, text(1.5f, -8.5f, "+"));
    default: return opAmp(i, op, d);
    }
}
bool sym4831(int32_t i, int32_t& op, const void*& d) {
    switch (i) {
    case -2: return answer(d, name("Op-Amp"));
    case 8: return emit(op, d, ssoText, text(1.5f, -5.5f, "+"));
    case 9: return emit(op, d, ssoText, text(1.5f, -8.5f, "\u2212"));
    default: return opAmp(i, op, d);
    }
}

// ---------------------------------------------------------------- BPMN

// A part's operation, or none (op -1) past its last one.
constexpr Sop noOp{-1, nullptr};

inline bool emitPart(int32_t& op, const void*& d, Sop s) { return s.op >= 0 && emit(op, d, s); }

const TstdSymRect* squareRect(float i, float s) { return rect(i, -i, s, -s); }
const TstdSymRect* centredSquare(float s, float i) { return squareRect(i, s - i); }

Sop gatewayPart(int32_t k) { return k == 0 ? rhombus(8) : noOp; }

Sop startCircle(int32_t k) { return k == 0 ? Sop{ssoEllipse, boxRect(8)} : noOp; }

Sop intermediateCircles(int32_t k) {
    if (k == 0) return {ssoEllipse, boxRect(8)};
    if (k == 1) return {ssoEllipse, centredSquare(8, 4 * lw())};
    return noOp;
}

Sop endCircle(int32_t k) {
    if (k == 0) return {ssoPenWidth, penWidth(4 * lw())};
    if (k == 1) return {ssoEllipse, centredSquare(8, 2 * lw())};
    return noOp;
}

Sop envelopeFlap(float l, float t, float r, float b) { return {31, points({l, t, (l + r) / 2, (t + b) / 2, r, t})}; }

Sop envelope(int32_t k, float l, float t, float r, float b) {
    switch (k) {
    case 0: return {ssoPenWidth, penWidth(1.4f * lw())};
    case 1: return {ssoRect, rect(l, t, r, b)};
    case 2: return envelopeFlap(l, t, r, b);
    default: return noOp;
    }
}

Sop filledEnvelope(int32_t k, float l, float t, float r, float b) {
    switch (k) {
    case 0: return {ssoFillB, nullptr};
    case 1: return {68, rect(l, t, r, b)};
    case 2: return {ssoPenA, nullptr};
    case 3: return {ssoPenWidth, penWidth(1.4f * lw())};
    case 4: return envelopeFlap(l, t, r, b);
    default: return noOp;
    }
}

TcoP turned(float cx, float cy, float x, float y, double degrees) {
    double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
    return {cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c};
}

Sop clockMarker(int32_t k, float a, float b) {
    float c = (a + b) / 2;
    if (k == 0) return {ssoPenWidth, penWidth(1.4f * lw())};
    if (k == 1) return {ssoEllipse, squareRect(a, b)};
    if (k >= 2 && k <= 13) {
        TcoP p = turned(c, -c, b, -c, (k - 2) * 30.0), q = turned(c, -c, b - (b - a) / 8, -c, (k - 2) * 30.0);
        return line(float(p.x), float(p.y), float(q.x), float(q.y));
    }
    if (k == 14) return {31, points({0.57f * (a + b), -1.2f * a, c, -c, 0.65f * (a + b), -0.6f * (a + b)})};
    return noOp;
}

Sop errorBoltPolygon(int32_t op) {
    return {op, points({6.456f, -1.992f, 6.648f, -2.22f, 4.44f, -6.096f, 3.312f, -4.08f, 1.5f, -6.024f, 1.32f,
                        -5.76f, 3.408f, -2.232f, 4.5f, -4.224f})};
}

Sop errorBolt(int32_t k, bool filled) {
    if (k == 0) return filled ? Sop{ssoFillB, nullptr} : Sop{ssoPenWidth, penWidth(1.4f * lw())};
    if (k == 1) return errorBoltPolygon(filled ? 35 : 33);
    return noOp;
}

Sop signal(int32_t k, float cx, float cy, float r, bool filled) {
    if (k == 0) return filled ? Sop{ssoFillB, nullptr} : Sop{ssoPenWidth, penWidth(1.4f * lw())};
    if (k != 1) return noOp;
    float* p = pointsRoom(6);
    for (int32_t j = 0; j < 3; ++j) {
        double a = (90.0 + 120.0 * j) * M_PI / 180;
        p[2 * j] = float(cx + r * std::cos(a));
        p[2 * j + 1] = float(cy + r * std::sin(a));
    }
    return {filled ? 35 : 33, &answers.points};
}

Sop compensationTriangle(int32_t op, float side, float tip, float cy) {
    float hh = 0.55f * (side - tip) / 0.8660254f;
    return {op, points({side, cy + hh, side, cy - hh, tip, cy})};
}

Sop compensation(int32_t k, float x0, float x1, float cy, bool filled) {
    int32_t op = filled ? 35 : 33;
    float mid = (x0 + x1) / 2;
    switch (k) {
    case 0: return filled ? Sop{ssoFillB, nullptr} : Sop{ssoPenWidth, penWidth(1.4f * lw())};
    case 1: return compensationTriangle(op, x1, mid, cy);
    case 2: return compensationTriangle(op, mid, x0, cy);
    default: return noOp;
    }
}

// The answers every BPMN symbol of 8 x 8 gives: its name, size and outline.
bool bpmnQuery(int32_t i, const void*& d, const char* symName, int32_t outlineKind) {
    switch (i) {
    case -1: return answer(d, squareSize(8));
    case -2: return answer(d, name(symName));
    case -4: return answer(d, kindRecord(outlineKind));
    default: return false;
    }
}

bool sym1000(int32_t i, int32_t& op, const void*& d) {
    return i < 0 ? bpmnQuery(i, d, "Gateway (Xor)", sokRhombus) : emitPart(op, d, gatewayPart(i));
}

bool sym1001(int32_t i, int32_t& op, const void*& d) {
    if (i < 0) return bpmnQuery(i, d, "Gateway Xor", sokRhombus);
    switch (i) {
    case 1: return emit(op, d, ssoFillB);
    case 2: return emit(op, d, 35, points({2.55f, -2.31f, 3.35f, -2.31f, 5.43f, -5.69f, 4.65f, -5.69f}));
    case 3: return emit(op, d, 35, points({2.55f, -5.69f, 4.65f, -2.31f, 5.43f, -2.31f, 3.35f, -5.69f}));
    default: return emitPart(op, d, gatewayPart(i));
    }
}

bool sym1002(int32_t i, int32_t& op, const void*& d) {
    if (i < 0) return bpmnQuery(i, d, "Gateway Or", sokRhombus);
    switch (i) {
    case 1: return emit(op, d, ssoPenWidth, penWidth(2 * lw()));
    case 2: return emit(op, d, ssoEllipse, centredSquare(8, 2.05f));
    default: return emitPart(op, d, gatewayPart(i));
    }
}

Sop solidPlus(int32_t k) {
    switch (k) {
    case 0: return {ssoFillB, nullptr};
    case 1: return {68, rect(2, -3.6f, 6, -4.4f)};
    case 2: return {68, rect(3.6f, -2, 4.4f, -6)};
    default: return noOp;
    }
}

bool sym1003(int32_t i, int32_t& op, const void*& d) {
    if (i < 0) return bpmnQuery(i, d, "Gateway And", sokRhombus);
    return emitPart(op, d, i == 0 ? gatewayPart(0) : solidPlus(i - 1));
}

bool sym1004(int32_t i, int32_t& op, const void*& d) {
    if (i < 0) return bpmnQuery(i, d, "Gateway Complex", sokRhombus);
    switch (i) {
    case 4:
        return emit(op, d, 35, points({5.69706f, -2.86863f, 2.86863f, -5.69706f, 2.30294f, -5.13137f, 5.13137f, -2.30294f}));
    case 5:
        return emit(op, d, 35, points({2.86863f, -2.30294f, 5.69706f, -5.13137f, 5.13137f, -5.69706f, 2.30294f, -2.86863f}));
    default: return emitPart(op, d, i == 0 ? gatewayPart(0) : solidPlus(i - 1));
    }
}

bool sym1005(int32_t i, int32_t& op, const void*& d) {
    if (i < 0) return bpmnQuery(i, d, "Gateway Xor: Intermediate Events", sokRhombus);
    switch (i) {
    case 1: return emit(op, d, ssoEllipse, centredSquare(8, hw() + 1.6f));
    case 2: return emit(op, d, ssoEllipse, centredSquare(8, 4 * lw() + 1.6f));
    case 3: return emit(op, d, ssoPenWidth, penWidth(2 * lw()));
    case 4: return emit(op, d, pentagon(4, -4, 2 - 4 * lw(), 0));
    default: return emitPart(op, d, gatewayPart(i));
    }
}

// Events: a circle part of `first` operations, then the marker.
enum TbpmnMarker : int32_t {
    bmNone, bmEnvelope, bmEnvelopeLow, bmFilledEnvelope, bmClock, bmErrorBolt, bmErrorBoltFilled, bmSignal,
    bmSignalInter, bmSignalFilled, bmCompensation, bmCompensationFilled, bmTerminate
};

Sop bpmnMarker(int32_t marker, int32_t k) {
    switch (marker) {
    case bmEnvelope: return envelope(k, 1.6f, -2.24f, 6.4f, -5.76f);
    case bmEnvelopeLow: return envelope(k, 1.6f, -2.4f, 6.4f, -5.6f);
    case bmFilledEnvelope: return filledEnvelope(k, 1.6f, -2.4f, 6.4f, -5.6f);
    case bmClock: return clockMarker(k, 1.6f, 6.4f);
    case bmErrorBolt: return errorBolt(k, false);
    case bmErrorBoltFilled: return errorBolt(k, true);
    case bmSignal: return signal(k, 4, -4, 4 - 6 * lw(), false);
    case bmSignalInter: return signal(k, 4, -4, 4 - 6.5f * lw(), false);
    case bmSignalFilled: return signal(k, 4, -4, 4 - 6.2f * lw(), true);
    case bmCompensation: return compensation(k, 1.2f, 6.08f, -4, false);
    case bmCompensationFilled: return compensation(k, 1.2f, 6.08f, -4, true);
    case bmTerminate:
        if (k == 0) return {ssoFillB, nullptr};
        if (k == 1) return {74, centredSquare(8, 7 * lw())};
        return noOp;
    default: return noOp;
    }
}

bool startEvent(int32_t i, int32_t& op, const void*& d, const char* symName, int32_t marker) {
    if (i < 0) return bpmnQuery(i, d, symName, sokEllipse);
    return emitPart(op, d, i < 1 ? startCircle(i) : bpmnMarker(marker, i - 1));
}
bool intermediateEvent(int32_t i, int32_t& op, const void*& d, const char* symName, int32_t marker) {
    if (i < 0) return bpmnQuery(i, d, symName, sokEllipse);
    return emitPart(op, d, i < 2 ? intermediateCircles(i) : bpmnMarker(marker, i - 2));
}
bool endEvent(int32_t i, int32_t& op, const void*& d, const char* symName, int32_t marker) {
    if (i < 0) return bpmnQuery(i, d, symName, sokEllipse);
    return emitPart(op, d, i < 2 ? endCircle(i) : bpmnMarker(marker, i - 2));
}

#define STDSYM_EVENT(ID, KIND, NAME, MARKER) \
    bool sym##ID(int32_t i, int32_t& op, const void*& d) { return KIND(i, op, d, NAME, MARKER); }

STDSYM_EVENT(1050, startEvent, "Start Event", bmNone)
STDSYM_EVENT(1051, startEvent, "Start Event: Message", bmEnvelope)
STDSYM_EVENT(1052, startEvent, "Start Event: Timer", bmClock)
STDSYM_EVENT(1053, startEvent, "Start Event: Error", bmErrorBolt)
STDSYM_EVENT(1054, startEvent, "Start Event: Signal", bmSignal)
STDSYM_EVENT(1055, startEvent, "Start Event: Compensation", bmCompensation)
STDSYM_EVENT(1100, intermediateEvent, "Intermediate Event", bmNone)
STDSYM_EVENT(1101, intermediateEvent, "Intermediate Catch: Message", bmEnvelopeLow)
STDSYM_EVENT(1102, intermediateEvent, "Intermediate Output: Message", bmFilledEnvelope)
STDSYM_EVENT(1103, intermediateEvent, "Intermediate Event: Timer", bmClock)
STDSYM_EVENT(1104, intermediateEvent, "Intermediate Catch: Error", bmErrorBolt)
STDSYM_EVENT(1105, intermediateEvent, "Intermediate Catch: Signal", bmSignalInter)
STDSYM_EVENT(1106, intermediateEvent, "Intermediate Output: Signal", bmSignalFilled)
STDSYM_EVENT(1107, intermediateEvent, "Intermediate Catch: Compensation", bmCompensation)
STDSYM_EVENT(1108, intermediateEvent, "Intermediate Output: Compensation", bmCompensationFilled)
STDSYM_EVENT(1200, endEvent, "End Event", bmNone)
STDSYM_EVENT(1201, endEvent, "Terminate Event", bmTerminate)
STDSYM_EVENT(1202, endEvent, "End Event: Message", bmFilledEnvelope)
STDSYM_EVENT(1203, endEvent, "End Event: Error", bmErrorBoltFilled)
STDSYM_EVENT(1204, endEvent, "End Event: Signal", bmSignalFilled)
STDSYM_EVENT(1205, endEvent, "End Event: Compensation", bmCompensationFilled)

// The task and data pictures: a hand, a person, two envelopes, a page and a cylinder.
bool sym1250(int32_t i, int32_t& op, const void*& d) {
    switch (i) {
    case -1: return answer(d, size(7.5f, 5));
    case -2: return answer(d, name("Manual Task"));
    case -4: return answer(d, kindRecord(sokNone));
    case 0: return emit(op, d, ssoBeginPath);
    case 1: return emit(op, d, 30, points({0.2f, -1.6f, 3.2f, -0.4f}));
    case 2: return emit(op, d, 48, points({4.2f, -0.1f, 5.0f, -1.0f, 4.6f, -1.2f, 5.8f, -1.1f, 7.3f, -1.1f, 7.3f, -1.6f}));
    case 3: return emit(op, d, 39, points({7.3f, -1.9f, 5.0f, -1.9f, 6.6f, -2.0f, 6.6f, -2.6f, 5.0f, -2.6f, 6.1f, -2.8f,
                                           6.1f, -3.5f, 5.0f, -3.5f, 5.6f, -3.7f, 5.6f, -4.3f, 5.0f, -4.3f, 5.0f, -4.8f,
                                           1.6f, -4.8f, 0.2f, -3.8f}));
    case 4: return emit(op, d, ssoEndPath);
    case 5: return emit(op, d, hline(5.0f, -1.6f, 7.0f));
    case 6: return emit(op, d, hline(5.0f, -2.6f, 6.3f));
    case 7: return emit(op, d, hline(5.0f, -3.5f, 5.8f));
    case 8: return emit(op, d, hline(5.0f, -4.3f, 5.4f));
    default: return false;
    }
}

bool sym1251(int32_t i, int32_t& op, const void*& d) {
    switch (i) {
    case -1: return answer(d, squareSize(10));
    case -2: return answer(d, name("User Task"));
    case -4: return answer(d, kindRecord(sokNone));
    case 0: return emit(op, d, ssoBeginPath);
    case 1: return emit(op, d, 30, points({0.4f, -9.8f, 0.4f, -7.6f}));
    case 2: return emit(op, d, 48, points({0.4f, -5.9f, 2.2f, -5.2f, 3.6f, -4.9f}));
    case 3: return emit(op, d, 36, points({6.4f, -4.9f}));
    case 4: return emit(op, d, 51, points({7.8f, -5.2f, 9.6f, -5.9f, 9.6f, -7.6f, 9.6f, -8.6f, 9.6f, -9.8f, 9.6f, -9.8f}));
    case 5: return emit(op, d, ssoEndPath);
    case 6: return emit(op, d, vline(2.4f, -7.6f, -9.8f));
    case 7: return emit(op, d, vline(7.6f, -7.6f, -9.8f));
    case 8: return emit(op, d, ssoFillB);
    case 9: return emit(op, d, 74, rect(2.7289f, -0.0501f, 7.5f, -4.7097f));
    case 10: return emit(op, d, ssoFillA);
    case 11: return emit(op, d, 45, points({3.3f, -2.6f, 3.3f, -4.0f, 4.1f, -5.4f, 5.1f, -5.4f, 6.1f, -5.4f, 6.9f, -4.0f,
                                            6.9f, -2.6f, 5.6f, -2.8f, 4.6f, -2.0f, 3.3f, -2.6f}));
    default: return false;
    }
}

bool sym1252(int32_t i, int32_t& op, const void*& d) {
    float e = 1.4f * hw();
    switch (i) {
    case -1: return answer(d, size(7.5f, 5));
    case -2: return answer(d, name("Receive Task"));
    case -4: return answer(d, kindRecord(sokBox));
    default: return i >= 0 && emitPart(op, d, envelope(i, e, -e, 7.5f - e, -(5 - e)));
    }
}

bool sym1253(int32_t i, int32_t& op, const void*& d) {
    switch (i) {
    case -1: return answer(d, size(7.5f, 5));
    case -2: return answer(d, name("Send Task"));
    case -4: return answer(d, kindRecord(sokBox));
    default: return i >= 0 && emitPart(op, d, filledEnvelope(i, 0, 0, 7.5f, -5));
    }
}

Sop dataPage(float i) { return {33, points({i, -i, i, -(7.5f - i), 6 - i, -(7.5f - i), 6 - i, -1.8f, 3.9f, -i})}; }

bool sym1254(int32_t i, int32_t& op, const void*& d) {
    float e = 1.4f * hw();
    switch (i) {
    case -1: return answer(d, size(6, 7.5f));
    case -2: return answer(d, name("Data Object"));
    case -4: return answer(d, kindRecord(sokPolygon, dataPage(0).data));
    case 0: return emit(op, d, ssoPenWidth, penWidth(1.4f * lw()));
    case 1: return emit(op, d, dataPage(e));
    case 2: return emit(op, d, 31, points({3.9f, -e, 3.9f, -1.8f, 6 - e, -1.8f}));
    default: return false;
    }
}

// A rim of the data store: the front half of an ellipse across the cylinder at height y.
Sop storeRim(float y) {
    return {43, points({0.05f, y, 0.05f, y - 1.6f, 9.95f, y - 1.6f, 9.95f, y})};
}

bool sym1255(int32_t i, int32_t& op, const void*& d) {
    switch (i) {
    case -1: return answer(d, squareSize(10));
    case -2: return answer(d, name("Data Store"));
    case -4: return answer(d, kindRecord(sokNone));
    case 0: return emit(op, d, ssoPenWidth, penWidth(1.4f * lw()));
    case 1:
        return emit(op, d, 45, points({0.05f, -1.2f, 0.05f, 0.4f, 9.95f, 0.4f, 9.95f, -1.2f,  // the top, back
                                       9.95f, -1.2f, 9.95f, -8.8f, 9.95f, -8.8f,              // the right side
                                       9.95f, -10.4f, 0.05f, -10.4f, 0.05f, -8.8f,            // the bottom
                                       0.05f, -8.8f, 0.05f, -1.2f, 0.05f, -1.2f}));
    case 2: return emit(op, d, storeRim(-1.2f));
    case 3: return emit(op, d, storeRim(-2.2f));
    case 4: return emit(op, d, ssoPenWidth, penWidth(lw()));
    case 5: return emit(op, d, storeRim(-3.2f));
    default: return false;
    }
}

// ---------------------------------------------------------------- the id table

struct TprocEntry {
    int32_t id;
    TstdSymProc proc;
};

// Ascending by id.
const TprocEntry procTable[] = {
    {0, symCircle}, {1, symRectangle}, {2, symRhombus}, {3, symTriangle}, {4, symPentagon}, {5, symHexagon},
    {998, symTest}, {999, symFallback}, {1000, sym1000}, {1001, sym1001}, {1002, sym1002}, {1003, sym1003},
    {1004, sym1004}, {1005, sym1005}, {1050, sym1050}, {1051, sym1051}, {1052, sym1052}, {1053, sym1053},
    {1054, sym1054}, {1055, sym1055}, {1100, sym1100}, {1101, sym1101}, {1102, sym1102}, {1103, sym1103},
    {1104, sym1104}, {1105, sym1105}, {1106, sym1106}, {1107, sym1107}, {1108, sym1108}, {1200, sym1200},
    {1201, sym1201}, {1202, sym1202}, {1203, sym1203}, {1204, sym1204}, {1205, sym1205}, {1250, sym1250},
    {1251, sym1251}, {1252, sym1252}, {1253, sym1253}, {1254, sym1254}, {1255, sym1255}, {3000, sym3000},
    {3001, sym3001}, {3002, sym3002}, {3003, sym3003}, {3004, sym3004}, {3100, sym3100}, {3101, sym3101},
    {3102, sym3102}, {3103, sym3103}, {3104, sym3104}, {3105, sym3105}, {3106, sym3106}, {3107, sym3107},
    {3108, sym3108}, {3200, sym3200}, {3201, sym3201}, {3202, sym3202}, {3203, sym3203}, {3204, sym3204},
    {3205, sym3205}, {3206, sym3206}, {3300, sym3300}, {3301, sym3301}, {3302, sym3302}, {3303, sym3303},
    {3304, sym3304}, {3305, sym3305}, {3400, sym3400}, {3401, sym3401}, {3402, sym3402}, {3403, sym3403},
    {3500, sym3500}, {3600, sym3600}, {3601, sym3601}, {3602, sym3602}, {3603, sym3603}, {3604, sym3604},
    {3605, sym3605}, {3606, sym3606}, {3607, sym3607}, {3608, sym3608}, {3800, sym3800}, {3801, sym3801},
    {3802, sym3802}, {4000, sym4000}, {4001, sym4001}, {4200, sym4200}, {4201, sym4201}, {4400, sym4400},
    {4401, sym4401}, {4402, sym4402}, {4403, sym4403}, {4404, sym4404}, {4600, sym4600}, {4601, sym4601},
    {4602, sym4602}, {4603, sym4603}, {4604, sym4604}, {4605, sym4605}, {4606, sym4606}, {4607, sym4607},
    {4608, sym4608}, {4609, sym4609}, {4801, sym4801}, {4802, sym4802}, {4806, sym4806}, {4807, sym4807},
    {4808, sym4808}, {4809, sym4809}, {4810, sym4810}, {4830, sym4830}, {4831, sym4831}, {4832, sym4832},
    {5000, sym5000}, {5001, sym5001}, {5002, sym5002}, {5003, sym5003}, {5004, sym5004}, {5005, sym5005},
    {5006, sym5006}, {5007, sym5007}, {5008, sym5008}, {5200, sym5200}, {5300, sym5300}, {5301, sym5301},
    {5302, sym5302}, {5303, sym5303}, {5304, sym5304}, {5600, sym5600}, {5601, sym5601}, {5602, sym5602},
    {5603, sym5603}, {5604, sym5604}, {5605, sym5605}, {5606, sym5606}, {10000, symDoor}, {10001, symWindow},
};
constexpr int32_t procTableSize = int32_t(sizeof(procTable) / sizeof(procTable[0]));

}  // namespace

// ---------------------------------------------------------------- state

const TstdSymState& stdSymState() { return sharedState; }

void stdSymSetLineWidth(float width) {
    sharedState.lineWidth = width;
    sharedState.halfLineWidth = width / 2;
}

void stdSymSetStretch(double stretch) { sharedState.stretch = stretch; }

void stdSymSetFontSize(float size) { sharedState.fontSize = size; }

void stdSymResetState() { sharedState = TstdSymState{}; }

// ---------------------------------------------------------------- lookups

int32_t stdSymLibraryCount() { return int32_t(libraries().size()); }

bool stdSymLibraryValid(int32_t library) { return library >= 0 && library < stdSymLibraryCount(); }

bool stdSymGroupValid(int32_t library, int32_t group) {
    return stdSymLibraryValid(library) && group >= 0 && group < stdSymGroupCount(library);
}

std::string stdSymLibraryCaption(int32_t library) {
    return stdSymLibraryValid(library) ? libraries()[size_t(library)]->caption : std::string();
}

int32_t stdSymGroupCount(int32_t library) {
    return stdSymLibraryValid(library) ? int32_t(libraries()[size_t(library)]->groups.size()) : 0;
}

std::string stdSymGroupCaption(int32_t library, int32_t group) {
    const TsymGrp* g = groupAt(library, group);
    return g ? g->caption : std::string();
}

int32_t stdSymGroupSize(int32_t library, int32_t group) {
    const TsymGrp* g = groupAt(library, group);
    return g ? int32_t(g->members.size()) : 0;
}

int32_t stdSymIdAt(int32_t library, int32_t group, int32_t member) {
    const TsymGrp* g = groupAt(library, group);
    if (!g || member < 0 || member >= int32_t(g->members.size())) return -1;
    int32_t id = g->members[size_t(member)];
    return hasStdSymProc(id) ? id : stdSymFallbackId;
}

bool stdSymFind(int32_t id, int32_t& library, int32_t& group, int32_t& member) {
    for (const auto& lib : libraries()) {
        for (const auto& g : lib->groups) {
            int32_t m = g->find(id);
            if (m >= 0) {
                library = lib->index;
                group = g->index;
                member = m;
                return true;
            }
        }
    }
    return false;
}

TstdSymProc stdSymDrawProc(int32_t id) {
    auto end = procTable + procTableSize;
    auto it = std::lower_bound(procTable, end, id, [](const TprocEntry& e, int32_t v) { return e.id < v; });
    return it != end && it->id == id ? it->proc : nullptr;
}

bool stdSymProcOf(int32_t id, TstdSymProc& proc) {
    proc = stdSymDrawProc(id);
    return proc != nullptr;
}

bool hasStdSymProc(int32_t id) { return stdSymDrawProc(id) != nullptr; }

int32_t stdSymProcCount() { return procTableSize; }

int32_t stdSymProcIdAt(int32_t index) {
    return index >= 0 && index < procTableSize ? procTable[index].id : -1;
}

}  // namespace trevix
