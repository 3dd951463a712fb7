// The font controls of the tool bar send each change to the focus target only after it takes the
// kind; the zoom control steps by 1.1 within 6 to 10000 percent and snaps to the default zoom.
#include "trevix/views/ui/vxFontControls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <set>

#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxColorBtn.h"
#include "trevix/uikit/ui/vxColorDlg.h"

namespace trevix {
namespace {

// A focus target that records what reaches it and refuses the kinds it is told to.
class TrecordingSL : public TSL {
public:
    TrecordingSL() : TSL(nullptr) {}
    struct Tsent {
        int32_t kind, subKind;
        double factor;
        int32_t sizePt;
        uint8_t style;
        int16_t shift;
        Tcolor32 color;
        std::string text;
    };
    std::set<int32_t> refused;
    std::vector<Tsent> sent;
    bool acceptsKind(int32_t k) override { return !refused.count(k); }
    void send() override {
        sent.push_back({kind, subKind, sizeFactor, font->sizePt(), font->style, font->baselineShift, color, text});
    }
};

struct TfontBar {
    QWidget window;
    QWidget* toolbar = new QWidget(&window);
    TvxFont font;
    TrecordingSL signal;
    int focusBacks = 0;
    std::unique_ptr<TfontControls> controls;
    TfontBar() {
        window.resize(600, 200);
        toolbar->setGeometry(0, 0, 600, 30);
        TfontControlsHost host;
        host.focusSignal = [this] { return &signal; };
        host.focusBack = [this] { ++focusBacks; };
        controls = std::make_unique<TfontControls>(*toolbar, font, std::move(host));
        int x = 0;
        for (QWidget* w : toolbar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            w->move(x, 3);
            x += w->width() + 1;
        }
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

TEST(FontControls, LargerAndSmallerStopAtTheirLimits) {
    TfontBar t;
    struct Case {
        double from;
        bool larger;
        int sent;
        int to;
    } cases[] = {{100, true, 0, 100}, {2, false, 0, 2}, {10, true, 1, 11}, {10, false, 1, 9}};
    for (const Case& c : cases) {
        t.signal.sent.clear();
        t.font.setSizePt(c.from);
        QTest::mouseClick(c.larger ? t.controls->largerBtn : t.controls->smallerBtn, Qt::LeftButton);
        ASSERT_EQ(int(t.signal.sent.size()), c.sent) << c.from;
        EXPECT_EQ(t.font.sizePt(), c.to);
        if (c.sent) {
            EXPECT_EQ(t.signal.sent[0].kind, 7);
            EXPECT_EQ(t.signal.sent[0].sizePt, c.to);
            EXPECT_NEAR(t.signal.sent[0].factor, double(c.to) / c.from, 1e-9);
        }
    }
    // A target that does not take size changes: nothing changes, the focus goes back.
    t.signal.sent.clear();
    t.signal.refused = {7};
    const int backs = t.focusBacks;
    QTest::mouseClick(t.controls->largerBtn, Qt::LeftButton);
    EXPECT_TRUE(t.signal.sent.empty());
    EXPECT_EQ(t.font.sizePt(), 9);
    EXPECT_EQ(t.focusBacks, backs + 1);
}

TEST(FontControls, FontNameBoxAddsAMissingNameAndSendsTheChoice) {
    TfontBar t;
    TfontNameBox& box = *t.controls->fontNameBox;
    const int before = box.count();
    t.controls->setFontName("No Such Font Here", 3);
    EXPECT_EQ(box.count(), before + 1);
    EXPECT_EQ(box.currentData().toString(), "No Such Font Here");
    EXPECT_EQ(t.controls->fontState, 3);
    EXPECT_TRUE(t.signal.sent.empty());  // showing a font sends nothing

    emit box.activated(0);
    ASSERT_EQ(t.signal.sent.size(), 1u);
    EXPECT_EQ(t.signal.sent[0].kind, 0);
    EXPECT_EQ(t.font.name, box.itemData(0).toString().toStdString());
    EXPECT_EQ(t.controls->fontState, 0);
}

TEST(FontControls, StyleBarSendsAcceptedChanges) {
    TfontBar t;
    t.font.setSizePt(10);
    t.font.baselineShift = TvxFont::subscriptShift;
    QTest::mouseClick(t.controls->styleBtn, Qt::LeftButton);
    TfontStylePanel* bar = t.controls->styleBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->geometry(), t.toolbar->geometry());
    EXPECT_TRUE(bar->control(TfontStylePanel::subscript)->down());

    QTest::mouseClick(bar->control(TfontStylePanel::bold), Qt::LeftButton);
    ASSERT_EQ(t.signal.sent.size(), 1u);
    EXPECT_EQ(t.signal.sent[0].kind, 31);
    EXPECT_EQ(t.signal.sent[0].subKind, 1);
    EXPECT_EQ(t.signal.sent[0].style, TvxFont::styleBold);

    // Superscript while subscript is down: subscript goes up, one baseline signal.
    t.signal.sent.clear();
    QTest::mouseClick(bar->control(TfontStylePanel::superscript), Qt::LeftButton);
    ASSERT_EQ(t.signal.sent.size(), 1u);
    EXPECT_EQ(t.signal.sent[0].kind, 4);
    EXPECT_EQ(t.signal.sent[0].shift, TvxFont::superscriptShift);
    EXPECT_FALSE(bar->control(TfontStylePanel::subscript)->down());

    // A refused kind leaves font and button as they were.
    t.signal.sent.clear();
    t.signal.refused = {2};
    QTest::mouseClick(bar->control(TfontStylePanel::italic), Qt::LeftButton);
    EXPECT_TRUE(t.signal.sent.empty());
    EXPECT_FALSE(t.font.isItalic());
    EXPECT_FALSE(bar->control(TfontStylePanel::italic)->down());

    QTest::keyClick(bar->control(TfontStylePanel::bold), Qt::Key_Escape);
    EXPECT_EQ(t.controls->styleBar(), nullptr);
    EXPECT_TRUE(bar->isHidden());
}

TEST(FontControls, StyleBarClosesWhenTheFocusLeavesIt) {
    TfontBar t;
    QTest::mouseClick(t.controls->styleBtn, Qt::LeftButton);
    TfontStylePanel* bar = t.controls->styleBar();
    ASSERT_NE(bar, nullptr);
    bar->control(TfontStylePanel::italic)->setFocus(Qt::TabFocusReason);  // within the bar: stays
    EXPECT_TRUE(bar->isVisible());
    t.controls->fontNameBox->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(t.controls->styleBar(), nullptr);
    EXPECT_TRUE(bar->isHidden());
    // The next click makes a new bar.
    QTest::mouseClick(t.controls->styleBtn, Qt::LeftButton);
    EXPECT_NE(t.controls->styleBar(), nullptr);
}

TEST(FontControls, BackgroundColourAskedBeforeTheDialogOpens) {
    TfontBar t;
    t.signal.refused = {5};
    bool opened = false;
    QTimer::singleShot(0, [&opened] {
        if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget())) opened = true, dlg->done(2);
    });
    QTest::mouseClick(t.controls->backColorBtn, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened);
    EXPECT_TRUE(t.signal.sent.empty());

