// The settings dialog and its path, pen-cycle and margin dialogs over a started library
// (offscreen): each choice writes its setting at once and the settings store keeps it across a
// restart; the doc search by id; the check of all docs with its result lines; the path
// preferences; the view, canvas support and page margins.
#include "trevix/model/libraryTestSupport.h"

#include <QApplication>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "trevix/core/vxLongAction.h"
#include "trevix/core/vxPrintPages.h"
#include "trevix/core/vxTvx.h"
#include "trevix/core/vxViewCfg.h"
#include "trevix/dialogs/settingsui/vxCanvasDlgs.h"
#include "trevix/dialogs/settingsui/vxPageMarginsDlg.h"
#include "trevix/dialogs/settingsui/vxPathDlgs.h"
#include "trevix/dialogs/settingsui/vxPenCycleDlg.h"
#include "trevix/dialogs/settingsui/vxSettingsDlg.h"
#include "trevix/foundation/ui/vxFileDialogs.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxUiColors.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxOsTree.h"
#include "trevix/quantities/vxQSymbols.h"
#include "trevix/shapes/vxKnot.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/views/ui/vxCtrlUserHooks.h"
#include "trevix/views/ui/vxFocView.h"
#include "trevix/views/ui/vxFocViewUser.h"

#include <cstring>
#include <filesystem>

