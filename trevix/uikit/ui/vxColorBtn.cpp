#include "trevix/uikit/ui/vxColorBtn.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "trevix/uikit/ui/vxColorDlg.h"

namespace trevix {

namespace {

constexpr TColor colorBtnGrey = 0x808080;

QColor colorBtnQ(TColor c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// A white square with a grey frame and a grey diagonal from bottom-left to top-right.
void drawNoColorSwatch(QPainter& p, const QRect& r) {
    p.setPen(colorBtnQ(colorBtnGrey));
    p.setBrush(Qt::white);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.drawLine(r.left(), r.bottom(), r.right(), r.top());
}

}  // namespace

// ---- menus ---------------------------------------------------------------------------------------

void TautoColorPop::fill() {
    addItem(nullptr, "Select Color", TcolorBtnState::cmdSelectColor, clWhite);
    addItem(nullptr, "Use Auto Color", TcolorBtnState::cmdUseAutoColor, clWhite)->checkMark = autoColor;
}

TcolorPop& TcolorPop::shared() {
    static TcolorPop pop;
    return pop;
}

void TcolorPop::drawItemBack(QPainter& painter, TvxMenuItem& item) {
    const TRect& r = item.itemRect;
    const QRect row(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1));
    painter.fillRect(row, Qt::white);
    const int side = row.height();
    const QRect swatch(row.left() + (row.width() - side) / 2, row.top(), side, side);
    const TColor c = TColor(item.data);
    if (c == clNone) {
        drawNoColorSwatch(painter, swatch);
        return;
    }
    painter.setPen(colorBtnQ(colorBtnGrey));
    painter.setBrush(colorBtnQ(c));
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}

// ---- colour buttons ----------------------------------------------------------------------------

TvxColorBtnUser1::~TvxColorBtnUser1() = default;

void TvxColorBtnUser1::click() {
    if (!autoMenu) {
        pickWithDialog();
        return;
    }
    if (!autoPop) autoPop = std::make_unique<TautoColorPop>();
    autoPop->autoColor = autoColor;
    autoPop->fill();
    autoPop->onPick = [this](int32_t command) {
        if (command == cmdSelectColor) pickWithDialog();
        if (command == cmdUseAutoColor) pick([this] { toggleAutoColor(); });
    };
    autoPop->popUp(&button, 0, button.height() - 1);
}

void TvxColorBtnUser1::pickWithDialog() {
    pick([this] {
        TvxColorDlg dlg(button.window());
        dlg.initDlg();
        const QString caption = dialogCaption();
        if (!caption.isEmpty()) dlg.setWindowTitle(caption);
        dlg.setColor(color, QString::fromStdString(colorLabel));
        dlg.folder = colorSource;
        dlg.noColorBtn->setVisible(noColorAllowed);
        dialog_ = &dlg;
        const int result = dlg.showModal();
        dialog_ = nullptr;
        const TColor before = color;
        dialogClosed(result == 1, dlg.chosenColor, dlg.chosenColorName.toStdString(), dlg.currentFolder);
        if (color != before) button.update();
    });
}

void TvxColorBtnUser1::mouseDown(Qt::MouseButton which) {
    if (which != Qt::RightButton || maxRecent == 0 || recentColors().isEmpty()) return;
    if (!beginPick()) return;
    showRecentColors();
}

void TvxColorBtnUser1::showRecentColors() {
    TcolorPop& pop = TcolorPop::shared();
    TwinColorList& recent = recentColors();
    const std::vector<int32_t> entries = recentMenuEntries(recent, noColorAllowed);
    if (entries.empty()) return;
    for (int32_t i : entries) {
        TvxMenuItem* item = pop.addItem(nullptr, "        ", cmdRecentColor, clWhite);
        item->data = int32_t(colorAt(recent, i));
    }
    pop.onPick = [this](TColor c) {
        const TColor before = color;
        recentChosen(c);
        endPick();
        if (color != before) button.update();
    };
    pop.popUp(&button, 0, button.height() - 1);
    pop.onPick = nullptr;
}

void TvxColorBtnUser1::setColor(TColor c, const std::string& label, const std::string& source) {
    if (TcolorBtnState::setColor(c, label, source)) button.update();
}

void TvxColorBtnUser1::drawContent(QImage& glyph) {
    QPainter p(&glyph);
    if (frameWidth > 0 || color == clNone) {
        glyph.fill(color == clWhite ? Qt::black : Qt::white);
        const int b = color == clNone ? std::max(frameWidth, 1) : frameWidth;
        const QRect inner(b, b, glyph.width() - 2 * b, glyph.height() - 2 * b);
        p.setPen(colorBtnQ(colorBtnGrey));
        p.setBrush(color == clNone ? QColor(Qt::white) : colorBtnQ(color));
        p.drawRect(inner.adjusted(0, 0, -1, -1));
        if (color == clNone) {
            if (frameWidth == 0) button.setOwnColor(Qt::white);
            p.drawLine(b, glyph.height() - b - 1, glyph.width() - b - 1, b);
        }
        return;
    }
    // No frame: the whole button shows the colour; the bottom-left pixel differs so that the
    // transparent-colour rule leaves the fill.
    button.setOwnColor(colorBtnQ(color));
    glyph.fill(colorBtnQ(color));
    glyph.setPixelColor(0, glyph.height() - 1, colorBtnQ(color + 1));
}

QColor TvxColorBtnUser1::backColor(const QColor& usual) const {
    if (frameWidth > 0 || color == clNone) return usual;
    return colorBtnQ(color);
}

int TvxColorBtnUser1::minWidth(int width) const { return std::max(width, button.height()); }

void TvxFontColorBtnUser1::drawContent(QImage& glyph) {
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(std::max(1, button.fontMetrics().height()));
    const QFontMetrics fm(font);
    const int h = std::abs(fm.height()) + 2;
    QImage g(glyph.width(), h, QImage::Format_RGB32);
    // The background colour is the one the transparent-colour rule removes.
    g.fill(colorBtnQ(color == 0x008000 ? 0x0000FF : 0x008000));
    QPainter p(&g);
    p.setFont(font);
    const QString text = QStringLiteral(" A ");
    const int w = fm.horizontalAdvance(text);
    const QRect box((g.width() - w) / 2, 0, w, fm.height());
    p.fillRect(box, colorBtnQ(contrastTextColor(color == clNone ? clBlack : color)));
    p.setPen(colorBtnQ(color == clNone ? clBlack : color));
    p.drawText(box, Qt::AlignCenter, text);
    p.end();
    glyph = g;
}

int TvxFontColorBtnUser1::minWidth(int width) const {
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(std::max(1, button.fontMetrics().height()));
    return std::max(width, QFontMetrics(font).horizontalAdvance(QStringLiteral(" A ")) + 8);
}

TvxColorBtn::TvxColorBtn(QWidget* parent) : TvxToolBarBtn(parent) {
    user = std::make_unique<TvxColorBtnUser1>(*this);
}

TvxColorBtn::~TvxColorBtn() = default;

void TvxColorBtn::fitWidth() {
    if (user) setMinWidth(user->minWidth(width()));
}

QColor TvxColorBtn::backColor() const {
    const QColor usual = TvxToolBarBtn::backColor();
    return user ? user->backColor(usual) : QColor(0, 128, 0);
}

void TvxColorBtn::paintExtra(QPainter&) {
    if (user) setDrawnGlyph(QImage::Format_RGB32, [this](QImage& g) { user->drawContent(g); });
}

void TvxColorBtn::doClick() {
    TvxToolBarBtn::doClick();
    if (!picksOnClick) return;
    if (TvxColorBtnUser1* part = user1()) part->click();
}

void TvxColorBtn::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        if (TvxColorBtnUser1* part = user1()) part->mouseDown(Qt::RightButton);
        event->accept();
        return;
    }
    TvxToolBarBtn::mousePressEvent(event);
}

