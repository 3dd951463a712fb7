// The dialog that runs a long library operation (a rebuild of the documents index, a check of all
// docs) and shows its progress: three lines of text, a progress bar, a Start button that runs the
// operation, a stop button that asks the running operation to stop, and a Close button that the
// operation shows when it is done.
//
// The operation runs on the GUI thread inside the Start handler; it writes its texts, moves the
// bar and lets the toolkit handle pending events now and then. Every text and every move of the bar is also written to the log as a line
// of its own, so that a run without a screen can be followed there.
//
// This base is the dialog without a toolkit: nobody can press Start, so showModal runs the
// operation at once. The toolkit's frame makes the real dialog (vxAppFrame.h); the UI kit
// installs it at start-up.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace trevix {

class TvxLongActionDlg {
public:
    virtual ~TvxLongActionDlg() = default;

    // The operation; Start runs it once.
    std::function<void(TvxLongActionDlg& dialog)> onStart;
    // Where progress reports that callers route through the dialog go (see progress).
    std::function<void(TvxLongActionDlg& dialog, int64_t value1, int64_t value2)> onProgress;
    // Set by the stop button; the operation decides when to honour it.
    bool cancelRequested = false;
    // Hands a progress report, with the dialog, to onProgress when one is set.
    void progress(int64_t value1, int64_t value2) {
        if (onProgress) onProgress(*this, value1, value2);
    }

    // Lines 1 to 3; other numbers are ignored.
    void setText(int32_t line, const std::string& text);
    const std::string& text(int32_t line) const;
    void setBarMax(int32_t max);
    void setBarPosition(int32_t position);
    void setBarVisible(bool visible);
    int32_t barMax() const { return barMax_; }
    int32_t barPosition() const { return barPosition_; }
    bool barVisible() const { return barVisible_; }
    // The operation is done: the Close button appears.
    void showCloseButton();
    bool closeButtonShown() const { return closeShown_; }
    // The button that asks the running operation to stop; hidden until the operation shows it.
    void setStopButtonVisible(bool visible);
    bool stopButtonShown() const { return stopShown_; }
    // With Start disabled before showing, the dialog starts the operation by itself shortly
    // after it is shown.
    void setStartEnabled(bool enabled);
    bool startEnabled() const { return startEnabled_; }

    // Runs the operation unless it ran already or there is none.
    void start();
    bool started() const { return started_; }

    // Shows the dialog modally until it is closed.
    virtual void showModal() { start(); }
    // Lets the toolkit handle the events that wait.
    virtual void processMessages() {}

protected:
    // The toolkit's dialog shows the changes.
    virtual void textChanged(int32_t line) { (void)line; }
    virtual void barChanged() {}
    virtual void buttonsChanged() {}

private:
    std::array<std::string, 3> texts_;
    int32_t barMax_ = 100;
    int32_t barPosition_ = 0;
    bool barVisible_ = true;
    bool closeShown_ = false;
    bool stopShown_ = false;
    bool startEnabled_ = true;
    bool started_ = false;
};

}  // namespace trevix
