#include "coreTestSupport.h"
#include "pictureTestFiles.h"

#include "trevix/canvas/goldenPng.h"
#include "trevix/canvas/bmpFormat.h"
#include "trevix/canvas/vxDib32data.h"
#include "trevix/core/vxCfgFile.h"
#include "trevix/core/vxPictureFiles.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxUiColors.h"

#include <gif_lib.h>
#include <jpeglib.h>
#include <tiffio.h>

#include <cstdio>

namespace trevix::testing {

namespace {

const std::string longId = "0123456789abcdef0123456789abcdef0042";

// Palette: 0 transparent, 1 red, 2 blue.
void writeGif(const std::string& path, int w, int h) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}, {0, 0, 0}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    EGifPutScreenDesc(gif, w, h, 2, 0, map);
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = 0;
    GifByteType ext[4];
    const size_t n = EGifGCBToExtension(&gcb, ext);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext);
    EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr);
    std::vector<GifPixelType> row(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) row[x] = (x == 0 && y == 0) ? 0 : x < w / 2 ? 1 : 2;
        EGifPutLine(gif, row.data(), w);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
}

void writeTiff(const std::string& path, int w, int h) {
    TIFF* t = TIFFOpen(path.c_str(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, h);
    std::vector<uint8_t> row(size_t(w) * 3);
    for (int x = 0; x < w; ++x) row[3 * x + (x < w / 2 ? 0 : 2)] = 255;
    for (int y = 0; y < h; ++y) TIFFWriteScanline(t, row.data(), y, 0);
    TIFFClose(t);
}

void writePngFile(const std::string& path, int w, int h) {
    Tpicture p;
    p.width = w;
    p.height = h;
    p.pixels = pattern(w, h);
    ASSERT_TRUE(writePng(path, p));
}

size_t bmpCount(const std::string& folder) {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder)) n += e.path().extension() == ".bmp";
    return n;
}

}  // namespace

class TvxElements : public TcoreSectionsHome {
protected:
    std::string pictures() const { return (root / "pictures").string() + "/"; }
    std::string elements() const { return sharedDir() + "sharedElements/"; }
};

TEST_F(TvxElements, LibraryFoldersAndButtonFiles) {
    writeBytes(elements() + "colors/userColorButtons/mine.txt", "");
    writeBytes(elements() + "colors/userColorButtons/notes.dat", "");
    writeBytes(elements() + "symbols/userSymbolButtons/greek.txt", "");
    Tvx& tvx = startTvx();
    EXPECT_EQ(tvx.colorsDir(), elements() + "colors/");
    EXPECT_EQ(tvx.newSymbolsDir(), elements() + "symbols/diverse/");
    EXPECT_EQ(tvx.newTexturesDir(), elements() + "textures/diverse/");
    EXPECT_EQ(tvx.hiddenIconsFile(), elements() + "iconLib/hidden.txt");
    EXPECT_EQ(tvx.hiddenTexturesFile(), elements() + "textureLib/hidden.txt");
    EXPECT_EQ(Tvx::textureLibDirIn("/x"), "/x/textureLib/");
    EXPECT_EQ(Tvx::colorsDirIn(""), "");
    EXPECT_EQ(tvx.colorButtonFiles(), std::vector<std::string>{"mine.txt"});
    EXPECT_EQ(tvx.symbolButtonFiles(), std::vector<std::string>{"greek.txt"});
    EXPECT_TRUE(Tvx::endsWithSemicolonS("Red;s"));
    EXPECT_TRUE(Tvx::endsWithSemicolonS(";s"));
    EXPECT_FALSE(Tvx::endsWithSemicolonS("s"));
    EXPECT_FALSE(Tvx::endsWithSemicolonS("Red;S"));
}

