// Every geometry node class: its fields and events with their names, types, access and defaults
// as written, and a node read from text that gives every field its default reads back, written in
// either encoding, with equal fields.
#include <gtest/gtest.h>

#include <tuple>

#include "geometryTestSupport.h"
#include "vorx/base/qorXMLUtils.h"
#include "vorx/x3d/x3dFileRoot.h"
#include "vorx/x3d/x3dReadClassic.h"
#include "vorx/x3d/x3dReadXml.h"
#include "vorx/x3d/x3dWrite.h"
#include "vorx/geometry/x3dNodesPointLineSets.h"
#include "vorx/geometry/x3dNodesPrimitives.h"
#include "vorx/geometry/x3dNodesVRML1Geometry.h"

using namespace geometrytest;

namespace {

class GeometryNodeFields : public GeometryTest {};

// "name type value" of every field in order ("*" marks an exposed field), then each own event;
// the lines joined by ";" and the fields common to the composed sets shortened to "<composed>".
std::string fieldsText(TX3DNode& node) {
    std::string text;
    for (int32_t i = 0; i < node.fieldsCount(); ++i) {
        TX3DField* f = node.field(i);
        if (f->name() == "metadata") continue;
        std::string value;
        for (char ch : writeValue(*f, xeClassic)) {
            if (ch == '\r') continue;
            if (ch == '\n' || ch == '\t') {
                if (!value.empty() && value.back() != ' ') value += ' ';
                continue;
            }
            value += ch;
        }
        while (!value.empty() && value.back() == ' ') value.pop_back();
        text += (text.empty() ? "" : ";") + f->name() + " " + std::string(f->x3dType()) + (f->exposed() ? "*" : "") +
            " " + value;
    }
    for (int32_t i = 0; i < node.eventsCount(); ++i)
        text += ";" + node.event(i)->name() + (node.event(i)->inEvent() ? " in" : " out");
    const std::string composed =
        "attrib MFNode* [];color SFNode* NULL;coord SFNode* NULL;fogCoord SFNode* NULL;normal SFNode* NULL;"
        "texCoord SFNode* NULL;ccw SFBool TRUE;colorPerVertex SFBool TRUE;normalPerVertex SFBool TRUE;"
        "solid SFBool TRUE;radianceTransfer MFVec3f* []";
    if (text.starts_with(composed)) text = "<composed>" + text.substr(composed.size());
    return text;
}

// The node's classic text with every value field given explicitly.
std::string explicitClassicText(TX3DNode& node, TX3DVersion version) {
    std::string text = node.nodeTypeName() + " {\n";
    for (int32_t i = 0; i < node.fieldsCount(); ++i) {
        TX3DField* f = node.field(i);
        if (dynamic_cast<TSFNode*>(f) || dynamic_cast<TMFNode*>(f)) continue;
        text += f->name() + " " + writeValue(*f, xeClassic, version) + "\n";
    }
    return text + "}";
}

TX3DNode* readNode(const std::string& text, TX3DEncoding encoding, TX3DVersion version) {
    TX3DReaderNames reader("file:///test/", version);
    if (encoding == xeXML) {
        TXMLDocument doc = readXMLDocument(text);
        std::string containerField;
        return parseNodeXML(documentElement(doc.get()), containerField, reader, false);
    }
    auto lexer = TX3DLexer::createForPartialString(text, version);
    TX3DNode* node = parseNode(*lexer, reader, false);
    EXPECT_EQ(lexer->token(), vtEnd);
    return node;
}

void expectEqualFields(TX3DNode& a, TX3DNode& b) {
    ASSERT_EQ(a.nodeClass(), b.nodeClass());
    ASSERT_EQ(a.fieldsCount(), b.fieldsCount());
    for (int32_t i = 0; i < a.fieldsCount(); ++i) {
        EXPECT_TRUE(a.field(i)->equals(b.field(i))) << a.field(i)->name();
        EXPECT_EQ(writeValue(*a.field(i), xeClassic), writeValue(*b.field(i), xeClassic)) << a.field(i)->name();
    }
}

}  // namespace

