#include "vorx/base/qorVideos.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "vorx/base/qorDownload.h"
#include "vorx/base/qorFilesUtils.h"
#include "vorx/base/qorImageFormats.h"
#include "vorx/base/qorLog.h"
#include "vorx/base/qorProcess.h"
#include "vorx/base/qorStringUtils.h"
#include "vorx/base/qorUriUtils.h"

namespace vorx {

// ---- UTF-8 --------------------------------------------------------------------------------------

int32_t utf8DecodeChar(const char* text, int32_t& byteLength) {
    byteLength = 0;
    if (!text) return 0;
    const auto* p = reinterpret_cast<const uint8_t*>(text);
    byteLength = 1;
    const uint8_t lead = p[0];
    if (lead < 192) return lead;
    int32_t length, minimum;
    uint32_t code;
    if ((lead & 0xE0) == 0xC0) length = 2, code = lead & 0x1F, minimum = 128;
    else if ((lead & 0xF0) == 0xE0) length = 3, code = lead & 0x0F, minimum = 2048;
    else if ((lead & 0xF8) == 0xF0) length = 4, code = lead & 0x07, minimum = 65536;
    else return lead;
    for (int32_t i = 1; i < length; ++i) {
        // A zero byte ends the text, so this never reads past its end.
        if ((p[i] & 0xC0) != 0x80) return lead;
        code = code << 6 | (p[i] & 0x3F);
    }
    byteLength = length;
    return int32_t(code) < minimum ? 0 : int32_t(code);
}

// ---- TVideo -------------------------------------------------------------------------------------

namespace {

constexpr int32_t maxVideoFrames = 1500;

bool isMovieMimeType(const std::string& mimeType) {
    for (const char* m : {"video/x-msvideo", "video/mpeg", "video/ogg", "video/quicktime", "video/x-flv",
                          "application/x-shockwave-flash", "video/mp4"})
        if (mimeType == m) return true;
    return false;
}

const TImageClasses& frameClasses() {
    static const TImageClasses classes{&TRGBImage::classInfo(), &TRGBAlphaImage::classInfo(),
                                       &TGrayscaleImage::classInfo()};
    return classes;
}

std::unique_ptr<TqorImage> loadFrame(const std::string& url, int32_t w, int32_t h, TResizeInterpolation interpolation) {
    std::unique_ptr<TBaseImage> image = loadImage(url, frameClasses(), w, h, interpolation);
    if (!image) throw EImageLoadError(format("%s: no image", {uriDisplay(url)}));
    return std::unique_ptr<TqorImage>(static_cast<TqorImage*>(image.release()));
}

std::string hexAddress(const void* p) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%08" PRIXPTR, reinterpret_cast<uintptr_t>(p));
    return text;
}

// Drops one reference of the entry that holds: the entry goes with its last one (removed). False
// when no entry holds.
template <class Entry, class Holds>
bool dropReference(std::vector<std::unique_ptr<Entry>>& entries, Holds&& holds, bool& removed) {
    for (size_t i = 0; i < entries.size(); ++i)
        if (holds(*entries[i])) {
            removed = entries[i]->references == 1;
            if (removed)
                entries.erase(entries.begin() + std::ptrdiff_t(i));
            else
                --entries[i]->references;
            return true;
        }
    return false;
}

// The references of the entry that holds; 0 when none does.
template <class Entry, class Holds>
int32_t referencesOf(const std::vector<std::unique_ptr<Entry>>& entries, Holds&& holds) {
    for (const auto& entry : entries)
        if (holds(*entry)) return entry->references;
    return 0;
}

}  // namespace

void TVideo::clear() {
    frames_.clear();
    loaded_ = false;
}

void TVideo::load(const std::string& url, int32_t resizeToWidth, int32_t resizeToHeight,
                  TResizeInterpolation interpolation) {
    clear();
    initImageFormats();
    if (isMovieMimeType(uriMimeType(url)))
        loadThroughFfmpeg(url, resizeToWidth, resizeToHeight, interpolation);
    else
        loadImageSequence(url, false, resizeToWidth, resizeToHeight, interpolation);
    loaded_ = true;
}

