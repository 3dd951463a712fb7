// The memo: the program's multi-line plain-text box for longer texts in dialogs (script output,
// reports). Its behaviour part, attached by a hook after construction, gives it the context menu.
#pragma once

#include <QPlainTextEdit>
#include <QTextCursor>
#include <functional>
#include <memory>
#include <string>

#include "trevix/uikit/ui/vxControlPart.h"

namespace trevix {

class TvxMemo;

// The behaviour base: holds the control and is held by it.
class TvxMemoUser : public TcontrolPart<TvxMemo> {
public:
    using TcontrolPart::TcontrolPart;
};

class TvxMemo : public QPlainTextEdit {
public:
    explicit TvxMemo(QWidget* parent = nullptr);
    ~TvxMemo() override;

    std::unique_ptr<TvxMemoUser> user;
    // Runs for a context-menu request at pos (client coordinates); true when handled. Without it
    // the memo shows no context menu.
    std::function<bool(TvxMemo& memo, const QPoint& pos, bool byKeyboard)> onContextPopup;

    // What attaches the behaviour part to each new memo.
    static std::function<void(TvxMemo&)>& createUserHook();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};

// The symbol picker for plain edits: shown modally over parent, pre-set from the preset text;
// true with the chosen character symbol's text. Empty until the picker is installed.
std::function<bool(QWidget* parent, const std::u16string& preset, std::u16string& chosen)>& plainEditSymbolDialog();
// The picker's symbol for an edit over which it is shown and whose selection is `selected`
// (the preset is its first character); empty without a picker or when nothing was chosen.
std::u16string pickPlainEditSymbol(QWidget* parent, const QString& selected);
// The picked symbol typed over the selection of a text edit or a plain-text edit.
template <class Edit>
void insertPickedSymbol(Edit& edit) {
    const std::u16string chosen = pickPlainEditSymbol(edit.window(), edit.textCursor().selectedText());
    if (!chosen.empty()) edit.textCursor().insertText(QString::fromStdU16String(chosen));
}

}  // namespace trevix
