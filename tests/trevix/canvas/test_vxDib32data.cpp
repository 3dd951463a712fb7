#include "trevix/canvas/vxDib32data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "trevix/gdi/deviceContext.h"
#include "trevix/gdi/vxBlend.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxSysBase.h"
#include "resourceLimits.h"

using namespace trevix;

namespace {

const std::string idA = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
const std::string idB = "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB";

// A system object with a texture library in a temporary folder.
class TlibrarySys : public TvxSysBase {
public:
    std::string dir;
    TtexFiles* lib = nullptr;
    std::string textureLibDir() const override { return dir; }
    std::string iconLibDir() const override { return dir; }
    Tdib32Data* acquireTexture(const std::string& name) override { return lib ? lib->acquire(name) : nullptr; }
    void releaseTexture(Tdib32Data*& bitmap) override {
        auto* f = dynamic_cast<Tdib32File*>(bitmap);
        Tdib32Files::releaseBitmap(f);
        bitmap = nullptr;
    }
    bool textureLibraryAlive() const override { return lib != nullptr; }
    const TvxTexLinks* clipboard = nullptr;
    void clipboardTakeTexLinks(const TvxTexLinks& links) override { clipboard = &links; }
};

class Library : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/trevix_dib32_XXXXXX";
        sys.dir = std::string(mkdtemp(pattern)) + "/";
        setVxSys(&sys);
    }
    void TearDown() override {
        setVxSys(nullptr);
        std::filesystem::remove_all(sys.dir);
    }
    std::string path(const std::string& name) const { return sys.dir + name; }
    void writeBmp(const std::string& name, int32_t w, int32_t h, const std::vector<Tcolor32>& px,
                  bool topDown = false) {
        auto s = TfileStreamX::create(path(name));
        writeBmp32(*s, w, h, px.data(), topDown);
    }
    std::string fileBytes(const std::string& name) const {
        std::ifstream f(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    void writeText(const std::string& name, const std::string& text) {
        std::ofstream(path(name), std::ios::binary) << text;
    }

    TlibrarySys sys;
};

}  // namespace

TEST_F(Library, OnlyIdNamedFilesEnterTheCache) {
    writeBmp(idA + ".bmp", 1, 1, {0xFF000000});
    writeBmp("abc.bmp", 1, 1, {0xFF000000});
    writeText(idB + ".txt", "x");
    TtexFiles lib;
    lib.loadFolder(sys.dir);
    ASSERT_EQ(lib.count(), 1);
    EXPECT_EQ(lib[0], idA + ".bmp");
    EXPECT_EQ(lib.acquire("abc"), nullptr);
    EXPECT_FALSE(lib.item(0)->isLoaded());  // loaded on first use only
}

TEST_F(Library, UsesAreCountedAndTheLastReleaseFreesThePixels) {
    writeBmp(idA + ".bmp", 2, 1, {0xFF010203, 0xFF040506});
    TtexFiles lib;
    lib.loadFolder(sys.dir);
    Tdib32File* a = lib.acquire(idA);
    Tdib32File* b = lib.acquire(idA);
    ASSERT_TRUE(a && a == b);
    EXPECT_EQ(a->useCount, 2);
    ASSERT_NE(a->pixelPtr(), nullptr);
    EXPECT_EQ(a->pixelAt(1), 0xFF040506u);
    Tdib32Files::releaseBitmap(b);
    EXPECT_EQ(b, a);  // the cache still holds it
    EXPECT_TRUE(a->isLoaded());
    EXPECT_EQ(a->pixelCount(), 2);
    Tdib32Files::releaseBitmap(a);
    EXPECT_EQ(lib.item(0)->pixelCount(), 0);
    EXPECT_FALSE(lib.item(0)->isLoaded());
    lib.item(0)->release();  // never below 0
    EXPECT_EQ(lib.item(0)->useCount, 0);

    lib.keepLoaded = true;
    a = lib.acquire(idA);
    a->pixelPtr();
    Tdib32Files::releaseBitmap(a);
    EXPECT_EQ(lib.item(0)->pixelCount(), 2);
}

