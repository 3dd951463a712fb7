// The slide export dialogs: a pixel width is chosen, the resulting height follows the picture's
// aspect, and "Export" asks for the file and writes it there.
#pragma once

#include <functional>
#include <string>

#include "trevix/uikit/ui/vxDlg.h"

class QSpinBox;

namespace trevix {

class Tslide;
class Tslides;
class TvxSpacedBtn;
class TvxCloseDlgBtn;

class TwidthExportDlg : public TvxDlg {
    Q_OBJECT

public:
    // The width runs from 1 to maxWidth, the shown height up to maxHeight; filter is the save
    // dialog's file filter.
    TwidthExportDlg(QWidget* parent, const QString& name, const QString& title, int maxWidth, int maxHeight,
                    const QString& filter);
    void setEvents() override;
    // Writes the file at the chosen width; false when nothing was written.
    bool exportTo(const std::string& path);
    // The save dialog; tests put their own answer here.
    std::function<std::string()> askFileName;

    QSpinBox* pWEd = nullptr;
    QSpinBox* pHEd = nullptr;
    TvxSpacedBtn* exportBtn = nullptr;
    TvxCloseDlgBtn* closeDlgBtn = nullptr;

protected:
    // The width shown first.
    void startAt(int width);
    // Width over height of what is exported.
    virtual double aspect() const = 0;
    virtual bool write(const std::string& path, int width) = 0;

private:
    void widthChanged(int width);
};

// Exports one slide as a raster picture file (bmp, png, jpg or gif).
class TslideToPixDlg : public TwidthExportDlg {
public:
    explicit TslideToPixDlg(QWidget* parent = nullptr);
    // A bitmap slide starts at its own width, any other at 200 pixels.
    void setSlide(Tslide* s);
    Tslide* slide = nullptr;

protected:
    double aspect() const override;
    bool write(const std::string& path, int width) override;
};

// Exports all slides of an image as one animated GIF.
class TslidesToGifDlg : public TwidthExportDlg {
public:
    explicit TslidesToGifDlg(QWidget* parent = nullptr);
    // Starts at 100 pixels.
    void setSlides(Tslides* list);
    Tslides* slides = nullptr;

protected:
    double aspect() const override;
    bool write(const std::string& path, int width) override;
};

}  // namespace trevix
