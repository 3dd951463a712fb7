#include "libraryTestSupport.h"

#include "windowStandIns.h"

#include "trevix/core/vxLongAction.h"

#include <set>

namespace trevix::testing {

namespace {

const char* const correctQuestion =
    "Trevix must correct the List-File.\r\nYou will need to wait during this. Have you time now ?";

bool asked(const TtestFrame& frame, const std::string& text) {
    for (const auto& box : frame.boxes)
        if (box.text == text) return true;
    return false;
}

// A dialog that nobody starts.
class TunstartedDlg : public TvxLongActionDlg {
public:
    void showModal() override {}
};

// A dialog whose stop button is pressed as soon as the running operation shows it.
class TstoppedDlg : public TvxLongActionDlg {
public:
    void processMessages() override {
        if (stopButtonShown()) cancelRequested = true;
    }
};

}  // namespace

using TdocIndexCheck = TlibraryHome;
using TdamagedIndex = TwindowHome;

// A fresh library gets an empty index without being asked anything, and a default doc that is
// its Top-Doc and Term-Doc; the stop writes the pending check and the picker's placement.
TEST_F(TdocIndexCheck, AFreshLibraryGetsAnIndexAndADefaultTopDoc) {
    startTvx();
    ASSERT_NE(library().index, nullptr);
    EXPECT_EQ(vx->docsIndex, library().index);  // the file that the power handling watches
    EXPECT_TRUE(frame.boxes.empty());
    const std::string top = library().topDocId();
    ASSERT_FALSE(top.empty());
    EXPECT_EQ(index().termDocId, top);
    EXPECT_EQ(index().recentCount, 1);
    EXPECT_EQ(library().rowOfId(top), 0);
    EXPECT_TRUE(std::filesystem::exists(docFile(top)));
    library().pickerPlacement.right = 4.5f;
    stopAndDestroy();
    EXPECT_EQ(storedByte(TdocLibrary::keyListFileCheck), 0);
    startTvx();
    EXPECT_EQ(library().topDocId(), top);
    const float pickerRight = library().pickerPlacement.right;  // the placement is packed
    EXPECT_EQ(pickerRight, 4.5f);
}

// The index that the program kept while it created a thousand docs comes back byte for byte
// from the doc files, and the rebuild writes no doc file. The progress dialog's texts and every
// move of its bar (each hundred docs) are lines of the log.
TEST_F(TdocIndexCheck, ARebuiltIndexEqualsTheKeptOneAndTouchesNoDoc) {
    startTvx();
    saveDocs(997);  // and the default doc
    saveDoc(docIdOf(1000), 7);
    saveDoc(docIdOf(1001), TfocRowsFile::replacedDomain);
    library().selectDoc(vx->libDocPath(docIdOf(3)));
    const std::string kept = readBytes(listPath());
    const auto files = docFiles();
    stopAndDestroy();
    writeBytes(userDir() + "cfg/regenerate", "");
    startTvx();
    EXPECT_FALSE(std::filesystem::exists(userDir() + "cfg/regenerate"));
    EXPECT_EQ(files.size(), 1000u);
    EXPECT_EQ(readBytes(listPath()), kept);
    EXPECT_EQ(docFiles(), files);

    const std::string log = logText();
    std::vector<std::string> lines = {"The List-File will be corrected.", "is checking ...", "is processing ...",
                                      "Trevix has 1000 docs."};
    for (int i = 0; i < 1000; i += 100) lines.push_back(std::to_string(i) + " / 1000");
    lines.push_back("The task was solved successfully.");
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t next = log.find("Action: " + line + "\r\n", at);
        EXPECT_NE(next, std::string::npos) << line;
        at = next == std::string::npos ? at : next;
    }
    EXPECT_EQ(log.find("Action: 50 / 1000"), std::string::npos);
}

