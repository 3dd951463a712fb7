#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/foundation/byteOrder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "trevix/gdi/winMetafile.h"
#include "trevix/foundation/vxStream.h"

namespace trevix {

namespace {

const char* const invalidMetafile = "Invalid Metafile";

TemfClipboardSource& clipboardSource() {
    static TemfClipboardSource source;
    return source;
}

// a * b / c rounded to nearest, as the system's MulDiv; -1 for c = 0.
int32_t mulDiv(int64_t a, int64_t b, int64_t c) {
    if (c == 0) return -1;
    const int64_t p = a * b;
    const int64_t q = (p >= 0) == (c > 0) ? (std::llabs(p) + std::llabs(c) / 2) / std::llabs(c)
                                          : -((std::llabs(p) + std::llabs(c) / 2) / std::llabs(c));
    return int32_t(std::clamp<int64_t>(q, INT32_MIN, INT32_MAX));
}

// The first 108 bytes start like an EMF.
bool looksLikeEmf(const uint8_t* h) { return readLe32(h) == emr::header && readLe32(h + 40) == emfSignature; }

// Whether the next length bytes of the stream are an EMF, by its header; the position stays.
bool emfAhead(TStream& s, int64_t length) {
    if (length <= int64_t(emfHeaderSize)) return false;
    uint8_t head[emfHeaderSize];
    const int64_t start = s.position();
    s.readBuffer(head, sizeof head);
    s.setPosition(start);
    return looksLikeEmf(head);
}

// right - left of a stored frame, kept inside 32 bits.
int32_t frameSize(int32_t low, int32_t high) {
    return int32_t(std::clamp<int64_t>(int64_t(high) - low, INT32_MIN, INT32_MAX));
}

int64_t remaining(TStream& s) { return s.size() - s.position(); }

}  // namespace

void setEmfClipboardSource(TemfClipboardSource source) { clipboardSource() = std::move(source); }

// ---- TMetafile -----------------------------------------------------------------------------------

TMetafile::TMetafile() { newImage(); }
TMetafile::~TMetafile() = default;

void TMetafile::changed() {
    if (onChange) onChange();
}

void TMetafile::newImage() { image_ = std::make_shared<TMetafileImage>(); }

void TMetafile::uniqueImage() {
    if (!image_) {
        newImage();
        return;
    }
    if (image_.use_count() > 1) image_ = std::make_shared<TMetafileImage>(*image_);
}

void TMetafile::assign(const TMetafile* source) {
    const TpaletteHandle before = image_ ? image_->palette : nullptr;
    if (!source) {
        newImage();
        enhanced = true;
    } else {
        image_ = source->image_;
        enhanced = source->enhanced;
    }
    paletteChanged = image_->palette != before && image_->palette != nullptr;
    changed();
}

void TMetafile::draw(DeviceContext& dc, const TRect& rect) const {
    if (!image_ || !image_->handle) return;
    dc.setGraphicsMode(gmAdvanced);
    playEnhMetafile(dc, *image_->handle, TRect{rect.Left, rect.Top, rect.Right - 1, rect.Bottom - 1});
}

bool TMetafile::empty() const { return !image_ || !image_->handle; }

// An axis of the picture: its frame size (0.01 mm) and pixel size fields, and the header's
// extents along it.
struct TmetafileAxis {
    int32_t TMetafileImage::*frame;
    int32_t TMetafileImage::*pixels;
    int32_t TPoint::*along;
};

namespace {

constexpr TmetafileAxis widthAxis{&TMetafileImage::width, &TMetafileImage::pixelWidth, &TPoint::X};
constexpr TmetafileAxis heightAxis{&TMetafileImage::height, &TMetafileImage::pixelHeight, &TPoint::Y};

}  // namespace

int32_t TMetafile::pixelSize(const TmetafileAxis& axis) const {
    const TMetafileImage& i = *image_;
    if (i.inch != 0) return mulDiv(i.*axis.frame, screenPixelsPerInch(), 2540);
    if (i.handle) {
        const EmfHeader& h = i.handle->header();
        return mulDiv(i.*axis.frame, h.device.*axis.along, int64_t(h.millimeters.*axis.along) * 100);
    }
    return i.*axis.pixels;
}

void TMetafile::setPixelSize(const TmetafileAxis& axis, int32_t px) {
    int32_t v;
    if (image_->inch != 0) {
        v = mulDiv(px, 2540, screenPixelsPerInch());
    } else if (image_->handle) {
        const EmfHeader& h = image_->handle->header();
        v = mulDiv(px, int64_t(h.millimeters.*axis.along) * 100, h.device.*axis.along);
    } else {
        uniqueImage();
        (*image_).*axis.pixels = px;
        changed();
        return;
    }
    setFrameSize(axis, v);
}

void TMetafile::setFrameSize(const TmetafileAxis& axis, int32_t v) {
    if ((*image_).*axis.pixels != 0 && image_.use_count() == 1) (*image_).*axis.pixels = 0;
    if ((*image_).*axis.frame == v) return;
    uniqueImage();
    (*image_).*axis.pixels = 0;
    (*image_).*axis.frame = v;
    changed();
}

int32_t TMetafile::width() const { return pixelSize(widthAxis); }
int32_t TMetafile::height() const { return pixelSize(heightAxis); }
void TMetafile::setWidth(int32_t px) { setPixelSize(widthAxis, px); }
void TMetafile::setHeight(int32_t px) { setPixelSize(heightAxis, px); }
int32_t TMetafile::frameWidth() const { return image_->width; }
int32_t TMetafile::frameHeight() const { return image_->height; }
void TMetafile::setFrameWidth(int32_t v) { setFrameSize(widthAxis, v); }
void TMetafile::setFrameHeight(int32_t v) { setFrameSize(heightAxis, v); }

std::shared_ptr<const EnhMetafile> TMetafile::handle() const { return image_->handle; }

void TMetafile::setHandle(std::shared_ptr<const EnhMetafile> emf) {
    uniqueImage();
    image_->handle.reset();
    image_->palette.reset();
    image_->paletteMade = false;
    image_->inch = 0;
    if (emf) {
        const EmfHeader& h = emf->header();
        image_->handle = std::move(emf);
        image_->width = frameSize(h.frame.Left, h.frame.Right);
        image_->height = frameSize(h.frame.Top, h.frame.Bottom);
    } else {
        image_->width = image_->height = 0;
    }
    changed();
}

TpaletteHandle TMetafile::palette() {
    if (!image_->handle) return nullptr;
    if (!image_->paletteMade) {
        image_->paletteMade = true;
        std::vector<uint32_t> entries = image_->handle->paletteEntries();
        if (!entries.empty()) {
            if (entries.size() > 256) entries.resize(entries.size() & 255);
            auto p = std::make_shared<TLogPalette>();
            p->entries = std::move(entries);
            image_->palette = p;
        }
    }
    return image_->palette;
}

std::u16string TMetafile::creatorName() const {
    if (!image_->handle) return {};
    const std::u16string d = image_->handle->description();
    return d.substr(0, d.find(u'\0'));
}

std::u16string TMetafile::description() const {
    if (!image_->handle) return {};
    const std::u16string d = image_->handle->description();
    const size_t nul = d.find(u'\0');
    if (nul == std::u16string::npos) return {};
    std::u16string rest = d.substr(nul + 1);
    return rest.substr(0, rest.find(u'\0'));
}

void TMetafile::readEmf(TStream& s, int64_t length) {
    uint8_t head[emfHeaderSize];
    s.readBuffer(head, sizeof head);
    if (!looksLikeEmf(head)) throw EInvalidGraphic(invalidMetafile);
    const uint32_t total = readLe32(head + 48);
    // The stated size must be there to read: a damaged header never allocates beyond the stream.
    if (total < sizeof head || int64_t(total) > length) throw EInvalidGraphic(invalidMetafile);
    std::vector<uint8_t> bits(total);
    std::memcpy(bits.data(), head, sizeof head);
    s.readBuffer(bits.data() + sizeof head, total - int64_t(sizeof head));
    auto emf = EnhMetafile::fromBits(bits.data(), bits.size());
    if (!emf) throw EInvalidGraphic(invalidMetafile);
    newImage();
    image_->handle = emf;
    image_->inch = 0;
    image_->width = frameSize(emf->header().frame.Left, emf->header().frame.Right);
    image_->height = frameSize(emf->header().frame.Top, emf->header().frame.Bottom);
    enhanced = true;
}

void TMetafile::readWmf(TStream& s, int64_t length) {
    newImage();
    uint8_t head[placeableHeaderSize];
    if (length < int64_t(sizeof head)) throw EInvalidGraphic(invalidMetafile);
    s.readBuffer(head, sizeof head);
    PlaceableHeader h;
    if (!readPlaceableHeader(head, sizeof head, h)) throw EInvalidGraphic(invalidMetafile);
    std::vector<uint8_t> bits(size_t(length - int64_t(sizeof head)));
    s.readBuffer(bits.data(), int64_t(bits.size()));
    const uint16_t inch = h.inch == 0 ? 96 : h.inch;
    image_->inch = inch;
    image_->width = mulDiv(int32_t(h.right) - h.left, 2540, inch);
    image_->height = mulDiv(int32_t(h.bottom) - h.top, 2540, inch);
    // Converted once to learn the frame the WMF gives itself, then at that frame.
    // A WMF that sets no window draws in the units of its bounding box.
    const TRect box{h.left, h.top, h.right, h.bottom};
    auto first = wmfToEmf(bits.data(), bits.size(), 0, 0, box, inch);
    if (!first) throw EInvalidGraphic(invalidMetafile);
    const int32_t fw = first->header().frame.Right, fh = first->header().frame.Bottom;
    auto emf = wmfToEmf(bits.data(), bits.size(), fw, fh, box, inch);
    if (!emf) throw EInvalidGraphic(invalidMetafile);
    image_->handle = emf;
    enhanced = false;
}

void TMetafile::readPicture(TStream& s, int64_t length) {
    if (emfAhead(s, length))
        readEmf(s, length);
    else
        readWmf(s, length);
    paletteChanged = palette() != nullptr;
    changed();
}

void TMetafile::loadFromStream(TStream& s) {
    const int64_t length = remaining(s);
    readPicture(s, length);
}

void TMetafile::readData(TStream& s) {
    // A stored metafile starts with its length; fewer bytes than that are no metafile.
    if (remaining(s) < 4) throw EInvalidGraphic(invalidMetafile);
    int32_t length = 0;
    s.readBuffer(&length, 4);
    if (length <= 4) {
        assign(nullptr);
        return;
    }
    if (int64_t(length) - 4 > remaining(s)) throw EInvalidGraphic(invalidMetafile);
    const int64_t body = int64_t(length) - 4;
    const int64_t end = s.position() + body;
    readPicture(s, body);
    s.setPosition(end);
}

void TMetafile::saveToStream(TStream& s) const {
    if (!image_ || !image_->handle) return;
    const EnhMetafile& emf = *image_->handle;
    if (enhanced) {
        s.writeBuffer(emf.bits().data(), int64_t(emf.bits().size()));
        return;
    }
    const uint16_t inch = image_->inch == 0 ? 96 : image_->inch;
    PlaceableHeader h;
    h.left = h.top = 0;
    h.right = int16_t(std::clamp(mulDiv(image_->width, inch, 2540), -32768, 32767));
    h.bottom = int16_t(std::clamp(mulDiv(image_->height, inch, 2540), -32768, 32767));
    h.inch = inch;
    std::vector<uint8_t> out;
    writePlaceableHeader(h, out);
    const std::vector<uint8_t> wmf = emfToWmf(emf);
    if (wmf.empty()) throw EOutOfResources();
    out.insert(out.end(), wmf.begin(), wmf.end());
    s.writeBuffer(out.data(), int64_t(out.size()));
}

void TMetafile::writeData(TStream& s) const {
    const int64_t at = s.position();
    int32_t length = 0;
    s.writeBuffer(&length, 4);
    saveToStream(s);
    const int64_t end = s.size();
    length = int32_t(end - at);
    s.setPosition(at);
    s.writeBuffer(&length, 4);
    s.seek(0, TSeekOrigin::soEnd);
}

void TMetafile::saveToFile(const std::string& name) {
    const bool saved = enhanced;
    std::string ext = name.size() >= 4 ? name.substr(name.size() - 4) : std::string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == ".wmf") enhanced = false;
    try {
        TFileStream f(name, fmCreate);
        saveToStream(f);
    } catch (...) {
        enhanced = saved;
        throw;
    }
    enhanced = saved;
}

