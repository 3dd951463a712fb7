// The icon and texture library lists' rules: what "hidden.txt" leaves out and the order of the
// rest, the corner colour switched twice, and exports as PNG with alpha or as BMP.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "trevix/canvas/vxDib32data.h"
#include "trevix/convert/vxPixWriter.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/views/controls/vxBitmapLibLists.h"

namespace trevix {
namespace {

namespace fs = std::filesystem;

// Library bitmaps of a plain folder.
class TfolderBmp : public Tdib32File {
public:
    TfolderBmp(TObject* owner, std::string folder) : Tdib32File(owner), folder_(std::move(folder)) {}
    std::string filePath() const override { return folder_ + name; }

private:
    std::string folder_;
};

class TfolderBmps : public Tdib32Files {
public:
    explicit TfolderBmps(std::string folder) : folder_(std::move(folder)) {}
    Tdib32File* createItem(const std::string& fileName) override {
        auto* b = new TfolderBmp(this, folder_);
        b->name = fileName;
        addObject(fileName, b);
        return b;
    }

private:
    std::string folder_;
};

class BitmapLibLists : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("bmplib_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        folder = dir.string() + "/";
    }
    void TearDown() override { fs::remove_all(dir); }
    // A 3 x 3 bitmap of one colour with another in its middle, as the libraries keep them (32 bits).
    void writeBmp(const std::string& name, Tcolor32 around, Tcolor32 middle) {
        std::vector<Tcolor32> px(9, around);
        px[4] = middle;
        TMemoryStream s;
        ASSERT_TRUE(TvxPixWriter::writePixels(px.data(), 3, 3, 2, s));
        std::ofstream(folder + name, std::ios::binary).write(reinterpret_cast<const char*>(s.memory()), s.size());
    }
    std::string bytesOf(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path dir;
    std::string folder;
};

TEST_F(BitmapLibLists, HiddenNamesAreLeftOutAndTheRestGoOldestFirst) {
    for (const char* n : {"a.bmp", "b.bmp", "c.bmp", "d.bmp"}) writeBmp(n, 0xFF112233, 0xFF445566);
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(folder + "a.bmp", now - std::chrono::hours(1));
    fs::last_write_time(folder + "d.bmp", now - std::chrono::hours(2));
    std::ofstream(folder + "hidden.txt") << "B\r\nc\n";
    TfolderBmps cache(folder);
    cache.loadFolder(folder);
    std::vector<std::string> shown;
    for (const TbitmapLibRow& r : bitmapLibRows(cache, folder + "hidden.txt")) shown.push_back(r.bitmap->baseName());
    EXPECT_EQ(shown, (std::vector<std::string>{"d", "a"}));
    // Without the file nothing is hidden.
    EXPECT_EQ(bitmapLibRows(cache, folder + "missing.txt").size(), 4u);
    EXPECT_TRUE(isHiddenName(hiddenNamesFromText("One\nTWO"), "two"));
    EXPECT_FALSE(isHiddenName(hiddenNamesFromText("One\nTWO"), "tw"));
}

// Twice switched, the corner colour is opaque again and every other pixel stayed opaque; an icon
// with partly transparent pixels is left alone.
TEST_F(BitmapLibLists, TheCornerColourSwitchesBackAndForth) {
    writeBmp("k.bmp", 0xFFFF0000, 0xFF0000FF);
    writeBmp("s.bmp", 0xFFFF0000, 0x800000FF);
    TfolderBmps cache(folder);
    cache.loadFolder(folder);
    Tdib32File& icon = *cache.item(cache.indexOf("k.bmp"));
    ASSERT_TRUE(toggleCornerTransparency(icon));
    EXPECT_EQ(icon.pixels[0], 0x00FF0000u);
    EXPECT_EQ(icon.pixels[4], 0xFF0000FFu);
    {
        TfolderBmp again(nullptr, folder);
        again.name = "k.bmp";
        ASSERT_TRUE(again.hasPixels());
        EXPECT_EQ(again.pixels[0] >> 24, 0u);  // saved
    }
    ASSERT_TRUE(toggleCornerTransparency(icon));
    for (Tcolor32 c : icon.pixels) EXPECT_EQ(c >> 24, 0xFFu);

    Tdib32File& semi = *cache.item(cache.indexOf("s.bmp"));
    const std::string before = bytesOf(folder + "s.bmp");
    EXPECT_FALSE(toggleCornerTransparency(semi));
    EXPECT_EQ(bytesOf(folder + "s.bmp"), before);
}

TEST_F(BitmapLibLists, ExportsKeepTheAlphaInPngAndWriteBmpAsBmp) {
    const struct {
        const char* name;
        bool transparent;
        int32_t format;
    } formats[] = {{"x.png", true, 6}, {"x.PNG", false, 4}, {"x.bmp", true, 3}, {"x.jpeg", false, 7},
                   {"x.gif", false, 8}, {"x.txt", false, 0}};
    for (const auto& f : formats) EXPECT_EQ(bitmapExportFormat(f.name, f.transparent), f.format) << f.name;

    writeBmp("t.bmp", 0x00FF0000, 0xFF0000FF);
    TfolderBmps cache(folder);
    cache.loadFolder(folder);
    Tdib32File& icon = *cache.item(0);
    TvxPixWriter writer;
    EXPECT_FALSE(exportLibBitmap(icon, folder + "none.png"));  // no system object, no writer
    ASSERT_TRUE(exportLibBitmap(icon, folder + "out.png", &writer));
    const std::string png = bytesOf(folder + "out.png");
    ASSERT_GT(png.size(), 26u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(int(png[25]), 6);  // colour type: RGB with alpha
    ASSERT_TRUE(exportLibBitmap(icon, folder + "out.bmp", &writer));
    EXPECT_EQ(bytesOf(folder + "out.bmp").substr(0, 2), "BM");
    EXPECT_FALSE(exportLibBitmap(icon, folder + "out.txt", &writer));
    EXPECT_FALSE(fs::exists(folder + "out.txt"));
}

}  // namespace
}  // namespace trevix
