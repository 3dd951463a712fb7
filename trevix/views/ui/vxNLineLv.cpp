#include "trevix/views/ui/vxNLineLv.h"

#include <QContextMenuEvent>
#include <QFontInfo>
#include <QPainter>
#include <QPolygon>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxSimple.h"

namespace trevix {

std::function<std::time_t()> TNLineLvUser1::clock = [] { return std::time(nullptr); };

namespace {

constexpr const char* nLineUpdatingText = "is updating ...";
constexpr int nLineBackupMenuMax = 16;

int nLineFontHeight(const QWidget& w) { return std::max(QFontInfo(w.font()).pixelSize(), 1); }

QString nLineUnicodeText(const TUnicodeCharArray& chars) {
    return QString::fromUtf16(chars.data(), qsizetype(chars.size()));
}

// Ten digits of local time: month, day, hour, minute, second.
std::string nLineBackupName(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    char buf[64];  // wide enough for five ints of any value
    std::snprintf(buf, sizeof buf, "%02d%02d%02d%02d%02d", local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec);
    return buf;
}

}  // namespace

int nLineLabelOffset(int itemCount, int fontHeight) {
    const int digits = itemCount > 0 ? std::max(int(std::ceil(std::log10(double(itemCount)))) + 2, 3) : 3;
    const int w = int(std::lround(0.8 * std::abs(fontHeight)));
    return digits * w;
}

std::string nLineBackupCaption(const std::string& name) {
    if (name.size() < 10) return name;
    return name.substr(0, 2) + "/" + name.substr(2, 2) + " " + name.substr(4, 2) + ":" + name.substr(6, 2) + ":" +
           name.substr(8, 2);
}

// ---- the list ---------------------------------------------------------------------------------

TNLineLv::TNLineLv(QWidget* parent) : TsingleFileLV(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setReadOnly(true);
    showAltText = true;
    setShowColumnHeaders(true);
    const int ppi = screen() ? int(screen()->logicalDotsPerInchY()) : 96;
    minRowHeight = std::max(ppi / 5, 24);
}

TNLineLv::~TNLineLv() {
    // The rows own their links; the base no longer reaches itemDeleted from its destructor.
    for (int i = 0; i < count(); ++i) {
        delete linkOf(item(i));
        item(i)->setData(Qt::UserRole, QVariant::fromValue(quintptr(0)));
    }
    user.reset();
}

TNLink* TNLineLv::linkOf(const Titem* item) {
    return item ? reinterpret_cast<TNLink*>(item->data(Qt::UserRole).value<quintptr>()) : nullptr;
}

int TNLineLv::addLink(const QString& text, std::unique_ptr<TNLink> link) {
    const QString shown = text.isEmpty() ? QString::fromStdString(link->targetId()) : text;
    return addItem(shown, link.release());
}

void TNLineLv::insertLink(int index, const QString& text, std::unique_ptr<TNLink> link) {
    const QString shown = text.isEmpty() ? QString::fromStdString(link->targetId()) : text;
    insertItem(index, shown, link.release());
}

void TNLineLv::itemDeleted(Titem* item) {
    if (!user) return;
    delete linkOf(item);
    item->setData(Qt::UserRole, QVariant::fromValue(quintptr(0)));
}

std::string TNLineLv::libraryRoot() const { return vx ? vx->nLinesDir() : std::string(); }

void TNLineLv::openFile(const std::string& path) {
    if (!user) return;
    if (showColumnHeaders()) {
        setColumnCaption(0, QString::fromLatin1(nLineUpdatingText));
        repaint();
    }
    // A line is shown again from its file even under the same name (a restored backup).
    if (closeFile()) {
        filePath = path;
        if (!path.empty()) loadItems();
    }
    user->afterOpen();
    updateCaption();
}

QString TNLineLv::captionText() const { return QString::fromStdString(extractName(filePath)); }

void TNLineLv::loadItems() {
    if (user) user->loadFromFile();
}

void TNLineLv::saveItems() {
    if (user) user->saveToFile();
}

bool TNLineLv::closeFile() {
    if (!user) return true;
    if (modified && hasFile()) saveItems();
    dropFile();
    return true;
}

QString TNLineLv::itemAltText(const Titem* item) const { return user ? user->itemAltText(item) : QString(); }

void TNLineLv::drawItemImage(Titem* item, QPainter& p) {
    if (user) user->drawItemPicture(item, p, visualItemRect(item).height());
}

void TNLineLv::paintItemBitmap(Titem* item, QPainter& p, int offset) {
    if (user) user->paintItemBitmap(item, p, offset);
}

void TNLineLv::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    if (!user) return;
    Titem* item = nullptr;
    QPoint pos = event->pos();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        item = selectedItem();
        pos = QPoint(1, 1);
    } else {
        item = QListWidget::itemAt(viewport()->mapFrom(this, pos));
    }
    user->contextMenu(item, item && indexOfItem(item) + 1 == count(), pos.x(), pos.y());
}

