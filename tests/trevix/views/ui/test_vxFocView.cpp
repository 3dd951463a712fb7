// A doc view as a person drives it: keys and the pointer become signals with the codes the objects
// expect; the doc is drawn with its margin bands, scrolls and zooms; requests made before the view
// shows apply when it does; posted messages free what they carry.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QTest>
#include <algorithm>
#include <memory>
#include <vector>

#include "goldenPng.h"
#include "trevix/canvas/ui/vxWinScreen.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/model/vxOsTree.h"
#include "trevix/tables/vxTablesInit.h"
#include "trevix/model/vxVac.h"
#include "trevix/views/ui/vxCtrlUserHooks.h"
#include "trevix/views/ui/vxFocView.h"
#include "trevix/views/ui/vxFocViewUser.h"

namespace trevix {
namespace {

// The object in charge: it writes down the signals it gets.
class Trecorder : public Tdim {
public:
    struct Tentry {
        int32_t keyCode, char1, keyEvent, pointer, x, y;
    };
    void u_actOnSignal(TSL& s) override {
        got.push_back({s.keyCode, s.char1, s.keyEvent, s.pointerAction, s.deviceX, s.deviceY});
    }
    std::vector<Tentry> got;
};

class DocView : public ::testing::Test {
protected:
    void SetUp() override {
        installCtrlUserHooks();
        view = std::make_unique<TfocViewCtl>(nullptr, nullptr, false);
        view->resize(400, 300);
        user().createScreens();
    }
    void TearDown() override {
        user().setShown(nullptr);
        view.reset();
        freeDeferredObjects();
    }
    TfocViewUser1& user() { return *view->viewUser(); }
    void showDoc() {
        user().setShown(&doc);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        QCoreApplication::processEvents();
    }
    // The signal goes to the recorder whatever the pointer hits.
    void listen() {
        user().signal().target = &recorder;
        recorder.got.clear();
    }
    QRgb shownPixel(int x, int y) { return view->windowImage().pixel(x, y); }

    Tfocus doc;
    Trecorder recorder;
    std::unique_ptr<TfocViewCtl> view;
};

TEST_F(DocView, KeysReachTheObjectWithTheirSignalCodes) {
    showDoc();
    struct Tcase {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int32_t code;
    };
    const Tcase cases[] = {
        {Qt::Key_F10, Qt::ShiftModifier, 93},
        {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, 587},
        {Qt::Key_A, Qt::ControlModifier, 465},
        {Qt::Key_Delete, Qt::NoModifier, 46},
    };
    for (const Tcase& c : cases) {
        listen();
        QTest::keyPress(view.get(), c.key, c.mods);
        // The modifier keys come first, each with its own key-down.
        ASSERT_FALSE(recorder.got.empty()) << c.code;
        EXPECT_EQ(recorder.got.back().keyCode, c.code);
        EXPECT_EQ(recorder.got.back().keyEvent, 1);
        QTest::keyRelease(view.get(), c.key, c.mods);
    }
    // A typed letter comes as its key, then as its character; a Return only once.
    listen();
    QTest::keyClick(view.get(), Qt::Key_Return);
    int returns = 0;
    for (const auto& e : recorder.got) returns += e.keyCode == 13 && e.keyEvent == 1;
    EXPECT_EQ(returns, 1);
    listen();
    QTest::keyClick(view.get(), Qt::Key_Return, Qt::ControlModifier);
    returns = 0;
    for (const auto& e : recorder.got) returns += (e.keyCode == 13 || e.keyCode == 413) && e.keyEvent == 1;
    EXPECT_EQ(returns, 1);
    listen();
    QTest::keyClick(view.get(), Qt::Key_X);
    ASSERT_EQ(recorder.got.size(), 3u);  // key down, character, key up
    EXPECT_EQ(recorder.got[1].char1, u'x');
}

TEST_F(DocView, PointerPositionsAreClampedAndRepeatedMovesDropped) {
    showDoc();
    listen();
    user().pointer(8, 5000, 7000, 0);
    ASSERT_EQ(recorder.got.size(), 1u);
    EXPECT_EQ(recorder.got[0].x, view->horzRange() - 1);
    EXPECT_EQ(recorder.got[0].y, view->vertRange() - 1);
    user().pointer(8, 5000, 7000, 0);
    EXPECT_EQ(recorder.got.size(), 1u);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(20, 30));
    ASSERT_GE(recorder.got.size(), 3u);
    EXPECT_EQ(recorder.got[1].pointer, 1);
    EXPECT_EQ(recorder.got[2].pointer, 4);
    EXPECT_EQ(recorder.got[2].x, 20);
    // A double click reaches the object as two presses, each with its release: the toolkit gives
    // the second press as a double-click event.
    listen();
    const QPoint at(40, 30);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QMouseEvent second(QEvent::MouseButtonDblClick, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &second);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
    std::vector<int32_t> pointer;
    for (const auto& e : recorder.got)
        if (e.pointer != 8) pointer.push_back(e.pointer);
    EXPECT_EQ(pointer, (std::vector<int32_t>{1, 4, 1, 4}));
}

TEST_F(DocView, MarginBandsScrollAndZoom) {
    doc.leftMargin = 1500;  // 1 cm on each side
    doc.topMargin = 1500;
    doc.updateExtent();
    showDoc();
    EXPECT_EQ(shownPixel(3, 150), 0xFFC0C0C0u);
    EXPECT_EQ(shownPixel(150, 3), 0xFFC0C0C0u);
    EXPECT_EQ(shownPixel(150, 150), 0xFFFFFFFFu);
    int32_t band = 0;
    while (band < 200 && shownPixel(band, 150) == 0xFFC0C0C0u) ++band;
    // Twice the zoom, twice the band.
    EXPECT_DOUBLE_EQ(view->setZoomFactor(2.0), 2.0);
    QTest::qWait(20);
    int32_t wide = 0;
    while (wide < 400 && shownPixel(wide, 150) == 0xFFC0C0C0u) ++wide;
    EXPECT_NEAR(wide, 2 * band, 2);
    // Scrolled right, the band leaves the window; to a point left of the origin is to the origin.
    user().scrollToDocPoint(true, 15000, -15000);
    QTest::qWait(20);
    EXPECT_GT(view->horzPosition(), 0);
    EXPECT_EQ(shownPixel(3, 150), 0xFFFFFFFFu);
    user().scrollToDocPoint(true, -1e9, 1e9);
    QTest::qWait(20);
    EXPECT_EQ(view->horzPosition(), 0);
    EXPECT_EQ(view->vertPosition(), 0);
    EXPECT_EQ(shownPixel(3, 150), 0xFFC0C0C0u);
}

// The client area as shown, as a picture.
testing::Tpicture shownPicture(TfocViewCtl& view) {
    testing::Tpicture p;
    p.width = view.clientWidth();
    p.height = view.clientHeight();
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) p.pixels.push_back(view.windowImage().pixel(x, y) | 0xFF000000u);
    return p;
}

