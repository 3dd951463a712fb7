// Copying and pasting rich text through the toolkit's clipboard: the formats a copied selection
// offers and renders, a formula's MathML, links and lines pasted from other programs, and one
// undo step per paste.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QUrl>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "trevix/canvas/vxSignal.h"
#include "trevix/convert/vxTextWriters.h"
#include "trevix/core/ui/clipboardHome.h"
#include "trevix/core/ui/vxQtFrame.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxDesktopClipboard.h"
#include "trevix/core/vxTvx.h"
#include "trevix/figures/vxFiguresInit.h"
#include "trevix/figures/vxObjSym.h"
#include "trevix/core/vxNLine.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/text/vxRichHooks.h"
#include "trevix/uikit/vxPopModel.h"
#include "trevix/core/vxNLinkTarget.h"
#include "trevix/foundation/vxStrUtil.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/model/vxModelInit.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/text/vxCatt.h"
#include "trevix/text/vxFocLink.h"
#include "trevix/text/vxMTDoc.h"
#include "trevix/text/vxQActions.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxRichDoc.h"
#include "trevix/text/vxTextInit.h"
#include "trevix/text/textTestSupport.h"

namespace trevix::testing {

namespace {

std::unique_ptr<TvxFont> clipFont(double pt, uint8_t style = 0, Tcolor32 color = 0xFF000000) {
    auto f = std::make_unique<TvxFont>();
    f->size = pt * TvxSysBase::unitsPerPt;
    f->style = style;
    f->color = color;
    return f;
}

class TrichClipboard : public TclipboardHome {
protected:
    TvxQ q{nullptr};
    TSL sl{nullptr};

    void SetUp() override {
        TclipboardHome::SetUp();
        installModel();
        installShapes();
        installText();
        installFigures();
        registerTextConverters();
    }
    void TearDown() override {
        if (q.isEditing()) q.finishEditing(false);
        TclipboardHome::TearDown();
    }
    // Edits a quantity whose text is the lines.
    TrichDoc& edit(std::initializer_list<std::u16string> lines) { return startEditingLines(q, sl, lines); }
    static QStringList offered() {
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        return mime ? mime->formats() : QStringList();
    }
};

}  // namespace

TEST_F(TrichClipboard, AStyledSelectionOffersTextAndRtfWhichReadBackToItsCharacters) {
    TrichDoc& r = edit({u"Grüße aus "});
    r.appendToLastLine(u"Köln", clipFont(10, TvxFont::styleBold, 0xFFCC0000).get());
    r.appendLineChars(u"{zweite} Zeile", clipFont(12).get());
    r.relayoutAll();
    r.clearSelection();
    r.copyToClipboard();
    EXPECT_TRUE(offered().isEmpty()) << "nothing is copied without a selection";

    r.selectAll();
    r.copyToClipboard();
    const QStringList types = offered();
    EXPECT_TRUE(types.contains("text/plain"));
    EXPECT_TRUE(types.contains("text/rtf"));
    // The object clipboard never announces HTML: rendering it would put nothing there.
    EXPECT_FALSE(types.contains("text/html"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("Grüße aus Köln\r\n{zweite} Zeile"));

    // Asked for HTML, the copy renders nothing.
    TvxCB& cb = *vx->clipboard;
    cb.render(cb.cfHtml);
    EXPECT_FALSE(cb.desktop.hasFormat(cb.cfHtml));

    const QByteArray rtf = QGuiApplication::clipboard()->mimeData()->data("text/rtf");
    ASSERT_TRUE(rtf.startsWith("{\\rtf1"));
    const auto folder = std::filesystem::temp_directory_path() / ("trevixRtf" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto file = folder / "copy.rtf";
    std::ofstream(file, std::ios::binary).write(rtf.data(), rtf.size());
    const std::string command = "unrtf --text '" + file.string() + "' 2>/dev/null";
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
        ::pclose(pipe);
    }
    std::filesystem::remove_all(folder);
    // unrtf writes the text in the document's code page (here Latin-1 characters only).
    const std::string utf8 = QString::fromLatin1(text.data(), qsizetype(text.size())).toStdString();
    EXPECT_NE(utf8.find("Grüße aus Köln\n{zweite} Zeile"), std::string::npos) << utf8;
}

TEST_F(TrichClipboard, OneFormulaOffersItsMathMLFirst) {
    TrichDoc& r = edit({u"f = "});
    TMTInfo info;
    info.textStream = std::make_unique<TMemoryStream>();
    const std::string mathML = "<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>x</mi></math>";
    info.textStream->writeBuffer(mathML.data(), static_cast<int64_t>(mathML.size()));
    r.line(0)->appendFormula(info, *clipFont(10));
    r.relayoutAll();
    r.select(0, 4, 0, 5);
    r.copyToClipboard();
    const QStringList types = offered();
    const auto at = [&](const char* type) { return types.indexOf(type); };
    ASSERT_GE(at("application/mathml-presentation+xml"), 0) << types.join(",").toStdString();
    EXPECT_LT(at("application/mathml-presentation+xml"), at("text/rtf"));
    EXPECT_LT(at("application/mathml+xml"), at("text/rtf"));
    EXPECT_GE(at("text/plain"), 0);
    // The text of one formula is its MathML.
    EXPECT_NE(QGuiApplication::clipboard()->text().indexOf("<mi>x</mi>"), -1);
}

TEST_F(TrichClipboard, AUrlAndAFileFromAnotherProgramPasteAsTwoLinkRuns) {
    TrichDoc& r = edit({u"see "});
    r.setCaret(0, 4);
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile("/home/user/Plan 1.fc"), QUrl("https://example.org/x")});
    QGuiApplication::clipboard()->setMimeData(mime);
    r.paste();
    std::vector<std::string> targets;
    for (int32_t k = 0; k < r.line(0)->charCount(); ++k)
        if (auto* link = dynamic_cast<TLinkCatt*>(r.line(0)->runCovering(k)))
            targets.push_back(unicodeCharsToUtf8(link->link->outside()));
    EXPECT_EQ(targets, (std::vector<std::string>{"/home/user/Plan 1.fc", "https://example.org/x"}));
}