// ---- the part ---------------------------------------------------------------------------------

TNLineLvUser1::TNLineLvUser1(TNLineLv& list) : TNLineLvUser(list), popup(std::make_unique<TNLineLvPop>(*this)) {
    list.onItemDragOver = [this](QObject* source, TvxLV::Titem* target, bool& accept, TvxLV::TdragState state) {
        accept = state != TvxLV::TdragState::leave && acceptsDrop(source, target);
    };
    list.onItemDrop = [this](QObject* source, TvxLV::Titem* target) {
        if (auto* from = dynamic_cast<TNLineLv*>(source); from && acceptsDrop(source, target)) dropFrom(*from, target);
    };
}

TNLineLvUser1::~TNLineLvUser1() {
    list.onItemDragOver = nullptr;
    list.onItemDrop = nullptr;
}

void TNLineLvUser1::loadFromFile() {
    TNLine line(list.filePath, false);
    line.load();
    list.beginUpdate();
    for (int32_t i = 0; i < line.count(); ++i) list.addLink({}, std::unique_ptr<TNLink>(line.linkAt(i)));
    line.Tobjs::clear();
    list.endUpdate();
    current_ = nullptr;
    renumber(false);
    list.modified = false;
}

void TNLineLvUser1::saveToFile() {
    TNLine line(list.filePath, false);
    for (int i = 0; i < list.count(); ++i) line.add(list.linkAt(i));
    line.save();
    line.Tobjs::clear();
    list.modified = false;
}

QString TNLineLvUser1::itemAltText(const TvxLV::Titem* item) const {
    const TNLink* link = TNLineLv::linkOf(item);
    if (!link) return {};
    if (!link->caption.empty()) return nLineUnicodeText(link->displayCaption());
    return "<" + QString::fromStdString(link->isSubLine() ? link->linkText() : link->targetId()) + ">";
}

void TNLineLvUser1::paintItemBitmap(TvxLV::Titem* item, QPainter& p, int x0) {
    const int fontHeight = nLineFontHeight(list);
    const int w = int(std::lround(0.8 * fontHeight));
    list.paintRowBase(item, p, x0 + nLineLabelOffset(list.count(), fontHeight));
    TNLink* link = TNLineLv::linkOf(item);
    if (!link) return;
    const QFontMetrics fm(list.font());
    auto textAt = [&](int x, const QString& text) { p.drawText(x, 1 + fm.ascent(), text); };
    if (link->state == TNLink::tsMissing)
        textAt(x0, QStringLiteral("b"));
    else if (link->kindGroup() == 2)
        textAt(x0, QStringLiteral("G"));
    textAt(x0 + int(std::lround(w / 0.8)), item->text());
}

void TNLineLvUser1::drawItemPicture(TvxLV::Titem* item, QPainter& p, int rowHeight) {
    if (!current_ || TNLineLv::linkOf(item) != current_) return;
    const QPolygon triangle({QPoint(5, 3), QPoint(11, rowHeight / 2), QPoint(5, rowHeight - 3)});
    p.save();
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    p.drawPolygon(triangle);
    p.restore();
}

void TNLineLvUser1::contextMenu(TvxLV::Titem* item, bool isLast, int x, int y) {
    if (list.filePath.empty()) return;
    popup->clickedItem = item;
    popup->build(isLast);
    if (item) y += int(std::lround(0.6 * nLineFontHeight(list)));
    popup->popUp(&list, x, y);
}

// ---- the current link

void TNLineLvUser1::setCurrent(int index) {
    current_ = nullptr;
    if (list.count() == 0)
        index = -1;
    else if (index >= list.count())
        index = 0;
    if (index >= 0) current_ = list.linkAt(index);
    list.viewport()->update();
    if (currentChanged) currentChanged(list);
}

int TNLineLvUser1::currentIndex() const {
    if (!current_) return -1;
    for (int i = 0; i < list.count(); ++i)
        if (list.linkAt(i) == current_) return i;
    return -1;
}

std::string TNLineLvUser1::currentDocId() const { return current_ ? current_->targetId() : std::string(); }

void TNLineLvUser1::setCurrentByDocId(const std::string& id) {
    int found = -1;
    for (int i = 0; i < list.count() && found < 0; ++i)
        if (list.linkAt(i)->targetId() == id) found = i;
    setCurrent(found);
}

