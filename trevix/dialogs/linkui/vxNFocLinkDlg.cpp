#include "trevix/dialogs/linkui/vxNFocLinkDlg.h"

#include "trevix/dialogs/ui/vxAuthorTagCtrl.h"
#include "trevix/dialogs/vxTags.h"

#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxStrUtil.h"
#include "trevix/foundation/vxWaList.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxDim.h"
#include "trevix/model/vxFocus.h"
#include "trevix/text/vxFocLink.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxHelpBtn.h"

#include <QApplication>
#include <cctype>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QScrollArea>
#include <QVBoxLayout>

namespace trevix {

namespace {

constexpr uint8_t linkKindOfEntry[3] = {2, 6, 4};

bool docFileThere(const std::string& id) { return vx && !vx->findDocFile(id).empty(); }

// The doc of an id, loaded for the moment when it is not cached; releases it afterwards.
template <class F>
void withDoc(const std::string& id, F&& use) {
    TdocLibrary* lib = TdocLibrary::current();
    if (!lib || !docFileThere(id)) return;
    bool notCached = false;
    Tfocus* doc = lib->getDocSilent(vx->findDocFile(id), notCached);
    if (!doc) return;
    use(*doc);
    if (notCached) lib->releaseDoc(doc, false);
}

QString qOf(const std::u16string& s) { return QString::fromStdU16String(s); }
std::u16string uOf(const QString& s) { return s.toStdU16String(); }

// The folder part of a path: up to its last backslash or colon; the backslash itself is dropped
// unless a colon or another backslash stands before it.
QString folderPartOf(const QString& path) {
    const int at = std::max(path.lastIndexOf('\\'), std::max(path.lastIndexOf(':'), path.lastIndexOf('/')));
    if (at < 0) return {};
    if (path[at] == ':' || at == 0 || path[at - 1] == ':' || path[at - 1] == '\\') return path.left(at + 1);
    return path.left(at);
}

}  // namespace

bool isValidDocId(const std::string& id) {
    if (id.size() != 36) return false;
    for (char c : id)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

TnFocLinkDlg::TnFocLinkDlg(QWidget* parent) : TvxDlg(parent) {
    auto* rows = startColumnDialog(this, "nFocLinkDlg", "Link Settings", QSize(494, 262));
    pageBook = new QTabWidget(this);
    rows->addWidget(pageBook);

    auto* linkTab = new QWidget();
    auto* linkRows = new QVBoxLayout(linkTab);
    typeGrpBox = new QGroupBox("Doc-Type", linkTab);
    linkTypeCBox = new QComboBox(typeGrpBox);
    linkTypeCBox->addItems({"Standard lib-doc", "Special doc", "Gate to special doc"});
    changeBtn = new QPushButton("Change", typeGrpBox);
    delLinkBtn = new QPushButton("Delete link", typeGrpBox);
    gateSurveyBtn = new QPushButton("Find gates", typeGrpBox);
    helpBtn = new TvxHelpBtn(typeGrpBox);
    setRowOf(typeGrpBox, {linkTypeCBox, changeBtn, delLinkBtn, gateSurveyBtn, helpBtn});
    linkRows->addWidget(typeGrpBox);
    denyPanel = new QWidget(linkTab);
    auto* denyRows = new QVBoxLayout(denyPanel);
    denyLabel1 = new QLabel(denyPanel);
    denyLabel2 = new QLabel(denyPanel);
    denyRows->addWidget(denyLabel1);
    denyRows->addWidget(denyLabel2);
    denyPanel->hide();
    linkRows->addWidget(denyPanel);
    widGrpBox = new QGroupBox(linkTab);
    nFocWidEdit = new QLineEdit(widGrpBox);
    crNewEmptyBtn = new QPushButton("New", widGrpBox);
    copyWidBtn = new QPushButton("Copy", widGrpBox);
    showGateChkBox = new QCheckBox("Show", widGrpBox);
    defaultHelpBtn = new TvxHelpBtn(widGrpBox);
    gateHelpBtn = new TvxHelpBtn(widGrpBox);
    setRowOf(widGrpBox, {nFocWidEdit, crNewEmptyBtn, copyWidBtn, showGateChkBox, defaultHelpBtn, gateHelpBtn});
    linkRows->addWidget(widGrpBox);
    specialGrpBox = new QGroupBox(linkTab);
    specialDocEdit = new QLineEdit(specialGrpBox);
    findSpecialDocBtn = new QPushButton("Find", specialGrpBox);
    specialHelpBtn = new TvxHelpBtn(specialGrpBox);
    setRowOf(specialGrpBox, {specialDocEdit, findSpecialDocBtn, specialHelpBtn});
    linkRows->addWidget(specialGrpBox);
    linkRows->addStretch();
    pageBook->addTab(linkTab, "Link");

    // The keywords and the content reference: each a page under a button that says where it is stored.
    auto storedPage = [this]<class Body>(const QString& caption, QPushButton*& topBtn, Body*& body) {
        auto* tab = new QWidget();
        auto* tabRows = new QVBoxLayout(tab);
        topBtn = new QPushButton("is stored in Linked Doc", tab);
        body = new Body(tab);
        tabRows->addWidget(topBtn);
        tabRows->addWidget(body);
        pageBook->addTab(tab, caption);
    };
    storedPage("Keywords", kwTopBtn, kwEdit);
    kwHelpBtn = new TvxHelpBtn(kwEdit->parentWidget());
    kwEdit->parentWidget()->layout()->addWidget(kwHelpBtn);
    kwEdit->parentWidget()->layout()->setAlignment(kwHelpBtn, Qt::AlignRight);
    storedPage("Content Reference", authorTopBtn, authorBox);
    connect(pageBook, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 2 && authorCtrl_) authorCtrl_->build();
    });
    connect(authorTopBtn, &QPushButton::clicked, this, [this] {
        ++authorClicks_;
        fillReferenceTab();
    });

