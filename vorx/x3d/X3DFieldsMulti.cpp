#include "vorx/x3d/X3DFieldsMulti.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

#include "vorx/base/qorKindOf.h"
#include "vorx/base/qorLog.h"
#include "vorx/x3d/x3dNodeFields.h"

namespace vorx {

X3D_DEFINE_FIELD_CLASS(TMFBool, "MFBool", TMFBoolEvent, TMFBool)
X3D_DEFINE_FIELD_CLASS(TMFLong, "MFLong", TMFLongEvent, TMFLong)
X3D_DEFINE_FIELD_CLASS(TMFInt32, "MFInt32", TMFInt32Event, TMFInt32)
X3D_DEFINE_FIELD_CLASS(TMFFloat, "MFFloat", TMFFloatEvent, TMFFloat)
X3D_DEFINE_FIELD_CLASS(TMFDouble, "MFDouble", TMFDoubleEvent, TMFDouble)
X3D_DEFINE_FIELD_CLASS(TMFTime, "MFTime", TMFTimeEvent, TMFTime)
X3D_DEFINE_FIELD_CLASS(TMFVec2f, "MFVec2f", TMFVec2fEvent, TMFVec2f)
X3D_DEFINE_FIELD_CLASS(TMFVec3f, "MFVec3f", TMFVec3fEvent, TMFVec3f)
X3D_DEFINE_FIELD_CLASS(TMFColor, "MFColor", TMFColorEvent, TMFColor)
X3D_DEFINE_FIELD_CLASS(TMFVec4f, "MFVec4f", TMFVec4fEvent, TMFVec4f)
X3D_DEFINE_FIELD_CLASS(TMFColorRGBA, "MFColorRGBA", TMFColorRGBAEvent, TMFColorRGBA)
X3D_DEFINE_FIELD_CLASS(TMFVec2d, "MFVec2d", TMFVec2dEvent, TMFVec2d)
X3D_DEFINE_FIELD_CLASS(TMFVec3d, "MFVec3d", TMFVec3dEvent, TMFVec3d)
X3D_DEFINE_FIELD_CLASS(TMFVec4d, "MFVec4d", TMFVec4dEvent, TMFVec4d)
X3D_DEFINE_FIELD_CLASS(TMFRotation, "MFRotation", TMFRotationEvent, TMFRotation)
X3D_DEFINE_FIELD_CLASS(TMFMatrix3f, "MFMatrix3f", TMFMatrix3fEvent, TMFMatrix3f)
X3D_DEFINE_FIELD_CLASS(TMFMatrix3d, "MFMatrix3d", TMFMatrix3dEvent, TMFMatrix3d)
X3D_DEFINE_FIELD_CLASS(TMFMatrix4f, "MFMatrix4f", TMFMatrix4fEvent, TMFMatrix4f)
X3D_DEFINE_FIELD_CLASS(TMFMatrix4d, "MFMatrix4d", TMFMatrix4dEvent, TMFMatrix4d)
X3D_DEFINE_FIELD_CLASS(TMFString, "MFString", TMFStringEvent, TMFString)

// ---- item types ----------------------------------------------------------------------------------

namespace {

template <class T>
void appendNumbers(std::string& out, const T* numbers, int count) {
    for (int i = 0; i < count; ++i) {
        if (i) out += ' ';
        appendX3DNumberText(out, double(numbers[i]));
    }
}

}  // namespace

template <>
struct TMFItemTraits<bool> {
    static constexpr bool lerps = false;
    static void text(std::string& out, bool v, TX3DEncoding e) {
        out += e == xeXML ? (v ? "true" : "false") : (v ? "TRUE" : "FALSE");
    }
    static bool equal(bool a, bool b) { return a == b; }
    static bool exact(bool a, bool b) { return a == b; }
    static bool lerp(bool a, bool, double) { return a; }
};

template <>
struct TMFItemTraits<int32_t> {
    static constexpr bool lerps = false;
    static void text(std::string& out, int32_t v, TX3DEncoding) { out += std::to_string(v); }
    static bool equal(int32_t a, int32_t b) { return a == b; }
    static bool exact(int32_t a, int32_t b) { return a == b; }
    static int32_t lerp(int32_t a, int32_t, double) { return a; }
};

template <class T>
requires std::is_floating_point_v<T>
struct TMFItemTraits<T> {
    static constexpr bool lerps = true;
    static void text(std::string& out, T v, TX3DEncoding) { appendX3DNumberText(out, double(v)); }
    static bool equal(T a, T b) { return x3dComponentsEqual(a, b); }
    static bool exact(T a, T b) { return a == b || (std::isnan(a) && std::isnan(b)); }
    static T lerp(T a, T b, double fraction) { return a + (b - a) * static_cast<T>(fraction); }
};

template <class T, int N>
struct TMFItemTraits<TGenericVector<T, N>> {
    using V = TGenericVector<T, N>;
    static constexpr bool lerps = true;
    static void text(std::string& out, const V& v, TX3DEncoding) { appendNumbers(out, v.data, N); }
    static bool equal(const V& a, const V& b) { return x3dVectorsEqual(a, b); }
    static bool exact(const V& a, const V& b) { return vectorPerfectlyEquals(a, b); }
    static V lerp(const V& a, const V& b, double fraction) {
        V r;
        for (int i = 0; i < N; ++i) r[i] = TMFItemTraits<T>::lerp(a[i], b[i], fraction);
        return r;
    }
};

template <class T, int N>
struct TMFItemTraits<TGenericMatrix<T, N>> {
    using M = TGenericMatrix<T, N>;
    static constexpr bool lerps = true;
    static void text(std::string& out, const M& m, TX3DEncoding) { appendNumbers(out, &m[0][0], N * N); }
    static bool equal(const M& a, const M& b) { return x3dMatricesEqual(a, b); }
    static bool exact(const M& a, const M& b) {
        for (int c = 0; c < N; ++c)
            if (!vectorPerfectlyEquals(a[c], b[c])) return false;
        return true;
    }
    static M lerp(const M& a, const M& b, double fraction) {
        M r;
        for (int c = 0; c < N; ++c) r[c] = TMFItemTraits<TGenericVector<T, N>>::lerp(a[c], b[c], fraction);
        return r;
    }
};

template <>
struct TMFItemTraits<std::string> {
    static constexpr bool lerps = false;
    static void text(std::string& out, const std::string& v, TX3DEncoding e) {
        switch (e) {
            case xeClassic: out += stringToX3DClassic(v, true); return;
            case xeXML: {
                // Short items are composed in place, long ones without room for the worst case.
                if (v.size() > 4096) {
                    out += stringToX3DXmlMulti(v);
                    return;
                }
                const size_t at = out.size();
                out.resize(at + x3dXmlLiteralMax(v.size()));
                out.resize(size_t(x3dXmlLiteralTo(out.data() + at, v, true) - out.data()));
                return;
            }
        }
        throw EInternalError("Encoding unknown");
    }
    static bool equal(const std::string& a, const std::string& b) { return a == b; }
    static bool exact(const std::string& a, const std::string& b) { return a == b; }
    static const std::string& lerp(const std::string& a, const std::string&, double) { return a; }
};

namespace {

template <class L>
decltype(auto) listItem(const L& list, int32_t i) {
    return list.items(i);
}
inline const std::string& listItem(const TqorStringList& list, int32_t i) { return list.strings(i); }

// The value of an item field as the list keeps it.
template <class F>
auto itemValueOf(const F* field) {
    return field->value();
}
inline TVector4Single itemValueOf(const TSFRotation* field) { return field->valueAsVector4(); }

template <class L>
void copyList(L& dest, const L& source) {
    if constexpr (std::is_same_v<L, TqorStringList>) {
        dest.assign(source);
    } else {
        dest.setCount(source.count());
        if (source.count()) std::memcpy(dest.list(), source.list(), size_t(source.count()) * size_t(source.itemSize()));
    }
}

}  // namespace

// ---- the generic multi-value field ---------------------------------------------------------------

template <class List, class Item, class ItemField>
void TMFGeneric<List, Item, ItemField>::setItems(std::span<const Item> values) {
    items_.clear();
    for (const Item& v : values) items_.add(v);
}

template <class List, class Item, class ItemField>
const Item& TMFGeneric<List, Item, ItemField>::itemAt(int32_t index) const {
    return listItem(items_, index);
}

namespace {

// The numbers that make one item: 1 for a number, 3 for a vector of three, 9 for a 3 × 3 matrix.
template <class T>
constexpr int32_t numbersPerItem() {
    if constexpr (std::is_arithmetic_v<T>)
        return 1;
    else
        return int32_t(sizeof(T) / sizeof(std::remove_cvref_t<decltype(std::declval<T>()[0])>)) *
            numbersPerItem<std::remove_cvref_t<decltype(std::declval<T>()[0])>>();
}

}  // namespace

template <class List, class Item, class ItemField>
void TMFGeneric<List, Item, ItemField>::reserveItemsForWords(int32_t words) {
    if constexpr (!std::is_same_v<List, TqorStringList>) {
        // Every number is a word of its own in a well-formed list, so the room is exact; more
        // words (comments, stray text) leave room that fitItems gives back.
        constexpr int32_t per = numbersPerItem<Item>();
        const int32_t n = words < 0 ? 64 : std::min(words / per + (words % per != 0), TFPSList::maxListSize);
        if (items_.capacity() < n) items_.setCapacity(n);
    }
}

template <class List, class Item, class ItemField>
void TMFGeneric<List, Item, ItemField>::openPlainItems(TplainItems& out, std::string_view text) {
    // Every list kind is instantiated whole, the string list too, so the body is left out there.
    if constexpr (!std::is_same_v<List, TqorStringList>) {
        rawItemsClear();
        constexpr int32_t per = numbersPerItem<Item>();
        const int64_t numbers = (int64_t(text.size()) + 1) / 2;
        const int32_t most =
            int32_t(std::min<int64_t>(numbers / per + (numbers % per != 0), TFPSList::maxListSize));
        const int32_t room = std::min(most, 4096);
        items_.setCount(room);
        out = {&items_, items_.list(), 0, room, most};
    }
}

template <class List, class Item, class ItemField>
void TMFGeneric<List, Item, ItemField>::fitItems() {
    if constexpr (!std::is_same_v<List, TqorStringList>)
        if (items_.capacity() > items_.count()) items_.setCapacity(items_.count());
}

template <class List, class Item, class ItemField>
void TMFGeneric<List, Item, ItemField>::rawItemsAdd(const TX3DField* item) {
    items_.add(itemValueOf(static_cast<const ItemField*>(item)));
}

template <class List, class Item, class ItemField>
bool TMFGeneric<List, Item, ItemField>::canAssignLerp() const {
    return TMFItemTraits<Item>::lerps;
}

template <class List, class Item, class ItemField>
void TMFGeneric<List, Item, ItemField>::rawItemToString(std::string& out, int32_t index, TX3DEncoding encoding) const {
    TMFItemTraits<Item>::text(out, itemAt(index), encoding);
}

template <class List, class Item, class ItemField>
void TMFGeneric<List, Item, ItemField>::assign(const TX3DFileItem& source) {
    const auto* s = asKindOf<TMFGeneric>(&source);
    if (!s) return TX3DField::assign(source);
    setDefaultValuesCount(s->defaultValuesCount());
    defaultValue_ = s->defaultValue_;
    copyList(items_, s->items_);
    assignCommon(*s);
}

template <class List, class Item, class ItemField>
bool TMFGeneric<List, Item, ItemField>::equalsDefaultValue() const {
    const int32_t defaults = defaultValuesCount();
    return (defaults == 0 && count() == 0) ||
        (defaults == 1 && count() == 1 && TMFItemTraits<Item>::exact(itemAt(0), defaultValue_));
}

template <class List, class Item, class ItemField>
bool TMFGeneric<List, Item, ItemField>::equals(const TX3DField* other) const {
    if (!TX3DSimpleMultField::equals(other)) return false;
    const auto* o = dynamic_cast<const TMFGeneric*>(other);
    if (!o) return false;
    for (int32_t i = 0; i < count(); ++i)
        if (!TMFItemTraits<Item>::equal(itemAt(i), o->itemAt(i))) return false;
    return true;
}

template <class List, class Item, class ItemField>
bool TMFGeneric<List, Item, ItemField>::fastEqualsValue(const TX3DField* other) const {
    const auto* o = dynamic_cast<const TMFGeneric*>(other);
    if (!o || o->count() != count()) return false;
    for (int32_t i = 0; i < count(); ++i)
        if (!TMFItemTraits<Item>::exact(itemAt(i), o->itemAt(i))) return false;
    return true;
}

template <class List, class Item, class ItemField>
void TMFGeneric<List, Item, ItemField>::assignValue(const TX3DField* source) {
    const auto* s = dynamic_cast<const TMFGeneric*>(source);
    if (!s) assignValueRaiseInvalidClass(source);
    TX3DField::assignValue(source);
    if (s != this) copyList(items_, s->items_);
}

template <class List, class Item, class ItemField>
void TMFGeneric<List, Item, ItemField>::assignDefaultValueFromValue() {
    setDefaultValuesCount(count() <= 1 ? count() : -1);
    if (count() == 1) defaultValue_ = itemAt(0);
}

template <class List, class Item, class ItemField>
void TMFGeneric<List, Item, ItemField>::assignLerp(double fraction, const TX3DField* value1, const TX3DField* value2) {
    if constexpr (TMFItemTraits<Item>::lerps) {
        const auto* a = dynamic_cast<const TMFGeneric*>(value1);
        const auto* b = dynamic_cast<const TMFGeneric*>(value2);
        if (!a || !b) throw EX3DFieldAssignInvalidClass(format("AssignLerp: %s expected", {fieldClass()->className}));
        a->checkCountEqual(b);
        const int32_t n = a->count();
        // The operands may be this field itself: the results go to a fresh list first.
        List result;
        result.setCount(n);
        for (int32_t i = 0; i < n; ++i)
            result.items(i) = TMFItemTraits<Item>::lerp(a->itemAt(i), b->itemAt(i), fraction);
        copyList(items_, result);
    }
}

template <class List, class Item, class ItemField>
Item TMFGeneric<List, Item, ItemField>::itemsSafe(int32_t index, const Item& neutral) {
    if (index >= 0 && index < count()) return itemAt(index);
    warnInvalidIndex(index, count());
    return neutral;
}

template <class List, class Item, class ItemField>
void TMFGeneric<List, Item, ItemField>::sendItems(std::span<const Item> values) {
    std::unique_ptr<TX3DField> temp(eventFieldClass()->createUndefined(parentNode(), false, name()));
    static_cast<TMFGeneric*>(temp.get())->setItems(values);
    TX3DField::send(temp.get());
}

template class TMFGeneric<TBooleanList, bool, TSFBool>;
template class TMFGeneric<TLongIntList, int32_t, TSFLong>;
template class TMFGeneric<TSingleList, float, TSFFloat>;
template class TMFGeneric<TDoubleList, double, TSFDouble>;
template class TMFGeneric<TVector2SingleList, TVector2Single, TSFVec2f>;
template class TMFGeneric<TVector3SingleList, TVector3Single, TSFVec3f>;
template class TMFGeneric<TVector4SingleList, TVector4Single, TSFVec4f>;
template class TMFGeneric<TVector2DoubleList, TVector2Double, TSFVec2d>;
template class TMFGeneric<TVector3DoubleList, TVector3Double, TSFVec3d>;
template class TMFGeneric<TVector4DoubleList, TVector4Double, TSFVec4d>;
template class TMFGeneric<TVector4SingleList, TVector4Single, TSFRotation>;
template class TMFGeneric<TMatrix3SingleList, TMatrix3Single, TSFMatrix3f>;
template class TMFGeneric<TMatrix3DoubleList, TMatrix3Double, TSFMatrix3d>;
template class TMFGeneric<TMatrix4SingleList, TMatrix4Single, TSFMatrix4f>;
template class TMFGeneric<TMatrix4DoubleList, TMatrix4Double, TSFMatrix4d>;
template class TMFGeneric<TqorStringList, std::string, TSFString>;

// ---- vectors read straight from the lexer --------------------------------------------------------

template <class List, class V, class ItemField>
void TMFGenericVector<List, V, ItemField>::parseItem(TX3DLexer& lexer) {
    using T = std::remove_cvref_t<decltype(V{}[0])>;
    constexpr int n = sizeof(V) / sizeof(T);
    V v;
    for (int i = 0; i < n; ++i) v[i] = static_cast<T>(parseFloat(lexer));
    this->items_.add(v);
}

template <class List, class V, class ItemField>
void TMFGenericVector<List, V, ItemField>::parseValue(TX3DLexer& lexer, TX3DReader&) {
    this->parseList(lexer, [&] { parseItem(lexer); });
}

template <class List, class V, class ItemField>
void TMFGenericVector<List, V, ItemField>::parseXMLAttributeLexer(TX3DLexer& lexer, TX3DReader&) {
    this->parseListToEnd(lexer, [&] { parseItem(lexer); });
}

template <class List, class V, class ItemField>
void TMFGenericVector<List, V, ItemField>::parseXMLAttribute(std::string_view text, TX3DReader& reader) {
    using T = std::remove_cvref_t<decltype(V{}[0])>;
    constexpr int n = sizeof(V) / sizeof(T);
    struct Tcontext {
        TMFGenericVector& field;
        std::string_view text;
        bool started;
        V v;
        int k;
        typename TMFGenericVector::TplainItems out;
    } context{*this, text, false, V{}, 0, {}};
    // As parseListToEnd with parseItem: the same room, the same items. The list is emptied once
    // the first number has read, after which the lexer, should it take over, empties it too.
    const bool plain = x3dScanPlainNumbers(
        text, reader.version.major, false,
        [](void* c, int64_t, double value) {
            auto& x = *static_cast<Tcontext*>(c);
            if (!x.started) x.field.openPlainItems(x.out, x.text), x.started = true;
            x.v[x.k] = static_cast<T>(value);
            if (++x.k == n) {
                x.k = 0;
                return x.out.put(x.v);
            }
            return true;
        },
        &context);
    if (context.started) this->closePlainItems(context.out);
    // A vector cut short is the lexer's to report.
    if (!plain || context.k != 0) return TX3DField::parseXMLAttribute(text, reader);
    if (!context.started) this->startPlainList(text, reader.version.major);
    this->fitItems();
}

template class TMFGenericVector<TVector2SingleList, TVector2Single, TSFVec2f>;
template class TMFGenericVector<TVector3SingleList, TVector3Single, TSFVec3f>;
template class TMFGenericVector<TVector4SingleList, TVector4Single, TSFVec4f>;
template class TMFGenericVector<TVector2DoubleList, TVector2Double, TSFVec2d>;
template class TMFGenericVector<TVector3DoubleList, TVector3Double, TSFVec3d>;
template class TMFGenericVector<TVector4DoubleList, TVector4Double, TSFVec4d>;

// ---- class particulars ---------------------------------------------------------------------------

void TMFLong::warnInvalidNodeIndex(const std::string& nodeName, int32_t index, int32_t count) {
    const uint32_t n = invalidNodeIndexWarnings();
    if (n >= 10) return;
    setInvalidNodeIndexWarnings(n + 1);
    if (n + 1 < 10)
        writelnWarningFormat("X3d", "Node %s: index %d invalid (>= %d)", {nodeName, index, count});
    else
        writelnWarningFormat("X3d", "Node %s: %d index-warnings", {nodeName, 10});
}

void TMFLong::parseItem(TX3DLexer& lexer) {
    lexer.checkTokenIs(vtInteger);
    const int64_t v = lexer.tokenInteger();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
        writelnWarningFormat("X3d", "%d needs i64", {v});
        items_.add(-1);
    } else {
        items_.add(static_cast<int32_t>(v));
    }
    lexer.nextToken();
}

