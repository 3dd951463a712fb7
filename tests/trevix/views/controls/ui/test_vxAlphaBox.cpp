#include "trevix/views/controls/ui/vxAlphaBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QTest>

#include "trevix/figures/vxObjSym.h"
#include "trevix/canvas/vxFont.h"

namespace trevix {
namespace {

// Collects the information messages instead of showing them.
struct MessageCatcher {
    std::vector<std::string> messages;
    MessageCatcher() {
        TalphaBoxUser1::informationHook() = [this](const std::string& text) { messages.push_back(text); };
    }
    ~MessageCatcher() { TalphaBoxUser1::informationHook() = nullptr; }
};

void pasteInto(TalphaBox& box, QMimeData* data) {
    QApplication::clipboard()->setMimeData(data);
    box.paste();
}

QMimeData* textData(const QString& text) {
    auto* d = new QMimeData;
    d->setText(text);
    return d;
}

QMimeData* rtfData(const char* rtf) {
    auto* d = new QMimeData;
    d->setData("text/rtf", rtf);
    d->setText("ignored");
    return d;
}

TEST(AlphaBox, pasteTable) {
    MessageCatcher catcher;
    struct Case {
        const char* name;
        QMimeData* data;
        std::u16string text;
    };
    const Case cases[] = {
        {"line breaks before the text vanish", textData(QStringLiteral("\r\n\r\nx")), u"x"},
        {"text after a NUL is ignored", textData(QString::fromUtf16(u"ab\u0000cd", 5)), u"ab"},
        {"empty lines inside vanish", textData(QStringLiteral("A\r\n\r\nB")), u"AB"},
        {"RTF gives its text", rtfData("{\\rtf1 {\\b bold}\\par next}"), u"boldnext"},
        {"damaged RTF gives what was read", rtfData("{\\rtf1\\b half{\\i \\'"), u"half"},
        {"pictures and binary data are skipped", rtfData("{\\rtf1 a{\\pict\\bin3 }{x}b}"), u"ab"},
    };
    for (const Case& c : cases) {
        TalphaBox box;
        pasteInto(box, c.data);
        EXPECT_EQ(box.alpha().plainText(), c.text) << c.name;
    }
    EXPECT_TRUE(catcher.messages.empty());
}

TEST(AlphaBox, pastedWhiteTextWithoutBackgroundTurnsBlackInTheBoxFont) {
    TalphaBox box;
    pasteInto(box, rtfData("{\\rtf1{\\fonttbl{\\f0\\froman Times New Roman;}}"
                           "{\\colortbl;\\red255\\green255\\blue255;\\red0\\green0\\blue128;}"
                           "\\f0\\fs40\\cf1 white \\cb2 onNavy}"));
    const std::vector<TrvItem> items = box.items();
    ASSERT_EQ(items.size(), 2u);
    const TRVStyle& st = *box.style;
    const TRVTextStyle& white = st.TextStyles[size_t(items[0].styleNo)];
    EXPECT_EQ(white.Color, clBlack);
    EXPECT_EQ(white.FontName, TalphaBoxUser1::boxFontName());
    EXPECT_EQ(white.Size, 10);  // a style new with this paste
    const TRVTextStyle& onNavy = st.TextStyles[size_t(items[1].styleNo)];
    EXPECT_EQ(onNavy.Color, clWhite);  // white on a background stays white
    EXPECT_EQ(onNavy.BackColor, lclRgb(0, 0, 128));
    EXPECT_TRUE(st.TextStyles[0].Standard);
    EXPECT_FALSE(white.Standard);
}

TEST(AlphaBox, fontNameIsASettingOfTheWholeBox) {
    MessageCatcher catcher;
    TalphaBox box;
    box.alpha().setPlainText(u"one two");
    QTextCursor c = box.textCursor();
    c.setPosition(0);
    c.setPosition(3, QTextCursor::KeepAnchor);
    box.setTextCursor(c);
    box.alpha().toggleBold();
    box.alpha().applyFontName("Courier New");
    ASSERT_EQ(catcher.messages, std::vector<std::string>{"Fontname is an Trevix setting."});
    for (const TRVTextStyle& s : box.style->TextStyles) EXPECT_EQ(s.FontName, "Courier New");
    const std::vector<TrvItem> items = box.items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(box.style->TextStyles[size_t(items[0].styleNo)].Style & fsBold);
    EXPECT_FALSE(box.style->TextStyles[size_t(items[1].styleNo)].Style & fsBold);
}

TEST(AlphaBox, refusedKindsAndReadOnlyBoxesChangeNothing) {
    MessageCatcher catcher;
    TalphaBox box;
    box.alpha().setPlainText(u"text");
    box.selectAll();
    const size_t styles = box.style->TextStyles.size();
    EXPECT_FALSE(box.alpha().signal->acceptsKind(592));
    EXPECT_EQ(catcher.messages,
              std::vector<std::string>{"Underline Color is a Canvas feature only, not yet a Textnote feature."});

    box.setReadOnly(true);
    box.alpha().toggleItalic();
    box.alpha().applyFontName("Courier New");
    pasteInto(box, textData(QStringLiteral("more")));
    EXPECT_EQ(box.alpha().plainText(), u"text");
    EXPECT_EQ(box.style->TextStyles.size(), styles);
    EXPECT_NE(box.style->TextStyles[0].FontName, "Courier New");
    EXPECT_EQ(catcher.messages.size(), 1u);
}

TEST(AlphaBox, sizeZoomAndWidth) {
    TalphaBox box;
    box.alpha().setPlainText(u"abc");
    box.selectAll();
    box.alpha().growFont();
    EXPECT_EQ(box.style->TextStyles[size_t(box.items()[0].styleNo)].Size, 11);
    box.alpha().applyFontSize(30);
    EXPECT_EQ(box.style->TextStyles[size_t(box.items()[0].styleNo)].Size, 30);

    EXPECT_DOUBLE_EQ(box.alpha().setZoom(1.0, true), 1.0);
    EXPECT_EQ(box.style->TextPixelsPerInch, 0);
    EXPECT_DOUBLE_EQ(box.alpha().setZoom(1.5, true), 1.5);
    EXPECT_DOUBLE_EQ(box.alpha().zoom(), 1.5);
    box.alpha().setMaxWidthCm(1);
    EXPECT_EQ(box.MaxTextWidth, 200);
}

// The tool bar's symbol dialog and user symbol buttons speak to the box through symbol objects: the
// working symbol takes the selected character, and a chosen character symbol lands at the caret as
// its text; a picture symbol, or a read-only box, takes nothing.
TEST(AlphaBox, theToolbarsSymbolsGoInAsText) {
    TalphaBox box;
    box.alpha().setPlainText(u"abc");
    QTextCursor c = box.textCursor();
    c.setPosition(1);
    c.setPosition(2, QTextCursor::KeepAnchor);
    box.setTextCursor(c);
    TobjSym working;
    box.alpha().signal->sendObjectKind9(&working);
    EXPECT_EQ(working.kind, TobjSym::kindChars);
    EXPECT_EQ(working.codes, u"b");
    ASSERT_NE(working.font, nullptr);
    EXPECT_EQ(working.font->name, box.style->TextStyles[size_t(box.items()[0].styleNo)].FontName);

    c.movePosition(QTextCursor::End);
    box.setTextCursor(c);
    TobjSym chars;
    chars.setChars("", "DejaVu Sans", u"\u00A7\u2713");
    TobjSym picture;
    picture.setPicture("", "icon.bmp");
    const struct {
        const char* name;
        TobjSym* symbol;
        bool readOnly;
        const char16_t* text;
    } cases[] = {{"characters", &chars, false, u"abc\u00A7\u2713"},
                 {"a picture", &picture, false, u"abc\u00A7\u2713"},
                 {"read-only", &chars, true, u"abc\u00A7\u2713"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        box.setReadOnly(k.readOnly);
        box.alpha().signal->sendObjectKind8(k.symbol);
        EXPECT_EQ(box.alpha().plainText(), k.text);
    }
}

// A person selects a word and presses Ctrl+B: the word turns bold, the rest stays as it was.
TEST(AlphaBox, ctrlBMakesTheSelectionBold) {
    TalphaBox box;
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.setFocus();
    QTest::keyClicks(&box, "plain word");
    QTest::keyClick(&box, Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_B, Qt::ControlModifier);
    const std::vector<TrvItem> items = box.items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].text, u"word");
    EXPECT_TRUE(box.style->TextStyles[size_t(items[1].styleNo)].Style & fsBold);
    EXPECT_FALSE(box.style->TextStyles[size_t(items[0].styleNo)].Style & fsBold);
}

}  // namespace
}  // namespace trevix

