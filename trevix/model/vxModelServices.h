// What the objects of the document model ask of the windows that show them.
//
// The main window and its doc views are built above the model (and with the toolkit). The model
// knows them only through these interfaces: a container answers the window and the doc view
// that show it, and an object's helpers show status texts, set cursors and repaint through
// them. Without a window (a doc that no window shows, or a program without windows) the helpers
// do nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TCSystem;
class TSL;

// A doc window as the objects see it.
class TdocWindow {
public:
    virtual ~TdocWindow() = default;

    // The status bar: a text with a colour (0: the bar's own background) and the id of whoever
    // set it; clearing by id clears only a text that this id set.
    virtual void showStatus(const std::u16string& text, Tcolor32 color, int32_t id) = 0;
    virtual void clearStatus() = 0;
    virtual void clearStatusOf(int32_t id) = 0;
    virtual bool inPrintPreview() const = 0;
    // The step back (direction < 0) or forward (> 0) through the window's history, while the
    // window's button for it is enabled; an empty function otherwise.
    virtual std::function<void(int32_t)> historyStep(int32_t direction) = 0;
};

// A doc view (the canvas control of a window) as the objects see it.
class TdocView {
public:
    virtual ~TdocView() = default;

    virtual TCSystem* shownContainer() const = 0;
    // Moves the pending repaint flags of a container to the one this view shows.
    virtual void takeRepaintFlagsFrom(TCSystem& container) = 0;
    virtual void repaint() = 0;
    virtual void invalidate() = 0;
    virtual TcoRect visibleWorldRect() const = 0;
    // The signal object of the view.
    virtual TSL* viewSignal() = 0;
};

// Sets the screen cursor by its number (0 the default cursor, negative numbers the standard
// shapes, positive ones the program's own). The window layer installs the function that does
// it; until then cursors stay as they are.
void setScreenCursor(int32_t cursor);
// The cursor set last (0 before any).
int32_t screenCursor();
void setScreenCursorHook(std::function<void(int32_t cursor)> hook);

// ---- Services of the system object
// Deleted objects are never freed in place: they go to the system object's deferred-free list,
// which frees them when no code of theirs is on the stack. Without a system object (or before
// its list exists) they wait in a list of the model that freeDeferredObjects empties.
void deferFree(std::unique_ptr<TObject> obj);
void freeDeferredObjects();
// Opens a step of the doc history with a caption (the shown docs are marked changed and
// recorded); a delete step also records the object as deleted. Nothing without a history.
void newHistoryStep(const std::string& caption);
void newDeleteHistoryStep(TObject* obj, const std::string& caption);
// Opens a history step for an edit of obj in place, started by the signal (whose view the step
// keeps the state of); endChangeStep keeps it only when the object's stream image changed
// meanwhile, and answers whether it did.
void beginChangeStep(TObject* obj, const std::string& caption, const TSL& editSignal);
bool endChangeStep(TObject* obj);

// The toolkit's plain message box with the text (through the system object's frame); nothing
// while there is no system object.
void showModelMessage(const std::string& text);

}  // namespace trevix