void TMetafile::loadFromFile(const std::string& name) {
    TFileStream f(name, fmOpenRead | fmShareDenyWrite);
    loadFromStream(f);
}

void TMetafile::loadFromClipboardFormat() {
    std::shared_ptr<const EnhMetafile> emf;
    if (clipboardSource()) emf = clipboardSource()();
    if (!emf) throw EInvalidGraphic("Invalid Clipboard Emf");
    newImage();
    image_->handle = emf;
    image_->width = frameSize(emf->header().frame.Left, emf->header().frame.Right);
    image_->height = frameSize(emf->header().frame.Top, emf->header().frame.Bottom);
    image_->inch = 0;
    enhanced = true;
    changed();
}

bool TMetafile::loadFromMimeStream(TStream& s, const std::string& type) {
    if (type != "image/x-emf" && type != "image/x-wmf") return false;
    loadFromStream(s);
    return true;
}

bool TMetafile::isStreamFormatSupported(TStream& s) {
    const int64_t start = s.position();
    const int64_t left = remaining(s);
    bool ok = false;
    if (left > int64_t(emfHeaderSize)) {
        uint8_t head[emfHeaderSize];
        ok = s.read(head, sizeof head) == int64_t(sizeof head) && looksLikeEmf(head);
        s.setPosition(start);
    }
    if (!ok && left > int64_t(placeableHeaderSize)) {
        uint8_t head[placeableHeaderSize];
        PlaceableHeader h;
        ok = s.read(head, sizeof head) == int64_t(sizeof head) && readPlaceableHeader(head, sizeof head, h);
        s.setPosition(start);
    }
    return ok;
}

