#include "trevix/figures/ui/vxFontCharsDlg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QRawFont>
#include <algorithm>
#include <cmath>

#include "platform/fontFamilies.h"
#include "trevix/core/charNames.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/figures/vxObjSym.h"
#include "trevix/foundation/vxCharClass.h"
#include "trevix/foundation/vxFontList.h"
#include "trevix/text/vxCatt.h"
#include "trevix/uikit/ui/vxCustomControl.h"
#include "trevix/uikit/ui/vxDlgHelpers.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/uikit/ui/vxUnicodeBlocks.h"

namespace trevix {

bool TfontCharsDlg::copyWithNames = false;

namespace {

// The fonts tried, in this order, for a character the chosen font lacks.
const char* const fallbackNames[] = {"Segoe UI Emoji", "Segoe UI Symbol", "Cambria", "Cambria Math"};

const TfontNameList& fontList() {
    if (!installedFonts) fillInstalledFonts(installedFonts);
    return *installedFonts;
}

bool isInstalledFont(const std::string& name) { return fontList().indexOf(name) >= 0; }

QString unitsOf(uint32_t cp) { return QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1); }

std::string systemFontName() {
    return QApplication::font().family().toStdString();
}

QString hexDigits(uint32_t v, int digits) { return QString::number(v, 16).toUpper().rightJustified(digits, QLatin1Char('0')); }

}  // namespace

// ---- popups ---------------------------------------------------------------------------------------

void TfontChangePop::build() {
    const TfontNameList& list = fontList();
    const std::string names[] = {systemFontName(), "Segoe UI Emoji", "Segoe UI Symbol", "Cambria", "Cambria Math"};
    for (const std::string& n : names) {
        const int32_t i = list.indexOf(n);
        if (i >= 0) addItem(nullptr, n, i, clNone);
    }
}

void TfontChangePop::doCommand(TvxMenuItem* item) {
    const TfontNameList& list = fontList();
    if (item->tag >= 0 && item->tag < list.count()) dlg_.selectFont(list[item->tag].name, false, dlg_.codePoint());
}

void TucBlockChangePop::build() {
    static const uint32_t starts[] = {0x0000, 0x2000, 0x2E00, 0x20A0, 0x2100, 0x2200,  0x2A00, 0x27C0,
                                      0x2980, 0x1D400, 0x2600, 0x2B00, 0x1F300, 0x1F900, 0x1F600};
    for (uint32_t s : starts) {
        const int b = ucBlockOf(s);
        if (b >= 0) addItem(nullptr, ucBlocks()[b].name, int32_t(s), clNone);
    }
    addSeparator(nullptr, clNone);
    addItem(nullptr, "PUA (code-meanings nonstd)", 0xE000, clNone);
}

void TucBlockChangePop::doCommand(TvxMenuItem* item) { dlg_.selectCodePoint(uint32_t(item->tag)); }

// ---- the dialog ---------------------------------------------------------------------------------

