// The Unicode editors of the dialogs: a paragraph that wraps (names, labels, search texts) and
// several lines (keywords), both plain text in one font, and a read-only viewer. The rich-text
// box base stands under them; the editors take and give plain text only.
#pragma once

#include "trevix/views/controls/ui/vxRichViewEdit.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trevix/core/vxUiTxtL.h"
#include "trevix/uikit/ui/vxControlPart.h"
#include "trevix/uikit/ui/vxPop.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

class TucPlainEdit;

// The editors' context menu.
class TucPlainEdPop : public TvxPop {
public:
    enum : int32_t { cmdCut = 1, cmdCopy, cmdDelete, cmdPaste, cmdSelectAll, cmdSymbol, cmdCopyAll = 20 };
    static constexpr TtextEditCommands editCommands{cmdCut, cmdCopy, cmdDelete, cmdPaste, cmdSelectAll};
    TucPlainEdPop(TucPlainEdit& control, uint8_t kind) : control(control), kind(kind) {}
    TucPlainEdit& control;
    uint8_t kind;
    uint8_t copyAll = 0;
    // Fills the menu (once) and sets which items are enabled now.
    void rebuild();

protected:
    void doCommand(TvxMenuItem* item) override;
};

// Editor switches of the plain editors (EditorOptions).
enum : uint32_t {
    rvoDoNotWantReturns = 1u << 8,
    rvoDoNotWantShiftReturns = 1u << 9,
    rvoHideReadOnlyCaret = 1u << 10,
};

class TucPlainEditUser1;

// The shell of the plain editors; their behaviour is the part's.
class TucPlainEdit : public TvxRichViewEdit {
public:
    explicit TucPlainEdit(QWidget* parent = nullptr);
    ~TucPlainEdit() override;

    // The part as a plain editor's, or nullptr.
    TucPlainEditUser1* plainUser() const;
    void enablePopup(uint8_t kind);
    TucPlainEdPop* popup() const;
    bool isEmptyText() const { return document()->isEmpty(); }

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void keyPressEvent(QKeyEvent* event) override;
};

// Plain text in one font: pastes take the clipboard's text only, Ctrl+A selects all, and the
// context menu appears once a popup kind is set.
class TucPlainEditUser1 : public TvxRichViewEditUser1 {
public:
    explicit TucPlainEditUser1(TucPlainEdit& control);
    ~TucPlainEditUser1() override;
    void setUp() override;
    void resetStyles() override;
    // Makes the popup once; later calls do nothing.
    void enablePopup(uint8_t kind);

    TucPlainEdit& edit() const { return static_cast<TucPlainEdit&>(control()); }
    std::unique_ptr<TucPlainEdPop> popup;
    uint8_t wrap = 0;

private:
    bool paste(const QMimeData* source);
    bool contextPopup(const QPoint& pos, bool byKeyboard);
};

// One paragraph that wraps: Return and Shift+Return do not break it, Tab moves the focus.
class TucLineWrapEdit : public TucPlainEdit {
public:
    explicit TucLineWrapEdit(QWidget* parent = nullptr);
};

class TucLineWrapEditUser1 : public TucPlainEditUser1 {
public:
    explicit TucLineWrapEditUser1(TucPlainEdit& control) : TucPlainEditUser1(control) { wrap = 1; }
    void setUp() override;
};

// Several lines; Tab moves the focus.
class TucLinesEdit : public TucPlainEdit {
public:
    explicit TucLinesEdit(QWidget* parent = nullptr);
};

class TucLinesEditUser1 : public TucPlainEditUser1 {
public:
    explicit TucLinesEditUser1(TucPlainEdit& control) : TucPlainEditUser1(control) { wrap = 1; }
    void setUp() override;
};

// A read-only view of a longer text; help paragraphs render into it.
class TucView : public TvxRichViewEdit, public TuiTextTarget {
public:
    explicit TucView(QWidget* parent = nullptr);

    void beginDoc(int32_t indentStep) override;
    double defaultFontPoints() const override;
    void newParagraph() override;
    void writeRun(const std::u16string& text, uint8_t style, int32_t color, double points,
                  const std::u16string& link) override;
    void endDoc() override;

private:
    QTextCursor writer_;
    bool firstParagraph_ = true;
};

class TucViewUser1 : public TvxRichViewEditUser1 {
public:
    explicit TucViewUser1(TucView& control) : TvxRichViewEditUser1(control) {}
    void setUp() override;
    void resetStyles() override;
};

// The context menu of a labeled one-line edit.
class TucLineEdPop : public TvxPop {
public:
    enum : int32_t { cmdCut = 1, cmdCopy, cmdDelete, cmdPaste, cmdSelectAll, cmdSymbol };
    static constexpr TtextEditCommands editCommands{cmdCut, cmdCopy, cmdDelete, cmdPaste, cmdSelectAll};
    TucLineEdPop(TvxEdit& control, uint8_t kind) : control(control), kind(kind) {}
    TvxEdit& control;
    uint8_t kind;
    void rebuild();

protected:
    void doCommand(TvxMenuItem* item) override;
};

class TucLineEdit;

// The one-line edit's behaviour base: holds the control and is held by it.
class TucLineEditUser : public TcontrolPart<TucLineEdit> {
public:
    using TcontrolPart::TcontrolPart;
    virtual void enablePopup(uint8_t) {}
    // Shows the context menu at pos (client coordinates); false when there is none.
    virtual bool contextPopup(const QPoint&, bool) { return false; }
};

// A one-line Unicode edit with its label.
class TucLineEdit : public TvxEdit {
public:
    explicit TucLineEdit(QWidget* parent = nullptr);
    ~TucLineEdit() override;
    std::unique_ptr<TucLineEditUser> user;
    // Makes the popup once; later calls do nothing. Without it the edit shows no context menu.
    void enablePopup(uint8_t kind);
    TucLineEdPop* popup() const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};

class TucLineEditUser1 : public TucLineEditUser {
public:
    explicit TucLineEditUser1(TucLineEdit& control) : TucLineEditUser(control) {}
    void enablePopup(uint8_t kind) override;
    bool contextPopup(const QPoint& pos, bool byKeyboard) override;
    std::unique_ptr<TucLineEdPop> popup;
};

// The text of the first paragraph.
std::u16string lineWrapText(const QTextEdit& edit);
// Replaces the content by the text without firing the change event; the editor is unmodified after.
void setLineWrapText(QTextEdit& edit, const std::u16string& text);
// Appends each paragraph whose text is not empty as one line.
void linesOf(const QTextEdit& edit, std::vector<std::u16string>& lines);
// One paragraph per line; an empty list gives an empty editor.
void setLines(QTextEdit& edit, const std::vector<std::u16string>& lines);

}  // namespace trevix
