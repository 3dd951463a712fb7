#include "trevix/plots/data/vxGdmData.h"

#include <cmath>

#include "trevix/foundation/vxBaseList.h"
#include "trevix/foundation/vxCoList.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxNumText.h"
#include "trevix/foundation/vxWaList.h"
#include "trevix/quantities/vxQTypes.h"
#include "trevix/quantities/vxValueFormat.h"

namespace trevix {

// ---- error values ------------------------------------------------------------------------------

TsrcValFuzType readdressFuzType(TsrcValFuzType t, uint32_t yIndex) {
    if (fuzYIndex(t) == 0xFFFF) return t;
    return (t & 0xFFFF0000u) | (yIndex & 0xFFFF);
}

bool hasFuzGroup(TsrcValFuzType t, uint32_t group) { return fuzGroup(t) == (group & 0xFF); }

uint32_t effectiveFuzSide(TsrcValFuzType t, int8_t valueSign) {
    uint32_t side = fuzSide(t);
    const uint32_t mode = fuzMode(t);
    if (valueSign < 0 && (mode == 3 || mode == 4)) {
        if (side == 2)
            side = 3;
        else if (side == 3)
            side = 2;
    }
    return side;
}

TfuzDeviation fuzDeviations(TsrcValFuzType t, double v, double f) {
    TfuzDeviation r;
    if (std::isnan(v) || std::isnan(f)) return r;
    const uint32_t mode = fuzMode(t);
    const uint32_t side = fuzSide(t);
    double d;
    switch (mode) {
        case 0: {
            double target = f;
            if (side == 2) target = std::min(f, v);
            if (side == 3) target = std::max(v, f);
            d = target - v;
            break;
        }
        case 1:
        case 3: d = f; break;
        case 2:
        case 4: d = std::fabs(v) * f; break;
        default: return r;
    }
    const double a = std::fabs(d);
    switch (side) {
        case 0: r = {a, a}; break;
        case 1: r = d < 0 ? TfuzDeviation{a, 0} : TfuzDeviation{0, a}; break;
        case 2: r = {a, 0}; break;
        case 3: r = {0, a}; break;
        default: break;
    }
    if ((mode == 3 || mode == 4) && v < 0) std::swap(r.minus, r.plus);
    return r;
}

void mergeFuzDeviation(TfuzDeviation& dst, const TfuzDeviation& src, TsrcValFuzType t, int8_t valueSign) {
    switch (effectiveFuzSide(t, valueSign)) {
        case 0:
        case 1: dst = src; break;
        case 2: dst.minus = src.minus; break;
        case 3: dst.plus = src.plus; break;
        default: break;
    }
}

std::u16string fuzTypeCaption(TsrcValFuzType t, uint8_t kind) {
    const std::u16string axis = kind == gdkFuzX ? u"x" : kind == gdkFuzY ? u"y" : u"xy";
    const uint32_t mode = fuzMode(t);
    const uint32_t side = fuzSide(t);
    if (mode == 0) {
        if (side == 1) return axis + u"Bound";
        if (side == 2) return axis + u"Low";
        if (side == 3) return axis + u"High";
        return {};
    }
    if (mode > 4) return {};
    std::u16string core = u"d" + axis;
    if (mode == 3 || mode == 4) core = u"v" + core;
    if (mode == 2 || mode == 4) core = u"r" + core;
    switch (side) {
        case 0: return u"|" + core + u"|";
        case 1: return core;
        case 2: return u"-|" + core + u"|";
        default: return u"+|" + core + u"|";
    }
}

// ---- columns -----------------------------------------------------------------------------------

namespace {

uint8_t dataTypeOfFormat(uint16_t id) {
    switch (id) {
        case 2: return gdtBool;
        case 4: return gdtInt;
        case 6: return gdtNumber;
        case 60000: return gdtColor;
        default: return gdtText;
    }
}

uint16_t formatOfDataType(uint8_t type) {
    switch (type) {
        case gdtBool: return 2;
        case gdtPick:
        case gdtInt: return 4;
        case gdtNumber: return 6;
        case gdtColor: return 60000;
        default: return 0;
    }
}

uint8_t defaultDataType(uint8_t kind) {
    switch (kind) {
        case gdkX:
        case gdkY:
        case gdkFuzX:
        case gdkFuzY:
        case gdkFuzXY: return gdtNumber;
        case gdkColor: return gdtColor;
        default: return gdtText;
    }
}

std::unique_ptr<TvxBaseList> newValueList(uint8_t type) {
    switch (type) {
        case gdtBool:
        case gdtInt: return std::make_unique<TintList>();
        case gdtNumber: return std::make_unique<TcoList>();
        case gdtColor: return std::make_unique<Tc32List>();
        default: return std::make_unique<TwaList>();
    }
}

bool isFuzKind(uint8_t kind) { return kind >= gdkFuzX && kind <= gdkFuzXY; }

}  // namespace

TgdCol::TgdCol() : valueFormat(std::make_unique<TvxValueFormat>()) { setFormatId(0); }
TgdCol::~TgdCol() = default;

uint16_t TgdCol::formatId() const { return valueFormat->formatId(); }
uint8_t TgdCol::dataType() const { return dataTypeOfFormat(formatId()); }

void TgdCol::setFormatId(uint16_t id) {
    const bool differs = id != formatId();
    if (differs) valueFormat->setFormatId(id);
    if (differs || !values_) values_ = newValueList(dataTypeOfFormat(id));
    dataState = 0;
}

void TgdCol::setKind(uint8_t k, TsrcValFuzType t, uint8_t type) {
    kind = k;
    fuzType = t;
    if (type == 0) type = defaultDataType(k);
    if (type == gdtPick || (type == gdtInt && k == gdkColor)) type = k == gdkColor ? gdtColor : gdtInt;
    setFormatId(formatOfDataType(type));
}

int32_t TgdCol::valueCount() const { return values_ ? values_->count() : 0; }

void TgdCol::read(TvxFile& f) {
    uint8_t version = 0;
    f.readByte(version);
    f.readUInt32(fuzType);
    f.readByte(kind);
    valueFormat->read(f);
    const uint16_t id = valueFormat->formatId();
    values_.reset();
    setFormatId(id);
    if (isNumberQType(id)) f.readInt32(numberOption);
    f.readCompactUnicodeChars(name);
    f.readByte(flags);
    values_->readFrom(f);
    dataState = 2;
}

void TgdCol::write(TvxFile& f) const {
    f.writeByte(0);
    f.writeUInt32(fuzType);
    f.writeByte(kind);
    valueFormat->write(f);
    if (isNumberQType(formatId())) f.writeInt32(numberOption);
    f.writeCompactUnicodeChars(name);
    f.writeByte(flags);
    values_->writeTo(f);
}

std::unique_ptr<TgdCol> TgdCol::clone() const {
    auto c = std::make_unique<TgdCol>();
    c->fuzType = fuzType;
    c->kind = kind;
    valueFormat->assignTo(*c->valueFormat);
    c->values_ = newValueList(dataType());
    c->numberOption = numberOption;
    c->name = name;
    c->flags = flags;
    if (auto* s = dynamic_cast<TcoList*>(values_.get())) s->copyTo(*static_cast<TcoList*>(c->values_.get()));
    if (auto* s = dynamic_cast<TintList*>(values_.get())) s->copyTo(*static_cast<TintList*>(c->values_.get()));
    if (auto* s = dynamic_cast<TwaList*>(values_.get())) s->copyTo(*static_cast<TwaList*>(c->values_.get()));
    c->dataState = dataState;
    return c;
}

bool TgdCol::isExportable(bool clearEmpty) {
    if (dataState == 1) return false;
    if (dataState == 2) return true;
    bool hasData = true;
    auto* numbers = dynamic_cast<TcoList*>(values_.get());
    auto* ints = dynamic_cast<TintList*>(values_.get());
    auto* texts = dynamic_cast<TwaList*>(values_.get());
    auto anyText = [&] {
        for (int32_t i = 0; i < texts->count(); ++i)
            if (!texts->getText(i).empty()) return true;
        return false;
    };
    bool tested = true;  // kinds 2 .. 8 run a value test
    switch (kind) {
        case gdkRowHeader:
            if (clearEmpty) values_->clear();
            dataState = 1;
            return false;
        case gdkX: hasData = texts ? anyText() : numbers ? numbers->anyOtherThan(0.0) : true; break;
        case gdkY: hasData = numbers ? numbers->anyOtherThan(0.0) : true; break;
        case gdkColor: hasData = ints ? ints->anyOtherThan(0) : true; break;
        case gdkLabel: hasData = texts ? anyText() : true; break;
        case gdkFuzX:
        case gdkFuzY:
        case gdkFuzXY: hasData = (numbers && fuzMode(fuzType) != 0) ? numbers->anyOtherThan(0.0) : true; break;
        default: tested = false; break;
    }
    if (tested && !hasData) {
        if (clearEmpty) values_->clear();
        int32_t groupCount = 0;
        if (owner)
            for (TgdCol* c : owner->colsOfKind(kind))
                if (!isFuzKind(kind) || c->fuzType == fuzType) ++groupCount;
        hasData = !name.empty() || groupCount > 1;
    }
    dataState = hasData ? 2 : 1;
    return hasData;
}

// ---- model -------------------------------------------------------------------------------------

Tgdm::Tgdm() = default;
Tgdm::~Tgdm() = default;

void Tgdm::clear() { cols_.clear(); }

void Tgdm::read(TvxFile& f) {
    int16_t n = 0;
    f.readSmallInt(n);
    // Every column record holds at least its version, type, kind and flags.
    if (n > 0) requireBytes(f, int64_t(n) * 7);
    for (int16_t i = 0; i < n; ++i) {
        auto c = std::make_unique<TgdCol>();
        c->owner = this;
        c->read(f);
        cols_.push_back(std::move(c));
    }
}

void Tgdm::write(TvxFile& f) {
    std::vector<TgdCol*> stored;
    for (auto& c : cols_) c->dataState = 0;
    for (auto& c : cols_)
        if (c->isExportable(false)) stored.push_back(c.get());
    f.writeSmallInt(static_cast<int16_t>(stored.size()));
    for (TgdCol* c : stored) c->write(f);
}

void Tgdm::assign(const Tgdm& other) {
    if (&other == this) return;
    cols_.clear();
    for (auto& c : other.cols_) {
        auto n = c->clone();
        n->owner = this;
        cols_.push_back(std::move(n));
    }
}

TgdCol* Tgdm::colAt(int32_t col) const {
    return col >= 0 && col < colCount_() ? cols_[static_cast<size_t>(col)].get() : nullptr;
}

int32_t Tgdm::indexOfCol(const TgdCol* c) const {
    for (int32_t i = 0; i < colCount_(); ++i)
        if (cols_[static_cast<size_t>(i)].get() == c) return i;
    return -1;
}

std::vector<TgdCol*> Tgdm::colsOfKind(uint8_t kind) const {
    std::vector<TgdCol*> r;
    for (auto& c : cols_)
        if (c->kind == kind) r.push_back(c.get());
    return r;
}

TgdCol* Tgdm::firstColOfKind(uint8_t kind) const {
    for (auto& c : cols_)
        if (c->kind == kind) return c.get();
    return nullptr;
}

TgdCol* Tgdm::findCol(const TgdColSpec& spec) const {
    const std::vector<TgdCol*> cols = colsOfKind(spec.kind);
    if (isFuzKind(spec.kind)) {
        for (TgdCol* c : cols)
            if (c->fuzType == spec.fuzType) return c;
        return nullptr;
    }
    if (spec.index >= 0 && spec.index < static_cast<int32_t>(cols.size())) return cols[static_cast<size_t>(spec.index)];
    return nullptr;
}

TgdCol* Tgdm::insertColAt(int32_t at) {
    auto c = std::make_unique<TgdCol>();
    c->owner = this;
    c->setKind(gdkNone, 0, gdtNumber);
    c->dataState = 1;
    TgdCol* p = c.get();
    cols_.insert(cols_.begin() + std::clamp(at, 0, colCount_()), std::move(c));
    return p;
}

TgdCol* Tgdm::ensureCol(const TgdColSpec& spec, uint8_t dataType) {
    if (TgdCol* c = findCol(spec)) {
        if (dataType != 0 && dataType != c->dataType()) c->setKind(c->kind, c->fuzType, dataType);
        return c;
    }
    int32_t at;
    switch (spec.kind) {
        case gdkRowHeader: at = 0; break;
        case gdkX: at = cols_.empty() ? 0 : 1; break;
        case gdkY: at = std::min(colCount_(), spec.index < 0 ? 2 : 2 + spec.index); break;
        default: at = colCount_(); break;
    }
    TgdCol* c = insertColAt(at);
    c->setKind(spec.kind, isFuzKind(spec.kind) ? spec.fuzType : 0, dataType);
    c->dataState = 1;
    return c;
}

TgdCol* Tgdm::ensureColOfKind(uint8_t kind) {
    if (TgdCol* c = firstColOfKind(kind)) return c;
    return ensureCol({kind, defaultErrorParam, 0});
}

void Tgdm::setYColCount(int32_t n) {
    int32_t c = yColCount();
    if (c < n) {
        int32_t at = 0;
        for (int32_t i = colCount_() - 1; i >= 0; --i)
            if (cols_[static_cast<size_t>(i)]->kind == gdkY) {
                at = i + 1;
                break;
            }
        for (; c < n; ++c, ++at) {
            TgdCol* col = insertColAt(at);
            col->setKind(gdkY, 0);
        }
    } else {
        for (int32_t i = colCount_() - 1; i >= 0 && c > n; --i)
            if (cols_[static_cast<size_t>(i)]->kind == gdkY && colCount_() > 2) {
                cols_.erase(cols_.begin() + i);
                --c;
            }
    }
}

int32_t Tgdm::dataRowCount() const {
    int32_t n = 0;
    for (auto& c : cols_) n = std::max(n, c->valueCount());
    return n;
}

int32_t Tgdm::editRowCount() const {
    const int32_t n = dataRowCount();
    return n > 0 ? n : 1;
}

void Tgdm::setDataRowCount(int32_t n) {
    for (auto& c : cols_)
        if (TvxBaseList* v = c->values()) {
            v->setCount(n);
            c->dataState = 0;
        }
}

double Tgdm::getNumberAt(int32_t index, const TgdColSpec& spec) const {
    TgdCol* c = findCol(spec);
    if (!c) return 0;
    if (auto* n = dynamic_cast<TcoList*>(c->values())) return n->getOr(index, 0);
    if ((spec.kind == gdkX || spec.kind == gdkY) && dynamic_cast<TwaList*>(c->values())) return index + 1;
    return 0;
}

void Tgdm::setNumberAt(int32_t index, const TgdColSpec& spec, double v) {
    if (index < 0) return;
    TgdCol* c = ensureCol(spec);
    if (auto* n = dynamic_cast<TcoList*>(c->values())) {
        n->setAt(index, v);
        c->dataState = 0;
    }
}

TUnicodeCharArray Tgdm::getTextAt(int32_t index, const TgdColSpec& spec) const {
    TgdCol* c = findCol(spec);
    auto* t = c ? dynamic_cast<TwaList*>(c->values()) : nullptr;
    if (!t || !t->isIndex(index)) return {};
    return t->getText(index);
}

void Tgdm::setTextAt(int32_t index, const TgdColSpec& spec, const TUnicodeCharArray& text) {
    if (index < 0) return;
    TgdCol* c = ensureCol(spec, gdtText);
    if (auto* t = dynamic_cast<TwaList*>(c->values())) {
        t->setText(index, text);
        c->dataState = 0;
    }
}

Tcolor32 Tgdm::getColorAt(int32_t index, const TgdColSpec& spec) const {
    TgdCol* c = findCol(spec);
    auto* l = c ? dynamic_cast<TintList*>(c->values()) : nullptr;
    return l ? static_cast<Tcolor32>(l->getOr(index, 0)) : 0;
}

void Tgdm::setColorAt(int32_t index, const TgdColSpec& spec, Tcolor32 color) {
    if (index < 0) return;
    TgdCol* c = ensureCol(spec, gdtColor);
    if (auto* l = dynamic_cast<TintList*>(c->values())) {
        l->setAt(index, static_cast<int32_t>(color));
        c->dataState = 0;
    }
}

TsrcFuzValues Tgdm::getFuzValues(uint8_t kind, int32_t index, uint32_t yIndex) const {
    TsrcFuzValues r;
    for (uint8_t k : {uint8_t(gdkFuzXY), kind})
        for (TgdCol* c : colsOfKind(k)) {
            const uint32_t y = fuzYIndex(c->fuzType);
            if (y != yIndex && y != 0xFFFF) continue;
            auto* n = dynamic_cast<TcoList*>(c->values());
            r.push_back({c->fuzType, n ? n->getOr(index, 0) : 0});
        }
    return r;
}

std::u16string Tgdm::caption(const TgdCol* col) const {
    if (!col) return {};
    auto numbered = [&](std::u16string base) {
        const std::vector<TgdCol*> same = colsOfKind(col->kind);
        if (same.size() > 1)
            for (size_t i = 0; i < same.size(); ++i)
                if (same[i] == col) {
                    const std::string n = std::to_string(i);
                    base.append(n.begin(), n.end());
                }
        return base;
    };
    switch (col->kind) {
        case gdkX: return numbered(col->dataType() == gdtText ? u"x (text)" : u"x (num)");
        case gdkY: return numbered(u"y");
        case gdkColor: return numbered(u"Color");
        case gdkLabel: return numbered(u"Label");
        case gdkFuzX:
        case gdkFuzY:
        case gdkFuzXY: {
            std::u16string prefix;
            const uint32_t y = fuzYIndex(col->fuzType);
            if (y != 0xFFFF && (y > 0 || yColCount() > 1)) {
                const std::string n = std::to_string(y);
                prefix = u"@y" + std::u16string(n.begin(), n.end()) + u": ";
            }
            return prefix + fuzTypeCaption(col->fuzType, col->kind);
        }
        default: return {};
    }
}

int32_t Tgdm::xFormatKind() const {
    TgdCol* x = firstColOfKind(gdkX);
    if (!x) return 1;
    switch (x->formatId()) {
        case 2: return 2;
        case 4: return 4;
        case 6: return 5;
        case 60000: return 6;
        default: return 1;
    }
}

bool Tgdm::columnFaulty(int32_t col) const {
    TgdCol* c = colAt(col);
    return c && !c->values();
}

int32_t Tgdm::cellKind(int32_t row, int32_t col) const {
    TgdCol* c = colAt(col);
    if (!c || row < 2) return gdmText;
    return c->dataType();
}

std::u16string Tgdm::getText(int32_t row, int32_t col) const {
    TgdCol* c = colAt(col);
    if (!c || row < 0) return {};
    if (row == 0) return caption(c);
    if (row == 1) return std::u16string(c->name.begin(), c->name.end());
    const int32_t i = row - 2;
    std::u16string s;
    if (auto* t = dynamic_cast<TwaList*>(c->values())) {
        if (t->isIndex(i)) s.assign(t->getText(i).begin(), t->getText(i).end());
    } else if (auto* n = dynamic_cast<TcoList*>(c->values())) {
        const double v = n->getOr(i, 0);
        if (!std::isnan(v)) {
            const std::string a = floatToStrGeneral(v);
            s.assign(a.begin(), a.end());
        }
    } else if (auto* l = dynamic_cast<TintList*>(c->values())) {
        const std::string a = std::to_string(l->getOr(i, 0));
        s.assign(a.begin(), a.end());
    }
    if (s.empty() && c->kind == gdkRowHeader) {
        const std::string a = "#" + std::to_string(i);
        s.assign(a.begin(), a.end());
    }
    return s;
}

double Tgdm::getFloat(int32_t row, int32_t col) const {
    TgdCol* c = colAt(col);
    auto* n = c && row >= 2 ? dynamic_cast<TcoList*>(c->values()) : nullptr;
    return n ? n->getOr(row - 2, 0) : 0;
}

void Tgdm::setFloat(int32_t row, int32_t col, double value) {
    TgdCol* c = colAt(col);
    if (auto* n = c && row >= 2 ? dynamic_cast<TcoList*>(c->values()) : nullptr) {
        n->setAt(row - 2, value);
        c->dataState = 0;
    }
}

uint32_t Tgdm::getColor(int32_t row, int32_t col) const {
    TgdCol* c = colAt(col);
    if (!c || row < 2) return 0xFFFFFFFFu;
    auto* l = dynamic_cast<Tc32List*>(c->values());
    return l ? static_cast<uint32_t>(l->getOr(row - 2, 0)) : 0;
}

void Tgdm::setColor(int32_t row, int32_t col, uint32_t color) {
    TgdCol* c = colAt(col);
    if (auto* l = c && row >= 2 ? dynamic_cast<Tc32List*>(c->values()) : nullptr) {
        l->setAt(row - 2, static_cast<int32_t>(color));
        c->dataState = 0;
    }
}

}  // namespace trevix
