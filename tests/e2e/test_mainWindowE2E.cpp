// The program as a person uses it, in two starts on one fresh user folder: the first builds a doc
// from the tool bar (a text item typed into, a closed curve, a table, a connector drawn with the
// mouse from the item to the table), saves it and quits; the second finds the doc showing the
// same objects, its file byte for byte as saved. The window's picture stays in the build folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "trevix/convert/vxPixWriter.h"
#include "trevix/core/ui/vxQtFrame.h"
#include "trevix/core/vxMainBase.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/model/vxDocPictures.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/canvas/ui/vxWinScreen.h"
#include "trevix/views/ui/vxFocViewUser.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/views/ui/vxFocView.h"
#include "trevix/views/ui/vxView.h"

namespace trevix {
namespace {

std::string statePath() {
    const char* p = std::getenv("E2E_STATE");
    return p ? p : std::string("e2e-objects.bin");
}

// The doc as its file holds it.
std::unique_ptr<Tfocus> docFromFile(const std::string& path) {
    auto doc = std::make_unique<Tfocus>();
    TFileStream file(path, fmOpenRead);
    TMemoryStream bytes;
    bytes.copyFrom(file, 0);
    doc->readFromStream(bytes);
    return doc;
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The class ids of the objects, in layer order.
std::string classIds(Tfocus& doc) {
    std::string ids;
    for (int32_t i = 0; i < doc.layers->count(); ++i) ids += std::to_string(doc.layers->obj(i)->u_classid()) + " ";
    return ids;
}

// Runs the program with the step as the first thing its message loop does; the step ends by
// closing the window, which ends the program.
void runProgram(const std::function<void(TvxView&)>& step) {
    setDocPictureWriter(&TvxPixWriter::writePixels);
    static int argc = 1;
    static char name[] = "trevix";
    static char* argv[] = {name, nullptr};
    TvxQtAppFrame frame(argc, argv);
    bool ran = false;
    // The step waits until the program runs its message loop with the window up; the timer that
    // watches for it starts with the window, when the toolkit is there.
    std::unique_ptr<QTimer> poll;
    const TmainWindowFactory makeWindow = mainWindowFactory();
    mainWindowFactory() = [&]() -> std::unique_ptr<QWidget> {
        poll = std::make_unique<QTimer>();
        QObject::connect(poll.get(), &QTimer::timeout, [&] {
            auto* view = dynamic_cast<TvxView*>(frame.mainWindow());
            if (ran || !view || !vx || !vx->running) return;
            poll->stop();
            ran = true;
            EXPECT_TRUE(QTest::qWaitForWindowExposed(view));
            EXPECT_TRUE(QTest::qWaitFor([&] { return view->doc() != nullptr; }, 5000));
            if (view->doc()) step(*view);
            view->close();
        });
        poll->start(50);
        return makeWindow();
    };
    EXPECT_EQ(programMain(frame), 0);
    mainWindowFactory() = makeWindow;
    poll.reset();
    EXPECT_TRUE(ran);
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

}  // namespace
}  // namespace trevix
