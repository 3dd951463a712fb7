#include "trevix/core/ui/vxFormPlacement.h"

#include "trevix/foundation/vxSimple.h"

#include <QApplication>
#include <QHelpEvent>
#include <QProxyStyle>
#include <QScreen>
#include <QToolTip>
#include <QWidget>

#include <cmath>

namespace trevix {

namespace {

double pixelsPerInch(const QWidget& form) {
    const QScreen* screen = form.screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    const double ppi = screen ? screen->logicalDotsPerInch() : 0;
    return ppi > 0 ? ppi : 96.0;
}

int toPixels(float inches, double ppi) { return static_cast<int>(std::lround(inches * ppi)); }

// The style of the application with the hint delay of the program.
class ThintStyle : public QProxyStyle {
public:
    explicit ThintStyle(int delayMs) : delayMs_(delayMs) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ToolTip_WakeUpDelay) return delayMs_;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    int delayMs_;
};

}  // namespace

TformPlacement getFormPlacement(const QWidget& form) {
    const double ppi = pixelsPerInch(form);
    const bool normal = !(form.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    QRect r = normal ? form.geometry() : form.normalGeometry();
    if (r.isEmpty()) r = form.geometry();
    TformPlacement p;
    p.left = static_cast<float>(r.left() / ppi);
    p.top = static_cast<float>(r.top() / ppi);
    p.right = static_cast<float>((r.right() + 1) / ppi);
    p.bottom = static_cast<float>((r.bottom() + 1) / ppi);
    p.maximised = (form.windowState() & Qt::WindowMaximized) != 0;
    return p;
}

void setFormPlacement(QWidget& form, const TformPlacement& place) {
    if (!floatRectIsValid(place)) return;
    const double ppi = pixelsPerInch(form);
    form.setWindowState(form.windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    const int left = toPixels(place.left, ppi);
    const int top = toPixels(place.top, ppi);
    form.setGeometry(left, top, toPixels(place.right, ppi) - left, toPixels(place.bottom, ppi) - top);
    if (place.maximised) form.setWindowState(form.windowState() | Qt::WindowMaximized);
}

ThintTiming::ThintTiming(QObject* application, int delayMs, int hideMs)
    : QObject(application), delayMs_(delayMs), hideMs_(hideMs) {
    QApplication::setStyle(new ThintStyle(delayMs));
    application->installEventFilter(this);
}

bool ThintTiming::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->toolTip().isEmpty()) return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    // A hint is "short|long": the tip shows the short part, the long part is for the status line.
    const QString tip = widget->toolTip().section(QLatin1Char('|'), 0, 0);
    if (tip.isEmpty()) return true;
    QToolTip::showText(help->globalPos(), tip, widget, {}, hideMs_);
    return true;
}

}  // namespace trevix
