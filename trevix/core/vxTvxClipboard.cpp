// The system object's clipboard section: the object clipboard tied to the desktop clipboard, the
// routing of render requests and the two paste options; and the copies that the lower layers
// hand to the clipboard.
#include "trevix/core/vxTvx.h"

#include "trevix/canvas/vxDib32data.h"
#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxCfgFile.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxDesktopClipboard.h"
#include "trevix/core/vxNLine.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxSysUtils.h"
#include "trevix/foundation/vxWChars.h"
#include "trevix/mathlib/vxOleContainer.h"

#include "platform/windowMessages.h"

namespace trevix {

namespace {
constexpr int32_t keyShowPasteDialog = 0x7FFFFFA6;
constexpr int32_t keyPasteChoice = 0x7FFFFFA5;
}  // namespace

void Tvx::clipboardStart() {
    if (!desktopClipboard_) desktopClipboard_ = frame_.createDesktopClipboard();
    // The formats of OLE objects first, in their order, then the equations' own.
    for (const char* name : oleClipboardFormatNames) desktopClipboard_->registerFormat(name);
    desktopClipboard_->registerFormat("Rich Text Format");
    clipboard = std::make_unique<TvxCB>(*this, *desktopClipboard_);
    const void* window = frame_.applicationWindow();
    setWindowMessageHandler(window, clipboardHandlerSlot, [this](int32_t message, int32_t wParam, int32_t lParam) {
        return clipboardRenderHandler(message, wParam, lParam);
    });
    // The desktop clipboard asks through the application window, as the system would.
    desktopClipboard_->renderRequest = [window](uint32_t format) {
        platform::sendWindowMessage(window, format != 0 ? wmRenderFormat : wmRenderAllFormats,
                                    static_cast<int32_t>(format), 0);
    };
    showPasteDialog = false;
    pasteChoice = false;
    if (cfg) {
        cfg->getBool(keyShowPasteDialog, showPasteDialog);
        cfg->getBool(keyPasteChoice, pasteChoice);
    }
    pasteFlag3 = false;
}

void Tvx::clipboardStop() {
    if (!cfg) return;
    if (showPasteDialog) cfg->putBool(keyShowPasteDialog, true);
    if (pasteChoice) cfg->putBool(keyPasteChoice, true);
}

void Tvx::clipboardEmpty() {
    if (!clipboard) return;
    // What the desktop clipboard would still ask of the program's content is rendered now, so
    // that a copy outlives the program where the desktop keeps clipboard data.
    if (clipboard->content() != 0) clipboard->render(0);
    clipboard->clearContent();
}

void Tvx::clipboardDone() {
    if (!clipboard && !desktopClipboard_) return;
    clipboard.reset();
    if (desktopClipboard_) desktopClipboard_->renderRequest = nullptr;
    desktopClipboard_.reset();
    setWindowMessageHandler(frame_.applicationWindow(), clipboardHandlerSlot, nullptr);
}

int32_t Tvx::clipboardRenderHandler(int32_t message, int32_t wParam, int32_t lParam) {
    (void)lParam;
    if (!clipboard) return 0;
    if (message == static_cast<int32_t>(wmRenderFormat))
        clipboard->render(static_cast<uint32_t>(wParam));
    else if (message == static_cast<int32_t>(wmRenderAllFormats))
        clipboard->render(0);
    return 0;
}

// ---- copies handed over by the lower layers ---------------------------------------------------

namespace {

// A new content of the kind, stored by store and offered as Unicode text.
template <class Tstore>
void takeTextContent(TvxCB* clipboard, uint8_t kind, Tstore store) {
    if (!clipboard) return;
    clipboard->beginPut();
    store(*clipboard);
    clipboard->kind = kind;
    clipboard->offerFormat(cfUnicodeText);
    clipboard->endPut();
}

}  // namespace

void Tvx::clipboardTakeUnicodeText(std::unique_ptr<TwChars> copy) {
    takeTextContent(clipboard.get(), 6, [&copy](TvxCB& cb) { cb.textList = std::move(copy); });
}

void Tvx::clipboardPutStream(std::unique_ptr<TMemoryStream> stream, uint32_t format) {
    if (clipboard) clipboard->putStream(std::move(stream), format);
}

void Tvx::clipboardTakeColorList(std::unique_ptr<TvxColorList> copy) {
    takeTextContent(clipboard.get(), 9, [&copy](TvxCB& cb) { cb.colors = std::move(copy); });
}

void Tvx::clipboardTakeTexLinks(const TvxTexLinks& links) {
    takeTextContent(clipboard.get(), 11, [&links](TvxCB& cb) { cb.texLinks = links.cloneLinks(); });
}

void TNLinks::copyToClipboard() const {
    TvxCB* cb = vx ? vx->clipboard.get() : nullptr;
    if (!cb) return;
    auto copy = TNLinks::createOwning();
    copyTo(*copy);
    cb->beginPut();
    cb->nLinks = std::move(copy);
    cb->kind = 12;
    cb->endPut();
}

}  // namespace trevix
