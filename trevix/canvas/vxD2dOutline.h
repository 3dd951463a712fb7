// Glyph outlines of text for drawing it as paths (SVG text): a text is laid out with a canvas's
// font, each glyph run is turned into a path, flattened to polygons and written into a
// TdwTxtOutline, placed by the writing mode, direction override, baseline and alignment codes,
// per-character rotations and text along a path. Underlines and strike-throughs come out as
// rectangles in lists of their own.
//
// Direction codes (flow and reading alike): 0 top-to-bottom, 1 right-to-left, 2 left-to-right,
// 3 bottom-to-top. Orientation codes: 1, 2, 3, 4 for glyphs turned 0, 90, 180, 270 degrees.
//
// GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "trevix/gdi/pathGeometry.h"
#include "trevix/gdi/textLayout.h"
#include "trevix/canvas/vxD2dApi.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class Td2dCanvas;

// The code of a layout's reading and flow direction.
uint8_t readingDirectionCode(int32_t readingDirection);
uint8_t flowDirectionCode(int32_t flowDirection);

// What placeRun is told about a run.
struct TrunPlacement {
    uint8_t flow = 2;  // F
    uint8_t reading = 2;  // R
    bool decorating = false;
    double advance = 0;
    uint8_t orientation = 1;  // A
    uint8_t vertical = 0;  // V: 1 sideways top-to-bottom, 2 sideways bottom-to-top
    double em = 0;
    double ascentRatio = 0.5;  // r
    double y = 0;
    double x = 0;
};

class TdwTxtOutline : public TObject {
public:
    TdwTxtOutline();

    // ---- inputs
    TcoPointArray pathPoints;  // text along a path; fewer than 2 points: none
    bool wrapOnClosedPath = false;
    double startAlong = 0;
    double startAcross = 0;
    std::vector<double> rotations;  // radians per character; empty for none
    uint8_t directionOverride = 0;  // 0 none, 1 left-to-right (top-to-bottom), 2 the reverse
    uint8_t alignmentCode = 0;
    uint8_t baselineCode = 0;  // 0: taken from the first run's orientation

    // ---- results and working state
    double penX = 0;
    double penY = 0;
    double startX = 0;
    double startY = 0;
    uint8_t baselineUsed = 0;
    TcoPointMatrix figures;
    TcoP figureStart;
    int32_t openCount = -1;
    int32_t charsDone = 0;
    double startAdvance = 0;
    double advance = 0;
    bool overflow = false;
    double textWidth = 0;
    double textWidthWithSpace = 0;
    double textHeight = 0;
    double textHeightWithSpace = 0;
    double verticalStart = 0;
    TcoPointMatrix underlineFigures;
    TcoPointMatrix strikeFigures;
    TcoPointMatrix savedFigures;

    virtual bool hasPath() const;
    // False with count 0 for fewer than 2 points; closed when the last point is the first.
    virtual bool getPath(const TcoP*& points, int32_t& count, bool& closed) const;
    virtual bool hasRotations() const;
    // The rotation of the character at rangeStart; the last one for characters past the list.
    virtual double rotationFor(int32_t rangeStart) const;
    virtual void reset();
    virtual void placeRun(const TrunPlacement& p);
    virtual void addRectangle(double dx, double dy, double width, double height);
    virtual void beginFigure(D2D1_POINT_2F p);
    virtual void addLine(D2D1_POINT_2F p);
    virtual void addLines(const D2D1_POINT_2F* points, int32_t count);
    virtual void endFigure();

    // Empties the inputs and resets.
    void clearInputs();

private:
    void verticalAdjustment(double y);
};

// Writes a flattened geometry into an outline.
class TdwTxtOutlineSink : public SimplifiedGeometrySink {
public:
    TdwTxtOutline* target = nullptr;
    void beginFigure(TcoPB4 start, bool) override;
    void addLines(const TcoPB4* points, int32_t count) override;
    void endFigure(bool) override;
};

// The renderer that turns a layout's runs into an outline (the drawing context).
class TdwTxtOutlineGetter1 : public TextRenderer {
public:
    explicit TdwTxtOutlineGetter1(Td2dCanvas& canvas);

    Td2dCanvas& canvas;
    TdwTxtOutlineSink sink;
    uint8_t directionCode = 2;
    int32_t orientationAngle = 0;
    bool decorating = false;

    int32_t drawGlyphRun(void* context, float baselineOriginX, float baselineOriginY, int32_t orientationAngle,
                         const LayoutGlyphRun& run, const LayoutGlyphRunDescription& description) override;
    int32_t drawUnderline(void* context, float baselineOriginX, float baselineOriginY, int32_t orientationAngle,
                          const Decoration& underline) override;
    int32_t drawStrikethrough(void* context, float baselineOriginX, float baselineOriginY, int32_t orientationAngle,
                              const Decoration& strikethrough) override;

private:
    void placeThroughGetter(TdwTxtOutline& outline, const LayoutGlyphRun* run, double x, double y);
    D2D1_MATRIX_3X2_F orientationTransform(bool sideways) const;
    bool glyphGeometry(const LayoutGlyphRun& run, int32_t first, int32_t count, bool rtl, PathGeometry& geometry);
    void alongPath(TdwTxtOutline& outline, const LayoutGlyphRun& run, const std::vector<int32_t>& positions, double x,
                   double y);
    int32_t decoration(void* context, float x, float y, int32_t angle, const Decoration& d, bool underline);
};

// The text analyzer of the process: its service is the glyph orientation transform.
class TdwTextAnalyzer : public TObject {
public:
    // Whether the analyzer of that version (1 or 2) can be had.
    bool hasAnalyzer(int32_t version);
    int32_t glyphOrientationTransform(int32_t angle, bool sideways, D2D1_MATRIX_3X2_F& transform);

private:
    TextAnalyzer* analyzer1_ = nullptr;
    TextAnalyzer* analyzer2_ = nullptr;
};

// Made on first use; freed at the end of the text path.
TdwTextAnalyzer* dwriteTextAnalyzer();
void freeDwriteTextAnalyzer();

}  // namespace trevix
