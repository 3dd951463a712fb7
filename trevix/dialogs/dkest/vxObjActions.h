// Object actions: the DKest of an item or a table. Its body is a doc of its own, the DKest doc,
// whose Kest table runs with the action's owner object as run owner.
//
// The doc is kept in one of four ways (the storage kind): none; a file "<id>.fc" in the
// embedded-docs folder; inside the action's own record; or a library doc by its id. While its
// editor runs an embedded doc lives as a file so that a window can show it, and comes back inside
// the record afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "trevix/foundation/vxTypes.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxObjUi.h"

namespace trevix {

class T2obj;
class TusedFiles;
class TvxoAction;

// What the Kest tables offer the DKests. Kest tables are the scripting subsystem's; until it
// installs them a DKest doc is made without its Kest and runs nothing.
struct TkestServices {
    // A new Kest table with the title and layout in the doc; nullptr when none can be made.
    std::function<T2obj*(Tfocus& doc, const std::u16string& title, int32_t layout)> newKest;
    // Runs the Kest with the object as its run owner.
    std::function<void(T2obj& kest, TObject* runOwner)> runWithOwner;
    std::function<bool(T2obj& kest)> isRunning;
    // The id of the doc that the item in a Kest reference's first cell links to; empty for none.
    std::function<std::string(T2obj& kestRef)> referencedDocId;
};
TkestServices& kestServices();

// The DKest editor as the window layer offers it.
struct TdkestEditorUi {
    // Shows the action's doc modally in a doc window of window mode 4 and returns when the
    // window has closed. The window's close question is dkestEditorCloseQuery.
    std::function<void(TvxoAction& action, Tfocus& doc)> runEditor;
    // Another window shows the doc already.
    std::function<bool(const Tfocus& doc)> shownElsewhere;
    // An information box.
    std::function<void(const std::string& text)> showInformation;
};
TdkestEditorUi& dkestEditorUi();

class TvxoAction : public TdkestAction, public TdocOwner {
public:
    enum : uint8_t { kindNone = 0, kindFile = 1, kindEmbedded = 2, kindLibrary = 3 };
    static constexpr int32_t classIdValue = 0x7FFFFFF7;
    // The object command of "Simple Sum"; every other path asks for the plain default doc.
    static constexpr int32_t simpleSumCommand = 678;
    // DKest docs inside DKest docs are read this deep; a deeper stream is damaged.
    static constexpr int32_t maxDocNesting = 8;

    explicit TvxoAction(TObject* owner = nullptr);
    ~TvxoAction() override;

    // ---- Taction
    int32_t classId() const override { return classIdValue; }
    std::unique_ptr<Taction> clone() const override;
    void description(std::string& text) const override { text.clear(); }
    bool edit() override;
    void readOwn(TvxFile& file) override;
    void writeOwn(TvxFile& file) const override;
    void copyOwn(Taction& action) const override;
    // ---- TdkestAction
    void runKest() override { run(); }
    void open() override { edit(); }
    // ---- TdocOwner
    Role docRole() const override { return Role::action; }
    bool storesDocInside() const override { return kind == kindEmbedded; }
    void saveDocInside(Tfocus&) override {}
    Tfocus* hostDoc() const override;
    TCSystem* hostContainer() const override;

    // The doc resolves and holds anything beyond the default script (a library doc: its id is
    // set).
    bool hasDoc();
    // The doc of kinds 1 to 3, loaded when needed; nullptr when it cannot be found.
    Tfocus* resolve();
    // Kinds 1 and 2 delete their doc's file; every kind forgets id and doc.
    void release();
    // Back to kind 0, releasing what the action held.
    void makeEmpty();
    // Kinds 1 and 2 save their doc with its layers.
    void save();
    // "embFocs/<id>.fc" for kinds 1 and 2, the library path for kind 3, else "".
    std::string docPath() const;
    void collectUsedFiles(TusedFiles& set);
    bool hasUsedFiles();
    // Finds the doc's Kest and runs it with the owner object as run owner.
    void run();
    // Makes the example doc: command 678 gives "Simple Sum", every other the default script.
    void createDefaultDoc(int32_t command);
    // A library doc by its id.
    void setLibraryDoc(const std::string& id);

    // The Kest of a doc: the Kest table or reference of its main layer with the greatest top; a
    // reference leads on to the Kest of the doc its first cell links to. nullptr for none.
    static T2obj* findKest(Tfocus& doc);
    // The answer of the editor window's close question (0 keeps it, 2 closes it).
    int32_t editorCloseQuery(TfocWindow& window, bool previewShown);

    uint8_t kind = kindNone;
    std::string docId;
    TformPlacement placement{0, 0, -1, -1, 0, false};

private:
    void editEmbedded();
    void editFileDoc();
    void editLibraryDoc();
    // kind 1 to 2 (the file deleted) or, without a doc, the default doc; the owner's doc saved.
    void fileToEmbedded();
    void embeddedToFile();
    void runEditor();
    void saveHostDoc();
    std::unique_ptr<Tfocus> ownDoc_;  // kinds 1 and 2
    Tfocus* libDoc_ = nullptr;  // kind 3: the library's open doc
};

// Installs the action maker of action lists and the DKest maker of the object commands.
void installObjectActions();

}  // namespace trevix
