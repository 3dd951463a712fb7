#include "trevix/views/controls/ui/vxMemo.h"

#include <QContextMenuEvent>

namespace trevix {

TvxMemo::TvxMemo(QWidget* parent) : QPlainTextEdit(parent) {
    if (createUserHook()) createUserHook()(*this);
}

TvxMemo::~TvxMemo() = default;

std::function<void(TvxMemo&)>& TvxMemo::createUserHook() {
    static std::function<void(TvxMemo&)> hook;
    return hook;
}

void TvxMemo::contextMenuEvent(QContextMenuEvent* event) {
    const bool byKeyboard = event->reason() == QContextMenuEvent::Keyboard;
    if (onContextPopup && onContextPopup(*this, event->pos(), byKeyboard)) {
        event->accept();
        return;
    }
    event->ignore();
}

std::function<bool(QWidget*, const std::u16string&, std::u16string&)>& plainEditSymbolDialog() {
    static std::function<bool(QWidget*, const std::u16string&, std::u16string&)> dialog;
    return dialog;
}

std::u16string pickPlainEditSymbol(QWidget* parent, const QString& selected) {
    std::u16string chosen;
    if (!plainEditSymbolDialog()) return chosen;
    const std::u16string preset = selected.left(1).toStdU16String();
    if (!plainEditSymbolDialog()(parent, preset, chosen)) chosen.clear();
    return chosen;
}

}  // namespace trevix
