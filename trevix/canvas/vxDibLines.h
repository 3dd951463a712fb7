// The line rasteriser of the DIB canvas: it draws every line itself, pixel by pixel, with its own
// anti-aliasing, so that lines look the same on screen, in exported pictures and in print.
//
// Two plotters live here. The one-pixel plotter draws Wu lines through a per-pixel callback.
// The wide-stroke rasteriser evaluates, for every pixel near a segment, its signed distance d
// from the centre line and its position t along the segment, turns them into a coverage (soft
// sides, flat or round caps, miter or round joins), resolves overlaps between the segments of
// one stroke with the shared pixel claim buffer, and hands each pixel to a painter that decides
// what the pixel becomes (colour, texels, dashes, profiles, edge pens, XOR, restore, marks, a lit
// bevel). All coordinates are device pixels as doubles; a pixel (x, y) is sampled at its integer
// coordinates.
//
// The rasteriser knows nothing of pens in world units: the canvas describes each stroke in
// device terms (TstrokePen) and answers the few questions of TlineHost.
#pragma once

#include <cstdint>
#include <vector>

#include "trevix/gdi/vxBlend.h"
#include "trevix/gdi/spanSink.h"
#include "trevix/canvas/penCodes.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TpixelStamps;
struct TscannedBox;

// A source of pen texels: the colour of device pixel (x, y).
struct TtexelSampler {
    using Tcode = void (*)(void* data, int32_t x, int32_t y, Tcolor32& colour);
    Tcode code = nullptr;
    void* data = nullptr;

    explicit operator bool() const { return code != nullptr; }
    Tcolor32 operator()(int32_t x, int32_t y) const {
        Tcolor32 c = 0;
        code(data, x, y, c);
        return c;
    }
};

// What one colour of a stroke paints: a colour, or texels when the sampler is set.
struct TstrokePaint {
    Tcolor32 colour = 0xFF000000;
    TtexelSampler texels;
    double alpha = 1;  // the pen's alpha, 0 .. 1
    bool needsBlending = false;  // translucent colour or texels with alpha
};

// The edge pen of a stroke (outline lines along both sides).
struct TstrokeEdge {
    bool present = false;
    double widthRatio = 0;  // edge line width / pen width
    uint8_t flags = 0;  // 1 left, 2 right, 4 start, 8 end
    uint8_t kind = 1;  // the edge pen's own kind (TpenKind), cap and paint (its end lines)
    uint8_t cap = 0;
    uint8_t blendMode = 0;
    TstrokePaint paint;
};

// Face lighting for the lit-bevel painter, as the canvas's lighting setters keep it.
struct TstrokeLighting {
    TcoP from, to;  // light direction points on the device
    TcoP fromWorld, toWorld;  // the same in the world (outline mode)
    double angle = 0;  // elevation of the light
    double c1[3] = {0, 0, 0};  // lighting colours as 0 .. 1 (red, green, blue)
    double c3[3] = {0, 0, 0};
    int32_t level = 1;
    double depthFactor = 1;
    bool depthScaled = false;  // the depth factor differs from 1
};

// A stroke in device terms, filled by the canvas from its pen.
struct TstrokePen {
    uint8_t kind = 1;  // TpenKind
    double width = 1;  // device width of the pen (before the rasteriser's minimum)
    double coreRatio = 1;  // core width / pen width
    float patternFactor = 1;
    uint8_t cap = pcFlat;  // a TpenCap
    uint8_t join = pjRound;  // a TpenJoin
    float miterLimit = 4;
    uint8_t blendMode = pbmPaint;  // a TpenBlendMode
    uint8_t edgeMode = 0;
    uint8_t profileKind = ppNone;  // a TpenProfile
    double profileRatio = 0;  // profile length / pen width
    uint8_t edgeOnly = 0;  // bit 0: the lit bevel
    TstrokePaint paint;
    TstrokeEdge edge;
    TstrokeLighting lighting;

    bool isPatterned() const { return kind > 1; }
};

// One record of outline mode per point: the stroke as the transform distorts it.
struct TsegmentOutline {
    double width = 0;  // device width across the segment
    double k = 0;  // along skew of the transformed perpendicular
    double period = 0;  // device pattern period
    TcoP normal;  // world unit normal
};
using TsegmentOutlines = std::vector<TsegmentOutline>;

