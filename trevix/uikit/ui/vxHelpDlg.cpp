#include "trevix/uikit/ui/vxHelpDlg.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "trevix/uikit/ui/vxDlg.h"

namespace trevix {

namespace {

struct ThelpWindowState {
    QPointer<TvxHelpDlg> window;  // cleared too when the modal dialog that owns it goes
    QRect placement;  // remembered when the window closes
    QSize minimum;    // half the size of a new window
};

// The "Close" panel under the text: a click closes the window as Enter and Escape do.
class TclosePanel : public QLabel {
public:
    TclosePanel(TvxHelpDlg* owner) : QLabel(QStringLiteral("Close"), owner), owner_(owner) {
        setObjectName(QStringLiteral("Panel"));
        setAlignment(Qt::AlignCenter);
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        setFocusPolicy(Qt::StrongFocus);
        setMinimumHeight(fontMetrics().height() + 8);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) owner_->closeByKey();
    }

private:
    TvxHelpDlg* owner_;
};

ThelpWindowState& helpState() {
    static ThelpWindowState state;
    return state;
}

}  // namespace

TvxHelpDlg::TvxHelpDlg(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Tool | Qt::WindowCloseButtonHint);
    view = viewMaker() ? viewMaker()(this) : nullptr;
    if (!view) {
        view = new QTextEdit(this);
        view->setReadOnly(true);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view, 1);
    closePanel = new TclosePanel(this);
    layout->addWidget(closePanel);
    layout->addSpacing(10);
}

void TvxHelpDlg::setParagraph(const TuiTextParagraph& paragraph) {
    if (paragraph.equals(paragraph_)) return;
    paragraph_.assign(paragraph);
    if (auto* target = dynamic_cast<TuiTextTarget*>(view)) paragraph_.renderTo(*target);
}

std::function<QTextEdit*(QWidget*)>& TvxHelpDlg::viewMaker() {
    static std::function<QTextEdit*(QWidget*)> maker;
    return maker;
}

void TvxHelpDlg::closeEvent(QCloseEvent* event) {
    helpState().placement = geometry();
    QDialog::closeEvent(event);
    if (closingByKey_ && form) {
        form->activateWindow();
        form->setFocus(Qt::OtherFocusReason);
    }
}

void TvxHelpDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            event->accept();
            closeByKey();
            return;
        default: QDialog::keyPressEvent(event);
    }
}

void TvxHelpDlg::closeByKey() {
    closingByKey_ = true;
    close();
    closingByKey_ = false;
}

TvxHelpDlg* helpWindow() { return helpState().window; }

void showHelpWindow(TvxHelpBtn* button, QWidget* form, const QString& title, const TuiTextParagraph& paragraph) {
    if (paragraph.count() == 0) return;
    ThelpWindowState& s = helpState();
    if (s.window && s.window->form != form) closeHelpWindow(nullptr);
    if (!s.window) {
        // Over a modal dialog the window belongs to that dialog: a window of its own would not get
        // the mouse or the keys while the dialog runs, so its "Close" could not be used.
        QWidget* host = form ? form->window() : nullptr;
        s.window = new TvxHelpDlg(host && host->isModal() ? host : nullptr);
        const int unit = std::max(s.window->fontMetrics().height(), 11);
        const QSize initial(22 * unit, 32 * unit);
        s.window->resize(initial);
        s.minimum = initial / 2;
        // A remembered place smaller than half the first size is not used: the window is centred.
        if (s.placement.isValid() && s.placement.width() >= s.minimum.width() &&
            s.placement.height() >= s.minimum.height()) {
            s.window->setGeometry(s.placement);
        } else if (QScreen* screen = s.window->screen()) {
            const QRect area = screen->availableGeometry();
            s.window->move(area.center() - QPoint(initial.width() / 2, initial.height() / 2));
        }
    }
    s.window->form = form;
    s.window->helpButton = button;
    QString caption = title;
    if (caption.endsWith(QLatin1Char(':'))) caption.chop(1);
    s.window->setWindowTitle(QStringLiteral("?   ") + caption);
    s.window->setParagraph(paragraph);
    s.window->show();
    s.window->raise();
}

void refreshHelpWindow(QWidget* form) {
    ThelpWindowState& s = helpState();
    if (!s.window || !s.window->isVisible() || s.window->form != form || !s.window->helpButton) return;
    TvxHelpBtn* b = s.window->helpButton;
    if (b->onRefresh) b->onRefresh(*b);
    b->showHelp();
}

void forgetHelpButton(TvxHelpBtn* button) {
    ThelpWindowState& s = helpState();
    if (s.window && s.window->helpButton == button) s.window->helpButton = nullptr;
}

void closeHelpWindow(QWidget* form) {
    ThelpWindowState& s = helpState();
    if (!s.window) return;
    if (form && (s.window->form != form || form == s.window)) return;
    if (s.window->isVisible()) s.window->close();
    delete s.window.data();
    s.window = nullptr;
}

}  // namespace trevix
