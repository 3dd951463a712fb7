#include "trevix/views/controls/ui/vxMemoUser.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTextBlock>

#include <fstream>

#include "platform/launcher.h"
#include "trevix/foundation/ui/vxFileDialogs.h"
#include "trevix/foundation/vxSysUtils.h"

namespace trevix {

namespace {

bool memoClipboardHasText() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && data->hasText();
}

// Writes the text as UTF-8 bytes; false when the file cannot be made or written.
bool writeMemoText(const std::string& path, const QString& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const QByteArray bytes = text.toUtf8();
    out.write(bytes.constData(), bytes.size());
    out.close();
    return bool(out);
}

}  // namespace

// ---- the menu ----------------------------------------------------------------------------------

void TvxMemoPop::rebuild() {
    auto* user = dynamic_cast<TvxMemoUser1*>(memo.user.get());
    const TColor back = argbToColor(themeWhite);
    if (!menu()) {
        addTextEditItems(editCommands);
        if (user && user->offerWrap) {
            addSeparator(nullptr, back);
            addItem(nullptr, "Text Wrap", cmdWrap, back);
        }
        if (kind == 1) {
            addSeparator(nullptr, back);
            addInsertSymbolItem(nullptr, cmdSymbol);
            addSeparator(nullptr, back);
            addItem(nullptr, "Save to File", cmdSave, back);
            addItem(nullptr, "View Outside", cmdView, back);
        }
    }
    const bool readOnly = memo.isReadOnly();
    enableTextEditItems(
        editCommands, {readOnly, memo.textCursor().hasSelection(), memoClipboardHasText(), !memo.document()->isEmpty()},
        [&](TvxMenuItem& item) {
            if (item.tag == cmdWrap) item.checkMark = user && user->wrap();
            if (item.tag == cmdSymbol) item.enabled = !readOnly;
        });
}

void TvxMemoPop::doCommand(TvxMenuItem* item) {
    auto* user = dynamic_cast<TvxMemoUser1*>(memo.user.get());
    switch (item->tag) {
    case cmdCut: memo.cut(); break;
    case cmdCopy: memo.copy(); break;
    case cmdDelete: memo.textCursor().removeSelectedText(); break;
    case cmdPaste: memo.paste(); break;
    case cmdSelectAll: memo.selectAll(); break;
    case cmdWrap:
        if (user) user->setWrap(!user->wrap());
        break;
    case cmdSymbol: insertPickedSymbol(memo); break;
    case cmdSave:
        if (user) user->saveToFile();
        break;
    case cmdView:
        if (user) user->viewOutside();
        break;
    default: break;
    }
}

// ---- the behaviour part ------------------------------------------------------------------------

void TvxMemoUser1::enablePopup(uint8_t kind) {
    if (popup) return;
    popup = std::make_unique<TvxMemoPop>(control(), kind);
    control().onContextPopup = [this](TvxMemo& memo, const QPoint& pos, bool byKeyboard) {
        if (!popup) return false;
        if (memo.focusPolicy() != Qt::NoFocus && memo.isEnabled()) memo.setFocus(Qt::PopupFocusReason);
        QPoint at = pos;
        if (byKeyboard) at = memo.viewport()->mapTo(&memo, memo.cursorRect().bottomLeft());
        return popUpAnew(popup.get(), memo, at);
    };
}

void TvxMemoUser1::setWrap(bool on) {
    TvxMemo& memo = control();
    memo.setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    memo.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    memo.setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

bool TvxMemoUser1::wrap() const { return control().lineWrapMode() != QPlainTextEdit::NoWrap; }

void TvxMemoUser1::saveToFile() {
    std::string path = askSaveName() ? askSaveName()() : std::string();
    if (path.empty()) return;
    const size_t dot = path.find_last_of("./");
    if (dot == std::string::npos || path[dot] != '.') path += ".txt";
    writeMemoText(path, control().toPlainText());
}

std::string TvxMemoUser1::viewOutside() {
    std::string folder = viewFolder.empty() ? tempFolder() : viewFolder;
    if (folder.empty()) return {};
    if (folder.back() != '/') folder += '/';
    const QString text = control().toPlainText();
    for (int n = 2; n <= 9; ++n) {
        const std::string path = folder + "view" + std::to_string(n) + ".txt";
        if (!writeMemoText(path, text)) continue;
        if (openInEditor()) openInEditor()(path);
        return path;
    }
    return {};
}

std::function<std::string()>& TvxMemoUser1::askSaveName() {
    static std::function<std::string()> ask = [] { return saveFileDialogForExt("txt", ""); };
    return ask;
}

std::function<void(const std::string&)>& TvxMemoUser1::openInEditor() {
    static std::function<void(const std::string&)> open = [](const std::string& path) {
        platform::openInTextEditor(path);
    };
    return open;
}

void installMemoHook() {
    TvxMemo::createUserHook() = [](TvxMemo& memo) { memo.user = std::make_unique<TvxMemoUser1>(memo); };
}

}  // namespace trevix
