// Small chart property dialogs: the font of a chart text, the point labels and the range symbol of
// a sub-plot, the domain gaps of a formula plot and the E-notation ranges of an axis's labels. Every choice goes into the edited object at once and is
// followed by the apply handler, through which the opener redraws the chart; there is only a close
// button.
#pragma once

#include <functional>

#include "trevix/uikit/ui/vxDlg.h"

class QComboBox;

namespace trevix {

class TvxColorBtn;
class TvxComboBox;
class TvxDropDown;
class TvxFont;
class TvxGroupBox;
class TvxHelpBtn;
class TvxSpacedBtn;
class TchBasicMarks;
class TchDomainGaps;
class TpntLblCfg;
class TplotFuzSym;

// Selects item i of a list just refilled; an index outside the list selects nothing.
void selectRefilled(QComboBox* box, int i);

// The common part: the apply handler and the close button.
class TchPropDlg : public TvxCloseDlg {
public:
    using TvxCloseDlg::TvxCloseDlg;
    std::function<void()> onApply;
    void notifyApply() {
        if (onApply) onApply();
    }
};

class TchFontDlg : public TchPropDlg {
public:
    explicit TchFontDlg(QWidget* parent = nullptr);
    void load(TvxFont& font);

    TvxDropDown* nameCBox = nullptr;
    TvxComboBox* HPtsCBox = nullptr;
    TvxColorBtn* fontColorBtn = nullptr;

protected:
    void setEvents() override;

private:
    // The size box's text as points: 10 when it is no number, within 2 .. 1000.
    void applySize();
    TvxFont* font_ = nullptr;
};

// The point labels of one sub-plot: position, overlap, content, digits, box, angle and leader.
class TchPntLblDlg : public TchPropDlg {
public:
    explicit TchPntLblDlg(QWidget* parent = nullptr);
    // The settings as handed out by their plot (which stored itself and the sub-plot in them).
    void load(TpntLblCfg& cfg);

    TvxGroupBox* posGrpBox = nullptr;
    TvxDropDown* posCBox = nullptr;
    TvxDropDown* cmoveCBox = nullptr;
    TvxGroupBox* dataGrpBox = nullptr;
    TvxDropDown* contentCBox = nullptr;
    TvxDropDown* digCountCBox = nullptr;
    TvxGroupBox* shapeGrpBox = nullptr;
    TvxDropDown* shapeCBox = nullptr;
    TvxColorBtn* backColorBtn = nullptr;
    TvxColorBtn* frameColorBtn = nullptr;
    TvxDropDown* angleCBox = nullptr;
    TvxGroupBox* leaderGrpBox = nullptr;
    TvxDropDown* taLineCBox = nullptr;
    TvxDropDown* distCBox = nullptr;
    TvxColorBtn* taLineColorBtn = nullptr;
    TvxSpacedBtn* fontBtn = nullptr;
    TvxHelpBtn* helpBtn = nullptr;

protected:
    void setEvents() override;

private:
    void loadLeader();
    TpntLblCfg* cfg_ = nullptr;
};

// The range symbol of one sub-plot: its type, the sides shown, the caps, pen and fill.
class TchFuzSymDlg : public TchPropDlg {
public:
    explicit TchFuzSymDlg(QWidget* parent = nullptr);
    // The symbol as handed out by its plot (which stored itself and the sub-plot in it).
    void load(TplotFuzSym& sym);
    // Brings the lists in line with the symbol; the type list is kept when it is the sender.
    void refresh(QObject* sender);

    TvxDropDown* typeCBox = nullptr;
    TvxDropDown* sidesCBox = nullptr;
    TvxDropDown* sizeCBox = nullptr;
    TvxGroupBox* penGrpBox = nullptr;
    TvxColorBtn* penColorBtn = nullptr;
    TvxDropDown* penWCBox = nullptr;
    TvxGroupBox* fillGrpBox = nullptr;
    TvxColorBtn* fillColorBtn = nullptr;
    TvxHelpBtn* helpBtn = nullptr;

protected:
    void setEvents() override;

private:
    TplotFuzSym* sym_ = nullptr;
};

class TdomGapsDlg : public TchPropDlg {
public:
    explicit TdomGapsDlg(QWidget* parent = nullptr);
    void load(TchDomainGaps& gaps);

    TvxDropDown* modeCBox = nullptr;

protected:
    void setEvents() override;

private:
    TchDomainGaps* gaps_ = nullptr;
};

class TchaxLblDlg : public TchPropDlg {
public:
    explicit TchaxLblDlg(QWidget* parent = nullptr);
    void load(TchBasicMarks& marks);

    TvxDropDown* negECBox = nullptr;
    TvxDropDown* plusECBox = nullptr;

protected:
    void setEvents() override;

private:
    TchBasicMarks* marks_ = nullptr;
};

}  // namespace trevix
