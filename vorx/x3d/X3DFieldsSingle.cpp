#include "vorx/x3d/X3DFieldsSingle.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <mutex>

#include "vorx/base/qorKindOf.h"
#include "vorx/base/qorLog.h"
#include "vorx/base/qorQuaternions.h"
#include "vorx/base/qorStringUtils.h"

namespace vorx {

X3D_DEFINE_FIELD_CLASS(TSFBool, "SFBool", TSFBoolEvent, TSFBool)
X3D_DEFINE_FIELD_CLASS(TSFFloat, "SFFloat", TSFFloatEvent, TSFFloat)
X3D_DEFINE_FIELD_CLASS(TSFDouble, "SFDouble", TSFDoubleEvent, TSFDouble)
X3D_DEFINE_FIELD_CLASS(TSFTime, "SFTime", TSFTimeEvent, TSFTime)
X3D_DEFINE_FIELD_CLASS(TSFLong, "SFLong", TSFLongEvent, TSFLong)
X3D_DEFINE_FIELD_CLASS(TSFInt32, "SFInt32", TSFInt32Event, TSFInt32)
X3D_DEFINE_FIELD_CLASS(TSFImage, "SFImage", TSFImageEvent, TSFImage)
X3D_DEFINE_FIELD_CLASS(TSFMatrix3f, "SFMatrix3f", TSFMatrix3fEvent, TSFMatrix3f)
X3D_DEFINE_FIELD_CLASS(TSFMatrix3d, "SFMatrix3d", TSFMatrix3dEvent, TSFMatrix3d)
X3D_DEFINE_FIELD_CLASS(TSFMatrix4f, "SFMatrix4f", TSFMatrix4fEvent, TSFMatrix4f)
X3D_DEFINE_FIELD_CLASS(TSFMatrix, "SFMatrix", TSFMatrix4fEvent, TSFMatrix)
X3D_DEFINE_FIELD_CLASS(TSFMatrix4d, "SFMatrix4d", TSFMatrix4dEvent, TSFMatrix4d)
X3D_DEFINE_FIELD_CLASS(TSFRotation, "SFRotation", TSFRotationEvent, TSFRotation)
X3D_DEFINE_FIELD_CLASS(TSFString, "SFString", TSFStringEvent, TSFString)
X3D_DEFINE_FIELD_CLASS(TSFStringEnum, "SFString", TSFStringEvent, TSFString)
X3D_DEFINE_FIELD_CLASS(TSFVec2f, "SFVec2f", TSFVec2fEvent, TSFVec2f)
X3D_DEFINE_FIELD_CLASS(TSFVec3f, "SFVec3f", TSFVec3fEvent, TSFVec3f)
X3D_DEFINE_FIELD_CLASS(TSFColor, "SFColor", TSFColorEvent, TSFColor)
X3D_DEFINE_FIELD_CLASS(TSFVec4f, "SFVec4f", TSFVec4fEvent, TSFVec4f)
X3D_DEFINE_FIELD_CLASS(TSFColorRGBA, "SFColorRGBA", TSFColorRGBAEvent, TSFColorRGBA)
X3D_DEFINE_FIELD_CLASS(TSFVec2d, "SFVec2d", TSFVec2dEvent, TSFVec2d)
X3D_DEFINE_FIELD_CLASS(TSFVec3d, "SFVec3d", TSFVec3dEvent, TSFVec3d)
X3D_DEFINE_FIELD_CLASS(TSFVec4d, "SFVec4d", TSFVec4dEvent, TSFVec4d)
X3D_DEFINE_FIELD_CLASS(TSFBitMask, "SFBitMask", TX3DEventOf<TSFBitMask>, TSFBitMask)
X3D_DEFINE_FIELD_CLASS(TSFEnum, "SFEnum", TX3DEventOf<TSFEnum>, TSFEnum)

namespace {

// Sends a value the event way through a temporary field of the class the field's events carry.
template <class F, class V>
void sendValue(F& field, const V& value) {
    std::unique_ptr<TX3DField> temp(field.eventFieldClass()->createUndefined(field.parentNode(), false, field.name()));
    static_cast<F*>(temp.get())->setValue(value);
    static_cast<TX3DField&>(field).send(temp.get());
}

// A single field's numbers (at most those of a 4 x 4 matrix), composed in the writer's room.
void writeNumbers(TX3DWriter& writer, const auto* numbers, int count) {
    static_assert(16 * (x3dNumberTextMax + 1) <= TX3DWriter::roomMax);
    char* p = writer.room(size_t(count) * (x3dNumberTextMax + 1));
    for (int i = 0; i < count; ++i) {
        if (i) *p++ = ' ';
        p = x3dNumberTextTo(p, double(numbers[i]));
    }
    writer.wrote(p);
}

template <class T>
T lerpNumber(T a, T b, double fraction) {
    const T f = static_cast<T>(fraction);
    return a + (b - a) * f;
}

// An operand of assignLerp, which must be of the class of the field interpolated.
template <class F>
const F& lerpOperand(const TX3DField* operand, const TX3DField& field) {
    const auto* f = dynamic_cast<const F*>(operand);
    if (!f) throw EX3DFieldAssignInvalidClass(format("AssignLerp: %s expected", {field.fieldClass()->className}));
    return *f;
}

}  // namespace

// Equal infinities and two NaNs are the same value too (their difference is NaN): a field read
// back from what it wrote equals itself.
bool x3dFloatsEqual(float a, float b) {
    if (a == b || (std::isnan(a) && std::isnan(b))) return true;
    return std::fabs(a - b) <= std::max(std::min(std::fabs(a), std::fabs(b)) * 1e-4f, 1e-4f);
}

bool x3dDoublesEqual(double a, double b) {
    if (a == b || (std::isnan(a) && std::isnan(b))) return true;
    return std::fabs(a - b) <= std::max(std::min(std::fabs(a), std::fabs(b)) * 1e-12, 1e-12);
}

// ---- TSFBool -------------------------------------------------------------------------------------

TSFBool::TSFBool(TX3DNode* parentNode, bool exposed, std::string name, bool defaultValue)
    : TSFValueField(parentNode, exposed, std::move(name)) {
    value_ = defaultValue;
    assignDefaultValueFromValue();
}

void TSFBool::saveToStreamValue(TX3DWriter& writer) {
    if (writer.encoding == xeXML)
        writer.write(value_ ? "true" : "false");
    else
        writer.write(value_ ? "TRUE" : "FALSE");
}

void TSFBool::parseValue(TX3DLexer& lexer, TX3DReader&) {
    static constexpr std::string_view description = "boolean constant (TRUE, FALSE)";
    lexer.checkTokenIsSet({vtKeyword, vtInteger}, description);
    if (lexer.token() == vtKeyword && (lexer.tokenKeyword() == vkTRUE || lexer.tokenKeyword() == vkFALSE)) {
        value_ = lexer.tokenKeyword() == vkTRUE;
    } else if (lexer.token() == vtInteger && (lexer.tokenInteger() == 0 || lexer.tokenInteger() == 1)) {
        value_ = lexer.tokenInteger() == 1;
        if (lexer.version().major >= 2) writelnWarning("X3d", "Bool: ordinal needed");
    } else {
        throw EX3DParserError(lexer, "want: " + std::string(description) + ", found: " + lexer.describeToken());
    }
    lexer.nextToken();
}

void TSFBool::parseXMLAttribute(std::string_view text, TX3DReader& reader) {
    // The XML words alone, as the lexer of an X3D file reads them.
    if (reader.version.major >= 3 && (text == "true" || text == "false")) {
        value_ = text == "true";
        return;
    }
    TX3DField::parseXMLAttribute(text, reader);
}

// ---- TSFFloat ------------------------------------------------------------------------------------

TSFFloat::TSFFloat(TX3DNode* parentNode, bool exposed, std::string name, float defaultValue, bool mustBeNonnegative)
    : TSFValueField(parentNode, exposed, std::move(name)), mustBeNonnegative_(mustBeNonnegative) {
    setValue(defaultValue);
    assignDefaultValueFromValue();
}

void TSFFloat::assignFrom(const TSFFloat& source) {
    TSFValueField::assignFrom(source);
    mustBeNonnegative_ = source.mustBeNonnegative_;
}

void TSFFloat::saveToStreamValue(TX3DWriter& writer) { writeNumbers(writer, &value_, 1); }

void TSFFloat::parseValue(TX3DLexer& lexer, TX3DReader& reader) {
    setValue(static_cast<float>(parseFloat(lexer)));
    if (angle) value_ = static_cast<float>(value_ * reader.angleConversionFactor);
}

bool TSFFloat::equalValue(const TSFFloat& other) const {
    return other.mustBeNonnegative_ == mustBeNonnegative_ && x3dFloatsEqual(other.value_, value_);
}

void TSFFloat::assignLerp(double fraction, const TX3DField* value1, const TX3DField* value2) {
    setValue(
        lerpNumber(lerpOperand<TSFFloat>(value1, *this).value_, lerpOperand<TSFFloat>(value2, *this).value_, fraction));
}

// ---- TSFDouble, TSFTime --------------------------------------------------------------------------

TSFDouble::TSFDouble(TX3DNode* parentNode, bool exposed, std::string name, double defaultValue)
    : TSFValueField(parentNode, exposed, std::move(name)) {
    value_ = defaultValue;
    assignDefaultValueFromValue();
}

void TSFDouble::saveToStreamValue(TX3DWriter& writer) { writeNumbers(writer, &value_, 1); }

void TSFDouble::parseValue(TX3DLexer& lexer, TX3DReader& reader) {
    value_ = static_cast<double>(parseFloat(lexer));
    if (angle) value_ = static_cast<double>(value_ * reader.angleConversionFactor);
}

void TSFDouble::assignLerp(double fraction, const TX3DField* value1, const TX3DField* value2) {
    value_ = lerpNumber(lerpOperand<TSFDouble>(value1, *this).value_, lerpOperand<TSFDouble>(value2, *this).value_,
                        fraction);
}

// ---- TSFLong, TSFInt32 ---------------------------------------------------------------------------

TSFLong::TSFLong(TX3DNode* parentNode, bool exposed, std::string name, int32_t defaultValue, bool mustBeNonnegative)
    : TSFValueField(parentNode, exposed, std::move(name)), mustBeNonnegative_(mustBeNonnegative) {
    setValue(defaultValue);
    assignDefaultValueFromValue();
}

void TSFLong::saveToStreamValue(TX3DWriter& writer) { writer.write(std::to_string(value_)); }

void TSFLong::parseValue(TX3DLexer& lexer, TX3DReader&) {
    lexer.checkTokenIs(vtInteger);
    const int64_t v = lexer.tokenInteger();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
        writelnWarningFormat("X3d", "%d needs i64", {v});
        setValue(-1);
    } else {
        setValue(static_cast<int32_t>(v));
    }
    lexer.nextToken();
}

