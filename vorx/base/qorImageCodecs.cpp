// The engine's own image readers and writers: BMP, PPM, IPLab, RGBE and PCX.
//
// Every reader checks the sizes of its header against what the stream still holds before it
// allocates, so that a damaged or hostile file cannot ask for more memory than it could fill.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "vorx/base/qorClassUtils.h"
#include "vorx/base/qorImageFormats.h"
#include "vorx/base/qorLog.h"
#include "vorx/base/qorStringUtils.h"

namespace vorx {

namespace {

uint16_t codecLe16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t codecLe32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
void codecPut16(std::string& out, uint16_t v) {
    out += char(v & 0xFF);
    out += char(v >> 8);
}
void codecPut32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
}

int64_t codecBytesLeft(TStream& stream) { return std::max<int64_t>(stream.size() - stream.position(), 0); }

bool allowedClass(const TImageClass& cls, const TImageClasses& allowed) { return inImageClasses(cls, allowed); }

}  // namespace

// ---- BMP ------------------------------------------------------------------------------------------

namespace {

std::unique_ptr<TBaseImage> loadBmpCore(TStream& stream, const TImageClasses& allowed) {
    uint8_t header[54];
    stream.readBuffer(header, 54);
    check(header[0] == 'B' && header[1] == 'M', "Bmp: sig wrong");
    const uint32_t offset = codecLe32(header + 10);
    const uint32_t headerSize = codecLe32(header + 14);
    if (headerSize != 40) writelnWarningFormat("BMP", "Bmp: HeaderSize %d <> %d", {int32_t(headerSize), 40});
    const int32_t width = int32_t(codecLe32(header + 18));
    const int32_t rawHeight = int32_t(codecLe32(header + 22));
    const uint16_t bits = codecLe16(header + 28);
    const uint32_t compression = codecLe32(header + 30);
    const uint32_t colorsUsed = codecLe32(header + 46);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        throw EInvalidBMP("Bmp: biBitCount wrong");
    if (compression != 0) throw EInvalidBMP("Bmp: Compression unsupported");
    const bool bottomUp = rawHeight >= 0;
    const int64_t height = std::abs(int64_t(rawHeight));
    check(width >= 0, format("Bmp: width %d invalid", {width}));

    // The palette follows the info header, which need not be 40 bytes long.
    std::vector<uint8_t> palette;
    if (bits <= 8) {
        uint32_t entries = 1u << bits;
        if (colorsUsed != 0) entries = std::min<uint32_t>(colorsUsed, 256);
        if (headerSize > 40) stream.setPosition(14 + int64_t(headerSize));
        palette.resize(size_t(entries) * 4);
        stream.readBuffer(palette.data(), int64_t(palette.size()));
    }
    stream.setPosition(offset);

    const int64_t rowLength = bits == 1 ? (int64_t(width) + 7) / 8
                              : bits == 4 ? (int64_t(width) + 1) / 2
                                          : int64_t(width) * (bits / 8);
    const int64_t rowStride = (rowLength + 3) / 4 * 4;
    check(int64_t(width) * height <= maxImagePixels, format("Bmp: size %d x %d invalid", {width, int64_t(height)}));
    if (width > 0 && height > 0 && (height - 1) * rowStride + rowLength > codecBytesLeft(stream))
        throw EReadError("Stream read error");

    std::unique_ptr<TqorImage> image;
    if (bits == 32 && (allowedClass(TRGBAlphaImage::classInfo(), allowed) || allowedClass(TRGBImage::classInfo(), allowed)))
        image = std::make_unique<TRGBAlphaImage>();
    else if (bits != 32 && (allowedClass(TRGBImage::classInfo(), allowed) || allowedClass(TRGBAlphaImage::classInfo(), allowed)))
        image = std::make_unique<TRGBImage>();
    else
        throw EUnableToLoadImage(format("%s: ELoad", {imageClassesText(allowed)}));
    image->setSize(width, int32_t(height), 1);

    const auto paletteColor = [&](uint32_t index, uint8_t* out) {
        // An index past the palette reads as black rather than outside it.
        if (size_t(index) * 4 + 3 < palette.size()) {
            out[0] = palette[index * 4 + 2];
            out[1] = palette[index * 4 + 1];
            out[2] = palette[index * 4];
        } else {
            out[0] = out[1] = out[2] = 0;
        }
    };
    const int32_t ps = image->pixelSize();
    // A picture without pixels has no rows worth walking (a height of 2^31 would walk them all),
    // and no row buffer as wide as its width says.
    const int64_t rowsToRead = image->isEmpty() ? 0 : height;
    std::vector<uint8_t> row(static_cast<size_t>(rowsToRead ? rowStride : 0));
    for (int64_t i = 0; i < rowsToRead; ++i) {
        const int64_t got = stream.read(row.data(), rowStride);
        if (got < rowLength) throw EReadError("Stream read error");
        uint8_t* out = image->rowPtr(int32_t(bottomUp ? i : height - 1 - i));
        for (int32_t x = 0; x < width; ++x, out += ps) switch (bits) {
                case 1: paletteColor((row[size_t(x / 8)] >> (7 - x % 8)) & 1, out); break;
                case 4: paletteColor(x % 2 ? row[size_t(x / 2)] & 0xF : row[size_t(x / 2)] >> 4, out); break;
                case 8: paletteColor(row[size_t(x)], out); break;
                case 16: {
                    const uint16_t v = codecLe16(&row[size_t(x) * 2]);
                    out[0] = uint8_t(((v >> 10) & 31) * 255 / 31);
                    out[1] = uint8_t(((v >> 5) & 31) * 255 / 31);
                    out[2] = uint8_t((v & 31) * 255 / 31);
                    break;
                }
                case 24: {
                    const uint8_t* p = &row[size_t(x) * 3];
                    out[0] = p[2], out[1] = p[1], out[2] = p[0];
                    break;
                }
                default: {
                    const uint8_t* p = &row[size_t(x) * 4];
                    out[0] = p[2], out[1] = p[1], out[2] = p[0], out[3] = p[3];
                    break;
                }
            }
    }
    if (auto* rgba = dynamic_cast<TRGBAlphaImage*>(image.get()); rgba && !allowedClass(TRGBAlphaImage::classInfo(), allowed))
        return rgba->toRGB();
    if (auto* rgb = dynamic_cast<TRGBImage*>(image.get()); rgb && !allowedClass(TRGBImage::classInfo(), allowed))
        return rgb->toRGBAlpha();
    return image;
}

}  // namespace

