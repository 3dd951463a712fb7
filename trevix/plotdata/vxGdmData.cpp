#include "trevix/plotdata/vxGdmData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "trevix/foundation/vxBaseList.h"
#include "trevix/foundation/vxCoList.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxGdReader.h"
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

// An integer list that is not a colour list.
TintList* intList(TvxBaseList* l) {
    return dynamic_cast<Tc32List*>(l) ? nullptr : dynamic_cast<TintList*>(l);
}

std::u16string decimal(int64_t n) {
    const std::string a = std::to_string(n);
    return std::u16string(a.begin(), a.end());
}

}  // namespace

TgdCol::TgdCol(TgdCols* owner, uint8_t dataType) : owner(owner), valueFormat(std::make_unique<TvxValueFormat>()) {
    if (dataType != 0) setFormatId(formatOfDataType(dataType));
}
TgdCol::~TgdCol() = default;

Tgdm* TgdCol::ownerModel() const { return owner ? owner->model : nullptr; }
uint16_t TgdCol::formatId() const { return valueFormat->formatId(); }
uint8_t TgdCol::dataType() const { return dataTypeOfFormat(formatId()); }
void TgdCol::setDataType(uint8_t type) { setFormatId(formatOfDataType(type)); }

void TgdCol::setFormatId(uint16_t id) {
    const bool differs = id != formatId();
    if (differs) valueFormat->setFormatId(id);
    if (differs || !values_) setValues(newValueList(dataTypeOfFormat(id)));
    dataState = 0;
}

void TgdCol::setValues(std::unique_ptr<TvxBaseList> values) {
    values_ = std::move(values);
    numbers_ = dynamic_cast<TcoList*>(values_.get());
}

void TgdCol::setKind(uint8_t k, TsrcValFuzType t, uint8_t type) {
    kind = k;
    fuzType = t;
    if (type == 0) type = defaultDataType(k);
    if (type == gdtPick) type = gdtInt;
    if (type == gdtInt && k == gdkColor) type = gdtColor;
    setFormatId(formatOfDataType(type));
    if (Tgdm* m = ownerModel()) m->kindIndexStale();
}

int32_t TgdCol::valueCount() const { return values_ ? values_->count() : 0; }

void TgdCol::insertValues(int32_t at, int32_t count) {
    if (!values_ || count <= 0 || at < 0 || at > values_->count()) return;
    if (auto* n = dynamic_cast<TcoList*>(values_.get()))
        n->insertFilled(at, count, 0.0);
    else if (auto* i = dynamic_cast<TintList*>(values_.get()))
        i->insertFilled(at, count, 0);
    else if (auto* t = dynamic_cast<TwaList*>(values_.get()))
        t->insertEmpty(at, count);
    dataState = 0;
}

void TgdCol::padTo(int32_t count) {
    if (values_ && values_->count() < count) insertValues(values_->count(), count - values_->count());
}

void TgdCol::resizeTo(int32_t count) {
    if (!values_) return;
    if (values_->count() > count)
        values_->deleteRange(std::max(count, 0), values_->count() - 1);
    else
        padTo(count);
    dataState = 0;
}

void TgdCol::importValues(TgdReader* reader, int32_t sourceColumn) {
    if (!values_) setKind(kind, fuzType);
    // Every column takes every row the reader gives, its first line included, so that columns
    // imported one after another from one file stay row for row together.
    if (auto* numbers = dynamic_cast<TcoList*>(values_.get()))
        // The values are read straight into the numbers (a list of the texts first takes many
        // times the file's size); a field that is no number reads as NaN.
        numbers->loadColumnValues(reader, sourceColumn);
    else
        values_->loadColumn(reader, sourceColumn, false);
    dataState = 0;
}

void TgdCol::read(TvxFile& f) {
    uint8_t version = 0;
    f.readByte(version);
    f.readUInt32(fuzType);
    f.readByte(kind);
    valueFormat->read(f);
    const uint16_t id = valueFormat->formatId();
    setValues(nullptr);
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
    if (values_)
        values_->writeTo(f);
    else
        newValueList(dataType())->writeTo(f);
}

