#include "trevix/uikit/ui/vxPageControl.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace trevix {

void activeTabLine(const QRect& tab, int textHeight, int& y, int& thickness) {
    const int top = tab.top(), bottom = tab.top() + tab.height();
    thickness = std::max(tab.height() / 10, 2);
    // The caption stands centred in the tab; the line (rows y - t/2 to y + t/2) keeps below it.
    const int captionBottom = top + (tab.height() + textHeight + 1) / 2;
    const int underCaption = std::max(top + textHeight + thickness, captionBottom + thickness / 2);
    y = std::min(bottom - thickness / 2, underCaption);
}

TvxTabBar::TvxTabBar(TvxPageControl& owner) : QTabBar(&owner), owner_(owner) {
    setMouseTracking(true);
    // The hot tab is tracked and repainted by the control, not by the style's hover.
    setAttribute(Qt::WA_Hover, false);
}

void TvxTabBar::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    for (int i = 0; i < count(); ++i) {
        if (!isTabVisible(i)) continue;
        const QRect r = tabRect(i);
        if (!r.intersects(event->rect())) continue;
        owner_.drawTab(p, i, i == currentIndex(), r);
    }
}

void TvxTabBar::mouseMoveEvent(QMouseEvent* event) {
    QTabBar::mouseMoveEvent(event);
    owner_.trackHot(event->position().toPoint());
}

void TvxTabBar::leaveEvent(QEvent* event) {
    QTabBar::leaveEvent(event);
    owner_.leaveTabs();
}

TvxPageControl::TvxPageControl(QWidget* parent) : QTabWidget(parent) {
    bar_ = new TvxTabBar(*this);
    setTabBar(bar_);
    tabDrawer = [](TvxPageControl& c, QPainter& p, int index, bool selected, const QRect& rect) {
        c.defaultTabDrawer(p, index, selected, rect);
    };
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        if (onPageSelect) onPageSelect(this, index);
    });
}

void TvxPageControl::drawTab(QPainter& p, int index, bool selected, const QRect& rect) {
    if (selected) activeTab_ = index;
    p.save();
    if (tabDrawer)
        tabDrawer(*this, p, index, selected, rect);
    else
        p.fillRect(rect, palette().color(QPalette::Window));
    p.restore();
}

void TvxPageControl::defaultTabDrawer(QPainter& p, int index, bool selected, const QRect& rect) {
    if (index < 0 || index >= count()) return;
    const int state = selected ? 2 : index == hotTab_ || index == lastHotTab_ ? 1 : 0;
    const QColor color = palette().color(QPalette::Window);
    p.fillRect(rect, color);
    const QFontMetrics fm(font());
    const QString caption = tabText(index);
    QRect text = fm.boundingRect(rect, Qt::AlignCenter | Qt::TextSingleLine, caption);
    p.fillRect(text, state == 0 ? color : QColor(Qt::white));
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, caption);
    if (state == 2) {
        int y = 0, t = 0;
        activeTabLine(rect, fm.height(), y, t);
        p.setPen(QPen(activeTabColor, t, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(rect.left() + 6, y, rect.left() + rect.width() - 6, y);
    }
    if (size_t(index) >= tabRects_.size()) tabRects_.resize(size_t(index) + 1);
    tabRects_[size_t(index)] = rect;
}

void TvxPageControl::trackHot(const QPoint& pos) {
    int matches = 0;
    for (size_t i = 0; i < tabRects_.size(); ++i) {
        const QRect& r = tabRects_[i];
        if (r.isNull()) continue;
        const int right = r.left() + r.width(), bottom = r.top() + r.height();
        if (!(pos.x() > r.left() && pos.x() < right && pos.y() > r.top() && pos.y() < bottom)) continue;
        ++matches;
        hotTab_ = int(i);
        if (hotTab_ != lastHotTab_) {
            QRegion dirty;
            if (hotTab_ != activeTab_) dirty += r;
            if (lastHotTab_ >= 0 && size_t(lastHotTab_) < tabRects_.size() && lastHotTab_ != activeTab_)
                dirty += tabRects_[size_t(lastHotTab_)];
            lastHotTab_ = hotTab_;
            if (!dirty.isEmpty()) bar_->repaint(dirty);
        }
    }
    if (matches > 1) {
        // The stored rectangles are stale: draw the strip again.
        tabRects_.clear();
        bar_->repaint();
    }
    hotTab_ = -1;
}

void TvxPageControl::leaveTabs() {
    const int last = lastHotTab_;
    lastHotTab_ = -1;
    if (last >= 0 && size_t(last) < tabRects_.size() && last != activeTab_) bar_->repaint(tabRects_[size_t(last)]);
}

}  // namespace trevix
