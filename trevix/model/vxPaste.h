// Pasting into a container: the items that a paste makes, and the item events through which the
// readers of foreign clipboard content (plain text, rich text, HTML) describe what they read.
//
// Items are the shape subsystem's; it installs their makers. The readers are the converters';
// they install themselves and send their events to the container that pastes.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class T2obj;
class TCSystem;
class TvxFont;
class TreaderSL;
class TpictureSL;
class TnamedLink;
struct TimportEvent;

// The point of a paste that keeps the pasted objects where they are.
inline TcoP undefinedPastePoint() {
    return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
}
inline bool isDefinedPoint(const TcoP& p) { return !std::isnan(p.x) && !std::isnan(p.y); }

// The makers of the items that a paste creates, in no container yet.
struct TitemMakers {
    // An item with an empty rich text, measured.
    std::function<std::unique_ptr<T2obj>()> item;
    // An item of layout 0 with its class's default indent: it receives pasted objects as its
    // sub-items.
    std::function<std::unique_ptr<T2obj>()> holderItem;
    // An item whose rich text is the text in the font (the system's default font for nil).
    std::function<std::unique_ptr<T2obj>(const std::u16string& text, const TvxFont* font)> textItem;
    // A knot at a point that takes the directions of the port it replaces.
    std::function<std::unique_ptr<T2obj>(const TcoP& at, uint8_t directions)> knot;
    // A table titled "Table" with the event's row and column counts and column widths; it
    // implements TpastedTable.
    std::function<std::unique_ptr<T2obj>(const TimportEvent& table)> table;
};

TitemMakers& itemMakers();

// One event of the readers' common item stream.
struct TimportEvent {
    static constexpr int32_t beginDoc = 63;
    static constexpr int32_t endDoc = 65;
    static constexpr int32_t paragraphStart = 66;
    static constexpr int32_t bodyStart = 67;
    static constexpr int32_t textRun = 69;
    static constexpr int32_t table = 71;
    static constexpr int32_t picture = 73;
    static constexpr int32_t paragraphEnd = 74;
    static constexpr int32_t cell = 75;
    static constexpr int32_t tableEnd = 77;
    static constexpr int32_t cellEnd = 78;
    static constexpr int32_t formula = 910;

    int32_t code = 0;
    // The reader's item behind the event (a picture's, a formula's, a table's styles); nil for
    // events made without a reader. Valid during the event only.
    const TreaderSL* item = nullptr;
    // Paragraph start: the base level of the paragraph's style and whether it is listed; text
    // run: its level, its text, its style (nil: the default text font) and its link target
    // (empty: none).
    int32_t level = 0;
    bool listed = false;
    std::u16string text;
    const TvxFont* font = nullptr;
    std::u16string link;
    // Table: its row and column counts and its column widths (doc units; missing or
    // non-positive widths keep the table's own). Cell and end of cell: the cell's slot; a cell
    // also gives the block it spans, its width (0: unchanged) and its fill colour when it has one.
    int32_t rows = 0;
    int32_t cols = 0;
    std::vector<double> colWidths;
    int32_t row = 0;
    int32_t col = 0;
    int32_t rowSpan = 1;
    int32_t colSpan = 1;
    double width = 0;
    bool hasFill = false;
    uint32_t fill = 0;
};

// What a paste needs of the tables it builds; the table kind implements it.
class TpastedTable {
public:
    virtual ~TpastedTable() = default;
    // The cell at the event's slot takes the event's fill, width and block.
    virtual void pastedCellFormat(const TimportEvent& cell) = 0;
    // The object becomes the content of the cell at the slot.
    virtual void pastedCellContent(int32_t row, int32_t col, T2obj& content) = 0;
    // The cells are filled: the table lays itself out.
    virtual void pastedTableDone() = 0;
};

// What a foreign paste needs of the converters above the model: the readers of the clipboard's
// pictures and the items that show pictures and links. The converters implement it once and
// register it at start.
class TforeignPaste {
public:
    virtual ~TforeignPaste() = default;
    // The clipboard's picture of the chosen format (a metafile through the EMF reader, a bitmap
    // through the raster reader, "image/svg+xml" through the SVG reader) as a new item of the
    // layout in the container; nil when the reader gives no picture.
    virtual T2obj* clipboardPictureItem(TCSystem& target, uint32_t format, uint8_t layout) = 0;
    // A new item of the layout showing the picture that a reader read (a linked picture is read
    // from its file); nil when the picture cannot be taken in.
    virtual T2obj* pictureItem(TCSystem& target, const TpictureSL& picture, uint8_t layout) = 0;
    // Gives the object a link part to the target (a doc, a file or an address).
    virtual void setLink(T2obj& obj, const std::u16string& target) = 0;
};

// The registered implementation; a paste without one fails with the program's exception.
TforeignPaste& foreignPaste();
void registerForeignPaste(std::unique_ptr<TforeignPaste> readers);
bool foreignPasteRegistered();

// The working state of one foreign paste, or of the inside of one table cell of it (stacked on
// the state of the paste around the table).
class TpsState {
public:
    // The states of the driver: before the body, in the body, in a text paragraph, in a table,
    // in a table cell.
    static constexpr int32_t stateStart = 64;
    static constexpr int32_t stateBody = 68;
    static constexpr int32_t stateText = 70;
    static constexpr int32_t stateTable = 72;
    static constexpr int32_t stateCell = 76;

    explicit TpsState(TCSystem& target) : target(&target) {}

    // A level that differs from the current one by exactly one keeps the current level; a deeper
    // one becomes current with the cell's container (or the top-level list) as its parent; a
    // shallower one becomes current only when it was registered before.
    void setLevel(int32_t newLevel);
    void resetLevels();
    // The tree that items of the current level go into; nil for the top-level list.
    T2obj* currentParent() const;
    // Adds a new object to the current parent: the top-level list or, as its last sub-item, a tree.
    void addObject(T2obj* obj);
    // Hands over the top-level objects made so far.
    std::vector<T2obj*> takeObjects();

    TCSystem* target;
    int32_t state = stateStart;
    TpsState* outer = nullptr;
    std::vector<T2obj*> objects;  // the top-level objects made (the container owns them)
    int32_t baseLevel = -1;
    int32_t level = -1;
    bool listed = false;
    // For each registered level, the tree its items go into; nil stands for the top-level list.
    std::map<int32_t, T2obj*> levelParents;
    // A cell state's holder item, which takes the place of the list at new levels.
    T2obj* container = nullptr;
    T2obj* anchor = nullptr;
    T2obj* textItem = nullptr;
    T2obj* table = nullptr;
    T2obj* cellHolder = nullptr;
};
// The readers of foreign content: each reads the clipboard's data of its format and sends its
// reader items to the sink. They read through the converter doc until replaced; unset readers
// read nothing.
struct TimportReaders {
    TimportReaders();
    using Tsink = std::function<void(TreaderSL& item)>;
    std::function<void(const std::u16string& text, const Tsink& sink)> plainText;
    std::function<void(const std::string& data, const Tsink& sink)> richText;
    std::function<void(const std::string& data, const Tsink& sink)> html;
};

TimportReaders& importReaders();

// The paste event of a reader item; paraLevel carries the level of the paragraph being read
// from its start to its runs.
TimportEvent importEventOf(const TreaderSL& item, int32_t& paraLevel);

}  // namespace trevix
