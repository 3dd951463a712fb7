// The tag cloud control: shows a TvxTagCloud, measures its tags in the control's font, paints
// them with their marks and hands the pointer and the keys to it.
#pragma once

#include <QWidget>
#include <functional>

#include "trevix/uikit/vxTagCloud.h"

namespace trevix {

class TvxNgCV : public QWidget {
    Q_OBJECT

public:
    explicit TvxNgCV(QWidget* parent = nullptr);
    TvxTagCloud& cloud() { return cloud_; }
    // Draws every text; the default draws it at the position.
    std::function<void(QPainter& painter, const QString& text, const QPoint& topLeft)> textOut;

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override { QWidget::mouseReleaseEvent(event); }
    void leaveEvent(QEvent* event) override;
    // The tags of the current page that meet the rectangle, with their marks.
    virtual void drawItems(QPainter& painter, const QRect& rect);

private:
    void takeFont();
    TvxTagCloud cloud_;
};

}  // namespace trevix
