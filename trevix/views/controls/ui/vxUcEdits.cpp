#include "trevix/views/controls/ui/vxUcEdits.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QSignalBlocker>
#include <QTextBlock>

#include "trevix/foundation/vxSimple.h"
#include "trevix/views/controls/ui/vxMemo.h"

namespace trevix {

// ---- the menu ----------------------------------------------------------------------------------

void TucPlainEdPop::rebuild() {
    const TColor back = argbToColor(themeWhite);
    if (!menu()) {
        addTextEditItems(editCommands);
        if (copyAll) addItem(nullptr, "Copy All", cmdCopyAll, back);
        if (kind == 1) {
            addSeparator(nullptr, back);
            addInsertSymbolItem(nullptr, cmdSymbol);
        }
    }
    const bool readOnly = control.isReadOnly();
    const bool hasText = !control.isEmptyText();
    enableTextEditItems(editCommands, {readOnly, control.textCursor().hasSelection(), control.canPaste(), hasText},
                        [&](TvxMenuItem& item) {
                            if (item.tag == cmdCopyAll) item.enabled = hasText;
                            if (item.tag == cmdSymbol) item.enabled = !readOnly;
                        });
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
    case cmdSymbol: insertPickedSymbol(control); break;
    default: break;
    }
}

// ---- the editors -------------------------------------------------------------------------------

TucPlainEdit::TucPlainEdit(QWidget* parent) : TvxRichViewEdit(parent) {}

TucPlainEdit::~TucPlainEdit() = default;

TucPlainEditUser1* TucPlainEdit::plainUser() const { return dynamic_cast<TucPlainEditUser1*>(user.get()); }

void TucPlainEdit::enablePopup(uint8_t kind) {
    if (TucPlainEditUser1* u = plainUser()) u->enablePopup(kind);
}

TucPlainEdPop* TucPlainEdit::popup() const {
    TucPlainEditUser1* u = plainUser();
    return u ? u->popup.get() : nullptr;
}

bool TucPlainEdit::canInsertFromMimeData(const QMimeData* source) const { return source && source->hasText(); }

void TucPlainEdit::keyPressEvent(QKeyEvent* event) {
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (isReturn && (EditorOptions & (shift ? rvoDoNotWantShiftReturns : rvoDoNotWantReturns))) {
        event->ignore();  // the dialog's default button gets it
        return;
    }
    TvxRichViewEdit::keyPressEvent(event);
}

TucPlainEditUser1::TucPlainEditUser1(TucPlainEdit& control) : TvxRichViewEditUser1(control) {}

TucPlainEditUser1::~TucPlainEditUser1() {
    // The handlers reach this part; the control may outlive it for a moment while it is freed.
    control().onPaste = nullptr;
    control().onContextPopup = nullptr;
    control().onKeyDown = nullptr;
}

void TucPlainEditUser1::setUp() {
    TvxRichViewEditUser1::setUp();
    TucPlainEdit& c = edit();
    curTextStyle = 0;
    curParaStyle = 0;
    // Copies carry the text only.
    c.setAcceptRichText(false);
    c.onPaste = [this](const QMimeData* source) { return paste(source); };
    c.onContextPopup = [this](const QPoint& pos, bool byKeyboard) { return contextPopup(pos, byKeyboard); };
    if (!c.onKeyDown)
        c.onKeyDown = [&c](QKeyEvent* e) {
            if (!e->matches(QKeySequence::SelectAll)) return false;
            c.selectAll();
            c.viewport()->update();
            return true;
        };
    resetStyles();
    QFont f = c.font();
    f.setFamily(QString::fromStdString(defaultFontName));
    c.setFont(f);
}

