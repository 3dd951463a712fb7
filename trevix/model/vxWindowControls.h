// The controls of a doc window that the objects of its shown doc drive: the font controls, the
// "Tick" tool button and the info label. A doc view that has them implements TwindowControls
// beside TfocView; an object reaches them through the view that shows it.
#pragma once

#include <cstdint>
#include <string>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class Tdim;
class TSL;
class TtextPart;
class TvxFont;

class TwindowControls {
public:
    virtual ~TwindowControls() = default;
    // The font controls show the font, or the font of a text part as the view reads it.
    virtual void setPanelFont(const TvxFont& font) = 0;
    virtual void showTextFont(const TtextPart& text) = 0;
    // The "Tick" tool button shows pressed or not.
    virtual void showTickButton(bool down) = 0;
    // Makes the signal a size signal (kind 7) for the size one step above or below the size the
    // font controls show; false when there is no further step.
    virtual bool stepFontSize(TSL& signal, bool up) = 0;
    // A coloured message in the info label.
    virtual void showInfoLabel(Tcolor32 color, const std::u16string& text) = 0;

    // Lets a rubber band start on an object (a drag on a panel's body) and not only on the
    // empty canvas. It is the doc window's: a view asks the window it belongs to.
    bool allowsBandFromObject = false;
    virtual bool bandFromObjectAllowed() const { return allowsBandFromObject; }
};

// The controls of the view that shows the object's doc; nil without one.
TwindowControls* windowControlsOf(const Tdim& obj);

}  // namespace trevix