    closeBtn = new QPushButton("Close", this);
    rows->addWidget(closeBtn, 0, Qt::AlignLeft);

    for (TvxHelpBtn* help : {helpBtn, defaultHelpBtn, gateHelpBtn, specialHelpBtn, kwHelpBtn})
        help->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    helpBtn->setHelp(windowTitle(), 60);
    defaultHelpBtn->setHelp("Standard Lib-Doc", 61);
    gateHelpBtn->setHelp("Gate-Doc", 62);
    specialHelpBtn->setHelp("Special-Doc", 63);
    kwHelpBtn->setHelp(pageBook->tabText(1), 163);

    connect(linkTypeCBox, &QComboBox::activated, this, [this](int i) { kindChosen(i); });
    connect(changeBtn, &QPushButton::clicked, this, [this] {
        if (!linkTypeCBox->isEnabled())
            QMessageBox::information(this, windowTitle(), "Before changing Link-Type you need to delete the existing Link.");
    });
    connect(delLinkBtn, &QPushButton::clicked, this, [this] { deleteLink(); });
    connect(gateSurveyBtn, &QPushButton::clicked, this, [this] {
        gateSurveyText_ = specialGrpBox->isVisibleTo(this) ? specialText() : std::u16string();
        if (!gateSurveyText_.empty()) done(1);
    });
    connect(crNewEmptyBtn, &QPushButton::clicked, this, [this] {
        if (!link_) return;
        link_->setTargetIdOnly(newUniqueId());
        fillLinkTab();
    });
    connect(copyWidBtn, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(nFocWidEdit->text()); });
    connect(showGateChkBox, &QCheckBox::toggled, this, [this](bool on) {
        if (link_ && link_->isGate() && !filling_) link_->setOpensSpecial(on);
    });
    connect(findSpecialDocBtn, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QString(), folderPartOf(specialDocEdit->text()),
                                                          "All files (*.*) (*)");
        if (!path.isEmpty() && !specialDocEdit->isReadOnly()) specialDocEdit->setText(path);
    });
    connect(specialDocEdit, &QLineEdit::textChanged, this, [this] { specialChanged(); });
    connect(nFocWidEdit, &QLineEdit::textChanged, this, [this] {
        if (!filling_) showTargetState(true);
    });
    connect(kwTopBtn, &QPushButton::clicked, this, [this] {
        ++kwClicks_;
        fillKeywordsTab();
    });
    connect(closeBtn, &QPushButton::clicked, this, [this] { done(0); });
    loaded();
}

