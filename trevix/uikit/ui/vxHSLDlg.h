// The "Spectrum" dialog: a colour set freely on a hue/saturation/lightness map with its lightness
// ribbon, or in six number edits, with a bar showing the result. It picks a colour inside the colour dialog (OK, Cancel)
// or stands beside the colour-library editor as a tool (Copy, Close).
#pragma once

#include <QImage>
#include <functional>
#include <memory>
#include <vector>

#include "trevix/foundation/vxColors.h"
#include "trevix/uikit/ui/vxCustomControl.h"
#include "trevix/uikit/ui/vxDlg.h"

namespace trevix {

class TvxColorField;
class TvxSpinEditInteger;

// One colour of the lightness strip: RGB in the low three bytes.
struct TColorNode {
    int32_t color = 0;
};

// The strip's colours; the list owns its nodes.
class TColorList {
public:
    int32_t count() const { return static_cast<int32_t>(nodes_.size()); }
    TColorNode& operator[](int32_t i) { return *nodes_[size_t(i)]; }
    const TColorNode& operator[](int32_t i) const { return *nodes_[size_t(i)]; }
    void add() { nodes_.push_back(std::make_unique<TColorNode>()); }
    void clear() { nodes_.clear(); }

private:
    std::vector<std::unique_ptr<TColorNode>> nodes_;
};

// The lightness strip at the right of the map: white at the top, the base colour in the middle,
// black at the bottom, with a pointer at the chosen lightness (0..1000) in the 8 pixels beside it.
class TLRibbon : public TvxCustomControl {
    Q_OBJECT

public:
    explicit TLRibbon(QWidget* parent = nullptr);

    // Rebuilds the strip only when c is another colour than the present base.
    void setBaseColor(TColor c);
    void setLightness(int32_t l);
    void setPointerY(int32_t y);
    int32_t lightness() const { return lightness_; }

    TColor baseColor() const { return baseColor_; }
    int32_t pointerY() const { return pointerY_; }
    int32_t stripHeight() const { return stripHeight_; }
    TColorList& colors() { return colors_; }
    const QImage& strip() const { return strip_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildColors();
    void drawStrip();
    int32_t clampedY(double y) const;

    int32_t stripWidth_ = 0;
    int32_t stripHeight_ = 0;
    QImage strip_;
    QImage pointer_;  // made on first paint
    TColor baseColor_ = 255;
    TColorList colors_;
    int32_t lightness_ = 0;
    int32_t pointerY_ = 0;
    int32_t prevPointerY_ = 0;
    bool dragging_ = false;
};

// Hue runs across the map (0..3599) and saturation down it (1000 at the top, 0 at the bottom);
// the lightness (0..1000) comes from the ribbon at its right. The map is 4/5 of the control's
// width; a click or a drag in it, or on the ribbon, picks a colour and calls onChange, as does
// setting a colour from outside.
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
    std::function<void(THSLMap*)> onChange;

    TLRibbon* ribbon() const { return ribbon_; }
    int32_t mapWidth() const { return mapWidth_; }
    // The map pixel under the cursor.
    TColor baseColor() const { return baseColor_; }
    int32_t cursorX() const { return cursorX_; }
    int32_t cursorY() const { return cursorY_; }
    const QImage& mapBitmap() const { return map_; }

    static constexpr int32_t markerSize = 10;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutMap();
    void layoutIfStale();
    void renderMap();
    void pick(int32_t x, int32_t y);
    void placeCursor();
    void moveMarker();
    void takeCursorPixel();
    void takeRibbonLightness();
    void changed();

    int32_t mapWidth_ = 0;
    QImage map_;
    TLRibbon* ribbon_ = nullptr;
    TColor color_ = clBlack;
    TColor baseColor_ = clBlack;
    int32_t h_ = 0, s_ = 0, l_ = 0;
    int32_t cursorX_ = 0, cursorY_ = 0;
    bool tracking_ = false;
    QImage marker_;
    int32_t markerX_ = 0, markerY_ = 0, oldMarkerX_ = 0, oldMarkerY_ = 0;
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
    // The map's colour into the RGB edits, the HSL edits or both, without running their handlers.
    void fillEditsFromMap(bool rgb = true, bool hsl = true);
    // The result bar and the dialog's colour take the map's colour; the name goes.
    void takeMapColor();
    void rgbChanged();
    void hslChanged();
    // A picker shows OK and Cancel, a tool Copy and Close.
    void showButtonsOf(bool picker);
};

}  // namespace trevix