// ---- TSFImage ------------------------------------------------------------------------------------

TSFImage::TSFImage(TX3DNode* parentNode, bool exposed, std::string name)
    : TX3DSingleField(parentNode, exposed, std::move(name)), value_(std::make_unique<TRGBImage>()) {}

TSFImage::TSFImage(TX3DNode* parentNode, bool exposed, std::string name, std::unique_ptr<TqorImage> image)
    : TSFImage(parentNode, exposed, std::move(name)) {
    if (image) value_ = std::move(image);
}

void TSFImage::setValue(std::unique_ptr<TqorImage> image) {
    if (image.get() != value_.get()) value_ = std::move(image);
}

void TSFImage::assign(const TX3DFileItem& source) {
    const auto* s = dynamic_cast<const TSFImage*>(&source);
    if (!s) return TX3DField::assign(source);
    value_ = s->value_->createCopy();
    assignCommon(*s);
}

void TSFImage::saveToStreamValue(TX3DWriter& writer) {
    if (value_->isEmpty()) {
        writer.write("0 0 1");
        return;
    }
    const int32_t components = value_->colorComponentsCount();
    if (value_->pixelSize() != components || components < 1 || components > 4) throw Exception("unimplemented");
    writer.writeln(format("%d %d %d", {value_->width(), value_->height(), components}));
    writer.incIndent();
    writer.writeIndent("");
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    std::string s;
    const uint8_t* p = value_->rawPixels();
    const int64_t pixels = int64_t(value_->width()) * value_->height() * value_->depth();
    for (int64_t i = 0; i < pixels; ++i) {
        s += "0x";
        for (int c = 0; c < components; ++c, ++p) {
            s += hexDigits[*p >> 4];
            s += hexDigits[*p & 15];
        }
        s += ' ';
        if (s.size() >= 65536) {
            writer.write(s);
            s.clear();
        }
    }
    writer.write(s);
    writer.decIndent();
}

