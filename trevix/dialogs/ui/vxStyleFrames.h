// The small style editors that the property dialogs embed: a pen (kind, width in millimetres,
// colour, bar pattern scale, and "..." for the pen dialog) and a fill (none, a colour, a texture,
// a linear or radial gradient from presets, "Colors" for the gradient dialog). Each edits its
// style in place, never owning it, tells the host through its change handlers after every change
// and asks the dialog it sits in to repaint the current view. TfillDlg holds a fill's fill rule.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

#include "trevix/foundation/vxTypes.h"
#include "trevix/uikit/ui/vxDlg.h"
#include "trevix/uikit/ui/vxPop.h"

class QVBoxLayout;

namespace trevix {

class TfillStyle;
class TpenStyle;
class TpenStyleFrame;
class TvxCAlphaEd;
class TvxColorBtn;
class TvxColorGrid;
class TvxDownArrowBtn;
class TvxDropDown;
class TvxLabel;
class TvxSpacedBtn;
class TvxSpinEditFloat;
class TvxTexBtn;
struct TstyleOptions;

// The standard pen widths the width button offers, in millimetres.
class TpenWPop : public TvxPop {
public:
    static constexpr double widths[] = {0.25, 0.35, 0.5, 0.7, 1, 1.4, 2, 2.8};
    explicit TpenWPop(TpenStyleFrame& frame) : frame_(frame) {}
    // Lists the widths (built afresh each time it opens) under control.
    void popUpAt(QWidget* control, int x, int y);
    void doCommand(TvxMenuItem* item) override;

private:
    TpenStyleFrame& frame_;
};

class TpenStyleFrame : public QWidget {
    Q_OBJECT

public:
    // Every pen kind a dialog may offer: none, solid and the four bar patterns (kind 2 never).
    static constexpr uint8_t allKinds = 123;
    // A change handler; the sender is the frame, or nil when the pen dialog reports an outline
    // change on the frame's behalf.
    using TchangeHandler = std::function<void(TpenStyleFrame* sender)>;

    explicit TpenStyleFrame(QWidget* parent = nullptr);
    ~TpenStyleFrame() override;

    // Binds pen (not owned; it must outlive every call) with a copy of the host's options: the
    // kinds offered (their pen properties), whether "..." may show ("more"), and what the pen
    // dialog may edit. May be called again for another pen.
    void setPen(TpenStyle* pen, const TstyleOptions& options);
    // setPen with options that name the kinds only: the line from (0, 0) to (1, 1), every other
    // flag off (so no "...").
    void setPenWithKinds(TpenStyle* pen, uint8_t kinds);
    // All four change handlers, and the pen dialog's closing, the same.
    void setOnAnyChange(const TchangeHandler& handler);
    // Refreshes every control from the pen; hosts call it after they changed the pen themselves.
    void updateControls();
    // The width edit shows mm and the pen's core width becomes mm x 150 doc units.
    void setWidthMm(double mm);

    TpenStyle* pen() const { return pen_; }
    const TstyleOptions& options() const { return *options_; }
    // Whether an arrow head covers the line's start (end 0) or end (end 1). Hosts with arrow
    // frames tell the frame after every arrow change; the pen dialog offers no cap outline there.
    void setEndCovered(uint8_t end, bool covered);
    bool endCovered(uint8_t end) const;

    // ---- set by the host
    // After every change the frame asks its dialog to repaint the current view.
    uint8_t notifyHost = 1;
    // A colour chosen in the colour button applies even when the button says it did not change.
    uint8_t applyUnchangedColor = 0;
    // Put before the pen dialog's caption: "<title> / <caption>".
    QString title;
    // The four change handlers: after a new kind, width, colour or pattern scale. Nil after
    // construction. The pen dialog that "..." opens reports outline changes (which change the
    // pen's total width) through onWidthChange with no sender.
    TchangeHandler onKindChange;
    TchangeHandler onWidthChange;
    TchangeHandler onColorChange;
    TchangeHandler onPatternScaleChange;
    // After the pen dialog closed: it may have changed joins, caps, the fill or the outline, which
    // a host that works on a copy of the pen carries on from here. setOnAnyChange sets it too.
    TchangeHandler onPenDialogClosed;