std::unique_ptr<TBaseImage> loadBmp(TStream& stream, const TImageClasses& allowed) {
    try {
        return loadBmpCore(stream, allowed);
    } catch (const EReadError& e) {
        throw EInvalidBMP("ERead: " + e.message());
    } catch (const ECheckFailed& e) {
        throw EInvalidBMP("Bitmap invalid: " + e.message());
    }
}

void saveBmp(const TBaseImage& image, TStream& stream) {
    const auto* rgb = dynamic_cast<const TRGBImage*>(&image);
    if (!rgb) throw EImageSaveError(format("%s: ESave to bmp", {image.className()}));
    const int32_t width = rgb->width(), height = rgb->height();
    const uint32_t rowLength = uint32_t((int64_t(width) * 3 + 3) / 4 * 4);
    std::string out;
    out.reserve(54 + (rgb->isEmpty() ? 0 : size_t(rowLength) * size_t(height)));
    out += "BM";
    codecPut32(out, uint32_t(int64_t(height) * rowLength + 54));
    codecPut16(out, 0);
    codecPut16(out, 0);
    codecPut32(out, 54);
    codecPut32(out, 40);
    codecPut32(out, uint32_t(width));
    codecPut32(out, uint32_t(height));
    codecPut16(out, 1);
    codecPut16(out, 24);
    codecPut32(out, 0);
    codecPut32(out, 0);
    codecPut32(out, 3779);
    codecPut32(out, 3779);
    codecPut32(out, 0);
    codecPut32(out, 0);
    // Without pixels there are no rows to write, however high the image says it is.
    for (int32_t y = 0; y < (rgb->isEmpty() ? 0 : height); ++y) {
        const uint8_t* p = rgb->rowPtr(y);
        const size_t start = out.size();
        for (int32_t x = 0; x < width; ++x, p += 3) {
            out += char(p[2]);
            out += char(p[1]);
            out += char(p[0]);
        }
        out.resize(start + rowLength, '\0');
    }
    stream.writeBuffer(out.data(), int64_t(out.size()));
}

