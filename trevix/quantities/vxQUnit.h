// Tfnu: the number format and unit of a quantity value. A quantity value is an extended number in
// coherent SI units (money in its stored currency, temperatures in kelvin, date-times in universal
// seconds) together with a Tfnu that says what it measures, which unit it is shown in and how the
// number is written.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "trevix/quantities/vxQSymbols.h"
#include "trevix/quantities/vxQTypes.h"

namespace trevix {

class TvxFile;
struct TvnuText;

// Unit kinds of a dimension.
enum : uint8_t {
    ukNone = 0,  // only in the stream; read back as ukPrefix with code 0
    ukCalendar = 1,  // calendar time (Date Time)
    ukSubUnit = 2,  // prefix × 100 + sub-unit index
    ukPrefix = 4,  // SI unit with the decimal prefix power as code
    ukCurrency = 5,  // low word stored currency, high word shown currency (0: the same)
    ukFraction = 6,  // per cent, per mille, per ten thousand
    ukAngle = 7,  // angle type << 16 | unit index << 8 | prefix byte
    ukRatio = 8,  // ratio of samples (packed numerator and denominator units)
    ukTimeFactor = 10,  // decimal prefix << 16 | signed time sub-unit
};

// Display kinds.
enum : uint8_t { dkNone = 1, dkCode = 2, dkList = 9 };

// Codes of kind-2 units: prefix × 100 + index, negative with a negative prefix.
int32_t subUnitCode(int prefix, int index);
int subUnitPrefix(int32_t code);
int subUnitIndex(int32_t code);
// Codes of angle units.
int32_t angleCode(uint16_t angleType, int unitIndex, int prefix);
uint16_t angleCodeType(int32_t code);
int angleCodeIndex(int32_t code);
int angleCodePrefix(int32_t code);
// Codes of ratios of samples: the sample type and the two units. For litres the sub-units are
// litre unit indexes (60 + prefix place); otherwise prefixes are powers of ten.
struct TratioUnits {
    uint16_t sample = qt::Mass;
    bool litres = false;
    int numPrefix = 0, denPrefix = 0;  // powers of ten (not litres)
    int numSub = 0, denSub = 0;  // sub-unit indexes
};
int32_t ratioCode(const TratioUnits& r);
TratioUnits ratioUnits(int32_t code);
// 10^n as an extended, exact for the decimal prefixes.
long double pow10Prefix(int n);

#pragma pack(push, 1)
// The number format, 8 bytes.
struct TnumFormat {
    uint8_t mode = 0;  // low 4 bits exponent mode; 0x10 grouping; 0x20 extra byte; 0x40 E-auto range
    int16_t auxDigits = 0;
    int16_t fractionDigits = 0;
    uint8_t eAutoLow = 0;
    uint8_t eAutoHigh = 0;
    uint8_t extra = 0;
    bool operator==(const TnumFormat&) const = default;
};
// Time zone of a Date Time value: offset in minutes and the summer-time rule.
struct TzoneCode {
    int16_t offset = 0;
    uint8_t rule = 0;
    bool operator==(const TzoneCode&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(TnumFormat) == 8 && sizeof(TzoneCode) == 3);

constexpr uint8_t nfModeMask = 0x0F, nfGrouping = 0x10, nfExtra = 0x20, nfEAutoRange = 0x40;

// The unit of one dimension as written and converted.
struct TunitTerm {
    int family = 0;
    uint8_t kind = ukPrefix;
    int32_t code = 0;
    int16_t prefix = 0;
    int16_t symbolOffset = 0;  // 3 for a mass written with the gram symbol
    long double factor = 1;  // size of the unit without its prefix, in coherent units
    uint16_t angleKind = 0;
    uint16_t ratioQType = 0;
    TsymRef symbol = nullptr;
    TsymRef codeText = nullptr;
    double power = 0;
};

// One whole-unit choice of a quantity.
struct TaltUnit {
    uint8_t baseUnits = 0;
    uint16_t qtype = 0;
    uint8_t kind = dkNone;
    int32_t code = 0;
    TsubZooms subUnits;
    long double moneyFactor = 1;
    TsymRef moneySymbol = nullptr;
    int16_t prefix = 0;
    long double factor = 1;
    uint8_t unitIndex = 0;
    TsymRef symbol = nullptr;
};

// What the composite unit writer is given.
struct TsubUnitsSource {
    uint16_t qtype = 0;
    TsubZooms list;
    long double moneyFactor = 1;
    TsymRef moneySymbol = nullptr;
};

// A list of texts with a selection: the content of a drop-down.
struct TchoiceList {
    std::vector<std::u16string> items;
    int selected = -1;
};

// Parse results.
constexpr int32_t unitParseAccepted = 1;
enum : int { upeInvalidText = 0, upeInvalidChar = 1, upePower = 2, upeSameQType = 3 };
inline bool unitParseOk(int32_t r) { return (r & 0xFF) == 1; }
inline int unitParseErrorKind(int32_t r) { return (r >> 8) & 0xFF; }
inline char16_t unitParseChar(int32_t r) { return char16_t(uint32_t(r) >> 16); }
void unitParseMessage(int32_t result, std::string& text);
void unitParseMessageW(int32_t result, std::u16string& text);

class Tfnu {
public:
    static constexpr int dimCount = 9;
    static constexpr int maxFractionDigits = 18;

