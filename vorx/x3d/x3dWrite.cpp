#include "vorx/x3d/x3dWrite.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "vorx/base/qorDownload.h"
#include "vorx/base/qorFormat.h"
#include "vorx/base/qorLog.h"
#include "vorx/base/qorStreams.h"
#include "vorx/base/qorUriUtils.h"
#include "vorx/x3d/qorX3DLexer.h"
#include "vorx/x3d/x3dFileRoot.h"
#include "vorx/x3d/x3dNodeFields.h"
#include "vorx/x3d/x3dNodesManager.h"

namespace vorx {

TX3DVersion x3dSaveVersion(const TX3DNode* root) {
    if (const auto* fileRoot = dynamic_cast<const TX3DFileRootNode*>(root); fileRoot && fileRoot->versionKnown)
        return fileRoot->version;
    return x3dDefaultSaveVersion;
}

namespace {

// The X3D node that takes the place of a VRML 97 NURBS node: its control points move into a
// Coordinate node, the other values into the fields of the same meaning, single precision lists
// becoming double ones.
struct TNurbsConversion {
    const char* vrml97Type;
    const char* x3dType;
    const char* points;
    std::initializer_list<std::pair<const char*, const char*>> fields;  // X3D name, VRML 97 name
    std::initializer_list<const char*> setTrue;
};

const TNurbsConversion nurbsConversions[] = {
    {"NurbsCurve",
     "NurbsCurve",
     "controlPoint",
     {{"tessellation", "tessellation"}, {"weight", "weight"}, {"knot", "knot"}, {"order", "order"}},
     {"closed"}},
    {"NurbsSurface",
     "NurbsPatchSurface",
     "controlPoint",
     {{"texCoord", "texCoord"},
      {"uTessellation", "uTessellation"},
      {"vTessellation", "vTessellation"},
      {"solid", "solid"},
      {"uDimension", "uDimension"},
      {"uOrder", "uOrder"},
      {"vDimension", "vDimension"},
      {"vOrder", "vOrder"},
      {"weight", "weight"},
      {"uKnot", "uKnot"},
      {"vKnot", "vKnot"}},
     {"uClosed", "vClosed"}},
    {"NurbsPositionInterpolator",
     "NurbsPositionInterpolator",
     "keyValue",
     {{"knot", "knot"}, {"weight", "keyWeight"}, {"order", "order"}},
     {}},
};

TX3DField* fieldNamed(const TX3DNode& node, std::string_view name) {
    const int32_t i = node.indexOfField(name);
    return i >= 0 ? node.field(i) : nullptr;
}

void copyNurbsValue(const TX3DField* from, TX3DField* to) {
    if (!from || !to) return;
    const auto* singles = dynamic_cast<const TMFFloat*>(from);
    auto* doubles = dynamic_cast<TMFDouble*>(to);
    if (singles && doubles) {
        const std::vector<double> values(singles->items().list(), singles->items().list() + singles->count());
        doubles->setItems(std::span<const double>(values));
    } else {
        to->assignValue(from);
    }
}

// nullptr when the node is no VRML 97 NURBS node or the X3D classes are not installed.
TX3DNode* x3dNurbsNode(const TX3DNode* old) {
    const TX3DVersion x3d{3, 0};
    for (const TNurbsConversion& c : nurbsConversions) {
        if (old->typeName() != c.vrml97Type) continue;
        TX3DNodeClass target = nodesManager().nodeTypeNameToClass(c.x3dType, x3d);
        TX3DNodeClass coordinate = nodesManager().nodeTypeNameToClass("Coordinate", x3d);
        if (!target || !coordinate || target == old->nodeClass()) return nullptr;
        std::unique_ptr<TX3DNode> node(target->create(old->name, old->baseUrl));
        std::unique_ptr<TX3DNode> coord(coordinate->create("", old->baseUrl));
        if (!node || !coord) return nullptr;
        node->positionInParent = old->positionInParent;
        copyNurbsValue(fieldNamed(*old, c.points), fieldNamed(*coord, "point"));
        if (auto* control = dynamic_cast<TSFNode*>(fieldNamed(*node, "controlPoint"))) control->setValue(coord.release());
        for (const auto& [x3dName, vrml97Name] : c.fields)
            copyNurbsValue(fieldNamed(*old, vrml97Name), fieldNamed(*node, x3dName));
        for (const char* name : c.setTrue)
            if (auto* flag = dynamic_cast<TSFBool*>(fieldNamed(*node, name))) flag->setValue(true);
        return node.release();
    }
    return nullptr;
}

// The VRML 97 graph becomes an X3D 3.0 one: the VRML 97 NURBS nodes are replaced by their X3D
// counterparts (a node used twice by one node used twice); every other node reads the same in both.
void convertToX3D(TX3DNode* root, TX3DVersion& version) {
    if (version.major <= 1) writelnWarning("X3d", "VRML 1.0 unsupported");
    auto* fileRoot = dynamic_cast<TX3DFileRootNode*>(root);
    if (!fileRoot) throw EConvertError("Invalid type cast");
    std::unordered_map<const TX3DNode*, TX3DNode*> replaced;
    root->enumerateReplaceChildren([&replaced](TX3DNode*, TX3DNode*& child) {
        if (!child) return;
        auto it = replaced.find(child);
        if (it == replaced.end()) it = replaced.emplace(child, x3dNurbsNode(child)).first;
        if (it->second) child = it->second;
    });
    version = {3, 0};
    fileRoot->versionKnown = true;
    fileRoot->version = version;
}

std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

void putGeneratorAndSource(TX3DFileRootNode& root, const std::string& generator, const std::string& source) {
    if (!generator.empty()) root.setMeta("generator", generator);
    if (!source.empty()) root.setMeta("source", source);
}

void writeClassic(TX3DWriterNames& writer, TX3DNode* root, const std::string& generator, const std::string& source) {
    const TX3DVersion& v = writer.version;
    if (v.major <= 1)
        writer.writeln("#VRML V1.0 ascii");
    else if (v.major == 2)
        writer.writeln("#VRML V2.0 utf8");
    else
        writer.writeln(format("#X3D V%d.%d utf8", {v.major, v.minor}));
    writer.writeln();

    auto* fileRoot = dynamic_cast<TX3DFileRootNode*>(root);
    if (v.major > 2 && fileRoot) {
        putGeneratorAndSource(*fileRoot, generator, source);
        writer.writeln("PROFILE " + (fileRoot->profile.empty() ? std::string("Interchange") : fileRoot->profile));
        writer.writeln();
        for (int32_t i = 0; i < fileRoot->components.count(); ++i)
            writer.writeln(format("COMPONENT %s:%d", {fileRoot->components.keys(i), fileRoot->components.values(i)}));
        if (fileRoot->components.count() > 0) writer.writeln();
        // Not among the statements a header is made of elsewhere, but without it a file read with
        // a length unit would lose its scale when saved.
        if (!fileRoot->lengthUnitName.empty()) {
            writer.writeln(
                format("UNIT length %s %s", {fileRoot->lengthUnitName, x3dNumberText(fileRoot->lengthUnitFactor)}));
            writer.writeln();
        }
        for (int32_t i = 0; i < fileRoot->meta.count(); ++i)
            writer.writeln(
                format("META %s %s",
                       {stringToX3DClassic(fileRoot->meta.keys(i)), stringToX3DClassic(fileRoot->meta.values(i))}));
        if (fileRoot->meta.count() > 0) writer.writeln();
    } else if (v.major <= 2) {
        if (!generator.empty() || !source.empty()) {
            if (!generator.empty()) writer.writeln("# Generated by " + oneLine(generator));
            if (!source.empty()) writer.writeln("# Source model: " + oneLine(source));
            writer.writeln();
        }
    } else {
        writer.writeln("PROFILE Interchange");
        if (!generator.empty())
            writer.writeln(format("META %s %s", {stringToX3DClassic("generator"), stringToX3DClassic(generator)}));
        if (!source.empty())
            writer.writeln(format("META %s %s", {stringToX3DClassic("source"), stringToX3DClassic(source)}));
        writer.writeln();
    }
    root->saveToStream(writer);
}

void writeXml(TX3DWriterNames& writer, TX3DNode* root, const std::string& generator, const std::string& source) {
    const TX3DVersion& v = writer.version;
    auto* fileRoot = dynamic_cast<TX3DFileRootNode*>(root);
    const std::string profile = fileRoot && !fileRoot->profile.empty() ? fileRoot->profile : "Interchange";
    writer.writeln("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    writer.writeln(
        format("<!DOCTYPE X3D PUBLIC \"ISO//Web3D//DTD X3D %d.%d//EN\" "
               "\"http://www.web3d.org/specifications/x3d-%d.%d.dtd\">",
               {v.major, v.minor, v.major, v.minor}));
    writer.writeln(format("<X3D profile=%s version=\"%d.%d\"", {stringToX3DXml(profile), v.major, v.minor}));
    writer.writeln("     xmlns:xsd=\"http://www.w3.org/2001/XMLSchema-instance\"");
    // The namespaces of the file read, which its prefixed elements need; xsd is the writer's own.
    if (fileRoot)
        for (const auto& [prefix, uri] : fileRoot->xmlNamespaces)
            if (prefix != "xsd")
                writer.writeln("     xmlns" + (prefix.empty() ? std::string() : ":" + prefix) + "=" + stringToX3DXml(uri));
    writer.writeln(format("     xsd:noNamespaceSchemaLocation=\"http://www.web3d.org/specifications/x3d-%d.%d.xsd\">",
                          {v.major, v.minor}));
    writer.writeln("<head>");
    writer.incIndent();
    if (fileRoot) {
        putGeneratorAndSource(*fileRoot, generator, source);
        for (int32_t i = 0; i < fileRoot->components.count(); ++i)
            writer.writelnIndent(
                format("<component name=%s level=\"%d\" />",
                       {stringToX3DXml(fileRoot->components.keys(i)), fileRoot->components.values(i)}));
        if (!fileRoot->lengthUnitName.empty())
            writer.writelnIndent(
                format("<unit category=\"length\" name=%s conversionFactor=\"%s\" />",
                       {stringToX3DXml(fileRoot->lengthUnitName), x3dNumberText(fileRoot->lengthUnitFactor)}));
        for (int32_t i = 0; i < fileRoot->meta.count(); ++i)
            writer.writelnIndent(
                format("<meta name=%s content=%s />",
                       {stringToX3DXml(fileRoot->meta.keys(i)), stringToX3DXml(fileRoot->meta.values(i))}));
    } else {
        if (!generator.empty())
            writer.writelnIndent(format("<meta name=\"generator\" content=%s />", {stringToX3DXml(generator)}));
        if (!source.empty())
            writer.writelnIndent(format("<meta name=\"source\" content=%s />", {stringToX3DXml(source)}));
    }
    writer.decIndent();
    writer.writeln("</head>");
    writer.writeln("<Scene>");
    writer.incIndent();
    root->saveToStream(writer);
    writer.decIndent();
    writer.writeln("</Scene>");
    writer.writeln("</X3D>");
}

}  // namespace

void saveX3D(TX3DNode* root, TStream& stream, const std::string& generator, const std::string& source,
             TX3DVersion version, TX3DEncoding encoding, bool forceConvertingToX3D) {
    if (encoding != xeClassic && encoding != xeXML) throw EInternalError("Encoding unknown");
    if (version.major <= 2 && (encoding == xeXML || forceConvertingToX3D)) convertToX3D(root, version);
    TX3DWriterNames writer(&stream, version, encoding);
    writer.startBuffering();
    if (encoding == xeClassic)
        writeClassic(writer, root, generator, source);
    else
        writeXml(writer, root, generator, source);
    writer.flush();
}

void saveX3DFile(TX3DNode* root, const std::string& url, const std::string& generator, const std::string& source,
                 TX3DEncoding encoding, bool forceConvertingToX3D) {
    bool gzipped = false;
    uriMimeType(url, gzipped);
    std::unique_ptr<TStream> stream =
        createSaveStream(url, gzipped ? TSaveStreamOptions(ssoGzip) : TSaveStreamOptions(0));
    saveX3D(root, *stream, generator, source, x3dSaveVersion(root), encoding, forceConvertingToX3D);
}

void saveX3DByMime(TX3DNode* root, const std::string& url, const std::string& generator, const std::string& source) {
    const std::string mime = uriMimeType(url);
    const TX3DEncoding encoding = mime == "model/vrml" || mime == "model/x3d+vrml" ? xeClassic : xeXML;
    saveX3DFile(root, url, generator, source, encoding, false);
}

}  // namespace vorx