std::unique_ptr<TgdCol> TgdCol::clone(TgdCols* newOwner) const {
    auto c = std::make_unique<TgdCol>(newOwner);
    c->assign(*this);
    return c;
}

void TgdCol::assign(const TgdCol& other) {
    if (&other == this) return;
    fuzType = other.fuzType;
    kind = other.kind;
    setFormatId(other.formatId());
    other.valueFormat->assignTo(*valueFormat);
    numberOption = other.numberOption;
    name = other.name;
    flags = other.flags;
    values_->clear();
    if (auto* s = dynamic_cast<TcoList*>(other.values_.get())) {
        if (auto* d = dynamic_cast<TcoList*>(values_.get())) s->copyTo(*d);
    } else if (auto* s = dynamic_cast<TintList*>(other.values_.get())) {
        if (auto* d = dynamic_cast<TintList*>(values_.get())) s->copyTo(*d);
    } else if (auto* s = dynamic_cast<TwaList*>(other.values_.get())) {
        if (auto* d = dynamic_cast<TwaList*>(values_.get())) s->copyTo(*d);
    }
    dataState = other.dataState;
}

bool TgdCol::sameKindGroup(const TgdCol& other) const {
    return kind == other.kind && (!hasRangeSource(kind) || fuzType == other.fuzType);
}

void TgdCol::kindIndex(int32_t& index, int32_t& count) const {
    index = -1;
    count = 0;
    if (!owner) return;
    for (auto& c : owner->items) {
        if (!sameKindGroup(*c)) continue;
        if (c.get() == this) index = count;
        ++count;
    }
}

std::u16string TgdCol::caption() const {
    auto numbered = [&](std::u16string base) {
        int32_t index, count;
        kindIndex(index, count);
        if (count > 1 && index >= 0) base += decimal(index);
        return base;
    };
    switch (kind) {
        case gdkX: return numbered(dataType() == gdtText ? u"x (text)" : u"x (num)");
        case gdkY: return numbered(u"y");
        case gdkColor: return numbered(u"Color");
        case gdkLabel: return numbered(u"Label");
        case gdkFuzX:
        case gdkFuzY:
        case gdkFuzXY: {
            std::u16string prefix;
            const uint32_t y = fuzYIndex(fuzType);
            const Tgdm* m = ownerModel();
            if (y != 0xFFFF && (y > 0 || (m && m->yColCount() > 1))) prefix = u"@y" + decimal(y) + u": ";
            return prefix + fuzTypeCaption(fuzType, kind);
        }
        default: return {};
    }
}

bool TgdCol::isExportable(bool clearEmpty) {
    if (dataState == 1) return false;
    if (dataState == 2) return true;
    bool hasData = true;
    bool tested = true;  // kinds 2 .. 8 run a value test
    try {
        TvxBaseList* l = values_.get();
        auto* numbers = dynamic_cast<TcoList*>(l);
        auto* ints = dynamic_cast<TintList*>(l);
        auto* texts = dynamic_cast<TwaList*>(l);
        auto anyText = [&] {
            for (int32_t i = 0; i < texts->count(); ++i)
                if (!texts->getText(i).empty()) return true;
            return false;
        };
        switch (kind) {
            case gdkRowHeader:
                if (clearEmpty && l) l->clear();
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
            if (clearEmpty && l) l->clear();
            int32_t index, count;
            kindIndex(index, count);
            hasData = !name.empty() || count > 1;
        }
    } catch (...) {
        hasData = true;  // a column that cannot be judged is kept
    }
    dataState = hasData ? 2 : 1;
    return hasData;
}

// ---- the column list ---------------------------------------------------------------------------

TgdCol* TgdCols::insert(int32_t at, std::unique_ptr<TgdCol> column) {
    adopt(*column);
    TgdCol* p = column.get();
    items.insert(items.begin() + std::clamp(at, 0, count()), std::move(column));
    if (model) model->kindIndexStale();
    return p;
}

