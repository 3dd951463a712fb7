// "Additional Pen Settings": what does not fit into the pen frame: corners, end caps, the colour
// or fill the pen paints with and its opacity, the outline (edge) pen and its use at the two end
// caps, and the size of an image pen. Opened by the pen frame's "..." on the frame's pen, which it
// edits in place; there is no cancel. The outline page embeds a pen frame of its own for the
// edge pen, whose "..." opens a further pen dialog.
#pragma once

#include <functional>
#include <memory>

#include "trevix/uikit/ui/vxDlg.h"

namespace trevix {

class TfillStyleFrame;
class TpenStyle;
class TpenStyleFrame;
class TvxBPanel;
class TvxCAlphaEd;
class TvxCheckBox;
class TvxCloseDlgBtn;
class TvxDropDown;
class TvxGroupBox;
class TvxHelpBtn;
class TvxLabel;
class TvxPageControl;
class TvxSpacedBtn;
class TvxSpinEditFloat;
struct TstyleOptions;

class TpenDlg : public TvxDlg {
    Q_OBJECT

public:
    explicit TpenDlg(QWidget* parent = nullptr);
    ~TpenDlg() override;

    void setEvents() override;
    // Fills the dialog for pen with a copy of the opening frame's options; handler is the
    // frame's onWidthChange, called (with no sender) when the outline changes the pen's width.
    void setup(TpenStyle* pen, const TstyleOptions& options, std::function<void(TpenStyleFrame*)> handler);
    TpenStyle* pen() const { return pen_; }

    // ---- what the controls do
    void joinChosen(int index);
    void miterEdited(double value);
    void capChosen(int index);
    // After the "Color" page's fill changed its kind or colour: the pen paints with the fill or
    // its colour accordingly.
    void fillChanged();
    void updateAlpha();
    void alphaEdited(int value);
    // The first (box 0) or second (box 1) "For end caps" box.
    void capBoxChanged(int box, bool on);
    void outlineKindChanged();
    void outlineWidthChanged();
    void imgPenChosen(int index);
    // "Doc. Settings": the settings of the options' owner's doc on the "as Slide" page alone.
    void docSettingsClicked();
    // When the dialog closes: the pen's fill settled, an unused outline dropped, the outline
    // scaled like the pen.
    void closing();

    // The end cap (0 start, 1 end) each of the two boxes stands for.
    int boxCap(int box) const { return box == 0 ? (firstBoxIsStart_ ? 0 : 1) : (firstBoxIsStart_ ? 1 : 0); }

    TvxPageControl* pageCtrl = nullptr;
    QWidget* joinTS = nullptr;
    TvxDropDown* joinTypeCBox = nullptr;
    TvxSpinEditFloat* miterLEd = nullptr;
    QWidget* capTS = nullptr;
    TvxDropDown* capTypeCBox = nullptr;
    QWidget* colorTS = nullptr;
    TfillStyleFrame* fillFrame = nullptr;
    TvxCAlphaEd* alphaEd = nullptr;
    TvxLabel* alphaLbl = nullptr;
    QWidget* oTS = nullptr;
    TpenStyleFrame* oPenFrame = nullptr;
    TvxGroupBox* oCapsGrpBox = nullptr;
    TvxCheckBox* oLeftChkBox = nullptr;
    TvxCheckBox* oRightChkBox = nullptr;
    QWidget* scaleTS = nullptr;
    TvxDropDown* imgVPenCBox = nullptr;
    TvxHelpBtn* imgVPenHelpBtn = nullptr;
    TvxSpacedBtn* CFocBtn = nullptr;
    TvxBPanel* vxBPanel1 = nullptr;
    TvxCloseDlgBtn* closeBtn = nullptr;

protected:
    void done(int result) override;

private:
    bool capMayHaveOutline(int cap) const;
    void setTabShown(QWidget* page, bool shown);

    TpenStyle* pen_ = nullptr;
    std::unique_ptr<TstyleOptions> options_;
    std::function<void(TpenStyleFrame*)> handler_;
    double savedCoreWidth_ = 0;
    bool firstBoxIsStart_ = true;
    bool closed_ = false;
};

// The pen frame alone in a dialog of the caller's caption, written into the pen at once; onChange
// after every change. Shown in place of over (nil: on its own).
void editPen(TpenStyle& pen, const QString& caption, TvxDlg* over, const std::function<void()>& onChange);

// The dialog editPen shows.
class TpenFrameDlg : public TvxCloseDlg {
    Q_OBJECT

public:
    explicit TpenFrameDlg(QWidget* parent = nullptr);

    TpenStyleFrame* penFrame = nullptr;
};

}  // namespace trevix