// ---- PPM ------------------------------------------------------------------------------------------

namespace {

bool ppmIsWhite(uint8_t c) { return c == 9 || c == 10 || c == 13 || c == 32; }

// Reads the stream in blocks; the PPM tokens and samples come through it.
class TPpmInput {
public:
    explicit TPpmInput(TStream& stream) : stream_(stream) {}
    // -1 at the end.
    int next() {
        if (pos_ == len_) {
            len_ = size_t(std::max<int64_t>(stream_.read(buffer_, sizeof buffer_), 0));
            pos_ = 0;
            if (len_ == 0) return -1;
        }
        return buffer_[pos_++];
    }
    void readBuffer(uint8_t* out, size_t count) {
        const size_t fromBuffer = std::min(count, len_ - pos_);
        std::memcpy(out, buffer_ + pos_, fromBuffer);
        pos_ += fromBuffer;
        if (fromBuffer < count) stream_.readBuffer(out + fromBuffer, int64_t(count - fromBuffer));
    }
    int64_t bytesLeft() { return codecBytesLeft(stream_) + int64_t(len_ - pos_); }

    std::string token() {
        int c = next();
        for (;;) {
            while (c >= 0 && ppmIsWhite(uint8_t(c))) c = next();
            if (c != '#') break;
            while (c >= 0 && c != 10 && c != 13) c = next();
        }
        std::string t;
        while (c >= 0 && !ppmIsWhite(uint8_t(c))) {
            t += char(c);
            c = next();
        }
        return t;
    }
    int64_t number() { return strToInt64(token()); }

private:
    TStream& stream_;
    uint8_t buffer_[65536];
    size_t pos_ = 0;
    size_t len_ = 0;
};

std::unique_ptr<TBaseImage> loadPpmCore(TStream& stream) {
    auto in = std::make_unique<TPpmInput>(stream);
    const int c0 = in->next(), c1 = in->next();
    if (c0 != 'P' || (c1 != '3' && c1 != '6')) {
        const std::string a(1, char(std::max(c0, 0))), b(1, char(std::max(c1, 0)));
        check(false, format("PPM: sig wrong: %s%s (#%d #%d)", {a, b, std::max(c0, 0), std::max(c1, 0)}));
    }
    const int ws = in->next();
    check(ws >= 0 && ppmIsWhite(uint8_t(ws)), "PPM: sig whitespace missing");
    const int64_t width = in->number(), height = in->number(), maxValue = in->number();
    // Each size on its own first: their product could pass 64 bits.
    check(width >= 0 && height >= 0 && width <= INT32_MAX && height <= INT32_MAX &&
              width * height <= maxImagePixels,
          format("PPM: size %d x %d invalid", {width, height}));
    // A maximum of 0 would divide by zero; one above 65535 cannot be stored in two bytes.
    check(maxValue > 0 && maxValue <= 65535, format("PPM: maximum %d invalid", {maxValue}));
    const bool binary = c1 == '6';
    const int64_t samples = width * height * 3;
    const int64_t minBytes = binary ? samples * (maxValue < 256 ? 1 : 2) : samples * 2 - 1;
    if (samples > 0 && minBytes > in->bytesLeft()) throw EReadError("Stream read error");

    auto image = std::make_unique<TRGBImage>(int32_t(width), int32_t(height));
    const size_t rowBytes = size_t(width) * 3;
    // A picture without pixels has no rows worth walking (a height of 2^31 would walk them all).
    if (image->isEmpty()) return image;
    std::vector<uint8_t> raw(binary && maxValue >= 256 ? rowBytes * 2 : 0);
    for (int64_t y = 0; y < height; ++y) {
        uint8_t* out = image->rowPtr(int32_t(height - 1 - y));
        if (binary && maxValue < 256) {
            in->readBuffer(out, rowBytes);
            if (maxValue != 255)
                for (size_t i = 0; i < rowBytes; ++i) out[i] = uint8_t(std::min<int64_t>(out[i] * 255 / maxValue, 255));
        } else if (binary) {
            in->readBuffer(raw.data(), raw.size());
            for (size_t i = 0; i < rowBytes; ++i)
                out[i] = uint8_t(std::min<int64_t>((raw[2 * i] * 256 + raw[2 * i + 1]) * 255 / maxValue, 255));
        } else {
            // A sample outside 0 .. maxValue is taken at its nearer end before it is scaled: a huge one
            // would overflow the product.
            for (size_t i = 0; i < rowBytes; ++i)
                out[i] = uint8_t(std::clamp<int64_t>(in->number(), 0, maxValue) * 255 / maxValue);
        }
    }
    return image;
}

}  // namespace

