// The interfaces through which the program and the text-services library talk: the host that the
// library asks about its surroundings, the services that draw and measure, and the parts of the
// text object model (document, range, font, paragraph) that the math painter uses. The library and
// the program agree on the order of the methods; handles of drawing contexts and windows are
// opaque pointers (a drawing context is the program's DeviceContext).
#pragma once

#include <cstdint>

#include "platform/textServices.h"

namespace platform {

inline constexpr THresult eNotImpl = static_cast<THresult>(0x80004001u);
inline constexpr THresult eNoInterface = static_cast<THresult>(0x80004002u);

using Thandle = void*;  // a drawing context, window, bitmap, cursor or input context

struct TwinRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};
struct TwinPoint {
    int32_t x = 0, y = 0;
};
struct TwinSize {
    int32_t cx = 0, cy = 0;
};

// The default character format of a host: 92 bytes.
struct TcharFormatW {
    uint32_t cbSize = 92;
    uint32_t dwMask = 0;
    uint32_t dwEffects = 0;
    int32_t yHeight = 0;
    int32_t yOffset = 0;
    uint32_t crTextColor = 0;
    uint8_t bCharSet = 0;
    uint8_t bPitchAndFamily = 0;
    char16_t szFaceName[32] = {};
    uint8_t pad[2] = {};
};
static_assert(sizeof(TcharFormatW) == 92);

// The default paragraph format of a host: the 156 bytes that every paragraph format begins with.
struct TparaFormat2 {
    uint32_t cbSize = 156;
    uint32_t dwMask = 0;
    uint16_t wNumbering = 0;
    uint16_t wEffects = 0;
    int32_t dxStartIndent = 0;
    int32_t dxRightIndent = 0;
    int32_t dxOffset = 0;
    uint16_t wAlignment = 0;
    int16_t cTabCount = 0;
    int32_t rgxTabs[32] = {};
};
static_assert(sizeof(TparaFormat2) == 156);

// ---- the host: what the services ask of their surroundings --------------------------------------

class ITextHost : public TunknownLike {
public:
    virtual Thandle TxGetDC() = 0;
    virtual int32_t TxReleaseDC(Thandle dc) = 0;
    virtual int32_t TxShowScrollBar(int32_t bar, int32_t show) = 0;
    virtual int32_t TxEnableScrollBar(int32_t flags, int32_t arrows) = 0;
    virtual int32_t TxSetScrollRange(int32_t bar, int32_t minPos, int32_t maxPos, int32_t redraw) = 0;
    virtual int32_t TxSetScrollPos(int32_t bar, int32_t pos, int32_t redraw) = 0;
    virtual void TxInvalidateRect(const TwinRect* rect, int32_t mode) = 0;
    virtual void TxViewChange(int32_t update) = 0;
    virtual int32_t TxCreateCaret(Thandle bitmap, int32_t width, int32_t height) = 0;
    virtual int32_t TxShowCaret(int32_t show) = 0;
    virtual int32_t TxSetCaretPos(int32_t x, int32_t y) = 0;
    virtual int32_t TxSetTimer(uint32_t id, uint32_t timeout) = 0;
    virtual void TxKillTimer(uint32_t id) = 0;
    virtual void TxScrollWindowEx(int32_t dx, int32_t dy, const TwinRect* scroll, const TwinRect* clip,
                                  Thandle updateRegion, TwinRect* update, uint32_t flags) = 0;
    virtual void TxSetCapture(int32_t capture) = 0;
    virtual void TxSetFocus() = 0;
    virtual void TxSetCursor(Thandle cursor, int32_t text) = 0;
    virtual int32_t TxScreenToClient(TwinPoint* point) = 0;
    virtual int32_t TxClientToScreen(TwinPoint* point) = 0;
    virtual THresult TxActivate(int32_t* oldState) = 0;
    virtual THresult TxDeactivate(int32_t newState) = 0;
    virtual THresult TxGetClientRect(TwinRect* rect) = 0;
    virtual THresult TxGetViewInset(TwinRect* rect) = 0;
    virtual THresult TxGetCharFormat(const TcharFormatW** format) = 0;
    virtual THresult TxGetParaFormat(const TparaFormat2** format) = 0;
    virtual uint32_t TxGetSysColor(int32_t index) = 0;
    virtual THresult TxGetBackStyle(int32_t* style) = 0;
    virtual THresult TxGetMaxLength(uint32_t* length) = 0;
    virtual THresult TxGetScrollBars(uint32_t* scrollBars) = 0;
    virtual THresult TxGetPasswordChar(char16_t* ch) = 0;
    virtual THresult TxGetAcceleratorPos(int32_t* cp) = 0;
    virtual THresult TxGetExtent(TwinSize* extent) = 0;
    virtual THresult OnTxCharFormatChange(const TcharFormatW* format) = 0;
    virtual THresult OnTxParaFormatChange(const TparaFormat2* format) = 0;
    virtual THresult TxGetPropertyBits(uint32_t mask, uint32_t* bits) = 0;
    virtual THresult TxNotify(uint32_t notification, void* data) = 0;
    virtual Thandle TxImmGetContext() = 0;
    virtual void TxImmReleaseContext(Thandle context) = 0;
    virtual THresult TxGetSelectionBarWidth(int32_t* width) = 0;

protected:
    ~ITextHost() = default;
};