    // Construction.
    Tfnu();  // empty: Text, nothing set
    static std::unique_ptr<Tfnu> create();
    static std::unique_ptr<Tfnu> createNumber();
    static std::unique_ptr<Tfnu> createFromExponents(const TqDims& exponents);
    static std::unique_ptr<Tfnu> createForType(int16_t qtype);
    static std::unique_ptr<Tfnu> createMoney(int16_t currency);

    // Copying.
    std::unique_ptr<Tfnu> clone() const;
    void copyTo(Tfnu& target) const;
    void copyUnitsTo(Tfnu& target) const;

    // Stream form; withType false when the owner stores the type itself.
    void read(TvxFile& f, bool withType);
    void write(TvxFile& f, bool withType);

    // Type.
    uint16_t qtype();
    uint16_t rawQType() const { return qtype_; }
    bool typeStale() const { return typeStale_; }
    void setQTypeRaw(uint16_t t);
    void setQType(uint16_t t);
    void markExponentsChanged();
    void qtypeName(std::string& text);
    uint16_t findQTypeByExponents() const;

    // Special set-ups.
    void setLengthUnit(const std::string& name, uint8_t eMode, int16_t fractionDigits);
    void setDateTime(const TzoneCode& zone);
    bool zone(TzoneCode& z);
    bool setZone(const TzoneCode& z);

    // Number format.
    const TnumFormat& format() const { return format_; }
    void setFormat(const TnumFormat& f) { format_ = f; }
    int16_t auxDigits() const { return format_.auxDigits; }
    void setAuxDigits(int n);
    int16_t fractionDigits() const { return format_.fractionDigits; }
    int fractionDigitsOr(int dflt) const { return format_.fractionDigits < 0 ? dflt : format_.fractionDigits; }
    void setFractionDigits(int n);
    uint8_t eMode() const { return format_.mode & nfModeMask; }
    void setEMode(uint8_t m);
    void setEAutoRange(uint8_t low, uint8_t high);
    bool eAutoRange(uint8_t& low, uint8_t& high) const;
    bool grouping() const { return format_.mode & nfGrouping; }
    void setGrouping(bool on);
    void setExtraByte(uint8_t b);

    // Units.
    double exponent(int dim) const { return dim >= 0 && dim < dimCount ? exponents_[size_t(dim)] : 0.0; }
    const TqDims& exponents() const { return exponents_; }
    void setExponent(int dim, double value);
    double factorExponent() const { return exponents_[dimFactor]; }
    double lengthExponent() const { return exponents_[dimLength]; }
    double temperatureExponent() const { return exponents_[dimTemperature]; }
    double moneyExponent() const { return exponents_[dimMoney]; }
    uint8_t unitKind(int dim) const { return dim >= 0 && dim < dimCount ? kinds_[size_t(dim)] : 0; }
    int32_t unitCode(int dim) const { return dim >= 0 && dim < dimCount ? codes_[size_t(dim)] : 0; }
    void setUnit(int dim, uint8_t kind, int32_t code);
    void setCalendarUnit(int dim) { setUnit(dim, ukCalendar, 0); }
    void setPrefixUnit(int dim, int prefix) { setUnit(dim, ukPrefix, prefix); }
    void setSubUnit(int dim, int prefix, int index) { setUnit(dim, ukSubUnit, subUnitCode(prefix, index)); }
    void setUnitFromTerm(const TunitTerm& term);
    void clearUnits(bool markStale);
    int currencyId() const;

    // Flags.
    uint8_t flags() const { return flags_; }
    bool unitHidden() const { return flags_ & 1; }
    void setUnitHidden(bool on) { setFlag(1, on); }
    bool currencyAsSymbol() const { return flags_ & 2; }
    void setCurrencyAsSymbol(bool on) { setFlag(2, on); }
    int symbolStyle() const { return !(flags_ & 2) ? 0 : symbolVariant_ ? 2 : 1; }
    bool currencyFirst() const { return flags_ & 4; }
    void setCurrencyFirst(bool on) { setFlag(4, on); }
    bool moneyFirst();
    uint8_t symbolVariant() const { return symbolVariant_; }
    void setSymbolVariant(uint8_t v) { symbolVariant_ = v; }

