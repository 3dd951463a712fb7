// Message boxes answered in the tests as a person would answer them.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <vector>

namespace trevix::testing {

// Answers every message box that comes up with the given button, as a person would, and keeps
// what it showed.
class TboxAnswerer {
public:
    struct Tseen {
        QString caption, text;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        QImage shot;
    };

    explicit TboxAnswerer(QMessageBox::StandardButton reply = QMessageBox::Ok) : reply_(reply) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start();
    }
    std::vector<Tseen> seen;

private:
    void answer() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Answered once it is on the screen, laid out as the person sees it.
        if (!box || !box->isVisible() || !box->windowHandle() || !box->windowHandle()->isExposed()) return;
        seen.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons(), box->grab().toImage()});
        QAbstractButton* b = box->button(reply_);
        (b ? b : box->buttons().first())->click();
    }
    QTimer timer_;
    QMessageBox::StandardButton reply_;
};

}  // namespace trevix::testing
