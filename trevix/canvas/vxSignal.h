// TSL: the signal that a view (or a rich-text box) fills for every user action and hands to
// the object in charge through its u_actOnSignal. It carries the pointer in device, world and
// local coordinates with the transform between them, a keystroke with the shift state, a kind
// code for commands and style changes with their parameters, the handling object and the
// object under the pointer with the part of it that was hit.
//
// A view keeps one signal for its whole life: each event clears it, fills what the event
// defines and sends it. Receivers may re-target it and send it again, and they see its points
// in their own coordinates by bracketing their work with localizeAT and restoreAT. TSL itself
// sends nothing; the views' signal classes derive from it and send, zoom, undo and redo.
//
// TresultPs is a point list that remembers the transform its points are expressed in.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/objectHooks.h"
#include "trevix/foundation/vxTypes.h"
#include "trevix/geometry/vxPointList.h"

namespace trevix {

class T2AT;

// The window in whose client area a signal's device position lies (the views implement it).
class TsignalWindow {
public:
    virtual ~TsignalWindow() = default;
    virtual TPoint clientToScreen(const TPoint& p) const = 0;
};

class TSL : public TObject {
public:
    // Pointer actions.
    static constexpr uint8_t paNone = 0;
    static constexpr uint8_t paLeftDown = 1;
    static constexpr uint8_t paRightDown = 2;
    static constexpr uint8_t paMiddleDown = 3;
    static constexpr uint8_t paLeftUp = 4;
    static constexpr uint8_t paRightUp = 5;
    static constexpr uint8_t paMiddleUp = 6;
    static constexpr uint8_t paMove = 8;
    // Bits of shiftState.
    static constexpr int32_t ssShift = 1;
    static constexpr int32_t ssAlt = 2;
    static constexpr int32_t ssCtrl = 4;
    static constexpr int32_t ssLeft = 8;
    static constexpr int32_t ssRight = 16;
    static constexpr int32_t ssMiddle = 32;
    // Kinds of the style signals that objects take: a background colour, a colour, a font size,
    // a symbol.
    static constexpr int32_t kindBackground = 5;
    static constexpr int32_t kindColor = 6;
    static constexpr int32_t kindSize = 7;
    static constexpr int32_t kindSymbol = 9;
    // The signal an object in charge gets when it must let go: it goes idle and drops its marks.
    static constexpr int32_t kindReleaseFocus = 339;
    // The Delete key's virtual key code.
    static constexpr int16_t vkDelete = 46;
    // "Nothing" values that clear sets.
    static constexpr int32_t noKind = 33;
    static constexpr int16_t noKey = 1000;
    static constexpr int32_t noHit = 32;

    explicit TSL(TObject* owner);
    ~TSL() override;
    TSL(const TSL&) = delete;
    TSL& operator=(const TSL&) = delete;

    // ---- virtual operations (the views' signal classes give them effect)
    virtual double zoom();
    // The zoom in effect after the change.
    virtual double setZoom(double factor);
    virtual bool undo();
    virtual bool redo();
    // Enables and captions the two menu items of the view.
    virtual void updateUndoItems(TObject* pastItem, TObject* futureItem);
    virtual bool acceptsKind(int32_t kind);
    virtual void send();
    virtual void setWorldPoint(double x, double y);
    virtual TObject* currentContainer();
    virtual bool retargetToHolder();

    // ---- targets and dispatch
    TSL& setTarget(TObject* obj) {
        target = obj;
        return *this;
    }
    // Back to "nothing happened"; the owner, target, callback, font, parameters of the kinds and
    // the pointer positions keep their values.
    void clear();
    // clear, and no callback.
    void reset();

    // ---- senders (each resets, fills and sends, unless said otherwise)
    void sendKind(int32_t k);
    void sendKey(int16_t code);
    void sendFontName(const std::string& name);
    // Fills the font size change without sending.
    void setFontSize(double sizePt, double factor);
    void sendFontSize(double sizePt, double factor);
    void sendBold(uint8_t style);
    void sendItalic(uint8_t style);
    void sendUnderline(uint8_t style, uint8_t underlineKind, Tcolor32 underlineColor);
    void sendLineThrough(uint8_t style, uint8_t lineThroughKind);
    void sendBaselineShift(int16_t shift);
    void sendColor(Tcolor32 c);
    void sendBackground(Tcolor32 c, const std::string& s);
    void sendText(const std::string& s);
    void sendKind13() { sendKind(13); }
    void sendKind15() { sendKind(15); }
    void sendObjectKind8(TObject* obj);
    void sendObjectKind9(TObject* obj);
    void sendFlagKind12(uint8_t value);

