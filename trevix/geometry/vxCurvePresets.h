// The curve parameters of a connector's end and their presets. A connector drawn as a curve
// keeps one record for each end; the record has a group of values for each of the three curve
// shapes the connector offers, and each group steps through a fixed list of presets.
#pragma once

#include <array>
#include <cstdint>

namespace trevix {

#pragma pack(push, 1)
struct TwrCurveParams {
    float ratio0 = 0;  // group 0: proportion (0 .. 0.5)
    float angle0 = 0;  // group 0: radians (0 .. pi/2)
    float ratio1 = 0;  // group 1: proportion, times 1.5 in the raw form
    float angle1 = 0;  // group 1: radians, or the bare preset value in the raw form
    bool raw1 = false;  // group 1 is in its raw form
    float length2 = 0;  // group 2, mode 0: length in world units
    float angle2 = 0;  // group 2, mode 1: radians
    uint8_t mode2 = 0;  // 0 length, 1 angle
};
#pragma pack(pop)
static_assert(sizeof(TwrCurveParams) == 26);

// A connector's start and end records, one after the other.
using TwrCurveParamPair = std::array<TwrCurveParams, 2>;

// Sets the group's values to preset k; false (the record unchanged) when the group has no
// preset k. Group 2 in length mode has a preset for every k; in a mode other than 0 and 1 it
// changes nothing and answers true.
bool applyCurvePreset(TwrCurveParams& r, int32_t group, int32_t k);
// The first preset 0..last that gives the group's current values (within 0.001), or -1.
int32_t curvePresetIndex(const TwrCurveParams& r, int32_t group, int32_t last);
// The group's values agree within 0.001 (group 1 also in its form; group 2's mode is not
// compared). False for other groups.
bool curveGroupsEqual(const TwrCurveParams& a, const TwrCurveParams& b, int32_t group);
// One of the group's two values is below 1e-7 in size; true for groups other than 0..2.
bool curveGroupHasZero(const TwrCurveParams& r, int32_t group);
// Some group 0..2 other than the given one has a zero value.
bool curveParamsHaveZeroOther(const TwrCurveParams& r, int32_t group);
bool curveParamPairHasZeroOther(const TwrCurveParamPair& pair, int32_t group);
void clearCurveParams(TwrCurveParams& r);
void swapCurveParamPair(TwrCurveParamPair& pair);
// Switches group 1 between its two forms, moving two presets up when the raw form is switched
// on and two down when it is switched off (as far as the presets allow).
void toggleCurveGroup1Scaling(TwrCurveParams& r);
// Mode 0 becomes 1 and 1 becomes 0; other values stay.
void toggleCurveGroup2Mode(TwrCurveParams& r);

}  // namespace trevix