void TSFImage::parseValue(TX3DLexer& lexer, TX3DReader&) {
    value_->empty();
    const int32_t width = parseInteger(lexer);
    const int32_t height = parseInteger(lexer);
    const int32_t components = parseInteger(lexer);
    if (width == 0 || height == 0) return;
    if (components < 1 || components > 4)
        throw EX3DParserError(lexer, format("SFImage: CompsCnt %d invalid", {components}));
    // A size the pixel data could never fill (negative, or beyond the image limits) is refused
    // before anything is allocated.
    const int64_t pixels = int64_t(width) * height;
    if (width < 0 || height < 0 || pixels * components > std::numeric_limits<int32_t>::max())
        throw EX3DParserError(lexer, format("SFImage: size %d x %d invalid", {width, height}));
    // The pixels are collected first: the memory grows only with the numbers actually present.
    std::vector<uint32_t> values;
    values.reserve(size_t(std::min<int64_t>(pixels, 65536)));
    for (int64_t i = 0; i < pixels; ++i) values.push_back(static_cast<uint32_t>(parseInteger(lexer)));
    std::unique_ptr<TqorImage> image;
    switch (components) {
        case 1: image = std::make_unique<TGrayscaleImage>(width, height); break;
        case 2: image = std::make_unique<TGrayscaleAlphaImage>(width, height); break;
        case 3: image = std::make_unique<TRGBImage>(width, height); break;
        default: image = std::make_unique<TRGBAlphaImage>(width, height); break;
    }
    uint8_t* p = image->rawPixels();
    for (uint32_t v : values)
        for (int c = components - 1; c >= 0; --c) *p++ = static_cast<uint8_t>(v >> (8 * c));
    value_ = std::move(image);
}