// An index that no longer matches the doc files is rebuilt at the start that finds it, and the
// user is told: one cut short, one zeroed in the middle, one whose last row lies beyond the file,
// one whose rows point at docs that are gone, one that misses a doc and one beside a copy of a doc
// under another name. Every doc file ends up listed with its title (an unreadable one and the
// copy with their names), no doc is lost or made, the window shows a doc the library had, and
// the next start finds nothing to mend.
TEST_F(TdamagedIndex, IsRebuiltInTheStartThatFindsIt) {
    enum Tdamage { cutShort, zeroedMiddle, lastRowBeyond, rowsOfMissingDocs, docWithoutRow, copyUnderOtherName };
    for (const Tdamage damage :
         {cutShort, zeroedMiddle, lastRowBeyond, rowsOfMissingDocs, docWithoutRow, copyUnderOtherName}) {
        SCOPED_TRACE(damage);
        startTvx();
        const std::string top = library().topDocId();
        const auto ids = saveDocs(5);
        library().noteDocVisit(docPath(ids[1]));
        const std::vector<std::string> gone = {docFile(ids[1]), docFile(ids[3])};
        // A doc that cannot be read stays listed under its id.
        writeBytes(docFile(ids[4]), "not a doc");
        const std::string copyName = "copy";  // a name shorter than an id
        const std::string copyBytes = readBytes(docFile(ids[2]));
        std::string extra;
        if (damage == docWithoutRow) {
            extra = saveDoc(docIdOf(9));
            index().deleteRow(library().rowOfId(extra), extra);
        }
        stopAndDestroy();
        std::string bytes = readBytes(listPath());
        switch (damage) {
            case cutShort: bytes.resize(10); break;
            case zeroedMiddle: bytes.replace(bytes.size() / 4, bytes.size() / 2, bytes.size() / 2, '\0'); break;
            case lastRowBeyond: bytes.replace(4, 4, int32Bytes(999999)); break;
            case rowsOfMissingDocs:
                for (const std::string& file : gone) std::filesystem::remove(file);
                break;
            case docWithoutRow: break;
            case copyUnderOtherName: writeBytes(userDir() + "LibFocs/" + copyName + ".fc", copyBytes); break;
        }
        writeBytes(listPath(), bytes);
        const auto files = docFiles();

        frame.boxes.clear();
        startTvx();
        EXPECT_EQ(boxCount(frame, "damaged documents index: " + listPath()), 1u);
        EXPECT_EQ(boxCount(frame, "file available, but access denied: " + listPath()), 0u);
        EXPECT_NE(logText().find("Action: The List-File will be corrected."), std::string::npos);
        std::set<std::string> listed;
        for (const auto& [slot, row] : rows()) {
            const std::string id = row.substr(0, row.find('|'));
            listed.insert(id + ".fc");
            const std::string title = id == top            ? "New Doc"
                : id == ids[4] || id == copyName ? "<" + id + ">"
                                                 : "Doc " + id;
            EXPECT_EQ(row.substr(id.size() + 3, title.size()), title) << id;
        }
        std::set<std::string> names;
        for (const auto& [name, content] : docFiles()) names.insert(name);
        EXPECT_EQ(listed, names);
        EXPECT_EQ(docFiles().size(), files.size());  // no doc made, none lost
        for (const auto& [name, content] : files) EXPECT_EQ(withoutRow(readBytes(vx->libFocsDir() + name)), withoutRow(content)) << name;
        // The Top-Doc that a lost header named was the library's first doc.
        EXPECT_EQ(library().topDocId(), top);
        EXPECT_EQ(index().termDocId, top);
        EXPECT_TRUE(names.count(shownId(&mainWindow) + ".fc")) << shownId(&mainWindow);
        EXPECT_EQ(library().listFileCheck, 0);

        const std::string rebuilt = readBytes(listPath());
        frame.boxes.clear();
        restart();
        EXPECT_EQ(boxCount(frame, "damaged documents index: " + listPath()), 0u);
        EXPECT_EQ(readBytes(listPath()).substr(36), rebuilt.substr(36));  // but for the header's tallies of visits
        stopAndDestroy();
        std::filesystem::remove_all(root / "data");
    }
}

// With the check pending and one row fewer than doc files the user is asked; No leaves the
// index and the pending check as they are, Yes rebuilds and clears it.
TEST_F(TdocIndexCheck, APendingCheckAsksBeforeRebuildingAMismatchedIndex) {
    startTvx();
    const auto ids = saveDocs(3);
    index().deleteRow(library().rowOfId(ids[1]), ids[1]);
    library().listFileCheck = 1;
    stopAndDestroy();

    frame.answer = 7;
    startTvx();
    EXPECT_TRUE(asked(frame, correctQuestion));
    EXPECT_EQ(index().recentCount, 3);
    EXPECT_EQ(library().rowOfId(ids[1]), -1);
    bool recorded = false;
    for (const auto& t : *vx->recentMessages())
        recorded = recorded || t->value == "rowsFile.histRowsCount 3<> libFocFileCount 4";
    EXPECT_TRUE(recorded);
    stopAndDestroy();
    EXPECT_EQ(storedByte(TdocLibrary::keyListFileCheck), 1);

    frame.answer = 6;
    frame.boxes.clear();
    startTvx();
    EXPECT_TRUE(asked(frame, correctQuestion));
    EXPECT_EQ(index().recentCount, 4);
    EXPECT_GE(library().rowOfId(ids[1]), 0);
    stopAndDestroy();
    EXPECT_EQ(storedByte(TdocLibrary::keyListFileCheck), 0);

    // Counts that agree clear the pending check without a question.
    startTvx();
    library().listFileCheck = 1;
    frame.boxes.clear();
    restart();
    EXPECT_FALSE(asked(frame, correctQuestion));
    EXPECT_EQ(library().listFileCheck, 0);
}

