#include "trevix/equations/ui/vxLMathTxtGui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <map>

#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/core/charNames.h"
#include "trevix/foundation/vxCharClass.h"
#include "trevix/foundation/vxMathStyle.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/gdi/deviceContext.h"
#include "trevix/gdi/faceSubstitutes.h"
#include "trevix/mathlib/vxEquationFormats.h"
#include "trevix/uikit/ui/vxMCmdGrid.h"

namespace trevix {

namespace {

QString cellText(const std::string& utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

// The faces equations ask for are found under their installed stand-ins.
void substituteEquationFaces() {
    static const bool done = [] {
        for (const auto& [face, substitute] : faceSubstitutes) QFont::insertSubstitution(face, substitute);
        return true;
    }();
    (void)done;
}

// The formula pictures of the templates, for the program's run; a template that does not render
// is not kept and is tried again at the next paint.
std::map<std::string, std::unique_ptr<TMetafile>>& pictureCache() {
    static std::map<std::string, std::unique_ptr<TMetafile>> cache;
    return cache;
}

TMetafile* templatePicture(const std::string& templ) {
    auto& cache = pictureCache();
    auto it = cache.find(templ);
    if (it != cache.end()) return it->second.get();
    TmathPicture rendered;
    if (!renderLinear(expressionText(templ, ""), 0, rendered) || !rendered.picture || rendered.picture->empty())
        return nullptr;
    return cache.emplace(templ, std::move(rendered.picture)).first->second.get();
}

int32_t marginUnit(const QWidget& grid) { return std::max(grid.logicalDpiY(), 96) / 30; }

// Colours of the marks under invisible characters: no-break space, function application,
// invisible times.
QColor invisibleMarkColor(uint32_t c) {
    switch (c) {
        case 0x00A0: return QColor(0, 255, 255);
        case 0x2061: return QColor(255, 0, 0);
        case 0x2062: return QColor(255, 0, 255);
        default: return QColor();
    }
}

QString cellWide(const std::u16string& s) { return QString::fromStdU16String(s); }

}  // namespace

std::u16string mathCellLabel(uint32_t c) {
    if (c == 0x00A0) return u"nbsp";
    if ((c >= 0x2002 && c <= 0x2005) || (c >= 0x2009 && c <= 0x200B) || c == 0x205F)
        return std::u16string(u"l") + char16_t(c) + u"l";
    if (c == 0x2007) return u"numsp";
    if (c == 0x202F) return u"nnbsp";
    if (c == 0x2061) return u"\u0192( )";
    return {};
}

// ---- the cell drawer ---------------------------------------------------------------------------

void TvxMathTxt::setChar(uint32_t c) {
    glyphMode = true;
    codePoint = int32_t(c);
    text = codePointToUtf8(c);
}

void TvxMathTxt::setText(const std::string& templ) {
    glyphMode = false;
    text = templ;
}

bool TvxMathTxt::cachedPicture(const std::string& templ) { return templatePicture(templ) != nullptr; }

void TvxMathTxt::drawFrame(QPainter& p, const QRect& cell, int32_t m, bool sel) {
    QPen pen(sel ? QColor(0xDA, 0xA5, 0x20) : QColor(0x80, 0x80, 0x80));
    pen.setWidth(std::max(m, 1));
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(cell.adjusted(m, m, -m - 1, -m - 1));
}

void TvxMathTxt::draw(TvxDrawGrid& grid, QPainter& p, const QRect& cell, bool sel) {
    selected = sel;
    const int32_t m = marginUnit(grid);
    p.save();
    if (glyphMode) {
        if (sel) drawFrame(p, cell, m, true);
        QFont font("Cambria Math");
        font.setPixelSize(std::max(cell.height() - 4 * m, 4));
        p.setFont(font);
        p.setPen(Qt::black);
        const uint32_t c = uint32_t(codePoint);
        const int baseline = cell.top() + cell.height() * 3 / 4;
        const std::u16string label = mathCellLabel(c);
        if (!label.empty()) {
            // Invisible characters show as a small label.
            QFont small = font;
            const bool third = c == 0x2007 || c == 0x202F;
            small.setPixelSize(std::max(font.pixelSize() * (third ? 2 : 3) / (third ? 3 : 4), 4));
            p.setFont(small);
            p.drawText(cell.left() + m, baseline, cellWide(label));
        } else {
            QString glyph = cellWide(codePointToWide(c));
            if (isCombiningMark(c)) {
                if (!dottedCircle) dottedCircle = QFontMetrics(font).inFontUcs4(0x25CC) ? u'\u25CC' : u'\u25CB';
                glyph.prepend(QChar(dottedCircle));
            }
            p.drawText(cell.left() + m, baseline, glyph);
        }
        p.restore();
        return;
    }
    TMetafile* picture = templatePicture(text);
    if (!picture) {
        drawFrame(p, cell, m, sel);
        p.restore();
        return;
    }
    // The picture at 1.4 times its size, fitted into the cell less 4 pixels each side.
    double w = picture->width() * 1.4, h = picture->height() * 1.4;
    const double freeW = std::max(cell.width() - 8, 1), freeH = std::max(cell.height() - 8, 1);
    if (w > freeW || h > freeH) {
        if (w > freeW) {
            h = h * freeW / w;
            w = freeW;
        }
        if (h > freeH) {
            w = w * freeH / h;
            h = freeH;
        }
    }
    const int32_t pw = std::max(int32_t(std::lround(w)), 1), ph = std::max(int32_t(std::lround(h)), 1);
    TsmallWinDib dib;
    if (!dib.createDib(pw + 8, ph + 8) || !dib.memoryDC) {
        drawFrame(p, cell, m, sel);
        p.restore();
        return;
    }
    const Tcolor32 back = 0xFF000000u | (background.rgb() & 0xFFFFFFu);
    std::fill(dib.pixels, dib.pixels + dib.pixelCount(), back);
    picture->draw(*dib.memoryDC, TRect{4, 4, 4 + pw, 4 + ph});
    dib.makeOpaque();
    QImage image(reinterpret_cast<const uchar*>(dib.pixels), dib.width, dib.height, dib.width * 4,
                 QImage::Format_ARGB32);
    QImage shown = image.copy();
    {
        QPainter ip(&shown);
        QPen pen(sel ? QColor(0xDA, 0xA5, 0x20) : QColor(0xC0, 0xC0, 0xC0));
        pen.setWidth(sel ? 2 : 1);
        ip.setPen(pen);
        ip.drawRect(QRect(3, 3, pw + 1, ph + 1));
    }
    p.drawImage(cell.left() + (cell.width() - shown.width()) / 2, cell.top() + (cell.height() - shown.height()) / 2,
                shown);
    p.restore();
}

// ---- the edit's context menu -------------------------------------------------------------------

void TrvePop::rebuildAll() {
    const TColor back = argbToColor(themeWhite);
    const bool fresh = !menu();
    rebuild();
    TvxMenuItem* top = menu();
    if (fresh) {
        TvxMenuItem* paste = addItem(nullptr, "Special Paste", cmdSpecialPaste, back);
        addItem(paste, "Paste from MathML", cmdPasteMathML, back);
        addSeparator(paste, back);
        addItem(paste, "Paste from Latex", cmdPasteLatex, back);
        TvxMenuItem* font = addItem(nullptr, "Target Font Style", cmdFontStyle, back);
        addItem(font, "Become Italic", cmdItalic, back);
        addItem(font, "Become BoldFace", cmdBold, back);
        TvxMenuItem* source = addItem(nullptr, "Editor Source Style", cmdSourceStyle, back);
        addItem(source, "Short and Plain", cmdShortPlain, back);
        addSeparator(source, back);
        addItem(source, "Short and Italics", cmdShortItalics, back);
    }
    const bool writable = !control.isReadOnly();
    const std::u16string selection = control.textCursor().selectedText().toStdU16String();
    // Whether some character of the selection takes the style.
    auto takes = [&](uint8_t kind) {
        std::u16string converted;
        mathStyleText(selection, converted, kind, false);
        return converted != selection;
    };
    // The style is offered when any character can take it, the opposite only when none can.
    auto choose = [&](TvxMenuItem* item, uint8_t on, int32_t onCmd, const char* onText, int32_t offCmd,
                      const char* offText, uint8_t off) {
        const bool forward = takes(on);
        const bool opposite = !forward && takes(off);
        item->tag = opposite ? offCmd : onCmd;
        item->caption = opposite ? offText : onText;
        item->enabled = (forward || opposite) && writable && !selection.empty();
    };
    for (int32_t i = 0; i < top->count(); ++i) {
        TvxMenuItem* group = top->item(i);
        for (int32_t j = 0; j < group->count(); ++j) {
            TvxMenuItem* item = group->item(j);
            switch (item->tag) {
                case cmdPasteMathML:
                case cmdPasteLatex:
                case cmdShortPlain:
                case cmdShortItalics: item->enabled = writable; break;
                case cmdItalic:
                case cmdUpright: choose(item, msItalicOn, cmdItalic, "Become Italic", cmdUpright, "Become Upright", msItalicOff);
                    break;
                case cmdBold:
                case cmdLight: choose(item, msBoldOn, cmdBold, "Become BoldFace", cmdLight, "Become LightFace", msBoldOff);
                    break;
                default: break;
            }
        }
    }
}

void TrvePop::doCommand(TvxMenuItem* item) {
    if (item->tag >= cmdSpecialPaste && item->tag <= cmdBold)
        runCommand(item->tag);
    else
        TucPlainEdPop::doCommand(item);
}

void TrvePop::runCommand(int32_t command) {
    switch (command) {
        case cmdPasteMathML: specialPaste(efMathML); break;
        case cmdPasteLatex: specialPaste(efTeX); break;
        case cmdUpright: fontStyle(msItalicOff); break;
        case cmdItalic: fontStyle(msItalicOn); break;
        case cmdLight: fontStyle(msBoldOff); break;
        case cmdBold: fontStyle(msBoldOn); break;
        case cmdShortPlain: sourceStyle(efPlainLinear); break;
        case cmdShortItalics: sourceStyle(efUnicodeMath); break;
        default: break;
    }
}

void TrvePop::specialPaste(uint8_t format) {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data) return;
    QString text;
    if (format == efMathML) {
        for (const char* type : {"application/mathml-presentation+xml", "application/mathml+xml"}) {
            if (data->hasFormat(type)) {
                text = QString::fromUtf8(data->data(type));
                break;
            }
        }
    }
    if (text.isEmpty() && data->hasText()) text = data->text();
    if (text.isEmpty()) return;
    TvxRtfPainter painter;
    std::u16string linear;
    if (!setFormat(painter, format, text.toStdU16String()) || !getFormatWide(painter, efUnicodeMath, linear)) return;
    control.textCursor().insertText(cellWide(linear));
}

void TrvePop::fontStyle(uint8_t style) {
    QTextCursor cursor = control.textCursor();
    const std::u16string selection = cursor.selectedText().toStdU16String();
    if (selection.empty()) return;
    std::u16string converted;
    mathStyleText(selection, converted, style, false);
    const int start = cursor.selectionStart();
    cursor.insertText(cellWide(converted));
    cursor.setPosition(start);
    cursor.setPosition(start + int(converted.size()), QTextCursor::KeepAnchor);
    control.setTextCursor(cursor);
}

void TrvePop::sourceStyle(uint8_t format) {
    const QString all = control.toPlainText();
    if (all.isEmpty()) return;
    TvxRtfPainter painter;
    std::u16string text;
    if (!setFormat(painter, efUnicodeMath, all.toStdU16String()) || !getLinearWithColors(painter, format, text)) return;
    control.setPlainText(cellWide(text));
}

// ---- the caret codes ---------------------------------------------------------------------------

TvxMathTxtRveHandler& TvxMathTxtRveHandler::instance() {
    static TvxMathTxtRveHandler* handler = new TvxMathTxtRveHandler;  // lives to the program's end
    return *handler;
}

void TvxMathTxtRveHandler::attach(TucPlainEdit& edit, QWidget& panel) {
    substituteEquationFaces();
    if (edit_) edit_->disconnect(this);
    if (panel_) panel_->removeEventFilter(this);
    edit_ = &edit;
    QObject::connect(&edit, &QTextEdit::cursorPositionChanged, this, [this] { caretMoved(); });
    edit.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font("Cambria");
    font.setPointSizeF(std::max(edit.font().pointSizeF(), 12.0));
    edit.setFont(font);
    edit.document()->setDefaultFont(font);
    QPalette pal = edit.palette();
    pal.setColor(QPalette::Highlight, QApplication::palette().color(QPalette::Highlight));
    pal.setColor(QPalette::HighlightedText, QApplication::palette().color(QPalette::HighlightedText));
    edit.setPalette(pal);
    panel_ = &panel;
    codes_ = {0, 0, 0};
    panel.installEventFilter(this);
    caretMoved();
}

void TvxMathTxtRveHandler::caretMoved() {
    if (!edit_) return;
    const std::array<uint32_t, 3> now =
        caretCodePoints(edit_->toPlainText().toStdU16String(), edit_->textCursor().position());
    if (now == codes_) return;
    codes_ = now;
    if (panel_) panel_->update();
}

void TvxMathTxtRveHandler::paintPanel(QPainter& p) {
    if (!panel_) return;
    p.setFont(panel_->font());
    const QFontMetrics fm(panel_->font());
    const int baseline = fm.tightBoundingRect("0").height() + 2;
    const std::string text = caretCodesText(codes_);
    const QRect area = fm.boundingRect(cellText(text)).translated(0, baseline).adjusted(0, 0, 3, 3);
    p.fillRect(area.united(QRect(0, 0, area.right(), baseline + fm.descent() + 3)), Qt::white);
    p.setPen(Qt::black);
    p.drawText(0, baseline, cellText(text));
    // Invisible characters are marked under their digits.
    int x = 0;
    const std::string pieces[3] = {codes_[0] ? codePointHex(codes_[0]) : "", " | ",
                                   codes_[1] ? codePointHex(codes_[1]) : ""};
    for (int i = 0; i < 3; ++i) {
        const std::string code = i == 0 ? pieces[0] : i == 1 ? pieces[2] : (codes_[2] ? codePointHex(codes_[2]) : "");
        if (i == 1) x += fm.horizontalAdvance(" | ");
        if (i == 2) x += fm.horizontalAdvance("  ");
        const int w = fm.horizontalAdvance(cellText(code));
        const QColor mark = invisibleMarkColor(codes_[size_t(i)]);
        if (mark.isValid() && w > 0) {
            p.setPen(mark);
            p.drawLine(x, baseline + 1, x + w - 1, baseline + 1);
        }
        x += w;
    }
}

bool TvxMathTxtRveHandler::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panel_ && event->type() == QEvent::Paint) {
        QPainter p(panel_);
        paintPanel(p);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// ---- the handler -------------------------------------------------------------------------------

TvxMathTxtGuiHandler::TvxMathTxtGuiHandler() = default;

TvxMathTxtGuiHandler::~TvxMathTxtGuiHandler() {
    if (edit && edit->onContextPopup) edit->onContextPopup = nullptr;
}

void TvxMathTxtGuiHandler::setup() {
    substituteEquationFaces();
    expressionBox->clear();
    for (int i = 0; i < mathExpressionCategoryCount; ++i) expressionBox->addItem(cellText(mathExpressionCategoryName(i)), i);
    expressionBox->setCurrentIndex(0);
    symbolBox->clear();
    for (int i = 0; i < mathSymbolCategoryCount; ++i) symbolBox->addItem(cellText(mathSymbolCategoryName(i)), i);
    symbolBox->setCurrentIndex(0);
    QObject::connect(expressionBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0) return;
        expressionCategory_ = uint8_t(expressionBox->itemData(index).toInt());
        fillGrid();
        grid->update();
    });
    QObject::connect(symbolBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0) return;
        symbolCategory_ = uint8_t(symbolBox->itemData(index).toInt());
        fillGrid();
        grid->update();
    });
    QObject::connect(controlCharsButton, &QAbstractButton::clicked, this, [this] {
        symbolCategory_ = mathControlCharCategory;
        symbolBox->blockSignals(true);
        symbolBox->setCurrentIndex(mathControlCharCategory);
        symbolBox->blockSignals(false);
        setMode(1);
    });
    QObject::connect(modeSwitch, &QAbstractButton::clicked, this, [this] {
        setMode(mode_ ? 0 : 1);
        grid->update();
    });
    grid->installEventFilter(this);
    grid->setMouseTracking(true);
    drawer_.background = grid->palette().color(QPalette::Base);
    panel->setFixedHeight(2 * expressionBox->sizeHint().height());
    TvxMathTxtRveHandler::instance().attach(*edit, *panel);
    panel->installEventFilter(this);  // after the caret codes: the preview paints first
    edit->onContextPopup = [this](const QPoint& pos, bool byKeyboard) { return editContextPopup(pos, byKeyboard); };
    setMode(0);
}

