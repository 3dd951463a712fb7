// "This Document": the settings of one doc on pages: layout, edit mode, ports and empty space as
// a slide, names, keywords, author references and canvas size. Most controls change the doc at
// once; the label, keywords and references are written back when the dialog closes. There is no
// Cancel: what was changed stays changed.
#pragma once

#include <initializer_list>

#include <functional>
#include <memory>
#include <string>

#include "trevix/foundation/vxCoList.h"
#include "trevix/uikit/ui/vxDlg.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QTextEdit;

namespace trevix {

class TvxColorBtn;
class TvxHelpBtn;
class TvxSpinEditFloat;

class Tfocus;
class TauthorTagCtrl;
class TucLineEdit;
class TucLinesEdit;
class TvxTags;

class TfocSettingsDlg : public TvxDlg {
public:
    // Page indexes.
    enum : int { pageLayout, pageEditMode, pageSlide, pageNames, pageKeywords, pageAuthor, pageSize, pageCoordinates };
    // The edit-mode choices.
    enum : int { standardEdit, readOnlyEdit, checkOutPlaceholder };

    explicit TfocSettingsDlg(QWidget* parent = nullptr);
    ~TfocSettingsDlg() override;

    // Binds the dialog to the doc and fills every page.
    void setDoc(Tfocus& doc);
    // Tells that the doc changed and its view should show it again; the doc window installs it.
    static std::function<void(Tfocus& doc)> docChanged;

    // ---- what the controls do (the handlers call these)
    void chooseEditMode(int choice);
    // A port field of a side (1 left, 2 right, 3 top, 4 bottom) edited; empty deletes the ports.
    void portEdited(uint8_t side, bool empty, double value);
    // The suggested values of a port field's context menu: the positions of the doc's objects'
    // ports on that edge, computed when the first is asked for; 0.5 (-0.5 on the left and right)
    // when there are none. False past the last.
    bool portSuggestion(uint8_t side, int32_t index, long double& value, std::string& caption);
    void exportNameEdited(const QString& text);
    void minSizeEdited();
    // The user coordinates switched on or off.
    void userCoordsToggled(bool on);
    // "Left", "Top" or "per print cm" edited: the origin and scale follow.
    void userCoordsEdited(QLineEdit* field);
    // A unit or digits choice: both axes take it.
    void userCoordsFormatChosen();
    // Stores the label, keywords and references.
    void storeOnClose();

    Tfocus* doc() const { return doc_; }
    // The doc whose edit mode, names and keywords the dialog shows: a note doc's owner.
    Tfocus* settingsDoc() const { return settingsDoc_; }

    QTabWidget* pages = nullptr;
    TvxColorBtn* bgColorBtn = nullptr;
    QComboBox* treeSpacingBox = nullptr;
    QComboBox* editModeBox = nullptr;
    QCheckBox* animationsBox = nullptr;
    QCheckBox* collapseSymbolsBox = nullptr;
    TvxSpinEditFloat* portFields[4] = {};  // left, right, top, bottom
    QSpinBox* emptyRightField = nullptr;
    QSpinBox* emptyBottomField = nullptr;
    QLineEdit* docIdField = nullptr;
    QLineEdit* exportNameField = nullptr;
    QComboBox* exportTypeBox = nullptr;
    TucLineEdit* prefixField = nullptr;
    TucLineEdit* titleReplacementField = nullptr;
    TucLinesEdit* keywordsEdit = nullptr;
    QScrollArea* authorBox = nullptr;
    QDoubleSpinBox* contentWidthField = nullptr;
    QDoubleSpinBox* contentHeightField = nullptr;
    QDoubleSpinBox* minWidthField = nullptr;
    QDoubleSpinBox* minHeightField = nullptr;
    QDoubleSpinBox* canvasWidthField = nullptr;
    QDoubleSpinBox* canvasHeightField = nullptr;
    QLineEdit* printCoordFields[4] = {};  // left, top, right, bottom, metres
    QCheckBox* userCoordsBox = nullptr;
    QWidget* userCoordsPanel = nullptr;
    QLineEdit* userLeftField = nullptr;
    QLineEdit* userTopField = nullptr;
    QLineEdit* userRightField = nullptr;
    QLineEdit* userBottomField = nullptr;
    QLineEdit* perCmField = nullptr;
    QComboBox* unitBox = nullptr;
    QComboBox* digitsBox = nullptr;
    // The help buttons: colour, tree spacing, edit mode, animations, as Slide, file names, label,
    // keywords, size and coordinates.
    TvxHelpBtn *colorHelpBtn = nullptr, *treeSpacingHelpBtn = nullptr, *editModeHelpBtn = nullptr,
               *animationsHelpBtn = nullptr, *slideHelpBtn = nullptr, *fileNamesHelpBtn = nullptr,
               *labelHelpBtn = nullptr, *keywordsHelpBtn = nullptr, *sizeHelpBtn = nullptr,
               *coordsHelpBtn = nullptr;
    TauthorTagCtrl* authorCtrl() const { return authorCtrl_.get(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fillPorts();
    void fillSize();
    void fillCoordinates();
    void fillUserCoords(bool keepPerCm);
    void changed(Tfocus& doc);

    Tfocus* doc_ = nullptr;
    Tfocus* settingsDoc_ = nullptr;
    bool filling_ = false;
    bool fillingCoords_ = false;
    bool stored_ = false;
    std::unique_ptr<TauthorTagCtrl> authorCtrl_;
    TcoList suggestions_;
};

// Opens the dialog modally for the doc with the page shown first; the window's menu and the
// canvas background open it.
void showDocSettings(Tfocus& doc, int firstPage, QWidget* parent);
// The doc's settings with only the pages given, opened on `current`.
void showDocSettingsPages(Tfocus& doc, std::initializer_list<int> pages, int current, QWidget* parent);

}  // namespace trevix
