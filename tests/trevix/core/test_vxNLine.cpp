#include "coreTestSupport.h"

#include "trevix/core/vxNLine.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxUsedFiles.h"

namespace trevix::testing {

namespace {
const std::string idA(36, 'A');
const std::string idB(36, 'B');
const std::string idC(36, 'C');

std::vector<std::string> texts(const TNLinks& links) {
    std::vector<std::string> t;
    for (int32_t i = 0; i < links.count(); ++i) t.push_back(links.linkAt(i)->linkText());
    return t;
}
}  // namespace

class TNLineTest : public TcoreHome {
protected:
    std::string path() const { return (root / "a.nl").string(); }
};

TEST_F(TNLineTest, LoadAndSaveKeepTheExactBytes) {
    const std::string bytes = "::sub:abc\r\n" + idA + "\r\n";
    writeBytes(path(), bytes);
    auto line = TNLine::open(path());
    ASSERT_EQ(line->count(), 2);
    EXPECT_TRUE(line->linkAt(0)->isSubLine());
    EXPECT_EQ(line->linkAt(0)->subLineName(), "abc.nl");
    EXPECT_EQ(line->linkAt(1)->targetId(), idA);
    line->save();
    EXPECT_EQ(readBytes(path()), bytes);
}

TEST_F(TNLineTest, ReaderToleratesBomAndEmptyLinesAndStopsAtTheFirstBadToken) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> links;
    };
    const Case cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF" + idA + "\r\n" + idB, {idA, idB}},
        {"empty lines", idA + "\r\n\r\n\n" + idB + "\r\n", {idA, idB}},
        {"sub-line with extension", "::sub:abc.nl\n", {"::sub:abc"}},
        {"leading line break", "\r\n" + idA, {}},
        {"35 characters", idA + "\r\n" + idB.substr(0, 35) + "\r\n" + idC, {idA}},
        {"blank after a token", idA + " \r\n" + idB, {idA}},
        {"NUL ends the text", idA + std::string(1, '\0') + idB, {idA}},
    };
    for (const Case& c : cases) {
        TNLine line("");
        line.loadFromText(c.text);
        EXPECT_EQ(texts(line), c.links) << c.what;
    }
}

TEST_F(TNLineTest, SavingAShorterListLeavesNoOldLines) {
    std::string ten;
    for (int i = 0; i < 10; ++i) ten += idC + "\r\n";
    writeBytes(path(), ten);
    TNLine line(path());
    line.addDocIds({idA, idB, idA}, false);
    line.save();
    EXPECT_EQ(readBytes(path()), idA + "\r\n" + idB + "\r\n" + idA + "\r\n");
}

TEST_F(TNLineTest, DuplicatesAndIds) {
    TNLinks links(true);
    links.addDocIds({idA, idB, idA, idC, idB}, false);
    links.removeDuplicates();
    EXPECT_EQ(texts(links), (std::vector<std::string>{idA, idB, idC}));
    links.addDocIds({idA, idC}, true);
    EXPECT_EQ(links.count(), 3);
    links.addPairs({{"", "sub"}, {idB, ""}}, false);
    links.removeId(idB);
    EXPECT_EQ(texts(links), (std::vector<std::string>{idA, idC, "::sub:sub"}));
    EXPECT_TRUE(links.containsId(idC, 1));
    EXPECT_FALSE(links.containsId(idC, 0));
    EXPECT_EQ(links.linkAt(0)->ownerList, &links);
}

TEST_F(TNLineTest, ANonOwningListLeavesItsLinksAlone) {
    auto link = TNLink::createDoc(idA);
    {
        TNLinks view(false);
        view.add(link.get());
        EXPECT_EQ(link->ownerList, nullptr);
    }
    EXPECT_EQ(link->targetId(), idA);  // still alive
}

TEST_F(TNLineTest, CaptionsAreShortenedAndBlanksBecomeAQuestionMark) {
    TNLink link;
    link.setCaption(TUnicodeCharArray(300, u'x'), true);
    EXPECT_EQ(link.displayCaption().size(), 300u);
    link.setMaxCaptionLength(200);
    TUnicodeCharArray shown = link.displayCaption();
    ASSERT_EQ(shown.size(), 203u);
    EXPECT_EQ(shown[200], u'.');
    link.setMaxCaptionLength(-5);
    EXPECT_EQ(link.maxCaptionLength, -1);
    link.setCaption(TUnicodeCharArray(3, u' '), true);
    EXPECT_EQ(link.caption, TUnicodeCharArray{u'?'});
}

