// The program as a person uses it, in two starts on one fresh user folder: the first builds a doc
// from the tool bar (a text item typed into, a closed curve, a table, a connector drawn with the
// mouse from the item to the table), saves it and quits; the second finds the doc showing the
// same objects, its file byte for byte as saved. The window's picture stays in the build folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "e2eProgram.h"
#include "trevix/canvas/ui/vxPrinters.h"
#include "trevix/convert/vxPixWriter.h"
#include "trevix/core/ui/vxQtFrame.h"
#include "trevix/core/vxMainBase.h"
#include "trevix/core/vxTvx.h"
#include "trevix/dialogs/packagesui/vxPackageDlgs.h"
#include "trevix/dialogs/printing/ui/vxPrinterSetupDlg.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxDocPackages.h"
#include "trevix/model/vxDocPictures.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/model/vxWindowSlots.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/canvas/ui/vxWinScreen.h"
#include "trevix/views/ui/vxFocViewUser.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxLongActionDlg.h"
#include "trevix/uikit/ui/vxPop.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/views/ui/vxFocView.h"
#include "trevix/views/ui/vxPrintPreview.h"
#include "trevix/views/ui/vxView.h"
#include "trevix/views/vxWindowMenus.h"

namespace trevix {
namespace {

using e2e::fileBytes;
using e2e::runProgram;
using e2e::statePath;

// The doc as its file holds it.
std::unique_ptr<Tfocus> docFromFile(const std::string& path) {
    auto doc = std::make_unique<Tfocus>();
    TFileStream file(path, fmOpenRead);
    TMemoryStream bytes;
    bytes.copyFrom(file, 0);
    doc->readFromStream(bytes);
    return doc;
}

// The class ids of the objects, in layer order.
std::string classIds(Tfocus& doc) {
    std::string ids;
    for (int32_t i = 0; i < doc.layers->count(); ++i) ids += std::to_string(doc.layers->obj(i)->u_classid()) + " ";
    return ids;
}

// What one run hands to the next outside the user folder (the package and the docs it holds).
std::string sharedPath(const char* name) {
    const char* dir = std::getenv("E2E_SHARED");
    return (dir ? std::string(dir) : std::string(".")) + "/" + name;
}

// The output of a shell command.
std::string commandOutput(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[512];
        while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        pclose(p);
    }
    return out;
}

// The pages of a PDF file as pdfinfo counts them; -1 when it cannot be read.
int pdfPages(const std::string& path) {
    const std::string info = commandOutput("pdfinfo '" + path + "' 2>/dev/null");
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// The page size of a PDF file's first page in points as pdfinfo gives it; {0, 0} when unread.
std::pair<double, double> pdfPageSize(const std::string& path) {
    const std::string info = commandOutput("pdfinfo '" + path + "' 2>/dev/null");
    const size_t at = info.find("Page size:");
    if (at == std::string::npos) return {0, 0};
    double w = 0, h = 0;
    std::sscanf(info.c_str() + at + 10, "%lf x %lf", &w, &h);
    return {w, h};
}

// Calls check every 20 ms from the message loop that runs at the time (a menu's or a dialog's
// too) until it returns true or 10 s have passed. The watch ends with the returned timer.
std::unique_ptr<QTimer> watch(std::function<bool()> check) {
    auto timer = std::make_unique<QTimer>();
    QTimer* t = timer.get();
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(t, &QTimer::timeout, [t, started, check = std::move(check)] {
        if (started->elapsed() > 10000) {
            t->stop();
            return;
        }
        // Stopped before the check: what it clicks may run a modal loop of its own.
        t->stop();
        if (!check()) t->start();
    });
    t->start(20);
    return timer;
}

// Works the modal dialog of type D that the next step opens, as a person would, once it is up.
template <class D>
[[nodiscard]] std::unique_ptr<QTimer> whenDialogUp(std::function<void(D&)> use, bool& seen) {
    seen = false;
    return watch([use = std::move(use), &seen] {
        auto* dialog = dynamic_cast<D*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return false;
        seen = true;
        use(*dialog);
        return true;
    });
}

// Runs START, which opens the long-action dialog that does its work by itself; once it shows its
// Close button, its first line is read and the dialog closed with a click.
QString finishedActionText(const std::function<void()>& start) {
    QString text;
    auto timer = watch([&text] {
        auto* form = dynamic_cast<TvxLongActionForm*>(QApplication::activeModalWidget());
        if (!form || !form->isVisible() || !form->closeButtonShown()) return false;
        text = QString::fromStdString(form->text(1));
        QTest::mouseClick(form->closeDlgBtn(), Qt::LeftButton);
        return true;
    });
    start();
    return text;
}

// Opens a menu of the window with its tool-bar button and clicks its entries by caption, a
// submenu's entry and then the entry inside it, as a person does. False when an entry is missing
// or disabled; the menu is closed then.
bool chooseFromMenu(TvxView& view, TvxView::TtoolButton button, const std::vector<std::string>& captions) {
    size_t step = 0;
    bool chosen = false;
    QMenu* last = nullptr;
    auto timer = watch([&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || menu == last || !menu->isVisible()) return false;
        QAction* action = nullptr;
        for (QAction* a : menu->actions())
            if (TvxPop::itemOf(a) && TvxPop::itemOf(a)->caption == captions[step]) action = a;
        if (!action || !action->isEnabled()) {
            ADD_FAILURE() << "no enabled menu entry \"" << captions[step] << "\"";
            while (auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget())) open->close();
            return true;
        }
        last = menu;
        const QPoint at = menu->actionGeometry(action).center();
        QTest::mouseMove(menu, at);
        if (++step == captions.size()) chosen = true;
        QTest::mouseClick(menu, Qt::LeftButton, {}, at);
        return chosen;
    });
    QTest::mouseClick(view.toolButton(button), Qt::LeftButton);
    return chosen;
}