void TvxMathTxtGuiHandler::setMode(uint8_t mode) {
    mode_ = mode;
    modeSwitch->setText(mode ? "2) Symbols:" : "1) Expressions:");
    expressionBox->setVisible(mode == 0);
    symbolBox->setVisible(mode == 1);
    grid->onDrawCell = [this](TvxDrawGrid*, QPainter& p, int column, int row, const QRect& rect, bool) {
        if (mode_ == 0)
            drawExpressionCell(p, column, row, rect);
        else
            drawSymbolCell(p, column, row, rect);
    };
    fillGrid();
}

void TvxMathTxtGuiHandler::fillGrid() {
    endPreview();
    const int ppi = grid->logicalDpiY();
    const int width = grid->clientSize().width();
    auto paint = std::move(grid->onDrawCell);  // no cell paints while the grid is re-dimensioned
    if (mode_ == 0) {
        layout_ = layoutExpressionGrid(expressionCategory_, ppi, width);
    } else {
        layout_ = layoutSymbolGrid(symbolCategory_, ppi, width);
    }
    grid->setCellWidth(layout_.colWidth);
    grid->setCellHeight(layout_.rowHeight);
    grid->setColCount(layout_.colCount);
    grid->setRowCount(layout_.rowCount);
    grid->setVisibleRows(std::max(grid->clientSize().height() / layout_.rowHeight, 1));
    grid->onDrawCell = std::move(paint);
    grid->update();
}

