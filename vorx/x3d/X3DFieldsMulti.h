// The X3D and VRML field types that hold a list of values, their events, and the registry that
// turns a field type name ("SFVec3f", "MFString", ...) into a field class.
//
// The values lie in the contiguous typed lists of the engine base, so geometry and the renderer
// read them as arrays (items()). A default of at most one item is kept.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "vorx/base/qorValueLists.h"
#include "vorx/base/qorVectorLists.h"
#include "vorx/x3d/X3DFieldsSingle.h"

namespace vorx {

X3D_DECLARE_FIELD_CLASS(TMFBool)
X3D_DECLARE_FIELD_CLASS(TMFLong)
X3D_DECLARE_FIELD_CLASS(TMFInt32)
X3D_DECLARE_FIELD_CLASS(TMFFloat)
X3D_DECLARE_FIELD_CLASS(TMFDouble)
X3D_DECLARE_FIELD_CLASS(TMFTime)
X3D_DECLARE_FIELD_CLASS(TMFVec2f)
X3D_DECLARE_FIELD_CLASS(TMFVec3f)
X3D_DECLARE_FIELD_CLASS(TMFColor)
X3D_DECLARE_FIELD_CLASS(TMFVec4f)
X3D_DECLARE_FIELD_CLASS(TMFColorRGBA)
X3D_DECLARE_FIELD_CLASS(TMFVec2d)
X3D_DECLARE_FIELD_CLASS(TMFVec3d)
X3D_DECLARE_FIELD_CLASS(TMFVec4d)
X3D_DECLARE_FIELD_CLASS(TMFRotation)
X3D_DECLARE_FIELD_CLASS(TMFMatrix3f)
X3D_DECLARE_FIELD_CLASS(TMFMatrix3d)
X3D_DECLARE_FIELD_CLASS(TMFMatrix4f)
X3D_DECLARE_FIELD_CLASS(TMFMatrix4d)
X3D_DECLARE_FIELD_CLASS(TMFString)

// What a multi-value field needs to know of its item type: its text, the comparison of equals
// and the interpolation.
template <class Item>
struct TMFItemTraits;

// A multi-value field over a list of items of type Item, read through single fields of ItemField.
template <class List, class Item, class ItemField>
class TMFGeneric : public TX3DSimpleMultField {
public:
    using TList = List;
    using TItem = Item;

    TMFGeneric(TX3DNode* parentNode, bool exposed, std::string name)
        : TX3DSimpleMultField(parentNode, exposed, std::move(name)) {}

    TX3DFieldClass itemClass() const override { return fieldClassOf<ItemField>(); }

    List& items() { return items_; }
    const List& items() const { return items_; }
    // The list becomes exactly the values.
    void setItems(std::span<const Item> values);
    void setItems(std::initializer_list<Item> values) {
        setItems(std::span<const Item>(values.begin(), values.size()));
    }
    // -1: no default; 0: the empty list; 1: one item, defaultValue.
    int32_t defaultValuesCount() const { return int32_t(valueFlags<simpleMultFlagsEnd, 2>()) - 1; }
    const Item& defaultValue() const { return defaultValue_; }

    int32_t count() const override { return items_.count(); }
    void setCount(int32_t n) override { items_.setCount(n); }
    void rawItemsClear() override { items_.clear(); }
    void rawItemsAdd(const TX3DField* item) override;
    void rawItemToString(std::string& out, int32_t index, TX3DEncoding encoding) const override;

