// An SVG picture as the program keeps it between reading and storing: the bytes of its document,
// saved to a file as they are, and the size of an SVG document read from its root element.
#pragma once

#include <string>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TStream;

class TvxSvgGraphic : public TObject {
public:
    // The document from the stream's position to its end.
    void loadFromStream(TStream& stream);
    // False when the file cannot be read; the picture is then empty.
    bool loadFromFile(const std::string& path);
    // False when the file cannot be written.
    bool saveToFile(const std::string& path) const;
    bool empty() const { return bytes_.empty(); }
    const std::string& bytes() const { return bytes_; }

    // The size of the SVG document of a stream (from its position) in millimetres: the root's
    // width and height when both are given and neither is a percentage, else its viewBox's size,
    // else 300 × 150 pixels (96 to the inch). False, with both 0, when the stream holds no SVG
    // document; the stream is read only up to the root's start tag.
    static bool streamSizeMm(TStream& stream, double& width, double& height);

private:
    std::string bytes_;
};

}  // namespace trevix