TnFocLinkDlg::~TnFocLinkDlg() = default;

void TnFocLinkDlg::setLink(TnFocLink* link) {
    if (!link) return;
    link_ = link;
    initialId_ = link->targetId();
    kwClicks_ = 0;
    if (link->words()) {
        ownKeywords_ = std::make_unique<TwaList>();
        for (int32_t i = 0; i < link->words()->count(); ++i) ownKeywords_->add(link->words()->getText(i));
    }
    authorClicks_ = 0;
    if (auto* tags = dynamic_cast<const TvxTags*>(link->tags())) ownTags_ = tags->clone();
    fillLinkTab();
    fillKeywordsTab();
    fillReferenceTab();
}

uint8_t TnFocLinkDlg::comboKind() const { return linkKindOfEntry[std::max(0, linkTypeCBox->currentIndex())]; }

std::u16string TnFocLinkDlg::specialText() const { return uOf(specialDocEdit->text()); }

std::u16string TnFocLinkDlg::kindName() const {
    return link_ && link_->isGate() ? u"Gate-Doc" : u"Standard Lib-Doc";
}

QString TnFocLinkDlg::targetStateCaption() const {
    const std::string id = nFocWidEdit->text().toStdString();
    QString state;
    if (!isValidDocId(id))
        state = "(invalid)";
    else if (docFileThere(id))
        state = "(available)";
    else
        state = id != initialId_ ? "(new)" : "(not available)";
    return qOf(kindName()) + " " + state;
}

int32_t TnFocLinkDlg::linkDenial() const {
    auto* host = link_ ? dynamic_cast<Tdim*>(link_->owner()) : nullptr;
    return host ? host->linkRefusal() : 0;
}

void TnFocLinkDlg::fillLinkTab() {
    if (!link_) return;
    if (const int32_t denial = linkDenial(); denial != 0) {
        denyPanel->show();
        denyLabel1->setText("The creation of a Link is not allowed.");
        denyLabel2->setText(denial == 3   ? "Reason: text style (color, underline, italics, boldness) not uniform."
                            : denial == 4 ? "Reason: text contains embedded Link. "
                                          : "");
        typeGrpBox->hide();
        widGrpBox->hide();
        specialGrpBox->hide();
        return;
    }
    denyPanel->hide();
    filling_ = true;
    if (link_->kind() == 0) link_->setKind(6);
    const uint8_t kind = link_->kind() & ~1u;
    const bool hasId = !link_->targetId().empty();
    const std::u16string special = unicodeCharsToWide(link_->outside());
    typeGrpBox->show();
    if (kind == 2 || kind == 4) {
        linkTypeCBox->setCurrentIndex(kind == 2 ? 0 : 2);
        linkTypeCBox->setEnabled(!hasId);
        changeBtn->setVisible(!linkTypeCBox->isEnabled());
        delLinkBtn->setEnabled(hasId || (kind == 4 && !special.empty()));
        gateSurveyBtn->setVisible(kind == 4 && !special.empty());
        crNewEmptyBtn->hide();
        widGrpBox->show();
        nFocWidEdit->setText(QString::fromStdString(link_->targetId()));
        nFocWidEdit->setEnabled(!hasId);
        showGateChkBox->setVisible(kind == 4);
        showGateChkBox->setChecked(kind == 4 && link_->opensSpecial());
        defaultHelpBtn->setVisible(kind == 2);
        gateHelpBtn->setVisible(kind == 4);
        specialGrpBox->setVisible(kind == 4);
        if (kind == 4) {
            specialGrpBox->setTitle("Gate-Doc opens Special-Doc");
            specialDocEdit->setText(qOf(special));
            specialDocEdit->setReadOnly(link_->targetFileExists());
        }
        setSpecialHelp(kind == 4);
        filling_ = false;
        showTargetState(false);
        return;
    }
    linkTypeCBox->setCurrentIndex(1);
    linkTypeCBox->setEnabled(true);
    changeBtn->hide();
    delLinkBtn->setEnabled(!special.empty());
    gateSurveyBtn->setVisible(!special.empty());
    widGrpBox->hide();
    nFocWidEdit->clear();
    specialGrpBox->show();
    specialGrpBox->setTitle("Special-Doc");
    specialDocEdit->setText(qOf(special));
    specialDocEdit->setReadOnly(false);
    setSpecialHelp(false);
    filling_ = false;
}

