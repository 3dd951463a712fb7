// N-lines: named lists of links to docs or to other N-lines, stored as "*.nl" text files (one link
// per CR LF line), and the link lists that docs carry.
#pragma once

#include "trevix/core/vxNLinkTarget.h"
#include "trevix/foundation/vxObjs.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace trevix {

class TvxFile;
class TNLinks;

class TNLink : public TObject {
public:
    TNLink();
    ~TNLink() override;
    TNLink(const TNLink&) = delete;
    TNLink& operator=(const TNLink&) = delete;

    static std::unique_ptr<TNLink> createDoc(const std::string& id);
    static std::unique_ptr<TNLink> createSub(const std::string& name);

    void read(TvxFile& f);
    void write(TvxFile& f) const;
    std::unique_ptr<TNLink> clone() const;
    void copyTo(TNLink& link) const;

    std::string targetId() const;
    // The link's line in a ".nl" file: "::sub:" and the sub-line's name without ".nl", else the
    // doc id.
    std::string linkText() const;
    std::string docFilePath() const;
    std::string subLineName() const;
    std::string subLinePath() const;
    bool isSubLine() const { return (kindFlags & 1) != 0; }
    uint8_t kindGroup() const { return target->kindGroup(); }
    // The link's owner list belongs to a doc.
    bool inDoc() const;

    void setDocTarget(const std::string& id, bool resolveNow);
    void setSubTarget(const std::string& name, bool resolveNow);
    void setQuantity(bool want, bool resolveNow);
    bool hasQuantity() const { return quantity != nullptr; }
    // A caption without a visible character (none above U+0020) becomes "?".
    void setCaption(const TUnicodeCharArray& chars, bool isExplicit);
    TUnicodeCharArray displayCaption() const;
    void setMaxCaptionLength(int32_t n);

    void resolve();
    void refresh();
    void updateState(bool assumePresent);
    bool isMissing(bool force);
    bool leadsToNLine(bool noLoad) const;

    TNLinks* ownerList = nullptr;
    uint8_t fromDoc = 0;
    uint8_t kindFlags = 0;  // bit 0: sub-line link
    std::unique_ptr<TNLinkTargetBase> target;
    enum TtargetState : uint8_t { tsUntested, tsMissing, tsPresent };
    uint8_t state = tsUntested;  // a TtargetState
    std::unique_ptr<TNLinkQuantity> quantity;
    TUnicodeCharArray caption;
    bool captionSet = false;
    // Presentation: bit 0 byte value, bit 1 maximum caption length, bit 2 single, bit 3 colour,
    // bit 4 second colour; a field whose bit is clear holds its default and is not stored.
    uint16_t presentFlags = 0;
    uint8_t presentByte = 0;
    int16_t maxCaptionLength = -1;
    float presentSingle = 1.0f;
    int32_t color1 = 1;
    int32_t color2 = 1;
    uint8_t spare = 0;
};

// An ordered list of links. An owning list makes itself the owner list of every link it adds and
// frees its links on delete, clear and destruction; a non-owning list only takes them out.
class TNLinks : public Tobjs {
public:
    explicit TNLinks(bool owns = false);
    static std::unique_ptr<TNLinks> createOwning() { return std::make_unique<TNLinks>(true); }
    ~TNLinks() override;
    TNLinks(const TNLinks&) = delete;
    TNLinks& operator=(const TNLinks&) = delete;

    // The link at index, nullptr outside 0 .. count-1.
    TNLink* linkAt(int32_t index) const;
    TNLink* selectedLink() const { return linkAt(selectedIndex); }
    int32_t add(TObject* item) override;
    int32_t add(std::unique_ptr<TNLink> link) { return add(link.release()); }
    void deleteAt(int32_t index) override;
    void deleteRange(int32_t first, int32_t last) override;
    // An owning list frees its links here; freeAll on a TNLinks is the same as clear.
    void clear() override;
    void freeAll() { clear(); }

    void read(TvxFile& f);
    void write(TvxFile& f) const;
    std::unique_ptr<TNLinks> clone() const;
    void copyTo(TNLinks& list) const;

