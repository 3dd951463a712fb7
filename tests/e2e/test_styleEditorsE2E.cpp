// The style editors as a person meets them: the program on an X server with a window manager, the
// pointer moved and clicked through the X server (xdotool), pictures taken of the root window.
// The first start gives a rectangle a linear gradient through its properties (the fill kind, the
// preset "Other ...", "Colors", the tip dragged on the preview, three colours), sharpens its pen's
// corners in the pen dialog and gives a closed curve the alternate fill rule; the view shows the
// gradient, saved and one step back the doc file is as before, a step forward as saved. The second
// start finds the doc as saved. The pictures stay in $E2E_ARTIFACTS, else beside the test binary.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QMenu>
#include <QTabBar>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "e2eProgram.h"
#include "goldenPng.h"
#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxGradient.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/core/vxTvx.h"
#include "trevix/dialogs/ui/vxGeCurvePropsDlg.h"
#include "trevix/dialogs/ui/vxGeCurveFrame.h"
#include "trevix/dialogs/ui/vxGeRectPropsDlg.h"
#include "trevix/dialogs/ui/vxGradientDlg.h"
#include "trevix/dialogs/ui/vxPenDlg.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/core/vxViewCfg.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/shapes/vxFreeCurve.h"
#include "trevix/shapes/vxGeRect.h"
#include "trevix/shapes/vxShapePresets.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxCustomControl.h"
#include "trevix/uikit/ui/vxPageControl.h"
#include "trevix/uikit/ui/vxPop.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/views/ui/vxFocView.h"
#include "trevix/views/ui/vxView.h"