// What the rasteriser asks of the canvas it draws into.
class TlineHost {
public:
    virtual ~TlineHost() = default;
    // The pixels and the clip.
    virtual TdibPixels& linePixels() = 0;
    // The canvas's flag: clip every segment first (set again after each polyline).
    virtual bool& clipLinesFlag() = 0;
    virtual double crispLineLimit() = 0;
    // The system's exact-rendering setting: every wide stroke anti-aliased.
    virtual bool exactRendering() = 0;
    virtual bool dirtyTracking() = 0;
    virtual void addDirtyRect(int32_t l, int32_t t, int32_t r, int32_t b) = 0;
    // The background the restore painter copies from; null without a buffer canvas.
    virtual const TdibPixels* restoreSource() = 0;
    // The stamps of the canvas's repeated strokes; null where the canvas keeps none.
    virtual TpixelStamps* repaintStamps() { return nullptr; }
    // Whether a stroke takes only stamps of its points' offsets (those of a stroke the clip cuts
    // nowhere, which serve it wherever it lies), and no stamp of its place.
    virtual bool stampsAnywhereOnly() { return false; }
};

// The per-pixel plotter of the one-pixel line: coverage 0 .. 255 after the gamma table.
struct TplotPixel {
    using Tcode = void (*)(void* data, int32_t x, int32_t y, uint8_t coverage, Tcolor32 colour);
    Tcode code = nullptr;  // null: the canvas's own blending plotter
    void* data = nullptr;
};

// Device points of outline mode from world points: the canvas's mapping.
class TworldToDevice {
public:
    virtual ~TworldToDevice() = default;
    virtual TcoP toDevice(const TcoP& world) = 0;
    // The local transform mirrors (negative determinant).
    virtual bool mirrors() = 0;
};

// One outline record per point, for strokes under transforms that skew or scale unevenly;
// halfWidth and coreWidth are the pen's world widths.
TsegmentOutlines buildSegmentOutlines(const TcoPointArray& world, const TcoPointArray& device, bool closed,
                                      double halfWidth, double coreWidth, float patternFactor, TworldToDevice& mapping);

class TdibLines {
public:
    explicit TdibLines(TlineHost& host);

    // ---- one-pixel lines
    TplotPixel plotPixel;
    void drawThinPolyline(const TcoPointArray& points, Tcolor32 colour, bool closed);
    void drawThinSegment(Tcolor32 colour, bool drawEnd, double x0, double y0, double x1, double y1);
    void drawThinSegmentTo(Tcolor32 colour, double x, double y);
    // Forget the remembered end pixels (a new polyline starts).
    void resetThinEnds();

    // ---- spans, through the colour's span sink: an opaque colour stored, another one blended
    void fillSpanSolid(int32_t x1, int32_t x2, int32_t y, Tcolor32 colour) { fillSpan(x1, x2, y, colour); }
    void fillSpanBlend(int32_t x1, int32_t x2, int32_t y, Tcolor32 colour) { fillSpan(x1, x2, y, colour); }

    // ---- wide strokes
    // The pen of the next strokes; the canvas sets it before drawing.
    TstrokePen pen;
    // One segment with both ends capped, with or without its outline record.
    void strokeSegment(const TsegmentOutline* outline, double x1, double y1, double x2, double y2);
    void strokeThinSegment(double x1, double y1, double x2, double y2) { strokeSegment(nullptr, x1, y1, x2, y2); }
    // One segment of an opaque plain colour (alpha 255) in constant-width mode, without edge,
    // profile, pattern or blend mode, of a device width and cap, when it is a crisp line along a row
    // or a column whose ends cover nothing beyond them (the usual thin table or frame line): it is
    // filled as the rectangle of pixels strokeSegment gives it, without the stroke's set-up. False,
    // with nothing drawn, for any other segment.
    bool fillCrispAxisSegment(double width, uint8_t cap, Tcolor32 colour, double x1, double y1, double x2, double y2);
    // Whether fillCrispAxisSegment fills every segment of this width, cap and colour along a row or
    // a column whose rounded ends differ.
    bool fillsCrispAxisSegments(double width, uint8_t cap, Tcolor32 colour);
    // A polyline, open or closed; outlines empty for constant-width mode, else one per point.
    void strokePolyline(const TcoPointArray& points, const TsegmentOutlines& outlines, bool closed);
    // The stamp key of stroking a polyline of three or more points in constant-width mode, all
    // but its points: the pen, the painter and the pixels' clip and size, built in the host's
    // stamps (the caller adds what the device points follow from); false when such a stroke is
    // not stamped.
    bool strokeStampKey(size_t points, bool closed);
    // The box of the pixels stroking the device polyline may change, for the stroke whose key
    // strokeStampKey built; false when that stroke is not stamped.
    bool strokeStampBox(const TcoPointArray& points, bool closed, TRect& box);

