// VRML 1.0 and Inventor files: which classes their nodes get, materials per index, transformations
// that move what follows, separators and switches, the Inventor "hints" of ShapeHints and the
// inline's "name".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dNodesVRML1.h"
#include "vorx/x3d/x3dNodesVRML1State.h"
#include "vorx/x3d/x3dTraverse.h"
#include "x3dTestSupport.h"
#include "x3dTextFiles.h"

using namespace vorx;
using namespace x3dtest;

namespace {

class X3DVrml1 : public X3DNodesTest {};

// The nodes of the class met by a traversal, as "name:x" with x the translation in force.
std::vector<std::string> visits(TX3DNode* root, TX3DNodeClass nodeClass) {
    std::vector<std::string> seen;
    root->traverse(nodeClass, [&](TX3DNode* node, TTraverseStateStack& stack, TTraversalParentLink*, bool&) -> void* {
        seen.push_back(node->name + ":" + std::to_string(int(stack.top().transformation[3][0])));
        return nullptr;
    });
    return seen;
}

TX3DNode* first(TX3DFileRootNode* root) { return root->fdChildren->count() ? root->fdChildren->item(0) : nullptr; }

}  // namespace

TEST_F(X3DVrml1, VrmlOneFilesGetTheirOwnClassesAndLaterFilesTheX3DOnes) {
    const std::vector<std::pair<std::string, TX3DNodeClass>> vrml1 = {
        {"Group", nodeClassOf<TGroupNode_1>()},
        {"Transform", nodeClassOf<TTransformNode_1>()},
        {"Switch", nodeClassOf<TSwitchNode_1>()},
        {"Material", nodeClassOf<TMaterialNode_1>()},
        {"MatrixTransform", nodeClassOf<TMatrixTransformNode_1>()},
        {"DirectionalLight", nodeClassOf<TDirectionalLightNode_1>()},
        {"PointLight", nodeClassOf<TPointLightNode_1>()},
        {"SpotLight", nodeClassOf<TSpotLightNode_1>()},
        {"FontStyle", nodeClassOf<TFontStyleNode_1>()},
    };
    for (const auto& [type, nodeClass] : vrml1) {
        SCOPED_TRACE(type);
        auto root = readClassicText("#VRML V1.0 ascii\n" + type + " { }\n");
        ASSERT_NE(first(root.get()), nullptr);
        EXPECT_EQ(first(root.get())->nodeClass(), nodeClass);
    }
    auto x3d = readClassicText("#VRML V2.0 utf8\nGroup { } Transform { } Switch { } PointLight { }\n");
    for (int32_t i = 0; i < x3d->fdChildren->count(); ++i)
        EXPECT_EQ(std::string(x3d->fdChildren->item(i)->nodeClass()->className).find("_1"), std::string::npos);
}

TEST_F(X3DVrml1, MaterialEntriesPerIndexAndTheirDefaults) {
    auto root = readClassicText(
        "#VRML V1.0 ascii\nMaterial { diffuseColor [1 0 0, 0 1 0] ambientColor [] mirror [0.5] }\n");
    auto* m = dynamic_cast<TMaterialNode_1*>(first(root.get()));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->materialInfo(5)->diffuseColor(), vector3(0, 1, 0)) << "past the end: the last entry";
    EXPECT_EQ(m->materialInfo(0)->diffuseColor(), vector3(1, 0, 0));
    EXPECT_EQ(m->materialInfo(3)->ambientColor(), vector3(0.2f, 0.2f, 0.2f)) << "an empty list: the default";
    EXPECT_EQ(m->materialInfo(2)->reflectionColor(), vector3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(m->materialInfo(5), m->materialInfo(5));
    EXPECT_FALSE(m->pureEmissive());
    m->fdDiffuseColor->setItems({});
    m->fdSpecularColor->setItems({});
    EXPECT_TRUE(m->pureEmissive());
}

TEST_F(X3DVrml1, SwitchChoosesItsChildrenAndLodTheFirst) {
    struct Tcase {
        int32_t which;
        std::vector<std::string> seen;
    };
    for (const Tcase& c : {Tcase{-3, {"a:0", "b:0", "c:0"}}, Tcase{-2, {}}, Tcase{-1, {}}, Tcase{1, {"b:0"}},
                           Tcase{7, {}}}) {
        SCOPED_TRACE(c.which);
        auto root = readClassicText("#VRML V1.0 ascii\nSwitch { whichChild " + std::to_string(c.which) +
                                    " DEF a Info { } DEF b Info { } DEF c Info { } }\n");
        EXPECT_EQ(visits(root.get(), nodeClassOf<TInfoNode_1>()), c.seen);
    }
    auto lod = readClassicText("#VRML V1.0 ascii\nLOD { DEF a Info { } DEF b Info { } }\n");
    EXPECT_EQ(visits(lod.get(), nodeClassOf<TInfoNode_1>()), (std::vector<std::string>{"a:0"}));
    auto empty = readClassicText("#VRML V1.0 ascii\nLOD { }\n");
    EXPECT_THROW(visits(empty.get(), nodeClassOf<TInfoNode_1>()), EX3DError);
}

