// The 3D view of a chart and its picture export on an X server (Xvfb, the X11 platform plugin),
// rendered by the drawing module on Mesa: clicks and held buttons go through the X server
// (xdotool), pictures are taken from the root window. The repeat timer of a held button is driven
// tick by tick. Under the offscreen platform, or without a GL library, the tests stay out.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "goldenPng.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/charts/vxChAxis.h"
#include "trevix/charts/vxChart.h"
#include "trevix/charts/vxChart3D.h"
#include "trevix/charts/vxChartsInit.h"
#include "trevix/charts/vxPlotList.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/plots/plotsTestFolder.h"
#include "trevix/plots/ui/vxVorxExportDlg.h"
#include "trevix/plots/ui/vxVorxViewDlg.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/vorxcall/vxVorxCall.h"

namespace trevix {
namespace {

using testing::Tpicture;

bool onX() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

void xdotool(const QStringList& args) { QProcess::execute(QStringLiteral("xdotool"), args); }

// The pointer to a widget's point (its centre by default) through the X server.
void pointAt(QWidget* w, QPoint p = QPoint(-1, -1)) {
    if (p.x() < 0) p = w->rect().center();
    const QPoint g = w->mapToGlobal(p);
    // A synchronous move to where the pointer already is waits for a motion that never comes.
    if (QCursor::pos() == g) return;
    xdotool({"mousemove", "--sync", QString::number(g.x()), QString::number(g.y())});
}

void clickAt(QWidget* w, QPoint p = QPoint(-1, -1)) {
    pointAt(w, p);
    xdotool({"click", "1"});
}

// Runs f once the active modal window is a T, asking again every 50 ms.
template <class T, class F>
void whenModal(F f) {
    QTimer::singleShot(50, [f] {
        if (auto* w = dynamic_cast<T*>(QApplication::activeModalWidget()))
            f(w);
        else
            whenModal<T>(f);
    });
}

QImage screen() {
    QApplication::processEvents();
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// A 3D plot kind standing in for the surface plots: the unit box and nothing in it. It takes an id
// of the plot id space so that the chart reads it back; in this program it is the only plot kind
// of that id.
class TboxOnlyPlot : public TbasicDataPlot {
public:
    static constexpr int32_t classIdValue = 0x7FFFFFE9;
    TboxOnlyPlot(TvxChart* chart, int32_t index) : TbasicDataPlot(chart, index) { init(); }
    int32_t classid() const override { return classIdValue; }
    int32_t dimensionCount() const override { return 3; }
    bool isEmpty() const override { return false; }
    Tch3Range extent3D() override { return {{-1, -1, -1, 1, 1, 1}}; }
    void draw(TchDrawer&) override {}
};

TViewCfgRec viewOf(vorxHandle wnd) {
    TViewCfgRec rec;
    vorxGuarded([&] { offWnd_getViewCfg(&rec, wnd); });
    return rec;
}

bool sameView(const TViewCfgRec& a, const TViewCfgRec& b) {
    for (int i = 0; i < 3; ++i)
        if (std::fabs(a.position[i] - b.position[i]) > 1e-4f || std::fabs(a.direction[i] - b.direction[i]) > 1e-4f ||
            std::fabs(a.up[i] - b.up[i]) > 1e-4f)
            return false;
    return std::fabs(a.fieldOfView - b.fieldOfView) < 1e-6f;
}

// A view that keeps the pointer input it hands to the drawing module.
class TrecordingViewDlg : public TvorxViewDlg {
public:
    struct Tinput {
        TvorxMouse kind;
        uint8_t button;
        int32_t x, y;
    };
    std::vector<Tinput> inputs;

protected:
    void mouseToModule(TvorxMouse kind, uint8_t button, int32_t shift, int32_t x, int32_t y, int32_t delta) override {
        if (kind != TvorxMouse::move) inputs.push_back({kind, button, x, y});
        TvorxViewDlg::mouseToModule(kind, button, shift, x, y, delta);
    }
};

// A 3D chart with its box, its axes drawn in strong colours, on the system's GL library.
class VorxDialogs : public ::testing::Test {
protected:
    TvxChart chart;
    void SetUp() override {
        if (!onX()) GTEST_SKIP() << "needs an X server";
        if (systemGlesFolder().empty()) GTEST_SKIP() << "no GL ES library";
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        installCharts();
        registerPlotClasses<TboxOnlyPlot>();
        resetGlesFolders();
        new TboxOnlyPlot(&chart, -1);
        chart.ensureAxes3D();
        for (uint8_t i = 0; i < 3; ++i) chart.axis3DAt(i, 0)->linePen->setColorWidth(0xFF0000C0, 20);
    }
    // The view as its caller opens it, shown, with the panel at the given size.
    void open(TvorxViewDlg& dlg, double ratio, QSize panel) {
        ASSERT_NE(dlg.wnd, nullptr) << "the drawing module made no window";
        chart.renderViewScene(reinterpret_cast<uintptr_t>(dlg.wnd), false);
        viewCallbacks(chart, dlg.setup);
        dlg.setup.aspect = ratio;
        dlg.drPanel->setFixedSize(panel);
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        QTest::qWait(100);
    }
};

TEST_F(VorxDialogs, ThePictureFitsThePanelAndClicksArriveInIt) {
    TrecordingViewDlg dlg;
    open(dlg, 2, QSize(400, 300));
    EXPECT_EQ(dlg.exportWidth, 400);
    EXPECT_EQ(dlg.exportHeight, 200);

    // On the screen: white above and below the picture, its grey frame at rows 50 and 249 (in a
    // column clear of the box's labels, which reach past the frame under the middle).
    const QImage shot = screen();
    shot.save(QStringLiteral("xvfb-vorxView.png"));
    const QPoint origin = dlg.drPanel->mapToGlobal(QPoint(0, 0));
    std::vector<int> inked;
    for (int y = 0; y < 300; ++y)
        if (shot.pixel(origin.x() + 390, origin.y() + y) != qRgb(255, 255, 255)) inked.push_back(y);
    ASSERT_FALSE(inked.empty()) << "the panel shows no picture";
    EXPECT_NEAR(inked.front(), 50, 1);
    EXPECT_NEAR(inked.back(), 249, 1);
    int blue = 0;
    for (int y = 50; y < 250; ++y)
        for (int x = 0; x < 400; ++x) {
            const QRgb c = shot.pixel(origin.x() + x, origin.y() + y);
            blue += qBlue(c) > 0x60 && qRed(c) < 0x60 && qGreen(c) < 0x60;
        }
    EXPECT_GT(blue, 50) << "the box edges in the axes' colour";

    clickAt(dlg.drPanel, QPoint(10, 60));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.inputs.size() >= 2; }, 10000));
    EXPECT_EQ(dlg.inputs[0].kind, TvorxMouse::down);
    EXPECT_EQ(dlg.inputs[0].button, 0);
    EXPECT_EQ(dlg.inputs[0].x, 10);
    EXPECT_EQ(dlg.inputs[0].y, 10);
    EXPECT_EQ(dlg.inputs[1].kind, TvorxMouse::up);
}