int32_t TvxMathTxtGuiHandler::entryOfCell(int32_t cell) const {
    if (cell < 0 || size_t(cell) >= layout_.cells.size()) return -1;
    return layout_.cells[size_t(cell)];
}

void TvxMathTxtGuiHandler::clearCell(QPainter& p, const QRect& rect) {
    p.fillRect(rect.adjusted(2, 2, -2, -2), grid->palette().color(QPalette::Base));
}

void TvxMathTxtGuiHandler::drawExpressionCell(QPainter& p, int column, int row, const QRect& rect) {
    const int32_t cell = row * layout_.colCount + column;
    if (cell < 0 || size_t(cell) >= layout_.cells.size()) {
        clearCell(p, rect);
        return;
    }
    const int32_t entry = layout_.cells[size_t(cell)];
    if (entry < 0) return;
    // The entry spans from its first cell; each of its cells draws it whole, since the grid
    // paints cell by cell.
    int32_t first = cell;
    while (first > row * layout_.colCount && layout_.cells[size_t(first - 1)] == entry) --first;
    int32_t last = cell;
    while (size_t(last + 1) < layout_.cells.size() && last + 1 < (row + 1) * layout_.colCount &&
           layout_.cells[size_t(last + 1)] == entry)
        ++last;
    QRect whole = rect;
    whole.moveLeft(rect.left() - (cell - first) * grid->colPitch());
    whole.setWidth((last - first + 1) * grid->colPitch() - grid->gridLineWidth());
    const int32_t selectedCell = grid->selRow() * layout_.colCount + grid->selCol();
    const bool sel = selectedCell >= first && selectedCell <= last;
    p.save();
    p.setClipRect(whole);
    clearCell(p, whole);
    drawer_.setText(mathExpressions[entry].templ);
    drawer_.draw(*grid, p, whole, sel);
    p.restore();
}

