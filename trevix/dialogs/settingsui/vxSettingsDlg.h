// "Trevix Settings": the program-wide settings of the system object on five pages (location,
// window elements, canvas text, canvas graphics, the library check). Every control writes its
// setting the moment it changes; the system object stores them when the program stops, the
// integration type at once. The check page finds a doc by its id, checks all docs and imports a
// backup while docs are unreadable.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "trevix/uikit/ui/vxDlg.h"

class QSpinBox;
class QTabWidget;
class QVBoxLayout;

namespace trevix {

class TvxCheckBox;
class TvxColorBtn;
class TvxComboBox;
class TvxEdit;
class TvxLabel;
class TvxLongActionDlg;
class TvxView;
class TvxGroupBox;

class TvxSettingsDlg : public TvxCloseDlg {
public:
    explicit TvxSettingsDlg(QWidget* parent = nullptr);

    // Fills the five pages from the settings; the opener calls it once before showing.
    void loadPages();
    // A tool-bar box differs from the state it had when the page was filled.
    bool toolbarChanged() const;

    // A path of more than 60 characters shows as "..." and its last 57.
    static QString pathCaption(const QString& path);
    // The Location page's three path labels from the system object.
    void showPathCaptions();

    // The check page's actions.
    void findDocById();
    void checkAllDocuments();
    void updateRepairButton();
    // The check inside its long-action dialog, and one step of its progress.
    void checkAllDocs(TvxLongActionDlg& dialog);
    static void checkProgress(TvxLongActionDlg& dialog, int32_t count, bool& cancel);
    // "Recently used: ..." with the 3D mode, or the dormant note.
    static std::string driverHistoryText();

    // The view the check page's doc search and backup import work for; nullptr: the current one.
    TvxView* window = nullptr;

    QTabWidget* pageBook = nullptr;
    // Location
    TvxComboBox* placeCBox = nullptr;
    TvxHelpBtn* placeHelpBtn = nullptr;
    TvxLabel* sPathLabel = nullptr;
    TvxSpacedBtn* sPathInfoBtn = nullptr;
    TvxSpacedBtn* sPathChangeBtn = nullptr;
    TvxLabel* uPathLabel = nullptr;
    TvxSpacedBtn* uPathInfoBtn = nullptr;
    TvxSpacedBtn* uPathChangeBtn = nullptr;
    TvxLabel* rLinkLabel = nullptr;
    TvxSpacedBtn* rLinkInfoBtn = nullptr;
    TvxSpacedBtn* rLinkChangeBtn = nullptr;
    // Window Elements: text item, equation, table, knot, N-line/back, tick.
    std::array<TvxCheckBox*, 6> toolChkBoxes{};
    TvxCheckBox* newBitChkBox = nullptr;
    TvxCheckBox* newMathBitChkBox = nullptr;
    TvxCheckBox* newGridChkBox = nullptr;
    TvxCheckBox* newKnotChkBox = nullptr;
    TvxCheckBox* NLinePreChkBox = nullptr;
    TvxCheckBox* tickChkBox = nullptr;
    TvxComboBox* tpColorCBox = nullptr;
    TvxComboBox* tp2ColorCBox = nullptr;
    TvxHelpBtn* tpHelpBtn = nullptr;
    TvxCheckBox* showHelpBtnsChkBox = nullptr;
    TvxCheckBox* showPasteDlgChkBox = nullptr;
    TvxComboBox* dlgColorCBox = nullptr;
    TvxHelpBtn* weHelpBtn = nullptr;
    // Canvas Text
    TvxComboBox* fontNamesCBox = nullptr;
    QSpinBox* fontHPtsEd = nullptr;
    TvxColorBtn* fontColorBtn = nullptr;
    TvxColorBtn* fontColorLightBtn = nullptr;
    TvxHelpBtn* fontHelpBtn = nullptr;
    TvxCheckBox* cPasteCheckBox = nullptr;
    TvxHelpBtn* pasteHelpBtn = nullptr;
    TvxComboBox* hiColorDCBox = nullptr;
    TvxComboBox* QLineBrWCBox = nullptr;
    TvxHelpBtn* QLineBrHelpBtn = nullptr;
    TvxComboBox* fracSepCBox = nullptr;
    TvxHelpBtn* fracSepHelpBtn = nullptr;
    TvxComboBox* mathEdCBox = nullptr;
    TvxComboBox* mathRtfCBox = nullptr;
    // Canvas Graphics
    TvxComboBox* pixImgCBox = nullptr;
    TvxComboBox* mathPlotCBox = nullptr;
    TvxComboBox* pasteImgCBox = nullptr;
    TvxComboBox* subFrameIntCBox = nullptr;
    TvxSpacedBtn* subFrameColorsBtn = nullptr;
    TvxHelpBtn* subFrameHelpBtn = nullptr;
    TvxComboBox* nSymColorCBox = nullptr;
    TvxCheckBox* HVLineAAChkBox = nullptr;
    TvxSpacedBtn* vorxApiBtn = nullptr;
    TvxComboBox* vorxApiCBox = nullptr;
    TvxSpacedBtn* vorxApiHistBtn = nullptr;
    TvxHelpBtn* dgHelpBtn = nullptr;
    // Trevix Check
    TvxSpacedBtn* findFocWidBtn = nullptr;
    TvxEdit* findFocWidEd = nullptr;
    TvxSpacedBtn* chkAllFocsBtn = nullptr;
    TvxSpacedBtn* urRepairBtn = nullptr;
    TvxHelpBtn* urRepairHelpBtn = nullptr;
    TvxCheckBox* chkFileCountChkBox = nullptr;
    TvxHelpBtn* vxCheckHelpBtn = nullptr;

protected:
    void setEvents() override;

private:
    // A page of the book under its tab, its controls laid in its column of rows by build.
    void addPage(const char* name, const QString& caption, void (TvxSettingsDlg::*build)(QWidget* page, QVBoxLayout* rows));
    void buildLocationPage(QWidget* page, QVBoxLayout* rows);
    void buildWindowPage(QWidget* page, QVBoxLayout* rows);
    void buildTextPage(QWidget* page, QVBoxLayout* rows);
    void buildGraphicsPage(QWidget* page, QVBoxLayout* rows);
    void buildCheckPage(QWidget* page, QVBoxLayout* rows);
    void loadLocation();
    void loadWindowElements();
    void loadCanvasText();
    void loadCanvasGraphics();
    void loadCheck();
    void setDialogColor(Tcolor32 color);
};

// Opens the settings over a window; its tool bars are rebuilt when a tool-bar box changed.
void openSettings(TvxView& window);
// Every open main window shows its optional buttons as the settings say.
void rebuildToolbars();

}  // namespace trevix
