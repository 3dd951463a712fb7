// The X3D and VRML field types that hold one value, and their events.
//
// Each field holds its value and, once known, a default; it reads the value from classic text
// (and, through it, from XML attributes), writes it in both encodings, compares it (within the
// tolerances of its type), copies it, interpolates it where the type allows, and sends it the event
// way. Matrices are stored and written column by column.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "vorx/base/qorImages.h"
#include "vorx/base/qorKindOf.h"
#include "vorx/base/qorVectors.h"
#include "vorx/x3d/X3DFields.h"

namespace vorx {

X3D_DECLARE_FIELD_CLASS(TSFBool)
X3D_DECLARE_FIELD_CLASS(TSFFloat)
X3D_DECLARE_FIELD_CLASS(TSFDouble)
X3D_DECLARE_FIELD_CLASS(TSFTime)
X3D_DECLARE_FIELD_CLASS(TSFLong)
X3D_DECLARE_FIELD_CLASS(TSFInt32)
X3D_DECLARE_FIELD_CLASS(TSFImage)
X3D_DECLARE_FIELD_CLASS(TSFMatrix3f)
X3D_DECLARE_FIELD_CLASS(TSFMatrix3d)
X3D_DECLARE_FIELD_CLASS(TSFMatrix4f)
X3D_DECLARE_FIELD_CLASS(TSFMatrix)
X3D_DECLARE_FIELD_CLASS(TSFMatrix4d)
X3D_DECLARE_FIELD_CLASS(TSFRotation)
X3D_DECLARE_FIELD_CLASS(TSFString)
X3D_DECLARE_FIELD_CLASS(TSFStringEnum)
X3D_DECLARE_FIELD_CLASS(TSFVec2f)
X3D_DECLARE_FIELD_CLASS(TSFVec3f)
X3D_DECLARE_FIELD_CLASS(TSFColor)
X3D_DECLARE_FIELD_CLASS(TSFVec4f)
X3D_DECLARE_FIELD_CLASS(TSFColorRGBA)
X3D_DECLARE_FIELD_CLASS(TSFVec2d)
X3D_DECLARE_FIELD_CLASS(TSFVec3d)
X3D_DECLARE_FIELD_CLASS(TSFVec4d)
X3D_DECLARE_FIELD_CLASS(TSFBitMask)
X3D_DECLARE_FIELD_CLASS(TSFEnum)

// The relative tolerance of single numbers: |a - b| <= max(min(|a|, |b|) * 1e-4, 1e-4).
bool x3dFloatsEqual(float a, float b);
bool x3dDoublesEqual(double a, double b);

// The components of vectors and matrices: within the absolute tolerance of their type, and equal
// infinities and two NaNs are the same value, as for the single numbers.
template <std::floating_point T>
bool x3dComponentsEqual(T a, T b) {
    constexpr T eps = std::is_same_v<T, float> ? T(singleEqualityEpsilon) : T(doubleEqualityEpsilon);
    return a == b || (std::isnan(a) && std::isnan(b)) || std::fabs(a - b) < eps;
}
template <class T, int N>
bool x3dVectorsEqual(const TGenericVector<T, N>& a, const TGenericVector<T, N>& b) {
    for (int i = 0; i < N; ++i)
        if (!x3dComponentsEqual(a[i], b[i])) return false;
    return true;
}
template <class T, int N>
bool x3dMatricesEqual(const TGenericMatrix<T, N>& a, const TGenericMatrix<T, N>& b) {
    for (int c = 0; c < N; ++c)
        if (!x3dVectorsEqual(a[c], b[c])) return false;
    return true;
}

// What the fields of one plain value share: the value and its default, their copying, the exact
// comparisons (for the default and for fastEqualsValue) and the one within the type's tolerance
// (equals), and sending a value the event way. F is the field class whose fields a source must
// be of; T is the value. F hides, where it differs, the hooks sameValues (exact comparison),
// equalValue (the comparison of equals), assignFrom (what assign copies) and setValue.
template <class F, class T>
class TSFValueField : public TX3DSingleField {
public:
    using TValue = T;