TfontCharsDlg::TfontCharsDlg(QWidget* parent) : TvxDlg(parent) {
    setWindowTitle(QStringLiteral("Fonts"));
    resize(504, 318);
    topPanel = new QWidget(this);
    topPanel->setGeometry(0, 0, 504, 103);
    const auto label = [this](const char* text, int x, int y) {
        auto* l = new QLabel(QString::fromLatin1(text), topPanel);
        l->move(x, y);
        l->adjustSize();
        return l;
    };
    const auto button = [](TvxButton* b, const char* caption, const QRect& r) {
        b->setText(QString::fromLatin1(caption));
        b->setGeometry(r);
        return b;
    };
    fontLbl = label("Font:", 10, 12);
    fontCBox = new TvxComboBox(topPanel);
    fontCBox->setGeometry(60, 8, 220, 24);
    fontChangeBtn = button(new TvxSpacedBtn(topPanel), "...", QRect(284, 8, 28, 24));
    fontStatusLbl = label("", 320, 12);
    blockLbl = label("- Block:", 10, 42);
    blockCBox = new TvxComboBox(topPanel);
    blockCBox->setGeometry(60, 38, 300, 24);
    blockChangeBtn = button(new TvxSpacedBtn(topPanel), "...", QRect(364, 38, 28, 24));
    coordLbl = label("- Coordinate:", 10, 72);
    bookCBox = new TvxComboBox(topPanel);
    bookCBox->setGeometry(100, 68, 90, 24);
    pageCBox = new TvxComboBox(topPanel);
    pageCBox->setGeometry(196, 68, 90, 24);
    selCopyBtn = button(new TvxSpacedBtn(topPanel), "Copy", QRect(420, 68, 64, 26));
    cPanel = new TvxCustomControl(this);
    cPanel->setFocusPolicy(Qt::StrongFocus);
    cPanel->setAttribute(Qt::WA_OpaquePaintEvent);
    bPanel = new QWidget(this);
    selOkBtn = button(new TvxOkDlgBtn(bPanel), "Apply", QRect(10, 4, 80, 30));
    selCancelBtn = button(new TvxCancelDlgBtn(bPanel), "Cancel", QRect(96, 4, 80, 30));
    copyBtn = button(new TvxSpacedBtn(bPanel), "Copy", QRect(10, 4, 80, 30));
    closeBtn = button(new TvxCloseDlgBtn(bPanel), "Close", QRect(96, 4, 80, 30));
    helpBtn = new TvxHelpBtn(bPanel);
    helpBtn->setGeometry(200, 4, 24, 30);
    loaded();
    initDlg();
}

TfontCharsDlg::~TfontCharsDlg() = default;

void TfontCharsDlg::initDlg() {
    TvxDlg::initDlg();
    const TfontNameList& list = fontList();
    {
        const QSignalBlocker quiet(fontCBox);
        for (int32_t i = 0; i < list.count(); ++i) fontCBox->addItem(QString::fromStdString(list[i].name));
        fontCBox->setCurrentIndex(fontCBox->count() ? 0 : -1);
    }
    {
        const QSignalBlocker q1(blockCBox), q2(bookCBox), q3(pageCBox);
        for (int i = 0; i < ucBlockCount(); ++i) blockCBox->addItem(QString::fromLatin1(ucBlocks()[i].name));
        for (int b = 0; b < 2; ++b) bookCBox->addItem(QStringLiteral("Book: ") + hexDigits(uint32_t(b), 1));
        for (int p = 0; p < 256; ++p) pageCBox->addItem(QStringLiteral("Page: ") + hexDigits(uint32_t(p), 2));
        blockCBox->setCurrentIndex(0);
        bookCBox->setCurrentIndex(0);
        pageCBox->setCurrentIndex(0);
    }
    cPanel->wantArrows = true;
    fallbackDisplay = false;
    bigFactor = 2.4f;
    resumeFrom = 0;
    drawnPage = -1;
    cell = 0;
    fontPop = std::make_unique<TfontChangePop>(*this);
    blockPop = std::make_unique<TucBlockChangePop>(*this);
    helpBtn->setHelpTitle(windowTitle());
    helpBtn->addHelpText(36);
    const std::string first = getFontName();
    unicodeFont = !(installedFontFlags(&list, first) & fontSymbolCharset);
    colorFont = (installedFontFlags(&list, first) & fontColorFace) != 0;
    computeMetrics();
    useAsTool();
}

