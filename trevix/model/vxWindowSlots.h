// The system object's doc windows: the four window slots (1 the main window, 2 and 3 further
// doc windows, 4 the help window), the operations that run over all doc windows, and which doc
// each window shows (the start doc, the help window, the close questions, the library picker,
// the modal doc window and the library change bracket).
//
// The windows are the toolkit's. The window layer makes the slot windows through a
// TwindowMaker, hands the main window over at creation and reports activation; everything
// else here is independent of the toolkit. The object installs itself as the program's doc
// windows (setFocWindows) while it lives; the library section starts and ends it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "trevix/model/vxDocWindows.h"

namespace trevix {

class TdocLibrary;
class TNLine;

// Doc-open result codes made here (in the high byte of the result word; the low byte is 1 for
// a success, codes 0 and 1).
inline constexpr uint8_t docNotShown = 3;  // no such doc, or it could not be shown
inline constexpr uint8_t docNoWindow = 4;  // no path or no window
inline constexpr uint8_t docShownElsewhere = 6;

inline uint8_t docOpenCode(uint16_t result) { return static_cast<uint8_t>(result >> 8); }
inline bool docOpened(uint16_t result) { return (result & 0xFF) != 0; }

// What the toolkit does for the window section.
class TwindowMaker {
public:
    virtual ~TwindowMaker() = default;
    // A new doc window of a mode (1 a slot window, 3 the select-document view) and slot (-1
    // for none), not shown yet.
    virtual TfocWindow* createWindow(int32_t slot, uint8_t mode) = 0;
    // Frees a window that createWindow made, once the toolkit is done with it.
    virtual void releaseWindow(TfocWindow& window) = 0;
    // Shows a window modally over the owner (nullptr: the current form), running onShow when it
    // appears; its modal result: 1 with a selection, 2 without.
    virtual int32_t showModal(TfocWindow& window, TfocWindow* owner, const std::function<void()>& onShow) {
        (void)window;
        (void)owner;
        (void)onShow;
        return 2;
    }
    // The library picker, modal over the owner, in a mode with a value (a domain, a row) and a
    // search text (search mode 2 when not empty); its placement is restored from and kept in
    // placement. The canonical path of the doc chosen, or empty; followGate tells that a gate doc
    // was chosen to be followed to what it stands for rather than shown.
    virtual std::string runLibraryPicker(uint8_t mode, int32_t value, const std::u16string& filter,
                                         TformPlacement& placement, TfocWindow* owner, bool& followGate) {
        (void)mode;
        (void)value;
        (void)filter;
        (void)placement;
        (void)owner;
        followGate = false;
        return {};
    }
};

class TvxWindows : public TfocWindows {
public:
    // mainForm: the application's main window, slot 1 from the start on (nullptr: none).
    TvxWindows(TwindowMaker& maker, TfocWindow* mainForm);
    ~TvxWindows() override;
    TvxWindows(const TvxWindows&) = delete;
    TvxWindows& operator=(const TvxWindows&) = delete;

    // The installed window section, or nullptr.
    static TvxWindows* current();

    // ---- section steps
    // Slot 1 becomes the main form with the system's close question; the current canvas
    // becomes its master view's; the library hears of the windows.
    void start();
    // The windows of slots 2 to 4 are freed.
    void done();

    // ---- the window layer
    // A window the toolkit made on its own appears in (or leaves) the forms; the window that
    // the user activated becomes the current one.
    void addWindow(TfocWindow& window);
    void removeWindow(TfocWindow& window);
    void setCurrent(TfocWindow* window) { current_ = window; }
    // The close handler of the doc windows, after their close question answered 2: a slot
    // above 1 is emptied, the window runs its closing step, loses its close question and a
    // window that the section made is released.
    void windowClosed(TfocWindow& window);

    // ---- TfocWindows: the forms in order of appearance
    TfocWindow* currentWindow() const override;
    int32_t windowCount() const override { return static_cast<int32_t>(forms_.size()); }
    TfocWindow* windowAt(int32_t i) const override;
    TfocWindow* windowOfSlot(int32_t slot, bool create) override;
    bool closingWindows() const override;
    // The doc of the window that is in its print preview: the doc that prints meanwhile.
    const Tfocus* printingDoc() const override;

    // ---- window slots
    // The window of slot n (1..4); nullptr for another n or an empty slot.
    TfocWindow* slotWindow(int32_t n) const;
    void setSlotWindow(int32_t n, TfocWindow* window);
    // For n = 2, 3, 4 with an empty slot: a new doc window of mode 1 in the slot with the
    // system's close question, shown over window 1. Other n do nothing.
    void ensureWindow(int32_t n);
    // The window of the view's target slot (made when missing), else the view itself.
    TfocWindow* windowOfView(TfocWindow& view);
    // The window marked current; when none is, window 1, which is then marked current.
    TfocWindow* currentView();
    TfocView* currentDocView();
    bool anyInPrintPreview() const;
    // The window whose doc's file path is path exactly, searched from the last form to the
    // first; nullptr when none.
    TfocWindow* windowShowingDoc(const std::string& path) const;
    // Brings that window forward (restored when minimised); window 1 instead gets the focus,
    // and every window of slots 2 to 4 that lies exactly on it is minimised.
    void bringWindowOfDoc(const std::string& path);
    // (file path of the shown doc, window) for every window that shows a doc.
    std::vector<std::pair<std::string, TfocWindow*>> openDocWindows() const;