    void assign(const TX3DFileItem& source) override;
    bool equalsDefaultValue() const override;
    bool equals(const TX3DField* other) const override;
    bool fastEqualsValue(const TX3DField* other) const override;
    void assignValue(const TX3DField* source) override;
    void assignDefaultValueFromValue() override;
    // Item by item, for the types that interpolate; different counts raise
    // EX3DMultFieldDifferentCount.
    void assignLerp(double fraction, const TX3DField* value1, const TX3DField* value2) override;
    bool canAssignLerp() const override;

protected:
    TMFGeneric(TX3DNode* parentNode, bool exposed, std::string name, std::span<const Item> values)
        : TMFGeneric(parentNode, exposed, std::move(name)) {
        setItems(values);
        assignDefaultValueFromValue();
    }
    void reserveItemsForWords(int32_t words) override;
    void fitItems() override;
    // What parseListToEnd does before the items of text.
    void startPlainList(std::string_view text, int32_t major) {
        rawItemsClear();
        reserveItemsForWords(x3dWordCount(text, major));
    }
    // The items of a plain number list, written in place. A number takes a character and a
    // separator, so a text of n characters holds at most (n + 1) / 2 of them: the list starts with
    // room for that many (a long one with a first part of it, doubled whenever it fills), and
    // fitItems gives back what is left. openPlainItems empties the list and gives it its room, put
    // writes the next item (false when no more can come), closePlainItems leaves the list with
    // the items written.
    struct TplainItems {
        List* list = nullptr;
        Item* at = nullptr;
        int32_t written = 0;
        int32_t room = 0;
        int32_t most = 0;
        bool put(const Item& v) {
            if (written == room && !grow()) return false;
            at[written++] = v;
            return true;
        }
        bool grow() {
            if constexpr (std::is_same_v<List, TqorStringList>) {
                return false;
            } else {
                if (room >= most) return false;
                room = int32_t(std::min<int64_t>(int64_t(room) * 2, most));
                list->setCount(room);
                at = list->list();
                return true;
            }
        }
    };
    // (Not for a string list, whose items are no numbers.)
    void openPlainItems(TplainItems& out, std::string_view text);
    void closePlainItems(const TplainItems& out)
        requires(!std::is_same_v<List, TqorStringList>)
    {
        items_.setCount(out.written);
    }
    const Item& itemAt(int32_t index) const;
    // The item at index, or a warning about the index and neutral.
    Item itemsSafe(int32_t index, const Item& neutral);
    // Sends a field of this field's event class holding the values.
    void sendItems(std::span<const Item> values);
    void setDefaultValuesCount(int32_t n) { setValueFlags<simpleMultFlagsEnd, 2>(uint32_t(n + 1)); }

    // The value flags after those of this class, for the classes below it.
    static constexpr int genericFlagsEnd = simpleMultFlagsEnd + 2;

    // The default item may take the room at the end of the list object.
    [[no_unique_address]] List items_;
    Item defaultValue_{};
};

class TMFBool : public TMFGeneric<TBooleanList, bool, TSFBool> {
    X3D_FIELD_CLASS_BODY(TMFBool)
public:
    using TMFGeneric::TMFGeneric;
    TMFBool(TX3DNode* parentNode, bool exposed, std::string name, std::initializer_list<bool> values)
        : TMFGeneric(parentNode, exposed, std::move(name), std::span<const bool>(values.begin(), values.size())) {}
};

class TMFLong : public TMFGeneric<TLongIntList, int32_t, TSFLong> {
    X3D_FIELD_CLASS_BODY(TMFLong)
public:
    using TMFGeneric::TMFGeneric;
    TMFLong(TX3DNode* parentNode, bool exposed, std::string name, std::initializer_list<int32_t> values)
        : TMFGeneric(parentNode, exposed, std::move(name), std::span<const int32_t>(values.begin(), values.size())) {}

    // The classic writer ends the line after every negative item (index lists whose faces end
    // with -1).
    bool newLineAfterNegative() const { return valueFlags<genericFlagsEnd, 1>(); }
    void setNewLineAfterNegative(bool value) { setValueFlags<genericFlagsEnd, 1>(value); }
    bool saveItemEndsLine(int32_t index) const override { return newLineAfterNegative() && itemAt(index) < 0; }
    int32_t itemsSafe(int32_t index) { return TMFGeneric::itemsSafe(index, 0); }
    // The items straight from the lexer into the list, as an item field reads each.
    void parseValue(TX3DLexer& lexer, TX3DReader& reader) override;
    void parseXMLAttributeLexer(TX3DLexer& lexer, TX3DReader& reader) override;
    // A text of plain integers straight into the list, any other through the lexer.
    void parseXMLAttribute(std::string_view text, TX3DReader& reader) override;
    // An index into a node's indexed data points past its end: up to 9 warnings
    // "Node %s: index %d invalid (>= %d)", then "Node %s: %d index-warnings" once.
    void warnInvalidNodeIndex(const std::string& nodeName, int32_t index, int32_t count);
    void send(std::span<const int32_t> values) { sendItems(values); }
    void send(std::initializer_list<int32_t> values) { sendItems({values.begin(), values.size()}); }
    using TX3DField::send;

protected:
    void copyMadeState(const TX3DField& source) override {
        setNewLineAfterNegative(static_cast<const TMFLong&>(source).newLineAfterNegative());
    }

private:
    void parseItem(TX3DLexer& lexer);
    // The node-index warnings so far, counted up to the summary (10), then stopped.
    uint32_t invalidNodeIndexWarnings() const { return valueFlags<genericFlagsEnd + 1, 4>(); }
    void setInvalidNodeIndexWarnings(uint32_t n) { setValueFlags<genericFlagsEnd + 1, 4>(n); }
};

class TMFInt32 : public TMFLong {
    X3D_FIELD_CLASS_BODY(TMFInt32)
public:
    using TMFLong::TMFLong;
};

class TMFFloat : public TMFGeneric<TSingleList, float, TSFFloat> {
    X3D_FIELD_CLASS_BODY(TMFFloat)
public:
    using TMFGeneric::TMFGeneric;
    TMFFloat(TX3DNode* parentNode, bool exposed, std::string name, std::initializer_list<float> values)
        : TMFGeneric(parentNode, exposed, std::move(name), std::span<const float>(values.begin(), values.size())) {}

