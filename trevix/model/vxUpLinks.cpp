#include "trevix/model/vxUpLinks.h"

#include "trevix/core/vxFocRows.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxDocWindows.h"
#include "trevix/model/vxFocus.h"

#include <algorithm>

namespace trevix {

namespace {

// The doc-open result's code of a doc that another window shows already.
constexpr uint8_t codeShownElsewhere = 6;

}  // namespace

// ---- The record -------------------------------------------------------------------------------

void TupLink::read(TvxFile& f) {
    uint8_t classByte = 0;
    f.readByte(classByte);
    f.readShortString(docId);
    f.readByte(pin);
    int64_t v = 0;
    f.readPackedInt64(v);
    visits = static_cast<uint64_t>(v);
}

void TupLink::write(TvxFile& f) const {
    f.writeByte(0);
    f.writeShortString(docId);
    f.writeByte(pin);
    // The smallest width that holds no visits is none at all.
    if (visits == 0)
        f.writeByte(0);
    else
        f.writePackedInt64(static_cast<int64_t>(visits));
}

// ---- Visits -----------------------------------------------------------------------------------

bool TupLink::countVisit() {
    visitDebounce = 0;
    rank = -1;
    if (visits >= maxVisits) return false;
    ++visits;
    return true;
}

bool TupLink::countRepeatedVisit() {
    const int8_t previous = visitDebounce;
    visitDebounce = static_cast<int8_t>(previous + 1);
    if (previous >= -1 && previous <= 1) return true;
    return countVisit();
}

bool TupLink::uncountVisit() {
    rank = -1;
    if (visits == 0) return false;
    --visits;
    return true;
}

// ---- The linked doc ---------------------------------------------------------------------------

std::string TupLink::docPath() const { return vx ? vx->findDocFile(docId) : std::string(); }

void TupLink::loadLabel() {
    label.clear();
    TdocLibrary* library = TdocLibrary::current();
    if (!library || !library->index || docPath().empty()) return;
    const int32_t row = library->rowOfId(docId);
    if (row < 0) return;
    const std::unique_ptr<TfocRow> r = library->index->readRow(row);
    // The index keeps titles in a fixed budget, padded with blanks.
    label.assign(r->title.begin(), r->title.end());
    label.erase(label.find_last_not_of(u' ') + 1);
}

bool TupLink::follow(TfocWindow& window, bool count) {
    lastView = &window;
    const int32_t visit = lastVisitId = window.navigationNumber();
    const Tfocus* left = window.masterDoc();
    const std::string leftId = left ? left->id : std::string();
    TfocWindows* windows = focWindows();
    // Showing the other doc may release the doc this link belongs to: nothing of this is
    // touched afterwards.
    const uint16_t result = windows ? windows->showDoc(docPath(), window, true) : docOpenResult(4);
    if (count && (result >> 8) != codeShownElsewhere && window.navigationNumber() != visit)
        if (Tfocus* shown = window.masterDoc()) {
            int32_t index = -1;
            // Going back up does not count the way down again.
            if (TupLink* down = shown->findUpLink(leftId, index); down && down->visits >= 2) down->uncountVisit();
        }
    return (result & 0xFF) != 0;
}

bool TupLink::isCurrentVisit(const TfocWindow& window) const {
    return lastView == &window && window.navigationNumber() == lastVisitId;
}

// ---- The list ---------------------------------------------------------------------------------

std::vector<TupLink*> TupLinks::rankedCopy() const {
    std::vector<TupLink*> ranked;
    ranked.reserve(size());
    for (const auto& link : *this) ranked.push_back(link.get());
    std::stable_sort(ranked.begin(), ranked.end(), [](const TupLink* a, const TupLink* b) {
        const uint64_t ka = a->sortKey(), kb = b->sortKey();
        return ka != kb ? ka < kb : a->docId < b->docId;
    });
    for (size_t i = 0; i < ranked.size(); ++i) ranked[i]->rank = static_cast<int32_t>(i + 1);
    return ranked;
}

void TupLinks::ensureRanks() const {
    if (!ranksKnown()) rankedCopy();
}

bool TupLinks::ranksKnown() const {
    return std::all_of(begin(), end(), [](const auto& link) { return link->rank >= 0; });
}

void TupLinks::invalidateRanks() {
    if (!empty()) front()->rank = -1;
}

}  // namespace trevix