void TMFLong::parseValue(TX3DLexer& lexer, TX3DReader&) {
    parseList(lexer, [&] { parseItem(lexer); });
}

void TMFLong::parseXMLAttributeLexer(TX3DLexer& lexer, TX3DReader&) {
    parseListToEnd(lexer, [&] { parseItem(lexer); });
}

void TMFLong::parseXMLAttribute(std::string_view text, TX3DReader& reader) {
    struct Tcontext {
        TMFLong& field;
        std::string_view text;
        bool started;
        TplainItems out;
    } context{*this, text, false, {}};
    // An item beyond 32 bits is the lexer's, which warns of it.
    const bool plain = x3dScanPlainNumbers(
        text, reader.version.major, true,
        [](void* c, int64_t v, double) {
            auto& x = *static_cast<Tcontext*>(c);
            if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
            if (!x.started) x.field.openPlainItems(x.out, x.text), x.started = true;
            return x.out.put(static_cast<int32_t>(v));
        },
        &context);
    if (context.started) closePlainItems(context.out);
    if (!plain) return TX3DField::parseXMLAttribute(text, reader);
    if (!context.started) startPlainList(text, reader.version.major);
    fitItems();
}

TX3DField* TMFFloat::createItemBeforeParse() {
    auto* item = static_cast<TSFFloat*>(TX3DSimpleMultField::createItemBeforeParse());
    item->angle = angle;
    return item;
}

