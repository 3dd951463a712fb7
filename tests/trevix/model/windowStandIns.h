// Doc windows as the window section meets them: stand-in windows that record what they are
// asked, a maker that makes them, and a started library whose window section holds a main
// window.
#pragma once

#include "docStandIns.h"
#include "libraryTestSupport.h"

#include "trevix/model/vxWindowSlots.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace trevix::testing {

class TslotWindow : public TtestWindow {
public:
    TslotWindow(int32_t slot, uint8_t mode) : TtestWindow(slot), mode(mode) {}
    uint8_t mode;
    int32_t target = -2;  // -2: the own slot
    TRect rect{0, 0, 800, 600};
    bool minimised = false;
    TcloseQuery closeQuery;
    std::vector<std::string> events;

    uint8_t windowMode() const override { return mode; }
    int32_t targetSlot() const override { return target == -2 ? slotNumber : target; }
    TRect bounds() const override { return rect; }
    bool isMinimised() const override { return minimised; }
    void minimise() override {
        minimised = true;
        events.push_back("minimise");
    }
    void restore() override {
        minimised = false;
        events.push_back("restore");
    }
    void bringToFront() override { events.push_back("front"); }
    void takeFocus() override { events.push_back("focus"); }
    void showOver(TfocWindow* owner) override {
        events.push_back(std::string("shown over ") + (owner ? std::to_string(owner->slot()) : "none"));
    }
    void beginClose(const std::string& reason) override {
        events.push_back("close " + reason);
        if (doc) doc->leaveView();
    }
    void endPrintPreview() override {
        previewing = false;
        events.push_back("end preview");
    }
    void setCloseQuery(TcloseQuery query) override { closeQuery = std::move(query); }
    void setHelpDocFlag(bool on) override { events.push_back(on ? "help doc" : "no help doc"); }
    void showEmbDocDialog() override { events.push_back("embDoc dialog"); }
    void refreshLinksBar() override { events.push_back("links bar"); }

    // The user closes the window: its close question, then the section's close handler.
    int32_t close(TvxWindows& windows) {
        const TcloseQuery query = closeQuery;  // the question may remove itself
        const int32_t answer = query ? query(*this) : 2;
        if (answer == 2) windows.windowClosed(*this);
        return answer;
    }
    bool saw(const std::string& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }
};

class TtestMaker : public TwindowMaker {
public:
    std::vector<std::unique_ptr<TslotWindow>> made;
    int32_t released = 0;
    // What the modal window does while shown: its modal result.
    std::function<int32_t(TslotWindow& window)> modalRun;
    // The picker's answer, and what it was asked.
    std::string pickedPath;
    bool pickedGate = false;
    std::vector<std::string> pickerCalls;

    TfocWindow* createWindow(int32_t slot, uint8_t mode) override {
        made.push_back(std::make_unique<TslotWindow>(slot, mode));
        return made.back().get();
    }
    void releaseWindow(TfocWindow& window) override {
        ++released;
        std::erase_if(made, [&](const auto& w) { return w.get() == &window; });
    }
    int32_t showModal(TfocWindow& window, TfocWindow*, const std::function<void()>& onShow) override {
        onShow();
        return modalRun ? modalRun(static_cast<TslotWindow&>(window)) : 2;
    }
    std::string runLibraryPicker(uint8_t mode, int32_t value, const std::u16string& filter, TformPlacement&,
                                 TfocWindow*, bool& followGate) override {
        followGate = pickedGate;
        pickerCalls.push_back(std::to_string(mode) + " " + std::to_string(value) + " " +
                              unicodeCharsToUtf8(wideToUnicodeChars(filter)));
        return pickedPath;
    }
};

// A library whose window section holds a main window from the start.
class TwindowHome : public TlibraryHome {
protected:
    TtestMaker maker;
    TslotWindow mainWindow{1, 1};
    std::unique_ptr<TvxWindows> windows = std::make_unique<TvxWindows>(maker, &mainWindow);

    void TearDown() override {
        TlibraryHome::TearDown();
        windows.reset();
    }

    TslotWindow* slot(int32_t n) { return static_cast<TslotWindow*>(windows->slotWindow(n)); }
    std::string docPath(const std::string& id) { return vx->libDocPath(id); }
    std::string shownId(const TfocWindow* w) { return w && w->masterDoc() ? w->masterDoc()->id : std::string(); }
    // The saved doc shown in the main window and changed by 40 shapes, too large for a small
    // file-size limit; nullptr when it could not be shown.
    Tfocus* showGrownDoc(const std::string& id) {
        if (docOpenCode(windows->showDoc(docPath(id), &mainWindow, false)) != 0) return nullptr;
        Tfocus* doc = mainWindow.masterDoc();
        if (!doc) return nullptr;
        for (int i = 0; i < 40; ++i) doc->addObject(new TtestShape());
        doc->markChanged();
        return doc;
    }
};

}  // namespace trevix::testing
