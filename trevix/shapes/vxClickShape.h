// The signal handling that the knots and the ruler share. A TclickShape's body is pressed with the
// left button and selected when the button comes up; the right button shows the shape menu. A
// TbarShape is such a shape laid along a bar from p1 to p2 that its box handles resize.
#pragma once

#include <cstdint>
#include <memory>

#include "trevix/model/vx2obj.h"

namespace trevix {

class TfaceStyle;
class TobjPopup;

class TclickShape : public T2obj {
public:
    // The modes of the pressed and of the selected body.
    TclickShape(int16_t pressedMode, int16_t selectedMode);
    ~TclickShape() override;

    // The modes every shape passes through (idle, the menu, moving, over a panel, placing), then
    // the shape's own in actOnOwnMode.
    void u_actOnSignal(TSL& s) override;
    void showMenu() override;
    void showNoteState() override;
    void onIdleSignal() override { onHover(); }
    // Over the body: a move sets the body's cursor, the left button presses it and the right
    // button shows the menu (the note state first when the shape was idle).
    void onHover() override;

    virtual void press() = 0;
    virtual void select() = 0;
    // A colour dropped on the selected shape.
    virtual void dropColor(Tcolor32 color) = 0;

    std::unique_ptr<TobjPopup> popup;  // the menu while it is open

protected:
    static constexpr int16_t modeMenu = 89;

    // The hit code of the body, and the cursor shown over it.
    virtual int32_t bodyHit() const = 0;
    virtual int32_t bodyCursor() const { return bodyHit(); }
    // A command picked in the menu; the common commands in the base.
    virtual void doMenuCommand() { doCommonCmd(); }
    // The pressed body follows the pointer and is selected on release. The selected shape takes
    // dropped colours, what takeSelectedSignal takes, a press on its body and, when
    // deletesByKey, the Delete key; other signals are hovering.
    virtual void actOnOwnMode(TSL& s);
    virtual bool takeSelectedSignal(TSL&) { return false; }
    virtual bool deletesByKey() const { return true; }
    // A signal over the shape that its own parts take before the body (handles); false for none.
    virtual bool hoverParts(TSL&) { return false; }
    // The drop of a colour on a face: the doc is marked changed and the face filled with it.
    void dropFillColor(TfaceStyle& face, Tcolor32 color);

    const int16_t pressedMode;
    const int16_t selectedMode;
};

class TbarShape : public TclickShape {
public:
    TbarShape();
    ~TbarShape() override;

    void moveParts(double dx, double dy) override;
    void press() override;
    void select() override;
    // Box-handle resizing: pressed, dragged to a point (local), released.
    void pressHandle(int32_t handle);
    virtual void dragHandleTo(const TcoP& point) = 0;
    virtual void releaseHandle() = 0;

    TcoP p1;
    TcoP p2;
    TcoRect dragRect;
    int32_t dragHandle = -1;

protected:
    static constexpr int16_t modeResizing = 175;
    static constexpr int16_t modeSelected = 464;
    static constexpr int16_t modePressed = 465;

    void actOnOwnMode(TSL& s) override;
    // A press on a box handle starts resizing.
    bool takeSelectedSignal(TSL& s) override;
    bool hoverParts(TSL& s) override;
    // The rectangle that resizing starts from.
    virtual TcoRect dragStartRect() const = 0;
    void readEnds(TvxFile& f);
    void writeEnds(TvxFile& f);
};

}  // namespace trevix