TEST_F(DocView, PicturesAfterScrollAndZoom) {
    doc.leftMargin = 1500;
    doc.topMargin = 1500;
    doc.updateExtent();
    showDoc();
    view->setZoomFactor(1.5);
    user().scrollToDocPoint(true, -750, 750);  // halfway into the margins
    QTest::qWait(20);
    EXPECT_EQ(testing::compareWithGolden("docViewZoomScroll", shownPicture(*view), 2), "");
    user().scrollToDocPoint(true, -1e9, 1e9);
    QTest::qWait(20);
    EXPECT_EQ(testing::compareWithGolden("docViewZoomOrigin", shownPicture(*view), 2), "");
}

// A scroll moves what the buffer holds and draws only the strips it uncovers: the picture is the
// one a full redraw at the new place gives, in every direction and after steps that add up.
TEST_F(DocView, AScrollDrawsOnlyWhatItUncovers) {
    installTables();
    for (int i = 0; i < 40; ++i) {
        std::unique_ptr<T2obj> t = treeKinds().table();
        T2obj* placed = t.get();
        doc.addObject(t.release());
        placed->moveTo(300 + (i % 5) * 2500, -300 - (i / 5) * 1800);
    }
    doc.leftMargin = 1500;
    doc.topMargin = 1500;
    doc.updateExtent();
    showDoc();
    int32_t draws = user().docDraws();
    struct Tstep {
        int32_t dx, dy;
    };
    const Tstep steps[] = {{0, 37}, {0, 5}, {0, -20}, {23, 0}, {-11, 15}, {7, -9}};
    for (const Tstep& step : steps) {
        SCOPED_TRACE(::testing::Message() << step.dx << ", " << step.dy);
        user().scrollBy(step.dx, step.dy);
        user().repaint();
        const testing::Tpicture scrolled = shownPicture(*view);
        EXPECT_EQ(user().docDraws(), draws);
        user().updateCanvasViews();
        user().repaint();
        const testing::Tpicture drawn = shownPicture(*view);
        ASSERT_EQ(scrolled.pixels.size(), drawn.pixels.size());
        // Text whose place rounds near a pixel boundary may land one pixel over in either picture:
        // a pixel matches one of its own place or a neighbour's, and a few glyph edges may not.
        // A picture not moved, moved the wrong way or with a strip left out differs in tens of
        // thousands of pixels.
        auto at = [&](int x, int y) {
            x = std::clamp(x, 0, drawn.width - 1);
            y = std::clamp(y, 0, drawn.height - 1);
            return drawn.pixels[size_t(y) * size_t(drawn.width) + size_t(x)];
        };
        size_t differing = 0;
        for (int y = 0; y < drawn.height; ++y)
            for (int x = 0; x < drawn.width; ++x) {
                const uint32_t p = scrolled.pixels[size_t(y) * size_t(drawn.width) + size_t(x)];
                differing += p != at(x, y) && p != at(x, y - 1) && p != at(x, y + 1) && p != at(x - 1, y) &&
                             p != at(x + 1, y);
            }
        EXPECT_LT(differing, drawn.pixels.size() / 200);
        // The full redraw above counts; the next scroll starts from it.
        draws = user().docDraws();
    }
    // A scroll that leaves nothing in view draws the doc again.
    const int32_t from = view->vertPosition();
    user().scrollBy(0, view->clientHeight() + 10);
    user().repaint();
    ASSERT_GE(view->vertPosition() - from, view->clientHeight());
    EXPECT_EQ(user().docDraws(), draws + 1);
}

