#include "trevix/core/vxFocRows.h"

#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxUnicode.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <set>

namespace trevix {

namespace {

// Offsets inside a row slot.
constexpr int32_t offId = 0;
[[maybe_unused]] constexpr int32_t offEditMode = 36;
[[maybe_unused]] constexpr int32_t offTitleForm = 37;
[[maybe_unused]] constexpr int32_t offTitle = 39;
constexpr int32_t offLinkAccess = 139;
constexpr int32_t offDomain = 140;
[[maybe_unused]] constexpr int32_t offReserved = 144;
constexpr int32_t offGate = 148;
constexpr int32_t offMark = 149;
constexpr int32_t offOlder = 153;
constexpr int32_t offNewer = 157;
constexpr int32_t offFree = 161;
constexpr int32_t idLength = 36;
constexpr int32_t liveFreeLink = -2;

std::string padId(std::string id) {
    id.resize(idLength, ' ');
    return id;
}

std::string trimId(std::string id) {
    while (!id.empty() && (id.back() == ' ' || id.back() == '\0')) id.pop_back();
    return id;
}

[[noreturn]] void raiseDamagedIndex(const std::string& fileName) {
    if (vx) vx->raiseRecorded("damaged documents index", fileName);
    throw TvxException("damaged documents index: " + fileName);
}

// A file of the doc in one of the library folders.
bool docFileExists(const std::string& id) {
    return TfocSearch::docAccess.docFileExists && TfocSearch::docAccess.docFileExists(id);
}

bool containsUnits(const TUnicodeCharArray& hay, const TUnicodeCharArray& needle) {
    if (needle.empty()) return true;
    return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

TUnicodeCharArray upperUnits(const TUnicodeCharArray& s) {
    TUnicodeCharArray u(s);
    upperCaseInPlace(u);
    return u;
}

}  // namespace

// ---- Domains and searches ---------------------------------------------------------------------

std::string TdomainHeader::caption() const {
    if (id == TfocRowsFile::helpDomain) return "Help";
    if (id == TfocRowsFile::replacedDomain) return "Replaced Docs";
    return "Domain " + std::to_string(id);
}

bool TdomainHeader::isRemovable() const { return id != TfocRowsFile::defaultDomain && id != TfocRowsFile::helpDomain; }

TfocSearch::DocAccess TfocSearch::docAccess{
    {}, [](const std::string& id) { return vx && vx->docFileExists(id); }};

std::unique_ptr<TfocSearch> TfocSearch::createText(const TUnicodeCharArray& text, bool titlesOnly) {
    auto s = std::make_unique<TfocSearch>();
    s->kind = fskText;
    s->text = text;
    s->titlesOnly = titlesOnly;
    return s;
}

std::unique_ptr<TfocSearch> TfocSearch::createTarget(const TUnicodeCharArray& text) {
    auto s = std::make_unique<TfocSearch>();
    s->kind = fskTarget;
    s->targetText = text;
    return s;
}

bool TfocSearch::matches(const TfocRow& row, const std::string& docPath) {
    found = 0;
    missing = 0;
    auto lookInDoc = [&](const TUnicodeCharArray& what, bool target) {
        bool had = false;
        bool hit = false;
        if (docAccess.test) hit = docAccess.test(docPath, what, target, had);
        if (!had && !docFileExists(row.id)) missing = 1;
        return hit;
    };
    if (kind == fskText) {
        if (containsUnits(upperUnits(row.title), text)) {
            found = 1;
            return true;
        }
        if (titlesOnly) return false;
        if (lookInDoc(text, false)) {
            found = 1;
            return true;
        }
        return false;
    }
    if (kind == fskTarget) {
        if (row.editMode != femPlaceholder) return false;
        if (lookInDoc(targetText, true)) {
            found = 1;
            return true;
        }
        return false;
    }
    return false;
}

// ---- Construction -----------------------------------------------------------------------------

TfocRowsFile::TfocRowsFile(TvxFileOpen how, const std::string& fileName, int32_t retries)
    : TvxFile(how, fileName, retries), fileName_(fileName) {
    resetHeader();
}

TfocRowsFile::TfocRowsFile(TStream* stream) : TvxFile(stream) { resetHeader(); }

TfocRowsFile::~TfocRowsFile() = default;

void TfocRowsFile::resetHeader() {
    formatVersion = formatVersionNow;
    docFormatVersion = Tvx::docFormatVersion;
    programVersion = Tvx::programVersion();
    topDocId.clear();
    termDocId.clear();
    lastRow = -1;
    recentHead = -1;
    recentCount = 0;
    linklessCount = 0;
    gateCount = 0;
    selectedCount = 0;
    selectionMark = 1;
    freeHead = -1;
    domains.clear();
    domains.push_back(std::make_unique<TdomainHeader>(defaultDomain, 0));
    domains.push_back(std::make_unique<TdomainHeader>(helpDomain, 0));
    domainCountRead_ = 2;
}

void TfocRowsFile::refreshFileInfo() {
    fileInfo_ = TfocFileInfo{};
    struct stat st {};
    if (fileName_.empty() || ::stat(fileName_.c_str(), &st) != 0) return;
    fileInfo_.attributes = st.st_mode;
    fileInfo_.creationTime = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
    fileInfo_.lastAccessTime = st.st_atim.tv_sec * 1000000000LL + st.st_atim.tv_nsec;
    fileInfo_.lastWriteTime = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    fileInfo_.volumeSerial = st.st_dev;
    fileInfo_.size = st.st_size;
    fileInfo_.linkCount = static_cast<uint32_t>(st.st_nlink);
    fileInfo_.fileIndex = st.st_ino;
}

int32_t TfocRowsFile::openIndex(bool create) {
    refreshFileInfo();
    int32_t code = 0;
    if (create) {
        resetHeader();
        writeHeader();
    } else {
        code = readHeader();
        if (code == focNewerVersionCode) {
            if (vx) vx->reportError(0x50, "", "A newer Trevix Version is needed.");
            return code;
        }
        // A header that does not fit the file cannot be trusted: the library rebuilds the index
        // from the doc files.
        const int64_t slots = (size() - headerSize) / slotSize;
        if (size() < headerSize) raiseDamagedIndex(fileName_);
        if (lastRow < -1 || lastRow >= slots || recentHead < -1 || recentHead > lastRow ||
            freeHead < -1 || freeHead > lastRow || domainCountRead_ < 0)
            raiseDamagedIndex(fileName_);
    }
    if (domainCountRead_ > maxHeaderDomains) rebuildDomains();
    return code;
}

// ---- Header -----------------------------------------------------------------------------------

void TfocRowsFile::writeDomainTable() {
    writeInt32(static_cast<int32_t>(domains.size()));
    for (int32_t i = 0; i < maxHeaderDomains; ++i) {
        if (i < static_cast<int32_t>(domains.size())) {
            writeInt32(domains[static_cast<size_t>(i)]->id);
            writeInt32(domains[static_cast<size_t>(i)]->count);
        } else {
            writeInt32(-1);
            writeInt32(-1);
        }
    }
}

void TfocRowsFile::readDomainTable() {
    domains.clear();
    int32_t count = 0;
    readInt32(count);
    domainCountRead_ = count;
    if (count >= 0 && count <= maxHeaderDomains) {
        for (int32_t i = 0; i < count; ++i) {
            int32_t id = 0, n = 0;
            readInt32(id);
            readInt32(n);
            // A damaged count is held to what the slots can count, like the header's tallies.
            n = int32_t(std::clamp<int64_t>(n, 0, std::max<int64_t>(int64_t(lastRow) + 1, 0)));
            domains.push_back(std::make_unique<TdomainHeader>(id, n));
        }
        skip((maxHeaderDomains - count) * 8);
    } else {
        // More domains than the header holds: they are counted from the rows when the index opens.
        skip(maxHeaderDomains * 8);
    }
}

void TfocRowsFile::writeHeader() {
    formatVersion = formatVersionNow;
    docFormatVersion = Tvx::docFormatVersion;
    programVersion = Tvx::programVersion();
    rewind();
    writeInt32(formatVersion);
    writeInt32(lastRow);
    writeInt32(recentHead);
    writeInt32(recentCount);
    writeInt32(linklessCount);
    writeInt32(gateCount);
    writeInt32(selectedCount);
    writeInt32(selectionMark);
    writeDomainTable();
    writeInt32(freeHead);
    writeInt32(idLength);
    writeChars(padId(topDocId));
    writeInt32(idLength);
    writeChars(padId(termDocId));
    writeInt32(docFormatVersion);
    writeSingle(programVersion);
    for (int i = 0; i < 8; ++i) writeInt32(0);
}

int32_t TfocRowsFile::readHeader() {
    resetHeader();
    rewind();
    formatVersion = 0;
    readInt32(formatVersion);
    if (formatVersion > formatVersionNow) return focNewerVersionCode;
    readInt32(lastRow);
    readInt32(recentHead);
    readInt32(recentCount);
    readInt32(linklessCount);
    readInt32(gateCount);
    readInt32(selectedCount);
    // The tallies of a damaged header are held to what the slots can count.
    const int64_t slots = std::max<int64_t>(int64_t(lastRow) + 1, 0);
    for (int32_t* tally : {&recentCount, &linklessCount, &gateCount, &selectedCount})
        *tally = int32_t(std::clamp<int64_t>(*tally, 0, slots));
    readInt32(selectionMark);
    readDomainTable();
    readInt32(freeHead);
    int32_t n = 0;
    std::string id;
    readInt32(n);
    readChars(id, idLength);
    topDocId = trimId(id);
    readInt32(n);
    id.clear();
    readChars(id, idLength);
    termDocId = trimId(id);
    docFormatVersion = 0;
    readInt32(docFormatVersion);
    readSingle(programVersion);
    if (formatVersion <= 1) programVersion = 1.0f;
    return docFormatVersion > Tvx::docFormatVersion ? focNewerVersionCode : 0;
}

int32_t TfocRowsFile::writerProgramVersion() {
    readHeader();
    if (formatVersion > formatVersionNow) return Tvx::majorVersion() + 10;
    return static_cast<int32_t>(programVersion);
}

int32_t TfocRowsFile::writerDocVersion() {
    readHeader();
    if (formatVersion > formatVersionNow) return Tvx::docFormatVersion + 10;
    return docFormatVersion;
}

bool TfocRowsFile::needsNewerProgram() { return Tvx::docFormatVersion < writerDocVersion(); }

std::string TfocRowsFile::topDocPath() const {
    return (vx && !topDocId.empty()) ? vx->libDocPath(topDocId) : std::string();
}

std::string TfocRowsFile::termDocPath() const {
    return (vx && !termDocId.empty()) ? vx->libDocPath(termDocId) : std::string();
}

void TfocRowsFile::setTopDoc(const std::string& id) {
    topDocId = id;
    writeHeader();
}

void TfocRowsFile::setTermDoc(const std::string& id) {
    termDocId = id;
    writeHeader();
}

// ---- Slot access ------------------------------------------------------------------------------

void TfocRowsFile::seekSlot(int32_t slot, int32_t offset) { seekTo(headerSize + slotSize * slot + offset); }

int32_t TfocRowsFile::readSlotInt(int32_t slot, int32_t offset) {
    int32_t v = 0;
    seekSlot(slot, offset);
    readInt32(v);
    return v;
}

void TfocRowsFile::writeSlotInt(int32_t slot, int32_t offset, int32_t value) {
    seekSlot(slot, offset);
    writeInt32(value);
}

uint8_t TfocRowsFile::readSlotByte(int32_t slot, int32_t offset) {
    uint8_t v = 0;
    seekSlot(slot, offset);
    readByte(v);
    return v;
}

int32_t TfocRowsFile::chainLink(int32_t slot, int32_t offset) {
    if (!validSlot(slot)) return -1;
    const int32_t v = readSlotInt(slot, offset);
    return validSlot(v) ? v : -1;
}

bool TfocRowsFile::isLive(int32_t slot) { return validSlot(slot) && readSlotInt(slot, offFree) == liveFreeLink; }

void TfocRowsFile::writeTitle(const TUnicodeCharArray& title) {
    const bool narrow = std::all_of(title.begin(), title.end(), [](char16_t c) { return c <= 0xFF; });
    if (narrow) {
        writeSmallInt(-titleBudget);
        std::string bytes(titleBudget, ' ');
        for (size_t i = 0; i < title.size() && i < size_t(titleBudget); ++i) bytes[i] = static_cast<char>(title[i]);
        writeChars(bytes);
    } else {
        const int32_t units = titleBudget / 2;
        writeSmallInt(static_cast<int16_t>(units));
        for (int32_t i = 0; i < units; ++i) writeWord(i < int32_t(title.size()) ? title[size_t(i)] : u' ');
    }
}

// ---- Rows -------------------------------------------------------------------------------------

int32_t TfocRowsFile::slotForNewRow() {
    return freeHead >= 0 && validSlot(freeHead) && readSlotInt(freeHead, offFree) != liveFreeLink ? freeHead
                                                                                                  : lastRow + 1;
}

int32_t TfocRowsFile::addRow(const TfocRowInfo& info) {
    int32_t slot = -1;
    // A free chain whose head is not a freed slot is damaged: it is dropped, not followed.
    if (freeHead >= 0 && validSlot(freeHead) && readSlotInt(freeHead, offFree) != liveFreeLink) {
        slot = freeHead;
        const int32_t next = readSlotInt(slot, offFree);
        freeHead = validSlot(next) ? next : -1;
        writeHeader();
    } else {
        freeHead = -1;
        slot = ++lastRow;
    }
    seekSlot(slot, offId);
    writeChars(padId(info.id));
    writeByte(info.editMode);
    writeTitle(info.title);
    writeBool(info.hasLinkAccess);
    writeInt32(info.domain);
    writeInt32(0);
    writeBool(info.gate);
    writeInt32(0);
    writeInt32(-1);
    writeInt32(-1);
    writeInt32(liveFreeLink);
    if (!info.hasLinkAccess) ++linklessCount;
    if (info.gate) ++gateCount;
    addToDomain(info.domain);
    linkAtHead(slot);
    return slot;
}

bool TfocRowsFile::checkIndex(int32_t& index, const std::string& id) {
    if (validSlot(index) && rowId(index) == id) return true;
    for (int32_t s = 0; s <= lastRow; ++s)
        if (isLive(s) && rowId(s) == id) {
            index = s;
            return true;
        }
    if (vx) vx->addMessage("unfound focRow", id);
    return false;
}

bool TfocRowsFile::updateRow(int32_t& index, const TfocRowInfo& info) {
    if (index < 0) return false;
    if (!checkIndex(index, info.id)) return false;
    auto old = readRow(index);
    seekSlot(index, offId);
    writeChars(padId(info.id));
    writeByte(info.editMode);
    writeTitle(info.title);
    writeBool(info.hasLinkAccess);
    if (old->hasLinkAccess && !info.hasLinkAccess) ++linklessCount;
    if (!old->hasLinkAccess && info.hasLinkAccess) --linklessCount;
    if (old->domain != info.domain) {
        removeFromDomain(old->domain);
        addToDomain(info.domain);
    }
    seekSlot(index, offDomain);
    writeInt32(info.domain);
    writeInt32(0);
    writeBool(info.gate);
    if (old->gate && !info.gate) --gateCount;
    if (!old->gate && info.gate) ++gateCount;
    writeHeader();
    return true;
}

void TfocRowsFile::deleteRow(int32_t index, const std::string& id) {
    if (!id.empty()) {
        if (!checkIndex(index, id)) return;
        if (id == topDocId) {
            topDocId.clear();
            writeHeader();
        }
        if (id == termDocId) {
            termDocId.clear();
            writeHeader();
        }
    }
    // A slot that is already free stays as it is: freeing it twice would loop the free chain.
    if (!isLive(index)) return;
    auto old = readRow(index);
    seekSlot(index, offId);
    writeChars(std::string(idLength, ' '));
    if (!old->hasLinkAccess) --linklessCount;
    if (old->gate) --gateCount;
    if (old->selectionMark == selectionMark && selectedCount > 0) --selectedCount;
    removeFromDomain(old->domain);
    writeSlotInt(index, offFree, freeHead);
    freeHead = index;
    writeHeader();
    unlink(index);
}

void TfocRowsFile::touchRow(int32_t index) {
    if (!isLive(index) || index == recentHead) return;
    unlink(index);
    linkAtHead(index);
}

std::string TfocRowsFile::rowId(int32_t index) {
    if (!validSlot(index)) return {};
    std::string id;
    seekSlot(index, offId);
    readChars(id, idLength);
    return trimId(id);
}

std::string TfocRowsFile::rowDocPath(int32_t index) {
    const std::string id = rowId(index);
    return (vx && !id.empty()) ? vx->libDocPath(id) : std::string();
}

int32_t TfocRowsFile::rowDomain(int32_t index) { return validSlot(index) ? readSlotInt(index, offDomain) : 0; }

bool TfocRowsFile::rowHasLinkAccess(int32_t index) {
    return validSlot(index) && readSlotByte(index, offLinkAccess) != 0;
}

bool TfocRowsFile::rowIsGate(int32_t index) { return validSlot(index) && readSlotByte(index, offGate) != 0; }

bool TfocRowsFile::rowIsSelected(int32_t index) {
    return validSlot(index) && readSlotInt(index, offMark) == selectionMark;
}

bool TfocRowsFile::rowIsFree(int32_t index) { return validSlot(index) && readSlotInt(index, offFree) != liveFreeLink; }

std::unique_ptr<TfocRow> TfocRowsFile::readRow(int32_t index) {
    auto row = std::make_unique<TfocRow>();
    row->slot = index;
    if (!validSlot(index)) return row;
    seekSlot(index, offId);
    std::string id;
    readChars(id, idLength);
    row->id = trimId(id);
    readByte(row->editMode);
    int16_t form = 0;
    readSmallInt(form);
    if (form == -titleBudget) {
        std::string bytes;
        readChars(bytes, titleBudget);
        for (unsigned char c : bytes) row->title.push_back(c);
    } else if (form == titleBudget / 2) {
        for (int i = 0; i < titleBudget / 2; ++i) {
            uint16_t u = 0;
            readWord(u);
            row->title.push_back(u);
        }
    }
    seekSlot(index, offLinkAccess);
    readBool(row->hasLinkAccess);
    readInt32(row->domain);
    readInt32(row->reserved);
    readBool(row->gate);
    readInt32(row->selectionMark);
    return row;
}

// ---- Recency chain ----------------------------------------------------------------------------

void TfocRowsFile::linkAtHead(int32_t slot) {
    if (recentHead < 0) {
        writeSlotInt(slot, offOlder, -1);
        writeSlotInt(slot, offNewer, -1);
    } else {
        writeSlotInt(recentHead, offNewer, slot);
        writeSlotInt(slot, offOlder, recentHead);
        writeSlotInt(slot, offNewer, -1);
    }
    recentHead = slot;
    ++recentCount;
    writeHeader();
}

void TfocRowsFile::unlink(int32_t slot) {
    if (recentHead < 0) return;
    int32_t older = chainLink(slot, offOlder);
    int32_t newer = chainLink(slot, offNewer);
    writeSlotInt(slot, offOlder, -1);
    writeSlotInt(slot, offNewer, -1);
    // The neighbour's link back to the slot goes. A neighbour that does not link back (a broken
    // chain) is replaced by the row that does, when there is one.
    auto detach = [&](int32_t& neighbour, int32_t backLink) {
        if (neighbour < 0) return;
        if (chainLink(neighbour, backLink) == slot) {
            writeSlotInt(neighbour, backLink, -1);
            return;
        }
        for (int32_t s = 0; s <= lastRow; ++s)
            if (chainLink(s, backLink) == slot) {
                neighbour = s;
                writeSlotInt(s, backLink, -1);
                break;
            }
    };
    detach(older, offNewer);
    detach(newer, offOlder);
    if (older >= 0) writeSlotInt(older, offNewer, newer);
    if (newer >= 0) writeSlotInt(newer, offOlder, older);
    if (recentHead == slot) recentHead = older;
    if (recentCount > 0) --recentCount;
    writeHeader();
}

// ---- Domains ----------------------------------------------------------------------------------

int32_t TfocRowsFile::domainIndex(int32_t id) const {
    for (size_t i = 0; i < domains.size(); ++i)
        if (domains[i]->id == id) return static_cast<int32_t>(i);
    return -1;
}

TdomainHeader* TfocRowsFile::domainHeader(int32_t id) const {
    const int32_t i = domainIndex(id);
    return i < 0 ? nullptr : domains[static_cast<size_t>(i)].get();
}

int32_t TfocRowsFile::domainDocCount(int32_t id) const {
    if (id == -1) return recentCount;
    const TdomainHeader* h = domainHeader(id);
    return h ? h->count : 0;
}

void TfocRowsFile::addToDomain(int32_t id) {
    if (TdomainHeader* h = domainHeader(id))
        ++h->count;
    else
        domains.push_back(std::make_unique<TdomainHeader>(id, 1));
}

void TfocRowsFile::removeFromDomain(int32_t id) {
    const int32_t i = domainIndex(id);
    if (i < 0) return;
    TdomainHeader& h = *domains[static_cast<size_t>(i)];
    --h.count;
    if (h.count < 1 && h.isRemovable()) domains.erase(domains.begin() + i);
}

std::string TfocRowsFile::findFault(std::vector<std::string>& ids) {
    ids.clear();
    struct Tslot {
        bool live = false;
        int32_t older = -1, newer = -1, domain = 0;
    };
    std::vector<Tslot> slots(static_cast<size_t>(lastRow + 1));
    std::set<std::string> seen;
    std::map<int32_t, int32_t> perDomain;
    int32_t linkless = 0, gates = 0;
    auto intAt = [](const uint8_t* p) {
        return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    };
    // The slots are read in blocks: one seek and read a slot would cost a large index seconds.
    constexpr int32_t blockSlots = 4096;
    std::vector<uint8_t> block;
    for (int32_t first = 0; first <= lastRow; first += blockSlots) {
        const int32_t n = std::min(blockSlots, lastRow + 1 - first);
        block.resize(size_t(n) * slotSize);
        seekSlot(first, 0);
        if (readBuf(block.data(), n * slotSize) != n * slotSize) return "slots beyond the end";
        for (int32_t k = 0; k < n; ++k) {
            const uint8_t* p = block.data() + size_t(k) * slotSize;
            const int32_t s = first + k;
            const std::string id(reinterpret_cast<const char*>(p + offId), idLength);
            const int32_t freeLink = intAt(p + offFree);
            Tslot& t = slots[size_t(s)];
            if (freeLink == liveFreeLink) {
                // An id is printable; one made from a file name is padded with blanks.
                const bool printable = id[0] != ' ' &&
                    std::all_of(id.begin(), id.end(), [](char c) { return c >= ' ' && c < 127; });
                const int16_t form = int16_t(p[offTitleForm] | p[offTitleForm + 1] << 8);
                if (!printable || (p[offEditMode] != femNormal && p[offEditMode] != femPlaceholder) ||
                    (form != -titleBudget && form != titleBudget / 2))
                    return "row " + std::to_string(s);
                if (!seen.insert(id).second) return "id twice " + id;
                t.live = true;
                t.older = intAt(p + offOlder);
                t.newer = intAt(p + offNewer);
                t.domain = intAt(p + offDomain);
                ++perDomain[t.domain];
                if (!p[offLinkAccess]) ++linkless;
                if (p[offGate]) ++gates;
                ids.push_back(id);
            } else if (id != std::string(idLength, ' ') || freeLink < -1 || freeLink > lastRow) {
                return "slot " + std::to_string(s);
            }
        }
    }
    const auto live = static_cast<int32_t>(ids.size());
    if (freeHead >= 0 && slots[size_t(freeHead)].live) return "free chain";
    if (live != recentCount || linkless != linklessCount || gates != gateCount) return "tallies";
    // The recency chain runs from its head through every row once, each row linking back.
    int32_t steps = 0;
    for (int32_t s = recentHead, newer = -1; s >= 0; newer = s, s = slots[size_t(s)].older) {
        if (s > lastRow || !slots[size_t(s)].live || slots[size_t(s)].newer != newer || ++steps > live)
            return "recency chain";
    }
    if (steps != live) return "recency chain";
    if (domainCountRead_ <= maxHeaderDomains) {
        for (const auto& d : domains)
            if (d->count != perDomain[d->id]) return "domain " + std::to_string(d->id);
        for (const auto& [domain, count] : perDomain)
            if (count > 0 && !hasDomain(domain)) return "domain " + std::to_string(domain);
    }
    return {};
}

void TfocRowsFile::rebuildDomains() {
    domains.clear();
    for (int32_t s = 0; s <= lastRow; ++s)
        if (isLive(s)) addToDomain(rowDomain(s));
    domainCountRead_ = static_cast<int32_t>(domains.size());
}

std::vector<std::string> TfocRowsFile::domainFileNames(int32_t id) {
    std::vector<std::string> names;
    for (int32_t s = 0; s <= lastRow; ++s)
        if (isLive(s) && rowDomain(s) == id) names.push_back(rowId(s) + ".fc");
    return names;
}

std::vector<std::string> TfocRowsFile::gateFileNames() {
    std::vector<std::string> names;
    for (int32_t s = 0; s <= lastRow; ++s)
        if (isLive(s) && rowIsGate(s)) names.push_back(rowId(s) + ".fc");
    return names;
}

std::vector<std::string> TfocRowsFile::chainIds(uint8_t mode) {
    const TfocWalkState saved = saveWalk();
    walkMode = mode;
    walkDomain = -1;
    std::vector<std::string> ids;
    // One pass along the recency chain. A chain holds each slot once: a slot met again closes the
    // loop of a damaged chain, which ends there.
    std::vector<bool> seen(size_t(std::max(lastRow + 1, 0)));
    for (int32_t s = validSlot(recentHead) ? recentHead : -1; s >= 0 && !seen[size_t(s)]; s = chainLink(s, offOlder)) {
        seen[size_t(s)] = true;
        if (qualifies(s)) ids.push_back(rowId(s));
    }
    restoreWalk(saved);
    return ids;
}

std::vector<std::string> TfocRowsFile::gateIds() { return chainIds(1); }

std::vector<std::string> TfocRowsFile::selectedIds() { return chainIds(4); }

// ---- Selection --------------------------------------------------------------------------------

void TfocRowsFile::beginSelection() {
    pendingMark_ = selectionMark < INT32_MAX ? selectionMark + 1 : selectionMark;
    pendingCount_ = 0;
}

void TfocRowsFile::selectRow(int32_t index) {
    if (!validSlot(index)) return;
    if (readSlotInt(index, offMark) != pendingMark_) {
        writeSlotInt(index, offMark, pendingMark_);
        ++pendingCount_;
    }
}

void TfocRowsFile::commitSelection() {
    selectionMark = pendingMark_;
    selectedCount = pendingCount_;
}

// ---- Walk -------------------------------------------------------------------------------------

bool TfocRowsFile::qualifies(int32_t slot) {
    if (!validSlot(slot)) return false;
    switch (walkMode) {
        case fwmDomain: return walkDomain == -1 || rowDomain(slot) == walkDomain;
        case fwmGates: return rowIsGate(slot);
        case fwmNoLinkAccess: return !rowHasLinkAccess(slot);
        case fwmLive: return isLive(slot);
        case fwmSelected: return rowIsSelected(slot);
        default: return false;
    }
}

int32_t TfocRowsFile::firstOfMode() {
    if (walkMode == fwmLive) {
        for (int32_t s = 0; s <= lastRow; ++s)
            if (isLive(s)) return s;
        return -1;
    }
    // A chain never holds more rows than slots; the bound ends a damaged chain that loops.
    int32_t s = validSlot(recentHead) ? recentHead : -1;
    for (int32_t n = 0; s >= 0 && n <= lastRow + 1; ++n) {
        if (qualifies(s)) return s;
        s = chainLink(s, offOlder);
    }
    return -1;
}

int32_t TfocRowsFile::stepFrom(int32_t slot, bool forward) {
    if (slot < 0) return -1;
    if (walkMode == fwmLive) {
        if (forward) {
            for (int32_t s = slot + 1; s <= lastRow; ++s)
                if (isLive(s)) return s;
        } else {
            for (int32_t s = std::min(slot, lastRow + 1) - 1; s >= 0; --s)
                if (isLive(s)) return s;
        }
        return -1;
    }
    int32_t s = chainLink(slot, forward ? offOlder : offNewer);
    for (int32_t n = 0; s >= 0 && n <= lastRow + 1; ++n) {
        if (qualifies(s)) return s;
        s = chainLink(s, forward ? offOlder : offNewer);
    }
    return -1;
}

bool TfocRowsFile::step(bool forward) {
    // A walk meets every row at most once, so it never gets further than there are slots from where
    // it started: a damaged chain that loops ends there.
    const int32_t pos = walkPos + (forward ? 1 : -1);
    if (pos > lastRow || pos < -lastRow) return false;
    const int32_t next = stepFrom(current, forward);
    if (next < 0) return false;
    current = next;
    walkPos += forward ? 1 : -1;
    if (onStep) onStep(walkPos);
    return true;
}

void TfocRowsFile::startWalk(uint8_t mode, int32_t domain) {
    walkMode = mode;
    walkDomain = domain;
    current = firstOfMode();
    walkPos = 0;
}

bool TfocRowsFile::walkNext() { return step(true); }

bool TfocRowsFile::walkPrev() { return step(false); }

bool TfocRowsFile::walkTo(int32_t index) { return walkToRow(index, true); }

bool TfocRowsFile::walkBackTo(int32_t index) { return walkToRow(index, false); }

bool TfocRowsFile::walkToPos(int32_t pos) { return stepUntil(&TfocRowsFile::walkPos, pos, true); }

bool TfocRowsFile::walkBackToPos(int32_t pos) { return stepUntil(&TfocRowsFile::walkPos, pos, false); }

bool TfocRowsFile::walkToRow(int32_t index, bool forward) {
    if (current == -1 && index == -1) return true;
    if (index < 0 || !qualifies(index)) return false;
    return stepUntil(&TfocRowsFile::current, index, forward);
}

bool TfocRowsFile::stepUntil(int32_t TfocRowsFile::*watched, int32_t wanted, bool forward) {
    for (int32_t n = 0; this->*watched != wanted; ++n)
        if (n > lastRow + 1 || !step(forward)) return false;
    return true;
}

bool TfocRowsFile::searchFrom(TfocSearch& search, bool forward) {
    stopFlag = 0;
    for (int32_t n = 0; n <= lastRow + 1; ++n) {
        if (!step(forward)) return false;
        if (matchCurrent(search)) return true;
        if (stopFlag) return false;
    }
    return false;
}

bool TfocRowsFile::searchNext(TfocSearch& search) { return searchFrom(search, true); }

bool TfocRowsFile::searchPrev(TfocSearch& search) { return searchFrom(search, false); }

bool TfocRowsFile::matchCurrent(TfocSearch& search) {
    if (!validSlot(current)) return false;
    auto row = readRow(current);
    if (search.matches(*row, rowDocPath(current))) return true;
    if (search.missing) {
        if (!missingDocs_) missingDocs_ = std::make_unique<std::map<std::string, int32_t>>();
        missingDocs_->emplace(row->id, current);
    }
    return false;
}

std::unique_ptr<TfocRow> TfocRowsFile::currentRow() { return validSlot(current) ? readRow(current) : nullptr; }

std::string TfocRowsFile::currentDocPath() { return rowDocPath(current); }

bool TfocRowsFile::currentIsStartDoc(bool inHelp) {
    auto row = currentRow();
    return row && row->editMode == femNormal && (row->domain == helpDomain) == inHelp;
}

bool TfocRowsFile::nextStartDoc(bool inHelp) {
    for (int32_t n = 0; n <= lastRow + 1; ++n) {
        if (!step(true)) return false;
        if (currentIsStartDoc(inHelp)) return true;
    }
    return false;
}

TfocWalkState TfocRowsFile::saveWalk() const { return TfocWalkState{walkMode, walkDomain, walkPos, current}; }

void TfocRowsFile::restoreWalk(const TfocWalkState& state) {
    walkMode = state.mode;
    walkDomain = state.domain;
    walkPos = state.position;
    current = state.current;
}

void TfocRowsFile::purgeMissingDocs() {
    if (!missingDocs_) return;
    auto list = std::move(missingDocs_);
    for (const auto& [id, slot] : *list)
        if (!docFileExists(id)) deleteRow(slot, id);
}

}  // namespace trevix
