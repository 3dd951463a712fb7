// What the core's object clipboard, doc history and change finder ask of the document model and
// of the layers above it.
//
// Drawing objects, docs and their windows, slides, rich text and symbols live above the core. The
// core reaches them only through the small interfaces below:
//
// - TvxModelItem: implemented beside its own base class by every model thing that the clipboard
//   holds or the history touches (drawing objects, the slide list, a rich-text copy, a symbol
//   list). The core finds it with dynamic_cast from TObject; every operation has a neutral
//   default, so a class overrides only what its kind does.
// - TclipContainer: the object part of the clipboard's content. The model gives the clipboard a
//   container with a coordinate system and layers of its own (its TCSystem) through
//   TvxModelServices::makeClipContainer; until it does, the core keeps the objects in a plain list.
// - TvxModelServices: factories, converters and services of the layers above that the system
//   object calls for the clipboard and the actions (symbols made from text, the RTF and
//   Unicode-text writers of objects, MathML to formula, the document library's removal of an
//   embedded doc, the actions dialog).
//   Unset members mean "not available": the clipboard then produces or reads nothing for them.
// - ThistoryHost (vxHistory.h): the docs and windows of the doc history.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "trevix/foundation/vxObjs.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TvxFile;
class TNLinks;
class TStream;
class TMemoryStream;
class TvxCB;
class Tactions;

class TvxModelItem {
public:
    virtual ~TvxModelItem() = default;

    // Writes the item's persistent form (a drawing object's u_write). Two forms of one object
    // written before and after an edit are equal exactly when the edit changed nothing; the base
    // writes nothing.
    virtual void u_write(TvxFile& file) { (void)file; }

    // Renders one clipboard format that the item's copy announced, placing its data with
    // TvxCB::putStream (a drawing object's u_export_to_globalCB; the slide list's, the symbol
    // list's and the rich text's own rendering). Format 0 asks for every announced format.
    virtual void u_export_to_globalCB(uint32_t format) { (void)format; }
    // Lets go of what must end before the item is freed: the mouse frame's release, the slides'
    // release, the rich text's editing state.
    virtual void releaseForClipboard() {}
    // Appends a link to every doc the item links to (drawing objects, rich text).
    virtual void addDocLinks(TNLinks& links) const { (void)links; }
    // The text that colour and symbol pastes take from the program's own content: the text of a
    // quantity object, the current line of a rich text with its font name. False for other items.
    virtual bool clipText(std::u16string& text, std::string& fontName) const {
        (void)text;
        (void)fontName;
        return false;
    }

    // The file names ("<id>.fc" for embedded docs, anything else for image leaves) of the files
    // that the item holds; the doc history copies them before a step changes them.
    virtual void addObjectFiles(std::vector<std::string>& names) const { (void)names; }
};

// A list of symbol objects (the clipboard's content of kind 10).
class TvxSymbolItems : public TvxModelItem {
public:
    virtual int32_t symbolCount() const = 0;
    virtual std::unique_ptr<TObject> cloneSymbols() const = 0;
    // The font of the only symbol when the list holds exactly one symbol of the font-character
    // kind; false otherwise.
    virtual bool singleFontSymbol(std::string& fontName) const = 0;
};

// The objects of the clipboard's content (kinds 1 to 4) with the mouse frame of a rubber-band
// selection (kind 2).
class TclipContainer {
public:
    virtual ~TclipContainer() = default;
    virtual int32_t objectCount() const = 0;
    virtual TObject* objectAt(int32_t i) const = 0;
    // Takes over the objects of the list, which is left empty.
    virtual void insertObjects(Tobjs& objects) = 0;
    // Frees every object and layer.
    virtual void emptyContainer() = 0;
    // The mouse frame copied with a rubber-band selection; the container owns it.
    virtual void setMouseFrame(std::unique_ptr<TObject> frame) = 0;
    virtual TObject* mouseFrame() const = 0;
    // Releases and frees the mouse frame, if any.
    virtual void releaseMouseFrame() = 0;
    // A new list of the objects prepared for the converters; it owns what it holds only where the
    // preparation made new objects.
    virtual std::unique_ptr<Tobjs> objectsForExport() const = 0;
};

