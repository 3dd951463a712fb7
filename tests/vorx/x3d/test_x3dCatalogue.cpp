// The node groups that only carry their data (DIS, followers, geospatial, layering and layout,
// physics, picking, particles) and the CAD grouping nodes: a fixture of each is read, written in
// both encodings, read again and written the same; the cases where a node must not act.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "vorx/x3d/x3dNodesDIS.h"
#include "vorx/x3d/x3dNodesFollowers.h"
#include "vorx/x3d/x3dNodesGeospatial.h"
#include "vorx/x3d/x3dNodesLayering.h"
#include "vorx/x3d/x3dNodesEventUtils.h"
#include "vorx/x3d/x3dNodesPhysics.h"
#include "vorx/x3d/x3dTraverse.h"
#include "x3dTextFiles.h"

using namespace vorx;
using namespace x3dtest;

namespace {

class X3DCatalogue : public X3DNodesTest {
protected:
    Warnings warnings;

    static std::string fixtureText(const std::string& name) {
        TMemoryStream s;
        s.loadFromFile(std::string(TREVIX_TEST_DATA) + "/fixtures/" + name);
        return streamText(s);
    }
    template <class N>
    static N* defined(TX3DFileRootNode* root, std::string_view name) {
        return static_cast<N*>(root->findNode(nodeClassOf<N>(), name, false));
    }
    // The transformation a traversal of root gives to the node named name.
    static TMatrix4Single transformationAt(TX3DFileRootNode* root, const std::string& name) {
        TMatrix4Single found = identityMatrix4Single;
        root->traverse(nullptr, [&](TX3DNode* node, TTraverseStateStack& stack, TTraversalParentLink*, bool&) -> void* {
            if (node->name == name) found = stack.top().transformation;
            return nullptr;
        });
        return found;
    }
};

TEST_F(X3DCatalogue, EveryGroupRoundTripsInBothEncodings) {
    // The humanoid fixture has one invalid joint index on purpose.
    const std::string meantWarning = "X3d|Joint.skinCoord invalid 5 (> 3)";
    for (const char* name :
         {"dis.x3dv", "followers.x3dv", "geospatial.x3dv", "layering.x3dv", "physics.x3dv", "hanim.x3dv"}) {
        std::unique_ptr<TX3DFileRootNode> root = readClassicText(fixtureText(name));
        std::erase(warnings.list, meantWarning);
        ASSERT_TRUE(warnings.list.empty()) << name << ": " << warnings.list[0];
        for (TX3DEncoding encoding : {xeClassic, xeXML}) {
            const std::string once = save(root.get(), encoding);
            std::unique_ptr<TX3DFileRootNode> again = encoding == xeXML ? readXmlText(once) : readClassicText(once);
            EXPECT_EQ(save(again.get(), encoding), once) << name << " " << int(encoding);
            // Copying keeps every field too.
            std::unique_ptr<TX3DNode> copy(again->deepCopy());
            EXPECT_EQ(save(static_cast<TX3DFileRootNode*>(copy.get()), encoding), once) << name << " copy";
        }
        std::erase(warnings.list, meantWarning);
        EXPECT_TRUE(warnings.list.empty()) << name << ": " << warnings.list[0];
    }
}

TEST_F(X3DCatalogue, DISNodesKeepTheirValuesAndMoveNothing) {
    std::unique_ptr<TX3DFileRootNode> root = readClassicText(fixtureText("dis.x3dv"));
    const std::string text = save(root.get(), xeClassic);
    for (const char* kept : {"readInterval 0.5", "readInterval 0.25", "power 12.5", "address \"10.0.0.2\"",
                             "radioEntityTypeNomenclatureVersion 2", "networkMode \"networkReader\""})
        EXPECT_NE(text.find(kept), std::string::npos) << kept;
    // The PDU intervals are single-precision fields, the EspduTransform's are times.
    TX3DNode* receiver = root->findNode(nodeClassOf<TReceiverPduNode>(), false);
    ASSERT_NE(receiver, nullptr);
    EXPECT_EQ(static_cast<TSFFloat*>(receiver->fieldOrEvent("readInterval"))->value(), 0.5f);
    auto* espdu = defined<TEspduTransformNode>(root.get(), "E");
    EXPECT_NE(dynamic_cast<TSFTime*>(espdu->fieldOrEvent("readInterval")), nullptr);
    EXPECT_FALSE(espdu->enabledField()->value());
    EXPECT_EQ(static_cast<TSFString*>(espdu->fieldOrEvent("address"))->value(), "localhost");
    // translation 5 0 0 leaves the child where it is.
    EXPECT_EQ(transformationAt(root.get(), "SH"), identityMatrix4Single);
}

TEST_F(X3DCatalogue, FollowersHaveTheirOwnDefaultsAndComputeNothing) {
    std::unique_ptr<TX3DFileRootNode> root = readClassicText(fixtureText("followers.x3dv"));
    auto* damper = defined<TPositionDamperNode>(root.get(), "P");
    EXPECT_EQ(damper->fdTau->value(), 0);
    EXPECT_EQ(damper->fdOrder->value(), 0);
    EXPECT_EQ(damper->fdTolerance->value(), -1);
    auto* chaser = defined<TScalarChaserNode>(root.get(), "S");
    EXPECT_EQ(chaser->fdDuration->value(), 0);
    int sent = 0;
    chaser->eventValue_changed->addNotification(
        TX3DEventReceive{[](void* n, TX3DEvent*, TX3DField*, const TX3DTime&) { ++*static_cast<int*>(n); }, &sent});
    chaser->eventIsActive->addNotification(
        TX3DEventReceive{[](void* n, TX3DEvent*, TX3DField*, const TX3DTime&) { ++*static_cast<int*>(n); }, &sent});
    chaser->eventSet_destination->send(3.0f, TX3DTime{1.0, 0});
    chaser->eventSet_value->send(2.0f, TX3DTime{2.0, 0});
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(chaser->fdInitialValue->value(), 0.5f);
    // The follower types the registry leaves out read as unknown nodes.
    warnings.clear();
    std::unique_ptr<TX3DFileRootNode> other = readClassicText("#X3D V3.2 utf8\nScalarDamper { }\n");
    EXPECT_FALSE(warnings.list.empty());
    EXPECT_EQ(other->findNode(nodeClassOf<TScalarChaserNode>(), false), nullptr);
}

TEST_F(X3DCatalogue, GeospatialNodesKeepDoublesAndComputeNothing) {
    std::unique_ptr<TX3DFileRootNode> root = readClassicText(fixtureText("geospatial.x3dv"));
    // GeoTransform with translation 1 0 0 leaves its child at the origin.
    EXPECT_EQ(transformationAt(root.get(), "SH"), identityMatrix4Single);
    auto* viewpoint = defined<TGeoViewpointNode>(root.get(), "GV");
    EXPECT_EQ(viewpoint->fdPosition->value()[2], 1000.5);
    EXPECT_EQ(viewpoint->positionField()->value(), vector3(0, 0, 100000));
    const std::string text = save(root.get(), xeClassic);
    EXPECT_NE(text.find("position 51.5 -0.125 1000.5"), std::string::npos);
    EXPECT_NE(text.find("geoCoords 1.5 2.25 1234567.125"), std::string::npos);
    EXPECT_EQ(text.find("100000"), std::string::npos) << "the single-precision position is never written";
    // A fraction goes in, nothing comes out.
    auto* interpolator = defined<TGeoPositionInterpolatorNode>(root.get(), "GI");
    int sent = 0;
    for (TX3DEvent* out : {static_cast<TX3DEvent*>(interpolator->eventGeovalue_changed),
                           static_cast<TX3DEvent*>(interpolator->eventValue_changed)})
        out->addNotification(
            TX3DEventReceive{[](void* n, TX3DEvent*, TX3DField*, const TX3DTime&) { ++*static_cast<int*>(n); }, &sent});
    interpolator->eventSet_fraction->send(0.5f, TX3DTime{1.0, 0});
    EXPECT_EQ(sent, 0);
}

TEST_F(X3DCatalogue, CADLayerShowsTheChildrenItsVisibleListAllows) {
    std::unique_ptr<TX3DFileRootNode> root = readClassicText(fixtureText("layering.x3dv"));
    auto* layer = defined<TCADLayerNode>(root.get(), "LAYER");
    auto shown = [layer] {
        std::string names;
        layer->directEnumerateActive([&](TX3DNode*, TX3DNode* child) -> void* {
            names += child->name;
            return nullptr;
        });
        return names;
    };
    struct Case {
        std::initializer_list<bool> visible;
        const char* shown;
    };
    for (const Case& c : {Case{{}, "ABC"}, Case{{false}, "BC"}, Case{{true, false, true, false}, "AC"}}) {
        layer->fdVisible->setItems(c.visible);
        EXPECT_EQ(shown(), c.shown) << c.visible.size();
    }
}

TEST_F(X3DCatalogue, CADPartMovesLikeATransformAndLayersStayInTheGraph) {
    std::unique_ptr<TX3DFileRootNode> root = readClassicText(fixtureText("layering.x3dv"));
    EXPECT_TRUE(warnings.list.empty()) << "a LayerSet is welcome at the top level";
    auto* part = defined<TCADPartNode>(root.get(), "PART");
    TTransformNode transform("", "");
    transform.fdTranslation->setValue(part->fdTranslation->value());
    transform.fdRotation->setValue(part->fdRotation->valueAsVector4());
    TTraverseState viaPart, viaTransform;
    part->applyTransformation(viaPart);
    transform.applyTransformation(viaTransform);
    EXPECT_EQ(viaPart.transformation, viaTransform.transformation);
    EXPECT_EQ(viaPart.inverseTransformation, viaTransform.inverseTransformation);
    EXPECT_NE(transformationAt(root.get(), "SH"), identityMatrix4Single) << "the CADFace passes its shape on";
    EXPECT_EQ(transformationAt(root.get(), "SH"), viaTransform.transformation);
    // A Viewport without fields has the one-value clip boundary.
    auto* viewport = defined<TViewportNode>(root.get(), "VP");
    ASSERT_EQ(viewport->fdClipBoundary->count(), 1);
    EXPECT_EQ(viewport->fdClipBoundary->items().items(0), 0);
    EXPECT_EQ(defined<TLayerSetNode>(root.get(), "LS")->fdLayers->count(), 2);
}

TEST_F(X3DCatalogue, PhysicsPickingAndParticlesAreDataOnly) {
    std::unique_ptr<TX3DFileRootNode> root = readClassicText(fixtureText("physics.x3dv"));
    const std::string before = save(root.get(), xeClassic);
    for (const char* kept : {"stop1Bounce 0.25", "geometryType \"LINE\"", "internal FALSE", "autoCalc TRUE",
                             "inertia 2 0 0\r\n\t\t\t\t0 2 0", "intersectionType \"GEOMETRY\""})
        EXPECT_NE(before.find(kept), std::string::npos) << kept;
    // A collection read without fields has the defaults of its table.
    TX3DNode* empty = root->findNode(nodeClassOf<TRigidBodyCollectionNode>(), "RBC2", false);
    EXPECT_EQ(static_cast<TSFVec3f*>(empty->fieldOrEvent("gravity"))->value(), vector3(0, -9.8f, 0));
    EXPECT_EQ(static_cast<TSFInt32*>(empty->fieldOrEvent("iterations"))->value(), 10);
    EXPECT_EQ(static_cast<TSFFloat*>(empty->fieldOrEvent("maxCorrectionSpeed"))->value(), -1);
    EXPECT_NE(before.find("DEF RBC2 RigidBodyCollection {\r\n}"), std::string::npos);
    // The route into the emitter's set_coordinate is taken and changes nothing.
    auto* trigger = defined<TIntegerTriggerNode>(root.get(), "IT");
    trigger->eventSet_boolean->send(true, TX3DTime{1.0, 0});
    EXPECT_EQ(save(root.get(), xeClassic), before);
    // A particle system is traversed as a shape.
    TX3DNode* system = root->findNode(nodeClassOf<TParticleSystemNode>(), "PS", false);
    bool met = false;
    root->traverse(nodeClassOf<TAbstractShapeNode>(),
                   [&](TX3DNode* node, TTraverseStateStack&, TTraversalParentLink*, bool&) -> void* {
                       met = met || node == system;
                       return nullptr;
                   });
    EXPECT_TRUE(met);
}

}  // namespace
