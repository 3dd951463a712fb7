#include "trevix/dialogs/ui/vxBitLayoutDlg.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/core/vxUiTxtL.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/shapes/vxItemUi.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgHelpers.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

namespace {

struct TbitLayoutButton {
    const char* name;
    uint8_t layout;
    uint8_t variant;  // of the placeholder, for layout 0
    int32_t bitmap;
};

constexpr TbitLayoutButton bitLayoutButtons[TbitLayoutDlg::buttonCount] = {
    {"PH1", 0, 0, 25349},         {"PH2", 0, 1, 25338},          {"MTImgMQ", 1, 0, 25339},
    {"LTImgLQ", 2, 0, 25340},     {"LTImgWrQ", 3, 0, 25341},     {"RTImgRQ", 4, 0, 25342},
    {"solidImg", 5, 0, 25343},    {"freeImg", 6, 0, 25344},      {"RImgLVertQ", 7, 0, 25372},
    {"LImgRVertQ", 8, 0, 25373},  {"MBImgMQ", 9, 0, 25374},      {"RImgLHorizQ", 10, 0, 25375},
    {"LImgRHorizQ", 11, 0, 25376},
};

// The help of each layout: a heading paragraph and its text (one id for layouts 2 and 3).
struct TbitLayoutHelp {
    int32_t first;
    int32_t second;
};
constexpr TbitLayoutHelp bitLayoutHelp[12] = {{0, 44}, {1, 7},   {2, -1},  {3, -1},  {4, 50},  {5, 47},
                                              {6, 48}, {64, 65}, {66, 67}, {68, 69}, {70, 71}, {72, 73}};

}  // namespace

TbitLayoutDlg::TbitLayoutDlg(QWidget* parent) : TvxDlg(parent) {
    setObjectName("bitLayoutDlg");
    setWindowTitle("Preferred Layout  (Ctrl+L)");
    auto* main = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    group = new QButtonGroup(this);
    group->setExclusive(true);
    for (int i = 0; i < buttonCount; ++i) {
        auto* b = new TvxSpacedBtn(this);
        b->setObjectName(bitLayoutButtons[i].name);
        b->setText(bitLayoutButtons[i].name);
        b->setCheckable(true);
        setTag(b, bitLayoutButtons[i].layout);
        buttons[size_t(i)] = b;
        group->addButton(b, i);
        grid->addWidget(b, i / 7, i % 7);
    }
    main->addLayout(grid);
    helpText = new TvxLabel(this);
    helpText->setWordWrap(true);
    main->addWidget(helpText);
    helpBtn = new TvxHelpBtn(this);
    closeDlgBtn = new TvxCloseDlgBtn(this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(helpBtn);
    bottom->addStretch();
    bottom->addWidget(closeDlgBtn);
    main->addLayout(bottom);
}

TbitLayoutDlg::~TbitLayoutDlg() = default;

QAbstractButton* TbitLayoutDlg::button(const char* name) const {
    for (QAbstractButton* b : buttons)
        if (b->objectName() == name) return b;
    return nullptr;
}

QAbstractButton* TbitLayoutDlg::currentButton() const {
    if (!item_) return nullptr;
    if (item_->layout == 0) return buttons[item_->placeholderStyle->flags == 1 ? 1 : 0];
    for (int i = 2; i < buttonCount; ++i)
        if (bitLayoutButtons[i].layout == item_->layout) return buttons[size_t(i)];
    return nullptr;
}

void TbitLayoutDlg::setEvents() {
    TvxDlg::setEvents();
    connect(closeDlgBtn, &QPushButton::clicked, this, [this] { accept(); });
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { clicked(id); });
}

void TbitLayoutDlg::bind(Tbitem& item) {
    item_ = &item;
    helpBtn->setHelpTitle(windowTitle());
    helpBtn->clearHelpText();
    helpBtn->addHelpText(49);
    if (QAbstractButton* b = currentButton()) b->setChecked(true);
    refreshHelp();
}

void TbitLayoutDlg::clicked(int index) {
    if (!item_ || index < 0 || index >= buttonCount) return;
    const TbitLayoutButton& chosen = bitLayoutButtons[index];
    if (chosen.layout == 6 && item_->hasSubs()) {
        showInformation("Free-Image allowed only without sub-objects");
        if (QAbstractButton* b = currentButton()) b->setChecked(true);
        return;
    }
    item_->setLayout(chosen.layout);
    if (chosen.layout == 0 && item_->placeholderStyle->flags != chosen.variant)
        item_->setPlaceholderFrameFlags(chosen.variant);
    item_->changed();
    refreshHelp();
    item_->invalidateView();
}

void TbitLayoutDlg::refreshHelp() {
    const uint8_t layout = item_->layout;
    TbitLayoutHelp help = layout < 12 ? bitLayoutHelp[layout] : TbitLayoutHelp{-1, -1};
    if (layout == 0 && item_->placeholderStyle->flags == 1) help = {45, 46};
    QString text;
    if (help.first >= 0) text = QString::fromStdString(uiText(help.first));
    if (help.second >= 0) text += "\n" + QString::fromStdString(uiText(help.second));
    helpText->setText(text);
}

void showItemLayoutDlg(Tbitem& item, TvxDlg* parent) {
    TbitLayoutDlg dlg;
    dlg.initDlg();
    dlg.bind(item);
    if (parent)
        dlg.showModalReplacing(parent);
    else
        dlg.showModal();
}

namespace {
const bool bitLayoutDlgInstalled = (itemUi().layoutDialog = [](Tbitem& item) { showItemLayoutDlg(item, nullptr); },
                                    true);
}  // namespace

}  // namespace trevix
