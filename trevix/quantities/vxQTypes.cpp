#include "trevix/quantities/vxQTypes.h"

#include <cmath>

namespace trevix {

namespace {

struct QTypeRow {
    uint16_t code;
    const char* name;
    // L, M, T, I, Θ, N, J, $
    int8_t dims[8];
};

// clang-format off
constexpr QTypeRow qTypeTable[] = {
    {8, "Time", {0, 0, 1, 0, 0, 0, 0, 0}},
    {9, "Date Time", {0, 0, 1, 0, 0, 0, 0, 0}},
    {10, "Length", {1, 0, 0, 0, 0, 0, 0, 0}},
    {11, "Mass", {0, 1, 0, 0, 0, 0, 0, 0}},
    {12, "Electric Current", {0, 0, 0, 1, 0, 0, 0, 0}},
    {13, "Temperature", {0, 0, 0, 0, 1, 0, 0, 0}},
    {14, "Luminous Intensity", {0, 0, 0, 0, 0, 0, 1, 0}},
    {15, "Amount of Substance", {0, 0, 0, 0, 0, 1, 0, 0}},
    {16, "Money", {0, 0, 0, 0, 0, 0, 0, 1}},
    {17, "Decimal fraction (symbolic)", {0, 0, 0, 0, 0, 0, 0, 0}},
    {18, "Ratio of Q samples", {0, 0, 0, 0, 0, 0, 0, 0}},
    {20, "Frequency", {0, 0, -1, 0, 0, 0, 0, 0}},
    {21, "Area", {2, 0, 0, 0, 0, 0, 0, 0}},
    {22, "Volume", {3, 0, 0, 0, 0, 0, 0, 0}},
    {23, "Velocity", {1, 0, -1, 0, 0, 0, 0, 0}},
    {24, "Acceleration", {1, 0, -2, 0, 0, 0, 0, 0}},
    {25, "Angle", {0, 0, 0, 0, 0, 0, 0, 0}},
    {26, "Angular Velocity", {0, 0, -1, 0, 0, 0, 0, 0}},
    {27, "Angular Acceleration", {0, 0, -2, 0, 0, 0, 0, 0}},
    {28, "Solid Angle", {0, 0, 0, 0, 0, 0, 0, 0}},
    {30, "Moment of Inertia", {2, 1, 0, 0, 0, 0, 0, 0}},
    {31, "Force", {1, 1, -2, 0, 0, 0, 0, 0}},
    {32, "Momentum", {1, 1, -1, 0, 0, 0, 0, 0}},
    {33, "Angular Momentum", {2, 1, -1, 0, 0, 0, 0, 0}},
    {34, "Spin", {2, 1, -1, 0, 0, 0, 0, 0}},
    {35, "Pressure", {-1, 1, -2, 0, 0, 0, 0, 0}},
    {36, "Stress", {-1, 1, -2, 0, 0, 0, 0, 0}},
    {37, "Dynamic Viscosity", {-1, 1, -1, 0, 0, 0, 0, 0}},
    {38, "Kinematic Viscosity", {2, 0, -1, 0, 0, 0, 0, 0}},
    {39, "Torque", {2, 1, -2, 0, 0, 0, 0, 0}},
    {40, "Work", {2, 1, -2, 0, 0, 0, 0, 0}},
    {41, "Energy", {2, 1, -2, 0, 0, 0, 0, 0}},
    {42, "Specific Energy", {2, 0, -2, 0, 0, 0, 0, 0}},
    {43, "Energy Density", {-1, 1, -2, 0, 0, 0, 0, 0}},
    {44, "Entropy", {2, 1, -2, 0, -1, 0, 0, 0}},
    {45, "Specific Entropy", {2, 0, -2, 0, -1, 0, 0, 0}},
    {46, "Heat Capacity", {2, 1, -2, 0, -1, 0, 0, 0}},
    {47, "Specific Heat Capacity", {2, 0, -2, 0, -1, 0, 0, 0}},
    {48, "Surface Tension", {0, 1, -2, 0, 0, 0, 0, 0}},
    {49, "Power", {2, 1, -3, 0, 0, 0, 0, 0}},
    {50, "Heat Flux Density", {0, 1, -3, 0, 0, 0, 0, 0}},
    {51, "Thermal Conductivity", {1, 1, -3, 0, -1, 0, 0, 0}},
    {52, "Thermal Resistivity", {-1, -1, 3, 0, 1, 0, 0, 0}},
    {53, "Thermal Conductance", {2, 1, -3, 0, -1, 0, 0, 0}},
    {54, "Thermal Resistance", {-2, -1, 3, 0, 1, 0, 0, 0}},
    {55, "Linear Density", {-1, 1, 0, 0, 0, 0, 0, 0}},
    {56, "Area Density", {-2, 1, 0, 0, 0, 0, 0, 0}},
    {57, "Mass Density", {-3, 1, 0, 0, 0, 0, 0, 0}},
    {58, "Specific Volume", {3, -1, 0, 0, 0, 0, 0, 0}},
    {59, "Amount Concentration", {-3, 0, 0, 0, 0, 1, 0, 0}},
    {60, "Molar Volume", {3, 0, 0, 0, 0, -1, 0, 0}},
    {61, "Molality", {0, -1, 0, 0, 0, 1, 0, 0}},
    {62, "Molar Mass", {0, 1, 0, 0, 0, -1, 0, 0}},
    {63, "Molar Energy", {2, 1, -2, 0, 0, -1, 0, 0}},
    {64, "Chemical Potential", {2, 1, -2, 0, 0, -1, 0, 0}},
    {65, "Molar Entropy", {2, 1, -2, 0, -1, -1, 0, 0}},
    {66, "Molar Heat Capacity", {2, 1, -2, 0, -1, -1, 0, 0}},
    {67, "Catalytic Activity", {0, 0, -1, 0, 0, 1, 0, 0}},
    {68, "Catalytic Activity Concentration", {-3, 0, -1, 0, 0, 1, 0, 0}},
    {69, "Reaction Rate", {-3, 0, -1, 0, 0, 1, 0, 0}},
    {70, "Magnetic Field Strength", {-1, 0, 0, 1, 0, 0, 0, 0}},
    {71, "Electric Current Density", {-2, 0, 0, 1, 0, 0, 0, 0}},
    {72, "Electric Charge", {0, 0, 1, 1, 0, 0, 0, 0}},
    {73, "Electric Displacement", {-2, 0, 1, 1, 0, 0, 0, 0}},
    {74, "Electric Charge Density", {-3, 0, 1, 1, 0, 0, 0, 0}},
    {75, "Electric Capacitance", {-2, -1, 4, 2, 0, 0, 0, 0}},
    {76, "Electric Permittivity", {-3, -1, 4, 2, 0, 0, 0, 0}},
    {77, "Electric Resistance", {2, 1, -3, -2, 0, 0, 0, 0}},
    {78, "Electric Impedance", {2, 1, -3, -2, 0, 0, 0, 0}},
    {79, "Electric Voltage", {2, 1, -3, -1, 0, 0, 0, 0}},
    {80, "Electric Field Strength", {1, 1, -3, -1, 0, 0, 0, 0}},
    {81, "Electric Conductance", {-2, -1, 3, 2, 0, 0, 0, 0}},
    {82, "Magnetic Flux", {2, 1, -2, -1, 0, 0, 0, 0}},
    {83, "Magnetic Flux Density", {0, 1, -2, -1, 0, 0, 0, 0}},
    {84, "Electric Inductance", {2, 1, -2, -2, 0, 0, 0, 0}},
    {85, "Permeability", {1, 1, -2, -2, 0, 0, 0, 0}},
    {86, "Wave Length", {1, 0, 0, 0, 0, 0, 0, 0}},
    {87, "Radiant Energy", {2, 1, -2, 0, 0, 0, 0, 0}},
    {88, "Spectral Radiant Energy by WL", {1, 1, -2, 0, 0, 0, 0, 0}},
    {89, "Spectral Radiant Energy by F", {2, 1, -1, 0, 0, 0, 0, 0}},
    {90, "Radiant Flux", {2, 1, -3, 0, 0, 0, 0, 0}},
    {91, "Spectral Radiant Flux by WL", {1, 1, -3, 0, 0, 0, 0, 0}},
    {92, "Spectral Radiant Flux by F", {2, 1, -2, 0, 0, 0, 0, 0}},
    {93, "Irradiance", {0, 1, -3, 0, 0, 0, 0, 0}},
    {94, "Spectral Irradiance by WL", {-1, 1, -3, 0, 0, 0, 0, 0}},
    {95, "Spectral Irradiance by F", {0, 1, -2, 0, 0, 0, 0, 0}},
    {96, "Radiant Exitance", {0, 1, -3, 0, 0, 0, 0, 0}},
    {97, "Spectral Radiant Exitance by WL", {-1, 1, -3, 0, 0, 0, 0, 0}},
    {98, "Spectral Radiant Exitance by F", {0, 1, -2, 0, 0, 0, 0, 0}},
    {99, "Radiant Intensity", {2, 1, -3, 0, 0, 0, 0, 0}},
    {100, "Spectral Radiant Intensity by WL", {1, 1, -3, 0, 0, 0, 0, 0}},
    {101, "Spectral Radiant Intensity by F", {2, 1, -2, 0, 0, 0, 0, 0}},
    {102, "Radiance", {0, 1, -3, 0, 0, 0, 0, 0}},
    {103, "Spectral Radiance by WL", {-1, 1, -3, 0, 0, 0, 0, 0}},
    {104, "Spectral Radiance by F", {0, 1, -2, 0, 0, 0, 0, 0}},
    {105, "Luminous Energy", {0, 0, 1, 0, 0, 0, 1, 0}},
    {106, "Luminous Flux", {0, 0, 0, 0, 0, 0, 1, 0}},
    {107, "Illuminance", {-2, 0, 0, 0, 0, 0, 1, 0}},
    {108, "Luminous Exitance", {-2, 0, 0, 0, 0, 0, 1, 0}},
    {109, "Luminance", {-2, 0, 0, 0, 0, 0, 1, 0}},
    {110, "Luminous Efficacy", {-2, -1, 3, 0, 0, 0, 1, 0}},
    {111, "Activity of a Radionuclide", {0, 0, -1, 0, 0, 0, 0, 0}},
    {112, "Absorbed Dose", {2, 0, -2, 0, 0, 0, 0, 0}},
    {113, "Absorbed Dose Rate", {2, 0, -3, 0, 0, 0, 0, 0}},
    {114, "Dose Equivalent", {2, 0, -2, 0, 0, 0, 0, 0}},
    {115, "Money/Energy", {-2, -1, 2, 0, 0, 0, 0, 1}},
    {116, "Money/Power", {-2, -1, 3, 0, 0, 0, 0, 1}},
    {117, "Thermal Conductance of (m2*D) tile", {0, 1, -3, 0, -1, 0, 0, 0}},
    {118, "Thermal Resistance of (m2*D) layer", {0, -1, 3, 0, 1, 0, 0, 0}},
    {119, "Energy/Area", {0, 1, -2, 0, 0, 0, 0, 0}},
    {120, "Mass/Energy", {-2, 0, 2, 0, 0, 0, 0, 0}},
    {121, "Power/Time", {2, 1, -4, 0, 0, 0, 0, 0}},
};
// clang-format on

const QTypeRow* rowOf(uint16_t code) {
    if (code < qt::FirstNamed || code > qt::LastNamed) return nullptr;
    // The table is sorted; codes 19 and 29 are gaps.
    for (const QTypeRow& r : qTypeTable)
        if (r.code == code) return &r;
    return nullptr;
}

bool listHas(const TsubZooms* list, uint16_t code) {
    if (!list) return false;
    for (const TsubZoom& z : *list)
        if (uint16_t(z.qtype) == code) return true;
    return false;
}

}  // namespace

std::string qTypeName(uint16_t code) {
    switch (code) {
        case qt::Text: return "Text";
        case qt::Number: return "Number";
        case qt::NamelessCompound: return "Nameless Compound";
        default: break;
    }
    const QTypeRow* r = rowOf(code);
    return r ? r->name : std::string();
}

void qTypeDims(uint16_t code, TqDims& dims) {
    dimsClear(dims);
    if (const QTypeRow* r = rowOf(code))
        for (int i = 0; i < 8; ++i) dims[i + 1] = r->dims[i];
}

void dimsClear(TqDims& dims) { dims.fill(0.0); }

bool dimsIsNonZero(const TqDims& dims) {
    for (int i = 1; i <= 8; ++i)
        if (dims[i] != 0.0) return true;  // NaN compares unequal to 0 as well
    return false;
}

bool dimsIsZero(const TqDims& dims) { return !dimsIsNonZero(dims); }

bool dimsEqual(const TqDims& a, const TqDims& b) {
    for (int i = 1; i <= 8; ++i)
        if (!(a[i] == b[i])) return false;
    return true;
}

bool dimsMatchQType(const TqDims& dims, uint16_t code) {
    TqDims d;
    qTypeDims(code, d);
    return dimsEqual(dims, d);
}

double snapToInteger(double x) {
    if (!std::isfinite(x) || x == 0.0) return x;
    double r = std::nearbyint(x);  // round-to-nearest mode: halves go to even
    if (r != x && std::fabs(r - x) < 1e-9) return r;
    return x;
}

bool isNumberQType(uint16_t code) { return code > 1; }

bool hasUnitQType(uint16_t code) {
    return isNumberQType(code) && code != 2 && code != 4 && code != qt::Number && code != qt::PlainNumeric;
}

uint16_t plainNumberQType(uint16_t code) {
    if (!hasUnitQType(code)) return code;
    if (code == 3) return 2;
    if (code == 5) return 4;
    return qt::Number;
}

bool isAngleQType(uint16_t code) { return code == qt::Angle || code == qt::SolidAngle; }

bool isRatioOrAngleQType(uint16_t code) {
    return code == qt::DecimalFraction || code == qt::RatioOfSamples || isAngleQType(code);
}

bool isDimensionedQType(uint16_t code) { return hasUnitQType(code) && !isRatioOrAngleQType(code); }

bool carriesOwnUnitQType(uint16_t code) { return code == 3 || code == 5 || code == qt::NamelessCompound; }

bool baseIndexOfQType(uint16_t code, int& index) {
    switch (code) {
        case qt::Time:
        case qt::DateTime: index = dimTime; return true;
        case qt::Length: index = dimLength; return true;
        case qt::Mass: index = dimMass; return true;
        case qt::ElectricCurrent: index = dimCurrent; return true;
        case qt::Temperature: index = dimTemperature; return true;
        case qt::LuminousIntensity: index = dimLuminous; return true;
        case qt::AmountOfSubstance: index = dimAmount; return true;
        case qt::Money: index = dimMoney; return true;
        default: return false;
    }
}

bool isBaseQType(uint16_t code) {
    int i;
    return baseIndexOfQType(code, i);
}

bool isBaseOrRatioQType(uint16_t code) { return isRatioOrAngleQType(code) || isBaseQType(code); }

bool isDerivedQType(uint16_t code) { return hasUnitQType(code) && !isBaseQType(code); }

uint16_t qTypeOfBaseIndex(int index) {
    static constexpr uint16_t codes[9] = {qt::Number,
                                          qt::Length,
                                          qt::Mass,
                                          qt::Time,
                                          qt::ElectricCurrent,
                                          qt::Temperature,
                                          qt::AmountOfSubstance,
                                          qt::LuminousIntensity,
                                          qt::Money};
    return index >= 0 && index <= 8 ? codes[index] : 0;
}

bool sameDimension(uint16_t a, uint16_t b) {
    if (carriesOwnUnitQType(a) || carriesOwnUnitQType(b)) return false;
    if (a < 7 || b < 7) return a == b;
    TqDims da, db;
    qTypeDims(a, da);
    qTypeDims(b, db);
    return dimsEqual(da, db);
}

bool isLitreUnit(uint16_t code, int unitIndex) { return (code == qt::Length || code == qt::Volume) && unitIndex >= 60; }

bool isLitreTerm(uint8_t termKind, int32_t unitCode) { return termKind == 2 && std::abs(unitCode % 100) >= 60; }

uint16_t firstQTypeWithDims(const TqDims& dims) {
    for (const QTypeRow& r : qTypeTable) {
        bool eq = true;
        for (int i = 0; i < 8 && eq; ++i) eq = dims[i + 1] == double(r.dims[i]);
        if (eq) return r.code;
    }
    return 0;
}

void refineQType(TfindBeVts& v) {
    const TsubZooms* l = v.list;
    const uint16_t ak = v.angleKind;
    uint16_t r = v.candidate;
    switch (v.candidate) {
        case 10:
        case 86: r = 10; break;
        case 14:
        case 106: r = ak == 28 ? 106 : 14; break;
        case 20:
        case 26:
        case 111: r = listHas(l, 111) ? 111 : ak == 25 ? 26 : 20; break;
        case 31:
        case 88: r = listHas(l, 41) || listHas(l, 49) ? 88 : 31; break;
        case 33:
        case 34:
        case 89: r = listHas(l, 41) && listHas(l, 20) ? 89 : 33; break;
        case 35:
        case 36:
        case 43: r = listHas(l, 41) || listHas(l, 49) ? 43 : 35; break;
        case 39:
        case 40:
        case 41:
        case 87:
        case 92:
        case 101:
            if (listHas(l, 20))
                r = ak == 28 ? 101 : 92;
            else
                r = ak == 25 ? 39 : 41;
            break;
        case 42:
        case 112:
        case 114: r = listHas(l, 112) ? 112 : listHas(l, 114) ? 114 : 42; break;
        case 44:
        case 46: r = 44; break;
        case 45:
        case 47: r = 45; break;
        case 48:
        case 95:
        case 98:
        case 104:
        case 119:
            if (listHas(l, 20))
                r = ak == 28 ? 104 : 95;
            else
                r = listHas(l, 31) ? 48 : 119;
            break;
        case 49:
        case 90:
        case 99: r = ak == 28 ? 99 : 49; break;
        case 50:
        case 93:
        case 96:
        case 102: r = ak == 28 ? 102 : 50; break;
        case 63:
        case 64: r = 63; break;
        case 65:
        case 66: r = 65; break;
        case 68:
        case 69: r = 69; break;
        case 91:
        case 100: r = ak == 28 ? 100 : 91; break;
        case 94:
        case 97:
        case 103: r = ak == 28 ? 103 : 94; break;
        case 107:
        case 108:
        case 109:
            if (listHas(l, 107))
                r = 107;
            else if (listHas(l, 106))
                r = listHas(l, 28) ? 109 : 107;
            else
                r = ak == 28 ? 107 : 109;
            break;
        default: break;
    }
    v.result = r;
}

}  // namespace trevix