TEST_F(GeometryNodeFields, EveryClassDeclaresItsFieldsAndReadsBackItsDefaults) {
    const std::tuple<const char*, TX3DVersion, const char*> classes[] = {
        {"Box", x3d33,
         "size SFVec3f 2 2 2;solid SFBool TRUE;ccw SFBool TRUE;texCoord SFNode* NULL;divisions SFInt32* -1"},
        {"Sphere", x3d33,
         "radius SFFloat 1;solid SFBool TRUE;texCoord SFNode* NULL;slices SFInt32* -1;stacks SFInt32* -1"},
        {"Cylinder", x3d33,
         "bottom SFBool TRUE;height SFFloat 2;radius SFFloat 1;side SFBool TRUE;solid SFBool TRUE;top SFBool TRUE;texCoord SFNode* NULL;slices SFInt32* -1;stacks SFInt32* -1"},
        {"Cone", x3d33,
         "bottom SFBool TRUE;bottomRadius SFFloat 1;height SFFloat 2;side SFBool TRUE;solid SFBool TRUE;texCoord SFNode* NULL;slices SFInt32* -1;stacks SFInt32* -1"},
        {"TriangleSet", x3d33, "<composed>"},
        {"IndexedTriangleSet", x3d33, "<composed>;index MFInt32 [];set_index in"},
        {"TriangleStripSet", x3d33, "<composed>;stripCount MFInt32* []"},
        {"IndexedTriangleStripSet", x3d33, "<composed>;index MFInt32 [];set_index in"},
        {"TriangleFanSet", x3d33, "<composed>;fanCount MFInt32* []"},
        {"IndexedTriangleFanSet", x3d33, "<composed>;index MFInt32 [];set_index in"},
        {"QuadSet", x3d33, "<composed>"},
        {"IndexedQuadSet", x3d33, "<composed>;index MFInt32 [];set_index in"},
        {"IndexedFaceSet", x3d33,
         "<composed>;colorIndex MFInt32 [];convex SFBool TRUE;coordIndex MFInt32 [];creaseAngle SFFloat 0;normalIndex MFInt32 [];texCoordIndex MFInt32 [];set_colorIndex in;set_coordIndex in;set_normalIndex in;set_texCoordIndex in"},
        {"PointSet", x3d33, "attrib MFNode* [];color SFNode* NULL;coord SFNode* NULL;fogCoord SFNode* NULL"},
        {"LineSet", x3d33,
         "attrib MFNode* [];color SFNode* NULL;coord SFNode* NULL;fogCoord SFNode* NULL;vertexCount MFInt32* []"},
        {"IndexedLineSet", x3d33,
         "attrib MFNode* [];color SFNode* NULL;coord SFNode* NULL;fogCoord SFNode* NULL;colorIndex MFInt32 [];colorPerVertex SFBool TRUE;coordIndex MFInt32 [];set_colorIndex in;set_coordIndex in"},
        {"Extrusion", x3d33,
         "beginCap SFBool TRUE;ccw SFBool TRUE;convex SFBool TRUE;creaseAngle SFFloat 0;crossSection MFVec2f [ 1 1, 1 -1, -1 -1, -1 1, 1 1, ];endCap SFBool TRUE;orientation MFRotation 0 0 1 0;scale MFVec2f 1 1;solid SFBool TRUE;spine MFVec3f [ 0 0 0, 0 1 0, ];texCoord SFNode* NULL;set_crossSection in;set_orientation in;set_scale in;set_spine in"},
        {"ElevationGrid", x3d33,
         "attrib MFNode* [];color SFNode* NULL;fogCoord SFNode* NULL;normal SFNode* NULL;texCoord SFNode* NULL;ccw SFBool TRUE;colorPerVertex SFBool TRUE;creaseAngle SFFloat 0;height MFFloat [];normalPerVertex SFBool TRUE;solid SFBool TRUE;xDimension SFInt32 0;xSpacing SFFloat 1;zDimension SFInt32 0;zSpacing SFFloat 1;set_height in"},
        {"GeoElevationGrid", x3d33,
         "color SFNode* NULL;normal SFNode* NULL;texCoord SFNode* NULL;yScale SFFloat 1;ccw SFBool TRUE;colorPerVertex SFBool TRUE;creaseAngle SFDouble 0;geoGridOrigin SFVec3d 0 0 0;geoOrigin SFNode NULL;geoSystem MFString [ \"GD\", \"WE\", ];height MFDouble [ 0, 0, ];normalPerVertex SFBool TRUE;solid SFBool TRUE;xDimension SFInt32 0;xSpacing SFDouble 1;zDimension SFInt32 0;zSpacing SFDouble 1;set_height in"},
        {"TextureCoordinate", x3d33, "point MFVec2f* []"},
        {"TextureCoordinateGenerator", x3d33,
         "mode SFString* \"SPHERE\";parameter MFFloat* [];projectedLight SFNode* NULL"},
        {"MultiTextureCoordinate", x3d33, "texCoord MFNode* []"},
        {"ProjectedTextureCoordinate", x3d33, "projector SFNode* NULL"},
        {"FogCoordinate", x3d33, "depth MFFloat* []"},
        {"IndexedFaceSet", vrml1,
         "coordIndex MFInt32* 0;materialIndex MFInt32* -1;normalIndex MFInt32* -1;"
         "textureCoordIndex MFInt32* -1;radianceTransfer MFVec3f* []"},
        {"IndexedTriangleMesh", vrml1,
         "coordIndex MFInt32* 0;materialIndex MFInt32* -1;normalIndex MFInt32* -1;"
         "textureCoordIndex MFInt32* -1"},
        {"IndexedLineSet", vrml1,
         "coordIndex MFInt32* 0;materialIndex MFInt32* -1;normalIndex MFInt32* -1;"
         "textureCoordIndex MFInt32* -1"},
        {"PointSet", vrml1, "startIndex SFLong* 0;numPoints SFLong* -1"},
        {"Coordinate3", vrml1, "point MFVec3f* 0 0 0"},
        {"TextureCoordinate2", vrml1, "point MFVec2f* 0 0"},
        {"NormalBinding", vrml1, "value SFEnum* DEFAULT"},
        {"MaterialBinding", vrml1, "value SFEnum* OVERALL"},
        {"ShapeHints", vrml1,
         "vertexOrdering SFEnum* UNKNOWN_ORDERING;shapeType SFEnum* UNKNOWN_SHAPE_TYPE;"
         "faceType SFEnum* CONVEX;creaseAngle SFFloat* 0.5"},
        {"Cube", vrml1, "width SFFloat* 2;height SFFloat* 2;depth SFFloat* 2"},
        {"Sphere", vrml1, "radius SFFloat* 1"},
        {"Cylinder", vrml1, "parts SFBitMask* ALL;radius SFFloat* 1;height SFFloat* 2"},
        {"Cone", vrml1, "parts SFBitMask* ALL;bottomRadius SFFloat* 1;height SFFloat* 2"},
    };
    for (const auto& [type, version, expected] : classes) {
        SCOPED_TRACE(type);
        TX3DNodeClass c = nodesManager().nodeTypeNameToClass(type, version);
        ASSERT_NE(c, nullptr);
        std::unique_ptr<TX3DNode> node(c->create("", ""));
        EXPECT_EQ(node->nodeTypeName(), type);
        EXPECT_EQ(fieldsText(*node), expected);

        // Every default, written out and read, is the default again.
        std::unique_ptr<TX3DNode> read(readNode(explicitClassicText(*node, version), xeClassic, version));
        ASSERT_NE(read, nullptr);
        expectEqualFields(*node, *read);
        for (int32_t i = 0; i < read->fieldsCount(); ++i)
            EXPECT_EQ(read->field(i)->equalsDefaultValue(), node->field(i)->equalsDefaultValue())
                << read->field(i)->name();
        for (TX3DEncoding encoding : {xeClassic, xeXML}) {
            if (version.major < 2 && encoding == xeXML) continue;
            std::unique_ptr<TX3DNode> back(readNode(writeNode(*read, encoding, version), encoding, version));
            ASSERT_NE(back, nullptr);
            expectEqualFields(*node, *back);
        }
    }
}

