// Spine skeletons: the document model and its errors, the atlas, the nodes built for bones, slots
// and attachments, the animations with their resets and draw orders, and writing the result.
#include "loaderTestSupport.h"
#include "vorx/base/qorImageFormats.h"
#include "vorx/base/qorImages.h"
#include "vorx/base/qorStreams.h"
#include "vorx/geometry/X3DLoadSpine.h"
#include "vorx/x3d/x3dLoad.h"
#include "vorx/x3d/x3dNodesEventUtils.h"
#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dNodesInterpolators.h"
#include "vorx/x3d/x3dNodesNavigation.h"
#include "vorx/x3d/x3dNodesTextureCoordinates.h"
#include "vorx/x3d/x3dNodesTexturing.h"
#include "vorx/x3d/x3dNodesTime.h"
#include "vorx/x3d/x3dReadClassic.h"
#include "vorx/x3d/x3dReadXml.h"
#include "vorx/x3d/x3dRoutes.h"
#include "vorx/x3d/x3dWrite.h"

using namespace loadertest;

namespace {

const std::string spineFixtures = std::string(TREVIX_TEST_DATA) + "/fixtures/spine/";

std::string spineDoc(const std::string& bones, const std::string& slots, const std::string& skins,
                     const std::string& animations = "{}") {
    return R"({"bones":)" + bones + R"(,"slots":)" + slots + R"(,"skins":)" + skins + R"(,"animations":)" +
        animations + "}";
}

const std::string oneBone = R"([{"name":"root"}])";
const std::string defaultOnly = R"({"default":{}})";

std::vector<float> floatsOf(const TSingleList& l) { return std::vector<float>(l.list(), l.list() + l.count()); }

class SpineTest : public LoaderTest {
protected:
    Root load(const std::string& json, const std::string& anchor = {}, const std::string& atlas = {}) {
        const std::string path = write("s.json", json);
        if (!atlas.empty()) write("s.atlas", atlas);
        return Root(loadSpine(path + anchor));
    }
    template <class T>
    static T* named(TX3DNode& root, const std::string& name) {
        return dynamic_cast<T*>(root.findNode(nodeClassOf<T>(), name, false));
    }
    static bool hasRoute(TX3DNode& owner, const std::string& from, const std::string& to, const std::string& event) {
        for (int32_t i = 0; i < owner.routesCount(); ++i) {
            auto* r = static_cast<TX3DRoute*>(owner.route(i));
            if (r->sourceNode() && r->sourceNode()->name == from && r->destinationNode() &&
                r->destinationNode()->name == to && r->destinationEvent()->name() == event)
                return true;
        }
        return false;
    }
    static std::vector<std::string> childNames(TMFNode* children) {
        std::vector<std::string> names;
        for (int32_t i = 0; i < children->count(); ++i) names.push_back(children->item(i)->name);
        return names;
    }
};

}  // namespace