TEST_F(TvxElements, ColourSettingsComeBackAndOnlyChangedTreeColoursAreWritten) {
    std::filesystem::create_directories(elements() + "colors/Pastels");
    writeBytes(userDir() + "cfg/cfg.vx",
               int32Bytes(2) + stringRecord(0x7FFFFFE4, "Pastels\\") + stringRecord(0x7FFFFFE3, "Gone\\") +
                   cfgRecord(0x7FFFFFA4, int32Bytes(0x7F123456)) + int32Bytes(0x7FFFFFF8));
    Tvx& tvx = startTvx();
    EXPECT_EQ(tvx.paletteDir1, elements() + "colors/Pastels/");
    EXPECT_EQ(tvx.paletteDir2, elements() + "colors/16 Standard Colors/");  // no longer there
    EXPECT_EQ(tvx.paletteDir4, tvx.paletteDir2);
    EXPECT_EQ(uiNoteSymbolColor, 0x7F123456u);
    EXPECT_EQ(uiTreeSubframeDarkColors[0], darkenColor32(0xFFEAF0FA, 1));
    uiTreeSubframeColors[2] = 0xFF112233;
    stopAndDestroy();

    const std::string stored = readBytes(userDir() + "cfg/cfg.vx");
    EXPECT_NE(stored.find(stringRecord(0x7FFFFFE4, "Pastels\\")), std::string::npos);
    EXPECT_NE(stored.find(cfgRecord(0x7FFFFFD3, int32Bytes(0xFF112233))), std::string::npos);
    for (int32_t key : {0x7FFFFFD5, 0x7FFFFFD4, 0x7FFFFFD2, 0x7FFFFFD1, 0x7FFFFF9C})
        EXPECT_EQ(stored.find(int32Bytes(key)), std::string::npos) << std::hex << key;
}

TEST_F(TvxElements, IconsImportWithinFortyEightPixelsTexturesAtAnySize) {
    writeBytes(pictures() + "small.bmp", bmp32(48, 48));
    writeBytes(pictures() + longId + ".bmp", bmp32(16, 16));
    writeBytes(pictures() + "wide.bmp", bmp32(49, 10));
    writeBytes(elements() + "iconLib/" + longId + ".bmp", bmp32(2, 2));
    Tvx& tvx = startTvx();
    const std::string icons = tvx.iconLibDir();

    Tdib32File* small = tvx.importIconFile(pictures() + "small.bmp");
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->baseName().size(), 36u);
    EXPECT_NE(small->baseName(), "small");
    EXPECT_EQ(readBytes(small->filePath()), bmp32(48, 48));  // copied as it is

    Tdib32File* kept = tvx.importIconFile(pictures() + longId + ".bmp");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->baseName(), longId);
    EXPECT_EQ(readBytes(icons + longId + ".bmp"), bmp32(16, 16));  // replaced
    EXPECT_EQ(kept->width(), 16);

    EXPECT_EQ(tvx.importIconFile(pictures() + "wide.bmp"), nullptr);
    EXPECT_EQ(bmpCount(icons), 2u);
    Tdib32File* texture = tvx.importTextureFile(pictures() + "wide.bmp");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 49);
    EXPECT_EQ(texture->baseName().size(), 36u);

    Tdib32Data* icon = tvx.acquireBitmap(small->baseName());
    EXPECT_EQ(icon, small);
    Tdib32Data* tex = tvx.acquireBitmap(texture->baseName());
    EXPECT_EQ(tex, texture);
    EXPECT_EQ(tvx.acquireBitmap("nothing"), nullptr);
    tvx.releaseBitmap(icon);
    tvx.releaseBitmap(tex);
    EXPECT_EQ(icon, nullptr);
}