QPoint inView(int x, int y) { return {x, y}; }

// Places a new object from its tool-bar toggle at a point of the master view.
void placeAt(TvxView& view, TvxView::TtoolButton button, QPoint at) {
    TfocViewCtl& master = *view.masterViewCtl();
    QTest::mouseClick(view.toolButton(button), Qt::LeftButton);
    QTest::mouseMove(master.viewport(), at);
    QTest::mouseClick(master.viewport(), Qt::LeftButton, {}, at);
    QTest::qWait(50);
}

// The device point of a doc point in the master view.
QPoint onScreen(TfocViewCtl& master, double x, double y) {
    int32_t px = 0, py = 0;
    master.canvas()->worldToDevice(x, y, px, py);
    return {px, py};
}

// A step connector drawn with the mouse: the connector button, the pointer over the first object
// and onto its right edge, a click there; then over the second object and onto its left edge, a
// click there. Both objects hold the connector's ends.
void drawConnector(TvxView& view, T2obj& from, T2obj& to) {
    TfocViewCtl& master = *view.masterViewCtl();
    const TcoRect a = from.boundsRect(), b = to.boundsRect();
    const QPoint insideA = onScreen(master, (a.left + a.right) / 2, (a.top + a.bottom) / 2);
    const QPoint edgeA = onScreen(master, a.right, (a.top + a.bottom) / 2);
    const QPoint insideB = onScreen(master, (b.left + b.right) / 2, (b.top + b.bottom) / 2);
    const QPoint edgeB = onScreen(master, b.left, (b.top + b.bottom) / 2);
    const int32_t connectors = [&] {
        int32_t n = 0;
        for (int32_t i = 0; i < view.doc()->layers->count(); ++i)
            n += view.doc()->layers->obj(i)->u_classid() == classId::connector ? 1 : 0;
        return n;
    }();
    // Each move is handled before the next: the toolkit folds moves that queue up into one.
    const auto moveTo = [&](QPoint p) {
        QTest::mouseMove(master.viewport(), p);
        QTest::qWait(30);
    };
    QTest::mouseClick(view.toolButton(TvxView::tbNewConnector), Qt::LeftButton);
    moveTo(insideA);
    moveTo(edgeA);
    QTest::mouseClick(master.viewport(), Qt::LeftButton, {}, edgeA);
    moveTo(insideB);
    moveTo(edgeB);
    QTest::mouseClick(master.viewport(), Qt::LeftButton, {}, edgeB);
    QTest::qWait(50);
    int32_t after = 0;
    for (int32_t i = 0; i < view.doc()->layers->count(); ++i)
        after += view.doc()->layers->obj(i)->u_classid() == classId::connector ? 1 : 0;
    EXPECT_EQ(after, connectors + 1);
    EXPECT_EQ(from.connectionCount(), 1);
    EXPECT_EQ(to.connectionCount(), 1);
    QTest::keyClick(&master, Qt::Key_Escape);
}

