// The four dialogs that move docs between the home base (the complete library) and a partial base
// (another user path, maybe on another computer): check-out writes the chosen docs as
// "goPartial.cab" into a folder, move-in takes such a package into the partial base, move-out
// writes all docs of the partial base as "goHome.cab", and check-in takes that package back home.
#pragma once

#include <cstdint>
#include <string>

#include "trevix/uikit/ui/vxDlg.h"

namespace trevix {

class TdocView;
class TvxComboBox;
class TvxEdit;
class TvxLabel;
class TvxLongActionDlg;

// The texts of a transfer's results: line 1 for each code, "Error" for a negative or unknown one.
enum class TtransferKind { checkOut, checkIn, moveOut, moveIn };
std::string transferResultText(TtransferKind kind, int32_t code);

// The common frame: an edit with its "Find" button, the action button, help and close. Each kind
// has its own names, help text and transfer.
class TtransferDlg : public TvxCloseDlg {
public:
    TtransferDlg(TtransferKind kind, QWidget* parent);
    void setEvents() override;
    // Binds the dialog to the view it runs for and wires it.
    virtual void init(TdocView* view);

    // Runs the transfer inside the long-action dialog; the result code.
    int32_t runTransfer();

    TvxEdit* pathEdit = nullptr;
    TvxSpacedBtn* findBtn = nullptr;
    TvxSpacedBtn* actionBtn = nullptr;
    TvxHelpBtn* helpBtn = nullptr;

protected:
    virtual int32_t transfer(TvxLongActionDlg& dialog) = 0;
    void findPath();

    TtransferKind kind_;
    TdocView* view_ = nullptr;
};

// "Home-Base => Partial-Base": the chosen docs are checked out into a folder.
class THBaseToMBaseDlg : public TtransferDlg {
public:
    explicit THBaseToMBaseDlg(QWidget* parent = nullptr);
    void init(TdocView* view) override;
    TvxLabel* Label1 = nullptr;
    TvxComboBox* homeCBox = nullptr;

protected:
    int32_t transfer(TvxLongActionDlg& dialog) override;
};

// A transfer that needs no more than the common frame: its kind names it, and its transfer is
// defined for that kind.
template <TtransferKind Kind>
class TplainTransferDlg : public TtransferDlg {
public:
    explicit TplainTransferDlg(QWidget* parent = nullptr) : TtransferDlg(Kind, parent) {}

protected:
    int32_t transfer(TvxLongActionDlg& dialog) override;
};

// "Home-Base <= Partial-Base": a goHome package is checked in.
using THBaseFromMBaseDlg = TplainTransferDlg<TtransferKind::checkIn>;
// "Partial-Base => Home-Base": all docs of the partial base move out into a folder.
using TMBaseToHBaseDlg = TplainTransferDlg<TtransferKind::moveOut>;
// "Partial-Base <= Home-Base": a goPartial package moves in.
using TMBaseFromHBaseDlg = TplainTransferDlg<TtransferKind::moveIn>;

template <>
int32_t THBaseFromMBaseDlg::transfer(TvxLongActionDlg& dialog);
template <>
int32_t TMBaseToHBaseDlg::transfer(TvxLongActionDlg& dialog);
template <>
int32_t TMBaseFromHBaseDlg::transfer(TvxLongActionDlg& dialog);

}  // namespace trevix