std::unique_ptr<TBaseImage> loadPpm(TStream& stream, const TImageClasses&) {
    try {
        return loadPpmCore(stream);
    } catch (const EReadError& e) {
        throw EInvalidPPM("ERead: " + e.message());
    } catch (const ECheckFailed& e) {
        throw EInvalidPPM("PPM-file invalid: " + e.message());
    } catch (const EConvertError& e) {
        throw EInvalidPPM("EConvert: " + e.message());
    }
}

void savePpm(const TBaseImage& image, TStream& stream, bool binary) {
    const auto* rgb = dynamic_cast<const TRGBImage*>(&image);
    if (!rgb) throw EImageSaveError(format("%s: ESave to PPM", {image.className()}));
    std::string out = binary ? "P6" : "P3";
    out += format("\n%d %d\n%d\n", {rgb->width(), rgb->height(), 255});
    for (int32_t y = rgb->isEmpty() ? -1 : rgb->height() - 1; y >= 0; --y) {
        const uint8_t* p = rgb->rowPtr(y);
        if (binary) {
            out.append(reinterpret_cast<const char*>(p), size_t(rgb->width()) * 3);
            continue;
        }
        for (int32_t x = 0; x < rgb->width(); ++x, p += 3) {
            out += std::to_string(p[0]) + ' ' + std::to_string(p[1]) + ' ' + std::to_string(p[2]) + ' ';
            if ((x + 1) % 5 == 0) out += '\n';
        }
    }
    stream.writeBuffer(out.data(), int64_t(out.size()));
}

// ---- IPLab ----------------------------------------------------------------------------------------

std::unique_ptr<TBaseImage> loadIPLab(TStream& stream, const TImageClasses&) {
    uint8_t header[15];
    stream.readBuffer(header, 15);
    check(header[4] == 0, "IPLab: format 0 needed");
    check(codecLe16(header + 5) == 6, "IPLab: type unsupported");
    const int32_t width = int32_t(codecLe32(header + 7));
    const int32_t height = int32_t(codecLe32(header + 11));
    stream.seek(2105, TSeekOrigin::soCurrent);
    check(width >= 0 && height >= 0 && int64_t(width) * height <= maxImagePixels,
          format("IPLab: size %d x %d invalid", {width, height}));
    if (int64_t(width) * height * 2 > codecBytesLeft(stream)) throw EReadError("Stream read error");
    auto image = std::make_unique<TRGBImage>(width, height);
    // A picture without pixels has no rows worth walking (a height of 2^31 would walk them all).
    if (image->isEmpty()) return image;
    std::vector<uint8_t> row(size_t(width) * 2);
    for (int32_t y = 0; y < height; ++y) {
        stream.readBuffer(row.data(), int64_t(row.size()));
        uint8_t* out = image->rowPtr(height - 1 - y);
        for (int32_t x = 0; x < width; ++x, out += 3) out[0] = out[1] = out[2] = row[size_t(x) * 2 + 1];
    }
    return image;
}