    t.signal.refused.clear();
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<TvxColorDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        EXPECT_FALSE(dlg->noColorBtn->isHidden());  // the background may have no colour
        dlg->chosenColor = 0x00FF00;
        dlg->chosenColorName = "lime";
        dlg->done(1);
    });
    QTest::mouseClick(t.controls->backColorBtn, Qt::LeftButton);
    ASSERT_EQ(t.signal.sent.size(), 1u);
    EXPECT_EQ(t.signal.sent[0].kind, 5);
    EXPECT_EQ(t.signal.sent[0].color, colorToArgb(0x00FF00));
    EXPECT_EQ(t.signal.sent[0].text, "lime");
    EXPECT_EQ(t.font.background, colorToArgb(0x00FF00));
}

TEST(FontControls, UserColourButtonsFromTheColourFile) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    std::filesystem::create_directories(folder + "/userColorButtons");
    std::ofstream(folder + "/userColorButtons/mine.txt") << "FF0000 red\r\n00FF00 green\r\n";
    TfontBar t;
    t.controls->addUserColorButtons(folder);
    ASSERT_EQ(t.controls->userColorBtns.size(), 2u);
    TvxColorBtn* red = t.controls->userColorBtns[0];
    EXPECT_EQ(red->property("tag").toInt(), TfontControls::userColorTag);
    red->show();
    QTest::mouseClick(red, Qt::LeftButton);
    ASSERT_EQ(t.signal.sent.size(), 1u);
    EXPECT_EQ(t.signal.sent[0].kind, 5);
    EXPECT_EQ(t.font.background, 0xFFFF0000u);

    // No folder: no buttons; a file that is no colour list: no failure.
    TfontBar other;
    other.controls->addUserColorButtons(folder + "/missing");
    EXPECT_TRUE(other.controls->userColorBtns.empty());
    std::ofstream(folder + "/userColorButtons/mine.txt", std::ios::binary) << std::string("\0\xff\xfe garbage", 12);
    other.controls->addUserColorButtons(folder);
}

