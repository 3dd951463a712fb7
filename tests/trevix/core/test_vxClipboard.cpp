#include "clipTestSupport.h"
#include "coreTestSupport.h"

#include "trevix/core/vxActions.h"
#include "trevix/core/vxCfgFile.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxDesktopClipboard.h"
#include "trevix/core/vxNLine.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxSysUtils.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/foundation/vxWChars.h"

#include "platform/windowMessages.h"

#include <stdexcept>

namespace trevix::testing {

namespace {

// A drawing object as the clipboard sees it: it renders its own text and RTF, counts what it was
// asked for and whether it is still alive.
class TfakeObject : public TObject, public TvxModelItem {
public:
    TfakeObject(std::u16string text, int* alive = nullptr) : text(std::move(text)), alive(alive) {
        if (alive) ++*alive;
    }
    ~TfakeObject() override {
        if (alive) --*alive;
    }
    void u_export_to_globalCB(uint32_t format) override {
        requests.push_back(format);
        if (failRender) throw std::runtime_error("no data");
        TvxCB& cb = *vx->clipboard;
        if (TvxCB::wantsFormat(format, cfUnicodeText)) cb.putStream(streamOf(utf16z(text)), cfUnicodeText);
        if (TvxCB::wantsFormat(format, cb.cfRtf)) cb.putStream(streamOf("{\\rtf1 " + wideToUtf8(text) + "}"), cb.cfRtf);
    }
    void addDocLinks(TNLinks& links) const override { links.add(TNLink::createDoc(wideToUtf8(text))); }
    bool clipText(std::u16string& out, std::string& font) const override {
        out = text;
        font = "Serif";
        return true;
    }
    std::u16string text;
    int* alive;
    std::vector<uint32_t> requests;
    bool failRender = false;
};

// A symbol list of font-character symbols, made by the figures layer's factory.
class TfakeSymbols : public TObject, public TvxSymbolItems {
public:
    TfakeSymbols(std::u16string chars, std::string font) : chars(std::move(chars)), font(std::move(font)) {}
    int32_t symbolCount() const override { return chars.empty() ? 0 : 1; }
    std::unique_ptr<TObject> cloneSymbols() const override { return std::make_unique<TfakeSymbols>(chars, font); }
    bool singleFontSymbol(std::string& name) const override {
        name = font;
        return true;
    }
    std::u16string chars;
    std::string font;
};

}  // namespace

class TvxCBTest : public TcoreHome {
protected:
    void SetUp() override {
        TcoreHome::SetUp();
        startTvx();
        vx->modelServices.makeFontSymbol = [](const std::u16string& chars, const std::string& font) {
            return std::make_unique<TfakeSymbols>(chars, font);
        };
    }
    TvxCB& cb() { return *vx->clipboard; }
    TprocessClipboard& desktop() { return static_cast<TprocessClipboard&>(*vx->desktopClipboard()); }