void TfontCharsDlg::setEvents() {
    TvxDlg::setEvents();
    cPanel->installEventFilter(this);
    cPanel->onPaint = [this](TvxCustomControl*, QPainter& p) { paintGrid(p); };
    cPanel->onMouseDownF = [this](TvxCustomControl*, Qt::MouseButton, Qt::KeyboardModifiers, double x, double y) {
        cPanel->setFocus();
        gridFocused = true;
        const int c = cellAt(x, y);
        if (c >= 0) {
            selectCell(c);
        } else if (y >= cellRect(255).bottom() + 1) {
            detailSelected = true;
            cPanel->update();
        }
    };
    cPanel->onMouseMoveF = [this](TvxCustomControl*, Qt::KeyboardModifiers, double x, double y) {
        if (!(QApplication::mouseButtons() & Qt::LeftButton)) return;
        const int c = cellAt(x, y);
        if (c >= 0 && c != cell) selectCell(c);
    };
    cPanel->onMouseUpF = [this](TvxCustomControl*, Qt::MouseButton, Qt::KeyboardModifiers, double, double) {
        if (!detailSelected) return;
        detailSelected = false;
        cPanel->update();
    };
    connect(fontCBox, &QComboBox::currentIndexChanged, this, [this](int) { fontChanged(); });
    connect(bookCBox, &QComboBox::activated, this, [this](int b) { goToPage(b, 0, 0); });
    connect(pageCBox, &QComboBox::activated, this, [this](int p) { goToPage(book(), p, 0); });
    connect(blockCBox, &QComboBox::activated, this, [this](int b) {
        if (b >= 0 && b < ucBlockCount()) selectCodePoint(ucBlocks()[b].first);
    });
    setOnClick(fontChangeBtn, [this](QObject*) {
        fontPop = std::make_unique<TfontChangePop>(*this);
        fontPop->build();
        fontPop->popUp(fontChangeBtn, 0, fontChangeBtn->height());
    });
    setOnClick(blockChangeBtn, [this](QObject*) {
        blockPop = std::make_unique<TucBlockChangePop>(*this);
        blockPop->build();
        blockPop->popUp(blockChangeBtn, 0, blockChangeBtn->height());
    });
    for (TvxButton* b : {copyBtn, selCopyBtn}) {
        setOnClick(b, [this](QObject*) { copyChar(); });
        b->installEventFilter(this);
    }
    setOnClick(closeBtn, [this](QObject*) { close(); });
}

void TfontCharsDlg::useAsPicker() {
    setVisibleAll({selOkBtn, selCancelBtn, selCopyBtn}, true);
    setVisibleAll({copyBtn, closeBtn}, false);
}

void TfontCharsDlg::useAsTool() {
    setVisibleAll({selOkBtn, selCancelBtn, selCopyBtn}, false);
    setVisibleAll({copyBtn, closeBtn}, true);
}

int TfontCharsDlg::book() const { return std::max(bookCBox->currentIndex(), 0); }
int TfontCharsDlg::page() const { return std::max(pageCBox->currentIndex(), 0); }
std::string TfontCharsDlg::getFontName() const { return fontCBox->currentText().toStdString(); }

void TfontCharsDlg::getChar(uint32_t& packed) const {
    const uint32_t cp = codePoint();
    if (cp < 0x10000) {
        packed = cp;
    } else {
        const uint32_t v = cp - 0x10000;
        packed = (0xD800 + (v >> 10)) | ((0xDC00 + (v & 0x3FF)) << 16);
    }
}

void TfontCharsDlg::getCharName(std::string& name) const { name = ucCharName(codePoint()); }

bool TfontCharsDlg::selectCodePoint(uint32_t cp) {
    const int b = int(cp / 65536);
    if (b < 0 || b > 1) return false;
    goToPage(b, int((cp / 256) % 256), int(cp % 256));
    return true;
}

void TfontCharsDlg::goToPage(int bookNo, int pageNo, int newCell) {
    const bool samePage = bookNo == book() && pageNo == page();
    bookCBox->setCurrentIndex(bookNo);
    pageCBox->setCurrentIndex(pageNo);
    if (!samePage) {
        resumeFrom = 0;
        cPanel->update();
    }
    selectCell(newCell);
}

void TfontCharsDlg::selectCell(int c) {
    cell = std::clamp(c, 0, 255);
    const uint32_t cp = codePoint();
    setWindowTitle(QStringLiteral("Character number: %1  (code %2)").arg(cp).arg(hexDigits(cp, 5)));
    {
        const QSignalBlocker quiet(blockCBox);
        blockCBox->setCurrentIndex(ucBlockOf(cp));
    }
    cPanel->update();
}