bool TNLineLvUser1::containsDoc(const std::string& id) const {
    for (int i = 0; i < list.count(); ++i)
        if (list.linkAt(i)->targetId() == id) return true;
    return false;
}

std::unique_ptr<TNLinks> TNLineLvUser1::selectedLinks() const {
    auto links = std::make_unique<TNLinks>(false);
    for (int i = 0; i < list.count(); ++i)
        if (list.isSelectedAt(i)) links->add(list.linkAt(i));
    return links;
}

void TNLineLvUser1::renumber(bool refreshAll) {
    for (int i = 0; i < list.count(); ++i) {
        list.setTextAt(i, QString::number(i));
        TNLink* link = list.linkAt(i);
        if (link && (refreshAll || link->caption.empty())) link->resolve();
    }
    list.viewport()->update();
}

void TNLineLvUser1::insertAt(int index, const TNLinks& links, bool renumberAfter) {
    if (!list.filePath.empty() && !fileExists(list.filePath)) createEmptyFile(list.filePath);
    const QString caption = list.captionText();
    list.setColumnCaption(0, caption + "  " + nLineUpdatingText);
    list.repaint();
    list.beginUpdate();
    if (index < 0 || index >= list.count()) {
        for (int32_t i = 0; i < links.count(); ++i) {
            auto copy = links.linkAt(i)->clone();
            copy->setQuantity(false, false);
            list.addLink({}, std::move(copy));
        }
    } else {
        for (int32_t i = links.count() - 1; i >= 0; --i) {
            auto copy = links.linkAt(i)->clone();
            copy->setQuantity(false, false);
            list.insertLink(index, {}, std::move(copy));
        }
    }
    list.endUpdate();
    list.modified = true;
    list.setColumnCaption(0, caption);
    if (renumberAfter) renumber(false);
}

void TNLineLvUser1::insertLinks(const TNLink* beforeLink, const TNLinks& links, bool renumberAfter) {
    int index = -1;
    for (int i = 0; beforeLink && i < list.count() && index < 0; ++i)
        if (list.linkAt(i) == beforeLink) index = i;
    insertAt(index, links, renumberAfter);
}

// ---- commands

void TNLineLvUser1::copySelected() {
    auto links = selectedLinks();
    links->copyToClipboard();
    links->Tobjs::clear();
}

void TNLineLvUser1::cutSelected() {
    copySelected();
    deleteSelected();
}

void TNLineLvUser1::deleteSelected() {
    makeBackup();
    for (int i = 0; i < list.count(); ++i)
        if (list.isSelectedAt(i) && list.linkAt(i) == current_) current_ = nullptr;
    list.deleteSelected();
    renumber(false);
    list.modified = true;
}

void TNLineLvUser1::pasteAt(int index) {
    if (!vx || !vx->clipboard || vx->clipboard->content() == 0) return;
    bool kept = false;
    TNLinks* links = vx->clipboard->nLinksFromContent(kept);
    if (!links) return;
    insertAt(index, *links, true);
    if (!kept) delete links;
}

void TNLineLvUser1::insertDocs(bool viewedOnly, bool below) {
    if (!docsToInsert) return;
    std::unique_ptr<TNLinks> offered = docsToInsert(viewedOnly);
    if (!offered) return;
    TNLinks fresh(false);
    for (int32_t i = 0; i < offered->count(); ++i)
        if (!containsDoc(offered->linkAt(i)->targetId())) fresh.add(offered->linkAt(i));
    if (fresh.count() == 0) {
        if (viewedOnly && vx) vx->frame().msgBox("Viewed doc is already in N-Line.", "Information", 64);
        return;
    }
    if (fresh.count() > 10) makeBackup();
    insertAtClicked(fresh, below);
}

void TNLineLvUser1::insertSubLine(bool below) {
    if (!askSubLine) return;
    std::unique_ptr<TNLink> link = askSubLine();
    if (!link) return;
    TNLinks one(false);
    one.add(link.get());
    insertAtClicked(one, below);
}

void TNLineLvUser1::insertAtClicked(TNLinks& links, bool below) {
    const TNLink* before = (below || !popup->clickedItem) ? nullptr : TNLineLv::linkOf(popup->clickedItem);
    insertLinks(before, links, true);
    links.Tobjs::clear();
}

void TNLineLvUser1::deleteBrokenLinks() {
    renumber(true);
    bool any = false;
    for (int i = 0; i < list.count(); ++i) any = list.linkAt(i)->isMissing(true) || any;
    if (!any) return;
    makeBackup();
    list.beginUpdate();
    for (int i = list.count() - 1; i >= 0; --i)
        if (list.linkAt(i)->state == TNLink::tsMissing) {
            if (list.linkAt(i) == current_) current_ = nullptr;
            list.deleteAt(i);
        }
    list.endUpdate();
    renumber(false);
    list.modified = true;
}

