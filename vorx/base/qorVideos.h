// Videos as sequences of images, the reference-counted caches of videos and texture images, the
// glyph tables of texture fonts, and the time stamp of events.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vorx/base/qorCompositeImage.h"
#include "vorx/base/qorImages.h"
#include "vorx/base/qorNonCopyable.h"

namespace vorx {

// The code point at text and its length in bytes: a nil text gives 0 and 0; a byte below 192
// gives itself; a well-formed 2, 3 or 4 byte sequence its code point (an over-long one 0); any
// other sequence its lead byte, length 1.
int32_t utf8DecodeChar(const char* text, int32_t& byteLength);

// The frames of a video and the choice of a frame for a time.
class TVideo : private TNonCopyable {
public:
    TVideo() = default;

    float framesPerSecond = 25;

    // Loads every frame: movie files through the external converter "ffmpeg" (else "avconv"),
    // any other URL as one image or, with a counter pattern ("@counter(4)"), as numbered images.
    // Frames are TRGBImage, TRGBAlphaImage or TGrayscaleImage, resized as asked (0 keeps a size).
    void load(const std::string& url, int32_t resizeToWidth = 0, int32_t resizeToHeight = 0,
              TResizeInterpolation interpolation = TResizeInterpolation::riBilinear);
    void clear();
    bool loaded() const { return loaded_; }
    int32_t frameCount() const { return int32_t(frames_.size()); }
    TqorImage* frame(int32_t index) const { return frames_.at(size_t(index)).get(); }
    int32_t width() const { return frames_.empty() ? 0 : frames_[0]->width(); }
    int32_t height() const { return frames_.empty() ? 0 : frames_[0]->height(); }
    float duration() const { return float(frameCount() / double(framesPerSecond)); }
    TAutoAlphaChannel alphaKind(uint8_t tolerance) const;

    // The frame shown at time (seconds) when playing, looping or not, and back and forth or not.
    static int32_t frameIndexAt(int32_t frameCount, bool loop, bool backForth, float framesPerSecond, double time);

private:
    void loadImageSequence(const std::string& url, bool deleteAfterReading, int32_t resizeToWidth,
                           int32_t resizeToHeight, TResizeInterpolation interpolation);
    void loadThroughFfmpeg(const std::string& url, int32_t resizeToWidth, int32_t resizeToHeight,
                           TResizeInterpolation interpolation);

    std::vector<std::unique_ptr<TqorImage>> frames_;
    bool loaded_ = false;
};

// Videos shared by URL; each acquire is matched by a release.
class TVideosCache : private TNonCopyable {
public:
    struct TCachedVideo {
        int32_t references = 0;
        std::string url;
        std::unique_ptr<TVideo> video;
        TAutoAlphaChannel alphaChannel = TAutoAlphaChannel::acNone;
    };

    TVideosCache() = default;
    virtual ~TVideosCache() = default;

    // Called when the last entry goes.
    std::function<void()> onEmpty;

    // The video of the URL, loaded on first request; owned by the cache.
    TVideo* acquireVideo(const std::string& url, TAutoAlphaChannel& alphaChannel);
    // Drops one reference and sets video to nil; EInternalError when the cache does not hold it.
    void releaseVideo(TVideo*& video);
    virtual bool isEmpty() const { return videos_.empty(); }
    int32_t videoReferences(const TVideo* video) const;

protected:
    void checkEmpty();

private:
    std::vector<std::unique_ptr<TCachedVideo>> videos_;
};

// Texture images shared by URL beside the videos.
class TTexturesVideosCache : public TVideosCache {
public:
    struct TCachedTexture {
        int32_t references = 0;
        std::string url;
        std::unique_ptr<TBaseImage> image;
        std::unique_ptr<TCompositeImage> composite;
        TAutoAlphaChannel alphaChannel = TAutoAlphaChannel::acNone;
    };

    // The image of the URL (and, for DDS and KTX files, the composite image that holds it);
    // both owned by the cache.
    TBaseImage* acquireTextureImage(const std::string& url, TCompositeImage*& composite,
                                    TAutoAlphaChannel& alphaChannel);
    // Drops one reference and sets both variables to nil.
    void releaseTextureImage(TBaseImage*& image, TCompositeImage*& composite);
    bool isEmpty() const override { return TVideosCache::isEmpty() && textures_.empty(); }
    int32_t textureReferences(const TBaseImage* image) const;

private:
    std::vector<std::unique_ptr<TCachedTexture>> textures_;
};

// The glyphs of a font drawn from one grey image.
class TTextureFontData : private TNonCopyable {
public:
    struct TGlyph {
        int32_t x = 0, y = 0;  // the picture's offset from the pen position
        int32_t advanceX = 0, advanceY = 0;
        int32_t width = 0, height = 0;  // of the picture
        int32_t imageX = 0, imageY = 0;  // the picture's place in the font image
    };

    // Character code to glyph; frees its glyphs while ownsGlyphs.
    class TGlyphDictionary : public std::map<uint32_t, TGlyph*> {
    public:
        TGlyphDictionary() = default;
        TGlyphDictionary(const TGlyphDictionary&) = delete;
        TGlyphDictionary& operator=(const TGlyphDictionary&) = delete;
        ~TGlyphDictionary();
        bool ownsGlyphs = true;
    };

    // Takes the dictionary's glyphs and the image.
    TTextureFontData(std::unique_ptr<TGlyphDictionary> glyphs, bool antiAliased, int32_t size,
                     std::unique_ptr<TGrayscaleImage> image);
    ~TTextureFontData();

    bool antiAliased() const { return antiAliased_; }
    int32_t size() const { return size_; }
    const TGrayscaleImage* image() const { return image_.get(); }

    const TGlyph* glyphFor(uint32_t code) const;
    // Over the text's UTF-8 code points up to the first zero one.
    int32_t textWidth(const std::string& text) const;
    int32_t textHeight(const std::string& text) const;
    int32_t textHeightBase(const std::string& text) const;
    int32_t rowHeight();
    int32_t rowHeightBase();
    int32_t descend();

private:
    void computeRowMetrics();
    template <class F>
    void forEachGlyph(const std::string& text, F&& f) const;

    bool antiAliased_;
    int32_t size_;
    TGlyph* table_[256] = {};
    TGlyphDictionary dictionary_;
    std::unique_ptr<TGrayscaleImage> image_;
    bool rowMetricsComputed_ = false;
    int32_t rowHeight_ = 0, rowHeightBase_ = 0, descend_ = 0;
};

// When an event happened: routes pass on only events newer than the last one.
struct TEventTime {
    double seconds = 0;
    int32_t plusTicks = 0;
};
bool operator>(const TEventTime& a, const TEventTime& b);

}  // namespace vorx