void TnFocLinkDlg::setSpecialHelp(bool gate) {
    specialHelpBtn->setHelp("Special-Doc", 63);
    if (!gate) return;
    specialHelpBtn->addHelpBreak();
    specialHelpBtn->addHelpText(124);
}

void TnFocLinkDlg::showTargetState(bool byChange) {
    if (!link_) return;
    const std::string id = nFocWidEdit->text().toStdString();
    const bool valid = isValidDocId(id);
    widGrpBox->setTitle(targetStateCaption());
    copyWidBtn->setVisible(valid);
    if (link_->isGate()) crNewEmptyBtn->setVisible(!valid);
    if (!byChange) return;
    linkTypeCBox->setEnabled(nFocWidEdit->text().isEmpty());
    changeBtn->setVisible(!linkTypeCBox->isEnabled());
    const bool gate = link_->isGate();
    delLinkBtn->setEnabled(!nFocWidEdit->text().isEmpty() || (gate && !specialDocEdit->text().isEmpty()));
    if (gate && valid && docFileThere(id) && !specialDocEdit->isReadOnly()) {
        specialDocEdit->setReadOnly(true);
        withDoc(id, [this](Tfocus& doc) { specialDocEdit->setText(qOf(doc.placeholderTargetText())); });
        gateSurveyBtn->setVisible(!specialDocEdit->text().isEmpty());
    }
}

void TnFocLinkDlg::specialChanged() {
    if (filling_ || !link_) return;
    const bool hasSpecial = !specialDocEdit->text().isEmpty();
    if (link_->isGate())
        delLinkBtn->setEnabled(!nFocWidEdit->text().isEmpty() || hasSpecial);
    else
        delLinkBtn->setEnabled(hasSpecial);
    gateSurveyBtn->setVisible(hasSpecial);
}

void TnFocLinkDlg::fillKeywordsTab() {
    if (!link_) return;
    if (linkDenial() != 0) {
        kwTopBtn->hide();
        kwEdit->clear();
        kwEdit->setReadOnly(true);
        kwEdit->hide();
        kwHelpBtn->hide();
        return;
    }
    const uint8_t kind = link_->kind();
    kwEdit->clear();
    if (kind >= 2 && kind <= 5) {
        kwTopBtn->show();
        QStringList lines;
        const std::string id = nFocWidEdit->text().toStdString();
        if (isValidDocId(id))
            withDoc(id, [&lines](Tfocus& doc) {
                for (int32_t i = 0; i < doc.keywords.count(); ++i)
                    lines << qOf(unicodeCharsToWide(doc.keywords.getText(i)));
            });
        if (lines.isEmpty() && link_->isGate() && ownKeywords_)
            for (int32_t i = 0; i < ownKeywords_->count(); ++i) lines << qOf(unicodeCharsToWide(ownKeywords_->getText(i)));
        kwEdit->setPlainText(lines.join('\n'));
        kwEdit->setReadOnly(true);
        kwEdit->setVisible(kwClicks_ % 2 == 1);
        kwHelpBtn->hide();
        return;
    }
    kwTopBtn->hide();
    if (!ownKeywords_) ownKeywords_ = std::make_unique<TwaList>();
    QStringList lines;
    for (int32_t i = 0; i < ownKeywords_->count(); ++i) lines << qOf(unicodeCharsToWide(ownKeywords_->getText(i)));
    kwEdit->setPlainText(lines.join('\n'));
    kwEdit->setReadOnly(false);
    kwEdit->document()->setModified(false);
    kwEdit->show();
    kwHelpBtn->show();
}

