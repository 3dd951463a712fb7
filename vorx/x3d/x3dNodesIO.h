// Reading a node statement in both encodings (DEF, USE, a registered or unknown node type), the
// node of an unknown type, and the skipping of a classic body.
//
// Node bodies read their fields, events, IS clauses, VRML 1.0 children, routes, imports and
// exports; interface declarations and prototypes inside a body are not read yet.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "vorx/x3d/x3dNodesManager.h"

namespace vorx {

// Writes count items in order through save(i), asking ahead for the memory their writing reads, so
// that a long list of nodes does not wait for each one in turn: while an item is written, the
// three after it are asked for, each step from memory that the step before brought in (the third
// node itself, the second's fields and name text, the slot of the next one's name among the
// writer's names). nodeOf(i) is item i's node, nullptr for an item that is none.
template <class NodeOf, class Save>
void saveAskingAhead(TX3DWriter& writer, int32_t count, const NodeOf& nodeOf, const Save& save) {
    const TX3DWriterNames* names = writer.writerNames();
    auto ask = [&](int32_t i) {
        if (i + 3 < count)
            if (const char* at = reinterpret_cast<const char*>(nodeOf(i + 3)))
                for (int line = 0; line < 4; ++line) __builtin_prefetch(at + 64 * line);
        if (i + 2 >= 0 && i + 2 < count)
            if (const TX3DNode* node = nodeOf(i + 2)) {
                node->prefetchMadeFields();
                node->name.prefetch();
            }
        if (names && i + 1 >= 0 && i + 1 < count)
            if (const TX3DNode* node = nodeOf(i + 1)) names->nodeNames.prefetchName(node->name);
    };
    for (int32_t i = -3; i < 0; ++i) ask(i);
    for (int32_t i = 0; i < count; ++i) {
        ask(i);
        save(i);
    }
}

class EX3DXmlError : public EX3DError {
public:
    using EX3DError::EX3DError;
};

// A node whose type no class registers: it keeps its name and type and skips its body.
class TX3DUnknownNode : public TX3DNode {
    X3D_NODE_CLASS(TX3DUnknownNode)
    TX3DUnknownNode(const std::string& name, const std::string& baseUrl, std::string typeName)
        : TX3DNode(name, baseUrl), unknownTypeName(std::move(typeName)) {}

    std::string unknownTypeName;
    // The namespace of a prefixed type that the X3D element does not declare, (prefix, URI),
    // written on the node's element so that the saved file names it; empty for none.
    std::vector<std::pair<std::string, std::string>> xmlNamespaces;
    std::string typeName() const override { return unknownTypeName; }
    // Skips the body and warns "UnknownNode: type <type>; name <name>".
    void parse(TX3DLexer& lexer, TX3DReader& reader) override;
    TX3DNode* deepCopyCreate(TX3DNodeDeepCopyState& state) override;
};

// One node at the current token: "DEF name Type { ... }", "USE name" or "Type { ... }". A USE of
// a name not bound ("USE clause: nodename %s undefined") or of a node whose definition is not
// finished ("USE clause in %s: recursive") is a parser error, or with allowUndefinedUse a warning
// and nullptr. A type no class registers for the version gives a TX3DUnknownNode.
TX3DNode* parseNode(TX3DLexer& lexer, TX3DReaderNames& reader, bool allowUndefinedUse);

// One node element: USE, or a registered type (else a TX3DUnknownNode with the warning "Unknown
// X3D nodetype: <type>"). containerField becomes the node's defaultContainerField, or the
// element's containerField attribute.
TX3DNode* parseNodeXML(const TDOMElement* element, std::string& containerField, TX3DReaderNames& reader,
                       bool allowUndefinedUse);
// Frees the element of a node just built when the reader owns its tree (releaseReadElements).
void releaseReadElement(const TDOMElement* element, const TX3DReaderNames& reader);

// The <connect> children of an <IS> element: each adds its protoField to the IS names of the
// node's field or event named nodeField and takes the next position.
void parseIsXml(TX3DNode* node, const TDOMElement* isElement, int32_t& position);

// Reads tokens until both bracket depths are back at 0 ("Unexpected EOF" at the end of the text);
// the token after the last closing bracket is then current.
void skipToBracketsEnd(TX3DLexer& lexer, int32_t squareDepth, int32_t curlyDepth);

}  // namespace vorx