QFont TfontCharsDlg::gridFont(double factor) const {
    QFont f(fontCBox->currentText());
    f.setPixelSize(std::max(1, int(std::lround(std::abs(charHeight) * factor))));
    if (!fallbackDisplay) f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

void TfontCharsDlg::fontChanged() {
    const std::string name = getFontName();
    const int32_t flags = installedFontFlags(&fontList(), name);
    unicodeFont = !(flags & fontSymbolCharset);
    colorFont = (flags & fontColorFace) != 0;
    if (foundByFallback) {
        fontStatusLbl->setText(QStringLiteral("found by fallback"));
        foundByFallback = false;
    } else {
        fontStatusLbl->setText(unicodeFont ? QString() : QStringLiteral("font is not unicode-standard"));
    }
    fontStatusLbl->adjustSize();
    resumeFrom = 0;
    drawnPage = -1;
    dottedCircle = 0;
    computeMetrics();
    cPanel->update();
}

void TfontCharsDlg::computeMetrics() {
    const int base = std::abs(QFontMetrics(fontCBox->font()).height()) * 12 / 10;
    QFont f(fontCBox->currentText());
    for (int h = base; h <= base * 12 / 10; ++h) {
        f.setPixelSize(h);
        const QFontMetrics fm(f);
        const QRawFont raw = QRawFont::fromFont(f);
        charHeight = -h;
        tmAscent = fm.ascent();
        tmDescent = std::abs(fm.descent());
        lineHeight = tmAscent + tmDescent;
        const double outlineAscent = raw.isValid() ? raw.ascent() : tmAscent;
        const double outlineDescent = raw.isValid() ? std::abs(raw.descent()) : tmDescent;
        double typographic = outlineAscent + outlineDescent;
        const double gap = raw.isValid() ? raw.leading() : 0;
        if (gap > 0 && gap < typographic) typographic += gap;
        if (typographic < lineHeight) {
            ascentUsed = std::min(tmAscent, int(std::lround(outlineAscent * 1.4)));
            descentUsed = std::min(tmDescent, int(std::lround(outlineDescent * 1.2)));
        } else {
            ascentUsed = tmAscent;
            descentUsed = tmDescent;
        }
        cellHeight = ascentUsed + descentUsed + 2;
        cellWidth = std::clamp(fm.maxWidth() + 2, ascentUsed * 12 / 10, ascentUsed * 15 / 10);
        cellWidth = std::min(cellWidth, cellHeight);
        if (cellHeight >= base) break;
    }
    ascentUsed = int(std::ceil(ascentUsed * 1.2));
    descentUsed = int(std::ceil(descentUsed * 1.1));
    cellHeight = ascentUsed + descentUsed + 2;
    const int gridRight = gridLeft() + 32 * cellWidth;
    const int width = std::max(gridRight + 20, blockCBox->geometry().right() + 20);
    const int detailBottom = 10 + 8 * cellHeight + cellHeight / 2 + int(lineHeight * bigFactor);
    const int height = topPanel->height() + detailBottom + int(std::lround(1.6 * fontCBox->height())) + 38;
    resize(width, height);
}

int TfontCharsDlg::gridLeft() const { return fontLbl->x(); }

QRect TfontCharsDlg::cellRect(int c) const {
    return QRect(gridLeft() + (c % 32) * cellWidth, 10 + (c / 32) * cellHeight, cellWidth, cellHeight);
}

int TfontCharsDlg::cellAt(double x, double y) const {
    int row = -1;
    for (int r = 0; r < 8; ++r)
        if (10 + (r + 1) * cellHeight > y) {
            row = r;
            break;
        }
    if (row < 0 || y < 10) return -1;
    for (int c = 0; c < 32; ++c)
        if (gridLeft() + (c + 1) * cellWidth > x) return x < gridLeft() ? -1 : row * 32 + c;
    return -1;
}

bool TfontCharsDlg::showsGlyph(uint32_t cp) const {
    return fallbackDisplay || platform::fontHasGlyph(getFontName(), cp);
}

char16_t TfontCharsDlg::dottedCircleUnit() {
    if (!dottedCircle) dottedCircle = platform::fontHasGlyph(getFontName(), 0x25CC) ? u'\u25CC' : u' ';
    return dottedCircle;
}

void TfontCharsDlg::drawCell(QPainter& p, uint32_t cp, const QRect& r) {
    QString text;
    if (showsGlyph(cp)) {
        text = unitsOf(cp);
        if (isCombiningMark(cp) && dottedCircleUnit() != u' ') text.prepend(QChar(dottedCircleUnit()));
    } else {
        text = QString(QChar(0x25A1));
    }
    p.save();
    p.setClipRect(r);
    p.setPen(Qt::black);
    p.drawText(QPointF(r.left() + 1, r.top() + ascentUsed), text);
    p.restore();
}

void TfontCharsDlg::paintGrid(QPainter& painter) {
    const uint32_t first = uint32_t(book() * 65536 + page() * 256);
    if (gridBitmap.size() != cPanel->size()) {
        gridBitmap = QImage(cPanel->size(), QImage::Format_RGB888);
        drawnPage = -1;
        resumeFrom = 0;
    }
    if (!(int32_t(first) == drawnPage && resumeFrom == 0)) {
        if (resumeFrom == 0) gridBitmap.fill(Qt::white);
        QPainter p(&gridBitmap);
        p.setFont(gridFont());
        QElapsedTimer clock;
        clock.start();
        bool stopped = false;
        for (int c = 0; c < 256; ++c) {
            const uint32_t cp = first + uint32_t(c);
            if (int32_t(cp) < resumeFrom) continue;
            drawCell(p, cp, cellRect(c));
            // A slow colour font paints in slices; the next paint goes on after this row.
            if (colorFont && c % 32 == 31 && c < 255 && clock.elapsed() > sliceMs) {
                resumeFrom = int32_t(cp + 1);
                cPanel->repaintAfterPaint = true;
                drawnPage = -1;
                stopped = true;
                break;
            }
        }
        if (fallbackDisplay) {
            p.setFont(font());
            const int h = fontCBox->height();
            p.drawText(gridBitmap.width() - h, gridBitmap.height() - h, QStringLiteral("fb"));
        }
        if (!stopped) {
            resumeFrom = 0;
            drawnPage = int32_t(first);
        }
    }
    painter.drawImage(0, 0, gridBitmap);
    if (drawnPage == int32_t(first)) paintSelection(painter);
}

void TfontCharsDlg::paintSelection(QPainter& p) {
    const QRect r = cellRect(cell);
    const bool focused = cPanel->hasFocus() && !detailSelected;
    p.fillRect(r, focused ? QColor(0xC0, 0xC0, 0xC0) : QColor(0x80, 0x80, 0x80));
    p.setFont(gridFont());
    drawCell(p, codePoint(), r);
    // The detail: the character enlarged, its name below.
    const int gridBottom = 10 + 8 * cellHeight;
    const int boxTop = gridBottom + cellHeight / 2;
    const int boxHeight = int(lineHeight * bigFactor);
    QRect detail(0, gridBottom, cPanel->width(), cPanel->height() - gridBottom);
    if (fallbackDisplay) detail.setRight(detail.right() - fontCBox->height());
    p.fillRect(detail, Qt::white);
    p.setFont(gridFont(bigFactor));
    p.setPen(Qt::black);
    const uint32_t cp = codePoint();
    QString big = showsGlyph(cp) ? unitsOf(cp) : QString(QChar(0x25A1));
    if (isCombiningMark(cp) && showsGlyph(cp) && dottedCircleUnit() != u' ') big.prepend(QChar(dottedCircleUnit()));
    p.drawText(QPointF(gridLeft() + 20, boxTop + tmAscent * bigFactor), big);
    if (unicodeFont) {
        QFont small = font();
        small.setPixelSize(std::max(1, QFontMetrics(fontCBox->font()).height()));
        p.setFont(small);
        std::string name;
        getCharName(name);
        p.drawText(QPointF(fontLbl->x(), boxTop + boxHeight + fontCBox->height() / 2 + QFontMetrics(small).ascent()),
                   QString::fromStdString(name));
    }
}

void TfontCharsDlg::gridKey(int key) {
    const int b = book(), pg = page();
    const bool hasPrev = b > 0 || pg > 0, hasNext = b < 1 || pg < 255;
    const auto prevPage = [&](int newCell) {
        if (pg > 0) goToPage(b, pg - 1, newCell);
        else goToPage(b - 1, 255, newCell);
    };
    const auto nextPage = [&](int newCell) {
        if (pg < 255) goToPage(b, pg + 1, newCell);
        else goToPage(b + 1, 0, newCell);
    };
    switch (key) {
    case Qt::Key_PageUp:
        if (hasPrev) prevPage(0);
        return;
    case Qt::Key_PageDown:
        if (hasNext) nextPage(0);
        return;
    case Qt::Key_Home: return selectCell(0);
    case Qt::Key_End: return selectCell(255);
    default: break;
    }
    int step = 0;
    if (key == Qt::Key_Left) step = -1;
    else if (key == Qt::Key_Right) step = 1;
    else if (key == Qt::Key_Up) step = -32;
    else if (key == Qt::Key_Down) step = 32;
    else return;
    const int target = cell + step;
    if (target < 0) {
        if (hasPrev) prevPage(key == Qt::Key_Up ? cell + 224 : 255);
    } else if (target > 255) {
        if (hasNext) nextPage(key == Qt::Key_Down ? cell - 224 : 0);
    } else {
        selectCell(target);
    }
}

bool TfontCharsDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cPanel) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Tab && key != Qt::Key_Backtab &&
                (key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End ||
                 key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down)) {
                gridKey(key);
                return true;
            }
        } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            gridFocused = event->type() == QEvent::FocusIn;
            cPanel->update();
        }
    } else if ((watched == copyBtn || watched == selCopyBtn) && event->type() == QEvent::MouseButtonPress &&
               static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        copyWithNames = !copyWithNames;
        const QString caption = copyWithNames ? QStringLiteral("Copy+") : QStringLiteral("Copy");
        copyBtn->setText(caption);
        selCopyBtn->setText(caption);
        return true;
    }
    return TvxDlg::eventFilter(watched, event);
}