    // ---- what the controls do (the controls' handlers call these)
    void kindSelected(int index);
    void widthEdited();
    // x below 0: the width edit's value x 150.
    void applyWidth(double x);
    void patternScaleEdited(double value);
    void colorChosen(bool changed);
    void widthMenuClicked();
    void unitClicked();
    // The pen dialog for the pen, shown in place of the frame's dialog.
    void moreClicked();
    // Asks the dialog the frame sits in to repaint the current view, when notifyHost is set.
    void notifyHostView();

    TvxDropDown* TypeCBox = nullptr;
    TvxSpinEditFloat* wEd = nullptr;
    TvxDownArrowBtn* wMenuBtn = nullptr;
    TvxSpacedBtn* wUnitBtn = nullptr;
    TvxColorBtn* colorBtn = nullptr;
    TvxSpinEditFloat* pathScaleEd = nullptr;
    TvxSpacedBtn* moreBtn = nullptr;

private:
    void setEvents();
    void fillKindList();

    QWidget* secondRow_ = nullptr;  // the pattern scale and "..."
    QWidget* scaleBox_ = nullptr;
    TpenStyle* pen_ = nullptr;
    std::unique_ptr<TstyleOptions> options_;
    uint8_t kinds_ = allKinds;
    uint8_t showMore_ = 0;
    std::unique_ptr<TpenWPop> widthPopup_;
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
    // Entries of a host's own are numbered from here on; they show like "None".
    static constexpr int32_t firstHostKind = 2000;
    static constexpr int32_t noKind = -1000;
    // Kind sets (bit n for kind n).
    static constexpr uint8_t plainKinds = (1u << kindNone) | (1u << kindColor);
    static constexpr uint8_t penFillKinds = (1u << kindColor) | (1u << kindTexture) | (1u << kindLinear);  // 44
    static constexpr uint8_t allKinds = plainKinds | penFillKinds | (1u << kindRadial);  // 110
    // The presets' item data.
    enum Tpreset { presetAuto, presetLeftRight, presetTopBottom, presetDiagonalDown, presetDiagonalUp, presetOtherLinear,
                   presetCenterRadius, presetCenterHalfRadius, presetOtherRadial };
    using TchangeHandler = std::function<void(TfillStyleFrame* sender)>;

    explicit TfillStyleFrame(QWidget* parent = nullptr);
    ~TfillStyleFrame() override;

    // The fill-frame options: byte 0 the kinds, byte 1 canOpacity, byte 2 offerAutoDirection.
    static uint32_t options(uint8_t kinds, bool canOpacity, bool autoDirection) {
        return kinds | (canOpacity ? 0x100u : 0) | (autoDirection ? 0x10000u : 0);
    }
    // Binds fill (not owned; it must outlive every call), rebuilds the kind list and shows the
    // fill's own kind. setFillShowing shows the given kind instead (a host's own entry).
    void setFill(TfillStyle* fill, uint8_t kinds);
    void setFillShowing(TfillStyle* fill, uint8_t kinds, int32_t kind);
    void setFillWithOptions(TfillStyle* fill, uint32_t options);
    // onKindChange, onColorChange, onTextureChange and onGradientChange the same.
    void setOnAnyChange(const TchangeHandler& handler);
    // An entry of the host's own (numbers 2000 and above); hosts add theirs from onKindItemAdded.
    void addKindItem(const QString& text, int32_t number);
    // The selected entry's number; noKind when none.
    int32_t selectedKind() const;
    // Selects the kind's entry; false when it has none.
    bool selectKind(int32_t kind);
    // Shows the fill's kind again.
    void updateControls();
    // Makes the colour swatch grid once (later calls do nothing) under the kind list; the host
    // then adds its colours to it.
    void showColorGrid(int rows, int columns);
    TfillStyle* fill() const { return fill_; }
    uint8_t kinds() const { return kinds_; }

    // The grid of colour swatches; nil until a host asks for it.
    TvxColorGrid* colorGrid = nullptr;
    // Given to a fill that becomes a colour fill; $FFC0C0C0 whenever a fill is bound.
    Tcolor32 defaultColor = 0xFFC0C0C0;

