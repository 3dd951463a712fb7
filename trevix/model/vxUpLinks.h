// TupLink: a doc that leads to this one, with the count of the times that way was taken and an
// optional pin. A doc keeps its up-links in order of recency, the most recent last, and offers
// the most important of them as its ways back: the pinned ones in the order of their pins, then
// the others by their visits, most visited first.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TvxFile;
class TfocWindow;

class TupLink : public TObject {
public:
    // The number of top up-links a doc offers.
    static constexpr int32_t topCount = 9;
    // Visits stop counting here, so that the complement of any count stays above every pin.
    static constexpr uint64_t maxVisits = 0xFFFFFFFFFFFFFEFFull;
    // Visits from this count on make an unpinned link a top link.
    static constexpr uint64_t topVisits = 10;

    // A class byte (0, ignored on reading), the doc id (length byte, bytes), the pin byte and
    // the visit count as a tagged number (tag 0 and no bytes for no visits).
    void read(TvxFile& f);
    void write(TvxFile& f) const;

    // One more visit, unless the count is at its limit (then false); the rank is unknown after.
    bool countVisit();
    // The link that was last already is followed again: only every third repetition counts.
    bool countRepeatedVisit();
    // One visit less, unless there is none (then false); the rank is unknown after.
    bool uncountVisit();
    // The pin of a pinned link; else the complement of the visits (more visits, smaller key).
    uint64_t sortKey() const { return pin != 0 ? pin : ~visits; }
    // Pinned or visited at least 10 times, and ranked among the first nine.
    bool isTop() const { return (pin != 0 || visits >= topVisits) && rank >= 1 && rank <= topCount; }
    // The file of the linked doc; empty when it cannot be found.
    std::string docPath() const;
    // The label that the documents index gives the linked doc; empty when it has none.
    void loadLabel();
    // Shows the linked doc in the window; true when it is shown. With count, a way down from the
    // linked doc to the one left (an up-link of the linked doc back to it) loses the visit that
    // this way up would otherwise add to it.
    bool follow(TfocWindow& window, bool count);
    // The window has not moved to another doc since it last followed this link.
    bool isCurrentVisit(const TfocWindow& window) const;

    std::string docId;
    std::u16string label;  // the linked doc's label as the documents index gave it; not stored
    uint8_t pin = 0;  // 0 not pinned, else the pinned position
    uint64_t visits = 0;
    int8_t visitDebounce = 0;  // repetitions not counted yet
    int32_t rank = -1;  // 1 the first of the ranked order; -1 not ranked
    uint8_t reserved = 0;
    const TfocWindow* lastView = nullptr;  // the window that followed the link last; not owned
    int32_t lastVisitId = -1;  // that window's navigation number then
};

// The up-links of a doc, oldest first. The ranks follow the ranked order; a rank below 0 on any
// link means that they must be made again.
class TupLinks : public std::vector<std::unique_ptr<TupLink>> {
public:
    // The same links (not copies) in ranked order: by sort key, equal keys by doc id; each
    // link's rank becomes its place in it.
    std::vector<TupLink*> rankedCopy() const;
    void ensureRanks() const;
    bool ranksKnown() const;
    // The next ensureRanks ranks again.
    void invalidateRanks();
};

}  // namespace trevix