// Every picture kind reads through its library into the same pixels.
TEST_F(TvxElements, PicturesOfEveryKindImport) {
    std::filesystem::create_directories(pictures());
    writePngFile(pictures() + "a.png", 20, 12);
    writeJpeg(pictures() + "a.jpg", 20, 12);
    writeGif(pictures() + "a.gif", 20, 12);
    writeTiff(pictures() + "a.tif", 20, 12);
    writeBytes(pictures() + "a24.bmp", bmp24(20, 12));
    writeBytes(pictures() + "a.bmp", bmp32(20, 12));
    struct Case {
        const char* file;
        Tcolor32 first;  // the top-left pixel
        int tolerance;
    } cases[] = {{"a.png", 0x80FF0000, 0}, {"a.jpg", 0xFFFF0000, 8},   {"a.gif", 0x00000000, 0},
                 {"a.tif", 0xFFFF0000, 0}, {"a24.bmp", 0xFFFF0000, 0}, {"a.bmp", 0x80FF0000, 0}};
    Tvx& tvx = startTvx();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        TpictureData p;
        ASSERT_TRUE(readPictureFile(pictures() + k.file, p));
        ASSERT_EQ(p.width, 20);
        ASSERT_EQ(p.height, 12);
        auto near = [&](Tcolor32 a, Tcolor32 b) {
            for (int s = 0; s < 32; s += 8)
                if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > k.tolerance) return false;
            return true;
        };
        EXPECT_TRUE(near(p.pixels[0], k.first)) << std::hex << p.pixels[0];
        EXPECT_TRUE(near(p.pixels[11 * 20 + 19], 0xFF0000FF)) << std::hex << p.pixels[11 * 20 + 19];
        EXPECT_TRUE(near(p.pixels[5 * 20 + 3], 0xFFFF0000)) << std::hex << p.pixels[5 * 20 + 3];

        Tdib32File* icon = tvx.importIconFile(pictures() + k.file);
        ASSERT_NE(icon, nullptr);
        ASSERT_TRUE(icon->hasPixels());
        EXPECT_EQ(icon->width(), 20);
        EXPECT_TRUE(near(icon->pixels[11 * 20 + 19], 0xFF0000FF));
    }
}

TEST_F(TvxElements, DamagedPicturesImportNothing) {
    std::filesystem::create_directories(pictures());
    writePngFile(pictures() + "good.png", 8, 8);
    std::string png = readBytes(pictures() + "good.png");
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut.png", png.substr(0, png.size() / 2)},
        {"text.png", "not a picture at all"},
        {"cut.gif", "GIF89a\x10\0\x10\0"},
        // A frame of 44,204 x 44,204 pixels in a few bytes: refused before it is decoded.
        {"huge.gif", std::string("GIF89a\x02\0\x02\0\x80\0\0\xFF\0\0\0\0\0"
                                 "\x2C\0\0\0\0\xAC\xAC\xAC\xAC\0\x02\x01\x44\0\x3B",
                                 34)},
        {"cut.jpg", "\xFF\xD8\xFF\xE0\0\x10JFIF"},
        {"cut.tif", std::string("II*\0\x08\0\0\0", 8)},
        {"huge.bmp",
         "BM" + int32Bytes(0) + int32Bytes(0) + int32Bytes(54) + int32Bytes(40) + int32Bytes(100000) +
             int32Bytes(100000) + wordBytes(1) + wordBytes(24) + std::string(24, '\0')},
        {"empty.bmp", ""},
    };
    Tvx& tvx = startTvx();
    for (const Case& k : cases) {
        writeBytes(pictures() + k.name, k.bytes);
        TpictureData p;
        EXPECT_FALSE(readPictureFile(pictures() + k.name, p)) << k.name;
        EXPECT_TRUE(p.pixels.empty());
        EXPECT_EQ(tvx.importTextureFile(pictures() + k.name), nullptr) << k.name;
    }
    EXPECT_EQ(tvx.importIconFile(pictures() + "missing.png"), nullptr);
    EXPECT_EQ(bmpCount(tvx.textureLibDir()), 0u);
}

