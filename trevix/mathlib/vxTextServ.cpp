#include "trevix/mathlib/vxTextServ.h"

namespace trevix {

uint32_t TTextHostImpl::systemColor(int32_t index) {
    // The light scheme, 0x00BBGGRR.
    switch (index) {
    case 5:   // window
    case 14:  // highlighted text
        return 0xFFFFFFu;
    case 6:   // window frame
    case 7:   // menu text
    case 8:   // window text
    case 18:  // button text
        return 0x000000u;
    case 13:  // highlight
        return 0xD77800u;
    case 17:  // grey text
        return 0x6D6D6Du;
    default:  // faces and backgrounds
        return 0xF0F0F0u;
    }
}

Thandle TTextHostImpl::TxGetDC() {
    return {};
}

int32_t TTextHostImpl::TxReleaseDC(Thandle) {
    return {};
}

int32_t TTextHostImpl::TxShowScrollBar(int32_t, int32_t) {
    return {};
}

int32_t TTextHostImpl::TxEnableScrollBar(int32_t, int32_t) {
    return {};
}

int32_t TTextHostImpl::TxSetScrollRange(int32_t, int32_t, int32_t, int32_t) {
    return {};
}

int32_t TTextHostImpl::TxSetScrollPos(int32_t, int32_t, int32_t) {
    return {};
}

void TTextHostImpl::TxInvalidateRect(const TwinRect*, int32_t) {}

void TTextHostImpl::TxViewChange(int32_t) {}

int32_t TTextHostImpl::TxCreateCaret(Thandle, int32_t, int32_t) {
    return {};
}

int32_t TTextHostImpl::TxShowCaret(int32_t) {
    return {};
}

int32_t TTextHostImpl::TxSetCaretPos(int32_t, int32_t) {
    return {};
}

int32_t TTextHostImpl::TxSetTimer(uint32_t, uint32_t) {
    return {};
}

void TTextHostImpl::TxKillTimer(uint32_t) {}

void TTextHostImpl::TxScrollWindowEx(int32_t, int32_t, const TwinRect*, const TwinRect*, Thandle, TwinRect*, uint32_t) {}

void TTextHostImpl::TxSetCapture(int32_t) {}

void TTextHostImpl::TxSetFocus() {}

void TTextHostImpl::TxSetCursor(Thandle, int32_t) {}

int32_t TTextHostImpl::TxScreenToClient(TwinPoint*) {
    return {};
}

int32_t TTextHostImpl::TxClientToScreen(TwinPoint*) {
    return {};
}

THresult TTextHostImpl::TxActivate(int32_t*) {
    return platform::eFail;
}

THresult TTextHostImpl::TxDeactivate(int32_t) {
    return platform::eFail;
}

THresult TTextHostImpl::TxGetClientRect(TwinRect*) {
    return platform::eFail;
}

THresult TTextHostImpl::TxGetViewInset(TwinRect* rect) {
    if (rect) *rect = platform::TwinRect{};
    return platform::sOk;
}

THresult TTextHostImpl::TxGetCharFormat(const TcharFormatW**) {
    return platform::eNotImpl;
}

THresult TTextHostImpl::TxGetParaFormat(const TparaFormat2**) {
    return platform::eNotImpl;
}

uint32_t TTextHostImpl::TxGetSysColor(int32_t index) {
    return systemColor(index);
}

THresult TTextHostImpl::TxGetBackStyle(int32_t* style) {
    if (style) *style = 0;
    return platform::sOk;
}

THresult TTextHostImpl::TxGetMaxLength(uint32_t* length) {
    if (length) *length = 0xFFFFFFFFu;
    return platform::sOk;
}

THresult TTextHostImpl::TxGetScrollBars(uint32_t* scrollBars) {
    if (scrollBars) *scrollBars = 0;
    return platform::sOk;
}

THresult TTextHostImpl::TxGetPasswordChar(char16_t*) {
    return platform::sFalse;
}

THresult TTextHostImpl::TxGetAcceleratorPos(int32_t* cp) {
    if (cp) *cp = -1;
    return platform::sOk;
}

THresult TTextHostImpl::TxGetExtent(TwinSize*) {
    return platform::eNotImpl;
}

THresult TTextHostImpl::OnTxCharFormatChange(const TcharFormatW*) {
    return platform::eFail;
}

THresult TTextHostImpl::OnTxParaFormatChange(const TparaFormat2*) {
    return platform::eFail;
}

THresult TTextHostImpl::TxGetPropertyBits(uint32_t, uint32_t*) {
    return platform::sOk;
}

THresult TTextHostImpl::TxNotify(uint32_t, void*) {
    return platform::sFalse;
}

Thandle TTextHostImpl::TxImmGetContext() {
    return {};
}

void TTextHostImpl::TxImmReleaseContext(Thandle) {}

THresult TTextHostImpl::TxGetSelectionBarWidth(int32_t* width) {
    if (width) *width = 0;
    return platform::sOk;
}

int32_t TTextHostImpl::TxIsDoubleClickPending() {
    return {};
}

THresult TTextHostImpl::TxGetWindow(Thandle*) {
    return platform::eNotImpl;
}

THresult TTextHostImpl::TxSetForegroundWindow() {
    return platform::eNotImpl;
}

Thandle TTextHostImpl::TxGetPalette() {
    return {};
}

THresult TTextHostImpl::TxGetEastAsianFlags(int32_t*) {
    return platform::eNotImpl;
}

Thandle TTextHostImpl::TxSetCursor2(Thandle, int32_t) {
    return {};
}

void TTextHostImpl::TxFreeTextServicesNotification() {}

THresult TTextHostImpl::TxGetEditStyle(uint32_t, uint32_t*) {
    return platform::eNotImpl;
}

THresult TTextHostImpl::TxGetWindowStyles(uint32_t*, uint32_t*) {
    return platform::eNotImpl;
}

THresult TTextHostImpl::TxShowDropCaret(int32_t, Thandle, const TwinRect*) {
    return platform::eNotImpl;
}

THresult TTextHostImpl::TxDestroyCaret() {
    return platform::eNotImpl;
}

THresult TTextHostImpl::TxGetHorzExtent(int32_t*) {
    return platform::eNotImpl;
}

// ---- the host adapter

THresult TiTextHostRec::queryInterfaceOf(TiTextHostRec* self, const platform::Tguid& iid, void** object) {
    if (!object) return platform::eNoInterface;
    *object = nullptr;
    if (!self) return platform::eNoInterface;
    static constexpr platform::Tguid iidUnknown{0, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    if (iid == iidUnknown || iid == platform::textServicesIid(platform::TtextIid::textHost) ||
        iid == platform::textServicesIid(platform::TtextIid::textHost2)) {
        *object = static_cast<platform::ITextHost2*>(self);
        addRefOf(self);
        return platform::sOk;
    }
    return platform::eNoInterface;
}

uint32_t TiTextHostRec::addRefOf(TiTextHostRec* self) {
    if (!self) return static_cast<uint32_t>(-1);
    return static_cast<uint32_t>(self->refCount.fetch_add(1) + 1);
}

uint32_t TiTextHostRec::releaseOf(TiTextHostRec* self) {
    if (!self) return 0;
    const int32_t count = self->refCount.fetch_sub(1) - 1;
    if (count == 0) {
        if (self->ownsHost) delete self->host;
        delete self;
    }
    return static_cast<uint32_t>(count);
}

void wrapTextHost(TTextHostImpl* host, platform::ITextHost2*& adapter) {
    adapter = nullptr;
    adapter = new TiTextHostRec(host);
}

void detachTextHost(platform::ITextHost2*& adapter) {
    if (!adapter) return;
    auto* rec = static_cast<TiTextHostRec*>(adapter);
    rec->ownsHost = 0;
    delete rec->host;
    rec->host = nullptr;
    platform::ITextHost2* held = adapter;
    adapter = nullptr;
    held->release();
}

// ---- the services adapter

THresult TiTextServicesRec::queryInterfaceOf(TiTextServicesRec* self, const platform::Tguid& iid, void** object) {
    if (!self || !self->wrapped) {
        if (object) *object = nullptr;
        return platform::eNoInterface;
    }
    return self->wrapped->queryInterface(iid, object);
}

uint32_t TiTextServicesRec::addRefOf(TiTextServicesRec* self) {
    if (!self) return static_cast<uint32_t>(-1);
    const int32_t count = self->refCount.fetch_add(1) + 1;
    // The wrapped object holds at least as many references as the adapter.
    while (self->wrapped && static_cast<int32_t>(self->wrapped->addRef()) < count) {
    }
    return static_cast<uint32_t>(count);
}

uint32_t TiTextServicesRec::releaseOf(TiTextServicesRec* self) {
    if (!self) return 0;
    const uint32_t inner = self->wrapped ? self->wrapped->release() : 0;
    const int32_t count = self->refCount.fetch_sub(1) - 1;
    if (count == 0 || inner == 0) {
        self->wrapped = nullptr;
        delete self;
    }
    return static_cast<uint32_t>(count);
}

void wrapTextServices(platform::ITextServices2*& services) {
    services = new TiTextServicesRec(services);
}

}  // namespace trevix