TEST_F(SpineTest, DocumentErrorsStopTheLoad) {
    struct Case {
        std::string json;
        std::string message;
    };
    const std::string slotOnRoot = R"([{"name":"s","bone":"root"}])";
    for (const Case& c : {
             Case{"[]", "Spine: skeleton root missing"},
             Case{R"({"slots":[],"skins":{}})", "Spine: bones missing"},
             Case{R"({"bones":[{"name":"root"}],"skins":{}})", "Spine: slots missing"},
             Case{spineDoc(oneBone, "[]", "[]"), "Spine: skins missing"},
             Case{spineDoc(oneBone, "[]", R"({"red":{}})"), "Spine: default skin missing"},
             Case{spineDoc(R"([{"name":"root"},{"name":"a","parent":"b"},{"name":"b","parent":"root"}])", "[]",
                           defaultOnly),
                  "Bone: name b missing"},
             Case{spineDoc(R"([{"name":"root"},{"name":"a"}])", "[]", defaultOnly), "bone a: parent missing"},
             Case{spineDoc(R"([{"name":"root","parent":"root"}])", "[]", defaultOnly), "bone root: parent wrong"},
             // A later bone naming itself would make a cycle of Transform nodes.
             Case{spineDoc(R"([{"name":"root"},{"name":"a","parent":"a"}])", "[]", defaultOnly),
                  "bone a: parent missing"},
             Case{spineDoc(oneBone, R"([{"name":"s","bone":"arm"}])", defaultOnly), "Bone: name arm missing"},
             Case{spineDoc(oneBone, slotOnRoot, defaultOnly, R"({"a":{"slots":{"t":{"color":[]}}}})"),
                  "Spine: slotname t missing"},
             Case{spineDoc(oneBone, "[]", defaultOnly,
                           R"({"a":{"bones":{"root":{"rotate":[{"time":1,"angle":5},{"time":0.5,"angle":6}]}}}})"),
                  "ETimeline: upSort needed"},
         }) {
        SCOPED_TRACE(c.json);
        try {
            delete load(c.json).release();
            ADD_FAILURE() << "no error";
        } catch (const ESpineReadError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }

    // A bone index outside the bones is the general error; broken JSON is this reader's error.
    const std::string badIndex = spineDoc(
        oneBone, slotOnRoot,
        R"({"default":{"s":{"m":{"type":"skinnedmesh","uvs":[0,0],"triangles":[0,0,0],"vertices":[1,5,0,0,1]}}}})");
    try {
        load(badIndex);
        ADD_FAILURE() << "no error";
    } catch (const ESpineReadError&) {
        ADD_FAILURE() << "the general error class expected";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "SMV: BoneIndex 5 invalid");
    }
    try {
        load(R"({"bones": [ {"name": "root"} )");
        ADD_FAILURE() << "no error";
    } catch (const ESpineReadError& e) {
        EXPECT_EQ(e.message().rfind("Spine: JSON: ", 0), 0u) << e.message();
    }
}

TEST_F(SpineTest, AnEmptyDocumentGivesTheEmptyRoot) {
    for (const char* text : {"", "  \n", "// nothing here\n/* at all */"}) {
        Root root = load(text);
        ASSERT_TRUE(root);
        EXPECT_EQ(root->fdChildren->count(), 0);
        EXPECT_EQ(root->version.major, 3);
        EXPECT_EQ(root->version.minor, 2);
    }
    // loadModel finds the reader by the MIME type of ".json".
    Root root(dynamic_cast<TX3DFileRootNode*>(loadModel(write("e.json", ""), false)));
    ASSERT_TRUE(root);
}

TEST_F(SpineTest, SlotsAttachmentsAndMeshes) {
    const std::string json = spineDoc(R"([{"name":"root"},{"name":"arm","parent":"root","x":5}])",
                                      R"([{"name":"empty","bone":"root","color":5},
                                          {"name":"mesh","bone":"root","attachment":"m"},
                                          {"name":"skinned","bone":"arm","attachment":"k"},
                                          {"name":"s3","bone":"root"},{"name":"fifth","bone":"root"}])",
                                      R"({"default":{
        "mesh":{"m":{"type":"mesh","uvs":[0,0,1,0],"triangles":[0,1,2],"vertices":[0,0,1,0,1,1]}},
        "skinned":{"k":{"type":"skinnedmesh","uvs":[0,0,1,1],"triangles":[0,1,0],
                        "vertices":[0, 1,1,10,20,1]}}}})",
                                      // The keyframe names the setup attachment again: the Switch
                                      // shows the mesh twice, which must move into bone space once.
                                      R"({"a":{"slots":{"skinned":{"attachment":[{"time":0,"name":"k"}]}}}})");
    Root root = load(json);

    auto* emptySwitch = named<TSwitchNode>(*root, "SlotSwitch_empty");
    ASSERT_TRUE(emptySwitch);
    EXPECT_EQ(childNames(emptySwitch->fdChildren), std::vector<std::string>{"SlotEmptyAttachment_empty"});
    EXPECT_NE(dynamic_cast<TStaticGroupNode*>(emptySwitch->fdChildren->item(0)), nullptr);
    EXPECT_EQ(emptySwitch->fdWhichChoice->value(), 0);
    auto* fifth = named<TTransformNode>(*root, "SlotTransform_fifth");
    ASSERT_TRUE(fifth);
    EXPECT_NEAR(fifth->fdTranslation->value()[2], 0.04f, 1e-6f);

    // More vertex pairs than uvs: the mesh is unusable and its triangle set stays bare.
    EXPECT_EQ(warningsOf("Spine"), (std::vector<std::string>{"Weighting (UVs < vertices) unsupported",
                                                             "skinnedmesh for attachment k unsupported",
                                                             "SMV: bones missing",
                                                             "slot skinned: attachment has only 1 keyframe"}));
    auto* meshSet = dynamic_cast<TIndexedTriangleSetNode*>(
        named<TShapeNode>(*named<TTransformNode>(*root, "Slot_mesh_Attachment_m"), "")->fdGeometry->value());
    ASSERT_TRUE(meshSet);
    EXPECT_EQ(meshSet->fdCoord->value(), nullptr);
    EXPECT_EQ(meshSet->fdIndex->items().count(), 0);

    // The vertex of 0 bones lies at the skeleton origin, the other at the arm's (10, 20); both in
    // the arm's space (the arm sits at x 5), converted once although the Switch holds the mesh twice.
    auto* skinnedSwitch = named<TSwitchNode>(*root, "SlotSwitch_skinned");
    ASSERT_EQ(skinnedSwitch->fdChildren->count(), 2);
    EXPECT_EQ(skinnedSwitch->fdChildren->item(0), skinnedSwitch->fdChildren->item(1));
    auto* skinnedSet = dynamic_cast<TIndexedTriangleSetNode*>(
        named<TShapeNode>(*skinnedSwitch->fdChildren->item(0), "")->fdGeometry->value());
    ASSERT_TRUE(skinnedSet);
    auto* coord = dynamic_cast<TCoordinateNode*>(skinnedSet->fdCoord->value());
    ASSERT_TRUE(coord);
    EXPECT_EQ(itemsOf(coord->fdPoint), (std::vector<TVector3Single>{vector3(-5, 0, 0), vector3(10, 20, 0)}));
    EXPECT_EQ(itemsOf(skinnedSet->fdIndex), (std::vector<int32_t>{0, 1, 0}));
}

