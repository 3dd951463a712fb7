#include "trevix/uikit/ui/vxButton.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <cmath>
#include <type_traits>

#include "trevix/uikit/ui/vxDlgGraphics.h"
#include "trevix/uikit/ui/vxGlyphs.h"
#include "trevix/uikit/vxBitmapHelpers.h"

namespace trevix {

namespace {

TColor toTColor(const QColor& c) { return lclRgb(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue())); }

QColor fromTColor(TColor c) { return QColor(lclRed(c), lclGreen(c), lclBlue(c)); }

QColor darker(const QColor& c, double percent) { return fromTColor(darkenColor(toTColor(c), percent)); }

QColor lighter(const QColor& c, double percent) { return fromTColor(lightenColor(toTColor(c), percent)); }

// The room a caption itself takes: its width with a margin and its line height.
QSize textRoom(const QAbstractButton& button) {
    const QFontMetrics fm(button.font());
    return {fm.horizontalAdvance(button.text()) + 10, fm.height()};
}

// Every pixel whose column plus row is even made silver.
void greyImage(QImage& img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = (y & 1); x < img.width(); x += 2) img.setPixel(x, y, qRgb(192, 192, 192));
}

int evenUp(double v) {
    const int n = int(std::lround(v));
    return (n & 1) ? n + 1 : n;
}

// A look setting of a button changed: the button repaints when it is another value.
template <class T>
void repaintOnChange(QWidget& button, T& field, std::type_identity_t<T> value) {
    if (field == value) return;
    field = value;
    button.update();
}

}  // namespace

TvxButton::TvxButton(QWidget* parent) : QAbstractButton(parent) {
    setGeometry(0, 0, 20, 20);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    glyph_ = QImage();
}

TvxButton::~TvxButton() = default;

// The size the button was given, so that layouts keep it, unless its caption would be cut in
// it: then the room the caption needs, so that no layout squeezes a caption to dots. A button
// without room of its own yet (hidden while its dialog was laid out) starts from its preferred size.
QSize TvxButton::sizeHint() const {
    const QSize given = size().isEmpty() ? preferredSize() : size();
    if (text().isEmpty()) return given;
    const QSize room = textRoom(*this);
    if (given.width() >= room.width() && given.height() >= room.height()) return given;
    return given.expandedTo(captionSize());
}

QSize TvxButton::captionSize() const {
    QSize s = preferredSize().expandedTo(textRoom(*this) + QSize(0, 8));
    if (!glyph_.isNull()) s = s.expandedTo({glyph_.width() / numGlyphs_ + 8, glyph_.height() + 8});
    return s;
}

QSize TvxButton::preferredSize() const {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    double p = screen ? screen->logicalDotsPerInch() : 96;
    if (p == 0) p = 96;
    return {evenUp(p / 5), evenUp(p / 4.5)};
}

void TvxButton::setDrawBorder(bool value) { repaintOnChange(*this, drawBorder_, value); }
void TvxButton::setAlwaysDrawUp(bool value) { repaintOnChange(*this, alwaysDrawUp_, value); }
void TvxButton::setDrawFocus(bool value) { repaintOnChange(*this, drawFocus_, value); }
void TvxButton::setLeftJustify(bool value) { repaintOnChange(*this, leftJustify_, value); }
void TvxButton::setGlyphLayout(Tlayout value) { repaintOnChange(*this, layout_, value); }
void TvxButton::setSpacing(int value) { repaintOnChange(*this, spacing_, value); }
void TvxButton::setMargin(int value) {
    if (value >= -1) repaintOnChange(*this, margin_, value);
}
void TvxButton::setDefault(bool value) { repaintOnChange(*this, default_, value); }

void TvxButton::setDown(bool value) {
    if (groupIndex_ == 0) value = false;
    if (value == down_ || (down_ && !allowAllUp_)) return;
    down_ = value;
    if (value) {
        if (state_ == stUp) update();
        state_ = stDown;
        notifyGroup();
    } else {
        state_ = stUp;
        update();
    }
}

void TvxButton::setGroupIndex(int value) {
    if (groupIndex_ == value) return;
    groupIndex_ = value;
    notifyGroup();
}

void TvxButton::setAllowAllUp(bool value) {
    if (allowAllUp_ == value) return;
    allowAllUp_ = value;
    notifyGroup();
}