namespace trevix {
namespace {

// ---- what a person does, through the X server

std::string personStatePath() { return e2e::statePath() + ".style"; }

// The doc of a file's bytes written again with no object selected in its view: the file as the
// doc's content has it, whatever the view last had selected (which the doc also keeps).
std::string personDocContent(const std::string& bytes) {
    TMemoryStream in;
    in.write(bytes.data(), static_cast<int64_t>(bytes.size()));
    in.setPosition(0);
    Tfocus doc;
    doc.readFromStream(in);
    doc.viewCfg->focusObject = -1;
    doc.viewCfg->focusKind = TvxViewCfg::focusNone;
    TMemoryStream out;
    doc.saveToStream(out);
    return std::string(reinterpret_cast<const char*>(out.memory()), static_cast<size_t>(out.byteCount()));
}

bool personXdo(const std::string& args) { return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()) == 0; }

// What xdotool prints, on one line.
std::string personXdoOut(const std::string& args) {
    std::string out;
    if (FILE* p = popen(("xdotool " + args + " 2>&1").c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    for (char& c : out)
        if (c == '\n') c = ' ';
    return out.empty() ? "(none)" : out;
}

void personClick(QPoint global, int button = 1) {
    personXdo("mousemove " + std::to_string(global.x()) + " " + std::to_string(global.y()) + " sleep 0.05 click " +
              std::to_string(button));
}

// The root window as the X server shows it, kept as name.png in $E2E_ARTIFACTS (each run its
// own), else beside the binary.
QImage personShot(const std::string& name) {
    const char* dir = std::getenv("E2E_ARTIFACTS");
    const std::string path = std::string(dir && *dir ? dir : E2E_ARTIFACT_DIR) + "/" + name + ".png";
    std::remove(path.c_str());
    std::system(("import -window root 'png:" + path + "' 2>/dev/null").c_str());
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

// The share of the widget's area on the screen that is nearly black (a dialog painted black
// shows as one).
double personBlackShare(const QImage& shot, const QWidget& w) {
    const QRect r = QRect(w.mapToGlobal(QPoint(0, 0)), w.size()).intersected(shot.rect());
    if (r.isEmpty()) return 1;
    int64_t black = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) black += qGray(shot.pixel(x, y)) < 24;
    return double(black) / (double(r.width()) * r.height());
}

// The steps of a person, run one after the other from a timer of whatever message loop runs (a
// menu's or a modal dialog's too). A step answers true when it is done; it is asked again every
// 40 ms until it is, and fails after stepPatienceMs (a window manager on a loaded machine can take
// several seconds to give a window back its focus after a dialog).
constexpr qint64 stepPatienceMs = 30000;
class TpersonScript {
public:
    void add(std::string what, std::function<bool()> step) { steps_.push_back({std::move(what), std::move(step)}); }
    void act(std::string what, std::function<void()> action) {
        add(std::move(what), [action = std::move(action)] {
            action();
            return true;
        });
    }
    void pause(int ms) {
        auto started = std::make_shared<QElapsedTimer>();
        add("a pause", [started, ms] {
            if (!started->isValid()) started->start();
            return started->elapsed() >= ms;
        });
    }
    // Runs the steps in a message loop of their own; false when one failed.
    bool run() {
        QEventLoop loop;
        QTimer timer;
        QElapsedTimer since;
        since.start();
        size_t at = 0;
        bool ok = true;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            timer.stop();
            if (at < steps_.size() && steps_[at].run()) {
                if (std::getenv("E2E_VERBOSE")) std::fprintf(stderr, "done: %s\n", steps_[at].what.c_str());
                ++at;
                since.restart();
            } else if (at < steps_.size() && since.elapsed() > stepPatienceMs) {
                ADD_FAILURE() << "the step did not happen: " << steps_[at].what << describeScreen();
                personShot("e2e-style-failed");
                ok = false;
                at = steps_.size();
                // What is still open closes, so that the program can end.
                while (QWidget* w = QApplication::activePopupWidget()) w->close();
                while (QWidget* w = QApplication::activeModalWidget()) {
                    w->close();
                    if (QApplication::activeModalWidget() == w) break;
                }
            }
            if (at >= steps_.size()) {
                loop.quit();
                return;
            }
            timer.start(40);
        });
        timer.start(40);
        loop.exec();
        return ok;
    }

private:
    // The open menu's entries and the dialog in front, for the failure message.
    static std::string describeScreen() {
        std::string text;
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            text += "; the menu holds:";
            for (QAction* a : menu->actions())
                if (TvxPop::itemOf(a)) text += " \"" + TvxPop::itemOf(a)->caption + "\"";
        } else {
            text += "; no menu open";
        }
        if (QWidget* w = QApplication::activeModalWidget()) text += "; dialog " + w->windowTitle().toStdString();
        const QWidget* active = QApplication::activeWindow();
        text += active ? "; the active window: " + active->windowTitle().toStdString() : "; no window active";
        // The server's and the window manager's side of it.
        text += "; X input focus: " + personXdoOut("getwindowfocus getwindowname") +
                "; the manager's active window: " + personXdoOut("getactivewindow getwindowname");
        return text;
    }
    struct Tstep {
        std::string what;
        std::function<bool()> run;
    };
    std::vector<Tstep> steps_;
};

template <class D>
D* personDialog() {
    auto* d = dynamic_cast<D*>(QApplication::activeModalWidget());
    return d && d->isVisible() ? d : nullptr;
}

// Whether a click on the widget reaches it: it shows, and its window is the one taking the input.
// A dialog just shown may not be mapped where it stands yet, and one whose dialog above is still
// closing is not the one the input goes to: a click then lands beside it or is lost.
bool personTakesInput(const QWidget* w) {
    if (!w || !w->isVisible()) return false;
    const QWidget* modal = QApplication::activeModalWidget();
    return (!modal || modal == w->window()) && w->window()->isActiveWindow();
}

// A picture of the screen with the dialog in front, kept as name.png, once the dialog takes the
// input (it is on the screen where it stands); the dialog must not show black (the toolkit painting
// it without its colours).
template <class D>
void personDialogPicture(TpersonScript& script, const std::string& what, const std::string& name) {
    script.add(what, [name] {
        D* d = personDialog<D>();
        if (!personTakesInput(d)) return false;
        const QImage shot = personShot(name);
        EXPECT_LT(personBlackShare(shot, *d), 0.5) << "a black dialog: " << name;
        return true;
    });
}

// Clicks an entry of the open popup menu by its caption.
bool personChooseMenuEntry(const std::string& caption) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || !menu->isVisible()) return false;
    for (QAction* a : menu->actions())
        if (TvxPop::itemOf(a) && TvxPop::itemOf(a)->caption == caption && a->isEnabled()) {
            personClick(menu->mapToGlobal(menu->actionGeometry(a).center()));
            return true;
        }
    return false;
}