void TnFocLinkDlg::fillReferenceTab() {
    if (!link_) return;
    storeTags();
    authorCtrl_.reset();
    const uint8_t kind = link_->kind();
    const std::string id = nFocWidEdit->text().toStdString();
    docTags_.reset();
    if (isValidDocId(id))
        withDoc(id, [this](Tfocus& doc) {
            if (auto* t = dynamic_cast<const TvxTags*>(doc.docTags.get())) docTags_ = t->clone();
        });
    TvxTags* shown = nullptr;
    if (linkDenial() != 0) {
        authorTopBtn->hide();
        authorBox->hide();
        docTags_ = std::make_unique<TvxTags>();
        authorCtrl_ = std::make_unique<TauthorTagCtrl>(authorBox, docTags_.get());
        authorCtrl_->readOnly = true;
        return;
    }
    if (kind >= 2 && kind <= 5) {
        authorTopBtn->show();
        if (hasTagEntries(docTags_.get())) {
            shown = docTags_.get();
        } else if (link_->isGate()) {
            if (!ownTags_) ownTags_ = std::make_unique<TvxTags>();
            shown = ownTags_.get();
        } else {
            docTags_ = std::make_unique<TvxTags>();
            shown = docTags_.get();
        }
        authorCtrl_ = std::make_unique<TauthorTagCtrl>(authorBox, shown);
        authorCtrl_->readOnly = true;
        authorBox->setVisible(authorClicks_ % 2 == 1);
    } else {
        authorTopBtn->hide();
        if (!ownTags_) ownTags_ = hasTagEntries(docTags_.get()) ? docTags_->clone() : std::make_unique<TvxTags>();
        authorCtrl_ = std::make_unique<TauthorTagCtrl>(authorBox, ownTags_.get());
        authorCtrl_->externalKinds = true;
        authorBox->show();
    }
    if (pageBook->currentIndex() == 2) authorCtrl_->build();
}

void TnFocLinkDlg::storeTags() {
    if (authorCtrl_ && !authorCtrl_->readOnly) authorCtrl_->store();
}

void TnFocLinkDlg::storeKeywords() {
    if (!ownKeywords_ || kwEdit->isReadOnly() || !kwEdit->document()->isModified()) return;
    ownKeywords_->clear();
    for (const QString& line : kwEdit->toPlainText().split('\n'))
        if (!line.trimmed().isEmpty()) ownKeywords_->add(wideToUnicodeChars(uOf(line)));
    kwEdit->document()->setModified(false);
}

void TnFocLinkDlg::kindChosen(int index) {
    if (!link_ || index < 0 || index > 2) return;
    const uint8_t kind = linkKindOfEntry[index];
    if (kind == (link_->kind() & ~1u)) return;
    if (!specialRemembered_) {
        rememberedSpecial_ =
            specialGrpBox->isVisibleTo(this) ? wideToUnicodeChars(specialText()) : link_->outside();
        specialRemembered_ = true;
    }
    storeKeywords();
    storeTags();
    link_->clear();
    link_->setKind(kind);
    if (kind == 4) link_->setTargetIdOnly(newUniqueId());
    if (kind == 4 || kind == 6) link_->setOutside(rememberedSpecial_);
    fillLinkTab();
    fillKeywordsTab();
    fillReferenceTab();
}