void TgdCols::readFrom(TvxFile& f) {
    int16_t n = 0;
    f.readSmallInt(n);
    if (n <= 0) return;
    // Every column record holds at least its version, type, kind, format, name length, flags
    // and list count.
    requireBytes(f, int64_t(n) * 13);
    std::vector<std::unique_ptr<TgdCol>> read;
    read.reserve(size_t(n));
    for (int16_t i = 0; i < n; ++i) {
        auto c = std::make_unique<TgdCol>(this);
        c->read(f);
        read.push_back(std::move(c));
    }
    for (auto& c : read) add(std::move(c));
}

void TgdCols::writeTo(TvxFile& f) {
    std::vector<TgdCol*> stored;
    for (auto& c : items)
        if (c->isExportable(false)) stored.push_back(c.get());
    f.writeSmallInt(static_cast<int16_t>(stored.size()));
    for (TgdCol* c : stored) c->write(f);
}

void TgdCols::assign(const TgdCols& other) {
    if (&other == this) return;
    items.clear();
    for (auto& c : other.items) add(c->clone(this));
}

// ---- model -------------------------------------------------------------------------------------

Tgdm::Tgdm() : cols(this) {}
Tgdm::~Tgdm() { clear(); }

void Tgdm::clear() {
    cols.items.clear();
    kindIndexStale();
}

void Tgdm::read(TvxFile& f) { cols.readFrom(f); }

void Tgdm::write(TvxFile& f) {
    for (auto& c : cols.items) c->dataState = 0;
    cols.writeTo(f);
}

void Tgdm::assign(const Tgdm& other) {
    cols.assign(other.cols);
    kindIndexStale();
}

bool Tgdm::hasAnyData(bool clearEmpty) {
    bool any = false;
    for (auto& c : cols.items) c->dataState = 0;
    for (auto& c : cols.items) {
        if (!c->isExportable(clearEmpty)) continue;
        any = true;
        if (!clearEmpty) break;
    }
    return any;
}

TvxBaseList* Tgdm::colValuesAt(int32_t col) const {
    TgdCol* c = colAt(col);
    return c ? c->values() : nullptr;
}

int32_t Tgdm::indexOfCol(const TgdCol* c) const {
    for (int32_t i = 0; i < cols.count(); ++i)
        if (cols.items[size_t(i)].get() == c) return i;
    return -1;
}

void Tgdm::buildKindIndex() const {
    kindIndex_.assign(9, {});
    for (auto& c : cols.items)
        if (c->kind < 9) kindIndex_[c->kind].push_back(c.get());
    kindIndexBuilt_ = true;
}

const std::vector<TgdCol*>& Tgdm::colsOfKind(uint8_t kind) const {
    static const std::vector<TgdCol*> none;
    if (!kindIndexBuilt_) buildKindIndex();
    return kind < 9 ? kindIndex_[kind] : none;
}

TgdCol* Tgdm::firstColOfKind(uint8_t kind) const {
    const auto& k = colsOfKind(kind);
    return k.empty() ? nullptr : k.front();
}

uint8_t Tgdm::dataTypeOfKind(uint8_t kind) const {
    TgdCol* c = firstColOfKind(kind);
    return c ? c->dataType() : 0;
}

TUnicodeCharArray Tgdm::colName(const TgdColSpec& spec) const {
    TgdCol* c = findCol(spec);
    return c ? c->name : TUnicodeCharArray();
}

bool Tgdm::isFirstColOfKind(int32_t col, uint8_t kind) const {
    TgdCol* c = colAt(col);
    return c && c == firstColOfKind(kind);
}

bool Tgdm::isSoleColOfKind(int32_t col, uint8_t kind) const {
    return isFirstColOfKind(col, kind) && colsOfKind(kind).size() == 1;
}

TgdCol* Tgdm::findCol(const TgdColSpec& spec) const {
    const std::vector<TgdCol*>& k = colsOfKind(spec.kind);
    if (TgdCol::hasRangeSource(spec.kind)) {
        for (TgdCol* c : k)
            if (c->fuzType == spec.fuzType) return c;
        return nullptr;
    }
    if (spec.index >= 0 && spec.index < static_cast<int32_t>(k.size())) return k[size_t(spec.index)];
    return nullptr;
}