    // Copies objects as the object copy does: inserted (kind 3), announced as RTF and text.
    void copyObjects(std::vector<TfakeObject*> objects) {
        cb().beginPut();
        Tobjs list;
        for (TfakeObject* o : objects) list.add(o);
        cb().insertObjects(list);
        cb().offerFormat(cb().cfRtf);
        cb().offerFormat(cfUnicodeText);
        cb().endPut();
    }
    std::string data(uint32_t format) {
        std::string bytes;
        return desktop().getData(format, bytes) ? bytes : std::string("<none>");
    }
};

TEST_F(TvxCBTest, DataIsRenderedOnlyWhenAskedFor) {
    auto* obj = new TfakeObject(u"Grüße");
    copyObjects({obj});
    EXPECT_EQ(cb().content(), 3);
    EXPECT_TRUE(desktop().hasFormat(cb().cfRtf));
    EXPECT_TRUE(obj->requests.empty());

    EXPECT_EQ(data(cfUnicodeText), utf16z(u"Grüße"));
    EXPECT_EQ(obj->requests, std::vector<uint32_t>{cfUnicodeText});
    EXPECT_EQ(data(cfUnicodeText), utf16z(u"Grüße"));  // rendered once, kept
    EXPECT_EQ(obj->requests.size(), 1u);
    // The request comes through the application window's hook, as the system sends it.
    platform::sendWindowMessage(frame.applicationWindow(), wmRenderFormat, static_cast<int32_t>(cb().cfRtf), 0);
    EXPECT_EQ(obj->requests.back(), cb().cfRtf);
    EXPECT_EQ(data(cb().cfRtf), "{\\rtf1 Grüße}");
}

TEST_F(TvxCBTest, AForeignCopyDropsTheContentButNotItsTemporaryFiles) {
    int alive = 0;
    copyObjects({new TfakeObject(u"a", &alive), new TfakeObject(u"b", &alive)});
    const std::string temp = (root / "tmp/clip.png").string();
    writeBytes(temp, "png");
    cb().tempFiles.push_back(temp);

    desktop().takeForeign({{{cfUnicodeText, -1}, utf16z(u"other")}});
    EXPECT_EQ(cb().content(), 0);
    EXPECT_EQ(alive, 0);
    EXPECT_TRUE(std::filesystem::exists(temp));
    cb().beginPut();
    cb().endPut();
    EXPECT_FALSE(std::filesystem::exists(temp));
    EXPECT_TRUE(cb().tempFiles.empty());
}

TEST_F(TvxCBTest, HtmlIsNeverAnnounced) {
    cb().beginPut();
    cb().textList = std::make_unique<TwChars>();
    cb().kind = 6;
    cb().offerFormat(cb().cfHtml);
    cb().endPut();
    EXPECT_FALSE(desktop().hasFormat(cb().cfHtml));
}

TEST_F(TvxCBTest, RenderingByKind) {
    // A tree (kind 4) is rendered by the system object's writers from all its objects.
    vx->modelServices.writeRtf = [](const Tobjs& objects) {
        return streamOf("rtf:" + std::to_string(objects.count()));
    };
    vx->modelServices.writeUnicodeText = [](const Tobjs& objects) {
        return streamOf(utf16z(u"objects " + std::u16string(1, char16_t(u'0' + objects.count()))));
    };
    // Data placed by a render is read without another request.
    copyObjects({new TfakeObject(u"x"), new TfakeObject(u"y")});
    cb().kind = 4;
    cb().render(0);
    EXPECT_EQ(data(cb().cfRtf), "rtf:2");
    EXPECT_EQ(data(cfUnicodeText), utf16z(u"objects 2"));
    EXPECT_TRUE(desktop().renderedFormats().empty());

    copyObjects({new TfakeObject(u"x")});
    cb().kind = 4;
    cb().render(cfText);  // asked as 8-bit text: the Unicode text is placed
    EXPECT_EQ(data(cfUnicodeText), utf16z(u"objects 1"));
    EXPECT_TRUE(desktop().renderedFormats().empty());
    EXPECT_EQ(data(cb().cfRtf), "rtf:1");
    EXPECT_EQ(desktop().renderedFormats(), std::vector<uint32_t>{cb().cfRtf});

    // Contents that announce nothing place nothing.
    for (uint8_t kind : {8, 12, 14, 15, 16}) {
        cb().beginPut();
        cb().kind = kind;
        cb().render(0);
        EXPECT_FALSE(desktop().hasFormat(cfUnicodeText)) << int(kind);
        cb().endPut();
    }

    // Texts of the lower layers: a character buffer, a UTF-8 text, colours.
    TwChars chars;
    chars.assignString("abc");
    chars.copyToClipboard();
    EXPECT_EQ(cb().content(), 6);
    EXPECT_EQ(data(cfUnicodeText), utf16z(u"abc"));
    cb().beginPut();
    cb().utf8Text = std::make_unique<Tutf8Text>("€1");
    cb().kind = 5;
    cb().offerFormat(cfUnicodeText);
    cb().endPut();
    EXPECT_EQ(data(cfUnicodeText), utf16z(u"€1"));
}

TEST_F(TvxCBTest, AFailedRenderPlacesNothingAndKeepsTheContent) {
    auto* obj = new TfakeObject(u"x");
    obj->failRender = true;
    copyObjects({obj});
    EXPECT_EQ(data(cfUnicodeText), "<none>");
    EXPECT_EQ(cb().content(), 3);
    EXPECT_FALSE(TvxCB::rendering);
}

TEST_F(TvxCBTest, NLinksFromContent) {
    cb().beginPut();
    cb().nLinks = TNLinks::createOwning();
    cb().nLinks->add(TNLink::createDoc("doc-1"));
    cb().kind = 12;
    cb().endPut();
    bool owned = false;
    TNLinks* own = cb().nLinksFromContent(owned);
    EXPECT_TRUE(owned);
    EXPECT_EQ(own, cb().nLinks.get());

    const std::u16string idB = u"22222222-2222-2222-2222-222222222222";
    copyObjects({new TfakeObject(u"11111111-1111-1111-1111-111111111111"), new TfakeObject(idB)});
    std::unique_ptr<TNLinks> made(cb().nLinksFromContent(owned));
    EXPECT_FALSE(owned);
    ASSERT_EQ(made->count(), 2);
    EXPECT_EQ(made->linkAt(1)->targetId(), wideToUtf8(idB));
    EXPECT_TRUE(cb().holdsLinks());
}

TEST_F(TvxCBTest, ColoursFromTheContentAndFromForeignText) {
    TvxColorList colors;
    copyObjects({new TfakeObject(u"#00ff00")});
    EXPECT_TRUE(cb().colorsFromClipboard(colors));
    EXPECT_EQ(colorAt(colors, 0), 0xFF00FF00u);
    EXPECT_FALSE(cb().hasColor());  // only a colour list makes the content a colour

    struct Tcase {
        std::u16string text;
        bool found;
        Tcolor32 color;
    };
    const Tcase cases[] = {
        {u"ff8000", true, 0xFFFF8000u},  // bare hex digits as if "#" stood before them
        {u"#123456", true, 0xFF123456u},
        {u"#12345" + std::u16string(54, u' '), false, 0},  // 60 characters: over 100 bytes of data
        {u"not a colour", false, 0},
    };
    for (const Tcase& c : cases) {
        desktop().takeForeign({{{cfUnicodeText, -1}, utf16z(c.text)}});
        Tcolor32 color = 0;
        EXPECT_EQ(cb().colorFromClipboard(color), c.found) << wideToUtf8(c.text);
        EXPECT_EQ(color, c.color);
        EXPECT_EQ(cb().hasColor(), c.found);
    }
}

TEST_F(TvxCBTest, SymbolsFromTheContentAndFromForeignText) {
    desktop().takeForeign({{{cfUnicodeText, -1}, utf16z(u"abcdefghijklmnopqrstuvwxy")}});
    EXPECT_TRUE(cb().hasSymbols());
    auto symbols = cb().symbolsFromClipboard();
    auto* s = dynamic_cast<TfakeSymbols*>(symbols.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->chars, u"abcdefghijklmnopqrst");
    EXPECT_EQ(s->font, "Arial");

    cb().beginPut();
    cb().symbols = std::make_unique<TfakeSymbols>(u"Ω", "Symbol");
    cb().kind = 10;
    cb().endPut();
    std::string font;
    EXPECT_TRUE(cb().singleSymbolFont(font));
    EXPECT_EQ(font, "Symbol");
    auto copy = cb().symbolsFromClipboard();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), cb().symbols.get());
}

