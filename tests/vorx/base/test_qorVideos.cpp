#include <gtest/gtest.h>

#include <sys/stat.h>

#include "imageTestSupport.h"
#include "vorx/base/qorFilesUtils.h"
#include "vorx/base/qorImageFormats.h"
#include "vorx/base/qorUriUtils.h"
#include "vorx/base/qorVideos.h"
#include "expectRaises.h"

using namespace vorx;
using namespace imagetest;

namespace {

using Videos = ImageTest;

TEST_F(Videos, FrameIndexAt) {
    struct Case {
        double time;
        bool loop, backForth;
        int32_t expected;
    } cases[] = {
        {0.5, true, false, 2},   {0.5, true, true, 7},   {0.5, false, false, 9}, {0.5, false, true, 7},
        {2.0, true, false, 0},   {2.0, true, true, 9},   {2.0, false, true, 0},  {2.0, false, false, 9},
        {-0.5, true, false, 7},  {-0.5, false, false, 0}, {0.2, false, false, 5}, {0.2, false, true, 5},
        {1e300, true, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TVideo::frameIndexAt(10, c.loop, c.backForth, 25, c.time), c.expected)
            << c.time << " " << c.loop << " " << c.backForth;
    EXPECT_EQ(TVideo::frameIndexAt(0, true, false, 25, 1), 0);
}

class VideoFiles : public ImageTest {
protected:
    // A BMP of w x 1 pixels named name in the test folder.
    std::string bmp(const std::string& name, int32_t w, uint8_t value) {
        TRGBImage image(w, 1);
        image.clear({{value, value, value, 255}});
        TMemoryStream s;
        saveBmp(image, s);
        s.saveToFile(folder + name);
        return folder + name;
    }
};

TEST_F(VideoFiles, ImageSequences) {
    for (int i = 1; i <= 3; ++i) bmp("frame" + std::to_string(i) + ".bmp", 2, uint8_t(i));
    TVideo video;
    video.load(folder + "frame@counter(1).bmp", 4, 0);
    ASSERT_EQ(video.frameCount(), 3);
    EXPECT_EQ(video.width(), 4) << "frames are resized as asked";
    EXPECT_EQ(video.frame(2)->rawPixels()[0], 3);
    EXPECT_FLOAT_EQ(video.duration(), 3 / 25.0f);
    EXPECT_TRUE(uriExists(folder + "frame1.bmp")) << "a sequence of the user's files is only read";

    bmp("late5.bmp", 1, 0);
    TVideo late;
    expectRaises<Exception>([&] { late.load(folder + "late@counter(1).bmp"); },
                            "Video: ELoad: " + folder + "late0.bmp, " + folder + "late1.bmp");
    TVideo single;
    single.load(bmp("one.bmp", 1, 9));
    EXPECT_EQ(single.frameCount(), 1);
    EXPECT_EQ(single.alphaKind(5), TAutoAlphaChannel::acNone);
}

TEST_F(VideoFiles, CachesShareAndFreeOnce) {
    const std::string url = bmp("shared.bmp", 2, 7);
    TTexturesVideosCache cache;
    int emptied = 0;
    cache.onEmpty = [&] { ++emptied; };
    TAutoAlphaChannel alpha;
    TVideo* first = cache.acquireVideo(url, alpha);
    TVideo* second = cache.acquireVideo(url, alpha);
    EXPECT_EQ(first, second);
    EXPECT_EQ(cache.videoReferences(first), 2);
    cache.releaseVideo(first);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(emptied, 0);
    cache.releaseVideo(second);
    EXPECT_EQ(emptied, 1);
    EXPECT_TRUE(cache.isEmpty());
    TVideo stranger;
    TVideo* strangerPtr = &stranger;
    EXPECT_THROW(cache.releaseVideo(strangerPtr), EInternalError);
    EXPECT_EQ(strangerPtr, &stranger) << "the variable stays when the cache does not hold it";

    TCompositeImage* composite = nullptr;
    TBaseImage* image = cache.acquireTextureImage(url, composite, alpha);
    TBaseImage* again = cache.acquireTextureImage(url, composite, alpha);
    EXPECT_EQ(image, again);
    EXPECT_EQ(composite, nullptr);
    EXPECT_EQ(cache.textureReferences(image), 2);
    EXPECT_FALSE(cache.isEmpty());
    cache.releaseTextureImage(image, composite);
    cache.releaseTextureImage(again, composite);
    EXPECT_EQ(emptied, 2);
    EXPECT_THROW(cache.acquireTextureImage(folder + "missing.bmp", composite, alpha), std::exception);
    EXPECT_TRUE(cache.isEmpty()) << "a failed load adds no entry";
}

TEST_F(VideoFiles, ATinyClipLoadsThroughFfmpeg) {
    const std::string ffmpeg = findExecutable("ffmpeg");
    if (ffmpeg.empty()) GTEST_SKIP() << "ffmpeg missing";
    // A clip of 5 frames of a test pattern, made by ffmpeg itself; its name holds a blank and a
    // quote, which reach the converter as they are.
    const std::string clip = folder + "tiny clip's.avi";
    ASSERT_EQ(runProgramAndWait(ffmpeg, {"-f", "lavfi", "-i", "testsrc=size=32x24:rate=25", "-frames:v", "5", "-y", clip}), 0);
    const char* oldTmp = std::getenv("TMPDIR");
    const std::string saved = oldTmp ? oldTmp : "";
    const std::string tmp = folder + "tmp";
    ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
    setenv("TMPDIR", tmp.c_str(), 1);
    TVideo video;
    video.load(fileNameToUri(clip));
    if (oldTmp) setenv("TMPDIR", saved.c_str(), 1);
    else unsetenv("TMPDIR");
    EXPECT_EQ(video.frameCount(), 5);
    EXPECT_EQ(video.width(), 32);
    EXPECT_EQ(video.height(), 24);
    int left = 0;
    findFiles(tmp, "*", true, [&](const TFileInfo& info, bool&) { left += info.name != "." && info.name != ".."; });
    EXPECT_EQ(left, 0) << "the frame files and their folder are gone";
}

TEST_F(Videos, TextureFontData) {
    auto glyphs = std::make_unique<TTextureFontData::TGlyphDictionary>();
    const auto glyph = [](int32_t x, int32_t y, int32_t advance, int32_t h) {
        auto* g = new TTextureFontData::TGlyph;
        g->x = x, g->y = y, g->advanceX = advance, g->height = h, g->width = advance;
        return g;
    };
    (*glyphs)['W'] = glyph(0, 0, 10, 12);
    (*glyphs)['y'] = glyph(0, 4, 6, 12);
    (*glyphs)['a'] = glyph(0, 0, 6, 8);
    (*glyphs)[0x20AC] = glyph(0, 1, 9, 13);  // the euro sign
    auto image = std::make_unique<TGrayscaleImage>(4, 4);
    TTextureFontData font(std::move(glyphs), true, 20, std::move(image));
    EXPECT_EQ(font.textWidth(""), 0);
    EXPECT_EQ(font.textWidth("Way"), 22);
    EXPECT_EQ(font.textWidth("\xE2\x82\xAC\xE2\x82\xAC"), 18) << "codes above 255 come from the dictionary";
    EXPECT_EQ(font.textWidth("Wq"), 10) << "a code without glyph adds nothing";
    EXPECT_EQ(font.textWidth(std::string("W\0W", 3)), 10) << "the text ends at a zero";
    EXPECT_EQ(font.textHeight("Wy"), 16);
    EXPECT_EQ(font.textHeightBase("Wy"), 12);
    EXPECT_EQ(font.rowHeight(), 16);
    EXPECT_EQ(font.rowHeightBase(), 12);
    EXPECT_EQ(font.descend(), 12 - 8);
    EXPECT_EQ(font.glyphFor(0x20AC)->advanceX, 9);
    EXPECT_EQ(font.glyphFor('b'), nullptr);
}

TEST_F(Videos, Utf8DecodingAndEventTimes) {
    struct Case {
        const char* text;
        int32_t code, length;
    } cases[] = {
        {"A", 'A', 1},
        {"\xC3\xA9", 0xE9, 2},
        {"\xE2\x82\xAC", 0x20AC, 3},
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"\xC0\x80", 0, 2},          // over-long
        {"\xE2\x28\xA1", 0xE2, 1},   // a broken sequence gives its lead byte
        {"\xF8\x80", 0xF8, 1},
        {"\xE2", 0xE2, 1},           // the text ends inside the sequence
        {"", 0, 1},
    };
    for (const Case& c : cases) {
        int32_t length = -1;
        EXPECT_EQ(utf8DecodeChar(c.text, length), c.code) << c.text;
        EXPECT_EQ(length, c.length) << c.text;
    }
    int32_t length = -1;
    EXPECT_EQ(utf8DecodeChar(nullptr, length), 0);
    EXPECT_EQ(length, 0);
    EXPECT_TRUE((TEventTime{1.5, 0} > TEventTime{1.0, 9}));
    EXPECT_TRUE((TEventTime{1.0, 2} > TEventTime{1.0, 1}));
    EXPECT_FALSE((TEventTime{1.0, 1} > TEventTime{1.0, 1}));
}

}  // namespace