TEST(MainWindowE2E, BuildASaveAndQuit) {
    runProgram([](TvxView& view) {
        Tfocus& doc = *view.doc();
        TfocViewCtl& master = *view.masterViewCtl();
        const int32_t before = doc.layers->count();
        // A text item: Insert on the empty canvas makes one and starts editing its text, so
        // typing goes into it.
        QTest::mouseClick(master.viewport(), Qt::LeftButton, {}, inView(120, 80));
        QTest::keyClick(&master, Qt::Key_Insert);
        ASSERT_EQ(doc.layers->count(), before + 1);
        auto* item = dynamic_cast<Tbitem*>(doc.layers->obj(doc.layers->count() - 1));
        ASSERT_NE(item, nullptr);
        QTest::keyClicks(&master, "Hello");
        ASSERT_NE(item->text(), nullptr);
        EXPECT_EQ(item->text()->plainText(), u"Hello");
        QTest::keyClick(&master, Qt::Key_Escape);
        // A closed curve drawn point by point from its tool-bar button.
        placeAt(view, TvxView::tbNewClosedCurve, inView(320, 200));
        for (QPoint p : {inView(420, 200), inView(420, 300), inView(320, 300)}) {
            QTest::mouseMove(master.viewport(), p);
            QTest::mouseClick(master.viewport(), Qt::LeftButton, {}, p);
        }
        QTest::keyClick(&master, Qt::Key_Escape);
        placeAt(view, TvxView::tbNewTable, inView(160, 260));
        QTest::keyClick(&master, Qt::Key_Escape);
        EXPECT_GE(doc.layers->count(), before + 3);
        drawConnector(view, *item, *doc.layers->obj(doc.layers->count() - 1));
        QTest::mouseClick(view.toolButton(TvxView::tbSave), Qt::LeftButton);
        QTest::qWait(100);
        const std::string path = doc.filePath();
        const std::string savedBytes = fileBytes(path);
        const std::string savedIds = classIds(doc);
        ASSERT_FALSE(savedBytes.empty());
        // A new-object toggle pressed and released: the history steps back and the doc's file is
        // as it was, byte for byte; the window shows the doc read again.
        TvxButton* curve = view.toolButton(TvxView::tbNewOpenCurve);
        QTest::mouseClick(curve, Qt::LeftButton);
        ASSERT_TRUE(curve->down());
        QTest::mouseClick(curve, Qt::LeftButton);
        EXPECT_FALSE(curve->down());
        ASSERT_NE(view.doc(), nullptr);
        EXPECT_EQ(fileBytes(path), savedBytes);
        EXPECT_EQ(classIds(*view.doc()), savedIds);
        QTest::mouseClick(view.toolButton(TvxView::tbSave), Qt::LeftButton);
        view.grab().save(QStringLiteral(E2E_ARTIFACT_DIR "/e2e-mainWindow.png"));
        // What was saved, as the file holds it.
        std::unique_ptr<Tfocus> fromFile = docFromFile(path);
        EXPECT_EQ(classIds(*fromFile), savedIds);
        std::ofstream out(statePath(), std::ios::binary);
        out << view.doc()->id << '\n' << savedIds << '\n' << fileBytes(path);
    });
}

