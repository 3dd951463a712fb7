// The text viewer's fitting and remembered height, the paste-format choice, the computer
// information text and the About box's texts.
#include <gtest/gtest.h>

#include "dialogsUiSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QCloseEvent>
#include <QFontInfo>
#include <QLabel>
#include <QStringList>

#include "trevix/core/vxTvx.h"
#include "trevix/dialogs/ui/vxAboutDlg.h"
#include "trevix/dialogs/ui/vxPasteDlg.h"
#include "trevix/dialogs/ui/vxUcFileViewDlg.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/views/controls/ui/vxMemo.h"

namespace trevix {
namespace {

TEST(TextViewerFit, NeededHeightCountsLinesAndWrappedLines) {
    struct Tcase {
        QStringList lines;
        int32_t fontHeight;
        int32_t formWidth;
        bool wrap;
        int32_t expected;
    };
    const QString line250(250, 'x');
    const Tcase cases[] = {
        {{"a", "b", "c"}, 15, 558, false, (3 + 8) * 17},
        {{"a", "b", "c"}, -15, 558, true, (3 + 8) * 17},  // the absolute font height
        // 2 x 750 / 15 = 100 characters per line: 250 characters count as 3 lines
        {{line250}, 15, 750, true, (3 + 8) * 17},
        {{line250}, 15, 750, false, (1 + 8) * 17},
        // at least 60 characters per line however narrow the window
        {{QString(120, 'y')}, 15, 100, true, (3 + 8) * 17},
        // at most 200
        {{QString(400, 'y')}, 10, 5000, true, (3 + 8) * 12},
    };
    for (const Tcase& c : cases)
        EXPECT_EQ(fileViewNeededHeight(c.lines, c.fontHeight, c.formWidth, c.wrap), c.expected)
            << c.lines.value(0).left(10).toStdString() << " h " << c.fontHeight << " w " << c.formWidth;
}

TEST(TextViewerFit, ShortTextLowersTheWindowAndKeepsTheRememberedHeight) {
    TucFileViewDlg::remembered() = {};
    TviewDlgParams cfg;
    initViewDlgParams(cfg);
    cfg.caption = "notes";
    auto* dlg = TucFileViewDlg::showText("one\r\ntwo\r\nthree", cfg);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->windowTitle(), "notes");
    EXPECT_EQ(dlg->memo->toPlainText(), "one\ntwo\nthree");
    EXPECT_TRUE(dlg->memo->isReadOnly());
    const int h = std::abs(QFontInfo(dlg->memo->font()).pixelSize());
    EXPECT_EQ(dlg->height(), (3 + 8) * (h + 2));
    // Closing a window whose height the user left alone keeps the remembered 32 font units.
    dlg->close();
    QApplication::processEvents();
    EXPECT_EQ(TucFileViewDlg::remembered().height, 32);

    // A window the user made taller is remembered at that height.
    auto* tall = TucFileViewDlg::showText(QString("line\n").repeated(200), cfg);
    ASSERT_NE(tall, nullptr);
    const float before = getHeightInFontUnits(*tall);
    tall->resize(tall->width(), tall->height() + 10 * 20);
    tall->close();
    QApplication::processEvents();
    EXPECT_GT(TucFileViewDlg::remembered().height, before + 1);
    EXPECT_EQ(TucFileViewDlg::showText("", cfg), nullptr);
}

class TextViewerZoom : public testing::TdialogDocHome {};

// A viewer asked for no scale of its own takes the user's text zoom; one given a scale keeps it.
TEST_F(TextViewerZoom, ANegativeScaleTakesTheUsersTextZoom) {
    ASSERT_NE(vx, nullptr);
    vx->editorZoom = 2.0;
    TviewDlgParams cfg;
    initViewDlgParams(cfg);
    auto pixels = [&](float scale) {
        cfg.textScale = scale;
        TucFileViewDlg* dlg = TucFileViewDlg::showText("text", cfg);
        const int px = dlg ? QFontInfo(dlg->memo->font()).pixelSize() : 0;
        if (dlg) dlg->close();
        QApplication::processEvents();
        return px;
    };
    const int doubled = pixels(2.0f), own = pixels(1.0f);
    EXPECT_EQ(pixels(-1.0f), doubled);
    EXPECT_GT(doubled, own);
    vx->editorZoom = 1.0;
    EXPECT_EQ(pixels(-1.0f), own);
}

TEST(PasteChoice, TheFormatsSizeTheDialogAndTheCheckedOneIsTheAnswer) {
    TpasteDlg dlg;
    dlg.fill({"Link to target", "Link to local url-file", "Text"}, 1);
    const int h = std::abs(QFontInfo(dlg.font()).pixelSize());
    EXPECT_EQ(dlg.RadioGroup->height(), int(std::lround(h * 3 * 2.4)));
    EXPECT_EQ(dlg.closeBtn->y(), dlg.RadioGroup->geometry().bottom() + 15);
    EXPECT_EQ(dlg.height(), dlg.closeBtn->geometry().bottom() + 15);
    ASSERT_EQ(dlg.buttons->buttons().size(), 3);
    EXPECT_EQ(dlg.checkedIndex(), 1);
    // Filled again: the old items go.
    dlg.fill({"A", "B"}, 0);
    EXPECT_EQ(dlg.buttons->buttons().size(), 2);
    EXPECT_EQ(dlg.checkedIndex(), 0);

    int32_t answer = -1;
    testing::workDialogOf<TpasteDlg>(
        [&] { answer = TpasteDlg::choose("Paste url-files as", {"Link to target", "Link to local url-file"}, 0); },
        [](TpasteDlg& shown) {
            EXPECT_EQ(shown.windowTitle(), "Choose a Paste Format");
            shown.buttons->button(1)->click();
        });
    EXPECT_EQ(answer, 1);
}

TEST(ComputerInfo, LinesOfTheLabel) {
    EXPECT_EQ(osInfoText(3ull * 1048576 + 5, 96, "", "72.1").toStdString(),
              "Free RAM:  3 MB\r\nFont screen-resolution: 96 dpi\r\nICU version: 72.1");
    EXPECT_EQ(osInfoText(0, 120, printerInfoText("", 600), "").toStdString(),
              "Free RAM:  0 MB\r\nFont screen-resolution: 120 dpi\r\nOptional printer: Nameless: 600 dpi\r\n"
              "ICU version: None (Wanted: ICU4C dlls (for Win32 x86))");
    EXPECT_EQ(printerInfoText("Office", 0), "Optional printer: Office");
}

TEST(AboutBox, ShowsVersionAndComputerLines) {
    TvxAboutDlg about;
    about.show();
    QApplication::processEvents();
    EXPECT_EQ(about.windowTitle(), "About Trevix");
    EXPECT_EQ(about.versionLabel->text().toStdString(), "Version: " + Tvx::programVersionText());
    EXPECT_EQ(about.websiteLabel->font().pointSizeF(), about.emailLabel->font().pointSizeF() + 2);
    EXPECT_TRUE(about.emailLabel->font().underline());
    TOSinfoDlg info(&about);
    info.show();
    QApplication::processEvents();
    EXPECT_EQ(info.fRAMLabel->text().split("\r\n").size() >= 3, true);
    EXPECT_TRUE(info.fRAMLabel->text().startsWith("Free RAM:  "));
}

}  // namespace
}  // namespace trevix