void TvxButton::makeToggle() {
    setGroupIndex(1);
    setAllowAllUp(true);
}

void TvxButton::notifyGroup() {
    if (groupIndex_ < 2 || !parentWidget()) return;
    for (TvxButton* b : parentWidget()->findChildren<TvxButton*>(Qt::FindDirectChildrenOnly))
        if (b != this && b->groupIndex_ == groupIndex_) b->groupPressed(this);
}

void TvxButton::groupPressed(TvxButton* sender) {
    if (sender->down_ && down_) {
        down_ = false;
        state_ = stUp;
        update();
    }
    allowAllUp_ = sender->allowAllUp_;
}

void TvxButton::setGlyph(const QImage& glyph) {
    glyph_ = glyph.convertToFormat(QImage::Format_RGB888);
    numGlyphs_ = glyphCountOf(glyph_.width(), glyph_.height(), numGlyphs_);
    update();
}

void TvxButton::setNumGlyphs(int value) {
    value = std::clamp(value, 1, 4);
    if (numGlyphs_ != value) numGlyphs_ = value, update();
}

void TvxButton::clearGlyph() {
    glyph_ = QImage();
    numGlyphs_ = 1;
    update();
}

void TvxButton::setGlyphFromResource(int id, int glyphCount) {
    if (!glyphModuleKnown()) return;
    glyph_ = loadGlyph(id);
    numGlyphs_ = std::clamp(glyphCount, 1, 4);
    const QSize pref = preferredSize();
    resize(std::max({pref.width(), width(), glyph_.width() / numGlyphs_ + 8}),
           std::max({pref.height(), height(), glyph_.height() + 8}));
    update();
}

void TvxButton::newGlyph(int width, int height) {
    glyph_ = QImage(width, height, QImage::Format_RGB888);
    glyph_.fill(Qt::white);
    numGlyphs_ = 1;
    update();
}

void TvxButton::setOwnColor(const QColor& color) {
    QPalette pal = palette();
    pal.setColor(QPalette::Button, color);
    setPalette(pal);
    setProperty("vxOwnColor", true);
    setDrawBorder(true);
    update();
}

void TvxButton::setHint(const QString& text) { setToolTip(text); }

void TvxButton::fitToText() { resize(captionSize()); }

void TvxButton::fitMinWidth() { setMinWidth(preferredSize().width()); }

void TvxButton::setMinWidth(int width) {
    if (this->width() < width) resize(width, height());
}

QColor TvxButton::parentColor() const {
    return parentWidget() ? parentWidget()->palette().color(QPalette::Window) : QColor(192, 192, 192);
}

QColor TvxButton::backColor() const {
    return property("vxOwnColor").toBool() ? palette().color(QPalette::Button) : parentColor();
}

bool TvxButton::hitButton(const QPoint& pos) const { return rect().contains(pos); }

void TvxButton::doClick() {
    if (modalResult_ != 0)
        if (auto* dlg = qobject_cast<QDialog*>(window())) dlg->done(modalResult_);
    emit clicked(down_);
}

void TvxButton::pressAt(bool byMouse) {
    pressedByMouse_ = byMouse;
    if (!down_) {
        state_ = stPressed;
        update();
    }
    mousePressed_ = true;
}

void TvxButton::releaseAt(bool inside) {
    if (!mousePressed_) return;
    mousePressed_ = false;
    if (groupIndex_ == 0) {
        state_ = stUp;
        if (inside) update();
    } else if (inside) {
        setDown(!down_);
        if (down_)
            update();
        else
            state_ = stUp, update();
    } else {
        if (down_)
            state_ = stDown;
        else
            state_ = stUp;
        update();
    }
    if (inside)
        doClick();
    else
        endHover();
}

void TvxButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        event->ignore();
        return;
    }
    pressAt(true);
    setFocus(Qt::MouseFocusReason);
}

void TvxButton::mouseMoveEvent(QMouseEvent* event) {
    if (!mousePressed_) return;
    const QPoint p = event->position().toPoint();
    const bool inside = p.x() >= 0 && p.x() < width() && p.y() >= 0 && p.y() <= height();
    const int s = inside ? (down_ ? stDown : stPressed) : (down_ ? stDown : stUp);
    if (s != state_) state_ = s, update();
}

void TvxButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    releaseAt(rect().contains(event->position().toPoint()));
}

void TvxButton::mouseDoubleClickEvent(QMouseEvent* event) {
    if (down_)
        QAbstractButton::mouseDoubleClickEvent(event);
    else
        mousePressEvent(event);
}

void TvxButton::keyPressEvent(QKeyEvent* event) {
    const int k = event->key();
    if (k != Qt::Key_Space && k != Qt::Key_Return && k != Qt::Key_Enter) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (keyReady_ && !event->isAutoRepeat()) {
        if (groupIndex_ == 0) state_ = stPressed;
        pressAt(true);
        keyReady_ = false;
        update();
    }
}

void TvxButton::keyReleaseEvent(QKeyEvent* event) {
    const int k = event->key();
    if (event->isAutoRepeat() || (k != Qt::Key_Space && k != Qt::Key_Return && k != Qt::Key_Enter)) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    if (!keyReady_) {
        if (groupIndex_ == 0) state_ = stUp;
        pressedByMouse_ = false;
        releaseAt(true);
        update();
    }
    keyReady_ = true;
    mousePressed_ = false;
}

void TvxButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    if (isEnabled() && !mouseInside_) mouseInside_ = true, update();
}

void TvxButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    endHover();
}

void TvxButton::endHover() {
    if (!mouseInside_ || mousePressed_ || !isEnabled()) return;
    mouseInside_ = false;
    update();
}

void TvxButton::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled()) {
            mouseInside_ = false;
            state_ = stDisabled;
        } else if (state_ == stDisabled) {
            state_ = down_ ? stDown : stUp;
        }
        update();
    }
}

void TvxButton::focusInEvent(QFocusEvent* event) {
    QAbstractButton::focusInEvent(event);
    update();
}

void TvxButton::focusOutEvent(QFocusEvent* event) {
    QAbstractButton::focusOutEvent(event);
    update();
}

