// The dialogs that export docs for other programs: chosen docs as HTML pages into a folder
// ("Export as HTML"), the viewed doc as one raster file ("Export as pixel-file (bmp, png, jpg)")
// and as an SVG picture, optionally with an HTML page around it ("Export viewed doc as
// SVG-picture"). Each control writes the export writer's setting at once; the settings stay for
// the rest of the run.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "trevix/foundation/vxTypes.h"
#include "trevix/uikit/ui/vxDlg.h"

class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

namespace trevix {

class TdocView;
class Tfocus;
class TvxColorBtn;
class TvxSymBtn;
class TvxCheckBox;
class TvxEdit;
class TvxHtmlWriter;
class TvxComboBox;
class TvxSvgWriter;

// ---- HTML pages ---------------------------------------------------------------------------------

// Equations are written afresh from their source ("Refreshed") during an HTML export; the doc
// window clears it when the dialog closes.
extern bool htmlMathRefresh;
// The folder of the last HTML export, offered again for the rest of the run.
extern std::string htmlExportFolder;

class TfocToHtmlDlg : public TvxCloseDlg {
public:
    explicit TfocToHtmlDlg(QWidget* parent = nullptr);
    void init(TdocView* view);
    void setEvents() override;
    // "Refreshed" is offered for the MathML formats only.
    void updateMathRefresh();
    // The link colour buttons show the writer's link colours: LinkBtn[t] the text colour of
    // record t, LinkHoverBtn[t] its hover colour.
    void loadLinkColors();
    // Writes the chosen docs as pages into the folder inside the long-action dialog; the result.
    int32_t runExport();

    TvxComboBox* srcFocsCBox = nullptr;
    TvxEdit* dstPathEdit = nullptr;
    TvxSpacedBtn* dstPathDlgBtn = nullptr;
    QSpinBox* pageMaxWEd = nullptr;
    QDoubleSpinBox* fontScaleEd = nullptr;
    QDoubleSpinBox* padLScaleEd = nullptr;
    QDoubleSpinBox* indentScaleEd = nullptr;
    QDoubleSpinBox* subSpaceScaleEd = nullptr;
    QDoubleSpinBox* imgScaleEd = nullptr;
    QDoubleSpinBox* embDocScaleEd = nullptr;
    TvxCheckBox* notesChkBox = nullptr;
    TvxCheckBox* allSubFramesChkBox = nullptr;
    TvxComboBox* refCBox = nullptr;
    TvxCheckBox* nLsULChkBox = nullptr;
    TvxCheckBox* nLsPosmaChkBox = nullptr;
    TvxCheckBox* nLsChkBox = nullptr;
    TvxColorBtn* vbColorBtn = nullptr;
    std::array<TvxColorBtn*, 3> LinkBtn{};
    std::array<TvxColorBtn*, 3> LinkHoverBtn{};
    TvxSpacedBtn* defLinkEffBtn = nullptr;
    TvxSymBtn* LinkSymBtn = nullptr;
    TvxSpacedBtn* defLinkSymBtn = nullptr;
    TvxComboBox* pfFormatCBox = nullptr;
    TvxComboBox* mathCBox = nullptr;
    TvxCheckBox* mathRefreshChkBox = nullptr;
    TvxHelpBtn* docsHelpBtn = nullptr;
    TvxHelpBtn* LayoutHelpBtn = nullptr;
    TvxHelpBtn* LefHelpBtn = nullptr;
    TvxHelpBtn* symHelpBtn = nullptr;
    TvxHelpBtn* intHelpBtn = nullptr;
    TvxSpacedBtn* exportBtn = nullptr;

private:
    TvxHtmlWriter* writer() const;
    void loadControls();
    TdocView* view_ = nullptr;
};

// ---- raster file --------------------------------------------------------------------------------

class TfocToPixDlg : public TvxCloseDlg {
public:
    // The source rectangles by their text numbers.
    static constexpr int32_t docContent = 417;
    static constexpr int32_t mouseFrame = 246;

    explicit TfocToPixDlg(QWidget* parent = nullptr);
    void init(Tfocus* doc);
    void setEvents() override;
    Tfocus* doc() const { return doc_; }

    // The chosen rectangle, top above bottom, in doc units.
    TcoRect sourceRect() const;
    int32_t proposedWidth() const;
    // The width, and the height that keeps the rectangle's proportions.
    void setWidth(int32_t width);
    // Asks for the file; the format follows its extension (a BMP is always 24 bits).
    void runExport();
    // Writes the file at the width; 0 done, 1 "Destination error", 2 "Size unsupported".
    int32_t exportTo(const std::string& fileName);
    // The format code of a file name: every BMP is written as format 3.
    static int32_t exportFormatOf(const std::string& fileName);

    TvxComboBox* srcRectCBox = nullptr;
    QSpinBox* pWEd = nullptr;
    QSpinBox* pHEd = nullptr;
    TvxSpacedBtn* exportBtn = nullptr;
    TvxHelpBtn* helpBtn = nullptr;

private:
    Tfocus* doc_ = nullptr;
};

// ---- SVG picture --------------------------------------------------------------------------------

// The page written beside an SVG picture: the picture as an object of its size in screen pixels,
// with a PNG of the same name as what a browser without SVG shows. The file names are escaped
// for the attributes they stand in.
std::string svgPageHtml(const std::string& svgName, const std::string& fallbackName, int32_t widthPx,
                        int32_t heightPx);
// Millimetres in whole screen pixels.
int32_t mmToPx(double mm);

class TfocToSvgDlg : public TvxCloseDlg {
public:
    explicit TfocToSvgDlg(QWidget* parent = nullptr);
    void init(Tfocus* doc);
    void setEvents() override;
    Tfocus* doc() const { return doc_; }

    // Asks for the file, writes the picture and, when asked, the page beside it.
    void runExport();
    void exportTo(const std::string& fileName);
    // The page of the picture file of the doc, as it would be written beside it.
    std::string pageOf(const std::string& svgFileName);

    QDoubleSpinBox* zoomEd = nullptr;
    QDoubleSpinBox* fontScaleEd = nullptr;
    QSpinBox* mLEd = nullptr;
    QSpinBox* mTEd = nullptr;
    QSpinBox* mREd = nullptr;
    QSpinBox* mBEd = nullptr;
    TvxComboBox* styleCBox = nullptr;
    TvxCheckBox* htmChkBox = nullptr;
    TvxComboBox* vMathCBox = nullptr;
    TvxComboBox* vorxEdgeCBox = nullptr;
    TvxSpacedBtn* exportBtn = nullptr;
    TvxHelpBtn* helpBtn = nullptr;
    TvxHelpBtn* intHelpBtn = nullptr;

protected:
    // F6 shows or hides "+ HTML".
    void keyPressEvent(QKeyEvent* event) override;

private:
    TvxSvgWriter* writer() const;
    void loadControls();
    Tfocus* doc_ = nullptr;
};

// The slides' and the doc windows' way to this dialog.
void showFocToSvgDlg(Tfocus& doc, const QString& caption, QWidget* parent);

}  // namespace trevix
