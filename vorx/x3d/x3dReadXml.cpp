#include "vorx/x3d/x3dReadXml.h"

#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>

#include <exception>
#include <memory>
#include <string>

#include "vorx/base/qorClassUtils.h"
#include "vorx/base/qorDownload.h"
#include "vorx/base/qorLog.h"
#include "vorx/base/qorStreams.h"
#include "vorx/base/qorStringUtils.h"
#include "vorx/base/qorUriUtils.h"
#include "vorx/x3d/x3dFileRoot.h"
#include "vorx/x3d/x3dGzipStream.h"
#include "vorx/x3d/x3dLoadSession.h"
#include "vorx/x3d/x3dNodesIO.h"
#include "vorx/x3d/x3dWeakChecks.h"
#include "vorx/x3d/x3dPrototypes.h"
#include "vorx/x3d/x3dRoutes.h"

namespace vorx {

namespace {

// The profile of the X3D element and its one head (nullptr for none).
void parseHead(const TDOMElement* x3dElement, const TDOMElement* head, TX3DReaderNames& reader,
               TX3DFileRootNode& root) {
    std::string profile;
    if (attributeString(x3dElement, "profile", profile))
        root.profile = profile;
    else
        writelnWarning("X3d", "profile missing");
    if (!head) return;
    auto children = childrenIterator(head);
    while (children->getNext()) {
        const TDOMElement* child = children->current();
        const std::string tag = tagName(child);
        if (tag == "meta") {
            root.setMeta(attributeStringDefault(child, "name", ""), attributeStringDefault(child, "content", ""));
        } else if (tag == "component") {
            std::string name;
            if (attributeString(child, "name", name)) {
                int32_t level = 1;
                attributeInteger(child, "level", level);
                root.components.put(name, level);
            } else {
                writelnWarning("X3d", "<component>: name missing");
            }
        } else if (tag == "unit") {
            std::string category, unitName;
            long double factor = 0;
            if (!attributeString(child, "category", category))
                writelnWarning("X3D", "<unit>: category missing");
            else if (!attributeString(child, "name", unitName))
                writelnWarning("X3D", "<unit>: name missing");
            else if (!attributeFloat(child, "conversionFactor", factor))
                writelnWarning("X3D", "<unit>: convFactor missing");
            else {
                reader.unitConversion(category, factor);
                if (category == "length") {
                    root.lengthUnitName = unitName;
                    root.lengthUnitFactor = double(factor);
                }
            }
        } else {
            writelnWarningFormat("X3d", "<head>: %s unsupported", {tag});
        }
    }
    root.scale = float(reader.lengthConversionFactor);
}

// The namespaces the X3D element declares, for saving.
void keepNamespaces(const TDOMElement* x3dElement, TX3DFileRootNode& root) {
    for (const xmlNs* ns = x3dElement->nsDef; ns; ns = ns->next)
        if (ns->href)
            root.xmlNamespaces.emplace_back(ns->prefix ? reinterpret_cast<const char*>(ns->prefix) : "",
                                            reinterpret_cast<const char*>(ns->href));
}

// One element child of the Scene (or of a prototype body) at position, which it takes; true when
// it was a node.
bool parseStatementXml(const TDOMElement* element, bool topLevel, TX3DReaderNames& reader, TX3DFileRootNode& root,
                       int32_t& position) {
    if (parseRouteImportExportXML(element, reader, root, position) ||
        parsePrototypeXML(element, reader, root, position)) {
        ++position;
        return false;
    }
    std::string containerField;
    TX3DNode* node = parseNodeXML(element, containerField, reader, false);
    node->positionInParent = position++;
    root.fdChildren->add(node);
    if (topLevel) TX3DFileRootNode::checkTopLevelNode(node);
    return true;
}

TX3DVersion x3dVersion(const TDOMElement* x3dElement) {
    std::string versionText;
    if (!attributeString(x3dElement, "version", versionText)) {
        writelnWarningFormat("X3d", "Version# (%d.%d) missing", {3, 2});
        return {3, 2};
    }
    int32_t major = 0, minor = 0;
    deFormat(versionText, "%d.%d", {&major, &minor});
    if (major < 3) {
        writelnWarningFormat("X3d", "Version# too low (%d.%d)", {major, minor});
        return {3, 2};
    }
    return {major, minor};
}

TX3DFileRootNode* newFileRoot(const TX3DReaderNames& reader) {
    auto* root = new TX3DFileRootNode("", reader.baseUrl);
    root->versionKnown = true;
    root->version = reader.version;
    return root;
}

}  // namespace

TX3DFileRootNode* parseStatementsXml(const TDOMElement* sceneElement, bool topLevel, const TDOMElement* x3dElement,
                                     TX3DReaderNames& reader) {
    std::unique_ptr<TX3DFileRootNode> root(newFileRoot(reader));
    // Two heads are no head.
    if (topLevel) {
        parseHead(x3dElement, childElement(x3dElement, "head", false), reader, *root);
        keepNamespaces(x3dElement, *root);
    }
    int32_t position = 0;
    auto children = childrenIterator(sceneElement);
    while (children->getNext()) {
        if (parseStatementXml(children->current(), topLevel, reader, *root, position))
            releaseReadElement(children->current(), reader);
    }
    if (topLevel) reader.extractNames(root->prototypeNames, root->exportedNames, root->importedNames);
    return root.release();
}

TX3DFileRootNode* parseX3DXmlElement(const TDOMElement* element, const std::string& baseUrl, bool releaseElements) {
    check(element && tagName(element) == "X3D", "Root <X3D> missing");
    const TX3DVersion version = x3dVersion(element);
    const TDOMElement* scene = childElement(element, "Scene", true);
    TX3DWeakChecks weakChecks;
    TX3DReaderNames reader(baseUrl, version, true);
    reader.releaseReadElements = releaseElements;
    TX3DFileRootNode* root = parseStatementsXml(scene, true, element, reader);
    weakChecks.checkAll();
    return root;
}

namespace {

struct TXMLReaderDeleter {
    void operator()(xmlTextReader* reader) const { xmlFreeTextReader(reader); }
};
struct TXMLNodeDeleter {
    void operator()(xmlNode* node) const { xmlFreeNode(node); }
};

// Why a streamed read gave up: the file is read again whole, which reports its faults as always.
struct TReadWhole {};

// A file of the usual shape read as it streams in: the X3D element, at most one head, then one
// Scene whose statements are built one by one, each from its own subtree, which goes once its
// nodes stand. So neither the text nor the whole tree is ever held, only the graph. Anything
// else (a DTD, a second head or Scene, a head after the Scene, malformed text, or elements nested
// deeper than libxml2's plain bound) throws TReadWhole before the graph is handed out.
TX3DFileRootNode* readX3DXmlStreamed(TStream& stream, const std::string& baseUrl) {
    TXMLStreamInput input{&stream, nullptr};
    std::unique_ptr<xmlTextReader, TXMLReaderDeleter> xml(
        xmlReaderForIO(&TXMLStreamInput::read, nullptr, &input, baseUrl.empty() ? nullptr : baseUrl.c_str(), nullptr,
                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!xml) throw TReadWhole();
    xmlTextReader* r = xml.get();
    // An error that leaves the text readable still fails the file, as the whole read fails it (a
    // prefix that no namespace declares, say).
    bool faulty = false;
    xmlTextReaderSetStructuredErrorHandler(
        r,
        [](void* flag, xmlErrorPtr error) {
            if (error && error->level >= XML_ERR_ERROR) *static_cast<bool*>(flag) = true;
        },
        &faulty);
    // The next node of the reader; a fault of the text or of the stream ends the streamed read.
    auto step = [&](int result) {
        if (input.failure) std::rethrow_exception(input.failure);
        if (result < 0 || faulty) throw TReadWhole();
        return result == 1;
    };
    auto type = [&] { return xmlTextReaderNodeType(r); };

    // The X3D element.
    for (;;) {
        if (!step(xmlTextReaderRead(r))) throw TReadWhole();
        if (type() == XML_READER_TYPE_DOCUMENT_TYPE) throw TReadWhole();
        if (type() == XML_READER_TYPE_ELEMENT) break;
    }
    const TDOMElement* x3d = xmlTextReaderCurrentNode(r);
    if (!x3d || tagName(x3d) != "X3D" || xmlTextReaderIsEmptyElement(r)) throw TReadWhole();
    const TX3DVersion version = x3dVersion(x3d);

    TX3DWeakChecks weakChecks;
    TX3DReaderNames reader(baseUrl, version, true);
    reader.releaseReadElements = true;
    std::unique_ptr<TX3DFileRootNode> root(newFileRoot(reader));
    std::unique_ptr<xmlNode, TXMLNodeDeleter> head;
    bool sceneRead = false;
    bool more = step(xmlTextReaderRead(r));
    while (more && xmlTextReaderDepth(r) >= 1) {
        if (type() != XML_READER_TYPE_ELEMENT || xmlTextReaderDepth(r) != 1) {
            more = step(xmlTextReaderRead(r));
            continue;
        }
        const TDOMElement* element = xmlTextReaderCurrentNode(r);
        const std::string tag = tagName(element);
        if (tag == "head") {
            if (head || sceneRead) throw TReadWhole();
            const xmlNode* expanded = xmlTextReaderExpand(r);
            step(expanded ? 1 : -1);
            head.reset(xmlDocCopyNode(const_cast<xmlNode*>(expanded), nullptr, 1));
            if (!head) throw std::bad_alloc();
        } else if (tag == "Scene") {
            if (sceneRead) throw TReadWhole();
            sceneRead = true;
            parseHead(x3d, head.get(), reader, *root);
            keepNamespaces(x3d, *root);
            head.reset();
            int32_t position = 0;
            if (!xmlTextReaderIsEmptyElement(r)) {
                bool child = step(xmlTextReaderRead(r));
                while (child && xmlTextReaderDepth(r) >= 2) {
                    if (type() != XML_READER_TYPE_ELEMENT) {
                        child = step(xmlTextReaderRead(r));
                        continue;
                    }
                    // The nodes below free their elements as they are built (releaseReadElements);
                    // the statement's own element is the reader's.
                    const xmlNode* statement = xmlTextReaderExpand(r);
                    step(statement ? 1 : -1);
                    parseStatementXml(statement, true, reader, *root, position);
                    child = step(xmlTextReaderNext(r));
                }
                if (!child) throw TReadWhole();
                more = step(xmlTextReaderRead(r));
                continue;
            }
        }
        more = step(xmlTextReaderNext(r));
    }
    // Whatever follows the X3D element is read too: the text must be whole.
    while (more) more = step(xmlTextReaderRead(r));
    if (!sceneRead) throw TReadWhole();
    reader.extractNames(root->prototypeNames, root->exportedNames, root->importedNames);
    weakChecks.checkAll();
    return root.release();
}

// The bytes left in a file or memory stream; -1 for a stream that only reads on (a pipe, an
// unpacking stream), whose text is then taken whole first.
int64_t seekableRest(TStream& stream) {
    if (!dynamic_cast<TFileStream*>(&stream) && !dynamic_cast<TMemoryStream*>(&stream)) return -1;
    const int64_t position = stream.position();
    const int64_t size = position >= 0 ? stream.size() : -1;
    return size >= position ? size - position : -1;
}

}  // namespace

TX3DFileRootNode* readX3DXml(TStream& stream, const std::string& baseUrl) {
    TX3DLoadScope load;
    // A node nests in at most two elements of its own (as in a ProtoInstance's fieldValue).
    auto maxDepth = [&] { return 2 * load.session().nestingAllowance(); };
    const int64_t rest = seekableRest(stream);
    if (rest >= 0) {
        load.session().addFileBytes(rest);
        const int64_t start = stream.position();
        // A file that fails is read again whole, so that it fails as it always did: a fault of the
        // text anywhere comes before the faults of its statements.
        try {
            return readX3DXmlStreamed(stream, baseUrl);
        } catch (const TReadWhole&) {
        } catch (const std::exception&) {
        }
        stream.setPosition(start);
        const TXMLDocument doc = readXMLDocument(stream, baseUrl, maxDepth());
        return parseX3DXmlElement(documentElement(doc.get()), baseUrl, true);
    }
    const TXMLDocument doc = [&] {
        // The text goes as soon as its tree stands: the nodes are built from the tree alone.
        const std::string text = readGrowingStreamToString(stream);
        load.session().addFileBytes(int64_t(text.size()));
        return readXMLDocument(text, baseUrl, maxDepth());
    }();
    return parseX3DXmlElement(documentElement(doc.get()), baseUrl, true);
}

TX3DFileRootNode* loadX3DXml(const std::string& url, bool gzipped) {
    const std::string baseUrl = toAbsoluteUri(url);
    std::unique_ptr<TStream> stream = openX3DStream(baseUrl, gzipped);
    return readX3DXml(*stream, baseUrl);
}

}  // namespace vorx
