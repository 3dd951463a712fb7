#include "coreTestSupport.h"

#include "platform/fontFamilies.h"
#include "trevix/canvas/vxDib32data.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxFontList.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxUiColors.h"
#include "trevix/quantities/vxQSymbols.h"

namespace trevix::testing {

namespace {

platform::FontFace outlineFace(const std::string& family) {
    platform::FontFace f;
    f.family = family;
    f.outline = true;
    return f;
}

}  // namespace

// The system object's services as the lower layers reach them, through vxSys().
using TvxServices = TcoreSectionsHome;

TEST_F(TvxServices, ColourNamesComeFromTheProgramFolderList) {
    writeBytes(frame.progDir + "readColors.dat", "D3D3D3 lightgray\r\n00FF00 green; the plain one\r\n");
    vx = new Tvx(frame);  // the names are there before the start
    Tcolor32 c = 0;
    EXPECT_TRUE(parseColor("LightGrey", c));  // letter case and spelling of grey do not matter
    EXPECT_EQ(c, 0xFFD3D3D3u);
    EXPECT_TRUE(vxSys().colorOfName("GREEN", c));
    EXPECT_EQ(c, 0xFF00FF00u);
    EXPECT_TRUE(vxSys().colorOfName("fuchsia", c));
    EXPECT_EQ(c, 0xFFFF00FFu);
    EXPECT_FALSE(vxSys().colorOfName("the plain one", c));
    EXPECT_EQ(c, 0u);
    EXPECT_TRUE(frame.boxes.empty());
}

TEST_F(TvxServices, AMissingColourListIsToldOnceAndKnowsNoName) {
    writeBytes(frame.progDir + "readColors.dat", "");
    startTvx();
    Tcolor32 c = 1;
    EXPECT_FALSE(vxSys().colorOfName("magenta", c));  // not even the aliases
    EXPECT_EQ(c, 0u);
    EXPECT_FALSE(vxSys().colorOfName("red", c));
    ASSERT_EQ(frame.boxes.size(), 1u);
    EXPECT_EQ(frame.boxes[0].text, "missing: " + frame.progDir + "readColors.dat");
    EXPECT_EQ(frame.boxes[0].caption, "Information");
}

TEST_F(TvxServices, ThemeColoursAreReadAtStartAndWrittenBackAtStop) {
    const std::string background1 = int32Bytes(static_cast<int32_t>(0xFF102030));
    struct Case {
        int32_t storedLevel;
        int32_t level;
    } cases[] = {{30, 30}, {0, 0}, {-1, 20}, {5000, 20}};
    for (const Case& k : cases) {
        writeBytes(userDir() + "cfg/cfg.vx",
                   int32Bytes(2) + cfgRecord(0x7FFFFFA9, background1) +
                       cfgRecord(0x7FFFFFA7, int32Bytes(k.storedLevel)) + int32Bytes(0x7FFFFFF8));
        startTvx();
        EXPECT_EQ(uiBackground1, argbToColor(0xFF102030));
        EXPECT_EQ(uiBackground2, uiBlueGreys[3]);  // not stored
        EXPECT_EQ(markLevel, k.level) << k.storedLevel;
        stopAndDestroy();
        const std::string store = readBytes(userDir() + "cfg/cfg.vx");
        EXPECT_NE(store.find(cfgRecord(0x7FFFFFA9, background1) +
                             cfgRecord(0x7FFFFFA8, int32Bytes(static_cast<int32_t>(0xFFE4ECF9))) +
                             cfgRecord(0x7FFFFFA7, int32Bytes(k.level))),
                  std::string::npos);
    }
}

TEST_F(TvxServices, QuantitySettingsReachTheQuantitiesAndComeBack) {
    struct Case {
        const char* what;
        std::string stored;  // records of the store
        uint8_t decimal;
        std::string money;  // the money record written back
    } cases[] = {
        {"comma and pounds at home", cfgRecord(0x7FFFFFA1, "\1") + moneyRecord(17, false, 10, 17, 51), 1,
         moneyRecord(17, false, 10, 17, 51)},
        {"nothing stored", "", 0, moneyRecord(16, true, 10, 17, 51)},
        {"damaged choice, home currency failing the test",
         cfgRecord(0x7FFFFFA1, "\7") + moneyRecord(3, true, 10, 17, 51), 0, moneyRecord(16, true, 10, 17, 51)},
    };
    for (const Case& k : cases) {
        setDecimalChoice(1);
        writeBytes(userDir() + "cfg/cfg.vx", int32Bytes(2) + k.stored + int32Bytes(0x7FFFFFF8));
        startTvx();
        EXPECT_EQ(decimalChoice(), k.decimal) << k.what;
        stopAndDestroy();
        const std::string store = readBytes(userDir() + "cfg/cfg.vx");
        EXPECT_NE(store.find(cfgRecord(0x7FFFFFA1, std::string(1, char(k.decimal))) + k.money), std::string::npos)
            << k.what;
    }
}

TEST_F(TvxServices, StartChoosesTheProgramFontsFromTheInstalledOnes) {
    struct Case {
        std::vector<std::string> installed;
        const char* unicode;
        const char* mono;
    } cases[] = {
        {{"Arial Unicode MS", "Lucida Sans Unicode", "Consolas"}, "Arial Unicode MS", "Consolas"},
        {{"lucida sans unicode", "Courier New"}, "Lucida Sans Unicode", "Courier New"},
        {{"DejaVu Sans"}, "Arial", "Courier New"},
    };
    for (const Case& k : cases) {
        std::vector<platform::FontFace> faces;
        for (const std::string& name : k.installed) faces.push_back(outlineFace(name));
        fillInstalledFontsFrom(installedFonts, faces);
        defaultFontName = unicodeFontName = monoFontName = "stale";
        startTvx();
        EXPECT_EQ(unicodeFontName, k.unicode);
        EXPECT_EQ(monoFontName, k.mono);
        EXPECT_EQ(defaultFontName, "Arial");
        ASSERT_NE(vxSys().defaultFont(), nullptr);
        EXPECT_EQ(vxSys().defaultFont()->name, "Arial");
        EXPECT_EQ(vxSys().defaultFont()->sizePt(), 10);
        delete vx;
        vx = nullptr;
    }
}

TEST_F(TvxServices, FontMetricsAreKeptPerBuiltInCodeButNotForStyledFonts) {
    startTvx();
    const auto own = [](const TvxFont& f) {
        std::pair<int32_t, int32_t> m;
        f.measureAscentDescent(m.first, m.second);
        return m;
    };
    const auto served = [](const TvxFont& f) {
        std::pair<int32_t, int32_t> m;
        EXPECT_TRUE(vxSys().fontAscentDescent(f, m.first, m.second));
        return m;
    };
    TvxFont arial;  // code 15
    TvxFont odd;  // code 15 too, but another family
    odd.name = "DejaVu Serif";
    TvxFont serif, mono;  // known by name only
    serif.setName("Liberation Serif");
    mono.setName("Liberation Mono");
    ASSERT_EQ(serif.code, fontCodeNone);
    if (own(arial) == own(odd) || own(serif) == own(mono)) GTEST_SKIP() << "the families measure alike here";

    // The first font of a code fills its slot; every later font of that code gets the same.
    EXPECT_EQ(served(odd), own(odd));
    EXPECT_EQ(served(arial), own(odd));
    // A styled font of the code and fonts known by name only are measured each time.
    TvxFont bold;
    bold.toggleBold();
    EXPECT_EQ(served(bold), own(bold));
    EXPECT_EQ(served(serif), own(serif));
    EXPECT_EQ(served(mono), own(mono));
}

TEST_F(TvxServices, ScreenDensityIsAskedAtEachUse) {
    frame.screenPixels = 2560;
    Tvx& tvx = startTvx();
    EXPECT_EQ(vxSys().screenWidth(), 2560);
    EXPECT_DOUBLE_EQ(vxSys().unitsPerScreenPx(), 39.6875);
    frame.pixelsPerInch = 144;
    EXPECT_DOUBLE_EQ(vxSys().unitsPerScreenPx(), 3810.0 / 144);
    EXPECT_EQ(vxSys().toScreenPx(3810), 144);
    frame.pixelsPerInch = 0;  // a screen that reports nothing counts as 96
    EXPECT_DOUBLE_EQ(tvx.unitsPerScreenPx(), 39.6875);
}

TEST_F(TvxServices, LibraryFoldersFollowTheSharedElementsFolder) {
    vx = new Tvx(frame);
    EXPECT_EQ(vxSys().textureLibDir(), "");
    EXPECT_EQ(vxSys().iconLibDir(), "");
    ASSERT_TRUE(vx->start());
    EXPECT_EQ(vxSys().textureLibDir(), sharedDir() + "sharedElements/textureLib/");
    EXPECT_EQ(vxSys().iconLibDir(), sharedDir() + "sharedElements/iconLib/");
    EXPECT_TRUE(std::filesystem::is_directory(vxSys().iconLibDir()));
}

TEST_F(TvxServices, TexturesComeFromTheLibraryFolderAndFollowItWhenItMoves) {
    const std::string id = "0123456789abcdef0123456789abcdef0001";
    const std::string other = "0123456789abcdef0123456789abcdef0002";
    writeBytes(sharedDir() + "sharedElements/textureLib/" + id + ".bmp", "BM");
    vx = new Tvx(frame);
    EXPECT_FALSE(vxSys().textureLibraryAlive());
    EXPECT_EQ(vxSys().acquireTexture(id), nullptr);
    ASSERT_TRUE(vx->start());
    EXPECT_TRUE(vxSys().textureLibraryAlive());
    EXPECT_EQ(vxSys().acquireTexture("unknown"), nullptr);

    Tdib32Data* bitmap = vxSys().acquireTexture(id);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->useCount, 1);
    EXPECT_TRUE(vxSys().isLibraryTexture(bitmap));
    EXPECT_EQ(bitmap->filePath(), vxSys().textureLibDir() + id + ".bmp");
    Tdib32Data* again = vxSys().acquireTexture(id);
    EXPECT_EQ(again, bitmap);
    vxSys().releaseTexture(again);
    EXPECT_EQ(again, nullptr);
    EXPECT_EQ(bitmap->useCount, 1);

