// The equation dialog: edits a formula's MathML and its UnicodeMath (linear) form with the
// linear-math editor, how the UnicodeMath is stored, the layout of the picture, the preferred
// math editor and the folder of conversion utilities. Import turns the UnicodeMath into MathML,
// Preview draws the MathML; "OK" insists on both being done before it takes a change.
#pragma once

#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>

#include "trevix/foundation/vxSimple.h"
#include "trevix/uikit/ui/vxDlg.h"
#include "trevix/views/controls/ui/vxUcEdits.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QTabWidget;
class QWidget;

namespace trevix {

class TMetafile;
class TmathPreview;
class TvxHelpBtn;
class TvxMCmdGrid;
class TvxMathTxtGuiHandler;
class TvxRtfPainter;
class TmTextDlg;

// The MathML edit's context menu: "Copy" and "Copy All" of a whole math element put an equation
// on the clipboard; everything else is the plain editor's.
class TmMLPop : public TucPlainEdPop {
public:
    explicit TmMLPop(TucPlainEdit& edit);

protected:
    void doCommand(TvxMenuItem* item) override;
};

class TmTextDlg : public TvxDlg {
public:
    explicit TmTextDlg(QWidget* parent = nullptr);
    ~TmTextDlg() override;

    // Fills the dialog from the pair and wires it; call before showing.
    void setup(const TmathTextPair& pair, bool oleOnly);
    bool eventFilter(QObject* watched, QEvent* event) override;
    const TmathTextPair& pair() const { return pair_; }
    bool pairIsSet() const { return !pair_.mathML.empty() || !pair_.unicodeMath.empty(); }
    void clearPair();

    // The buttons' work, callable from code.
    void preview();
    void importText();
    void okClicked();
    void setImportStatus(int32_t code);
    // Draws the formula into the preview raster of w + 2 margin by h + 2 margin.
    void drawPreview(int32_t w, int32_t h, int32_t margin);

    // ---- controls
    QWidget* bPanel = nullptr;
    TvxHelpBtn* helpBtn = nullptr;
    QAbstractButton* previewBtn = nullptr;
    QAbstractButton* importBtn = nullptr;
    QLabel* importLbl = nullptr;
    TvxHelpBtn* importHelpBtn = nullptr;
    QAbstractButton* okDlgBtn = nullptr;
    QAbstractButton* cancelDlgBtn = nullptr;
    QScrollArea* previewBox = nullptr;
    QWidget* previewPanel = nullptr;
    QTabWidget* book = nullptr;
    QWidget* mMLTs = nullptr;
    TucPlainEdit* mMLEd = nullptr;
    QWidget* importTextTs = nullptr;
    QWidget* cmdTPanel = nullptr;
    QAbstractButton* cmdBookBtn = nullptr;
    QComboBox* cmdECBox = nullptr;
    QComboBox* cmdSCBox = nullptr;
    QAbstractButton* cmdEcBtn = nullptr;
    TvxMCmdGrid* cmdGrid = nullptr;
    QWidget* texEdPanel = nullptr;
    TucPlainEdit* textEd = nullptr;
    QWidget* textBPanel = nullptr;
    QWidget* StorageTs = nullptr;
    QComboBox* LMSaveCBox = nullptr;
    TvxHelpBtn* stgHelpBtn = nullptr;
    QWidget* styleTs = nullptr;
    QComboBox* LayoutCBox = nullptr;
    QComboBox* smallFracCBox = nullptr;
    TvxHelpBtn* styleHelpBtn = nullptr;
    QWidget* otherSoftTs = nullptr;
    QLabel* mathEdLbl = nullptr;
    QComboBox* mathEdCBox = nullptr;
    QLabel* mathEdInfoLbl = nullptr;
    TvxHelpBtn* mathEdHelpBtn = nullptr;
    QLineEdit* rpVersionEd = nullptr;
    QAbstractButton* rpVersionEdBtn = nullptr;
    TvxHelpBtn* rpHelpBtn = nullptr;
    QLabel* rpVersionInfoLbl = nullptr;

    TvxMathTxtGuiHandler* editorHandler() const { return handler_.get(); }
    TmathPreview& previewRaster() const { return *preview_; }
    // Picks the folder in place of the folder chooser (tests).
    std::function<std::string()> chooseFolderHook;

protected:
    void setEvents() override;
    void afterShowing() override;
    void done(int result) override;

private:
    void pageChanged();
    void fillStorageBox();
    void fillFractionsBox();
    void refreshEditorInfo();
    void refreshLibraryInfo();
    // closing: the dialog goes away, so nothing on it is refreshed.
    void applyFolder(bool closing);
    void dropPainter();
    bool readIntoPainter(const std::u16string& mathML);
    void paintPreview(QPainter& p);
    std::string editorText() const;

    TmathTextPair pair_;
    bool oleOnly_ = false;
    std::unique_ptr<TmathPreview> preview_;
    std::unique_ptr<TvxRtfPainter> painter_;
    std::unique_ptr<TmMLPop> mmlPop_;
    std::unique_ptr<TvxMathTxtGuiHandler> handler_;
    bool folderBrowsed_ = false;
    std::string lastImported_;
    bool previewShown_ = false;
};

// Opens the dialog on a formula run's formula; installed as the formulas' math text dialog.
void installMathTextDialog();

}  // namespace trevix