bool TSFImage::equals(const TX3DField* other) const {
    return TX3DField::equals(other) && dynamic_cast<const TSFImage*>(other);
}

void TSFImage::assignValue(const TX3DField* source) {
    const auto* s = dynamic_cast<const TSFImage*>(source);
    if (!s) assignValueRaiseInvalidClass(source);
    TX3DField::assignValue(source);
    value_ = s->value_->createCopy();
}

// ---- matrices ------------------------------------------------------------------------------------

template <class M>
void TSFGenericMatrix<M>::saveToStreamValue(TX3DWriter& writer) {
    writeNumbers(writer, this->value_[0].data, size);
    writer.writeln();
    writer.incIndent();
    for (int c = 1; c < size; ++c) {
        writer.writeIndent("");
        writeNumbers(writer, this->value_[c].data, size);
        writer.writeln();
    }
    writer.decIndent();
}

template <class M>
void TSFGenericMatrix<M>::parseValue(TX3DLexer& lexer, TX3DReader&) {
    for (int c = 0; c < size; ++c)
        for (int r = 0; r < size; ++r) this->value_[c][r] = static_cast<TNumber>(parseFloat(lexer));
}

template <class M>
bool TSFGenericMatrix<M>::equalsDefaultValue() const {
    return this->defaultValueExists() && matrixPerfectlyEquals(this->value_, this->defaultValue_);
}

template <class M>
bool TSFGenericMatrix<M>::equalValue(const TSFGenericMatrix& other) const {
    return x3dMatricesEqual(other.value_, this->value_);
}

template <class M>
bool TSFGenericMatrix<M>::sameValues(const M& a, const M& b) {
    for (int c = 0; c < size; ++c)
        if (!vectorPerfectlyEquals(a[c], b[c])) return false;
    return true;
}

template <class M>
void TSFGenericMatrix<M>::assignLerp(double fraction, const TX3DField* value1, const TX3DField* value2) {
    const M& a = lerpOperand<TSFGenericMatrix>(value1, *this).value_;
    const M& b = lerpOperand<TSFGenericMatrix>(value2, *this).value_;
    for (int c = 0; c < size; ++c)
        for (int r = 0; r < size; ++r) this->value_[c][r] = lerpNumber(a[c][r], b[c][r], fraction);
}

