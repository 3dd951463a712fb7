// TfocViewSL: the signal of a doc view. It carries the user's input to the object in charge and
// back: dispatch runs the receiver's u_actOnSignal, hands the repaint flags of a nested doc to
// the doc the view shows and repaints, then runs the callback the object left; it zooms through
// its view and steps through the system's history ("Go into Past", "Go into Future").
#pragma once

#include <cstdint>
#include <string>

#include "trevix/canvas/vxSignal.h"

namespace trevix {

class TCSystem;

// What the signal asks of its view.
class TviewSignalHost {
public:
    virtual ~TviewSignalHost() = default;
    virtual TCSystem* shownSystem() const = 0;
    virtual double viewZoom() const = 0;
    virtual double setViewZoom(double z) = 0;
    // The repaint flags of another container go to the shown one.
    virtual void takeRepaintFlagsFrom(TCSystem& container) = 0;
    // After a dispatch: the view repaints, and its partner view when its objects changed.
    virtual void repaintAfterDispatch() = 0;
    // The history's window of this view (nullptr: none).
    virtual TObject* historyView() { return nullptr; }
    // All windows refresh after a history step.
    virtual void refreshAllWindows() {}
};

// The history controls a view updates: enabled state and hint.
struct ThistoryButtonState {
    bool enabled = false;
    std::string hint;
};

class TfocViewSL : public TSL {
public:
    TfocViewSL(TObject* owner, TviewSignalHost* host);
    ~TfocViewSL() override;

    TviewSignalHost* host() const { return host_; }

    // ---- TSL
    double zoom() override;
    double setZoom(double factor) override;
    bool undo() override { return goIntoPast(); }
    bool redo() override { return goIntoFuture(); }
    void send() override { dispatch(); }
    TObject* currentContainer() override;

    // ---- the view signal's own operations
    bool goIntoPast();
    bool goIntoFuture();
    // Enabled state and hint ("Go into Past|<caption>") of the two history buttons.
    static ThistoryButtonState pastButtonState();
    static ThistoryButtonState futureButtonState();
    void dispatch();
    // The object in a panel becomes the panel; true when it did (hit code 98).
    bool retargetToPanel();
    // A press or a drag over an object in a panel goes to the panel.
    bool retargetToHolder() override { return retargetToPanel(); }

private:
    // A step back (-1) or forward (1): within the text of a dimension that keeps its steps
    // there, else through the history, with every shown doc saved before a step back.
    bool stepHistory(int32_t direction);
    TviewSignalHost* host_;
};

}  // namespace trevix