TgdCol* Tgdm::ensureCol(const TgdColSpec& spec, uint8_t dataType) {
    if (TgdCol* c = findCol(spec)) {
        if (dataType != 0 && dataType != c->dataType()) c->setKind(c->kind, c->fuzType, dataType);
        return c;
    }
    int32_t at;
    switch (spec.kind) {
        case gdkRowHeader: at = 0; break;
        case gdkX: at = cols.count() > 0 ? 1 : 0; break;
        case gdkY: at = std::min(cols.count(), spec.index < 0 ? 2 : 2 + spec.index); break;
        default: at = cols.count(); break;
    }
    if (!insertCols(at, 1)) return nullptr;
    TgdCol* c = colAt(at);
    c->setKind(spec.kind, TgdCol::hasRangeSource(spec.kind) ? spec.fuzType : 0, dataType);
    c->dataState = 1;
    kindIndexStale();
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
        for (int32_t i = cols.count() - 1; i >= 0; --i)
            if (colAt(i)->kind == gdkY) {
                at = i + 1;
                break;
            }
        if (!insertCols(at, n - c)) return;
        for (int32_t i = at; i < at + n - c; ++i) colAt(i)->setKind(gdkY, 0);
    } else {
        // A refused deletion still counts, so this ends.
        for (int32_t gone = 0; gone < c - n; ++gone) {
            int32_t last = -1;
            for (int32_t i = cols.count() - 1; i >= 0 && last < 0; --i)
                if (colAt(i)->kind == gdkY) last = i;
            if (last >= 0) deleteCol(last);
        }
    }
    kindIndexStale();
}

int32_t Tgdm::dataRowCount() const {
    int32_t n = 0;
    for (auto& c : cols.items) n = std::max(n, c->valueCount());
    return n;
}

void Tgdm::setDataRowCount(int32_t n) {
    for (auto& c : cols.items) c->resizeTo(n);
}

void Tgdm::moveDataRow(int32_t from, int32_t to) {
    if (from < 0 || to < 0 || from == to) return;
    for (auto& c : cols.items) {
        if (c->kind == gdkRowHeader || !c->values()) continue;
        c->padTo(std::max(from, to) + 1);
        c->values()->move(from, to);
        c->dataState = 0;
    }
}

// ---- structural edits --------------------------------------------------------------------------

bool Tgdm::insertCols(int32_t at, int32_t count) {
    if (count <= 0 || at < 0 || at > cols.count()) return false;
    if (at == 0 && firstColOfKind(gdkRowHeader)) return false;
    for (int32_t i = 0; i < count; ++i) {
        auto c = std::make_unique<TgdCol>(nullptr, gdtNumber);
        c->dataState = 1;
        cols.insert(at, std::move(c));
    }
    kindIndexStale();
    return true;
}

bool Tgdm::insertRows(int32_t at, int32_t count) {
    if (count <= 0 || !(isDataRow(at) || at == rowCount())) return false;
    const int32_t i = dataRowIndex(at);
    for (auto& c : cols.items) {
        c->padTo(i);
        c->insertValues(i, count);
    }
    return true;
}

bool Tgdm::deleteCols(int32_t at, int32_t count) {
    if (count <= 0 || !canDeleteCol(at)) return false;
    const int32_t end = std::min(at + count, cols.count());
    cols.items.erase(cols.items.begin() + at, cols.items.begin() + end);
    kindIndexStale();
    return true;
}

bool Tgdm::deleteRows(int32_t& at, int32_t& count) {
    int32_t removed = 0, first = at + count;
    for (int32_t row = at + count - 1; row >= at; --row) {
        if (!canDeleteRow(row)) break;
        const int32_t i = dataRowIndex(row);
        for (auto& c : cols.items)
            if (c->values() && c->values()->isIndex(i)) {
                c->values()->deleteAt(i);
                c->dataState = 0;
            }
        first = row;
        ++removed;
    }
    at = removed > 0 ? first : at;
    count = removed;
    return removed > 0;
}

