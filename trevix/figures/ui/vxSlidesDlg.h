// The image dialog of an item: the slide list with its popup, the current slide's content,
// duration and rotation, the image's size, the slide show and the exports.
//
// Every change goes through markChange first: the first change while the dialog is open opens
// the history step "Change inside Image", later ones only mark the doc changed.
#pragma once

#include <functional>
#include <string>

#include "trevix/figures/ui/vxEmbSvgDlg.h"
#include "trevix/uikit/ui/vxDlg.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QTabWidget;
class QString;
class QWidget;

namespace trevix {

class Tfocus;
class Tslides;
class Tslide;
class TbitImg;
class TvxSpacedBtn;
class TvxCloseDlgBtn;
class TvxColorBtn;

class TslidesDlg : public TvxDlg {
    Q_OBJECT

public:
    // List popup commands.
    enum : int32_t {
        cmdCut = 289,
        cmdCopy = 290,
        cmdPasteAbove = 291,
        cmdDelete = 292,
        cmdNewAbove = 293,
        cmdPasteBelow = 294,
        cmdNewBelow = 295,
        // The show-time popup.
        cmdMinimalShowTime = 298,
        cmdSameShowTime = 299,
        // The "Load by copy" popup.
        cmdCopyOfFile = 296,
        cmdCopyOfLibDoc = 297,
        cmdImportSvgShapes = 584,
        // The alternative-picture popup.
        cmdAddAltPicture = 930,
        cmdReplaceAltPicture = 931,
        cmdDeleteAltPicture = 932,
        cmdUnhideAltPicture = 933,
        cmdHideAltPicture = 934
    };

    explicit TslidesDlg(QWidget* parent = nullptr);
    ~TslidesDlg() override;

    void setSlides(Tslides* list);
    void setEvents() override;
    // Fills every control from the slides.
    void refresh();

    // ---- handlers (the controls call them; so can tests)
    void chooseContentType(int32_t index);
    void doListCommand(int32_t command);
    void onWidthChange(double mm);
    void onHeightChange(double mm);
    void onSizeModeChange(int32_t index);
    void onRotationChange(int32_t choice);
    void onSharedScaleChange(int32_t index);
    // "Image-pens: normal" drops the slide's pen-scale override, "Image-pens: fixable" sets it to 1.
    void onImagePenChange(int32_t index);
    // Shown for slides whose own pens scale with the image; a colour slide or another picture
    // loses its override.
    void refreshPenBox();
    // Draws the current slide into the preview image at the screen's pixel density; without a
    // slide the preview is blank.
    void drawPreview();
    void onRepeatChoice(int32_t index);
    void onRepeatCountChange(double value);
    void onKeepPixelSizeClick(bool checked);
    void onAnimationClick(bool checked);
    void onManualFileNameExit();
    void onDurationChange();
    void onWaitTimeChange();
    void doShowTimeCommand(int32_t command);
    void onBackgroundChange(int32_t index);
    // Takes an outside picture in as the current slide's content.
    bool loadPictureFile(const std::string& path, bool ask = true);
    // "Other color": the colour dialog on the slide's colour.
    void pickOtherColor();
    // The "Load by copy" commands.
    void doEmbFileCommand(int32_t command);
    // The alternative-picture popup's commands for the current slide, and what they do.
    std::vector<int32_t> altPicturePopupCommands() const;
    void doAltPictureCommand(int32_t command);
    // "Find Lib-Doc": the library-doc chooser.
    void findLibDoc();
    // "Find": the standard-symbols picker.
    void pickSymbol();
    void onSymHeightChoice(int32_t index);
    void onSymPenChoice(int32_t index);
    void onSymXScaleChoice(int32_t index);
    void onSymColorsChange();
    void exportLibDoc();

    // The open dialogs of the system; tests put their own answers here. openPictureFile gets
    // mode 0 for any picture and 1 for bitmaps; both give an empty text when cancelled.
    std::function<std::string(int32_t mode)> openPictureFile;
    std::function<std::string()> selectLibraryDoc;
    // "Import SVG-shapes": the SVG-shapes dialog over this one, importing through the target.
    std::function<void(TembSvgDlg::Ttarget target)> svgShapesDialog;

    // Asks before content is deleted; the default asks in a warning box.
    std::function<bool()> confirmDelete;
    // Tells the user something; the default shows an information box.
    std::function<void(const std::string& text)> inform;
    // The popup's commands with their enabled state, for the row under the mouse (-1 none).
    std::vector<std::pair<int32_t, bool>> listPopupCommands(int32_t row) const;

    Tslides* slides = nullptr;
    uint16_t startRequest = 0;
    // The symbol height list was last filled for a symbol with a core size; the height choices
    // last made without and with one (-1: none yet).
    bool symbolCore = false;
    int32_t lastHeightChoice = -1;
    int32_t lastCoreHeightChoice = -1;

