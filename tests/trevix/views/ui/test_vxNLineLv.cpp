// The N-line list: the current marker, editing through the clipboard, inserting docs with the
// backup rule, the backup menu and restoring, broken links and dragging rows about.
#include <gtest/gtest.h>

#include <QApplication>

#include <filesystem>
#include <memory>
#include <string>

#include "trevix/core/coreTestSupport.h"
#include "trevix/core/vxNLine.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/views/ui/vxNLineLv.h"

namespace trevix {
namespace {

std::string nlId(char c) { return std::string(36, c); }

class TnLineLvTest : public testing::TcoreHome {
protected:
    std::unique_ptr<TNLineLv> lv;
    std::function<std::time_t()> systemClock;
    TNLineLvUser1* part = nullptr;

    void SetUp() override {
        TcoreHome::SetUp();
        startTvx();
        TsingleFileLV::installServices();
        lv = std::make_unique<TNLineLv>();
        lv->user = std::make_unique<TNLineLvUser1>(*lv);
        part = lv->part();
        systemClock = TNLineLvUser1::clock;
        TNLineLvUser1::clock = [] { return std::time_t(1700000000); };
    }
    void TearDown() override {
        TNLineLvUser1::clock = systemClock;
        lv.reset();
        TcoreHome::TearDown();
    }
    std::string linePath(const std::string& name = "walk.nl") const { return vx->nLinesDir() + name; }
    void writeLine(const std::vector<std::string>& lines, const std::string& name = "walk.nl") {
        std::string text;
        for (const auto& l : lines) text += l + "\r\n";
        testing::writeBytes(linePath(name), text);
    }
    void open(const std::vector<std::string>& lines) {
        writeLine(lines);
        lv->openFile(linePath());
    }
    // The target ids (sub-lines as their line text) in list order, joined by blanks.
    std::string rows() const {
        std::string s;
        for (int i = 0; i < lv->count(); ++i) {
            TNLink* l = lv->linkAt(i);
            s += (s.empty() ? "" : " ") + (l->isSubLine() ? l->linkText() : l->targetId().substr(0, 1));
        }
        return s;
    }
    void select(std::initializer_list<int> indexes) {
        lv->clearSelection();
        for (int i : indexes) lv->itemAt(i)->setSelected(true);
    }
    int backupFiles() const {
        const std::string folder = part->backupFolder();
        if (!std::filesystem::exists(folder)) return 0;
        return int(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
    }
    std::unique_ptr<TNLinks> docLinks(int n, char first) {
        auto links = TNLinks::createOwning();
        for (int i = 0; i < n; ++i) links->add(TNLink::createDoc(nlId(char(first + i))));
        return links;
    }
};

TEST_F(TnLineLvTest, LoadsRowsWithNumbersAndLabelsOrIds) {
    open({nlId('A'), nlId('B'), "::sub:inner"});
    ASSERT_EQ(lv->count(), 3);
    EXPECT_EQ(lv->captionText(), "walk.nl");
    EXPECT_EQ(lv->getTextAt(2), "2");
    EXPECT_EQ(lv->itemAltText(lv->itemAt(0)), QString::fromStdString("<" + nlId('A') + ">"));
    EXPECT_FALSE(lv->modified);
}

TEST_F(TnLineLvTest, CurrentMarkerFollowsSetCurrent) {
    open({nlId('A'), nlId('B'), nlId('C')});
    int changes = 0;
    part->currentChanged = [&](TNLineLv&) { ++changes; };
    const struct {
        int set, current;
        std::string id;
    } cases[] = {{1, 1, nlId('B')}, {3, 0, nlId('A')}, {-1, -1, ""}, {2, 2, nlId('C')}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        part->setCurrent(c.set);
        EXPECT_EQ(part->currentIndex(), c.current);
        EXPECT_EQ(part->currentDocId(), c.id);
    }
    EXPECT_EQ(changes, 4);
    part->setCurrentByDocId(nlId('B'));
    EXPECT_EQ(part->currentIndex(), 1);
    part->setCurrentByDocId(nlId('Z'));
    EXPECT_EQ(part->currentIndex(), -1);

    lv->openFile(linePath("empty.nl"));
    part->setCurrent(0);
    EXPECT_EQ(part->currentIndex(), -1);
}

TEST_F(TnLineLvTest, LabelOffsetLeavesRoomForTheRowNumbers) {
    const int h = 15, w = 12;  // w = round(0.8 * 15)
    const struct {
        int count, digits;
    } cases[] = {{0, 3}, {1, 3}, {5, 3}, {10, 3}, {11, 4}, {150, 5}};
    for (const auto& c : cases) EXPECT_EQ(nLineLabelOffset(c.count, h), c.digits * w) << c.count;
    EXPECT_EQ(nLineBackupCaption("0102030405"), "01/02 03:04:05");
}

TEST_F(TnLineLvTest, CopyCutAndPasteKeepTheOrderAndSaveOnClose) {
    open({nlId('A'), nlId('B'), nlId('C'), nlId('D')});
    select({1, 3});
    part->copySelected();
    part->pasteAt(0);
    EXPECT_EQ(rows(), "B D A B C D");
    EXPECT_EQ(lv->getTextAt(5), "5");
    EXPECT_TRUE(lv->modified);
    select({2});
    part->cutSelected();
    EXPECT_EQ(rows(), "B D B C D");
    part->pasteAt(-1);
    EXPECT_EQ(rows(), "B D B C D A");
    // Closing saves a modified line without a question.
    lv->closeFile();
    std::string text;
    ASSERT_TRUE(readFileText(linePath(), text));
    EXPECT_EQ(text, nlId('B') + "\r\n" + nlId('D') + "\r\n" + nlId('B') + "\r\n" + nlId('C') + "\r\n" + nlId('D') +
                        "\r\n" + nlId('A') + "\r\n");
}

TEST_F(TnLineLvTest, InsertingMoreThanTenDocsBacksUpFirst) {
    open({nlId('A')});
    int batch = 10;
    part->docsToInsert = [&](bool) { return docLinks(batch, 'a'); };
    part->insertDocs(false, true);
    EXPECT_EQ(lv->count(), 11);
    EXPECT_EQ(backupFiles(), 0);
    // Eleven docs, of which those already in the line do not count.
    batch = 21;
    part->insertDocs(false, true);
    EXPECT_EQ(lv->count(), 22);
    EXPECT_EQ(backupFiles(), 1);
    TNLine backup(part->backupFolder() + *part->backups.begin(), true);
    backup.load();
    EXPECT_EQ(backup.count(), 11);  // the line as it was before the insertion
}

TEST_F(TnLineLvTest, InsertingTheViewedDocTwiceChangesNothing) {
    open({nlId('A'), nlId('B')});
    part->docsToInsert = [&](bool viewedOnly) {
        EXPECT_TRUE(viewedOnly);
        return docLinks(1, 'B');
    };
    part->insertDocs(true, false);
    EXPECT_EQ(rows(), "A B");
    EXPECT_FALSE(lv->modified);
    ASSERT_FALSE(frame.boxes.empty());
    EXPECT_EQ(frame.boxes.back().text, "Viewed doc is already in N-Line.");

    // Above the clicked row, or at the end for "below"; a sub-line the same way.
    part->docsToInsert = [&](bool) { return docLinks(1, 'C'); };
    part->popup->clickedItem = lv->itemAt(1);
    part->insertDocs(true, false);
    EXPECT_EQ(rows(), "A C B");
    part->askSubLine = [] { return TNLink::createSub("inner.nl"); };
    part->insertSubLine(true);
    EXPECT_EQ(rows(), "A C B ::sub:inner");
    part->askSubLine = [] { return std::unique_ptr<TNLink>(); };
    part->insertSubLine(false);
    EXPECT_EQ(lv->count(), 4);
}

TEST_F(TnLineLvTest, BackupMenuOffersTheSixteenNewest) {
    open({nlId('A')});
    const std::string folder = part->backupFolder();
    for (int day = 1; day <= 20; ++day) {
        char name[16];
        std::snprintf(name, sizeof name, "03%02d120000", day);
        testing::writeBytes(folder + name, nlId('A') + "\r\n");
    }
    part->refreshBackups();
    const std::vector<std::string> names = part->backupMenuNames();
    ASSERT_EQ(names.size(), 16u);
    EXPECT_EQ(names.front(), "0320120000");
    EXPECT_EQ(names.back(), "0305120000");

    part->popup->clickedItem = nullptr;
    part->popup->build(false);
    TvxMenuItem* restore = nullptr;
    for (const auto& it : part->popup->menu()->items)
        if (it->caption == "Restore N-Line backup") restore = it.get();
    ASSERT_NE(restore, nullptr);
    ASSERT_EQ(restore->count(), 16);
    EXPECT_EQ(restore->item(0)->caption, "03/20 12:00:00");
    EXPECT_EQ(restore->item(0)->data, 19);  // its place among all backups
}

TEST_F(TnLineLvTest, RestoringAModifiedLineBacksItUpFirst) {
    open({nlId('A'), nlId('B'), nlId('C')});
    select({0});
    part->deleteSelected();  // backs up "A B C"
    ASSERT_EQ(part->backups.size(), 1u);
    EXPECT_EQ(rows(), "B C");
    EXPECT_TRUE(lv->modified);
    // Within the same second: the second backup must not overwrite the first.
    part->restoreBackup(0);
    EXPECT_EQ(rows(), "A B C");
    EXPECT_FALSE(lv->modified);
    ASSERT_EQ(part->backups.size(), 2u);
    TNLine second(part->backupFolder() + *part->backups.rbegin(), true);
    second.load();
    EXPECT_EQ(second.count(), 2);  // the modified "B C"
    std::string text;
    ASSERT_TRUE(readFileText(linePath(), text));
    EXPECT_EQ(text.substr(0, 36), nlId('A'));
    part->restoreBackup(7);  // no such backup
    EXPECT_EQ(rows(), "A B C");
}

TEST_F(TnLineLvTest, DeletingBrokenLinksKeepsThoseThatExist) {
    writeLine({nlId('X')}, "inner.nl");
    open({nlId('A'), "::sub:inner", nlId('B'), "::sub:gone"});
    part->setCurrent(1);
    part->deleteBrokenLinks();
    EXPECT_EQ(rows(), "::sub:inner");
    EXPECT_EQ(part->currentIndex(), 0);
    EXPECT_EQ(backupFiles(), 1);
    EXPECT_TRUE(lv->modified);
    // Nothing broken: no backup, nothing changed.
    lv->modified = false;
    part->deleteBrokenLinks();
    EXPECT_EQ(backupFiles(), 1);
    EXPECT_FALSE(lv->modified);
}

TEST_F(TnLineLvTest, DraggingMovesTheSelectedLinks) {
    open({nlId('A'), nlId('B'), nlId('C'), nlId('D')});
    part->setCurrent(2);  // C
    select({0, 1});
    EXPECT_FALSE(part->acceptsDrop(lv.get(), lv->itemAt(1)));  // onto its own selection
    EXPECT_FALSE(part->acceptsDrop(nullptr, lv->itemAt(3)));
    ASSERT_TRUE(part->acceptsDrop(lv.get(), lv->itemAt(3)));
    part->dropFrom(*lv, lv->itemAt(3));
    EXPECT_EQ(rows(), "C A B D");
    EXPECT_EQ(part->currentDocId(), nlId('C'));
    EXPECT_EQ(lv->getSelectedIndex(), 3);
    EXPECT_EQ(lv->getTextAt(3), "3");

    // Into another N-line list: taken out of the source.
    TNLineLv other;
    other.user = std::make_unique<TNLineLvUser1>(other);
    writeLine({nlId('Z')}, "other.nl");
    other.openFile(linePath("other.nl"));
    select({0});
    ASSERT_TRUE(other.part()->acceptsDrop(lv.get(), nullptr));
    other.part()->dropFrom(*lv, nullptr);
    EXPECT_EQ(rows(), "A B D");
    EXPECT_EQ(other.count(), 2);
    EXPECT_EQ(other.linkAt(1)->targetId(), nlId('C'));
    EXPECT_TRUE(lv->modified);
    EXPECT_EQ(part->currentIndex(), -1);
}

}  // namespace
}  // namespace trevix
