#include "docStandIns.h"
#include "libraryTestSupport.h"

#include "trevix/core/vxMainBase.h"
#include "trevix/model/vxUpLinks.h"

namespace trevix::testing {

namespace {

struct TlinkSpec {
    char id;
    uint8_t pin;
};

std::string idOf(char c) { return std::string(36, c); }

void addLinks(Tfocus& doc, const std::vector<TlinkSpec>& specs) {
    for (const TlinkSpec& s : specs) {
        auto link = std::make_unique<TupLink>();
        link->docId = idOf(s.id);
        link->pin = s.pin;
        doc.upLinks.push_back(std::move(link));
    }
}

std::string idsOf(const Tfocus& doc) {
    std::string ids;
    for (const auto& l : doc.upLinks) ids += l->docId[0];
    return ids;
}

// Windows that show docs of a little library of their own. A show moves the window on unless
// the doc cannot be had (code 3).
class TnavigatingWindows : public TtestWindows {
public:
    std::map<std::string, Tfocus*> docsByPath;
    uint8_t code = 0;  // the code of the next show; 0 shows the doc
    uint16_t showDoc(const std::string& path, TfocWindow& window, bool) override {
        auto& w = static_cast<TnavigatingWindow&>(window);
        auto it = docsByPath.find(path);
        if (code == 3 || it == docsByPath.end()) return docOpenResult(3);
        ++w.navigation;
        if (code == 0) w.doc = it->second;
        return docOpenResult(code);
    }
    struct TnavigatingWindow : TtestWindow {
        using TtestWindow::TtestWindow;
        int32_t navigation = 0;
        int32_t navigationNumber() const override { return navigation; }
    };
    TnavigatingWindow& addNavigating(int32_t slot) {
        windows.push_back(std::make_unique<TnavigatingWindow>(slot));
        current = windows.back().get();
        return static_cast<TnavigatingWindow&>(*windows.back());
    }
};

}  // namespace

using TupLinkTest = TmodelParts;

TEST_F(TupLinkTest, VisitsCountOnceForThreeRepetitionsAndAtOnceForAMove) {
    Tfocus doc;
    doc.id = idOf('D');
    TupLink* a = doc.addUpLink(idOf('A'));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->visits, 0u);
    EXPECT_EQ(doc.changed, 1);
    for (int i = 0; i < 3; ++i) doc.addUpLink(idOf('A'));  // the most recent one, again and again
    EXPECT_EQ(a->visits, 1u);
    doc.addUpLink(idOf('B'));
    EXPECT_EQ(doc.addUpLink(idOf('A')), a);  // an older one moved to the end counts at once
    EXPECT_EQ(a->visits, 2u);
    EXPECT_EQ(idsOf(doc), "BA");

    a->visits = TupLink::maxVisits;
    EXPECT_FALSE(a->countVisit());
    EXPECT_EQ(a->visits, TupLink::maxVisits);
    a->visits = 0;
    EXPECT_FALSE(a->uncountVisit());
    EXPECT_EQ(a->visits, 0u);
}

// Trimming walks from the oldest: unpinned links first (a new one too), then, below nine, links
// pinned beyond the maximum, then the oldest of any.
TEST_F(TupLinkTest, TrimmingDropsUnpinnedThenPinnedBeyondTheMaximumThenTheOldest) {
    const struct {
        int32_t max;
        std::vector<TlinkSpec> links;
        char added;
        std::string kept;
    } cases[] = {
        {2, {{'P', 1}, {'Q', 5}, {'U', 0}}, 'N', "PQ"},  // the new link is the newest unpinned one
        {3, {{'P', 1}, {'Q', 5}, {'U', 0}}, 'N', "PQN"},
        {2, {{'Q', 5}, {'P', 1}, {'R', 2}, {'U', 0}}, 'N', "PR"},
        {2, {{'R', 2}, {'P', 1}, {'S', 1}}, 'N', "PS"},
        {-1, {{'U', 0}, {'V', 0}}, 'N', "UVN"},
        {0, {{'P', 1}}, 'N', ""},
    };
    for (const auto& c : cases) {
        Tfocus doc;
        doc.id = idOf('D');
        doc.maxUpLinks = c.max;
        addLinks(doc, c.links);
        TupLink* added = doc.addUpLink(idOf(c.added));
        EXPECT_EQ(idsOf(doc), c.kept) << c.max;
        EXPECT_EQ(added != nullptr, c.kept.find(c.added) != std::string::npos) << c.max;
        EXPECT_FALSE(doc.upLinksOverLimit());
    }
    Tfocus doc;
    addLinks(doc, {{'U', 0}, {'V', 0}});
    doc.maxUpLinks = 1;
    EXPECT_TRUE(doc.upLinksOverLimit());
}