    TSFValueField(TX3DNode* parentNode, bool exposed, std::string name)
        : TX3DSingleField(parentNode, exposed, std::move(name)) {}

    const T& value() const { return value_; }
    void setValue(const T& v) { value_ = v; }
    const T& defaultValue() const { return defaultValue_; }
    using TX3DField::defaultValueExists;

    void assign(const TX3DFileItem& source) override {
        const auto* s = asKindOf<F>(&source);
        if (!s) return TX3DField::assign(source);
        self().assignFrom(*s);
        assignCommon(*s);
    }
    bool equalsDefaultValue() const override { return defaultValueExists() && F::sameValues(value_, defaultValue_); }
    bool equals(const TX3DField* other) const override {
        const auto* o = dynamic_cast<const F*>(other);
        return TX3DField::equals(other) && o && self().equalValue(*o);
    }
    bool fastEqualsValue(const TX3DField* other) const override {
        const auto* o = dynamic_cast<const F*>(other);
        return o && F::sameValues(o->value_, value_);
    }
    void assignValue(const TX3DField* source) override {
        const auto* s = dynamic_cast<const F*>(source);
        if (!s) assignValueRaiseInvalidClass(source);
        TX3DField::assignValue(source);
        self().setValue(s->value_);
    }
    void assignDefaultValueFromValue() override {
        defaultValue_ = value_;
        setDefaultValueExists(true);
    }

    // ---- the hooks' defaults
    static bool sameValues(const T& a, const T& b) { return a == b; }
    bool equalValue(const F& other) const { return F::sameValues(other.value_, value_); }
    void assignFrom(const F& source) {
        value_ = source.value_;
        defaultValue_ = source.defaultValue_;
        setDefaultValueExists(source.defaultValueExists());
    }

protected:
    // The value v through a field of the class this field's events carry.
    void sendValue(const T& v) {
        std::unique_ptr<TX3DField> temp(eventFieldClass()->createUndefined(parentNode(), false, name()));
        static_cast<F*>(temp.get())->setValue(v);
        TX3DField::send(temp.get());
    }

    T value_{};
    T defaultValue_{};

private:
    F& self() { return static_cast<F&>(*this); }
    const F& self() const { return static_cast<const F&>(*this); }
};

// ---- booleans ------------------------------------------------------------------------------------

class TSFBool : public TSFValueField<TSFBool, bool> {
    X3D_FIELD_CLASS_BODY(TSFBool)
public:
    using TSFValueField::TSFValueField;
    TSFBool(TX3DNode* parentNode, bool exposed, std::string name, bool defaultValue);

    void saveToStreamValue(TX3DWriter& writer) override;
    void parseValue(TX3DLexer& lexer, TX3DReader& reader) override;
    void parseXMLAttribute(std::string_view text, TX3DReader& reader) override;
    void send(bool v) { sendValue(v); }
    using TX3DField::send;
};

// ---- numbers -------------------------------------------------------------------------------------

class TSFFloat : public TSFValueField<TSFFloat, float> {
    X3D_FIELD_CLASS_BODY(TSFFloat)
public:
    using TSFValueField::TSFValueField;
    TSFFloat(TX3DNode* parentNode, bool exposed, std::string name, float defaultValue, bool mustBeNonnegative = false);

    // Stores |v| when the field must be non-negative.
    void setValue(float v) { value_ = mustBeNonnegative_ ? std::fabs(v) : v; }
    bool mustBeNonnegative() const { return mustBeNonnegative_; }
    // A value read from a file is multiplied by the reader's angle factor.
    bool angle = false;

    void saveToStreamValue(TX3DWriter& writer) override;
    void parseValue(TX3DLexer& lexer, TX3DReader& reader) override;
    void assignLerp(double fraction, const TX3DField* value1, const TX3DField* value2) override;
    bool canAssignLerp() const override { return true; }
    void send(float v) { sendValue(v); }
    using TX3DField::send;

