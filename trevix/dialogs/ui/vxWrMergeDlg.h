// The merge line of one end of a connector, where the ends of several connectors are drawn as one:
// its solidity, width and colour, and making the connectors joined there look alike. The popup
// offers the two matchings that fit the end (spread this connector's merge line or pen to the
// others, or adopt theirs).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "trevix/uikit/ui/vxDlg.h"
#include "trevix/uikit/ui/vxPop.h"

namespace trevix {

class TpenStyle;
class Twr;
class TwrEndMergeEffect;
class TvxColorBtn;
class TvxDropDown;
class TvxGroupBox;
class TvxLabel;

class TwrMergeMatchPop : public TvxPop {
public:
    // The entries by number.
    static const char* caption(int32_t n);
    // Fills the menu anew: the entry named by the low byte of state, a separator, the one named by
    // the high byte.
    void fillFor(uint16_t state);
    // Fills the menu and shows it under button.
    void popUpFor(QWidget* button, uint16_t state);

    std::function<void(int32_t)> onChosen;

protected:
    void doCommand(TvxMenuItem* item) override;
};

class TwrMergeDlg : public TvxCloseDlg {
    Q_OBJECT

public:
    explicit TwrMergeDlg(QWidget* parent = nullptr);
    ~TwrMergeDlg() override;

    void setEvents() override;
    // side: 0 left, 1 right, 2 top, 3 bottom; pen: the connector's pen when its dialog opened.
    void initFor(Twr& connector, uint8_t side, const TpenStyle& pen);
    // The popup of the match button, filled with the current match state.
    TwrMergeMatchPop* matchPop();

    TvxGroupBox* styleGrpBox = nullptr;
    TvxDropDown* penTypeCBox = nullptr;
    TvxDropDown* penWCBox = nullptr;
    TvxLabel* penWLbl = nullptr;
    TvxDropDown* colorCBox = nullptr;
    TvxColorBtn* colorBtn = nullptr;
    TvxLabel* outlineLbl = nullptr;
    TvxHelpBtn* lineHelpBtn = nullptr;
    TvxGroupBox* matchGrpBox = nullptr;
    TvxLabel* numLbl = nullptr;
    TvxLabel* newNumLbl = nullptr;
    TvxSpacedBtn* matchBtn = nullptr;
    TvxHelpBtn* matchHelpBtn = nullptr;

protected:
    // An end left without overrides keeps no merge-line set.
    void done(int result) override;

private:
    TwrEndMergeEffect& line() const;
    void showStyle();
    void showCounts();
    uint16_t matchState() const;
    void lineChanged();

    Twr* wr_ = nullptr;
    uint8_t end_ = 0;
    std::unique_ptr<TwrEndMergeEffect> lineCopy_;
    std::unique_ptr<TpenStyle> penCopy_;
    std::unique_ptr<TwrMergeMatchPop> pop_;
    bool filling_ = false;
};

}  // namespace trevix
