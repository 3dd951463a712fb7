// TvxValueFormat: the display format of a value held by axes, quantity objects, table and chart
// columns: a non-numeric kind (Text, 1) as a bare code, or an owned Tfnu made when first needed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trevix/quantities/vxQUnit.h"

namespace trevix {

class TvxFile;

class TvxValueFormat {
public:
    TvxValueFormat() = default;
    TvxValueFormat(const TvxValueFormat&) = delete;
    TvxValueFormat& operator=(const TvxValueFormat&) = delete;

    void read(TvxFile& f);
    void write(TvxFile& f);
    std::unique_ptr<TvxValueFormat> clone() const;
    void assignTo(TvxValueFormat& dest) const;

    uint16_t formatId() const;
    void setFormatId(uint16_t code);
    bool isCustom() const { return isNumberQType(formatId()); }
    Tfnu* fnu() const { return fnu_.get(); }
    void takeFnu(std::unique_ptr<Tfnu> f);
    std::unique_ptr<Tfnu> fnuCopy() const;
    bool setUnitText(uint16_t code, std::u16string_view text, uint8_t mode);
    void setLengthFormat(const std::string& unitName, uint8_t eMode, int16_t fractionLength);
    void setDateTimeFormat(const TzoneCode& zone);

    // Forwarded to the Tfnu, with a default without one.
    bool zone(TzoneCode& z) const;
    void setZone(const TzoneCode& z);
    TunitTerm unitSlot(int dim) const;
    void unitSlotText(int dim, std::u16string& text) const;
    void setUnitSlot(const TunitTerm& term);
    void normalizeUnits(bool factorOnly);
    void fillCurrencyList(int dim, TchoiceList& list, bool fill) const;
    bool currency(int dim, TunitTerm& term) const;
    void setCurrency(int dim, const TunitTerm& term);
    bool isDerivedType() const;
    void fillDisplayUnitList(TchoiceList& list) const;
    void getAltUnit(bool forPicker, TaltUnit& alt) const;
    void setAltUnit(const TaltUnit& alt);
    bool hasUnit() const;
    bool hasDimensions() const;
    bool isCompoundType() const;
    bool hasExponent(int dim) const;
    double exponent(int dim) const;
    void setExponent(int dim, double x);
    bool compatible(Tfnu* other) const;
    int32_t multiplyBy(Tfnu* other);
    int32_t divideBy(Tfnu* other);
    void raiseTo(double x);
    int16_t auxDigits() const;
    void setAuxDigits(int n);
    int16_t fractionLength() const;
    int fractionLengthOr(int dflt) const;
    void fillFractionList(TchoiceList& list) const;
    void setFractionLength(int n);
    uint8_t eMode() const;
    void eModeName(std::u16string& text) const;
    void fillEModeList(TchoiceList& list) const;
    void setEMode(uint8_t m);
    void setEAutoRange(uint8_t low, uint8_t high);
    bool eAutoRange(uint8_t& low, uint8_t& high) const;
    bool grouping() const;
    void setGrouping(bool on);
    void unitText(bool ownUnits, std::u16string& text) const;
    void visibleUnitText(std::u16string& text) const;
    void visibleUnitTextSpaced(std::u16string& text) const;
    void visibleUnitTextWords(std::u16string& text) const;
    bool unitHidden() const;
    void setUnitHidden(bool on);
    bool currencyAsSymbol() const;
    void setCurrencyAsSymbol(bool on);
    bool currencyFirst() const;
    void setCurrencyFirst(bool on);
    bool moneyFirst() const;
    long double toVisible(long double x) const;
    long double fromVisible(long double x) const;
    void valueText(long double x, TvnuText& out) const;

private:
    Tfnu& ensureFnu();
    Tfnu* numericFnu() const { return fnu_ && isNumberQType(fnu_->qtype()) ? fnu_.get() : nullptr; }

    uint16_t formatId_ = 0;
    std::unique_ptr<Tfnu> fnu_;
};

}  // namespace trevix
