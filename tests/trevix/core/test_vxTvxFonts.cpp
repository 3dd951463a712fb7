#include "coreTestSupport.h"

#include "trevix/gdi/fontCache.h"
#include "platform/fontFamilies.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/core/vxCfgFile.h"
#include "trevix/core/vxCursors.h"
#include "trevix/core/vxListControl.h"
#include "trevix/foundation/vxFontList.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxUnicode.h"

namespace trevix::testing {

namespace {

class TfakeList : public TlistControl {
public:
    std::vector<std::string> items;
    int32_t selected = -1;
    int32_t batches = 0;
    void beginUpdate() override { ++batches; }
    void clearItems() override {
        items.clear();
        selected = -1;
    }
    int32_t addItem(const std::string& text) override {
        items.push_back(text);
        return static_cast<int32_t>(items.size()) - 1;
    }
    bool selectItemByText(const std::string& text) override {
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] == text) return (selected = static_cast<int32_t>(i)), true;
        return false;
    }
    void setItemIndex(int32_t index) override { selected = index; }
    int32_t itemIndex() const override { return selected; }
};

platform::FontFace face(const std::string& family, bool symbolCharset = false) {
    platform::FontFace f;
    f.family = family;
    f.outline = true;
    f.symbolCharset = symbolCharset;
    return f;
}

std::vector<std::string> loaded;

}  // namespace

using TvxFonts = TcoreSectionsHome;

TEST_F(TvxFonts, EveryBuiltInCodeMapsToItsFamilyAndBack) {
    Tvx& tvx = startTvx();
    int named = 0;
    for (int code = 0; code < 256; ++code) {
        const std::string name = tvx.fontName(static_cast<uint8_t>(code));
        if (name.empty()) continue;
        ++named;
        EXPECT_EQ(tvx.fontCode(name), code) << name;
    }
    EXPECT_EQ(named, 57);
    EXPECT_EQ(tvx.fontCode("Arial"), 15);
    EXPECT_EQ(tvx.fontCode("VxInherit"), 100);
    EXPECT_EQ(tvx.fontCode("Tahoma "), 255);
    EXPECT_EQ(tvx.fontCode("Liberation Sans"), 255);
    EXPECT_EQ(tvx.fontName(2), "");
    EXPECT_EQ(tvx.fontName(212), "STIX Two Text");
    EXPECT_EQ(tvx.fontName(255), "");
}

TEST_F(TvxFonts, PreferredFontAndFormulaSizeComeFromTheSettingsAndGoBack) {
    writeBytes(userDir() + "cfg/cfg.vx",
               int32Bytes(2) + stringRecord(0x7FFFFFF3, "Verdana") + cfgRecord(0x7FFFFFF2, int32Bytes(9)) +
                   cfgRecord(0x7FFFFFF1, int32Bytes(0x7F102030)) + cfgRecord(0x7FFFFFF0, std::string(1, '\1')) +
                   cfgRecord(0x7FFFFFEA, int32Bytes(0x7FEEDDCC)) + cfgRecord(0x7FFFFFE7, doubleBytes(14)) +
                   int32Bytes(0x7FFFFFF8));
    Tvx& tvx = startTvx();
    ASSERT_TRUE(tvx.preferredFont);
    EXPECT_EQ(tvx.preferredFont->name, "Verdana");
    EXPECT_EQ(tvx.preferredFont->code, 183);
    EXPECT_EQ(defaultFontName, "Verdana");
    EXPECT_EQ(tvx.preferredFont->sizePt(), 9);
    EXPECT_EQ(tvx.preferredFont->color, 0x7F102030u);
    EXPECT_TRUE(tvx.preferredFont->isBold());
    EXPECT_EQ(tvx.preferredLightFont->color, 0x7FEEDDCCu);
    EXPECT_TRUE(tvx.preferredLightFont->isBold());
    EXPECT_DOUBLE_EQ(tvx.formulaSize(1), 14 * Tvx::unitsPerPt);
    EXPECT_DOUBLE_EQ(tvx.formulaSize(2), 12 * Tvx::unitsPerPt);
    EXPECT_DOUBLE_EQ(tvx.formulaSize(0), tvx.formulaSize(1));
    tvx.preferredFormulaEditor = 2;
    EXPECT_DOUBLE_EQ(tvx.formulaSize(0), tvx.formulaSize(2));
    tvx.setFormulaSize(2, 1);
    EXPECT_DOUBLE_EQ(tvx.formulaSize(2), 12 * Tvx::unitsPerPt);
    tvx.setFormulaSize(1, 20 * Tvx::unitsPerPt);

    tvx.preferredFont->setSizePt(10.6);
    stopAndDestroy();
    TcfgFile store(userDir() + "cfg/cfg.vx");
    int32_t size = 0;
    double formula = 0;
    std::string name;
    Tcolor32 light = 0;
    EXPECT_TRUE(store.getInt32(0x7FFFFFF2, size));
    EXPECT_EQ(size, 11);
    EXPECT_TRUE(store.getString(0x7FFFFFF3, name));
    EXPECT_EQ(name, "Verdana");
    EXPECT_TRUE(store.getColorArgb(0x7FFFFFEA, light));
    EXPECT_EQ(light, 0x7FEEDDCCu);
    EXPECT_TRUE(store.getDouble(0x7FFFFFE7, formula));
    EXPECT_NEAR(formula, 20, 1e-9);
}

