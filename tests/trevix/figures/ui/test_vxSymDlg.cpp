#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include "trevix/canvas/vxFont.h"
#include "trevix/core/ui/vxQtFrame.h"
#include "tests/trevix/figures/ui/appFrameSuite.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxTvx.h"
#include "trevix/figures/ui/vxSymDlg.h"
#include "trevix/figures/ui/vxBaseSymLV.h"
#include "trevix/figures/ui/vxSymViews.h"
#include "trevix/uikit/ui/vxDirTree.h"
#include "trevix/figures/vxObjSym.h"
#include "trevix/uikit/ui/vxButton.h"
#include "tests/trevix/uikit/ui/tempLibrary.h"

namespace trevix {
namespace {

// A system object with its clipboard, for a program's whole test run.
class TsymUiTest : public TappFrameSuite {
protected:
    static void SetUpTestSuite() {
        TappFrameSuite::SetUpTestSuite();
        tvx = new Tvx(*frame);
        vx = tvx;
        tvx->clipboardStart();
        TsingleFileLV::installServices();
    }
    static void TearDownTestSuite() {
        QGuiApplication::clipboard()->clear();
        delete tvx;
        tvx = nullptr;
        vx = nullptr;
        // The toolkit goes before the program's static objects do.
        TappFrameSuite::TearDownTestSuite();
    }
    static Tvx* tvx;
};
Tvx* TsymUiTest::tvx = nullptr;

// The symbols folder: "diverse" and "arrows", each with its list file.
struct TsymbolLibrary : TtempLibrary {
    const std::string diverse = folder("diverse", "d.txt",
                                       "\xEF\xBB\xBF"
                                       "c:Star;DejaVu Sans;2605;000000\r\n");
    const std::string arrows = folder("arrows", "a.txt",
                                      "\xEF\xBB\xBF"
                                      "c:Right arrow;DejaVu Sans;2192;000000\r\n"
                                      "c:Up arrow;DejaVu Sans;2191;000000\r\n");
    TsymbolLibrary() : TtempLibrary("symbols") {
        TvxSymDlg::symbolsFolder = base;
        TvxSymDlg::lastFolder.clear();
    }
    ~TsymbolLibrary() {
        TvxSymDlg::symbolsFolder.clear();
        TvxSymDlg::lastFolder.clear();
    }
};

int runSymDlg(TvxSymDlg& dlg, std::function<void(TvxSymDlg&)> act) {
    QTimer::singleShot(0, [&] { act(dlg); });
    return dlg.exec();
}

TEST_F(TsymUiTest, ThePickerRemembersItsFolderAndGivesNoSymbolOrThePreviewBack) {
    TsymbolLibrary lib;
    {
        TvxSymDlg dlg("");
        TobjSym start;
        start.setFontChar("mine", "DejaVu Sans", 0x2191);
        dlg.setStartSymbol(start);
        const int r = runSymDlg(dlg, [&](TvxSymDlg& d) {
            EXPECT_EQ(d.dirTree->selectorPart()->currentPath, lib.diverse);  // the first opening
            d.dirTree->selectorPart()->selectPath(lib.arrows);
            // The preview is listed here: it takes the list's name.
            EXPECT_EQ(d.previewSymbol().name, "Up arrow");
            d.selSymLV->setCurrentRow(0);
            QTest::mouseClick(d.cancelBtn, Qt::LeftButton);
        });
        EXPECT_EQ(r, 2);
        EXPECT_TRUE(TobjSym::sameSymbol(*dlg.symbol, start));
    }
    {
        TvxSymDlg dlg("");
        const int r = runSymDlg(dlg, [&](TvxSymDlg& d) {
            EXPECT_EQ(d.dirTree->selectorPart()->currentPath, lib.arrows);  // where the last one left off
            QTest::mouseClick(d.noSymbolBtn, Qt::LeftButton);
        });
        EXPECT_EQ(r, 1);
        EXPECT_TRUE(dlg.symbol->isEmpty());
    }
    {
        // A click on a listed symbol picks it.
        TvxSymDlg dlg(lib.diverse);
        const int r = runSymDlg(dlg, [&](TvxSymDlg& d) {
            const QRect item = d.selSymLV->visualItemRect(d.selSymLV->item(0));
            QTest::mouseClick(d.selSymLV->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
        });
        EXPECT_EQ(r, 1);
        EXPECT_EQ(dlg.symbol->name, "Star");
        EXPECT_EQ(dlg.symbol->codes, u"\u2605");
        EXPECT_EQ(TvxSymDlg::lastFolder, lib.arrows);  // a given folder is not remembered
    }
}

TEST_F(TsymUiTest, ACopiedSymbolListOffersRtfAndTextWithTheSameCharacters) {
    TvxSymList list;
    auto* a = new TobjSym;
    a->setFontChar("Black star", "DejaVu Sans", 0x2605);
    auto* b = new TobjSym;
    b->setFontChar("Grinning face", "Noto Color Emoji", 0xDE00D83D);
    list.add(a);
    list.add(b);
    for (bool withNames : {false, true}) {
        tvx->copySymbolsWithNames = withNames;
        list.copyToClipboard();
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(mime, nullptr);
        EXPECT_TRUE(mime->formats().contains("text/rtf"));
        const QString text = QGuiApplication::clipboard()->text();
        const QByteArray rtf = mime->data("text/rtf");
        if (!withNames) {
            EXPECT_EQ(text, QString::fromUtf8("\u2605\r\n\U0001F600"));
            EXPECT_TRUE(rtf.contains("{\\f1\\fnil\\fcharset0 DejaVu Sans;}{\\f2\\fnil\\fcharset0 Noto Color Emoji;}"));
            EXPECT_TRUE(rtf.contains("\\f1 \\u9733?\\par"));
            EXPECT_TRUE(rtf.contains("\\f2 \\u-10179?\\u-8704?\\par"));  // U+1F600 as its two units
        } else {
            EXPECT_EQ(text, QString::fromUtf8("\u2605;Black star;2605\r\n\U0001F600;Grinning face;1F600"));
            EXPECT_TRUE(rtf.contains("\\u9733?\\f0 ;Black star;2605\\par"));
        }
    }
    tvx->copySymbolsWithNames = false;
}

}  // namespace
}  // namespace trevix