    // Items read from a file are multiplied by the reader's angle factor.
    bool angle = false;
    void copyMadeState(const TX3DField& source) override { angle = static_cast<const TMFFloat&>(source).angle; }
    TX3DField* createItemBeforeParse() override;
    void parseValue(TX3DLexer& lexer, TX3DReader& reader) override;
    void parseXMLAttributeLexer(TX3DLexer& lexer, TX3DReader& reader) override;
    // A text of plain numbers straight into the list, any other through the lexer.
    void parseXMLAttribute(std::string_view text, TX3DReader& reader) override;
    bool saveItemEndsLine(int32_t) const override { return false; }
    float itemsSafe(int32_t index) { return TMFGeneric::itemsSafe(index, 0); }

private:
    // One item straight from the lexer, as an item field with the angle flag reads it.
    void parseItem(TX3DLexer& lexer, const TX3DReader& reader);
};

class TMFDouble : public TMFGeneric<TDoubleList, double, TSFDouble> {
    X3D_FIELD_CLASS_BODY(TMFDouble)
public:
    using TMFGeneric::TMFGeneric;
    TMFDouble(TX3DNode* parentNode, bool exposed, std::string name, std::initializer_list<double> values)
        : TMFGeneric(parentNode, exposed, std::move(name), std::span<const double>(values.begin(), values.size())) {}
    bool saveItemEndsLine(int32_t) const override { return false; }
};

class TMFTime : public TMFDouble {
    X3D_FIELD_CLASS_BODY(TMFTime)
public:
    using TMFDouble::TMFDouble;
};

// The vector lists: each vector on a line of its own in the classic encoding.
template <class List, class V, class ItemField>
class TMFGenericVector : public TMFGeneric<List, V, ItemField> {
public:
    using TMFGeneric<List, V, ItemField>::TMFGeneric;
    // Numbers without brackets or with; the items straight from the lexer into the list.
    void parseValue(TX3DLexer& lexer, TX3DReader& reader) override;
    void parseXMLAttributeLexer(TX3DLexer& lexer, TX3DReader& reader) override;
    // A text of plain numbers straight into the list, any other through the lexer.
    void parseXMLAttribute(std::string_view text, TX3DReader& reader) override;

protected:
    void parseItem(TX3DLexer& lexer);
};

class TMFVec2f : public TMFGenericVector<TVector2SingleList, TVector2Single, TSFVec2f> {
    X3D_FIELD_CLASS_BODY(TMFVec2f)
public:
    using TMFGenericVector::TMFGenericVector;
    TMFVec2f(TX3DNode* parentNode, bool exposed, std::string name, std::initializer_list<TVector2Single> values)
        : TMFGenericVector(parentNode, exposed, std::move(name), {values.begin(), values.size()}) {}
    TVector2Single itemsSafe(int32_t index) { return TMFGeneric::itemsSafe(index, {}); }
    void send(std::span<const TVector2Single> values) { sendItems(values); }
    using TX3DField::send;
};

class TMFVec3f : public TMFGenericVector<TVector3SingleList, TVector3Single, TSFVec3f> {
    X3D_FIELD_CLASS_BODY(TMFVec3f)
public:
    using TMFGenericVector::TMFGenericVector;
    TMFVec3f(TX3DNode* parentNode, bool exposed, std::string name, std::initializer_list<TVector3Single> values)
        : TMFGenericVector(parentNode, exposed, std::move(name), {values.begin(), values.size()}) {}
    TVector3Single itemsSafe(int32_t index) { return TMFGeneric::itemsSafe(index, {}); }
    // Sends a value of this field's own class.
    void send(std::span<const TVector3Single> values) { sendItems(values); }
    using TX3DField::send;
};

class TMFColor : public TMFVec3f {
    X3D_FIELD_CLASS_BODY(TMFColor)
public:
    using TMFVec3f::TMFVec3f;
};

class TMFVec4f : public TMFGenericVector<TVector4SingleList, TVector4Single, TSFVec4f> {
    X3D_FIELD_CLASS_BODY(TMFVec4f)
public:
    using TMFGenericVector::TMFGenericVector;
    TMFVec4f(TX3DNode* parentNode, bool exposed, std::string name, std::initializer_list<TVector4Single> values)
        : TMFGenericVector(parentNode, exposed, std::move(name), {values.begin(), values.size()}) {}
    // Outside the list: (0, 0, 0, 1) and a warning.
    TVector4Single itemsSafe(int32_t index) { return TMFGeneric::itemsSafe(index, {{0, 0, 0, 1}}); }
    void send(std::span<const TVector4Single> values) { sendItems(values); }
    using TX3DField::send;
};

class TMFColorRGBA : public TMFVec4f {
    X3D_FIELD_CLASS_BODY(TMFColorRGBA)
public:
    using TMFVec4f::TMFVec4f;
};

class TMFVec2d : public TMFGenericVector<TVector2DoubleList, TVector2Double, TSFVec2d> {
    X3D_FIELD_CLASS_BODY(TMFVec2d)
public:
    using TMFGenericVector::TMFGenericVector;
    TMFVec2d(TX3DNode* parentNode, bool exposed, std::string name, std::initializer_list<TVector2Double> values)
        : TMFGenericVector(parentNode, exposed, std::move(name), {values.begin(), values.size()}) {}
};

class TMFVec3d : public TMFGenericVector<TVector3DoubleList, TVector3Double, TSFVec3d> {
    X3D_FIELD_CLASS_BODY(TMFVec3d)
public:
    using TMFGenericVector::TMFGenericVector;
    TMFVec3d(TX3DNode* parentNode, bool exposed, std::string name, std::initializer_list<TVector3Double> values)
        : TMFGenericVector(parentNode, exposed, std::move(name), {values.begin(), values.size()}) {}
};

class TMFVec4d : public TMFGenericVector<TVector4DoubleList, TVector4Double, TSFVec4d> {
    X3D_FIELD_CLASS_BODY(TMFVec4d)
public:
    using TMFGenericVector::TMFGenericVector;
};

// Axis x, y, z and the angle in radians per item; interpolated number by number.
class TMFRotation : public TMFGeneric<TVector4SingleList, TVector4Single, TSFRotation> {
    X3D_FIELD_CLASS_BODY(TMFRotation)
public:
    using TMFGeneric::TMFGeneric;
    TMFRotation(TX3DNode* parentNode, bool exposed, std::string name, std::initializer_list<TVector4Single> values)
        : TMFGeneric(parentNode, exposed, std::move(name), {values.begin(), values.size()}) {}
};

class TMFMatrix3f : public TMFGeneric<TMatrix3SingleList, TMatrix3Single, TSFMatrix3f> {
    X3D_FIELD_CLASS_BODY(TMFMatrix3f)
public:
    using TMFGeneric::TMFGeneric;
    TMFMatrix3f(TX3DNode* parentNode, bool exposed, std::string name, std::initializer_list<TMatrix3Single> values)
        : TMFGeneric(parentNode, exposed, std::move(name), {values.begin(), values.size()}) {}
    // Outside the list: the identity and a warning.
    TMatrix3Single itemsSafe(int32_t index);
};

class TMFMatrix3d : public TMFGeneric<TMatrix3DoubleList, TMatrix3Double, TSFMatrix3d> {
    X3D_FIELD_CLASS_BODY(TMFMatrix3d)
public:
    using TMFGeneric::TMFGeneric;
};

class TMFMatrix4f : public TMFGeneric<TMatrix4SingleList, TMatrix4Single, TSFMatrix4f> {
    X3D_FIELD_CLASS_BODY(TMFMatrix4f)
public:
    using TMFGeneric::TMFGeneric;
    TMFMatrix4f(TX3DNode* parentNode, bool exposed, std::string name, std::initializer_list<TMatrix4Single> values)
        : TMFGeneric(parentNode, exposed, std::move(name), {values.begin(), values.size()}) {}
    TMatrix4Single itemsSafe(int32_t index) { return TMFGeneric::itemsSafe(index, identityMatrix4Single); }
};

class TMFMatrix4d : public TMFGeneric<TMatrix4DoubleList, TMatrix4Double, TSFMatrix4d> {
    X3D_FIELD_CLASS_BODY(TMFMatrix4d)
public:
    using TMFGeneric::TMFGeneric;
};

// Strings; in XML the items, each in double quotes, are enclosed in apostrophes together.
class TMFString : public TMFGeneric<TqorStringList, std::string, TSFString> {
    X3D_FIELD_CLASS_BODY(TMFString)
public:
    using TMFGeneric::TMFGeneric;
    TMFString(TX3DNode* parentNode, bool exposed, std::string name, std::initializer_list<std::string> values)
        : TMFGeneric(parentNode, exposed, std::move(name), {values.begin(), values.size()}) {}

