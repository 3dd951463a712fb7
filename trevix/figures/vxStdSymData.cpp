#include "trevix/figures/vxStdSymData.h"

#include "trevix/foundation/vxTypes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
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
    std::initializer_list<int32_t> members;  // a pair {a, -b} stands for the range a..b
};

std::vector<int32_t> expandMembers(std::initializer_list<int32_t> spec) {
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

Sop circ(float l, float t, float r, float b) { return {73, insetRect(l, t, r, b)}; }
Sop box(float l, float t, float r, float b) { return {67, insetRect(l, t, r, b)}; }
Sop font8() { return {ssoFontSize, fontSize(8)}; }
Sop penAtLeast02() { return {ssoPenWidth, penWidthAtLeast(0.2f)}; }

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
    {0, symCircle},     {1, symRectangle},  {2, symRhombus},    {3, symTriangle},   {4, symPentagon},
    {5, symHexagon},    {998, symTest},     {999, symFallback}, {1000, sym1000},    {1001, sym1001},
    {1002, sym1002},    {1003, sym1003},    {1004, sym1004},    {1005, sym1005},    {1050, sym1050},
    {1051, sym1051},    {1052, sym1052},    {1053, sym1053},    {1054, sym1054},    {1055, sym1055},
    {1100, sym1100},    {1101, sym1101},    {1102, sym1102},    {1103, sym1103},    {1104, sym1104},
    {1105, sym1105},    {1106, sym1106},    {1107, sym1107},    {1108, sym1108},    {1200, sym1200},
    {1201, sym1201},    {1202, sym1202},    {1203, sym1203},    {1204, sym1204},    {1205, sym1205},
    {1250, sym1250},    {1251, sym1251},    {1252, sym1252},    {1253, sym1253},    {1254, sym1254},
    {1255, sym1255},    {3103, sym3103},    {3107, sym3107},
    {3108, sym3108},    {3205, sym3205},    {3206, sym3206},    {4400, sym4400},    {4401, sym4401},
    {4402, sym4402},    {4403, sym4403},    {4404, sym4404},    {4830, sym4830},    {4831, sym4831},
    {10000, symDoor},   {10001, symWindow},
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