void TNLineLvUser1::goToSelected(bool gate) {
    const int index = list.getSelectedIndex();
    if (index >= 0 && goToLink) goToLink(index, gate);
}

// ---- backups

std::string TNLineLvUser1::backupFolder() const {
    if (!vx || list.filePath.empty()) return {};
    return vx->timeLineDir() + "nl/" + extractBaseName(list.filePath) + "/";
}

void TNLineLvUser1::makeBackup() {
    const std::string folder = backupFolder();
    if (folder.empty() || !forceFolders(folder)) return;
    std::time_t t = clock();
    // Two backups within a second would share a name, and the second would overwrite the first:
    // the later one takes the next free second.
    std::string name = nLineBackupName(t);
    for (int tries = 0; fileExists(folder + name) && tries < 3600; ++tries) name = nLineBackupName(++t);
    TNLine line(folder + name, false);
    for (int i = 0; i < list.count(); ++i) line.add(list.linkAt(i));
    line.save();
    line.Tobjs::clear();
    backups.insert(name);
}

void TNLineLvUser1::refreshBackups() {
    backups.clear();
    if (list.filePath.empty()) return;
    const std::string folder = backupFolder();
    if (folder.empty() || !directoryExists(folder)) return;
    TStringList names;
    listFiles(folder + "*", names);
    for (int32_t i = 0; i < names.count(); ++i) backups.insert(extractName(names.get(i)));
}

std::vector<std::string> TNLineLvUser1::backupMenuNames() const {
    std::vector<std::string> names;
    for (auto it = backups.rbegin(); it != backups.rend() && int(names.size()) < nLineBackupMenuMax; ++it)
        names.push_back(*it);
    return names;
}

void TNLineLvUser1::restoreBackup(int index) {
    if (list.filePath.empty() || index < 0 || index >= int(backups.size())) return;
    const std::string backup = backupFolder() + *std::next(backups.begin(), index);
    if (!fileExists(backup)) return;
    if (list.modified) {
        makeBackup();
        list.modified = false;
    }
    const std::string path = list.filePath;
    list.openFile({});
    copyFile(backup, path);
    list.openFile(path);
}

// ---- dragging

bool TNLineLvUser1::acceptsDrop(QObject* source, TvxLV::Titem* target) const {
    if (list.filePath.empty() || !dynamic_cast<TNLineLv*>(source)) return false;
    return !target || !target->isSelected() || source != &list;
}

void TNLineLvUser1::dropFrom(TNLineLv& source, TvxLV::Titem* target) {
    const std::string currentId = currentDocId();
    TNLineLvUser1* from = source.part();
    if (!from) return;
    int targetIndex = target ? list.indexOfItem(target) : -1;
    list.beginUpdate();
    {
        auto moving = from->selectedLinks();
        insertLinks(TNLineLv::linkOf(target), *moving, false);
        moving->Tobjs::clear();
    }
    // Where the target row ends up once the moved rows are gone from above it.
    if (targetIndex >= 0 && &source == &list) {
        const TNLink* targetLink = TNLineLv::linkOf(target);
        for (int i = 0; i < source.count(); ++i)
            if (source.isSelectedAt(i) && source.linkAt(i) == from->current_) from->current_ = nullptr;
        source.deleteSelected();
        targetIndex = -1;
        for (int i = 0; i < list.count() && targetIndex < 0; ++i)
            if (list.linkAt(i) == targetLink) targetIndex = i;
    } else {
        for (int i = 0; i < source.count(); ++i)
            if (source.isSelectedAt(i) && source.linkAt(i) == from->current_) from->current_ = nullptr;
        source.deleteSelected();
    }
    source.modified = true;
    list.endUpdate();
    if (&source != &list) from->renumber(false);
    renumber(false);
    setCurrentByDocId(currentId);
    list.clearSelection();
    const int shown = (targetIndex >= 0 && targetIndex < list.count()) ? targetIndex : list.count() - 1;
    if (TvxLV::Titem* item = list.itemAt(shown)) {
        item->setSelected(true);
        list.scrollToIndex(shown);
    }
}

// ---- the menu ---------------------------------------------------------------------------------

