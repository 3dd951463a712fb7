// The doc windows and doc views as a doc's view operations see them.
//
// The main window keeps up to four doc windows; each shows one doc in its master view and can
// show a note doc in its note pane beside it. They are built above the model (with the toolkit)
// and install themselves here; the doc asks them which view shows it, enters and leaves them,
// and its background object hands them what a user does on the empty canvas. Every operation
// has a body that does nothing, so that a window offers what it has.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trevix/core/vxMainBase.h"
#include "trevix/model/vxModelServices.h"

namespace trevix {

class Tfocus;
class TfocWindow;
class TnoteEditor;
class TobjPopup;
class TvxCanvas;
class TvxViewCfg;
class T2obj;
class Tdim;
class Tvac;
class TfocDimer;

// The deferred operations that keys on the empty canvas hand to the view, which runs them after
// the signal.
enum class TviewOperation : uint8_t {
    libraryPicker,  // the library picker on the doc's domain
    upLinkDialog,
    nextIndexDoc,  // the next doc of the documents index
    backToOrigin,  // back to the doc from which this one was reached
    previousSibling,
    nextSibling
};

// A doc view control: a window's master view or its note view.
class TfocView : public TdocView {
public:
    virtual TfocWindow* focWindow() const = 0;
    // The view's canvas; it becomes the current canvas while the view's doc is being set up.
    virtual TvxCanvas* canvas() const { return nullptr; }
    virtual void applyViewCfg(const TvxViewCfg& cfg) { (void)cfg; }
    virtual void setZoom(double zoom) { (void)zoom; }
    virtual void focus() {}
    // The pointer's world position in the view.
    virtual TcoP pointerWorld() const { return {}; }
    virtual void scrollIntoView(T2obj& obj) { (void)obj; }
    virtual void scrollTo(const TcoP& point) { (void)point; }
    virtual void scrollVerticallyBy(int32_t delta) { (void)delta; }
    // The display option of the canvas menu (guides and grid) switched on or off.
    virtual void setDisplayOption(bool on) { (void)on; }
    virtual void deferOperation(TviewOperation op) { (void)op; }
    virtual void openNoteWindow() {}
    virtual void showFxLinks() {}
    virtual void releaseConnectorButton() {}
    // The canvas menu of a background object at the signal's pointer; nullptr when the view has
    // none. Its commands come back to the object as popup commands.
    virtual std::unique_ptr<TobjPopup> openBackgroundMenu(Tvac& owner) {
        (void)owner;
        return nullptr;
    }
    // The dialogs that the canvas menu opens.
    virtual void openInsertObjectDialog(Tdim& obj) { (void)obj; }
    virtual void openDocSettings(Tfocus& doc) { (void)doc; }
    virtual void showInformation(const std::string& text) { (void)text; }
    // The menu of a doc's dimension object at the signal's pointer; nullptr when the view has
    // none. Its command comes back to the object as a popup command.
    virtual std::unique_ptr<TobjPopup> openDimensionMenu(TfocDimer& owner) {
        (void)owner;
        return nullptr;
    }
};

// A doc window.
class TfocWindow : public TdocWindow {
public:
    // 1 to 4; slot 4 is the help window.
    virtual int32_t slot() const = 0;
    virtual Tfocus* masterDoc() const = 0;
    virtual void setMasterDoc(Tfocus* doc) = 0;
    virtual Tfocus* noteDoc() const = 0;
    virtual void setNoteDoc(Tfocus* doc) = 0;
    virtual TfocView* masterView() const = 0;
    virtual TfocView* noteView() const { return nullptr; }
    virtual bool isActive() const { return false; }
    virtual void setCaption(const std::u16string& caption) { (void)caption; }
    virtual void forgetViewState() {}
    // The signal of the window's views: reset for a new doc; its receiving container.
    virtual void resetSignal() {}
    virtual void setSignalContainer(TObject* container) { (void)container; }
    virtual bool noteWindowOpen() const { return false; }
    virtual void closeNoteWindow() {}
    // The note pane: its editor, whether the editor holds changes, its layout for a doc of that
    // many objects with or without note text, and a repaint.
    virtual TnoteEditor* noteEditor() const { return nullptr; }
    virtual bool noteEditorChanged() const { return false; }
    virtual void chooseNotePaneLayout(int32_t objectCount, bool noteEmpty) {
        (void)objectCount;
        (void)noteEmpty;
    }
    virtual void refreshNotePane() {}
    // A number that changes whenever the window moves to another doc.
    virtual int32_t navigationNumber() const { return 0; }
};

// The doc windows of the main window.
class TfocWindows {
public:
    virtual ~TfocWindows() = default;
    virtual TfocWindow* currentWindow() const = 0;
    virtual int32_t windowCount() const = 0;
    virtual TfocWindow* windowAt(int32_t i) const = 0;
    // The window of a slot, made when missing and create is set.
    virtual TfocWindow* windowOfSlot(int32_t slot, bool create) = 0;
    // The system is shutting its windows down.
    virtual bool closingWindows() const { return false; }
    // The zoom a window's master view starts with.
    virtual double defaultZoom() const { return 1.0; }
    // The doc being printed (its view flags carry 0x20 meanwhile).
    virtual const Tfocus* printingDoc() const { return nullptr; }
    // Shows the doc of the file in the window: the doc-open result word (code 6 when another
    // window shows it already). Windows that cannot show docs show none (code 3).
    virtual uint16_t showDoc(const std::string& path, TfocWindow& window, bool activate) {
        (void)path;
        (void)window;
        (void)activate;
        return docOpenResult(3);
    }
};

// The main window installs its windows (nullptr: none); without windows no doc is shown.
void setFocWindows(TfocWindows* windows);
TfocWindows* focWindows();

}  // namespace trevix