    // The coverage the mark pen recorded for pixel (x, y) in the last stroke, 0 when none.
    uint8_t markCoverage(int32_t x, int32_t y) const;

    // Set by the last stroke set-up: the painter of this stroke claims pixels.
    bool claims() const { return claims_; }

    // The bands of rows a polyline that can be split is drawn in, each on a thread of its own:
    // 0 for as many as the processors allow a long polyline (and the lower rows of one of a dozen
    // segments or more on the second thread), else that many for any polyline.
    int32_t strokeBands = 0;
    // The share of a split polyline's rows the calling thread draws, from the top: the second
    // thread's pixels mostly come to it from this one's cache, so this one takes more of them.
    static constexpr double upperShare = 0.6;

private:
    // One end of a segment: a cap of the stroke or a joint with the neighbouring segment.
    struct Tend {
        enum Kind : uint8_t { flatCap, roundCap, miterJoin, roundJoin };
        Kind kind = flatCap;
        double ratio = 1;  // a fitting miter's ratio
        bool cut = false;  // pixels beyond the bisector line belong to the neighbour
        // The bisector through the joint. It may be a close approximation of the bisector the
        // extended angles give (cutExact false): then the vectors from the joint to its
        // neighbours are kept, and side() works out the bisector itself where the approximation
        // cannot tell the side.
        mutable TcoP cutDir;
        mutable bool cutExact = true;
        TcoP cutFrom, cutTo;
        double cutSide = 0;  // sign of the segment body seen from the bisector
        bool ownsCutLine = false;
        uint8_t edgeFlag = 0;  // 4 at the stroke's first end, 8 at its last, 0 inside
        double extent = 0;
        bool isCap() const { return kind == flatCap || kind == roundCap; }
        // Back to a new end's fields, each stored on its own (a clear of the whole object is a
        // string store, slow for a few words).
        void reset() {
            kind = flatCap;
            ratio = 1;
            cut = false;
            cutDir = {};
            cutExact = true;
            cutFrom = cutTo = {};
            cutSide = 0;
            ownsCutLine = false;
            edgeFlag = 0;
            extent = 0;
        }
        // cross(cutDir, (dx, dy)) * cutSide as the bisector of the extended angles gives it, to
        // its sign (and its zero).
        double side(double dx, double dy) const;
        // side() for an offset whose |dx| + |dy| is known to be at most a bound; reach is
        // reachWithin(bound).
        double sideWithin(double dx, double dy, double reach) const;
        // The bisector of the extended angles from here on.
        void exactCut() const;
    };

    struct Tsegment {
        TcoP p1, p2;  // in the order handed over
        double L = 0;  // device length
        double ux = 0, uy = 0;
        double kk = 0;  // outline mode: t' = t + d * kk
        double stretch = 1;  // outline mode: pattern stretch of round ends
        double offset = 0;  // pattern offset at p1, in periods
        TcoP bevelNormal;
        Tend e1, e2;
    };

    void fillSpan(int32_t x1, int32_t x2, int32_t y, Tcolor32 colour);

    // one-pixel lines
    void plot(int32_t x, int32_t y, uint8_t coverage, Tcolor32 colour);
    void plotRun(int32_t x, int32_t y, Tcolor32 colour);
    bool clipThin(double& x0, double& y0, double& x1, double& y1);