// RTF of another program keeps its styles (in the face and size of the text it joins), its
// paragraphs as lines and its links (each after its characters).
TEST_F(TrichClipboard, RtfOfAnotherProgramPastesItsStylesLinesAndLinks) {
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\f0 plain {\\b bold}\\par "
                           "{\\field{\\*\\fldinst HYPERLINK \"https://example.org/\"}{\\fldrslt site}}\\par}";
    auto offer = [&] {
        auto* mime = new QMimeData;
        mime->setData("text/rtf", rtf);
        mime->setText("plain bold\nsite");
        QGuiApplication::clipboard()->setMimeData(mime);
    };
    TrichDoc& r = edit({u"A"});
    r.setCaret(0, 1);
    offer();
    r.paste();
    ASSERT_GE(r.lineCount(), 2);
    const TQLine& first = *r.line(0);
    EXPECT_EQ(first.chars, u"Aplain bold");
    EXPECT_FALSE(first.runCovering(2)->isBold());
    EXPECT_TRUE(first.runCovering(8)->isBold());
    // Harmonised: the pasted runs take the face and size of the text they join.
    EXPECT_EQ(first.runCovering(8)->name, first.runCovering(0)->name);
    EXPECT_DOUBLE_EQ(first.runCovering(8)->size, first.runCovering(0)->size);
    const TQLine& second = *r.line(1);
    ASSERT_GE(second.charCount(), 5);
    EXPECT_EQ(second.chars.substr(0, 4), u"site");
    auto* link = dynamic_cast<TLinkCatt*>(second.runCovering(4));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(unicodeCharsToUtf8(link->link->outside()), "https://example.org/");
    // One undo takes the paste away.
    r.stepTime(-1);
    EXPECT_EQ(lineTexts(r), u"A");
}

