// The text host that answers the text services' questions, and the two adapter objects between the
// program and the services: the host adapter through which the services reach a host, and the
// services adapter through which the program calls them. Both are reference-counted objects whose
// counts change atomically, since the services take and drop references from their own calls.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/textObjectModel.h"

namespace trevix {

using platform::TcharFormatW;
using platform::TcontinueCallback;
using platform::Thandle;
using platform::THresult;
using platform::TparaFormat2;
using platform::TwinPoint;
using platform::TwinRect;
using platform::TwinSize;

// The host's answers, one virtual method per host question in the host interfaces' order. The base
// answers as a host without a window: no drawing context, no caret, no scroll bars, no formats.
class TTextHostImpl {
public:
    virtual ~TTextHostImpl() = default;
    virtual Thandle TxGetDC();
    virtual int32_t TxReleaseDC(Thandle dc);
    virtual int32_t TxShowScrollBar(int32_t bar, int32_t show);
    virtual int32_t TxEnableScrollBar(int32_t flags, int32_t arrows);
    virtual int32_t TxSetScrollRange(int32_t bar, int32_t minPos, int32_t maxPos, int32_t redraw);
    virtual int32_t TxSetScrollPos(int32_t bar, int32_t pos, int32_t redraw);
    virtual void TxInvalidateRect(const TwinRect* rect, int32_t mode);
    virtual void TxViewChange(int32_t update);
    virtual int32_t TxCreateCaret(Thandle bitmap, int32_t width, int32_t height);
    virtual int32_t TxShowCaret(int32_t show);
    virtual int32_t TxSetCaretPos(int32_t x, int32_t y);
    virtual int32_t TxSetTimer(uint32_t id, uint32_t timeout);
    virtual void TxKillTimer(uint32_t id);
    virtual void TxScrollWindowEx(int32_t dx, int32_t dy, const TwinRect* scroll, const TwinRect* clip, Thandle updateRegion, TwinRect* update, uint32_t flags);
    virtual void TxSetCapture(int32_t capture);
    virtual void TxSetFocus();
    virtual void TxSetCursor(Thandle cursor, int32_t text);
    virtual int32_t TxScreenToClient(TwinPoint* point);
    virtual int32_t TxClientToScreen(TwinPoint* point);
    virtual THresult TxActivate(int32_t* oldState);
    virtual THresult TxDeactivate(int32_t newState);
    virtual THresult TxGetClientRect(TwinRect* rect);
    virtual THresult TxGetViewInset(TwinRect* rect);
    virtual THresult TxGetCharFormat(const TcharFormatW** format);
    virtual THresult TxGetParaFormat(const TparaFormat2** format);
    virtual uint32_t TxGetSysColor(int32_t index);
    virtual THresult TxGetBackStyle(int32_t* style);
    virtual THresult TxGetMaxLength(uint32_t* length);
    virtual THresult TxGetScrollBars(uint32_t* scrollBars);
    virtual THresult TxGetPasswordChar(char16_t* ch);
    virtual THresult TxGetAcceleratorPos(int32_t* cp);
    virtual THresult TxGetExtent(TwinSize* extent);
    virtual THresult OnTxCharFormatChange(const TcharFormatW* format);
    virtual THresult OnTxParaFormatChange(const TparaFormat2* format);
    virtual THresult TxGetPropertyBits(uint32_t mask, uint32_t* bits);
    virtual THresult TxNotify(uint32_t notification, void* data);
    virtual Thandle TxImmGetContext();
    virtual void TxImmReleaseContext(Thandle context);
    virtual THresult TxGetSelectionBarWidth(int32_t* width);
    virtual int32_t TxIsDoubleClickPending();
    virtual THresult TxGetWindow(Thandle* window);
    virtual THresult TxSetForegroundWindow();
    virtual Thandle TxGetPalette();
    virtual THresult TxGetEastAsianFlags(int32_t* flags);
    virtual Thandle TxSetCursor2(Thandle cursor, int32_t text);
    virtual void TxFreeTextServicesNotification();
    virtual THresult TxGetEditStyle(uint32_t item, uint32_t* data);
    virtual THresult TxGetWindowStyles(uint32_t* style, uint32_t* exStyle);
    virtual THresult TxShowDropCaret(int32_t show, Thandle dc, const TwinRect* rect);
    virtual THresult TxDestroyCaret();
    virtual THresult TxGetHorzExtent(int32_t* extent);
    // The colour of a system colour index, 0x00BBGGRR.
    static uint32_t systemColor(int32_t index);
};

// The host adapter: the services reach the host object through it. It owns the host until
// detachTextHost; the last release frees the host (while owned) and the adapter.
class TiTextHostRec final : public platform::ITextHost2 {
public:
    explicit TiTextHostRec(TTextHostImpl* host) : host(host) {}
    // The same answers for a null adapter as for a live one gone: E_NOINTERFACE, -1 and 0.
    static THresult queryInterfaceOf(TiTextHostRec* self, const platform::Tguid& iid, void** object);
    static uint32_t addRefOf(TiTextHostRec* self);
    static uint32_t releaseOf(TiTextHostRec* self);
    THresult queryInterface(const platform::Tguid& iid, void** object) override {
        return queryInterfaceOf(this, iid, object);
    }
    uint32_t addRef() override { return addRefOf(this); }
    uint32_t release() override { return releaseOf(this); }
    Thandle TxGetDC() override { return host->TxGetDC(); }
    int32_t TxReleaseDC(Thandle dc) override { return host->TxReleaseDC(dc); }
    int32_t TxShowScrollBar(int32_t bar, int32_t show) override { return host->TxShowScrollBar(bar, show); }
    int32_t TxEnableScrollBar(int32_t flags, int32_t arrows) override { return host->TxEnableScrollBar(flags, arrows); }
    int32_t TxSetScrollRange(int32_t bar, int32_t minPos, int32_t maxPos, int32_t redraw) override { return host->TxSetScrollRange(bar, minPos, maxPos, redraw); }
    int32_t TxSetScrollPos(int32_t bar, int32_t pos, int32_t redraw) override { return host->TxSetScrollPos(bar, pos, redraw); }
    void TxInvalidateRect(const TwinRect* rect, int32_t mode) override { host->TxInvalidateRect(rect, mode); }
    void TxViewChange(int32_t update) override { host->TxViewChange(update); }
    int32_t TxCreateCaret(Thandle bitmap, int32_t width, int32_t height) override { return host->TxCreateCaret(bitmap, width, height); }
    int32_t TxShowCaret(int32_t show) override { return host->TxShowCaret(show); }
    int32_t TxSetCaretPos(int32_t x, int32_t y) override { return host->TxSetCaretPos(x, y); }
    int32_t TxSetTimer(uint32_t id, uint32_t timeout) override { return host->TxSetTimer(id, timeout); }
    void TxKillTimer(uint32_t id) override { host->TxKillTimer(id); }
    void TxScrollWindowEx(int32_t dx, int32_t dy, const TwinRect* scroll, const TwinRect* clip, Thandle updateRegion, TwinRect* update, uint32_t flags) override { host->TxScrollWindowEx(dx, dy, scroll, clip, updateRegion, update, flags); }
    void TxSetCapture(int32_t capture) override { host->TxSetCapture(capture); }
    void TxSetFocus() override { host->TxSetFocus(); }
    void TxSetCursor(Thandle cursor, int32_t text) override { host->TxSetCursor(cursor, text); }
    int32_t TxScreenToClient(TwinPoint* point) override { return host->TxScreenToClient(point); }
    int32_t TxClientToScreen(TwinPoint* point) override { return host->TxClientToScreen(point); }
    THresult TxActivate(int32_t* oldState) override { return host->TxActivate(oldState); }
    THresult TxDeactivate(int32_t newState) override { return host->TxDeactivate(newState); }
    THresult TxGetClientRect(TwinRect* rect) override { return host->TxGetClientRect(rect); }
    THresult TxGetViewInset(TwinRect* rect) override { return host->TxGetViewInset(rect); }
    THresult TxGetCharFormat(const TcharFormatW** format) override { return host->TxGetCharFormat(format); }
    THresult TxGetParaFormat(const TparaFormat2** format) override { return host->TxGetParaFormat(format); }
    uint32_t TxGetSysColor(int32_t index) override { return host->TxGetSysColor(index); }
    THresult TxGetBackStyle(int32_t* style) override { return host->TxGetBackStyle(style); }
    THresult TxGetMaxLength(uint32_t* length) override { return host->TxGetMaxLength(length); }
    THresult TxGetScrollBars(uint32_t* scrollBars) override { return host->TxGetScrollBars(scrollBars); }
    THresult TxGetPasswordChar(char16_t* ch) override { return host->TxGetPasswordChar(ch); }
    THresult TxGetAcceleratorPos(int32_t* cp) override { return host->TxGetAcceleratorPos(cp); }
    THresult TxGetExtent(TwinSize* extent) override { return host->TxGetExtent(extent); }
    THresult OnTxCharFormatChange(const TcharFormatW* format) override { return host->OnTxCharFormatChange(format); }
    THresult OnTxParaFormatChange(const TparaFormat2* format) override { return host->OnTxParaFormatChange(format); }
    THresult TxGetPropertyBits(uint32_t mask, uint32_t* bits) override { return host->TxGetPropertyBits(mask, bits); }
    THresult TxNotify(uint32_t notification, void* data) override { return host->TxNotify(notification, data); }
    Thandle TxImmGetContext() override { return host->TxImmGetContext(); }
    void TxImmReleaseContext(Thandle context) override { host->TxImmReleaseContext(context); }
    THresult TxGetSelectionBarWidth(int32_t* width) override { return host->TxGetSelectionBarWidth(width); }
    int32_t TxIsDoubleClickPending() override { return host->TxIsDoubleClickPending(); }
    THresult TxGetWindow(Thandle* window) override { return host->TxGetWindow(window); }
    THresult TxSetForegroundWindow() override { return host->TxSetForegroundWindow(); }
    Thandle TxGetPalette() override { return host->TxGetPalette(); }
    THresult TxGetEastAsianFlags(int32_t* flags) override { return host->TxGetEastAsianFlags(flags); }
    Thandle TxSetCursor2(Thandle cursor, int32_t text) override { return host->TxSetCursor2(cursor, text); }
    void TxFreeTextServicesNotification() override { host->TxFreeTextServicesNotification(); }
    THresult TxGetEditStyle(uint32_t item, uint32_t* data) override { return host->TxGetEditStyle(item, data); }
    THresult TxGetWindowStyles(uint32_t* style, uint32_t* exStyle) override { return host->TxGetWindowStyles(style, exStyle); }
    THresult TxShowDropCaret(int32_t show, Thandle dc, const TwinRect* rect) override { return host->TxShowDropCaret(show, dc, rect); }
    THresult TxDestroyCaret() override { return host->TxDestroyCaret(); }
    THresult TxGetHorzExtent(int32_t* extent) override { return host->TxGetHorzExtent(extent); }

