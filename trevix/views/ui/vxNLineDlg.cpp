#include "trevix/views/ui/vxNLineDlg.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFrame>
#include <QInputDialog>
#include <QKeyEvent>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "trevix/core/vxTvx.h"
#include "trevix/foundation/stringList.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/model/vxDocWindows.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxWindowSlots.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/views/ui/vxNLineLv.h"

namespace trevix {

namespace {

std::vector<TNLineDlg*>& nLineDialogs() {
    static std::vector<TNLineDlg*> dialogs;
    return dialogs;
}

// The plain chooser of an N-line file in the N-line folder.
bool nLineChooseDefault(TNLineDlg& owner, std::string& name) {
    if (!vx) return false;
    QDialog dlg(&owner);
    dlg.setWindowTitle(QStringLiteral("N-Lines"));
    auto* layout = new QVBoxLayout(&dlg);
    auto* names = new QListWidget(&dlg);
    TStringList files;
    listFiles(vx->nLinesDir() + "*.nl", files);
    for (int32_t i = 0; i < files.count(); ++i) names->addItem(QString::fromStdString(extractName(files.get(i))));
    names->sortItems();
    const auto found = names->findItems(QString::fromStdString(owner.nLineName), Qt::MatchFixedString);
    if (!found.isEmpty()) names->setCurrentItem(found.front());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    QObject::connect(names, &QListWidget::itemDoubleClicked, &dlg, &QDialog::accept);
    layout->addWidget(names);
    layout->addWidget(buttons);
    if (dlg.exec() != QDialog::Accepted || !names->currentItem()) return false;
    name = names->currentItem()->text().toStdString();
    TNLineDlg::lineAboutToBeUsed(&owner, name);
    return true;
}

}  // namespace

TNLineDlg::Tservices& TNLineDlg::services() {
    static Tservices s = [] {
        Tservices d;
        d.followLink = [](TfocWindow* view, TNLink& link, bool) {
            TvxWindows* w = TvxWindows::current();
            return w && view && docOpenCode(w->showDocById(link.targetId(), view, true)) == 0;
        };
        d.showDoc = [](TfocWindow* view, const std::string& path) {
            if (TvxWindows* w = TvxWindows::current(); w && view) w->showDoc(path, view, false);
        };
        d.shownDocId = [](TfocWindow* view) {
            Tfocus* doc = view ? view->masterDoc() : nullptr;
            return doc ? doc->id : std::string();
        };
        d.chooseNLine = nLineChooseDefault;
        d.askName = [](QWidget* owner, const std::string& caption, std::string& name) {
            bool ok = false;
            const QString text = QInputDialog::getText(owner, QString::fromStdString(caption), QStringLiteral("Name"),
                                                       QLineEdit::Normal, QString::fromStdString(name), &ok);
            if (ok) name = text.trimmed().toStdString();
            return ok && !name.empty();
        };
        d.chooseDocs = [](QWidget* owner, TfocWindow*, std::vector<std::string>& files) {
            const QStringList chosen =
                QFileDialog::getOpenFileNames(owner, QStringLiteral("Insert docs into N-Line"),
                                              QString::fromStdString(vx ? vx->libFocsDir() : std::string()),
                                              QStringLiteral("Docs (*.fc)"));
            for (const QString& f : chosen) files.push_back(f.toStdString());
            return !files.empty();
        };
        return d;
    }();
    return s;
}

const std::vector<TNLineDlg*>& TNLineDlg::openDialogs() { return nLineDialogs(); }

TNLineDlg::TNLineDlg(QWidget* parent) : TvxDlg(parent) {
    setWindowTitle(QStringLiteral("Navigation-Line"));
    resize(477, 409);
    panel_ = new QFrame(this);
    panel_->setGeometry(0, 0, width(), 36);
    auto button = [this](int x, int w, const QString& caption) {
        auto* b = new TvxSpacedBtn(panel_);
        b->setGeometry(x, 4, w, 26);
        b->setText(caption);
        return b;
    };
    rootBtn = button(5, 53, QStringLiteral("Root"));
    prePosBtn = button(67, 30, {});
    nextPosBtn = button(108, 30, {});
    superBtn = button(152, 185, QStringLiteral("Super: "));
    nLinesBtn = button(350, 75, QStringLiteral("N-Lines"));
    helpBtn = new TvxHelpBtn(panel_);
    helpBtn->setGeometry(436, 4, 25, 26);
    superBtn->hide();
    lv = new TNLineLv(this);
    lv->user = std::make_unique<TNLineLvUser1>(*lv);
    lv->setGeometry(0, 36, width(), height() - 36);
    startTimer.setSingleShot(true);
    startTimer.setInterval(10);
    connect(&startTimer, &QTimer::timeout, this, [this] { openByName(nLineName, linkIndex, true, true); });
    connect(rootBtn, &QAbstractButton::clicked, this, [this] { goRoot(); });
    connect(prePosBtn, &QAbstractButton::clicked, this, [this] { goPrevious(); });
    connect(nextPosBtn, &QAbstractButton::clicked, this, [this] { goNext(); });
    connect(superBtn, &QAbstractButton::clicked, this, [this] { goSuper(); });
    connect(nLinesBtn, &QAbstractButton::clicked, this, [this] { chooseNLine(); });
    nLineDialogs().push_back(this);
}

TNLineDlg::~TNLineDlg() {
    auto& all = nLineDialogs();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

TNLineLvUser1* TNLineDlg::part() const { return lv->part(); }

void TNLineDlg::open(TfocWindow* v, const TNLine& nLine, const std::vector<std::string>& recentIds,
                     const std::string& shownId) {
    view = v;
    history.assign(recentIds.size() > 4 ? recentIds.end() - 4 : recentIds.begin(), recentIds.end());
    if (!shownId.empty()) history.push_back(shownId);
    historyCursor = int(history.size()) - 1;
    prePosBtn->setGlyphFromResource(25381, 1);
    nextPosBtn->setGlyphFromResource(25380, 1);
    helpBtn->setHelpTitle(windowTitle());
    helpBtn->clearHelpText();
    helpBtn->addHelpText(100);
    TNLineLvUser1* p = part();
    p->askSubLine = [this]() -> std::unique_ptr<TNLink> {
        std::string name;
        if (!services().askName || !services().askName(this, "N subline", name)) return nullptr;
        if (!hasFileExt(name, ".nl")) name += ".nl";
        // A name is a file of the N-line folder, never a path out of it.
        if (!isBareFileName(name) || nameLeavesFolder(name)) return nullptr;
        return TNLink::createSub(name);
    };
    p->docsToInsert = [this](bool viewedOnly) { return docsToInsert(viewedOnly); };
    p->goToLink = [this](int index, bool gate) { goToLink(index, gate); };
    p->currentChanged = [this](TNLineLv&) { currentChanged(); };
    showNLine(nLine, false, false);
}

void TNLineDlg::showNLine(const TNLine& nLine, bool keepSuper, bool load) {
    nLineName = nLine.path.empty() ? std::string() : extractName(nLine.path);
    lv->setColumnCaption(0, QString::fromStdString(nLineName));
    linkIndex = nLine.selectedIndex;
    TNLineLvUser1* p = part();
    if (!keepSuper) p->superLines.items = nLine.infos.items;
    superBtn->setVisible(!p->superLines.items.empty());
    if (!p->superLines.items.empty())
        superBtn->setText(QString::fromStdString("Super: " + p->superLines.items.back().name));
    if (!load) return;
    lv->openFile(nLinePath());
    lv->clearSelection();
    p->setCurrent(linkIndex);
    const int shown = std::clamp(p->currentIndex(), 0, std::max(lv->count() - 1, 0));
    if (TvxLV::Titem* item = lv->itemAt(shown); item && p->currentIndex() >= 0) {
        item->setSelected(true);
        lv->scrollToIndex(shown);
    }
}

void TNLineDlg::openByName(const std::string& name, int index, bool keepSuper, bool load) {
    TNLine line(name.empty() || !vx ? std::string() : vx->nLinesDir() + name, true);
    line.selectedIndex = index;
    showNLine(line, keepSuper, load);
}

std::string TNLineDlg::nLinePath() const { return nLineName.empty() || !vx ? std::string() : vx->nLinesDir() + nLineName; }

std::string TNLineDlg::rootNLineName() const {
    const auto& stack = part()->superLines.items;
    return stack.empty() ? nLineName : stack.front().name;
}

bool TNLineDlg::goToLink(int index, bool gate) {
    TNLineLvUser1* p = part();
    p->setCurrent(index);
    const int current = p->currentIndex();
    if (current < 0) return false;
    lv->clearSelection();
    lv->itemAt(current)->setSelected(true);
    lv->scrollToIndex(current);
    TNLink* link = lv->linkAt(current);
    if (!link->leadsToNLine(false)) {
        const bool ok = services().followLink && services().followLink(view, *link, gate);
        if ((ok && link->kindGroup() == 0) || (!ok && link->kindGroup() != 0)) {
            link->resolve();
            lv->viewport()->update();
        }
        return ok;
    }
    if (link->isMissing(true)) return false;
    p->superLines.add(nLineName, current);
    openByName(link->subLineName(), -1, true, true);
    return true;
}

void TNLineDlg::goPrevious() { goToLink(part()->currentIndex() - 1, false); }

void TNLineDlg::goNext() { goToLink(part()->currentIndex() + 1, false); }

void TNLineDlg::goSuper() {
    auto& stack = part()->superLines.items;
    if (stack.empty()) return;
    const TNLineInfo entry = stack.back();
    stack.pop_back();
    openByName(entry.name, entry.position, true, true);
    if (lv->isVisible()) lv->setFocus();
}

void TNLineDlg::goRoot() {
    if (historyCursor < 0 || historyCursor >= int(history.size())) return;
    const std::string path = vx ? vx->findDocFile(history[size_t(historyCursor)]) : std::string();
    if (services().showDoc) services().showDoc(view, path);
    historyCursor = historyCursor > 0 ? historyCursor - 1 : int(history.size()) - 1;
}

void TNLineDlg::chooseNLine() {
    std::string chosen;
    if (services().chooseNLine && services().chooseNLine(*this, chosen))
        openByName(chosen);
    else if (!nLineName.empty() && !fileExists(nLinePath()))
        openByName({});
    update();
}

void TNLineDlg::currentChanged() {
    const int current = part()->currentIndex();
    linkIndex = current;
    prePosBtn->setEnabled(current >= 0);
    nextPosBtn->setEnabled(!(current >= 0 && current == lv->count() - 1 && !superBtn->isHidden()));
}

std::unique_ptr<TNLinks> TNLineDlg::docsToInsert(bool viewedOnly) {
    if (viewedOnly) {
        const std::string id = services().shownDocId ? services().shownDocId(view) : std::string();
        if (id.empty()) return nullptr;
        auto links = TNLinks::createOwning();
        links->add(TNLink::createDoc(id));
        return links;
    }
    std::vector<std::string> files;
    if (!services().chooseDocs || !services().chooseDocs(this, view, files)) return nullptr;
    auto links = TNLinks::createOwning();
    for (const std::string& f : files) links->add(TNLink::createDoc(extractBaseName(f)));
    return links;
}

// ---- the other open dialogs

void TNLineDlg::lineAboutToBeUsed(TNLineDlg* asking, const std::string& name) {
    TNLineDlg* showing = nullptr;
    if (asking && asking->nLineName == name)
        showing = asking;
    else
        for (TNLineDlg* d : nLineDialogs())
            if (d != asking && d->nLineName == name) {
                showing = d;
                break;
            }
    if (showing && showing->lv->modified && showing->lv->hasFile()) showing->lv->saveItems();
}

void TNLineDlg::lineRenamed(const std::string& oldName, const std::string& newName) {
    const std::vector<TNLineDlg*> all = nLineDialogs();
    for (TNLineDlg* d : all)
        if (d->nLineName == oldName) d->openByName(newName);
}

void TNLineDlg::lineDeleted(const std::string& name) {
    const std::vector<TNLineDlg*> all = nLineDialogs();
    for (TNLineDlg* d : all)
        if (d->nLineName == name) d->openByName({});
}

// ---- events

void TNLineDlg::keyPressEvent(QKeyEvent* event) {
    const bool plain = (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
    if (plain && (event->key() == Qt::Key_R || event->key() == Qt::Key_F2)) {
        keyPressed_ = true;
        event->accept();
        return;
    }
    TvxDlg::keyPressEvent(event);
}

void TNLineDlg::keyReleaseEvent(QKeyEvent* event) {
    const bool plain = (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
    if (plain && (event->key() == Qt::Key_R || event->key() == Qt::Key_F2)) {
        event->accept();
        if (!keyPressed_ || event->isAutoRepeat()) return;
        keyPressed_ = false;
        if (event->key() == Qt::Key_R) {
            if (!superBtn->isHidden()) goSuper();
        } else {
            part()->goToSelected(false);
        }
        return;
    }
    TvxDlg::keyReleaseEvent(event);
}

void TNLineDlg::showEvent(QShowEvent* event) {
    TvxDlg::showEvent(event);
    closed_ = false;
    startTimer.start();
}

void TNLineDlg::resizeEvent(QResizeEvent* event) {
    TvxDlg::resizeEvent(event);
    panel_->setGeometry(0, 0, width(), 36);
    lv->setGeometry(0, 36, width(), std::max(height() - 36, 0));
    if (width() > 300) layoutButtons();
}

void TNLineDlg::layoutButtons() {
    const int h = nLinesBtn->height();
    const int right = std::min(width(), panel_->geometry().right() + 1);
    helpBtn->move(right - 10 - helpBtn->width(), helpBtn->y());
    nLinesBtn->move(helpBtn->x() - 10 - nLinesBtn->width(), nLinesBtn->y());
    superBtn->resize(std::max(nLinesBtn->x() - 10 - superBtn->x(), 30), superBtn->height());
    (void)h;
}

void TNLineDlg::finishClosing() {
    if (closed_) return;
    closed_ = true;
    linkIndex = part()->currentIndex();
    lv->closeFile();
}

void TNLineDlg::closeEvent(QCloseEvent* event) {
    finishClosing();
    TvxDlg::closeEvent(event);
}

void TNLineDlg::done(int result) {
    finishClosing();
    TvxDlg::done(result);
}

}  // namespace trevix