    // Another shared-elements folder: the library lists that folder's textures, and the bitmap
    // still in use survives its last release.
    const std::string moved = (root / "elements").string() + "/";
    writeBytes(moved + "textureLib/" + other + ".bmp", "BM");
    ASSERT_TRUE(vx->selectElementsDir(moved));
    EXPECT_EQ(vxSys().acquireTexture(id), nullptr);
    Tdib32Data* third = vxSys().acquireTexture(other);
    ASSERT_NE(third, nullptr);
    vxSys().releaseTexture(third);
    vxSys().releaseTexture(bitmap);
    EXPECT_EQ(bitmap, nullptr);

    // Textures imported from another elements folder are found at once.
    const std::string imported = "0123456789abcdef0123456789abcdef0003";
    const std::string source = (root / "import").string() + "/";
    writeBytes(source + "textureLib/" + imported + ".bmp", "BM");
    EXPECT_EQ(vxSys().acquireTexture(imported), nullptr);
    ASSERT_EQ(vx->importSharedElements(source, vx->elementsDir), 0);
    Tdib32Data* fourth = vxSys().acquireTexture(imported);
    ASSERT_NE(fourth, nullptr);
    vxSys().releaseTexture(fourth);

    // A bitmap of no library is not counted back.
    Tdib32Data loose(nullptr);
    loose.addRef();
    Tdib32Data* ref = &loose;
    EXPECT_FALSE(vxSys().isLibraryTexture(ref));
    vxSys().releaseTexture(ref);
    EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(loose.useCount, 1);
}

TEST_F(TvxServices, RenderingSettingsStartAtZeroAndStayInRange) {
    vx = new Tvx(frame);
    EXPECT_EQ(vxSys().renderQuality(), 0);
    EXPECT_FALSE(vxSys().exactRendering());
    EXPECT_EQ(vxSys().resampleFilter(), 0);
    EXPECT_EQ(vxSys().glyphPlacement(), 0);
    vx->setRenderQuality(7);
    vx->setResampleFilter(200);
    vx->setExactRendering(true);
    EXPECT_EQ(vxSys().renderQuality(), 2);
    EXPECT_EQ(vxSys().resampleFilter(), 4);
    EXPECT_TRUE(vxSys().exactRendering());
}

}  // namespace trevix::testing
