// No call of the program lands in a virtual default that does nothing where the class it has
// should act: every virtual of the program's own headers whose body is empty (or only answers 0,
// false, null or an empty value) that no class below it overrides and that the program calls is
// listed here with the reason that doing nothing is that call's behaviour.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "emptyVirtualScan.h"

namespace trevix::testing {

namespace {

using Treasons = std::map<std::string, std::string>;

// Hooks of the drawing module's interface for the programs that use it; the module itself does
// nothing there, and the program takes no part in what they announce.
const Treasons hooksForCallers = {
    {"TqorTransform::fallen",
     "told to a user of the module when the camera landed after a fall, with the height; the system walks no scene that reacts to it"},
    {"TqorSceneManager::IgnoreInCollisions",
     "the scene manager's answer for its users' items: none is left out of collisions unless a user says so"},
    {"TqorSceneManager::PointerActivateFailed",
     "told to a user of the scene manager when no item took a press; the module does nothing with it"},
    {"TqorSceneManager::BoundViewpointHook",
     "told to a user of the scene manager after the camera took a new bound viewpoint"},
    {"TUIControl::ScaleChanged",
     "a control of a user of the module that sizes by the scale answers it; the module's own controls do not"},
    {"TUIControl::DrawOverChildren",
     "a control of a user of the module that draws over its children; the module's own controls draw none"},
    {"TUIControl::HasTooltip",
     "a control of a user of the module that has a tooltip says so; the module's own controls have none"},
    {"TqorWindow::CameraChangedWindowHook",
     "told to a user of the module's window when its camera changed; the window itself does nothing with it"},
};

// Defaults whose nothing is the behaviour of every class the program has.
const Treasons nothingIsTheBehaviour = {
    {"TqorSceneCore::viewJumped",
     "acts only while occlusion queries are on, and the system never switches them on"},
    {"TvxAppFrame::startedMaximised",
     "a process on Linux gets no show command from what starts it; the stored placement alone says whether the window opens maximised"},
    {"TbasicFuncPlot::formulaChanged",
     "a hook for the 3D formula plots: the 2D plots leave it, and a 3D surface drops its findings in its own setExtentLimit"},
    {"TtextPart::pasted",
     "an object's text has no step of its own after a paste: the object registers its text id and tells its link and actions"},
    {"TimagePart::setSecondFileName",
     "the one request that makes a picture doc, the image import's, gives no second file name, and an image keeps none in its record"},
    {"TfocWindow::setHelpDocFlag",
     "the doc window keeps no help-doc flag: the help window is the window of the last slot, and its slot alone makes it one"},
};

// Read against their Parts: the base's answer is the behaviour of every class in use.
const Treasons readAndRight = {
    {"TrevAction::absorb",
     "no step of the text timeline merges a newer step into itself; the stacks ask every top step, and each answers no"},
    {"T2obj::initExtras",
     "an empty step that the object's creation runs after its box is set up; no kind of object has one"},
    {"T2obj::initKindOwn",
     "the empty last step of an object's own-data setup; no kind of object adds to it"},
    {"T2obj::copyKindOwn",
     "the empty last step of copying an object's own data; no kind of object adds to it"},
    {"T2obj::svgPreHook",
     "the SVG export runs it before an object writes itself; no kind of object writes anything there"},
    {"TosTree::ownInset",
     "a tree object's own content ends at the bottom of its content rectangle: no kind of tree keeps an inset there"},
    {"TdesktopClipboard::close",
     "the toolkit's clipboard is had without a session, so there is none to close"},
    {"TImageFormat::SaveToStream",
     "no call reaches it: the calls of that name are the XML document's, and the program writes no picture through an image format of its own"},
    {"TTextHostImpl::TxShowScrollBar",
     "the text host of the formula painter has no window: no scroll bars, caret, timers, capture, focus, cursor or input context, so the base's answer (zero or nothing) is the host's"},
    {"TTextHostImpl::TxEnableScrollBar",
     "the text host of the formula painter has no window: no scroll bars, caret, timers, capture, focus, cursor or input context, so the base's answer (zero or nothing) is the host's"},
    {"TTextHostImpl::TxSetScrollRange",
     "the text host of the formula painter has no window: no scroll bars, caret, timers, capture, focus, cursor or input context, so the base's answer (zero or nothing) is the host's"},
    {"TTextHostImpl::TxSetScrollPos",
     "the text host of the formula painter has no window: no scroll bars, caret, timers, capture, focus, cursor or input context, so the base's answer (zero or nothing) is the host's"},
    {"TTextHostImpl::TxInvalidateRect",
     "the text host of the formula painter has no window: no scroll bars, caret, timers, capture, focus, cursor or input context, so the base's answer (zero or nothing) is the host's"},
    {"TTextHostImpl::TxViewChange",
     "the text host of the formula painter has no window: no scroll bars, caret, timers, capture, focus, cursor or input context, so the base's answer (zero or nothing) is the host's"},
    {"TTextHostImpl::TxCreateCaret",
     "the text host of the formula painter has no window: no scroll bars, caret, timers, capture, focus, cursor or input context, so the base's answer (zero or nothing) is the host's"},
    {"TTextHostImpl::TxShowCaret",
     "the text host of the formula painter has no window: no scroll bars, caret, timers, capture, focus, cursor or input context, so the base's answer (zero or nothing) is the host's"},
    {"TTextHostImpl::TxSetCaretPos",
     "the text host of the formula painter has no window: no scroll bars, caret, timers, capture, focus, cursor or input context, so the base's answer (zero or nothing) is the host's"},
    {"TTextHostImpl::TxSetTimer",
     "the text host of the formula painter has no window: no scroll bars, caret, timers, capture, focus, cursor or input context, so the base's answer (zero or nothing) is the host's"},
    {"TTextHostImpl::TxKillTimer",
     "the text host of the formula painter has no window: no scroll bars, caret, timers, capture, focus, cursor or input context, so the base's answer (zero or nothing) is the host's"},
    {"TTextHostImpl::TxScrollWindowEx",
     "the text host of the formula painter has no window: no scroll bars, caret, timers, capture, focus, cursor or input context, so the base's answer (zero or nothing) is the host's"},
    {"TTextHostImpl::TxSetCapture",
     "the text host of the formula painter has no window: no scroll bars, caret, timers, capture, focus, cursor or input context, so the base's answer (zero or nothing) is the host's"},
    {"TTextHostImpl::TxSetFocus",
     "the text host of the formula painter has no window: no scroll bars, caret, timers, capture, focus, cursor or input context, so the base's answer (zero or nothing) is the host's"},
    {"TTextHostImpl::TxSetCursor",
     "the text host of the formula painter has no window: no scroll bars, caret, timers, capture, focus, cursor or input context, so the base's answer (zero or nothing) is the host's"},
    {"TTextHostImpl::TxScreenToClient",
     "the text host of the formula painter has no window: no scroll bars, caret, timers, capture, focus, cursor or input context, so the base's answer (zero or nothing) is the host's"},
    {"TTextHostImpl::TxClientToScreen",
     "the text host of the formula painter has no window: no scroll bars, caret, timers, capture, focus, cursor or input context, so the base's answer (zero or nothing) is the host's"},
    {"TTextHostImpl::TxImmGetContext",
     "the text host of the formula painter has no window: no scroll bars, caret, timers, capture, focus, cursor or input context, so the base's answer (zero or nothing) is the host's"},
    {"TTextHostImpl::TxImmReleaseContext",
     "the text host of the formula painter has no window: no scroll bars, caret, timers, capture, focus, cursor or input context, so the base's answer (zero or nothing) is the host's"},
    {"TTextHostImpl::TxIsDoubleClickPending",
     "the text host of the formula painter has no window: no scroll bars, caret, timers, capture, focus, cursor or input context, so the base's answer (zero or nothing) is the host's"},
    {"TTextHostImpl::TxGetPalette",
     "the text host of the formula painter has no window: no scroll bars, caret, timers, capture, focus, cursor or input context, so the base's answer (zero or nothing) is the host's"},
    {"TTextHostImpl::TxSetCursor2",
     "the text host of the formula painter has no window: no scroll bars, caret, timers, capture, focus, cursor or input context, so the base's answer (zero or nothing) is the host's"},
    {"TTextHostImpl::TxFreeTextServicesNotification",
     "the text host of the formula painter has no window: no scroll bars, caret, timers, capture, focus, cursor or input context, so the base's answer (zero or nothing) is the host's"},
    {"TpiObject::call",
     "a slot of the script object protocol that no host class serves (its services bit is off in every type): the base's null, 0 or -1 is the protocol's answer for an object without that operation"},
    {"TpiObject::traverse",
     "a slot of the script object protocol that no host class serves (its services bit is off in every type): the base's null, 0 or -1 is the protocol's answer for an object without that operation"},
    {"TpiObject::init",
     "a slot of the script object protocol that no host class serves (its services bit is off in every type): the base's null, 0 or -1 is the protocol's answer for an object without that operation"},
    {"TpiObject::nbInvert",
     "a slot of the script object protocol that no host class serves (its services bit is off in every type): the base's null, 0 or -1 is the protocol's answer for an object without that operation"},
    {"TpiObject::nbLshift",
     "a slot of the script object protocol that no host class serves (its services bit is off in every type): the base's null, 0 or -1 is the protocol's answer for an object without that operation"},
    {"TpiObject::nbRshift",
     "a slot of the script object protocol that no host class serves (its services bit is off in every type): the base's null, 0 or -1 is the protocol's answer for an object without that operation"},
    {"TpiObject::nbAnd",
     "a slot of the script object protocol that no host class serves (its services bit is off in every type): the base's null, 0 or -1 is the protocol's answer for an object without that operation"},
    {"TpiObject::nbXor",
     "a slot of the script object protocol that no host class serves (its services bit is off in every type): the base's null, 0 or -1 is the protocol's answer for an object without that operation"},
    {"TpiObject::nbOr",
     "a slot of the script object protocol that no host class serves (its services bit is off in every type): the base's null, 0 or -1 is the protocol's answer for an object without that operation"},
    {"TpiObject::nbInplaceLshift",
     "a slot of the script object protocol that no host class serves (its services bit is off in every type): the base's null, 0 or -1 is the protocol's answer for an object without that operation"},
    {"TpiObject::nbInplaceRshift",
     "a slot of the script object protocol that no host class serves (its services bit is off in every type): the base's null, 0 or -1 is the protocol's answer for an object without that operation"},
    {"TpiObject::nbInplaceAnd",
     "a slot of the script object protocol that no host class serves (its services bit is off in every type): the base's null, 0 or -1 is the protocol's answer for an object without that operation"},
    {"TpiObject::nbInplaceXor",
     "a slot of the script object protocol that no host class serves (its services bit is off in every type): the base's null, 0 or -1 is the protocol's answer for an object without that operation"},
    {"TpiObject::nbInplaceOr",
     "a slot of the script object protocol that no host class serves (its services bit is off in every type): the base's null, 0 or -1 is the protocol's answer for an object without that operation"},
    {"TpiObject::sqAssItem",
     "a slot of the script object protocol that no host class serves (its services bit is off in every type): the base's null, 0 or -1 is the protocol's answer for an object without that operation"},
    {"TpiObject::sqContains",
     "a slot of the script object protocol that no host class serves (its services bit is off in every type): the base's null, 0 or -1 is the protocol's answer for an object without that operation"},
    {"TpiObject::sqInplaceConcat",
     "a slot of the script object protocol that no host class serves (its services bit is off in every type): the base's null, 0 or -1 is the protocol's answer for an object without that operation"},
    {"TpiObject::sqInplaceRepeat",
     "a slot of the script object protocol that no host class serves (its services bit is off in every type): the base's null, 0 or -1 is the protocol's answer for an object without that operation"},
    {"TpiObject::mpLength",
     "a slot of the script object protocol that no host class serves (its services bit is off in every type): the base's null, 0 or -1 is the protocol's answer for an object without that operation"},
    {"TpiObject::mpAssSubscript",
     "a slot of the script object protocol that no host class serves (its services bit is off in every type): the base's null, 0 or -1 is the protocol's answer for an object without that operation"},
    {"TXMLDocument::GetChildNodeClass",
     "a document of the system names no node class of its own: a node's class comes from the registered child node classes"},
    {"TdataSrc::beginLayout",
     "no kind of data source has a step before the chart lays out its plots; the data plot hands the call to its source"},
    {"TdataSrc::endLayout",
     "no kind of data source has a step after the chart laid out its plot area; the data plot hands the call to its source"},
    {"TInputListener::ResizeTo",
     "the drawing module's listeners for its users: the base does nothing when its container is resized, and no listener of the system sizes itself by it"},
    {"TndObjs::itemAdded",
     "no list of the program is a notifying list: the items that must learn their owner (a chart's axes and plots) are kept in lists of their own whose add sets it, so only the base's own insert and add reach the empty default"},
    {"T2obj::needsStructureRelayout",
     "no kind keeps a change of its structure for the layer to lay out later: a tree lays out its sub-items in its own layout and a panel its members when one of them changes"},
    {"T2obj::relayoutStructure",
     "no kind keeps a change of its structure for the layer to lay out later: a tree lays out its sub-items in its own layout and a panel its members when one of them changes"},
    {"T2obj::linkMarkFill",
     "the base's link-mark fill is the system's white, which never has the link-mark colour, so a selected text takes the system's selection colour, as the null answer gives; no kind has a fill of its own there"},
    {"ThistoryHost::isSubKest",
     "only the history's own steps for deleting and adding a Kest ask it, and no command of the program opens those steps"},
    {"T2obj::copyViewState",
     "an object's copy starts with a view state of its own (no marks, ghosts, outline or handles); the base copies nothing and no kind copies more"},
    {"T2obj::zoomChanged",
     "a change of the screen's zoom measures every object's parts again right after it; no kind has a step of its own before that"},
    {"Taction::containsText",
     "no kind of action has a text of its own for the documents search: a slide show's next-slide step holds none, and a DKest action's script is kept in a doc of its own"},
    {"DeviceContext::flush",
     "no device context of the program keeps output back: the bitmap and toolkit painter contexts draw each call at once, and the metafile recorder writes each record as it comes"},
    {"TCSystemBase::localizeCS",
     "every container of the program (a doc, an object's canvas) has its origin at the world's: none has a placement of its own to add"},
    {"TInputShortcut::changed",
     "the drawing module's shortcut announces a change to its users through an empty hook; the system keeps no shortcut that reacts to it"},
};

// Read and still to be built: the call reaches an empty default where the class in use should
// act.
const Treasons gapsToBuild = {
};


std::set<std::string> namesOf(const std::vector<TemptyVirtual>& found) {
    std::set<std::string> out;
    for (const TemptyVirtual& f : found) out.insert(f.qualified());
    return out;
}

}  // namespace

// The scan finds empty defaults in the header and moved into a source file, and leaves out what
// a class below overrides (also through a macro), what nobody calls, what acts and what is pure.
TEST(EmptyVirtuals, FindsTheDefaultsThatDoNothingAndAreCalled) {
    const std::vector<std::pair<std::string, std::string>> sources = {
        {"lib/base.h", R"(
namespace trevix {
class Tbase {
public:
    virtual ~Tbase() {}
    virtual void plain() {}
    virtual bool answer(int x) const { (void)x; return false; }  // "a comment { with braces"
    virtual Tbase* other() { return nullptr; }
    virtual std::string text() const { return {}; }
    virtual void movedOut(int x);
    virtual void movedOutActs();
    virtual void overriddenBelow() {}
    // A comment (with a parenthesis) before the override of a class below must not hide it.
    virtual void overriddenDeepBelow() {}
    virtual void overriddenByMacro() {}
    virtual void neverCalled() {}
    virtual void acts() { count_ = 1; }
    virtual void pure() = 0;
    virtual void withDefault(int x = 0) const;
    struct Tinner {
        virtual int size() const { return 0; }
    };
protected:
    int count_ = 0;
};
#define LIGHT_ANSWERS \
    void overriddenByMacro() override { count_ = 2; }
}
)"},
        {"lib/base.cpp", R"(
#include "base.h"
namespace trevix {
void Tbase::movedOut(int x) { (void)x; }
void Tbase::movedOutActs() { count_ = 3; }
void Tbase::withDefault(int x) const {}
}
)"},
        {"lib/derived.h", R"(
namespace trevix {
class Tmiddle : public Tbase {
public:
    void overriddenBelow() override;
};
template <class T>
class Tleaf final : public Tmiddle, private Tother<T> {
    // (a parenthesis)
    void overriddenDeepBelow() override { count_ = 4; }
};
class Tlight : public Tbase {
    LIGHT_ANSWERS
};
}
)"},
        {"lib/user.cpp", R"(
namespace trevix {
void use(Tbase& b, Tbase::Tinner& inner) {
    b.plain();
    if (b.answer(1) || b.other() || !b.text().empty()) b.movedOut(2);
    b.movedOutActs();
    b.overriddenBelow();
    b.overriddenDeepBelow();
    b.overriddenByMacro();
    b.acts();
    b.pure();
    auto f = [&b] { b.withDefault(); };
    connect(&b, &Tbase::Tinner::size);
}
}
)"},
    };
    const std::vector<TemptyVirtual> found = emptyVirtualsOfSources(sources);
    EXPECT_EQ(namesOf(found), (std::set<std::string>{"Tbase::plain", "Tbase::answer", "Tbase::other", "Tbase::text",
                                                     "Tbase::movedOut", "Tbase::withDefault", "Tbase::Tinner::size"}));
    for (const TemptyVirtual& f : found) {
        if (f.name == "movedOut") {
            EXPECT_EQ(f.file + ":" + std::to_string(f.line), "lib/base.cpp:4");
        }
    }
}

TEST(EmptyVirtuals, EveryEmptyDefaultThatTheProgramCallsIsListed) {
    const std::vector<TemptyVirtual> found = emptyVirtuals(TREVIX_SOURCE_DIR);
    std::map<std::string, std::string> listed;
    for (const Treasons* list : {&hooksForCallers, &nothingIsTheBehaviour, &readAndRight, &gapsToBuild})
        for (const auto& [name, reason] : *list) {
            EXPECT_FALSE(listed.count(name)) << name << " is listed twice";
            listed[name] = reason;
        }
    std::set<std::string> seen;
    for (const TemptyVirtual& f : found) {
        seen.insert(f.qualified());
        EXPECT_TRUE(listed.count(f.qualified()))
            << f.file << ":" << f.line << " " << f.qualified()
            << " does nothing where the program calls it: build it in the class the program uses, or list it here "
               "with the reason that doing nothing is right";
    }
    for (const auto& [name, reason] : listed)
        EXPECT_TRUE(seen.count(name)) << name << " no longer has an empty default that the program calls: take it "
                                             "out of the list";
}

}  // namespace trevix::testing
