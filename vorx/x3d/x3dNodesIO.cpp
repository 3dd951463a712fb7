#include "vorx/x3d/x3dNodesIO.h"

#include <libxml/tree.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "vorx/base/qorLog.h"
#include "vorx/base/qorNonCopyable.h"
#include "vorx/base/qorStackRoom.h"
#include "vorx/x3d/x3dLoadSession.h"
#include "vorx/x3d/X3DFieldsMulti.h"
#include "vorx/x3d/x3dNodeFields.h"
#include "vorx/x3d/x3dPrototypes.h"
#include "vorx/x3d/x3dRoutes.h"

namespace vorx {

// ---- unknown nodes and skipping ------------------------------------------------------------------

void skipToBracketsEnd(TX3DLexer& lexer, int32_t squareDepth, int32_t curlyDepth) {
    while (squareDepth > 0 || curlyDepth > 0) {
        switch (lexer.token()) {
            case vtOpenCurlyBracket: ++curlyDepth; break;
            case vtCloseCurlyBracket: --curlyDepth; break;
            case vtOpenSqBracket: ++squareDepth; break;
            case vtCloseSqBracket: --squareDepth; break;
            case vtEnd: throw EX3DParserError(lexer, "Unexpected EOF");
            default: break;
        }
        lexer.nextToken();
    }
}

void TX3DUnknownNode::parse(TX3DLexer& lexer, TX3DReader& reader) {
    vrml1ChildrenAllowed = false;
    vrml1ChildrenParsingAllowed = false;
    lexer.checkTokenIs(vtOpenCurlyBracket);
    lexer.nextToken();
    skipToBracketsEnd(lexer, 0, 1);
    baseUrl = reader.baseUrl;
    auto* names = dynamic_cast<TX3DReaderNames*>(&reader);
    if (!names || names->firstUnknownType(unknownTypeName))
        writelnWarning("X3d", "UnknownNode: type " + unknownTypeName + "; name " + name);
}

TX3DNode* TX3DUnknownNode::deepCopyCreate(TX3DNodeDeepCopyState&) {
    auto* copy = new TX3DUnknownNode(name, baseUrl, unknownTypeName);
    copy->xmlNamespaces = xmlNamespaces;
    return copy;
}

// ---- reading a node statement --------------------------------------------------------------------

namespace {

TX3DReaderNames& readerNames(TX3DReader& reader) {
    auto* names = dynamic_cast<TX3DReaderNames*>(&reader);
    if (!names) throw EInternalError("Node reading needs a TX3DReaderNames");
    return *names;
}

// The problem of a USE of name, or "" when the name is bound to a finished node.
std::string useProblem(const TX3DReaderNames& reader, const std::string& name, TX3DNode*& node) {
    bool finished = false;
    node = reader.nodeNames.find(name, finished);
    if (!node) return format("USE clause: nodename %s undefined", {name});
    if (!finished) return format("USE clause in %s: recursive", {name});
    return {};
}

// Nodes nest at most as deep as the load's files allow (a floor when no load runs); deeper
// nesting is a read error. Each level is read with stack room to spare (see qorStackRoom.h).
thread_local int32_t nodeNesting = 0;

int32_t nestingLimit() {
    const TX3DLoadSession* session = TX3DLoadSession::current();
    return session ? session->nestingAllowance() : nestingFloorLevels;
}

// The depth of the node being read, for as long as its body is read.
class TNestingGuard : private TNonCopyable {
public:
    TNestingGuard() { ++nodeNesting; }
    ~TNestingGuard() { --nodeNesting; }
    static bool tooDeep() { return nodeNesting >= nestingLimit(); }
};

std::string tooDeepMessage() { return format("Nodes nested deeper than %d", {nestingLimit()}); }

// The node bound as unfinished while its body is read, then as finished.
template <class Read>
TX3DNode* readNamedNode(TX3DNode* node, const std::string& name, TX3DReaderNames& reader, Read read) {
    try {
        reader.nodeNames.bind(node, false, name);
        read(node);
        reader.nodeNames.bind(node, true, name);
    } catch (...) {
        delete node;
        throw;
    }
    return node;
}

TX3DNode* parseNodeStatement(TX3DLexer& lexer, TX3DReaderNames& reader, bool allowUndefinedUse) {
    std::string name;
    if (lexer.tokenIsKeyword(vkUSE)) {
        lexer.nextTokenForceVTName();
        name = lexer.tokenName();
        TX3DNode* node = nullptr;
        const std::string problem = useProblem(reader, name, node);
        if (!problem.empty()) {
            if (!allowUndefinedUse) throw EX3DParserError(lexer, problem);
            writelnWarning("X3d", problem);
            node = nullptr;
        }
        lexer.nextToken();
        return node;
    }
    if (lexer.tokenIsKeyword(vkDEF)) {
        lexer.nextTokenForceVTName();
        name = lexer.tokenName();
        lexer.nextToken();
    } else if (lexer.token() != vtName) {
        throw EX3DParserError(lexer, "Wrong type/def/use: " + lexer.describeToken());
    }
    lexer.checkTokenIs(vtName, "node type");
    if (TNestingGuard::tooDeep()) throw EX3DParserError(lexer, tooDeepMessage());
    const TNestingGuard nesting;
    const std::string type = lexer.tokenName();
    lexer.nextToken();
    // A prototype of the file comes before a node class of the same name.
    TX3DNode* node = createPrototypeNodeByName(type, name, reader);
    if (!node) {
        const TX3DNodeClass nodeClass = nodesManager().nodeTypeNameToClass(type, reader.version);
        node = nodeClass && nodeClass->create ? nodeClass->create(name, reader.baseUrl)
                                              : new TX3DUnknownNode(name, reader.baseUrl, type);
    }
    node = readNamedNode(node, name, reader, [&](TX3DNode* n) { n->parse(lexer, reader); });
    return instantiateIfPrototype(node, reader);
}

// The namespace of a prefixed element, unless the X3D element declares it (the file root keeps
// those): the element's own declaration or one of an element between.
void keepOwnNamespace(const TDOMElement* element, TX3DUnknownNode& node) {
    const xmlNs* ns = element->ns;
    if (!ns || !ns->prefix || !ns->href) return;
    auto declarer = [&]() -> const xmlNode* {
        for (const xmlNode* e = element; e && e->type == XML_ELEMENT_NODE; e = e->parent)
            for (const xmlNs* declared = e->nsDef; declared; declared = declared->next)
                if (declared == ns) return e;
        return nullptr;
    };
    const xmlNode* at = declarer();
    if (at && at->parent && at->parent->type == XML_DOCUMENT_NODE) return;
    node.xmlNamespaces.emplace_back(reinterpret_cast<const char*>(ns->prefix), reinterpret_cast<const char*>(ns->href));
}

TX3DNode* parseNodeElement(const TDOMElement* element, std::string& containerField, TX3DReaderNames& reader,
                           bool allowUndefinedUse) {
    auto takeContainerField = [&](const TX3DNode* node) {
        containerField = node->defaultContainerField;
        attributeString(element, "containerField", containerField);
    };
    std::string name;
    if (attributeString(element, "USE", name)) {
        TX3DNode* node = nullptr;
        const std::string problem = useProblem(reader, name, node);
        if (!problem.empty()) {
            if (!allowUndefinedUse) throw EX3DXmlError(problem);
            writelnWarning("X3d", problem);
            return nullptr;
        }
        takeContainerField(node);
        return node;
    }
    if (TNestingGuard::tooDeep()) throw EX3DXmlError(tooDeepMessage());
    const TNestingGuard nesting;
    attributeString(element, "DEF", name);
    const std::string type = tagName(element);
    if (type == "ProtoInstance") {
        TX3DNode* node = parseProtoInstanceXML(element, name, reader);
        takeContainerField(node);
        return node;
    }
    const TX3DNodeClass nodeClass = nodesManager().nodeTypeNameToClass(type, reader.version);
    TX3DNode* node;
    const bool known = nodeClass && nodeClass->create;
    if (known) {
        node = nodeClass->create(name, reader.baseUrl);
    } else {
        if (reader.firstUnknownType(type)) writelnWarning("X3d", "Unknown X3D nodetype: " + type);
        auto* unknown = new TX3DUnknownNode(name, reader.baseUrl, type);
        keepOwnNamespace(element, *unknown);
        node = unknown;
    }
    takeContainerField(node);
    // Nothing inside the element of an unknown type is read.
    return readNamedNode(node, name, reader, [&](TX3DNode* n) {
        if (known) n->parseXML(element, reader);
    });
}

}  // namespace

TX3DNode* parseNode(TX3DLexer& lexer, TX3DReaderNames& reader, bool allowUndefinedUse) {
    return withStackRoom([&] { return parseNodeStatement(lexer, reader, allowUndefinedUse); });
}

TX3DNode* parseNodeXML(const TDOMElement* element, std::string& containerField, TX3DReaderNames& reader,
                       bool allowUndefinedUse) {
    return withStackRoom([&] { return parseNodeElement(element, containerField, reader, allowUndefinedUse); });
}

void releaseReadElement(const TDOMElement* element, const TX3DReaderNames& reader) {
    if (!reader.releaseReadElements) return;
    // The reader owns the tree (see releaseReadElements); the walk over the siblings has moved on.
    auto* owned = const_cast<TDOMElement*>(element);
    xmlUnlinkNode(owned);
    xmlFreeNode(owned);
}

// ---- reading a node body -------------------------------------------------------------------------

void parseIsXml(TX3DNode* node, const TDOMElement* isElement, int32_t& position) {
    TXMLElementIterator children(isElement);
    while (children.getNext()) {
        const TDOMElement* connect = children.current();
        if (tagName(connect) != "connect") {
            writelnWarning("X3d", "Need <connect> in <IS>");
            continue;
        }
        std::string nodeField, protoField;
        if (!attributeString(connect, "nodeField", nodeField)) {
            writelnWarning("X3d", "<connect>: nodeField missing");
            continue;
        }
        if (!attributeString(connect, "protoField", protoField)) {
            writelnWarning("X3d", "<connect>: protoField missing");
            continue;
        }
        if (TX3DFieldOrEvent* item = node->fieldOrEvent(nodeField)) {
            item->addIsClauseName(protoField);
            item->positionInParent = position++;
        } else {
            writelnWarningFormat("X3d", "<connect>: nodeField unkown: %s", {nodeField});
        }
    }
}

void TX3DNode::parse(TX3DLexer& lexer, TX3DReader& reader) {
    vrml1ChildrenRemoveAll();
    int32_t position = 0;
    lexer.checkTokenIs(vtOpenCurlyBracket);
    lexer.nextToken();
    while (lexer.token() != vtCloseCurlyBracket) {
        if (!parseNodeBodyElement(lexer, reader, position)) {
            if (!vrml1ChildrenParsingAllowed)
                throw EX3DParserError(lexer, format("Invalid content in %s: %s", {typeName(), lexer.describeToken()}));
            TX3DNode* child = parseNode(lexer, readerNames(reader), false);
            child->positionInParent = position;
            try {
                vrml1ChildAdd(child);
            } catch (...) {
                child->freeIfUnused();
                throw;
            }
        }
        ++position;
    }
    lexer.nextToken();
    baseUrl = reader.baseUrl;
    shrinkLists();
    afterParse(reader);
}

bool TX3DNode::parseNodeBodyElement(TX3DLexer& lexer, TX3DReader& reader, int32_t position) {
    if (lexer.token() == vtKeyword && interfaceDeclarations() &&
        lexer.tokenIsKeyword(accessTypeKeywords(hasInterfaceDeclarations()))) {
        // Appended first: a declaration that fails to read goes with the node.
        auto* declaration = new TX3DInterfaceDeclaration(this);
        interfaceDeclarations()->add(declaration);
        declaration->parse(lexer, reader, true, true);
        declaration->positionInParent = position;
        addDeclaredFieldOrEvent(declaration);
        return true;
    }
    if (lexer.token() == vtKeyword)
        return parseRouteImportExport(lexer, readerNames(reader), *this, position) ||
            parsePrototype(lexer, readerNames(reader), *this, position);
    if (lexer.token() != vtName) return false;
    const std::string name = lexer.tokenName();
    if (const int32_t i = indexOfField(name); i >= 0) {
        TX3DField* f = field(i);
        // VRML 1.0 strings may stand unquoted.
        if (lexer.version().major <= 1 && dynamic_cast<TSFString*>(f))
            lexer.nextTokenForceVTString();
        else
            lexer.nextToken();
        f->parse(lexer, reader, true);
        f->positionInParent = position;
        return true;
    }
    if (TX3DEvent* e = anyEvent(name)) {
        lexer.nextToken();
        e->parseIsClause(lexer);
        e->positionInParent = position;
        return true;
    }
    if (name == "fields") {
        // A VRML 1.0 declaration of the fields of a non-standard node: read and thrown away.
        lexer.nextToken();
        auto declaration = [&] {
            lexer.checkTokenIs(vtName, "Field type name");
            if (!x3dFieldsManager().x3dTypeNameToClass(lexer.tokenName()))
                throw EX3DParserError(lexer, "Wrong field type: " + lexer.describeToken());
            lexer.nextToken();
            lexer.checkTokenIs(vtName, "Field name");
            lexer.nextToken();
        };
        if (lexer.token() != vtOpenSqBracket) {
            declaration();
            return true;
        }
        lexer.nextToken();
        while (lexer.token() != vtCloseSqBracket) {
            declaration();
            if (lexer.token() == vtCloseSqBracket) break;
            if (lexer.version().major < 2) {
                lexer.checkTokenIs(vtComma);
                lexer.nextToken();
            }
        }
        lexer.nextToken();
        return true;
    }
    if (name == "isA") {
        lexer.nextToken();
        TMFString ignored(this, false, "isA");
        ignored.parse(lexer, reader, false);
        return true;
    }
    return false;
}

namespace {

std::string xmlText(xmlChar* text) {
    std::string s = text ? reinterpret_cast<const char*>(text) : "";
    xmlFree(text);
    return s;
}

std::string qualifiedName(const xmlAttr* a) {
    std::string n = reinterpret_cast<const char*>(a->name);
    if (a->ns && a->ns->prefix) n = std::string(reinterpret_cast<const char*>(a->ns->prefix)) + ":" + n;
    return n;
}

// The value of an attribute. The common case, one text child, is read where it stands; any other
// is joined into joined, which holds it while it is used.
std::string_view attributeValue(const TDOMElement* element, const xmlAttr* a, std::string& joined) {
    const xmlNode* child = a->children;
    if (!child) return {};
    if (child->type == XML_TEXT_NODE && !child->next)
        return child->content ? std::string_view(reinterpret_cast<const char*>(child->content)) : std::string_view();
    joined = xmlText(xmlNodeListGetString(element->doc, a->children, 1));
    return joined;
}

}  // namespace

void TX3DNode::parseXML(const TDOMElement* element, TX3DReader& reader) {
    int32_t position = 0;
    std::string joined;
    for (const xmlAttr* a = element->properties; a; a = a->next) {
        // Most attributes carry no prefix: their name is looked up where it stands.
        const bool prefixed = a->ns && a->ns->prefix;
        const std::string qualified = prefixed ? qualifiedName(a) : std::string();
        const std::string_view attribute =
            prefixed ? std::string_view(qualified) : std::string_view(reinterpret_cast<const char*>(a->name));
        if (attribute == "containerField" || attribute == "DEF") continue;
        const int32_t i = indexOfField(attribute);
        if (i < 0) {
            writelnWarning("X3d", "Unknown field " + std::string(attribute) + " in " + typeName());
            continue;
        }
        field(i)->parseXMLAttribute(attributeValue(element, a, joined), reader);
        field(i)->positionInParent = position++;
    }

    // The reader's names, found once where the first child element needs them.
    TX3DReaderNames* names = nullptr;
    auto namesOfReader = [&]() -> TX3DReaderNames& {
        if (!names) names = &readerNames(reader);
        return *names;
    };
    TXMLElementIterator children(element);
    while (children.getNext()) {
        const TDOMElement* child = children.current();
        const std::string tag = tagName(child);
        // Only these tags are routes, imports, exports or prototypes: other elements are not
        // offered to their readers.
        const bool routeOrPrototype = tag == "ROUTE" || tag == "IMPORT" || tag == "EXPORT" ||
            tag == "ProtoDeclare" || tag == "ExternProtoDeclare";
        if (tag == "IS") {
            parseIsXml(this, child, position);
        } else if (TX3DReaderNames& names = namesOfReader();
                   routeOrPrototype && (parseRouteImportExportXML(child, names, *this, position) ||
                                        parsePrototypeXML(child, names, *this, position))) {
        } else if (tag == "field") {
            auto declaration = std::make_unique<TX3DInterfaceDeclaration>(this);
            declaration->parseXML(child, reader, true);
            declaration->positionInParent = position;
            if (interfaceDeclarations() && hasInterfaceDeclarations().contains(declaration->accessType())) {
                TX3DInterfaceDeclaration* added = declaration.release();
                interfaceDeclarations()->add(added);
                addDeclaredFieldOrEvent(added);
            } else {
                writelnWarning("X3d", "<field> accessType disallowed");
            }
        } else {
            std::string containerField;
            TX3DNode* node = parseNodeXML(child, containerField, namesOfReader(), true);
            if (node) {
                try {
                    node->positionInParent = position;
                    int32_t i = indexOfField(containerField);
                    if (i < 0 && containerField != node->defaultContainerField &&
                        !node->defaultContainerField.empty()) {
                        i = indexOfField(node->defaultContainerField);
                        writelnWarning("X3d", containerField + " missing; using defaultContainer");
                    }
                    TX3DField* target = i >= 0 ? field(i) : nullptr;
                    if (!target) {
                        // An element of an unknown type was reported as such already.
                        if (!dynamic_cast<TX3DUnknownNode*>(node)) writelnWarning("X3d", containerField + " missing");
                    } else if (TSFNode* sf = target->asSFNode()) {
                        if (sf->value()) writelnWarning("X3d", "PrevValue in SFNode " + sf->nameForErrors());
                        sf->positionInParent = position;
                        sf->setValue(node);
                        sf->warnIfChildNotAllowed(node);
                    } else if (TMFNode* mf = target->asMFNode()) {
                        mf->positionInParent = position;
                        mf->add(node);
                        mf->warnIfChildNotAllowed(node);
                    } else {
                        writelnWarning("X3d", containerField + " is not SF/MFNode, but has value element");
                    }
                } catch (...) {
                    node->freeIfUnused();
                    throw;
                }
                // A node that found no field does not outlive the reading.
                node->freeIfUnused();
            }
            releaseReadElement(child, namesOfReader());
        }
        ++position;
    }

    std::string cdata;
    bool anyCData = false;
    TXMLCDataIterator sections(element);
    while (sections.getNext()) {
        cdata += sections.current();
        anyCData = true;
    }
    if (anyCData) {
        if (TMFString* field = cdataField())
            field->items().add(cdata);
        else
            writelnWarningFormat("X3d", "CData disallowed in %s", {typeName()});
    }
    shrinkLists();
    afterParse(reader);
}

// ---- writing a node ------------------------------------------------------------------------------

namespace {

// The items of a node in file order; most nodes' fit in place. Each item keeps its position and,
// once asked, its XML kind; fields are marked, whose kind and writing need no virtual call.
class TnodeItems : private TNonCopyable {
public:
    TnodeItems() = default;