int32_t TMetafile::widthForDevice(const DeviceContext& dc) const {
    return int32_t(std::lround(double(frameWidth()) * dc.deviceCaps().logPixelsX / 2540));
}

int32_t TMetafile::heightForDevice(const DeviceContext& dc) const {
    return int32_t(std::lround(double(frameHeight()) * dc.deviceCaps().logPixelsY / 2540));
}

std::unique_ptr<DibImage> TMetafile::singleBitmap() const {
    if (!image_->handle) return nullptr;
    namespace emr = emr;
    static const uint32_t passedOver[] = {1,  9,  10, 11, 12, 14, 17, 18, 20, 21, 24, 25,
                                          27, 33, 34, 37, 38, 39, 48, 70, 75, 82, 98};
    std::unique_ptr<DibImage> bitmap;
    for (const EmfRecord& r : image_->handle->records()) {
        if (std::find(std::begin(passedOver), std::end(passedOver), r.type) != std::end(passedOver)) continue;
        if (bitmap) return nullptr;  // a second picture
        const EmfFields f{r};
        auto field = [&](uint32_t o) { return f.has(o, 4) ? f.u32(o) : 0u; };
        uint32_t offBmi, cbBmi, offBits, cbBits;
        if (r.type == emr::stretchDIBits || r.type == emr::setDIBitsToDevice) {
            if (r.size < (r.type == emr::stretchDIBits ? 80u : 76u)) return nullptr;
            offBmi = field(48), cbBmi = field(52), offBits = field(56), cbBits = field(60);
        } else if (r.type == emr::bitBlt) {
            if (r.size < 100) return nullptr;
            offBmi = field(84), cbBmi = field(88), offBits = field(92), cbBits = field(96);
            const int32_t xDest = int32_t(field(24)), yDest = int32_t(field(28));
            const int32_t cxDest = int32_t(field(32)), cyDest = int32_t(field(36));
            const int32_t xSrc = int32_t(field(44)), ySrc = int32_t(field(48));
            const TxForm x = f.xform(52);
            TbitmapInfoHeader h;
            if (uint64_t(offBmi) + cbBmi > r.size || !readInfoHeader(r.data + offBmi, cbBmi, h)) return nullptr;
            if (xDest != 0 || yDest != 0 || xSrc != 0 || ySrc != 0 || cxDest != h.biWidth ||
                cyDest != std::abs(h.biHeight) || field(40) != ropSrcCopy || !(x == TxForm{}) || h.biPlanes != 1)
                return nullptr;
            if (h.biBitCount != 16 && h.biBitCount != 24 && h.biBitCount != 32) return nullptr;
            if (h.biCompression == biBitfields) {
                if (h.biBitCount == 24 || uint64_t(offBmi) + 52 > r.size) return nullptr;
                const uint32_t rm = readLe32(r.data + offBmi + 40), gm = readLe32(r.data + offBmi + 44),
                               bm = readLe32(r.data + offBmi + 48);
                const bool standard = h.biBitCount == 16 ? rm == 0x7C00 && gm == 0x3E0 && bm == 0x1F
                                                         : rm == 0xFF0000 && gm == 0xFF00 && bm == 0xFF;
                if (!standard) return nullptr;
            } else if (h.biCompression != biRgb) {
                return nullptr;
            }
        } else {
            return nullptr;  // any other drawing ends the search
        }
        if (cbBmi == 0 || cbBits == 0 || uint64_t(offBmi) + cbBmi > r.size || uint64_t(offBits) + cbBits > r.size)
            return nullptr;
        auto image = std::make_unique<DibImage>();
        if (!decodeDib(r.data + offBmi, cbBmi, r.data + offBits, cbBits, *image)) return nullptr;
        bitmap = std::move(image);
    }
    return bitmap;
}