// HTML is never read: beside its plain text the text is pasted, alone it pastes nothing.
TEST_F(TrichClipboard, HtmlOfAnotherProgramPastesItsPlainText) {
    TrichDoc& r = edit({u"x"});
    r.setCaret(0, 1);
    auto* mime = new QMimeData;
    mime->setHtml("<p>from <b>the</b> page</p>");
    mime->setText("from the page");
    QGuiApplication::clipboard()->setMimeData(mime);
    r.paste();
    EXPECT_EQ(lineTexts(r), u"xfrom the page");
    auto* htmlOnly = new QMimeData;
    htmlOnly->setHtml("<p>only html</p>");
    QGuiApplication::clipboard()->setMimeData(htmlOnly);
    r.paste();
    EXPECT_EQ(lineTexts(r), u"xfrom the page");
}

TEST_F(TrichClipboard, TwoPartialLinesPastedMidLineJoinTheTextAroundThem) {
    TrichDoc& r = edit({u"one two", u"three four"});
    r.select(0, 4, 1, 5);  // "two" and "three"
    r.copyToClipboard();
    r.setCaret(1, 6);  // before "four"
    r.clearSelection();
    r.paste();
    EXPECT_EQ(lineTexts(r), u"one two|three two|threefour");

    // One undo takes exactly the pasted characters away.
    ASSERT_TRUE(r.canStepTime(-1));
    r.stepTime(-1);
    EXPECT_EQ(lineTexts(r), u"one two|three four");
}

TEST_F(TrichClipboard, TextOfAnotherProgramPastedIntoAWrappedTextIsOneUndoStep) {
    TrichDoc& r = edit({u"alpha omega"});
    r.setWrapWidth(static_cast<float>(TvxSysBase::unitsPerCm * 4));
    r.relayoutAll();
    const std::u16string before = lineTexts(r);
    r.setCaret(0, 6);
    QGuiApplication::clipboard()->setText("beta gamma delta epsilon zeta eta theta ");
    r.paste();
    EXPECT_GT(r.lineCount(), 1);
    EXPECT_NE(r.plainText().find(u"beta gamma"), std::u16string::npos);
    r.stepTime(-1);
    EXPECT_EQ(lineTexts(r), before);
}

TEST_F(TrichClipboard, ObjectsOfTheProgramPasteTheirTextsAndTreesOneItemALine) {
    auto a = Tbitem::createWithText("Alpha");
    auto b = Tbitem::createWithText("Beta");
    TvxCB& cb = *vx->clipboard;
    Tobjs list;
    list.add(a.release());
    list.add(b.release());
    cb.beginPut();
    cb.insertObjects(list);
    cb.endPut();
    TrichDoc& r = edit({u"[]"});
    r.setCaret(0, 1);
    r.paste();
    EXPECT_EQ(lineTexts(r), u"[AlphaBeta]") << "objects copied as such follow one another";

    // A copied tree puts each of its items on a line of its own.
    cb.kind = 4;
    TrichDoc& t = edit({u""});
    t.paste();
    EXPECT_EQ(lineTexts(t), u"Alpha|Beta");
}

TEST_F(TrichClipboard, LinksOfAnNLinePastedBreakTheLineBeforeEverySixtiethLink) {
    TvxCB& cb = *vx->clipboard;
    cb.beginPut();
    cb.nLinks = TNLinks::createOwning();
    std::vector<std::string> ids;
    for (int32_t i = 0; i < 61; ++i) {
        ids.push_back(newUniqueId());
        cb.nLinks->add(TNLink::createDoc(ids.back()));
    }
    cb.kind = 12;
    cb.endPut();
    TrichDoc& r = edit({u""});
    r.paste();
    ASSERT_EQ(r.lineCount(), 2);
    EXPECT_EQ(r.line(0)->charCount(), 60);
    EXPECT_EQ(r.line(1)->charCount(), 1);
    const auto* last = dynamic_cast<const TLinkCatt*>(r.line(1)->runCovering(0));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->link->targetId(), ids[60]);
}

