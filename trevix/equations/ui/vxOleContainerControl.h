// The OLE container as a control: paints the container (border, object, focus), runs the primary
// verb on a double click or Enter and the show verb on Ctrl+Enter or, when asked, on gaining the
// focus, and lists the object's verbs in its context menu.
#pragma once

#include <QWidget>

#include "trevix/mathlib/vxOleContainer.h"

namespace trevix {

class TvxOleContainerControl : public QWidget {
public:
    explicit TvxOleContainerControl(QWidget* parent = nullptr);

    TvxOleContainer container;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Runs a verb; an empty container or a verb the object lacks does nothing.
    void runVerb(int32_t index);
};

}  // namespace trevix
