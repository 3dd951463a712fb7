// The documents index fcs.vx: one fixed-size row per doc of the library, grouped in domains,
// threaded by a recency chain, a chain of free slots and a selection mark. The file stays open
// while the library runs; every change is written through at once.
#pragma once

#include "trevix/foundation/vxFile.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace trevix {

class TfocRow;
class TfocSearch;

// A row's edit mode: a normal doc, or a placeholder that opens a stored target.
enum TfocEditMode : uint8_t { femNormal = 1, femPlaceholder = 2 };
// The kinds of a search: a text in the titles (and docs), a text in placeholders' stored targets.
enum TfocSearchKind : uint8_t { fskText, fskTarget };
// The rows a walk visits: of the walk's domain (all with domain -1), gates, rows without links
// upward, every live row in slot order, selected rows.
enum TfocWalkMode : uint8_t { fwmDomain, fwmGates, fwmNoLinkAccess, fwmLive, fwmSelected };
// What reading a header gives for a file of a newer program version.
inline constexpr int32_t focNewerVersionCode = 507;

// What a doc hands over to have its row written.
struct TfocRowInfo {
    std::string id;
    uint8_t editMode = femNormal;  // a TfocEditMode
    TUnicodeCharArray title;
    bool hasLinkAccess = false;  // the doc's list of upward links is not empty
    int32_t domain = 1;
    bool gate = false;
};

// One row as read from the file; the caller owns it.
class TfocRow {
public:
    int32_t slot = -1;
    std::string id;
    uint8_t editMode = 0;
    TUnicodeCharArray title;
    bool hasLinkAccess = false;
    int32_t domain = 0;
    int32_t reserved = 0;
    bool gate = false;
    int32_t selectionMark = 0;
};

class TdomainHeader {
public:
    TdomainHeader(int32_t id, int32_t count) : id(id), count(count) {}
    int32_t id;
    int32_t count;
    std::string caption() const;
    // Domains 1 (default) and 2000000001 (help) stay in the table when they run empty.
    bool isRemovable() const;
};

// A search over the rows: kind 0 a text in the titles (and, unless titlesOnly, in the docs), kind 1
// a text in the stored targets of placeholder docs. Texts are given in upper case.
class TfocSearch {
public:
    // How the search reaches the docs of the library (the document library installs this).
    struct DocAccess {
        // The doc of a library path contains the upper-cased text (its full text, or for a
        // placeholder doc its stored target); found is false when the doc could not be had.
        std::function<bool(const std::string& docPath, const TUnicodeCharArray& text, bool target, bool& found)> test;
        // A file of the doc exists in one of the library folders (the system object's library
        // folders unless a test puts another in place).
        std::function<bool(const std::string& id)> docFileExists;
    };

    static std::unique_ptr<TfocSearch> createText(const TUnicodeCharArray& text, bool titlesOnly);
    static std::unique_ptr<TfocSearch> createTarget(const TUnicodeCharArray& text);
    bool matches(const TfocRow& row, const std::string& docPath);

    uint8_t kind = fskText;  // a TfocSearchKind
    TUnicodeCharArray text;
    TUnicodeCharArray targetText;
    bool titlesOnly = false;
    uint8_t found = 0;
    uint8_t missing = 0;
    static DocAccess docAccess;
};

// The system information of the open index file; the power handling compares it around a
// suspension.
struct TfocFileInfo {
    uint32_t attributes = 0;
    int64_t creationTime = 0;
    int64_t lastAccessTime = 0;
    int64_t lastWriteTime = 0;
    uint64_t volumeSerial = 0;
    int64_t size = 0;
    uint32_t linkCount = 0;
    uint64_t fileIndex = 0;
    bool operator==(const TfocFileInfo&) const = default;
};

struct TfocWalkState {
    uint8_t mode = 0;
    int32_t domain = -1;
    int32_t position = 0;
    int32_t current = -1;
};

class TfocRowsFile : public TvxFile {
public:
    static constexpr int32_t formatVersionNow = 2;
    static constexpr int32_t maxHeaderDomains = 50;
    static constexpr int32_t headerSize = 560;
    static constexpr int32_t slotSize = 165;
    static constexpr int32_t linkOffset = 153;
    static constexpr int32_t titleBudget = 100;
    static constexpr int32_t defaultDomain = 1;
    static constexpr int32_t helpDomain = 2000000001;
    static constexpr int32_t replacedDomain = 2000000002;

    TfocRowsFile(TvxFileOpen how, const std::string& fileName, int32_t retries = -1);
    explicit TfocRowsFile(TStream* stream);
    ~TfocRowsFile() override;

    // Create: resets and writes the header; else reads it (a too new index is reported with
    // show and stop). Gives the reader's code, 0 or 507.
    int32_t openIndex(bool create);
    void refreshFileInfo();
    const TfocFileInfo& fileInfo() const { return fileInfo_; }
    void writeHeader();
    int32_t readHeader();
    int32_t writerProgramVersion();
    int32_t writerDocVersion();
    bool needsNewerProgram();