// ---- RGBE -----------------------------------------------------------------------------------------

TVector4Byte vector3ToRgbe(const TVector3Single& v) {
    const float m = std::max({v[0], v[1], v[2]});
    if (std::fabs(m) <= 0.0001f) return {{0, 0, 0, 0}};
    int e = 0;
    const double mantissa = std::frexp(double(m), &e);
    if (e < -128) return {{0, 0, 0, 0}};
    if (e > 127) return {{255, 255, 255, 255}};
    const float f = float(mantissa * 256 / m);
    const auto byteOf = [&](float c) { return uint8_t(std::clamp(std::nearbyint(double(f * c)), 0.0, 255.0)); };
    return {{byteOf(v[0]), byteOf(v[1]), byteOf(v[2]), uint8_t(e + 128)}};
}

TVector3Single rgbeToVector3(const TVector4Byte& rgbe) {
    if (rgbe[3] == 0) return {{0, 0, 0}};
    const float f = float(std::ldexp(1.0, int(rgbe[3]) - 128) / 256);
    return {{rgbe[0] * f, rgbe[1] * f, rgbe[2] * f}};
}

namespace {

// The bytes after the header, read once; running past them is a read error.
class TRgbeInput {
public:
    explicit TRgbeInput(TStream& stream) {
        const int64_t left = codecBytesLeft(stream);
        if (auto* memory = dynamic_cast<TMemoryStream*>(&stream)) {
            // A memory stream is read in place.
            data_ = memory->memory() + memory->position();
            stream.seek(left, TSeekOrigin::soCurrent);
        } else {
            copy_ = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(left));
            if (left) stream.readBuffer(copy_.get(), left);
            data_ = copy_.get();
        }
        size_ = size_t(left);
    }
    const uint8_t* take(size_t count) {
        if (count > size_ - pos_) throw EReadError("Stream read error");
        const uint8_t* p = data_ + pos_;
        pos_ += count;
        return p;
    }

private:
    std::unique_ptr<uint8_t[]> copy_;
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t pos_ = 0;
};

// One scanline of width pixels (red, green, blue, exponent) into line.
void readRgbeScanline(TRgbeInput& in, uint8_t* line, int32_t width) {
    if (width <= 0) return;
    const uint8_t* first = in.take(4);
    if (first[0] == 2 && first[1] == 2 && first[2] < 128) {
        for (int comp = 0; comp < 4; ++comp) {
            int32_t filled = 0;
            while (filled < width) {
                const uint8_t count = *in.take(1);
                if (count == 0) throw EInvalidRGBE("StartMarker0");
                // Runs are clipped to the scanline: a longer run must not write past it.
                if (count <= 128) {
                    const uint8_t* run = in.take(count);
                    const int32_t n = std::min<int32_t>(count, width - filled);
                    for (int32_t i = 0; i < n; ++i) line[size_t(filled + i) * 4 + size_t(comp)] = run[i];
                    filled += n;
                } else {
                    const uint8_t value = *in.take(1);
                    const int32_t n = std::min<int32_t>(count - 128, width - filled);
                    for (int32_t i = 0; i < n; ++i) line[size_t(filled + i) * 4 + size_t(comp)] = value;
                    filled += n;
                }
            }
        }
        return;
    }
    std::memcpy(line, first, 4);
    int32_t i = 1;
    int shift = 0;
    while (i < width) {
        uint8_t* p = line + size_t(i) * 4;
        std::memcpy(p, in.take(4), 4);
        if (p[0] == 1 && p[1] == 1 && p[2] == 1) {
            const uint64_t count = shift < 40 ? uint64_t(p[3]) << shift : UINT64_MAX;
            const int32_t n = int32_t(std::min<uint64_t>(count, uint64_t(width - i)));
            for (int32_t k = 0; k < n; ++k) std::memcpy(line + size_t(i + k) * 4, line + size_t(i - 1) * 4, 4);
            i += n;
            shift += 8;
        } else {
            ++i;
            shift = 0;
        }
    }
}

}  // namespace

