// The list-marker dialog on screen: the rows of the object's marker model (kind, start number,
// colour mode and colour, and for a tree the kind of its sub-items' markers), each choice handed
// to the model at once.
#pragma once

#include <memory>

#include "trevix/figures/vxMarkerDialog.h"
#include "trevix/uikit/ui/vxDlg.h"
#include "trevix/uikit/ui/vxPop.h"

namespace trevix {

class T2obj;
class TvxColorBtn;
class TvxDropDown;
class TvxGroupBox;
class TvxSpinEditInteger;

// The colour-mode drop-down's right-click menu: the marker colour to the clipboard, or to the
// siblings in the tree.
class TpmColorCBoxPop : public TvxPop {
public:
    static constexpr int32_t cmdCopyToClipboard = 656;
    static constexpr int32_t cmdCopyToSiblings = 657;
    explicit TpmColorCBoxPop(TobjPosmaDlg& model, bool withSiblings);
    void doCommand(TvxMenuItem* item) override;

private:
    TobjPosmaDlg& model_;
};

class TobjPosmaView : public TvxCloseDlg {
    Q_OBJECT

public:
    explicit TobjPosmaView(QWidget* parent = nullptr);

    void setEvents() override;
    void bind(T2obj& obj);
    TobjPosmaDlg* model() const { return model_.get(); }
    // The colour-mode popup as a right click opens it (made on the first one).
    TpmColorCBoxPop* colorPopup();

    TvxGroupBox* markerGrpBox = nullptr;
    TvxDropDown* markerCBox = nullptr;
    TvxSpinEditInteger* numberEd = nullptr;
    TvxDropDown* colorModeCBox = nullptr;
    TvxColorBtn* colorBtn = nullptr;
    TvxGroupBox* containedGrpBox = nullptr;
    TvxDropDown* containedCBox = nullptr;
    TvxHelpBtn* helpBtn = nullptr;

private:
    void fillRows();
    void changed();
    std::unique_ptr<TobjPosmaDlg> model_;
    std::unique_ptr<TpmColorCBoxPop> pop_;
    std::vector<TobjPosmaDlg::Tchoice> choices_;
    bool filling_ = false;
};

// Opens the list-marker dialog of obj over parent (hidden meanwhile), or over the active window.
void showListMarkerDlg(T2obj& obj, TvxDlg* parent);

}  // namespace trevix