void Tgdm::exchangeCols(int32_t a, int32_t b) {
    if (!isDataCol(a) || !isDataCol(b) || a == b) return;
    std::swap(cols.items[size_t(a)], cols.items[size_t(b)]);
    kindIndexStale();
}

bool Tgdm::movesWithRows(int32_t col) const {
    TgdCol* c = colAt(col);
    return c && c->kind != gdkRowHeader;
}

void Tgdm::sortByCol(int32_t col) {
    TgdCol* key = colAt(col);
    if (!key || !key->values()) return;
    equalizeRows();
    TvxBaseList* list = key->values();
    // Each exchange of the sort moves the other columns' values with it, so rows stay whole.
    list->onExchange = [this, key](TvxBaseList&, int32_t i, int32_t j) {
        for (auto& c : cols.items) {
            if (c.get() == key || c->kind == gdkRowHeader || !c->values()) continue;
            c->padTo(std::max(i, j) + 1);
            c->values()->exchange(i, j);
        }
    };
    try {
        list->sort();
    } catch (...) {
        list->onExchange = nullptr;
        throw;
    }
    list->onExchange = nullptr;
    for (auto& c : cols.items) c->dataState = 0;
}

// ---- cells -------------------------------------------------------------------------------------

namespace {
enum class TcellRole { none, caption, name, data };

struct TcellRef {
    TgdCol* col;
    TcellRole role;
    int32_t index;  // of the data row
};

// A cell outside the grid has no role; row 0 is the caption, row 1 the name, the rest data.
TcellRef cellRef(const Tgdm& m, int32_t row, int32_t col) {
    TgdCol* c = m.isCell(row, col) ? m.colAt(col) : nullptr;
    if (!c) return {nullptr, TcellRole::none, -1};
    return {c, row == 0 ? TcellRole::caption : row == 1 ? TcellRole::name : TcellRole::data, row - 2};
}

}  // namespace

bool Tgdm::canEditCell(int32_t row, int32_t col) const {
    return isDataCell(row, col) || (row == 1 && isDataCol(col));
}

int32_t Tgdm::cellKind(int32_t row, int32_t col) const {
    const auto [c, role, index] = cellRef(*this, row, col);
    if (role == TcellRole::data) return c->dataType();
    return gdmText;
}

bool Tgdm::cellWidthFactor(int32_t row, int32_t col, float& factor) const {
    (void)row;
    if (col == 0)
        factor = 0.5f * float(rowNumberDigits()) + 1;
    else
        factor = cellKind(rowCount() - 1, col) == gdmColor ? 2.5f : 3.5f;
    return true;
}

void Tgdm::getText(int32_t row, int32_t col, TUnicodeCharArray& text) const {
    text.clear();
    const auto [c, role, index] = cellRef(*this, row, col);
    std::u16string s;
    switch (role) {
        case TcellRole::none: return;
        case TcellRole::caption: s = c->caption(); break;
        case TcellRole::name: text = c->name; return;
        case TcellRole::data:
            if (auto* t = dynamic_cast<TwaList*>(c->values())) {
                if (t->isIndex(index)) text = t->getText(index);
            } else if (auto* n = dynamic_cast<TcoList*>(c->values())) {
                const double v = n->getOr(index, 0);
                if (!std::isnan(v)) {
                    const std::string a = floatToStrGeneral(v);
                    s.assign(a.begin(), a.end());
                }
            } else if (auto* l = dynamic_cast<TintList*>(c->values())) {
                s = decimal(l->getOr(index, 0));
            }
            if (text.empty() && s.empty() && c->kind == gdkRowHeader) s = u"#" + decimal(index);
            break;
    }
    if (!s.empty()) text.assign(s.begin(), s.end());
}

void Tgdm::setText(int32_t row, int32_t col, const TUnicodeCharArray& text) {
    const auto [c, role, index] = cellRef(*this, row, col);
    if (role == TcellRole::name) {
        c->name = text;
        c->dataState = 0;
    } else if (role == TcellRole::data && c->kind != gdkRowHeader) {
        if (auto* t = dynamic_cast<TwaList*>(c->values())) {
            t->setTextAt(index, text);
            c->dataState = 0;
        }
    }
}

