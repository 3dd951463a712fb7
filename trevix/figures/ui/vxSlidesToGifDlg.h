// Exports all slides of an image as one animated GIF at a chosen width.
#pragma once

#include "trevix/uikit/ui/vxDlg.h"

class QSpinBox;

namespace trevix {

class Tslides;
class TvxSpacedBtn;
class TvxCloseDlgBtn;

class TslidesToGifDlg : public TvxDlg {
    Q_OBJECT

public:
    explicit TslidesToGifDlg(QWidget* parent = nullptr);
    void setSlides(Tslides* list);
    void setEvents() override;
    // Writes the GIF at the width; false when nothing was written.
    bool exportTo(const std::string& path);
    // The save dialog; tests put their own answer here.
    std::function<std::string()> askFileName;

    QSpinBox* pWEd = nullptr;
    QSpinBox* pHEd = nullptr;
    TvxSpacedBtn* exportBtn = nullptr;
    TvxCloseDlgBtn* closeDlgBtn = nullptr;
    Tslides* slides = nullptr;

private:
    void widthChanged(int width);
};

}  // namespace trevix