void TvxMathTxtGuiHandler::drawSymbolCell(QPainter& p, int column, int row, const QRect& rect) {
    clearCell(p, rect);
    const int32_t cell = row * layout_.colCount + column;
    const int32_t symbol = entryOfCell(cell);
    if (symbol >= 0) {
        drawer_.setChar(mathSymbols[symbol].codePoint);
        drawer_.draw(*grid, p, rect, column == grid->selCol() && row == grid->selRow());
    }
    if (onCellDrawn) onCellDrawn(cellDrawnData, p);
}

void TvxMathTxtGuiHandler::insertSelected() {
    const int32_t entry = entryOfCell(grid->selRow() * layout_.colCount + grid->selCol());
    if (entry < 0) return;
    QTextCursor cursor = edit->textCursor();
    QString text;
    if (mode_ == 0) {
        text = cellText(expressionText(mathExpressions[entry].templ, cursor.selectedText().toStdString()));
    } else {
        text = cellWide(codePointToWide(mathSymbols[entry].codePoint));
    }
    cursor.removeSelectedText();
    cursor.insertText(text);
    edit->setTextCursor(cursor);
    edit->setFocus(Qt::OtherFocusReason);
    endPreview();
}

bool TvxMathTxtGuiHandler::expressionKey(int key) {
    const int direction = key == Qt::Key_Left ? -1 : 1;
    const int32_t column = expressionKeyTarget(layout_, grid->selCol(), grid->selRow(), direction);
    if (column >= 0) grid->select(column, grid->selRow(), true);
    return true;
}