template class TSFGenericMatrix<TMatrix3Single>;
template class TSFGenericMatrix<TMatrix3Double>;
template class TSFGenericMatrix<TMatrix4Single>;
template class TSFGenericMatrix<TMatrix4Double>;

TSFMatrix3f::TSFMatrix3f(TX3DNode* parentNode, bool exposed, std::string name, const TMatrix3Single& defaultValue)
    : TSFGenericMatrix(parentNode, exposed, std::move(name)) {
    value_ = defaultValue;
    assignDefaultValueFromValue();
}

TSFMatrix4f::TSFMatrix4f(TX3DNode* parentNode, bool exposed, std::string name, const TMatrix4Single& defaultValue)
    : TSFGenericMatrix(parentNode, exposed, std::move(name)) {
    value_ = defaultValue;
    assignDefaultValueFromValue();
}

float TSFMatrix4f::transformScale() const {
    const float a = value_[0][0], b = value_[1][1], c = value_[2][2];
    if (b * c >= 0 && c * a >= 0) return (a + b + c) / 3;
    return (std::fabs(a) + std::fabs(b) + std::fabs(c)) / 3;
}

// ---- TSFRotation ---------------------------------------------------------------------------------

TSFRotation::TSFRotation(TX3DNode* parentNode, bool exposed, std::string name, const TVector3Single& axis, float angle)
    : TX3DSingleField(parentNode, exposed, std::move(name)), axis_(axis), rotationRad_(angle) {
    assignDefaultValueFromValue();
}

TSFRotation::TSFRotation(TX3DNode* parentNode, bool exposed, std::string name, const TVector4Single& value)
    : TSFRotation(parentNode, exposed, std::move(name), {{value[0], value[1], value[2]}}, value[3]) {}

void TSFRotation::setValue(const TVector4Single& value) {
    axis_ = {{value[0], value[1], value[2]}};
    rotationRad_ = value[3];
}

void TSFRotation::setValueDeg(const TVector4Single& value) {
    axis_ = {{value[0], value[1], value[2]}};
    rotationRad_ = static_cast<float>(value[3] * M_PI / 180);
}

TVector3Single TSFRotation::rotatedPoint(const TVector3Single& point) const {
    if (vector3IsZero(axis_)) {
        writelnWarningFormat("X3d", "SFRotation %s: rotationVector0", {nameForErrors()});
        return point;
    }
    return rotatePointAroundAxis(point, axis_, rotationRad_);
}

void TSFRotation::assign(const TX3DFileItem& source) {
    const auto* s = asKindOf<TSFRotation>(&source);
    if (!s) return TX3DField::assign(source);
    axis_ = s->axis_;
    rotationRad_ = s->rotationRad_;
    assignCommon(*s);
}

void TSFRotation::copyMadeState(const TX3DField& source) {
    const auto& s = static_cast<const TSFRotation&>(source);
    defaultAxis_ = s.defaultAxis_;
    defaultRotationRad_ = s.defaultRotationRad_;
}

void TSFRotation::saveToStreamValue(TX3DWriter& writer) {
    const TVector4Single v = valueAsVector4();
    writeNumbers(writer, v.data, 4);
}

void TSFRotation::parseValue(TX3DLexer& lexer, TX3DReader& reader) {
    parseSingles(axis_.data, 3, lexer);
    rotationRad_ = static_cast<float>(parseFloat(lexer) * reader.angleConversionFactor);
}

void TSFRotation::parseXMLAttribute(std::string_view text, TX3DReader& reader) {
    // Four plain numbers are read as the lexer would read them, without one.
    double v[4];
    if (!x3dPlainNumbersExactly(text, reader.version.major, v, 4)) return TX3DField::parseXMLAttribute(text, reader);
    for (int i = 0; i < 3; ++i) axis_[i] = static_cast<float>(v[i]);
    rotationRad_ = static_cast<float>(static_cast<long double>(v[3]) * reader.angleConversionFactor);
}

bool TSFRotation::equalsDefaultValue() const {
    return defaultValueExists() && vectorPerfectlyEquals(axis_, defaultAxis_) && rotationRad_ == defaultRotationRad_;
}

bool TSFRotation::equals(const TX3DField* other) const {
    const auto* o = dynamic_cast<const TSFRotation*>(other);
    return TX3DField::equals(other) && o && x3dVectorsEqual(o->axis_, axis_) &&
        x3dFloatsEqual(o->rotationRad_, rotationRad_);
}

