// A tree's decoration: the head streak above its sub-items, the frame around them and the ribbon
// beside them, each written into the tree at once.
#pragma once

#include "trevix/dialogs/ui/vxPagedDlg.h"

namespace trevix {

class TfillStyleFrame;
class TosTree;
class TvxColorBtn;
class TvxColorGrid;
class TvxDropDown;

class TtrDecoDlg : public TpagedDlg {
    Q_OBJECT

public:
    // The streak styles in the order of the style list.
    static constexpr uint8_t streakStyles[] = {0, 2, 3, 4, 5, 6, 1};
    // The sub-frame widths: a third of a millimetre and twice that.
    static constexpr double thinFrame = 50;
    // The ribbon fill frame's entry for the program's automatic ribbon colour.
    static constexpr int32_t autoColorEntry = 2000;
    // The ribbon codes of the cover list.
    static constexpr uint8_t coverCodes[] = {2, 3, 4};

    explicit TtrDecoDlg(QWidget* parent = nullptr);

    void setEvents() override;
    void bind(TosTree& tree);

    QWidget* streakTS = nullptr;
    TvxDropDown* streakCBox = nullptr;
    TvxDropDown* strengthCBox = nullptr;
    TvxColorBtn* streakColorBtn = nullptr;
    TvxDropDown* colorIdCBox = nullptr;
    QWidget* frameTS = nullptr;
    TvxDropDown* frameTypeCBox = nullptr;
    TvxDropDown* frameModeCBox = nullptr;
    TvxColorBtn* frameColorBtn = nullptr;
    TvxColorGrid* streakGrid = nullptr;
    TvxColorGrid* frameGrid = nullptr;
    TvxHelpBtn* streakHelpBtn = nullptr;
    TvxHelpBtn* frameHelpBtn = nullptr;
    QWidget* ribbonTS = nullptr;
    TvxDropDown* ribbonWidthCBox = nullptr;
    TvxDropDown* ribbonCoverCBox = nullptr;
    TfillStyleFrame* ribbonFillFrame = nullptr;
    TvxHelpBtn* ribbonHelpBtn = nullptr;

protected:
    void done(int result) override;

private:
    void fillStreak();
    void fillFrame();
    void fillRibbon();
    void applyFrame(uint32_t color);
    void treeChanged();
    // The streak width of a strength (0 to 2), doubled for the top spacing.
    double strengthWidth(int index) const;
    TosTree* tree_ = nullptr;
    bool filling_ = false;
};

}  // namespace trevix