void TMFFloat::parseItem(TX3DLexer& lexer, const TX3DReader& reader) {
    float v = static_cast<float>(parseFloat(lexer));
    if (angle) v = static_cast<float>(v * reader.angleConversionFactor);
    items_.add(v);
}

void TMFFloat::parseValue(TX3DLexer& lexer, TX3DReader& reader) {
    parseList(lexer, [&] { parseItem(lexer, reader); });
}

void TMFFloat::parseXMLAttributeLexer(TX3DLexer& lexer, TX3DReader& reader) {
    parseListToEnd(lexer, [&] { parseItem(lexer, reader); });
}

void TMFFloat::parseXMLAttribute(std::string_view text, TX3DReader& reader) {
    struct Tcontext {
        TMFFloat& field;
        std::string_view text;
        bool started;
        long double factor;
        TplainItems out;
    } context{*this, text, false, reader.angleConversionFactor, {}};
    const bool plain = x3dScanPlainNumbers(
        text, reader.version.major, false,
        [](void* c, int64_t, double value) {
            auto& x = *static_cast<Tcontext*>(c);
            if (!x.started) x.field.openPlainItems(x.out, x.text), x.started = true;
            float v = static_cast<float>(value);
            if (x.field.angle) v = static_cast<float>(v * x.factor);
            return x.out.put(v);
        },
        &context);
    if (context.started) closePlainItems(context.out);
    if (!plain) return TX3DField::parseXMLAttribute(text, reader);
    if (!context.started) startPlainList(text, reader.version.major);
    fitItems();
}

