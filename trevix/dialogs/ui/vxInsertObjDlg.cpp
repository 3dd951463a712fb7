#include "trevix/dialogs/ui/vxInsertObjDlg.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "trevix/canvas/vxSignal.h"
#include "trevix/dialogs/vxInsertObj.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxDim.h"
#include "trevix/uikit/ui/vxGlyphs.h"
#include "trevix/views/ui/vxFocView.h"

namespace trevix {

namespace {
constexpr int insertIdRole = Qt::UserRole;
}  // namespace

TinsertObjDlg::TinsertObjDlg(QWidget* parent) : TvxDlg(parent) {
    setObjectName("insertObjDlg");
    setWindowTitle("Insert New Object");
    resize(543, 359);
    closeOnEscape = true;
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    split_ = new QSplitter(this);
    QSplitter* split = split_;
    split->setHandleWidth(11);
    selTree_ = new QTreeWidget(split);
    selTree_->setObjectName("selTree");
    selTree_->setHeaderHidden(true);
    selTree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    selLV_ = new QTreeWidget(split);
    selLV_->setObjectName("selLV");
    selLV_->setRootIsDecorated(false);
    selLV_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    selLV_->setColumnCount(1);
    split->addWidget(selTree_);
    split->addWidget(selLV_);
    split->setSizes({160, 366});
    top->addWidget(split, 1);
    auto* bottom = new QWidget(this);
    bottom->setFixedHeight(42);
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(8, 6, 8, 8);
    cancelBtn_ = new QPushButton("Cancel", bottom);
    cancelBtn_->setObjectName("cancelBtn");
    cancelBtn_->setFixedSize(82, 28);
    row->addWidget(cancelBtn_);
    row->addStretch(1);
    top->addWidget(bottom);

    connect(cancelBtn_, &QPushButton::clicked, this, [this] { done(2); });
    connect(selTree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item) fillEntries(item->data(0, insertIdRole).toInt());
    });
    connect(selLV_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { chooseEntry(item); });
    connect(selLV_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { chooseEntry(item); });
    loaded();
}

void TinsertObjDlg::showEvent(QShowEvent* event) {
    TvxDlg::showEvent(event);
    onShowDlg();
}

void TinsertObjDlg::buildTree() {
    selTree_->clear();
    std::map<int32_t, QTreeWidgetItem*> byId;
    for (const TinsertNode& n : insertObjTree()) {
        QTreeWidgetItem* item = n.parent ? new QTreeWidgetItem(byId.at(n.parent)) : new QTreeWidgetItem(selTree_);
        item->setText(0, QString::fromUtf8(n.caption));
        item->setData(0, insertIdRole, n.id);
        byId[n.id] = item;
    }
    selTree_->expandAll();
}

void TinsertObjDlg::onShowDlg() {
    buildTree();
    // The form's tree is 160 pixels wide; a wider font than it was drawn for cuts the deepest
    // captions ("Formula-Data Charts"). The tree then takes the width of its widest row, and the
    // dialog grows by as much, so the list keeps its width.
    const int treeWidth = split_->sizes().value(0, 160);
    int need = 0;
    const QFontMetrics metrics(selTree_->font());
    for (QTreeWidgetItemIterator it(selTree_); *it; ++it) {
        int depth = 1;  // the root's own decoration
        for (const QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) ++depth;
        need = std::max(need, depth * selTree_->indentation() + metrics.horizontalAdvance((*it)->text(0)));
    }
    // The item's text margins and the frame.
    need += 12 + 2 * selTree_->frameWidth();
    if (const int more = need - treeWidth; more > 0) {
        resize(width() + more, height());
        split_->setSizes({need, width() - need - split_->handleWidth()});
    }
    QTreeWidgetItem* root = selTree_->topLevelItem(0);
    if (root && root->childCount() > 0) selTree_->setCurrentItem(root->child(0));
    selLV_->header()->resizeSection(0, std::max(300, selLV_->viewport()->width()));
}

void TinsertObjDlg::fillEntries(int32_t nodeId) {
    selLV_->clear();
    TCSystem* doc = host_ ? host_->foc() : nullptr;
    const TinsertEntries e = insertObjEntries(nodeId, doc && doc->isStandalone());
    selLV_->setHeaderLabel(QString::fromUtf8(e.columnCaption.c_str()));
    for (const TinsertEntry& entry : e.entries) {
        auto* item = new QTreeWidgetItem(selLV_);
        item->setText(0, QString::fromUtf8(entry.caption.c_str()));
        item->setData(0, insertIdRole, entry.id);
        if (const int32_t glyph = insertObjGlyph(entry.id)) {
            const QImage image = loadGlyph(glyph);
            if (!image.isNull()) item->setIcon(0, QIcon(QPixmap::fromImage(maskedGlyph(image))));
        }
    }
}

void TinsertObjDlg::chooseEntry(QTreeWidgetItem* item) {
    if (!item || !host_) return;
    const int32_t id = item->data(0, insertIdRole).toInt();
    if (id == insertExplanation) return;
    createInsertEntry(*host_, id);
    done(1);
}

void installInsertObjDlg() {
    TfocViewCtl::menuHooks().insertObjectDialog = [](TfocViewCtl& view, Tdim& host) {
        if (host.readOnly()) return;
        TinsertObjDlg dlg(&view);
        dlg.setHost(&host);
        dlg.showModal();
        // A new free image takes over the interaction at once: its chooser opens now, not at
        // the next pointer move or click that happens to reach it.
        TSL* s = host.signal;
        auto* made = s ? dynamic_cast<Tdim*>(s->target) : nullptr;
        if (made && made != &host && imageChooserMode(made->mode)) made->u_actOnSignal(*s);
    };
}

namespace {
const bool insertObjDlgInstalled = (installInsertObjDlg(), true);
}  // namespace

}  // namespace trevix
