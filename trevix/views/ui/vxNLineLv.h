// The list of one N-line file: one row per link, the current link marked, and the editing the
// N-line dialog offers through the list's menu (cut, copy, paste, delete, inserting docs or a
// sub-line, dropping broken links, dragging links about) with time-stamped backups of the line.
#pragma once

#include <QString>
#include <ctime>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "trevix/core/vxNLine.h"
#include "trevix/uikit/ui/vxPop.h"
#include "trevix/uikit/ui/vxSingleFileLV.h"

namespace trevix {

class TNLineLv;
class TNLineLvUser1;

// The behaviour base: every operation does nothing, an index is -1 and a text empty.
class TNLineLvUser {
public:
    explicit TNLineLvUser(TNLineLv& list) : list(list) {}
    virtual ~TNLineLvUser() = default;
    TNLineLvUser(const TNLineLvUser&) = delete;
    TNLineLvUser& operator=(const TNLineLvUser&) = delete;

    TNLineLv& list;

    virtual void loadFromFile() {}
    virtual void saveToFile() {}
    virtual void drawItemPicture(TvxLV::Titem* item, QPainter& p, int rowHeight) { (void)item, (void)p, (void)rowHeight; }
    virtual void paintItemBitmap(TvxLV::Titem* item, QPainter& p, int x0) { (void)item, (void)p, (void)x0; }
    virtual QString itemAltText(const TvxLV::Titem* item) const {
        (void)item;
        return {};
    }
    virtual void afterOpen() {}
    virtual int currentIndex() const { return -1; }
    virtual void contextMenu(TvxLV::Titem* item, bool isLast, int x, int y) { (void)item, (void)isLast, (void)x, (void)y; }
};

// The menu of the list: the item menu over a row, the list menu over empty space.
class TNLineLvPop : public TvxPop {
public:
    explicit TNLineLvPop(TNLineLvUser1& part) : part(part) {}
    TNLineLvUser1& part;
    // The row under the pointer when the menu opened; nullptr over empty space.
    TvxLV::Titem* clickedItem = nullptr;

    // Fills the menu for the clicked item (or the list menu when there is none).
    void build(bool isLast);

    static constexpr int32_t cmdGoToGate = 556, cmdGoToDoc = 480, cmdCopy = 270, cmdCut = 269, cmdDelete = 272,
                             cmdRefreshLabels = 555, cmdDeleteBroken = 479, cmdPasteAbove = 475, cmdPasteBelow = 476,
                             cmdInsertViewedAbove = 551, cmdInsertSubAbove = 682, cmdInsertDocsAbove = 477,
                             cmdInsertViewedBelow = 552, cmdInsertSubBelow = 683, cmdInsertDocsBelow = 478,
                             cmdRestoreBackup = 761;

protected:
    void doCommand(TvxMenuItem* item) override;

private:
    void addBackupMenu(TvxMenuItem* parent);
};

class TNLineLvUser1 : public TNLineLvUser {
public:
    explicit TNLineLvUser1(TNLineLv& list);
    ~TNLineLvUser1() override;

    std::unique_ptr<TNLineLvPop> popup;
    // Asked for a new sub-line link (the dialog asks for its name); nullptr when cancelled.
    std::function<std::unique_ptr<TNLink>()> askSubLine;
    // The links to insert: the viewed doc only, or docs the user chooses; nullptr for none.
    std::function<std::unique_ptr<TNLinks>(bool viewedOnly)> docsToInsert;
    // Follows the link at an index (gate: to its gate doc).
    std::function<void(int index, bool gate)> goToLink;
    std::function<void(TNLineLv&)> currentChanged;
    // The N-lines above the shown one that the user descended from, the top last.
    TNLineInfos superLines;
    // The backup names of the shown N-line (MMDDhhmmss), sorted.
    std::set<std::string> backups;

