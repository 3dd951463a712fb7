// The registry of image formats that load pictures into a TImage32: each format tests whether a
// stream holds its kind of data and reads it; formats are found by file extension or by trying
// their stream tests in order of priority.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace trevix {

class TStream;
class TImage32;

class TImageFormat {
public:
    virtual ~TImageFormat() = default;
    // Whether the stream (from its position, which is kept) holds data of this format.
    virtual bool IsValidImageStream(TStream& stream) = 0;
    // Reads the picture from the stream's position; false when it cannot.
    virtual bool LoadFromStream(TStream& stream, TImage32& image) = 0;
    // Writing is not offered by the formats of this program: nothing is written.
    virtual bool SaveToStream(TStream&, const TImage32&) { return false; }
    // No format offers the clipboard.
    virtual bool CanCopyToClipboard() { return false; }
};

// Registers a format under an extension (without the dot, any case); a later registration of the
// same extension replaces the earlier one. Higher priorities are tried first.
void RegisterImageFormat(const std::string& extension, int32_t priority, std::shared_ptr<TImageFormat> format);
// The format of an extension, or none.
TImageFormat* GetImageFormatClass(const std::string& extension);
// The first format (by priority) whose stream test passes, or none.
TImageFormat* GetImageFormatForStream(TStream& stream);
// The picture of the stream by the format its data shows; false when no format reads it.
bool LoadImageFromStream(TStream& stream, TImage32& image);

}  // namespace trevix