// A transformation moves the siblings after it; a separator keeps it inside, a transform separator
// keeps only the transformation inside.
TEST_F(X3DVrml1, TransformationsMoveWhatFollowsUntilTheirSeparatorEnds) {
    auto root = readClassicText(
        "#VRML V1.0 ascii\n"
        "Separator {\n"
        "  Separator { Translation { translation 5 0 0 } DEF a Info { } }\n"
        "  DEF b Info { }\n"
        "  TransformSeparator { Translation { translation 7 0 0 } DEF m Material { } DEF c Info { } }\n"
        "  DEF d Info { }\n"
        "  Translation { translation 2 0 0 } Translation { translation 1 0 0 } DEF e Info { }\n"
        "}\n");
    EXPECT_EQ(visits(root.get(), nodeClassOf<TInfoNode_1>()),
              (std::vector<std::string>{"a:5", "b:0", "c:7", "d:0", "e:3"}));
    std::string materialAtD;
    root->traverse(nodeClassOf<TInfoNode_1>(), [&](TX3DNode* node, TTraverseStateStack& stack, TTraversalParentLink*,
                                                   bool&) -> void* {
        if (node->name == "d") materialAtD = stack.top().vrml1State.node(vsMaterial)->name;
        return nullptr;
    });
    EXPECT_EQ(materialAtD, "m") << "a transform separator keeps only the transformation";
}

TEST_F(X3DVrml1, TransformScaleStepsAndSingularInverses) {
    TTransformNode_1 t("", "");
    t.fdScaleOrientation->setValue(vector4(0, 0, 1, 1.0f));
    TMatrix4Single m, inverse;
    t.matrices(m, inverse);
    EXPECT_EQ(m, identityMatrix4Single) << "a scale of exactly 1 1 1 ignores the scale orientation";
    t.fdScaleFactor->setValue(vector3(1, 1, 1.0001f));
    t.matrices(m, inverse);
    EXPECT_NE(m, identityMatrix4Single);
    EXPECT_NEAR(t.transformScale(), 1, 1e-3);

    TScaleNode_1 s("", "");
    s.fdScaleFactor->setValue(vector3(0, 1, 1));
    s.matrices(m, inverse);
    EXPECT_EQ(inverse, identityMatrix4Single);

    TMatrixTransformNode_1 singular("", "");
    TMatrix4Single zero = identityMatrix4Single;
    zero[0][0] = 0;
    singular.fdMatrix->setValue(zero);
    singular.matrices(m, inverse);
    EXPECT_EQ(inverse, identityMatrix4Single);
}

TEST_F(X3DVrml1, InventorHintsSetTheShapeHints) {
    auto inventor = readClassicText("#Inventor V1.0 ascii\nShapeHints { hints SOLID }\n");
    auto* h = dynamic_cast<TShapeHintsNode_1*>(first(inventor.get()));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->fdShapeType->value(), TShapeHintsNode_1::stSolid);
    EXPECT_EQ(h->fdVertexOrdering->value(), TShapeHintsNode_1::voUnknownOrdering);
    EXPECT_EQ(h->fdFaceType->value(), TShapeHintsNode_1::ftUnknownFaceType);
    // A VRML 1.0 file has no such field: the reader reports it and the hints stay the defaults.
    Warnings warnings;
    std::unique_ptr<TX3DFileRootNode> vrml;
    try {
        vrml = readClassicText("#VRML V1.0 ascii\nShapeHints { hints SOLID }\n");
    } catch (const std::exception&) {
    }
    auto* plain = vrml ? dynamic_cast<TShapeHintsNode_1*>(first(vrml.get())) : nullptr;
    EXPECT_TRUE(!plain || !warnings.list.empty());
    if (plain) {
        EXPECT_EQ(plain->fdShapeType->value(), TShapeHintsNode_1::stUnknownShapeType);
    }
}

TEST_F(X3DVrml1, InlineReadsAndWritesItsUrlAsName) {
    auto root = readClassicText("#VRML V1.0 ascii\nWWWInline { name \"other.wrl\" }\n");
    auto* in = dynamic_cast<TWWWInlineNode_1*>(first(root.get()));
    ASSERT_NE(in, nullptr);
    ASSERT_EQ(in->fdUrl->count(), 1);
    EXPECT_EQ(in->fdUrl->items()[0], "other.wrl");
    EXPECT_EQ(in->fdBboxSize->value(), vector3(0, 0, 0));
    EXPECT_TRUE(in->pushesTraverseState());
    const std::string text = save(root.get(), xeClassic);
    EXPECT_NE(text.find("name \"other.wrl\""), std::string::npos) << text;
    EXPECT_EQ(text.find("url"), std::string::npos) << text;
}

TEST_F(X3DVrml1, LightsHaveNoAmbientOfTheirOwnAndSpotHelpers) {
    TSpotLightNode_1 spot("", "");
    EXPECT_EQ(spot.fdAmbientIntensity->value(), -1);
    EXPECT_EQ(spot.fdLocation->value(), vector3(0, 0, 1));
    EXPECT_EQ(spot.scope(), 2);
    spot.fdGlobal->setValue(true);
    EXPECT_EQ(spot.scope(), 0);
    spot.fdDropOffRate->setValue(2);
    EXPECT_EQ(spot.spotExponent(), 128);
    spot.fdDropOffRate->setValue(0.5f);
    EXPECT_EQ(spot.spotExponent(), 64);
}