    void loadFromFile() override;
    void saveToFile() override;
    void drawItemPicture(TvxLV::Titem* item, QPainter& p, int rowHeight) override;
    void paintItemBitmap(TvxLV::Titem* item, QPainter& p, int x0) override;
    QString itemAltText(const TvxLV::Titem* item) const override;
    void afterOpen() override { refreshBackups(); }
    void contextMenu(TvxLV::Titem* item, bool isLast, int x, int y) override;

    // Marks the link at index current; one past the end marks the first, -1 none.
    void setCurrent(int index);
    int currentIndex() const override;
    std::string currentDocId() const;
    void setCurrentByDocId(const std::string& id);
    bool containsDoc(const std::string& id) const;
    // The selected rows' links in list order; the list keeps them.
    std::unique_ptr<TNLinks> selectedLinks() const;
    // Row numbers as the item texts; labels looked up again where empty, or everywhere.
    void renumber(bool refreshAll);
    // Clones of the links, without quantities, before the row of beforeLink (appended for none).
    void insertLinks(const TNLink* beforeLink, const TNLinks& links, bool renumberAfter);

    void copySelected();
    void cutSelected();
    void deleteSelected();
    void pasteAt(int index);
    void insertDocs(bool viewedOnly, bool below);
    void insertSubLine(bool below);
    void deleteBrokenLinks();
    void goToSelected(bool gate);

    void makeBackup();
    void restoreBackup(int index);
    void refreshBackups();
    // The backups of this line: the time-line folder's "nl/<line name>/".
    std::string backupFolder() const;
    // The backup names the menu offers: the 16 newest, newest first.
    std::vector<std::string> backupMenuNames() const;

    // Drags: from an N-line list onto another list, empty space or an unselected row.
    bool acceptsDrop(QObject* source, TvxLV::Titem* target) const;
    void dropFrom(TNLineLv& source, TvxLV::Titem* target);

    // The clock of the backup names; the system's time unless a test sets another.
    static std::function<std::time_t()> clock;

private:
    void insertAt(int index, const TNLinks& links, bool renumberAfter);
    // Clones of the links above the clicked row, or at the end for below or no clicked row; the
    // links list lets its links go without freeing them.
    void insertAtClicked(TNLinks& links, bool below);
    TNLink* current_ = nullptr;
};

class TNLineLv : public TsingleFileLV {
public:
    explicit TNLineLv(QWidget* parent = nullptr);
    ~TNLineLv() override;

    std::unique_ptr<TNLineLvUser> user;
    // The part, when it is the N-line behaviour.
    TNLineLvUser1* part() const { return dynamic_cast<TNLineLvUser1*>(user.get()); }

    static TNLink* linkOf(const Titem* item);
    TNLink* linkAt(int index) const { return linkOf(itemAt(index)); }
    // An empty text becomes the link's target id; the row owns the link from here on.
    int addLink(const QString& text, std::unique_ptr<TNLink> link);
    void insertLink(int index, const QString& text, std::unique_ptr<TNLink> link);

    std::string libraryRoot() const override;
    void openFile(const std::string& path) override;
    QString captionText() const override;
    void loadItems() override;
    void saveItems() override;
    // Saves a modified line without asking.
    bool closeFile() override;
    QString itemAltText(const Titem* item) const override;

    // The base painting of a row, the label starting at offset.
    void paintRowBase(Titem* item, QPainter& p, int offset) { TvxLV::paintItemBitmap(item, p, offset); }

protected:
    void itemDeleted(Titem* item) override;
    void drawItemImage(Titem* item, QPainter& p) override;
    void paintItemBitmap(Titem* item, QPainter& p, int offset) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

// Where a row's label starts, counted from the picture square: room for the row number and a
// "b" or "G" before it.
int nLineLabelOffset(int itemCount, int fontHeight);
// The menu caption of a backup name: "MMDDhhmmss" as "MM/DD hh:mm:ss".
std::string nLineBackupCaption(const std::string& name);

}  // namespace trevix