// ---- TMetafileCanvas -----------------------------------------------------------------------------

TMetafileCanvas::TMetafileCanvas(TMetafile& metafile, const DeviceCaps* reference) : metafile_(metafile) {
    const DeviceCaps ref = reference ? *reference : screenDeviceCaps();
    recorder_ = std::make_unique<MetafileRecorder>(ref, nullptr, u"");
}

TMetafileCanvas::TMetafileCanvas(TMetafile& metafile, const DeviceCaps* reference, const std::u16string& creatorName,
                                 const std::u16string& description)
    : metafile_(metafile) {
    const DeviceCaps ref = reference ? *reference : screenDeviceCaps();
    if (metafile.frameWidth() == 0) {
        const int32_t px = metafile.width();
        metafile.setFrameWidth(px != 0 ? mulDiv(px, int64_t(ref.horzSize) * 100, ref.horzRes) : ref.horzSize * 100);
    }
    if (metafile.frameHeight() == 0) {
        const int32_t px = metafile.height();
        metafile.setFrameHeight(px != 0 ? mulDiv(px, int64_t(ref.vertSize) * 100, ref.vertRes) : ref.vertSize * 100);
    }
    const TRect frame{0, 0, metafile.frameWidth(), metafile.frameHeight()};
    std::u16string text;
    if (!creatorName.empty() || !description.empty()) {
        text = creatorName;
        text.push_back(u'\0');
        text += description;
        text.push_back(u'\0');
        text.push_back(u'\0');
    }
    recorder_ = std::make_unique<MetafileRecorder>(ref, &frame, text);
}