TEST_F(SpineTest, TheAnchorChoosesTheSkin) {
    const std::string json = spineDoc(oneBone, R"([{"name":"s","bone":"root","attachment":"a"},
                                                  {"name":"t","bone":"root","attachment":"b"}])",
                                      R"({"default":{"s":{"a":{}},"t":{"b":{}}},
                                          "red":{"s":{"a":{"name":"a red"}}},
                                          "blue":{"s":{"a":{"name":"a blue"}}}})");
    struct Case {
        std::string anchor;
        std::string shown;
    };
    for (const Case& c : {Case{"#red", "Slot_s_Attachment_a_red"}, Case{"%23red", "Slot_s_Attachment_a_red"},
                          Case{"#default", "Slot_s_Attachment_a"}, Case{"", "Slot_s_Attachment_a_red"},
                          Case{"#green", "Slot_s_Attachment_a_red"}}) {
        SCOPED_TRACE(c.anchor);
        warnings.clear();
        Root root = load(json, c.anchor);
        EXPECT_EQ(childNames(named<TSwitchNode>(*root, "SlotSwitch_s")->fdChildren), std::vector<std::string>{c.shown});
        // An attachment only the default skin has is found whatever skin is shown.
        EXPECT_EQ(childNames(named<TSwitchNode>(*root, "SlotSwitch_t")->fdChildren),
                  std::vector<std::string>{"Slot_t_Attachment_b"});
        EXPECT_EQ(root->baseUrl.find('#'), std::string::npos);
        EXPECT_EQ(warningsOf("Spine") == std::vector<std::string>{"Spine: skinname green missing"}, c.anchor == "#green");
    }
    // Only the default skin: it is shown.
    Root root = load(spineDoc(oneBone, R"([{"name":"s","bone":"root","attachment":"a"}])", R"({"default":{"s":{"a":{}}}})"));
    EXPECT_EQ(childNames(named<TSwitchNode>(*root, "SlotSwitch_s")->fdChildren),
              std::vector<std::string>{"Slot_s_Attachment_a"});
}

