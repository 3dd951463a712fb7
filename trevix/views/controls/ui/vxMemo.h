// The memo: the program's multi-line plain-text box for longer texts in dialogs (script output,
// reports). Its behaviour part, attached by a hook after construction, gives it the context menu.
#pragma once

#include <QPlainTextEdit>
#include <functional>
#include <memory>

namespace trevix {

class TvxMemo;

// The behaviour base: holds the control and is held by it.
class TvxMemoUser {
public:
    explicit TvxMemoUser(TvxMemo& control) : control_(control) {}
    virtual ~TvxMemoUser() = default;
    TvxMemo& control() const { return control_; }

private:
    TvxMemo& control_;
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

}  // namespace trevix