void TVideo::loadImageSequence(const std::string& url, bool deleteAfterReading, int32_t resizeToWidth,
                               int32_t resizeToHeight, TResizeInterpolation interpolation) {
    int32_t replacements = 0;
    formatNameCounter(url, 0, false, replacements);
    const auto loadOne = [&](const std::string& name) {
        frames_.push_back(loadFrame(name, resizeToWidth, resizeToHeight, interpolation));
        if (deleteAfterReading) deleteFileChecked(uriToFileName(name), true);
    };
    if (replacements == 0) {
        loadOne(url);
        return;
    }
    try {
        loadOne(formatNameCounter(url, 0, false));
    } catch (const std::exception&) {
        // Frame 0 may be absent.
    }
    for (int64_t index = 1; int32_t(frames_.size()) < maxVideoFrames; ++index) {
        try {
            loadOne(formatNameCounter(url, index, false));
        } catch (const std::exception&) {
            break;
        }
    }
    if (frames_.empty())
        throw Exception(format("Video: ELoad: %s, %s", {formatNameCounter(url, 0, false), formatNameCounter(url, 1, false)}));
}

void TVideo::loadThroughFfmpeg(const std::string& url, int32_t resizeToWidth, int32_t resizeToHeight,
                               TResizeInterpolation interpolation) {
    std::string converter = findExecutable("ffmpeg");
    if (converter.empty()) converter = findExecutable("avconv");
    if (converter.empty()) throw Exception("ffmpeg missing");

    // The frames go to a folder of our own: the frame files are deleted as they are read, and no
    // file of the user may ever stand in for one of them.
    const std::string folder = makePrivateTempFolder();
    if (folder.empty()) throw Exception("Video: temporary folder missing");
    struct TFolderEnd {
        std::string folder;
        ~TFolderEnd() { removePrivateTempFolder(folder); }
    } folderEnd{folder};

    std::string input = uriToFileName(url);
    if (input.empty()) {
        // Not a local file: its content goes to a file the converter can read.
        input = folder + "input";
        std::unique_ptr<TStream> stream = openUrlStream(url, soForceMemoryStream);
        streamSaveToFile(*stream, input);
    }
    // "file:" keeps the converter from reading a name as one of its protocols ("concat:", "http:").
    const std::vector<std::string> arguments{"-i", "file:" + input, "-y", "-qscale", "1", "-vframes",
                                             "1500", "-f", "image2", folder + "%d.png"};
    std::string commandLine = converter;
    for (const std::string& a : arguments)
        commandLine += ' ' + (a.find(' ') != std::string::npos ? '"' + a + '"' : a);
    writelnLog("Video", "FFMpeg progress...");
    writelnLog("Video", commandLine);
    runProgramAndWait(converter, arguments);
    loadImageSequence(folder + "@counter(1).png", true, resizeToWidth, resizeToHeight, interpolation);
}

TAutoAlphaChannel TVideo::alphaKind(uint8_t tolerance) const {
    return frames_.empty() ? TAutoAlphaChannel::acNone : frames_[0]->alphaChannel(tolerance);
}

int32_t TVideo::frameIndexAt(int32_t frameCount, bool loop, bool backForth, float framesPerSecond, double time) {
    if (frameCount <= 0) return 0;
    const double product = std::floor(double(framesPerSecond) * time);
    // Times beyond what a frame number can say stay at the last representable one.
    const int64_t f = int64_t(std::clamp(product, -9.0e15, 9.0e15));
    int64_t d = f / frameCount, m = f % frameCount;
    if (m < 0) m += frameCount, d -= 1;
    if (loop) return int32_t(backForth && (d & 1) ? frameCount - 1 - m : m);
    if (!backForth) return d < 0 ? 0 : d == 0 ? int32_t(f) : frameCount - 1;
    if (d == 0) return int32_t(f);
    if (d == 1) return int32_t(frameCount - 1 - m);
    return 0;
}

// ---- caches -------------------------------------------------------------------------------------

TVideo* TVideosCache::acquireVideo(const std::string& url, TAutoAlphaChannel& alphaChannel) {
    for (const auto& entry : videos_)
        if (entry->url == url) {
            ++entry->references;
            alphaChannel = entry->alphaChannel;
            return entry->video.get();
        }
    auto video = std::make_unique<TVideo>();
    video->load(url);
    auto entry = std::make_unique<TCachedVideo>();
    entry->references = 1;
    entry->url = url;
    entry->alphaChannel = video->alphaKind(5);
    entry->video = std::move(video);
    alphaChannel = entry->alphaChannel;
    videos_.push_back(std::move(entry));
    return videos_.back()->video.get();
}

void TVideosCache::releaseVideo(TVideo*& video) {
    bool removed = false;
    if (!dropReference(videos_, [&](const auto& e) { return e.video.get() == video; }, removed))
        throw EInternalError(format("Video %s unreferenced", {hexAddress(video)}));
    video = nullptr;
    if (removed) checkEmpty();
}

int32_t TVideosCache::videoReferences(const TVideo* video) const {
    return referencesOf(videos_, [&](const auto& e) { return e.video.get() == video; });
}

void TVideosCache::checkEmpty() {
    if (isEmpty() && onEmpty) onEmpty();
}