TMetafileCanvas::~TMetafileCanvas() {
    auto emf = recorder_->close();
    if (emf) metafile_.setHandle(std::move(emf));
}

// ---- DIB and palette routines -------------------------------------------------------------------

void initBitmapInfoHeader(const DibImage* bitmap, TbitmapInfoHeader& header, int32_t colourBits) {
    if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0 ||
        bitmap->pixels.size() < size_t(bitmap->width) * size_t(bitmap->height))
        throw EInvalidGraphic("Invalid Bitmap");
    header = TbitmapInfoHeader{};
    header.biSize = bmpInfoHeaderSize;
    header.biWidth = bitmap->width;
    header.biHeight = bitmap->height;
    header.biBitCount = 32;
    if (colourBits == 2) {
        header.biBitCount = 1;
    } else if (colourBits >= 3 && colourBits <= 16) {
        header.biBitCount = 4;
        header.biClrUsed = uint32_t(colourBits);
    } else if (colourBits >= 17 && colourBits <= 256) {
        header.biBitCount = 8;
        header.biClrUsed = uint32_t(colourBits);
    }
    header.biPlanes = 1;
    header.biClrImportant = std::min(header.biClrImportant, header.biClrUsed);
    if (header.biSizeImage == 0)
        header.biSizeImage =
            uint32_t(bytesPerScanline(header.biWidth, header.biBitCount, 32) * std::abs(header.biHeight));
}

void getDibSizes(const DibImage* bitmap, int32_t& infoSize, int32_t& imageSize) {
    TbitmapInfoHeader h;
    initBitmapInfoHeader(bitmap, h, 0);
    if (h.biBitCount <= 8)
        infoSize = 40 + 4 * int32_t(h.biClrUsed ? h.biClrUsed : (1u << h.biBitCount));
    else
        infoSize = (h.biCompression & 3) != 0 ? 52 : 40;
    imageSize = int32_t(h.biSizeImage);
}

bool getDibBits(const DibImage* bitmap, TpaletteHandle, std::vector<uint8_t>& info, std::vector<uint8_t>& bits) {
    TbitmapInfoHeader h;
    initBitmapInfoHeader(bitmap, h, 0);
    encodeDib32(bitmap->pixels.data(), bitmap->width, bitmap->height, bitmap->width, false, info, bits);
    return !bits.empty();
}

TpaletteHandle systemPalette16() {
    static const TpaletteHandle palette = [] {
        auto p = std::make_shared<TLogPalette>();
        // Black, maroon, green, olive, navy, purple, teal, grey, silver, red, lime, yellow, blue,
        // fuchsia, aqua, white (0x00BBGGRR).
        p->entries = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
                      0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
        return TpaletteHandle(p);
    }();
    return palette;
}

void deletePalette(TpaletteHandle& p) {
    if (!p || p == systemPalette16()) return;
    p.reset();
}

}  // namespace trevix
