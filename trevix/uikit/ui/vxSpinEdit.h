// The one-line number fields of the dialogs and the separate arrow control. The fields have no
// arrows of their own: the value is typed, stepped with Up and Down and, in the floating-point
// field, picked from the context menu's named values. A field keeps the text as typed; its value
// is read from that text when asked for, and the canonical text is written back only when the
// field corrects itself (Enter, leaving the field, stepping, a value set from code). Owners hear
// of an accepted value through onAccept.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "trevix/uikit/ui/vxIntSpinEdit.h"
#include "trevix/uikit/ui/vxPop.h"
#include "trevix/uikit/vxSpinEdits.h"

class QToolButton;

namespace trevix {

class TvxSpinEditFloat;
class TvxsEdFloatUser1;

// The named-value menu of a floating-point field, built afresh each time it opens.
class TvxsEdFloatPop : public TvxPop {
public:
    enum : int32_t { cmdCut = 1, cmdCopy, cmdDelete, cmdPaste, cmdSelectAll, cmdFirstValue = 100 };
    static constexpr TtextEditCommands editCommands{cmdCut, cmdCopy, cmdDelete, cmdPaste, cmdSelectAll};
    TvxsEdFloatPop(TvxSpinEditFloat& field, TvxsEdFloatUser1& user) : field(field), user(user) {}
    TvxSpinEditFloat& field;
    TvxsEdFloatUser1& user;
    // The highest command number of the last fill.
    int32_t lastCommand = 0;
    void fill();

protected:
    void doCommand(TvxMenuItem* item) override;
};

// The behaviour part of the floating-point field.
class TvxsEdFloatUser {
public:
    explicit TvxsEdFloatUser(TvxSpinEditFloat& field) : field(field) {}
    virtual ~TvxsEdFloatUser() = default;
    TvxSpinEditFloat& field;
};

class TvxsEdFloatUser1 : public TvxsEdFloatUser {
public:
    using TvxsEdFloatUser::TvxsEdFloatUser;
    // Gives (value, caption) of the index; false past the last. Replaces the built-in list.
    using TvaluesProvider = std::function<bool(TvxSpinEditFloat&, int32_t, long double&, std::string&)>;
    TvaluesProvider valuesProvider;
    std::unique_ptr<TvxsEdFloatPop> popup;
    // Gives the field its context menu; later calls do nothing.
    void attachPopup();
    bool namedValue(int32_t index, long double& value, std::string& caption);
};

// The floating-point field.
class TvxSpinEditFloat : public TvxSpinEdit {
public:
    explicit TvxSpinEditFloat(QWidget* parent = nullptr);
    ~TvxSpinEditFloat() override;

    TspinFloatRules rules;  // limits, increment, circling, special value and format
    // The user's locale conventions that the field reads and writes.
    static TspinNumberFormat localeNumberFormat();
    std::function<void(TvxSpinEditFloat&, long double)> onValue;
    std::unique_ptr<TvxsEdFloatUser> user;
    // The behaviour part when it is the one with the menu.
    TvxsEdFloatUser1* user1() const { return dynamic_cast<TvxsEdFloatUser1*>(user.get()); }

    long double Value() const { return rules.value(textUtf8()); }
    void setValue(long double x) { writeText(rules.textOf(x)); }
    void setSpecialValue(long double v) {
        rules.hasSpecial = true;
        rules.specialValue = v;
    }
    void clearSpecialValue() { rules.hasSpecial = false; }
    // Each re-formats the text when it changes.
    void setDigits(int32_t digits);
    void setPrecision(int32_t precision);
    void setFloatFormat(TfloatFormat format);
    void notifyValue();
    void formLoaded();

    bool charAccepted(char16_t c) const override { return TspinFloatRules::charAccepted(c); }
    bool needsCorrection() const override { return rules.needsCorrection(textUtf8()); }
    void afterPaste() override;
    void correct() override { setValue(Value()); }
    void stepUp() override { step(true); }
    void stepDown() override { step(false); }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void step(bool up);
};

// A pair of arrows on its own: a click on either moves the position by the increment within the
// limits and reports it.
class TvxUpDown : public QWidget {
public:
    explicit TvxUpDown(QWidget* parent = nullptr);
    std::function<void(TvxUpDown&, int64_t)> onPosition;
    int32_t Min = 0;
    int32_t Max = 100;
    int32_t Increment = 1;
    bool Wrap = false;
    int32_t position() const { return position_; }
    void setPosition(int32_t p) { position_ = p; }
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void clickArrow(bool up);
    int32_t position_ = 0;
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
};

}  // namespace trevix