    // ---- over all doc windows, in form order
    void ensureAllViewsHaveDoc();
    // The note is taken from an open note window, then the doc is saved.
    void saveAllShownDocs();
    void updateAllViews();
    void broadcastLinkChange(const std::string& docId, const TObject* link);
    void refreshOtherWindows(const TfocWindow* except);
    void repaintAllWindows();
    void flushViewMessages();
    // A new doc is saved; one still new afterwards leaves its window, is released and the
    // window shows the start doc.
    void releaseNewDocs();
    void refreshAllStatus();

    // ---- showing docs (vxDocShow.cpp)
    uint16_t showDoc(const std::string& path, TfocWindow* view, bool activate);
    // What the model calls (up-links, links): the same.
    uint16_t showDoc(const std::string& path, TfocWindow& view, bool activate) override {
        return showDoc(path, &view, activate);
    }
    uint16_t showDocById(const std::string& id, TfocWindow* view, bool activate);
    // A normal doc is shown; a placeholder doc opens its target (code 0 when it did, else 3)
    // and is released.
    uint16_t showDocOfKind(const std::string& path, TfocWindow* view, bool activate);
    uint16_t showInHelpWindow(const std::string& id, bool byKind);
    void reopenWindows(const std::vector<std::pair<std::string, TfocWindow*>>& list);
    // The most recently visited normal doc of the right domain (the help domain exactly for the
    // help window), else the Term-Doc, else the next visited ones, else a new default doc.
    void showStartDoc(TfocWindow& view);
    void ensureViewHasDoc(TfocWindow& view);
    bool isDocShownElsewhere(const std::string& path, const TfocWindow* view) const;
    bool isDocShown(const std::string& path) const { return isDocShownElsewhere(path, nullptr); }
    // The library picker, one at a time; the path chosen (its visit recorded, the windows
    // refreshed) or empty.
    std::string openLibraryPicker(uint8_t mode, int32_t value, TfocWindow* owner, bool* followGate = nullptr);
    std::string openLibraryPickerFor(const std::u16string& filter, TfocWindow* owner, bool* followGate = nullptr);
    // Runs the picker over the view and shows the doc chosen there; a gate doc chosen with
    // "Go to Doc" is followed to what it stands for.
    void pickAndShow(uint8_t mode, int32_t value, const std::u16string& filter, TfocWindow& view);
    // A modal select-document view; path is the doc it showed when closed with a selection.
    void showDocModal(TfocWindow* owner, std::string& path);
    // The close question of the slot windows: 0 keeps the window, 2 closes it.
    void windowCloseQuery(TfocWindow& view, int32_t& answer);
    // Library changes nest; the outermost end shows every window's doc again.
    void beginLibraryChange();
    void endLibraryChange();

    // ---- N-lines of the windows
    // The N-line of the view's slot; a window that holds none of the four slots gets slot 1's.
    TNLine* windowNLine(const TfocWindow& view) const;
    // Steps through the view's N-line by step (+1 or -1) and shows the doc of the link reached
    // in the view.
    void stepNLine(TfocWindow& view, int32_t step);

    // A placeholder doc opens the target it stores in the view; true when it did. Installed by
    // the owners' part of the model; unset, no target opens.
    std::function<bool(Tfocus& doc, TfocWindow& view)> openPlaceholderTarget;

private:
    TdocLibrary* library() const;
    bool isSlotWindow(const TfocWindow& window) const;
    void releaseMade(TfocWindow& window);
    void installLibraryHooks();
    bool tryShow(const std::string& path, TfocWindow& view);
    std::string runPicker(uint8_t mode, int32_t value, const std::u16string& filter, TfocWindow* owner,
                          bool* followGate);
    int32_t modalCloseQuery(TfocWindow& window);

    TwindowMaker& maker_;
    TfocWindow* mainForm_;
    std::array<TfocWindow*, 4> slots_{};
    std::vector<TfocWindow*> forms_;
    std::vector<TfocWindow*> made_;
    TfocWindow* current_ = nullptr;
    bool done_ = false;
    int32_t libraryChanges_ = 0;
    std::vector<std::pair<std::string, TfocWindow*>> reopenList_;
    bool modalOpen_ = false;
    std::string modalPath_;
};

}  // namespace trevix
