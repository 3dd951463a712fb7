#include "windowStandIns.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "trevix/core/vxNLine.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/core/vxViewCfg.h"

namespace trevix::testing {

using TwindowSlots = TwindowHome;

// Slots 2 to 4 are made on first use, shown over the main window; closing one asks its question
// (not for the help window), empties the slot and releases the window, and the next use makes a
// new one. A window in print preview only ends the preview.
TEST_F(TwindowSlots, SlotWindowsAreMadeOnFirstUseAndEmptiedByClosing) {
    startTvx();
    EXPECT_EQ(windows->slotWindow(1), &mainWindow);
    EXPECT_FALSE(shownId(&mainWindow).empty());  // the start doc
    for (int32_t n : {0, 1, 5}) windows->ensureWindow(n);
    EXPECT_TRUE(maker.made.empty());
    windows->ensureWindow(3);
    windows->ensureWindow(3);
    ASSERT_EQ(maker.made.size(), 1u);
    TslotWindow* third = slot(3);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->mode, 1);
    EXPECT_TRUE(third->saw("shown over 1"));
    windows->setCurrent(third);

    frame.answer = 7;
    EXPECT_EQ(third->close(*windows), 0);
    EXPECT_EQ(slot(3), third);
    frame.answer = 6;
    EXPECT_EQ(third->close(*windows), 2);
    EXPECT_EQ(boxCount(frame, "Close Window 3 ?"), 2u);
    EXPECT_EQ(slot(3), nullptr);
    EXPECT_EQ(maker.released, 1);
    EXPECT_EQ(windows->currentView(), &mainWindow);
    EXPECT_TRUE(mainWindow.saw("focus"));
    windows->ensureWindow(3);
    EXPECT_NE(slot(3), nullptr);

    windows->ensureWindow(4);
    TslotWindow* help = slot(4);
    help->previewing = true;
    EXPECT_EQ(help->close(*windows), 0);
    EXPECT_TRUE(help->saw("end preview"));
    const size_t boxes = frame.boxes.size();
    EXPECT_EQ(help->close(*windows), 2);
    EXPECT_EQ(frame.boxes.size(), boxes);
    EXPECT_EQ(slot(4), nullptr);
}

// The main window asks " End? "; on Yes its placement is kept for the next start and the program
// ends, even with other windows showing.
TEST_F(TwindowSlots, ClosingTheMainWindowKeepsItsPlacementAndEndsTheProgram) {
    Tvx& tvx = startTvx();
    windows->ensureWindow(4);  // the help window showing
    ASSERT_NE(slot(4), nullptr);
    frame.mainPlace.left = 1;
    frame.mainPlace.right = 6;
    frame.mainPlace.bottom = 4;
    frame.answer = 7;
    EXPECT_EQ(mainWindow.close(*windows), 0);
    EXPECT_EQ(tvx.mainWindowPlace.right, 0);
    EXPECT_EQ(std::count(frame.events.begin(), frame.events.end(), "terminate"), 0);
    frame.answer = 6;
    EXPECT_EQ(mainWindow.close(*windows), 2);
    EXPECT_EQ(std::count(frame.events.begin(), frame.events.end(), "terminate"), 1);
    EXPECT_EQ(boxCount(frame, " End? "), 2u);
    EXPECT_EQ(tvx.mainWindowPlace.right, 6);
    EXPECT_TRUE(mainWindow.saw("close is closing"));
    EXPECT_EQ(mainWindow.doc, nullptr);
}

// A file-size limit with SIGXFSZ ignored: every write past it fails with EFBIG, as writes on a
// full disk fail.
class TfileSizeLimit {
public:
    explicit TfileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        ignored_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TfileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, ignored_);
    }
    TfileSizeLimit(const TfileSizeLimit&) = delete;
    TfileSizeLimit& operator=(const TfileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*ignored_)(int) = SIG_DFL;
};

