// The 3D view of a chart: the drawing module renders the chart's scene into a dialog window whose
// picture this dialog paints into its panel. Mouse and keys on the panel go to the module's scene
// manager; the tool buttons turn, zoom, move and reset the camera, change the picture's side ratio
// and open the picture export. A held tool button repeats its action every 180 ms. On OK the
// caller takes the side ratio and the camera back into the chart.
#pragma once

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>

#include "trevix/charts/vxChart.h"
#include "trevix/uikit/ui/vxDlg.h"
#include "vorx/base/vorxApi.h"

class QTimer;

namespace trevix {

class TvorxViewDlg;
class TvxButton;
class TvxGroupBox;
class TvxOkDlgBtn;
class TvxCancelDlgBtn;
class TvxSpacedBtn;

// The picture area: hands its paint, mouse, key and size events to the dialog.
class TvorxPanel : public QWidget {
public:
    TvorxPanel(TvorxViewDlg& owner, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    TvorxViewDlg& owner_;
};

// Pointer input as it goes to the drawing module.
enum class TvorxMouse { down, up, move, wheel };

class TvorxViewDlg : public TvxDlg {
public:
    // The step of every turning button: 0.014 pi, about 2.52 degrees.
    static constexpr double rotateStep = 0.014 * 3.14159265358979323846;
    static constexpr int repeatInterval = 180;

    explicit TvorxViewDlg(QWidget* parent = nullptr);
    ~TvorxViewDlg() override;

    void initDlg() override;
    void setEvents() override;

    // Fits the largest picture of the side ratio into the panel (exportWidth × exportHeight),
    // prepares the scene for it when asked and opens the window at that size; a window that
    // cannot be opened is destroyed and the panel stays plain.
    void layoutView(bool withPrepare);
    // The picture's rectangle in the panel, centred.
    QRect pictureRect() const;

    // One tick of the repeat timer while a button is held.
    void repeatTick();
    // The picture export of the current view; the window is lent to it meanwhile.
    void exportView();

    // The drawing module's dialog window, null when none.
    vorxHandle wnd = nullptr;
    TchViewCallbacks setup;  // the side ratio is setup.aspect
    int32_t exportWidth = 0;
    int32_t exportHeight = 0;

    TvxButton* heldButton = nullptr;
    bool repeatFired = false;
    int32_t repeatCount = 0;
    bool mouseInside = false;

    TvorxPanel* drPanel = nullptr;
    QWidget* toolsPanel = nullptr;
    TvxGroupBox* rotateGrpBox = nullptr;
    TvxGroupBox* zoomGrpBox = nullptr;
    TvxGroupBox* moveGrpBox = nullptr;
    TvxGroupBox* imgRatioGrpBox = nullptr;
    TvxSpacedBtn *rotLeftBtn = nullptr, *rotUpBtn = nullptr, *rotRightBtn = nullptr, *rotDownBtn = nullptr;
    TvxSpacedBtn *rotCcwBtn = nullptr, *rotCwBtn = nullptr;
    TvxSpacedBtn *zRotMinusBtn = nullptr, *zRotPlusBtn = nullptr, *yRotMinusBtn = nullptr, *yRotPlusBtn = nullptr;
    TvxSpacedBtn *xRotMinusBtn = nullptr, *xRotPlusBtn = nullptr;
    TvxSpacedBtn *distMinusBtn = nullptr, *distPlusBtn = nullptr, *fovMinusBtn = nullptr, *fovPlusBtn = nullptr;
    TvxSpacedBtn *moveLeftBtn = nullptr, *moveRightBtn = nullptr, *moveUpBtn = nullptr, *moveDownBtn = nullptr;
    TvxSpacedBtn *imgRatioMinusBtn = nullptr, *imgRatioPlusBtn = nullptr;
    TvxSpacedBtn *resetBtn = nullptr, *exportBtn = nullptr;
    TvxOkDlgBtn* OkDlgBtn = nullptr;
    TvxCancelDlgBtn* CancelDlgBtn = nullptr;
    QTimer* multiClicker = nullptr;

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    // Pointer input at a point of the picture (y from its top); for a wheel turn, button holds
    // nothing and delta the turn.
    virtual void mouseToModule(TvorxMouse kind, uint8_t button, int32_t shift, int32_t x, int32_t y, int32_t delta);

private:
    friend class TvorxPanel;
    void paintPanel(QPainter& painter);
    void panelMouse(TvorxMouse kind, QMouseEvent* event);
    void panelWheel(QWheelEvent* event);
    void panelKey(bool down, QKeyEvent* event);
    // The click of a tool button: acts on a plain click or a timer click, not on the click that
    // ends a hold.
    void toolClicked(TvxSpacedBtn* button);
    void stopRepeating();
    TvxSpacedBtn* addToolButton(QWidget* box, const char* name, const char* caption, std::function<void()> action);

    std::map<TvxSpacedBtn*, std::function<void()>> actions_;
    QImage picture_;
};

// Shows the 3D view of a 3D chart in place of the given dialog (or over the active window): the
// view starts from the chart's stored camera, and OK takes the side ratio and the camera back into
// the chart. Without a drawing window it says "Canvas folder required." and shows nothing. True
// when the view was taken.
bool showVorxView(TvxChart& chart, TvxDlg* replacing = nullptr);

}  // namespace trevix