TEST_F(TupLinkTest, RanksPutPinsFirstThenVisitsWithTiesByDocId) {
    Tfocus doc;
    addLinks(doc, {{'C', 0}, {'B', 0}, {'X', 2}, {'A', 0}, {'Y', 1}, {'Z', 0}});
    const uint64_t visits[] = {5, 20, 0, 5, 0, 0};
    for (size_t i = 0; i < doc.upLinks.size(); ++i) doc.upLinks[i]->visits = visits[i];
    EXPECT_FALSE(doc.upLinks.ranksKnown());
    std::string order;
    for (const TupLink* l : doc.upLinks.rankedCopy()) order += l->docId[0];
    EXPECT_EQ(order, "YXBACZ");
    EXPECT_TRUE(doc.upLinks.ranksKnown());
    EXPECT_EQ(doc.upLinks[0]->rank, 5);  // C, its list place unchanged

    EXPECT_TRUE(doc.upLinks[1]->isTop());  // 20 visits
    EXPECT_FALSE(doc.upLinks[0]->isTop());  // 5 visits
    EXPECT_TRUE(doc.upLinks[4]->isTop());  // pinned
    doc.upLinks[1]->rank = 10;
    EXPECT_FALSE(doc.upLinks[1]->isTop());  // beyond the first nine

    doc.upLinks.invalidateRanks();
    EXPECT_FALSE(doc.upLinks.ranksKnown());
    doc.upLinks.ensureRanks();
    EXPECT_EQ(doc.upLinks[1]->rank, 3);
    doc.removeUpLink(idOf('A'));
    EXPECT_FALSE(doc.upLinks.ranksKnown());  // removing renumbers
    // Near the visit limit an unpinned link still ranks after every pin.
    doc.upLinks[0]->visits = TupLink::maxVisits;
    doc.upLinks[0]->pin = 0;
    doc.upLinks[2]->pin = 255;
    EXPECT_LT(doc.upLinks[2]->sortKey(), doc.upLinks[0]->sortKey());
}

TEST_F(TupLinkTest, RecordsWriteTheVisitsInTheSmallestWidth) {
    TupLink link;
    link.docId = "ab";
    link.pin = 3;
    const struct {
        uint64_t visits;
        std::string tail;
    } cases[] = {
        {0, std::string("\x00", 1)},
        {7, std::string("\x01\x07", 2)},
        {300, std::string("\x02\x2c\x01", 3)},
        {TupLink::maxVisits, std::string("\x08\xff\xfe\xff\xff\xff\xff\xff\xff", 9)},
    };
    for (const auto& c : cases) {
        link.visits = c.visits;
        const std::string bytes = bytesOf([&](TvxFile& f) { link.write(f); });
        EXPECT_EQ(bytes,
                  std::string("\x00\x02"
                              "ab\x03",
                              5) +
                      c.tail)
            << c.visits;
        TupLink back;
        back.read(*fileOver(bytes));
        EXPECT_EQ(back.docId, "ab");
        EXPECT_EQ(back.pin, 3);
        EXPECT_EQ(back.visits, c.visits);
    }
}

// Going up from a doc to the doc that leads to it does not count the way down again.
TEST_F(TupLinkTest, FollowingUpTakesBackTheVisitOfTheWayDown) {
    TnavigatingWindows windows;
    auto& window = windows.addNavigating(1);
    Tfocus upper, lower;
    upper.id = idOf('U');
    lower.id = idOf('L');
    TupLink* up = lower.addUpLink(upper.id);
    TupLink* down = upper.addUpLink(lower.id);
    windows.docsByPath[up->docPath()] = &upper;  // no library: both paths are empty
    window.doc = &lower;

    const struct {
        uint64_t downVisits;
        bool count;
        uint8_t code;
        bool shown;
        uint64_t after;
    } cases[] = {
        {2, true, 0, true, 1},  {1, true, 0, true, 1},
        {5, false, 0, true, 5}, {5, true, 6, false, 5},  // another window shows it
        {5, true, 3, false, 5},  // not shown: the window did not move
    };
    for (const auto& c : cases) {
        window.doc = &lower;
        down->visits = c.downVisits;
        windows.code = c.code;
        EXPECT_EQ(up->follow(window, c.count), c.shown);
        EXPECT_EQ(down->visits, c.after) << c.downVisits << c.count << int(c.code);
        EXPECT_EQ(up->isCurrentVisit(window), c.code == 3);
    }
    TtestWindow other(2);
    EXPECT_FALSE(up->isCurrentVisit(other));
}

using TupLinkLibrary = TlibraryHome;

TEST_F(TupLinkLibrary, CheckingTakesLabelsFromTheIndexAndDropsLinksToLostDocs) {
    for (const uint8_t integration : {uint8_t(0), uint8_t(1)}) {
        Tvx& tvx = startTvx();
        tvx.integrationType = integration;
        const std::string kept = saveDoc(docIdOf(1));
        {
            Tfocus doc;
            doc.id = docIdOf(9);
            doc.addUpLink(kept);
            doc.addUpLink(docIdOf(2));  // no such doc
            doc.changed = 0;
            doc.checkUpLinks();
            EXPECT_EQ(doc.upLinks.front()->label, u"Doc " + unicodeCharsToWide(utf8ToUnicodeChars(kept)));
            EXPECT_EQ(doc.upLinks.size(), integration == 0 ? 1u : 2u);
            EXPECT_EQ(doc.changed, integration == 0 ? 1 : 0);
        }
        stopAndDestroy();
    }
}

}  // namespace trevix::testing