TBaseImage* TTexturesVideosCache::acquireTextureImage(const std::string& url, TCompositeImage*& composite,
                                                      TAutoAlphaChannel& alphaChannel) {
    for (const auto& entry : textures_)
        if (entry->url == url) {
            ++entry->references;
            composite = entry->composite.get();
            alphaChannel = entry->alphaChannel;
            return entry->image.get();
        }
    auto entry = std::make_unique<TCachedTexture>();
    entry->image = loadImageOrComposite(url, entry->composite);
    if (!entry->image) throw EImageLoadError(format("ELoad: from URL %s: no image", {uriDisplay(url)}));
    entry->references = 1;
    entry->url = url;
    entry->alphaChannel = entry->image->alphaChannel(5);
    composite = entry->composite.get();
    alphaChannel = entry->alphaChannel;
    textures_.push_back(std::move(entry));
    return textures_.back()->image.get();
}

void TTexturesVideosCache::releaseTextureImage(TBaseImage*& image, TCompositeImage*& composite) {
    bool removed = false;
    if (!dropReference(textures_, [&](const auto& e) { return e.image.get() == image; }, removed))
        throw EInternalError(format("texImage %s unreferenced", {hexAddress(image)}));
    image = nullptr;
    composite = nullptr;
    if (removed) checkEmpty();
}

int32_t TTexturesVideosCache::textureReferences(const TBaseImage* image) const {
    return referencesOf(textures_, [&](const auto& e) { return e.image.get() == image; });
}

// ---- texture fonts ------------------------------------------------------------------------------

TTextureFontData::TGlyphDictionary::~TGlyphDictionary() {
    if (ownsGlyphs)
        for (auto& item : *this) delete item.second;
}

TTextureFontData::TTextureFontData(std::unique_ptr<TGlyphDictionary> glyphs, bool antiAliased, int32_t size,
                                   std::unique_ptr<TGrayscaleImage> image)
    : antiAliased_(antiAliased), size_(size), image_(std::move(image)) {
    if (glyphs) {
        for (auto& [code, glyph] : *glyphs) {
            if (code <= 255) {
                delete table_[code];
                table_[code] = glyph;
            } else {
                dictionary_[code] = glyph;
            }
        }
        glyphs->ownsGlyphs = false;
    }
}

TTextureFontData::~TTextureFontData() {
    for (TGlyph*& g : table_) delete g;
}

const TTextureFontData::TGlyph* TTextureFontData::glyphFor(uint32_t code) const {
    if (code <= 255) return table_[code];
    const auto it = dictionary_.find(code);
    return it == dictionary_.end() ? nullptr : it->second;
}

template <class F>
void TTextureFontData::forEachGlyph(const std::string& text, F&& f) const {
    const char* p = text.c_str();
    for (;;) {
        int32_t length = 0;
        const int32_t code = utf8DecodeChar(p, length);
        if (code == 0 || length == 0) break;
        p += length;
        if (const TGlyph* g = glyphFor(uint32_t(code))) f(*g);
    }
}

int32_t TTextureFontData::textWidth(const std::string& text) const {
    int32_t width = 0;
    forEachGlyph(text, [&](const TGlyph& g) { width += g.advanceX; });
    return width;
}

int32_t TTextureFontData::textHeight(const std::string& text) const {
    int32_t lo = 0, hi = 0;
    forEachGlyph(text, [&](const TGlyph& g) {
        lo = std::min(lo, -g.y);
        hi = std::max(hi, g.height - g.y);
    });
    return hi - lo;
}

int32_t TTextureFontData::textHeightBase(const std::string& text) const {
    int32_t result = 0;
    forEachGlyph(text, [&](const TGlyph& g) { result = std::max(result, g.height - g.y); });
    return result;
}

void TTextureFontData::computeRowMetrics() {
    if (rowMetricsComputed_) return;
    rowHeight_ = textHeight("Wy");
    rowHeightBase_ = textHeightBase("W");
    descend_ = textHeight("y") - textHeight("a");
    rowMetricsComputed_ = true;
}

int32_t TTextureFontData::rowHeight() {
    computeRowMetrics();
    return rowHeight_;
}
int32_t TTextureFontData::rowHeightBase() {
    computeRowMetrics();
    return rowHeightBase_;
}
int32_t TTextureFontData::descend() {
    computeRowMetrics();
    return descend_;
}

// ---- event time ---------------------------------------------------------------------------------

bool operator>(const TEventTime& a, const TEventTime& b) {
    return a.seconds > b.seconds || (a.seconds == b.seconds && a.plusTicks > b.plusTicks);
}

}  // namespace vorx
