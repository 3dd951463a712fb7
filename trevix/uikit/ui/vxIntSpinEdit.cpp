#include "trevix/uikit/ui/vxIntSpinEdit.h"

#include <QKeyEvent>

namespace trevix {

// ---- TvxSpinEdit -------------------------------------------------------------------------------

TvxSpinEdit::TvxSpinEdit(QWidget* parent) : TvxEdit(parent) {}

void TvxSpinEdit::writeText(const std::string& text) {
    setText(QString::fromStdString(text));
    setModified(false);
}

void TvxSpinEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up) {
        stepUp();
    } else if (event->key() == Qt::Key_Down) {
        stepDown();
    } else if (event->matches(QKeySequence::Paste)) {
        if (isReadOnly()) {
            event->accept();
            return;
        }
    } else if (event->matches(QKeySequence::Cut)) {
        if (isReadOnly()) {
            event->accept();
            return;
        }
    } else if (!event->text().isEmpty()) {
        const QString typed = event->text();
        if (typed.size() != 1 || typed[0].unicode() > 127 || !charAccepted(typed[0].unicode())) {
            event->accept();
            return;
        }
    }
    TvxEdit::keyPressEvent(event);
}

void TvxSpinEdit::keyReleaseEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onAccept) {
        if (needsCorrection()) correct();
        onAccept(*this);
        setModified(false);
    }
    TvxEdit::keyReleaseEvent(event);
}

void TvxSpinEdit::focusOutEvent(QFocusEvent* event) {
    const bool wasModified = isModified();
    TvxEdit::focusOutEvent(event);
    bool notify = true;
    if (needsCorrection()) {
        correct();
        notify = acceptCorrected;
    }
    setModified(wasModified);
    if (isModified() && onAccept) {
        if (notify) onAccept(*this);
        setModified(false);
    }
}

// ---- integer fields ----------------------------------------------------------------------------

TvxSpinEditInteger::TvxSpinEditInteger(QWidget* parent) : TvxSpinEdit(parent) { setText("0"); }

void TvxSpinEditInteger::notifyValue() {
    if (onValue) onValue(*this, Value());
}

void TvxSpinEditInteger::step(bool up) {
    if (isReadOnly()) return;
    writeText(rules.stepped(textUtf8(), up));
    setModified(true);
}

}  // namespace trevix