// A drop-down's entry: a click opens its list, a second click takes the entry.
void personPick(TpersonScript& script, const std::string& what, std::function<QComboBox*()> box, const QString& entry) {
    script.add("open " + what, [box] {
        QComboBox* b = box();
        if (!personTakesInput(b)) return false;
        personClick(b->mapToGlobal(b->rect().center()));
        return true;
    });
    script.add(what + " open", [box] {
        QComboBox* b = box();
        return b && b->view() && b->view()->isVisible();
    });
    // The list settles where the style puts it before it is clicked.
    script.pause(250);
    script.add("choose " + entry.toStdString() + " in " + what, [box, entry] {
        QComboBox* b = box();
        if (!b || !b->view() || !b->view()->isVisible()) return false;
        const int i = b->findText(entry);
        if (i < 0) return false;
        const QRect r = b->view()->visualRect(b->model()->index(i, 0));
        // Near the entry's left end: the list may be wider than the window that shows it.
        personClick(b->view()->viewport()->mapToGlobal(QPoint(r.left() + 12, r.center().y())));
        return true;
    });
    script.add(what + " closed on " + entry.toStdString(), [box, entry] {
        QComboBox* b = box();
        return b && b->currentText() == entry && !(b->view() && b->view()->isVisible());
    });
}

void personPress(TpersonScript& script, const std::string& what, std::function<QWidget*()> button) {
    script.add("press " + what, [button] {
        QWidget* b = button();
        if (!personTakesInput(b)) return false;
        personClick(b->mapToGlobal(b->rect().center()));
        return true;
    });
}

// The device point of a doc point in the view, on the screen.
QPoint personOnScreen(TfocViewCtl& master, double x, double y) {
    int32_t px = 0, py = 0;
    master.canvas()->worldToDevice(x, y, px, py);
    return master.viewport()->mapToGlobal(QPoint(px, py));
}

// The rectangle's inside on the screen, a few pixels within its pen.
QRect personInside(TfocViewCtl& master, const T2obj& obj) {
    const TcoRect b = const_cast<T2obj&>(obj).boundsRect();
    const QRect r = QRect(personOnScreen(master, b.left, b.top), personOnScreen(master, b.right, b.bottom)).normalized();
    return r.adjusted(6, 6, -6, -6);
}

testing::Tpicture personPicture(const QImage& image) {
    testing::Tpicture pic;
    pic.width = image.width();
    pic.height = image.height();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) pic.pixels.push_back(image.pixel(x, y) | 0xFF000000u);
    return pic;
}

TgeRect* personRect(Tfocus& doc) {
    for (int32_t i = 0; i < doc.layers->count(); ++i)
        if (auto* r = dynamic_cast<TgeRect*>(doc.layers->obj(i))) return r;
    return nullptr;
}

TgeFreeCurve* personCurve(Tfocus& doc) {
    for (int32_t i = 0; i < doc.layers->count(); ++i)
        if (auto* c = dynamic_cast<TgeFreeCurve*>(doc.layers->obj(i))) return c;
    return nullptr;
}

// The rectangle shows the gradient: white at its top-left and bottom-right corners, blue across
// the diagonal between them; the crop of it matches the golden picture.
void personExpectGradientShown(TfocViewCtl& master, const TgeRect& rect, const QImage& shot, const char* shotName) {
    const QRect in = personInside(master, rect);
    ASSERT_TRUE(shot.rect().contains(in)) << "the rectangle is off the screen";
    const QColor corner(shot.pixel(in.topLeft() + QPoint(2, 2)));
    const QColor middle(shot.pixel(in.center()));
    const QColor farCorner(shot.pixel(in.bottomRight() - QPoint(2, 2)));
    EXPECT_GT(corner.red(), 200) << shotName;
    EXPECT_GT(farCorner.red(), 200) << shotName;
    EXPECT_LT(middle.red(), 90) << shotName;
    EXPECT_GT(middle.blue(), 160) << shotName;
    EXPECT_EQ(testing::compareWithGolden("style-gradient-rect", personPicture(shot.copy(in)), 40), "") << shotName;
}

// ---- the two starts

