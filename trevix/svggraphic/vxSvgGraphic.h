// An SVG picture as the program passes pictures around between reading and storing (SVG pasted
// or imported, pictures of image items and slides): the bytes of its document, written out as an
// ".svg" file as they are. It draws nothing itself and reports no size of its own.
#pragma once

#include <string>
#include <vector>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TStream;

class TvxSvgGraphic : public TObject {
public:
    static constexpr const char* svgMimeType = "image/svg+xml";

    // The document from the stream's start to its end.
    void loadFromStream(TStream& stream);
    // The same for the SVG mime type (compared without regard to case); any other type raises
    // TvxException "Unsupported MimeType".
    void loadFromMimeStream(TStream& stream, const std::string& mimeType);
    // False when the file cannot be read; the picture is then empty.
    bool loadFromFile(const std::string& path);
    // Writes the document's bytes; nothing is written (and false returned) for a picture never
    // loaded, or when the file cannot be written.
    bool saveToFile(const std::string& path) const;

    // Empty until a document was loaded (an empty document loaded is not empty).
    bool empty() const { return !loaded_; }
    const std::string& bytes() const { return bytes_; }
    std::string mimeType() const { return svgMimeType; }
    std::string fileExtension() const { return "svg"; }
    // Clears the list and names the one type the picture reads.
    static void supportedMimeTypes(std::vector<std::string>& list);
    int32_t width() const { return 0; }
    int32_t height() const { return 0; }
    bool transparent() const { return transparent_; }

private:
    std::string bytes_;
    bool loaded_ = false;
    bool transparent_ = true;
};

}  // namespace trevix