void TvxMathTxtGuiHandler::startPreview(const QPoint& at) {
    if (previewActive_) return;
    previewActive_ = true;
    entryUnderMouse_ = -2;
    previewMove(at, true);
    panel->update();
}

void TvxMathTxtGuiHandler::previewMove(const QPoint& at, bool leftDown) {
    if (!previewActive_) return;
    const QPoint client = at - grid->clientOrigin();
    const int col = grid->colAt(client.x()), row = grid->rowAt(client.y());
    const int32_t entry =
        col >= 0 && col < layout_.colCount && row >= 0 ? entryOfCell(row * layout_.colCount + col) : -1;
    if (entry == entryUnderMouse_) return;
    if (!leftDown) {
        endPreview();
        return;
    }
    entryUnderMouse_ = entry;
    if (mode_ == 0)
        preview_ = expressionPreviewLines(entry);
    else
        preview_ = symbolPreviewLines(entry, entry >= 0 ? ucCharName(mathSymbols[entry].codePoint) : "");
    panel->update();
}

void TvxMathTxtGuiHandler::endPreview() {
    if (!previewActive_) return;
    previewActive_ = false;
    preview_ = {};
    if (panel) panel->update();
}

void TvxMathTxtGuiHandler::paintPreview(QPainter& p) {
    p.fillRect(panel->rect(), panel->palette().color(QPalette::Window));
    if (preview_[0].empty()) return;
    QFont font = panel->font();
    p.setFont(font);
    p.setPen(panel->palette().color(QPalette::WindowText));
    int h = QFontMetrics(font).tightBoundingRect("0").height();
    p.drawText(0, h + 2, cellText(preview_[0]));
    if (preview_[1].empty()) return;
    const QString line2 = cellText(preview_[1]);
    int baseline = h + 2;
    if (mode_ == 1) {
        baseline += h * 10 / 9;
        p.drawText(h, baseline + h, line2);
        return;
    }
    QFont big(line2.contains(QChar(0x24B8)) ? "Segoe UI Symbol" : "Cambria");
    big.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() * 8 / 7 : 10);
    const QFontMetrics fm(big);
    const int h2 = fm.tightBoundingRect("0").height();
    baseline += h2 * 10 / 9 + h2;
    p.setFont(big);
    p.fillRect(QRect(h, baseline - fm.ascent(), fm.horizontalAdvance(line2), fm.height()), Qt::white);
    if (line2.contains(QChar(0x23DF)) || line2.contains(QChar(0x0333))) {
        p.setPen(Qt::white);
        p.drawText(h, baseline, line2);
        QFont math("Cambria Math");
        math.setPointSizeF(big.pointSizeF());
        p.setFont(math);
    }
    p.setPen(Qt::black);
    p.drawText(h, baseline, line2);
    // Invisible characters get a coloured square below the baseline.
    const int s = std::max(h2 / 7, 2);
    const QFontMetrics drawn(p.font());
    for (int i = 0; i < line2.size(); ++i) {
        const QColor mark = invisibleMarkColor(line2[i].unicode());
        if (!mark.isValid()) continue;
        p.fillRect(QRect(h + drawn.horizontalAdvance(line2.left(i)), baseline + s, s, s), mark);
    }
}