namespace trevix::testing {

namespace {

// A person's choice of an item.
void choose(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// The long-action dialog of the tests: runs at once and keeps its last lines.
class TrecordingCheck : public TvxLongActionDlg {
public:
    TrecordingCheck(std::vector<std::array<std::string, 3>>& lines, bool cancel) : lines_(lines), cancel_(cancel) {}
    void showModal() override {
        cancelRequested = cancel_;
        start();
        lines_.push_back({text(1), text(2), text(3)});
    }

private:
    std::vector<std::array<std::string, 3>>& lines_;
    bool cancel_;
};

// A printer of 600 dpi whose printable area starts 118 pixels (5 mm) inside the paper.
class TborderPrinter : public TprintDevice {
public:
    bool available() override { return true; }
    std::string name() override { return "border"; }
    bool caps(TprinterCaps& c) override {
        c = TprinterCaps{4724, 6779, 600, 600, 118, 118};
        return true;
    }
    bool beginDoc(const std::string&) override { return true; }
    bool newPage() override { return true; }
    void endDoc() override {}
    void abortDoc() override {}
    bool stretchBand(int32_t, int32_t, const ArgbImage&) override { return true; }
};

}  // namespace

class SettingsDialogs : public TlibraryHome {
protected:
    std::vector<std::array<std::string, 3>> checks;
    bool cancelCheck = false;
    void start() {
        startTvx();
        frame.longActionDlg = [this] { return std::make_unique<TrecordingCheck>(checks, cancelCheck); };
    }
    void TearDown() override {
        TlibraryHome::TearDown();
        initUiColors();
        setMarkColors(20);
        setDecimalChoice(0);
        pathFolderChooser() = [](const std::string& folder) { return selectFolder(folder); };
    }
    // A byte record of the settings store file as it lies on the disk (the running program holds
    // the store open); -1 when the key is missing.
    int byteInStoreFile(int32_t key) const {
        const std::string bytes = readBytes(userDir() + "cfg/cfg.vx");
        auto int32At = [&](size_t at) {
            int32_t v = 0;
            std::memcpy(&v, bytes.data() + at, 4);
            return v;
        };
        for (size_t at = 4; at + 8 <= bytes.size();) {
            const int32_t k = int32At(at), length = int32At(at + 4);
            if (k == 0x7FFFFFF8) break;
            if (k == key && length == 1 && at + 9 <= bytes.size()) return uint8_t(bytes[at + 8]);
            at += 8 + size_t(length);
        }
        return -1;
    }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> texts;
        for (const auto& b : frame.boxes) texts.push_back(b.text);
        return texts;
    }
};

TEST(SettingsDialogPaths, LongPathsShowTheirEnd) {
    const QString sixty(60, 'a');
    EXPECT_EQ(TvxSettingsDlg::pathCaption(sixty), sixty);
    const QString sixtyOne = "b" + sixty;
    EXPECT_EQ(TvxSettingsDlg::pathCaption(sixtyOne), "..." + sixtyOne.right(57));
    EXPECT_EQ(TvxSettingsDlg::pathCaption(sixtyOne).size(), 60);
    EXPECT_EQ(formatSpace(3 * 1048576), "3.00 MB   (3145728 Bytes)");
}

// The choices act at once; after a stop and a start the store holds them under their keys and
// the dialog shows them again.
TEST_F(SettingsDialogs, ChoicesActAtOnceAndComeBackAfterARestart) {
    start();
    {
        TvxSettingsDlg dlg;
        dlg.loadPages();
        EXPECT_EQ(dlg.pageBook->count(), 5);
        EXPECT_TRUE(dlg.newGridChkBox->isChecked());
        choose(dlg.fracSepCBox, 1);
        EXPECT_EQ(decimalChoice(), 1);
        choose(dlg.pixImgCBox, 2);  // "High (slow)"
        EXPECT_EQ(vx->pixImageQuality, 3);
        dlg.tickChkBox->click();
        dlg.tickChkBox->click();  // back as it was
        EXPECT_FALSE(dlg.toolbarChanged());
        dlg.newGridChkBox->click();
        EXPECT_FALSE(vx->showNewTable);
        EXPECT_TRUE(dlg.toolbarChanged());
        choose(dlg.dlgColorCBox, 3);
        EXPECT_EQ(colorToArgb(uiDialogColor) | 0xFF000000, 0xFFEAEAEA);
        choose(dlg.placeCBox, 1);
        // The integration type is in the store before any stop.
        EXPECT_EQ(byteInStoreFile(0x7FFFFFF7), 1);
        choose(dlg.QLineBrWCBox, 0);
        EXPECT_DOUBLE_EQ(vx->lineBreakWidth, 7 * 1500.0);
        choose(dlg.hiColorDCBox, 3);
        EXPECT_EQ(markLevel, 30);
        EXPECT_EQ(markColorBlue, darkenColor32(0xFF6495ED, 40));
        EXPECT_EQ(markColorGreen, darkenColor32(0xFF6B8E23, 30));
        choose(dlg.subFrameIntCBox, 3);
        EXPECT_EQ(uiTreeSubframeIntensity, 4);
        // The trees' line colours follow the intensity.
        EXPECT_EQ(treeLineColor(1), darkenColor32(uiTreeSubframeColors[1], 40));
        choose(dlg.subFrameIntCBox, 0);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(uiTreeSubframeDarkColors[i], uiTreeSubframeColors[i]);
        choose(dlg.vorxApiCBox, 2);
        EXPECT_EQ(vx->vorxApiChoice, 4);
    }
    restart();
    EXPECT_EQ(byteInStoreFile(0x7FFFFFEB), 2);
    EXPECT_EQ(byteInStoreFile(0x7FFFFFA1), 1);
    EXPECT_EQ(byteInStoreFile(0x7FFFFFCA), 0);
    EXPECT_EQ(byteInStoreFile(0x7FFFFFBD), -1);  // the tick button is on: nothing stored
    TvxSettingsDlg dlg;
    dlg.loadPages();
    EXPECT_EQ(dlg.fracSepCBox->currentIndex(), 1);
    EXPECT_EQ(dlg.pixImgCBox->currentIndex(), 2);
    EXPECT_FALSE(dlg.newGridChkBox->isChecked());
    EXPECT_EQ(dlg.dlgColorCBox->currentIndex(), 3);
    EXPECT_EQ(dlg.placeCBox->currentIndex(), 1);
    EXPECT_EQ(dlg.QLineBrWCBox->currentText(), "7 cm");
    EXPECT_EQ(dlg.vorxApiCBox->currentText(), "Vulkan");
    EXPECT_FALSE(dlg.toolbarChanged());
}

// The dialog colour and the help-button switch reach every dialog as it loads, also in the next
// session: the values a new process starts with are replaced by the stored ones.
TEST_F(SettingsDialogs, EveryDialogTakesTheDialogColourAndHelpButtonsOfTheSettings) {
    start();
    {
        TvxSettingsDlg dlg;
        dlg.loadPages();
        choose(dlg.dlgColorCBox, 3);
        dlg.showHelpBtnsChkBox->click();  // unticked
        TsdDlg now;
        now.initFor(nullptr);
        EXPECT_EQ(now.palette().color(QPalette::Window), QColor(0xEA, 0xEA, 0xEA));
        EXPECT_TRUE(now.snHelpBtn->isHidden());
    }
    stopAndDestroy();
    EXPECT_EQ(storedByte(0x7FFFFFE8), 0);
    initUiColors();
    startTvx();
    TsdDlg next;
    next.initFor(nullptr);
    EXPECT_EQ(next.palette().color(QPalette::Window), QColor(0xEA, 0xEA, 0xEA));
    EXPECT_TRUE(next.snHelpBtn->isHidden());
    EXPECT_TRUE(next.oHelpBtn->isHidden());
    TvxSettingsDlg again;
    again.loadPages();
    EXPECT_FALSE(again.showHelpBtnsChkBox->isChecked());
    again.showHelpBtnsChkBox->click();
    TsdDlg withHelp;
    withHelp.initFor(nullptr);
    EXPECT_FALSE(withHelp.snHelpBtn->isHidden());
}

// Only a doc id is looked up; a found doc that cannot be read may be set aside.
TEST_F(SettingsDialogs, FindDocumentWithIdChecksTheIdFirst) {
    start();
    const std::string id = saveDoc(docIdOf(7));
    TvxSettingsDlg dlg;
    dlg.loadPages();
    const struct {
        std::string typed;
        const char* message;
    } cases[] = {
        {id.substr(0, 35), "Invalid Doc-ID"},
        {id + "7", "Invalid Doc-ID"},
        {"../../../../../../../etc/passwd" + std::string(5, 'x'), "Invalid Doc-ID"},
        {"E" + id.substr(1), "Document not found."},
    };
    for (const auto& c : cases) {
        frame.boxes.clear();
        dlg.findFocWidEd->setText(QString::fromStdString(c.typed));
        QTest::mouseClick(dlg.findFocWidBtn, Qt::LeftButton);
        EXPECT_EQ(boxTexts(), std::vector<std::string>{c.message}) << c.typed;
    }

    // Unreadable and listed as such: the question, and on Yes the file leaves the library.
    writeBytes(docFile(id), "broken");
    vx->addUnreadable(id);
    dlg.updateRepairButton();
    EXPECT_FALSE(dlg.urRepairBtn->isHidden());
    frame.boxes.clear();
    frame.answer = 6;
    dlg.findFocWidEd->setText(QString::fromStdString(id));
    dlg.findDocById();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Found Doc is not readable. Do you want to delete it?"});
    EXPECT_TRUE(vx->findDocFile(id).empty());
    EXPECT_FALSE(vx->isUnreadable(id));
    EXPECT_TRUE(std::filesystem::exists(vx->userTempDir() + id + ".fc.error"));
    EXPECT_TRUE(dlg.urRepairBtn->isHidden());
}

// The check over a library with an unused image: an unreadable doc keeps every image where it
// is, a cancelled check too, a check of readable docs moves the unused image.
TEST_F(SettingsDialogs, CheckAllDocumentsMovesUnusedImagesOnlyWhenAllAreReadable) {
    start();
    const std::string usedLeaf = "L" + std::string(35, '1'), unusedLeaf = "L" + std::string(35, '2');
    saveDoc(docIdOf(1), 1, usedLeaf + ".gz");
    const std::string broken = saveDoc(docIdOf(2));
    writeBytes(vx->imgLeavesDir() + usedLeaf + ".gz", "used");
    writeBytes(vx->imgLeavesDir() + unusedLeaf + ".bmp", "unused");
    const std::string goodBytes = readBytes(docFile(broken));
    writeBytes(docFile(broken), "broken");
    const std::string unused = vx->imgLeavesDir() + unusedLeaf + ".bmp";

    TvxSettingsDlg dlg;
    dlg.loadPages();
    QTest::mouseClick(dlg.chkAllFocsBtn, Qt::LeftButton);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0][0], "Unreadable docs: 1 (see tempUnreadable.nl)");
    EXPECT_EQ(checks[0][1], "Solution: Import Backup");
    EXPECT_TRUE(std::filesystem::exists(unused));
    EXPECT_FALSE(dlg.urRepairBtn->isHidden());

    writeBytes(docFile(broken), goodBytes);
    cancelCheck = true;
    dlg.checkAllDocuments();
    EXPECT_EQ(checks.back()[0], "Check cancelled.");
    EXPECT_TRUE(std::filesystem::exists(unused));

    cancelCheck = false;
    dlg.checkAllDocuments();
    EXPECT_EQ(checks.back()[0], "Check ended successfully.");
    EXPECT_EQ(checks.back()[1], "All documents are readable.");
    EXPECT_EQ(checks.back()[2], "Moved unused image files to: userpath\\unusedFiles");
    EXPECT_FALSE(std::filesystem::exists(unused));
    EXPECT_TRUE(std::filesystem::exists(vx->userDir + "unusedFiles/" + unusedLeaf + ".bmp"));
    EXPECT_TRUE(std::filesystem::exists(vx->imgLeavesDir() + usedLeaf + ".gz"));
    EXPECT_TRUE(dlg.urRepairBtn->isHidden());
}

