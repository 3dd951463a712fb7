// Exports one slide as a raster picture file (bmp, png, jpg or gif) at a chosen width.
#pragma once

#include <functional>
#include <string>

#include "trevix/uikit/ui/vxDlg.h"

class QSpinBox;

namespace trevix {

class Tslide;
class TvxSpacedBtn;
class TvxCloseDlgBtn;

class TslideToPixDlg : public TvxDlg {
    Q_OBJECT

public:
    explicit TslideToPixDlg(QWidget* parent = nullptr);
    void setSlide(Tslide* s);
    void setEvents() override;
    bool exportTo(const std::string& path);
    std::function<std::string()> askFileName;

    QSpinBox* pWEd = nullptr;
    QSpinBox* pHEd = nullptr;
    TvxSpacedBtn* exportBtn = nullptr;
    TvxCloseDlgBtn* closeDlgBtn = nullptr;
    Tslide* slide = nullptr;

private:
    void widthChanged(int width);
};

}  // namespace trevix
