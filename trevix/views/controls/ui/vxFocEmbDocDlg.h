// TfocEmbDocDlg ("Main Alpha Box"): the non-modal window in which a doc's main text is edited, a
// tool bar with zoom, save, font and colour controls over a master alpha box. The main window
// keeps one instance and stores the text back into the doc when it closes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "trevix/uikit/ui/vxDlg.h"

class QComboBox;

namespace trevix {

class Tfocus;
class TvxFont;
class TvxTopPanel;
class TvxCheckBox;
class TvxColorBtn;
class TmasterAlphaBox;
class TvxPop;

class TfocEmbDocDlg : public TvxDlg {
public:
    explicit TfocEmbDocDlg(QWidget* parent = nullptr);
    ~TfocEmbDocDlg() override;

    // Keeps the doc, builds or refreshes the tool bar and loads the doc's main text.
    void open(Tfocus* doc);
    // Stores the box's content into the doc when it was changed.
    void saveText();
    void closeWith(int32_t result);
    // Shows the caret's font in the font controls.
    void showFont(const TvxFont& font);
    void zoomIn();
    void zoomOut();

    Tfocus* doc = nullptr;
    TvxTopPanel* topPanel = nullptr;
    TmasterAlphaBox* editBox = nullptr;
    int32_t closeResult = 0;

    // The tool bar, made on the first opening.
    TvxSpacedBtn* zoomInBtn = nullptr;
    TvxSpacedBtn* zoomOutBtn = nullptr;
    TvxSpacedBtn* saveBtn = nullptr;
    QComboBox* fontCombo = nullptr;
    TvxSpacedBtn* largerBtn = nullptr;
    TvxSpacedBtn* smallerBtn = nullptr;
    TvxSpacedBtn* styleBtn = nullptr;
    TvxColorBtn* fontColorBtn = nullptr;
    TvxColorBtn* backColorBtn = nullptr;
    TvxSpacedBtn* pastBtn = nullptr;
    TvxSpacedBtn* futureBtn = nullptr;
    TvxCheckBox* firstShowBox = nullptr;
    TvxHelpBtn* helpBtn = nullptr;

    // The font size dialog of the larger and smaller buttons' right press: false on Cancel.
    // Installed by the dialogs; without it the right press does nothing.
    static std::function<bool(double& points)>& fontSizeDialog();

    // The main window's closing step (stores the text and the placement, forgets the dialog).
    std::function<void(TfocEmbDocDlg& dialog)> onClosed;
    // "Save now" saved the doc (the window shows it in its status bar).
    std::function<void()> onSaved;

    void setEvents() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildToolBar();
    void placeHelpButton();
    void askFontSize();
    bool functionKey(QKeyEvent* event, QObject* target);
    std::unique_ptr<TvxPop> stylePop_;
};

// Opens the main-text editor of the doc over the window (one instance per window); nothing
// without a doc. The dialog stores the text and saves the doc when it closes.
TfocEmbDocDlg* openMainTextEditor(QWidget* window, Tfocus* doc);
// The window's main-text editor while it is shown; a closed one only waits for its deletion.
TfocEmbDocDlg* shownMainTextEditor(const QWidget* window);

}  // namespace trevix