// The rebuild keeps a Top-Doc or Term-Doc whose file exists and drops one whose file is gone; a
// new default doc then becomes the Top-Doc.
TEST_F(TdocIndexCheck, TheRebuildKeepsOnlyTheSpecialDocsThatStillExist) {
    startTvx();
    const std::string oldTop = library().topDocId();
    const std::string term = saveDoc(docIdOf(1));
    index().setTermDoc(term);
    stopAndDestroy();
    std::filesystem::remove(userDir() + "LibFocs/" + oldTop + ".fc");
    writeBytes(userDir() + "cfg/regenerate", "");
    startTvx();
    EXPECT_EQ(index().termDocId, term);
    EXPECT_NE(library().topDocId(), oldTop);
    EXPECT_FALSE(library().topDocId().empty());
    EXPECT_TRUE(std::filesystem::exists(docFile(library().topDocId())));
    EXPECT_EQ(library().rowOfId(oldTop), -1);
}

// A rebuild that is never started, is stopped, or ends at a write error, leaves the check
// pending: the next start offers the rebuild again instead of trusting an incomplete index.
TEST_F(TdocIndexCheck, ARebuildThatDoesNotRunThroughKeepsTheCheckPending) {
    enum Tway { unstarted, writeFails, stoppedByUser };
    for (const Tway way : {unstarted, writeFails, stoppedByUser}) {
        SCOPED_TRACE(way);
        const bool writeError = way == writeFails;
        startTvx();
        const auto ids = saveDocs(3);
        stopAndDestroy();
        // Without the first doc the others move up a row: the rebuild must rewrite them.
        std::filesystem::remove(userDir() + "LibFocs/" + ids[0] + ".fc");
        std::filesystem::remove(userDir() + "LibFocs/fcs.vx");
        if (way == writeFails)
            docFileWriteProbe = [](int64_t) { return false; };
        else if (way == unstarted)
            frame.longActionDlg = [] { return std::make_unique<TunstartedDlg>(); };
        else
            frame.longActionDlg = [] { return std::make_unique<TstoppedDlg>(); };
        startTvx();
        docFileWriteProbe = nullptr;
        frame.longActionDlg = nullptr;
        EXPECT_EQ(logText().find("Action: Write Error") != std::string::npos, writeError);
        EXPECT_EQ(logText().find("Action: The task was cancelled.") != std::string::npos, way == stoppedByUser);
        EXPECT_EQ(library().listFileCheck, 1) << writeError;

        frame.answer = 6;
        frame.boxes.clear();
        restart();
        EXPECT_TRUE(asked(frame, correctQuestion)) << writeError;
        for (size_t i = 1; i < ids.size(); ++i) EXPECT_GE(library().rowOfId(ids[i]), 0) << writeError;
        EXPECT_EQ(library().listFileCheck, 0);
        stopAndDestroy();
        std::filesystem::remove_all(root / "data");
    }
}

// A single doc file enters the index: a readable one with its own row, an unreadable one with a
// row titled by its id. An embedded doc becomes a library doc, never over one of the same name.
TEST_F(TdocIndexCheck, SingleDocFilesEnterTheIndex) {
    Tvx& tvx = startTvx();
    const std::string id = saveDoc(docIdOf(1));
    const int32_t row = library().rowOfId(id);
    index().deleteRow(row, id);
    library().addDocRow(tvx.libDocPath(id), false);
    EXPECT_GE(library().rowOfId(id), 0);

    const std::string broken = docIdOf(2);
    writeBytes(tvx.libDocPath(broken), "not a doc");
    library().addDocRow(tvx.libDocPath(broken), false);
    const int32_t brokenRow = library().rowOfId(broken);
    ASSERT_GE(brokenRow, 0);
    EXPECT_EQ(unicodeCharsToUtf8(index().readRow(brokenRow)->title).substr(0, 38), "<" + broken + ">");
    library().addDocRow(tvx.libDocPath(broken), true);  // the row is kept, not doubled
    EXPECT_EQ(library().rowOfId(broken), brokenRow);
    EXPECT_EQ(index().recentCount, 3);  // and the default doc's

    const std::string emb = saveDoc(docIdOf(3));
    index().deleteRow(library().rowOfId(emb), emb);
    std::filesystem::rename(docFile(emb), tvx.embFocsDir() + emb + ".fc");
    EXPECT_FALSE(library().promoteEmbDoc(id + ".fc"));  // no such embedded doc
    std::filesystem::copy_file(docFile(id), tvx.embFocsDir() + id + ".fc");
    const std::string before = readBytes(docFile(id));
    EXPECT_FALSE(library().promoteEmbDoc(id + ".fc"));  // the library holds one already
    EXPECT_EQ(readBytes(docFile(id)), before);
    EXPECT_TRUE(library().promoteEmbDoc(emb + ".fc"));
    EXPECT_FALSE(std::filesystem::exists(tvx.embFocsDir() + emb + ".fc"));
    EXPECT_GE(library().rowOfId(emb), 0);
}

}  // namespace trevix::testing