TEST_F(VorxDialogs, AHeldButtonRepeatsEveryTickAndNotOnRelease) {
    TvorxViewDlg dlg;
    open(dlg, 1.5, QSize(360, 240));
    const TViewCfgRec start = viewOf(dlg.wnd);
    // The test drives the ticks itself.
    dlg.multiClicker->setInterval(3600 * 1000);

    pointAt(dlg.rotLeftBtn);
    xdotool({"mousedown", "1"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.heldButton == dlg.rotLeftBtn; }, 10000));
    EXPECT_TRUE(dlg.multiClicker->isActive());
    for (int i = 0; i < 5; ++i) dlg.repeatTick();
    xdotool({"mouseup", "1"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.heldButton == nullptr; }, 10000));
    QTest::qWait(50);
    EXPECT_FALSE(dlg.multiClicker->isActive());
    const TViewCfgRec held = viewOf(dlg.wnd);
    EXPECT_FALSE(sameView(held, start));

    // Five turns of the camera from the start, not six.
    vorxGuarded([&] {
        offWnd_setViewCfg(dlg.wnd, &start);
        for (int i = 0; i < 5; ++i) offWnd_rotateAroundUpVector(dlg.wnd, -TvorxViewDlg::rotateStep);
    });
    EXPECT_TRUE(sameView(viewOf(dlg.wnd), held));

    // A plain click after the hold acts once: "fov+" scales the field of view by 1.1.
    const float fov = viewOf(dlg.wnd).fieldOfView;
    clickAt(dlg.fovPlusBtn);
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewOf(dlg.wnd).fieldOfView != fov; }, 10000));
    EXPECT_NEAR(viewOf(dlg.wnd).fieldOfView, fov * 1.1f, 1e-5);

    // "w+" three times: the side ratio grows by 1.02 cubed and the picture is fitted again.
    for (int i = 0; i < 3; ++i) clickAt(dlg.imgRatioPlusBtn);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.setup.aspect > 1.5 * 1.02 * 1.02; }, 10000));
    EXPECT_NEAR(dlg.setup.aspect, 1.5 * std::pow(1.02, 3), 1e-9);
    EXPECT_EQ(dlg.exportWidth, 360);
    EXPECT_EQ(dlg.exportHeight, int(std::lround(360 / dlg.setup.aspect)));
}