bool Tgdm::getBool(int32_t row, int32_t col) const {
    const auto [c, role, index] = cellRef(*this, row, col);
    TintList* l = role == TcellRole::data ? intList(c->values()) : nullptr;
    return l && l->getOr(index, 0) > 0;
}

void Tgdm::setBool(int32_t row, int32_t col, bool value) {
    const auto [c, role, index] = cellRef(*this, row, col);
    if (TintList* l = role == TcellRole::data ? intList(c->values()) : nullptr) {
        l->setAt(index, value ? 1 : 0);
        c->dataState = 0;
    }
}

int32_t Tgdm::getPickIndex(int32_t row, int32_t col) const { return getInt(row, col); }
void Tgdm::setPickIndex(int32_t row, int32_t col, int32_t index) { setInt(row, col, index); }

int32_t Tgdm::getInt(int32_t row, int32_t col) const {
    const auto [c, role, index] = cellRef(*this, row, col);
    if (role == TcellRole::caption) return c->dataType();
    TintList* l = role == TcellRole::data ? intList(c->values()) : nullptr;
    return l ? l->getOr(index, 0) : 0;
}

void Tgdm::setInt(int32_t row, int32_t col, int32_t value) {
    const auto [c, role, index] = cellRef(*this, row, col);
    if (TintList* l = role == TcellRole::data ? intList(c->values()) : nullptr) {
        l->setAt(index, value);
        c->dataState = 0;
    }
}

void Tgdm::prepareNumberEditor(int32_t, int32_t, TgdmFloatSetup& setup) const { setup.allowEmpty = true; }
void Tgdm::prepareColorEditor(int32_t, int32_t, TgdmColorSetup& setup) const { setup.allowNoColor = true; }

double Tgdm::getNumber(int32_t row, int32_t col) const {
    const auto [c, role, index] = cellRef(*this, row, col);
    auto* n = role == TcellRole::data ? dynamic_cast<TcoList*>(c->values()) : nullptr;
    return n ? n->getOr(index, 0) : 0;
}

void Tgdm::setNumber(int32_t row, int32_t col, double value) {
    const auto [c, role, index] = cellRef(*this, row, col);
    if (auto* n = role == TcellRole::data ? dynamic_cast<TcoList*>(c->values()) : nullptr) {
        n->setAt(index, value);
        c->dataState = 0;
    }
}

uint32_t Tgdm::getColor(int32_t row, int32_t col) const {
    const auto [c, role, index] = cellRef(*this, row, col);
    if (role != TcellRole::data) return 0xFFFFFFFFu;
    auto* l = dynamic_cast<Tc32List*>(c->values());
    return l ? static_cast<uint32_t>(l->getOr(index, 0)) : 0;
}

void Tgdm::setColor(int32_t row, int32_t col, uint32_t color) {
    const auto [c, role, index] = cellRef(*this, row, col);
    if (auto* l = role == TcellRole::data ? dynamic_cast<Tc32List*>(c->values()) : nullptr) {
        l->setAt(index, static_cast<int32_t>(color));
        c->dataState = 0;
    }
}

// ---- values by kind ----------------------------------------------------------------------------

double Tgdm::getNumberAt(int32_t index, const TgdColSpec& spec) const {
    TgdCol* c = findCol(spec);
    if (!c) return 0;
    if (TcoList* n = c->numbers()) return n->getOr(index, 0);
    if ((spec.kind == gdkX || spec.kind == gdkY) && c->dataType() == gdtText) return index + 1;
    return 0;
}

