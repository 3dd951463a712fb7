// Routes with their checked endings and the one-value-per-time-stamp rule, IMPORT and EXPORT
// resolved through Inlines, and files holding them read and written in both encodings.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "vorx/base/qorUriUtils.h"
#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dNodesTime.h"
#include "vorx/x3d/x3dReadClassic.h"
#include "vorx/x3d/x3dReadXml.h"
#include "vorx/x3d/x3dRoutes.h"
#include "vorx/x3d/x3dWrite.h"
#include "x3dTestSupport.h"
#include "x3dTextFiles.h"

using namespace vorx;
using namespace x3dtest;

namespace {

class X3DRoutes : public X3DNodesTest {};

const std::string header = "#X3D V3.3 utf8\nPROFILE Immersive\n";

TX3DRoute* onlyRoute(const TX3DFileRootNode& root) {
    EXPECT_EQ(root.routesCount(), 1);
    return root.routesCount() == 1 ? dynamic_cast<TX3DRoute*>(root.route(0)) : nullptr;
}

TEST_F(X3DRoutes, EndingsAreCheckedWhenRead) {
    struct Case {
        const char* what;
        const char* route;
        bool sourceSet, destinationSet;
        std::vector<std::string> warnings;
    };
    const std::vector<Case> cases = {
        {"exposed field to exposed field", "ROUTE A.translation TO B.translation", true, true, {}},
        {"output to input by event names", "ROUTE A.translation_changed TO B.set_translation", true, true, {}},
        {"a field that is not exposed", "ROUTE G.bboxCenter TO B.set_translation", false, true,
         {"X3d|Route source: NonEventField bboxCenter (for node G)"}},
        {"SFFloat into MFFloat", "ROUTE S.value_changed TO S.set_key", true, false,
         {"X3d|Route: typeConflict: (value_changed, type SFFloat), (set_key, type MFFloat)"}},
        {"an input as source", "ROUTE S.set_fraction TO S.set_fraction", false, true,
         {"X3d|Route: Wrong srcEvent set_fraction (type SFFloat)"}},
        {"an output as destination", "ROUTE A.translation_changed TO S.value_changed", true, false,
         {"X3d|Route: Wrong destEvent value_changed (type SFFloat)"}},
        {"an unknown node", "ROUTE X.translation TO B.translation", false, true,
         {"X3d|Route source: Node X unusable"}},
        {"an unknown event", "ROUTE A.translation TO B.nothing", true, false,
         {"X3d|Route destination: Event nothing (for node B, type Transform) unusable"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Warnings warnings;
        auto root = readClassicText(header +
                                    "DEF A Transform { } DEF B Transform { } DEF G Group { }\n"
                                    "DEF S ScalarInterpolator { }\n" +
                                    c.route + "\n");
        EXPECT_EQ(warnings.list, c.warnings);
        TX3DRoute* route = onlyRoute(*root);
        ASSERT_TRUE(route);
        EXPECT_EQ(route->sourceEvent() != nullptr, c.sourceSet);
        EXPECT_EQ(route->destinationEvent() != nullptr, c.destinationSet);
    }
    // A route missing its TO is the reader's error and cuts the file there.
    Warnings warnings;
    auto root = readClassicText(header + "DEF A Transform { } ROUTE A.translation B.translation\n");
    EXPECT_EQ(root->routesCount(), 0);
    ASSERT_EQ(warnings.list.size(), 1u);
    EXPECT_NE(warnings.list[0].find("EReadFile"), std::string::npos) << warnings.list[0];
}

TEST_F(X3DRoutes, XmlStatementsWithMissingAttributes) {
    struct Case {
        const char* element;
        std::vector<std::string> warnings;
        int routes, imports, exports;
    };
    const std::vector<Case> cases = {
        {"<ROUTE fromField='translation' toNode='A' toField='set_translation'/>",
         {"X3d|Route: Missing attr: fromNode", "X3d|Route source: Node  unusable"}, 1, 0, 0},
        {"<IMPORT importedDEF='X'/>", {"X3d|<IMPORT>: inlineDEF missing"}, 0, 0, 0},
        {"<IMPORT inlineDEF='I' exportedDEF='X'/>",
         {"X3d|<IMPORT>: importedDEF missing", "X3d|InlineNodename I missing"}, 0, 1, 0},
        {"<IMPORT inlineDEF='I'/>", {"X3d|<IMPORT>: importedDEF missing", "X3d|<IMPORT>: exportedDEF missing"}, 0, 0, 0},
        {"<EXPORT AS='B'/>", {"X3d|<EXPORT>: localDEF missing"}, 0, 0, 0},
        {"<EXPORT localDEF='A' AS='B'/>", {}, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        Warnings warnings;
        auto root = readXmlText(std::string("<X3D version='3.3' profile='Immersive'><Scene><Transform DEF='A'/>") +
                                c.element + "</Scene></X3D>");
        EXPECT_EQ(warnings.list, c.warnings);
        EXPECT_EQ(root->routesCount(), c.routes);
        EXPECT_EQ(root->importsCount(), c.imports);
        EXPECT_EQ(root->exportsCount(), c.exports);
    }
}

TEST_F(X3DRoutes, ValuesPassOncePerTimeStamp) {
    auto root = readClassicText(header +
                                "DEF A Transform { } DEF B Transform { }\n"
                                "ROUTE A.translation_changed TO B.set_translation\n"
                                "ROUTE B.translation_changed TO A.set_translation\n");
    auto* a = dynamic_cast<TTransformNode*>(root->fdChildren->item(0));
    auto* b = dynamic_cast<TTransformNode*>(root->fdChildren->item(1));
    ASSERT_TRUE(a && b);
    int received = 0;
    struct Counter {
        int* count;
        void heard(TX3DEvent*, TX3DField*, const TX3DTime&) { ++*count; }
    } counter{&received};
    b->fdTranslation->eventIn()->addNotification(eventReceive<&Counter::heard>(&counter));

    auto sendAt = [&](double seconds, float x) {
        TSFVec3f value(nullptr, false, "", vector3(x, 0, 0));
        a->fdTranslation->eventIn()->send(&value, TX3DTime{seconds, 0});
    };
    sendAt(1, 5);
    // The loop came back to A at the same time stamp and ended there.
    EXPECT_EQ(received, 1);
    EXPECT_EQ(b->fdTranslation->value(), vector3(5, 0, 0));
    sendAt(1, 6);
    EXPECT_EQ(received, 1);
    EXPECT_EQ(b->fdTranslation->value(), vector3(5, 0, 0));
    sendAt(2, 7);
    EXPECT_EQ(received, 2);
    EXPECT_EQ(b->fdTranslation->value(), vector3(7, 0, 0));
    b->fdTranslation->eventIn()->removeNotification(eventReceive<&Counter::heard>(&counter));
}

TEST_F(X3DRoutes, AnyValueEventAndDestroyedDestination) {
    auto root = readClassicText(header + "DEF A Transform { } DEF B Transform { children DEF C Group { } }\n");
    auto* a = dynamic_cast<TTransformNode*>(root->fdChildren->item(0));
    auto* b = dynamic_cast<TTransformNode*>(root->fdChildren->item(1));
    // An input of class TX3DField takes any type.
    auto* any = new TXFAnyEvent(b, "anything", fieldClassOf<TX3DField>(), true);
    b->addEvent(any);
    Warnings warnings;
    auto route = std::make_unique<TX3DRoute>();
    route->setSourceDirectly(a->fdTranslation);
    route->setDestinationDirectly(any);
    EXPECT_TRUE(warnings.list.empty());
    EXPECT_EQ(route->destinationEvent(), any);

    // The destination node goes: the source ending stays, the destination is empty and the next
    // value goes nowhere.
    root->fdChildren->deleteItem(1);
    EXPECT_EQ(route->sourceNode(), a);
    EXPECT_EQ(route->destinationNode(), nullptr);
    EXPECT_EQ(route->destinationEvent(), nullptr);
    TSFVec3f value(nullptr, false, "", vector3(1, 2, 3));
    a->fdTranslation->eventIn()->send(&value, TX3DTime{1, 0});
    EXPECT_EQ(a->fdTranslation->value(), vector3(1, 2, 3));
    // The route outlives its source node as well.
    root.reset();
    EXPECT_EQ(route->sourceNode(), nullptr);
}

TEST_F(X3DRoutes, UnwritableRoutesWarnAndWriteNothing) {
    // Built in code: nodes, then routes.
    auto root = std::make_unique<TX3DFileRootNode>("", "");
    auto* a = new TTransformNode("A", "");
    auto* b = new TTransformNode("B", "");
    auto* nameless = new TTransformNode("", "");
    for (TX3DNode* n : {static_cast<TX3DNode*>(a), static_cast<TX3DNode*>(b), static_cast<TX3DNode*>(nameless)})
        root->fdChildren->add(n);
    auto unbound = std::make_unique<TTransformNode>("U", "");  // named, but never written
    auto addRoute = [&](TX3DFieldOrEvent* source, TX3DFieldOrEvent* destination) {
        auto* route = new TX3DRoute;
        route->setSourceDirectly(source);
        if (destination) route->setDestinationDirectly(destination);
        root->addRoute(route);
    };
    addRoute(nameless->fdTranslation, b->fdTranslation);
    addRoute(a->fdTranslation, unbound->fdTranslation);
    addRoute(a->fdTranslation, nullptr);
    addRoute(a->fdTranslation, b->fdTranslation);
    Warnings warnings;
    const std::string text = save(root.get(), xeClassic);
    EXPECT_EQ(warnings.list, (std::vector<std::string>{"X3d|ERouteSave: source-node nameless",
                                                       "X3d|ERouteSave: destination-node: name U unbound",
                                                       "X3d|ERouteSave: destination-node missing"}));
    // Only the sound route is written.
    const size_t route = text.find("ROUTE");
    ASSERT_NE(route, std::string::npos) << text;
    EXPECT_EQ(text.substr(route), "ROUTE A.translation_changed TO B.set_translation\r\n");
}

TEST_F(X3DRoutes, TimeSensorCycleTimeByItsOtherName) {
    auto root = readClassicText(header +
                                "DEF T TimeSensor { } DEF U TimeSensor { }\n"
                                "ROUTE T.cycleTime_changed TO U.set_startTime\n");
    auto* t = dynamic_cast<TTimeSensorNode*>(root->fdChildren->item(0));
    auto* u = dynamic_cast<TTimeSensorNode*>(root->fdChildren->item(1));
    ASSERT_TRUE(t && u);
    TX3DRoute* route = onlyRoute(*root);
    ASSERT_TRUE(route);
    EXPECT_EQ(route->sourceEvent(), t->eventCycleTime);
    t->eventCycleTime->send(12.5, TX3DTime{3, 0});
    EXPECT_EQ(u->fdStartTime->value(), 12.5);
}

// Texts as the writer makes them: read, written, read and written again give the same text, in
// both encodings and through the other one.
TEST_F(X3DRoutes, FilesWithRoutesImportsAndExportsRoundTrip) {
    const std::string classic =
        "#X3D V3.3 utf8\r\n\r\nPROFILE Immersive\r\n\r\n"
        "DEF A Transform {\r\n}\r\n"
        "DEF B Transform {\r\n"
        "\tchildren DEF C Transform {\r\n\t}\r\n"
        "\tROUTE C.translation_changed TO A.set_translation\r\n"
        "}\r\n"
        "ROUTE A.translation_changed TO B.set_translation\r\n"
        "Group {\r\n}\r\n"
        "EXPORT B\r\n"
        "EXPORT C AS Inner\r\n";
    Warnings warnings;
    const RoundTrip trip = roundTripClassic(classic, warnings);
    const auto& fromXml = trip.fromXml;
    EXPECT_EQ(save(fromXml.get(), xeClassic), classic);
    ASSERT_TRUE(fromXml->exportedNames);
    auto* b = dynamic_cast<TTransformNode*>(fromXml->fdChildren->item(1));
    ASSERT_TRUE(b);
    bool finished = false;
    EXPECT_EQ(fromXml->exportedNames->find("B", finished), b);
    EXPECT_EQ(fromXml->exportedNames->find("Inner", finished), b->fdChildren->item(0));
    EXPECT_EQ(fromXml->exportedNames->find("C", finished), nullptr);
    // A deep copy keeps the routes between the copies.
    std::unique_ptr<TX3DNode> copy(fromXml->deepCopy());
    auto* copiedRoute = dynamic_cast<TX3DRoute*>(copy->route(0));
    ASSERT_TRUE(copiedRoute);
    EXPECT_EQ(copiedRoute->sourceNode(), static_cast<TX3DFileRootNode*>(copy.get())->fdChildren->item(0));
    EXPECT_EQ(copiedRoute->destinationEvent()->name(), "set_translation");
}

}  // namespace