    // wide strokes
    void setupStroke();
    void setupWidths(const TsegmentOutline* outline);
    struct Tscan;
    bool scanRegion(const Tsegment& seg, const TRect& clip, Tscan& r) const;
    bool scanRow(const Tsegment& seg, const Tscan& r, const TRect& clip, int32_t y, int32_t& xFirst,
                 int32_t& xLast) const;
    void rasterSegment(const Tsegment& seg);
    void rasterPlainSides(const Tsegment& seg, const Tscan& r, const TRect& clip);
    // The pixels of a row on the sides of a segment, and among them those of full coverage.
    struct Tbody {
        int32_t sideFirst, sideLast;
        int32_t fullFirst, fullLast;  // within the sides
    };
    // What bodyOfRow needs of a segment, worked out once for all its rows.
    struct TbodyFrame;
    void bodyFrame(const Tsegment& seg, TbodyFrame& f) const;
    bool bodyOfRow(const Tsegment& seg, const TbodyFrame& f, double dy, int32_t xFirst, int32_t xLast,
                   Tbody& body) const;
    void blendAlpha(Tcolor32 c, Tcolor32& pixel);
    Tcolor32 blended(Tcolor32 c, Tcolor32 pixel) const;
    // Plain colours along rows and columns.
    uint8_t plainCore(double absD) const;
    void paintRun(Tcolor32* pixels, int32_t n, uint8_t core);
    void paintColumns(const Tsegment& seg, int32_t top, int32_t last, int32_t xFirst, int32_t xLast);
    void startTiles(const TdibPixels& dib, size_t segments);
    void markTiles(const Tsegment& seg, uint32_t segment);
    bool cutToClip(Tsegment& seg) const;
    // Where a pixel lies: along the sides, beyond the first or the last end, or on a dot.
    enum class Tzone : uint8_t { side, beyondFirst, beyondLast, dot };
    void paintPixel(int32_t x, int32_t y, const Tsegment& seg, double d, double t, double aux, Tzone zone, bool claim,
                    double knownPattern);
    void coverageAt(double x, double dSide, int endRule, uint8_t& core, uint8_t& edge) const;
    void endLines(const TcoPointArray& points, const TsegmentOutlines& outlines);
    bool prepareSegment(const TsegmentOutline* outline, const TcoP& p1, const TcoP& p2, const Tend& e1, const Tend& e2,
                        Tsegment& seg);
    void strokeOne(const TsegmentOutline* outline, const TcoP& p1, const TcoP& p2, const Tend& e1, const Tend& e2);
    // The segments of a set-up polyline in order; with a band, only those that may paint in it.
    struct TbandRows;
    // Unbanded, the segments of a stroke of one width are set up first and then drawn: with
    // splitRow, the rows from it down by the second thread (rasterBeside).
    void strokeSegments(const TcoPointArray& points, const TsegmentOutlines& outlines, bool closed,
                        const TbandRows* band, int32_t splitRow = INT32_MIN);
    // The set-up segments that may paint in the band (all without one), in order.
    void rasterPrepared(const TcoPointArray& points, bool closed, const Tsegment* prepared, const uint8_t* drawn,
                        const TbandRows* band);
    void rasterBeside(const TcoPointArray& points, bool closed, const Tsegment* prepared, const uint8_t* drawn,
                      int32_t splitRow);
    // Whether the polyline just set up may be drawn in bands of rows apart.
    bool splitsIntoBands(bool outlined, bool stamped) const;
    double bandReach() const;
    // The number of bands the polyline just set up is drawn in (1: not split).
    int32_t bandsOf(size_t segments, bool outlined, bool stamped) const;
    // The polyline in bands of rows, drawn side by side.
    void strokeInBands(const TcoPointArray& points, bool closed, int32_t bands);
    // A polyline of a dozen segments or more that may be split has its rows from this one down
    // drawn by the second thread (runBeside) while this one draws the upper ones; INT32_MIN for
    // one of too few rows.
    static constexpr size_t fewestBeside = 12;
    static constexpr int32_t fewestRowsBeside = 12;
    int32_t besideSplitRow(const TcoPointArray& points) const;
    template <class Copy>
    void withoutClaimBuffers(const Copy& copy);
    // Where a band of a split stroke gathers its dirty box (null: the host takes each box).
    TscannedBox* dirtySink_ = nullptr;
    // The segment being set up or drawn: prepareSegment sets each of its fields.
    Tsegment segment_;
    // The host's pixels and their writable rectangle, asked once for the segments of a polyline
    // (null outside one: each segment asks the host).
    TdibPixels* strokePixels_ = nullptr;
    TRect strokeClip_;
    bool strokeWritable_ = false;
    TdibPixels& segmentPixels() { return strokePixels_ ? *strokePixels_ : host_.linePixels(); }
    bool segmentClip(TdibPixels& dib, TRect& clip) const {
        if (!strokePixels_) return dib.writableRect(clip);
        clip = strokeClip_;
        return strokeWritable_;
    }
    // The unit vector of the segment from vertex `from` to the next, kept for the next joint (a
    // joint's unit vectors take a square root and a division each).
    struct TjointUnits {
        size_t from = SIZE_MAX;
        bool usable = false;  // the segment is of a usual length
        TcoP unit;
        // Where the round joints of a whole polyline were worked out ahead: at vertex i, whether
        // the approximate bisector of its turn was found, and that bisector.
        const uint8_t* bisected = nullptr;
        const TcoP* bisectors = nullptr;
    };
    // The approximate bisectors of the round joints at every vertex of a polyline, ahead of the
    // joints themselves: each vertex's square roots and divisions apart from the others'.
    static void bisectorsAhead(const TcoPointArray& pts, bool closed, std::vector<uint8_t>& bisected,
                               std::vector<TcoP>& bisectors);
    static bool unitsOfJoint(TjointUnits* units, size_t before, size_t i, double ax, double ay, double bx, double by,
                             TcoP& unitA, TcoP& unitB);
    // The joint at vertex i of a polyline: the end of the segment before (in) and the start of the
    // one after (out); at an open end, its caps. Joints taken in turn may share their unit vectors.
    void jointAt(const TcoPointArray& pts, const TsegmentOutlines& recs, size_t i, bool closed, Tend& in,
                 Tend& out, TjointUnits* units = nullptr) const;
    bool claimPixel(int32_t x, int32_t y, double absD, bool hasCoverage, Tcolor32& pixel);
    // The stamps that serve the polyline just set up, its key and box made (and its stamp tried:
    // replayed says the pixels hold its result); null when it is not stamped.
    TpixelStamps* stampsFor(const TcoPointArray& pts, bool closed, bool& replayed);
    // The key and box of the polyline just set up, built in the stamps it returns; null when it is
    // not stamped. A polyline whose box the clip cuts nowhere is keyed by its points' offsets from
    // an anchor pixel (anywhere; see stampsFor).
    TpixelStamps* stampKey(const TcoPointArray& pts, bool closed, TRect& box, bool& anywhere, int32_t& anchorX,
                           int32_t& anchorY);
    // The box of the pixels the polyline just set up may change; false when it is too large for a
    // stamp.
    bool stampBox(const TcoPointArray& pts, TRect& box);
    // The key of a stroke of the pen just set up, but for its points, built in the stamps it
    // returns; null when such a stroke is not stamped.
    TpixelStamps* penStampKey(size_t points, bool closed);
    // The stamps a stroke of the pen just set up is stamped in, before any key is built; null
    // when such a stroke is not stamped.
    TpixelStamps* penStamps(size_t points);
    // Starts the key of a stroke of the pen in the stamps: all but its points, the clip only
    // when withClip.
    void addPenKey(TpixelStamps& stamps, bool closed, bool withClip);

