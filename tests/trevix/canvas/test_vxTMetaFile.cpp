#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "trevix/gdi/winMetafile.h"
#include "trevix/canvas/dibDeviceContext.h"
#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/foundation/vxStream.h"
#include "expectRaises.h"

namespace trevix {
namespace {

std::string fixture(const std::string& name) { return std::string(TREVIX_TEST_DATA) + "/metafiles/" + name; }

std::vector<uint8_t> readAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

std::unique_ptr<TMemoryStream> streamOf(const std::vector<uint8_t>& bytes) {
    auto s = std::make_unique<TMemoryStream>();
    s->writeBuffer(bytes.data(), int64_t(bytes.size()));
    s->setPosition(0);
    return s;
}

void loadFromBytes(TMetafile& mf, const std::vector<uint8_t>& bytes) {
    auto s = streamOf(bytes);
    mf.loadFromStream(*s);
}

std::vector<uint8_t> bytesOf(TMemoryStream& s) { return std::vector<uint8_t>(s.memory(), s.memory() + s.size()); }

struct Tsurface {
    std::vector<Tcolor32> pixels;
    TdibPixels dib;
    Tsurface(int32_t w, int32_t h) : pixels(size_t(w) * h, 0xFFFFFFFF) {
        dib = TdibPixels{pixels.data(), w, h, w, TRect{0, 0, w - 1, h - 1}};
    }
    Tcolor32 at(int32_t x, int32_t y) const { return pixels[size_t(y) * dib.width + x]; }
};

// A small picture recorded by the metafile canvas.
void recordScene(TMetafile& mf) {
    mf.setWidth(80);
    mf.setHeight(60);
    TMetafileCanvas canvas(mf, nullptr, u"Trevix", u"Scene");
    DeviceContext& dc = canvas.handle();
    dc.selectPen(stockNullPen());
    dc.selectBrush(Brush{brushSolid, 0xFF2040C0, 0});
    dc.rectangle(0, 0, 81, 61);
    dc.selectPen(Pen{penSolid, 2, 0xFFFFFFFF, false});
    dc.selectBrush(Brush{brushSolid, 0xFFE0E000, 0});
    dc.ellipse(20, 10, 60, 50);
    dc.setBkMode(bkTransparent);
    dc.setTextColor(0xFF000000);
    LogFont f;
    f.height = -12;
    f.faceName = u"Liberation Sans";
    dc.selectFont(f);
    dc.textOut(4, 44, 0, nullptr, u"EMF", 3);
}

// Drawn into the scene's own size, the picture shows the blue ground and the yellow disc.
void expectScene(const TMetafile& mf) {
    Tsurface pic(80, 60);
    TdibDeviceContext dc(pic.dib);
    mf.draw(dc, TRect{0, 0, 80, 60});
    EXPECT_EQ(pic.at(5, 5), 0xFF2040C0u);
    EXPECT_EQ(pic.at(40, 30), 0xFFE0E000u);
}

TEST(Metafile, CanvasRecordsAPictureThatRoundTrips) {
    TMetafile mf;
    int changes = 0;
    mf.onChange = [&] { ++changes; };
    recordScene(mf);
    ASSERT_FALSE(mf.empty());
    EXPECT_GT(changes, 0);
    // 80 pixels of the 96-dpi screen are 2117 hundredths of a millimetre.
    EXPECT_EQ(mf.frameWidth(), 2117);
    EXPECT_EQ(mf.width(), 80);
    EXPECT_EQ(mf.height(), 60);
    EXPECT_EQ(mf.creatorName(), u"Trevix");
    EXPECT_EQ(mf.description(), u"Scene");
    EXPECT_EQ(mf.mimeType(), "image/x-emf");

    TMemoryStream s;
    mf.saveToStream(s);
    const std::vector<uint8_t> bytes = bytesOf(s);
    const std::string path = fixture("scene.emf");
    if (std::getenv("TREVIX_UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // The recorder writes the same bytes as when the fixture was made.
    EXPECT_EQ(bytes, readAll(path));

    s.setPosition(0);
    EXPECT_TRUE(TMetafile::isStreamFormatSupported(s));
    EXPECT_EQ(s.position(), 0);
    TMetafile back;
    back.loadFromStream(s);
    EXPECT_EQ(back.frameWidth(), mf.frameWidth());
    TMemoryStream again;
    back.saveToStream(again);
    EXPECT_EQ(bytesOf(again), bytes);

    expectScene(mf);
}

TEST(Metafile, StoredFormCountsItsOwnLength) {
    TMetafile mf;
    recordScene(mf);
    TMemoryStream s;
    const int32_t lead = 0x12345678;
    s.writeBuffer(&lead, 4);
    mf.writeData(s);
    EXPECT_EQ(s.position(), s.size());
    s.setPosition(4);
    int32_t length = 0;
    s.readBuffer(&length, 4);
    EXPECT_EQ(int64_t(length), s.size() - 4);

    s.setPosition(4);
    TMetafile back;
    back.readData(s);
    EXPECT_EQ(s.position(), s.size());
    EXPECT_EQ(back.handle()->bits(), mf.handle()->bits());

    // A length of 4 is an empty metafile.
    TMemoryStream four;
    const int32_t n = 4;
    four.writeBuffer(&n, 4);
    four.setPosition(0);
    back.readData(four);
    EXPECT_TRUE(back.empty());
    EXPECT_TRUE(back.enhanced);
}

TEST(Metafile, SavesAsWmfByExtension) {
    TMetafile mf;
    recordScene(mf);
    const std::string dir = ::testing::TempDir();
    mf.saveToFile(dir + "/picture.WMF");
    EXPECT_TRUE(mf.enhanced);
    const std::vector<uint8_t> wmf = readAll(dir + "/picture.WMF");
    PlaceableHeader h;
    ASSERT_TRUE(readPlaceableHeader(wmf.data(), wmf.size(), h));
    EXPECT_EQ(h.inch, 96);
    EXPECT_EQ(h.right, 80);
    mf.saveToFile(dir + "/picture.emf");
    EXPECT_EQ(readAll(dir + "/picture.emf"), mf.handle()->bits());

    // The WMF reads back as the same picture, near enough for 16-bit coordinates.
    TMetafile back;
    back.loadFromFile(dir + "/picture.WMF");
    EXPECT_FALSE(back.enhanced);
    EXPECT_EQ(back.mimeType(), "image/x-wmf");
    EXPECT_EQ(back.width(), 80);
    expectScene(back);
}

TEST(Metafile, ReadsAHandAssembledPlaceableWmf) {
    TMetafile mf;
    mf.loadFromFile(fixture("placeable.wmf"));
    EXPECT_FALSE(mf.enhanced);
    // Inch 0 counts as 96: 200 units are 2117 hundredths of a millimetre, 200 pixels.
    EXPECT_EQ(mf.frameWidth(), 5292);
    EXPECT_EQ(mf.width(), 200);
    EXPECT_EQ(mf.height(), 100);
    Tsurface pic(200, 100);
    TdibDeviceContext dc(pic.dib);
    mf.draw(dc, TRect{0, 0, 200, 100});
    EXPECT_EQ(pic.at(100, 50), 0xFFFF0000u);  // inside the red rectangle (50,25)-(150,75)
    EXPECT_EQ(pic.at(20, 50), 0xFFFFFFFFu);
}

// WMF records, parameters last to first, and the placeable file they make.
struct TwmfRecords {
    std::vector<uint8_t> body;
    void u16(uint32_t v) { body.push_back(uint8_t(v)), body.push_back(uint8_t(v >> 8)); }
    void record(uint16_t fn, std::initializer_list<int> params) {
        const uint32_t words = 3 + uint32_t(params.size());
        u16(words & 0xFFFF), u16(words >> 16), u16(fn);
        for (int p : params) u16(uint16_t(p));
    }
    std::vector<uint8_t> file(const PlaceableHeader& h, uint16_t objects, uint16_t largest) const {
        std::vector<uint8_t> out;
        writePlaceableHeader(h, out);
        const uint32_t words = uint32_t(18 + body.size()) / 2;
        for (const uint16_t w : {uint16_t(1), uint16_t(9), uint16_t(0x300), uint16_t(words & 0xFFFF),
                                 uint16_t(words >> 16), objects, largest, uint16_t(0), uint16_t(0)})
            out.push_back(uint8_t(w)), out.push_back(uint8_t(w >> 8));
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }
};

TEST(Metafile, PlaceableWmfWithoutAWindowDrawsInItsBoundingBox) {
    // Bounding box 200 x 100 at 96 units an inch; no window records; a red rectangle over the
    // left half (0, 0)-(100, 100).
    TwmfRecords w;
    auto record = [&](uint16_t fn, std::initializer_list<int> params) { w.record(fn, params); };
    record(0x02FC, {0, 0x00FF, 0, 0});  // a solid red brush
    record(0x012D, {0});
    record(0x02FA, {5, 0, 0, 0, 0});  // a null pen
    record(0x012D, {1});
    record(0x041B, {100, 100, 0, 0});  // the rectangle, parameters last to first
    record(0, {});
    PlaceableHeader h;
    h.right = 200, h.bottom = 100, h.inch = 96;
    const std::vector<uint8_t> file = w.file(h, 2, 10);
    TMetafile mf;
    loadFromBytes(mf, file);
    Tsurface pic(200, 100);
    TdibDeviceContext dc(pic.dib);
    mf.draw(dc, TRect{0, 0, 200, 100});
    EXPECT_EQ(pic.at(50, 50), 0xFFFF0000u);
    EXPECT_EQ(pic.at(90, 90), 0xFFFF0000u);
    EXPECT_EQ(pic.at(150, 50), 0xFFFFFFFFu);
}

// A placeable WMF in twips: its EMF has the size the header gives (not its window's units taken
// as pixels), and its pens, raster modes and blits draw as written.
TEST(Metafile, PlaceableWmfKeepsItsSizePensAndRasterOperations) {
    TwmfRecords w;
    auto record = [&](uint16_t fn, std::initializer_list<int> params) { w.record(fn, params); };
    // 40 x 40 pixels of 15 twips.
    record(0x020C, {600, 600});  // window extent
    record(0x02FC, {0, 0x5A5A, 0xF0, 0});  // brush of 0xF05A5A (COLORREF): ARGB 0xFF5A5AF0
    record(0x012D, {0});
    record(0x02FA, {5, 0, 0, 0, 0});  // null pen
    record(0x012D, {1});
    record(0x041B, {615, 615, 0, 0});
    // SRCAND of a 1 x 1 picture 0x33CC66 over the left half.
    record(0x0F43, {0x00C6, 0x0088, 0, 1, 1, 0, 0, 600, 300, 0, 0, 40, 0, 1, 0,      1,     0,
                    1,      32,     0, 0, 4, 0, 0, 0,   0,   0, 0, 0,  0, 0, 0xCC66, 0x0033});
    record(0x0104, {6, 0});  // R2_NOT over the right half
    record(0x041B, {615, 615, 0, 300});
    record(0x0104, {13, 0});
    record(0x02FA, {0x2200, 90, 0, 0, 0});  // a black pen 6 pixels wide, flat ends, mitred joins
    record(0x012D, {2});
    record(0x0214, {450, 150});
    record(0x0213, {450, 450});
    record(0, {});
    PlaceableHeader h;
    h.right = 600, h.bottom = 600, h.inch = 1440;
    const std::vector<uint8_t> file = w.file(h, 3, 40);
    TMetafile mf;
    loadFromBytes(mf, file);
    // 600 twips are 1058 hundredths of a millimetre, in the EMF as in the picture's size.
    EXPECT_EQ(mf.frameWidth(), 1058);
    EXPECT_NEAR(mf.handle()->header().frame.Right, 1058, 1);
    EXPECT_NEAR(mf.handle()->header().frame.Bottom, 1058, 1);

    Tsurface pic(40, 40);
    TdibDeviceContext dc(pic.dib);
    mf.draw(dc, TRect{0, 0, 40, 40});
    EXPECT_EQ(pic.at(10, 10), 0xFF124860u);  // 0x5A5AF0 and 0x33CC66
    EXPECT_EQ(pic.at(30, 10), 0xFFA5A50Fu);  // 0x5A5AF0 inverted
    EXPECT_EQ(pic.at(12, 30), 0xFF000000u);  // the line from 10 to 30 on row 30
    EXPECT_EQ(pic.at(7, 30), 0xFF124860u);  // with flat ends
}

TEST(Metafile, SingleBitmapOfOnePicture) {
    TMetafile mf;
    mf.loadFromFile(fixture("one-picture.emf"));
    auto bitmap = mf.singleBitmap();
    ASSERT_TRUE(bitmap);
    ASSERT_EQ(bitmap->width, 2);
    ASSERT_EQ(bitmap->height, 2);
    EXPECT_EQ(bitmap->pixels[0], 0xFFFF0000u);
    EXPECT_EQ(bitmap->pixels[1], 0xFF00FF00u);
    EXPECT_EQ(bitmap->pixels[2], 0xFF0000FFu);
    EXPECT_EQ(bitmap->pixels[3], 0xFFFFFFFFu);

    TMetafile two;
    two.loadFromFile(fixture("two-pictures.emf"));
    EXPECT_FALSE(two.singleBitmap());
    TMetafile scene;
    recordScene(scene);
    EXPECT_FALSE(scene.singleBitmap());
}

TEST(Metafile, DamagedStreamsRaiseInvalidMetafile) {
    // A header with a wrong signature in 200 bytes is taken for a WMF and fails on the key.
    std::vector<uint8_t> bad(200, 0);
    bad[0] = 1;
    auto s = streamOf(bad);
    TMetafile mf;
    EXPECT_FALSE(TMetafile::isStreamFormatSupported(*s));
    expectRaises<EInvalidGraphic>([&] { mf.loadFromStream(*s); }, "Invalid Metafile");

    // A stated size far beyond the stream: refused before anything is allocated.
    std::vector<uint8_t> emf = readAll(fixture("one-picture.emf"));
    const uint32_t huge = 0x7FFFFFF0;
    std::memcpy(emf.data() + 48, &huge, 4);
    auto big = streamOf(emf);
    EXPECT_THROW(mf.loadFromStream(*big), EInvalidGraphic);
    // A record that runs past the end.
    emf = readAll(fixture("one-picture.emf"));
    const uint32_t longRecord = 4000;
    std::memcpy(emf.data() + 108 + 4, &longRecord, 4);
    auto chain = streamOf(emf);
    EXPECT_THROW(mf.loadFromStream(*chain), EInvalidGraphic);
    // A stored length beyond the stream.
    TMemoryStream data;
    const int32_t length = 1 << 30;
    data.writeBuffer(&length, 4);
    data.setPosition(0);
    EXPECT_THROW(mf.readData(data), EInvalidGraphic);
    // Too short to hold the length.
    for (size_t n = 0; n < 4; ++n) {
        TMemoryStream shortData;
        shortData.writeBuffer("\x10\0\0", int64_t(n));
        shortData.setPosition(0);
        EXPECT_THROW(mf.readData(shortData), EInvalidGraphic) << n << " bytes";
    }

    EXPECT_THROW(mf.loadFromClipboardFormat(), EInvalidGraphic);
}

TEST(Metafile, PaletteOfTheEndRecord) {
    // The end record with two palette entries right after its offset field (offset 16).
    std::vector<uint8_t> emf = readAll(fixture("one-picture.emf"));
    ASSERT_GE(emf.size(), 20u);
    emf.resize(emf.size() - 20);
    for (const uint32_t v : {14u, 28u, 2u, 16u, 0x000000FFu, 0x0000FF00u, 28u})
        for (int k = 0; k < 4; ++k) emf.push_back(uint8_t(v >> (8 * k)));
    const uint32_t total = uint32_t(emf.size());
    std::memcpy(emf.data() + 48, &total, 4);
    TMetafile mf;
    loadFromBytes(mf, emf);
    EXPECT_NE(mf.palette(), nullptr);
}

TEST(Metafile, DibRoutines) {
    EXPECT_EQ(bytesPerScanline(3, 24, 32), 12);
    EXPECT_EQ(bytesPerScanline(33, 1, 32), 8);
    DibImage img{10, 4, std::vector<uint32_t>(40, 0xFF000000)};
    TbitmapInfoHeader h;
    initBitmapInfoHeader(&img, h, 16);
    EXPECT_EQ(h.biBitCount, 4);
    EXPECT_EQ(h.biClrUsed, 16u);
    EXPECT_EQ(h.biSizeImage, 8u * 4);
    initBitmapInfoHeader(&img, h, 2);
    EXPECT_EQ(h.biBitCount, 1);
    int32_t info = 0, image = 0;
    getDibSizes(&img, info, image);
    EXPECT_EQ(info, 40);
    EXPECT_EQ(image, 160);
    EXPECT_THROW(initBitmapInfoHeader(nullptr, h, 0), EInvalidGraphic);

    TpaletteHandle system = systemPalette16();
    ASSERT_EQ(system->entries.size(), 16u);
    EXPECT_EQ(system->entries[7], 0x808080u);
    deletePalette(system);
    EXPECT_TRUE(system);
}

}  // namespace
}  // namespace trevix