// Library bitmaps load and save back byte-exact; a damaged one raises the program's exception
// when it is used, and the others still load.
TEST_F(TvxElements, LibraryBitmapsSaveByteExactAndADamagedOneStaysAlone) {
    const std::string good = bmp32(5, 3);
    const std::string damaged = good.substr(0, 60);
    writeBytes(elements() + "iconLib/" + longId + ".bmp", good);
    const std::string brokenId = "0123456789abcdef0123456789abcdef0043";
    writeBytes(elements() + "iconLib/" + brokenId + ".bmp", damaged);
    writeBytes(elements() + "textureLib/" + longId + ".bmp", good);
    Tvx& tvx = startTvx();
    ASSERT_EQ(tvx.iconLib()->count(), 2);
    Tdib32Data* broken = tvx.acquireBitmap(brokenId);
    ASSERT_NE(broken, nullptr);
    EXPECT_THROW(broken->hasPixels(), TvxException);
    tvx.releaseBitmap(broken);

    auto* icon = dynamic_cast<Tdib32File*>(tvx.iconLib()->acquire(longId));
    ASSERT_NE(icon, nullptr);
    ASSERT_TRUE(icon->hasPixels());
    icon->save();
    EXPECT_EQ(readBytes(elements() + "iconLib/" + longId + ".bmp"), good);
    Tdib32Files::releaseBitmap(icon);
    tvx.iconLibraryStart();  // reloaded
    Tdib32Data* again = tvx.acquireBitmap(longId);  // the texture library first
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(tvx.isLibraryTexture(again));
    ASSERT_TRUE(again->hasPixels());
    EXPECT_EQ(again->width(), 5);
    tvx.releaseBitmap(again);
    EXPECT_EQ(readBytes(elements() + "iconLib/" + brokenId + ".bmp"), damaged);
}

TEST_F(TvxElements, ChoosingAPictureGoesThroughTheFrame) {
    Tvx& tvx = startTvx();
    EXPECT_EQ(tvx.importIcon(), nullptr);  // cancelled
    writeBytes(pictures() + "p.bmp", bmp32(4, 4));
    frame.fileToOpen = pictures() + "p.bmp";
    Tdib32File* icon = tvx.importIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->width(), 4);
}

// The frame's answer comes back as it is: Cancel, "No texture" and a texture stay apart. Once the
// dialog has closed, whatever it alone had loaded gives its pixels back; a texture in use keeps
// them.
TEST_F(TvxElements, ThePickedTextureAndTheCacheResetAfterTheDialog) {
    Tvx& tvx = startTvx();
    writeBytes(pictures() + "a.bmp", bmp32(4, 4));
    writeBytes(pictures() + "b.bmp", bmp32(4, 4));
    Tdib32File* shown = tvx.importTextureFile(pictures() + "a.bmp");
    Tdib32File* inUse = tvx.importTextureFile(pictures() + "b.bmp");
    ASSERT_TRUE(shown && inUse);
    const std::string shownName = shown->baseName(), inUseName = inUse->baseName();
    Tdib32Data* kept = tvx.acquireBitmap(inUseName);
    ASSERT_EQ(kept, inUse);
    ASSERT_TRUE(kept->hasPixels());
    const std::optional<std::string> cancelled, noTexture = std::string(), texture = shownName;
    for (const std::optional<std::string>& answer : {cancelled, noTexture, texture}) {
        // What the dialog's list shows is loaded while it is open.
        frame.whileTextureDialogShows = [&] {
            Tdib32Data* listed = tvx.acquireBitmap(shownName);
            ASSERT_EQ(listed, shown);
            ASSERT_TRUE(listed->hasPixels());
            tvx.releaseBitmap(listed);
            EXPECT_TRUE(shown->isLoaded());
        };
        frame.textureChoice = answer;
        EXPECT_EQ(tvx.pickTexture(), answer);
        EXPECT_FALSE(shown->isLoaded());
        EXPECT_TRUE(inUse->isLoaded());
        EXPECT_TRUE(inUse->hasPixels());
    }
    tvx.releaseBitmap(kept);
}

}  // namespace trevix::testing