    // Header fields.
    int32_t formatVersion = 0;
    int32_t docFormatVersion = 0;
    float programVersion = 0;
    std::string topDocId;
    std::string termDocId;
    int32_t lastRow = -1;
    int32_t recentHead = -1;
    int32_t recentCount = 0;
    int32_t linklessCount = 0;
    int32_t gateCount = 0;
    int32_t selectedCount = 0;
    int32_t selectionMark = 1;
    int32_t freeHead = -1;
    std::vector<std::unique_ptr<TdomainHeader>> domains;

    std::string topDocPath() const;
    std::string termDocPath() const;
    void setTopDoc(const std::string& id);
    void setTermDoc(const std::string& id);

    // Rows.
    int32_t addRow(const TfocRowInfo& info);
    // The slot the next addRow takes: the first freed slot, else one past the last row.
    int32_t slotForNewRow();
    bool updateRow(int32_t& index, const TfocRowInfo& info);
    void deleteRow(int32_t index, const std::string& id);
    void touchRow(int32_t index);
    std::string rowId(int32_t index);
    std::string rowDocPath(int32_t index);
    int32_t rowDomain(int32_t index);
    bool rowHasLinkAccess(int32_t index);
    bool rowIsGate(int32_t index);
    bool rowIsSelected(int32_t index);
    bool rowIsFree(int32_t index);
    std::unique_ptr<TfocRow> readRow(int32_t index);

    // Domains.
    int32_t domainIndex(int32_t id) const;
    bool hasDomain(int32_t id) const { return domainIndex(id) >= 0; }
    TdomainHeader* domainHeader(int32_t id) const;
    int32_t domainDocCount(int32_t id) const;
    int32_t filterDocCount() const { return domainDocCount(walkDomain); }
    std::vector<std::string> domainFileNames(int32_t id);
    std::vector<std::string> gateFileNames();
    std::vector<std::string> gateIds();
    std::vector<std::string> selectedIds();

    // Selection.
    void beginSelection();
    void selectRow(int32_t index);
    void commitSelection();

    // Walk.
    void startWalk(uint8_t mode, int32_t domain);
    bool walkNext();
    bool walkPrev();
    bool walkTo(int32_t index);
    bool walkBackTo(int32_t index);
    bool walkToPos(int32_t pos);
    bool walkBackToPos(int32_t pos);
    bool searchNext(TfocSearch& search);
    bool searchPrev(TfocSearch& search);
    bool matchCurrent(TfocSearch& search);
    std::unique_ptr<TfocRow> currentRow();
    std::string currentDocPath();
    bool currentIsStartDoc(bool inHelp);
    bool nextStartDoc(bool inHelp);
    TfocWalkState saveWalk() const;
    void restoreWalk(const TfocWalkState& state);

    uint8_t walkMode = fwmDomain;  // a TfocWalkMode
    int32_t walkDomain = -1;
    int32_t walkPos = 0;
    int32_t current = -1;
    uint8_t stopFlag = 0;
    std::function<void(int32_t)> onStep;

    // Reads every slot and tells the first way in which the file breaks the index's own rules (a
    // slot that is neither a row nor a freed slot, an id twice, a chain or tally that does not
    // match the rows); empty when it keeps them. The ids of the live rows go into ids.
    std::string findFault(std::vector<std::string>& ids);

    // Docs found missing by content searches: id -> slot.
    void purgeMissingDocs();
    const std::map<std::string, int32_t>* missingDocs() const { return missingDocs_.get(); }

private:
    void resetHeader();
    void writeDomainTable();
    void readDomainTable();
    void rebuildDomains();
    void addToDomain(int32_t id);
    void removeFromDomain(int32_t id);
    bool checkIndex(int32_t& index, const std::string& id);
    void linkAtHead(int32_t slot);
    void unlink(int32_t slot);
    bool validSlot(int32_t slot) const { return slot >= 0 && slot <= lastRow; }
    void seekSlot(int32_t slot, int32_t offset);
    int32_t readSlotInt(int32_t slot, int32_t offset);
    void writeSlotInt(int32_t slot, int32_t offset, int32_t value);
    uint8_t readSlotByte(int32_t slot, int32_t offset);
    // A chain link as read; a link outside the slots reads as none.
    int32_t chainLink(int32_t slot, int32_t offset);
    bool qualifies(int32_t slot);
    // The ids of the rows of a walk mode, in chain order.
    std::vector<std::string> chainIds(uint8_t mode);
    bool isLive(int32_t slot);
    int32_t firstOfMode();
    int32_t stepFrom(int32_t slot, bool forward);
    bool step(bool forward);
    // Steps towards the qualifying row index, or until the walked field (current or walkPos)
    // holds wanted; false when a step fails or more steps than rows are taken.
    bool walkToRow(int32_t index, bool forward);
    bool stepUntil(int32_t TfocRowsFile::*watched, int32_t wanted, bool forward);
    // Steps row by row until a row matches, at most once round the rows; a stop request ends it.
    bool searchFrom(TfocSearch& search, bool forward);
    void writeTitle(const TUnicodeCharArray& title);

    std::string fileName_;
    TfocFileInfo fileInfo_;
    int32_t pendingMark_ = 0;
    int32_t pendingCount_ = 0;
    int32_t domainCountRead_ = 0;
    std::unique_ptr<std::map<std::string, int32_t>> missingDocs_;
};

}  // namespace trevix