TEST_F(GeometryNodeFields, TheRegistryServesGeometriesByVersionAndUrn) {
    TNodesManager& m = nodesManager();
    EXPECT_NE(m.nodeTypeNameToClass("Box", vrml1), nullptr);
    EXPECT_EQ(m.nodeTypeNameToClass("Sphere", vrml1), nodeClassOf<TSphereNode_1>());
    EXPECT_EQ(m.nodeTypeNameToClass("Cube", vrml97), nullptr);
    EXPECT_EQ(m.nodeTypeNameToClass("IndexedFaceSet", vrml1), nodeClassOf<TIndexedFaceSetNode_1>());
    EXPECT_EQ(m.nodeTypeNameToClass("PointSet", vrml1), nodeClassOf<TPointSetNode_1>());
    EXPECT_EQ(m.nodeTypeNameToClass("IndexedLineSet", vrml97), nodeClassOf<TIndexedLineSetNode>());
    EXPECT_NE(m.nodeTypeNameToClass("LineSet", vrml1), nullptr);
    EXPECT_NE(m.nodeTypeNameToClass("ElevationGrid", vrml97), nullptr);
    EXPECT_NE(m.urnToClass("urn:web3d:vrml97:node:IndexedFaceSet"), nullptr);
    EXPECT_EQ(m.urnToClass("urn:web3d:vrml97:node:TriangleSet"), nullptr);
    EXPECT_NE(m.urnToClass("urn:web3d:x3d:node:TriangleSet"), nullptr);
    EXPECT_EQ(m.urnToClass("urn:web3d:vrml97:node:LineSet"), nullptr);
    EXPECT_EQ(m.urnToClass("urn:web3d:vrml97:node:GeoElevationGrid"), nullptr);
    EXPECT_NE(m.urnToClass("urn:web3d:vrml97:node:Extrusion"), nullptr);
}

