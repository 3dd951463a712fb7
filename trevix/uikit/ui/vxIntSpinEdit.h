// The base of the one-line number fields of the dialogs and the integer field. The fields have
// no arrows of their own: the value is typed or stepped with Up and Down. A field keeps the text
// as typed; its value is read from that text when asked for, and the canonical text is written
// back only when the field corrects itself (Enter, leaving the field, stepping, a value set from
// code). Owners hear of an accepted value through onAccept.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/uikit/vxSpinIntRules.h"

namespace trevix {

class TvxSpinEdit : public TvxEdit {
    Q_OBJECT

public:
    explicit TvxSpinEdit(QWidget* parent = nullptr);

    // Called with the field when a value is accepted (Enter, leaving the field).
    std::function<void(TvxSpinEdit&)> onAccept;
    // Whether leaving the field still calls onAccept when its text first had to be corrected.
    bool acceptCorrected = false;

    // ---- behaviour, in slot order
    virtual bool charAccepted(char16_t c) const { return (void)c, true; }
    virtual bool needsCorrection() const { return false; }
    virtual void afterPaste() {}
    virtual void correct() {}
    virtual void stepUp() {}
    virtual void stepDown() {}

    // The text as the field's current value, the modified flag cleared.
    void writeText(const std::string& text);
    std::string textUtf8() const { return text().toStdString(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

// The integer field.
class TvxSpinEditInteger : public TvxSpinEdit {
    Q_OBJECT

public:
    explicit TvxSpinEditInteger(QWidget* parent = nullptr);

    TspinIntRules rules;  // limits, increment, circling and the empty value
    std::function<void(TvxSpinEditInteger&, int64_t)> onValue;

    int32_t Value() const { return rules.value(textUtf8()); }
    void setValue(int32_t v) { writeText(rules.textOf(v)); }
    void setEmptyValue(int32_t v) {
        rules.emptyAllowed = true;
        rules.emptyValue = v;
    }
    // onAccept's usual routine: onValue with the current value.
    void notifyValue();
    // A text read from a stored form is corrected at once.
    void formLoaded() { correct(); }

    bool charAccepted(char16_t c) const override { return TspinIntRules::charAccepted(c); }
    bool needsCorrection() const override { return rules.needsCorrection(textUtf8()); }
    void correct() override { setValue(Value()); }
    void stepUp() override { step(true); }
    void stepDown() override { step(false); }

private:
    void step(bool up);
};

// The integer field of alpha values.
class TvxCAlphaEd : public TvxSpinEditInteger {
public:
    using TvxSpinEditInteger::TvxSpinEditInteger;
};

}  // namespace trevix
