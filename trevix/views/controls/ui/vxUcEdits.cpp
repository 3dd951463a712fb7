#include "trevix/views/controls/ui/vxUcEdits.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QSignalBlocker>
#include <QTextBlock>

#include "trevix/views/controls/ui/vxMemo.h"

namespace trevix {

// ---- the menu ----------------------------------------------------------------------------------

void TucPlainEdPop::rebuild() {
    const TColor back = argbToColor(themeWhite);
    if (!menu()) {
        addCutItem(nullptr, cmdCut);
        addCopyItem(nullptr, cmdCopy);
        addDeleteItem(nullptr, cmdDelete);
        addPasteItem(nullptr, cmdPaste);
        addSelectAllItem(nullptr, cmdSelectAll);
        if (copyAll) addItem(nullptr, "Copy All", cmdCopyAll, back);
        if (kind == 1) {
            addSeparator(nullptr, back);
            addInsertSymbolItem(nullptr, cmdSymbol);
        }
    }
    const bool readOnly = control.isReadOnly();
    const bool selection = control.textCursor().hasSelection();
    for (int32_t i = 0; i < menu()->count(); ++i) {
        TvxMenuItem* item = menu()->item(i);
        switch (item->tag) {
        case cmdCut:
        case cmdDelete: item->enabled = !readOnly && selection; break;
        case cmdCopy: item->enabled = selection; break;
        case cmdPaste: item->enabled = !readOnly && control.canPaste(); break;
        case cmdSelectAll:
        case cmdCopyAll: item->enabled = !control.isEmptyText(); break;
        case cmdSymbol: item->enabled = !readOnly; break;
        default: break;
        }
    }
}

void TucPlainEdPop::doCommand(TvxMenuItem* item) {
    switch (item->tag) {
    case cmdCut: control.cut(); break;
    case cmdCopy: control.copy(); break;
    case cmdDelete: control.textCursor().removeSelectedText(); break;
    case cmdPaste: control.paste(); break;
    case cmdSelectAll:
        control.selectAll();
        control.viewport()->update();
        break;
    case cmdCopyAll: {
        control.selectAll();
        control.copy();
        QTextCursor c = control.textCursor();
        c.clearSelection();
        control.setTextCursor(c);
        control.viewport()->update();
        break;
    }
    case cmdSymbol: {
        if (!plainEditSymbolDialog()) break;
        const std::u16string preset = control.textCursor().selectedText().left(1).toStdU16String();
        std::u16string chosen;
        if (plainEditSymbolDialog()(control.window(), preset, chosen) && !chosen.empty())
            control.textCursor().insertText(QString::fromStdU16String(chosen));
        break;
    }
    default: break;
    }
}

// ---- the editors -------------------------------------------------------------------------------

TucPlainEdit::TucPlainEdit(QWidget* parent) : TvxRichViewEdit(parent) {
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
}

TucPlainEdit::~TucPlainEdit() = default;

void TucPlainEdit::enablePopup(uint8_t kind) {
    if (!popup) popup = std::make_unique<TucPlainEdPop>(*this, kind);
}

bool TucPlainEdit::canInsertFromMimeData(const QMimeData* source) const { return source && source->hasText(); }

void TucPlainEdit::insertFromMimeData(const QMimeData* source) {
    // Only the text of a paste arrives, whatever else the clipboard holds (RTF, HTML, pictures).
    if (source && source->hasText()) textCursor().insertText(source->text());
}

void TucPlainEdit::contextMenuEvent(QContextMenuEvent* event) {
    if (!popup) {
        event->ignore();
        return;
    }
    QPoint at = event->pos();
    if (event->reason() == QContextMenuEvent::Keyboard) at = viewport()->mapTo(this, cursorRect().bottomLeft());
    popup->rebuild();
    popup->popUp(this, at.x(), at.y());
    event->accept();
}

void TucPlainEdit::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        viewport()->update();
        event->accept();
        return;
    }
    TvxRichViewEdit::keyPressEvent(event);
}

TucLineWrapEdit::TucLineWrapEdit(QWidget* parent) : TucPlainEdit(parent) {
    wrap = 1;
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TucLineWrapEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();  // the dialog's default button gets it
        return;
    }
    TucPlainEdit::keyPressEvent(event);
}

TucLinesEdit::TucLinesEdit(QWidget* parent) : TucPlainEdit(parent) {
    wrap = 1;
    setTabChangesFocus(true);
}

TucView::TucView(QWidget* parent) : TvxRichViewEdit(parent) { setReadOnly(true); }

void TucView::beginDoc(int32_t indentStep) {
    clear();
    document()->setIndentWidth(indentStep);
    writer_ = QTextCursor(document());
    firstParagraph_ = true;
}

double TucView::defaultFontPoints() const {
    const double points = document()->defaultFont().pointSizeF();
    return points > 0 ? points : 9;
}