TEST_F(TrichClipboard, SymbolsPasteTheirCharactersAndWithNamesOnALineEach) {
    auto list = std::make_unique<TvxSymList>();
    for (const char* ch : {"\xCE\xB1", "\xCE\xB2"}) {
        auto sym = std::make_unique<TobjSym>();
        sym->setCharsText(ch[1] == '\xB1' ? "alpha" : "beta", "DejaVu Sans", ch);
        list->add(sym.release());
    }
    TvxCB& cb = *vx->clipboard;
    cb.beginPut();
    cb.symbols = std::move(list);
    cb.kind = 10;
    cb.endPut();
    TrichDoc& r = edit({u""});
    r.paste();
    EXPECT_EQ(lineTexts(r), u"\u03B1\u03B2");
    vx->copySymbolsWithNames = true;
    TrichDoc& named = edit({u""});
    named.paste();
    EXPECT_EQ(lineTexts(named), u"\u03B1alpha|\u03B2beta");
}

TEST_F(TrichClipboard, ALineBreakingEntryReplacesPasteBySettingTheWrapWidth) {
    TvxCB& cb = *vx->clipboard;
    cb.beginPut();
    cb.kind = 24;
    cb.lineBreakWidth = 13 * TvxSysBase::unitsPerCm;
    cb.endPut();
    TrichDoc& r = edit({u"some words to wrap"});
    TvxPopModel menu;
    r.buildMenu(menu);
    bool plainPaste = false, modePaste = false;
    for (int32_t i = 0; i < menu.menu()->count(); ++i) {
        plainPaste |= menu.menu()->item(i)->caption == "Paste";
        modePaste |= menu.menu()->item(i)->caption == "Paste Linebreaking-Mode";
    }
    EXPECT_TRUE(modePaste);
    EXPECT_FALSE(plainPaste);
    r.keyPaste();
    EXPECT_FLOAT_EQ(r.wrapWidth, 13 * TvxSysBase::unitsPerCm);
    EXPECT_EQ(lineTexts(r), u"some words to wrap") << "nothing is pasted";
}

TEST_F(TrichClipboard, InsertSymbolShowsTheSelectedCharacterAndInsertsTheChosenOne) {
    std::u16string shown;
    richTextHooks().symbolDialog = [&](TsymbolPart& part) {
        auto& sym = dynamic_cast<TobjSym&>(part);
        shown = sym.codes;
        sym.setCharsText("check mark", "DejaVu Sans", "\xE2\x9C\x93");
        return true;
    };
    TrichDoc& r = edit({u"a\u00E9b"});
    r.select(0, 1, 0, 2);
    r.doMenuCmd(393, 0);
    richTextHooks().symbolDialog = nullptr;
    EXPECT_EQ(shown, u"\u00E9");
    EXPECT_EQ(lineTexts(r), u"a\u2713b") << "the chosen symbol replaces the selection";
}

// The tool bar's symbol button: kind 9 asks the edited text for the symbol at its selection, kind
// 8 puts the chosen symbol in its place.
TEST_F(TrichClipboard, TheSymbolButtonsSignalsAskForAndInsertTheSymbol) {
    TrichDoc& r = edit({u"a\u00E9b"});
    r.select(0, 1, 0, 2);
    TobjSym working;
    TSL s(nullptr);
    s.kind = 9;
    s.object = &working;
    r.u_actOnSignal(s);
    EXPECT_EQ(working.codes, u"\u00E9");
    working.setCharsText("check mark", "DejaVu Sans", "\xE2\x9C\x93");
    s.reset();
    s.kind = 8;
    s.object = &working;
    r.u_actOnSignal(s);
    EXPECT_EQ(lineTexts(r), u"a\u2713b");
}

}  // namespace trevix::testing