bool TvxMathTxtGuiHandler::editContextPopup(const QPoint& pos, bool byKeyboard) {
    if (!popup_) popup_ = std::make_unique<TrvePop>(*edit);
    QPoint at = pos;
    if (byKeyboard || at.x() < 0 || at.y() < 0) at = edit->cursorRect().bottomLeft();
    popup_->rebuildAll();
    popup_->popUp(edit, at.x(), at.y());
    return true;
}

bool TvxMathTxtGuiHandler::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panel && event->type() == QEvent::Paint && previewActive_) {
        QPainter p(panel);
        paintPreview(p);
        return true;
    }
    if (watched != grid) return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonDblClick: {
            // The cell under the pointer is the one chosen.
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint() - grid->clientOrigin();
            const int col = grid->colAt(at.x()), row = grid->rowAt(at.y());
            if (col >= 0 && col < grid->colCount() && row >= 0 && row < grid->rowCount()) grid->select(col, row, true);
            insertSelected();
            return true;
        }
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::LeftButton) {
                // The grid selects the cell first.
                grid->removeEventFilter(this);
                QApplication::sendEvent(grid, event);
                grid->installEventFilter(this);
                startPreview(e->position().toPoint());
                return true;
            }
            break;
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            previewMove(e->position().toPoint(), e->buttons() & Qt::LeftButton);
            break;
        }
        case QEvent::KeyPress: {
            auto* e = static_cast<QKeyEvent*>(event);
            if (mode_ == 0 && (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right)) return expressionKey(e->key());
            break;
        }
        case QEvent::Resize:
            QMetaObject::invokeMethod(this, [this] { fillGrid(); }, Qt::QueuedConnection);
            break;
        default: break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace trevix