class ITextHost2 : public ITextHost {
public:
    virtual int32_t TxIsDoubleClickPending() = 0;
    virtual THresult TxGetWindow(Thandle* window) = 0;
    virtual THresult TxSetForegroundWindow() = 0;
    virtual Thandle TxGetPalette() = 0;
    virtual THresult TxGetEastAsianFlags(int32_t* flags) = 0;
    virtual Thandle TxSetCursor2(Thandle cursor, int32_t text) = 0;
    virtual void TxFreeTextServicesNotification() = 0;
    virtual THresult TxGetEditStyle(uint32_t item, uint32_t* data) = 0;
    virtual THresult TxGetWindowStyles(uint32_t* style, uint32_t* exStyle) = 0;
    virtual THresult TxShowDropCaret(int32_t show, Thandle dc, const TwinRect* rect) = 0;
    virtual THresult TxDestroyCaret() = 0;
    virtual THresult TxGetHorzExtent(int32_t* extent) = 0;

protected:
    ~ITextHost2() = default;
};

// ---- the services ----------------------------------------------------------------------------

using TcontinueCallback = int32_t (*)(uint32_t);

class ITextServices : public TunknownLike {
public:
    virtual THresult TxSendMessage(uint32_t msg, uintptr_t wparam, intptr_t lparam, intptr_t* result) = 0;
    virtual THresult TxDraw(uint32_t aspect, int32_t index, void* aspectData, void* targetDevice, Thandle draw,
                            Thandle target, const TwinRect* bounds, const TwinRect* windowBounds,
                            TwinRect* update, TcontinueCallback cont, uint32_t contData, int32_t viewId) = 0;
    virtual THresult TxGetHScroll(int32_t* min, int32_t* max, int32_t* pos, int32_t* page, int32_t* enabled) = 0;
    virtual THresult TxGetVScroll(int32_t* min, int32_t* max, int32_t* pos, int32_t* page, int32_t* enabled) = 0;
    virtual THresult OnTxSetCursor(uint32_t aspect, int32_t index, void* aspectData, void* targetDevice,
                                   Thandle draw, Thandle target, const TwinRect* client, int32_t x, int32_t y) = 0;
    virtual THresult TxQueryHitPoint(uint32_t aspect, int32_t index, void* aspectData, void* targetDevice,
                                     Thandle draw, Thandle target, const TwinRect* client, int32_t x, int32_t y,
                                     uint32_t* hit) = 0;
    virtual THresult OnTxInPlaceActivate(const TwinRect* client) = 0;
    virtual THresult OnTxInPlaceDeactivate() = 0;
    virtual THresult OnTxUIActivate() = 0;
    virtual THresult OnTxUIDeactivate() = 0;
    virtual THresult TxGetText(char16_t** text) = 0;
    virtual THresult TxSetText(const char16_t* text) = 0;
    virtual THresult TxGetCurTargetX(int32_t* x) = 0;
    virtual THresult TxGetBaseLinePos(int32_t* pos) = 0;
    virtual THresult TxGetNaturalSize(uint32_t aspect, Thandle draw, Thandle target, void* targetDevice,
                                      uint32_t mode, const TwinSize* extent, int32_t* width, int32_t* height) = 0;
    virtual THresult TxGetDropTarget(void** dropTarget) = 0;
    virtual THresult OnTxPropertyBitsChange(uint32_t mask, uint32_t bits) = 0;
    virtual THresult TxGetCachedSize(uint32_t* width, uint32_t* height) = 0;

protected:
    ~ITextServices() = default;
};