TvxFontColorBtn::TvxFontColorBtn(QWidget* parent) : TvxColorBtn(parent) {
    user = std::make_unique<TvxFontColorBtnUser1>(*this);
}

// ---- arrow-type buttons ------------------------------------------------------------------------

void drawLineEnd(QPainter& p, const QRect& rect, uint8_t kind, bool hollow, bool atLineEnd) {
    p.save();
    p.fillRect(rect, Qt::white);
    p.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    p.setBrush(hollow ? Qt::white : Qt::black);
    const int h = rect.height() - 1;
    const int hh = h / 2;
    const int ym = rect.top() + rect.height() / 2;
    const int left = rect.left(), right = rect.right();  // right - 1 of the exclusive edge
    const int xt = atLineEnd ? right : left;
    const int dir = atLineEnd ? -1 : 1;  // from the tip towards the line
    auto back = [&](double d) { return xt + dir * int(std::lround(d)); };
    const int xs = atLineEnd ? left : right;
    auto line = [&](int xEnd) { p.drawLine(xs, ym, xEnd, ym); };
    switch (kind) {
        case 0: line(xt); break;
        case 1: {
            line(xt);
            const QPoint t[3] = {{back(1.5 * h), ym - hh}, {xt, ym}, {back(1.5 * h), ym + hh}};
            p.drawPolygon(t, 3);
            break;
        }
        case 2: {
            line(xt);
            const QPoint t[3] = {{xt, ym - hh}, {back(1.5 * h), ym}, {xt, ym + hh}};
            p.drawPolygon(t, 3);
            break;
        }
        case 3: {
            line(xt);
            const QPoint v[3] = {{back(1.5 * h), ym - hh}, {xt, ym}, {back(1.5 * h), ym + hh}};
            p.drawPolyline(v, 3);
            break;
        }
        case 4: {
            line(xt);
            p.setBrush(Qt::black);
            const QPoint b[4] = {{back(0.999 * h), ym}, {back(1.5 * h), ym - hh}, {xt, ym}, {back(1.5 * h), ym + hh}};
            p.drawPolygon(b, 4);
            break;
        }
        case 5: {
            line(xt);
            const int m = (back(1.6 * h) + xt) / 2;
            const QPoint d[4] = {{back(1.6 * h), ym}, {m, ym - hh}, {xt, ym}, {m, ym + hh}};
            p.drawPolygon(d, 4);
            break;
        }
        case 6:
            line(xt);
            p.setPen(QPen(Qt::black, 2));
            p.drawLine(xt, ym - hh, xt, ym + hh);
            break;
        case 7: {
            line(xt);
            const QPoint s[4] = {{back(h), ym - hh}, {xt, ym - hh}, {xt, ym + hh}, {back(h), ym + hh}};
            p.drawPolygon(s, 4);
            break;
        }
        case 8:
            line(xt);
            p.drawEllipse(QRect(QPoint(std::min(back(h), xt), ym - hh), QPoint(std::max(back(h), xt), ym + hh)));
            break;
        case 10: {
            line(back(h / 2.0));
            const int x1 = back(h / 2.0), x2 = back(-h / 2.0);
            const QRect box(QPoint(std::min(x1, x2), ym - hh), QPoint(std::max(x1, x2), ym + hh));
            // The half towards the line: the left half at the line's end, the right one at its start.
            p.drawArc(box, atLineEnd ? 90 * 16 : -90 * 16, 180 * 16);
            break;
        }
        default: break;  // 9: nothing
    }
    p.restore();
}