TEST_F(Library, ABitmapDroppedWhileInUseLivesUntilItsLastRelease) {
    writeBmp(idA + ".bmp", 1, 1, {0xFF112233});
    auto lib = std::make_unique<TtexFiles>();
    lib->loadFolder(sys.dir);
    Tdib32File* held = lib->acquire(idA);
    std::filesystem::remove(path(idA + ".bmp"));
    writeBmp(idB + ".bmp", 1, 1, {0xFF000000});
    lib->loadFolder(sys.dir);
    ASSERT_EQ(lib->count(), 1);
    EXPECT_EQ(lib->acquire(idA), nullptr);
    EXPECT_TRUE(held->temporary);
    lib.reset();  // even the cache may go first
    EXPECT_EQ(held->name, idA + ".bmp");
    Tdib32Files::releaseBitmap(held);
    EXPECT_EQ(held, nullptr);
}

TEST_F(Library, DeletingAFileDropsItsBitmap) {
    writeBmp(idA + ".bmp", 1, 1, {0xFF000000});
    writeBmp(idB + ".bmp", 1, 1, {0xFF000000});
    TtexFiles lib;
    lib.loadFolder(sys.dir);
    Tdib32File* held = lib.acquire(idB);
    lib.deleteFile(idA + ".bmp");
    lib.deleteFile(idB + ".bmp");
    EXPECT_EQ(lib.count(), 0);
    EXPECT_FALSE(fileExists(path(idA + ".bmp")));
    EXPECT_FALSE(fileExists(path(idB + ".bmp")));
    EXPECT_TRUE(held->temporary);
    EXPECT_EQ(held->pixelPtr(), nullptr);  // no name, nothing to load
    Tdib32Files::releaseBitmap(held);
    EXPECT_EQ(held, nullptr);

    TStringList names;
    names.add(idA + ".bmp");
    names.add("short.bmp");
    lib.addNames(names);
    lib.addNames(names);
    EXPECT_EQ(lib.count(), 1);
}

TEST_F(Library, MissingFilesStayUnloadedAndDamagedOnesRaise) {
    TtexFiles lib;
    TStringList names;
    names.add(idA + ".bmp");
    names.add(idB + ".bmp");
    lib.addNames(names);
    Tdib32File* missing = lib.item(0);
    EXPECT_EQ(missing->width(), 0);
    EXPECT_EQ(missing->pixelPtr(), nullptr);
    EXPECT_FALSE(missing->isLoaded());

    writeText(idB + ".bmp", "BM and then nothing much");
    Tdib32File* damaged = lib.item(1);
    EXPECT_THROW(damaged->pixelPtr(), TvxException);
    EXPECT_FALSE(damaged->isLoaded());
    EXPECT_EQ(damaged->pixelCount(), 0);
}

// A file whose header claims 65536 x 65536 pixels and whose (sparse) length holds them all is
// refused on its header, before 16 GB are asked for; so is the same through a stream.
TEST_F(Library, BitmapsOverThePixelLimitAreRefusedOnTheirHeader) {
    TtexFiles lib;
    TStringList names;
    names.add(idA + ".bmp");
    lib.addNames(names);
    writeBmp(idA + ".bmp", 1, 1, {0xFF000000});
    {
        auto s = TfileStreamX::openReadWrite(path(idA + ".bmp"));
        const int32_t side = 65536;
        s->setPosition(18);
        s->writeBuffer(&side, 4);
        s->writeBuffer(&side, 4);
    }
    std::filesystem::resize_file(path(idA + ".bmp"), 54 + (uint64_t(1) << 34));
    EXPECT_TRUE(trevix::testing::runsWithinLimits({}, [&] {
        Tdib32File* f = lib.item(0);
        try {
            f->pixelPtr();
        } catch (const TvxException& e) {
            return !f->isLoaded() && f->pixelCount() == 0 && std::string(e.what()).find("65536") != std::string::npos;
        }
        return false;
    }));
}

