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
#include "trevix/connectors/vxWr.h"

namespace trevix {

class TvxCanvas;
class TvxFile;
class TpenStyle;
class TsvgShapes;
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
    // Where a route through the segment turns away at p0 (p1): the route's next point; the end
    // point itself where no route turns there. A chain of shared segments reaches on past such
    // an end.
    TcoP r0;
    TcoP r1;
    uint8_t done = 0;  // taken by a chain walk
    bool horizontal() const;
    bool vertical() const;
    bool lists(const TwConn* c) const;
    // p lies on the line of this horizontal or vertical segment, strictly inside its range and
    // more than margin units from both of its ends. A segment of neither kind holds no point.
    bool holdsInside(const TcoP& p, double margin = 10) const;
};

// The form the partners' last pieces take after an end moved: 0 none, 2 squared, 3 aimed at the
// branch point.
struct TwrBranchShape {
    uint8_t form = 0;
    TcoP branchPt;
};

// Where a merged connector is drawn by the connector itself: the corner record, whether the line
// begins (ends) at its first (last) corner, the overlap kept there, and whether the mergers cover
// the whole line.
struct TcornerPathRec {
    TwrCorners corner;
    uint8_t cutStart = 0;
    uint8_t cutEnd = 0;
    double overlap = 0;
    double penWidth = 0;
    uint8_t covered = 0;
};

// The display points of a step path: a copy without corners to round or cut; else the corners
// rounded (or cut straight) and, on a path of more than two points, the line beginning (ending)
// just before its first (last) corner, by the overlap (half the pen width for square corners).
TcoPointArray wrCornerPath(const TcoPointArray& points, const TcornerPathRec& rec);

// The pieces of a polyline on either side of a gap point: up to the point on the polyline nearest
// to it, then the gap point; and the gap point, then on from there.
TcoPointArray wrHeadUpTo(const TcoPointArray& pts, const TcoP& gap);
TcoPointArray wrTailFrom(const TcoPointArray& pts, const TcoP& gap);

// Rounds (or cuts, with chamfer) every corner of an axis-parallel route, adding the path to out.
void wrRoundCorners(const TPs& route, const TwrCorners& corners, TPs& out);

// The merge of every end that meets at one attachment point and side: the segments that two or
// more of their routes share, counted from the attachment point.
class TwrEndMerger : public TObject {
public:
    // The shared segments in their passes and the junction dots, by the merger that was built (a
    // partner's copy draws nothing); then the partners drawn before c let go of their copies.
    void draw(TvxCanvas& canvas, Twr& c);
    // The same into an SVG file.
    void writeSvgMerged(TvxFile& f, TsvgShapes& shapes, Twr& c);
    // The cut line that keeps c's own line out of the corner where it leaves the shared segments.
    bool cutLine(const Twr& c, TcoP& p, TcoP& q, double& width) const;
    // Where a leading pen with an edge pen has its core: the shared segments' core bands. Partners'
    // own lines leave them to the core, so that their edges stay outside the merged line.
    void coreBands(std::vector<TcoRect>& out) const;
    // Whether c's end gets a dot where it leaves this merger.
    bool needsDot(const Twr& c);
    // The form of the partners' last pieces.
    TwrBranchShape shape() const;
    // The segment listing a record of c, searched from the last.
    TmrSeg* segListing(const Twr& c) const;

    // Collects the segments the connector's end shares with its partners (with merging, only
    // partners whose pens pass the test), prunes what only one route runs through, chooses the
    // lead and hands every partner a copy of the result. Each connection listed in a segment
    // counts once in its connector's merge state.
    void build(Twr& wr, uint8_t end, bool merging);
    std::unique_ptr<TwrEndMerger> clone() const;
    // How many segments a connection still shares.
    int32_t countOf(const TwConn* c) const;
    // The junction points of consecutive shared segments: where one ends inside the other.
    std::vector<TcoP> junctions() const;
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
    // Set on the merger that build filled; its partners' copies have it clear.
    uint8_t built = 0;
    // The junction dots' colour and radius, set on every partner's copy when the merger draws.
    uint8_t hasDotStyle = 0;
    Tcolor32 dotColor = 0;
    double dotSize = 0;
    // Two partners leave at one end of their segment: one dot for both.
    uint8_t branchShared = 0;

private:
    struct Tpass;
    void passes(Twr& c, TvxCanvas* canvas, TvxFile* f, TsvgShapes* shapes);
    void drawChains(const TpenStyle& leadPen, TpenStyle& passPen, bool lastPass, TvxCanvas* canvas, TvxFile* f,
                    TsvgShapes* shapes);
    void junctionDots(const TpenStyle& pen, TvxCanvas* canvas, TvxFile* f, TsvgShapes* shapes);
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

// What buildMergeInfo is asked: a segment by its index from the start; whether the mergers are
// built with the pen test; whether the form of the branches is wanted, and whether only an
// oblique segment may ask for the 45-degree form.
struct TmergeInfoQuery {
    int32_t segIndex = 0;
    uint8_t merging = 0;
    uint8_t wantShape = 0;
    uint8_t shapeCheck = 0;
};

// The merge of one segment of a connector, seen from the end it belongs to.
class TwrEndMergeInfo : public TObject {
public:
    uint8_t mergedEnds = 0;
    uint8_t onShared = 0;
    uint8_t atTrunk = 0;
    uint8_t lastLoose = 0;
    uint8_t end = 0;
    TwConn* conn = nullptr;  // not owned
    TwConn* leadConn = nullptr;  // not owned
    std::vector<TwConn*> partners;  // the trunk's records, not owned
    uint8_t hasShape = 0;
    TwrBranchShape shape;
};

// Whether a connector's end can take part in a merge: a step connector that is routed, attached at
// the end, whose first segment from the end leaves straight out of the connection's side.
bool endCanMerge(const Twr& wr, uint8_t end);

}  // namespace trevix