bool TSFRotation::fastEqualsValue(const TX3DField* other) const {
    const auto* o = dynamic_cast<const TSFRotation*>(other);
    return o && vectorPerfectlyEquals(o->axis_, axis_) && o->rotationRad_ == rotationRad_;
}

void TSFRotation::assignValue(const TX3DField* source) {
    const auto* s = dynamic_cast<const TSFRotation*>(source);
    if (!s) assignValueRaiseInvalidClass(source);
    TX3DField::assignValue(source);
    axis_ = s->axis_;
    rotationRad_ = s->rotationRad_;
}

void TSFRotation::assignDefaultValueFromValue() {
    defaultAxis_ = axis_;
    defaultRotationRad_ = rotationRad_;
    setDefaultValueExists(true);
}

void TSFRotation::assignLerp(double fraction, const TX3DField* value1, const TX3DField* value2) {
    setValue(slerpAxisAngle4(lerpOperand<TSFRotation>(value1, *this).valueAsVector4(),
                             lerpOperand<TSFRotation>(value2, *this).valueAsVector4(), static_cast<float>(fraction)));
}

void TSFRotation::send(const TVector4Single& value) { sendValue(*this, value); }

// ---- TSFString, TSFStringEnum --------------------------------------------------------------------

TSFString::TSFString(TX3DNode* parentNode, bool exposed, std::string name, const std::string& defaultValue)
    : TSFValueField(parentNode, exposed, std::move(name)) {
    value_ = defaultValue;
    defaultValue_ = defaultValue;
    setDefaultValueExists(true);
}

void TSFString::assignFrom(const TSFString& source) {
    setDefaultValue(source.defaultValue_);
    setDefaultValueExists(source.defaultValueExists());
    setValue(source.value_);
}

void TSFString::saveToStreamValue(TX3DWriter& writer) {
    switch (writer.encoding) {
        case xeClassic: writer.write(stringToX3DClassic(value_, true)); return;
        case xeXML: writer.writeXmlLiteral(value_); return;
    }
    throw EInternalError("Encoding unknown");
}

void TSFString::parseValue(TX3DLexer& lexer, TX3DReader&) {
    lexer.checkTokenIs(vtString);
    setValue(lexer.tokenString());
    lexer.nextToken();
}

void TSFString::parseXMLAttribute(std::string_view text, TX3DReader&) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        writelnWarning("X3d", "SFString: Quotes unneeded around " + std::string(text));
        setValue(std::string(text.substr(1, text.size() - 2)));
    } else {
        setValue(std::string(text));
    }
}

void TSFString::assignDefaultValueFromValue() {
    setDefaultValue(value_);
    setDefaultValueExists(true);
}

const TCaseSensitiveStringList& x3dEnumNames(std::initializer_list<std::string_view> names) {
    // Nodes ask for the same few lists over and over (an enumeration field asks for the empty
    // list its member starts with, then for its own): the last answers of this thread serve
    // again without a key to build or a lock to take.
    constexpr int32_t kept = 4;
    thread_local const TCaseSensitiveStringList* last[kept] = {};
    thread_local int32_t nextKept = 0;
    auto sameNames = [&](const TCaseSensitiveStringList& list) {
        if (list.count() != int32_t(names.size())) return false;
        int32_t i = 0;
        for (std::string_view n : names)
            if (list.strings(i++) != n) return false;
        return true;
    };
    for (const TCaseSensitiveStringList* list : last)
        if (list && sameNames(*list)) return *list;
    static std::mutex lock;
    static auto* lists = new std::map<std::string, std::unique_ptr<TCaseSensitiveStringList>, std::less<>>();
    std::string key;
    for (std::string_view n : names) {
        key += n;
        key += '\0';
    }
    std::lock_guard<std::mutex> guard(lock);
    auto it = lists->find(key);
    if (it == lists->end()) {
        auto list = std::make_unique<TCaseSensitiveStringList>();
        for (std::string_view n : names) list->add(std::string(n));
        it = lists->emplace(std::move(key), std::move(list)).first;
    }
    last[nextKept] = it->second.get();
    nextKept = (nextKept + 1) % kept;
    return *it->second;
}

