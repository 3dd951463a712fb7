#include "trevix/dialogs/ui/vxBitLayoutDlg.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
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

TbitLayoutDlg::TbitLayoutDlg(QWidget* parent) : TvxCloseDlg(parent, "bitLayoutDlg", "Preferred Layout  (Ctrl+L)") {
    auto* grid = new QGridLayout;
    group = new QButtonGroup(this);
    group->setExclusive(true);
    for (int i = 0; i < buttonCount; ++i) {
        auto* b = new TvxSpacedBtn(this);
        b->setObjectName(bitLayoutButtons[i].name);
        const QImage picture = bitLayoutPicture(bitLayoutButtons[i].layout, bitLayoutButtons[i].variant);
        b->setGlyph(picture);
        b->setMinimumSize(picture.width() + 8, picture.height() + 8);
        b->setToolTip(bitLayoutButtons[i].name);
        b->setCheckable(true);
        setTag(b, bitLayoutButtons[i].layout);
        buttons[size_t(i)] = b;
        group->addButton(b, i);
        grid->addWidget(b, i / 7, i % 7);
    }
    rows_->addLayout(grid);
    helpText = new TvxLabel(this);
    helpText->setWordWrap(true);
    rows_->addWidget(helpText);
    addCloseRow(rows_, &helpBtn);
}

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
    TvxCloseDlg::setEvents();
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { clicked(id); });
}

void TbitLayoutDlg::bind(Tbitem& item) {
    item_ = &item;
    helpBtn->setHelp(windowTitle(), 49);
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

QImage bitLayoutPicture(uint8_t layout, uint8_t variant) {
    constexpr int w = 36, h = 28;
    // A button takes the colour of the picture's lower left pixel for transparent: a margin of
    // one pixel in a colour of its own.
    QImage img(w + 2, h + 2, QImage::Format_RGB888);
    img.fill(QColor(0xff, 0x00, 0xff));
    QPainter p(&img);
    p.translate(1, 1);
    const QColor frame(0x80, 0x80, 0x80), picture(0x9c, 0xbb, 0xf3), pictureEdge(0x30, 0x50, 0x90),
        text(0x20, 0x20, 0x20);
    // The head's outline, but for the free image, which stands without a head.
    if (layout != 6) {
        p.setPen(frame);
        p.setBrush(Qt::white);
        p.drawRect(0, 0, w - 1, h - 1);
    }
    auto image = [&](int x, int y, int iw, int ih) {
        p.setPen(pictureEdge);
        p.setBrush(picture);
        p.drawRect(x, y, iw - 1, ih - 1);
        // A hill in the picture.
        p.setPen(pictureEdge);
        p.drawLine(x + 1, y + ih - 2, x + iw / 2, y + ih / 2);
        p.drawLine(x + iw / 2, y + ih / 2, x + iw - 2, y + ih - 3);
    };
    auto lines = [&](int x, int y, int lw, int count, bool centred) {
        p.setPen(text);
        for (int i = 0; i < count; ++i) {
            const int len = i == count - 1 ? lw * 2 / 3 : lw;
            const int left = centred ? x + (lw - len) / 2 : x;
            p.drawLine(left, y + 3 * i, left + len - 1, y + 3 * i);
        }
    };
    auto vertical = [&](int x, int y, int lh, int count) {
        p.setPen(text);
        for (int i = 0; i < count; ++i) p.drawLine(x + 3 * i, y, x + 3 * i, y + lh - 1);
    };
    switch (layout) {
        case 0:
            p.setPen(variant == 1 ? pictureEdge : Qt::NoPen);
            p.setBrush(QColor(0xec, 0xf0, 0xf4));
            p.drawRect(4, 4, w - 9, h - 9);
            break;
        case 1: image(11, 3, 14, 12); lines(6, 18, 24, 3, true); break;
        case 2: image(3, 3, 12, 10); lines(18, 4, 15, 4, false); break;
        case 3: image(3, 3, 12, 10); lines(18, 4, 15, 3, false); lines(3, 16, 30, 3, false); break;
        case 4: image(w - 15, 3, 12, 10); lines(3, 4, 15, 4, false); break;
        case 5: image(2, 2, w - 4, h - 4); break;
        case 6: image(4, 3, w - 8, h - 6); break;
        case 7: image(w - 17, 4, 14, h - 8); vertical(4, 4, h - 8, 3); break;
        case 8: image(3, 4, 14, h - 8); vertical(w - 11, 4, h - 8, 3); break;
        case 9: lines(6, 4, 24, 2, true); image(11, 11, 14, 13); break;
        case 10: image(w - 17, 5, 14, h - 10); lines(3, 8, 13, 4, false); break;
        case 11: image(3, 5, 14, h - 10); lines(20, 8, 13, 4, false); break;
        default: break;
    }
    p.end();
    return img;
}

void showItemLayoutDlg(Tbitem& item, TvxDlg* parent) { showBoundDlg<TbitLayoutDlg>(item, parent); }

namespace {
const bool bitLayoutDlgInstalled = (itemUi().layoutDialog = [](Tbitem& item) { showItemLayoutDlg(item, nullptr); },
                                    true);
}  // namespace

}  // namespace trevix
