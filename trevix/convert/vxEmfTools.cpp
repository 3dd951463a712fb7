#include "trevix/convert/vxEmfTools.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxDesktopClipboard.h"
#include "trevix/core/vxMathML.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/byteOrder.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxWmfFile.h"
#include "trevix/gdi/winMetafile.h"

namespace trevix {

namespace {

// Header offsets.
constexpr size_t offFrame = 24;
constexpr size_t offBytes = 48;
constexpr size_t offRecords = 52;
constexpr size_t offHandles = 56;
constexpr size_t offDevice = 72;
constexpr size_t offMillimeters = 80;
constexpr size_t minHeader = 88;

constexpr uint32_t gdiCommentIdentifier = 0x43494447;
constexpr uint32_t gdiCommentWindowsMetafile = 0x80000001;
constexpr uint32_t rgnCopy = 5;

int32_t headerI32(const uint8_t* h, size_t offset) { return readLeI32(h + offset); }

// MulDiv: the product over the divisor, rounded half away from zero; -1 for a divisor of 0.
int32_t mulDiv(int32_t a, int32_t b, int32_t c) {
    if (c == 0) return -1;
    const double v = static_cast<double>(a) * b / c;
    if (std::fabs(v) > 2147483647.0) return -1;
    return static_cast<int32_t>(std::lround(v));
}

std::vector<uint8_t> metafileBits(const TMetafile& picture) {
    const auto handle = picture.handle();
    return handle ? handle->bits() : std::vector<uint8_t>();
}

// A picture that takes the metafile; none when there is no metafile or the picture refuses it.
std::unique_ptr<TMetafile> pictureOf(std::shared_ptr<const EnhMetafile> emf) {
    if (!emf) return nullptr;
    auto picture = std::make_unique<TMetafile>();
    try {
        picture->setHandle(std::move(emf));
    } catch (const std::exception&) {
        return nullptr;
    }
    return picture;
}

}  // namespace

// ---- records ------------------------------------------------------------------------------------

TemfRecord::TemfRecord(TvxEmfReader& owner, const EmfRecord& record)
    : reader(owner), size(static_cast<int32_t>(record.size)), type(static_cast<int32_t>(record.type)),
      data(record.data, record.data + record.size) {}

int32_t TemfRecord::i32(size_t offset) const {
    return offset + 4 <= data.size() ? readLeI32(data.data() + offset) : 0;
}

void TemfSetMapMode::apply() { reader.mapMode = i32(8); }

void TemfSetViewportExtEx::apply() { reader.viewportExtY = i32(12); }

void TemfSetWindowExtEx::apply() { reader.windowExtY = i32(12); }

void TemfSelectObject::apply() { handle = u32(8); }

void TemfExtCreateFontIndirectW::apply() {
    handle = u32(8);
    const double h = std::fabs(static_cast<double>(i32(12)));
    if (data.size() > 35) charSet = data[35];
    for (size_t i = 0; i < 31 && 40 + 2 * i + 2 <= data.size(); ++i) {
        const char16_t c = static_cast<char16_t>(data[40 + 2 * i] | data[41 + 2 * i] << 8);
        if (c == 0) break;
        faceName += c < 0x80 ? static_cast<char>(c) : '?';
    }
    // 0.01 mm per device pixel of the reference device.
    const uint8_t* hd = reader.header.data();
    const int32_t deviceY = headerI32(hd, offDevice + 4);
    const double r = deviceY != 0 ? headerI32(hd, offMillimeters + 4) * 100.0 / deviceY : 0.0;
    const double size = reader.windowExtY != 0 ? std::fabs(h * reader.viewportExtY * r / reader.windowExtY)
                                               : std::fabs(r * h);
    pointSize = size * 72.0 / 2540.0;
}

void TemfExtTextOut::apply() {
    const uint32_t count = u32(44);
    const uint32_t offset = u32(48);
    glyphIndex = (u32(52) & 0x10) != 0;
    const size_t unit = type == emr::extTextOutA ? 1 : 2;
    if (offset > data.size() || count > (data.size() - offset) / unit) return;
    const uint8_t* p = data.data() + offset;
    if (unit == 1) ansiText.assign(reinterpret_cast<const char*>(p), count);
    else
        for (uint32_t i = 0; i < count; ++i) wideText += static_cast<char16_t>(p[2 * i] | p[2 * i + 1] << 8);
}

void TemfGdiComment::apply() {
    const uint32_t count = u32(8);
    if (data.size() < 12) return;
    commentData.assign(reinterpret_cast<const char*>(data.data() + 12), std::min<size_t>(count, data.size() - 12));
}

// ---- pictures in --------------------------------------------------------------------------------

bool TvxEmfReader::loadFile(const std::string& fileName, std::unique_ptr<TMetafile>& picture) {
    picture = std::make_unique<TMetafile>();
    try {
        picture->loadFromFile(fileName);
        const std::string ext = extractExtLower(fileName);
        if (!picture->empty() && (ext == ".wmf" || ext == "wmf")) {
            // Rebuilt through its 16-bit form against the screen, as a pasted 16-bit picture is.
            TwmfHeader wmfHeader;
            TMemoryStream bits;
            emfToWmf(*picture, wmfHeader, bits);
            if (bits.byteCount() > 0) {
                auto rebuilt = wmfToEmf(static_cast<const uint8_t*>(bits.memory()), size_t(bits.byteCount()),
                                        wmfHeader.xExt, wmfHeader.yExt);
                if (rebuilt) picture->setHandle(rebuilt);
            }
        }
    } catch (const std::exception&) {
        picture.reset();
        return false;
    }
    if (picture->empty()) picture.reset();
    return picture != nullptr;
}

std::unique_ptr<TMetafile> TvxEmfReader::pictureFromEmfBytes(const std::string& bytes) {
    return pictureOf(EnhMetafile::fromBits(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::unique_ptr<TMetafile> TvxEmfReader::pictureFromWmfBytes(const std::string& bytes) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    // Our own form: the 16-byte header with marker, mapping mode and extents, then the bits.
    if (bytes.size() > 16 && readLeI32(p) == TvxWmfFile::headerMarker) {
        TvxWmfFile wmf;
        wmf.marker = readLeI32(p);
        wmf.mapMode = readLeI32(p + 4);
        wmf.xExt = readLeI32(p + 8);
        wmf.yExt = readLeI32(p + 12);
        wmf.bits->writeBuffer(p + 16, int64_t(bytes.size() - 16));
        return pictureOf(wmfFileToEmf(wmf));
    }
    auto picture = std::make_unique<TMetafile>();
    try {
        TMemoryStream s;
        s.writeBuffer(bytes.data(), int64_t(bytes.size()));
        s.setPosition(0);
        picture->loadFromStream(s);
    } catch (const std::exception&) {
        return nullptr;
    }
    return picture;
}

bool TvxEmfReader::pasteFromClipboard(std::unique_ptr<TMetafile>& picture, bool preferWmf) {
    picture.reset();
    TvxCB* cb = vx ? vx->clipboard.get() : nullptr;
    if (!cb) return false;
    const auto take = [&](uint32_t format) -> std::unique_ptr<TMetafile> {
        const std::string bytes = cb->formatBytes(format);
        if (bytes.empty()) return nullptr;
        return format == cfEnhMetafile ? pictureFromEmfBytes(bytes) : pictureFromWmfBytes(bytes);
    };
    const uint32_t first = preferWmf ? cfMetafilePict : cfEnhMetafile;
    const uint32_t second = preferWmf ? cfEnhMetafile : cfMetafilePict;
    picture = take(first);
    if (!picture || picture->empty()) picture = take(second);
    if (!picture || picture->empty() || !removeClipping(*picture)) {
        picture.reset();
        return false;
    }
    return true;
}

std::unique_ptr<TvxWmfFile> TvxEmfReader::fromOleWmf(const void*) const { return nullptr; }

std::unique_ptr<TMetafile> TvxEmfReader::fromOleData(const void*) const { return nullptr; }

// ---- conversions --------------------------------------------------------------------------------

std::shared_ptr<const EnhMetafile> TvxEmfReader::wmfFileToEmf(const TvxWmfFile& wmf) {
    if (wmf.isEmpty()) return nullptr;
    const auto* bits = static_cast<const uint8_t*>(wmf.bits->memory());
    return wmfToEmf(bits, size_t(wmf.bits->byteCount()), wmf.xExt, wmf.yExt);
}

void TvxEmfReader::emfToWmf(const TMetafile& picture, TwmfHeader& header, TStream& stream) {
    header = TwmfHeader();
    header.xExt = picture.frameWidth();
    header.yExt = picture.frameHeight();
    const auto handle = picture.handle();
    if (!handle) return;
    const std::vector<uint8_t> bits = trevix::emfToWmf(*handle);
    if (!bits.empty()) stream.writeBuffer(bits.data(), int64_t(bits.size()));
}

// ---- cleaning, measuring and comparing ----------------------------------------------------------

std::vector<uint8_t> TvxEmfReader::removeClippingBits(const uint8_t* bits, size_t size) {
    std::vector<uint8_t> out;
    // The header record holds the whole header: the counts written below stay inside it.
    if (!bits || size < minHeader || readLe32(bits) != emr::header || readLe32(bits + 4) < minHeader ||
        readLe32(bits + 40) != emfSignature)
        return out;
    out.reserve(size);
    uint32_t copied = 0;
    bool clipSet = false;
    for (size_t pos = 0; pos + 8 <= size;) {
        const uint32_t type = readLe32(bits + pos);
        const uint32_t recordSize = readLe32(bits + pos + 4);
        if (recordSize < 8 || recordSize % 4 != 0 || recordSize > size - pos) break;
        const uint8_t* r = bits + pos;
        bool keep = true;
        switch (type) {
        case emr::offsetClipRgn:
        case emr::setMetaRgn:
        case emr::excludeClipRect:
        case emr::intersectClipRect:
        case emr::selectClipPath: clipSet = true; break;
        case emr::extSelectClipRgn: {
            const uint32_t rgnData = recordSize >= 16 ? readLe32(r + 8) : 0;
            const uint32_t mode = recordSize >= 16 ? readLe32(r + 12) : rgnCopy;
            if (rgnData != 0 || mode != rgnCopy) {
                clipSet = true;
            } else {
                // A reset of the clipping: needed only after a clipping was set.
                keep = clipSet;
                clipSet = false;
            }
            break;
        }
        case emr::gdiComment:
            if (recordSize > 20 && readLe32(r + 12) == gdiCommentIdentifier &&
                readLe32(r + 16) == gdiCommentWindowsMetafile)
                keep = false;
            break;
        default: break;
        }
        if (keep) {
            out.insert(out.end(), r, r + recordSize);
            ++copied;
        }
        pos += recordSize;
        if (type == emr::eof) break;
    }
    if (out.size() < offRecords + 4) return {};
    writeLe32(out.data() + offBytes, static_cast<uint32_t>(out.size()));
    writeLe32(out.data() + offRecords, copied);
    return out;
}

bool TvxEmfReader::removeClipping(TMetafile& picture) {
    const std::vector<uint8_t> bits = metafileBits(picture);
    if (bits.empty()) return false;
    const std::vector<uint8_t> clean = removeClippingBits(bits.data(), bits.size());
    if (clean.empty()) return false;
    auto emf = EnhMetafile::fromBits(clean.data(), clean.size());
    if (!emf) return false;
    try {
        picture.setHandle(emf);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

namespace {

// The frame's right minus its left edge, held within 32 bits for frames of any edges.
int32_t frameWidthOfHeader(const uint8_t* h) {
    const int64_t dx = int64_t(headerI32(h, offFrame + 8)) - headerI32(h, offFrame);
    return static_cast<int32_t>(std::clamp<int64_t>(dx, INT32_MIN, INT32_MAX));
}

}  // namespace

bool TvxEmfReader::frameSize(TStream& stream, int32_t& width, int32_t& height) {
    width = height = 0;
    uint8_t h[minHeader];
    const int64_t start = stream.position();
    if (stream.read(h, sizeof h) != int64_t(sizeof h)) {
        stream.setPosition(start);
        return false;
    }
    stream.setPosition(start);
    width = frameWidthOfHeader(h);
    const int64_t dy = int64_t(headerI32(h, offFrame + 12)) - headerI32(h, offFrame + 4);
    height = static_cast<int32_t>(std::min<int64_t>(std::llabs(dy), INT32_MAX));
    return true;
}

void TvxEmfReader::pixelSizeOfHeader(const uint8_t* h, int32_t& width, int32_t& height) {
    const int32_t frameW = frameWidthOfHeader(h);
    const int64_t dy = int64_t(headerI32(h, offFrame + 12)) - headerI32(h, offFrame + 4);
    const int32_t frameH = static_cast<int32_t>(std::min<int64_t>(std::llabs(dy), INT32_MAX));
    const int64_t mmX = int64_t(headerI32(h, offMillimeters)) * 100;
    const int64_t mmY = int64_t(headerI32(h, offMillimeters + 4)) * 100;
    double w = mmX > INT32_MAX || mmX < INT32_MIN ? -1 : mulDiv(frameW, headerI32(h, offDevice), int32_t(mmX));
    double hh = mmY > INT32_MAX || mmY < INT32_MIN ? -1 : mulDiv(frameH, headerI32(h, offDevice + 4), int32_t(mmY));
    if (w <= 0) w = 1;
    if (hh <= 0) hh = 1;
    if (w > 3200 && hh > 3200) {
        const double s = 3200 / std::max(w, hh);
        w *= s, hh *= s;
    } else if (w < 200 && hh < 200) {
        const double s = 200 / std::max(w, hh);
        w *= s, hh *= s;
    }
    // A side far shorter than the other keeps a pixel.
    width = std::max<int32_t>(1, static_cast<int32_t>(std::lround(w)));
    height = std::max<int32_t>(1, static_cast<int32_t>(std::lround(hh)));
}

bool TvxEmfReader::pixelSize(TStream& stream, int32_t& width, int32_t& height) {
    width = height = 0;
    uint8_t h[minHeader];
    const int64_t start = stream.position();
    const bool ok = stream.read(h, sizeof h) == int64_t(sizeof h);
    stream.setPosition(start);
    if (!ok) return false;
    pixelSizeOfHeader(h, width, height);
    return true;
}

bool TvxEmfReader::sameHeaders(const uint8_t* a, size_t sizeA, const uint8_t* b, size_t sizeB) {
    if (!a || !b || sizeA < offHandles + 2 || sizeB < offHandles + 2) return false;
    // nSize, rclBounds and rclFrame, then nBytes, nRecords and nHandles.
    return std::memcmp(a + 4, b + 4, 36) == 0 && std::memcmp(a + offBytes, b + offBytes, 10) == 0;
}

bool TvxEmfReader::samePicture(const TMetafile& a, const TMetafile& b) {
    const std::vector<uint8_t> x = metafileBits(a);
    const std::vector<uint8_t> y = metafileBits(b);
    return sameHeaders(x.data(), x.size(), y.data(), y.size());
}

// ---- equation pictures --------------------------------------------------------------------------

void TvxEmfReader::analyseEquation(const TMetafile& picture, TemfEquationInfo& result) {
    result = TemfEquationInfo();
    const auto handle = picture.handle();
    if (!handle) {
        result.source = 2;
        return;
    }
    analyseEquationOf(*handle, result);
}

void TvxEmfReader::analyseEquationOf(const EnhMetafile& metafile, TemfEquationInfo& result) {
    result = TemfEquationInfo();
    records.clear();
    mapMode = 1;
    windowExtY = 0;
    const std::vector<uint8_t>& bits = metafile.bits();
    std::fill(header.begin(), header.end(), 0);
    const uint32_t headerSize = bits.size() >= 8 ? readLe32(bits.data() + 4) : 0;
    std::copy_n(bits.begin(), std::min<size_t>({header.size(), bits.size(), headerSize}), header.begin());

    for (const EmfRecord& r : metafile.records()) {
        std::unique_ptr<TemfRecord> record;
        switch (r.type) {
        case emr::setMapMode: record = std::make_unique<TemfSetMapMode>(*this, r); break;
        case emr::setViewportExtEx: record = std::make_unique<TemfSetViewportExtEx>(*this, r); break;
        case emr::setWindowExtEx: record = std::make_unique<TemfSetWindowExtEx>(*this, r); break;
        case emr::selectObject: record = std::make_unique<TemfSelectObject>(*this, r); break;
        case emr::extCreateFontIndirectW: record = std::make_unique<TemfExtCreateFontIndirectW>(*this, r); break;
        case emr::extTextOutA:
        case emr::extTextOutW: record = std::make_unique<TemfExtTextOut>(*this, r); break;
        case emr::gdiComment: record = std::make_unique<TemfGdiComment>(*this, r); break;
        default: continue;
        }
        record->apply();
        records.push_back(std::move(record));
    }

    std::vector<const TemfExtCreateFontIndirectW*> fonts;
    const TemfExtCreateFontIndirectW* current = nullptr;
    double largest = 0;
    for (const auto& record : records) {
        if (auto* font = dynamic_cast<const TemfExtCreateFontIndirectW*>(record.get())) {
            fonts.push_back(font);
            current = font;
        } else if (auto* select = dynamic_cast<const TemfSelectObject*>(record.get())) {
            for (auto it = fonts.rbegin(); it != fonts.rend(); ++it)
                if ((*it)->handle == select->handle) {
                    current = *it;
                    break;
                }
        } else if (auto* comment = dynamic_cast<const TemfGdiComment*>(record.get())) {
            if (comment->commentData.find("MathType") != std::string::npos) result.source = 1;
        } else if (auto* text = dynamic_cast<const TemfExtTextOut*>(record.get())) {
            if (text->charCount() == 0 || !current) continue;
            if (!text->glyphIndex) {
                const uint32_t first = text->type == emr::extTextOutA ? uint8_t(text->ansiText[0]) : text->wideText[0];
                if (isStretchGlyph(first, current->faceName, current->charSet)) continue;
            }
            largest = std::max(largest, current->pointSize);
        }
    }
    if (result.source == 0) result.source = 2;
    double threshold = 9.0;
    if (result.source != 1) {
        const TvxFont* font = vxSys().defaultFont();
        threshold = 0.9 * (font ? font->sizePtF() : 10.0);
    }
    if (largest >= threshold) result.textSize = largest;
}

}  // namespace trevix