    // ---- handlers, nil after construction
    TchangeHandler onKindChange;
    TchangeHandler onColorChange;
    // After a new texture or texture scale.
    TchangeHandler onTextureChange;
    // Makes a new linear gradient in the fill; nil: the frame makes a left-to-right one.
    std::function<void(TfillStyle& fill)> onNewLinearGradient;
    // After a preset, a stop colour or the gradient dialog changed the gradient.
    TchangeHandler onGradientChange;
    // Right after each standard entry of the kind list was added, with its kind number.
    std::function<void(TfillStyleFrame* frame, int32_t kind)> onKindItemAdded;

    // ---- set by the host
    uint8_t notifyHost = 1;
    uint8_t canOpacity = 0;
    uint8_t offerAutoDirection = 0;
    uint8_t offerDirectionPresets = 1;
    uint8_t applyUnchangedColor = 0;

    // ---- what the controls do
    void showKind(int32_t kind);
    void kindSelected(int index);
    // From the colour button (source colorBtn) or a click in the grid (source colorGrid).
    void applyColor(QObject* source, Tcolor32 color);
    void textureChosen(bool changed);
    void textureScaleEdited(double scale);
    void presetSelected(int index);
    void stopColorChosen(int stop, bool changed);
    // The gradient dialog for the gradient, shown in place of the frame's dialog.
    void colorsClicked();
    void notifyHostView();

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
    void setEvents();
    void bindFill(TfillStyle* fill, uint32_t options);
    void rebuildKindList();
    void showLinearPresets();
    void showRadialPresets();
    void showPresetList(int32_t preset);
    int32_t selectedPreset() const;
    void updateColorButtons();

    TfillStyle* fill_ = nullptr;
    uint8_t kinds_ = plainKinds;
    bool filling_ = false;
};

// "Additional Fill Settings": the fill rule of a fill.
class TfillDlg : public TvxCloseDlg {
    Q_OBJECT

public:
    explicit TfillDlg(QWidget* parent = nullptr);

    void setEvents() override;
    void setup(TfillStyle* fill);

    TvxDropDown* ruleCBox = nullptr;
    TvxLabel* ruleLbl = nullptr;

private:
    TfillStyle* fill_ = nullptr;
};

// Names the frame and gives it its column, without margins of its own, so that its controls line
// up with those of the dialog it sits in.
QVBoxLayout* frameColumn(QWidget* frame, const char* name);
// A float field with its limits and step.
TvxSpinEditFloat* frameFloatEdit(QWidget* parent, double min, double max, double step);
// The widgets side by side, left-aligned, in a new widget of parent.
QWidget* frameRowOf(QWidget* parent, std::initializer_list<QWidget*> widgets);
// Lays the page out as the widgets side by side along its top, the rest of the row left empty.
void frameTopRow(QWidget* page, std::initializer_list<QWidget*> widgets);
// The control with its caption below it, in a new widget of parent.
QWidget* frameLabelBelow(QWidget* parent, QWidget* control, const QString& caption);
// The label that frameLabelBelow put under control; nil for another control.
TvxLabel* frameLabelOf(QWidget* control);
// An opacity field (0 to 255) with its caption below, which reads "0..255" while the field has
// the focus and "opacity" after it; the box that holds both.
QWidget* frameOpacityEdit(QWidget* parent, TvxCAlphaEd*& field, const QString& caption);

// Calls use with the field's value when a value is accepted (Enter, leaving the field) or stepped.
void frameOnValue(TvxSpinEditFloat* ed, const std::function<void(double)>& use);

// A colour button's colour as a stored colour (0 for "no colour"), and the other way round.
uint32_t frameColorOf(const TvxColorBtn* btn);
void frameShowColor(TvxColorBtn* btn, uint32_t color, bool noColorAllowed);
// Calls use with the button's colour (as frameColorOf gives it) each time the user changes it.
void frameOnColor(TvxColorBtn* btn, std::function<void(uint32_t)> use);
// The fill takes a colour a button gave; 0, "no colour", leaves it empty.
void frameFillColor(TfillStyle& fill, uint32_t color);
// Gives btn the colour c as if the user had chosen it, with its change handler.
void framePickColor(TvxColorBtn* btn, uint32_t color);

// The dialog a frame sits in when it is one of the program's dialogs; nil otherwise.
TvxDlg* frameDialogOf(const QWidget* frame);

}  // namespace trevix
