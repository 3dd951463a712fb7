// TvxEmfReader: the tools for Windows metafile pictures. It loads EMF and WMF files and clipboard
// pictures into metafile graphics, converts between the 16-bit and the enhanced form, cleans the
// clipping records out of pasted pictures, measures and compares pictures, and analyses the
// pictures of equation editors (the largest text size and whether MathType made them).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trevix/convert/vxObjsExporter.h"
#include "trevix/core/vxReaderItems.h"
#include "trevix/foundation/vxTypes.h"
#include "trevix/foundation/vxWmfFile.h"
#include "trevix/gdi/enhMetafile.h"

namespace trevix {

class TMetafile;
class TStream;
class TvxEmfReader;

// The base of the vector file readers: where the read items go.
class TvectorFileReader : public TObject {
public:
    TreaderCallback itemReceiver;
};

// One kept record of an analysed picture; the kinds read their values in apply.
class TemfRecord : public TObject {
public:
    TemfRecord(TvxEmfReader& reader, const EmfRecord& record);
    virtual void apply() {}

    TvxEmfReader& reader;
    int32_t size = 0;
    int32_t type = 0;
    std::vector<uint8_t> data;

protected:
    // The record's little-endian fields; 0 past its end.
    int32_t i32(size_t offset) const;
    uint32_t u32(size_t offset) const { return static_cast<uint32_t>(i32(offset)); }
};

class TemfSetMapMode : public TemfRecord {
public:
    using TemfRecord::TemfRecord;
    void apply() override;
};

class TemfSetViewportExtEx : public TemfRecord {
public:
    using TemfRecord::TemfRecord;
    void apply() override;
};

class TemfSetWindowExtEx : public TemfRecord {
public:
    using TemfRecord::TemfRecord;
    void apply() override;
};

class TemfSelectObject : public TemfRecord {
public:
    using TemfRecord::TemfRecord;
    void apply() override;
    uint32_t handle = 0;
};

class TemfExtCreateFontIndirectW : public TemfRecord {
public:
    using TemfRecord::TemfRecord;
    void apply() override;
    uint32_t handle = 0;
    std::string faceName;
    uint8_t charSet = 0;
    double pointSize = 0;
};

class TemfExtTextOut : public TemfRecord {
public:
    using TemfRecord::TemfRecord;
    void apply() override;
    std::string ansiText;
    std::u16string wideText;
    bool glyphIndex = false;
    size_t charCount() const { return type == emr::extTextOutA ? ansiText.size() : wideText.size(); }
};

class TemfGdiComment : public TemfRecord {
public:
    using TemfRecord::TemfRecord;
    void apply() override;
    std::string commentData;
};

// What the analysis of an equation picture found: the largest text size in points (-1: none
// worth telling) and where the picture comes from (1 MathType, 2 anything else).
struct TemfEquationInfo {
    double textSize = -1.0;
    double second = -1.0;
    uint8_t source = 0;
};

// The 16-byte header of a 16-bit picture: marker, mapping mode and extents in 0.01 mm.
struct TwmfHeader {
    int32_t marker = 0x22223333;
    int32_t mapMode = 8;
    int32_t xExt = 0;
    int32_t yExt = 0;
};

class TvxEmfReader : public TvectorFileReader {
public:
    // ---- pictures in
    // The picture of an EMF or WMF file; false (and none) for a file that cannot be loaded or an
    // empty picture.
    bool loadFile(const std::string& fileName, std::unique_ptr<TMetafile>& picture);
    // The clipboard's metafile picture, the 16-bit one first when asked, cleaned of its clipping
    // resets; false (and none) without one.
    bool pasteFromClipboard(std::unique_ptr<TMetafile>& picture, bool preferWmf);
    // The same from the bytes of either form.
    static std::unique_ptr<TMetafile> pictureFromEmfBytes(const std::string& bytes);
    static std::unique_ptr<TMetafile> pictureFromWmfBytes(const std::string& bytes);
    // OLE data objects do not exist here: both answer nothing.
    std::unique_ptr<TvxWmfFile> fromOleWmf(const void* dataObject) const;
    std::unique_ptr<TMetafile> fromOleData(const void* dataObject) const;

    // ---- conversions (the screen is the reference device)
    static std::shared_ptr<const EnhMetafile> wmfFileToEmf(const TvxWmfFile& wmf);
    // The header and 16-bit bits of the picture; the stream stays empty when there are none.
    static void emfToWmf(const TMetafile& picture, TwmfHeader& header, TStream& stream);

    // ---- cleaning, measuring and comparing
    // Leaves out clipping resets that follow no clipping and embedded 16-bit metafile comments;
    // false when the picture has no metafile.
    static bool removeClipping(TMetafile& picture);
    // The same on metafile bytes; empty when they hold no metafile header.
    static std::vector<uint8_t> removeClippingBits(const uint8_t* bits, size_t size);
    // The frame's width and height (0.01 mm) of the header at the stream's position.
    static bool frameSize(TStream& stream, int32_t& width, int32_t& height);
    // The picture's size in device pixels, kept between 200 and 3200 where both sides allow.
    static bool pixelSize(TStream& stream, int32_t& width, int32_t& height);
    static void pixelSizeOfHeader(const uint8_t* header, int32_t& width, int32_t& height);
    // The headers agree in size, bounds, frame, bytes, records and handles.
    static bool samePicture(const TMetafile& a, const TMetafile& b);
    static bool sameHeaders(const uint8_t* a, size_t sizeA, const uint8_t* b, size_t sizeB);

    // ---- equation pictures
    void analyseEquation(const TMetafile& picture, TemfEquationInfo& result);
    void analyseEquationOf(const EnhMetafile& metafile, TemfEquationInfo& result);

    std::vector<std::unique_ptr<TemfRecord>> records;
    int32_t mapMode = 1;
    int32_t viewportExtY = 0;
    int32_t windowExtY = 0;
    // The picture's header record (108 bytes, zero past a shorter header).
    std::vector<uint8_t> header = std::vector<uint8_t>(emfHeaderSize, 0);
};

// Nothing in the system writes EMF through it; the system object keeps one like every writer.
class TvxEmfWriter : public TvxObjsExporter {};

}  // namespace trevix
