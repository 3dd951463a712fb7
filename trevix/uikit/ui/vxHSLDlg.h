// The "Spectrum" dialog: a colour set freely on a hue/saturation/lightness map or in six number
// edits, with a bar showing the result. It picks a colour inside the colour dialog (OK, Cancel)
// or stands beside the colour-library editor as a tool (Copy, Close).
#pragma once

#include <QImage>
#include <functional>

#include "trevix/foundation/vxColors.h"
#include "trevix/uikit/ui/vxCustomControl.h"
#include "trevix/uikit/ui/vxDlg.h"

namespace trevix {

class TvxColorField;
class TvxSpinEditInteger;

// Hue runs across the map and saturation up it, at the lightness chosen on the strip at its
// right. Hue 0..3599, saturation and lightness 0..1000.
class THSLMap : public TvxCustomControl {
    Q_OBJECT

public:
    explicit THSLMap(QWidget* parent = nullptr);

    TColor color() const { return color_; }
    void setColor(TColor c);
    void setRGB(uint8_t r, uint8_t g, uint8_t b) { setColor(lclRgb(r, g, b)); }
    void getRGB(uint8_t& r, uint8_t& g, uint8_t& b) const { splitLcl(color_, r, g, b); }
    void getHSL(int32_t& h, int32_t& s, int32_t& l) const;
    void setHSL(int32_t h, int32_t s, int32_t l);
    // Fires only when the user changes the colour in the map.
    std::function<void(THSLMap*)> onChange;

    // The width of the lightness strip, in pixels.
    static constexpr int stripWidth = 14;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect mapRect() const;
    QRect stripRect() const;
    void pick(const QPoint& p, bool onStrip);
    TColor color_ = clBlack;
    int32_t h_ = 0, s_ = 0, l_ = 0;
    bool draggingStrip_ = false;
    QImage picture_;  // the map at picturedLightness_
    int32_t picturedLightness_ = -1;
};

class THSLDlg : public TvxDlg {
    Q_OBJECT

public:
    explicit THSLDlg(QWidget* parent = nullptr);

    void useAsPicker();
    void useAsTool();
    // The result bar, the map and the six edits show spectrumColor.
    void showColor();
    Tcolor32 colorArgb() const { return colorToArgb(spectrumColor); }

    void initDlg() override;
    void setEvents() override;

    THSLMap* HSLMap = nullptr;
    TvxSpinEditInteger *rEdit = nullptr, *gEdit = nullptr, *bEdit = nullptr;
    TvxSpinEditInteger *hEdit = nullptr, *sEdit = nullptr, *lEdit = nullptr;
    TvxColorField* resultColorField = nullptr;
    TvxButton *selOkBtn = nullptr, *selCancelBtn = nullptr, *copyBtn = nullptr, *closeBtn = nullptr;
    TvxHelpBtn* helpBtn = nullptr;

    bool updating = false;
    QString spectrumColorName;
    TColor spectrumColor = clBlack;
    bool cancelled = false;

protected:
    void showEvent(QShowEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void fillEditsFromMap();
    // The result bar and the dialog's colour take the map's colour; the name goes.
    void takeMapColor();
    void rgbChanged();
    void hslChanged();
};

}  // namespace trevix
