// The print controls of a window in print preview: page navigation by row and column, the page's
// selection, the content scale, page type and margins, and the print and close buttons. The pages
// themselves (their grid, the current page, the selection and the line-of-pages flag) are the
// system object's printing section; the controls show and change them.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>

#include "trevix/core/vxPrintPages.h"
#include "trevix/uikit/ui/vxDlg.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QToolButton;

class QSpinBox;

namespace trevix {

class Tfocus;
class TvxHelpBtn;
class TvxToolBarBtn;
class TzoomPanel;

// A doc as printing draws it: its page rectangle and its objects.
class TfocusPrintDoc : public TprintDoc {
public:
    explicit TfocusPrintDoc(Tfocus& doc) : doc_(doc) {}
    TcoRect pageRect() const override;
    TcoRect drawingArea() const override { return area_; }
    void setDrawingArea(const TcoRect& area) override { area_ = area; }
    void drawForPrint(TvxCanvas& canvas) override;
    Tfocus& doc() const { return doc_; }

private:
    Tfocus& doc_;
    TcoRect area_;
};

// Bringing a page into view: false when the page lies inside the visible area grown by a
// twentieth of a page on each side (a repaint is enough); otherwise the doc point that becomes the
// view's top-left corner: the page's top with the view's x when the page fits across, its left
// with the view's y when it fits down, else the page's top-left corner. Doc y grows upwards.
bool previewScrollPoint(const TcoRect& visible, const TcoRect& page, TcoP& topLeft);

class TprintPreviewBar : public QWidget {
public:
    TprintPreviewBar(TprintDoc& doc, QWidget* parent = nullptr);
    ~TprintPreviewBar() override;

    // Lays the pages out again (keeping the selection of pages that keep their place) and updates
    // the controls; false when the pages could not be laid out.
    bool rebuildPages();
    void updateControls();
    // Makes the page at (row, column) current and brings it into view; false when there is none.
    bool goToPage(int32_t row, int32_t col);
    void selectAllPages(bool selected);
    // The page under a doc point becomes current; false when no page lies there.
    bool pageAtPoint(double x, double y);
    // Prints the selected pages.
    void print();
    void toggleLineOfPages();
    // The bar's own zoom control: the window's tool bar, and its zoom buttons with it, are hidden
    // while the preview shows.
    void setZoomPanel(std::unique_ptr<TzoomPanel> zoom);

    // "Print ", "line of " with the line-of-pages flag, the selected count, " pages".
    static QString printCaption();
    // " PDF / Page-Type " for a printer whose name holds " PDF" after its start, else "Page-Type".
    static QString pageTypeCaption();

    // What the window does for the controls: repaint the view, show a page's rectangle (doc
    // units), run the page-type and margin dialogs (true when the page type changed), close.
    std::function<void()> repaintView;
    std::function<void(const TcoRect& page)> bringIntoView;
    std::function<bool()> pageTypeDialog;
    std::function<void()> marginsDialog;
    std::function<void()> closePreview;
    // A right click on a zoom button: the zoom dialog of the window.
    std::function<void()> zoomDialog;
    // The printer set-up dialog the page-type button runs when the window gives no other.
    inline static std::function<bool(QWidget* over)> printerSetupDialog;
    // The page margins dialog the margins button runs when the window gives no other.
    inline static std::function<void(QWidget* over)> pageMarginsDialog;

    TvxHelpBtn* helpBtn = nullptr;
    TvxToolBarBtn* zoomInBtn = nullptr;
    TvxToolBarBtn* zoomOutBtn = nullptr;
    QToolButton* nextRowBtn = nullptr;
    QToolButton* prevRowBtn = nullptr;
    QToolButton* prevColBtn = nullptr;
    QToolButton* nextColBtn = nullptr;
    QLabel* rowLabel = nullptr;
    QLabel* colLabel = nullptr;
    QCheckBox* pageCheck = nullptr;
    QDoubleSpinBox* scaleField = nullptr;
    QPushButton* pageTypeBtn = nullptr;
    QPushButton* marginsBtn = nullptr;
    QPushButton* printBtn = nullptr;
    QPushButton* closeBtn = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pageCheckChanged(bool checked);
    void scaleChanged(double value);
    TprintDoc& doc_;
    std::unique_ptr<TzoomPanel> zoom_;
    bool updating_ = false;
};

}  // namespace trevix
