// TvxRVGraphicHandler: what rich text knows of the pictures it holds. A picture of a doc is its
// encoded data under a format name; the handler gives each format a type code, tells which
// pictures are metafiles or transparent, opens metafiles, and turns any raster picture into a
// PNG (what RTF carries besides JPEG and metafiles). Formats beyond the built-in ones are
// registered with it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace trevix {

class TcDocPicture;
class TMetafile;
class TwinDib;
class EnhMetafile;

class TvxRVGraphicHandler {
public:
    // Type codes of graphics.
    static constexpr int32_t typeBitmap = 0;
    static constexpr int32_t typeIcon = 1;
    static constexpr int32_t typeMetafile = 2;
    static constexpr int32_t typeJpeg = 3;
    static constexpr int32_t typePng = 4;
    static constexpr int32_t typeGif = 5;
    static constexpr int32_t typeOther = 8;

    // Bitmaps ("bmp"), icons ("ico"), JPEG ("jpeg", "jpg") and PNG ("png") are known; metafiles
    // and GIF come with registerStandardClasses.
    TvxRVGraphicHandler();

    // ---- the registry
    void registerGraphicClass(const std::string& format, int32_t type);
    // A format the handler lists among the pictures rich text may hold.
    void registerListedClass(const std::string& format) { listed_.insert(format); }
    void registerPngClass(const std::string& format);
    // Metafiles ("emf", "wmf") as type 2, GIF as type 5 and listed, PNG as the PNG class, listed
    // and PNG-capable.
    void registerStandardClasses();
    bool isListedClass(const std::string& format) const { return listed_.count(format) != 0; }
    bool isPngCapable(const std::string& format) const { return pngCapable_.count(format) != 0; }
    const std::string& pngClass() const { return pngClass_; }

    // ---- questions about one picture
    int32_t graphicType(const TcDocPicture& graphic) const;
    bool isMetafileClass(const std::string& format) const;
    // Never a JPEG; a metafile by its own transparent flag; any other picture when a pixel of it
    // is less than opaque.
    bool isTransparent(const TcDocPicture& graphic) const;
    // The metafile of a metafile picture; null for others or damaged data.
    std::unique_ptr<TMetafile> metafile(const TcDocPicture& graphic) const;
    std::shared_ptr<const EnhMetafile> metafileHandle(const TcDocPicture& graphic) const;
    // Frame width and height in 0.01 mm of a metafile; 0, 0 otherwise.
    void metafileSize(const TcDocPicture& graphic, int32_t& width, int32_t& height) const;
    // An EMF (rather than a WMF); false for other pictures.
    bool metafileEnhanced(const TcDocPicture& graphic) const;
    // Stores the metafile in its enhanced or its placeable WMF form; nothing for other pictures.
    void setMetafileEnhanced(TcDocPicture& graphic, bool enhanced) const;
    // The picture becomes the metafile (null: nothing changes).
    void setMetafileHandle(TcDocPicture& graphic, std::shared_ptr<const EnhMetafile> emf) const;

    // ---- conversions
    // The picture drawn into a bitmap and that made a PNG; null on any failure.
    std::shared_ptr<TcDocPicture> graphicToPng(const TcDocPicture& graphic) const;
    // A PNG of the bitmap, with its alpha when it uses it; null on failure.
    std::shared_ptr<TcDocPicture> bitmapToPng(const TwinDib& bitmap) const;
    // The one bitmap a metafile consists of, as a PNG; null for other pictures.
    std::shared_ptr<TcDocPicture> rasterOfMetafile(const TcDocPicture& graphic) const;

private:
    std::map<std::string, int32_t> types_;
    std::set<std::string> listed_;
    std::set<std::string> pngCapable_;
    std::string pngClass_ = "png";
};

// The handler of the program's rich text; registerStandardClasses has been called on it.
TvxRVGraphicHandler& rvGraphicHandler();

}  // namespace trevix