    // painters (vxDibPainters.cpp)
    void selectPainter();
    double patternAt(double q) const;
    // Stretches of the pattern period in which patternAt is certainly 0 or 1, in order.
    struct TpatternWindow {
        double from, to;  // positions within a period, 0 .. 1
        double value;
    };
    static constexpr int32_t maxPatternWindows = 8;
    int32_t patternWindows(TpatternWindow* out) const;
    // Runs of a row's pixels whose pattern value is known; false when none are worked out.
    struct TknownRun {
        int32_t from, to;
        double value;
    };
    // The pattern position x * slope + dy * perRow + base of a segment's pixel.
    struct TpatternLine {
        double slope = 0, perSlope = 0, perRow = 0, base = 0;
    };
    bool knownPatternRuns(const TpatternLine& line, double dy, int32_t xFirst, int32_t xLast);
    void coverages(double x, double dSide, int endRule, uint8_t& core, uint8_t& edge) const;
    void paint(Tcolor32& pixel, int32_t x, int32_t y, uint8_t core, uint8_t edge, double pattern, double s,
               double dSide, const Tsegment& seg);
    // An opaque colour at a coverage, as its span sink paints it: stored where it covers the pixel,
    // else blended.
    static void paintOpaque(Tcolor32& pixel, Tcolor32 colour, uint8_t core) { coverPixel(pixel, colour, core); }
    void paintColor(Tcolor32& pixel, int32_t x, int32_t y, const TstrokePaint& p, uint8_t coverage, double pattern,
                    double s, bool opaqueFast);
    void paintBevel(Tcolor32& pixel, const Tsegment& seg, double dSide, uint8_t coverage, double s);
    void setupLighting(bool world);

