// End merging: step connectors whose ends meet at one attachment point and side run together
// along common segments; the shared segments are drawn once and a dot marks each junction.
// A connector stores per end the overrides it takes inside a merge (pen kind, colour, whether its
// width has to match); the mergers that collect the shared segments are built when merged ends
// are drawn or written.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TvxFile;
class TpenStyle;
class Twr;
class TwConn;

class TwrEndMergeEffect : public TObject {
public:
    static constexpr uint8_t flagPenKind = 0x02;
    static constexpr uint8_t flagColor = 0x04;
    static constexpr uint8_t flagAnyWidth = 0x08;

    // Flags byte, [pen kind], [colour].
    void read(TvxFile& f);
    void write(TvxFile& f) const;
    void assignTo(TwrEndMergeEffect& other) const;
    bool equals(const TwrEndMergeEffect& other) const;
    void setPenKind(bool on, uint8_t kind);
    void setAnyWidth(bool on);
    void setColor(bool on, Tcolor32 c);

    uint8_t flags = 0;
    uint8_t penKind = 0;
    int32_t color = 0;
};

class TwrEndMergeEffects : public TObject {
public:
    // The start effect, then the end effect.
    void read(TvxFile& f);
    void write(TvxFile& f) const;
    std::unique_ptr<TwrEndMergeEffects> clone() const;
    TwrEndMergeEffect& effectOf(uint8_t end) { return end == 0 ? startEffect : endEffect; }
    const TwrEndMergeEffect& effectOf(uint8_t end) const { return end == 0 ? startEffect : endEffect; }
    bool hasAny() const { return startEffect.flags != 0 || endEffect.flags != 0; }

    TwrEndMergeEffect startEffect;
    TwrEndMergeEffect endEffect;
};

// Whether two connector ends may merge by their pens. With effects the stored overrides of both
// ends take part; without, the bare pens must match and the ends must pass with effects too.
bool canMergeEnds(const Twr& a, uint8_t endA, bool withEffects, uint8_t endB, const Twr& b);

// The junction dot's radius for a pen width, in doc units.
double mergeDotSize(double penWidth);

}  // namespace trevix