    bool equalValue(const TSFFloat& other) const;
    void assignFrom(const TSFFloat& source);

protected:
    void copyMadeState(const TX3DField& source) override { angle = static_cast<const TSFFloat&>(source).angle; }

private:
    bool mustBeNonnegative_ = false;
};

class TSFDouble : public TSFValueField<TSFDouble, double> {
    X3D_FIELD_CLASS_BODY(TSFDouble)
public:
    using TSFValueField::TSFValueField;
    TSFDouble(TX3DNode* parentNode, bool exposed, std::string name, double defaultValue);

    bool angle = false;

    void saveToStreamValue(TX3DWriter& writer) override;
    void parseValue(TX3DLexer& lexer, TX3DReader& reader) override;
    void assignLerp(double fraction, const TX3DField* value1, const TX3DField* value2) override;
    bool canAssignLerp() const override { return true; }

    bool equalValue(const TSFDouble& other) const { return x3dDoublesEqual(other.value_, value_); }

protected:
    void copyMadeState(const TX3DField& source) override { angle = static_cast<const TSFDouble&>(source).angle; }
};

class TSFTime : public TSFDouble {
    X3D_FIELD_CLASS_BODY(TSFTime)
public:
    using TSFDouble::TSFDouble;
    void send(double v) { sendValue(v); }
    using TX3DField::send;
};

class TSFLong : public TSFValueField<TSFLong, int32_t> {
    X3D_FIELD_CLASS_BODY(TSFLong)
public:
    using TSFValueField::TSFValueField;
    TSFLong(TX3DNode* parentNode, bool exposed, std::string name, int32_t defaultValue, bool mustBeNonnegative = false);

    // Stores |v| when the field must be non-negative.
    void setValue(int32_t v) { value_ = mustBeNonnegative_ && v < 0 ? int32_t(0u - uint32_t(v)) : v; }
    bool mustBeNonnegative() const { return mustBeNonnegative_; }

    void saveToStreamValue(TX3DWriter& writer) override;
    // A value outside the 32-bit range warns "%d needs i64" and reads as -1.
    void parseValue(TX3DLexer& lexer, TX3DReader& reader) override;
    // Sends a value of this field's own class.
    void send(int32_t v) { sendValue(v); }
    using TX3DField::send;

    bool equalValue(const TSFLong& other) const {
        return other.value_ == value_ && other.mustBeNonnegative_ == mustBeNonnegative_;
    }
    void assignFrom(const TSFLong& source) {
        TSFValueField::assignFrom(source);
        mustBeNonnegative_ = source.mustBeNonnegative_;
    }

private:
    bool mustBeNonnegative_ = false;
};

class TSFInt32 : public TSFLong {
    X3D_FIELD_CLASS_BODY(TSFInt32)
public:
    using TSFLong::TSFLong;
};

// ---- images --------------------------------------------------------------------------------------

// An owned image; no default is kept, so the field is always written.
class TSFImage : public TX3DSingleField {
    X3D_FIELD_CLASS_BODY(TSFImage)
public:
    // An empty RGB image.
    TSFImage(TX3DNode* parentNode, bool exposed, std::string name);
    // The image becomes the field's (nullptr keeps the empty RGB image).
    TSFImage(TX3DNode* parentNode, bool exposed, std::string name, std::unique_ptr<TqorImage> image);

    TqorImage* value() const { return value_.get(); }
    // Replaces (and frees) the image.
    void setValue(std::unique_ptr<TqorImage> image);

    void assign(const TX3DFileItem& source) override;
    // "0 0 1" for an empty image; else the sizes, a line end, and one indented line of the pixels
    // as 0x and 2, 4, 6 or 8 upper-case hexadecimal digits, each followed by a blank.
    void saveToStreamValue(TX3DWriter& writer) override;
    // Width, height, components, then one integer per pixel (bytes from the most significant
    // used one down).
    void parseValue(TX3DLexer& lexer, TX3DReader& reader) override;
    bool equals(const TX3DField* other) const override;
    void assignValue(const TX3DField* source) override;

private:
    std::unique_ptr<TqorImage> value_;
};

// ---- matrices ------------------------------------------------------------------------------------

template <class M>
class TSFGenericMatrix : public TSFValueField<TSFGenericMatrix<M>, M> {
    using Base = TSFValueField<TSFGenericMatrix<M>, M>;

public:
    using TMatrix = M;
    using TNumber = std::remove_cvref_t<decltype(M{}[0][0])>;
    static constexpr int size = sizeof(M) / sizeof(M{}[0]);

