#include "trevix/mathlib/vxOleContainer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/gdi/deviceContext.h"
#include "trevix/foundation/byteOrder.h"
#include "trevix/foundation/vxStream.h"

namespace trevix {

namespace {

constexpr int32_t oldFormatMarker = 0x00000501;
constexpr size_t oldHeaderSize = 35;
constexpr uint32_t cfMetafilePictFormat = 3;
constexpr uint32_t cfEnhMetafileFormat = 14;
const std::string presentationPrefix = "\x02OlePres";
const std::string compObjName = "\x01" "CompObj";

int32_t mulDivRound(int64_t a, int64_t b, int64_t c) {
    if (c == 0) return -1;
    const int64_t p = a * b;
    const int64_t q = (p >= 0) == (c > 0) ? (std::llabs(p) + std::llabs(c) / 2) / std::llabs(c)
                                          : -((std::llabs(p) + std::llabs(c) / 2) / std::llabs(c));
    return static_cast<int32_t>(q);
}

// A cursor over the bytes of a stream that stops at their end.
struct Treader {
    const std::vector<uint8_t>& bytes;
    size_t pos = 0;
    bool u32(uint32_t& v) {
        if (bytes.size() - pos < 4) return false;
        v = readLe32(bytes.data() + pos);
        pos += 4;
        return true;
    }
    bool skip(size_t n) {
        if (bytes.size() - pos < n) return false;
        pos += n;
        return true;
    }
    // A length-prefixed text with its terminating zero.
    bool ansi(std::string& text) {
        uint32_t n = 0;
        if (!u32(n) || bytes.size() - pos < n) return false;
        text.assign(reinterpret_cast<const char*>(bytes.data() + pos), n);
        pos += n;
        if (!text.empty() && text.back() == '\0') text.pop_back();
        return true;
    }
};

// The user type and class name that the object's description stream records.
bool readCompObj(const TstorageNode& root, std::string& userType, std::string& progId) {
    const TstorageNode* node = root.child(compObjName);
    if (!node || node->isStorage) return false;
    Treader r{node->data};
    if (!r.skip(28) || !r.ansi(userType)) return false;
    uint32_t marker = 0;
    if (!r.u32(marker)) return false;
    if (marker == 0xFFFFFFFFu || marker == 0xFFFFFFFEu) {
        if (!r.skip(4)) return false;
    } else if (!r.skip(marker)) {
        return false;
    }
    return r.ansi(progId);
}

// A placeable header in front of the records of a Windows metafile of the size in HIMETRIC.
std::vector<uint8_t> placeableWmf(const uint8_t* records, size_t size, int32_t cx, int32_t cy) {
    const int32_t largest = std::max({std::abs(cx), std::abs(cy), 1});
    const double scale = largest > 32767 ? 32767.0 / largest : 1.0;
    const uint16_t inch = static_cast<uint16_t>(std::max(1L, std::lround(2540 * scale)));
    std::vector<uint16_t> words{0xCDD7, 0x9AC6, 0, 0, 0, static_cast<uint16_t>(std::lround(std::abs(cx) * scale)),
                                static_cast<uint16_t>(std::lround(std::abs(cy) * scale)), inch, 0, 0};
    uint16_t checksum = 0;
    for (uint16_t w : words) checksum ^= w;
    std::vector<uint8_t> out;
    for (uint16_t w : words) appendLe16(out, w);
    appendLe16(out, checksum);
    out.insert(out.end(), records, records + size);
    return out;
}

}  // namespace

TPoint hiMetricToPixels(TPoint size) {
    const DeviceCaps caps = screenDeviceCaps();
    return TPoint{mulDivRound(size.X, caps.logPixelsX, 2540), mulDivRound(size.Y, caps.logPixelsY, 2540)};
}

TvxOleContainer::TvxOleContainer() = default;

TvxOleContainer::~TvxOleContainer() { destroyObject(); }

void TvxOleContainer::setBorderStyle(uint8_t style) {
    if (style == borderStyle_) return;
    borderStyle_ = style;
    adjustBounds();
    if (onInvalidate) onInvalidate();
}

void TvxOleContainer::setSizeMode(TSizeMode mode) {
    if (mode == sizeMode_) return;
    sizeMode_ = mode;
    adjustBounds();
    if (onInvalidate) onInvalidate();
}

void TvxOleContainer::setIconic(bool value) {
    checkObject();
    if (value != iconic()) setDrawAspect(value);
}

void TvxOleContainer::objectChanged() {
    if (loading) return;
    modified = true;
    needsSave = true;
}

// ---- making and loading

// Objects are made by their servers, and none is registered here.
void TvxOleContainer::createObject(const std::string& progId, bool iconic) {
    (void)progId;
    (void)iconic;
    raiseOleError(REGDB_E_CLASSNOTREG);
}

void TvxOleContainer::createFromInfo(const TCreateInfo& info) {
    (void)info;
    destroyObject();
    raiseOleError(REGDB_E_CLASSNOTREG);
}

bool TvxOleContainer::canPaste() const { return false; }

void TvxOleContainer::pasteFromClipboard() {
    if (!canPaste()) return;
    TCreateInfo info;
    info.kind = 3;
    createFromInfo(info);
}

void TvxOleContainer::loadFromStream(TStream& stream, int32_t format) {
    destroyObject();
    uint8_t header[oldHeaderSize];
    const size_t headerSize = format == 0 ? 12 : oldHeaderSize;
    if (stream.read(header, static_cast<int64_t>(headerSize)) != static_cast<int64_t>(headerSize))
        throw EOleError("InvalidStreamFormat");
    if (format == 0 && static_cast<int32_t>(readLe32(header)) != bdocMarker) throw EOleError("InvalidStreamFormat");
    const auto aspect = static_cast<int32_t>(readLe32(header + 4));
    const auto size = static_cast<int32_t>(readLe32(header + (format == 0 ? 8 : 31)));
    // The size is the header's word: it never asks for more than the stream still holds.
    const int64_t left = stream.size() - stream.position();
    if (size < 0 || size > left) throw EOleError("InvalidStreamFormat");
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (size > 0) stream.readBuffer(bytes.data(), size);
    TcompoundFile* file = TcompoundFile::fromBytes(bytes);
    if (!file) raiseOleError(STG_E_INVALIDHEADER);
    storage_ = file;
    storedBytes_ = std::move(bytes);
    drawAspect = aspect;
    updateView();
}

// ---- saving

bool TvxOleContainer::saveToStream(TStream& stream, int32_t format) {
    if (!storage_) return false;
    TcompoundFile* copy = storageCopy();
    if (!copy) return false;
    const std::vector<uint8_t> bytes = copy->toBytes();
    copy->release();
    if (bytes.empty()) return false;
    std::vector<uint8_t> header;
    if (format == 0) {
        appendLe32(header, static_cast<uint32_t>(bdocMarker));
        appendLe32(header, static_cast<uint32_t>(drawAspect));
    } else {
        appendLe32(header, oldFormatMarker);
        appendLe32(header, static_cast<uint32_t>(drawAspect));
        appendLe32(header, 11);
        const char name[] = "Equation.3";
        header.insert(header.end(), name, name + sizeof name);
        appendLe32(header, 0);
        appendLe32(header, 0);
    }
    appendLe32(header, static_cast<uint32_t>(bytes.size()));
    if (stream.write(header.data(), static_cast<int64_t>(header.size())) != static_cast<int64_t>(header.size()))
        return false;
    if (stream.write(bytes.data(), static_cast<int64_t>(bytes.size())) != static_cast<int64_t>(bytes.size()))
        return false;
    needsSave = false;
    return true;
}

std::unique_ptr<TMemoryStream> TvxOleContainer::saveToMemory(int32_t format) {
    auto stream = std::make_unique<TMemoryStream>();
    if (!saveToStream(*stream, format)) return nullptr;
    return stream;
}

TcompoundFile* TvxOleContainer::storageCopy() { return storage_ ? storage_->copy() : nullptr; }

int64_t TvxOleContainer::objectDataSize() const {
    if (!storage_) return 0;
    if (!storedBytes_.empty()) return static_cast<int64_t>(storedBytes_.size());
    return static_cast<int64_t>(storage_->toBytes().size());
}

// ---- the object

void TvxOleContainer::checkObject() const {
    if (!storage_) throw EOleError("EmptyContainer");
}

const std::vector<std::pair<std::string, int32_t>>& TvxOleContainer::verbs() {
    // The verbs are the server's; without one the object offers none.
    verbsListed_ = true;
    return verbs_;
}

bool TvxOleContainer::doVerb(int32_t index) {
    checkObject();
    int32_t verb = index;
    if (index > 0) {
        const auto& list = verbs();
        if (static_cast<size_t>(index) >= list.size()) throw EOleError("InvalidVerb");
        verb = static_cast<int16_t>(list[static_cast<size_t>(index)].second & 0xFFFF);
    } else if (index == primaryVerbIndex) {
        verb = 0;
    }
    (void)verb;
    // Running a verb needs the object's server.
    return false;
}

bool TvxOleContainer::doVerbByName(const std::string& name) {
    auto squeeze = [](const std::string& s, bool dropAmpersand) {
        std::string r;
        for (char c : s)
            if (c != ' ' && !(dropAmpersand && c == '&'))
                r.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        return r;
    };
    const std::string wanted = squeeze(name, false);
    const auto& list = verbs();
    for (size_t i = 0; i < list.size(); ++i)
        if (squeeze(list[i].first, true) == wanted) return doVerb(static_cast<int32_t>(i));
    return false;
}

void TvxOleContainer::close() {
    checkObject();
    serverOpen = false;
}

void TvxOleContainer::destroyObject() {
    if (!storage_) return;
    if (onInvalidate) onInvalidate();
    objectChanged();
    storage_->release();
    storage_ = nullptr;
    storedBytes_.clear();
    verbs_.clear();
    verbsListed_ = false;
    serverOpen = false;
}

void TvxOleContainer::setDrawAspect(bool iconic) {
    const int32_t aspect = iconic ? dvaspectIcon : dvaspectContent;
    const bool changed = aspect != drawAspect;
    drawAspect = aspect;
    if ((changed || aspect == dvaspectIcon) && aspect == dvaspectContent) objectChanged();
    updateView();
}

std::string TvxOleContainer::progId() const {
    std::string userType, id;
    if (!storage_ || !readCompObj(storage_->root, userType, id)) return {};
    return id;
}

std::string TvxOleContainer::appName() const {
    std::string userType, id;
    if (!storage_ || !readCompObj(storage_->root, userType, id)) return {};
    return userType;
}

bool TvxOleContainer::presentation(TMetafile* picture, int32_t& cx, int32_t& cy) const {
    if (!storage_) return false;
    const TstorageNode* chosen = nullptr;
    uint32_t chosenFormat = 0;
    size_t dataPos = 0;
    uint32_t dataSize = 0;
    for (const TstorageNode& node : storage_->root.children) {
        if (node.isStorage || node.name.compare(0, presentationPrefix.size(), presentationPrefix) != 0) continue;
        Treader r{node.data};
        uint32_t marker = 0, format = 0, targetSize = 0, aspect = 0, lindex = 0, advf = 0, reserved = 0, w = 0,
                 h = 0, size = 0;
        if (!r.u32(marker)) continue;
        if (marker == 0xFFFFFFFFu || marker == 0xFFFFFFFEu) {
            if (!r.u32(format)) continue;
        } else if (!r.skip(marker)) {
            continue;
        }
        if (!r.u32(targetSize) || targetSize < 4 || !r.skip(targetSize - 4)) continue;
        if (!r.u32(aspect) || !r.u32(lindex) || !r.u32(advf) || !r.u32(reserved) || !r.u32(w) || !r.u32(h) ||
            !r.u32(size))
            continue;
        if (format != cfMetafilePictFormat && format != cfEnhMetafileFormat) continue;
        if (node.data.size() - r.pos < size) continue;
        if (!chosen || (static_cast<int32_t>(aspect) == drawAspect)) {
            chosen = &node;
            chosenFormat = format;
            dataPos = r.pos;
            dataSize = size;
            cx = static_cast<int32_t>(w);
            cy = static_cast<int32_t>(h);
            if (static_cast<int32_t>(aspect) == drawAspect) break;
        }
    }
    if (!chosen) return false;
    if (!picture) return true;
    const uint8_t* data = chosen->data.data() + dataPos;
    TMemoryStream s;
    if (chosenFormat == cfEnhMetafileFormat) {
        s.write(data, dataSize);
    } else {
        const std::vector<uint8_t> wmf = placeableWmf(data, dataSize, cx, cy);
        s.write(wmf.data(), static_cast<int64_t>(wmf.size()));
    }
    s.setPosition(0);
    try {
        picture->loadFromStream(s);
    } catch (const EInvalidGraphic&) {
        return false;
    }
    return true;
}

bool TvxOleContainer::getExtent(int32_t& cx, int32_t& cy) const {
    cx = cy = 0;
    return presentation(nullptr, cx, cy);
}

void TvxOleContainer::updateView() {
    int32_t cx = 0, cy = 0;
    if (getExtent(cx, cy)) adjustBounds();
    if (onInvalidate) onInvalidate();
    objectChanged();
}

void TvxOleContainer::adjustBounds() {
    if (loading || sizeMode_ != TSizeMode::smAutoSize || !storage_) return;
    int32_t cx = 0, cy = 0;
    if (!getExtent(cx, cy)) return;
    const TPoint px = hiMetricToPixels(TPoint{cx, cy});
    const int32_t border = borderStyle_ == 1 ? 1 : 0;
    bounds.Right = bounds.Left + px.X + 2 * border;
    bounds.Bottom = bounds.Top + px.Y + 2 * border;
    if (onResize) onResize();
}

void TvxOleContainer::paint(DeviceContext& dc) const {
    const int32_t width = bounds.Right - bounds.Left;
    const int32_t height = bounds.Bottom - bounds.Top;
    TRect inner{0, 0, width, height};
    Brush background;
    background.color = color;
    dc.fillRect(inner, background);
    if (borderStyle_ == 1) {
        // A sunken edge: shadow on the top and left, light on the bottom and right.
        auto line = [&dc](uint32_t argb, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
            dc.fillRect(TRect{x0, y0, x1, y1}, Brush{0, argb, 0});
        };
        line(0xFFA0A0A0, 0, 0, width, 1);
        line(0xFFA0A0A0, 0, 0, 1, height);
        line(0xFFFFFFFF, 0, height - 1, width, height);
        line(0xFFFFFFFF, width - 1, 0, width, height);
        line(0xFF696969, 1, 1, width - 1, 2);
        line(0xFF696969, 1, 1, 2, height - 1);
        line(0xFFE3E3E3, 1, height - 2, width - 1, height - 1);
        line(0xFFE3E3E3, width - 2, 1, width - 1, height - 1);
        inner = TRect{2, 2, width - 2, height - 2};
    }
    TMetafile picture;
    int32_t cx = 0, cy = 0;
    if (!storage_ || !presentation(&picture, cx, cy)) return;
    TPoint extent = hiMetricToPixels(TPoint{cx, cy});
    const int32_t iw = inner.Right - inner.Left;
    const int32_t ih = inner.Bottom - inner.Top;
    if (drawAspect == dvaspectContent && sizeMode_ == TSizeMode::smScale && extent.X > 0 && extent.Y > 0) {
        if (int64_t(iw) * extent.Y < int64_t(ih) * extent.X) {
            extent = TPoint{iw, mulDivRound(extent.Y, iw, extent.X)};
        } else {
            extent = TPoint{mulDivRound(extent.X, ih, extent.Y), ih};
        }
    }
    TRect r;
    if (drawAspect == dvaspectIcon || sizeMode_ == TSizeMode::smCenter || sizeMode_ == TSizeMode::smScale) {
        r.Left = (iw - extent.X) / 2;
        r.Top = (ih - extent.Y) / 2;
        r.Right = r.Left + extent.X;
        r.Bottom = r.Top + extent.Y;
    } else if (sizeMode_ == TSizeMode::smStretch || sizeMode_ == TSizeMode::smAutoSize) {
        r = inner;
    } else {
        r = TRect{inner.Left, inner.Top, extent.X - inner.Left, extent.Y - inner.Top};
    }
    const int32_t saved = dc.saveDC();
    dc.intersectClipRect(inner.Left, inner.Top, inner.Right, inner.Bottom);
    picture.draw(dc, r);
    dc.restoreDC(saved);
}

}  // namespace trevix