class ITextServices2 : public ITextServices {
public:
    virtual THresult TxGetNaturalSize2(uint32_t aspect, Thandle draw, Thandle target, void* targetDevice,
                                       uint32_t mode, const TwinSize* extent, int32_t* width, int32_t* height,
                                       int32_t* ascent) = 0;
    virtual THresult TxDrawD2D(void* renderTarget, const TwinRect* bounds, TwinRect* update, int32_t viewId) = 0;

protected:
    ~ITextServices2() = default;
};

// ---- the text object model, as far as the painter uses it --------------------------------------

class ITextFont2 : public TunknownLike {
public:
    virtual THresult GetMathZone(int32_t* value) = 0;
    virtual THresult SetMathZone(int32_t value) = 0;
    virtual THresult SetCharRep(int32_t value) = 0;
    virtual THresult SetEffects(int32_t value, int32_t mask) = 0;
    virtual THresult SetItalic(int32_t value) = 0;

protected:
    ~ITextFont2() = default;
};

class ITextPara2 : public TunknownLike {
public:
    virtual THresult SetAlignment(int32_t value) = 0;
    virtual THresult SetProperty(int32_t type, int32_t value) = 0;

protected:
    ~ITextPara2() = default;
};

class ITextRange2 : public TunknownLike {
public:
    virtual THresult GetEnd(int32_t* end) = 0;
    virtual THresult Expand(int32_t unit, int32_t* delta) = 0;
    virtual THresult Move(int32_t unit, int32_t count, int32_t* delta) = 0;
    virtual THresult SetText(const char16_t* text) = 0;
    virtual THresult SetText2(int32_t flags, const char16_t* text) = 0;
    // The text comes back in a buffer that the caller frees with freeTextBuffer.
    virtual THresult GetText2(int32_t flags, char16_t** text) = 0;
    virtual THresult BuildUpMath(int32_t flags) = 0;
    virtual THresult GetFont2(ITextFont2** font) = 0;
    virtual THresult GetPara2(ITextPara2** para) = 0;
    virtual void freeTextBuffer(char16_t* text) = 0;

protected:
    ~ITextRange2() = default;
};

class ITextDocument2 : public TunknownLike {
public:
    virtual THresult New() = 0;
    virtual THresult Range2(int32_t first, int32_t last, ITextRange2** range) = 0;
    virtual THresult GetMathProperties(int32_t* options) = 0;
    virtual THresult SetMathProperties(int32_t options, int32_t mask) = 0;
    virtual THresult GetStrings(TunknownLike** strings) = 0;
    // Document properties by number (128: the math build-up options).
    virtual THresult GetProperty(int32_t type, int32_t* value) = 0;
    virtual THresult SetProperty(int32_t type, int32_t value) = 0;

protected:
    ~ITextDocument2() = default;
};

}  // namespace platform
