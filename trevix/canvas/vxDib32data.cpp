#include "trevix/canvas/vxDib32data.h"

#include <algorithm>

#include "trevix/gdi/deviceContext.h"
#include "trevix/gdi/vxBlend.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxStrUtil.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxUnicode.h"

namespace trevix {

namespace {

constexpr size_t idLength = 36;

bool anyAlphaBelowOpaque(const Tcolor32Array& pixels) {
    return std::any_of(pixels.begin(), pixels.end(), [](Tcolor32 c) { return (c >> 24) != 255; });
}

}  // namespace

// ---- Tdib32Data

Tdib32Data::Tdib32Data(TObject* owner) : owner(owner) { markUnloaded(); }

Tdib32Data::~Tdib32Data() = default;

void Tdib32Data::markUnloaded() { bitmapInfo.header.biSize = unloadedMarker; }

int32_t Tdib32Data::width() {
    if (!isLoaded()) load();
    return isLoaded() ? bitmapInfo.header.biWidth : 0;
}

int32_t Tdib32Data::height() {
    if (!isLoaded()) load();
    if (!isLoaded()) return 0;
    const int32_t h = bitmapInfo.header.biHeight;
    return h < 0 ? -h : h;
}

void Tdib32Data::addRef() {
    ++useCount;
    if (useCount < 1) useCount = 1;
}

void Tdib32Data::release() {
    if (useCount > 0) --useCount;
    if (useCount > 0) return;
    const auto* cache = dynamic_cast<const Tdib32Files*>(owner);
    if (cache && cache->keepLoaded) return;
    freePixels();
    markUnloaded();
}

bool Tdib32Data::isFile(const std::string& baseName) const {
    return samePathText(baseName + ".bmp", name) || (baseName.empty() && name.empty());
}

bool Tdib32Data::matches(const std::string& baseName) { return isFile(baseName) && pixelPtr() != nullptr; }

std::string Tdib32Data::baseName() const { return extractBaseName(name); }

void Tdib32Data::draw(DeviceContext& dc, int32_t x, int32_t y, int32_t w, int32_t h, Tcolor32 background,
                      bool useOwnSize) {
    const Tcolor32* src = pixelPtr();
    const TdibPixels& target = dc.target();
    TRect clip;
    if (!src || w <= 0 || h <= 0 || !target.pixels || !dc.clipBox(clip)) return;
    const int32_t bw = width(), bh = height();
    const int64_t sw = useOwnSize ? bw : w, sh = useOwnSize ? bh : h;
    const int64_t left = std::max<int64_t>(x, clip.Left), right = std::min<int64_t>(int64_t(x) + w, clip.Right);
    const int64_t top = std::max<int64_t>(y, clip.Top), bottom = std::min<int64_t>(int64_t(y) + h, clip.Bottom);
    for (int64_t dy = top; dy < bottom; ++dy) {
        // Nearest source row and column: the one under the destination pixel's centre.
        const int64_t sy = ((dy - y) * 2 + 1) * sh / (2 * int64_t(h));
        if (sy >= bh) continue;
        const Tcolor32* srcRow = src + sy * bw;
        uint32_t* dst = target.pixels + dy * target.stride;
        for (int64_t dx = left; dx < right; ++dx) {
            const int64_t sx = ((dx - x) * 2 + 1) * sw / (2 * int64_t(w));
            if (sx >= bw) continue;
            Tcolor32 c = srcRow[sx];
            if (hasAlpha && (c >> 24) != 255) {
                Tcolor32 b = background;
                blendPixel(c, b);
                c = b;
            }
            dst[dx] = c;
        }
    }
}

// ---- Tdib32File

Tcolor32* TdibOwnPixels::pixelPtr() {
    if (pixels.empty()) load();
    return pixels.empty() ? nullptr : pixels.data();
}

void TdibOwnPixels::freePixels() { Tcolor32Array().swap(pixels); }

Tcolor32 TdibOwnPixels::pixelAt(int32_t i) { return i >= 0 && size_t(i) < pixels.size() ? pixels[size_t(i)] : 0; }

Tdib32File::Tdib32File(TObject* owner) : TdibOwnPixels(owner) {}

void Tdib32File::load() {
    const std::string path = filePath();
    std::unique_ptr<TfileStreamX> stream;
    if (path.empty() || !openFileStream(path, stream)) return;
    loadFrom(*stream, path);
}

void Tdib32File::loadFrom(TStream& stream, const std::string& source) {
    freePixels();
    markUnloaded();
    try {
        TbmpLayout layout;
        readBmpLayout(stream, layout, source);
        pixels.resize(size_t(layout.pixelCount()));
        readBmpPixels(stream, layout, pixels.data(), source);
        bitmapInfo.header = layout.info;
    } catch (...) {
        freePixels();
        markUnloaded();
        throw;
    }
    updateHasAlpha();
}

void Tdib32File::updateHasAlpha() { hasAlpha = anyAlphaBelowOpaque(pixels); }

void Tdib32File::save() {
    if (pixels.empty()) return;
    const std::string path = filePath();
    auto stream = TfileStreamX::openReadWrite(path);
    TbmpLayout layout;
    readBmpLayout(*stream, layout, path);
    if (layout.width() != width() || layout.height() != height())
        throw TvxException("Bitmap file " + path + " no longer has the size of its picture");
    writeBmpPixels(*stream, layout, pixels.data());
}

bool Tdib32File::firstTransparent(Tcolor32& color) {
    if (!hasAlpha || pixels.empty()) return false;
    // In the file's own row order.
    const size_t w = size_t(width()), rows = pixels.size() / w;
    const bool bottomUp = bitmapInfo.header.biHeight > 0;
    for (size_t r = 0; r < rows; ++r) {
        const Tcolor32* row = pixels.data() + (bottomUp ? rows - 1 - r : r) * w;
        for (size_t x = 0; x < w; ++x)
            if ((row[x] >> 24) == 0) {
                color = row[x];
                return true;
            }
    }
    return false;
}

bool Tdib32File::needsAlphaBlend() {
    bool haveClear = false;
    Tcolor32 clear = 0;
    for (Tcolor32 c : pixels) {
        const uint32_t a = c >> 24;
        if (a != 0 && a != 255) return true;
        if (a == 0) {
            if (haveClear && c != clear) return true;
            clear = c;
            haveClear = true;
        }
    }
    return false;
}

void Tdib32File::makeOpaqueIfInvisible() {
    if (pixels.empty() || std::any_of(pixels.begin(), pixels.end(), [](Tcolor32 c) { return (c >> 24) != 0; })) return;
    for (Tcolor32& c : pixels) c |= 0xFF000000;
    hasAlpha = false;
    save();
}

Tcolor32 Tdib32File::keyColour() {
    const int32_t w = width();
    if (pixels.empty() || w <= 0) return 0;
    // The first pixel of the last row stored: the top row of a file stored bottom row first.
    return bitmapInfo.header.biHeight > 0 ? pixels[0] : pixels[pixels.size() - size_t(w)];
}

bool Tdib32File::isKeyTransparent() { return !pixels.empty() && (keyColour() >> 24) == 0; }

void Tdib32File::setKeyTransparency(bool transparent) {
    if (pixels.empty()) return;
    const Tcolor32 key = keyColour() & 0x00FFFFFF;
    const Tcolor32 keyAlpha = transparent ? 0 : 0xFF000000;
    for (Tcolor32& c : pixels) c = (c & 0x00FFFFFF) | ((c & 0x00FFFFFF) == key ? keyAlpha : 0xFF000000);
    updateHasAlpha();
    save();
}

// ---- TdibStreamRef

TdibStreamRef::TdibStreamRef(TObject* owner) : TdibOwnPixels(owner) { name = newUniqueId() + ".bmp"; }

void TdibStreamRef::load() {
    if (!stream) return;
    freePixels();
    markUnloaded();
    try {
        TbmpLayout layout;
        readBmpLayout(*stream, layout, {});
        pixels.resize(size_t(layout.pixelCount()));
        readBmpPixels(*stream, layout, pixels.data(), {});
        bitmapInfo.header = layout.info;
    } catch (...) {
        freePixels();
        markUnloaded();
        throw;
    }
    hasAlpha = streamHasAlpha;
}

void TdibStreamRef::setStream(TStream* s, bool alpha) {
    freePixels();
    markUnloaded();
    stream = s;
    streamHasAlpha = alpha;
    hasAlpha = alpha;
}

// ---- library files

std::string TtexFile::filePath() const {
    const std::string dir = vxSys().textureLibDir();
    return dir.empty() || name.empty() ? std::string() : includeTrailingDelimiter(dir) + name;
}

std::string TiconFile::filePath() const {
    const std::string dir = vxSys().iconLibDir();
    return dir.empty() || name.empty() ? std::string() : includeTrailingDelimiter(dir) + name;
}

// ---- Tdib32Files

Tdib32Files::Tdib32Files() {
    setSorted(true);
    duplicates = TDuplicates::dupIgnore;
}

Tdib32Files::~Tdib32Files() {
    for (int32_t i = 0; i < count(); ++i) delete item(i);
    TStringList::clear();
}

Tdib32File* Tdib32Files::createItem(const std::string&) { return nullptr; }

void Tdib32Files::drop(Tdib32File* bitmap) {
    if (!bitmap) return;
    if (bitmap->useCount == 0) {
        delete bitmap;
    } else {
        // Its users keep it; the cache may be gone by their last release.
        bitmap->temporary = true;
        bitmap->owner = nullptr;
    }
}

void Tdib32Files::loadFolder(const std::string& folder) {
    for (int32_t i = 0; i < count(); ++i) drop(item(i));
    TStringList::clear();
    TStringList names;
    listFiles(includeTrailingDelimiter(folder) + "*.bmp", names);
    for (int32_t i = 0; i < names.count(); ++i) createItem(names[i]);
}

void Tdib32Files::addNames(const TStringList& names) {
    for (int32_t i = 0; i < names.count(); ++i)
        if (indexOf(names[i]) < 0) createItem(names[i]);
}

void Tdib32Files::deleteFile(const std::string& fileName) {
    const int32_t i = indexOf(fileName);
    if (i < 0) return;
    Tdib32File* bitmap = item(i);
    if (bitmap) {
        const std::string path = bitmap->filePath();
        if (!path.empty()) ::trevix::deleteFile(path);
        bitmap->name.clear();
        bitmap->freePixels();
        bitmap->markUnloaded();
    }
    deleteAt(i);
    drop(bitmap);
}

Tdib32File* Tdib32Files::acquire(const std::string& id) {
    const int32_t i = indexOf(id + ".bmp");
    if (i < 0) return nullptr;
    Tdib32File* bitmap = item(i);
    if (bitmap) bitmap->addRef();
    return bitmap;
}

void Tdib32Files::releaseBitmap(Tdib32File*& bitmap) {
    if (!bitmap) return;
    bitmap->release();
    if (bitmap->temporary && bitmap->useCount == 0) {
        delete bitmap;
        bitmap = nullptr;
    }
}

namespace {

template <class T>
Tdib32File* createLibraryItem(Tdib32Files& list, const std::string& fileName) {
    if (fileName.size() != idLength + 4) return nullptr;
    const int32_t i = list.indexOf(fileName);
    if (i >= 0) return list.item(i);
    auto* bitmap = new T(&list);
    bitmap->name = fileName;
    list.addObject(fileName, bitmap);
    return bitmap;
}

}  // namespace

Tdib32File* TtexFiles::createItem(const std::string& fileName) { return createLibraryItem<TtexFile>(*this, fileName); }

Tdib32File* TiconFiles::createItem(const std::string& fileName) {
    return createLibraryItem<TiconFile>(*this, fileName);
}

// ---- TvxTexLink

TvxTexLink::~TvxTexLink() { releaseBitmap(); }

TvxTexLink* TvxTexLink::clone() const { return new TvxTexLink(id, name); }

void TvxTexLink::assign(const TvxTexLink& other) {
    if (&other == this) return;
    releaseBitmap();
    id = other.id;
    name = other.name;
}

void TvxTexLink::resolve() {
    if (bitmap && bitmap->matches(id)) return;
    releaseBitmap();
    Tdib32Data* found = vxSys().acquireTexture(id);
    bitmap = dynamic_cast<Tdib32File*>(found);
    if (found && !bitmap) vxSys().releaseTexture(found);
}

void TvxTexLink::releaseBitmap() {
    if (!bitmap) return;
    // Once the library is gone its bitmaps are too.
    if (vxSys().textureLibraryAlive()) {
        Tdib32Data* b = bitmap;
        vxSys().releaseTexture(b);
    }
    bitmap = nullptr;
}

bool TvxTexLink::hasPixels() { return bitmap && bitmap->pixelPtr() != nullptr; }

bool TvxTexLink::parseLine(const std::string& text, size_t& pos) {
    const size_t n = text.size();
    size_t p = pos;
    const size_t idEnd = text.find_first_of(" \r\n", p);
    const size_t idStop = idEnd == std::string::npos ? n : idEnd;
    if (idStop - p != idLength) return false;
    id = text.substr(p, idLength);
    p = idStop;
    while (p < n && text[p] == ' ') ++p;
    const size_t nameEnd = text.find_first_of("\r\n", p);
    const size_t nameStop = nameEnd == std::string::npos ? n : nameEnd;
    name = text.substr(p, nameStop - p);
    p = nameStop;
    while (p < n && (text[p] == '\r' || text[p] == '\n')) ++p;
    pos = p;
    return true;
}

// ---- TvxTexLinks

TvxTexLinks::~TvxTexLinks() { freeAll(); }

void TvxTexLinks::addMissing(const TvxTexLinks& other) {
    for (int32_t i = 0; i < other.count(); ++i) {
        const TvxTexLink* l = other.link(i);
        bool found = false;
        for (int32_t j = 0; j < count() && !found; ++j) found = link(j)->sameAs(*l);
        if (!found) add(l->clone());
    }
}

void TvxTexLinks::loadFromFile(const std::string& path) {
    freeAll();
    std::string text;
    if (readFileText(path, text)) loadFromText(text);
}

void TvxTexLinks::loadFromText(const std::string& text) {
    const bool utf8 = text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0;
    size_t pos = utf8 ? 3 : 0;
    while (pos < text.size()) {
        auto l = std::make_unique<TvxTexLink>();
        if (!l->parseLine(text, pos)) break;
        if (!utf8) ensureUtf8(l->name);
        add(l.release());
    }
}

std::string TvxTexLinks::lines() const {
    std::string s;
    for (int32_t i = 0; i < count(); ++i) s += link(i)->toLine() + "\r\n";
    return s;
}

void TvxTexLinks::saveToFile(const std::string& path) const {
    auto stream = TfileStreamX::createOrOpen(path);
    const std::string s = "\xEF\xBB\xBF" + lines();
    stream->writeBuffer(s.data(), int64_t(s.size()));
    stream->truncate();
}

std::unique_ptr<TvxTexLinks> TvxTexLinks::cloneLinks() const {
    auto copy = std::make_unique<TvxTexLinks>();
    for (int32_t i = 0; i < count(); ++i) copy->add(link(i)->clone());
    return copy;
}

void TvxTexLinks::copyToClipboard() const { vxSys().clipboardTakeTexLinks(*this); }

std::unique_ptr<TMemoryStream> TvxTexLinks::clipboardText() const {
    const std::string s = lines();
    return utf8ToUtf16Stream(s.data(), int64_t(s.size()), false);
}

}  // namespace trevix