// A doc that the check replaced by its backup is named in the result, never called readable.
TEST_F(SettingsDialogs, CheckAllDocumentsNamesTheDocsReplacedByTheirBackups) {
    start();
    const std::string id = saveDoc(docIdOf(1));
    const std::string older = readBytes(docFile(id));
    writeBytes(vx->recoveredDir() + id + ".fc_1", older);
    writeBytes(docFile(id), older.substr(0, 20));

    TvxSettingsDlg dlg;
    dlg.loadPages();
    dlg.checkAllDocuments();
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0][0], "Check complete.");
    EXPECT_EQ(checks[0][1], "Repaired by Backup: 1 (see tempRestored.nl)");
    EXPECT_EQ(checks[0][2], "");

    // With an unreadable doc beside it, both are named.
    writeBytes(vx->recoveredDir() + id + ".fc_1", older);
    writeBytes(docFile(id), older.substr(0, 20));
    writeBytes(docFile(saveDoc(docIdOf(2))), "broken");
    dlg.checkAllDocuments();
    EXPECT_EQ(checks.back()[0], "Unreadable docs: 1 (see tempUnreadable.nl)");
    EXPECT_EQ(checks.back()[1], "Solution: Import Backup");
    EXPECT_EQ(checks.back()[2], "Repaired by Backup: 1 (see tempRestored.nl)");
}