TEST_F(TvxFonts, FontListsOfferTheShownFontsAndKeepAMissingName) {
    fillInstalledFontsFrom(installedFonts, {face("Zeta Sans"), face("Alpha Serif"), face("Dingbats Pi", true)});
    Tvx& tvx = startTvx();
    EXPECT_TRUE(tvx.isFontShown("Zeta Sans"));
    EXPECT_FALSE(tvx.isFontShown("Dingbats Pi"));
    EXPECT_EQ(tvx.fontFlags("Not There"), 0);
    TfakeList list;
    list.items = {"stale"};
    tvx.fillFontList(list, "Zeta Sans");
    EXPECT_EQ(list.items, (std::vector<std::string>{"Alpha Serif", "Zeta Sans"}));
    EXPECT_EQ(list.selected, 1);
    tvx.fillFontList(list, "Georgia");
    EXPECT_EQ(list.items, (std::vector<std::string>{"Alpha Serif", "Zeta Sans", "Georgia"}));
    EXPECT_EQ(list.selected, 2);
    tvx.fillFontList(list, "");
    EXPECT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list.selected, -1);
    EXPECT_EQ(list.batches, 3);
}

// A doc font that is not installed is measured with the face that the font lookup substitutes.
TEST_F(TvxFonts, AFontThatIsNotInstalledMeasuresWithItsSubstitute) {
    Tvx& tvx = startTvx();
    LogFont lf;
    lf.height = -200;
    lf.faceName = u"Nowhere Grotesk Display";
    FontInstance* substitute = FontCache::instance().resolve(lf);
    ASSERT_NE(substitute, nullptr);
    ASSERT_NE(substitute->familyName(), "Nowhere Grotesk Display");
    TvxFont missing;
    missing.setName("Nowhere Grotesk Display");
    EXPECT_EQ(missing.code, fontCodeNone);
    TvxFont installed;
    installed.setName(substitute->familyName());
    int32_t a1 = 0, d1 = 0, a2 = 0, d2 = 0;
    tvx.fontMetrics(missing, a1, d1);
    installed.measureAscentDescent(a2, d2);
    EXPECT_GT(a1 + d1, 0);
    EXPECT_EQ(a1, a2);
    EXPECT_EQ(d1, d2);
}

TEST_F(TvxFonts, CursorsLoadInTheClassOrder) {
    loaded.clear();
    EXPECT_FALSE(registerCursorLoader("Tunknown", [](TvxAppFrame&) {}));
    ASSERT_TRUE(registerCursorLoader("TMFrame", [](TvxAppFrame&) { loaded.push_back("TMFrame"); }));
    ASSERT_TRUE(registerCursorLoader("Twr", [](TvxAppFrame& f) {
        loaded.push_back("Twr");
        f.setStandardCursor(7, TcursorShape::cross);
    }));
    ASSERT_TRUE(registerCursorLoader("T2obj", [](TvxAppFrame&) { loaded.push_back("T2obj"); }));
    startTvx();
    EXPECT_EQ(frame.cursors, (std::vector<int32_t>{0, -21, 7}));
    EXPECT_EQ(loaded, (std::vector<std::string>{"T2obj", "Twr", "TMFrame"}));
    for (const char* c : {"TMFrame", "Twr", "T2obj"}) registerCursorLoader(c, nullptr);
}

}  // namespace trevix::testing