TEST(FontControls, UserSymbolButtonsSendTheirSymbol) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    std::filesystem::create_directories(folder + "/userSymbolButtons");
    std::ofstream(folder + "/userSymbolButtons/b.txt") << "x";
    std::ofstream(folder + "/userSymbolButtons/a.txt") << "x";
    TObject symbol;
    std::string fileSeen;
    TfontControls::symbolButtonsMaker = [&](QWidget& bar, const std::string& file, auto send) {
        fileSeen = file;
        auto* b = new QPushButton(&bar);
        QObject::connect(b, &QPushButton::clicked, b, [send, &symbol] { send(&symbol, true); });
        return std::vector<QWidget*>{b};
    };
    TfontBar t;
    t.controls->addUserSymbolButtons(folder);
    TfontControls::symbolButtonsMaker = nullptr;
    EXPECT_EQ(std::filesystem::path(fileSeen).filename(), "a.txt");
    ASSERT_EQ(t.controls->userSymbolBtns.size(), 1u);
    EXPECT_EQ(t.controls->userSymbolBtns[0]->property("tag").toInt(), TfontControls::userSymbolTag);
    static_cast<QPushButton*>(t.controls->userSymbolBtns[0])->click();
    ASSERT_EQ(t.signal.sent.size(), 1u);
    EXPECT_EQ(t.signal.sent[0].kind, 8);
    EXPECT_EQ(t.focusBacks, 1);
}

TEST(ZoomPanel, StepsSnapAndStayInRange) {
    QWidget parent;
    double zoom = 0.955;
    int applied = 0;
    TzoomPanel panel(
        parent, [&] { return zoom; },
        [&](double z) {
            ++applied;
            return zoom = z;
        },
        [] { return 1.05; });
    EXPECT_TRUE(panel.combo()->isHidden());
    ASSERT_TRUE(panel.step(true));
    EXPECT_DOUBLE_EQ(zoom, 1.05);
    zoom = 0.956;
    ASSERT_TRUE(panel.step(true));
    EXPECT_NEAR(zoom, 1.0516, 1e-9);
    zoom = 0.065;
    applied = 0;
    EXPECT_FALSE(panel.step(false));
    EXPECT_EQ(zoom, 0.065);
    EXPECT_EQ(applied, 0);

    // An unreadable text gives way to the focus view's zoom.
    panel.combo()->setEditText("abc");
    panel.apply();
    EXPECT_EQ(zoom, 0.065);
    EXPECT_EQ(panel.combo()->currentText(), "6.5");
}

}  // namespace
}  // namespace trevix