void TucView::newParagraph() {
    // The document starts with one empty paragraph, which the first new paragraph takes.
    if (!firstParagraph_) writer_.insertBlock(QTextBlockFormat());
    firstParagraph_ = false;
}

void TucView::writeRun(const std::u16string& text, uint8_t style, int32_t color, double points,
                       const std::u16string& link) {
    QTextCharFormat f;
    f.setFontPointSize(points);
    f.setFontWeight(style & 1 ? QFont::Bold : QFont::Normal);
    f.setFontItalic(style & 2);
    f.setFontUnderline(style & 4);
    f.setFontStrikeOut(style & 8);
    if (uint32_t(color) != 0xFF000000u) f.setForeground(QColor::fromRgba(uint32_t(color)));
    if (!link.empty()) {
        f.setAnchor(true);
        f.setAnchorHref(QString::fromStdU16String(link));
        f.setFontUnderline(true);
    }
    writer_.insertText(QString::fromStdU16String(text), f);
}

void TucView::endDoc() { viewport()->update(); }

// ---- the one-line edit -------------------------------------------------------------------------

void TucLineEdPop::rebuild() {
    const TColor back = argbToColor(themeWhite);
    if (!menu()) {
        addCutItem(nullptr, cmdCut);
        addCopyItem(nullptr, cmdCopy);
        addDeleteItem(nullptr, cmdDelete);
        addPasteItem(nullptr, cmdPaste);
        addSelectAllItem(nullptr, cmdSelectAll);
        if (kind == 1) {
            addSeparator(nullptr, back);
            addInsertSymbolItem(nullptr, cmdSymbol);
        }
    }
    const bool readOnly = control.isReadOnly();
    const bool selection = control.selectionLength() > 0;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    for (int32_t i = 0; i < menu()->count(); ++i) {
        TvxMenuItem* item = menu()->item(i);
        switch (item->tag) {
        case cmdCut:
        case cmdDelete: item->enabled = !readOnly && selection; break;
        case cmdCopy: item->enabled = selection; break;
        case cmdPaste: item->enabled = !readOnly && data && data->hasText(); break;
        case cmdSelectAll: item->enabled = !control.text().isEmpty(); break;
        case cmdSymbol: item->enabled = !readOnly; break;
        default: break;
        }
    }
}

void TucLineEdPop::doCommand(TvxMenuItem* item) {
    switch (item->tag) {
    case cmdCut: control.cut(); break;
    case cmdCopy: control.copy(); break;
    case cmdDelete: control.del(); break;
    case cmdPaste: control.paste(); break;
    case cmdSelectAll: control.selectAll(); break;
    case cmdSymbol: {
        if (!plainEditSymbolDialog()) break;
        const std::u16string preset = control.selectedText().left(1).toStdU16String();
        std::u16string chosen;
        if (plainEditSymbolDialog()(control.window(), preset, chosen) && !chosen.empty())
            control.insert(QString::fromStdU16String(chosen));
        break;
    }
    default: break;
    }
}

void TucLineEdit::enablePopup(uint8_t kind) {
    if (!popup) popup = std::make_unique<TucLineEdPop>(*this, kind);
}

void TucLineEdit::contextMenuEvent(QContextMenuEvent* event) {
    if (!popup) {
        event->ignore();
        return;
    }
    setFocus(Qt::PopupFocusReason);
    QPoint at = event->pos();
    if (event->reason() == QContextMenuEvent::Keyboard) at = cursorRect().bottomLeft();
    popup->rebuild();
    popup->popUp(this, at.x(), at.y());
    event->accept();
}

// ---- text access -------------------------------------------------------------------------------

std::u16string lineWrapText(const QTextEdit& edit) {
    return edit.document()->firstBlock().text().toStdU16String();
}

void setLineWrapText(QTextEdit& edit, const std::u16string& text) {
    const bool readOnly = edit.isReadOnly();
    {
        const QSignalBlocker block(&edit);
        edit.setReadOnly(false);
        edit.clear();
        edit.textCursor().insertText(QString::fromStdU16String(text));
        edit.setReadOnly(readOnly);
    }
    edit.document()->setModified(false);
}

void linesOf(const QTextEdit& edit, std::vector<std::u16string>& lines) {
    for (QTextBlock b = edit.document()->firstBlock(); b.isValid(); b = b.next()) {
        const QString text = b.text();
        if (!text.isEmpty()) lines.push_back(text.toStdU16String());
    }
}

void setLines(QTextEdit& edit, const std::vector<std::u16string>& lines) {
    const QSignalBlocker block(&edit);
    edit.clear();
    QTextCursor c(edit.document());
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) c.insertBlock();
        c.insertText(QString::fromStdU16String(lines[i]));
    }
}

}  // namespace trevix