void TfontCharsDlg::keyReleaseEvent(QKeyEvent* event) {
    TvxDlg::keyReleaseEvent(event);
    if (event->key() == Qt::Key_F6 && event->modifiers() == Qt::NoModifier) {
        fallbackDisplay = !fallbackDisplay;
        resumeFrom = 0;
        drawnPage = -1;
        cPanel->update();
        event->accept();
    }
}

void TfontCharsDlg::resizeEvent(QResizeEvent* event) {
    TvxDlg::resizeEvent(event);
    topPanel->setGeometry(0, 0, width(), 103);
    bPanel->setGeometry(0, height() - 38, width(), 38);
    cPanel->setGeometry(0, 103, width(), std::max(0, height() - 103 - 38));
    helpBtn->move(width() - 10 - helpBtn->width(), helpBtn->y());
    if (selCopyBtn->isVisibleTo(this)) selCopyBtn->move(width() - 10 - selCopyBtn->width(), selCopyBtn->y());
    cPanel->update();
}

void TfontCharsDlg::selectFont(const std::string& requested, bool checkChar, uint32_t cp) {
    foundByFallback = false;
    std::string name = requested;
    const bool unicode = !(installedFontFlags(&fontList(), name) & fontSymbolCharset);
    if (checkChar && unicode && !isPrivateUse(cp) && !platform::fontHasGlyph(name, cp)) {
        std::vector<std::string> candidates;
        if (name == "Cambria") candidates.push_back("Cambria Math");
        for (const char* n : fallbackNames) candidates.push_back(n);
        bool found = false;
        for (const std::string& c : candidates)
            if (c != name && isInstalledFont(c) && platform::fontHasGlyph(c, cp)) {
                name = c;
                found = true;
                break;
            }
        // Beyond the named fonts: the installed family that fontconfig picks for the character.
        if (!found) {
            const std::string other = platform::fallbackFamilyFor(cp);
            if (!other.empty() && other != name && isInstalledFont(other) && platform::fontHasGlyph(other, cp)) {
                name = other;
                found = true;
            }
        }
        foundByFallback = found;
    }
    const int i = fontCBox->findText(QString::fromStdString(name), Qt::MatchFixedString);
    if (i >= 0) {
        const QSignalBlocker quiet(fontCBox);
        fontCBox->setCurrentIndex(i);
    }
    fontChanged();
    selectCodePoint(cp);
}

void TfontCharsDlg::copyChar() {
    uint32_t packed = 0;
    getChar(packed);
    std::string name;
    getCharName(name);
    TvxSymList list;
    auto sym = std::make_unique<TobjSym>();
    sym->setFontChar(name, getFontName(), packed);
    sym->font->setSize(defaultTextFont().getSize());
    sym->setColor(0xFF000000);
    list.add(sym.release());
    list.copyToClipboard();
}

}  // namespace trevix