std::unique_ptr<TBaseImage> loadRgbe(TStream& stream, const TImageClasses& allowed) {
    bool xyz = false;
    for (;;) {
        const std::string line = streamReadUpto_NotEOS(stream, TSetOfChars("\n"));
        if (line.empty()) break;
        if (line == "FORMAT=32-bit_rle_xyze") xyz = true;
    }
    check(!xyz, "xyzFormat unsupported");
    int32_t height = 0, width = 0;
    deFormat(streamReadUpto_NotEOS(stream, TSetOfChars("\n")), "-Y %d +X %d", {&height, &width});
    if (width < 0 || height < 0 || int64_t(width) * height > maxImagePixels)
        throw EInvalidRGBE(format("RGBE: size %d x %d invalid", {width, height}));
    if (width > 0 && int64_t(height) * 4 > codecBytesLeft(stream)) throw EReadError("Stream read error");

    std::unique_ptr<TqorImage> image;
    if (allowedClass(TRGBFloatImage::classInfo(), allowed))
        image = std::make_unique<TRGBFloatImage>(width, height);
    else if (allowedClass(TRGBImage::classInfo(), allowed))
        image = std::make_unique<TRGBImage>(width, height);
    else
        throw EUnableToLoadImage(format("%s: ELoad", {imageClassesText(allowed)}));
    const bool floats = image->pixelSize() == 12;
    // The factor of every exponent, as rgbeToVector3 computes it.
    float factors[256];
    for (int e = 0; e < 256; ++e) factors[e] = rgbeToVector3(TVector4Byte{{1, 0, 0, uint8_t(e)}})[0];
    TRgbeInput in(stream);
    // A picture without pixels has no rows worth walking (a height of 2^31 would walk them all).
    if (image->isEmpty()) return image;
    std::vector<uint8_t> line(static_cast<size_t>(width) * 4);
    for (int32_t y = 0; y < height; ++y) {
        readRgbeScanline(in, line.data(), width);
        uint8_t* out = image->rowPtr(height - 1 - y);
        const uint8_t* p = line.data();
        for (int32_t x = 0; x < width; ++x, p += 4) {
            const float f = factors[p[3]];
            const TVector3Single v{{p[0] * f, p[1] * f, p[2] * f}};
            if (floats)
                std::memcpy(out + size_t(x) * 12, v.data, 12);
            else
                std::memcpy(out + size_t(x) * 3, vector3ToByte(v).data, 3);
        }
    }
    return image;
}

void saveRgbe(const TBaseImage& image, TStream& stream) {
    const auto* rgb = dynamic_cast<const TRGBImage*>(&image);
    const auto* floats = dynamic_cast<const TRGBFloatImage*>(&image);
    if (!rgb && !floats) throw EImageSaveError(format("%s: ESave", {image.className()}));
    const auto& source = static_cast<const TqorImage&>(image);
    std::string out = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\nSOFTWARE=Qor\n\n-Y " + std::to_string(source.height()) +
                      " +X " + std::to_string(source.width()) + "\n";
    if (!source.isEmpty()) out.reserve(out.size() + size_t(source.width()) * size_t(source.height()) * 4);
    for (int32_t y = source.isEmpty() ? -1 : source.height() - 1; y >= 0; --y)
        for (int32_t x = 0; x < source.width(); ++x) {
            TVector3Single v;
            if (floats) {
                std::memcpy(v.data, source.pixelPtr(x, y), 12);
            } else {
                const uint8_t* p = source.pixelPtr(x, y);
                v = {{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f}};
            }
            const TVector4Byte e = vector3ToRgbe(v);
            out.append(reinterpret_cast<const char*>(e.data), 4);
        }
    stream.writeBuffer(out.data(), int64_t(out.size()));
}

// ---- PCX ------------------------------------------------------------------------------------------