TMatrix3Single TMFMatrix3f::itemsSafe(int32_t index) {
    static constexpr TMatrix3Single identity{{{{1, 0, 0}}, {{0, 1, 0}}, {{0, 0, 1}}}};
    return TMFGeneric::itemsSafe(index, identity);
}

void TMFString::saveToStreamValue(TX3DWriter& writer) {
    // The XML value brings its own quotes.
    const bool xml = writer.encoding == xeXML;
    if (xml) writer.write('\'');
    TX3DSimpleMultField::saveToStreamValue(writer);
    if (xml) writer.write('\'');
}

// Each item goes to the writer as it is escaped, with no text of its own.
void TMFString::writeXmlItem(TX3DWriter& writer, int32_t index) { writer.writeXmlLiteral(itemAt(index), true); }

void TMFString::parseXMLAttribute(std::string_view text, TX3DReader& reader) {
    try {
        auto lexer = TX3DLexer::createForBorrowedText(text, reader.version);
        parseXMLAttributeLexer(*lexer, reader);
    } catch (const std::exception& e) {
        writelnWarning("X3d", "MFString " + name() + ": ERead: " + e.what());
        items_.clear();
        items_.add(std::string(text));
    }
}

// ---- registry ------------------------------------------------------------------------------------

void TX3DFieldsManager::registerClass(TX3DFieldClass fieldClass) { classes_.push_back(fieldClass); }

