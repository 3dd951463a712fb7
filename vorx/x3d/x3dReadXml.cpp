#include "vorx/x3d/x3dReadXml.h"

#include <memory>

#include "vorx/base/qorClassUtils.h"
#include "vorx/base/qorDownload.h"
#include "vorx/base/qorLog.h"
#include "vorx/base/qorStringUtils.h"
#include "vorx/base/qorUriUtils.h"
#include "vorx/x3d/x3dGzipStream.h"
#include "vorx/x3d/x3dLoadSession.h"
#include "vorx/x3d/x3dNodesIO.h"
#include "vorx/x3d/x3dWeakChecks.h"
#include "vorx/x3d/x3dPrototypes.h"
#include "vorx/x3d/x3dRoutes.h"

namespace vorx {

namespace {

void parseHead(const TDOMElement* x3dElement, TX3DReaderNames& reader, TX3DFileRootNode& root) {
    std::string profile;
    if (attributeString(x3dElement, "profile", profile))
        root.profile = profile;
    else
        writelnWarning("X3d", "profile missing");

    // Two heads are no head.
    const TDOMElement* head = childElement(x3dElement, "head", false);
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

}  // namespace

TX3DFileRootNode* parseStatementsXml(const TDOMElement* sceneElement, bool topLevel, const TDOMElement* x3dElement,
                                     TX3DReaderNames& reader) {
    std::unique_ptr<TX3DFileRootNode> root(new TX3DFileRootNode("", reader.baseUrl));
    root->versionKnown = true;
    root->version = reader.version;
    if (topLevel) parseHead(x3dElement, reader, *root);
    int32_t position = 0;
    auto children = childrenIterator(sceneElement);
    while (children->getNext()) {
        if (parseRouteImportExportXML(children->current(), reader, *root, position) ||
            parsePrototypeXML(children->current(), reader, *root, position)) {
            ++position;
            continue;
        }
        std::string containerField;
        TX3DNode* node = parseNodeXML(children->current(), containerField, reader, false);
        node->positionInParent = position++;
        root->fdChildren->add(node);
        if (topLevel) TX3DFileRootNode::checkTopLevelNode(node);
        releaseReadElement(children->current(), reader);
    }
    if (topLevel) reader.extractNames(root->prototypeNames, root->exportedNames, root->importedNames);
    return root.release();
}

TX3DFileRootNode* parseX3DXmlElement(const TDOMElement* element, const std::string& baseUrl, bool releaseElements) {
    check(element && tagName(element) == "X3D", "Root <X3D> missing");
    TX3DVersion version{3, 2};
    std::string versionText;
    if (attributeString(element, "version", versionText)) {
        int32_t major = 0, minor = 0;
        deFormat(versionText, "%d.%d", {&major, &minor});
        if (major < 3)
            writelnWarningFormat("X3d", "Version# too low (%d.%d)", {major, minor});
        else
            version = {major, minor};
    } else {
        writelnWarningFormat("X3d", "Version# (%d.%d) missing", {3, 2});
    }
    const TDOMElement* scene = childElement(element, "Scene", true);
    TX3DWeakChecks weakChecks;
    TX3DReaderNames reader(baseUrl, version, true);
    reader.releaseReadElements = releaseElements;
    TX3DFileRootNode* root = parseStatementsXml(scene, true, element, reader);
    weakChecks.checkAll();
    return root;
}

TX3DFileRootNode* readX3DXml(TStream& stream, const std::string& baseUrl) {
    TX3DLoadScope load;
    // The text goes as soon as its tree stands: the nodes are built from the tree alone.
    const TXMLDocument doc = [&] {
        const std::string text = readGrowingStreamToString(stream);
        load.session().addFileBytes(int64_t(text.size()));
        // A node nests in at most two elements of its own (as in a ProtoInstance's fieldValue).
        return readXMLDocument(text, baseUrl, 2 * load.session().nestingAllowance());
    }();
    return parseX3DXmlElement(documentElement(doc.get()), baseUrl, true);
}

TX3DFileRootNode* loadX3DXml(const std::string& url, bool gzipped) {
    const std::string baseUrl = toAbsoluteUri(url);
    std::unique_ptr<TStream> stream = openX3DStream(baseUrl, gzipped);
    return readX3DXml(*stream, baseUrl);
}

}  // namespace vorx
