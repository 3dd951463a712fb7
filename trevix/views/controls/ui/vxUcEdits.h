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
#include "trevix/uikit/ui/vxPop.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

class TucPlainEdit;

// The editors' context menu.
class TucPlainEdPop : public TvxPop {
public:
    enum : int32_t { cmdCut = 1, cmdCopy, cmdDelete, cmdPaste, cmdSelectAll, cmdSymbol, cmdCopyAll = 20 };
    TucPlainEdPop(TucPlainEdit& control, uint8_t kind) : control(control), kind(kind) {}
    TucPlainEdit& control;
    uint8_t kind;
    uint8_t copyAll = 0;
    // Fills the menu (once) and sets which items are enabled now.
    void rebuild();

protected:
    void doCommand(TvxMenuItem* item) override;
};

class TucPlainEdit : public TvxRichViewEdit {
public:
    explicit TucPlainEdit(QWidget* parent = nullptr);
    ~TucPlainEdit() override;

    uint8_t wrap = 1;
    std::unique_ptr<TucPlainEdPop> popup;
    // Makes the popup once; later calls do nothing.
    void enablePopup(uint8_t kind);
    bool isEmptyText() const { return document()->isEmpty(); }

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// One paragraph that wraps: Return and Shift+Return do not break it, Tab moves the focus.
class TucLineWrapEdit : public TucPlainEdit {
public:
    explicit TucLineWrapEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Several lines; Tab moves the focus.
class TucLinesEdit : public TucPlainEdit {
public:
    explicit TucLinesEdit(QWidget* parent = nullptr);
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

// The context menu of a labeled one-line edit.
class TucLineEdPop : public TvxPop {
public:
    enum : int32_t { cmdCut = 1, cmdCopy, cmdDelete, cmdPaste, cmdSelectAll, cmdSymbol };
    TucLineEdPop(TvxEdit& control, uint8_t kind) : control(control), kind(kind) {}
    TvxEdit& control;
    uint8_t kind;
    void rebuild();

protected:
    void doCommand(TvxMenuItem* item) override;
};

// A one-line Unicode edit with its label.
class TucLineEdit : public TvxEdit {
public:
    explicit TucLineEdit(QWidget* parent = nullptr) : TvxEdit(parent) {}
    std::unique_ptr<TucLineEdPop> popup;
    // Makes the popup once; later calls do nothing. Without it the edit shows no context menu.
    void enablePopup(uint8_t kind);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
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