void TvxButton::paintEvent(QPaintEvent*) {
    const QColor up = backColor();
    const int keptState = state_;
    if (alwaysDrawUp_) state_ = stUp;
    if (isEnabled() && state_ == stDisabled) state_ = (down_ && groupIndex_ > 0) ? stDown : stUp;
    if (!isEnabled()) {
        state_ = stDisabled;
        mousePressed_ = false;
    }
    const int shift = state_ >= stPressed ? 1 : 0;
    const QColor parent = parentColor();
    const QColor pressed = darker(parent, 10);
    const QColor fillColor = state_ == stUp ? up : state_ == stDisabled ? parent : pressed;

    QImage img(size(), QImage::Format_RGB888);
    img.fill(fillColor);
    QPainter p(&img);
    p.setFont(font());
    paintExtra(p);

    if (!glyph_.isNull()) {
        bool greyed = false;
        const int frame = glyphFrameOf(numGlyphs_, state_, greyed);
        const int fw = glyph_.width() / numGlyphs_;
        QImage part = glyph_.copy(frame * fw, 0, fw, glyph_.height());
        if (greyed) greyImage(part);
        p.drawImage((width() - fw) / 2 + shift, (height() - part.height()) / 2 + shift, maskedGlyph(part));
    }

    const QString caption = text();
    const QFontMetrics fm(font());
    int textLeft = 0, textRight = 0;
    if (!caption.isEmpty()) {
        const QString shown = fm.elidedText(caption, Qt::ElideRight, width());
        const int tw = fm.horizontalAdvance(shown);
        const int x = leftJustify_ ? 10 : (width() - tw) / 2;
        const int y = (height() - fm.height()) / 2;
        textLeft = x;
        textRight = x + tw;
        if (caption == QLatin1String("?") && state_ == stUp) {
            p.setPen(lighter(fillColor, 20));
            const int l = x, t = y, r = x + tw, b = y + fm.height();
            auto hl = [&](int yy, int widen) { p.drawLine(l - widen, yy, r + widen - 1, yy); };
            hl(t + 1, 0);
            hl(t + 2, 1);
            hl(t + 3, 2);
            for (int yy = t + 4; yy <= b - 4; ++yy) hl(yy, 3);
            hl(b - 3, 2);
            hl(b - 2, 1);
            hl(b - 1, 0);
        }
        const QRect tr(x, y, tw + 1, fm.height());
        if (state_ == stDisabled) {
            p.setPen(palette().color(QPalette::Light));
            p.drawText(tr.translated(1, 1), Qt::TextSingleLine | Qt::TextShowMnemonic, shown);
            p.setPen(palette().color(QPalette::Dark));
            p.drawText(tr, Qt::TextSingleLine | Qt::TextShowMnemonic, shown);
        } else {
            p.setPen(palette().color(QPalette::ButtonText));
            p.drawText(tr.translated(shift, shift), Qt::TextSingleLine | Qt::TextShowMnemonic, shown);
        }
    }

    if (hasFocus() && drawFocus_) {
        QColor base = state_ >= stPressed ? pressed : up;
        base = isDarkColor(toTColor(base)) ? lighter(base, 20) : darker(base, 30);
        int x1 = int(std::lround(width() * 0.2)), x2 = int(std::lround(width() * 0.8));
        if (leftJustify_ && !caption.isEmpty()) x1 = textLeft, x2 = textRight;
        p.fillRect(QRect(x1, height() - 3, x2 - x1, 3), base);
    }

    const QColor border = darker(parent, 16);
    const QRect r = rect();
    const bool cut = cutCorners();
    if (state_ == stUp && mouseInside_ && !alwaysDrawUp_) {
        if (drawBorder_) {
            drawFrame(p, r, border, Qt::black, parent, 1, cut);
            drawFrame(p, r.adjusted(1, 1, -1, -1), lighter(border, 60), darker(fillColor, 15), QColor(), 1, cut);
            drawFrame(p, QRect(QPoint(r.left() + 2, r.top() + 2), QPoint(r.right() - 1, r.bottom() - 2)), Qt::white,
                      QColor(), QColor(), 1, cut);
        } else {
            drawFrame(p, r, Qt::white, Qt::black, parent, 1, cut);
        }
    } else if (state_ <= stDisabled) {
        if (drawBorder_) drawFrame(p, r, border, border, parent, 1, cut);
    } else {
        drawFrame(p, r, Qt::black, Qt::white, parent, 1, cut);
    }
    p.end();
    QPainter(this).drawImage(0, 0, img);
    state_ = alwaysDrawUp_ ? keptState : state_;
}

TvxToolBarBtn::TvxToolBarBtn(QWidget* parent) : TvxButton(parent) { setDrawBorder(false); }

TvxSpacedBtn::TvxSpacedBtn(QWidget* parent) : TvxButton(parent) { setDrawBorder(true); }

QColor TvxSpacedBtn::backColor() const {
    if (!property("vxOwnColor").toBool() && !text().isEmpty()) return lighter(parentColor(), 30);
    return TvxButton::backColor();
}

TvxCloseDlgBtn::TvxCloseDlgBtn(QWidget* parent) : TvxSpacedBtn(parent) {
    setText(QStringLiteral("Close"));
    setModalResult(1);
}

TvxOkDlgBtn::TvxOkDlgBtn(QWidget* parent) : TvxSpacedBtn(parent) {
    setText(QStringLiteral("OK"));
    setModalResult(1);
}

void TvxButton::setDrawnGlyph(QImage::Format format, const std::function<void(QImage&)>& draw) {
    QImage g(size(), format);
    draw(g);
    glyph_ = g;
    numGlyphs_ = 1;
}

TvxCancelDlgBtn::TvxCancelDlgBtn(QWidget* parent) : TvxSpacedBtn(parent) {
    setText(QStringLiteral("Cancel"));
    setModalResult(2);
}

TvxDownArrowBtn::TvxDownArrowBtn(QWidget* parent) : TvxSpacedBtn(parent) {}

void TvxDownArrowBtn::paintExtra(QPainter&) {
    setDrawnGlyph(QImage::Format_RGB888, [](QImage& g) {
        g.fill(QColor(255, 0, 0));
        const int d = g.width() / 4;
        QPainter p(&g);
        p.setPen(Qt::black);
        p.setBrush(Qt::black);
        const QPoint tri[3] = {{d, d}, {3 * d, d}, {2 * d, 2 * d}};
        p.drawPolygon(tri, 3);
    });
}

}  // namespace trevix
