// The small style editors that the property dialogs embed: a pen (kind, width in millimetres,
// colour) and a fill (none, a colour, and entries of the host's own). Each edits its style in
// place, never owning it, and tells the host after every change.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <QString>
#include "trevix/foundation/vxTypes.h"
#include <QWidget>

#include "trevix/uikit/ui/vxPop.h"

namespace trevix {

class TfillStyle;
class TpenStyle;
class TpenStyleFrame;
class TvxColorBtn;
class TvxDownArrowBtn;
class TvxDropDown;
class TvxSpacedBtn;
class TvxSpinEditFloat;
class TvxTexBtn;

// The standard pen widths the width button offers, in millimetres.
class TpenWPop : public TvxPop {
public:
    static constexpr double widths[] = {0.25, 0.35, 0.5, 0.7, 1, 1.4, 2, 2.8};
    explicit TpenWPop(TpenStyleFrame& frame);
    void doCommand(TvxMenuItem* item) override;

private:
    TpenStyleFrame& frame_;
};

class TpenStyleFrame : public QWidget {
    Q_OBJECT

public:
    // Kinds offered when the host gives none: none, solid and the four bar patterns.
    static constexpr uint8_t allKinds = 123;

    explicit TpenStyleFrame(QWidget* parent = nullptr);
    ~TpenStyleFrame() override;

    // Shows and edits pen; kinds is the set of pen kinds offered (bit n for kind n, kind 2 never).
    void bind(TpenStyle* pen, uint8_t kinds = allKinds);
    // Reads the pen again, after the host changed it.
    void reload();
    TpenStyle* pen() const { return pen_; }
    // The width in millimetres, as the standard-width menu sets it.
    void setWidthMm(double mm);
    // Opens the standard widths under the width button.
    void showWidthMenu();
    // Whether an arrow head sits on the line's start (end 0) or end (end 1); the pen dialog
    // offers no cap for a covered end. Hosts with arrows tell the frame after every arrow change.
    void setEndCovered(uint8_t end, bool covered);
    bool endCovered(uint8_t end) const { return end < 2 && coveredEnds_[end]; }

    std::function<void()> onChange;
    // Whether "..." may show; the pen dialog it opens comes through penDialog.
    bool showMore = false;
    // Put before the pen dialog's caption: "<title> / <caption>".
    QString title;
    // Opens the full pen dialog for the frame's pen, where the program has one.
    static std::function<void(TpenStyleFrame&)> penDialog;

    TvxDropDown* TypeCBox = nullptr;
    TvxSpinEditFloat* wEd = nullptr;
    TvxDownArrowBtn* wMenuBtn = nullptr;
    TvxSpacedBtn* wUnitBtn = nullptr;
    TvxColorBtn* colorBtn = nullptr;
    TvxSpinEditFloat* pathScaleEd = nullptr;
    TvxSpacedBtn* moreBtn = nullptr;

private:
    void kindSelected(int index);
    void changed();

    QWidget* widthBox_ = nullptr;  // the row of the pattern scale and "..."
    QWidget* scaleBox_ = nullptr;
    TpenStyle* pen_ = nullptr;
    bool coveredEnds_[2] = {};
    bool filling_ = false;
};

class TfillStyleFrame : public QWidget {
    Q_OBJECT

public:
    static constexpr int32_t kindNone = 1;
    static constexpr int32_t kindColor = 2;
    static constexpr int32_t kindTexture = 3;
    static constexpr int32_t kindLinear = 5;
    static constexpr int32_t kindRadial = 6;
    static constexpr int32_t noKind = -1000;
    // The kinds offered when the host names none: none and a colour.
    static constexpr uint8_t plainKinds = (1u << kindNone) | (1u << kindColor);
    // The gradient presets' item data.
    enum Tpreset { presetAuto, presetLeftRight, presetTopBottom, presetDiagonalDown, presetDiagonalUp, presetOtherLinear,
                   presetCenterRadius, presetCenterHalfRadius, presetOtherRadial };
    static constexpr Tcolor32 defaultColor = 0xFFC0C0C0;

    explicit TfillStyleFrame(QWidget* parent = nullptr);
    ~TfillStyleFrame() override;

    // Shows and edits fill; kinds is the set of kinds offered (bit n for kind n).
    void bind(TfillStyle* fill, uint8_t kinds = plainKinds);
    // An entry of the host's own (2000 and above) after "Color"; choosing it leaves the fill alone.
    void addAutoEntry(const QString& caption, int32_t value);
    // Binds and shows the host's entry value instead of the fill's own kind.
    void bindWithAuto(TfillStyle* fill, int32_t value);
    void reload();
    // The number of the chosen entry; noKind when none.
    int32_t selectedValue() const;
    TfillStyle* fill() const { return fill_; }
    // The preset a gradient matches, as the preset list shows it.
    static int32_t presetOf(const TfillStyle& fill);

    std::function<void()> onChange;
    // Opens the full gradient editor for the frame's fill, where the program has one.
    static std::function<void(TfillStyleFrame&)> gradientDialog;

    TvxDropDown* typeCBox = nullptr;
    TvxColorBtn* colorBtn = nullptr;
    QWidget* texPanel = nullptr;
    TvxTexBtn* texBtn = nullptr;
    TvxSpinEditFloat* texScaleEd = nullptr;
    QWidget* gradientPanel = nullptr;
    TvxDropDown* gradientCBox = nullptr;
    TvxColorBtn* color0Btn = nullptr;
    TvxColorBtn* color1Btn = nullptr;
    TvxColorBtn* color2Btn = nullptr;
    TvxSpacedBtn* xColorsBtn = nullptr;

private:
    void fillKindList();
    void showKind(int32_t kind);
    void showPresets();
    void updateColorButtons();
    void kindSelected(int index);
    void presetSelected(int index);
    void stopChosen(int stop, TvxColorBtn* btn);
    void textureChosen();
    void changed();

    TfillStyle* fill_ = nullptr;
    uint8_t kinds_ = plainKinds;
    bool filling_ = false;
};

// A float field with its limits and step.
TvxSpinEditFloat* frameFloatEdit(QWidget* parent, double min, double max, double step);
// The widgets side by side, left-aligned, in a new widget of parent.
QWidget* frameRowOf(QWidget* parent, std::initializer_list<QWidget*> widgets);
// The control with its caption below it, in a new widget of parent.
QWidget* frameLabelBelow(QWidget* parent, QWidget* control, const QString& caption);

// Calls use with the field's value when a value is accepted (Enter, leaving the field) or stepped.
void frameOnValue(TvxSpinEditFloat* ed, const std::function<void(double)>& use);

// A colour button's colour as a stored colour (0 for "no colour"), and the other way round.
uint32_t frameColorOf(const TvxColorBtn* btn);
void frameShowColor(TvxColorBtn* btn, uint32_t color, bool noColorAllowed);
// Gives btn the colour c as if the user had chosen it, with its change handler.
void framePickColor(TvxColorBtn* btn, uint32_t color);

}  // namespace trevix