TEST_F(SpineTest, RegionsWithTheSimpleTextureLoader) {
    Root root = load(spineDoc(oneBone, R"([{"name":"s","bone":"root","attachment":"a"},
                                          {"name":"t","bone":"root","attachment":"b"}])",
                              R"({"default":{"s":{"a":{"width":100,"height":50,"x":3,"rotation":90}},
                                              "t":{"b":{"path":"a","width":4,"height":4}}}})"));
    auto* transform = named<TTransformNode>(*root, "Slot_s_Attachment_a");
    ASSERT_TRUE(transform);
    EXPECT_EQ(transform->fdTranslation->value(), vector3(3, 0, 0));
    EXPECT_NEAR(transform->fdRotation->rotationRad(), std::numbers::pi_v<float> / 2, 1e-6f);
    auto* shape = named<TShapeNode>(*transform, "");
    auto* faceSet = faceSetOf(shape);
    ASSERT_TRUE(faceSet);
    EXPECT_EQ(itemsOf(faceSet->fdCoordIndex), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(itemsOf(static_cast<TCoordinateNode*>(faceSet->fdCoord->value())->fdPoint),
              (std::vector<TVector3Single>{vector3(-50, -25, 0), vector3(50, -25, 0), vector3(50, 25, 0),
                                           vector3(-50, 25, 0)}));
    const TVector2SingleList& uv = static_cast<TTextureCoordinateNode*>(faceSet->fdTexCoord->value())->fdPoint->items();
    ASSERT_EQ(uv.count(), 4);
    EXPECT_EQ(uv.items(0), vector2(0, 0));
    EXPECT_EQ(uv.items(2), vector2(1, 1));

    // Unlit: the texture shows through the emissive colour.
    auto* material = named<TMaterialNode>(*transform, "Material_Slot_s_Attachment_a");
    ASSERT_TRUE(material);
    EXPECT_EQ(material->fdEmissiveColor->value(), vector3(1, 1, 1));
    EXPECT_EQ(material->fdDiffuseColor->value(), vector3(0, 0, 0));
    EXPECT_EQ(material->fdAmbientIntensity->value(), 0);

    // One texture node per picture name, with the name's own image file.
    auto* texture = named<TImageTextureNode>(*root, "SimpleTexture_a");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->fdUrl->items().count(), 1);
    EXPECT_EQ(texture->fdUrl->items().strings(0), "images/a.png");
    auto* other = named<TShapeNode>(*named<TTransformNode>(*root, "Slot_t_Attachment_b"), "");
    EXPECT_EQ(static_cast<TAppearanceNode*>(other->fdAppearance->value())->fdTexture->value(), texture);

    auto* navigation = named<TNavigationInfoNode>(*root, "");
    ASSERT_TRUE(navigation);
    EXPECT_EQ(navigation->blendingSort(), TNavigationInfoNode::bs2D);
}

TEST_F(SpineTest, AtlasText) {
    TSpineAtlas atlas;
    atlas.parseText("\n"
                    "one.png\n"
                    "size: 100,100\n"
                    "filter: Nearest,Nearest\n"
                    "turned\n"
                    "  rotate: true\n"
                    "  xy: 0, 0\n"
                    "  size: 10, 20\n"
                    "  orig: 10, 20\n"
                    "\n"
                    "two.png\n"
                    "format: RGBA8888\n"
                    "trimmed\n"
                    "  xy: 4, 8\n"
                    "  size: 50, 20\n"
                    "  orig: 100, 20\n"
                    "  offset: 50, 0\n"
                    "  index: 3\n");
    ASSERT_EQ(atlas.pages.size(), 2u);
    EXPECT_EQ(atlas.pages[0]->name, "one.png");
    EXPECT_EQ(atlas.pages[0]->filter, "NEAREST_PIXEL");
    EXPECT_EQ(atlas.pages[1]->name, "two.png");
    ASSERT_EQ(atlas.pages[1]->regions.size(), 1u);
    const TSpineAtlasRegion& trimmed = *atlas.pages[1]->regions[0];
    EXPECT_EQ(trimmed.name, "trimmed");
    EXPECT_EQ(trimmed.x, 4);
    EXPECT_EQ(trimmed.offsetX, 50);
    EXPECT_EQ(trimmed.index, 3);

    // The second page has no size and no image: its regions keep zero coordinates.
    atlas.buildNodes(folderUri() + "s.json");
    EXPECT_EQ(warningsOf("Spine"), std::vector<std::string>{"ETexLoad: two.png"});
    TSpineTexCoord texCoord{};
    TSpineTexRect texRect{};
    bool rotated = false;
    EXPECT_EQ(atlas.useNode("turned", texCoord, texRect, rotated), atlas.pages[0]->node);
    EXPECT_TRUE(rotated);
    const TSpineTexCoord expected{vector2(0.2f, 0.9f), vector2(0.2f, 1), vector2(0, 1), vector2(0, 0.9f)};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(texCoord[i][0], expected[i][0], 1e-6f) << i;
        EXPECT_NEAR(texCoord[i][1], expected[i][1], 1e-6f) << i;
    }
    EXPECT_EQ(atlas.useNode("nothing", texCoord, texRect, rotated), nullptr);
    EXPECT_EQ(warningsOf("Spine").back(), "Atlas: RegionName nothing missing");
    // The node handed out is the taker's; this one goes into no graph.
    atlas.pages[0]->node->freeIfUnused();
}