std::unique_ptr<TBaseImage> loadPcx(TStream& stream, const TImageClasses& allowed) {
    uint8_t header[128];
    stream.readBuffer(header, 128);
    if (header[0] != 0x0A) throw EImageLoadError("PCX: signature wrong");
    if (header[2] > 1) throw EImageLoadError("PCX: encoding unsupported");
    const bool rle = header[2] == 1;
    const int bits = header[3];
    const int32_t width = int32_t(codecLe16(header + 8)) - codecLe16(header + 4) + 1;
    const int32_t height = int32_t(codecLe16(header + 10)) - codecLe16(header + 6) + 1;
    const int planes = header[65];
    const int32_t bytesPerLine = codecLe16(header + 66);
    const bool supported = (bits == 8 && (planes == 1 || planes == 3 || planes == 4)) ||
                           (bits == 1 && planes >= 1 && planes <= 4) || (bits == 4 && planes == 1) ||
                           (bits == 2 && planes == 1);
    if (!supported) throw EImageLoadError(format("PCX: %d bits in %d planes unsupported", {bits, planes}));
    if (width <= 0 || height <= 0 || int64_t(width) * height > maxImagePixels ||
        int64_t(bytesPerLine) * 8 < int64_t(width) * bits)
        throw EImageLoadError(format("PCX: size %d x %d invalid", {width, height}));
    const int64_t lineBytes = int64_t(bytesPerLine) * planes;
    // A run of at most 63 bytes takes two bytes of the file.
    if (int64_t(height) * lineBytes > codecBytesLeft(stream) * (rle ? 32 : 1)) throw EImageLoadError("PCX: data missing");

    std::vector<uint8_t> data(size_t(codecBytesLeft(stream)));
    if (!data.empty()) stream.readBuffer(data.data(), int64_t(data.size()));
    size_t pos = 0;
    std::vector<uint8_t> decoded(size_t(lineBytes) * size_t(height));
    for (size_t filled = 0; filled < decoded.size();) {
        if (pos >= data.size()) throw EImageLoadError("PCX: data missing");
        uint8_t b = data[pos++];
        size_t count = 1;
        if (rle && (b & 0xC0) == 0xC0) {
            count = b & 0x3F;
            if (pos >= data.size()) throw EImageLoadError("PCX: data missing");
            b = data[pos++];
        }
        count = std::min(count, decoded.size() - filled);
        std::memset(&decoded[filled], b, count);
        filled += count;
    }

    // The 256-colour palette ends the file behind its marker; the small one lies in the header.
    uint8_t palette[256 * 3] = {};
    std::memcpy(palette, header + 16, 48);
    if (bits == 8 && planes == 1) {
        if (data.size() >= 769 && data[data.size() - 769] == 0x0C)
            std::memcpy(palette, &data[data.size() - 768], 768);
    } else if (bits == 1 && planes == 1) {
        // Monochrome: black and white whatever the header says.
        std::memset(palette, 0, 6);
        std::memset(palette + 3, 255, 3);
    }

    TqorFpImage picture(width, height);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* l = &decoded[size_t(y) * size_t(lineBytes)];
        uint8_t* out = picture.pixel(0, y);
        for (int32_t x = 0; x < width; ++x, out += 4) {
            out[3] = 255;
            if (bits == 8 && planes >= 3) {
                for (int c = 0; c < planes; ++c) out[c] = l[size_t(c) * size_t(bytesPerLine) + size_t(x)];
                continue;
            }
            uint32_t index = 0;
            if (bits == 8) {
                index = l[x];
            } else if (bits == 4) {
                index = x % 2 ? l[x / 2] & 0xF : l[x / 2] >> 4;
            } else if (bits == 2) {
                index = (l[x / 4] >> (6 - 2 * (x % 4))) & 3;
            } else {
                for (int p = 0; p < planes; ++p)
                    index |= uint32_t((l[size_t(p) * size_t(bytesPerLine) + size_t(x / 8)] >> (7 - x % 8)) & 1) << p;
            }
            std::memcpy(out, palette + index * 3, 3);
        }
    }
    return loadFromFpImageConverted(picture, allowed);
}

}  // namespace vorx
