#include "trevix/uikit/ui/vxNgCV.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>
#include <cmath>
#include <optional>

#include "trevix/uikit/ui/vxCustomControl.h"

namespace trevix {

namespace {

QRect toQRect(const TRect& r) { return QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)); }

void line(QPainter& p, const TRect& r, int y, const QColor& color, bool dotted) {
    p.setPen(QPen(color, 1, dotted ? Qt::DotLine : Qt::SolidLine));
    p.drawLine(r.Left, y, r.Right - 1, y);
}

}  // namespace

TvxNgCV::TvxNgCV(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    resize(255, 128);
    textOut = [](QPainter& p, const QString& text, const QPoint& topLeft) {
        p.drawText(QRect(topLeft, QSize(10000, 10000)), Qt::AlignLeft | Qt::AlignTop, text);
    };
    cloud_.textWidth = [this](const std::u16string& t) {
        return int32_t(QFontMetrics(font()).horizontalAdvance(QString::fromStdU16String(t)));
    };
    cloud_.onRepaint = [this] { update(); };
    cloud_.onClientHeight = [this](int32_t h) { resize(width(), h); };
    cloud_.onCursor = [this](bool hand) {
        if (hand)
            setCursor(Qt::PointingHandCursor);
        else
            unsetCursor();
    };
    cloud_.clientWidth = width();
    cloud_.clientHeight = height();
    takeFont();
}

void TvxNgCV::takeFont() {
    const QFontMetrics fm(font());
    TvxTagCloud::Tfont f;
    f.height = fm.height();
    f.size = font().pointSize() > 0 ? font().pointSize() : int(std::lround(font().pixelSize() * 72.0 / logicalDpiY()));
    f.lineHeight = fm.boundingRect(QStringLiteral("gM")).height();
    f.pixelsPerInch = logicalDpiY();
    f.color = palette().color(QPalette::WindowText).rgba();
    cloud_.setFont(f);
}

void TvxNgCV::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) takeFont();
    if (event->type() == QEvent::EnabledChange) update();
}

void TvxNgCV::resizeEvent(QResizeEvent* event) {
    cloud_.clientWidth = width();
    cloud_.clientHeight = height();
    cloud_.layout(true);
    QWidget::resizeEvent(event);
}

void TvxNgCV::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xe6, 0xe6, 0xe6));
    drawItems(p, event->rect());
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawLine(0, 0, width() - 1, 0);
    p.drawLine(0, height() - 2, width() - 1, height() - 2);
}

void TvxNgCV::drawItems(QPainter& p, const QRect& area) {
    const int32_t first = cloud_.firstOnPage();
    for (int32_t i = std::max(first, 0); i < cloud_.count(); ++i) {
        const TTagCloudItem& it = cloud_.item(i);
        if (!it.visible()) continue;
        if (it.page != cloud_.page()) {
            if (it.page > cloud_.page()) break;
            continue;
        }
        if (!toQRect(it.rect).adjusted(0, 0, 0, 5).intersects(area)) continue;
        const TRect& r = it.rect;
        if (isEnabled()) {
            const QColor black(0, 0, 0), green(0, 0x80, 0);
            if (&it == cloud_.hotItem()) {
                if (it.selected()) {
                    line(p, r, r.Bottom + 2, black, false);
                    line(p, r, r.Bottom + 4, green, false);
                } else {
                    line(p, r, r.Bottom + 2, green, false);
                }
            } else if (it.selected() || it.Marked) {
                line(p, r, r.Bottom + 2, black, false);
                if (&it == cloud_.currentItem() && it.selected()) line(p, r, r.Bottom + 4, black, true);
            } else if (&it == cloud_.currentItem()) {
                line(p, r, r.Bottom + 2, black, true);
            }
        }
        p.setPen(isEnabled() ? QColor::fromRgba(it.color) : QColor(0x80, 0x80, 0x80));
        textOut(p, QString::fromStdU16String(it.caption()), QPoint(r.Left, r.Top));
    }
    for (const TvxTagCloud::TpageButton* b : {&cloud_.prevButton(), &cloud_.nextButton()}) {
        if (!b->visible) continue;
        QFont f = p.font();
        f.setUnderline(b->hot);
        p.setFont(f);
        p.setPen(palette().color(QPalette::WindowText));
        textOut(p, QString::fromStdU16String(b->text), QPoint(b->rect.Left, b->rect.Top));
        f.setUnderline(false);
        p.setFont(f);
    }
}

void TvxNgCV::keyPressEvent(QKeyEvent* event) {
    using K = TvxTagCloud::Tkey;
    std::optional<K> key;
    switch (event->key()) {
    case Qt::Key_S: key = K::toggleSelected; break;
    case Qt::Key_Left: key = K::left; break;
    case Qt::Key_Right: key = K::right; break;
    case Qt::Key_Up: key = K::up; break;
    case Qt::Key_Down: key = K::down; break;
    case Qt::Key_PageUp: key = K::pageUp; break;
    case Qt::Key_PageDown: key = K::pageDown; break;
    default: break;
    }
    if (key && cloud_.keyDown(*key))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void TvxNgCV::mousePressEvent(QMouseEvent* event) {
    if (focusPolicy() != Qt::NoFocus) setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    cloud_.mouseDown(event->modifiers() & Qt::ControlModifier, pos.x(), pos.y());
    QWidget::mousePressEvent(event);
}

void TvxNgCV::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    cloud_.mouseMove(pos.x(), pos.y());
    QWidget::mouseMoveEvent(event);
}

void TvxNgCV::leaveEvent(QEvent* event) {
    cloud_.mouseLeave();
    QWidget::leaveEvent(event);
}

bool TvxNgCV::event(QEvent* event) {
    // The arrow keys are the cloud's, not the dialog's focus movement.
    if (QKeyEvent* key = arrowKeyPress(event)) {
        keyPressEvent(key);
        return true;
    }
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString hint = QString::fromStdU16String(cloud_.hintAt(toolTip().toStdU16String()));
        const TTagCloudItem* hot = cloud_.hotItem();
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, this, hot ? toQRect(hot->rect) : rect());
        return true;
    }
    return QWidget::event(event);
}

}  // namespace trevix