    std::atomic<int32_t> refCount{1};
    TTextHostImpl* host;
    uint8_t ownsHost = 1;

private:
    ~TiTextHostRec() = default;
};

// The services adapter: holds the reference to the services it wraps. Its count follows the
// wrapped object's; when either reaches 0 the adapter lets the wrapped object go and frees itself.
class TiTextServicesRec final : public platform::ITextServices2 {
public:
    explicit TiTextServicesRec(platform::ITextServices2* wrapped) : wrapped(wrapped) {}
    static THresult queryInterfaceOf(TiTextServicesRec* self, const platform::Tguid& iid, void** object);
    static uint32_t addRefOf(TiTextServicesRec* self);
    static uint32_t releaseOf(TiTextServicesRec* self);
    THresult queryInterface(const platform::Tguid& iid, void** object) override {
        return queryInterfaceOf(this, iid, object);
    }
    uint32_t addRef() override { return addRefOf(this); }
    uint32_t release() override { return releaseOf(this); }
    THresult TxSendMessage(uint32_t msg, uintptr_t wparam, intptr_t lparam, intptr_t* result) override { return wrapped->TxSendMessage(msg, wparam, lparam, result); }
    THresult TxDraw(uint32_t aspect, int32_t index, void* aspectData, void* targetDevice, Thandle draw, Thandle target, const TwinRect* bounds, const TwinRect* windowBounds, TwinRect* update, TcontinueCallback cont, uint32_t contData, int32_t viewId) override { return wrapped->TxDraw(aspect, index, aspectData, targetDevice, draw, target, bounds, windowBounds, update, cont, contData, viewId); }
    THresult TxGetHScroll(int32_t* min, int32_t* max, int32_t* pos, int32_t* page, int32_t* enabled) override { return wrapped->TxGetHScroll(min, max, pos, page, enabled); }
    THresult TxGetVScroll(int32_t* min, int32_t* max, int32_t* pos, int32_t* page, int32_t* enabled) override { return wrapped->TxGetVScroll(min, max, pos, page, enabled); }
    THresult OnTxSetCursor(uint32_t aspect, int32_t index, void* aspectData, void* targetDevice, Thandle draw, Thandle target, const TwinRect* client, int32_t x, int32_t y) override { return wrapped->OnTxSetCursor(aspect, index, aspectData, targetDevice, draw, target, client, x, y); }
    THresult TxQueryHitPoint(uint32_t aspect, int32_t index, void* aspectData, void* targetDevice, Thandle draw, Thandle target, const TwinRect* client, int32_t x, int32_t y, uint32_t* hit) override { return wrapped->TxQueryHitPoint(aspect, index, aspectData, targetDevice, draw, target, client, x, y, hit); }
    THresult OnTxInPlaceActivate(const TwinRect* client) override { return wrapped->OnTxInPlaceActivate(client); }
    THresult OnTxInPlaceDeactivate() override { return wrapped->OnTxInPlaceDeactivate(); }
    THresult OnTxUIActivate() override { return wrapped->OnTxUIActivate(); }
    THresult OnTxUIDeactivate() override { return wrapped->OnTxUIDeactivate(); }
    THresult TxGetText(char16_t** text) override { return wrapped->TxGetText(text); }
    THresult TxSetText(const char16_t* text) override { return wrapped->TxSetText(text); }
    THresult TxGetCurTargetX(int32_t* x) override { return wrapped->TxGetCurTargetX(x); }
    THresult TxGetBaseLinePos(int32_t* pos) override { return wrapped->TxGetBaseLinePos(pos); }
    THresult TxGetNaturalSize(uint32_t aspect, Thandle draw, Thandle target, void* targetDevice, uint32_t mode, const TwinSize* extent, int32_t* width, int32_t* height) override { return wrapped->TxGetNaturalSize(aspect, draw, target, targetDevice, mode, extent, width, height); }
    THresult TxGetDropTarget(void** dropTarget) override { return wrapped->TxGetDropTarget(dropTarget); }
    THresult OnTxPropertyBitsChange(uint32_t mask, uint32_t bits) override { return wrapped->OnTxPropertyBitsChange(mask, bits); }
    THresult TxGetCachedSize(uint32_t* width, uint32_t* height) override { return wrapped->TxGetCachedSize(width, height); }
    THresult TxGetNaturalSize2(uint32_t aspect, Thandle draw, Thandle target, void* targetDevice, uint32_t mode, const TwinSize* extent, int32_t* width, int32_t* height, int32_t* ascent) override { return wrapped->TxGetNaturalSize2(aspect, draw, target, targetDevice, mode, extent, width, height, ascent); }
    THresult TxDrawD2D(void* renderTarget, const TwinRect* bounds, TwinRect* update, int32_t viewId) override { return wrapped->TxDrawD2D(renderTarget, bounds, update, viewId); }

    platform::ITextServices2* wrapped;
    std::atomic<int32_t> refCount{1};

private:
    ~TiTextServicesRec() = default;
};

// A new host adapter (count 1, owning the host) in adapter.
void wrapTextHost(TTextHostImpl* host, platform::ITextHost2*& adapter);
// Frees the host now, then lets go of the caller's reference; the adapter never frees it again.
void detachTextHost(platform::ITextHost2*& adapter);
// Puts a services adapter in place of the services; the reference passes to the adapter.
void wrapTextServices(platform::ITextServices2*& services);

}  // namespace trevix