TEST_F(SpineTest, AtlasErrors) {
    struct Case {
        std::string text;
        std::string message;
    };
    for (const Case& c : {
             Case{"p.png\nfilter: MipMap,Linear\n", "Filter MipMap,Linear unsupported"},
             Case{"p.png\nrepeat: xy\n", "Repeat xy unsupported"},
             Case{"p.png\nr\n\txy: 1, 2\n", "kv \txy: 1, 2 unhandled"},
             Case{"p.png\n  xy: 1, 2\n", "Atlas: Line: RegionName missing"},
             Case{"p.png\nr\n  rotate: maybe\n", "bool maybe invalid"},
             Case{"p.png\nsize: 12\n", "v2 12 split failed"},
             Case{"p.png\nr\n  blend: 1\n", "kv   blend: 1 unhandled"},
         }) {
        SCOPED_TRACE(c.text);
        TSpineAtlas atlas;
        try {
            atlas.parseText(c.text);
            ADD_FAILURE() << "no error";
        } catch (const ESpineReadError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
    TSpineAtlas atlas;
    EXPECT_THROW(atlas.parseText("p.png\nsize: 1, x\n"), ESpineReadError);
}

TEST_F(SpineTest, AtlasPagesSizedByTheirImageAndTrimmedRegions) {
    // A page without "size" takes its image's size; the trimmed right half starts at x = 0.
    TRGBImage image(200, 100, 1);
    TMemoryStream png;
    saveImage(image, "image/png", png);
    write("page.png", std::string(reinterpret_cast<const char*>(png.memory()), size_t(png.size())));
    const std::string atlas = "page.png\nhalf\n  xy: 0, 0\n  size: 50, 50\n  orig: 100, 50\n  offset: 50, 0\n";
    Root root = load(spineDoc(oneBone, R"([{"name":"s","bone":"root","attachment":"half"}])",
                              R"({"default":{"s":{"half":{"width":100,"height":50}}}})"),
                     "", atlas);
    EXPECT_TRUE(warningsOf("Spine").empty());
    auto* faceSet = faceSetOf(named<TShapeNode>(*named<TTransformNode>(*root, "Slot_s_Attachment_half"), ""));
    ASSERT_TRUE(faceSet);
    EXPECT_EQ(itemsOf(static_cast<TCoordinateNode*>(faceSet->fdCoord->value())->fdPoint),
              (std::vector<TVector3Single>{vector3(0, -25, 0), vector3(50, -25, 0), vector3(50, 25, 0),
                                           vector3(0, 25, 0)}));
    const TVector2SingleList& uv = static_cast<TTextureCoordinateNode*>(faceSet->fdTexCoord->value())->fdPoint->items();
    EXPECT_EQ(uv.items(2), vector2(0.25f, 1));
    EXPECT_EQ(uv.items(0), vector2(0, 0.5f));
}

TEST_F(SpineTest, AnimationsBecomeTimeSensorsInterpolatorsAndResets) {
    const std::string json = spineDoc(R"([{"name":"root"},{"name":"b","parent":"root","x":10,"rotation":90}])",
                                      R"([{"name":"s","bone":"b","attachment":"a","color":"00ff00ff"},
                                          {"name":"n","bone":"b","attachment":"a","color":5}])",
                                      R"({"default":{"s":{"a":{}},"n":{"a":{}}}})", R"({
        "move": {
            "bones": { "b": {
                "translate": [ {"time":0,"x":1}, {"time":0.5,"x":2,"y":3}, {"time":1} ],
                "rotate": [ {"time":0}, {"time":2,"angle":90,"curve":[0.25,0,0.75,1]} ] },
                       "root": { "rotate": [ {"time":0,"angle":10,"curve":"stepped"}, {"time":1} ] } },
            "slots": { "s": { "color": [ {"time":0,"color":"ff000080"} ] },
                       "n": { "color": [ {"time":0}, {"time":1,"color":"00000000"} ] } }
        },
        "idle fast": { "bones": { "b": { "translate": [ {"time":0}, {"time":3,"x":0,"y":0} ] } } }
    })");
    Root root = load(json);

    auto* move = named<TTimeSensorNode>(*root, "move");
    auto* idle = named<TTimeSensorNode>(*root, "idle_fast");
    ASSERT_TRUE(move && idle);
    EXPECT_EQ(move->fdCycleInterval->value(), 2);
    EXPECT_EQ(idle->fdCycleInterval->value(), 1);  // its only timeline was dropped
    ASSERT_EQ(root->exportsCount(), 2);
    EXPECT_EQ(static_cast<TX3DExport*>(root->exportItem(1))->exportedNodeAlias, "idle_fast");

    // Key times divided by the length; translations added to the setup pose.
    auto* translate = named<TPositionInterpolatorNode>(*root, "move_BoneTimeline_translate_b");
    ASSERT_TRUE(translate);
    EXPECT_EQ(floatsOf(translate->fdKey->items()), (std::vector<float>{0, 0.25f, 0.5f}));
    EXPECT_EQ(itemsOf(translate->fdKeyValue),
              (std::vector<TVector3Single>{vector3(11, 0, 0), vector3(12, 3, 0), vector3(10, 0, 0)}));
    EXPECT_TRUE(hasRoute(*root, "move", "move_BoneTimeline_translate_b", "set_fraction"));
    EXPECT_TRUE(hasRoute(*root, "move_BoneTimeline_translate_b", "Bone_b", "set_translation"));

    // One curve key makes the whole timeline a Bezier one; a text curve stays linear.
    auto* rotate = named<TCubicBezier2DOrientationInterpolatorNode>(*root, "move_BoneTimeline_rotate_b");
    ASSERT_TRUE(rotate);
    const TVector4SingleList& cps = rotate->fdControlPoints->items();
    ASSERT_EQ(cps.count(), 2);
    EXPECT_EQ(cps.items(0), vector4(0, 0, 1, 1));
    EXPECT_EQ(cps.items(1), vector4(0.25f, 0, 0.75f, 1));
    EXPECT_NEAR(rotate->fdKeyValue->items().items(1), std::numbers::pi_v<float>, 1e-6f);
    EXPECT_NE(named<TOrientationInterpolatorNode>(*root, "move_BoneTimeline_rotate_root"), nullptr);

    // The colour and its alpha drive the attachment's material.
    auto* color = named<TColorInterpolatorNode>(*root, "move_SlotTimeline_color_s");
    auto* alpha = named<TScalarInterpolatorNode>(*root, "move_SlotTimeline_alpha_s");
    ASSERT_TRUE(color && alpha);
    EXPECT_EQ(color->fdKeyValue->items().items(0), vector3(1, 0, 0));
    EXPECT_NEAR(alpha->fdKeyValue->items().items(0), 1 - 128.0f / 255, 1e-6f);
    EXPECT_TRUE(hasRoute(*root, "move_SlotTimeline_alpha_s", "Material_Slot_s_Attachment_a", "set_transparency"));

    // The all-zero translation of "idle fast" was dropped: that animation puts b back to its
    // setup translation and rotation, and the slot to its setup colour, through the resets.
    EXPECT_EQ(named<TX3DNode>(*root, "idle_fast_BoneTimeline_translate_b"), nullptr);
    for (const char* reset : {"BoneReset_translate_b", "BoneReset_rotate_b", "SlotReset_color_s", "SlotReset_alpha_s"}) {
        EXPECT_TRUE(hasRoute(*root, "idle_fast", reset, "set_fraction")) << reset;
        EXPECT_FALSE(hasRoute(*root, "move", reset, "set_fraction")) << reset;
    }
    auto* resetTranslate = named<TPositionInterpolatorNode>(*root, "BoneReset_translate_b");
    ASSERT_TRUE(resetTranslate);
    EXPECT_EQ(itemsOf(resetTranslate->fdKeyValue), std::vector<TVector3Single>{vector3(10, 0, 0)});
    EXPECT_TRUE(hasRoute(*named<TTransformNode>(*root, "Bone_b"), "BoneReset_translate_b", "Bone_b", "set_translation"));
    EXPECT_EQ(named<TColorInterpolatorNode>(*root, "SlotReset_color_s")->fdKeyValue->items().items(0), vector3(0, 1, 0));
    // A colour given as a number counts as missing: opaque white.
    EXPECT_EQ(named<TColorInterpolatorNode>(*root, "SlotReset_color_n")->fdKeyValue->items().items(0), vector3(1, 1, 1));
    EXPECT_EQ(named<TScalarInterpolatorNode>(*root, "SlotReset_alpha_n")->fdKeyValue->items().items(0), 0);
    EXPECT_EQ(warningsOf("Spine"), std::vector<std::string>{"slot s: color has only 1 keyframe"});
}

