// The base of a control's behaviour part: the part holds its control, and the control owns the
// part.
#pragma once

namespace trevix {

template <class Control>
class TcontrolPart {
public:
    explicit TcontrolPart(Control& control) : control_(control) {}
    virtual ~TcontrolPart() = default;
    Control& control() const { return control_; }

private:
    Control& control_;
};

}  // namespace trevix