std::map<std::string, std::string> filesUnder(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        if (e.is_regular_file()) {
            std::ifstream in(e.path(), std::ios::binary);
            files[e.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    return files;
}

const std::string freeSpaceWarning =
    "Insufficient free space in User Path.\r\nPlease move the User-Directory to a larger disk.";

// Ending with a changed doc on a full disk: the save fails, the person is told with the
// free-space warning and asked " End? " again. No keeps the program, the doc still changed in
// its window and every file of the user folder as it was; with room again the end saves the doc.
TEST_F(TwindowSlots, AnEndWhoseSaveFailsTellsAndAsksAgainWithEveryFileAsBefore) {
    Tvx& tvx = startTvx();
    const std::string id = saveDoc(docIdOf(1));
    Tfocus* doc = showGrownDoc(id);
    ASSERT_NE(doc, nullptr);
    const int32_t objects = doc->lidTable->count();
    const auto before = filesUnder(tvx.userDir);
    const auto ends = [&] { return std::count(frame.events.begin(), frame.events.end(), "terminate"); };
    {
        TfileSizeLimit full(64);
        frame.answers = {6, 7};
        EXPECT_EQ(mainWindow.close(*windows), 0);
    }
    EXPECT_EQ(boxCount(frame, " End? "), 2u);
    EXPECT_EQ(boxCount(frame, freeSpaceWarning), 1u);
    EXPECT_EQ(ends(), 0);
    EXPECT_EQ(mainWindow.masterDoc(), doc);
    EXPECT_EQ(doc->changed, 1);
    EXPECT_TRUE(filesUnder(tvx.userDir) == before) << "a file changed in the failed save";

    // Another failure than a full disk names the file and the system's code.
    {
        const std::string folder = std::filesystem::path(docPath(id)).parent_path().string();
        std::filesystem::permissions(folder, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
        const bool refused = ::access(folder.c_str(), W_OK) != 0;  // root writes all the same
        frame.answers = {6, 7};
        EXPECT_EQ(mainWindow.close(*windows), refused ? 0 : 2);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
        frame.answers.clear();
        if (refused) {
            EXPECT_EQ(boxCount(frame, docPath(id) + " cannot be replaced. It's probably used by another application." +
                                          std::to_string(EACCES)),
                      1u);
            frame.answer = 6;
            EXPECT_EQ(mainWindow.close(*windows), 2);
        }
    }
    EXPECT_EQ(ends(), 1);
    EXPECT_EQ(boxCount(frame, freeSpaceWarning), 1u);
    Tfocus back;
    ASSERT_TRUE(back.load(docPath(id)));
    EXPECT_EQ(back.lidTable->count(), objects);
}

// Switching to another doc on a full disk: the doc that cannot be saved stays in its window,
// still changed, the person told with the free-space warning, and no file of the user folder
// changes; with room again the switch saves it and shows the other doc.
TEST_F(TwindowSlots, ASwitchWhoseSaveFailsTellsAndKeepsTheDoc) {
    Tvx& tvx = startTvx();
    const std::string id = saveDoc(docIdOf(1)), other = saveDoc(docIdOf(2));
    Tfocus* doc = showGrownDoc(id);
    ASSERT_NE(doc, nullptr);
    const int32_t objects = doc->lidTable->count();
    const auto before = filesUnder(tvx.userDir);
    {
        TfileSizeLimit full(64);
        EXPECT_EQ(docOpenCode(windows->showDoc(docPath(other), &mainWindow, false)), docNotShown);
    }
    EXPECT_EQ(boxCount(frame, freeSpaceWarning), 1u);
    EXPECT_EQ(mainWindow.masterDoc(), doc);
    EXPECT_EQ(doc->changed, 1);
    EXPECT_TRUE(filesUnder(tvx.userDir) == before) << "a file changed in the failed save";

    EXPECT_EQ(docOpenCode(windows->showDoc(docPath(other), &mainWindow, false)), 0);
    EXPECT_EQ(shownId(&mainWindow), other);
    Tfocus back;
    ASSERT_TRUE(back.load(docPath(id)));
    EXPECT_EQ(back.lidTable->count(), objects);
}

// A new doc's first save that fails leaves no index row behind: the row follows the file.
TEST_F(TwindowSlots, ANewDocWhoseFileCannotBeWrittenGetsNoRow) {
    startTvx();
    Tfocus* doc = adoptNewDoc(docIdOf(3));
    for (int i = 0; i < 40; ++i) doc->addObject(new TtestShape());
    {
        TfileSizeLimit full(64);
        EXPECT_FALSE(doc->save());
    }
    EXPECT_LT(library().rowOfId(doc->id), 0);
    EXPECT_TRUE(doc->save());
    const int32_t row = library().rowOfId(doc->id);
    ASSERT_GE(row, 0);
    EXPECT_EQ(doc->indexRow, row);
    // The file names the row it has.
    Tfocus back;
    ASSERT_TRUE(back.load(doc->filePath()));
    EXPECT_EQ(back.indexRow, row);
}

// A doc shown elsewhere brings its window forward; window 1 instead takes the focus and every
// slot window lying exactly on it is minimised, not one that is a pixel off.
TEST_F(TwindowSlots, BringingTheMainWindowMinimisesWindowsExactlyOnTopOfIt) {
    startTvx();
    const std::string idA = saveDoc(docIdOf(1));
    windows->ensureWindow(2);
    windows->ensureWindow(3);
    slot(2)->rect = {1, 0, 801, 600};
    windows->bringWindowOfDoc(mainWindow.doc->filePath());
    EXPECT_TRUE(mainWindow.saw("focus"));
    EXPECT_TRUE(slot(3)->minimised);
    EXPECT_FALSE(slot(2)->minimised);

    ASSERT_EQ(docOpenCode(windows->showDoc(docPath(idA), slot(3), false)), 0);
    windows->bringWindowOfDoc(docPath(idA));
    EXPECT_TRUE(slot(3)->saw("restore"));
    EXPECT_TRUE(slot(3)->saw("front"));
    EXPECT_FALSE(slot(3)->minimised);
}

// One doc is never shown in two windows: showing the doc of window 2 in window 3 brings window 2
// forward and leaves window 3 as it was.
TEST_F(TwindowSlots, ShowingADocAnswersWithItsCode) {
    startTvx();
    const std::string idA = saveDoc(docIdOf(1));
    const std::string idB = saveDoc(docIdOf(2));
    windows->ensureWindow(2);
    windows->ensureWindow(3);
    EXPECT_EQ(docOpenCode(windows->showDoc("", slot(2), false)), docNoWindow);
    EXPECT_EQ(docOpenCode(windows->showDoc(docPath(idA), nullptr, false)), docNoWindow);
    EXPECT_EQ(docOpenCode(windows->showDoc(docPath(docIdOf(9)), slot(2), false)), docNotShown);
    EXPECT_EQ(shownId(slot(2)), "");

    const uint16_t shown = windows->showDoc(docPath(idA), slot(2), false);
    EXPECT_EQ(docOpenCode(shown), 0);
    EXPECT_TRUE(docOpened(shown));
    EXPECT_EQ(shownId(slot(2)), idA);
    EXPECT_EQ(docOpenCode(windows->showDoc(docPath(idA), slot(2), false)), 1);
    const uint16_t elsewhere = windows->showDoc(docPath(idA), slot(3), false);
    EXPECT_EQ(docOpenCode(elsewhere), docShownElsewhere);
    EXPECT_FALSE(docOpened(elsewhere));
    EXPECT_TRUE(slot(2)->saw("front"));
    EXPECT_EQ(shownId(slot(3)), "");
    EXPECT_FALSE(library().trimAllowed);

    // A doc that asks for its main-text editor ("1st Show") gets it when shown with activate; the
    // view switches of a new doc (the system's defaults) do not ask for it.
    Tfocus* b = library().getDoc(docPath(idB));
    b->viewCfg->switches = TvxViewCfg::defaultSwitches;
    windows->showDoc(docPath(idB), slot(3), true);
    EXPECT_FALSE(slot(3)->saw("embDoc dialog"));
    slot(3)->doc->leaveView();
    b->viewCfg->firstByte |= TvxViewCfg::mainTextFirst;
    windows->showDoc(docPath(idB), slot(3), false);
    EXPECT_FALSE(slot(3)->saw("embDoc dialog"));
    slot(3)->doc->leaveView();
    windows->showDoc(docPath(idB), slot(3), true);
    EXPECT_TRUE(slot(3)->saw("embDoc dialog"));
}

// A placeholder doc opens its target through the desktop's opener instead of being shown, and
// is released either way.
TEST_F(TwindowSlots, APlaceholderDocOpensItsTargetAndIsReleased) {
    startTvx();
    TnewDocSpec spec;
    spec.target = u"https://example.org/";
    const std::string placeholder = docPath(library().createDocFromSpec(spec));
    const std::string normal = docPath(saveDoc(docIdOf(1)));
    windows->ensureWindow(2);
    const TdocLaunchers kept = docLaunchers();
    std::u16string opened;
    bool opens = false;
    docLaunchers().open = [&](const std::u16string& target) {
        opened = target;
        return opens;
    };
    EXPECT_EQ(docOpenCode(windows->showDocOfKind(placeholder, slot(2), false)), docNotShown);
    EXPECT_EQ(opened, u"https://example.org/");
    opens = true;
    opened.clear();
    EXPECT_EQ(docOpenCode(windows->showDocOfKind(placeholder, slot(2), false)), 0);
    EXPECT_EQ(opened, u"https://example.org/");
    EXPECT_EQ(library().cachedDoc(placeholder), nullptr);
    EXPECT_EQ(shownId(slot(2)), "");
    EXPECT_EQ(docOpenCode(windows->showDocOfKind(normal, slot(2), false)), 0);
    EXPECT_EQ(slot(2)->doc->filePath(), normal);
    docLaunchers() = kept;
}

// The target of a placeholder: stored only in edit mode 2, saved only when it changes; N-line
// files are bare names with the extension "nl" and open in the N-line dialog when they exist.
TEST_F(TwindowSlots, PlaceholderTargetsAndNLineFiles) {
    startTvx();
    TnewDocSpec spec;
    spec.target = u"a.nl";
    Tfocus* doc = library().getDoc(docPath(library().createDocFromSpec(spec)));
    ASSERT_NE(doc, nullptr);
    Tfocus plain;
    EXPECT_EQ(plain.setPlaceholderTarget(u"x"), -1);
    EXPECT_TRUE(plain.placeholderTarget.empty());
    EXPECT_EQ(doc->setPlaceholderTarget(u"a.nl"), 0);

    const struct {
        const char16_t* target;
        bool nLine;
    } cases[] = {{u"list.NL", true},   {u"a.nl", true},    {u".nl", false},   {u"nl", false},
                 {u"dir/a.nl", false}, {u"a#b.nl", false}, {u"a.nlx", false}, {u"a.", false}};
    for (const auto& c : cases) {
        doc->placeholderTarget = c.target;
        EXPECT_EQ(doc->targetIsNLineFile(), c.nLine) << wideToUtf8(c.target);
    }

    const TdocLaunchers kept = docLaunchers();
    std::string nLineOpened;
    std::u16string launched;
    docLaunchers().openNLine = [&](const std::string& path) { nLineOpened = path; };
    docLaunchers().open = [&](const std::u16string& target) {
        launched = target;
        return true;
    };
    doc->placeholderTarget = u"a.nl";
    EXPECT_FALSE(doc->nLineTargetExists());
    EXPECT_EQ(doc->openPlaceholderTarget().opened, 1);
    EXPECT_EQ(launched, u"a.nl");  // a missing N-line file goes to the opener like any target
    std::filesystem::create_directories(vx->nLinesDir());
    std::ofstream(vx->nLinesDir() + "a.nl") << "x";
    launched.clear();
    const auto result = doc->openPlaceholderTarget();
    EXPECT_EQ(result.opened, 1);
    EXPECT_EQ(result.target, u"a.nl");
    EXPECT_EQ(nLineOpened, vx->nLinesDir() + "a.nl");
    EXPECT_TRUE(launched.empty());

    // No target and nothing searchable: nothing opens, and nothing is said.
    doc->placeholderTarget.clear();
    EXPECT_EQ(doc->openPlaceholderTarget().opened, 0);
    docLaunchers() = kept;
}

// An empty window shows the most recently visited doc that no other window shows, else the
// Term-Doc, else the next visited docs, else a new default doc; the help window takes only
// docs of the help domain from the visits.
TEST_F(TwindowSlots, AnEmptyWindowGetsTheStartDoc) {
    startTvx();
    const std::string term = library().topDocId();
    EXPECT_EQ(shownId(&mainWindow), term);
    const std::string idA = saveDoc(docIdOf(1));
    const std::string idB = saveDoc(docIdOf(2));
    windows->showDoc(docPath(idB), &mainWindow, false);
    library().noteDocVisit(docPath(idA));
    library().noteDocVisit(docPath(idB));
    for (int32_t n : {2, 3}) windows->ensureWindow(n);
    windows->showStartDoc(*slot(2));  // B is in the main window
    EXPECT_EQ(shownId(slot(2)), term);
    windows->showStartDoc(*slot(3));  // so is the Term-Doc now in window 2
    EXPECT_EQ(shownId(slot(3)), idA);

    windows->ensureWindow(4);
    windows->showStartDoc(*slot(4));  // no help doc was visited
    const std::string made = shownId(slot(4));
    EXPECT_FALSE(made.empty());
    EXPECT_TRUE(made != term && made != idA && made != idB);
    slot(4)->close(*windows);
    const std::string help = saveDoc(docIdOf(3), helpDomainId);
    library().noteDocVisit(docPath(help));
    library().noteDocVisit(docPath(idA));
    windows->ensureWindow(4);
    windows->showStartDoc(*slot(4));
    EXPECT_EQ(shownId(slot(4)), help);
}

// A library that holds only docs of a newer program stops the program when the main window is
// filled at the start.
TEST_F(TwindowSlots, OnlyNewerDocsStopTheStart) {
    startTvx();
    saveDocs(2);
    stopAndDestroy();
    for (const auto& [name, bytes] : docFiles()) {
        std::string newer = bytes;
        newer.replace(2, 4, int32Bytes(85));
        writeBytes(userDir() + "LibFocs/" + name, newer);
    }
    failingStart();
    EXPECT_EQ(boxCount(frame, "A newer Trevix Version is needed."), 1u);
    EXPECT_EQ(frame.events.back(), "halt 0");
}

// A help doc moves into the help window, which is made with its N-line at the start; the window
// that showed it gets a start doc again. The fixed help doc sets the window's help-doc flag.
TEST_F(TwindowSlots, TheHelpWindowTakesItsDocFromOtherWindows) {
    Tvx& tvx = startTvx();
    const std::string help = saveDoc(Tvx::fixedHelpDocId, helpDomainId);
    windows->showDoc(docPath(help), &mainWindow, false);
    tvx.windowNLine(4)->selectedIndex = 5;
    EXPECT_EQ(docOpenCode(windows->showInHelpWindow(help, false)), 0);
    ASSERT_NE(slot(4), nullptr);
    EXPECT_EQ(shownId(slot(4)), help);
    EXPECT_TRUE(slot(4)->saw("help doc"));
    EXPECT_EQ(tvx.windowNLine(4)->selectedIndex, 0);
    EXPECT_FALSE(shownId(&mainWindow).empty());
    EXPECT_NE(shownId(&mainWindow), help);

    windows->showInHelpWindow(help, false);
    EXPECT_TRUE(slot(4)->saw("front"));
    EXPECT_EQ(maker.made.size(), 1u);
    EXPECT_EQ(docOpenCode(windows->showInHelpWindow(docIdOf(9), false)), docNotShown);
}

// Library changes nest inside the busy bracket; only the outermost end shows the windows' docs
// again.
TEST_F(TwindowSlots, TheOutermostLibraryChangeShowsTheDocsAgain) {
    Tvx& tvx = startTvx();
    const std::string idA = saveDoc(docIdOf(1));
    windows->ensureWindow(2);
    windows->showDoc(docPath(idA), slot(2), false);
    const std::string mainId = shownId(&mainWindow);
    windows->beginLibraryChange();
    windows->beginLibraryChange();
    EXPECT_EQ(tvx.busyCount, 1);
    mainWindow.doc->leaveView();
    slot(2)->doc->leaveView();
    windows->endLibraryChange();
    EXPECT_EQ(shownId(slot(2)), "");
    windows->endLibraryChange();
    EXPECT_EQ(tvx.busyCount, 0);
    EXPECT_EQ(shownId(slot(2)), idA);
    EXPECT_EQ(shownId(&mainWindow), mainId);
    windows->endLibraryChange();  // unmatched: nothing
    EXPECT_EQ(tvx.busyCount, 0);
}

// The select-document view shows a start doc, gives the doc it shows when closed with a
// selection, and exists once at a time.
TEST_F(TwindowSlots, TheModalDocWindowGivesTheDocItShowed) {
    startTvx();
    std::string inner = "untouched";
    std::string shown;
    maker.modalRun = [&](TslotWindow& w) {
        EXPECT_EQ(w.mode, 3);
        shown = w.doc ? w.doc->filePath() : "";
        windows->showDocModal(nullptr, inner);
        w.previewing = true;
        EXPECT_EQ(w.closeQuery(w), 0);
        return w.closeQuery(w) == 2 ? 1 : 2;
    };
    std::string path;
    windows->showDocModal(nullptr, path);
    EXPECT_EQ(inner, "");
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(path, shown);
    EXPECT_EQ(maker.released, 1);
    EXPECT_EQ(windows->windowCount(), 1);

    maker.modalRun = nullptr;  // closed without a selection
    windows->showDocModal(nullptr, path);
    EXPECT_EQ(path, "");
}

// The picker gives the doc chosen, whose visit is recorded; a search text goes with mode 0.
TEST_F(TwindowSlots, TheLibraryPickerRecordsTheVisitOfTheDocChosen) {
    startTvx();
    const std::string idA = saveDoc(docIdOf(1));
    saveDoc(docIdOf(2));
    maker.pickedPath = docPath(idA);
    EXPECT_EQ(windows->openLibraryPicker(3, 7, &mainWindow), docPath(idA));
    EXPECT_EQ(index().recentHead, library().rowOfId(idA));
    EXPECT_FALSE(library().pickerOpen);
    maker.pickedPath.clear();
    EXPECT_EQ(windows->openLibraryPickerFor(u"Kest", &mainWindow), "");
    EXPECT_EQ(maker.pickerCalls, (std::vector<std::string>{"3 7 ", "0 -1 Kest"}));
}

// What the picker chose is shown in the view; a gate doc chosen to be followed opens its target
// instead of being shown.
TEST_F(TwindowSlots, PickAndShowFollowsAGateChosenToBeFollowed) {
    startTvx();
    TnewDocSpec spec;
    spec.target = u"https://example.org/gate";
    const std::string gate = docPath(library().createDocFromSpec(spec));
    windows->ensureWindow(2);
    const TdocLaunchers kept = docLaunchers();
    std::u16string opened;
    docLaunchers().open = [&](const std::u16string& target) {
        opened = target;
        return true;
    };
    maker.pickedPath = gate;
    maker.pickedGate = true;
    windows->pickAndShow(0, -1, {}, *slot(2));
    EXPECT_EQ(opened, u"https://example.org/gate");
    EXPECT_FALSE(slot(2)->doc && slot(2)->doc->filePath() == gate);
    opened.clear();
    maker.pickedGate = false;
    windows->pickAndShow(0, -1, {}, *slot(2));
    EXPECT_EQ(opened, u"");
    ASSERT_TRUE(slot(2)->doc);
    EXPECT_EQ(slot(2)->doc->filePath(), gate);
    docLaunchers() = kept;
}

// A new doc that stays new leaves its window, which shows a start doc; a deleted doc leaves its
// window too.
TEST_F(TwindowSlots, NewAndDeletedDocsLeaveTheirWindows) {
    startTvx();
    const std::string idA = saveDoc(docIdOf(1));
    windows->ensureWindow(2);
    Tfocus* fresh = library().newDoc();
    const std::string freshPath = fresh->filePath();
    fresh->showInView(*slot(2));
    windows->releaseNewDocs();
    EXPECT_EQ(library().cachedDoc(freshPath), nullptr);
    EXPECT_FALSE(shownId(slot(2)).empty());

    windows->showDoc(docPath(idA), slot(2), false);
    library().deleteDoc(docPath(idA), true);
    EXPECT_FALSE(vx->docFileExists(idA));
    EXPECT_FALSE(shownId(slot(2)).empty());
    EXPECT_NE(shownId(slot(2)), idA);
}

// A window steps through the N-line of its slot and shows the docs of its links; a window
// without a slot steps through the main window's.
TEST_F(TwindowSlots, WindowsStepThroughTheirSlotsNLine) {
    Tvx& tvx = startTvx();
    const std::string idA = saveDoc(docIdOf(1));
    const std::string idB = saveDoc(docIdOf(2));
    writeBytes(userDir() + "NLines/two.nl", idA + "\r\n" + idB + "\r\n");
    tvx.windowNLines[1] = TNLine::open(tvx.nLinesDir() + "two.nl");
    windows->ensureWindow(2);
    windows->stepNLine(*slot(2), 1);
    windows->stepNLine(*slot(2), 1);
    EXPECT_EQ(shownId(slot(2)), idB);
    EXPECT_EQ(windows->windowNLine(*slot(2)), tvx.windowNLine(2));
    EXPECT_EQ(tvx.windowNLine(1)->selectedIndex, -1);

    TslotWindow loose(-1, 3);
    EXPECT_EQ(windows->windowNLine(loose), tvx.windowNLine(1));
}

// At the stop every window lets its doc go, saved with its changes.
TEST_F(TwindowSlots, StoppingLetsEveryWindowsDocGo) {
    startTvx();
    const std::string idA = saveDoc(docIdOf(1));
    windows->ensureWindow(2);
    windows->showDoc(docPath(idA), slot(2), false);
    Tfocus* a = slot(2)->doc;
    a->addObject(new TtestShape());
    a->markChanged();
    stopAndDestroy();
    EXPECT_EQ(mainWindow.doc, nullptr);
    EXPECT_EQ(maker.released, 1);
    startTvx();
    Tfocus* again = library().getDoc(docPath(idA));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->objectCount(), 2);
}

}  // namespace trevix::testing
