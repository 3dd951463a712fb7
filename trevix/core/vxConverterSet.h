// The converter set of the system object: the makers that the converters (above the core)
// register, and the raster writer as the layers under the converters reach it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TStream;
class Tfocus;
class Tvx;

// The raster writer of the system object.
class TpixWriterServices : public TObject {
public:
    // The picture file in the raster format into the stream; false when nothing was written.
    virtual bool convertPictureFile(const std::string& fileName, TStream& stream, int32_t format) = 0;
};

// What an import of SVG shapes as docs is given: the SVG file, the domain and the title of the
// first doc, and the reader's options (size multiplier, folder of relative picture files); it
// answers the id of the first doc made. A target doc given in advance (an image's inner doc)
// takes the shapes in place of a new library doc. A failed read leaves the reader's message.
struct TsvgShapesSpec {
    std::string fileName;
    int32_t domain = 1;
    std::u16string title;
    double scale = 1.0;
    std::string fileFolder;
    Tfocus* targetDoc = nullptr;
    std::string firstId;
    std::string message;
};

// The makers of the converters that the system object holds from Start to Done. Start makes them
// in the order of the fields, each for the system object that will hold it (a writer may install
// its services there); an unset maker leaves its field empty.
struct TconverterMakers {
    using Tmaker = std::function<std::unique_ptr<TObject>(Tvx& system)>;
    Tmaker textReader;
    Tmaker textWriter;
    Tmaker rtfReader;
    Tmaker rtfWriter;
    Tmaker htmlReader;
    // The HTML writer comes from the writer makers, between the HTML reader and the hidden editor.
    // The invisible rich-text editor of the conversions, of that width in pixels.
    std::function<std::unique_ptr<TObject>(Tvx& system, int32_t widthPx)> hiddenEditor;
    Tmaker emfReader;
    Tmaker emfWriter;
    Tmaker svgReader;
    Tmaker pixReader;
    std::function<std::unique_ptr<TpixWriterServices>(Tvx& system)> pixWriter;
    Tmaker domTree;
    // The SVG shapes import, which builds docs of the objects above the core.
    std::function<void(Tvx& system, TsvgShapesSpec& spec, bool& ok)> svgShapesImport;
};
TconverterMakers& converterMakers();

// The system object's import of the shapes, texts and pictures of an SVG file as new docs; ok
// false when the file could not be read, and then no doc is kept.
void importSvgShapes(Tvx& system, TsvgShapesSpec& spec, bool& ok);

// The hidden editor's width: 18 cm on a screen of that many pixels per inch, at least 600.
int32_t hiddenEditorWidth(double screenPixelsPerInch);

}  // namespace trevix