TEST_F(VorxDialogs, OkStoresTheViewInTheChartAndCancelDoesNot) {
    chart.aspect = 1.6;
    TViewCfgRec shown{};
    bool answered = false;
    auto drive = [&](bool ok) {
        whenModal<TvorxViewDlg>([&, ok](TvorxViewDlg* dlg) {
            (void)QTest::qWaitForWindowExposed(dlg);
            clickAt(dlg->rotRightBtn);
            clickAt(dlg->rotUpBtn);
            clickAt(dlg->imgRatioMinusBtn);
            (void)QTest::qWaitFor([&] { return dlg->setup.aspect < 1.6; }, 10000);
            shown = viewOf(dlg->wnd);
            answered = true;
            clickAt(ok ? static_cast<QWidget*>(dlg->OkDlgBtn) : static_cast<QWidget*>(dlg->CancelDlgBtn));
        });
    };
    const TchViewCfg before = chart.viewCfg;
    drive(false);
    EXPECT_FALSE(showVorxView(chart));
    ASSERT_TRUE(answered);
    EXPECT_EQ(std::memcmp(&before, &chart.viewCfg, sizeof before), 0);
    EXPECT_EQ(chart.aspect, 1.6);

    answered = false;
    drive(true);
    EXPECT_TRUE(showVorxView(chart));
    ASSERT_TRUE(answered);
    EXPECT_NE(std::memcmp(&before, &chart.viewCfg, sizeof before), 0);
    EXPECT_EQ(std::memcmp(&shown, &chart.viewCfg, sizeof shown), 0);
    EXPECT_DOUBLE_EQ(chart.aspect, 1.6 / 1.02);
    EXPECT_EQ(chart.viewDib, nullptr) << "the view's working pictures are freed";

    // Saved and read again, the chart keeps the camera and the side ratio.
    auto f = TvxFile::createMemory();
    chart.writeChart(*f);
    f->rewind();
    f->version = 100;
    TvxChart back;
    back.readChart(*f);
    EXPECT_EQ(std::memcmp(&shown, &back.viewCfg, sizeof shown), 0);
    EXPECT_DOUBLE_EQ(back.aspect, 1.6 / 1.02);
}

TEST_F(VorxDialogs, TheExportWritesThePictureAtTheChosenWidth) {
    testing::TtestFolder folder("vorxExport");
    TvorxViewDlg dlg;
    open(dlg, 1.5, QSize(360, 240));
    const std::string file = folder.file("view.png");
    int asked = 0;
    QImage exportShot;
    whenModal<TvorxExportDlg>([&](TvorxExportDlg* ex) {
        (void)QTest::qWaitForWindowExposed(ex);
        EXPECT_EQ(dlg.wnd, nullptr) << "the window is lent to the export";
        EXPECT_EQ(ex->pWEd->value(), 1000);
        EXPECT_EQ(ex->pHEd->value(), 667);
        ex->pWEd->setValue(20);
        EXPECT_EQ(ex->pHEd->value(), 14);
        ex->pWEd->setValue(7000);
        EXPECT_EQ(ex->pWEd->value(), 6000);
        ex->pWEd->setValue(1000);
        // A cancelled file choice writes nothing and keeps the dialog open.
        ex->askFileName = [&](std::string&) { return ++asked, false; };
        clickAt(ex->exportBtn);
        (void)QTest::qWaitFor([&] { return asked == 1; }, 10000);
        EXPECT_TRUE(ex->isVisible());
        ex->askFileName = [&](std::string& name) { return ++asked, name = file, true; };
        exportShot = screen();
        clickAt(ex->exportBtn);
        (void)QTest::qWaitFor([&] { return asked == 2; }, 10000);
        clickAt(ex->closeDlgBtn);
    });
    clickAt(dlg.exportBtn);
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked == 2 && QApplication::activeModalWidget() == nullptr; }, 10000));
    EXPECT_NE(dlg.wnd, nullptr) << "the window comes back to the view";
    exportShot.save(QStringLiteral("xvfb-vorxExport.png"));

    Tpicture written;
    ASSERT_TRUE(testing::readPng(file, written));
    EXPECT_EQ(written.width, 1000);
    EXPECT_EQ(written.height, 667);
    EXPECT_EQ(testing::compareWithGolden("vorxExport1000", written, 48), "");
}

TEST_F(VorxDialogs, NoWindowSaysTheCanvasFolderIsRequired) {
    TglesFolderEnv saved = glesFolderEnv();
    glesFolderEnv().systemGlesDir = [] { return std::string(); };
    glesFolderEnv().programDir = [] { return std::string("/nonexistent/"); };
    resetGlesFolders();
    QString told;
    whenModal<QMessageBox>([&](QMessageBox* box) {
        told = box->text();
        clickAt(box->button(QMessageBox::Ok));
    });
    EXPECT_FALSE(showVorxView(chart));
    EXPECT_EQ(told, QStringLiteral("Canvas folder required."));
    glesFolderEnv() = saved;
    resetGlesFolders();
}

}  // namespace
}  // namespace trevix
