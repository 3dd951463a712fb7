// A page control whose tabs are drawn by the program: the hot tab (under the pointer) on white,
// the active one on white and underlined in its own colour.
#pragma once

#include <QTabBar>
#include <QTabWidget>
#include <functional>
#include <vector>

namespace trevix {

class TvxPageControl;

// The underline of the active tab in a tab rectangle whose centred caption is textHeight high: its
// y and its thickness; it runs under the caption wherever the tab is high enough.
void activeTabLine(const QRect& tab, int textHeight, int& y, int& thickness);

class TvxTabBar : public QTabBar {
    Q_OBJECT

public:
    explicit TvxTabBar(TvxPageControl& owner);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    TvxPageControl& owner_;
};

class TvxPageControl : public QTabWidget {
    Q_OBJECT

public:
    explicit TvxPageControl(QWidget* parent = nullptr);

    // Paints one tab: index, whether it is the active one, its rectangle.
    using TtabDrawer = std::function<void(TvxPageControl&, QPainter&, int index, bool selected, const QRect& rect)>;
    TtabDrawer tabDrawer;
    std::function<void(TvxPageControl*, int index)> onPageSelect;
    QColor activeTabColor = QColor(255, 165, 0);
    int hotTab() const { return lastHotTab_; }
    int activeTab() const { return activeTab_; }
    // The rectangle each tab was last drawn in.
    const std::vector<QRect>& tabRects() const { return tabRects_; }
    TvxTabBar* vxTabBar() const { return bar_; }

    void defaultTabDrawer(QPainter& p, int index, bool selected, const QRect& rect);

private:
    friend class TvxTabBar;
    void drawTab(QPainter& p, int index, bool selected, const QRect& rect);
    void trackHot(const QPoint& pos);
    void leaveTabs();
    TvxTabBar* bar_;
    std::vector<QRect> tabRects_;
    int lastHotTab_ = -1;
    int hotTab_ = -1;
    int activeTab_ = -1;
};

}  // namespace trevix
