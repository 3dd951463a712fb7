// The image formats of the SVG subsystem (compressed SVG, PNG, JPEG) and the SVG picture object.
#include <gtest/gtest.h>

#include <cstdio>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <filesystem>

#include "svgTestSupport.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxZStreams.h"
#include "trevix/svg/vxSvgFormats.h"
#include "trevix/svggraphic/vxSvgGraphic.h"

namespace trevix::testing {

namespace {

std::unique_ptr<TMemoryStream> streamOf(const std::string& bytes) {
    auto s = std::make_unique<TMemoryStream>();
    s->write(bytes.data(), int64_t(bytes.size()));
    s->setPosition(0);
    return s;
}

std::string gzipped(const std::string& text) {
    TMemoryStream out;
    compressStreamBits(*streamOf(text), out, 6, 31);
    return std::string(reinterpret_cast<const char*>(out.memory()), size_t(out.size()));
}

// A 2 x 1 palette picture: index 0 red, index 1 green made fully transparent by tRNS.
std::string palettePng() {
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &bytes, [](png_structp p, png_bytep data, png_size_t n) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), n);
        },
        nullptr);
    png_set_IHDR(png, info, 2, 1, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[2] = {{255, 0, 0}, {0, 255, 0}};
    png_set_PLTE(png, info, palette, 2);
    png_byte alpha[2] = {255, 0};
    png_set_tRNS(png, info, alpha, 2, nullptr);
    png_write_info(png, info);
    png_byte row[2] = {0, 1};
    png_write_row(png, row);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

std::string grayJpeg() {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = 8;
    c.image_height = 8;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(24, 128);
    while (c.next_scanline < 8) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    std::string bytes(reinterpret_cast<char*>(mem), size);
    jpeg_destroy_compress(&c);
    std::free(mem);
    return bytes;
}

}  // namespace

TEST(SvgFormats, CompressedSvgIsInflatedWithinItsLimit) {
    TImageFormat_svgz svgz;
    auto nine = streamOf(std::string("\x1F\x8B\x08\0\0\0\0\0\0", 9));
    EXPECT_FALSE(svgz.IsValidImageStream(*nine));

    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>"
                            "<rect width='40' height='20' fill='#08f'/></svg>";
    auto packed = streamOf(gzipped(svg));
    ASSERT_TRUE(svgz.IsValidImageStream(*packed));
    EXPECT_EQ(packed->position(), 0);
    TImage32 image;
    ASSERT_TRUE(svgz.LoadFromStream(*packed, image));
    EXPECT_EQ(image.width(), 40);
    EXPECT_EQ(image.pixel(20, 10), 0xFF0088FFu);

    auto html = streamOf(gzipped("<html><body>no picture</body></html>"));
    EXPECT_FALSE(svgz.LoadFromStream(*html, image));

    // A document that would inflate beyond the limit is refused, however valid it would be.
    std::string bomb;
    {
        z_stream z{};
        deflateInit2(&z, 9, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
        std::string head = "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'";
        std::vector<unsigned char> out(1 << 16);
        std::string spaces(1 << 20, ' ');
        auto feed = [&](const std::string& part, int flush) {
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(part.data()));
            z.avail_in = uInt(part.size());
            do {
                z.next_out = out.data();
                z.avail_out = uInt(out.size());
                deflate(&z, flush);
                bomb.append(reinterpret_cast<char*>(out.data()), out.size() - z.avail_out);
            } while (z.avail_out == 0);
        };
        feed(head, Z_NO_FLUSH);
        for (int i = 0; i < 100; ++i) feed(spaces, Z_NO_FLUSH);
        feed("/>", Z_FINISH);
        deflateEnd(&z);
    }
    auto big = streamOf(bomb);
    EXPECT_FALSE(svgz.LoadFromStream(*big, image));

    std::unique_ptr<TStream> stream = streamOf(gzipped("plain text, not svg"));
    TStream* before = stream.get();
    EXPECT_FALSE(gunzipStreamInPlace(stream));
    EXPECT_EQ(stream.get(), before);
    stream = streamOf(gzipped(svg));
    ASSERT_TRUE(gunzipStreamInPlace(stream));
    EXPECT_EQ(stream->size(), int64_t(svg.size()));
}

TEST(SvgFormats, PngKeepsItsTransparencyAndJpegItsColours) {
    registerSvgImageFormats();
    auto png = streamOf(palettePng());
    EXPECT_EQ(GetImageFormatForStream(*png), GetImageFormatClass("PNG"));
    TImage32 image;
    ASSERT_TRUE(LoadImageFromStream(*png, image));
    EXPECT_EQ(image.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image.pixel(1, 0) >> 24, 0u);

    auto jpeg = streamOf(grayJpeg());
    EXPECT_EQ(GetImageFormatForStream(*jpeg), GetImageFormatClass("jpeg"));
    ASSERT_TRUE(LoadImageFromStream(*jpeg, image));
    EXPECT_EQ(image.width(), 8);
    EXPECT_TRUE(colourNear(image.pixel(4, 4), 0xFF808080, 3));

    auto broken = streamOf(palettePng().substr(0, 40));
    EXPECT_FALSE(LoadImageFromStream(*broken, image));
    TMemoryStream saved;
    EXPECT_FALSE(GetImageFormatClass("png")->SaveToStream(saved, image));
    EXPECT_EQ(saved.size(), 0);
}

TEST(SvgGraphic, CarriesTheBytesOfItsDocument) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "trevixSvgGraphic.svg";
    std::filesystem::remove(file);
    TvxSvgGraphic graphic;
    EXPECT_TRUE(graphic.empty());
    EXPECT_EQ(graphic.mimeType(), "image/svg+xml");
    EXPECT_FALSE(graphic.saveToFile(file.string()));
    EXPECT_FALSE(std::filesystem::exists(file));

    auto svg = streamOf("<svg/>");
    svg->setPosition(3);
    graphic.loadFromMimeStream(*svg, "IMAGE/SVG+XML");
    EXPECT_EQ(graphic.bytes(), "<svg/>");  // from the stream's start
    EXPECT_THROW(graphic.loadFromMimeStream(*svg, "image/png"), TvxException);
    ASSERT_TRUE(graphic.saveToFile(file.string()));
    EXPECT_EQ(std::filesystem::file_size(file), 6u);
    std::filesystem::remove(file);
}

}  // namespace trevix::testing
