#include "trevix/uikit/ui/vxSmallControls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QPainter>
#include <QStyle>
#include <QWheelEvent>

#include "trevix/foundation/vxColors.h"

namespace trevix {

namespace {

QColor shade(const QColor& c, double percent, bool darken) {
    const TColor t = lclRgb(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
    const TColor r = darken ? darkenColor(t, percent) : lightenColor(t, percent);
    return QColor(lclRed(r), lclGreen(r), lclBlue(r));
}

QColor parentColorOf(const QWidget& w) {
    return w.parentWidget() ? w.parentWidget()->palette().color(QPalette::Window) : w.palette().color(QPalette::Window);
}

}  // namespace

TvxLabel::TvxLabel(QWidget* parent) : QLabel(parent) { setAutoFillBackground(false); }

void TvxLabel::fitToText() {
    const QFontMetrics fm(font());
    resize(fm.horizontalAdvance(text()) + 2, std::max(1, fm.height()));
}

TvxLinkLabel::TvxLinkLabel(QWidget* parent) : TvxLabel(parent) { setCursor(Qt::PointingHandCursor); }

TvxComboBox::TvxComboBox(QWidget* parent) : QComboBox(parent) {
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && onIndexChosen) onIndexChosen(this, index);
        chosenIndex_ = index;
    });
}

void TvxComboBox::setFlat(bool on) {
    flat_ = on;
    update();
}

void TvxComboBox::setDropDownWidth(int width) {
    dropDownWidth_ = width;
    if (width >= 0 && view()) view()->setMinimumWidth(width);
}

void TvxComboBox::setHeightFromFont() {
    const int h = QFontMetrics(font()).height() + 8 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    setFixedHeight(std::max(h, sizeHint().height()));
}

void TvxComboBox::showPopup() {
    chosenIndex_ = currentIndex();
    dropped_ = true;
    QComboBox::showPopup();
    update();
}

void TvxComboBox::hidePopup() {
    const bool wasDropped = dropped_;
    QComboBox::hidePopup();
    dropped_ = false;
    // Closing without choosing keeps the item shown before. Qt also calls this when the box is
    // disabled or hidden with its list closed: the shown item stays then.
    if (wasDropped && currentIndex() != chosenIndex_) setCurrentIndex(chosenIndex_);
    update();
}

void TvxComboBox::wheelEvent(QWheelEvent* event) {
    if (hasFocus()) QComboBox::wheelEvent(event);
    else if (parentWidget()) event->ignore();  // the parent scrolls
    else event->accept();
}

void TvxComboBox::contextMenuEvent(QContextMenuEvent* event) {
    if (!onPopupAt) {
        QComboBox::contextMenuEvent(event);
        return;
    }
    onPopupAt(this, event->pos().x(), event->pos().y());
    event->accept();
}

void TvxComboBox::paintEvent(QPaintEvent* event) {
    QComboBox::paintEvent(event);
    if (!flat_) return;
    QPainter p(this);
    const QColor parent = parentColorOf(*this);
    const QColor own = palette().color(QPalette::Base);
    QRect r = rect();
    for (const QColor& c : {parent, shade(parent, 10, true), own}) {
        p.setPen(c);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
    }
    const int b = std::max(style()->pixelMetric(QStyle::PM_ScrollBarExtent),
                           style()->pixelMetric(QStyle::PM_ScrollBarSliderMin) / 2) + 1;
    const int right = width() - 3, bottom = height() - 3, top = 2;
    const QRect button(right - b, top, b + 1, bottom - top + 1);
    p.fillRect(button, own);
    if (dropped_) {
        p.fillRect(button.adjusted(3, 3, -3, -3), parent);
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(button.bottomLeft(), button.bottomRight());
        p.drawLine(button.topRight(), button.bottomRight());
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(button.topLeft(), button.bottomLeft());
        p.drawLine(button.topLeft(), button.topRight());
    } else {
        p.fillRect(button.adjusted(2, 2, -2, -2), parent);
    }
    int w = std::min(b / 2, 2 * ((bottom - top - 5) / 3) - 1);
    if (w % 2 == 0) --w;
    const int h = (w + 1) / 2;
    const int shift = dropped_ ? 1 : 0;
    const int x = button.left() + (button.width() - w) / 2 + shift;
    const int y = button.top() + (button.height() - h) / 2 + shift;
    p.setPen(Qt::NoPen);
    p.setBrush(palette().color(QPalette::ButtonText));
    const QPoint tri[3] = {{x, y}, {x + w, y}, {x + w / 2, y + h}};
    p.drawPolygon(tri, 3);
}

TvxDropDown::TvxDropDown(QWidget* parent) : TvxComboBox(parent) { setEditable(false); }

TvxPanel::TvxPanel(QWidget* parent) : QFrame(parent) {}

void TvxPanel::drawCaption(QPainter& painter) {
    const QString caption = windowTitle();
    if (caption.isEmpty()) return;
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(contentsRect(), int(alignment | Qt::AlignVCenter) | Qt::TextSingleLine, caption);
}

void TvxBPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor c = palette().color(QPalette::Window);
    const QRect r = contentsRect();
    p.fillRect(rect(), c);
    const int u = std::max(logicalDpiY(), 96) / 60;
    const int step = u == 1 ? 3 : u * 11 / 4;
    const QColor stripe = shade(c, 5, true);
    for (int y = r.top() + u + 1; y < r.bottom() + 1 - u; y += step)
        p.fillRect(QRect(r.left() + 4, y, r.width() - 8, u), stripe);
    drawCaption(p);
}

void TvxColorPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    if (bevelWidth > 0 && bevelColor.isValid()) {
        const int b = bevelWidth, w = width(), h = height();
        p.fillRect(0, 0, w, b, bevelColor);
        p.fillRect(0, h - b, w, b, bevelColor);
        p.fillRect(0, 0, b, h, bevelColor);
        p.fillRect(w - b, 0, b, h, bevelColor);
    }
    drawCaption(p);
}

void TvxTopPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor c = palette().color(QPalette::Window);
    p.fillRect(rect(), c);
    p.fillRect(0, 0, width(), 1, shade(c, 10, true));
    p.fillRect(0, 1, width(), 2, shade(c, 5, false));
    p.fillRect(0, height() - 1, width(), 1, shade(c, 5, true));
    drawCaption(p);
}

TvxCheckBox::TvxCheckBox(QWidget* parent) : QCheckBox(parent) {
    connect(this, &QCheckBox::clicked, this, [this](bool checked) {
        if (onCheckedChange) onCheckedChange(this, checked);
    });
}

void TvxCheckBox::setCheckedSilently(bool checked) {
    const QSignalBlocker quiet(this);
    setChecked(checked);
}

void TvxCheckBox::fitToText() {
    const QFontMetrics fm(font());
    resize(fm.horizontalAdvance(text()) + std::max(2 * fm.height(), 30), height());
}

void TvxCheckBox::setHeightFromFont() { resize(width(), std::max(QFontMetrics(font()).height(), sizeHint().height())); }

TvxEdit::TvxEdit(QWidget* parent) : QLineEdit(parent) {
    label_ = new QLabel(parent);
    label_->setBuddy(this);
    // Without a caption the label stays hidden: an empty label would lie over what its parent
    // shows at the top left and take the clicks meant for it.
    updateLabel();
}

TvxEdit::~TvxEdit() { delete label_.data(); }

void TvxEdit::setLabelCaption(const QString& caption) {
    if (!label_) return;
    label_->setText(caption);
    updateLabel();
    placeLabel();
}

void TvxEdit::setLabelPosition(TlabelPosition position) {
    labelPosition_ = position;
    placeLabel();
}

void TvxEdit::placeLabel() {
    if (!label_) return;
    label_->adjustSize();
    const QSize s = label_->size();
    const QRect e = geometry();
    switch (labelPosition_) {
    case TlabelPosition::above: label_->move(e.left(), e.top() - s.height() - labelSpacing); break;
    case TlabelPosition::below: label_->move(e.left(), e.bottom() + 1 + labelSpacing); break;
    case TlabelPosition::left:
        label_->move(e.left() - s.width() - labelSpacing, e.top() + (e.height() - s.height()) / 2);
        break;
    case TlabelPosition::right:
        label_->move(e.right() + 1 + labelSpacing, e.top() + (e.height() - s.height()) / 2);
        break;
    }
}

void TvxEdit::moveEvent(QMoveEvent* event) {
    QLineEdit::moveEvent(event);
    placeLabel();
}

void TvxEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    placeLabel();
}

void TvxEdit::setTextClean(const QString& text) {
    setText(text);
    setModified(false);
}

void TvxEdit::fitHeightToFont() {
    const int h = QFontMetrics(font()).height() + 8 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    resize(width(), std::max(h, sizeHint().height()));
}

void TvxEdit::updateLabel() {
    if (!label_) return;
    const QString t = label_->text();
    const bool hasText = !t.isEmpty() && t != QLatin1String(" ") && t != objectName();
    if (!hasText) label_->hide();
    else label_->setVisible(!isHidden());
    const bool parentEnabled = parentWidget() && parentWidget()->isEnabled();
    label_->setEnabled(isEnabled() || (labelFollowsParent && parentEnabled));
}

void TvxEdit::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) updateLabel();
}

void TvxEdit::showEvent(QShowEvent* event) {
    QLineEdit::showEvent(event);
    updateLabel();
}

void TvxEdit::hideEvent(QHideEvent* event) {
    QLineEdit::hideEvent(event);
    updateLabel();
}

void focusIfCan(QWidget* control) {
    if (control && control->isEnabled() && control->isVisible() && control->focusPolicy() != Qt::NoFocus &&
        !control->hasFocus())
        control->setFocus();
}

namespace {

QWidget* stepTab(QWidget* parent, QWidget* control, bool forward) {
    if (!parent || !control) return nullptr;
    for (QWidget* w = forward ? control->nextInFocusChain() : control->previousInFocusChain(); w && w != control;
         w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (!parent->isAncestorOf(w)) continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled()) return w;
    }
    return nullptr;
}

}  // namespace

QWidget* findPrevTabControl(QWidget* parent, QWidget* control) { return stepTab(parent, control, false); }

QWidget* findNextTabControl(QWidget* parent, QWidget* control) { return stepTab(parent, control, true); }

}  // namespace trevix
