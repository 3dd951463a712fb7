#include "coreTestSupport.h"

#include "trevix/core/vxFocRows.h"
#include "trevix/foundation/vxExceptions.h"
#include "resourceLimits.h"

namespace trevix::testing {

namespace {

std::string idOf(int n) {
    std::string id = std::to_string(n);
    return std::string(36 - id.size(), '0') + id;
}

TUnicodeCharArray units(const std::string& s) { return TUnicodeCharArray(s.begin(), s.end()); }

TfocRowInfo info(int n, int32_t domain = 1, bool gate = false, bool linked = true) {
    TfocRowInfo r;
    r.id = idOf(n);
    r.title = units("Doc " + std::to_string(n));
    r.domain = domain;
    r.gate = gate;
    r.hasLinkAccess = linked;
    return r;
}

}  // namespace

class TfocRowsTest : public TcoreHome {
protected:
    std::string path() const { return (root / "fcs.vx").string(); }
    std::unique_ptr<TfocRowsFile> create() {
        auto f = std::make_unique<TfocRowsFile>(TvxFileOpen::createFile, path());
        f->openIndex(true);
        return f;
    }
    std::unique_ptr<TfocRowsFile> reopen() {
        auto f = std::make_unique<TfocRowsFile>(TvxFileOpen::openReadWrite, path());
        f->openIndex(false);
        return f;
    }
    // The slots in walk order.
    std::vector<int32_t> walk(TfocRowsFile& f, uint8_t mode, int32_t domain = -1) {
        std::vector<int32_t> slots;
        f.startWalk(mode, domain);
        for (bool more = f.current >= 0; more; more = f.walkNext()) slots.push_back(f.current);
        return slots;
    }
};

TEST_F(TfocRowsTest, NewIndexAndFirstRowHaveTheirSizesAndLinks) {
    auto f = create();
    EXPECT_EQ(f->size(), 560);
    EXPECT_EQ(f->domainDocCount(1), 0);
    EXPECT_EQ(f->domainDocCount(TfocRowsFile::helpDomain), 0);
    EXPECT_EQ(f->addRow(info(1)), 0);
    EXPECT_EQ(f->size(), 725);
    f->seekTo(560 + 153);
    int32_t older = 0, newer = 0, free = 0;
    f->readFields(older, newer, free);
    EXPECT_EQ(older, -1);
    EXPECT_EQ(newer, -1);
    EXPECT_EQ(free, -2);
    auto row = f->readRow(0);
    EXPECT_EQ(row->id, idOf(1));
    EXPECT_EQ(row->title.size(), 100u);
}

TEST_F(TfocRowsTest, TitlesAreStoredInOneOfTwoFittedForms) {
    auto f = create();
    TfocRowInfo latin = info(1);
    latin.title = TUnicodeCharArray(120, u'\u00E9');
    f->addRow(latin);
    TfocRowInfo wide = info(2);
    wide.title = units("ab");
    wide.title.push_back(u'\u20AC');
    f->addRow(wide);
    auto a = f->readRow(0);
    EXPECT_EQ(a->title, TUnicodeCharArray(100, u'\u00E9'));
    auto b = f->readRow(1);
    ASSERT_EQ(b->title.size(), 50u);
    EXPECT_EQ(b->title[2], u'\u20AC');
    EXPECT_EQ(b->title[3], u' ');
}

TEST_F(TfocRowsTest, RecencyChainFreeSlotsAndCounters) {
    auto f = create();
    for (int n = 0; n < 3; ++n) f->addRow(info(n, 1, n == 1, n != 2));
    EXPECT_EQ(walk(*f, 0), (std::vector<int32_t>{2, 1, 0}));
    f->touchRow(0);
    EXPECT_EQ(walk(*f, 0), (std::vector<int32_t>{0, 2, 1}));
    EXPECT_EQ(f->gateCount, 1);
    EXPECT_EQ(f->linklessCount, 1);

    f->deleteRow(0, idOf(0));  // the head: its older neighbour takes over
    EXPECT_EQ(f->recentHead, 2);
    EXPECT_EQ(walk(*f, 0), (std::vector<int32_t>{2, 1}));
    EXPECT_TRUE(f->rowIsFree(0));
    EXPECT_EQ(f->rowId(0), "");
    const int64_t size = f->size();
    EXPECT_EQ(f->addRow(info(9)), 0);  // the freed slot is used again
    EXPECT_EQ(f->size(), size);
    EXPECT_EQ(walk(*f, 0), (std::vector<int32_t>{0, 2, 1}));

    f->deleteRow(1, idOf(1));
    f->deleteRow(2, idOf(2));
    f->deleteRow(0, idOf(9));
    EXPECT_EQ(f->recentHead, -1);
    EXPECT_EQ(f->recentCount, 0);
    EXPECT_EQ(f->gateCount, 0);
    EXPECT_EQ(f->linklessCount, 0);
    EXPECT_EQ(f->freeHead, 0);

    // Everything reached the file.
    f.reset();
    auto g = reopen();
    EXPECT_EQ(g->recentHead, -1);
    EXPECT_EQ(g->freeHead, 0);
    EXPECT_EQ(g->lastRow, 2);
}

TEST_F(TfocRowsTest, UpdateFindsAMovedRowByItsIdOrRecordsItsAbsence) {
    startTvx();
    auto f = create();
    f->addRow(info(1));
    f->addRow(info(2, 7));
    int32_t index = 0;  // wrong slot for doc 2
    TfocRowInfo changed = info(2, 8, true, false);
    EXPECT_TRUE(f->updateRow(index, changed));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(f->rowDomain(1), 8);
    EXPECT_FALSE(f->hasDomain(7));
    EXPECT_EQ(f->gateCount, 1);
    EXPECT_EQ(f->linklessCount, 1);
    int32_t missing = 0;
    EXPECT_FALSE(f->updateRow(missing, info(5)));
    EXPECT_EQ(vx->recentMessages()->back()->name, "unfound focRow");
    EXPECT_EQ(vx->recentMessages()->back()->value, idOf(5));
}

TEST_F(TfocRowsTest, DomainsStayOrLeaveAndMoreThan50AreRebuilt) {
    auto f = create();
    f->addRow(info(1, 1));
    f->addRow(info(2, TfocRowsFile::helpDomain));
    f->addRow(info(3, 7));
    f->deleteRow(0, idOf(1));
    f->deleteRow(1, idOf(2));
    f->deleteRow(2, idOf(3));
    EXPECT_TRUE(f->hasDomain(1));
    EXPECT_TRUE(f->hasDomain(TfocRowsFile::helpDomain));
    EXPECT_FALSE(f->hasDomain(7));
    EXPECT_EQ(f->domainDocCount(-1), 0);
    EXPECT_EQ(f->domainDocCount(12345), 0);
    EXPECT_EQ(TdomainHeader(TfocRowsFile::replacedDomain, 0).caption(), "Replaced Docs");
    EXPECT_EQ(TdomainHeader(12, 0).caption(), "Domain 12");

    f->addRow(info(4, 1));
    f->addRow(info(5, TfocRowsFile::helpDomain));
    for (int n = 0; n < 49; ++n) f->addRow(info(100 + n, 100 + n));  // 51 domains
    f.reset();
    std::string header = readBytes(path()).substr(32, 4);
    EXPECT_EQ(header, int32Bytes(51));
    auto g = reopen();
    EXPECT_EQ(g->domains.size(), 51u);  // counted from the rows
    EXPECT_EQ(g->domainDocCount(148), 1);
}

TEST_F(TfocRowsTest, SelectionTakesEffectOnCommit) {
    auto f = create();
    for (int n = 0; n < 3; ++n) f->addRow(info(n));
    f->beginSelection();
    f->selectRow(0);
    f->commitSelection();
    f->beginSelection();
    f->selectRow(2);
    EXPECT_EQ(walk(*f, 4), (std::vector<int32_t>{0}));  // the old selection until commit
    f->commitSelection();
    EXPECT_EQ(walk(*f, 4), (std::vector<int32_t>{2}));
    EXPECT_EQ(f->selectedIds(), (std::vector<std::string>{idOf(2)}));
}

TEST_F(TfocRowsTest, WalkModesAndWalkTo) {
    auto f = create();
    f->addRow(info(0, 1, false, true));
    f->addRow(info(1, 5, true, false));
    f->addRow(info(2, 1, false, false));
    EXPECT_EQ(walk(*f, 0, 1), (std::vector<int32_t>{2, 0}));
    EXPECT_EQ(walk(*f, 1), (std::vector<int32_t>{1}));
    EXPECT_EQ(walk(*f, 2), (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(walk(*f, 3), (std::vector<int32_t>{0, 1, 2}));
    f->startWalk(0, 1);
    EXPECT_FALSE(f->walkTo(1));  // another domain: no move
    EXPECT_EQ(f->current, 2);
    EXPECT_TRUE(f->walkTo(0));
    EXPECT_EQ(f->walkPos, 1);
    EXPECT_TRUE(f->walkBackToPos(0));
    EXPECT_EQ(f->current, 2);
    EXPECT_EQ(f->gateIds(), (std::vector<std::string>{idOf(1)}));
    EXPECT_EQ(f->current, 2);  // the walk survives the lists
}

TEST_F(TfocRowsTest, TitleSearchAndStartDocs) {
    auto f = create();
    TfocRowInfo help = info(1, TfocRowsFile::helpDomain);
    help.title = units("Welcome");
    f->addRow(help);
    f->addRow(info(2));
    auto search = TfocSearch::createText(units("WELC"), true);
    f->startWalk(3, -1);
    EXPECT_TRUE(f->matchCurrent(*search));
    EXPECT_FALSE(f->searchNext(*search));
    f->startWalk(0, -1);
    EXPECT_TRUE(f->currentIsStartDoc(false));
    EXPECT_TRUE(f->nextStartDoc(true));
    EXPECT_EQ(f->current, 0);
}

TEST_F(TfocRowsTest, ContentSearchCollectsMissingDocsForPurging) {
    Tvx& tvx = startTvx();
    auto f = create();
    f->addRow(info(1));
    f->addRow(info(2));
    writeBytes(tvx.libraryFolder(3) + idOf(2) + ".fc", "");
    auto search = TfocSearch::createText(units("ZZZ"), false);
    f->startWalk(3, -1);
    EXPECT_FALSE(f->matchCurrent(*search));
    EXPECT_FALSE(f->searchNext(*search));
    ASSERT_NE(f->missingDocs(), nullptr);
    EXPECT_EQ(f->missingDocs()->size(), 1u);
    f->purgeMissingDocs();
    EXPECT_TRUE(f->rowIsFree(0));
    EXPECT_FALSE(f->rowIsFree(1));
    EXPECT_EQ(f->missingDocs(), nullptr);
}

TEST_F(TfocRowsTest, IndexesOfNewerProgramsAreRefused) {
    startTvx();
    {
        auto f = create();
        f->seekTo(0);
        f->writeInt32(3);
    }
    auto f = std::make_unique<TfocRowsFile>(TvxFileOpen::openReadWrite, path());
    EXPECT_EQ(f->openIndex(false), 507);
    ASSERT_FALSE(frame.boxes.empty());
    EXPECT_EQ(frame.boxes.back().text, "A newer Trevix Version is needed.");
    EXPECT_EQ(f->writerProgramVersion(), 13);
    EXPECT_TRUE(f->needsNewerProgram());
}

TEST_F(TfocRowsTest, Version1HeaderReadsProgramVersionOne) {
    {
        auto f = create();
        f->seekTo(0);
        f->writeInt32(1);
    }
    auto f = reopen();
    EXPECT_EQ(f->programVersion, 1.0f);
    EXPECT_EQ(f->writerProgramVersion(), 1);
}

TEST_F(TfocRowsTest, DamagedIndexesFailCleanly) {
    {
        auto f = create();
        for (int n = 0; n < 3; ++n) f->addRow(info(n));
    }
    const std::string good = readBytes(path());
    auto patched = [&](size_t at, int32_t v) {
        std::string b = good;
        b.replace(at, 4, int32Bytes(v));
        return b;
    };
    const std::pair<const char*, std::string> damaged[] = {
        {"short header", good.substr(0, 300)},
        {"rows cut off", good.substr(0, 560 + 165 + 20)},
        {"last row beyond the file", patched(4, 1000000)},
        {"recent head beyond the rows", patched(8, 77)},
        {"free head beyond the rows", patched(436, 5)},
        {"negative domain count", patched(32, -4)},
    };
    for (const auto& [what, bytes] : damaged) {
        writeBytes(path(), bytes);
        auto f = std::make_unique<TfocRowsFile>(TvxFileOpen::openReadWrite, path());
        EXPECT_THROW(f->openIndex(false), TvxException) << what;
    }
    // Chains that loop or point outside the rows end walks instead of hanging them.
    std::string looped = good;
    looped.replace(560 + 153, 4, int32Bytes(2));  // slot 0: older -> 2, the head: a loop
    writeBytes(path(), looped);
    auto f = reopen();
    f->startWalk(0, 99);
    EXPECT_EQ(f->current, -1);
    f->startWalk(0, -1);
    EXPECT_FALSE(f->walkToPos(1000));
    // Walking step by step, as a list of the rows does, ends after one round.
    f->startWalk(0, -1);
    int steps = 0;
    for (bool more = f->current >= 0; more && steps < 100; more = f->walkNext()) ++steps;
    EXPECT_EQ(steps, 3);
    while (f->walkPrev()) ++steps;
    EXPECT_LT(steps, 100);
    // Tallies beyond what the slots can count are held to it, so deleting rows never runs them over.
    f.reset();
    std::string tallies = good;
    for (const size_t at : {size_t(12), size_t(16), size_t(20), size_t(24), size_t(40)})  // tallies and a domain count
        tallies.replace(at, 4, int32Bytes(INT32_MIN));
    writeBytes(path(), tallies);
    f = reopen();
    for (int32_t row = 0; row < 3; ++row) f->deleteRow(row, "");
    EXPECT_EQ(f->recentCount, 0);
    // A huge domain count is rebuilt from the rows without a huge table.
    f.reset();
    writeBytes(path(), patched(32, 2000000000));
    auto g = reopen();
    EXPECT_EQ(g->domainDocCount(1), 3);
}

// A recency chain closed into a loop is found in one pass: the gate docs come once each, and the
// work stays in proportion to the rows.
TEST_F(TfocRowsTest, ALoopedChainIsWalkedOnceForItsIds) {
    constexpr int rows = 4000;
    {
        auto f = create();
        for (int n = 0; n < rows; ++n) f->addRow(info(n, 1, n == 0));
    }
    std::string looped = readBytes(path());
    looped.replace(560 + 153, 4, int32Bytes(rows - 1));  // slot 0 (the oldest): older -> the head
    writeBytes(path(), looped);
    auto f = reopen();
    f->beginSelection();
    f->selectRow(0);
    f->selectRow(rows / 2);
    f->commitSelection();
    EXPECT_TRUE(runsWithinLimits({10, size_t(1) << 30}, [&] {
        return f->gateIds() == std::vector<std::string>{idOf(0)} &&
            f->selectedIds() == std::vector<std::string>{idOf(rows / 2), idOf(0)};
    }));
}

}  // namespace trevix::testing
