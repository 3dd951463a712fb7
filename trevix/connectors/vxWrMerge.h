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
class TLineArrow;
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

// One shared segment: its ends (p0 nearer the attachment point) and the connections that run
// through it.
struct TmrSeg {
    std::vector<TwConn*> conns;  // not owned
    TcoP p0;
    TcoP p1;
    bool horizontal() const;
    bool vertical() const;
    bool lists(const TwConn* c) const;
};

// The merge of every end that meets at one attachment point and side: the segments that two or
// more of their routes share, counted from the attachment point.
class TwrEndMerger : public TObject {
public:
    // Collects the segments the connector's end shares with its partners (with merging, only
    // partners whose pens pass the test), prunes what only one route runs through, chooses the
    // lead and hands every partner a copy of the result. Each connection listed in a segment
    // counts once in its connector's merge state.
    void build(Twr& wr, uint8_t end, bool merging);
    std::unique_ptr<TwrEndMerger> clone() const;
    // How many segments a connection still shares.
    int32_t countOf(const TwConn* c) const;
    // Where partners part: the junction points of consecutive shared segments and the points
    // where a route leaves a shared segment inside its range.
    std::vector<TcoP> junctions() const;
    // The shared segments with the leading pen, then the junction dots when asked.
    void writeSvg(TvxFile& f, bool withDots) const;
    // An arrowed partner leads over plain ones; then the widest pen, then the longest fixed
    // lead, else the longest automatic lead. The trunk's near point moves to the lead point.
    void chooseLead();

    std::vector<TmrSeg> segs;
    TwConn* leadConn = nullptr;  // not owned
    uint8_t end = 0;
    uint8_t busy = 0;
    int32_t segFlag = 0;
    double lead = 0;
    TcoP leadPt;
    TLineArrow* arrow = nullptr;  // the leading connector's, not owned

private:
    void contribute(TwConn* c, int32_t n);
    void take(TmrSeg& s, TwConn* c, const TcoP& a, const TcoP& b);
    std::vector<TcoP> routeOf(const TwConn* c) const;
};

// A connector's merge state: per end (0 start, 1 end) its copy of the merger and the number of
// merger segments that list its connection there.
class TwrEndMergers : public TObject {
public:
    TwrEndMerger* mergerOf(uint8_t end) const { return mergers[end & 1].get(); }
    int32_t countOf(uint8_t end) const { return counts[end & 1]; }
    void setMerger(uint8_t end, std::unique_ptr<TwrEndMerger> m) { mergers[end & 1] = std::move(m); }
    // At a count of 0 the merger goes, unless it is being built.
    void addCount(uint8_t end, int32_t n);
    bool anyMerged() const { return counts[0] != 0 || counts[1] != 0; }
    bool idle() const;
    // The segment of the end's merger that lists a connection of wr.
    TmrSeg* segOf(uint8_t end, const Twr& wr) const;

private:
    std::unique_ptr<TwrEndMerger> mergers[2];
    int32_t counts[2] = {0, 0};
};

// Whether a connector's end can take part in a merge: a step connector that is routed, attached at
// the end, whose first segment from the end leaves straight out of the connection's side.
bool endCanMerge(const Twr& wr, uint8_t end);

}  // namespace trevix