TEST_F(DocView, AZoomSetBeforeShowingAppliesOnFirstShow) {
    user().setShown(&doc);
    EXPECT_DOUBLE_EQ(view->setZoomFactor(1.5), 1.0);
    EXPECT_DOUBLE_EQ(user().pendingZoom(), 1.5);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return user().pendingZoom() < 0; }, 1000));
    EXPECT_DOUBLE_EQ(view->zoom(), 1.5);
}

TEST_F(DocView, PostedMessagesDrawOnlyWhatNeedsIt) {
    showDoc();
    const int32_t draws = user().docDraws();
    // One item without a picture: nothing is drawn.
    auto queue = std::make_unique<Tobjs>();
    queue->add(doc.placeholder.get());
    QCoreApplication::postEvent(view.get(), new TviewMessage(std::move(queue)));
    QCoreApplication::processEvents();
    EXPECT_EQ(user().docDraws(), draws);
    // An object to free on the GUI thread is freed, also when no view takes the message.
    struct Tcounted : TObject {
        int* freed;
        explicit Tcounted(int* f) : freed(f) {}
        ~Tcounted() override { ++*freed; }
    };
    int freed = 0;
    QCoreApplication::postEvent(view.get(), new TviewMessage(viewMsgRepaintQueue, std::make_unique<Tcounted>(&freed)));
    QCoreApplication::processEvents();
    EXPECT_EQ(freed, 1);
    { TviewMessage lost(viewMsgRepaintQueue, std::make_unique<Tcounted>(&freed)); }
    EXPECT_EQ(freed, 2);
}

// The items that the timer's actions collect for a repaint reach the view in one posted message
// when the view flushes them; the view holds none afterwards, and with none it posts nothing.
TEST_F(DocView, CollectedRepaintItemsArePostedWhenTheViewFlushes) {
    // What the view is sent, as it arrives.
    struct Tseen : QObject {
        std::vector<int32_t> queues;
        bool eventFilter(QObject*, QEvent* event) override {
            if (auto* m = dynamic_cast<TviewMessage*>(event); m && m->message() == viewMsgRepaintQueue) {
                std::unique_ptr<Tobjs> queue = m->takeQueue();
                queues.push_back(queue ? queue->count() : -1);
                if (queue) queue->clear();
                return true;
            }
            return false;
        }
    } seen;
    showDoc();
    view->installEventFilter(&seen);
    view->flushViewMessage();
    QCoreApplication::processEvents();
    EXPECT_TRUE(seen.queues.empty());
    user().queueRepaint(doc.placeholder.get());
    user().queueRepaint(&recorder);
    view->flushViewMessage();
    EXPECT_EQ(user().takeRepaintQueue(), nullptr);
    view->flushViewMessage();
    QCoreApplication::processEvents();
    EXPECT_EQ(seen.queues, (std::vector<int32_t>{2}));
    view->removeEventFilter(&seen);
}

TEST(DocViewShell, WithoutItsPartAViewIsAPlainScrollBox) {
    TfocViewCtl::TcreateUserHook kept = TfocViewCtl::createUserHook();
    TfocViewCtl::createUserHook() = nullptr;
    {
        TfocViewCtl bare(nullptr, nullptr, false);
        EXPECT_EQ(bare.user, nullptr);
        EXPECT_EQ(bare.viewUser(), nullptr);
        EXPECT_DOUBLE_EQ(bare.zoom(), 1.0);
        EXPECT_EQ(bare.shownContainer(), nullptr);
        EXPECT_FALSE(bare.isNoteView());
        EXPECT_EQ(bare.viewSignal(), nullptr);
    }
    TfocViewCtl::createUserHook() = kept;
}

}  // namespace
}  // namespace trevix
