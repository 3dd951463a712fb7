// The small style editors that the property dialogs embed: a pen (kind, width in millimetres,
// colour) and a fill (none, a colour, and entries of the host's own). Each edits its style in
// place, never owning it, and tells the host after every change.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <QString>
#include <QWidget>

namespace trevix {

class TfillStyle;
class TpenStyle;
class TvxColorBtn;
class TvxDropDown;
class TvxSpinEditFloat;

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

    std::function<void()> onChange;

    TvxDropDown* TypeCBox = nullptr;
    TvxSpinEditFloat* wEd = nullptr;
    TvxColorBtn* colorBtn = nullptr;

private:
    void kindSelected(int index);
    void changed();

    TpenStyle* pen_ = nullptr;
    bool filling_ = false;
};

class TfillStyleFrame : public QWidget {
    Q_OBJECT

public:
    static constexpr int32_t kindNone = 1;
    static constexpr int32_t kindColor = 2;
    static constexpr int32_t noKind = -1000;

    explicit TfillStyleFrame(QWidget* parent = nullptr);
    ~TfillStyleFrame() override;

    void bind(TfillStyle* fill);
    // An entry of the host's own (2000 and above) after "Color"; choosing it leaves the fill alone.
    void addAutoEntry(const QString& caption, int32_t value);
    // Binds and shows the host's entry value instead of the fill's own kind.
    void bindWithAuto(TfillStyle* fill, int32_t value);
    void reload();
    // The number of the chosen entry; noKind when none.
    int32_t selectedValue() const;
    TfillStyle* fill() const { return fill_; }

    std::function<void()> onChange;

    TvxDropDown* typeCBox = nullptr;
    TvxColorBtn* colorBtn = nullptr;

private:
    void showKind(int32_t kind);
    void kindSelected(int index);

    TfillStyle* fill_ = nullptr;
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