TEST_F(TNLineTest, StreamFormRoundTrips) {
    TfxLinks links;
    auto a = TNLink::createDoc(idA);
    a->setCaption(TUnicodeCharArray{u'D', u'\u20AC'}, true);
    a->setMaxCaptionLength(10);
    a->color1 = 0xFF00FF;
    a->presentFlags |= 8;
    links.add(a.release());
    links.add(TNLink::createSub("next"));
    auto f = TvxFile::createMemory();
    links.write(*f);
    f->rewind();
    TfxLinks back;
    back.read(*f);
    EXPECT_EQ(f->position(), f->size());
    ASSERT_EQ(back.count(), 2);
    EXPECT_EQ(back.linkAt(0)->targetId(), idA);
    EXPECT_EQ(back.linkAt(0)->caption, (TUnicodeCharArray{u'D', u'\u20AC'}));
    EXPECT_EQ(back.linkAt(0)->maxCaptionLength, 10);
    EXPECT_EQ(back.linkAt(0)->color1, 0xFF00FF);
    EXPECT_EQ(back.linkAt(1)->linkText(), "::sub:next");
}

TEST_F(TNLineTest, MissingTargetsAndSpecialNames) {
    Tvx& tvx = startTvx();
    TNLinks links(true);
    links.add(TNLink::createDoc(idA));
    links.add(TNLink::createSub("there"));
    writeBytes(tvx.nLinesDir() + "there.nl", "");
    EXPECT_TRUE(links.linkAt(0)->isMissing(true));
    EXPECT_FALSE(links.linkAt(1)->isMissing(true));
    EXPECT_TRUE(links.anyMissing());
    writeBytes(tvx.libraryFolder(3) + idA + ".fc", "");
    EXPECT_FALSE(links.anyMissing());
    // A library doc is named by its canonical path, whichever folder holds its file.
    EXPECT_EQ(links.linkAt(0)->docFilePath(), tvx.libDocPath(idA));
    EXPECT_TRUE(TNLine::isSpecialLine("tempRestored.nl"));
    EXPECT_FALSE(TNLine::isHelpOrTempLine("tempRestored.nl"));
    EXPECT_TRUE(TNLine::isHelpLine("help_script_math.nl"));
    auto search = TNLine::createSearchLine(true, {idA});
    EXPECT_EQ(search->path, tvx.nLinesDir() + "tempSearch.nl");
}

// Ids and sub-line names come from docs and ".nl" files: one that would lead out of its folder is
// refused with the program's exception instead of being looked up there.
TEST_F(TNLineTest, NamesFromFilesStayInTheirFolders) {
    Tvx& tvx = startTvx();
    writeBytes(root / "data/escaped.nl", "");
    writeBytes(root / "data/escaped.fc", "");
    writeBytes(path(), "::sub:../../../escaped\r\n");
    auto line = TNLine::open(path());
    ASSERT_EQ(line->count(), 1);
    EXPECT_THROW(line->linkAt(0)->subLinePath(), TvxException);
    const std::string hostileId = "../../../../../../../../escaped-name";  // 36 characters
    ASSERT_EQ(hostileId.size(), 36u);
    EXPECT_THROW(tvx.findDocFile(hostileId), TvxException);
    EXPECT_THROW(tvx.libDocPath(hostileId), TvxException);
    auto doc = TNLink::createDoc(hostileId);
    EXPECT_THROW(doc->docFilePath(), TvxException);
    EXPECT_THROW(tvx.embDocPath(hostileId), TvxException);
    EXPECT_THROW(tvx.leafFilePath("../../escaped.nl"), TvxException);
    EXPECT_EQ(tvx.libDocPath(idA), tvx.libFocsDir() + idA + ".fc");
    // A doc's list of the files it uses loses a name outside its folder, as a missing file.
    writeBytes(tvx.imgLeavesDir() + "leaf.gz", "");
    TusedFiles used;
    used.imageLeaves.add("leaf.gz");
    used.imageLeaves.add("../../escaped.nl");
    tvx.dropMissingFiles(used);
    ASSERT_EQ(used.imageLeaves.count(), 1);
    EXPECT_EQ(used.imageLeaves.get(0), "leaf.gz");
}

TEST(TreadMemoryStreamTest, ReadsInPlaceAndDropsTrailingZeros) {
    const char data[] = {'a', 'b', 0, 'c', 0, 0};
    TreadMemoryStream s;
    s.setData(data, sizeof data);
    s.trimTrailingZeros();
    EXPECT_EQ(s.size(), 4);
    char out[8] = {};
    EXPECT_EQ(s.read(out, 8), 4);
    EXPECT_EQ(std::string(out, 4), std::string("ab\0c", 4));
    EXPECT_EQ(s.write("x", 1), 0);
    const char zeros[3] = {};
    s.setData(zeros, 3);
    s.trimTrailingZeros();
    EXPECT_EQ(s.size(), 0);
}

}  // namespace trevix::testing