TEST_F(TvxCBTest, AnActionOnTheClipboardIsCopiedOut) {
    class Tcopyable : public Taction {
    public:
        int32_t classId() const override { return editorActionClassId; }
        std::unique_ptr<Taction> clone() const override {
            auto copy = std::make_unique<Tcopyable>();
            copyTo(*copy);
            return copy;
        }
    } action;
    action.flags = 5;
    action.copyToClipboard();
    EXPECT_EQ(cb().content(), 8);
    EXPECT_TRUE(Tactions::clipboardHasAction());
    auto pasted = Tactions::actionFromClipboard();
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->flags, 5);
    std::vector<TObject*> holders;
    cb().linkHolders(holders);
    EXPECT_EQ(holders, std::vector<TObject*>{cb().action.get()});
}

TEST_F(TvxCBTest, PasteOptionsAreStoredOnlyWhenSet) {
    vx->showPasteDialog = false;
    vx->pasteChoice = true;
    stopAndDestroy();
    TcfgFile store(userDir() + "cfg/cfg.vx");
    bool value = false;
    EXPECT_FALSE(store.getBool(0x7FFFFFA6, value));
    EXPECT_TRUE(store.getBool(0x7FFFFFA5, value));
    EXPECT_TRUE(value);
    store.close();

    startTvx();
    EXPECT_FALSE(vx->showPasteDialog);
    EXPECT_TRUE(vx->pasteChoice);
}

}  // namespace trevix::testing