    using Base::Base;

    // One line per stored column, the further ones indented one level deeper.
    void saveToStreamValue(TX3DWriter& writer) override;
    void parseValue(TX3DLexer& lexer, TX3DReader& reader) override;
    // The default compares byte for byte.
    bool equalsDefaultValue() const override;
    void assignLerp(double fraction, const TX3DField* value1, const TX3DField* value2) override;
    bool canAssignLerp() const override { return true; }

    // Column by column as numbers.
    static bool sameValues(const M& a, const M& b);
    // Within the tolerance of the number type.
    bool equalValue(const TSFGenericMatrix& other) const;
    // The value only.
    void assignFrom(const TSFGenericMatrix& source) { this->value_ = source.value_; }
};

class TSFMatrix3f : public TSFGenericMatrix<TMatrix3Single> {
    X3D_FIELD_CLASS_BODY(TSFMatrix3f)
public:
    using TSFGenericMatrix::TSFGenericMatrix;
    TSFMatrix3f(TX3DNode* parentNode, bool exposed, std::string name, const TMatrix3Single& defaultValue);
};

class TSFMatrix3d : public TSFGenericMatrix<TMatrix3Double> {
    X3D_FIELD_CLASS_BODY(TSFMatrix3d)
public:
    using TSFGenericMatrix::TSFGenericMatrix;
};

class TSFMatrix4f : public TSFGenericMatrix<TMatrix4Single> {
    X3D_FIELD_CLASS_BODY(TSFMatrix4f)
public:
    using TSFGenericMatrix::TSFGenericMatrix;
    TSFMatrix4f(TX3DNode* parentNode, bool exposed, std::string name, const TMatrix4Single& defaultValue);
    // The approximate uniform scale of the diagonal elements a, b, c: their mean, or the mean of
    // their absolute values when they differ in sign.
    float transformScale() const;
    // Sends a value of this field's own class.
    void send(const TMatrix4Single& m) { sendValue(m); }
    using TX3DField::send;
};

// The 4x4 matrix type of VRML 1.0.
class TSFMatrix : public TSFMatrix4f {
    X3D_FIELD_CLASS_BODY(TSFMatrix)
public:
    using TSFMatrix4f::TSFMatrix4f;
};

class TSFMatrix4d : public TSFGenericMatrix<TMatrix4Double> {
    X3D_FIELD_CLASS_BODY(TSFMatrix4d)
public:
    using TSFGenericMatrix::TSFGenericMatrix;
};

// ---- rotations -----------------------------------------------------------------------------------

// An axis and an angle in radians.
class TSFRotation : public TX3DSingleField {
    X3D_FIELD_CLASS_BODY(TSFRotation)
public:
    TSFRotation(TX3DNode* parentNode, bool exposed, std::string name)
        : TX3DSingleField(parentNode, exposed, std::move(name)) {}
    TSFRotation(TX3DNode* parentNode, bool exposed, std::string name, const TVector3Single& axis, float angle);
    // Axis x, y, z and the angle.
    TSFRotation(TX3DNode* parentNode, bool exposed, std::string name, const TVector4Single& value);

    const TVector3Single& axis() const { return axis_; }
    float rotationRad() const { return rotationRad_; }
    void setAxis(const TVector3Single& axis) { axis_ = axis; }
    void setRotationRad(float angle) { rotationRad_ = angle; }
    TVector4Single valueAsVector4() const { return vector4FromVector3(axis_, rotationRad_); }
    void setValue(const TVector4Single& value);
    // The fourth component in degrees.
    void setValueDeg(const TVector4Single& value);
    // The point rotated about the axis; with a zero axis the point itself and the warning
    // "SFRotation %s: rotationVector0".
    TVector3Single rotatedPoint(const TVector3Single& point) const;