TEST_F(SpineTest, DrawOrderTimelines) {
    const std::string json = spineDoc(oneBone,
                                      R"([{"name":"A","bone":"root"},{"name":"B","bone":"root"},
                                          {"name":"C","bone":"root"},{"name":"D","bone":"root"}])",
                                      defaultOnly, R"({
        "order": { "draworder": [
            { "time": 0.5, "offsets": [ { "slot": "D", "offset": -2 } ] },
            { "time": 1, "offsets": [ { "slot": "A", "offset": 3 } ] },
            { "time": 2 },
            { "time": 3, "offsets": [ { "slot": "B", "offset": 9 } ] } ] },
        "rest": { "draworder": [ { "time": 0 } ] }
    })");
    Root root = load(json);
    EXPECT_EQ(warningsOf("Spine"), std::vector<std::string>{"Slot B: wrong draw-offset 10"});

    // D moves between A and B at 0.5: the key before it holds the setup place, making a step.
    auto* d = named<TPositionInterpolatorNode>(*root, "order_DrawOrderTimeline_D");
    ASSERT_TRUE(d);
    const std::vector<float> dKeys = floatsOf(d->fdKey->items());
    ASSERT_EQ(dKeys.size(), 8u);
    EXPECT_FLOAT_EQ(dKeys[0], 0.5f / 3);
    EXPECT_FLOAT_EQ(dKeys[1], 0.5f / 3);
    const std::vector<TVector3Single> dValues = itemsOf(d->fdKeyValue);
    EXPECT_NEAR(dValues[0][2], 0.03f, 1e-6f);
    EXPECT_NEAR(dValues[1][2], 0.005f, 1e-6f);
    EXPECT_NEAR(dValues[2][2], 0.005f, 1e-6f);  // held until the next key
    EXPECT_NEAR(dValues[3][2], 0.03f, 1e-6f);

    // A moves past the last slot to 3.5 at the second key and back at the key without offsets.
    auto* a = named<TPositionInterpolatorNode>(*root, "order_DrawOrderTimeline_A");
    ASSERT_TRUE(a);
    const std::vector<TVector3Single> aValues = itemsOf(a->fdKeyValue);
    ASSERT_EQ(aValues.size(), 8u);
    EXPECT_NEAR(aValues[3][2], 0.035f, 1e-6f);
    EXPECT_NEAR(aValues[5][2], 0, 1e-6f);
    // B's move was out of range: it stays at its setup place.
    for (const TVector3Single& v : itemsOf(named<TPositionInterpolatorNode>(*root, "order_DrawOrderTimeline_B")->fdKeyValue))
        EXPECT_NEAR(v[2], 0.01f, 1e-6f);
    EXPECT_EQ(named<TX3DNode>(*root, "order_DrawOrderTimeline_C"), nullptr) << "C is never moved";

    // A first key at time 0 gives one entry; the other animation resets the moved slots.
    EXPECT_TRUE(hasRoute(*root, "rest", "SlotReset_draworder_D", "set_fraction"));
    EXPECT_TRUE(hasRoute(*root, "SlotReset_draworder_D", "SlotTransform_D", "set_translation"));
    EXPECT_FALSE(hasRoute(*root, "order", "SlotReset_draworder_D", "set_fraction"));
}

