#include "trevix/dialogs/textui/vxLbDlg.h"

#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/text/vxRichDoc.h"
#include "trevix/text/vxRichHooks.h"
#include "trevix/uikit/ui/vxDlgParts.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <cmath>

namespace trevix {

namespace {

constexpr int lbEntryCount = 13;
constexpr uint8_t clipLineBreaking = 24;

double preferredWidth() { return vx ? vx->lineBreakWidth : TvxSysBase::unitsPerCm * 15; }

}  // namespace

double lbWidthOfIndex(int index) { return index <= 0 ? -1 : TvxSysBase::unitsPerCm * (index + 6); }

int lbIndexOfCm(int cm) { return cm > 6 ? std::min(cm - 6, lbEntryCount - 1) : 0; }

int lbCmOfWidth(double width) { return width < 0 ? -1 : int(std::lround(width / TvxSysBase::unitsPerCm)); }

QStringList lbEntries(double width, double preferred) {
    const int current = lbIndexOfCm(lbCmOfWidth(width));
    const int pref = lbIndexOfCm(lbCmOfWidth(preferred));
    QStringList entries;
    for (int i = 0; i < lbEntryCount; ++i) {
        QString text = i == 0 ? QString("M") : QString::number(i + 6);
        if (i == current) text = "[" + text + "]";
        if (i == pref) text += "   P";
        entries << text;
    }
    return entries;
}

TLbDlg::TLbDlg(QWidget* parent) : TvxDlg(parent) {
    auto* rows = startColumnDialog(this, "LbDlg", "LB");
    setWindowFlag(Qt::Tool);
    rows->setContentsMargins(0, 0, 0, 0);
    cBox = new QComboBox(this);
    cBox->setMaxVisibleItems(lbEntryCount);
    rows->addWidget(cBox);
    memo = new QPlainTextEdit(this);
    memo->setReadOnly(true);
    memo->setPlainText(
        "Escape: Close Dialog\n0..8: Select 10..18cm\nP: Select Trevix-Pref\nEnter: Apply Mode\nA: Apply Mode, Close\n"
        "F7: Apply Trevix-Pref, Close\nM: Apply \"Manual\", Close\nC: Copy Mode to Clipboard, Close\n"
        "D: Denote as Trevix-Pref\n(Preference used by F7)\nExample-sequence: 2,D,A");
    rows->addWidget(memo);
    memo->hide();
    cBox->installEventFilter(this);
    memo->installEventFilter(this);
    loaded();
}

void TLbDlg::setTarget(double width, std::function<void(double)> apply) {
    width_ = width;
    apply_ = std::move(apply);
    applied_ = lbIndexOfCm(lbCmOfWidth(width));
    cBox->clear();
    fill();
    adjustSize();
}

void TLbDlg::setDoc(TrichDoc& text) {
    setTarget(text.wrapWidth, [&text](double w) { text.setWrapWidthFromDialog(w); });
}

void TLbDlg::fill() {
    int selected = cBox->currentIndex();
    if (cBox->count() == 0 || selected < 0) selected = lbIndexOfCm(lbCmOfWidth(width_));
    cBox->blockSignals(true);
    cBox->clear();
    cBox->addItems(lbEntries(width_, preferredWidth()));
    cBox->setCurrentIndex(selected);
    cBox->blockSignals(false);
}

void TLbDlg::applyIndex(int index) {
    if (index < 0 || index == applied_) return;
    width_ = lbWidthOfIndex(index);
    applied_ = index;
    if (apply_) apply_(width_);
}

void TLbDlg::closeWith(const char* caption, bool apply) {
    setWindowTitle(caption);
    if (apply) applyIndex(cBox->currentIndex());
    closing_ = true;  // closing does not apply again
    done(1);
}

void TLbDlg::toggleMemo() {
    if (memo->isHidden()) {
        memo->setGeometry(0, cBox->height(), int(cBox->width() * 2.6), cBox->height() * 8);
        memo->show();
        resize(memo->width(), memo->geometry().bottom() + 1);
    } else {
        memo->hide();
        resize(cBox->width(), cBox->height());
    }
}

bool TLbDlg::handleKey(int key, Qt::KeyboardModifiers modifiers) {
    const bool ctrlC = key == Qt::Key_C && modifiers == Qt::ControlModifier;
    if (modifiers != Qt::NoModifier && modifiers != Qt::KeypadModifier && !ctrlC) return false;
    const bool dropped = cBox->view() && cBox->view()->isVisible();
    if (key >= Qt::Key_0 && key <= Qt::Key_8) {
        cBox->setCurrentIndex(lbIndexOfCm(10 + key - Qt::Key_0));
        return true;
    }
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (dropped) return false;
            cBox->setFocus();
            applyIndex(cBox->currentIndex());
            fill();
            return true;
        case Qt::Key_Escape:
            if (dropped) return false;
            closeWith("Close", false);
            return true;
        case Qt::Key_9: cBox->setCurrentIndex(lbIndexOfCm(9)); return true;
        case Qt::Key_P: cBox->setCurrentIndex(lbIndexOfCm(lbCmOfWidth(preferredWidth()))); return true;
        case Qt::Key_A: closeWith("Apply", true); return true;
        case Qt::Key_M:
            cBox->setCurrentIndex(0);
            closeWith("Apply Manual", true);
            return true;
        case Qt::Key_F7:
            cBox->setCurrentIndex(lbIndexOfCm(lbCmOfWidth(preferredWidth())));
            closeWith("Apply Pref", true);
            return true;
        case Qt::Key_C:
            if (TvxCB* cb = vx ? vx->clipboard.get() : nullptr) {
                cb->beginPut();
                cb->kind = clipLineBreaking;
                cb->lineBreakWidth = lbWidthOfIndex(cBox->currentIndex());
                cb->endPut();
            }
            closeWith("Copy", false);
            return true;
        case Qt::Key_D: {
            const int index = cBox->currentIndex();
            if (index > 0 && vx && lbCmOfWidth(vx->lineBreakWidth) != index + 6) {
                vx->lineBreakWidth = lbWidthOfIndex(index);
                fill();
            }
            return true;
        }
        default: return false;
    }
}

bool TLbDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cBox || watched == memo) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (handleKey(key->key(), key->modifiers())) {
                swallowRelease_ = true;
                return true;
            }
            // The drop-down takes no typed characters: letters never move its selection.
            if (watched == cBox && !key->text().isEmpty() && key->text()[0].isPrint()) return true;
        } else if (event->type() == QEvent::KeyRelease) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_F1) {
                toggleMemo();
                return true;
            }
            if (swallowRelease_) {
                swallowRelease_ = false;
                return true;
            }
        }
    }
    return TvxDlg::eventFilter(watched, event);
}

void TLbDlg::done(int result) {
    // Closed any other way (its close button), the dialog applies the selection.
    if (!closing_) {
        closing_ = true;
        applyIndex(cBox->currentIndex());
    }
    TvxDlg::done(result);
}

void installLineBreakDialog() {
    richTextHooks().lineBreakDialog = [](TrichDoc& text, const TPoint& at) {
        TLbDlg dialog;
        dialog.setDoc(text);
        dialog.showModalAt(QPoint(at.X, at.Y));
    };
}

namespace {

const bool lineBreakDialogInstalled = (installLineBreakDialog(), true);

}  // namespace

}  // namespace trevix