TEST(MainWindowE2E, StartAgainShowsTheSameObjects) {
    std::ifstream in(statePath(), std::ios::binary);
    ASSERT_TRUE(in.good()) << "the first start left nothing to compare";
    std::string id, ids;
    std::getline(in, id);
    std::getline(in, ids);
    std::stringstream rest;
    rest << in.rdbuf();
    const std::string saved = rest.str();
    runProgram([&](TvxView& view) {
        EXPECT_EQ(view.doc()->id, id);
        // The window shows the doc with the objects of the first start; its file holds the bytes
        // the first start saved, and the doc as shown writes those very bytes.
        EXPECT_EQ(classIds(*view.doc()), ids);
        EXPECT_EQ(fileBytes(view.doc()->filePath()), saved);
        TMemoryStream again;
        view.doc()->saveToStream(again);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(again.memory()), static_cast<size_t>(again.byteCount())),
                  saved);
        view.grab().save(QStringLiteral(E2E_ARTIFACT_DIR "/e2e-mainWindow-again.png"));
    });
}

// The text item of the doc the window shows (the one the first start typed "Hello" into).
Tbitem* helloItem(TvxView& view) {
    for (int32_t i = 0; i < view.doc()->layers->count(); ++i)
        if (auto* item = dynamic_cast<Tbitem*>(view.doc()->layers->obj(i)))
            if (item->text() && item->text()->plainText() == u"Hello") return item;
    return nullptr;
}

