#include "trevix/core/ui/vxSplash.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace trevix {

TvxSplashForm::TvxSplashForm() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setWindowTitle(" ");
    const int fontHeight = std::abs(QFontMetrics(font()).height());
    QSize screen(1024, 768);
    if (const QScreen* s = QGuiApplication::primaryScreen()) screen = s->availableGeometry().size();
    const int w = std::min(50 * fontHeight, screen.width() * 2 / 3);
    const int h = std::min(40 * fontHeight, screen.height() * 2 / 3);
    resize(w, h);
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect g = s->availableGeometry();
        move(g.x() + (g.width() - w) / 2, g.y() + (g.height() - h) / 2);
    }
}

TvxSplashForm::~TvxSplashForm() {
    if (busyCursor_) QGuiApplication::restoreOverrideCursor();
}

void TvxSplashForm::showNow() {
    show();
    repaint();
    QApplication::processEvents();
}

void TvxSplashForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x1F, 0x3A, 0x5F));
    QFont f = font();
    f.setPixelSize(std::max(12, height() / 6));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Trevix"));
}

void TvxSplashForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!busyCursor_) {
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        busyCursor_ = true;
    }
}

void TvxSplashForm::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (busyCursor_) {
        QGuiApplication::restoreOverrideCursor();
        busyCursor_ = false;
    }
}

}  // namespace trevix
