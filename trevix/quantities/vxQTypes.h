// Quantity types: the 16-bit codes that say what a value measures, their names, their dimension
// vectors and the rules that pick a type among codes of equal dimension.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace trevix {

// Dimension exponents. Slot 0 (the dimensionless factor) is ignored by every comparison; slots 1..8
// are length, mass, time, electric current, temperature, amount of substance, luminous intensity
// and money.
using TqDims = std::array<double, 9>;

// Base indexes (slots of a TqDims and dimensions of a Tfnu).
enum : int {
    dimFactor = 0,
    dimLength = 1,
    dimMass = 2,
    dimTime = 3,
    dimCurrent = 4,
    dimTemperature = 5,
    dimAmount = 6,
    dimLuminous = 7,
    dimMoney = 8,
};

// The quantity-type codes the module refers to by name.
namespace qt {
constexpr uint16_t Text = 0;
constexpr uint16_t Number = 6;
constexpr uint16_t NamelessCompound = 7;
constexpr uint16_t Time = 8;
constexpr uint16_t DateTime = 9;
constexpr uint16_t Length = 10;
constexpr uint16_t Mass = 11;
constexpr uint16_t ElectricCurrent = 12;
constexpr uint16_t Temperature = 13;
constexpr uint16_t LuminousIntensity = 14;
constexpr uint16_t AmountOfSubstance = 15;
constexpr uint16_t Money = 16;
constexpr uint16_t DecimalFraction = 17;
constexpr uint16_t RatioOfSamples = 18;
constexpr uint16_t Frequency = 20;
constexpr uint16_t Area = 21;
constexpr uint16_t Volume = 22;
constexpr uint16_t Velocity = 23;
constexpr uint16_t Acceleration = 24;
constexpr uint16_t Angle = 25;
constexpr uint16_t AngularVelocity = 26;
constexpr uint16_t SolidAngle = 28;
constexpr uint16_t Force = 31;
constexpr uint16_t Momentum = 32;
constexpr uint16_t AngularMomentum = 33;
constexpr uint16_t Spin = 34;
constexpr uint16_t Pressure = 35;
constexpr uint16_t Stress = 36;
constexpr uint16_t DynamicViscosity = 37;
constexpr uint16_t Torque = 39;
constexpr uint16_t Work = 40;
constexpr uint16_t Energy = 41;
constexpr uint16_t SpecificEnergy = 42;
constexpr uint16_t Power = 49;
constexpr uint16_t CatalyticActivity = 67;
constexpr uint16_t ElectricCharge = 72;
constexpr uint16_t ElectricCapacitance = 75;
constexpr uint16_t ElectricResistance = 77;
constexpr uint16_t ElectricVoltage = 79;
constexpr uint16_t ElectricConductance = 81;
constexpr uint16_t MagneticFlux = 82;
constexpr uint16_t MagneticFluxDensity = 83;
constexpr uint16_t ElectricInductance = 84;
constexpr uint16_t WaveLength = 86;
constexpr uint16_t LuminousFlux = 106;
constexpr uint16_t Illuminance = 107;
constexpr uint16_t Luminance = 109;
constexpr uint16_t Activity = 111;
constexpr uint16_t AbsorbedDose = 112;
constexpr uint16_t DoseEquivalent = 114;
constexpr uint16_t MoneyPerEnergy = 115;
constexpr uint16_t MoneyPerPower = 116;
constexpr uint16_t MassPerEnergy = 120;
constexpr uint16_t PowerPerTime = 121;
constexpr uint16_t PlainNumeric = 60000;
constexpr uint16_t FirstNamed = 8;
constexpr uint16_t LastNamed = 121;
}  // namespace qt

// One display unit of a derived value: "where the unit holds a quantity of this type, write it as
// this sub-unit of that type". kind is 2 for every item the program makes; code is a kind-2 code
// (prefix × 100 + sub-unit index, negative with a negative prefix).
struct TsubZoom {
    int16_t qtype = 0;
    uint8_t kind = 2;
    int32_t code = 0;
    bool operator==(const TsubZoom&) const = default;
};
using TsubZooms = std::vector<TsubZoom>;

// Input and output of refineQType.
struct TfindBeVts {
    uint16_t candidate = 0;  // the lowest code with the unit's dimension
    uint16_t angleKind = 0;  // 25, 28 or another code: the angle type of the dimensionless term
    const TsubZooms* list = nullptr;  // the unit's display list (only the types are looked at)
    uint16_t result = 0;
};

// Names: empty for codes that have none.
std::string qTypeName(uint16_t code);
void qTypeDims(uint16_t code, TqDims& dims);

void dimsClear(TqDims& dims);
bool dimsIsNonZero(const TqDims& dims);
bool dimsIsZero(const TqDims& dims);
bool dimsEqual(const TqDims& a, const TqDims& b);
bool dimsMatchQType(const TqDims& dims, uint16_t code);

// Replaces a finite, non-whole value lying within 1e-9 of a whole number by that number.
double snapToInteger(double x);

bool isNumberQType(uint16_t code);
bool hasUnitQType(uint16_t code);
uint16_t plainNumberQType(uint16_t code);
bool isAngleQType(uint16_t code);
bool isRatioOrAngleQType(uint16_t code);
bool isDimensionedQType(uint16_t code);
bool carriesOwnUnitQType(uint16_t code);
bool baseIndexOfQType(uint16_t code, int& index);
bool isBaseQType(uint16_t code);
bool isBaseOrRatioQType(uint16_t code);
bool isDerivedQType(uint16_t code);
uint16_t qTypeOfBaseIndex(int index);
bool sameDimension(uint16_t a, uint16_t b);
bool isLitreUnit(uint16_t code, int unitIndex);
bool isLitreTerm(uint8_t termKind, int32_t unitCode);

// The lowest named code (8..121) whose vector equals dims, or 0 when none does.
uint16_t firstQTypeWithDims(const TqDims& dims);

void refineQType(TfindBeVts& v);

}  // namespace trevix
