// The engine's event utilities (Logger, Converter, Toggler), MatrixTransform and the VRML 97
// extension node types.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "trevix/foundation/tempFolder.h"
#include "vorx/x3d/x3dNodesUtilities.h"
#include "x3dSceneRecorder.h"
#include "x3dTextFiles.h"

using namespace vorx;
using namespace x3dtest;

namespace {

class X3DUtilities : public X3DNodesTest {
protected:
    Warnings warnings;
};

// Runs in a fresh temporary current folder, where the loggers create their files.
class X3DLogger : public X3DUtilities {
protected:
    trevix::testing::TempFolder dir;
    std::filesystem::path previous;
    void SetUp() override {
        X3DUtilities::SetUp();
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
    }
    void TearDown() override {
        std::filesystem::current_path(previous);
        X3DUtilities::TearDown();
    }
    static std::string fileText(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

std::vector<std::string> heardNames;
void heardEvent(void*, TX3DEvent* event, TX3DField* value, const TX3DTime&) {
    std::string v;
    if (auto* b = dynamic_cast<TSFBool*>(value)) v = b->value() ? " TRUE" : " FALSE";
    heardNames.push_back(event->name() + v);
}

}  // namespace

TEST_F(X3DLogger, FilesAreNumberedByFirstUseAndLinesEndInTheTime) {
    TSFFloat value(nullptr, false, "fraction", 0.5f);
    {
        TLoggerNode first("L1", ""), second("L2", ""), silent("L0", ""), disabled("LD", "");
        first.fdLogFile->setValue("folder/a.txt");
        second.fdLogFile->setValue("http://host/other/a.x3d");
        silent.fdLogFile->setValue("s.txt");
        silent.fdLevel->setValue(0);
        disabled.fdLogFile->setValue("d.txt");
        disabled.fdEnabled->setValue(false);
        // The second node logs first and gets number 0.
        second.fdLevel->setValue(3);
        second.eventWrite->send(&value, TX3DTime{1.0, 0});
        first.eventWrite->send(&value, TX3DTime{2.5, 0});
        first.eventWrite->send(&value, TX3DTime{3.0, 0});
        silent.eventWrite->send(&value, TX3DTime{1.0, 0});
        disabled.eventWrite->send(&value, TX3DTime{1.0, 0});
    }
    EXPECT_EQ(fileText("Qor_logger_a_1.log"),
              "Logger L1: received fraction (SFFloat); 2.50\r\nLogger L1: received fraction (SFFloat); 3.00\r\n");
    EXPECT_EQ(fileText("Qor_logger_a_0.log"), "Logger L2: received fraction (SFFloat); 1.00 Value: fraction 0.5\r\n");
    EXPECT_FALSE(std::filesystem::exists("Qor_logger_s_0.log"));
    EXPECT_FALSE(std::filesystem::exists("Qor_logger_d_0.log"));
}

TEST_F(X3DUtilities, ConverterForwardsOnlyWhileEnabled) {
    TConverterNode converter("", "");
    heardNames.clear();
    converter.eventOut->addNotification(TX3DEventReceive{&heardEvent, nullptr});
    TSFBool value(nullptr, false, "v", true);
    converter.fdEnabled->setValue(false);
    converter.eventIn->send(&value, TX3DTime{1.0, 0});
    EXPECT_TRUE(heardNames.empty());
    converter.fdEnabled->setValue(true);
    converter.eventIn->send(&value, TX3DTime{2.0, 0});
    EXPECT_EQ(heardNames, std::vector<std::string>{"out TRUE"});
}

TEST_F(X3DUtilities, TogglerInsideAndOutsideAScene) {
    TSFBool any(nullptr, false, "v", false);
    {
        // Outside a scene the field is only assigned: nothing follows.
        TTogglerNode toggler("", "");
        heardNames.clear();
        for (TX3DEvent* e : {static_cast<TX3DEvent*>(toggler.eventChanged), static_cast<TX3DEvent*>(toggler.eventOn),
                             static_cast<TX3DEvent*>(toggler.eventOff)})
            e->addNotification(TX3DEventReceive{&heardEvent, nullptr});
        toggler.eventToggle->send(&any, TX3DTime{1.0, 0});
        EXPECT_TRUE(toggler.fdStatus->value());
        EXPECT_TRUE(toggler.fdNotStatus->value());
        EXPECT_TRUE(heardNames.empty());
    }
    RecordingScene scene;
    TTogglerNode toggler("", "");
    scene.attach(&toggler);
    heardNames.clear();
    for (TX3DEvent* e :
         {toggler.fdStatus->eventOut(), toggler.fdNotStatus->eventOut(), static_cast<TX3DEvent*>(toggler.eventChanged),
          static_cast<TX3DEvent*>(toggler.eventOn), static_cast<TX3DEvent*>(toggler.eventOff)})
        e->addNotification(TX3DEventReceive{&heardEvent, nullptr});
    // The toggler's own handlers come before these listeners, so each toggle is compared unordered.
    auto toggled = [&](double t) {
        heardNames.clear();
        toggler.eventToggle->send(&any, TX3DTime{t, 0});
        std::sort(heardNames.begin(), heardNames.end());
        return heardNames;
    };
    EXPECT_EQ(toggled(1),
              (std::vector<std::string>{"changed TRUE", "notStatus_changed FALSE", "on TRUE", "status_changed TRUE"}));
    EXPECT_EQ(toggled(2),
              (std::vector<std::string>{"changed TRUE", "notStatus_changed TRUE", "off TRUE", "status_changed FALSE"}));
    // notStatus TRUE while status is FALSE: only the field's own event.
    heardNames.clear();
    sendText(*toggler.fdNotStatus, "TRUE");
    EXPECT_EQ(heardNames, std::vector<std::string>{"notStatus_changed TRUE"});
    // Disabled, the three inputs and a direct set_status are ignored.
    toggler.fdEnabled->setValue(false);
    heardNames.clear();
    toggler.eventToggle->send(&any, TX3DTime{3.0, 0});
    toggler.eventSet->send(&any, TX3DTime{3.0, 0});
    toggler.eventReset->send(&any, TX3DTime{3.0, 0});
    sendText(*toggler.fdStatus, "TRUE");
    EXPECT_TRUE(heardNames.empty());
    EXPECT_FALSE(toggler.fdStatus->value());
}

TEST_F(X3DUtilities, MatrixTransformKeepsTheInverseOfASingularMatrix) {
    TMatrixTransformNode node("", "");
    TMatrix4Single m = identityMatrix4Single;
    m[3][0] = 2;  // a translation by 2 along x
    node.fdMatrix->setValue(m);
    TTraverseState state;
    node.applyTransformation(state);
    EXPECT_EQ(state.transformation, m);
    EXPECT_EQ(state.inverseTransformation[3][0], -2);
    const TMatrix4Single inverseBefore = state.inverseTransformation;
    node.fdMatrix->setValue(TMatrix4Single{});
    node.applyTransformation(state);
    EXPECT_EQ(state.transformation, TMatrix4Single{});
    EXPECT_EQ(state.inverseTransformation, inverseBefore);
}

TEST_F(X3DUtilities, Vrml97ExtensionsByVersionAndUrn) {
    struct Case {
        const char* type;
        TX3DVersion version;
        bool known;
    };
    for (const Case& c : {Case{"MatrixTransform", vrml97, true}, Case{"OrderedGroup", x3d32, true},
                          Case{"Layer2D", vrml97, true}, Case{"MouseSensor", vrml1, true}, Case{"Logger", vrml1, true},
                          Case{"Layer3D", vrml1, false}, Case{"OrderedGroup", vrml1, false}})
        EXPECT_EQ(nodesManager().nodeTypeNameToClass(c.type, c.version) != nullptr, c.known)
            << c.type << " " << c.version.major;
    struct UrnCase {
        const char* urn;
        bool matches;
    };
    for (const UrnCase& c :
         {UrnCase{"urn:web3d:vrml97:node:OrderedGroup", true}, UrnCase{"urn:web3d:x3d:node:Layer3D", true},
          UrnCase{"urn:inet:trevix.org:node:Layer2D", true}, UrnCase{"urn:inet:trevix.org:node:MouseSensor", true},
          UrnCase{"urn:web3d:x3d:node:MouseSensor", false}, UrnCase{"urn:web3d:x3d:node:Logger", false},
          UrnCase{"urn:inet:trevix.org:node:orderedgroup", false}}) {
        bool any = false;
        for (TX3DNodeClass k :
             {nodeClassOf<TOrderedGroupNode>(), nodeClassOf<TLayer2DNode>(), nodeClassOf<TLayer3DNode>(),
              nodeClassOf<TMouseSensorNode>(), nodeClassOf<TLoggerNode>()})
            any = any || k->urnMatching(c.urn);
        EXPECT_EQ(any, c.matches) << c.urn;
    }
    // The declared nodes round-trip; an OrderedGroup groups like a Group.
    const std::string text =
        "#VRML V2.0 utf8\n"
        "DEF O OrderedGroup { children [ Layer2D { size 2 2 } Layer3D { depth 3 } "
        "MouseSensor { eventsProcessed FALSE } Converter { } Toggler { status TRUE } "
        "Logger { level 2 } MatrixTransform { matrix 2 0 0 0 0 2 0 0 0 0 2 0 0 0 0 1 } ] }\n";
    std::unique_ptr<TX3DFileRootNode> root = readClassicText(text, "file:///test/a.wrl");
    EXPECT_TRUE(warnings.list.empty()) << warnings.list[0];
    for (TX3DEncoding encoding : {xeClassic, xeXML}) {
        const std::string once = save(root.get(), encoding);
        std::unique_ptr<TX3DFileRootNode> again = encoding == xeXML ? readXmlText(once) : readClassicText(once);
        EXPECT_EQ(save(again.get(), encoding), once);
        EXPECT_NE(once.find("depth"), std::string::npos);
    }
    EXPECT_EQ(root->findNode(nodeClassOf<TGroupNode>(), "O", false)->nodeTypeName(), "OrderedGroup");
}