    struct Entry {
        TX3DFileItem* item;
        int32_t position;
        TSaveToXmlKind kind;
        bool field;
    };
    void add(TX3DFileItem* item, bool field = false) {
        const Entry e{item, item->positionInParent, sxNone, field};
        if (data_ && count_ < int32_t(std::size(inline_))) [[likely]] {
            data_[count_++] = e;
            return;
        }
        addToHeap(e);
    }
    int32_t count() const { return count_; }
    Entry& operator[](int32_t i) { return entries()[i]; }
    const Entry& operator[](int32_t i) const { return const_cast<TnodeItems*>(this)->entries()[i]; }
    // Ascending positionInParent, ties in the order of adding.
    void sortByPosition() {
        Entry* e = entries();
        if (count_ > 48) {
            std::stable_sort(e, e + count_, [](const Entry& a, const Entry& b) { return a.position < b.position; });
            return;
        }
        for (int32_t i = 1; i < count_; ++i) {
            const Entry x = e[i];
            int32_t j = i;
            for (; j > 0 && e[j - 1].position > x.position; --j) e[j] = e[j - 1];
            e[j] = x;
        }
    }

private:
    // The entries beyond those in place: all of them move to the heap with the first.
    [[gnu::noinline]] void addToHeap(const Entry& e) {
        if (data_) {
            heap_.assign(inline_, inline_ + count_);
            data_ = nullptr;
        }
        heap_.push_back(e);
        ++count_;
    }
    Entry* entries() { return data_ ? data_ : heap_.data(); }
    Entry inline_[24];
    Entry* data_ = inline_;
    std::vector<Entry> heap_;
    int32_t count_ = 0;
};

// TX3DField::saveToXmlKind without the virtual call.
TSaveToXmlKind fieldXmlKind(const TX3DField* f) {
    return f->valueFromIsClause() || f->equalsDefaultValue() ? sxNone : f->saveToXmlValueKind();
}

void saveIsPairsXml(TX3DWriter& writer, const std::vector<std::pair<std::string, std::string>>& isPairs) {
    if (isPairs.empty()) return;
    writer.writelnIndent("<IS>");
    writer.incIndent();
    for (const auto& [nodeSide, interfaceSide] : isPairs)
        writer.writelnIndent(format("<connect nodeField=%s protoField=%s />",
                                    {stringToX3DXml(nodeSide), stringToX3DXml(interfaceSide)}));
    writer.decIndent();
    writer.writelnIndent("</IS>");
}

// The rest of a ProtoInstance element after its attributes: a fieldValue for each field that
// differs from its default, then the IS connections.
void saveFieldValuesXml(TX3DWriter& writer, const TnodeItems& items,
                        const std::vector<std::pair<std::string, std::string>>& isPairs) {
    std::vector<TX3DField*> fields;
    for (int32_t i = 0; i < items.count(); ++i)
        if (auto* f = dynamic_cast<TX3DField*>(items[i].item);
            f && !f->valueFromIsClause() && !f->equalsDefaultValue() && !f->nameForVersion(writer).empty())
            fields.push_back(f);
    if (fields.empty() && isPairs.empty()) {
        writer.writeln(" />");
        return;
    }
    writer.writeln(">");
    writer.incIndent();
    for (TX3DField* f : fields) {
        writer.writeIndent("<fieldValue name=");
        writer.writeXmlLiteral(f->nameForVersion(writer));
        f->saveXmlValueAndClose(writer, "</fieldValue>");
    }
    saveIsPairsXml(writer, isPairs);
    writer.decIndent();
    writer.writelnIndent("</ProtoInstance>");
}

}  // namespace

void TX3DNode::saveToStream(TX3DWriter& writer) {
    saveToStreamAs(writer, "");
    if (writer.encoding == xeClassic) writer.writeln();
}

void TX3DNode::saveToStreamAs(TX3DWriter& writer, const std::string& containerField) {
    // Written with stack room to spare: a graph nests as deep as its file allowed.
    withStackRoom([&] {
        TX3DWriterNames* names = writer.writerNames();
        if (!names) throw EConvertError("Invalid type cast");
        if (TX3DNode* source = prototypeInstance ? prototypeInstanceSourceNode() : nullptr) {
            // Written again: the instance is written as a USE of the name.
            if (names->nodeNames.isBound(this)) names->nodeNames.bind(source, true);
            source->saveToStreamAs(writer, containerField);
            names->nodeNames.bind(this, true);
            return;
        }
        if (writer.encoding != xeClassic && writer.encoding != xeXML)
            throw EInternalError("TX3DNode.SaveToStream Encoding?");

        // The items in file order; those made in code (position -1) first, in this order.
        TnodeItems items;
        if (TX3DInterfaceDeclarationList* declarations = interfaceDeclarations())
            for (int32_t i = 0; i < declarations->count(); ++i) items.add(declarations->items(i));
        for (int32_t i = 0; i < prototypesCount(); ++i) items.add(prototype(i));
        const int32_t fields = fieldsCount();
        // IS connections: (name in this node, name in the prototype interface).
        std::vector<std::pair<std::string, std::string>> isPairs;
        auto addIs = [&](const TX3DFieldOrEvent* item) {
            if (!item || item->isClauseCount() == 0) return;
            const std::string& written = item->nameForVersion(writer);
            if (written.empty()) return;
            for (int32_t i = 0; i < item->isClauseCount(); ++i) isPairs.emplace_back(written, item->isClauseName(i));
        };
        const bool xml = writer.encoding == xeXML;
        // A field not made holds its default, which is written only when the field has none; the
        // class knows which of its member fields that is (their distance: not written).
        const int32_t classFields = int32_t(lists_->members->fields.entries.size());
        const int32_t* const unmadeWritten = classFields > 0 ? unmadeFieldsWritten() : nullptr;
        const int32_t memberFields = std::min(fields, classFields);
        char* const self = reinterpret_cast<char*>(this);
        // Most fields of a node are members, unmade and not written. A walk without calls passes
        // over them, a chunk of fields at a time in index order, reading the members' words in
        // place; only the others go on to the work below, their memory asked for together first.
        int32_t chunk[64];
        for (int32_t next = 0; next < fields;) {
            int32_t taken = 0;
            for (; next < memberFields; ++next) {
                const int32_t member = unmadeWritten[next];
                if (member >= 0 && !TX3DItemPlace(self + member, true).ifMade()) continue;
                chunk[taken++] = next;
                if (taken == int32_t(std::size(chunk))) {
                    ++next;
                    break;
                }
            }
            for (; next >= memberFields && next < fields && taken < int32_t(std::size(chunk)); ++next)
                chunk[taken++] = next;
            for (int32_t k = 0; k < taken; ++k)
                if (const char* made = static_cast<const char*>(fieldPlace(chunk[k]).ifMade())) {
                    __builtin_prefetch(made);
                    __builtin_prefetch(made + 64);
                }
            for (int32_t k = 0; k < taken; ++k) {
                const int32_t i = chunk[k];
                TX3DField* f = fieldIfMade(i);
                if (!f) {
                    const bool member = i < classFields && unmadeWritten[i] != TX3DClassMembers::unmadeWrittenNoMember;
                    if (!member && fieldOrDefault(i)->equalsDefaultValue()) continue;
                    f = field(i);
                }
                const bool declared = f->parentInterfaceDeclaration();
                if (!declared) items.add(f, true);
                if (!xml && declared) continue;
                addIs(f);
                if (f->exposed()) {
                    addIs(f->existingExposedEvent(true));
                    addIs(f->existingExposedEvent(false));
                }
            }
        }
        if (saveVrml1Children())
            for (int32_t i = 0; i < vrml1ChildrenCount(); ++i) items.add(vrml1Child(i));
        for (int32_t i = 0; i < routesCount(); ++i) items.add(route(i));
        for (int32_t i = 0; i < importsCount(); ++i) items.add(import(i));
        for (int32_t i = 0; i < exportsCount(); ++i) items.add(exportItem(i));
        items.sortByPosition();
        for (int32_t i = 0; i < eventsCount(); ++i)
            if (const TX3DEvent* e = eventIfMade(i); e && (xml || !e->parentInterfaceDeclaration())) addIs(e);

        // The writer binds each node under its own name.
        bool bound = false;
        const int32_t nameItem = names->nodeNames.bindUnfinishedUnlessBound(this, bound);
        if (!xml) {
            if (bound) {
                writer.writeIndent("USE ");
                writer.write(name);
                return;
            }
            writer.writeIndent("");
            if (!name.empty()) {
                writer.write("DEF ");
                writer.write(name);
                writer.write(' ');
            }
            writer.write(typeName());
            writer.writeln(" {");
            writer.incIndent();
            for (int32_t i = 0; i < items.count(); ++i) items[i].item->saveToStream(writer);
            for (const auto& [nodeSide, interfaceSide] : isPairs)
                writer.writelnIndent(format("%s IS %s", {nodeSide, interfaceSide}));
            writer.decIndent();
            writer.writeIndent("}");
            names->nodeNames.finish(this, nameItem);
            return;
        }

        // A prototype instance is a ProtoInstance element naming its prototype, its fields fieldValue
        // children.
        const bool protoInstance = nodeClass() == nodeClassOf<TX3DProtoInstanceNode>();
        const std::string element = protoInstance ? "ProtoInstance" : typeName();
        const std::string containerAttribute = !containerField.empty() && containerField != defaultContainerField
            ? " containerField=" + stringToX3DXml(containerField)
            : std::string();
        std::string protoAttribute = protoInstance ? " name=" + stringToX3DXml(typeName()) : std::string();
        if (const auto* unknown = dynamic_cast<const TX3DUnknownNode*>(this))
            for (const auto& [prefix, uri] : unknown->xmlNamespaces)
                protoAttribute += " xmlns:" + prefix + "=" + stringToX3DXml(uri);
        if (bound) {
            writer.writelnIndent(
                format("<%s%s USE=%s%s />", {element, protoAttribute, stringToX3DXml(name), containerAttribute}));
            return;
        }
        writer.writeIndent("<");
        writer.write(element);
        writer.write(protoAttribute);
        if (!name.empty()) {
            writer.write(" DEF=");
            writer.writeXmlLiteral(name);
        }
        writer.write(containerAttribute);
        if (protoInstance) {
            saveFieldValuesXml(writer, items, isPairs);
            names->nodeNames.finish(this, nameItem);
            return;
        }
        bool content = !isPairs.empty();
        writer.incIndent();
        for (int32_t i = 0; i < items.count(); ++i) {
            TnodeItems::Entry& e = items[i];
            e.kind = e.field ? fieldXmlKind(static_cast<TX3DField*>(e.item)) : e.item->saveToXmlKind();
            if (e.kind == sxAttribute || e.kind == sxAttributeCustomQuotes) {
                if (e.field)
                    static_cast<TX3DField*>(e.item)->saveToXmlOfKind(writer, e.kind);
                else
                    e.item->saveToStream(writer);
            } else if (e.kind == sxChildElement) {
                content = true;
            }
        }
        writer.decIndent();
        if (!content) {
            writer.writeln(" />");
        } else {
            writer.writeln(">");
            writer.incIndent();
            for (int32_t i = 0; i < items.count(); ++i) {
                const TnodeItems::Entry& e = items[i];
                if (e.kind != sxChildElement) continue;
                if (e.field)
                    static_cast<TX3DField*>(e.item)->saveToXmlOfKind(writer, e.kind);
                else
                    e.item->saveToStream(writer);
            }
            saveIsPairsXml(writer, isPairs);
            writer.decIndent();
            writer.writeIndent("</");
            writer.write(element);
            writer.write(">\r\n");
        }
        names->nodeNames.finish(this, nameItem);
    });
}

}  // namespace vorx
