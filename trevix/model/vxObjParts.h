// The parts of objects and docs that subsystems above the model build.
//
// An object of a doc holds its quantity text, link, note, connections, ports, list marker,
// symbol and tick as parts; a doc holds its title and tags. The model creates, stores, reads, writes and copies these
// parts without knowing their classes: each part class implements TobjPart, and the subsystem
// that builds it registers a maker for its kind at start-up (vxModelInit). A stored record whose
// part has no maker yet cannot be read: it raises "Unknown Class-ID", as the object factory does
// for a kind that is not built.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TvxFile;
class TvxFont;
class TCList;

class TobjPart {
public:
    virtual ~TobjPart() = default;

    // The part's own record.
    virtual void readPart(TvxFile& f) = 0;
    virtual void writePart(TvxFile& f) const = 0;
    // An equal part for another holder (an object or a doc).
    virtual std::unique_ptr<TobjPart> clonePart(TObject* newOwner) const = 0;
    // Whether the holder stores it: a link that is set, a note that is not empty, at least one
    // connection; every other part is stored while it exists.
    virtual bool isKept() const { return true; }
    // After a paste or a renumbering: the Lids the part stores become those of the copies.
    virtual void translateLids(const TCList& sourceLids) { (void)sourceLids; }
    // Its holder moved by (dx, dy).
    virtual void movePart(double dx, double dy) {
        (void)dx;
        (void)dy;
    }
    // Its holder is being deleted: a link releases its target, a note deletes its doc, actions
    // are told.
    virtual void endForDelete() {}
};

// The link of an object to a doc, a gate doc or an outside resource.
class TlinkPart : public TobjPart {
public:
    // The text shown for the link in the status bar.
    virtual std::u16string linkText() const = 0;
    // Lets a link search visit the link.
    virtual void visitBy(TObject& search) = 0;
    // The id of the doc the link points to; empty for other targets.
    virtual std::string targetDocId() const = 0;
    // The link forgets its target (the doc it pointed to is gone).
    virtual void clearTarget() {}
};

// The quantity text of an object and the title of a doc.
class TtextPart : public TobjPart {
public:
    // Replaces the text by UTF-16 characters in the font (the default font when none is given).
    virtual void setWideText(const std::u16string& text, const TvxFont* font) = 0;
    // The characters of all lines, one blank between lines.
    virtual std::u16string plainText() const = 0;
    virtual bool textEmpty() const = 0;
};

enum class TpartKind : uint8_t {
    quantity,  // the text part of an object, and the doc title
    link,
    note,
    connections,
    ports,
    marker,
    symbol,
    tick,
    docTags,  // kind: the stored reference kind (never 0)
    count
};

// Makes a part for its holder; kind is the discriminator that the stored record carries (0
// where it carries none). nullptr for a kind the maker does not serve.
using TpartMaker = std::function<std::unique_ptr<TobjPart>(TObject* holder, int32_t kind)>;

void registerPartMaker(TpartKind part, TpartMaker maker);
bool hasPartMaker(TpartKind part);
// A new part, or nullptr when no maker is registered or it does not serve the kind.
std::unique_ptr<TobjPart> makePart(TpartKind part, TObject* holder, int32_t kind = 0);
// The same, raising "Unknown Class-ID" instead of answering nullptr: for readers of records.
std::unique_ptr<TobjPart> makePartForRead(TpartKind part, TObject* holder, int32_t kind = 0);

// A copy of a part for another holder, or nullptr for none.
std::unique_ptr<TobjPart> clonePartOrNil(const TobjPart* part, TObject* newOwner);
template <class T>
std::unique_ptr<T> clonePartAs(const T* part, TObject* newOwner) {
    std::unique_ptr<TobjPart> c = clonePartOrNil(part, newOwner);
    if (auto* typed = dynamic_cast<T*>(c.get())) {
        c.release();
        return std::unique_ptr<T>(typed);
    }
    return nullptr;
}

}  // namespace trevix