    QListWidget* slidesLV = nullptr;
    QTabWidget* book = nullptr;
    QComboBox* setSlideTypeCBox = nullptr;
    QWidget* colorSlidePanel = nullptr;
    QWidget* embSlidePanel = nullptr;
    QWidget* symSlidePanel = nullptr;
    QWidget* libSlidePanel = nullptr;
    TvxSpacedBtn* slideDefColorBtn = nullptr;
    TvxSpacedBtn* slideColorBtn = nullptr;
    TvxSpacedBtn* setSlideEmbFileBtn = nullptr;
    TvxSpacedBtn* editSlideContentBtn1 = nullptr;
    TvxSpacedBtn* slideDhBtn = nullptr;
    TvxSpacedBtn* symBtn = nullptr;
    TvxColorBtn* symClr0Btn = nullptr;
    TvxColorBtn* symClr1Btn = nullptr;
    QComboBox* symPenCBox = nullptr;
    QComboBox* symPntXScaleCBox = nullptr;
    QLabel* slidePreviewLbl = nullptr;
    // The current slide as the image shows it, fitted into 220 x 157 pixels.
    QLabel* slidePreviewImg = nullptr;
    TvxSpacedBtn* setSlideLibFocLinkBtn = nullptr;
    TvxSpacedBtn* editSlideContentBtn2 = nullptr;
    TvxHelpBtn* imgHelpBtn = nullptr;
    TvxHelpBtn* slideHelpBtn = nullptr;
    TvxHelpBtn* colorSHelpBtn = nullptr;
    TvxHelpBtn* embSHelpBtn = nullptr;
    TvxHelpBtn* libSHelpBtn = nullptr;
    TvxHelpBtn* symSHelpBtn = nullptr;
    TvxHelpBtn* shScaleHelpBtn = nullptr;
    QComboBox* imgVPenCBox = nullptr;
    TvxHelpBtn* imgVPenHelpBtn = nullptr;
    TvxHelpBtn* angleHelpBtn = nullptr;
    TvxHelpBtn* durHelpBtn = nullptr;
    TvxHelpBtn* aniHelpBtn = nullptr;
    TvxHelpBtn* ani1HelpBtn = nullptr;
    TvxHelpBtn* ani2HelpBtn = nullptr;
    TvxHelpBtn* ani3HelpBtn = nullptr;
    TvxHelpBtn* htmExportHelpBtn = nullptr;
    TvxSpacedBtn* showTimeBtn = nullptr;
    QLineEdit* libDocIdEdit = nullptr;
    QComboBox* symHCBox = nullptr;
    QComboBox* shScaleCBox = nullptr;
    QComboBox* slideAngleCBox = nullptr;
    QSpinBox* hrsEd = nullptr;
    QSpinBox* minsEd = nullptr;
    QSpinBox* secsEd = nullptr;
    QSpinBox* msecsEd = nullptr;
    QDoubleSpinBox* widthEd = nullptr;
    QDoubleSpinBox* heightEd = nullptr;
    QComboBox* fixedCBox = nullptr;
    QComboBox* bgTypeCBox = nullptr;
    QCheckBox* animateChkBox = nullptr;
    QSpinBox* wHrsEd = nullptr;
    QSpinBox* wMinsEd = nullptr;
    QSpinBox* wSecsEd = nullptr;
    QSpinBox* wMSecsEd = nullptr;
    QCheckBox* visiWaitChkBox = nullptr;
    QComboBox* repeatCBox = nullptr;
    QDoubleSpinBox* repeatSpinEd = nullptr;
    QCheckBox* visiEndChkBox = nullptr;
    TvxSpacedBtn* exportAsLibFocBtn = nullptr;
    TvxSpacedBtn* exportAsPixFileBtn = nullptr;
    TvxSpacedBtn* exportAsSvgBtn = nullptr;
    TvxSpacedBtn* exportAsGifBtn = nullptr;
    QCheckBox* HtmKeepPixChkBox = nullptr;
    QCheckBox* HtmAniChkBox = nullptr;
    QLineEdit* mExportFNameEdit = nullptr;
    QCheckBox* visibleChkBox = nullptr;
    TvxCloseDlgBtn* closeDlgBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TbitImg* image() const;
    Tslide* current() const;
    void markChange();
    // Records the slide's files as deleted (a step when it has any, else a mark).
    void markRemoval(Tslide& slide);
    // The SVG-shapes dialog's import into the current slide.
    bool importSvgShapes(const std::string& file, double multiplier, std::string& message);
    void refillList();
    void refreshSizePage();
    void refreshSizeModeBox();
    void refreshBackgroundPage();
    void showListPopup(const QPoint& at);
    void exportGif();
    void exportPixels();
    void exportSvg();
    void setSymbol1000();
    void refreshSymbolPanel(Tslide& s);
    // Content with a file or a doc may go: true without one, else what the user answers.
    bool contentAgreedToGo(Tslide& s);
    // After the symbol changed: the image takes the doc's size and shows it.
    void applySymbolChange();
    // Sets up one help button: the title of its page or group and its help text.
    void setUpHelp(TvxHelpBtn* button, const QString& title, int32_t topic);
    bool filling_ = false;
};

// "Export slide as svg" on a doc slide opens the doc-to-SVG export with the caption given; the
// converters' dialogs install it (they lie above this library).
using TdocSvgExport = std::function<void(Tfocus& doc, const QString& caption, QWidget* parent)>;
TdocSvgExport& docSvgExport();

// How an item edits its image: the show stops; with bits 8 to 15 of options set the current
// slide's content is edited directly, else the dialog opens in place of parent (bits 16 to 31 are
// its start request); afterwards empty slides are cleared, and with bits 0 to 7 set the show
// starts again when it may.
void editSlides(TvxDlg* parent, Tslides& slides, uint32_t options);
// Lets the items open this dialog on their image (done when the program starts).
void installImageDialog();

}  // namespace trevix
