// The program's one help window: every help button shows its help there. It follows the form
// that asked last and keeps its place on the screen for the rest of the run.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>

#include "trevix/core/vxUiTxtL.h"

class QLabel;
class QTextEdit;

namespace trevix {

class TvxHelpBtn;

class TvxHelpDlg : public QDialog {
    Q_OBJECT

public:
    explicit TvxHelpDlg(QWidget* parent = nullptr);
    // Keeps a copy of the paragraph and renders it into the view; nothing is redrawn when it
    // equals the one shown.
    void setParagraph(const TuiTextParagraph& paragraph);
    const TuiTextParagraph& paragraph() const { return paragraph_; }

    // Makes the window's read-only text view; the program installs its rich-text view, which
    // the paragraph renders into (a view that is no TuiTextTarget stays empty).
    static std::function<QTextEdit*(QWidget* parent)>& viewMaker();

    // Enter and Escape: closes the window and gives the focus back to the form it helps.
    void closeByKey();

    QPointer<TvxHelpBtn> helpButton;
    QPointer<QWidget> form;
    QTextEdit* view = nullptr;
    QLabel* closePanel = nullptr;  // the bottom panel "Close"

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TuiTextParagraph paragraph_;
    bool closingByKey_ = false;
};

// Shows the paragraph titled title in the help window for the form; nothing for an empty
// paragraph. A window of another form is closed first.
void showHelpWindow(TvxHelpBtn* button, QWidget* form, const QString& title, const TuiTextParagraph& paragraph);
// When the window shows the form's help, its help button rebuilds its paragraph and shows it again.
void refreshHelpWindow(QWidget* form);
// The window forgets the button when it is its help button.
void forgetHelpButton(TvxHelpBtn* button);
// Closes and frees the window; with a form, only when the window is that form's.
void closeHelpWindow(QWidget* form);
// The help window, or nullptr.
TvxHelpDlg* helpWindow();

}  // namespace trevix