// The preferences the change dialogs write for the next start.
TEST_F(SettingsDialogs, PathDialogsWriteThePreferencesForTheNextStart) {
    start();
    const std::string prefFile = dataDir() + "Trevix3-users/prefUserPath.dat";
    const std::string other = dataDir() + "Trevix3-users/user2/";
    std::filesystem::create_directories(other);
    {
        TuPathChangeDlg dlg;
        pathFolderChooser() = [&](const std::string&) { return other; };
        dlg.showPath();
        QTest::mouseClick(dlg.pathEdBtn, Qt::LeftButton);
        EXPECT_EQ(dlg.pathEd->text().toStdString(), other);
        EXPECT_EQ(readBytes(prefFile).substr(0, other.size()), other);
        // The users' folder itself stands for its first user, which is the default: no file.
        pathFolderChooser() = [&](const std::string&) { return dataDir() + "Trevix3-users"; };
        QTest::mouseClick(dlg.pathEdBtn, Qt::LeftButton);
        EXPECT_TRUE(dlg.pathEd->text().endsWith("user1/"));
        EXPECT_FALSE(std::filesystem::exists(prefFile));
        dlg.pathEd->setText(QString::fromStdString(other.substr(0, other.size() - 1)));
        dlg.accept();  // closing takes the typed path with its delimiter
        EXPECT_EQ(readBytes(prefFile).substr(0, other.size()), other);
        QTest::mouseClick(dlg.resetBtn, Qt::LeftButton);
        EXPECT_FALSE(std::filesystem::exists(prefFile));
    }
    {
        TsPathChangeDlg dlg;
        dlg.showPath();
        dlg.importEd->setText(dlg.pathEd->text());
        QTest::mouseClick(dlg.importBtn, Qt::LeftButton);
        EXPECT_EQ(frame.boxes.back().text, "Required: Sourcepath unequal Destinationpath");
        dlg.importEd->setText(QString::fromStdString(dataDir() + "nowhere/"));
        dlg.importElements();
        EXPECT_EQ(frame.boxes.back().text, "Invalid source path");
        // Closing stores the typed path and checks it: its element folders are made, while the
        // elements in use stay where they are until the next start.
        const std::string inUse = vx->elementsDir;
        const std::string sePath = dataDir() + "otherSE";
        std::filesystem::create_directories(sePath);
        dlg.pathEd->setText(QString::fromStdString(sePath));
        dlg.accept();
        EXPECT_EQ(vx->prefSharedPath(), sePath + "/");
        EXPECT_TRUE(std::filesystem::is_directory(sePath + "/colors"));
        EXPECT_EQ(vx->elementsDir, inUse);
    }
    {
        TrLinkChangeDlg dlg;
        pathFolderChooser() = [&](const std::string&) { return other; };
        QTest::mouseClick(dlg.pathEdBtn, Qt::LeftButton);
        EXPECT_EQ(vx->relLinkPath(), other);
        QTest::mouseClick(dlg.resetBtn, Qt::LeftButton);
        EXPECT_EQ(dlg.pathEd->text().toStdString(), vx->defaultRelLinkPath());
        EXPECT_TRUE(vx->basePathSetting.empty());
    }
}