void TnFocLinkDlg::deleteLink() {
    if (!link_) return;
    if (!link_->outside().empty()) {
        rememberedSpecial_ = link_->outside();
        specialRemembered_ = true;
    }
    storeKeywords();
    storeTags();
    link_->clear();
    link_->setKind(comboKind());
    fillLinkTab();
    fillKeywordsTab();
    fillReferenceTab();
}

void TnFocLinkDlg::applyLink() {
    // A denied link was never offered for editing: it stays as it is.
    if (!link_ || linkDenial() != 0) return;
    const std::string id = nFocWidEdit->text().toStdString();
    const bool changed = id != initialId_;
    const bool ownWords = ownKeywords_ && ownKeywords_->count() > 0;
    storeTags();
    const bool ownTagsAny = hasTagEntries(ownTags_.get());
    const TUnicodeCharArray special = wideToUnicodeChars(specialText());
    switch (link_->kind() & ~1u) {
        case 2:
            if (isValidDocId(id)) {
                link_->setDocTargetCreating(id, changed, true);
                link_->resolve();
            } else {
                link_->clear();
            }
            return;
        case 4: {
            const bool exists = isValidDocId(id) && docFileThere(id);
            if (!isValidDocId(id) || !(exists || !special.empty() || ownWords || ownTagsAny || !changed)) {
                link_->clear();
                return;
            }
            const bool show = showGateChkBox->isChecked();
            link_->setGateTarget(id, special, !exists && changed);
            if (changed && (ownWords || ownTagsAny) && !exists)
                withDoc(link_->targetId(), [this, ownWords, ownTagsAny](Tfocus& doc) {
                    bool took = false;
                    if (ownWords && doc.keywords.count() == 0) {
                        for (int32_t i = 0; i < ownKeywords_->count(); ++i) doc.keywords.add(ownKeywords_->getText(i));
                        took = true;
                    }
                    if (ownTagsAny && !hasTagEntries(dynamic_cast<const TvxTags*>(doc.docTags.get()))) {
                        doc.docTags = ownTags_->clone();
                        took = true;
                    }
                    if (took) doc.save();
                });
            link_->setOpensSpecial(show);
            link_->resolve();
            return;
        }
        default:
            storeKeywords();
            storeTags();
            if (!special.empty() || (ownKeywords_ && ownKeywords_->count() > 0) || ownTagsAny) {
                link_->setObjPathTarget(special);
                if (ownKeywords_ && ownKeywords_->count() > 0) {
                    TwaList& words = link_->ensureWords();
                    words.clear();
                    for (int32_t i = 0; i < ownKeywords_->count(); ++i) words.add(ownKeywords_->getText(i));
                }
                if (ownTagsAny) link_->setTags(ownTags_->clone());
            } else {
                link_->clear();
            }
    }
}

void TnFocLinkDlg::done(int result) {
    if (!applied_) {
        applied_ = true;
        hide();
        applyLink();
        ownKeywords_.reset();
        authorCtrl_.reset();
        ownTags_.reset();
        docTags_.reset();
    }
    TvxDlg::done(result);
}

void installLinkSettingsDialog() {
    TnFocLink::settingsDialog = [](TnFocLink& link, std::u16string& searchText) {
        TnFocLinkDlg dialog;
        dialog.setLink(&link);
        dialog.showModal();
        searchText = dialog.gateSurveyText();
        return !searchText.empty();
    };
}

}  // namespace trevix

namespace trevix {
namespace {

// The program links the dialog whole, so this runs before main.
const bool linkSettingsDialogInstalled = (installLinkSettingsDialog(), true);

}  // namespace
}  // namespace trevix