TSFStringEnum::TSFStringEnum(TX3DNode* parentNode, bool exposed, std::string name,
                             std::initializer_list<std::string_view> names, int32_t defaultEnumValue)
    : TSFString(parentNode, exposed, std::move(name)) {
    enumNames_ = &x3dEnumNames(names);
    defaultEnumValue_ = defaultEnumValue;
    setValue(enumNames_->strings(defaultEnumValue));
    assignDefaultValueFromValue();
}

int32_t TSFStringEnum::stringToEnum(const std::string& s) const {
    std::string upper = s;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    if (upper != s) writelnWarningFormat("X3d", "Field %s: %s should be uppercase", {name(), s});
    const int32_t i = enumNames_->indexOf(upper);
    if (i >= 0) return i;
    writelnWarningFormat("X3d", "Field %s: enum %s unknown", {name(), s});
    return defaultEnumValue_;
}

void TSFStringEnum::setEnumValue(int32_t index) {
    value_ = enumNames_->strings(index);
    enumValue_ = index;
}

void TSFStringEnum::assign(const TX3DFileItem& source) {
    if (const auto* s = dynamic_cast<const TSFStringEnum*>(&source)) {
        enumNames_ = s->enumNames_;
        defaultEnumValue_ = s->defaultEnumValue_;
    }
    TSFString::assign(source);
}

void TSFStringEnum::setValue(const std::string& v) {
    value_ = v;
    enumValue_ = stringToEnum(v);
}

void TSFStringEnum::setDefaultValue(const std::string& v) {
    defaultValue_ = v;
    defaultEnumValue_ = stringToEnum(v);
}

// ---- vectors -------------------------------------------------------------------------------------

template <class V>
void TSFGenericVector<V>::saveToStreamValue(TX3DWriter& writer) {
    writeNumbers(writer, this->value_.data, size);
}

template <class V>
void TSFGenericVector<V>::parseValue(TX3DLexer& lexer, TX3DReader&) {
    for (int i = 0; i < size; ++i) this->value_[i] = static_cast<TNumber>(parseFloat(lexer));
}

template <class V>
void TSFGenericVector<V>::parseXMLAttribute(std::string_view text, TX3DReader& reader) {
    // A vector of plain numbers is read as the lexer would read it, without one.
    double v[size];
    if (!x3dPlainNumbersExactly(text, reader.version.major, v, size)) return TX3DField::parseXMLAttribute(text, reader);
    for (int i = 0; i < size; ++i) this->value_[i] = static_cast<TNumber>(v[i]);
}

template <class V>
void TSFGenericVector<V>::assignLerp(double fraction, const TX3DField* value1, const TX3DField* value2) {
    const V& a = lerpOperand<TSFGenericVector>(value1, *this).value_;
    const V& b = lerpOperand<TSFGenericVector>(value2, *this).value_;
    for (int i = 0; i < size; ++i) this->value_[i] = lerpNumber(a[i], b[i], fraction);
}

template class TSFGenericVector<TVector2Single>;
template class TSFGenericVector<TVector3Single>;
template class TSFGenericVector<TVector4Single>;
template class TSFGenericVector<TVector2Double>;
template class TSFGenericVector<TVector3Double>;
template class TSFGenericVector<TVector4Double>;

// ---- TSFBitMask ----------------------------------------------------------------------------------

TSFBitMask::TSFBitMask(TX3DNode* parentNode, bool exposed, std::string name,
                       std::initializer_list<std::string_view> flagNames, std::string noneString, std::string allString,
                       std::initializer_list<bool> flags)
    : TX3DSingleField(parentNode, exposed, std::move(name)),
      noneString_(std::move(noneString)),
      allString_(std::move(allString)) {
    for (std::string_view n : flagNames) flagNames_.add(std::string(n));
    int32_t i = 0;
    for (bool f : flags) setFlag(i++, f);
}

void TSFBitMask::setFlag(int32_t index, bool value) {
    if (index < 0 || index >= 32) return;
    if (value)
        flags_ |= 1u << index;
    else
        flags_ &= ~(1u << index);
}

bool TSFBitMask::areAllFlags(bool value) const {
    for (int32_t i = 0; i < flagNames_.count(); ++i)
        if (flag(i) != value) return false;
    return true;
}