void TucPlainEditUser1::resetStyles() {
    TvxRichViewEditUser1::resetStyles();
    TRVStyle& st = styles();
    st.InactiveSelColor = clNone;
    st.InactiveSelTextColor = clNone;
    st.ParaStyles[0].NoWrap = !wrap;
    control().setLineWrapMode(wrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    TRVTextStyle& text = st.TextStyles[0];
    text.Size = fitFontToParentForm();
    text.FontName = defaultFontName;
    text.Standard = true;
}

void TucPlainEditUser1::enablePopup(uint8_t kind) {
    if (!popup) popup = std::make_unique<TucPlainEdPop>(edit(), kind);
}

bool TucPlainEditUser1::paste(const QMimeData* source) {
    // Only the text of a paste arrives, whatever else the clipboard holds (RTF, HTML, pictures).
    if (source->hasText()) control().textCursor().insertText(source->text());
    return true;
}

bool TucPlainEditUser1::contextPopup(const QPoint& pos, bool) { return popUpAnew(popup.get(), control(), pos); }

TucLineWrapEdit::TucLineWrapEdit(QWidget* parent) : TucPlainEdit(parent) {
    user = std::make_unique<TucLineWrapEditUser1>(*this);
    user->setUp();
}

void TucLineWrapEditUser1::setUp() {
    TucPlainEditUser1::setUp();
    TucPlainEdit& c = edit();
    c.EditorOptions = rvoDoNotWantReturns | rvoDoNotWantShiftReturns | rvoHideReadOnlyCaret;
    c.setTabChangesFocus(true);
    c.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    c.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

TucLinesEdit::TucLinesEdit(QWidget* parent) : TucPlainEdit(parent) {
    user = std::make_unique<TucLinesEditUser1>(*this);
    user->setUp();
}

void TucLinesEditUser1::setUp() {
    TucPlainEditUser1::setUp();
    edit().EditorOptions = rvoHideReadOnlyCaret;
    edit().setTabChangesFocus(true);
}

void TucViewUser1::setUp() {
    TvxRichViewEditUser1::setUp();
    control().setReadOnly(true);
    resetStyles();
    QFont f = control().font();
    f.setFamily(QString::fromStdString(defaultFontName));
    control().setFont(f);
}

void TucViewUser1::resetStyles() {
    TvxRichViewEditUser1::resetStyles();
    styles().InactiveSelColor = clNone;
    styles().InactiveSelTextColor = clNone;
    styles().TextStyles[0].Size = fitFontToParentForm();
    styles().TextStyles[0].FontName = defaultFontName;
}

TucView::TucView(QWidget* parent) : TvxRichViewEdit(parent) {
    user = std::make_unique<TucViewUser1>(*this);
    user->setUp();
}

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
        addTextEditItems(editCommands);
        if (kind == 1) {
            addSeparator(nullptr, back);
            addInsertSymbolItem(nullptr, cmdSymbol);
        }
    }
    const bool readOnly = control.isReadOnly();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    enableTextEditItems(editCommands,
                        {readOnly, control.selectionLength() > 0, data && data->hasText(), !control.text().isEmpty()},
                        [&](TvxMenuItem& item) {
                            if (item.tag == cmdSymbol) item.enabled = !readOnly;
                        });
}

void TucLineEdPop::doCommand(TvxMenuItem* item) {
    switch (item->tag) {
    case cmdCut: control.cut(); break;
    case cmdCopy: control.copy(); break;
    case cmdDelete: control.del(); break;
    case cmdPaste: control.paste(); break;
    case cmdSelectAll: control.selectAll(); break;
    case cmdSymbol: {
        const std::u16string chosen = pickPlainEditSymbol(control.window(), control.selectedText());
        if (!chosen.empty()) control.insert(QString::fromStdU16String(chosen));
        break;
    }
    default: break;
    }
}

TucLineEdit::TucLineEdit(QWidget* parent) : TvxEdit(parent) { user = std::make_unique<TucLineEditUser1>(*this); }

TucLineEdit::~TucLineEdit() { user.reset(); }

void TucLineEdit::enablePopup(uint8_t kind) {
    if (user) user->enablePopup(kind);
}

TucLineEdPop* TucLineEdit::popup() const {
    auto* u = dynamic_cast<TucLineEditUser1*>(user.get());
    return u ? u->popup.get() : nullptr;
}

void TucLineEdit::contextMenuEvent(QContextMenuEvent* event) {
    QPoint at = event->pos();
    if (event->reason() == QContextMenuEvent::Keyboard) at = cursorRect().bottomLeft();
    if (user && user->contextPopup(at, event->reason() == QContextMenuEvent::Keyboard)) {
        event->accept();
        return;
    }
    event->ignore();
}

void TucLineEditUser1::enablePopup(uint8_t kind) {
    if (!popup) popup = std::make_unique<TucLineEdPop>(control(), kind);
}

bool TucLineEditUser1::contextPopup(const QPoint& pos, bool) {
    if (!popup) return false;
    control().setFocus(Qt::PopupFocusReason);
    return popUpAnew(popup.get(), control(), pos);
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
