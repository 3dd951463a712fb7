#include "trevix/figures/ui/vxStdSymsDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QListWidget>

#include "trevix/figures/vxStdSym.h"
#include "trevix/figures/vxStdSymData.h"
#include "trevix/uikit/ui/vxBaseTexLv.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgParts.h"

namespace trevix {

namespace {

constexpr int stdSymIconPx = 48;

}  // namespace

TstdSymsDlg::TstdSymsDlg(QWidget* parent) : TvxDlg(parent) {
    setObjectName(QStringLiteral("stdSymsDlg"));
    setWindowTitle(QStringLiteral("Standard Symbols"));
    resize(520, 360);
    auto* grid = new QGridLayout(this);
    libraryCBox = named<QComboBox>(this, "libraryCBox");
    for (int32_t i = 0; i < stdSymLibraryCount(); ++i)
        libraryCBox->addItem(QString::fromStdString(stdSymLibraryCaption(i)));
    groupLB = named<QListWidget>(this, "groupLB");
    symbolsLV = named<QListWidget>(this, "symbolsLV");
    symbolsLV->setViewMode(QListView::IconMode);
    symbolsLV->setIconSize(QSize(stdSymIconPx, stdSymIconPx));
    // A name goes onto as many as four lines under its symbol, not cut ("Gateway (Xor)").
    symbolsLV->setWordWrap(true);
    symbolsLV->setTextElideMode(Qt::ElideNone);
    symbolsLV->setGridSize(QSize(stdSymIconPx + 56, stdSymIconPx + 4 * symbolsLV->fontMetrics().lineSpacing() + 8));
    symbolsLV->setResizeMode(QListView::Adjust);
    symbolsLV->setMovement(QListView::Static);
    selBtn = namedButton(this, "selBtn", "Select");
    cancelBtn = namedButton(this, "cancelBtn", "Cancel");
    grid->addWidget(libraryCBox, 0, 0);
    grid->addWidget(groupLB, 1, 0);
    grid->addWidget(symbolsLV, 0, 1, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(selBtn);
    buttons->addWidget(cancelBtn);
    grid->addLayout(buttons, 2, 0, 1, 2);
    grid->setColumnStretch(1, 3);
    initDlg();
    fillGroups(0);
}

void TstdSymsDlg::setEvents() {
    connect(libraryCBox, qOverload<int>(&QComboBox::activated), this, [this](int i) { fillGroups(i); });
    connect(groupLB, &QListWidget::currentRowChanged, this, [this](int row) {
        fillSymbols(libraryCBox->currentIndex(), row);
        symbolsLV->setCurrentRow(symbolsLV->count() > 0 ? 0 : -1);
    });
    connect(symbolsLV, &QListWidget::itemDoubleClicked, this, [this] { done(1); });
    connect(selBtn, &QAbstractButton::clicked, this, [this] { done(symbolId() >= 0 ? 1 : 2); });
    connect(cancelBtn, &QAbstractButton::clicked, this, [this] { done(2); });
}

void TstdSymsDlg::fillGroups(int32_t library) {
    const QSignalBlocker block(groupLB);
    libraryCBox->setCurrentIndex(library);
    groupLB->clear();
    for (int32_t g = 0; g < stdSymGroupCount(library); ++g)
        groupLB->addItem(QString::fromStdString(stdSymGroupCaption(library, g)));
    groupLB->setCurrentRow(groupLB->count() > 0 ? 0 : -1);
    // A library of one group has nothing to choose there.
    groupLB->setVisible(groupLB->count() > 1);
    fillSymbols(library, groupLB->currentRow());
    symbolsLV->setCurrentRow(symbolsLV->count() > 0 ? 0 : -1);
}

void TstdSymsDlg::fillSymbols(int32_t library, int32_t group) {
    symbolsLV->clear();
    if (!stdSymGroupValid(library, group)) return;
    for (int32_t m = 0; m < stdSymGroupSize(library, group); ++m) {
        const int32_t id = stdSymIdAt(library, group, m);
        if (id < 0) continue;
        TstdSymDib dib;
        dib.setSymbol(id, stdSymIconPx, stdSymIconPx);
        auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(dib32Image(dib))),
                                         QString::fromStdString(dib.name), symbolsLV);
        item->setData(Qt::UserRole, id);
    }
}

void TstdSymsDlg::setSymbolId(int32_t id) {
    int32_t library = 0, group = 0, member = 0;
    if (!stdSymFind(id, library, group, member)) {
        fillGroups(0);
        return;
    }
    fillGroups(library);
    groupLB->setCurrentRow(group);
    symbolsLV->setCurrentRow(member);
}

int32_t TstdSymsDlg::symbolId() const {
    const QListWidgetItem* item = symbolsLV->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

}  // namespace trevix