    void assign(const TX3DFileItem& source) override;
    void saveToStreamValue(TX3DWriter& writer) override;
    // Four numbers; the angle is multiplied by the reader's angle factor.
    void parseValue(TX3DLexer& lexer, TX3DReader& reader) override;
    void parseXMLAttribute(std::string_view text, TX3DReader& reader) override;
    bool equalsDefaultValue() const override;
    bool equals(const TX3DField* other) const override;
    bool fastEqualsValue(const TX3DField* other) const override;
    void assignValue(const TX3DField* source) override;
    void assignDefaultValueFromValue() override;
    // Spherical, through unit quaternions.
    void assignLerp(double fraction, const TX3DField* value1, const TX3DField* value2) override;
    bool canAssignLerp() const override { return true; }
    void send(const TVector4Single& value);
    using TX3DField::send;

protected:
    void copyMadeState(const TX3DField& source) override;

private:
    TVector3Single axis_{};
    float rotationRad_ = 0;
    TVector3Single defaultAxis_{};
    float defaultRotationRad_ = 0;
};

// ---- strings -------------------------------------------------------------------------------------

class TSFString : public TSFValueField<TSFString, std::string> {
    X3D_FIELD_CLASS_BODY(TSFString)
public:
    using TSFValueField::TSFValueField;
    TSFString(TX3DNode* parentNode, bool exposed, std::string name, const std::string& defaultValue);

    // Classic: a quoted literal with backslash escapes; XML: with character entities.
    void saveToStreamValue(TX3DWriter& writer) override;
    TSaveToXmlKind saveToXmlValueKind() const override { return sxAttributeCustomQuotes; }
    void parseValue(TX3DLexer& lexer, TX3DReader& reader) override;
    // The text is the value; double quotes around it are dropped with the warning
    // "SFString: Quotes unneeded around <text>".
    void parseXMLAttribute(std::string_view text, TX3DReader& reader) override;
    void assignDefaultValueFromValue() override;
    void send(const std::string& v) { sendValue(v); }
    using TX3DField::send;

    // ---- added virtual operations
    virtual void setValue(const std::string& v) { value_ = v; }
    virtual void setDefaultValue(const std::string& v) { defaultValue_ = v; }

    // Through the setters, which string enumerations extend.
    void assignFrom(const TSFString& source);
};

// The one shared list of these enumeration names, kept for the life of the program.
const TCaseSensitiveStringList& x3dEnumNames(std::initializer_list<std::string_view> names);

// A string field whose value should be one of fixed names (found in upper case); its events carry
// plain strings. Not registered by type name.
class TSFStringEnum : public TSFString {
    X3D_FIELD_CLASS_BODY(TSFStringEnum)
public:
    // No names: every value is unknown.
    TSFStringEnum(TX3DNode* parentNode, bool exposed, std::string name)
        : TSFString(parentNode, exposed, std::move(name)) {}
    TSFStringEnum(TX3DNode* parentNode, bool exposed, std::string name, std::initializer_list<std::string_view> names,
                  int32_t defaultEnumValue);

    const TCaseSensitiveStringList& enumNames() const { return *enumNames_; }
    int32_t enumValue() const { return enumValue_; }
    int32_t defaultEnumValue() const { return defaultEnumValue_; }
    // The index of the upper-case form of s; warns "Field %s: %s should be uppercase" when s is not
    // upper case, and "Field %s: enum %s unknown" (giving the default index) when not found.
    int32_t stringToEnum(const std::string& s) const;
    void setEnumValue(int32_t index);
    void sendEnumValue(int32_t index) { send(enumNames_->strings(index)); }

    void assign(const TX3DFileItem& source) override;
    // Keeps s as given; the index follows.
    void setValue(const std::string& v) override;
    void setDefaultValue(const std::string& v) override;

private:
    // Shared by every field with the same names.
    const TCaseSensitiveStringList* enumNames_ = &x3dEnumNames({});
    int32_t enumValue_ = 0;
    int32_t defaultEnumValue_ = 0;
};

// ---- vectors -------------------------------------------------------------------------------------

template <class V>
class TSFGenericVector : public TSFValueField<TSFGenericVector<V>, V> {
    using Base = TSFValueField<TSFGenericVector<V>, V>;

public:
    using TVector = V;
    using TNumber = std::remove_cvref_t<decltype(V{}[0])>;
    static constexpr int size = sizeof(V) / sizeof(TNumber);

