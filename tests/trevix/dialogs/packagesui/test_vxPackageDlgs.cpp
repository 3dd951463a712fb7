// The package and transfer dialogs over a library (offscreen): their work runs in the long-action
// dialog, whose last lines are the result; the result tables; the import's choices; and the cabinet
// library missing at the first package.
#include "trevix/model/libraryTestSupport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "trevix/cabinet/CabSTComps.h"
#include "trevix/cabinet/cabinetFixtures.h"
#include "trevix/cabinet/cabinetLib.h"
#include "trevix/core/vxLongAction.h"
#include "trevix/core/vxTvx.h"
#include "trevix/dialogs/packagesui/vxPackageDlgs.h"
#include "trevix/dialogs/packagesui/vxTransferDlgs.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxDocPackages.h"
#include "trevix/uikit/ui/vxLongActionDlg.h"
#include "trevix/uikit/ui/vxSmallControls.h"

#include <filesystem>
#include <functional>
#include <fstream>

namespace trevix::testing {

namespace {

void writeBytesTo(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The long-action dialog of the tests: runs at once and leaves its last lines behind.
struct Tshown {
    std::string line1, line2;
    int32_t barMax = 0;
    bool closeShown = false;
    bool startEnabled = true;
};

class TrecordingLongAction : public TvxLongActionDlg {
public:
    explicit TrecordingLongAction(std::vector<Tshown>& shown) : shown_(shown) {}
    void showModal() override {
        const bool autoStart = !startEnabled();
        start();
        shown_.push_back({text(1), text(2), barMax(), closeButtonShown(), !autoStart});
    }

private:
    std::vector<Tshown>& shown_;
};

}  // namespace

class PackageDialogs : public TlibraryHome {
protected:
    std::vector<Tshown> shown;
    std::string outDir() const { return (root / "out").string(); }
    void start(int docs = 2) {
        startTvx();
        saveDocs(docs);
        std::filesystem::create_directories(outDir());
        frame.longActionDlg = [this] { return std::make_unique<TrecordingLongAction>(shown); };
    }
    std::string lastLine() const { return shown.empty() ? std::string() : shown.back().line1; }
    void TearDown() override {
        cabinetLib::libraryName = "libgcab-1.0.so.0";
        TlibraryHome::TearDown();
    }
};

// Check-out of all docs into a folder typed without its trailing delimiter, twice: the second
// package takes the next free name. The work starts by itself, the hook is gone afterwards.
TEST_F(PackageDialogs, CheckOutWritesGoPartialAndThenTheNextFreeName) {
    start();
    THBaseToMBaseDlg dlg;
    dlg.init(nullptr);
    EXPECT_EQ(dlg.homeCBox->currentText(), "Selected Docs");
    dlg.homeCBox->setCurrentIndex(dlg.homeCBox->count() - 1);
    EXPECT_EQ(dlg.homeCBox->currentText(), "All Domains");
    dlg.pathEdit->setText(QString::fromStdString(outDir()));
    QTest::mouseClick(dlg.actionBtn, Qt::LeftButton);
    EXPECT_EQ(dlg.runTransfer(), 0);
    ASSERT_EQ(shown.size(), 2u);
    for (const Tshown& s : shown) {
        EXPECT_EQ(s.line1, "Check-Out ended successfully.");
        EXPECT_TRUE(s.closeShown);
        EXPECT_FALSE(s.startEnabled);
    }
    EXPECT_GT(shown[0].barMax, 0);
    EXPECT_FALSE(vx->libraryProgress);
    EXPECT_TRUE(isPackageOfKind(outDir() + "/goPartial.cab", TdocPackages::kindCheckOut));
    EXPECT_TRUE(isPackageOfKind(outDir() + "/goPartial2.cab", TdocPackages::kindCheckOut));
}

// What ends a transfer or an export before anything is written.
TEST_F(PackageDialogs, EmptyChoicesAndDestinationsEndInTheirTexts) {
    start();
    THBaseToMBaseDlg out;
    out.init(nullptr);  // "Selected Docs", none selected
    out.pathEdit->setText(QString::fromStdString(outDir()));
    out.runTransfer();
    EXPECT_EQ(lastLine(), "Found no doc for Check-Out.");
    out.pathEdit->clear();
    out.homeCBox->setCurrentIndex(out.homeCBox->count() - 1);
    out.runTransfer();
    EXPECT_EQ(lastLine(), "Invalid destination path");
    TMBaseToHBaseDlg moveOut;
    moveOut.init(nullptr);
    moveOut.runTransfer();
    EXPECT_EQ(lastLine(), "Invalid destination path");
    TexportFocsDlg exportDlg;
    exportDlg.init(nullptr);
    exportDlg.dstPathEdit->clear();
    exportDlg.runExport();
    EXPECT_EQ(lastLine(), "Invalid destination path");
    TMBaseFromHBaseDlg moveIn;
    moveIn.init(nullptr);
    moveIn.pathEdit->setText(QString::fromStdString(outDir() + "/none.cab"));
    moveIn.runTransfer();
    EXPECT_EQ(lastLine(), "Package not found.");
    EXPECT_EQ(shown.back().line2, "");
}

// A check-in package that returns none of the library's checked-out docs: the user is asked twice;
// No ends it, two Yes read it anyway.
TEST_F(PackageDialogs, ACheckInWithoutMatchingDocsAsksTwice) {
    start();
    const std::string stranger = docIdOf(77);
    const std::string docBytes = readBytes(docFile(docIdOf(0)));
    writeBytesTo(outDir() + "/goHome.cab", cabinetOf({{"LibFocs\\" + stranger + ".fc", docBytes}}, 1));
    THBaseFromMBaseDlg dlg;
    dlg.init(nullptr);
    dlg.pathEdit->setText(QString::fromStdString(outDir() + "/goHome.cab"));
    frame.answer = 7;
    EXPECT_EQ(dlg.runTransfer(), TdocPackages::noMatchingDoc);
    EXPECT_EQ(lastLine(), "Cancelled.");
    EXPECT_EQ(frame.boxes.size(), 1u);
    frame.answer = 6;
    frame.boxes.clear();
    dlg.runTransfer();
    EXPECT_EQ(frame.boxes.size(), 2u);
    EXPECT_NE(lastLine(), "Cancelled.");
    EXPECT_FALSE(vx->libraryProgress);
}

TEST_F(PackageDialogs, ResultCodesGiveTheirTexts) {
    using P = TdocPackages;
    const struct {
        TtransferKind kind;
        int32_t code;
        const char* text;
    } transfers[] = {
        {TtransferKind::checkOut, 0, "Check-Out ended successfully."},
        {TtransferKind::checkOut, P::noDestination, "Invalid destination path"},
        {TtransferKind::checkOut, P::emptyDocSet, "Found no doc for Check-Out."},
        {TtransferKind::checkOut, P::packageNotFound, "Error"},
        {TtransferKind::checkIn, 0, "Check-In ended successfully."},
        {TtransferKind::checkIn, P::packageNotFound, "Package not found."},
        {TtransferKind::checkIn, P::exportForCheckIn, "Cancelled: This package is for import, not for check-in."},
        {TtransferKind::checkIn, P::notCabinet, "Cancelled: Package is invalid"},
        {TtransferKind::checkIn, P::needsNewerProgram, "Package denied. Requires a newer Trevix Version."},
        {TtransferKind::checkIn, P::noMatchingDoc, "Cancelled."},
        {TtransferKind::checkIn, -1, "Error"},
        {TtransferKind::moveOut, 0, "Move-Out ended successfully."},
        {TtransferKind::moveOut, P::noDestination, "Invalid destination path"},
        {TtransferKind::moveOut, P::emptyDocSet, "Error"},
        {TtransferKind::moveIn, 0, "Move-In ended successfully."},
        {TtransferKind::moveIn, P::packageNotFound, "Package not found."},
        {TtransferKind::moveIn, P::notCabinet, "Cancelled: Package is invalid"},
        {TtransferKind::moveIn, P::needsNewerProgram, "Package denied. Requires a newer Trevix Version."},
        {TtransferKind::moveIn, P::noMatchingDoc, "Error"},
    };
    for (const auto& t : transfers)
        EXPECT_EQ(transferResultText(t.kind, t.code), t.text) << int(t.kind) << " " << t.code;

    const struct {
        int32_t code;
        const char* line1;
        const char* line2;
    } imports[] = {
        {-1, "Error", ""},
        {0, "Import ended successfully.", ""},
        {P::importedAll, "Import ended successfully.", ""},
        {P::docNotFound, "Document not found.", ""},
        {P::packageNotFound, "Package not found.", ""},
        {P::invalidDocId, "Invalid Doc-ID", ""},
        {P::notCabinet, "Cancelled: Package is invalid", ""},
        {P::needsNewerProgram, "Package denied. Requires a newer Trevix Version.", ""},
        {P::noUserPath, "Other User Path required", ""},
        {P::noUserIndex, "Other User Path required", ""},
        {P::ownUserPath, "Other User Path required", ""},
        {P::noUnreadableLine, "N-Line not found", ""},
        {P::emptyNLine, "N-Line is empty", ""},
        {P::importedNothing, "Imported: Nothing", ""},
        {P::importedSome, "", ""},
        {P::repairedNothing, "Repaired: Nothing", ""},
        {P::repairedSome, "Repaired: 3 (see tempRestored.nl)", "Still unreadable: 2 (see tempUnreadable.nl)"},
        {P::repairedAll, "All documents repaired by Backup. (see tempRestored.nl)", ""},
        {P::unreadableLineTooOld, "TempUnreadable.nl is too old, hence no import was started.", ""},
        {P::exportForCheckIn, "Error", ""},
    };
    for (const auto& i : imports) {
        const auto [line1, line2] = importResultLines(i.code, 3, 2);
        EXPECT_EQ(line1, i.line1) << i.code;
        EXPECT_EQ(line2, i.line2) << i.code;
    }
    EXPECT_EQ(exportResultText(0), "Export ended successfully.");
    EXPECT_EQ(exportResultText(P::emptyDocSet), "Found no doc for export.");
    EXPECT_EQ(exportResultText(P::docNotFound), "Error");
}

// The import's choices: the repair from a backup only for a package source while docs are listed
// as unreadable; the id field for the two single-doc choices; the backup role fixed on the repair.
TEST_F(PackageDialogs, TheImportOffersTheRepairOnlyForUnreadableDocs) {
    start();
    TimportFocsDlg plain;
    plain.init(nullptr);
    EXPECT_EQ(plain.srcDocCBox->count(), 3);
    plain.srcDocCBox->setCurrentIndex(2);
    EXPECT_TRUE(plain.srcWidEd->isVisibleTo(&plain));
    EXPECT_FALSE(plain.srcWidEd->isReadOnly());
    plain.srcDocCBox->setCurrentIndex(1);
    EXPECT_TRUE(plain.srcWidEd->isReadOnly());
    plain.srcDocCBox->setCurrentIndex(0);
    EXPECT_FALSE(plain.srcWidEd->isVisibleTo(&plain));

    vx->addUnreadable(docIdOf(1));
    TimportFocsDlg withUnreadable;
    withUnreadable.init(nullptr);
    EXPECT_EQ(withUnreadable.srcDocCBox->count(), 4);
    withUnreadable.srcCBox->setCurrentIndex(1);
    EXPECT_EQ(withUnreadable.srcDocCBox->count(), 3);

    TimportFocsDlg backup;
    backup.initForBackup(nullptr);
    EXPECT_FALSE(backup.srcCBox->isEnabled());
    EXPECT_FALSE(backup.srcDocCBox->isEnabled());
    EXPECT_EQ(backup.srcCBox->currentIndex(), 0);
    EXPECT_EQ(backup.srcDocCBox->currentIndex(), 3);
}

// The backup role with no doc listed as unreadable has nothing to repair: it offers no choice and
// its import ends in "Error" without reading the package, never importing all of the backup.
TEST_F(PackageDialogs, TheBackupRoleWithoutUnreadableDocsImportsNothing) {
    start();
    TexportFocsDlg exportDlg;
    exportDlg.init(nullptr);
    exportDlg.srcFocsCBox->setCurrentIndex(exportDlg.srcFocsCBox->count() - 1);
    exportDlg.dstPathEdit->setText(QString::fromStdString(outDir()));
    ASSERT_EQ(exportDlg.runExport(), 0);
    TimportFocsDlg backup;
    backup.initForBackup(nullptr);
    EXPECT_EQ(backup.srcDocCBox->count(), 3);
    EXPECT_EQ(backup.srcDocCBox->currentIndex(), -1);
    EXPECT_FALSE(backup.srcDocCBox->isEnabled());
    EXPECT_FALSE(backup.srcWidEd->isVisibleTo(&backup));
    backup.setSource(QString::fromStdString(outDir() + "/trevix.cab"));
    EXPECT_EQ(backup.runImport(), -1);
    EXPECT_EQ(lastLine(), "Error");
}

// A typed doc id names a file inside the package: anything but an id is refused before the read.
TEST_F(PackageDialogs, ATypedDocIdMustBeAnId) {
    start();
    TexportFocsDlg exportDlg;
    exportDlg.init(nullptr);
    exportDlg.srcFocsCBox->setCurrentIndex(exportDlg.srcFocsCBox->count() - 1);
    EXPECT_EQ(exportDlg.srcFocsCBox->currentText(), "All Domains (Complete Backup)");
    exportDlg.dstPathEdit->setText(QString::fromStdString(outDir()));
    ASSERT_EQ(exportDlg.runExport(), 0);
    EXPECT_EQ(lastLine(), "Export ended successfully.");
    EXPECT_EQ(vx->exportFolder, outDir());

    TimportFocsDlg dlg;
    dlg.init(nullptr);
    dlg.setSource(QString::fromStdString(outDir() + "/trevix.cab"));
    EXPECT_EQ(dlg.srcEdit->labelCaption(), "");
    dlg.srcDocCBox->setCurrentIndex(2);
    for (const std::string& id : {std::string("../../../../../../../../etc/passwd.x"), std::string("short")}) {
        dlg.srcWidEd->setText(QString::fromStdString(id));
        EXPECT_EQ(dlg.runImport(), TdocPackages::invalidDocId) << id;
        EXPECT_EQ(lastLine(), "Invalid Doc-ID");
    }
    dlg.srcWidEd->setText(QString::fromStdString(docIdOf(1)));
    EXPECT_NE(dlg.runImport(), TdocPackages::invalidDocId);
}

TEST_F(PackageDialogs, ACheckInPackageWarnsInTheImport) {
    start();
    TMBaseToHBaseDlg moveOut;
    moveOut.init(nullptr);
    moveOut.pathEdit->setText(QString::fromStdString(outDir()));
    ASSERT_EQ(moveOut.runTransfer(), 0);
    EXPECT_EQ(lastLine(), "Move-Out ended successfully.");
    TimportFocsDlg dlg;
    dlg.init(nullptr);
    dlg.setSource(QString::fromStdString(outDir() + "/goHome.cab"));
    EXPECT_EQ(dlg.srcEdit->labelCaption(), "Warning: This package was created for check-in, not for import.");
}

// Without the cabinet library every package dialog ends in "Error" and the library stays as it
// was; with the library back the same export works.
TEST_F(PackageDialogs, WithoutTheCabinetLibraryEveryPackageEndsInError) {
    start();
    TexportFocsDlg exportDlg;
    exportDlg.init(nullptr);
    exportDlg.srcFocsCBox->setCurrentIndex(exportDlg.srcFocsCBox->count() - 1);
    exportDlg.dstPathEdit->setText(QString::fromStdString(outDir() + "/good"));
    std::filesystem::create_directories(outDir() + "/good");
    ASSERT_EQ(exportDlg.runExport(), 0);
    const std::string good = outDir() + "/good/trevix.cab";
    const auto before = docFiles();

    cabinetLib::unloadCabinetLib();
    cabinetLib::libraryName = "libtrevix-no-such-cabinet-library.so.0";
    exportDlg.dstPathEdit->setText(QString::fromStdString(outDir()));
    exportDlg.runExport();
    EXPECT_EQ(lastLine(), "Error");
    THBaseToMBaseDlg checkOut;
    checkOut.init(nullptr);
    checkOut.homeCBox->setCurrentIndex(checkOut.homeCBox->count() - 1);
    checkOut.pathEdit->setText(QString::fromStdString(outDir()));
    checkOut.runTransfer();
    EXPECT_EQ(lastLine(), "Error");
    TMBaseToHBaseDlg moveOut;
    moveOut.init(nullptr);
    moveOut.pathEdit->setText(QString::fromStdString(outDir()));
    moveOut.runTransfer();
    EXPECT_EQ(lastLine(), "Error");
    EXPECT_EQ(docFiles(), before);
    THBaseFromMBaseDlg checkIn;
    checkIn.init(nullptr);
    checkIn.pathEdit->setText(QString::fromStdString(good));
    checkIn.runTransfer();
    EXPECT_EQ(lastLine(), "Cancelled: This package is for import, not for check-in.");  // told by the header
    TMBaseFromHBaseDlg moveIn;
    moveIn.init(nullptr);
    moveIn.pathEdit->setText(QString::fromStdString(good));
    moveIn.runTransfer();
    EXPECT_EQ(lastLine(), "Error");
    TimportFocsDlg importDlg;
    importDlg.init(nullptr);
    importDlg.setSource(QString::fromStdString(good));
    importDlg.runImport();
    EXPECT_EQ(lastLine(), "Error");
    EXPECT_EQ(docFiles(), before);
    EXPECT_FALSE(cabinetLib::loaded());
    EXPECT_FALSE(vx->libraryProgress);

    cabinetLib::libraryName = "libgcab-1.0.so.0";
    exportDlg.runExport();
    EXPECT_EQ(lastLine(), "Export ended successfully.");
    EXPECT_TRUE(std::filesystem::exists(outDir() + "/trevix.cab"));
}

// On an X server, as a person meets it: the doc choice, the folder and the button typed through
// the X server; the progress dialog starts by itself and shows its result; the package is there.
// The screenshot stays beside the binary.
TEST_F(PackageDialogs, ACheckOutTypedThroughTheXServer) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X server";
    start();
    frame.longActionDlg = [] { return std::make_unique<TvxLongActionForm>(); };
    THBaseToMBaseDlg dlg;
    dlg.init(nullptr);
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QTest::qWait(200);
    const QPoint centre = dlg.geometry().center();
    const auto xdotool = [](const QStringList& args) { QProcess::execute("xdotool", args); };
    xdotool({"mousemove", "--sync", QString::number(centre.x()), QString::number(centre.y())});
    // The progress dialog, once it shows its result: the screen is kept, the dialog closed.
    QImage screen;
    std::string line1;
    std::function<void()> poll = [&] {
        auto* form = qobject_cast<TvxLongActionForm*>(QApplication::activeModalWidget());
        if (!form || !form->closeButtonShown()) {
            QTimer::singleShot(50, poll);
            return;
        }
        QTest::qWait(300);
        screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        screen.save("xvfb-checkOut.png");
        line1 = form->text(1);
        form->done(1);
    };
    QTimer::singleShot(50, poll);
    xdotool({"key", "--delay", "40", "End", "Tab"});
    xdotool({"type", "--delay", "20", QString::fromStdString(outDir())});
    xdotool({"key", "--delay", "40", "Tab", "Tab", "space"});
    QTRY_VERIFY_WITH_TIMEOUT(!line1.empty(), 20000);
    EXPECT_EQ(line1, "Check-Out ended successfully.");
    EXPECT_TRUE(isPackageOfKind(outDir() + "/goPartial.cab", TdocPackages::kindCheckOut));
    EXPECT_FALSE(screen.isNull());
}

}  // namespace trevix::testing
