// The style page of the shapes: the pen of the outline, the fill with its opacity and "..." for
// the fill rule, and what keeps its proportions when the shape is resized. A shape inside a fill
// group shares the group's face, which the page then edits.
#pragma once

#include <QWidget>
#include <functional>

namespace trevix {

class TfaceStyle;
class TfillStyleFrame;
class TgeCurve;
class TgeFillGroup;
class TpenStyleFrame;
class TvxCAlphaEd;
class TvxDropDown;
class TvxGroupBox;
class TvxLabel;
class TvxSpacedBtn;

class TgeCurveFrame : public QWidget {
    Q_OBJECT

public:
    // The entries of the ratio list, in their order.
    enum Tratio { ratioNone, ratioShape, ratioShapePenTexture, ratioFixedSize };

    explicit TgeCurveFrame(QWidget* parent = nullptr);
    // For a shape in a fill group, the group passes the shared face on to its members.
    ~TgeCurveFrame() override;

    // Binds the shape: the pen frame with the shape's style options, the fill frame with every
    // fill kind and opacity, the opacity field and the ratio list.
    void setShape(TgeCurve* shape);
    TgeCurve* shape() const { return shape_; }
    // The face edited: the shape's own, or its fill group's shared one.
    TfaceStyle* face() const;
    TgeFillGroup* group() const;

    // After every change of the pen (the shape's arrows already follow it) and of the fill.
    std::function<void()> onPenChange;
    std::function<void()> onFillChange;

    // ---- what the controls do
    void updateFillControls();
    void showRatio();
    void ratioChosen(int index);
    void fillAlphaEdited(int value);
    // The fill rule dialog for the face's fill.
    void fillMoreClicked();

    TvxGroupBox* penGrpBox = nullptr;
    TpenStyleFrame* penFrame = nullptr;
    TvxGroupBox* fillGrpBox = nullptr;
    TfillStyleFrame* fillFrame = nullptr;
    TvxCAlphaEd* fillAlphaEd = nullptr;
    TvxLabel* fillAlphaLbl = nullptr;
    TvxSpacedBtn* fillMoreBtn = nullptr;
    TvxDropDown* fixedCBox = nullptr;

private:
    void setEvents();
    void penChanged(bool widthChanged);
    void fillChanged();

    TgeCurve* shape_ = nullptr;
    bool filling_ = false;
    bool eventsSet_ = false;
};

}  // namespace trevix