    TlineHost& host_;
    // thin lines: the last end pixel plotted on each axis and the remembered point
    TPoint lastEndX_{INT32_MIN, INT32_MIN}, lastEndY_{INT32_MIN, INT32_MIN};
    TcoP thinLast_;

    // stroke state
    Tcolor32* row_ = nullptr;  // the row being scanned
    // The host's exact-rendering setting and crisp line limit, asked once a stroke.
    bool exact_ = false;
    // The host keeps a dirty rectangle, asked once a stroke.
    bool dirtyTracked_ = false;
    double crispLimit_ = 0;
    double W_ = 1, E_ = 1.2;
    bool widthsOfPen_ = false;  // the widths are the pen's (setupWidths without an outline record)
    // The rows (or columns) about the centre that a crisp line of a width covers, kept for the
    // next line of the same width and crisp limit: from the whole-numbered centre, first to last.
    struct TcrispSpan {
        double width = -1, limit = -1;
        bool usable = false;  // the ends cover nothing beyond them
        double shift = 0;  // of the centre line off the whole number
        int32_t first = 0, last = -1;
    } crispSpan_;
    double C_ = 1;  // core width (edge pens, outline mode patterns)
    double We_ = 0;  // edge width
    double P_ = 1;  // pattern period
    double invP_ = 1;  // 1 / P_
    double stretch_ = 1;  // outline mode: pattern stretch
    double patternOffset_ = 0;
    double profileLength_ = 1;
    bool roundEnds_ = false;
    bool antiAlias_ = true;
    bool claims_ = false;
    bool outlineMode_ = false;
    int sideFlag_ = 0;
    uint16_t stamp_ = 0;
    // Which pixels of a claiming stroke are claimed: those of shared tiles (see markTiles), or
    // none (a single segment, the mark painter).
    enum class Tclaims : uint8_t { none, sharedTiles };
    Tclaims claimMode_ = Tclaims::none;
    int32_t windowCount_ = 0;  // the pattern windows of the stroke, when rows use them
    TpatternWindow windows_[maxPatternWindows];
    std::vector<TknownRun> knownRuns_;
    // The columns of a segment along a column: the colour each takes (stored when opaque, none
    // when 0) and the last blend it did.
    struct Tcolumn {
        Tcolor32 colour = 0;
        Tcolor32 lastPixel = 0, lastBlend = 0;
        bool haveLast = false;
    };
    std::vector<Tcolumn> columns_;
    bool plainCoverage_ = true;  // neither an edge pen nor a profile: the coverage is a soft band
    static constexpr int32_t tileShift = 1;  // tiles of 2 x 2 pixels
    static constexpr int32_t tileMask = (1 << tileShift) - 1;
    // Per tile: the number of the first segment of the stroke that marked it, or of its claims
    // once another segment did (from sharedBase_ up).
    std::vector<uint32_t> tileMarks_;
    int32_t tileColumns_ = 0, tileRows_ = 0;
    uint32_t tileMarkBase_ = 0;  // the last number given out
    uint32_t tileStrokeBase_ = 1;  // the number of this stroke's first segment
    uint32_t sharedBase_ = 1;  // the number of this stroke's first shared tile
    size_t sharedTiles_ = 0;
    // The claims of the pixels of the shared tiles, a block of cells per tile.
    struct Tclaim {
        Tcolor32 saved;  // the pixel before the stroke
        uint16_t rank;  // of the segment that holds it
        bool claimed;
    };
    std::vector<Tclaim> claimCells_;
    enum class Tpainter : uint8_t {
        colorOpaque,
        colorAlpha,
        colorPattern,
        texelOpaque,
        texel,
        xorMode,
        restore,
        mark,
        edge,
        bevel
    };
    Tpainter painter_ = Tpainter::colorOpaque;
    // The translucent colour painter: the colour at each core coverage, and the last blend it did
    // (strokes cross runs of equal pixels, which then take the same result).
    Tcolor32 alphaColours_[256] = {};
    Tcolor32 lastSource_ = 0, lastPixel_ = 0, lastBlend_ = 0;
    bool haveLastBlend_ = false;
    // The bound blend routines are a vector form, whose arithmetic blendAlpha repeats inline.
    bool vectorBlend_ = false;
    // lighting constants of the lit bevel
    double light_[3] = {0, 0, 1}, half_[3] = {0, 0, 1};
    double D0_ = 1, S0_ = 0;
};

}  // namespace trevix
