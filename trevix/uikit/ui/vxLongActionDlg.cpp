#include "trevix/uikit/ui/vxLongActionDlg.h"

#include <QApplication>
#include <QProgressBar>
#include <QTimer>
#include <memory>

#include "trevix/core/ui/vxQtFrame.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

namespace {

std::unique_ptr<TvxLongActionDlg> newLongActionForm() { return std::make_unique<TvxLongActionForm>(); }

// Library operations get this dialog from the frame.
const bool formInstalled = (longActionDlgFactory = &newLongActionForm, true);

TvxSpacedBtn* newButton(QWidget* parent, const char* text, int x, int y) {
    auto* b = captionedButton(parent, QString::fromLatin1(text));
    b->setGeometry(x, y, 80, 26);
    return b;
}

}  // namespace

TvxLongActionForm::TvxLongActionForm(QWidget* parent) : TvxDlg(parent) {
    (void)formInstalled;
    setWindowTitle(QStringLiteral("Action"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(349, 194);
    for (size_t i = 0; i < labels_.size(); ++i) {
        labels_[i] = new TvxLabel(this);
        labels_[i]->setGeometry(14, 80 + 25 * static_cast<int>(i), 322, 20);
    }
    bar_ = new QProgressBar(this);
    bar_->setGeometry(14, 7, 322, 23);
    bar_->setTextVisible(false);
    cancelStartBtn_ = newButton(this, "Cancel", 128, 39);
    startBtn_ = newButton(this, "Start", 14, 39);
    stopBtn_ = newButton(this, "Cancel", 256, 39);
    closeDlgBtn_ = new TvxCloseDlgBtn(this);
    closeDlgBtn_->setGeometry(128, 155, 80, 26);
    startDelay_ = new QTimer(this);
    startDelay_->setInterval(200);
    startDelay_->setSingleShot(true);
    startDelay_->setTimerType(Qt::PreciseTimer);  // a coarse timer may fire up to a twentieth early
    loaded();
    initDlg();
}

TvxLongActionForm::~TvxLongActionForm() = default;

void TvxLongActionForm::initDlg() {
    TvxDlg::initDlg();
    onStart = nullptr;
    onProgress = nullptr;
    for (int32_t line = 1; line <= 3; ++line) setText(line, std::string());
    // A fresh dialog's bar stands at 0 already; going through setBarPosition would log a step.
    barChanged();
    setStopButtonVisible(false);
    cancelRequested = false;
}

void TvxLongActionForm::setEvents() {
    TvxDlg::setEvents();
    connect(startDelay_, &QTimer::timeout, this, [this] {
        startDelay_->stop();
        start();
    });
    connect(startBtn_, &QAbstractButton::clicked, this, [this] { start(); });
    connect(cancelStartBtn_, &QAbstractButton::clicked, this, [this] { done(2); });
    connect(stopBtn_, &QAbstractButton::clicked, this, [this] { cancelRequested = true; });
}

void TvxLongActionForm::showModal() { TvxDlg::showModal(); }

void TvxLongActionForm::processMessages() { QApplication::processEvents(); }

void TvxLongActionForm::showEvent(QShowEvent* event) {
    TvxDlg::showEvent(event);
    if (startBtn_->isEnabled())
        startDelay_->stop();
    else
        startDelay_->start();
}

void TvxLongActionForm::textChanged(int32_t line) {
    labels_[static_cast<size_t>(line - 1)]->setText(QString::fromStdString(text(line)));
}

void TvxLongActionForm::barChanged() {
    bar_->setRange(0, barMax() > 0 ? barMax() : 0);
    bar_->setValue(barPosition());
    bar_->setVisible(barVisible());
}

void TvxLongActionForm::buttonsChanged() {
    startBtn_->setEnabled(startEnabled());
    cancelStartBtn_->setVisible(!started());
    stopBtn_->setVisible(stopButtonShown());
    closeDlgBtn_->setVisible(closeButtonShown());
}

}  // namespace trevix
