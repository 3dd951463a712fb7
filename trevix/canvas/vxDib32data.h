// The 32-bit ARGB bitmaps that textures, icons and canvas snapshots share: a use-counted source of
// pixels that loads on demand and can drop its pixels while nobody uses them; the bitmap files of
// the texture and icon libraries with their caches; and texture links, which name a library
// texture by id and display name.
//
// Pixels are straight ARGB, width × height of them, top row first (a file stored bottom row first
// is turned upright when it is read and back when it is saved).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trevix/canvas/bmpFormat.h"
#include "trevix/foundation/stringList.h"
#include "trevix/foundation/vxObjs.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class DeviceContext;

class TMemoryStream;
class TStream;

class Tdib32Data : public TObject {
public:
    // The header size field holds this while the bitmap is not loaded.
    static constexpr uint32_t unloadedMarker = 1234;

    // Use count 0, not loaded.
    explicit Tdib32Data(TObject* owner);
    ~Tdib32Data() override;

    // ---- virtual operations, in slot order
    // The full path of the bitmap's file; empty for bitmaps without a file.
    virtual std::string filePath() const { return {}; }
    // The pixels, or nullptr when there are none.
    virtual Tcolor32* pixelPtr() { return nullptr; }
    virtual void freePixels() {}
    // Fills the header and the pixels.
    virtual void load() {}
    virtual int32_t pixelCount() { return 0; }
    virtual Tcolor32 pixelAt(int32_t) { return 0; }

    bool isLoaded() const { return bitmapInfo.header.biSize != unloadedMarker; }
    void markUnloaded();
    // The size in pixels, loading first when not loaded; 0 without a picture.
    int32_t width();
    int32_t height();

    // One use more (a count that would not be positive becomes 1).
    void addRef();
    // One use less, not below 0; at 0 the pixels are freed and the bitmap unloaded, unless it
    // belongs to a cache that keeps its bitmaps loaded.
    void release();

    // The stored file name is name + ".bmp" (letter case aside); an empty name matches a bitmap
    // without a name.
    bool isFile(const std::string& baseName) const;
    // isFile, and pixels can be had.
    bool matches(const std::string& baseName);
    // The stored name without folder and extension.
    std::string baseName() const;
    // Pixels can be had (loading them when needed).
    bool hasPixels() { return pixelPtr() != nullptr; }

    // Draws the bitmap stretched into (x, y, w, h) of the device context (nearest pixel), the
    // whole bitmap when useOwnSize is set, else its top-left w × h pixels. With alpha, pixels are
    // composited over the background colour first. Nothing without pixels.
    void draw(DeviceContext& dc, int32_t x, int32_t y, int32_t w, int32_t h, Tcolor32 background, bool useOwnSize);

    TObject* owner = nullptr;  // the cache that holds the bitmap, or its creator
    int32_t useCount = 0;
    std::string name;  // file name with extension; empty for bitmaps without a file
    TbitmapInfo bitmapInfo;
    bool hasAlpha = false;  // some pixel has alpha below 255
    bool temporary = false;  // dropped by its cache; freed when its last use is released
    Tcolor32Array pixels;
};

// A bitmap that holds its pixels itself, loading them on first use.
class TdibOwnPixels : public Tdib32Data {
public:
    using Tdib32Data::Tdib32Data;

    Tcolor32* pixelPtr() override;
    void freePixels() override;
    int32_t pixelCount() override { return int32_t(pixels.size()); }
    Tcolor32 pixelAt(int32_t i) override;
};

// A bitmap read from a BMP file.
class Tdib32File : public TdibOwnPixels {
public:
    explicit Tdib32File(TObject* owner);

    // Reads filePath. A missing or unopenable file leaves the bitmap unloaded (it is tried again
    // next time); a file that is not a readable 32-bit bitmap raises TvxException and also leaves
    // it unloaded.
    void load() override;

    // Writes the pixels back into the existing file; its headers and size stay. Raises when the
    // file is gone or no longer has the bitmap's size.
    void save();
    // With alpha: the first pixel whose alpha is 0, in the file's row order.
    bool firstTransparent(Tcolor32& color);
    // Some pixel is partly transparent, or two fully transparent pixels differ in colour.
    bool needsAlphaBlend();
    // A bitmap that is entirely transparent becomes opaque (and is saved).
    void makeOpaqueIfInvisible();
    // The colour that stands for transparency: the first pixel of the last row in the file (the
    // top-left pixel of a file stored bottom row first); 0 without pixels.
    Tcolor32 keyColour();
    bool isKeyTransparent();
    // Every pixel of the key colour's RGB becomes transparent (or opaque), every other opaque;
    // then the file is saved.
    void setKeyTransparency(bool transparent);

protected:
    void loadFrom(TStream& stream, const std::string& source);
    void updateHasAlpha();
};