// F2 on the selected text item: the item links to a new doc and the window follows it; the
// back button returns, F2 follows the link again and back once more. The linked doc printed
// through the preview into the PDF printer, and the library exported as a package that gcab lists.
TEST(MainWindowE2E, LinkFollowPrintAndExport) {
    runProgram([](TvxView& view) {
        TfocViewCtl& master = *view.masterViewCtl();
        const std::string homeId = view.doc()->id;
        const auto selectHello = [&] {
            Tbitem* item = helloItem(view);
            if (!item) return false;
            const TcoRect r = item->boundsRect();
            const QPoint at = onScreen(master, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
            QTest::mouseMove(master.viewport(), at);
            QTest::mouseClick(master.viewport(), Qt::LeftButton, {}, at);
            QTest::qWait(50);
            return true;
        };
        const auto back = [&] {
            QTest::mouseClick(view.toolButton(TvxView::tbPreDoc), Qt::LeftButton);
            QTest::qWait(50);
        };
        ASSERT_TRUE(selectHello());
        QTest::keyClick(&master, Qt::Key_F2);
        QTest::qWait(100);
        ASSERT_NE(view.doc(), nullptr);
        const std::string linkedId = view.doc()->id;
        ASSERT_NE(linkedId, homeId) << "F2 did not reach a new doc";
        EXPECT_FALSE(vx->findDocFile(linkedId).empty());
        view.grab().save(QStringLiteral(E2E_ARTIFACT_DIR "/e2e-linkedDoc.png"));

        back();
        ASSERT_NE(view.doc(), nullptr);
        ASSERT_EQ(view.doc()->id, homeId);
        ASSERT_TRUE(selectHello());
        QTest::keyClick(&master, Qt::Key_F2);
        QTest::qWait(100);
        ASSERT_NE(view.doc(), nullptr);
        EXPECT_EQ(view.doc()->id, linkedId) << "F2 made another doc instead of following the link";
        back();
        ASSERT_NE(view.doc(), nullptr);
        ASSERT_EQ(view.doc()->id, homeId);
        QTest::mouseClick(view.toolButton(TvxView::tbSave), Qt::LeftButton);
        QTest::qWait(50);

        // The home doc printed from its preview into the PDF printer.
        const std::string pdf = sharedPath("e2e-print.pdf");
        auto settings = std::make_shared<TdevMode>();
        settings->fields = TdevMode::dmPrintQuality;
        settings->printQuality = 72;
        printer().setPrinter(u"Trevix PDF", u"PDF", settings, std::u16string(pdf.begin(), pdf.end()));
        ASSERT_TRUE(chooseFromMenu(view, TvxView::tbMainFunctions, {"Document Print Preview"}));
        ASSERT_TRUE(view.inPrintPreview());
        TprintPreviewBar* bar = view.printPreviewBar();
        ASSERT_NE(bar, nullptr);
        QTest::qWait(50);
        view.grab().save(QStringLiteral(E2E_ARTIFACT_DIR "/e2e-printPreview.png"));
        // The page-type button: the paper turned across gives pages wider than high.
        EXPECT_LT(vx->pageWidth, vx->pageHeight);
        bool setupSeen = false;
        auto setup = whenDialogUp<TvxPrinterSetupDialog>(
            [](TvxPrinterSetupDialog& d) {
                d.landscapeBtn->click();
                QTest::mouseClick(d.okBtn, Qt::LeftButton);
            },
            setupSeen);
        QTest::mouseClick(bar->pageTypeBtn, Qt::LeftButton);
        ASSERT_TRUE(setupSeen);
        EXPECT_GT(vx->pageWidth, vx->pageHeight);
        EXPECT_EQ(bar->pageTypeBtn->text(), " PDF / Page-Type ");
        // A right click makes the selected pages one numbered line, printed as one job.
        QTest::mouseClick(bar->printBtn, Qt::RightButton);
        const QString caption = bar->printBtn->text();  // "Print line of N pages"
        ASSERT_TRUE(caption.startsWith("Print line of ")) << caption.toStdString();
        const int selected = caption.section(' ', -2, -2).toInt();
        ASSERT_GT(selected, 0) << caption.toStdString();
        QTest::mouseClick(bar->printBtn, Qt::LeftButton);
        QTest::qWait(50);
        EXPECT_EQ(pdfPages(pdf), selected);
        const auto [pdfWidth, pdfHeight] = pdfPageSize(pdf);
        EXPECT_GT(pdfWidth, pdfHeight) << "the paper's orientation did not reach the print";
        QTest::mouseClick(bar->closeBtn, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_FALSE(view.inPrintPreview());

        // Every doc of the library as a package.
        const std::string out = sharedPath("out");
        std::filesystem::create_directories(out);
        bool exportSeen = false;
        QString exportResult;
        auto exportDialog = whenDialogUp<TexportFocsDlg>(
            [&out, &exportResult](TexportFocsDlg& d) {
                d.srcFocsCBox->setCurrentIndex(d.srcFocsCBox->count() - 1);  // "All Domains (Complete Backup)"
                d.dstPathEdit->setText(QString::fromStdString(out));
                exportResult = finishedActionText([&d] { QTest::mouseClick(d.exportBtn, Qt::LeftButton); });
                QTest::mouseClick(d.closeDlgBtn, Qt::LeftButton);
            },
            exportSeen);
        ASSERT_TRUE(chooseFromMenu(view, TvxView::tbMainFunctions, {"Export", "Export as Trevix docs / Backup"}));
        ASSERT_TRUE(exportSeen) << "the export menu opened no dialog";
        EXPECT_EQ(exportResult, "Export ended successfully.");
        const std::string package = out + "/trevix.cab";
        const std::string listing = commandOutput("gcab -t '" + package + "'");
        for (const std::string& id : {homeId, linkedId})
            EXPECT_NE(listing.find(id + ".fc"), std::string::npos) << listing;
        std::ofstream state(sharedPath("e2e-package.txt"), std::ios::binary);
        state << package << '\n' << homeId << '\n' << linkedId << '\n';
        for (const std::string& id : {homeId, linkedId}) {
            const std::string bytes = fileBytes(vx->findDocFile(id));
            state << bytes.size() << '\n' << bytes;
        }
    });
}

// A second fresh user folder imports the package: both docs are there with the objects the first
// library held, their files byte for byte as exported but for the doc's row in the index.
TEST(MainWindowE2E, ImportIntoAFreshUserFolder) {
    std::ifstream in(sharedPath("e2e-package.txt"), std::ios::binary);
    ASSERT_TRUE(in.good()) << "the export left nothing to import";
    std::string package, homeId, linkedId;
    std::getline(in, package);
    std::getline(in, homeId);
    std::getline(in, linkedId);
    std::vector<std::pair<std::string, std::string>> docs;
    for (const std::string& id : {homeId, linkedId}) {
        std::string size;
        std::getline(in, size);
        std::string bytes(std::stoul(size), '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        docs.emplace_back(id, bytes);
    }
    ASSERT_TRUE(in.good());
    runProgram([&](TvxView& view) {
        for (const auto& [id, bytes] : docs) EXPECT_TRUE(vx->findDocFile(id).empty()) << "the folder is not fresh";
        bool importSeen = false;
        QString importResult;
        auto importDialog = whenDialogUp<TimportFocsDlg>(
            [&package, &importResult](TimportFocsDlg& d) {
                d.setSource(QString::fromStdString(package));
                importResult = finishedActionText([&d] { QTest::mouseClick(d.importBtn, Qt::LeftButton); });
                QTest::mouseClick(d.closeDlgBtn, Qt::LeftButton);
            },
            importSeen);
        ASSERT_TRUE(chooseFromMenu(view, TvxView::tbMainFunctions, {"Import", "Doc Library <= Trevix Docs"}));
        ASSERT_TRUE(importSeen) << "the import menu opened no dialog";
        EXPECT_FALSE(importResult.isEmpty());
        for (const auto& [id, bytes] : docs) {
            SCOPED_TRACE(id);
            const std::string path = vx->findDocFile(id);
            ASSERT_FALSE(path.empty()) << importResult.toStdString();
            // The file differs from the exported one only in the doc's row of this library's
            // index, written after the id and the edit mode.
            std::string importedBytes = fileBytes(path);
            ASSERT_EQ(importedBytes.size(), bytes.size());
            const size_t idAt = bytes.find(id);
            ASSERT_NE(idAt, std::string::npos);
            const size_t rowAt = idAt + id.size() + 1;
            ASSERT_LE(rowAt + 4, bytes.size());
            importedBytes.replace(rowAt, 4, bytes, rowAt, 4);
            EXPECT_EQ(importedBytes, bytes);
            // The objects read from the imported file are the objects of the exported one.
            std::unique_ptr<Tfocus> imported = docFromFile(path);
            TMemoryStream exportedStream;
            exportedStream.write(bytes.data(), static_cast<int64_t>(bytes.size()));
            exportedStream.setPosition(0);
            Tfocus exported;
            exported.readFromStream(exportedStream);
            EXPECT_EQ(classIds(*imported), classIds(exported));
        }
        view.grab().save(QStringLiteral(E2E_ARTIFACT_DIR "/e2e-imported.png"));
    });
}

// A window of slots 2 to 4 that closes leaves its slot and is freed, the next use makes a new one;
// the program still ends when its main window closes, and one left open is freed with it.
TEST(MainWindowE2E, SlotWindowsAreFreedWhenTheyCloseAndAtTheEnd) {
    QPointer<TvxView> left;
    bool leftClosed = false;
    bool outlived = false;
    runProgram([&](TvxView&) {
        // Ended only by this, the program outlived its main window.
        QTimer::singleShot(20000, qApp, [&outlived] {
            outlived = true;
            QApplication::quit();
        });
        TvxWindows* windows = TvxWindows::current();
        ASSERT_NE(windows, nullptr);
        windows->ensureWindow(Tvx::lastWindowSlot);
        QPointer<TvxView> closed = dynamic_cast<TvxView*>(windows->slotWindow(Tvx::lastWindowSlot));
        ASSERT_FALSE(closed.isNull());
        closed->close();
        EXPECT_EQ(windows->slotWindow(Tvx::lastWindowSlot), nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return closed.isNull(); }, 5000)) << "the closed window is not freed";
        windows->ensureWindow(Tvx::lastWindowSlot);
        left = dynamic_cast<TvxView*>(windows->slotWindow(Tvx::lastWindowSlot));
        ASSERT_FALSE(left.isNull());
        QObject::connect(left.data(), &QWidget::windowTitleChanged, [&](const QString& title) {
            if (title == QStringLiteral("is closing")) leftClosed = true;
        });
    });
    EXPECT_TRUE(leftClosed) << "the window left open did not close at the end";
    EXPECT_FALSE(outlived) << "the program went on after its main window closed";
    EXPECT_TRUE(left.isNull()) << "the window left open is not freed at the end";
}

}  // namespace
}  // namespace trevix
