// The colour effect behind an object: none, a drop shadow toward the right-bottom or the bottom,
// or a glow. The frame reads the object's effect and replaces it directly.
#pragma once

#include <functional>
#include <QWidget>

namespace trevix {

class T2obj;
class TvxColorBtn;
class TvxDropDown;
class TvxLabel;
class TvxSpinEditFloat;
class TvxSpinEditInteger;

class TbgzEffectFrame : public QWidget {
    Q_OBJECT

public:
    enum Tentry { entryNone, entryShadowRB, entryShadowB, entryGlow };

    explicit TbgzEffectFrame(QWidget* parent = nullptr);
    ~TbgzEffectFrame() override;

    void bind(T2obj* obj);
    T2obj* object() const { return obj_; }

    // Called after every change, for the host to repaint.
    std::function<void()> onChange;

    TvxDropDown* CBox = nullptr;
    TvxSpinEditFloat* offEd = nullptr;
    TvxSpinEditFloat* sigmaEd = nullptr;
    TvxSpinEditInteger* alphaEd = nullptr;
    TvxSpinEditFloat* glowWEd = nullptr;
    TvxColorBtn* glowColorBtn = nullptr;

private:
    void updateControls(QObject* source);
    void effectChosen(int index);
    void valueChanged(QObject* control);
    void notify();

    QWidget* shadowBox_ = nullptr;
    QWidget* glowBox_ = nullptr;
    T2obj* obj_ = nullptr;
    bool filling_ = false;
};

}  // namespace trevix
