// Metafile pictures: TMetafile holds an enhanced metafile (EMF), reads EMF and placeable WMF
// streams, writes either form, draws itself, and can hand out the single bitmap of a metafile that
// is only one picture. TMetafileCanvas records drawing into a new EMF that it gives to its
// TMetafile when it is freed. Beside them, the small DIB and palette routines they use.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "trevix/gdi/dib.h"
#include "trevix/gdi/enhMetafile.h"
#include "trevix/foundation/vxTextError.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TStream;

// A picture that cannot be read: "Invalid Metafile", "Invalid Clipboard Emf", "Invalid Bitmap".
class EInvalidGraphic : public TtextError {
public:
    using TtextError::TtextError;
};

// A drawing-system call that failed.
class EOutOfResources : public TtextError {
public:
    explicit EOutOfResources(std::string message = "Out of Resources") : TtextError(std::move(message)) {}
};

// A logical palette: version and 0x00BBGGRR entries.
struct TLogPalette {
    uint16_t version = 0x300;
    std::vector<uint32_t> entries;
};
using TpaletteHandle = std::shared_ptr<const TLogPalette>;

// The picture shared by TMetafile copies; copied before any change while shared.
class TMetafileImage {
public:
    std::shared_ptr<const EnhMetafile> handle;  // null for an empty image
    int32_t width = 0;  // 0.01 mm
    int32_t height = 0;
    TpaletteHandle palette;  // made on demand
    bool paletteMade = false;
    uint16_t inch = 0;  // units per inch of the placeable WMF it came from; 0 for an EMF
    int32_t pixelWidth = 0;  // a size given in pixels while there is no handle
    int32_t pixelHeight = 0;
};

struct TmetafileAxis;

class TMetafile : public TObject {
public:
    TMetafile();
    ~TMetafile() override;

    // Shares the source's image and takes its enhanced flag; null gives a new empty image.
    void assign(const TMetafile* source);

    // Plays the picture stretched over rect (right and bottom lie outside it).
    void draw(DeviceContext& dc, const TRect& rect) const;
    bool empty() const;

    // Pixels (screen resolution for a picture from a placeable WMF, the reference device's for an
    // EMF, the stored pixel size without a picture).
    int32_t width() const;
    int32_t height() const;
    void setWidth(int32_t px);
    void setHeight(int32_t px);
    // 0.01 mm.
    int32_t frameWidth() const;
    int32_t frameHeight() const;
    void setFrameWidth(int32_t v);
    void setFrameHeight(int32_t v);

    std::shared_ptr<const EnhMetafile> handle() const;
    // Takes a metafile (null empties); raises "Invalid Metafile" for one without a header.
    void setHandle(std::shared_ptr<const EnhMetafile> emf);
    TpaletteHandle palette();
    std::u16string creatorName() const;
    std::u16string description() const;

    // Reads an EMF, or else a placeable WMF taking the rest of the stream, from the position.
    void loadFromStream(TStream& s);
    // The stored form: an int32 length counting itself, then the metafile.
    void readData(TStream& s);
    void saveToStream(TStream& s) const;
    void writeData(TStream& s) const;
    // A name ending in ".wmf" (any case) writes a placeable WMF for this call.
    void saveToFile(const std::string& name);
    void loadFromFile(const std::string& name);
    // Takes the EMF the clipboard offers; raises "Invalid Clipboard Emf" when it has none.
    void loadFromClipboardFormat();

    std::string mimeType() const { return enhanced ? "image/x-emf" : "image/x-wmf"; }
    // False for another type (the stream is left alone).
    bool loadFromMimeStream(TStream& s, const std::string& type);
    static std::vector<std::string> supportedSourceMimeTypes() { return {"image/x-emf", "image/x-wmf"}; }
    static std::string fileExtensions() { return "emf;wmf"; }
    // Whether the stream holds an EMF or a placeable WMF from its position; the position is kept.
    static bool isStreamFormatSupported(TStream& s);

    // The frame size in the device's pixels.
    int32_t widthForDevice(const DeviceContext& dc) const;
    int32_t heightForDevice(const DeviceContext& dc) const;

    // The one bitmap of a metafile made of a single picture record and state records; null
    // otherwise.
    std::unique_ptr<DibImage> singleBitmap() const;

    bool enhanced = true;  // save as EMF
    bool transparent = true;
    bool paletteChanged = false;
    std::function<void()> onChange;  // called when the picture changed

private:
    void changed();
    void newImage();
    void uniqueImage();
    // The size operations along one axis.
    int32_t pixelSize(const TmetafileAxis& axis) const;
    void setPixelSize(const TmetafileAxis& axis, int32_t px);
    void setFrameSize(const TmetafileAxis& axis, int32_t v);
    void readEmf(TStream& s, int64_t length);
    void readWmf(TStream& s, int64_t length);
    // The EMF or WMF in the next length bytes, by its header.
    void readPicture(TStream& s, int64_t length);

    std::shared_ptr<TMetafileImage> image_;
};

// Records drawing into a new EMF; freeing it gives the picture to the metafile.
class TMetafileCanvas : public TObject {
public:
    // reference: the device the picture is recorded against (the screen when null).
    TMetafileCanvas(TMetafile& metafile, const DeviceCaps* reference);
    // The frame comes from the metafile's size (or the reference device's when it has none), and
    // the description holds the two names when either is not empty.
    TMetafileCanvas(TMetafile& metafile, const DeviceCaps* reference, const std::u16string& creatorName,
                    const std::u16string& description);
    ~TMetafileCanvas() override;

    // The device context that records.
    DeviceContext& handle() { return *recorder_; }

private:
    TMetafile& metafile_;
    std::unique_ptr<MetafileRecorder> recorder_;
};

// Where loadFromClipboardFormat finds an EMF; the clipboard installs it. The default finds none.
using TemfClipboardSource = std::function<std::shared_ptr<const EnhMetafile>()>;
void setEmfClipboardSource(TemfClipboardSource source);

// ---- DIB and palette routines (bytesPerScanline is the device layer's, in dib.h) ----------------

// The header of a bitmap at a colour depth: colourBits 2 gives 1 bit, 3 .. 16 gives 4 bits and
// 17 .. 256 gives 8 bits (colours used = colourBits), anything else the bitmap's own 32 bits.
// Raises "Invalid Bitmap" for a missing or empty bitmap.
void initBitmapInfoHeader(const DibImage* bitmap, TbitmapInfoHeader& header, int32_t colourBits);
void getDibSizes(const DibImage* bitmap, int32_t& infoSize, int32_t& imageSize);
// The bitmap's header and bits at its own depth (32 bits, bottom-up); false when nothing was copied.
bool getDibBits(const DibImage* bitmap, TpaletteHandle palette, std::vector<uint8_t>& info, std::vector<uint8_t>& bits);
// Releases a palette unless it is none or the system palette.
void deletePalette(TpaletteHandle& p);
// The 16-colour palette of the standard colours (the screen has no palette of its own here).
TpaletteHandle systemPalette16();

}  // namespace trevix