    // Tests.
    int dimensionCount() const;
    void countSigns(int& positive, int& negative) const;
    bool isDimensionless() const;
    bool isRatioType();
    bool isPlainNumber();
    bool isTypedPlainNumber();
    bool isDerivedType();
    bool baseDimension(int& dim, bool checkFactor);
    bool isCelsius() const;
    // A plain temperature in °C (exponent 1, no other dimension): only such a value is shown
    // with the 273.15 offset; in a compound unit a degree is a kelvin-sized step.
    bool hasTemperatureOffset() const;
    bool hasLitreUnit() const;
    int litrePrefix() const;  // prefix power of the litre unit, 0 without one

    // Display part.
    bool usesBaseUnits() const { return baseUnits_; }
    void setBaseUnits(bool on);
    void resetDisplay();
    bool hasDisplayUnit() const { return displayKind_ != dkNone; }
    uint8_t displayKind() const { return displayKind_; }
    int32_t displayCode() const { return displayCode_; }
    const TsubZooms& displayList() const { return displayList_; }
    void setDisplayCode(int prefix, int index);
    void addAltUnit(uint16_t qtype, int prefix, int index);
    bool hasAltUnitFor(uint16_t qtype) const;
    void getAltUnit(bool forPicker, TaltUnit& alt);
    void setAltUnit(const TaltUnit& alt);
    void setDefaultDisplay();
    void cleanAltUnits();

    // Unit terms.
    void unitTerm(int dim, TunitTerm& term);
    void baseUnitTerm(int dim, TunitTerm& term);
    void moneyTermOf(TunitTerm& term);

    // Parsing a unit text.
    int32_t parseUnitText(int16_t defaultType, std::u16string_view text, uint8_t mode);

    // Unit arithmetic.
    int32_t multiplyBy(Tfnu* other);
    int32_t divideBy(Tfnu* other);
    int32_t raiseTo(double x);
    static int32_t product(Tfnu* a, Tfnu* b, std::unique_ptr<Tfnu>& result);
    static int32_t quotient(Tfnu* a, Tfnu* b, std::unique_ptr<Tfnu>& result);
    static std::unique_ptr<Tfnu> reciprocal(Tfnu* a);
    static std::unique_ptr<Tfnu> power(Tfnu* a, double x);
    static int32_t sameOrQuotient(Tfnu* a, Tfnu* b, std::unique_ptr<Tfnu>& result);
    static bool compatible(Tfnu* a, Tfnu* b);
    static bool sameCurrency(Tfnu* a, Tfnu* b);
    static bool currencyConflict(Tfnu* a, Tfnu* b);
    void combineUnits(Tfnu* a, Tfnu* b, bool isDivision);
    void takeUnitsFrom(Tfnu* other);
    bool takeCurrency(Tfnu* a, Tfnu* b);
    void normalizeUnits(bool factorOnly);

    // Conversion.
    bool useDisplayUnit() const { return displayKind_ != dkNone && !baseUnits_; }
    long double toShown(long double x);
    long double fromShown(long double x);
    long double toDisplay(long double x);
    long double fromDisplay(long double x);
    long double toVisible(long double x);
    long double fromVisible(long double x);
    long double ownFactor();
    long double displayFactor();

    // Texts.
    void numberText(bool viaDisplayUnit, TvnuText& result, long double x);
    void valueText(TvnuText& result, long double x);
    void valueTextVia(bool viaDisplayUnit, TvnuText& result, long double x);
    void unitText(bool ownUnits, std::u16string& text);
    void displayUnitText(std::u16string& text);
    void visibleUnitText(std::u16string& text);
    void visibleUnitTextWords(std::u16string& text);
    void unitSuffix(bool viaDisplayUnit, std::u16string& text);
    void displayUnitsList(std::u16string& text);
    void fillDigitsList(TchoiceList& list);
    void fillEModeList(TchoiceList& list);
    void fillDisplayUnitList(TchoiceList& list);

private:
    void setFlag(uint8_t bit, bool on) { flags_ = on ? uint8_t(flags_ | bit) : uint8_t(flags_ & ~bit); }
    void deriveQType();
    void keepFactorStorable();
    void moneyDefaults();
    // x in base units into (out of) a unit of the factor, with the zone and the temperature offset.
    long double toScale(long double x, long double factor);
    long double fromScale(long double x, long double factor);

    uint16_t qtype_ = qt::Text;
    bool typeStale_ = false;
    TnumFormat format_;
    TqDims exponents_{};
    std::array<uint8_t, 9> kinds_{};
    std::array<int32_t, 9> codes_{};
    bool baseUnits_ = true;
    uint8_t displayKind_ = dkNone;
    int32_t displayCode_ = 0;
    TsubZooms displayList_;
    uint8_t flags_ = 0;
    uint8_t symbolVariant_ = 0;
    TzoneCode zone_;
};

// Exponent mode names ("E auto" ... "E+xxxx").
constexpr int eModeCount = 7;
void eModeName(int mode, std::u16string& text);
bool eModeByName(std::u16string_view text, int& mode);
// Symbol of a decimal prefix power ("k", "μ", ...); empty for powers without one.
void prefixSymbol(int power, std::u16string& text);

}  // namespace trevix