// A bitmap whose BMP image is a stream of its creator.
class TdibStreamRef : public TdibOwnPixels {
public:
    // Named by a new unique id; no stream.
    explicit TdibStreamRef(TObject* owner);

    void load() override;

    // Unloads and keeps the stream (not owned; nullptr lets go) and the alpha flag.
    void setStream(TStream* stream, bool hasAlpha);

    TStream* stream = nullptr;
    bool streamHasAlpha = false;
};

// The bitmap files of the texture library and of the icon library.
class TtexFile : public Tdib32File {
public:
    using Tdib32File::Tdib32File;
    std::string filePath() const override;
};

class TiconFile : public Tdib32File {
public:
    using Tdib32File::Tdib32File;
    std::string filePath() const override;
};

// A cache of library bitmaps: a sorted list of file names, each with its bitmap. The list owns
// its bitmaps; one that it drops while in use becomes temporary and is freed by its last release.
class Tdib32Files : public TStringList {
public:
    Tdib32Files();
    ~Tdib32Files() override;

    // The item for a file name, added to the list; nullptr in the base. A name already listed
    // gives the bitmap it has.
    virtual Tdib32File* createItem(const std::string& fileName);

    Tdib32File* item(int32_t i) const { return static_cast<Tdib32File*>(objects(i)); }
    // Drops every bitmap, then lists every "*.bmp" of the folder.
    void loadFolder(const std::string& folder);
    void addNames(const TStringList& names);
    // Deletes the file of a listed name from the disk and drops its bitmap.
    void deleteFile(const std::string& fileName);
    // The bitmap of "<id>.bmp" with one more use, or nullptr.
    Tdib32File* acquire(const std::string& id);
    // One use less; a temporary bitmap whose last use this was is freed and the variable cleared.
    static void releaseBitmap(Tdib32File*& bitmap);

    bool keepLoaded = false;  // bitmaps keep their pixels while nobody uses them

private:
    void drop(Tdib32File* bitmap);
};

class TtexFiles : public Tdib32Files {
public:
    // Only "<36-character id>.bmp".
    Tdib32File* createItem(const std::string& fileName) override;
};

class TiconFiles : public Tdib32Files {
public:
    Tdib32File* createItem(const std::string& fileName) override;
};

// A texture of the texture library named by its id, with a display name.
class TvxTexLink : public TObject {
public:
    TvxTexLink() = default;
    TvxTexLink(std::string id, std::string name) : id(std::move(id)), name(std::move(name)) {}
    ~TvxTexLink() override;
    TvxTexLink(const TvxTexLink&) = delete;
    TvxTexLink& operator=(const TvxTexLink&) = delete;

    // Id and name; no bitmap.
    TvxTexLink* clone() const;
    void assign(const TvxTexLink& other);
    bool sameAs(const TvxTexLink& other) const { return id == other.id && name == other.name; }
    // Keeps the cached bitmap while it is still the id's and has pixels, else takes the id's
    // bitmap from the texture library.
    void resolve();
    void releaseBitmap();
    bool hasPixels();
    std::string toLine() const { return id + " " + name; }
    // Reads one line "<id> <name>" from pos of a text; false (pos unchanged) when the id is not
    // 36 characters long. pos moves past the line end.
    bool parseLine(const std::string& text, size_t& pos);

    std::string id;
    std::string name;
    Tdib32File* bitmap = nullptr;  // one use of the library's bitmap, or nullptr
};

// An owning list of texture links, kept in small UTF-8 text files.
class TvxTexLinks : public Tobjs {
public:
    ~TvxTexLinks() override;

    TvxTexLink* link(int32_t i) const { return itemAs<TvxTexLink>(i); }
    // Adds a clone of every link of other that no link here equals.
    void addMissing(const TvxTexLinks& other);
    // Replaces the links by those of a link file; a missing file gives none.
    void loadFromFile(const std::string& path);
    // Reads links from a link file's text: with a UTF-8 byte-order mark the names are UTF-8, else
    // they are taken as UTF-8 when valid and as ANSI otherwise. Stops at the first bad line.
    void loadFromText(const std::string& text);
    void saveToFile(const std::string& path) const;
    // One toLine and CR LF per link.
    std::string lines() const;
    std::unique_ptr<TvxTexLinks> cloneLinks() const;
    // Hands clones of the links to the object clipboard, offering them as Unicode text.
    void copyToClipboard() const;
    // The clipboard's Unicode text of the links: lines() as UTF-16; nullptr for no links.
    std::unique_ptr<TMemoryStream> clipboardText() const;
};

}  // namespace trevix
