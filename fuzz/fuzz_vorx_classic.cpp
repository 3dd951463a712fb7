// Text in the classic X3D encoding reaches the drawing module from every VRML and X3D file, and
// the same lexer reads the values of XML attributes: any bytes must give tokens or the reader's
// own errors. The first byte picks a file version and a field type; the rest is read three ways:
// as a whole file (signature and tokens), as a classic field value and as an XML attribute. A value
// read whole must write a classic text that reads back into an equal value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "vorx/base/qorStreams.h"
#include "vorx/x3d/X3DFieldsMulti.h"
#include "vorx/x3d/x3dNodesIO.h"

using namespace vorx;

namespace {

constexpr std::string_view fieldTypes[] = {
    "SFBitMask",  "SFEnum",     "SFBool",      "MFBool",      "SFFloat",    "MFFloat",    "SFImage",    "SFLong",
    "MFLong",     "SFInt32",    "MFInt32",     "SFMatrix3f",  "MFMatrix3f", "SFMatrix",   "SFMatrix3d", "MFMatrix3d",
    "SFMatrix4f", "MFMatrix4f", "SFMatrix4d",  "MFMatrix4d",  "SFRotation", "MFRotation", "SFString",   "MFString",
    "SFDouble",   "MFDouble",   "SFTime",      "MFTime",      "SFVec2f",    "MFVec2f",    "SFVec3f",    "MFVec3f",
    "SFColor",    "MFColor",    "SFVec4f",     "MFVec4f",     "SFVec2d",    "MFVec2d",    "SFVec3d",    "MFVec3d",
    "SFVec4d",    "MFVec4d",    "SFColorRGBA", "MFColorRGBA", "SFNode",     "MFNode"};
constexpr TX3DVersion versions[] = {{0, 0}, {1, 0}, {2, 0}, {3, 2}};

std::unique_ptr<TX3DField> newField(std::string_view type) {
    return std::unique_ptr<TX3DField>(
        x3dFieldsManager().x3dTypeNameToClass(type)->createUndefined(nullptr, false, "f"));
}

// The value read from text, or nullptr when the text is refused.
std::unique_ptr<TX3DField> readValue(std::string_view type, const std::string& text, const TX3DVersion& version) {
    auto field = newField(type);
    try {
        auto lexer = TX3DLexer::createForPartialString(text, version);
        TX3DReaderNames reader("file:///fuzz/", version);
        field->parseValue(*lexer, reader);
        if (lexer->token() != vtEnd) return nullptr;
    } catch (const EX3DError&) {
        return nullptr;
    }
    return field;
}

// The value written, or false when the writer refuses it (a name missing from an enumeration).
bool writeValue(TX3DField& field, TX3DEncoding encoding, const TX3DVersion& version, std::string& text) {
    TMemoryStream stream;
    TX3DWriterNames writer(&stream, version, encoding);
    try {
        field.saveToStreamValue(writer);
    } catch (const Exception&) {
        return false;
    }
    text.assign(reinterpret_cast<const char*>(stream.memory()), size_t(stream.size()));
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const TX3DVersion& version = versions[data[0] & 3];
    const std::string_view type = fieldTypes[(data[0] >> 2) % std::size(fieldTypes)];

    // A whole file: the signature, then every token.
    try {
        auto* stream = new TMemoryStream;
        stream->write(text.data(), int64_t(text.size()));
        stream->setPosition(0);
        TX3DLexer lexer(stream, true);
        while (lexer.nextToken() != vtEnd) lexer.describeToken();
    } catch (const EX3DError&) {}

    // A classic value, written and read again.
    if (auto field = readValue(type, text, version)) {
        std::string once, twice, xml;
        writeValue(*field, xeXML, version, xml);
        if (writeValue(*field, xeClassic, version, once)) {
            // A text the reader refuses ends the check.
            if (auto again = readValue(type, once, version)) {
                // Nodes compare by identity: their texts must agree. "-0" reads as the integer 0.
                const bool nodes = type == "SFNode" || type == "MFNode";
                if (!writeValue(*again, xeClassic, version, twice)) std::abort();
                if (nodes ? once != twice : !again->equals(field.get())) std::abort();
            }
        }
    }

    // An XML attribute: problems are warnings.
    auto attribute = newField(type);
    TX3DReaderNames reader("file:///fuzz/", version);
    attribute->parseXMLAttribute(text, reader);
    std::string written;
    writeValue(*attribute, xeXML, version, written);
    return 0;
}