namespace {

std::string saveText(TX3DNode& root, TX3DEncoding encoding) {
    TMemoryStream stream;
    saveX3D(&root, stream, "", "", x3dSaveVersion(&root), encoding);
    return streamText(stream);
}

TX3DFileRootNode* readFile(const std::string& text, TX3DEncoding encoding) {
    TMemoryStream stream;
    stream.writeBuffer(text.data(), int64_t(text.size()));
    stream.setPosition(0);
    return encoding == xeXML ? readX3DXml(stream, "file:///test/") : readX3DClassic(stream, "file:///test/");
}

}  // namespace

TEST_F(GeometryNodeFields, AFileOfGeometriesReadsBackWhatItWrites) {
    const std::string file =
        "#X3D V3.3 utf8\nPROFILE Interchange\n"
        "Shape { geometry IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 1 1 0, 0 1 0] }\n"
        "  texCoord TextureCoordinate { point [0 0, 1 0, 1 1] } normal Normal { vector [0 0 1] }\n"
        "  coordIndex [0 1 2 -1 0 2 3 -1] texCoordIndex [0 1 2 -1 0 2 1 -1] creaseAngle 0.5 solid FALSE } }\n"
        "Shape { geometry Extrusion { spine [0 0 0, 0 1 0, 1 2 0] scale [1 1, 0.5 0.5, 0.25 0.25]\n"
        "  crossSection [1 0, 0 1, -1 0, 1 0] orientation [0 1 0 0.5] beginCap FALSE\n"
        "  texCoord TextureCoordinateGenerator { mode \"COORD\" } } }\n"
        "Shape { geometry ElevationGrid { xDimension 2 zDimension 2 height [0 1 2 3] xSpacing 0.5 } }\n"
        "Shape { geometry Box { size 1 2 3 divisions 4 } }\n"
        "Shape { geometry Cone { bottom FALSE slices 7 } }\n"
        "Shape { geometry LineSet { vertexCount [2 2] coord Coordinate { point [0 0 0, 1 0 0, 0 1 0, 1 1 0] } } }\n"
        "Shape { geometry IndexedTriangleStripSet { index [0 1 2 3 -1 1 2 3] coord Coordinate { } } }\n"
        "Shape { geometry GeoElevationGrid { geoSystem [\"UTM\"] height [1 2 3 4] xDimension 2 zDimension 2 } }\n";
    std::unique_ptr<TX3DFileRootNode> root(readFile(file, xeClassic));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->fdChildren->count(), 8);
    for (TX3DEncoding encoding : {xeClassic, xeXML}) {
        const std::string once = saveText(*root, encoding);
        std::unique_ptr<TX3DFileRootNode> again(readFile(once, encoding));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(saveText(*again, encoding), once);
        if (encoding == xeClassic) {
            EXPECT_NE(once.find("coordIndex [\r\n"), std::string::npos) << once;
            EXPECT_NE(once.find("divisions 4"), std::string::npos);
        }
    }
}