    using Base::Base;

    void saveToStreamValue(TX3DWriter& writer) override;
    void parseValue(TX3DLexer& lexer, TX3DReader& reader) override;
    void parseXMLAttribute(std::string_view text, TX3DReader& reader) override;
    void assignLerp(double fraction, const TX3DField* value1, const TX3DField* value2) override;
    bool canAssignLerp() const override { return true; }

    static bool sameValues(const V& a, const V& b) { return vectorPerfectlyEquals(a, b); }
    bool equalValue(const TSFGenericVector& other) const { return x3dVectorsEqual(other.value_, this->value_); }

protected:
    TSFGenericVector(TX3DNode* parentNode, bool exposed, std::string name, const V& defaultValue)
        : Base(parentNode, exposed, std::move(name)) {
        this->value_ = defaultValue;
        this->assignDefaultValueFromValue();
    }
};

class TSFVec2f : public TSFGenericVector<TVector2Single> {
    X3D_FIELD_CLASS_BODY(TSFVec2f)
public:
    using TSFGenericVector::TSFGenericVector;
    TSFVec2f(TX3DNode* parentNode, bool exposed, std::string name, const TVector2Single& defaultValue)
        : TSFGenericVector(parentNode, exposed, std::move(name), defaultValue) {}
};

class TSFVec3f : public TSFGenericVector<TVector3Single> {
    X3D_FIELD_CLASS_BODY(TSFVec3f)
public:
    using TSFGenericVector::TSFGenericVector;
    TSFVec3f(TX3DNode* parentNode, bool exposed, std::string name, const TVector3Single& defaultValue)
        : TSFGenericVector(parentNode, exposed, std::move(name), defaultValue) {}
    // Sends a value of this field's own class.
    void send(const TVector3Single& v) { sendValue(v); }
    using TX3DField::send;
};

class TSFColor : public TSFVec3f {
    X3D_FIELD_CLASS_BODY(TSFColor)
public:
    using TSFVec3f::TSFVec3f;
};

class TSFVec4f : public TSFGenericVector<TVector4Single> {
    X3D_FIELD_CLASS_BODY(TSFVec4f)
public:
    using TSFGenericVector::TSFGenericVector;
    TSFVec4f(TX3DNode* parentNode, bool exposed, std::string name, const TVector4Single& defaultValue)
        : TSFGenericVector(parentNode, exposed, std::move(name), defaultValue) {}
    void send(const TVector4Single& v) { sendValue(v); }
    using TX3DField::send;
};

class TSFColorRGBA : public TSFVec4f {
    X3D_FIELD_CLASS_BODY(TSFColorRGBA)
public:
    using TSFVec4f::TSFVec4f;
};

class TSFVec2d : public TSFGenericVector<TVector2Double> {
    X3D_FIELD_CLASS_BODY(TSFVec2d)
public:
    using TSFGenericVector::TSFGenericVector;
};

class TSFVec3d : public TSFGenericVector<TVector3Double> {
    X3D_FIELD_CLASS_BODY(TSFVec3d)
public:
    using TSFGenericVector::TSFGenericVector;
    TSFVec3d(TX3DNode* parentNode, bool exposed, std::string name, const TVector3Double& defaultValue)
        : TSFGenericVector(parentNode, exposed, std::move(name), defaultValue) {}
};

class TSFVec4d : public TSFGenericVector<TVector4Double> {
    X3D_FIELD_CLASS_BODY(TSFVec4d)
public:
    using TSFGenericVector::TSFGenericVector;
};

// ---- VRML 1.0 bit masks and enumerations ---------------------------------------------------------

// Up to 32 named flags. No default is kept.
class TSFBitMask : public TX3DSingleField {
    X3D_FIELD_CLASS_BODY(TSFBitMask)
public:
    // No names: every constant but none is invalid.
    TSFBitMask(TX3DNode* parentNode, bool exposed, std::string name)
        : TX3DSingleField(parentNode, exposed, std::move(name)) {}
    TSFBitMask(TX3DNode* parentNode, bool exposed, std::string name, std::initializer_list<std::string_view> flagNames,
               std::string noneString, std::string allString, std::initializer_list<bool> flags);

