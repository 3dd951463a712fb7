// Composite display units: a derived quantity shown in a unit built from the named units of its
// display list (N m for a torque, W/(m K) for a thermal conductivity, EUR/kWh for a price).
#pragma once

#include <memory>
#include <string>

#include "trevix/quantities/vxQUnit.h"

namespace trevix {

struct TsubUnitItem {
    uint16_t qtype = 0;
    int16_t prefix = 0;
    int16_t prefixOffset = 0;  // 3 for mass, whose symbol is the gram
    long double factor = 1;
    uint8_t subIndex = 0;
    TsymRef symbol = nullptr;
    double exponent = 0;
};

// Prefix, symbol and power of one item of a composite unit.
void subUnitText(const TsubUnitItem& item, bool absPower, std::u16string& text);

class TsubUnits {
public:
    static constexpr int maxItems = 10;

    explicit TsubUnits(const TsubZooms& list);

    bool tryList(uint16_t qtype, double exponent);
    bool tryEnergy(double exponent);
    void add(uint16_t qtype, int subUnit, double exponent);
    void addMoney(long double moneyFactor, TsymRef moneySymbol, double exponent);
    bool listHas(uint16_t qtype) const;

    int itemCount() const { return count + addedCount; }
    const TsubUnitItem& item(int i) const { return items[size_t(i)]; }
    void countSigns(int& nonNegative, int& negative) const;
    void text(std::u16string& text) const;
    long double factor() const;

    int32_t count = 0;
    int32_t addedCount = 0;

private:
    void clear() { count = addedCount = 0; }
    void put(const TsubUnitItem& it, bool fromList);
    const TsubZoom* find(uint16_t qtype) const;

    std::array<TsubUnitItem, maxItems> items{};
    TsubZooms list_;
};

std::unique_ptr<TsubUnits> compositeFor(const TsubUnitsSource& source);
void compositeText(const TsubUnitsSource& source, std::u16string& text);
long double compositeFactor(const TsubUnitsSource& source);

}  // namespace trevix