TEST(StyleEditorsE2E, GradientPenAndFillRuleThroughTheDialogs) {
    e2e::runProgram([](TvxView& view) {
        Tfocus& doc = *view.doc();
        TfocViewCtl& master = *view.masterViewCtl();
        // The doc: a rectangle and a closed curve side by side in the middle of the view.
        double l = 0, t = 0, r = 0, b = 0;
        const QSize vp = master.viewport()->size();
        master.canvas()->deviceToWorld(vp.width() / 5, vp.height() / 5, l, t);
        master.canvas()->deviceToWorld(vp.width() * 3 / 5, vp.height() * 3 / 5, r, b);
        TgeRect* rect = newRect(doc);
        rect->setBox(TcoRect{l, t, r, b, true});
        rect->pointsChanged();
        rect->fill()->setColor(0xFFFFFF80);
        const double cx = r + (r - l) / 8, cw = (r - l) / 3;
        auto* curve = new TgeFreeCurve();
        doc.addObject(curve);
        curve->setFromPoints(0, {{cx, t}, {cx + cw, t}, {cx + cw, b}, {cx, t}}, nullptr, true);
        curve->pointsChanged();
        curve->fill()->setColor(0xFF80FF80);
        // The doc's extent takes them in, as placing them from the tool bar does.
        doc.updateExtent();
        ASSERT_TRUE(doc.save());
        rect->invalidateView();
        const std::string path = doc.filePath();
        std::string before;

        TpersonScript s;
        s.pause(300);
        // The rectangle selected and the doc saved: the file as it is before the dialogs (the
        // doc keeps which object its view has selected).
        s.add("click on the rectangle", [&] {
            if (!personTakesInput(master.viewport())) return false;
            personClick(personOnScreen(master, (l + r) / 2, (t + b) / 2));
            return true;
        });
        s.pause(200);
        personPress(s, "Save", [&] { return static_cast<QWidget*>(view.toolButton(TvxView::tbSave)); });
        s.pause(300);
        s.act("the file before", [&] { before = e2e::fileBytes(path); });
        // The rectangle's menu, "Visual Properties".
        s.add("right click on the rectangle", [&] {
            if (!personTakesInput(master.viewport())) return false;
            personClick(personOnScreen(master, (l + r) / 2, (t + b) / 2), 3);
            return true;
        });
        s.add("choose Visual Properties", [] { return personChooseMenuEntry("Visual Properties"); });
        s.add("the rectangle dialog", [] { return personDialog<TgeRectPropsDlg>() != nullptr; });
        s.pause(300);
        personDialogPicture<TgeRectPropsDlg>(s, "the dialog's picture", "e2e-style-rectDialog");
        personPick(s, "the fill kind", [] {
            auto* d = personDialog<TgeRectPropsDlg>();
            return d ? static_cast<QComboBox*>(d->fillFrame->typeCBox) : nullptr;
        }, "Linear Gradient");
        personPick(s, "the preset", [] {
            auto* d = personDialog<TgeRectPropsDlg>();
            return d ? static_cast<QComboBox*>(d->fillFrame->gradientCBox) : nullptr;
        }, "Other ...");
        personPress(s, "Colors", [] {
            auto* d = personDialog<TgeRectPropsDlg>();
            return d ? static_cast<QWidget*>(d->fillFrame->xColorsBtn) : nullptr;
        });
        s.add("the gradient dialog", [] { return personDialog<TgradientDlg>() != nullptr; });
        s.pause(300);
        // The tip dragged from the top-right corner of the preview's box down to its bottom-right.
        auto tipAt = [](double ux, double uy) {
            TgradientDlg* d = personDialog<TgradientDlg>();
            return d->gvImg->mapToGlobal(d->toPixel(ux, uy).toPoint());
        };
        s.add("press on the tip", [&] {
            if (!personTakesInput(personDialog<TgradientDlg>())) return false;
            const QPoint p = tipAt(1, 0);
            personXdo("mousemove " + std::to_string(p.x()) + " " + std::to_string(p.y()) + " sleep 0.05 mousedown 1");
            return true;
        });
        for (int i = 1; i <= 10; ++i)
            s.act("drag the tip", [&, i] {
                const QPoint p = tipAt(1, i / 10.0);
                personXdo("mousemove " + std::to_string(p.x()) + " " + std::to_string(p.y()));
            });
        s.act("release the tip", [] { personXdo("mouseup 1"); });
        s.add("the vector runs down the right edge", [] {
            TgradientDlg* d = personDialog<TgradientDlg>();
            auto* g = d ? dynamic_cast<TLinearGradient*>(d->gradient()) : nullptr;
            return g && d->dragMode() == TgradientDlg::dragNone && g->x2 == 1 && g->y2 == 1;
        });
        personPick(s, "the colour count", [] {
            auto* d = personDialog<TgradientDlg>();
            return d ? static_cast<QComboBox*>(d->stopCountCBox) : nullptr;
        }, "3 colors");
        s.pause(300);
        personDialogPicture<TgradientDlg>(s, "the gradient dialog's picture", "e2e-style-gradientDialog");
        personPress(s, "Close of the gradient dialog", [] {
            auto* d = personDialog<TgradientDlg>();
            return d ? static_cast<QWidget*>(d->closeDlgBtn) : nullptr;
        });
        // The pen's corners in the pen dialog.
        personPress(s, "the pen's ...", [] {
            auto* d = personDialog<TgeRectPropsDlg>();
            return d ? static_cast<QWidget*>(d->penFrame->moreBtn) : nullptr;
        });
        s.add("the pen dialog", [] { return personDialog<TpenDlg>() != nullptr; });
        s.add("the Corners page", [] {
            auto* d = personDialog<TpenDlg>();
            if (!personTakesInput(d)) return false;
            QTabBar* tabs = d->pageCtrl->tabBar();
            personClick(tabs->mapToGlobal(tabs->tabRect(d->pageCtrl->indexOf(d->joinTS)).center()));
            return true;
        });
        personPick(s, "the corners", [] {
            auto* d = personDialog<TpenDlg>();
            return d ? static_cast<QComboBox*>(d->joinTypeCBox) : nullptr;
        }, "Sharp");
        s.pause(200);
        personDialogPicture<TpenDlg>(s, "the pen dialog's picture", "e2e-style-penDialog");
        personPress(s, "Close of the pen dialog", [] {
            auto* d = personDialog<TpenDlg>();
            return d ? static_cast<QWidget*>(d->closeBtn) : nullptr;
        });
        personPress(s, "Close of the rectangle dialog", [] {
            auto* d = personDialog<TgeRectPropsDlg>();
            return d && !personDialog<TpenDlg>() ? static_cast<QWidget*>(d->closeDlgBtn) : nullptr;
        });
        s.add("no dialog left", [] { return QApplication::activeModalWidget() == nullptr; });
        personPress(s, "Save", [&] { return static_cast<QWidget*>(view.toolButton(TvxView::tbSave)); });
        s.pause(300);
        std::string afterRect;
        s.act("the file after the rectangle", [&] { afterRect = e2e::fileBytes(path); });

        // The closed curve's fill rule.
        s.add("right click on the curve", [&] {
            if (!personTakesInput(master.viewport())) return false;
            personClick(personOnScreen(master, cx + cw * 0.8, t + (b - t) * 0.3), 3);
            return true;
        });
        s.add("choose Visual Properties", [] { return personChooseMenuEntry("Visual Properties"); });
        s.add("the curve dialog", [] { return personDialog<TgeCurvePropsDlg>() != nullptr; });
        personPress(s, "the fill's ...", [] {
            auto* d = personDialog<TgeCurvePropsDlg>();
            return d ? static_cast<QWidget*>(d->curveFrame->fillMoreBtn) : nullptr;
        });
        s.add("the fill rule dialog", [] { return personDialog<TfillDlg>() != nullptr; });
        personPick(s, "the fill rule", [] {
            auto* d = personDialog<TfillDlg>();
            return d ? static_cast<QComboBox*>(d->ruleCBox) : nullptr;
        }, "Alternate");
        personDialogPicture<TfillDlg>(s, "the fill rule dialog's picture", "e2e-style-fillRuleDialog");
        personPress(s, "Close of the fill rule dialog", [] {
            auto* d = personDialog<TfillDlg>();
            return d ? static_cast<QWidget*>(d->closeDlgBtn) : nullptr;
        });
        personPress(s, "Close of the curve dialog", [] {
            auto* d = personDialog<TgeCurvePropsDlg>();
            return d && !personDialog<TfillDlg>() ? static_cast<QWidget*>(d->closeDlgBtn) : nullptr;
        });
        s.add("no dialog left", [] { return QApplication::activeModalWidget() == nullptr; });
        s.pause(500);
        ASSERT_TRUE(s.run());

        // What the dialogs did, in the doc and on the screen.
        TgeRect* shown = personRect(*view.doc());
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(shown->fill()->isLinear());
        const TLinearGradient& g = *shown->fill()->linearGradient();
        EXPECT_EQ(g.stops.size(), 3u);
        EXPECT_EQ(g.x1, 0);
        EXPECT_EQ(g.y1, 0);
        EXPECT_EQ(g.x2, 1);
        EXPECT_EQ(g.y2, 1);
        EXPECT_EQ(g.inEditor, 0);
        EXPECT_EQ(shown->pen()->join, pjMiter);
        ASSERT_NE(personCurve(*view.doc()), nullptr);
        EXPECT_EQ(personCurve(*view.doc())->fillRule(), 1);
        const QImage viewShot = personShot("e2e-style-view");
        personExpectGradientShown(master, *shown, viewShot, "after the dialogs");

        // Saved; each step back gives the doc as it was before that dialog, the steps forward the
        // doc as saved.
        TpersonScript saving;
        personPress(saving, "Save", [&] { return static_cast<QWidget*>(view.toolButton(TvxView::tbSave)); });
        saving.pause(300);
        ASSERT_TRUE(saving.run());
        const std::string saved = e2e::fileBytes(path);
        EXPECT_NE(personDocContent(afterRect), personDocContent(before));
        EXPECT_NE(personDocContent(saved), personDocContent(afterRect));
        for (const std::string* expected : {&afterRect, &before}) {
            TpersonScript back;
            personPress(back, "Go into Past", [&] { return static_cast<QWidget*>(view.toolButton(TvxView::tbPast)); });
            back.pause(300);
            ASSERT_TRUE(back.run());
            EXPECT_EQ(personDocContent(e2e::fileBytes(path)), personDocContent(*expected))
                << (expected == &before ? "before the rectangle's dialog" : "before the curve's dialog");
        }
        TpersonScript forward;
        for (int i = 0; i < 2; ++i) {
            personPress(forward, "Go into Future", [&] { return static_cast<QWidget*>(view.toolButton(TvxView::tbFuture)); });
            forward.pause(300);
        }
        ASSERT_TRUE(forward.run());
        EXPECT_EQ(personDocContent(e2e::fileBytes(path)), personDocContent(saved));
        ASSERT_NE(view.doc(), nullptr);
        ASSERT_NE(personRect(*view.doc()), nullptr);
        EXPECT_TRUE(personRect(*view.doc())->fill()->isLinear());
        std::ofstream out(personStatePath(), std::ios::binary);
        out << path << '\n' << e2e::fileBytes(path);
    }, 500);
}

TEST(StyleEditorsE2E, StartAgainShowsTheGradient) {
    std::ifstream in(personStatePath(), std::ios::binary);
    ASSERT_TRUE(in.good()) << "the first start left nothing";
    std::string path;
    std::getline(in, path);
    std::stringstream rest;
    rest << in.rdbuf();
    const std::string saved = rest.str();
    e2e::runProgram([&](TvxView& view) {
        ASSERT_EQ(view.doc()->filePath(), path);
        EXPECT_EQ(e2e::fileBytes(path), saved);
        TgeRect* rect = personRect(*view.doc());
        ASSERT_NE(rect, nullptr);
        ASSERT_TRUE(rect->fill()->isLinear());
        EXPECT_EQ(rect->fill()->gradient->stops.size(), 3u);
        EXPECT_EQ(rect->pen()->join, pjMiter);
        ASSERT_NE(personCurve(*view.doc()), nullptr);
        EXPECT_EQ(personCurve(*view.doc())->fillRule(), 1);
        personExpectGradientShown(*view.masterViewCtl(), *rect, personShot("e2e-style-viewAgain"), "after a new start");
    }, 500);
}

}  // namespace
}  // namespace trevix
