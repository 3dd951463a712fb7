// The picture export of the 3D view: a raster file of a chosen width whose height follows the
// view's side ratio, rendered by the chart into a bitmap and written by the program's raster
// writer in the format of the file name's extension (bmp, png, jpg, gif). The dialog stays open
// after an export so that further sizes or files can be written.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "trevix/charts/vxChart.h"
#include "trevix/uikit/ui/vxDlg.h"
#include "vorx/base/vorxApi.h"

class QSpinBox;

namespace trevix {

class TvxCloseDlgBtn;
class TvxDropDown;
class TvxHelpBtn;
class TvxSpacedBtn;

class TvorxExportDlg : public TvxDlg {
public:
    static constexpr int minWidth = 20;
    static constexpr int maxWidth = 6000;

    explicit TvorxExportDlg(QWidget* parent = nullptr);
    void setEvents() override;
    // The window lent by the view and the view's callbacks; the width starts at 1000.
    void init(vorxHandle window, const TchViewCallbacks& viewSetup);
    // The width shown (held to its bounds) and the height that follows from it.
    void updateHeight(int width);
    // Asks for the file and writes the picture; false when nothing was written.
    bool exportPicture();

    // The raster writer's save dialog; tests put their own answer here.
    std::function<bool(std::string& fileName)> askFileName;

    vorxHandle wnd = nullptr;
    TchViewCallbacks setup;

    TvxDropDown* fileTypeCBox = nullptr;
    QSpinBox* pWEd = nullptr;
    QSpinBox* pHEd = nullptr;
    TvxSpacedBtn* exportBtn = nullptr;
    TvxCloseDlgBtn* closeDlgBtn = nullptr;
    TvxHelpBtn* helpBtn = nullptr;
};

}  // namespace trevix