    const TCaseSensitiveStringList& flagNames() const { return flagNames_; }
    uint32_t flags() const { return flags_; }
    bool flag(int32_t index) const { return index >= 0 && index < 32 && ((flags_ >> index) & 1); }
    void setFlag(int32_t index, bool value);
    // Every flag of a name equals value.
    bool areAllFlags(bool value) const;
    const std::string& noneString() const { return noneString_; }
    const std::string& allString() const { return allString_; }

    void assign(const TX3DFileItem& source) override;
    // The none-string, the all-string, or "(A|B)".
    void saveToStreamValue(TX3DWriter& writer) override;
    // One constant, or constants in brackets separated by "|".
    void parseValue(TX3DLexer& lexer, TX3DReader& reader) override;
    bool equals(const TX3DField* other) const override;
    bool fastEqualsValue(const TX3DField* other) const override;
    void assignValue(const TX3DField* source) override;

private:
    void parseConstant(TX3DLexer& lexer);

    TCaseSensitiveStringList flagNames_;
    uint32_t flags_ = 0;
    std::string noneString_;
    std::string allString_;
};

// An index into a list of names.
class TSFEnum : public TSFValueField<TSFEnum, int32_t> {
    X3D_FIELD_CLASS_BODY(TSFEnum)
public:
    // No names: every constant is invalid.
    using TSFValueField::TSFValueField;
    TSFEnum(TX3DNode* parentNode, bool exposed, std::string name, std::initializer_list<std::string_view> names,
            int32_t defaultValue);

    const TCaseSensitiveStringList& enumNames() const { return *enumNames_; }

    void saveToStreamValue(TX3DWriter& writer) override;
    void parseValue(TX3DLexer& lexer, TX3DReader& reader) override;
    // Sends a field without names holding the index.
    void send(int32_t index) { sendValue(index); }
    using TX3DField::send;

    // The value and the names.
    bool equalValue(const TSFEnum& other) const;
    void assignFrom(const TSFEnum& source) {
        TSFValueField::assignFrom(source);
        enumNames_ = source.enumNames_;
    }

private:
    // Shared by every field with the same names.
    const TCaseSensitiveStringList* enumNames_ = &x3dEnumNames({});
};

// ---- events --------------------------------------------------------------------------------------

using TSFBoolEvent = TX3DEventOf<TSFBool>;
using TSFDoubleEvent = TX3DEventOf<TSFDouble>;
using TSFTimeEvent = TX3DEventOf<TSFTime>;
using TSFFloatEvent = TX3DEventOf<TSFFloat>;
using TSFImageEvent = TX3DEventOf<TSFImage>;
using TSFLongEvent = TX3DEventOf<TSFLong>;
using TSFInt32Event = TX3DEventOf<TSFInt32>;
using TSFMatrix3dEvent = TX3DEventOf<TSFMatrix3d>;
using TSFMatrix3fEvent = TX3DEventOf<TSFMatrix3f>;
using TSFMatrix4dEvent = TX3DEventOf<TSFMatrix4d>;
using TSFMatrix4fEvent = TX3DEventOf<TSFMatrix4f>;
using TSFRotationEvent = TX3DEventOf<TSFRotation>;
using TSFStringEvent = TX3DEventOf<TSFString>;
using TSFVec2dEvent = TX3DEventOf<TSFVec2d>;
using TSFVec2fEvent = TX3DEventOf<TSFVec2f>;
using TSFVec3dEvent = TX3DEventOf<TSFVec3d>;
using TSFVec3fEvent = TX3DEventOf<TSFVec3f>;
using TSFVec4dEvent = TX3DEventOf<TSFVec4d>;
using TSFVec4fEvent = TX3DEventOf<TSFVec4f>;
using TSFColorEvent = TX3DEventOf<TSFColor>;
using TSFColorRGBAEvent = TX3DEventOf<TSFColorRGBA>;

}  // namespace vorx
