// Small chart property dialogs: the font of a chart text, the domain gaps of a formula plot and the
// E-notation ranges of an axis's labels. Every choice goes into the edited object at once and is
// followed by the apply handler, through which the opener redraws the chart; there is only a close
// button.
#pragma once

#include <functional>

#include "trevix/uikit/ui/vxDlg.h"

class QComboBox;

namespace trevix {

class TvxCloseDlgBtn;
class TvxColorBtn;
class TvxComboBox;
class TvxDropDown;
class TvxFont;
class TchBasicMarks;
class TchDomainGaps;

// Selects item i of a list just refilled; an index outside the list selects nothing.
void selectRefilled(QComboBox* box, int i);

// The common part: the apply handler.
class TchPropDlg : public TvxDlg {
public:
    using TvxDlg::TvxDlg;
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
    TvxCloseDlgBtn* closeBtn = nullptr;

protected:
    void setEvents() override;

private:
    // The size box's text as points: 10 when it is no number, within 2 .. 1000.
    void applySize();
    TvxFont* font_ = nullptr;
};

class TdomGapsDlg : public TchPropDlg {
public:
    explicit TdomGapsDlg(QWidget* parent = nullptr);
    void load(TchDomainGaps& gaps);

    TvxDropDown* modeCBox = nullptr;
    TvxCloseDlgBtn* closeBtn = nullptr;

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
    TvxCloseDlgBtn* closeBtn = nullptr;

protected:
    void setEvents() override;

private:
    TchBasicMarks* marks_ = nullptr;
};

}  // namespace trevix