namespace {

struct SpineGraphSummary {
    std::vector<std::string> nodes;  // type and name of every node, sorted
    std::vector<std::string> routes;  // "source.event TO destination.event", sorted
    std::vector<std::string> exports;
};

std::string spineFixtureText(const std::string& name) {
    std::ifstream in(spineFixtures + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

SpineGraphSummary spineSummary(TX3DFileRootNode& root) {
    SpineGraphSummary s;
    root.enumerateNodes(
        [&](TX3DNode* node) {
            if (node == &root) return;
            s.nodes.push_back(node->nodeTypeName() + " " + node->name);
            for (int32_t i = 0; i < node->routesCount(); ++i) {
                auto* r = static_cast<TX3DRoute*>(node->route(i));
                s.routes.push_back(r->sourceNode()->name + "." + r->sourceEvent()->name() + " TO " +
                                   r->destinationNode()->name + "." + r->destinationEvent()->name());
            }
        },
        false);
    for (int32_t i = 0; i < root.routesCount(); ++i) {
        auto* r = static_cast<TX3DRoute*>(root.route(i));
        s.routes.push_back(r->sourceNode()->name + "." + r->sourceEvent()->name() + " TO " +
                           r->destinationNode()->name + "." + r->destinationEvent()->name());
    }
    for (int32_t i = 0; i < root.exportsCount(); ++i)
        s.exports.push_back(static_cast<TX3DExport*>(root.exportItem(i))->exportedNodeAlias);
    std::sort(s.nodes.begin(), s.nodes.end());
    std::sort(s.routes.begin(), s.routes.end());
    return s;
}

}  // namespace

TEST_F(SpineTest, AFixtureWithItsAtlasWrittenAsX3DReadsBack) {
    write("hero.json", spineFixtureText("hero.json"));
    write("hero.atlas", spineFixtureText("hero.atlas"));
    Root root(loadSpine((dir / "hero.json").string()));

    // The atlas serves the pictures; without an anchor the second skin ("red") is shown.
    auto* page = named<TImageTextureNode>(*root, "Page_hero_png");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->fdUrl->items()[0], "hero.png");
    EXPECT_EQ(childNames(named<TSwitchNode>(*root, "SlotSwitch_body")->fdChildren),
              std::vector<std::string>{"Slot_body_Attachment_body_red"});
    EXPECT_EQ(childNames(named<TSwitchNode>(*root, "SlotSwitch_hand")->fdChildren),
              (std::vector<std::string>{"Slot_hand_Attachment_hand", "Slot_hand_Attachment_fist",
                                        "Slot_hand_Attachment_hand"}));
    auto* sequencer = named<TIntegerSequencerNode>(*root, "wave_SlotTimeline_attachment_hand");
    ASSERT_TRUE(sequencer);
    EXPECT_EQ(itemsOf(sequencer->fdKeyValue), (std::vector<int32_t>{1, 0}));
    EXPECT_TRUE(warningsOf("Spine").empty()) << warningsOf("Spine").front();
    // "hand" is shown twice in the Switch, yet each material of the slot takes one colour route
    // and one reset route.
    for (const char* source : {"wave_SlotTimeline_color_hand", "SlotReset_color_hand"}) {
        int32_t count = 0;
        for (int32_t i = 0; i < root->routesCount(); ++i)
            count += static_cast<TX3DRoute*>(root->route(i))->sourceNode()->name == source;
        EXPECT_EQ(count, 2) << source;
    }
    EXPECT_TRUE(hasRoute(*root, "SlotReset_alpha_hand", "Material_Slot_hand_Attachment_fist", "set_transparency"));
    EXPECT_TRUE(hasRoute(*root, "stand_still", "SlotReset_alpha_hand", "set_fraction"));

    const SpineGraphSummary loaded = spineSummary(*root);
    EXPECT_EQ(loaded.exports, (std::vector<std::string>{"wave", "stand_still"}));
    for (TX3DEncoding encoding : {xeClassic, xeXML}) {
        SCOPED_TRACE(int(encoding));
        warnings.clear();
        const std::string file = (dir / (encoding == xeClassic ? "hero.x3dv" : "hero.x3d")).string();
        saveX3DFile(root.get(), file, "test", "hero.json", encoding);
        for (const std::string& w : warnings.list) EXPECT_EQ(w.find("ERouteSave"), std::string::npos) << w;
        Root back(encoding == xeClassic ? loadX3DClassic(file, false) : loadX3DXml(file));
        const SpineGraphSummary read = spineSummary(*back);
        EXPECT_EQ(read.nodes, loaded.nodes);
        EXPECT_EQ(read.routes, loaded.routes);
        EXPECT_EQ(read.exports, loaded.exports);
    }
}
