// "LB": the line-breaking width of a rich text, chosen with the keyboard. The list holds "M"
// (manual breaking) and the widths 7 to 18 cm; the text's width stands in brackets and the
// program's preferred width carries "   P".
#pragma once

#include <QStringList>

#include <functional>

#include "trevix/uikit/ui/vxDlg.h"

class QComboBox;
class QPlainTextEdit;

namespace trevix {

class TrichDoc;

// Index 0 is manual breaking (-1), index i the width of i + 6 cm.
double lbWidthOfIndex(int index);
int lbIndexOfCm(int cm);
// The width in whole centimetres; -1 for manual breaking.
int lbCmOfWidth(double width);
// The entries of the list for a text width and a preferred width.
QStringList lbEntries(double width, double preferred);

class TLbDlg : public TvxDlg {
public:
    explicit TLbDlg(QWidget* parent = nullptr);

    // Binds the dialog to a text: its width and how a new width is applied.
    void setTarget(double width, std::function<void(double width)> apply);
    void setDoc(TrichDoc& text);
    int appliedIndex() const { return applied_; }
    // The caption of the command that closed the dialog ("Close", "Apply", "Apply Manual",
    // "Apply Pref", "Copy").
    QString closingCaption() const { return windowTitle(); }

    QComboBox* cBox = nullptr;
    QPlainTextEdit* memo = nullptr;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void fill();
    void applyIndex(int index);
    void closeWith(const char* caption, bool apply);
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);
    void toggleMemo();

    double width_ = -1;
    std::function<void(double)> apply_;
    int applied_ = 0;
    bool closing_ = false;
    bool swallowRelease_ = false;
};

// Installs the dialog as the rich texts' line-breaking dialog.
void installLineBreakDialog();

}  // namespace trevix
