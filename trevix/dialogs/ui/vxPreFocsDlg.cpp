#include "trevix/dialogs/ui/vxPreFocsDlg.h"

#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxTvx.h"
#include "trevix/dialogs/ui/vxTfocRowsView.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxUpLinks.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/views/controls/ui/vxPreFocsLV.h"

namespace trevix {

namespace {

TvxSpacedBtn* panelButton(QWidget* parent, QHBoxLayout* row, const QString& caption, const char* name) {
    auto* b = new TvxSpacedBtn(parent);
    b->setObjectName(name);
    b->setText(caption);
    row->addWidget(b);
    return b;
}

QString docTitle(const Tfocus& doc) {
    const std::u16string label = doc.docLabel();
    return label.empty() ? QString::fromStdString(doc.id) : QString::fromStdU16String(label);
}

bool plainKey(Qt::KeyboardModifiers modifiers) {
    // Shift makes "+" on most keyboards, and the number pad carries its own flag.
    return (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
}

}  // namespace

// ---- TpreFocTarget ----------------------------------------------------------------------------

Tfocus* TpreFocTarget::doc() const {
    if (givenDoc) return givenDoc;
    TdocLibrary* library = TdocLibrary::current();
    if (!library || !vx || id.empty()) return nullptr;
    const std::string path = vx->findDocFile(id);
    if (path.empty()) return nullptr;
    try {
        return library->getDoc(path);
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::string TpreFocTarget::status(int32_t d, int32_t dSel) {
    if (d == 0) return "in View";
    if (dSel < d) return "discarded (" + std::to_string(d) + ")";
    return "remote " + std::to_string(d);
}

void TpreFocTarget::setCaption(int32_t d, int32_t dSel) {
    Tfocus* shown = doc();
    const QString title = shown ? docTitle(*shown) : QString::fromStdString(id);
    caption = (QString::fromStdString("[" + status(d, dSel) + "]      ") + title).toStdU16String();
}

// ---- TpreFocsDlg ------------------------------------------------------------------------------

TpreFocsDlg::TpreFocsDlg(QWidget* parent) : TvxDlg(parent) {
    auto* rows = startColumnDialog(this, "preFocsDlg", "Pre-Docs (contain links to targetdoc)", QSize(640, 420));
    auto* top = new QHBoxLayout;
    settingsBtn = panelButton(this, top, "Settings", "settingsBtn");
    helpBtn = new TvxHelpBtn(this);
    top->addWidget(helpBtn);
    top->addStretch();
    showPreFocBtn = panelButton(this, top, "Go to Pre-Doc", "showPreFocBtn");
    showPreFocBtn->setStyleSheet("background-color: #bcebfa;");
    copyBitBtn = panelButton(this, top, "Copy item", "copyBitBtn");
    top->addStretch();
    cancelBtn = panelButton(this, top, "Close", "cancelBtn");
    rows->addLayout(top);
    LV = new TpreFocsLv(this);
    LV->setObjectName("LV");
    rows->addWidget(LV, 1);
    auto* bottom = new QHBoxLayout;
    taLbl = new QLabel("Target:", this);
    taCBox = new QComboBox(this);
    taCBox->setObjectName("taCBox");
    bottom->addWidget(taLbl);
    bottom->addWidget(taCBox, 1);
    RPlusBtn = panelButton(this, bottom, "R+", "RPlusBtn");
    RPlusBtn->setToolTip("Remoter");
    RMinusBtn = panelButton(this, bottom, "R-", "RMinusBtn");
    RMinusBtn->setToolTip("Closer");
    rows->addLayout(bottom);
    startTimer.setSingleShot(true);
    startTimer.setInterval(10);

    connect(&startTimer, &QTimer::timeout, this, [this] {
        if (targetDoc) pushTarget(targetDoc->id, targetDoc);
    });
    connect(settingsBtn, &QAbstractButton::clicked, this, [this] { openSettings(); });
    connect(showPreFocBtn, &QAbstractButton::clicked, this, [this] { goToPreDoc(); });
    connect(copyBitBtn, &QAbstractButton::clicked, this, [this] { copyItem(); });
    connect(cancelBtn, &QAbstractButton::clicked, this, [this] { done(2); });
    connect(RPlusBtn, &QAbstractButton::clicked, this, [this] { selectAsRemoteTarget(); });
    connect(RMinusBtn, &QAbstractButton::clicked, this, [this] { returnToCloserTarget(); });
    connect(taCBox, &QComboBox::activated, this, [this](int i) { selectTarget(i, true); });
    LV->onItemSelected = [this](TvxLV::Titem*) { selectionChanged(); };
    LV->onItemDeselected = [this](TvxLV::Titem*) { selectionChanged(); };
    LV->onEnterItem = [this](TvxLV::Titem*) { goToPreDoc(); };
    LV->onItemContext = [this](TvxLV::Titem* item, bool, int x, int y) {
        if (!item) return;
        if (QMenu* menu = buildPopup()) menu->popup(LV->viewport()->mapToGlobal(QPoint(x, y)));
    };
    connect(LV, &QListWidget::itemDoubleClicked, this, [this] { goToPreDoc(); });
    LV->installEventFilter(this);
    closeOnEscape = true;
    loaded();
    for (QWidget* b : {static_cast<QWidget*>(showPreFocBtn), static_cast<QWidget*>(copyBitBtn),
                       static_cast<QWidget*>(RPlusBtn), static_cast<QWidget*>(RMinusBtn)})
        b->setEnabled(false);
}

TpreFocsDlg::~TpreFocsDlg() {
    // The list's rows point at links of the targets' docs.
    LV->clearItems();
}

void TpreFocsDlg::init(Tfocus* doc) {
    targetDoc = doc;
    chosenPreDoc = nullptr;
    helpBtn->setHelp(windowTitle(), 31);
}

void TpreFocsDlg::showEvent(QShowEvent* event) {
    TvxDlg::showEvent(event);
    if (event->spontaneous()) return;
    // The one column is at least 600 pixels wide.
    if (LV->viewport()->width() < 600) resize(width() + 600 - LV->viewport()->width(), height());
    if (targets.empty()) startTimer.start();
}

void TpreFocsDlg::pushTarget(const std::string& id, Tfocus* doc) {
    if (id.empty()) return;
    if (!targets.empty()) targets.front()->lastSelectedId = id;
    auto target = std::make_unique<TpreFocTarget>();
    target->id = id;
    target->givenDoc = doc;
    targets.insert(targets.begin(), std::move(target));
    // The current target moved one place up with the insertion.
    if (currentIndex_ >= 0) ++currentIndex_;
    selectTarget(0);
}

void TpreFocsDlg::selectTarget(int32_t index, bool fromCombo) {
    if (index < 0 || index >= int32_t(targets.size())) return;
    Tfocus* doc = targets[size_t(index)]->doc();
    if (!doc) {
        // The previous target stays current.
        if (fromCombo) taCBox->setCurrentIndex(currentIndex_);
        return;
    }
    targetDoc = doc;
    currentIndex_ = index;
    const int32_t last = int32_t(targets.size()) - 1;
    for (int32_t i = 0; i <= last; ++i) targets[size_t(i)]->setCaption(last - i, last - index);
    if (fromCombo) {
        for (int32_t i = 0; i <= last; ++i) taCBox->setItemText(i, QString::fromStdU16String(targets[size_t(i)]->caption));
    } else {
        const QSignalBlocker block(taCBox);
        taCBox->clear();
        for (const auto& t : targets) taCBox->addItem(QString::fromStdU16String(t->caption));
        taCBox->setCurrentIndex(index);
    }
    refreshList();
}

void TpreFocsDlg::refreshList() {
    LV->clearItems();
    if (targetDoc) {
        targetDoc->checkUpLinks();
        const TpreFocTarget* current = currentIndex_ >= 0 ? targets[size_t(currentIndex_)].get() : nullptr;
        int selected = -1;
        LV->beginUpdate();
        for (TupLink* link : targetDoc->upLinks.rankedCopy()) {
            const int row = LV->addItem(QString(), link);
            if (current && link->docId == current->lastSelectedId) selected = row;
        }
        LV->endUpdate();
        if (selected >= 0) {
            LV->itemAt(selected)->setSelected(true);
            LV->setCurrentRow(selected, QItemSelectionModel::NoUpdate);
            LV->scrollToIndex(selected);
        }
    }
    showPreFocBtn->setEnabled(LV->getCount() > 0);
    copyBitBtn->setEnabled(LV->getCount() > 0);
    selectionChanged();
}

void TpreFocsDlg::selectionChanged() {
    const TupLink* link = selectedPreDoc();
    if (link && currentIndex_ >= 0) targets[size_t(currentIndex_)]->lastSelectedId = link->docId;
    RPlusBtn->setEnabled(link != nullptr);
    RMinusBtn->setEnabled(hasCloserTarget());
}

TupLink* TpreFocsDlg::selectedPreDoc() const { return LV->itemLink(LV->selectedItem()); }

void TpreFocsDlg::goToPreDoc() {
    chosenPreDoc = selectedPreDoc();
    if (chosenPreDoc && vx && !vx->findDocFile(chosenPreDoc->docId).empty())
        done(1);
    else if (vx)
        vx->frame().showInformation("Pre-Doc is not available");
}

void TpreFocsDlg::copyItem() {
    const TupLink* link = selectedPreDoc();
    if (!link || !vx || vx->findDocFile(link->docId).empty()) return;
    std::u16string title = link->label;
    if (title.empty()) title = QString::fromStdString(link->docId).toStdU16String();
    if (TfocRowsView::copyLinkItems) TfocRowsView::copyLinkItems({{link->docId, title}});
}

void TpreFocsDlg::selectAsRemoteTarget() {
    const TupLink* link = selectedPreDoc();
    if (!link || currentIndex_ < 0) return;
    const std::string id = link->docId;
    targets.erase(targets.begin(), targets.begin() + currentIndex_);
    currentIndex_ = 0;
    pushTarget(id, nullptr);
}

void TpreFocsDlg::returnToCloserTarget() {
    if (hasCloserTarget()) selectTarget(currentIndex_ + 1);
}

void TpreFocsDlg::changeWeight() {
    TupLink* link = selectedPreDoc();
    if (!link || !targetDoc) return;
    TpreFocRankDlg dlg(this);
    dlg.init(*targetDoc, *link);
    dlg.showModal();
    refreshList();
}

void TpreFocsDlg::openSettings() {
    if (!targetDoc) return;
    TupLinksCfgDlg dlg(this);
    dlg.init(*targetDoc);
    dlg.showModal();
    if (targetDoc->upLinksOverLimit()) {
        LV->clearItems();
        targetDoc->trimUpLinks();
        targetDoc->upLinks.invalidateRanks();
        targetDoc->changed = 1;
        refreshList();
    }
}

QMenu* TpreFocsDlg::buildPopup() {
    const bool selected = selectedPreDoc() != nullptr;
    if (!selected) return nullptr;
    popup_ = std::make_unique<QMenu>(this);
    auto item = [this](const QString& caption, const QString& keyText, bool enabled, void (TpreFocsDlg::*command)()) {
        QAction* a = popup_->addAction(caption + '\t' + keyText);
        a->setEnabled(enabled);
        connect(a, &QAction::triggered, this, [this, command] { (this->*command)(); });
    };
    item("Go to Pre-Doc", "F2", selected, &TpreFocsDlg::goToPreDoc);
    item("Copy item", "C", selected, &TpreFocsDlg::copyItem);
    popup_->addSeparator();
    item("Select as (Remote) Target", "+", selected, &TpreFocsDlg::selectAsRemoteTarget);
    item("Return to Closer Target", "-", hasCloserTarget(), &TpreFocsDlg::returnToCloserTarget);
    popup_->addSeparator();
    item("Change Pre-Doc weight", {}, selected, &TpreFocsDlg::changeWeight);
    return popup_.get();
}

bool TpreFocsDlg::keyCommand(int key, Qt::KeyboardModifiers modifiers, bool run) {
    if (!plainKey(modifiers)) return false;
    void (TpreFocsDlg::*command)() = nullptr;
    switch (key) {
        case Qt::Key_F2: command = &TpreFocsDlg::goToPreDoc; break;
        case Qt::Key_C: command = &TpreFocsDlg::copyItem; break;
        case Qt::Key_Plus:
        case Qt::Key_Equal: command = &TpreFocsDlg::selectAsRemoteTarget; break;
        case Qt::Key_Minus: command = &TpreFocsDlg::returnToCloserTarget; break;
        default: return false;
    }
    if ((key == Qt::Key_F2 || key == Qt::Key_C) && (modifiers & Qt::ShiftModifier)) return false;
    if (run) (this->*command)();
    return true;
}

void TpreFocsDlg::keyPressEvent(QKeyEvent* event) {
    if (!keyCommand(event->key(), event->modifiers(), false)) TvxDlg::keyPressEvent(event);
}

void TpreFocsDlg::keyReleaseEvent(QKeyEvent* event) {
    if (!keyCommand(event->key(), event->modifiers(), !event->isAutoRepeat())) TvxDlg::keyReleaseEvent(event);
}

bool TpreFocsDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool release = event->type() == QEvent::KeyRelease;
        if (keyCommand(key->key(), key->modifiers(), release && !key->isAutoRepeat())) return true;
    }
    return TvxDlg::eventFilter(watched, event);
}

// ---- placing a pre-doc ------------------------------------------------------------------------

bool preDocPlaceWeight(const std::vector<TupLink*>& sorted, int32_t index, int32_t firstAutoIndex, int32_t p,
                       uint64_t& weight) {
    const int32_t n = int32_t(sorted.size());
    if (firstAutoIndex < 0 || index < 0 || index >= n || p < 1) return false;
    const TupLink* self = sorted[size_t(index)];
    weight = self->visits;
    const int32_t place = index - firstAutoIndex + 1;
    if (p == place) return false;
    const int32_t t = p < place ? firstAutoIndex + p - 1 : firstAutoIndex + p;
    const auto w = [&](int32_t i) { return i >= 0 && i < n ? sorted[size_t(i)]->visits : uint64_t(0); };
    uint64_t result = 0;
    if (t == firstAutoIndex) {
        result = w(t) + 1;
    } else if (t >= n) {
        const uint64_t last = w(n - 1);
        result = sorted[size_t(n - 1)] == self ? self->visits >> 1 : last == 0 ? 0 : last - 1;
    } else {
        if (sorted[size_t(t - 1)] == self || sorted[size_t(t)] == self || w(t - 1) == w(t)) return false;
        const uint64_t gap = w(t - 1) - w(t);
        result = gap == 1 ? w(t) + 1 : w(t) + (gap >> 1);
    }
    // Above the visit limit a weight would sort among the preferred ranks.
    weight = std::min(result, TupLink::maxVisits);
    return true;
}

// ---- TpreFocRankDlg ---------------------------------------------------------------------------

TpreFocRankDlg::TpreFocRankDlg(QWidget* parent) : TvxDlg(parent) {
    auto* rows = startColumnDialog(this, "preFocRankDlg", "Rank of this pre-doc.", QSize(300, 110));
    auto* line = new QHBoxLayout;
    rankCBox = new QComboBox(this);
    rankCBox->setObjectName("rankCBox");
    rankCBox->setMaxVisibleItems(10);
    wEd = new QSpinBox(this);
    wEd->setObjectName("wEd");
    wEd->setRange(1, 2000);
    line->addWidget(rankCBox, 1);
    line->addWidget(wEd);
    rows->addLayout(line);
    helpBtn = new TvxHelpBtn(this);
    closeDlgBtn = new TvxCloseDlgBtn(this);
    rows->addLayout(rowOf({helpBtn, nullptr, closeDlgBtn}));
    for (int i = 1; i <= TupLink::topCount; ++i) rankCBox->addItem("Prefer Rank " + QString::number(i));
    rankCBox->addItem("Auto-Rank");
    connect(rankCBox, &QComboBox::activated, this, [this](int i) { chooseRank(i); });
    connect(wEd, &QSpinBox::valueChanged, this, [this](int p) { placeAt(p); });
    connect(closeDlgBtn, &QAbstractButton::clicked, this, [this] { done(1); });
    helpBtn->setHelp(windowTitle(), 236);
    closeOnEscape = true;
    loaded();
}

TpreFocRankDlg::~TpreFocRankDlg() = default;

void TpreFocRankDlg::init(Tfocus& d, TupLink& link) {
    doc = &d;
    preDoc = &link;
    sorted = d.upLinks.rankedCopy();
    index = -1;
    firstAutoIndex = -1;
    for (int32_t i = 0; i < int32_t(sorted.size()); ++i) {
        if (sorted[size_t(i)] == &link) index = i;
        if (firstAutoIndex < 0 && sorted[size_t(i)]->pin == 0) firstAutoIndex = i;
    }
    editedRank = link.pin;
    editedWeight = link.visits;
    const QSignalBlocker block(rankCBox);
    rankCBox->setCurrentIndex(editedRank == 0 || editedRank > TupLink::topCount ? TupLink::topCount : editedRank - 1);
    updateWeightEdit();
}

void TpreFocRankDlg::chooseRank(int32_t itemIndex) {
    const uint8_t rank = itemIndex >= 0 && itemIndex < TupLink::topCount ? uint8_t(itemIndex + 1) : 0;
    if (rank == editedRank) return;
    editedRank = rank;
    editedWeight = preDoc ? preDoc->visits : 0;
    updateWeightEdit();
}

int32_t TpreFocRankDlg::position() const { return index - firstAutoIndex + 1; }

void TpreFocRankDlg::updateWeightEdit() {
    wEd->setVisible(editedRank == 0);
    if (editedRank != 0) return;
    const QSignalBlocker block(wEd);
    wEd->setRange(1, 2000);
    wEd->setValue(position());
}

void TpreFocRankDlg::placeAt(int32_t p) {
    if (editedRank != 0 || firstAutoIndex < 0 || !preDoc || p < 1) return;
    editedWeight = preDoc->visits;
    uint64_t weight = 0;
    if (preDocPlaceWeight(sorted, index, firstAutoIndex, p, weight)) editedWeight = weight;
}

void TpreFocRankDlg::apply() {
    if (!preDoc || !doc) return;
    if (preDoc->pin != editedRank) {
        preDoc->pin = editedRank;
        preDoc->rank = -1;
    }
    if (editedRank == 0 && preDoc->visits != editedWeight) {
        preDoc->visits = editedWeight;
        preDoc->rank = -1;
    }
    if (preDoc->rank == -1) {
        doc->upLinks.ensureRanks();
        doc->changed = 1;
    }
}

void TpreFocRankDlg::done(int result) {
    apply();
    TvxDlg::done(result);
}

// ---- TupLinksCfgDlg ---------------------------------------------------------------------------

namespace {

constexpr int32_t maxCounts[] = {1, 5, 20, 50, 100, 500, -1};

}  // namespace

TupLinksCfgDlg::TupLinksCfgDlg(QWidget* parent) : TvxDlg(parent) {
    auto* rows = startColumnDialog(this, "upLinksCfgDlg", "Pre-Docs: settings", QSize(340, 110));
    maxCountLabel = new QLabel("Save disk space by setting a maximum list-count", this);
    maxCountCBox = new QComboBox(this);
    maxCountCBox->setObjectName("maxCountCBox");
    for (int32_t n : maxCounts) maxCountCBox->addItem(n < 0 ? QString("Infinite") : QString::number(n));
    rows->addWidget(maxCountLabel);
    rows->addWidget(maxCountCBox);
    closeDlgBtn = new TvxCloseDlgBtn(this);
    rows->addLayout(rowOf({nullptr, closeDlgBtn}));
    connect(maxCountCBox, &QComboBox::activated, this, [this](int i) { chooseItem(i); });
    connect(closeDlgBtn, &QAbstractButton::clicked, this, [this] { done(1); });
    closeOnEscape = true;
    loaded();
}

void TupLinksCfgDlg::init(Tfocus& d) {
    doc = &d;
    const auto* found = std::find(std::begin(maxCounts), std::end(maxCounts), d.maxUpLinks);
    // A stored count that is none of the choices shows as "Infinite".
    const int item = found == std::end(maxCounts) ? int(std::size(maxCounts)) - 1 : int(found - std::begin(maxCounts));
    const QSignalBlocker block(maxCountCBox);
    maxCountCBox->setCurrentIndex(item);
}

void TupLinksCfgDlg::chooseItem(int32_t itemIndex) {
    if (!doc || itemIndex < 0 || itemIndex >= int32_t(std::size(maxCounts))) return;
    if (doc->maxUpLinks == maxCounts[itemIndex]) return;
    doc->maxUpLinks = maxCounts[itemIndex];
    doc->changed = 1;
}

}  // namespace trevix