TEST_F(Library, KeyTransparencyIsSavedInTheFilesOwnRowOrder) {
    // Bottom-up on disk: the key colour is the first pixel of the last stored row, the top-left one.
    const Tcolor32 key = 0xFF00FF00, other = 0xFF0000FF;
    writeBmp(idA + ".bmp", 2, 2, {key, other, other, key});
    const std::string before = fileBytes(idA + ".bmp");
    TtexFiles lib;
    lib.loadFolder(sys.dir);
    Tdib32File* f = lib.acquire(idA);
    ASSERT_NE(f->pixelPtr(), nullptr);
    EXPECT_EQ(f->keyColour(), key);
    EXPECT_FALSE(f->isKeyTransparent());
    EXPECT_FALSE(f->hasAlpha);

    f->setKeyTransparency(true);
    EXPECT_TRUE(f->hasAlpha);
    EXPECT_TRUE(f->isKeyTransparent());
    Tcolor32 c = 0;
    ASSERT_TRUE(f->firstTransparent(c));
    EXPECT_EQ(c, 0x0000FF00u);
    const std::string after = fileBytes(idA + ".bmp");
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.substr(0, 54), before.substr(0, 54));
    // Stored bottom row first: (other, key), then the top row (key, other).
    EXPECT_EQ(uint8_t(after[54 + 3]), 255);
    EXPECT_EQ(uint8_t(after[58 + 3]), 0);
    EXPECT_EQ(uint8_t(after[62 + 3]), 0);
    EXPECT_EQ(uint8_t(after[66 + 3]), 255);

    f->setKeyTransparency(false);
    EXPECT_FALSE(f->hasAlpha);
    EXPECT_EQ(fileBytes(idA + ".bmp"), before);
    Tdib32Files::releaseBitmap(f);

    // Top-down on disk: the last stored row is the bottom one.
    writeBmp(idB + ".bmp", 2, 2, {other, key, key, 0x00FF0000}, true);
    lib.loadFolder(sys.dir);
    Tdib32File* g = lib.acquire(idB);
    ASSERT_NE(g->pixelPtr(), nullptr);
    EXPECT_EQ(g->keyColour(), key);
    ASSERT_TRUE(g->firstTransparent(c));
    EXPECT_EQ(c, 0x00FF0000u);
    Tdib32Files::releaseBitmap(g);
}

TEST_F(Library, SavingRefusesAFileThatChangedSize) {
    writeBmp(idA + ".bmp", 2, 2, {0, 0, 0, 0});
    TtexFiles lib;
    lib.loadFolder(sys.dir);
    Tdib32File* f = lib.acquire(idA);
    ASSERT_NE(f->pixelPtr(), nullptr);
    writeBmp(idA + ".bmp", 1, 1, {0});
    const std::string replaced = fileBytes(idA + ".bmp");
    EXPECT_THROW(f->makeOpaqueIfInvisible(), TvxException);
    EXPECT_EQ(fileBytes(idA + ".bmp"), replaced);
    Tdib32Files::releaseBitmap(f);
}

TEST_F(Library, AnInvisibleBitmapBecomesOpaque) {
    writeBmp(idA + ".bmp", 2, 1, {0x00102030, 0x00405060});
    TiconFiles lib;
    lib.loadFolder(sys.dir);
    Tdib32File* f = lib.acquire(idA);
    ASSERT_NE(f->pixelPtr(), nullptr);
    EXPECT_TRUE(f->needsAlphaBlend());  // two transparent pixels of different colours
    f->makeOpaqueIfInvisible();
    EXPECT_EQ(f->pixelAt(0), 0xFF102030u);
    EXPECT_FALSE(f->needsAlphaBlend());
    f->freePixels();
    EXPECT_EQ(f->pixelAt(1), 0u);
    EXPECT_EQ(f->pixelPtr()[1], 0xFF405060u);  // saved
    Tdib32Files::releaseBitmap(f);
}

