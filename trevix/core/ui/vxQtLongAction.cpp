#include "trevix/core/ui/vxQtLongAction.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace trevix {

TvxQtLongActionDlg::TvxQtLongActionDlg() : dialog_(std::make_unique<QDialog>()) {
    QDialog* d = dialog_.get();
    d->setWindowTitle("Action");
    d->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* grid = new QGridLayout(d);
    bar_ = new QProgressBar(d);
    bar_->setTextVisible(false);
    grid->addWidget(bar_, 0, 0, 1, 2);
    startBtn_ = new QPushButton("Start", d);
    cancelStartBtn_ = new QPushButton("Cancel", d);
    grid->addWidget(startBtn_, 1, 0);
    grid->addWidget(cancelStartBtn_, 1, 1);
    for (size_t i = 0; i < labels_.size(); ++i) {
        labels_[i] = new QLabel(d);
        grid->addWidget(labels_[i], 2 + static_cast<int>(i), 0, 1, 2);
    }
    closeBtn_ = new QPushButton("Close", d);
    grid->addWidget(closeBtn_, 5, 0);
    closeBtn_->hide();
    QObject::connect(startBtn_, &QPushButton::clicked, [this] { start(); });
    QObject::connect(cancelStartBtn_, &QPushButton::clicked, d, [d] { d->done(2); });
    QObject::connect(closeBtn_, &QPushButton::clicked, d, [d] { d->done(1); });
    barChanged();
}

TvxQtLongActionDlg::~TvxQtLongActionDlg() = default;

void TvxQtLongActionDlg::showModal() { dialog_->exec(); }

void TvxQtLongActionDlg::processMessages() { QApplication::processEvents(); }

void TvxQtLongActionDlg::textChanged(int32_t line) {
    labels_[static_cast<size_t>(line - 1)]->setText(QString::fromStdString(text(line)));
}

void TvxQtLongActionDlg::barChanged() {
    bar_->setRange(0, barMax() > 0 ? barMax() : 0);
    bar_->setValue(barPosition());
    bar_->setVisible(barVisible());
}

void TvxQtLongActionDlg::buttonsChanged() {
    startBtn_->setEnabled(!started());
    cancelStartBtn_->setVisible(!started());
    closeBtn_->setVisible(closeButtonShown());
}

}  // namespace trevix
