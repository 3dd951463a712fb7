// The head at one end of a line or connector: its kind and whether it is outlined (one type
// button), size, stretch, body colour and outline colour; "..." opens TarrowDlg for the outline
// pen itself. The frame edits the arrow in place and tells the host after each change.
#pragma once

#include <cstdint>
#include <functional>

#include "trevix/uikit/ui/vxDlg.h"

namespace trevix {

class TLineArrow;
class TpenStyle;
class TpenStyleFrame;
class TvxArrowTypeBtn;
class TvxButton;
class TvxCheckBox;
class TvxColorBtn;
class TvxDropDown;
class TvxGroupBox;

class TarrowFrame : public QWidget {
    Q_OBJECT

public:
    explicit TarrowFrame(QWidget* parent = nullptr);
    ~TarrowFrame() override;

    // Shows and edits arrow, the head at end (0 start, 1 end) of its line.
    void bind(TLineArrow* arrow, uint8_t end);
    TLineArrow* arrow() const { return arrow_; }
    void updateControls();
    // A kind and outline picked in the type button.
    void typeChosen(uint8_t kind, bool outlined);
    // Offers the line pen's colours in the colour buttons' recent colours.
    void addPenColors(const TpenStyle& pen);
    // After the line's pen changed: the head takes the pen's widths again and the colour
    // buttons offer its colours.
    void refreshFromPen(const TpenStyle& pen);

    static bool hasOutline(const TLineArrow& arrow);

    // After a new kind or outline; after any other change.
    std::function<void()> onTypeChange;
    std::function<void()> onChange;

    TvxGroupBox* grpBox = nullptr;
    TvxArrowTypeBtn* typeBtn = nullptr;
    TvxDropDown* sizeCBox = nullptr;
    TvxColorBtn* colorBtn = nullptr;
    TvxDropDown* stretchCBox = nullptr;
    TvxGroupBox* oGrpBox = nullptr;
    TvxColorBtn* oColorBtn = nullptr;
    TvxButton* moreBtn = nullptr;

private:
    void changed();
    void openOutlineDlg();

    TLineArrow* arrow_ = nullptr;
    bool filling_ = false;
};

// After the head at end `which` (0 start, 1 end) changed: the line's edge pen opens or closes
// that end by whether a head stands there, and the pen frame learns it.
void arrowEndToPen(TpenStyle& pen, TpenStyleFrame* penFrame, const TLineArrow* start, const TLineArrow* end,
                   uint8_t which);

// The arrow's outline pen, whether the outline is open where the line joins, and whether its
// width follows the head's size.
class TarrowDlg : public TvxCloseDlg {
    Q_OBJECT

public:
    explicit TarrowDlg(QWidget* parent = nullptr);

    void setEvents() override;
    void setup(TLineArrow& arrow, std::function<void()> onChange);

    TpenStyleFrame* penFrame = nullptr;
    TvxCheckBox* openChkBox = nullptr;
    TvxCheckBox* autoWChkBox = nullptr;

private:
    void penChanged();
    void changed();

    TLineArrow* arrow_ = nullptr;
    std::function<void()> onChange_;
    double lastWidth_ = 0;
};

}  // namespace trevix