TEST(Dib32File, NeedsAlphaBlend) {
    struct Case {
        std::vector<Tcolor32> px;
        bool expected;
    };
    const Case cases[] = {
        {{0xFF000000, 0xFFFFFFFF}, false},
        {{0x00FF00FF, 0xFF000000, 0x00FF00FF}, false},  // one key colour
        {{0x00FF00FF, 0x00FF00FE}, true},
        {{0xFF000000, 0x01000000}, true},
        {{0xFE000000}, true},
    };
    for (const Case& c : cases) {
        Tdib32File f(nullptr);
        f.pixels = c.px;
        EXPECT_EQ(f.needsAlphaBlend(), c.expected);
    }
}

TEST(Dib32Data, NamesMatchWithoutLetterCase) {
    Tdib32Data d(nullptr);
    EXPECT_TRUE(d.isFile(""));
    d.name = "abc.BMP";
    EXPECT_TRUE(d.isFile("ABC"));
    EXPECT_FALSE(d.isFile("ab"));
    EXPECT_FALSE(d.isFile(""));
    EXPECT_FALSE(d.matches("abc"));  // no pixels in the base
    EXPECT_EQ(d.baseName(), "abc");
    d.addRef();
    EXPECT_EQ(d.useCount, 1);
}

TEST(DibStreamRef, ReadsItsStreamAndTakesTheAlphaFlagGiven) {
    const Tcolor32 px[2] = {0xFF102030, 0xFF405060};
    TMemoryStream m;
    writeBmp32(m, 1, 2, px);
    TdibStreamRef ref(nullptr);
    EXPECT_EQ(ref.name.size(), 40u);
    EXPECT_EQ(ref.width(), 0);
    ref.setStream(&m, true);
    EXPECT_EQ(ref.width(), 1);  // loads on demand
    ASSERT_NE(ref.pixelPtr(), nullptr);
    EXPECT_EQ(ref.height(), 2);
    EXPECT_EQ(ref.pixelAt(0), px[0]);
    EXPECT_TRUE(ref.hasAlpha);
    ref.setStream(nullptr, false);
    EXPECT_EQ(ref.pixelPtr(), nullptr);

    TMemoryStream cut;
    cut.writeBuffer(m.memory(), m.size() - 2);
    ref.setStream(&cut, false);
    EXPECT_THROW(ref.pixelPtr(), TvxException);
    EXPECT_EQ(ref.pixelCount(), 0);
}

TEST(Dib32Data, DrawsStretchedAndCompositedOverTheBackground) {
    Tdib32File f(nullptr);
    f.bitmapInfo.header.biSize = 40;
    f.bitmapInfo.header.biWidth = 2;
    f.bitmapInfo.header.biHeight = -2;
    f.pixels = {0xFF0000FF, 0x00123456, 0x80FF0000, 0xFF00FF00};
    f.hasAlpha = true;
    std::vector<uint32_t> buf(6 * 5, 0xFF777777);
    DeviceContext dc(TdibPixels{buf.data(), 6, 5, 6, {}});
    dc.setClipRect({0, 0, 6, 4});  // the last row is outside
    const Tcolor32 bg = 0xFFFFFFFF;
    f.draw(dc, 1, 1, 4, 4, bg, true);
    Tcolor32 half = bg;
    blendPixel(0x80FF0000, half);
    const uint32_t grey = 0xFF777777;
    const std::vector<uint32_t> expected = {
        grey, grey,       grey,       grey,       grey,       grey,  //
        grey, 0xFF0000FF, 0xFF0000FF, bg,         bg,         grey,  //
        grey, 0xFF0000FF, 0xFF0000FF, bg,         bg,         grey,  //
        grey, half,       half,       0xFF00FF00, 0xFF00FF00, grey,  //
        grey, grey,       grey,       grey,       grey,       grey,  //
    };
    EXPECT_EQ(buf, expected);

    // Without its own size, the top-left w x h pixels are copied one to one.
    std::fill(buf.begin(), buf.end(), grey);
    dc.clearClip();
    f.draw(dc, 0, 0, 1, 1, bg, false);
    EXPECT_EQ(buf[0], 0xFF0000FFu);
    EXPECT_EQ(buf[1], grey);
}

