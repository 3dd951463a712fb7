// The underline colour dialog as a person reaches it: the style bar's underline-colour button
// opens it, the colour box switches between the font colour and a colour of its own, and on
// closing the font controls send the underline the dialog left.
#include "trevix/dialogs/ui/vxFontLineDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <vector>

#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxColorBtn.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/views/ui/vxFontControls.h"

namespace trevix {
namespace {

class TunderlineRecordSL : public TSL {
public:
    TunderlineRecordSL() : TSL(nullptr) {}
    struct Tsent {
        int32_t kind, subKind;
        uint8_t underlineKind;
        Tcolor32 underlineColor;
    };
    std::vector<Tsent> sent;
    bool acceptsKind(int32_t) override { return true; }
    void send() override { sent.push_back({kind, subKind, font->underlineKind, font->underlineColor}); }
};

// Clicks the style bar's underline-colour button and works the dialog it opens with use.
void workUnderlineDialog(TfontStylePanel& bar, const std::function<void(TfontLineDlg&)>& use) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* dlg = dynamic_cast<TfontLineDlg*>(QApplication::activeModalWidget());
        if (!dlg) return;
        seen = true;
        use(*dlg);
        QTest::mouseClick(dlg->closeBtn, Qt::LeftButton);
    });
    QTest::mouseClick(bar.underlineColorBtn(), Qt::LeftButton);
    EXPECT_TRUE(seen) << "no underline colour dialog";
}

TEST(FontLineDialog, StyleBarUnderlineColourGoesThroughTheDialog) {
    const Tcolor32 red = 0xFFFF0000;
    QWidget window;
    window.resize(600, 200);
    auto* toolbar = new QWidget(&window);
    toolbar->setGeometry(0, 0, 600, 30);
    TvxFont font;
    font.color = red;
    font.setUnderline(ukPlain, 0);
    TunderlineRecordSL signal;
    TfontControlsHost host;
    host.focusSignal = [&] { return &signal; };
    TfontControls controls(*toolbar, font, std::move(host));
    // The program installs the dialog at start-up; the test links the dialogs library only.
    TfontControls::fontLineDialog = runFontLineDialog;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(controls.styleBtn, Qt::LeftButton);
    TfontStylePanel* bar = controls.styleBar();
    ASSERT_NE(bar, nullptr);

    // An automatic underline: the button hides; "Manual color" takes the offered font colour.
    workUnderlineDialog(*bar, [](TfontLineDlg& dlg) {
        EXPECT_EQ(dlg.windowTitle(), "Underline color");
        EXPECT_EQ(dlg.colorCBox->currentText(), "Auto-color ( = font color )");
        EXPECT_FALSE(dlg.colorBtn->isVisible());
        dlg.colorCBox->setFocus();
        QTest::keyClick(dlg.colorCBox, Qt::Key_Down);
        EXPECT_EQ(dlg.colorCBox->currentText(), "Manual color");
        EXPECT_TRUE(dlg.colorBtn->isVisible());
    });
    ASSERT_EQ(signal.sent.size(), 1u);
    EXPECT_EQ(signal.sent[0].kind, 31);
    EXPECT_EQ(signal.sent[0].subKind, 3);
    EXPECT_EQ(signal.sent[0].underlineKind, ukColored);
    EXPECT_EQ(signal.sent[0].underlineColor, red);
    ASSERT_EQ(controls.styleBar(), bar) << "the dialog closed the style bar";

    // A colour of its own shows on the dialog's button; a new colour there is taken at once.
    font.underlineColor = 0xFF0000FF;
    signal.sent.clear();
    workUnderlineDialog(*bar, [&](TfontLineDlg& dlg) {
        EXPECT_EQ(dlg.colorCBox->currentText(), "Manual color");
        EXPECT_EQ(colorToArgb(dlg.colorBtn->user1()->color), 0xFF0000FFu);
        dlg.colorBtn->user1()->setColor(argbToColor(0xFF00FF00), std::string(), std::string());
        dlg.colorBtn->user1()->onColorChange(true);
        EXPECT_EQ(font.underlineColor, 0xFF00FF00u);
        // Back to the font colour: automatic, kept as opaque black.
        dlg.colorCBox->setFocus();
        QTest::keyClick(dlg.colorCBox, Qt::Key_Up);
        EXPECT_FALSE(dlg.colorBtn->isVisible());
    });
    ASSERT_EQ(signal.sent.size(), 1u);
    EXPECT_EQ(signal.sent[0].underlineKind, ukPlain);
    EXPECT_EQ(signal.sent[0].underlineColor, 0xFF000000u);
    EXPECT_EQ(colorToArgb(bar->underlineColorBtn()->user1()->color), red);
    TfontControls::fontLineDialog = nullptr;
}

}  // namespace
}  // namespace trevix
