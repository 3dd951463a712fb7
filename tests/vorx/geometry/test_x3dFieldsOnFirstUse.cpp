// Nodes whose fields are made on first use: a node read from a file makes only the fields the file
// sets, a field made later is the one the constructor makes, and events, routes and copies treat
// an unmade field as its default.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "geometryTestSupport.h"
#include "vorx/geometry/x3dNodesComposedGeometry.h"
#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodesTextureCoordinates.h"
#include "vorx/x3d/x3dTextFiles.h"

using namespace vorx;
using namespace x3dtest;

namespace {

class X3DFieldsOnFirstUse : public geometrytest::GeometryTest {};

std::set<std::string> madeFields(const TX3DNode* node) {
    std::set<std::string> names;
    for (int32_t i = 0; i < node->fieldsCount(); ++i)
        if (const TX3DField* f = node->fieldIfMade(i)) names.insert(f->name());
    return names;
}

// The field written whatever its value, in both encodings.
std::string writtenForced(TX3DField& field) {
    std::string text;
    for (TX3DEncoding encoding : {xeClassic, xeXML}) {
        TMemoryStream stream;
        TX3DWriterNames writer(&stream, x3d33, encoding);
        field.saveToStreamWithOptions(writer, true, false);
        text += streamText(stream) + "|";
    }
    return text;
}

TEST_F(X3DFieldsOnFirstUse, ANodeReadFromAFileMakesOnlyTheFieldsTheFileSets) {
    const std::string classic =
        "#X3D V3.3 utf8\nPROFILE Interchange\n"
        "Transform { translation 1 2 3 children Shape { geometry IndexedFaceSet {\n"
        "  coordIndex [ 0 1 2 -1 ] coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } } } }\n";
    const std::string xml =
        "<X3D version='3.3' profile='Interchange'><Scene>"
        "<Transform translation='1 2 3'><Shape><IndexedFaceSet coordIndex='0 1 2 -1'>"
        "<Coordinate point='0 0 0 1 0 0 0 1 0'/></IndexedFaceSet></Shape></Transform>"
        "</Scene></X3D>";
    for (const bool fromXml : {false, true}) {
        SCOPED_TRACE(fromXml ? "XML" : "classic");
        auto root = fromXml ? readXmlText(xml) : readClassicText(classic);
        auto* transform = dynamic_cast<TTransformNode*>(root->fdChildren->item(0));
        ASSERT_TRUE(transform);
        auto* shape = dynamic_cast<TShapeNode*>(transform->fdChildren->item(0));
        ASSERT_TRUE(shape);
        auto* faces = dynamic_cast<TIndexedFaceSetNode*>(shape->fdGeometry->value());
        ASSERT_TRUE(faces);
        auto* coordinate = dynamic_cast<TCoordinateNode*>(faces->fdCoord->value());
        ASSERT_TRUE(coordinate);

        // Writing decides on defaults without making the fields that hold them.
        const std::string written = save(root.get(), fromXml ? xeXML : xeClassic);
        EXPECT_NE(written.find("translation"), std::string::npos) << written;
        EXPECT_EQ(written.find("scale"), std::string::npos) << written;

        using Names = std::set<std::string>;
        EXPECT_EQ(madeFields(transform), (Names{"translation", "children"}));
        EXPECT_EQ(madeFields(shape), (Names{"geometry"}));
        EXPECT_EQ(madeFields(faces), (Names{"coord", "coordIndex"}));
        EXPECT_EQ(madeFields(coordinate), (Names{"point"}));

        // Traversing reads the defaults without making them.
        TTraverseState state;
        transform->applyTransformation(state);
        EXPECT_EQ(madeFields(transform), (Names{"translation", "children"}));
        EXPECT_EQ(state.transformation[3][0], 1);
        EXPECT_EQ(state.transformation[3][2], 3);
        EXPECT_EQ(state.transformationScale, 1);

        // An unmade field answers with its class default, and is made when asked for by name.
        EXPECT_EQ(transform->fdScale.ifMade(), nullptr);
        EXPECT_EQ(transform->fdScale->value(), vector3(1, 1, 1));
        EXPECT_NE(transform->fdScale.ifMade(), nullptr);
        EXPECT_EQ(faces->fieldOrEvent("creaseAngle"), faces->fdCreaseAngle.get());
        EXPECT_EQ(madeFields(faces), (Names{"coord", "coordIndex", "creaseAngle"}));
        EXPECT_EQ(save(root.get(), fromXml ? xeXML : xeClassic), written);
    }
}

TEST_F(X3DFieldsOnFirstUse, AFieldMadeOnFirstUseIsTheFieldTheConstructorMakes) {
    struct Case {
        TX3DNodeClass nodeClass;
        std::function<TX3DNode*()> madeAtOnce;
        // Whether the class leaves every field and event for first use, or keeps some of its own.
        bool allOnFirstUse = true;
    };
    const std::vector<Case> cases = {
        {nodeClassOf<TTransformNode>(), [] { return new TTransformNode("", ""); }},
        {nodeClassOf<TGroupNode>(), [] { return new TGroupNode("", ""); }},
        {nodeClassOf<TShapeNode>(), [] { return new TShapeNode("", ""); }},
        {nodeClassOf<TIndexedFaceSetNode>(), [] { return new TIndexedFaceSetNode("", ""); }},
        {nodeClassOf<TTriangleSetNode>(), [] { return new TTriangleSetNode("", ""); }},
        {nodeClassOf<TQuadSetNode>(), [] { return new TQuadSetNode("", ""); }},
        {nodeClassOf<TIndexedTriangleSetNode>(), [] { return new TIndexedTriangleSetNode("", ""); }, false},
        {nodeClassOf<TIndexedQuadSetNode>(), [] { return new TIndexedQuadSetNode("", ""); }, false},
        {nodeClassOf<TIndexedTriangleStripSetNode>(), [] { return new TIndexedTriangleStripSetNode("", ""); }, false},
        {nodeClassOf<TIndexedTriangleFanSetNode>(), [] { return new TIndexedTriangleFanSetNode("", ""); }, false},
        {nodeClassOf<TTriangleStripSetNode>(), [] { return new TTriangleStripSetNode("", ""); }, false},
        {nodeClassOf<TTriangleFanSetNode>(), [] { return new TTriangleFanSetNode("", ""); }, false},
        {nodeClassOf<TCoordinateNode>(), [] { return new TCoordinateNode("", ""); }},
        {nodeClassOf<TAppearanceNode>(), [] { return new TAppearanceNode("", ""); }},
        {nodeClassOf<TMaterialNode>(), [] { return new TMaterialNode("", ""); }},
        {nodeClassOf<TX3DColorNode>(), [] { return new TX3DColorNode("", ""); }},
        {nodeClassOf<TColorRGBANode>(), [] { return new TColorRGBANode("", ""); }},
        {nodeClassOf<TNormalNode>(), [] { return new TNormalNode("", ""); }},
        {nodeClassOf<TTextureCoordinateNode>(), [] { return new TTextureCoordinateNode("", ""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.nodeClass->className));
        std::unique_ptr<TX3DNode> lazy(c.nodeClass->create("", ""));
        std::unique_ptr<TX3DNode> eager(c.madeAtOnce());
        ASSERT_EQ(lazy->fieldsCount(), eager->fieldsCount());
        ASSERT_EQ(lazy->eventsCount(), eager->eventsCount());
        EXPECT_EQ(madeFields(lazy.get()).empty(), c.allOnFirstUse);
        EXPECT_LT(madeFields(lazy.get()).size(), size_t(lazy->fieldsCount()));
        EXPECT_EQ(madeFields(eager.get()).size(), size_t(eager->fieldsCount()));

        // Made last field first: the node fields still keep the constructor's order.
        for (int32_t i = lazy->fieldsCount() - 1; i >= 0; --i) {
            TX3DField* made = lazy->field(i);
            TX3DField* expected = eager->field(i);
            SCOPED_TRACE(expected->name());
            EXPECT_EQ(made->parentNode(), lazy.get());
            EXPECT_EQ(made->fieldClass(), expected->fieldClass());
            EXPECT_EQ(typeid(*made), typeid(*expected));
            EXPECT_EQ(made->name(), expected->name());
            EXPECT_EQ(made->exposed(), expected->exposed());
            EXPECT_EQ(made->changeAlways(), expected->changeAlways());
            EXPECT_EQ(made->exposedEventsLinked(), expected->exposedEventsLinked());
            EXPECT_TRUE(made->equalsDefaultValue());
            EXPECT_EQ(made->equalsDefaultValue(), expected->equalsDefaultValue());
            EXPECT_TRUE(made->equals(expected));
            EXPECT_EQ(writtenForced(*made), writtenForced(*expected));
            if (auto* f = dynamic_cast<TSFFloat*>(made)) {
                EXPECT_EQ(f->angle, static_cast<TSFFloat*>(expected)->angle);
            }
            if (auto* f = dynamic_cast<TMFLong*>(made)) {
                EXPECT_EQ(f->newLineAfterNegative(), static_cast<TMFLong*>(expected)->newLineAfterNegative());
            }
            if (TSFNode* sf = made->asSFNode()) {
                EXPECT_EQ(sf->allowedChildren(), expected->asSFNode()->allowedChildren());
                EXPECT_EQ(sf->allowedChildrenClasses().shared(),
                          expected->asSFNode()->allowedChildrenClasses().shared());
                EXPECT_EQ(sf->allowedChildrenInterface(), expected->asSFNode()->allowedChildrenInterface());
            }
            if (TMFNode* mf = made->asMFNode()) {
                EXPECT_EQ(mf->allowedChildren(), expected->asMFNode()->allowedChildren());
                EXPECT_EQ(mf->allowedChildrenClasses().shared(),
                          expected->asMFNode()->allowedChildrenClasses().shared());
                EXPECT_EQ(mf->allowedChildrenInterface(), expected->asMFNode()->allowedChildrenInterface());
            }
        }
        ASSERT_EQ(lazy->sfNodeFieldsCount(), eager->sfNodeFieldsCount());
        ASSERT_EQ(lazy->mfNodeFieldsCount(), eager->mfNodeFieldsCount());
        for (int32_t i = 0; i < lazy->sfNodeFieldsCount(); ++i)
            EXPECT_EQ(lazy->sfNodeField(i)->name(), eager->sfNodeField(i)->name());
        for (int32_t i = 0; i < lazy->mfNodeFieldsCount(); ++i)
            EXPECT_EQ(lazy->mfNodeField(i)->name(), eager->mfNodeField(i)->name());
        for (int32_t i = 0; i < lazy->eventsCount(); ++i) {
            if (c.allOnFirstUse) {
                EXPECT_EQ(lazy->eventIfMade(i), nullptr);
            }
            TX3DEvent* made = lazy->event(i);
            EXPECT_EQ(made->parentNode(), lazy.get());
            EXPECT_EQ(made->name(), eager->event(i)->name());
            EXPECT_EQ(made->fieldClass(), eager->event(i)->fieldClass());
            EXPECT_EQ(made->inEvent(), eager->event(i)->inEvent());
        }
        EXPECT_EQ(writeNode(*lazy, xeClassic), writeNode(*eager, xeClassic));
    }
}

TEST_F(X3DFieldsOnFirstUse, FieldsAndEventsAddedLaterFollowTheClassOnes) {
    // One class keeps every field in members, the other its own index field and event besides.
    for (const TX3DNodeClass nodeClass : {nodeClassOf<TTransformNode>(), nodeClassOf<TIndexedTriangleSetNode>()}) {
        SCOPED_TRACE(std::string(nodeClass->className));
        std::unique_ptr<TX3DNode> lazy(nodeClass->create("", ""));
        const int32_t fields = lazy->fieldsCount();
        const int32_t events = lazy->eventsCount();
        auto* extraNode = new TSFNode(lazy.get(), true, "extraNode");
        auto* extraFlag = new TSFBool(lazy.get(), true, "extraFlag", false);
        auto* extraEvent = new TSFBoolEvent(lazy.get(), "extraEvent", true);
        lazy->addField(extraNode);
        lazy->addField(extraFlag);
        lazy->addEvent(extraEvent);
        ASSERT_EQ(lazy->fieldsCount(), fields + 2);
        ASSERT_EQ(lazy->eventsCount(), events + 1);
        EXPECT_EQ(lazy->indexOfField("extraNode"), fields);
        EXPECT_EQ(lazy->fieldIfMade(fields + 1), extraFlag);
        EXPECT_EQ(lazy->fieldOrEvent("extraFlag"), extraFlag);
        EXPECT_EQ(lazy->indexOfEvent("extraEvent"), events);
        EXPECT_EQ(lazy->event(events), extraEvent);
        EXPECT_THROW(lazy->field(fields + 2), EListError);
        EXPECT_THROW(lazy->field(-1), EListError);
        EXPECT_THROW(lazy->event(events + 1), EListError);

        // The class's fields keep their indices, made or not, and the node fields their order.
        const TX3DNode* defaults = nodeClass->fieldsTemplate();
        for (int32_t i = 0; i < fields; ++i) {
            EXPECT_EQ(lazy->fieldOrDefault(i)->name(), defaults->fieldOrDefault(i)->name());
            EXPECT_EQ(lazy->indexOfField(lazy->fieldOrDefault(i)->name()), i);
        }
        // A made field answers to its own name, also when that is another's of the class: the
        // first field of a name is found, made or not.
        std::unique_ptr<TX3DNode> renamed(nodeClass->create("", ""));
        const std::string firstName = defaults->fieldOrDefault(0)->name();
        const std::string lastName = defaults->fieldOrDefault(fields - 1)->name();
        renamed->field(0)->setName(lastName);
        EXPECT_EQ(renamed->indexOfField(lastName), 0);
        EXPECT_EQ(renamed->indexOfField(firstName), -1);
        renamed->field(fields - 1)->setName(firstName);
        EXPECT_EQ(renamed->indexOfField(firstName), fields - 1);
        renamed->field(0)->setName("renamed");
        EXPECT_EQ(renamed->indexOfField(lastName), -1);
        EXPECT_EQ(renamed->indexOfField("renamed"), 0);

        for (int32_t i = 0; i < fields; ++i) lazy->field(i);
        EXPECT_EQ(lazy->field(fields), extraNode);
        ASSERT_EQ(lazy->sfNodeFieldsCount(), defaults->sfNodeFieldsCount() + 1);
        EXPECT_EQ(lazy->sfNodeField(lazy->sfNodeFieldsCount() - 1), extraNode);
        for (int32_t i = 0; i < defaults->sfNodeFieldsCount(); ++i)
            EXPECT_EQ(lazy->sfNodeField(i)->name(), defaults->sfNodeField(i)->name());
    }
}

TEST_F(X3DFieldsOnFirstUse, EventsRoutesAndCopiesReachUnmadeFields) {
    Warnings warnings;
    auto root = readClassicText(
        "#X3D V3.3 utf8\nPROFILE Interchange\n"
        "DEF A Transform { } DEF B Transform { }\n"
        "Shape { geometry IndexedFaceSet { } }\n"
        "ROUTE A.translation_changed TO B.set_translation\n");
    EXPECT_TRUE(warnings.list.empty()) << warnings.list[0];
    auto* a = dynamic_cast<TTransformNode*>(root->fdChildren->item(0));
    auto* b = dynamic_cast<TTransformNode*>(root->fdChildren->item(1));
    auto* shape = dynamic_cast<TShapeNode*>(root->fdChildren->item(2));
    ASSERT_TRUE(a && b && shape);
    auto* faces = dynamic_cast<TIndexedFaceSetNode*>(shape->fdGeometry->value());
    ASSERT_TRUE(faces);
    // The route made both of its fields; nothing else.
    EXPECT_EQ(madeFields(a), std::set<std::string>{"translation"});
    EXPECT_EQ(madeFields(b), std::set<std::string>{"translation"});
    TSFVec3f value(nullptr, false, "", vector3(7, 8, 9));
    a->fdTranslation->eventIn()->send(&value, TX3DTime{1, 0});
    EXPECT_EQ(b->fdTranslation->value(), vector3(7, 8, 9));

    // The node's own set_ event makes its field when a value arrives.
    EXPECT_EQ(faces->fdCoordIndex.ifMade(), nullptr);
    TMFInt32 indices(nullptr, false, "", {0, 1, 2, -1});
    faces->eventSet_coordIndex->TX3DEvent::send(&indices, TX3DTime{2, 0});
    ASSERT_NE(faces->fdCoordIndex.ifMade(), nullptr);
    EXPECT_EQ(faces->fdCoordIndex->count(), 4);

    // The grouping events, made on first use, keep their handlers.
    EXPECT_EQ(a->eventIfMade(a->indexOfEvent("addChildren")), nullptr);
    TMFNode added(nullptr, false, "");
    added.add(new TGroupNode("", ""));
    a->eventAddChildren->TX3DEvent::send(&added, TX3DTime{3, 0});
    EXPECT_EQ(a->fdChildren->count(), 1);
    EXPECT_EQ(a->fieldOrEvent("removeChildren"), a->eventRemoveChildren.get());

    // A copy leaves unmade what the original left unmade and copies the rest.
    std::unique_ptr<TX3DNode> copy(b->deepCopy());
    auto* copied = dynamic_cast<TTransformNode*>(copy.get());
    ASSERT_TRUE(copied);
    EXPECT_EQ(madeFields(copied), std::set<std::string>{"translation"});
    EXPECT_EQ(copied->fdTranslation->value(), vector3(7, 8, 9));
    EXPECT_EQ(copied->fdCenter->value(), vector3(0, 0, 0));
}

}  // namespace
