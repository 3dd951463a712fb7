#include "trevix/quantities/vxValueFormat.h"

#include "trevix/foundation/vxFile.h"
#include "trevix/quantities/vxQAltUnit.h"
#include "trevix/quantities/vxQNumScan.h"
#include "trevix/quantities/vxQUnitLists.h"

namespace trevix {

Tfnu& TvxValueFormat::ensureFnu() {
    if (!fnu_) fnu_ = Tfnu::create();
    return *fnu_;
}

void TvxValueFormat::read(TvxFile& f) {
    uint16_t code = 0;
    f.readCompactWord(code);
    if (isNumberQType(code)) {
        Tfnu& u = ensureFnu();
        u.setQTypeRaw(code);
        u.read(f, false);
    } else {
        formatId_ = code;
        fnu_.reset();
    }
}

void TvxValueFormat::write(TvxFile& f) {
    const uint16_t code = formatId();
    f.writeCompactWord(code);
    if (isNumberQType(code) && fnu_) fnu_->write(f, false);
}

std::unique_ptr<TvxValueFormat> TvxValueFormat::clone() const {
    auto v = std::make_unique<TvxValueFormat>();
    assignTo(*v);
    return v;
}

void TvxValueFormat::assignTo(TvxValueFormat& dest) const {
    dest.formatId_ = formatId_;
    dest.fnu_ = fnu_ ? fnu_->clone() : nullptr;
}

uint16_t TvxValueFormat::formatId() const { return fnu_ ? fnu_->qtype() : formatId_; }

void TvxValueFormat::setFormatId(uint16_t code) {
    if (isNumberQType(code)) {
        ensureFnu().setQType(code);
    } else {
        formatId_ = code;
        fnu_.reset();
    }
}

void TvxValueFormat::takeFnu(std::unique_ptr<Tfnu> f) {
    if (!f) {
        setFormatId(0);
        return;
    }
    fnu_ = std::move(f);
}

std::unique_ptr<Tfnu> TvxValueFormat::fnuCopy() const { return fnu_ ? fnu_->clone() : nullptr; }

bool TvxValueFormat::setUnitText(uint16_t code, std::u16string_view text, uint8_t mode) {
    if (mode == 0) {
        const bool ok = unitParseOk(ensureFnu().parseUnitText(int16_t(code), text, 0));
        if (!ok) setFormatId(0);
        return ok;
    }
    if (mode == 1) {
        auto copy = fnu_ ? fnu_->clone() : Tfnu::create();
        if (!unitParseOk(copy->parseUnitText(int16_t(code), text, 1))) return false;
        fnu_ = std::move(copy);
        return true;
    }
    return false;
}

void TvxValueFormat::setLengthFormat(const std::string& unitName, uint8_t eMode, int16_t fractionLength) {
    ensureFnu().setLengthUnit(unitName, eMode, fractionLength);
}

void TvxValueFormat::setDateTimeFormat(const TzoneCode& zone) { ensureFnu().setDateTime(zone); }

bool TvxValueFormat::zone(TzoneCode& z) const {
    if (fnu_) return fnu_->zone(z);
    z = TzoneCode{};
    return false;
}

void TvxValueFormat::setZone(const TzoneCode& z) {
    if (fnu_) fnu_->setZone(z);
}

TunitTerm TvxValueFormat::unitSlot(int dim) const {
    TunitTerm t;
    if (fnu_)
        fnu_->unitTerm(dim, t);
    else
        t = TunitTerm{0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, 0};
    return t;
}

void TvxValueFormat::unitSlotText(int dim, std::u16string& text) const {
    if (!fnu_) return;
    TunitTerm t;
    fnu_->unitTerm(dim, t);
    unitTermText(t, text);
}

void TvxValueFormat::setUnitSlot(const TunitTerm& term) {
    if (fnu_) fnu_->setUnitFromTerm(term);
}

void TvxValueFormat::normalizeUnits(bool factorOnly) {
    if (fnu_) fnu_->normalizeUnits(factorOnly);
}

void TvxValueFormat::fillCurrencyList(int dim, TchoiceList& list, bool fill) const {
    TunitTerm t;
    if (!fill || !currency(dim, t)) return;
    const int stored = int(uint32_t(t.code) & 0xFFFF), shown = int(uint32_t(t.code) >> 16);
    fillCurrencyChooser(list, shown ? shown : stored, fnu_->symbolStyle() == 1 ? 1 : 0);
}

bool TvxValueFormat::currency(int dim, TunitTerm& term) const {
    if (!fnu_ || dim != dimMoney || fnu_->unitKind(dimMoney) != ukCurrency) return false;
    fnu_->unitTerm(dimMoney, term);
    return true;
}

void TvxValueFormat::setCurrency(int dim, const TunitTerm& term) {
    if (fnu_ && dim == dimMoney && term.family == dimMoney) fnu_->setUnitFromTerm(term);
}

bool TvxValueFormat::isDerivedType() const { return fnu_ && fnu_->isDerivedType(); }

void TvxValueFormat::fillDisplayUnitList(TchoiceList& list) const {
    if (fnu_) fnu_->fillDisplayUnitList(list);
}

void TvxValueFormat::getAltUnit(bool forPicker, TaltUnit& alt) const {
    if (fnu_)
        fnu_->getAltUnit(forPicker, alt);
    else
        alt = TaltUnit{0, 0, 0, 0, {}, 0, nullptr, 0, 0, 0, nullptr};
}

void TvxValueFormat::setAltUnit(const TaltUnit& alt) {
    if (fnu_) fnu_->setAltUnit(alt);
}

bool TvxValueFormat::hasUnit() const { return fnu_ && !fnu_->isPlainNumber(); }

bool TvxValueFormat::hasDimensions() const { return fnu_ && !fnu_->isDimensionless(); }

bool TvxValueFormat::isCompoundType() const { return fnu_ && carriesOwnUnitQType(fnu_->qtype()); }

bool TvxValueFormat::hasExponent(int dim) const { return fnu_ && fnu_->exponent(dim) != 0; }

double TvxValueFormat::exponent(int dim) const { return fnu_ ? fnu_->exponent(dim) : 0.0; }

void TvxValueFormat::setExponent(int dim, double x) {
    if (!fnu_) fnu_ = Tfnu::createNumber();
    fnu_->setExponent(dim, x);
}

bool TvxValueFormat::compatible(Tfnu* other) const {
    if (fnu_) return Tfnu::compatible(fnu_.get(), other);
    return !other || other->isDimensionless();
}

int32_t TvxValueFormat::multiplyBy(Tfnu* other) {
    if (!fnu_) {
        if (!other || other->isPlainNumber()) return 0;
        fnu_ = Tfnu::createNumber();
    }
    return fnu_->multiplyBy(other);
}

int32_t TvxValueFormat::divideBy(Tfnu* other) {
    if (!fnu_) {
        if (!other || other->isPlainNumber()) return 0;
        fnu_ = Tfnu::createNumber();
    }
    return fnu_->divideBy(other);
}

void TvxValueFormat::raiseTo(double x) {
    if (hasDimensions()) fnu_->raiseTo(x);
}

int16_t TvxValueFormat::auxDigits() const { return numericFnu() ? fnu_->auxDigits() : 0; }

void TvxValueFormat::setAuxDigits(int n) {
    if (numericFnu()) fnu_->setAuxDigits(n);
}

int16_t TvxValueFormat::fractionLength() const { return numericFnu() ? fnu_->fractionDigits() : 0; }

int TvxValueFormat::fractionLengthOr(int dflt) const { return numericFnu() ? fnu_->fractionDigitsOr(dflt) : 0; }

void TvxValueFormat::fillFractionList(TchoiceList& list) const {
    if (numericFnu()) fnu_->fillDigitsList(list);
}

void TvxValueFormat::setFractionLength(int n) {
    if (numericFnu()) fnu_->setFractionDigits(n);
}

uint8_t TvxValueFormat::eMode() const { return numericFnu() ? fnu_->eMode() : 0; }

void TvxValueFormat::eModeName(std::u16string& text) const { trevix::eModeName(eMode(), text); }

void TvxValueFormat::fillEModeList(TchoiceList& list) const {
    if (numericFnu()) fnu_->fillEModeList(list);
}

void TvxValueFormat::setEMode(uint8_t m) {
    if (numericFnu()) fnu_->setEMode(m);
}

void TvxValueFormat::setEAutoRange(uint8_t low, uint8_t high) {
    if (numericFnu()) fnu_->setEAutoRange(low, high);
}

bool TvxValueFormat::eAutoRange(uint8_t& low, uint8_t& high) const {
    return numericFnu() && fnu_->eAutoRange(low, high);
}

bool TvxValueFormat::grouping() const { return numericFnu() && fnu_->grouping(); }

void TvxValueFormat::setGrouping(bool on) {
    if (numericFnu()) fnu_->setGrouping(on);
}

void TvxValueFormat::unitText(bool ownUnits, std::u16string& text) const {
    text.clear();
    if (fnu_) fnu_->unitText(ownUnits, text);
}

void TvxValueFormat::visibleUnitText(std::u16string& text) const {
    text.clear();
    if (hasUnit()) fnu_->visibleUnitText(text);
}

void TvxValueFormat::visibleUnitTextSpaced(std::u16string& text) const {
    text.clear();
    if (hasUnit()) fnu_->unitSuffix(fnu_->useDisplayUnit(), text);
}

void TvxValueFormat::visibleUnitTextWords(std::u16string& text) const {
    text.clear();
    if (hasUnit()) fnu_->visibleUnitTextWords(text);
}

bool TvxValueFormat::unitHidden() const { return fnu_ ? fnu_->unitHidden() : true; }

void TvxValueFormat::setUnitHidden(bool on) {
    if (fnu_) fnu_->setUnitHidden(on);
}

bool TvxValueFormat::currencyAsSymbol() const { return fnu_ && fnu_->currencyAsSymbol(); }

void TvxValueFormat::setCurrencyAsSymbol(bool on) {
    if (fnu_) fnu_->setCurrencyAsSymbol(on);
}

bool TvxValueFormat::currencyFirst() const { return fnu_ && fnu_->currencyFirst(); }

void TvxValueFormat::setCurrencyFirst(bool on) {
    if (fnu_) fnu_->setCurrencyFirst(on);
}

bool TvxValueFormat::moneyFirst() const { return fnu_ && fnu_->moneyFirst(); }

long double TvxValueFormat::toVisible(long double x) const { return hasUnit() ? fnu_->toVisible(x) : x; }

long double TvxValueFormat::fromVisible(long double x) const { return hasUnit() ? fnu_->fromVisible(x) : x; }

void TvxValueFormat::valueText(long double x, TvnuText& out) const { trevix::valueText(fnu_.get(), out, x); }

}  // namespace trevix