void TNLineLvPop::addBackupMenu(TvxMenuItem* parent) {
    const std::vector<std::string> names = part.backupMenuNames();
    TvxMenuItem* sub = addItemEnabled(parent, "Restore N-Line backup", 0, themeWhite, !names.empty());
    for (const std::string& name : names) {
        TvxMenuItem* entry = addItem(sub, nLineBackupCaption(name), cmdRestoreBackup, themeWhite);
        entry->data = int32_t(std::distance(part.backups.begin(), part.backups.find(name)));
    }
}

void TNLineLvPop::build(bool isLast) {
    beginShowing();
    endShowing();
    TNLineLv& list = part.list;
    const bool clipLinks = vx && vx->clipboard && vx->clipboard->content() != 0 && vx->clipboard->holdsLinks();
    const TColor back = themeWhite;
    if (clickedItem) {
        const bool any = list.getSelCount() > 0;
        const TNLink* selected = TNLineLv::linkOf(list.selectedItem());
        if (selected && selected->kindGroup() == 2) addItem(nullptr, "Go to Gate-Doc", cmdGoToGate, back);
        addMenuItem(nullptr, "Go to Doc", "F2", cmdGoToDoc, back, any);
        addSeparator(nullptr, back);
        addItemEnabled(nullptr, "Copy", cmdCopy, back, any);
        TvxMenuItem* sub = addItem(nullptr, "Cut, Delete, ...", 0, back);
        addItemEnabled(sub, "Cut", cmdCut, back, any);
        addSeparator(sub, back);
        addItemEnabled(sub, "Delete", cmdDelete, back, any);
        addSeparator(sub, back);
        addItem(sub, "Refresh label display", cmdRefreshLabels, back);
        addItem(sub, "Delete broken links", cmdDeleteBroken, back);
        addSeparator(sub, back);
        addBackupMenu(sub);
        addSeparator(nullptr, back);
        addItemEnabled(nullptr, "Paste above", cmdPasteAbove, back, clipLinks);
        if (isLast) addItemEnabled(nullptr, "Paste below", cmdPasteBelow, back, clipLinks);
        addSeparator(nullptr, back);
        addItem(nullptr, "Insert above / Viewed Doc", cmdInsertViewedAbove, back);
        addItem(nullptr, "Insert above / Subline name", cmdInsertSubAbove, back);
        addItem(nullptr, "Insert above / ...", cmdInsertDocsAbove, back);
        if (isLast) {
            addSeparator(nullptr, back);
            addItem(nullptr, "Insert below / Viewed Doc", cmdInsertViewedBelow, back);
            addItem(nullptr, "Insert below / Subline name", cmdInsertSubBelow, back);
            addItem(nullptr, "Insert below / ...", cmdInsertDocsBelow, back);
        }
        return;
    }
    const bool hasItems = list.count() > 0;
    addItemEnabled(nullptr, "Paste", cmdPasteAbove, back, !list.filePath.empty() && clipLinks);
    addItem(nullptr, "Insert / Viewed Doc", cmdInsertViewedAbove, back);
    addItem(nullptr, "Insert / Subline name", cmdInsertSubAbove, back);
    addItem(nullptr, "Insert ...", cmdInsertDocsAbove, back);
    addSeparator(nullptr, back);
    addItemEnabled(nullptr, "Refresh label display", cmdRefreshLabels, back, hasItems);
    addItemEnabled(nullptr, "Delete broken links", cmdDeleteBroken, back, hasItems);
    addBackupMenu(nullptr);
}

void TNLineLvPop::doCommand(TvxMenuItem* item) {
    if (!item) return;
    const int clickedIndex = clickedItem ? part.list.indexOfItem(clickedItem) : -1;
    switch (item->tag) {
        case cmdGoToGate: part.goToSelected(true); break;
        case cmdGoToDoc: part.goToSelected(false); break;
        case cmdCopy: part.copySelected(); break;
        case cmdCut: part.cutSelected(); break;
        case cmdDelete: part.deleteSelected(); break;
        case cmdRefreshLabels: part.renumber(true); break;
        case cmdDeleteBroken: part.deleteBrokenLinks(); break;
        case cmdPasteAbove: part.pasteAt(clickedIndex); break;
        case cmdPasteBelow: part.pasteAt(-1); break;
        case cmdInsertViewedAbove: part.insertDocs(true, false); break;
        case cmdInsertSubAbove: part.insertSubLine(false); break;
        case cmdInsertDocsAbove: part.insertDocs(false, false); break;
        case cmdInsertViewedBelow: part.insertDocs(true, true); break;
        case cmdInsertSubBelow: part.insertSubLine(true); break;
        case cmdInsertDocsBelow: part.insertDocs(false, true); break;
        case cmdRestoreBackup: part.restoreBackup(item->data); break;
        default: break;
    }
}

}  // namespace trevix
