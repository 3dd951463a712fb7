#include "trevix/dialogs/ui/vxATagDlg.h"

#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include "trevix/dialogs/ui/vxAuthorTagCtrl.h"
#include "trevix/dialogs/vxTags.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/model/vxFocus.h"
#include "trevix/views/controls/ui/vxUcEdits.h"

namespace trevix {

TatagDlg::TatagDlg(QWidget* parent) : TvxDlg(parent) {
    setWindowTitle(QStringLiteral("Resource"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(493, 318);
    auto* outer = new QVBoxLayout(this);
    pageBook = new QTabWidget(this);
    kwEdit = new TucLinesEdit;
    pageBook->addTab(kwEdit, QStringLiteral("Keywords"));
    authorBox = new QScrollArea;
    pageBook->addTab(authorBox, QStringLiteral("Content Reference"));
    outer->addWidget(pageBook);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    outer->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, [this] { accept(); });
    connect(pageBook, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 1 && authorCtrl_) authorCtrl_->build();
    });
}

TatagDlg::~TatagDlg() = default;

void TatagDlg::fill(const std::vector<std::u16string>& keywords, TvxTags* references) {
    setLines(*kwEdit, keywords);
    kwEdit->setReadOnly(true);
    if (!references) {
        emptyTags_ = std::make_unique<TvxTags>(tagKindUndefined);
        references = emptyTags_.get();
    }
    authorCtrl_ = std::make_unique<TauthorTagCtrl>(authorBox, references);
    authorCtrl_->readOnly = true;
    authorCtrl_->externalKinds = true;
    if (keywords.empty()) pageBook->setCurrentIndex(1);
    if (pageBook->currentIndex() == 1) authorCtrl_->build();
}

void showResourceDlg(const std::vector<std::u16string>& keywords, TvxTags* references, QWidget* parent) {
    TatagDlg dlg(parent);
    dlg.fill(keywords, references);
    dlg.showModal();
}

void showDocResource(Tfocus& doc, QWidget* parent) {
    std::vector<std::u16string> lines;
    for (int32_t i = 0; i < doc.keywords.count(); ++i) lines.push_back(unicodeCharsToWide(doc.keywords.getText(i)));
    showResourceDlg(lines, dynamic_cast<TvxTags*>(doc.tagsInUse()), parent);
}

}  // namespace trevix