    bool containsId(const std::string& id, int32_t last = -1) const;
    void addDocIds(const std::vector<std::string>& ids, bool unique);
    void addSubLine(const std::string& name);
    void addPairs(const std::vector<std::pair<std::string, std::string>>& pairs, bool unique);
    void removeId(const std::string& id);
    void removeDuplicates();
    bool anyMissing();
    void resolveAll();
    void refreshAll();
    // Clones of the links become the object clipboard's content (N-line links).
    void copyToClipboard() const;

    bool owns;
    TObject* owner = nullptr;
    bool ownerIsDoc = false;  // set by the doc that holds the list
    int32_t selectedIndex = -1;
};

// The link list inside a doc: an owning list.
class TfxLinks : public TNLinks {
public:
    TfxLinks() : TNLinks(true) {}
    std::unique_ptr<TfxLinks> cloneFx() const;
};

struct TNLineInfo {
    std::string name;
    int32_t position = -1;
};

// The chain of enclosing N-lines entered through sub-line links, most recent first.
class TNLineInfos {
public:
    void add(const std::string& name, int32_t position) { items.push_back({name, position}); }
    void copyFrom(const TNLineInfos& other) { items.insert(items.end(), other.items.begin(), other.items.end()); }
    std::vector<TNLineInfo> items;
};

class TNLine : public TNLinks {
public:
    explicit TNLine(std::string path, bool owning = true);
    static std::unique_ptr<TNLine> open(const std::string& path, bool owning = true);
    static std::unique_ptr<TNLine> createFromIds(const std::string& path, bool owning,
                                                 const std::vector<std::string>& ids);
    static std::unique_ptr<TNLine> createFromPairs(const std::string& path, bool owning,
                                                   const std::vector<std::pair<std::string, std::string>>& pairs);
    static std::unique_ptr<TNLine> createSearchLine(bool owning, const std::vector<std::string>& ids);
    static std::unique_ptr<TNLine> createSelectionLine(bool owning, const std::vector<std::string>& ids);

    // Appends the links of the file; an unreadable file loads nothing.
    void load();
    // Appends the links of a ".nl" text; parsing stops silently at the first bad token.
    void loadFromText(const std::string& bytes);
    // Writes one link text and CR LF per link; a shorter list leaves no old lines behind.
    void save();
    void reset(const std::string& newPath, bool keepInfos);
    void checkFile();
    std::string fileName() const;
    std::string outerName() const;
    int32_t outerPosition() const;
    std::unique_ptr<TNLine> cloneLine() const;

    static bool isHelpLine(const std::string& name);
    static bool isHelpOrTempLine(const std::string& name);
    static bool isSpecialLine(const std::string& name);
    static std::string helpLineName() { return "help.nl"; }
    static std::string searchLineName() { return "tempSearch.nl"; }
    static std::string selectionLineName() { return "tempSelection.nl"; }
    static std::string unreadableLineName() { return "tempUnreadable.nl"; }
    static std::string restoredLineName() { return "tempRestored.nl"; }

    std::string path;
    TNLineInfos infos;
};

// A memory stream over memory it does not own: the object clipboard reads clipboard data in place
// through it. Writing is refused (nothing moves).
class TreadMemoryStream : public TStream {
public:
    void setData(const void* data, int64_t size);
    // Shortens the stream so that it does not end in zero bytes.
    void trimTrailingZeros();
    int64_t read(void* buffer, int64_t count) override;
    int64_t write(const void* buffer, int64_t count) override;
    int64_t seek(int64_t offset, TSeekOrigin origin) override;
    int64_t size() override { return size_; }
    void setSize(int64_t newSize) override;

private:
    const uint8_t* data_ = nullptr;
    int64_t size_ = 0;
    int64_t position_ = 0;
};

// A UTF-8 text carried by the object clipboard.
class Tutf8Text : public TObject {
public:
    explicit Tutf8Text(std::string text) : text(std::move(text)) {}
    std::vector<std::string> lines() const;
    TUnicodeCharArray unicodeChars() const;
    std::string text;
};

}  // namespace trevix
