// The program's one help window: every help button shows its help there. It follows the form
// that asked last and keeps its place on the screen for the rest of the run.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

class QTextBrowser;

namespace trevix {

class TvxHelpBtn;

class TvxHelpDlg : public QDialog {
    Q_OBJECT

public:
    explicit TvxHelpDlg(QWidget* parent = nullptr);
    // Shows the paragraph; nothing is redrawn when it is the one shown.
    void setParagraph(const QString& paragraph);
    const QString& paragraph() const { return paragraph_; }

    QPointer<TvxHelpBtn> helpButton;
    QPointer<QWidget> form;
    QTextBrowser* view = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QString paragraph_;
};

// Shows the paragraph titled title in the help window for the form; nothing for an empty
// paragraph. A window of another form is closed first.
void showHelpWindow(TvxHelpBtn* button, QWidget* form, const QString& title, const QString& paragraph);
// When the window shows the form's help, its help button gives the paragraph again.
void refreshHelpWindow(QWidget* form);
// The window forgets the button when it is its help button.
void forgetHelpButton(TvxHelpBtn* button);
// Closes and frees the window; with a form, only when the window is that form's.
void closeHelpWindow(QWidget* form);
// The help window, or nullptr.
TvxHelpDlg* helpWindow();

}  // namespace trevix
