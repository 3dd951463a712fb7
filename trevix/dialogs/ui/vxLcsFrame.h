// The additional transform of an object or of a gradient, shown as four numbers and a mode: an
// angle (a rotation, or a reflection combined with an angle), scale x, scale y and skew. After each
// edit the target's operation list is built anew from them; "..." removes the transform or folds
// it into the target. A gradient's angle and skew read the other way round (its y runs down).
#pragma once

#include <functional>
#include <memory>

#include "trevix/uikit/ui/vxPop.h"
#include <QWidget>

class QTabWidget;

namespace trevix {

class T2atOp;
class T2obj;
class TLcsFrame;
class TLcsOps;
class TbaseGradient;
class TvxButton;
class TvxHelpBtn;
class TvxDropDown;
class TvxSpinEditFloat;

class TLcsMorePop : public TvxPop {
public:
    static constexpr int32_t cmdRemove = 0;
    static constexpr int32_t cmdMinimizeScaleSkew = 1;
    explicit TLcsMorePop(TLcsFrame& frame);
    void doCommand(TvxMenuItem* item) override;

private:
    TLcsFrame& frame_;
};

class TLcsFrame : public QWidget {
    Q_OBJECT

public:
    // The entries of the mode list.
    enum Tmode { modeAngle, modeTBFlip, modeLRFlip, modeAxis };

    explicit TLcsFrame(QWidget* parent = nullptr);
    ~TLcsFrame() override;

    void setTarget(T2obj* target);
    void setTarget(TbaseGradient* gradient);
    void updateControls();
    // A choice of the "..." menu.
    void moreCommand(int32_t command);

    // After every change to the transform.
    std::function<void()> onChange;
    // After every change the frame asks its dialog to repaint the current view.
    uint8_t notifyHost = 1;

    TvxDropDown* RCBox = nullptr;
    TvxSpinEditFloat* angleEd = nullptr;
    TvxSpinEditFloat* sxEd = nullptr;
    TvxSpinEditFloat* syEd = nullptr;
    TvxSpinEditFloat* strEd = nullptr;
    TvxButton* moreBtn = nullptr;

private:
    void modeChosen(int index);
    void valueEdited(QObject* edit);
    bool accepts(QObject* edit) const;
    void rebuild();
    void apply();
    // The target's operation list (nil when it has none), its centre, and what it does with
    // operations; a gradient's angle and skew have the opposite sign on screen.
    TLcsOps* ops() const;
    void dropOps();
    void addOp(std::unique_ptr<T2atOp> op);
    double screenSign() const { return gradient_ ? -1.0 : 1.0; }

    T2obj* target_ = nullptr;
    TbaseGradient* gradient_ = nullptr;
    bool filling_ = false;
};

// The "Transform" page of a shape dialog: the frame with its help button beside it, added to pages.
QWidget* addTransformPage(QTabWidget* pages, TLcsFrame*& frame, TvxHelpBtn*& help);
// Shows the transform of target on the page (enabled when the object can take one) and gives the
// help button the page's caption and text.
void bindTransformPage(QTabWidget* pages, QWidget* page, TLcsFrame* frame, TvxHelpBtn* help, T2obj* target,
                       bool enabled);

}  // namespace trevix
