// SVG files imported as docs of the program's own objects: the SVG reader reports a file as reader
// items, and this handler builds them into docs: free curves, arcs, rectangles, ellipses and fill
// groups from paths and shapes, items with rich text from text, items with pictures, and nested
// groups as items that show an embedded doc (unpacked into their parent where they hold a single
// shape). The first doc gets the title and every doc the domain; a file that cannot be read keeps
// no doc.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "trevix/core/vxConverterSet.h"
#include "trevix/core/vxReaderItems.h"

namespace trevix {

class TCSystem;
class Tfocus;
class Tbitem;
class TQLine;
class T2obj;
class TgeFillGroup;

class TsvgShapesImport {
public:
    // Reads the file, handing each item to the callback; false with a message on failure.
    using TreadItems = std::function<bool(const TsvgShapesSpec& spec, const TreaderCallback& onItem)>;

    explicit TsvgShapesImport(Tvx& system);

    // The whole import: read, then title, domain and save the docs made (or release them unsaved
    // when the read failed).
    void run(TsvgShapesSpec& spec, bool& ok, const TreadItems& read);
    // One reader item into the current container.
    void svgItem(TreaderSL& item);
    // The shape of a curve item in the container; null for an item of another kind.
    T2obj* svgShape(TgeCurveSL& item, TCSystem& cs);

    // A doc given in advance takes the first doc's place.
    Tfocus* pendingDoc = nullptr;
    // The ids of the standalone docs made, in order.
    std::vector<std::string> createdDocs;

private:
    // A nested group in progress: the item that shows its embedded doc, in the doc it lies in.
    struct Tlevel {
        Tfocus* host = nullptr;
        Tbitem* item = nullptr;
        Tfocus* inner = nullptr;
    };

    void docItem(TreaderSL& item);
    void itemItem(TreaderSL& item);
    void lineItem(TreaderSL& item);
    void picture(TpictureSL& item);
    void groupStart(TobjGroupStartSL& item);
    void groupEnd(TobjGroupEndSL& item);
    void fragments(TgeFragmentsSL& item);
    void finishShape(T2obj& shape);
    Tfocus* newDoc();

    Tvx& system_;
    Tfocus* doc_ = nullptr;  // the current container: a doc, ...
    Tbitem* item_ = nullptr;  // ... an item of it, ...
    TQLine* line_ = nullptr;  // ... or a line of that item's text
    std::vector<Tlevel> levels_;
    TcoP paraAnchor_;
    uint8_t paraAlign_ = 0;
};

// Registers the import with the system object's converter set.
void registerSvgShapesImport();

}  // namespace trevix
