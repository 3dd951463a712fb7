// A group box that paints its own soft frame: a rectangle with cut corners, drawn wide in a
// lighter and thin in a darker shade of its colour, its caption over the top edge.
#pragma once

#include <QGroupBox>

namespace trevix {

class TvxGroupBox : public QGroupBox {
    Q_OBJECT

public:
    explicit TvxGroupBox(QWidget* parent = nullptr);
    // The y of the frame's top edge: half the height of the text "0", plus one.
    int frameTop() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace trevix