namespace trevix {
namespace {

// A window that records what the note box asks of it.
struct NoteHost : TnoteBoxHost {
    bool shown = false;
    bool readOnly = false;
    bool target = false;
    std::vector<std::string> status;
    int fonts = 0;
    int masterFocus = 0;
    std::vector<int16_t> keys;
    QWidget* entered = nullptr;
    bool noteDocShown() const override { return shown; }
    bool noteDocReadOnly() const override { return readOnly; }
    void showStatus(const std::string& text) override { status.push_back(text); }
    void activateWindow() override {}
    void updatePastFuture(const TalphaBoxSL&) override {}
    void setPanelFont(const TvxFont&) override { ++fonts; }
    void noteBoxEntered(QWidget* box) override { entered = box; }
    bool isFocusTarget(const QWidget*) const override { return target; }
    void focusMaster() override { ++masterFocus; }
    void sendKeyToMaster(int16_t keyCode) override { keys.push_back(keyCode); }
};

TEST(NoteAlphaBox, enteringWithoutANoteDocRefusesTyping) {
    NoteHost host;
    TnoteAlphaBox box;
    box.note().host = &host;
    box.note().entered();
    EXPECT_EQ(host.status, std::vector<std::string>{"Please select an object before using the object note."});
    EXPECT_TRUE(box.isReadOnly());
    EXPECT_EQ(host.entered, nullptr);

    host.shown = true;
    box.note().entered();
    EXPECT_FALSE(box.isReadOnly());
    EXPECT_EQ(host.entered, &box);
    EXPECT_EQ(host.fonts, 1);
    box.note().fontChanged();  // not the window's focus target: the font controls stay
    EXPECT_EQ(host.fonts, 1);
    host.target = true;
    box.note().fontChanged();
    EXPECT_EQ(host.fonts, 2);

    QKeyEvent ctrlN(QEvent::KeyRelease, Qt::Key_N, Qt::ControlModifier);
    QKeyEvent ctrlPageDown(QEvent::KeyRelease, Qt::Key_PageDown, Qt::ControlModifier);
    QKeyEvent plainN(QEvent::KeyRelease, Qt::Key_N, Qt::NoModifier);
    EXPECT_TRUE(box.note().keyUp(&ctrlN));
    EXPECT_TRUE(box.note().keyUp(&ctrlPageDown));
    EXPECT_FALSE(box.note().keyUp(&plainN));
    EXPECT_EQ(host.masterFocus, 1);
    EXPECT_EQ(host.keys, std::vector<int16_t>{40});
    box.note().host = nullptr;
}

}  // namespace
}  // namespace trevix