TEST_F(Library, LinkFilesReadBackAndStopAtABadLine) {
    // With a byte-order mark the names are UTF-8; a 35-character id ends the list.
    writeText(
        "a.txt",
        "\xEF\xBB\xBF" + idA + "   Gr\xC3\xBCn\r\n" + idB + " Blau\n" + idA.substr(1) + " Rot\r\n" + idA + " Gelb\r\n");
    TvxTexLinks links;
    links.loadFromFile(path("a.txt"));
    ASSERT_EQ(links.count(), 2);
    EXPECT_EQ(links.link(0)->id, idA);
    EXPECT_EQ(links.link(0)->name, "Gr\xC3\xBCn");
    EXPECT_EQ(links.link(1)->name, "Blau");

    // Without one, names in the ANSI code page come back as UTF-8.
    writeText("b.txt", idB + " Gr\xFCn\r\n" + idA + " ok\xC3\xA9");
    links.loadFromFile(path("b.txt"));
    ASSERT_EQ(links.count(), 2);
    EXPECT_EQ(links.link(0)->name, "Gr\xC3\xBCn");
    EXPECT_EQ(links.link(1)->name, "ok\xC3\xA9");

    // Saving writes the mark and cuts off what a longer file had.
    writeText("c.txt", std::string(500, 'x'));
    links.saveToFile(path("c.txt"));
    EXPECT_EQ(fileBytes("c.txt"), "\xEF\xBB\xBF" + idB + " Gr\xC3\xBCn\r\n" + idA + " ok\xC3\xA9\r\n");
    TvxTexLinks again;
    again.loadFromFile(path("c.txt"));
    ASSERT_EQ(again.count(), 2);
    EXPECT_TRUE(again.link(0)->sameAs(*links.link(0)));

    links.loadFromFile(path("missing.txt"));
    EXPECT_EQ(links.count(), 0);
}

TEST_F(Library, LinksResolveTheirTextureAndHoldOneUse) {
    writeBmp(idA + ".bmp", 1, 1, {0xFF000000});
    TtexFiles lib;
    lib.loadFolder(sys.dir);
    sys.lib = &lib;
    {
        TvxTexLink link(idA, "black");
        link.resolve();
        ASSERT_TRUE(link.hasPixels());
        link.resolve();  // still the same bitmap, still one use
        EXPECT_EQ(lib.item(0)->useCount, 1);
        TvxTexLink other(idB, "none");
        other.resolve();
        EXPECT_FALSE(other.hasPixels());
        link.assign(other);
        EXPECT_EQ(link.bitmap, nullptr);
        EXPECT_EQ(lib.item(0)->useCount, 0);
        link.assign(TvxTexLink(idA, "again"));
        link.resolve();
        EXPECT_EQ(lib.item(0)->useCount, 1);
    }
    EXPECT_EQ(lib.item(0)->useCount, 0);  // the link's destructor gave its use back
    sys.lib = nullptr;
}

TEST(TexLinks, AddMissingAndClipboardText) {
    TvxTexLinks a, b;
    a.add(new TvxTexLink(idA, "one"));
    b.add(new TvxTexLink(idA, "one"));
    b.add(new TvxTexLink(idA, "two"));
    a.addMissing(b);
    ASSERT_EQ(a.count(), 2);
    EXPECT_EQ(a.link(1)->name, "two");
    EXPECT_NE(a.link(1), b.link(1));

    auto text = a.clipboardText();
    ASSERT_TRUE(text);
    const std::string expected = idA + " one\r\n" + idA + " two\r\n";
    ASSERT_EQ(text->size(), int64_t(expected.size() * 2));
    EXPECT_EQ(text->memory()[0], uint8_t(idA[0]));
    EXPECT_EQ(text->memory()[1], 0);
    EXPECT_FALSE(TvxTexLinks().clipboardText());
}