void TSFBitMask::assign(const TX3DFileItem& source) {
    const auto* s = dynamic_cast<const TSFBitMask*>(&source);
    if (!s) return TX3DField::assign(source);
    allString_ = s->allString_;
    noneString_ = s->noneString_;
    flags_ = s->flags_;
    flagNames_.assign(s->flagNames_);
    assignCommon(*s);
}

void TSFBitMask::saveToStreamValue(TX3DWriter& writer) {
    if (flags_ == 0) {
        writer.write(noneString_);
        return;
    }
    if (!allString_.empty() && areAllFlags(true)) {
        writer.write(allString_);
        return;
    }
    std::string s = "(";
    bool first = true;
    for (int32_t i = 0; i < flagNames_.count() && i < 32; ++i) {
        if (!flag(i)) continue;
        if (!first) s += '|';
        s += flagNames_.strings(i);
        first = false;
    }
    writer.write(s + ")");
}

void TSFBitMask::parseConstant(TX3DLexer& lexer) {
    lexer.checkTokenIs(vtName, "bit mask constant");
    const std::string& name = lexer.tokenName();
    const int32_t i = flagNames_.indexOf(name);
    if (i >= 0 && i < 32) {
        setFlag(i, true);
    } else if (name == allString_) {
        for (int32_t f = 0; f < flagNames_.count(); ++f) setFlag(f, true);
    } else if (name != noneString_) {
        throw EX3DParserError(lexer, "Bitmask invalid: " + lexer.describeToken());
    }
    lexer.nextToken();
}

void TSFBitMask::parseValue(TX3DLexer& lexer, TX3DReader&) {
    flags_ = 0;
    if (lexer.token() != vtOpenBracket) {
        parseConstant(lexer);
        return;
    }
    lexer.nextToken();
    for (;;) {
        parseConstant(lexer);
        if (lexer.token() != vtBar) break;
        lexer.nextToken();
    }
    lexer.checkTokenIs(vtCloseBracket);
    lexer.nextToken();
}

bool TSFBitMask::equals(const TX3DField* other) const {
    const auto* o = dynamic_cast<const TSFBitMask*>(other);
    if (!TX3DField::equals(other) || !o || o->flags_ != flags_ || o->allString_ != allString_ ||
        o->noneString_ != noneString_ || o->flagNames_.count() != flagNames_.count())
        return false;
    for (int32_t i = 0; i < flagNames_.count(); ++i)
        if (o->flagNames_.strings(i) != flagNames_.strings(i)) return false;
    return true;
}

bool TSFBitMask::fastEqualsValue(const TX3DField* other) const {
    const auto* o = dynamic_cast<const TSFBitMask*>(other);
    return o && o->flags_ == flags_;
}

void TSFBitMask::assignValue(const TX3DField* source) {
    const auto* s = dynamic_cast<const TSFBitMask*>(source);
    if (!s) assignValueRaiseInvalidClass(source);
    TX3DField::assignValue(source);
    flags_ = s->flags_;
}

// ---- TSFEnum -------------------------------------------------------------------------------------

TSFEnum::TSFEnum(TX3DNode* parentNode, bool exposed, std::string name, std::initializer_list<std::string_view> names,
                 int32_t defaultValue)
    : TSFValueField(parentNode, exposed, std::move(name)) {
    enumNames_ = &x3dEnumNames(names);
    value_ = defaultValue;
    assignDefaultValueFromValue();
}

void TSFEnum::saveToStreamValue(TX3DWriter& writer) { writer.write(enumNames_->strings(value_)); }

void TSFEnum::parseValue(TX3DLexer& lexer, TX3DReader&) {
    lexer.checkTokenIs(vtName, "enumerated type constant");
    const int32_t i = enumNames_->indexOf(lexer.tokenName());
    if (i < 0) throw EX3DParserError(lexer, "Enum invalid: " + lexer.describeToken());
    value_ = i;
    lexer.nextToken();
}

bool TSFEnum::equalValue(const TSFEnum& other) const {
    if (other.value_ != value_ || other.enumNames_->count() != enumNames_->count()) return false;
    for (int32_t i = 0; i < enumNames_->count(); ++i)
        if (other.enumNames_->strings(i) != enumNames_->strings(i)) return false;
    return true;
}

}  // namespace vorx