// The core's container: an owning list of objects without layers.
class TplainClipContainer : public TclipContainer {
public:
    ~TplainClipContainer() override;
    int32_t objectCount() const override { return objects_.count(); }
    TObject* objectAt(int32_t i) const override { return objects_.getItem(i); }
    void insertObjects(Tobjs& objects) override;
    void emptyContainer() override;
    void setMouseFrame(std::unique_ptr<TObject> frame) override;
    TObject* mouseFrame() const override { return mouseFrame_.get(); }
    void releaseMouseFrame() override;
    // A list of references to the objects (it owns none).
    std::unique_ptr<Tobjs> objectsForExport() const override;

private:
    Tobjs objects_;
    std::unique_ptr<TObject> mouseFrame_;
};

// The result of a formula paste or of a conversion of MathML into a picture.
struct TMTInfo {
    std::string oleData;  // the equation editor's object data
    bool hasPicture = false;
    std::string picture;  // the object's picture (metafile bytes)
    int32_t width = -1;  // in program units; -1 when the object gives no extent
    int32_t height = -1;
    std::unique_ptr<TObject> formula;  // made by the MathML conversion
    // Of a conversion: a second data stream, the MathML document in UTF-8, the source text and
    // its flag, the kind of picture (0 none, 1 read through the EMF reader into picture, 2 another
    // picture in otherPicture) and the caller's flags.
    std::unique_ptr<TMemoryStream> dataStream;
    std::unique_ptr<TMemoryStream> textStream;
    std::string sourceText;
    uint8_t sourceFlag = 0;
    uint8_t pictureKind = 0;
    std::unique_ptr<TObject> otherPicture;
    int32_t flags = 0;
    // An equation read from rich text as an RTF math document.
    std::string rtfMath;
};

// Resets every field of the info (freeing its streams and pictures).
void initMtInfo(TMTInfo& info);
// Only the second data stream is set.
bool mtInfoHasOnlyData(const TMTInfo& info);

struct TvxModelServices {
    // The clipboard's object container; the core's plain container while unset.
    std::function<std::unique_ptr<TclipContainer>(TvxCB& clipboard)> makeClipContainer;
    // One font-character symbol of the characters and font as a symbol list (TvxSymbolItems).
    std::function<std::unique_ptr<TObject>(const std::u16string& chars, const std::string& fontName)> makeFontSymbol;
    // The system object's RTF writer and Unicode-text writer: the objects as RTF bytes and as
    // UTF-16 text with a terminating zero unit; nullptr when they write nothing.
    std::function<std::unique_ptr<TMemoryStream>(const Tobjs& objects)> writeRtf;
    std::function<std::unique_ptr<TMemoryStream>(const Tobjs& objects)> writeUnicodeText;
    // The system object's HTML writer: the objects as the clipboard's "HTML Format" data.
    std::function<std::unique_ptr<TMemoryStream>(const Tobjs& objects)> writeHtml;
    // The formula of MathML data (UTF-16 with a byte-order mark) or of a MathML text into the
    // info; false on failure.
    std::function<bool(TStream& mathML, TMTInfo& info)> mathMLToFormula;
    std::function<bool(const std::u16string& text, TMTInfo& info)> mathMLTextToFormula;
    // Closes and deletes an embedded doc through the document library (a temporary file of the
    // clipboard under the embedded-docs folder); without it the file is only deleted.
    std::function<void(const std::string& path)> removeEmbeddedDoc;
    // Clears a status-bar message of the current doc window.
    std::function<void(int32_t id)> clearStatusMessage;
    // The name of a doc object that owns actions; empty for any other owner.
    std::function<std::string(TObject* owner)> docObjectName;
    // Shows the actions dialog for the list, modally.
    std::function<void(Tactions& actions)> actionsDialog;
};

// What the layers above the core give every system object's model services as it is made; each
// layer fills in its part at start-up.
TvxModelServices& modelServiceDefaults();

}  // namespace trevix
