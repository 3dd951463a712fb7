// The metafile tools on small pictures built record by record.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/convert/vxEmfTools.h"
#include "trevix/foundation/byteOrder.h"
#include "trevix/foundation/vxStream.h"

namespace trevix {
namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// One record of the type with its fields (32-bit words, then raw bytes padded to 4).
std::vector<uint8_t> emfRecord(uint32_t type, const std::vector<uint32_t>& words, const std::string& raw = {}) {
    std::vector<uint8_t> r;
    const size_t size = 8 + 4 * words.size() + (raw.size() + 3) / 4 * 4;
    put32(r, type);
    put32(r, uint32_t(size));
    for (uint32_t w : words) put32(r, w);
    r.insert(r.end(), raw.begin(), raw.end());
    r.resize(size, 0);
    return r;
}

// A picture of the records: the header (frame in 0.01 mm, reference device in pixels and in
// millimetres) with the right counts, the records and the end record.
std::vector<uint8_t> emfPicture(const std::vector<std::vector<uint8_t>>& records, int32_t frameW = 1000,
                             int32_t frameH = 500, int32_t deviceX = 1000, int32_t deviceY = 1000, int32_t mmX = 100,
                             int32_t mmY = 100) {
    std::vector<uint8_t> out = emfRecord(emr::header, std::vector<uint32_t>(25, 0));
    writeLe32(&out[24], 0);
    writeLe32(&out[28], 0);
    writeLe32(&out[32], uint32_t(frameW));
    writeLe32(&out[36], uint32_t(frameH));
    writeLe32(&out[40], emfSignature);
    writeLe32(&out[44], 0x10000);
    writeLe32(&out[56], 1);
    writeLe32(&out[72], uint32_t(deviceX));
    writeLe32(&out[76], uint32_t(deviceY));
    writeLe32(&out[80], uint32_t(mmX));
    writeLe32(&out[84], uint32_t(mmY));
    for (const auto& r : records) out.insert(out.end(), r.begin(), r.end());
    const auto eof = emfRecord(emr::eof, {0, 16, 20});
    out.insert(out.end(), eof.begin(), eof.end());
    writeLe32(&out[48], uint32_t(out.size()));
    writeLe32(&out[52], uint32_t(records.size() + 2));
    return out;
}

std::vector<uint32_t> typesOf(const std::vector<uint8_t>& bits) {
    std::vector<uint32_t> types;
    for (size_t pos = 0; pos + 8 <= bits.size(); pos += readLe32(&bits[pos + 4])) types.push_back(readLe32(&bits[pos]));
    return types;
}

const std::vector<uint8_t> clipReset = emfRecord(emr::extSelectClipRgn, {0, 5});
const std::vector<uint8_t> clipRect = emfRecord(emr::intersectClipRect, {0, 0, 10, 10});
const std::vector<uint8_t> embeddedWmf = emfRecord(emr::gdiComment, {12, 0x43494447, 0x80000001, 0});
const std::vector<uint8_t> otherComment = emfRecord(emr::gdiComment, {8}, "MathType");

TEST(EmfTools, PastedPicturesLoseClippingResetsAndEmbeddedWmfComments) {
    const auto bits = emfPicture({clipReset, clipRect, clipReset, clipReset, embeddedWmf, otherComment});
    const auto clean = TvxEmfReader::removeClippingBits(bits.data(), bits.size());
    // The reset that follows a clipping stays; the others and the embedded 16-bit picture go.
    EXPECT_EQ(typesOf(clean), (std::vector<uint32_t>{emr::header, emr::intersectClipRect, emr::extSelectClipRgn,
                                                     emr::gdiComment, emr::eof}));
    EXPECT_EQ(readLe32(&clean[48]), clean.size());
    EXPECT_EQ(readLe32(&clean[52]), 5u);
    EXPECT_NE(std::string(clean.begin(), clean.end()).find("MathType"), std::string::npos);

    // The same on a picture, which the metafile graphic takes as valid.
    auto pic = TvxEmfReader::pictureFromEmfBytes(std::string(bits.begin(), bits.end()));
    ASSERT_NE(pic, nullptr);
    ASSERT_TRUE(TvxEmfReader::removeClipping(*pic));
    EXPECT_EQ(pic->handle()->bits(), clean);
    EXPECT_EQ(pic->handle()->header().records, 5u);

    // Bytes without a header give nothing; a record running past the end stops the copy.
    EXPECT_TRUE(TvxEmfReader::removeClippingBits(clipRect.data(), clipRect.size()).empty());
    auto cut = bits;
    writeLe32(&cut[108 + 4], 0x7FFFFFF0);
    EXPECT_EQ(typesOf(TvxEmfReader::removeClippingBits(cut.data(), cut.size())),
              std::vector<uint32_t>{emr::header});
}

TEST(EmfTools, PixelSizesStayBetween200And3200WhereBothSidesAllow) {
    // A reference device of 1000 pixels on 100 mm: a pixel a tenth of a millimetre.
    const struct {
        int32_t frameW, frameH, width, height;
    } cases[] = {{1000, 500, 200, 100}, {80000, 40000, 3200, 1600}, {80000, 1000, 8000, 100}, {0, 0, 200, 200}};
    for (const auto& c : cases) {
        const auto bits = emfPicture({}, c.frameW, c.frameH);
        TMemoryStream s;
        s.writeBuffer(bits.data(), int64_t(bits.size()));
        s.setPosition(0);
        int32_t w = 0, h = 0;
        ASSERT_TRUE(TvxEmfReader::pixelSize(s, w, h));
        EXPECT_EQ(w, c.width) << c.frameW;
        EXPECT_EQ(h, c.height) << c.frameW;
        EXPECT_EQ(s.position(), 0);
        ASSERT_TRUE(TvxEmfReader::frameSize(s, w, h));
        EXPECT_EQ(w, c.frameW);
        EXPECT_EQ(h, c.frameH);
    }
    // A frame whose edges lie further apart than 32 bits count is as wide as they can say.
    auto farApart = emfPicture({});
    writeLe32(&farApart[24], uint32_t(INT32_MIN + 1));
    writeLe32(&farApart[32], uint32_t(INT32_MAX));
    TMemoryStream far;
    far.writeBuffer(farApart.data(), int64_t(farApart.size()));
    far.setPosition(0);
    int32_t farW = 0, farH = 0;
    ASSERT_TRUE(TvxEmfReader::frameSize(far, farW, farH));
    EXPECT_EQ(farW, INT32_MAX);
    ASSERT_TRUE(TvxEmfReader::pixelSize(far, farW, farH));
    EXPECT_GT(farW, 200000000);

    TMemoryStream shortHeader;
    shortHeader.writeBuffer("EMF", 3);
    shortHeader.setPosition(0);
    int32_t w = 0, h = 0;
    EXPECT_FALSE(TvxEmfReader::pixelSize(shortHeader, w, h));
}

// An equation picture whose text is drawn in a font of that many points, from MathType or not.
std::vector<uint8_t> equationPicture(int32_t points, bool mathType, const std::string& face = "Times New Roman",
                              char16_t firstChar = u'x') {
    std::string logFont(92, '\0');
    writeLe32(reinterpret_cast<uint8_t*>(&logFont[0]), uint32_t(-points));
    for (size_t i = 0; i < face.size(); ++i) logFont[28 + 2 * i] = face[i];
    std::string text(4, '\0');
    text[0] = char(firstChar & 0xFF), text[1] = char(firstChar >> 8), text[2] = 'y';
    std::vector<std::vector<uint8_t>> records;
    if (mathType) records.push_back(otherComment);
    records.push_back(emfRecord(emr::extCreateFontIndirectW, {1}, logFont));
    records.push_back(emfRecord(emr::selectObject, {1}));
    // Bounds, graphics mode, scales, reference point, 2 characters at 76, options, rectangle, dx.
    const std::string advances("\x08\0\0\0\x08\0\0\0", 8);
    records.push_back(emfRecord(emr::extTextOutW, {0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 76, 0, 0, 0, 0, 0, 80}, text + advances));
    // 720 pixels on 254 mm: a font height in pixels is its size in points.
    return emfPicture(records, 1000, 1000, 720, 720, 254, 254);
}

TEST(EmfTools, EquationPicturesTellTheirTextSizeAndSource) {
    const struct {
        int32_t points;
        bool mathType;
        const char* face;
        char16_t first;
        double size;
        uint8_t source;
    } cases[] = {{8, true, "Times New Roman", u'x', -1.0, 1},
                 {10, true, "Times New Roman", u'x', 10.0, 1},
                 {14, false, "Times New Roman", u'x', 14.0, 2},
                 // A stretched bracket of a math font says nothing about the text size.
                 {14, true, "Symbol", u'(', -1.0, 1}};
    TvxEmfReader reader;
    for (const auto& c : cases) {
        const auto bits = equationPicture(c.points, c.mathType, c.face, c.first);
        auto pic = TvxEmfReader::pictureFromEmfBytes(std::string(bits.begin(), bits.end()));
        ASSERT_NE(pic, nullptr);
        TemfEquationInfo info;
        reader.analyseEquation(*pic, info);
        EXPECT_NEAR(info.textSize, c.size, 1e-9) << c.points << c.face;
        EXPECT_EQ(info.source, c.source) << c.points;
        EXPECT_EQ(info.second, -1.0);
    }
}

TEST(EmfTools, PicturesCompareByTheirHeadersAndOleGivesNothing) {
    const auto a = emfPicture({clipRect});
    const auto b = emfPicture({clipReset});
    auto pa = TvxEmfReader::pictureFromEmfBytes(std::string(a.begin(), a.end()));
    auto pa2 = TvxEmfReader::pictureFromEmfBytes(std::string(a.begin(), a.end()));
    auto pb = TvxEmfReader::pictureFromEmfBytes(std::string(b.begin(), b.end()));
    ASSERT_TRUE(pa && pa2 && pb);
    EXPECT_TRUE(TvxEmfReader::samePicture(*pa, *pa2));
    EXPECT_FALSE(TvxEmfReader::samePicture(*pa, *pb));
    TvxEmfReader reader;
    EXPECT_EQ(reader.fromOleWmf(nullptr), nullptr);
    EXPECT_EQ(reader.fromOleData(nullptr), nullptr);
}

}  // namespace
}  // namespace trevix