// Closing the pen cycle dialog takes the buttons and darkens them again.
TEST_F(SettingsDialogs, PenCycleDialogTakesItsColoursOnClose) {
    start();
    uiTreeSubframeIntensity = 10;
    uiTreeSubframeColors[2] = 0xFF102030;
    uiTreeSubframeDarkColors[2] = 0;
    {
        TpenCycleDlg dlg;
        EXPECT_EQ(dlg.buttonColor(2), 0xFF102030u);
        dlg.accept();
    }
    EXPECT_EQ(uiTreeSubframeColors[2], 0xFF102030u);
    EXPECT_EQ(uiTreeSubframeDarkColors[2], darkenColor32(0xFF102030, 10));
    {
        TpenCycleDlg dlg;
        choose(dlg.sampleCBox, 1);  // "example 1": the defaults
        dlg.accept();
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(uiTreeSubframeColors[i], defaultTreeSubframeColors[i]);
}

// The canvas support dialog shows the stored snaps; a distance no item has selects none; without
// a doc the doc's box is hidden.
TEST_F(SettingsDialogs, SupportDialogShowsAndStoresTheSnaps) {
    start();
    vx->snapLeftPx = 12;
    vx->snapTopPx = 15;
    TsdDlg dlg;
    dlg.initFor(nullptr);
    EXPECT_EQ(dlg.snLLCBox->currentIndex(), -1);
    EXPECT_EQ(dlg.snTTCBox->currentText(), "15");
    EXPECT_TRUE(dlg.sdFocChkBox->isHidden());
    choose(dlg.snLLCBox, 0);
    EXPECT_EQ(vx->snapLeftPx, 0);
    choose(dlg.snPenCBox, 1);
    EXPECT_FALSE(vx->snapToBoundary);
    dlg.sdAllChkBox->click();
    EXPECT_FALSE(vx->supportDrawingsShown);

    Tfocus doc;
    doc.initNew(nullptr, {});
    TsdDlg withDoc;
    withDoc.initFor(&doc);
    EXPECT_FALSE(withDoc.sdFocChkBox->isHidden());
    const bool shown = doc.viewCfg->hasSwitch(8);
    withDoc.sdFocChkBox->click();
    EXPECT_NE(doc.viewCfg->hasSwitch(8), shown);
}

// "in all documents" hides the support drawings (a knot's ring among them) also in a doc whose
// own switch shows them; the doc's switch alone hides them in that doc.
TEST_F(SettingsDialogs, SupportDrawingsHiddenInAllDocsAreHiddenInEachDoc) {
    start();
    Tfocus doc;
    doc.initNew(nullptr, {});
    auto* knot = new Tknot();
    doc.addObject(knot);
    TsdDlg dlg;
    dlg.initFor(&doc);
    const struct {
        bool hiddenHere, hiddenInAll, shown;
    } cases[] = {{false, false, true}, {false, true, false}, {true, false, false}, {true, true, false}};
    for (const auto& c : cases) {
        if (dlg.sdFocChkBox->isChecked() != c.hiddenHere) dlg.sdFocChkBox->click();
        if (dlg.sdAllChkBox->isChecked() != c.hiddenInAll) dlg.sdAllChkBox->click();
        EXPECT_EQ(knot->docDisplayBit3(), c.shown) << c.hiddenHere << c.hiddenInAll;
    }
}

// The view's margins in centimetres: the same value refreshes nothing, a new one refreshes the
// view and "Reset" empties it.
TEST_F(SettingsDialogs, ViewMarginsRefreshOnlyOnAChange) {
    start();
    installCtrlUserHooks();
    Tfocus doc;
    doc.initNew(nullptr, {});
    doc.leftMargin = 3000;
    TfocViewCtl view(nullptr, nullptr, false);
    view.resize(300, 200);
    view.viewUser()->createScreens();
    view.viewUser()->setShown(&doc);
    {
        TivMarginDlg dlg;
        dlg.initFor(view);
        EXPECT_EQ(dlg.LeftEd->value(), 2);
        EXPECT_TRUE(dlg.LClearBtn->isEnabled());
        EXPECT_FALSE(dlg.TClearBtn->isEnabled());
        emit dlg.LeftEd->valueChanged(2);
        EXPECT_EQ(dlg.refreshCount, 0);
        dlg.topEd->setValue(1);
        EXPECT_EQ(dlg.refreshCount, 1);
        EXPECT_DOUBLE_EQ(doc.topMargin, 1500);
        EXPECT_TRUE(dlg.TClearBtn->isEnabled());
        QTest::mouseClick(dlg.LClearBtn, Qt::LeftButton);
        EXPECT_DOUBLE_EQ(doc.leftMargin, 0);
        EXPECT_EQ(dlg.LeftEd->value(), 0);
        EXPECT_FALSE(dlg.LClearBtn->isEnabled());
    }
    view.viewUser()->setShown(nullptr);
}

// A page margin inside the printer's unprintable border is stored as 0 and shown as the border.
TEST_F(SettingsDialogs, PageMarginsAreStoredFromThePrintableArea) {
    start();
    vx->printDevice = std::make_unique<TborderPrinter>();
    TpageMarginsDlg dlg;
    dlg.fillFromSettings();
    dlg.LMEdit->setValue(2);  // 47 pixels, inside the border of 118
    EXPECT_EQ(vx->marginLeft, 0);
    dlg.TMEdit->setValue(20);  // 472 pixels
    EXPECT_EQ(vx->marginTop, 472 - 118);
    dlg.fillFromSettings();
    EXPECT_EQ(dlg.LMEdit->value(), 5);
    EXPECT_EQ(dlg.TMEdit->value(), 20);
    EXPECT_EQ(dlg.LMEdit->maximum(), 50);
}

}  // namespace trevix::testing
