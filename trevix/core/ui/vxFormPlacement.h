// A form's placement as the settings store keeps it: the bounds of its normal state in inches
// of the screen and whether it is maximised; and the program's hint timing.
#pragma once

#include "trevix/foundation/vxTypes.h"

#include <QObject>

class QWidget;

namespace trevix {

// The bounds are divided by the screen's pixels per inch (96 when no screen is known).
TformPlacement getFormPlacement(const QWidget& form);
// Maximised, or normal with the bounds converted back to pixels; a record without valid bounds
// (an empty one) leaves the form as it is.
void setFormPlacement(QWidget& form, const TformPlacement& place);

// Tool tips of the application appear after delayMs and hide after hideMs; the filter lives
// with the application object it is installed on.
class ThintTiming : public QObject {
    Q_OBJECT

public:
    ThintTiming(QObject* application, int delayMs, int hideMs);
    int delayMs() const { return delayMs_; }
    int hideMs() const { return hideMs_; }
    // Shows a widget's tool tip for the hide duration.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int delayMs_;
    int hideMs_;
};

}  // namespace trevix