TvxArrowTypePop::TvxArrowTypePop() { minWidthFactor = 1.5; }

void TvxArrowTypePop::fill() {
    for (int i = 0; i < 15; ++i) {
        const TarrowChoice& c = arrowMenuChoices[i];
        TvxMenuItem* item = addItem(nullptr, "      ", c.kind, clWhite);
        item->data = c.hollow ? 1 : 0;
        item->setMenuBreak(i == 5 || i == 10);
    }
}

void TvxArrowTypePop::drawItemBack(QPainter& painter, TvxMenuItem& item) {
    const TRect& r = item.itemRect;
    const QRect row(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1));
    painter.fillRect(row, QApplication::palette().color(QPalette::Window));
    // A row lower than the glyph shrinks it for the rest of the menu's life.
    if (row.height() - 2 < glyphSize) glyphSize = row.height() - 2;
    const int inset = (row.height() - glyphSize) / 2;
    drawLineEnd(painter, row.adjusted(inset, inset, -inset, -inset), uint8_t(item.tag), item.data != 0, atLineEnd);
}

void TvxArrowTypePop::doCommand(TvxMenuItem* item) {
    if (onPick) onPick(uint8_t(item->tag), item->data != 0);
}

void TvxArrowTypeBtnUser1::click(bool byMouse) {
    if (!clickGuard.clickOpens(byMouse)) return;
    clickGuard.opened();
    if (!popup) {
        popup = std::make_unique<TvxArrowTypePop>();
        popup->glyphSize = arrowGlyphSize(-button.fontMetrics().height());
    }
    popup->onPick = [this](uint8_t kind, bool hollowHead) {
        if (kind == arrowKind && hollowHead == hollow) return;
        setArrow(kind, hollowHead);
        if (onArrowChange) onArrowChange(kind, hollowHead);
    };
    popup->atLineEnd = atLineEnd;
    popup->fill();
    popup->popUp(&button, 0, button.height() - 3);
}

void TvxArrowTypeBtnUser1::setArrow(uint8_t kind, bool hollowHead) {
    if (kind == arrowKind && hollowHead == hollow) return;
    arrowKind = kind;
    hollow = hollowHead;
    button.update();
}

void TvxArrowTypeBtnUser1::drawContent(QImage& glyph) {
    glyph.fill(QApplication::palette().color(QPalette::Button));
    const int size = arrowGlyphSize(-button.fontMetrics().height());
    const int inset = std::max(0, (glyph.height() - size) / 2);
    QPainter p(&glyph);
    drawLineEnd(p, glyph.rect().adjusted(inset, inset, -inset, -inset), arrowKind, hollow, atLineEnd);
}

TvxArrowTypeBtn::TvxArrowTypeBtn(QWidget* parent) : TvxToolBarBtn(parent) {
    user = std::make_unique<TvxArrowTypeBtnUser1>(*this);
    setMouseTracking(true);
}

TvxArrowTypeBtn::~TvxArrowTypeBtn() = default;

void TvxArrowTypeBtn::paintExtra(QPainter&) {
    if (user) setDrawnGlyph(QImage::Format_RGB32, [this](QImage& g) { user->drawContent(g); });
}

void TvxArrowTypeBtn::doClick() {
    const bool byMouse = pressedByMouse();
    TvxToolBarBtn::doClick();
    if (TvxArrowTypeBtnUser1* part = user1()) part->click(byMouse);
}

void TvxArrowTypeBtn::mouseMoveEvent(QMouseEvent* event) {
    if (TvxArrowTypeBtnUser1* part = user1()) part->clickGuard.mouseMoved();
    TvxToolBarBtn::mouseMoveEvent(event);
}

}  // namespace trevix
