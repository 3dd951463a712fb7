#include "clipTestSupport.h"
#include "coreTestSupport.h"

#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxDesktopClipboard.h"
#include "trevix/core/vxMathML.h"
#include "trevix/core/vxNLine.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxLinks.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxUnicode.h"

#include <cstring>
#include <vector>

namespace trevix::testing {

namespace {

std::string u32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

// A drop-file list: the 20-byte header, the names, the empty name that ends them.
std::string dropFiles(const std::vector<std::u16string>& names, bool wide = true) {
    std::string d = u32(20) + u32(0) + u32(0) + u32(0) + u32(wide ? 1 : 0);
    for (const std::u16string& n : names) {
        if (wide)
            d += utf16z(n);
        else
            d += wideToUtf8(n) + std::string(1, '\0');
    }
    return d + std::string(wide ? 2 : 1, '\0');
}

// A virtual-file group: the count, then 592-byte descriptors with the size at 64/68, the name at 72.
std::string fileGroup(const std::vector<std::pair<std::u16string, uint32_t>>& files) {
    std::string d = u32(static_cast<uint32_t>(files.size()));
    for (const auto& [name, size] : files) {
        std::string desc(592, '\0');
        std::memcpy(desc.data() + 68, &size, 4);
        std::memcpy(desc.data() + 72, name.data(), name.size() * 2);
        d += desc;
    }
    return d;
}

}  // namespace

class TvxPasteTest : public TcoreHome {
protected:
    void SetUp() override {
        TcoreHome::SetUp();
        vx = new Tvx(frame);
        vx->clipboardStart();
    }
    TvxCB& cb() { return *vx->clipboard; }
    void foreign(TprocessClipboard::Tdata data) {
        static_cast<TprocessClipboard&>(*vx->desktopClipboard()).takeForeign(std::move(data));
    }
    // The format of a name, for the cases written with names.
    uint32_t format(const std::string& name) {
        if (name == "CF_TEXT") return cfText;
        if (name == "CF_METAFILEPICT") return cfMetafilePict;
        if (name == "CF_DIB") return cfDib;
        if (name == "CF_UNICODETEXT") return cfUnicodeText;
        if (name == "CF_HDROP") return cfHDrop;
        return vx->desktopClipboard()->registerFormat(name);
    }
    std::string name(uint32_t f) { return f == 0 ? "none" : vx->desktopClipboard()->formatName(f); }
};

TEST_F(TvxPasteTest, EachTargetPicksItsFormatInTheFixedOrder) {
    struct Tcase {
        std::vector<std::string> present;
        int32_t target;
        uint8_t pref;
        std::string chosen;
    };
    const std::string url = "https://example.org/page";
    const Tcase cases[] = {
        {{"CF_DIB", "CF_HDROP"}, 3, 1, "CF_HDROP"},  // Temp.Link: the dropped file of a bitmap
        {{"CF_DIB", "CF_HDROP"}, 7, 1, "CF_DIB"},  // slides take the bitmap
        {{"CF_DIB", "UniformResourceLocatorW"}, 1, 1, "UniformResourceLocatorW"},
        {{"Rich Text Format", "CF_HDROP"}, 3, 0, "CF_HDROP"},  // RTF beside a file is no RTF
        {{"Rich Text Format", "CF_UNICODETEXT"}, 3, 0, "Rich Text Format"},
        {{"HTML Format"}, 3, 0, "none"},
        {{"MathML Presentation", "MathML", "CF_UNICODETEXT"}, 3, 0, "MathML Presentation"},
        {{"MathML", "CF_UNICODETEXT"}, 13, 0, "MathML"},
        {{"MathML", "CF_UNICODETEXT"}, 6, 0, "CF_UNICODETEXT"},
        {{"image/svg+xml", "CF_DIB"}, 7, 0, "image/svg+xml"},
        {{"image/svg+xml", "CF_DIB"}, 7, 2, "CF_DIB"},
        {{"image/svg+xml", "CF_DIB", "CF_METAFILEPICT"}, 7, 3, "CF_METAFILEPICT"},
        {{"CF_METAFILEPICT", "CF_UNICODETEXT"}, 7, 0, "none"},  // a picture of a text is the text
        {{"CF_DIB"}, 7, 4, "none"},
        {{"CF_TEXT"}, 13, 0, "CF_UNICODETEXT"},
        {{"CF_UNICODETEXT:url"}, 13, 0, "TextualLink2"},
        {{"CF_UNICODETEXT:url", "CF_DIB"}, 13, 0, "CF_UNICODETEXT"},
        {{"CF_UNICODETEXT:url"}, 2, 0, "none"},
    };
    for (const Tcase& c : cases) {
        TprocessClipboard::Tdata data;
        for (const std::string& p : c.present) {
            if (p == "CF_UNICODETEXT:url")
                data[{cfUnicodeText, -1}] = utf16z(std::u16string(url.begin(), url.end()));
            else
                data[{format(p), -1}] = p == "CF_UNICODETEXT" ? utf16z(u"plain") : "x";
        }
        foreign(std::move(data));
        cb().imagePastePref = c.pref;
        const bool found = cb().choosePasteFormat(c.target);
        EXPECT_EQ(name(cb().chosenFormat), c.chosen) << c.present[0] << " target " << c.target;
        EXPECT_EQ(found, c.chosen != "none");
    }
}

TEST_F(TvxPasteTest, UrlTextsAreOneUrlWithinTheirLimit) {
    struct Tcase {
        std::u16string text;
        bool isUrl;
    };
    const Tcase cases[] = {
        {u"https://example.org/a", true},
        {u"FILE:///home/user/x.fc", true},
        {u"http://a.b", true},
        {u"http://a", false},  // under 10 characters
        {u"https://example.org/a b", false},
        {u"https://example.org/a\r\n", false},
        {u"ftp://example.org/file", false},
        {u"https://example.org/" + std::u16string(130, u'x'), false},  // 150 characters: 302 bytes
        {u"https://example.org/" + std::u16string(129, u'x'), true},
    };
    for (const Tcase& c : cases) {
        foreign({{{cfUnicodeText, -1}, utf16z(c.text)}});
        EXPECT_EQ(cb().testUrlText(false), c.isUrl) << wideToUtf8(c.text);
    }
    foreign({{{cfUnicodeText, -1}, utf16z(u"https://example.org/a")}});
    std::unique_ptr<TnamedLinks> links = cb().linksFromClipboard();
    ASSERT_EQ(links->count(), 1);
    EXPECT_EQ(unicodeCharsToUtf8(links->link(0)->target), "https://example.org/a");
}

TEST_F(TvxPasteTest, MathMLTextIsRecognisedByItsTags) {
    const std::u16string decl = u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n  ";
    const std::u16string body = u"<mi>x</mi><mo>+</mo><mn>1</mn>";
    struct Tcase {
        std::u16string text;
        bool isMathML;
    };
    const Tcase cases[] = {
        {u"<math display=\"block\">" + body + u"</MATH>", true},
        {u"<math display=\"block\">" + body, false},  // no closing tag
        {u"<mml:math display=\"block\">" + body + u"</mml:math>", true},
        {u"<m:math>" + body + u"</m:math>", true},
        {u"<math xmlns=\"http://www.w3.org/1998/Math/MathML\">" + body + u"</math>", true},
        {u"<math xmlns=\"urn:other\">" + body + u"</math>", false},  // a blank, but no display and no MathML
        {u"<mathx>" + body + u"</mathx>", false},
        {decl + u"<math>" + body + body + u"</math>", true},
    };
    for (const Tcase& c : cases) {
        foreign({{{cfUnicodeText, -1}, utf16z(c.text)}});
        EXPECT_EQ(cb().isMathMLText(), c.isMathML) << wideToUtf8(c.text);
    }

    // A formula paste of the text skips the declaration and hands the rest over.
    std::u16string seen;
    vx->modelServices.mathMLTextToFormula = [&seen](const std::u16string& text, TMTInfo&) {
        seen = text;
        return true;
    };
    foreign({{{cfUnicodeText, -1}, utf16z(decl + u"<math>" + body + body + u"</math>")}});
    ASSERT_TRUE(cb().choosePasteFormat(3));
    EXPECT_EQ(name(cb().chosenFormat), "TextualMathML");
    TMTInfo info;
    EXPECT_TRUE(cb().mathFromClipboard(info));
    EXPECT_EQ(seen, u"<math>" + body + body + u"</math>");
}

TEST_F(TvxPasteTest, MathMLDataReachesTheConverterAsUtf16) {
    std::string seen;
    vx->modelServices.mathMLToFormula = [&seen](TStream& s, TMTInfo&) {
        seen.resize(static_cast<size_t>(s.size()));
        s.readBuffer(seen.data(), s.size());
        return true;
    };
    foreign({{{format("MathML"), -1}, "<math><mi>é</mi></math>"}});
    ASSERT_TRUE(cb().choosePasteFormat(3));
    TMTInfo info;
    EXPECT_TRUE(cb().mathFromClipboard(info));
    EXPECT_EQ(seen, "\xFF\xFE" + utf16z(u"<math><mi>é</mi></math>").substr(0, 46));
    std::u16string text;
    EXPECT_TRUE(cb().mathMLText(format("MathML"), text));
    EXPECT_EQ(text, u"<math><mi>é</mi></math>");

    foreign({{{format("Embedded Object"), -1}, "ole"}, {{format("Object Descriptor"), -1}, std::string(52, '\1')}});
    EXPECT_FALSE(cb().testEquationObject(false));  // no equation editor is registered
}

// The system object's own conversion: pasted MathML data and MathML text reach its equation
// servers as one MathML document, which the formula keeps in UTF-8 beside its picture.
TEST_F(TvxPasteTest, TheSystemTurnsPastedMathMLIntoAFormula) {
    std::vector<std::u16string> drawn;
    vx->equationServers().builtInMath = [&drawn](const std::u16string& document, TMTInfo& info) {
        drawn.push_back(document);
        info.hasPicture = true;
        info.picture = "picture";
        return true;
    };
    foreign({{{format("MathML"), -1}, "<m:math xmlns:m=\"x\"><m:mi>\xC3\xA9</m:mi></m:math>"}});
    ASSERT_TRUE(cb().choosePasteFormat(13));
    TMTInfo info;
    ASSERT_TRUE(cb().mathFromClipboard(info));
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_NE(drawn[0].find(u"<mi>\u00E9</mi>"), std::u16string::npos) << wideToUtf8(drawn[0]);
    EXPECT_TRUE(info.hasPicture);
    ASSERT_TRUE(info.textStream);
    const std::string kept(reinterpret_cast<const char*>(info.textStream->memory()),
                           static_cast<size_t>(info.textStream->byteCount()));
    EXPECT_NE(kept.find("<mi>\xC3\xA9</mi>"), std::string::npos) << kept;

    foreign({{{cfUnicodeText, -1}, utf16z(u"<math display=\"block\"><mn>2</mn></math>")}});
    ASSERT_TRUE(cb().choosePasteFormat(13));
    EXPECT_EQ(name(cb().chosenFormat), "TextualMathML");
    TMTInfo fromText;
    ASSERT_TRUE(cb().mathFromClipboard(fromText));
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_NE(drawn[1].find(u"<mn>2</mn>"), std::u16string::npos);
    // Without its math the system makes no formula.
    vx->equationServers().builtInMath = nullptr;
    EXPECT_FALSE(cb().mathFromClipboard(fromText));
}

TEST_F(TvxPasteTest, DroppedFilesBecomeLinksAndUrlFilesAreResolvedUnlessKeptLocal) {
    const std::string urlFile = (root / "tmp/Example site.url").string();
    writeBytes(urlFile, "[InternetShortcut]\r\nURL=https://example.org/\r\n");
    const TUnicodeCharArray urlFileChars = utf8ToUnicodeChars(urlFile);
    const std::u16string wideUrlFile(urlFileChars.begin(), urlFileChars.end());
    foreign({{{cfHDrop, -1}, dropFiles({u"/home/u/a.fc", wideUrlFile})}});
    auto links = cb().linksFromClipboard();
    ASSERT_EQ(links->count(), 2);
    EXPECT_EQ(unicodeCharsToUtf8(links->link(0)->target), "/home/u/a.fc");
    EXPECT_EQ(unicodeCharsToUtf8(links->link(1)->target), "https://example.org/");
    EXPECT_TRUE(frame.questions.empty());

    // With the question on, the answer is asked for and kept.
    vx->showPasteDialog = true;
    frame.optionAnswer = 1;
    links = cb().linksFromClipboard();
    EXPECT_EQ(frame.questions.size(), 1u);
    EXPECT_TRUE(vx->pasteChoice);
    EXPECT_EQ(unicodeCharsToUtf8(links->link(1)->target), urlFile);

    foreign({{{cfHDrop, -1}, dropFiles({u"/tmp/ansi.txt"}, false)}});
    links = cb().linksFromClipboard();
    ASSERT_EQ(links->count(), 1);
    EXPECT_EQ(unicodeCharsToUtf8(links->link(0)->target), "/tmp/ansi.txt");
}

TEST_F(TvxPasteTest, InternetShortcutsOfVirtualFiles) {
    const uint32_t group = format("FileGroupDescriptorW");
    const uint32_t contents = format("FileContents");
    foreign({{{group, -1}, fileGroup({{u"notes.txt", 9}, {u"Docs.URL", 40}, {u"empty.url", 0}})},
             {{contents, 1}, "[Other]\r\nURL=x\r\n[InternetShortcut]\r\nURL=https://docs.example/\r\n"}});
    EXPECT_TRUE(cb().testUrlFile(true));
    EXPECT_EQ(name(cb().chosenFormat), "FileGroupDescriptorW");
    TnamedLinks links;
    ASSERT_TRUE(cb().linksFromUrlFiles(links, false));
    ASSERT_EQ(links.count(), 1);
    EXPECT_EQ(unicodeCharsToUtf8(links.link(0)->name), "Docs");
    EXPECT_EQ(unicodeCharsToUtf8(links.link(0)->target), "https://docs.example/");
    EXPECT_EQ(links.link(0)->contentIndex, 1);
    EXPECT_EQ(links.link(0)->contentSize, 40);
}

TEST_F(TvxPasteTest, DamagedDataRaisesAndLeavesTheTargetUnchanged) {
    struct Tcase {
        const char* what;
        uint32_t format;
        std::string bytes;
    };
    const uint32_t group = format("FileGroupDescriptorW");
    std::string unterminated = dropFiles({u"/a"});
    unterminated.resize(unterminated.size() - 4);
    const Tcase cases[] = {
        {"truncated drop header", cfHDrop, std::string(12, '\0')},
        {"names outside the data", cfHDrop, u32(4000) + std::string(16, '\0')},
        {"unterminated name", cfHDrop, unterminated},
        {"huge count", group, u32(0x7FFFFFFF) + std::string(600, '\0')},
        {"negative count", group, u32(0x80000000) + std::string(600, '\0')},
        {"count beyond the data", group, fileGroup({{u"a.url", 5}}).substr(0, 300)},
    };
    for (const Tcase& c : cases) {
        foreign({{{c.format, -1}, c.bytes}});
        TnamedLinks target;
        auto* kept = new TnamedLink;
        target.add(kept);
        try {
            if (c.format == cfHDrop)
                cb().linksFromFileDrop(target);
            else
                cb().linksFromUrlFiles(target, false);
            ADD_FAILURE() << c.what;
        } catch (const TvxException& e) {
            EXPECT_EQ(std::string(e.what()).rfind(damagedClipboardText, 0), 0u) << c.what;
        }
        EXPECT_EQ(target.count(), 1) << c.what;
        EXPECT_EQ(target.link(0), kept);
    }
    foreign({{{format("Embedded Object"), -1}, "ole"}, {{format("Object Descriptor"), -1}, std::string(12, '\0')}});
    EXPECT_THROW(cb().choosePasteFormat(3), TvxException);
}

TEST_F(TvxPasteTest, ReadingAFormatAndLockingTheChosenOne) {
    const uint32_t svg = format("image/svg+xml");
    foreign({{{svg, -1}, std::string("<svg/>\0\0\0", 9)}, {{cfUnicodeText, -1}, utf16z(u"Text")}});
    std::unique_ptr<TMemoryStream> s = cb().readFormat(svg);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->byteCount(), 6);
    EXPECT_EQ(s->position(), 0);
    EXPECT_EQ(cb().chosenFormat, svg);
    EXPECT_EQ(cb().readFormat(cfDib), nullptr);

    ASSERT_TRUE(cb().choosePasteFormat(6));
    ASSERT_TRUE(cb().lockChosen());
    EXPECT_EQ(cb().readStream->size(), 10);
    char16_t first = 0;
    cb().readStream->readBuffer(&first, 2);
    EXPECT_EQ(first, u'T');
    cb().unlockChosen();
    EXPECT_EQ(cb().readStream->size(), 0);

    std::u16string text;
    EXPECT_TRUE(cb().clipboardText(text));
    EXPECT_EQ(text, u"Text");
}

}  // namespace trevix::testing