void Tgdm::getNumbersAt(int32_t first, int32_t n, const TgdColSpec& spec, double* out) const {
    TgdCol* c = findCol(spec);
    TcoList* numbers = c ? c->numbers() : nullptr;
    if (numbers) {
        // Rows past the list's end read 0, as getNumberAt reads them.
        if (n <= 0) return;
        const int64_t count = numbers->count(), lo = first, hi = lo + n;
        const int64_t a = std::clamp<int64_t>(0, lo, hi), b = std::clamp<int64_t>(count, a, hi);
        std::fill(out, out + (a - lo), 0.0);
        std::copy(numbers->items.data() + a, numbers->items.data() + b, out + (a - lo));
        std::fill(out + (b - lo), out + n, 0.0);
        return;
    }
    const bool counted = c && (spec.kind == gdkX || spec.kind == gdkY) && c->dataType() == gdtText;
    for (int32_t i = 0; i < n; ++i) out[i] = counted ? first + i + 1 : 0;
}

void Tgdm::setNumberAt(int32_t index, const TgdColSpec& spec, double v) {
    if (index < 0) return;
    TgdCol* c = ensureCol(spec);
    if (auto* n = c ? dynamic_cast<TcoList*>(c->values()) : nullptr) {
        n->setAt(index, v);
        c->dataState = 0;
    }
}

void Tgdm::insertNumberAt(int32_t index, const TgdColSpec& spec, double v) {
    if (index < 0) return;
    TgdCol* c = ensureCol(spec, gdtNumber);
    if (auto* n = c ? dynamic_cast<TcoList*>(c->values()) : nullptr) {
        c->padTo(index);
        n->insert(index, v);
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
    if (auto* t = c ? dynamic_cast<TwaList*>(c->values()) : nullptr) {
        t->setTextAt(index, text);
        c->dataState = 0;
    }
}

void Tgdm::insertKindText(uint8_t kind, int32_t index, const TUnicodeCharArray& text) {
    if (index < 0) return;
    TgdCol* c = ensureCol({kind, defaultErrorParam, 0}, gdtText);
    if (auto* t = c ? dynamic_cast<TwaList*>(c->values()) : nullptr) {
        c->padTo(index);
        t->insertText(index, text);
        c->dataState = 0;
    }
}

Tcolor32 Tgdm::getColorAt(int32_t index, const TgdColSpec& spec) const { return Tcolor32(getIntAt(index, spec)); }

int32_t Tgdm::getIntAt(int32_t index, const TgdColSpec& spec) const {
    TgdCol* c = findCol(spec);
    auto* l = c ? dynamic_cast<TintList*>(c->values()) : nullptr;
    return l ? l->getOr(index, 0) : 0;
}

void Tgdm::setColorAt(int32_t index, const TgdColSpec& spec, Tcolor32 color) {
    if (index < 0) return;
    TgdCol* c = ensureCol(spec, gdtColor);
    if (auto* l = c ? dynamic_cast<TintList*>(c->values()) : nullptr) {
        l->setAt(index, static_cast<int32_t>(color));
        c->dataState = 0;
    }
}

void Tgdm::insertColorAt(uint8_t kind, int32_t index, Tcolor32 color) {
    if (index < 0) return;
    TgdCol* c = ensureCol({kind, defaultErrorParam, 0}, gdtColor);
    if (auto* l = c ? dynamic_cast<TintList*>(c->values()) : nullptr) {
        c->padTo(index);
        l->insert(index, static_cast<int32_t>(color));
        c->dataState = 0;
    }
}

std::vector<TsrcValFuzType> Tgdm::fuzTypesOf(uint8_t kind, uint32_t yIndex) const {
    std::vector<TsrcValFuzType> r;
    for (TgdCol* c : colsOfKind(kind)) {
        const uint32_t y = fuzYIndex(c->fuzType);
        if (y == yIndex || y == 0xFFFF) r.push_back(c->fuzType);
    }
    return r;
}

TsrcFuzValues Tgdm::getFuzValues(uint8_t kind, int32_t index, uint32_t yIndex) const {
    TsrcFuzValues r;
    for (uint8_t k : {uint8_t(gdkFuzXY), kind})
        for (TsrcValFuzType t : fuzTypesOf(k, yIndex)) r.push_back({t, getNumberAt(index, {k, t, 0})});
    return r;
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

}  // namespace trevix