    // ---- tests
    bool isKeyDown() const { return keyEvent == 1; }
    bool isKeyUp() const { return keyEvent == 2; }
    // No Shift, Alt or Ctrl held.
    bool noModifierKeys() const { return (shiftState & (ssShift | ssAlt | ssCtrl)) == 0; }
    bool isShiftDown() const { return (shiftState & ssShift) != 0; }
    bool isShiftUp() const { return !isShiftDown(); }
    bool isCtrlDown() const { return (shiftState & ssCtrl) != 0; }
    bool isCtrlUp() const { return !isCtrlDown(); }
    bool anyButtonDown() const { return (shiftState & (ssLeft | ssRight | ssMiddle)) != 0; }
    bool isButtonUp() const { return pointerAction >= paLeftUp && pointerAction <= paMiddleUp; }
    bool isSpace() const { return char1 == 32 || (keyCode == 32 && isCtrlUp()); }
    bool isArrowKey() const { return keyCode >= 37 && keyCode <= 40; }
    bool isCtrlArrowKey() const { return keyCode >= 437 && keyCode <= 440; }
    bool isPlusMinusChar() const { return shiftState == 0 && (char1 == u'+' || char1 == u'-'); }
    // "+" or "-" from the typed character or from the Ctrl key codes of the plus and minus keys;
    // else 0.
    char16_t plusMinusChar() const;
    bool isCtrlShiftPlusMinus() const { return (keyCode == 587 || keyCode == 589) && isShiftDown(); }
    bool isFontChange() const;
    bool containerUnchanged() const { return container == nullptr || container == lastContainer; }
    // The key code a view gives a key pressed with Ctrl (and without Alt): both plus keys give
    // 587 and both minus keys 589.
    static int16_t ctrlKeyCode(int16_t vk);
    // The device position in screen coordinates (to open a dialog at the pointer); the device
    // position itself while the signal has no window.
    void screenPoint(TPoint& point) const;

    // ---- local coordinates
    // Saves the transform and lets obj add its own coordinate mapping, then recomputes the local
    // points.
    void localizeAT(TObject* obj, const TlocalizePurpose& purpose);
    void localizeATFor(TObject* obj, int32_t code);
    // Back to the saved transform (the identity when none is saved).
    void restoreAT();
    void updateLocalPoints();
    TcoP getLocalPoint() const { return local; }
    void setAT(const TM33& matrix);
    // A synthetic pointer position: the identity transform, and both world points at (x, y).
    void setPoint(double x, double y);
    // Puts back the local values that the view computed for the container.
    void restoreSavedLocal();

    // ---- fields
    TObject* owner = nullptr;
    TObject* target = nullptr;
    std::function<void(int32_t userData)> callback;
    int32_t userData = 0;
    int32_t deviceX = 0;
    int32_t deviceY = 0;
    TsignalWindow* window = nullptr;
    TcoP prevWorld;
    TcoP world;
    TcoP worldPixel;  // the world length of one device pixel, twice (hit tolerances)
    TcoP prevLocal;  // prevWorld in the receiving object's local coordinates
    TcoP local;
    TcoP localPixel;  // the first worldPixel length in local coordinates, in both halves
    TcoP localDelta;  // local - prevLocal
    // From the receiving object's local coordinates to world coordinates; created on first use.
    std::unique_ptr<T2AT> at;
    TObject* container = nullptr;
    bool hasSavedLocal = false;
    TcoP savedLocal;
    TcoP savedPrevLocal;
    TcoP savedLocalDelta;
    uint8_t stateFlag = 1;
    TObject* lastContainer = nullptr;
    TObject* hitObject = nullptr;
    int32_t hitCode = noHit;
    int32_t hitCode2 = noHit;
    int32_t hitCode3 = noHit;
    uint8_t pointerAction = paNone;
    int16_t keyCode = noKey;
    int16_t char1 = 0;
    int16_t char2 = 0;
    uint8_t keyEvent = 0;  // 0 none, 1 pressed, 2 released
    int32_t shiftState = 0;
    int32_t kind = noKind;
    int32_t subKind = noKind;
    int32_t auxKind = noKind;
    uint8_t byteParam = 0;
    // Set by the object a menu command reached when none of its handlers takes the command; the
    // sender of a menu command clears it first.
    bool commandFellThrough = false;
    uint8_t flagParam = 0;
    double sizeFactor = 0;
    std::string text;
    TObject* object = nullptr;
    std::unique_ptr<TvxFont> font;
    Tcolor32 color = 0;

private:
    T2AT& ensureAT();
};

// A point list with the transform its points are given in.
class TresultPs : public TPs {
public:
    TresultPs();
    ~TresultPs() override;

    // The base's copies; into another TresultPs the transform's matrix goes along.
    void copyTo(TPs& other) const;
    void copyFirstTo(TPs& other, int32_t n) const;
    // Saves the transform and adds a translation.
    void pushTranslate(double dx, double dy);
    void popTranslate();

    std::unique_ptr<T2AT> at;
    bool translated = false;
};

}  // namespace trevix