    void saveToStreamValue(TX3DWriter& writer) override;
    TSaveToXmlKind saveToXmlValueKind() const override { return sxAttributeCustomQuotes; }
    // Quoted strings; text that does not read as such becomes the only item, with the warning
    // "MFString <name>: ERead: <message>".
    void parseXMLAttribute(std::string_view text, TX3DReader& reader) override;
    void send(std::span<const std::string> values) { sendItems(values); }
    using TX3DField::send;

protected:
    void writeXmlItem(TX3DWriter& writer, int32_t index) override;
};

// ---- events --------------------------------------------------------------------------------------

using TMFBoolEvent = TX3DEventOf<TMFBool>;
using TMFDoubleEvent = TX3DEventOf<TMFDouble>;
using TMFTimeEvent = TX3DEventOf<TMFTime>;
using TMFFloatEvent = TX3DEventOf<TMFFloat>;
using TMFLongEvent = TX3DEventOf<TMFLong>;
using TMFInt32Event = TX3DEventOf<TMFInt32>;
using TMFRotationEvent = TX3DEventOf<TMFRotation>;
using TMFStringEvent = TX3DEventOf<TMFString>;
using TMFMatrix3dEvent = TX3DEventOf<TMFMatrix3d>;
using TMFMatrix3fEvent = TX3DEventOf<TMFMatrix3f>;
using TMFMatrix4dEvent = TX3DEventOf<TMFMatrix4d>;
using TMFMatrix4fEvent = TX3DEventOf<TMFMatrix4f>;
using TMFVec2dEvent = TX3DEventOf<TMFVec2d>;
using TMFVec2fEvent = TX3DEventOf<TMFVec2f>;
using TMFVec3dEvent = TX3DEventOf<TMFVec3d>;
using TMFVec3fEvent = TX3DEventOf<TMFVec3f>;
using TMFVec4dEvent = TX3DEventOf<TMFVec4d>;
using TMFVec4fEvent = TX3DEventOf<TMFVec4f>;
using TMFColorEvent = TX3DEventOf<TMFColor>;
using TMFColorRGBAEvent = TX3DEventOf<TMFColorRGBA>;

// ---- the registry of field classes ---------------------------------------------------------------

class TX3DFieldsManager {
public:
    // Appends (type name, class); duplicates are not checked, the first match wins.
    void registerClass(TX3DFieldClass fieldClass);
    void registerClasses(std::initializer_list<TX3DFieldClass> classes);
    // The class of the first entry whose name equals name exactly, or nullptr.
    TX3DFieldClass x3dTypeNameToClass(std::string_view name) const;

private:
    std::vector<TX3DFieldClass> classes_;
};

// The module's registry, made on first use with the field classes of every type (and SFNode,
// MFNode) registered.
TX3DFieldsManager& x3dFieldsManager();
// Frees the registry, as when the module unloads.
void x3dFieldsManagerFinalize();

}  // namespace vorx