void TX3DFieldsManager::registerClasses(std::initializer_list<TX3DFieldClass> classes) {
    for (TX3DFieldClass c : classes) registerClass(c);
}

TX3DFieldClass TX3DFieldsManager::x3dTypeNameToClass(std::string_view name) const {
    for (TX3DFieldClass c : classes_)
        if (c->x3dType == name) return c;
    return nullptr;
}

namespace {

// Made on first use and freed only by x3dFieldsManagerFinalize, which the module's unload code
// calls last: no exit handler of its own may free it while nodes still need it.
TX3DFieldsManager* currentFieldsManager = nullptr;

}  // namespace

TX3DFieldsManager& x3dFieldsManager() {
    TX3DFieldsManager*& slot = currentFieldsManager;
    if (!slot) {
        slot = new TX3DFieldsManager();
        slot->registerClasses({fieldClassOf<TSFBitMask>(),   fieldClassOf<TSFEnum>(),     fieldClassOf<TSFBool>(),
                               fieldClassOf<TMFBool>(),      fieldClassOf<TSFFloat>(),    fieldClassOf<TMFFloat>(),
                               fieldClassOf<TSFImage>(),     fieldClassOf<TSFLong>(),     fieldClassOf<TMFLong>(),
                               fieldClassOf<TSFInt32>(),     fieldClassOf<TMFInt32>(),    fieldClassOf<TSFMatrix3f>(),
                               fieldClassOf<TMFMatrix3f>(),  fieldClassOf<TSFMatrix>(),   fieldClassOf<TSFMatrix3d>(),
                               fieldClassOf<TMFMatrix3d>(),  fieldClassOf<TSFMatrix4f>(), fieldClassOf<TMFMatrix4f>(),
                               fieldClassOf<TSFMatrix4d>(),  fieldClassOf<TMFMatrix4d>(), fieldClassOf<TSFRotation>(),
                               fieldClassOf<TMFRotation>(),  fieldClassOf<TSFString>(),   fieldClassOf<TMFString>(),
                               fieldClassOf<TSFDouble>(),    fieldClassOf<TMFDouble>(),   fieldClassOf<TSFTime>(),
                               fieldClassOf<TMFTime>(),      fieldClassOf<TSFVec2f>(),    fieldClassOf<TMFVec2f>(),
                               fieldClassOf<TSFVec3f>(),     fieldClassOf<TMFVec3f>(),    fieldClassOf<TSFColor>(),
                               fieldClassOf<TMFColor>(),     fieldClassOf<TSFVec4f>(),    fieldClassOf<TMFVec4f>(),
                               fieldClassOf<TSFVec2d>(),     fieldClassOf<TMFVec2d>(),    fieldClassOf<TSFVec3d>(),
                               fieldClassOf<TMFVec3d>(),     fieldClassOf<TSFVec4d>(),    fieldClassOf<TMFVec4d>(),
                               fieldClassOf<TSFColorRGBA>(), fieldClassOf<TMFColorRGBA>()});
        // The node-valued fields come last, as the node system registers them when it starts.
        slot->registerClasses({fieldClassOf<TSFNode>(), fieldClassOf<TMFNode>()});
    }
    return *slot;
}

void x3dFieldsManagerFinalize() {
    delete currentFieldsManager;
    currentFieldsManager = nullptr;
}

}  // namespace vorx
