// The doc windows and doc views as a doc's view operations see them.
//
// The main window keeps up to four doc windows; each shows one doc in its master view and can
// show a note doc in its note pane beside it. They are built above the model (with the toolkit)
// and install themselves here; the doc asks them which view shows it, enters and leaves them,
// and its background object hands them what a user does on the empty canvas. An operation with
// a body that does nothing is one a window may lack; the note pane and the note window carry
// what the user types into the doc, and every window answers them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "trevix/core/vxMainBase.h"
#include "trevix/model/vxDim.h"
#include "trevix/model/vxModelServices.h"

namespace trevix {

class Tfocus;
class TfocWindow;
class TnoteEditor;
class TvxCanvas;
class TvxViewCfg;
class T2obj;
class Tdim;
class Tvac;
class TfocDimer;
class TSL;

// The deferred operations that keys on the empty canvas hand to the view, which runs them after
// the signal.
enum class TviewOperation : uint8_t {
    libraryPicker,  // the library picker on the doc's domain
    upLinkDialog,
    toggleTermDoc,  // the documents index's term doc, or its top doc when the term doc is shown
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
    // The display option of the canvas menu: during the print preview, every page selected (on)
    // or none (off).
    virtual void setDisplayOption(bool on) = 0;
    virtual void deferOperation(TviewOperation op) { (void)op; }
    // F4 on the empty canvas: the window's note window opens on the view's doc.
    virtual void openNoteWindow() = 0;
    virtual void showFxLinks() {}
    virtual void releaseConnectorButton() {}
    // A new object placed with the pointer was dropped, or its placement cancelled (it is about
    // to go): the tool that placed it is done.
    virtual void placementEnded(T2obj& obj) { (void)obj; }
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
    // The menu of a canvas object at the signal's pointer, chosen by the object's kind and the
    // interaction mode it set before asking (a shape: 89 its menu, 501 its point menu, 208 its
    // drawing menu); hitKind tells where the right click landed. nullptr when the view has none.
    // The chosen command comes back to the object as a popup command.
    virtual std::unique_ptr<TobjPopup> openObjectMenu(T2obj& owner, int32_t hitKind) {
        (void)owner;
        (void)hitKind;
        return nullptr;
    }
    // What the system asks of every view: its container refreshes the links to a doc (all but
    // the one given) or all its links; the view posts its pending view message to its window
    // and clears it.
    virtual void refreshLinksTo(const std::string& docId, const TObject* except) {
        (void)docId;
        (void)except;
    }
    virtual void refreshAllLinks() {}
    virtual void flushViewMessage() {}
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
    // A doc left the window (while the windows are not being shut down): the window clears its
    // caption unless positions are restored.
    virtual void forgetViewState() = 0;
    // The signal of the window's views: reset for a new doc; its receiving container.
    virtual void resetSignal() {}
    virtual void setSignalContainer(TObject* container) { (void)container; }
    // The note window: the editor of the master doc's own note. Open means shown on the master
    // doc; closing it stores its text into the doc; taking the note stores the text and leaves
    // the window open.
    virtual bool noteWindowOpen() const = 0;
    virtual void closeNoteWindow() = 0;
    virtual void takeNoteFromWindow() = 0;
    // The note pane: its editor, whether the editor holds changes, its layout for a doc of that
    // many objects with or without note text, and a repaint.
    virtual TnoteEditor* noteEditor() const = 0;
    virtual bool noteEditorChanged() const = 0;
    virtual void chooseNotePaneLayout(int32_t objectCount, bool noteEmpty) = 0;
    virtual void refreshNotePane() = 0;
    // A number that changes whenever the window moves to another doc.
    virtual int32_t navigationNumber() const { return 0; }

    // ---- the window as a form of the screen
    // 1 a doc window (the slots), 2 the slide-doc editor, 3 the select-document view, 4 the
    // DKest editor.
    virtual uint8_t windowMode() const { return 1; }
    // The slot in which the window opens the docs it navigates to; -1 none.
    virtual int32_t targetSlot() const { return slot(); }
    // The view that has (or last had) the focus: the master view or the note view.
    virtual TfocView* activeView() const { return masterView(); }
    virtual TRect bounds() const { return {}; }
    virtual bool isMinimised() const { return false; }
    virtual void minimise() {}
    // Back to the normal state when minimised.
    virtual void restore() {}
    virtual void bringToFront() {}
    virtual void takeFocus() {}
    // Shows the window non-modal with the owner as its popup parent.
    virtual void showOver(TfocWindow* owner) { (void)owner; }
    // The closing step: the shown doc leaves the window, the caption becomes the reason.
    virtual void beginClose(const std::string& reason) { (void)reason; }
    virtual void endPrintPreview() {}
    // The answer to the window's close question: 0 keeps the window, 2 closes it. The system
    // installs it; an empty function removes it. The window calls a copy: the question may
    // remove itself.
    using TcloseQuery = std::function<int32_t(TfocWindow& window)>;
    virtual void setCloseQuery(TcloseQuery query) { (void)query; }
    // The help window shows the fixed help doc.
    virtual void setHelpDocFlag(bool on) { (void)on; }
    // The main-text editor of a doc that asks for it when shown ("1st Show").
    virtual void showEmbDocDialog() = 0;
    virtual void refreshLinksBar() {}
    virtual void refreshStatus() {}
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

// The signal that opens a menu is spent: the menu answers with a signal of its own.
void spendMenuSignal(TSL& s);

}  // namespace trevix
