// SVG text: the text element with its tspan and textPath children, laid out into glyph outlines
// that the shape painting fills, strokes and clips like other paths. Layout runs through the tree
// with one cursor per text element; each piece of character data (a text run) is shaped at device
// size by the text outline service and scaled back to user units, placed at the cursor, and the
// cursor advanced. Consecutive runs form chunks that text-anchor shifts as a whole; a textPath
// lays its runs along the flattened outline of a path element. Underline and line-through are
// separate outlines painted with the paint of the element that declared them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "trevix/svg/vxSvgElements.h"

namespace trevix {

class TTextElement;
class TTextPathElement;
class TTSpanElement;

// The per-character lists of x, y, dx, dy and rotate.
struct TcharInfos {
    TarrayOfValue x, y, dx, dy;
    std::vector<double> rotate;  // radians
};

// Text decoration: line bytes 1 none, 2 to 6 a line style; a line is on above 1.
struct TtextDecoration {
    uint8_t style = 0;
    uint8_t underline = 0;
    uint8_t lineThrough = 0;
    Tcolor32 colour1 = clInvalid;  // of the underline
    Tcolor32 colour2 = clInvalid;  // of the line-through
};

// What the paths of a text piece were built with.
struct TtextCacheKey {
    TSVGFontInfo font;
    uint8_t underline = 0;
    uint8_t lineThrough = 0;
    bool valid = false;
};

class TTextElement : public TShapeElement {
public:
    using TShapeElement::TShapeElement;
    std::unique_ptr<TBaseElement> MakeTextChild(TSvgXmlEl* xmlEl) override;
    void ApplyOwnStyle(TDrawData& dd, bool withMatrix) override;
    void Draw(TImage32& image, const TDrawData& dd) override;
    TdRect CalcBounds(const TDrawData& dd) override;
    TdRect GetBoundsInParent(const TDrawData& dd) override;
    void GetPaths(const TDrawData& dd, uint8_t mode) override;
    void BeforePathsCheck(const TDrawData& dd) override;
    void AfterPathsCheck(const TDrawData& dd) override;
    bool IsCurved() const override { return true; }
    void ClearPaths() override;

    // The direction of the advance and of "up" for the layout in progress.
    bool Horizontal() const { return advX != 0; }
    // Moves the glyphs of the chunk ending with the last registered run by its anchor offset.
    void ApplyAnchor();

    TValue dx, dy;
    TcharInfos charInfos;
    TValue textLength;
    TtextDecoration decoration;
    TcoP cursor;
    int8_t advX = 1, advY = 0, upX = 0, upY = 1;
    uint8_t carriedState = 0;
    TTSpanElement* lastRun = nullptr;
    TdRect cachedBounds{-std::numeric_limits<double>::infinity(), 0, 0, 0};
    const TDrawData* drawingData = nullptr;
    uint8_t decoUnderline = 0, decoLineThrough = 0;  // the lines in force while laying out
    uint8_t direction = 1, bidi = 2;
    TtextCacheKey cacheKey;
};

class TTextSubElement : public TShapeElement {
public:
    using TShapeElement::TShapeElement;
    std::unique_ptr<TBaseElement> MakeTextChild(TSvgXmlEl* xmlEl) override;
    TTextElement* TextEl();
    virtual bool IsOnPath() const { return false; }
    virtual double PathLength() { return 0; }
    // A length along the text: against the viewport's width in horizontal text, its height in
    // vertical text; on a text path by the path's rules.
    virtual double ResolveAlongText(const TValue& value, const TDrawData& dd);

    TTextElement* textEl = nullptr;
    TValue textLength;
    TtextDecoration decoration;
};

class TTSpanElement : public TTextSubElement {
public:
    using TTextSubElement::TTextSubElement;
    void ApplyOwnStyle(TDrawData& dd, bool withMatrix) override;
    TDrawData DerivedDrawData(const TDrawData& dd, bool withMatrix) override;
    TDrawData DerivedFontDrawData(const TDrawData& dd, bool withMatrix) override;
    void Draw(TImage32& image, const TDrawData& dd) override;
    TdRect GetLocalBounds(const TDrawData& dd) override;
    TdRect GetBoundsInParent(const TDrawData& dd) override;
    void GetPaths(const TDrawData& dd, uint8_t mode) override;
    void BeforePathsCheck(const TDrawData& dd) override;
    void AfterPathsCheck(const TDrawData& dd) override;
    bool IsCurved() const override { return true; }
    void ClearPaths() override;
    bool IsOnPath() const override { return onPath != nullptr; }
    double PathLength() override;
    double ResolveAlongText(const TValue& value, const TDrawData& dd) override;

    // A piece of character data rather than a tspan element.
    bool IsRun() const { return xmlEl_ && xmlEl_->isText; }
    // Joins the run chain of the text element; starts a chunk or joins the previous one's.
    void Register(bool resetAdvance);
    // The run's text after white-space handling (empty: nothing to lay out).
    std::u16string RunText(const TDrawData& dd);
    // The run laid out on a text path (see TTextPathElement).
    void LayoutOnPath(const TDrawData& dd, TTextPathElement& path, bool passLength);
    void LayoutAsTspanOnPath(const TDrawData& dd, TTextPathElement& path);
    // The start of either layout on a path: joins the runs and takes the path; the text element,
    // or none when there is nothing to lay out. dd takes the run's drawing data.
    TTextElement* StartOnPath(const TDrawData& pathData, TTextPathElement& path, TDrawData& dd);

    TValue dx, dy;
    TcharInfos charInfos;
    uint8_t anchor = 1;
    bool anchorDone = false;
    TTSpanElement* prevRun = nullptr;
    TTSpanElement* chunkHead = nullptr;
    double chunkAdvance = 0;
    TTextPathElement* onPath = nullptr;
    bool isEmpty = false, endsWithSpace = false, isLastRun = false;
    TtextCacheKey cacheKey;
    TcoPointMatrix underlinePaths;
    TcoPointMatrix lineThroughPaths;
};

class TTextPathElement : public TTextSubElement {
public:
    using TTextSubElement::TTextSubElement;
    TdRect GetBoundsInParent(const TDrawData& dd) override;
    void GetPaths(const TDrawData& dd, uint8_t mode) override;
    bool IsCurved() const override { return true; }
    bool IsOnPath() const override { return true; }
    double PathLength() override;
    double ResolveAlongText(const TValue& value, const TDrawData& dd) override;

    std::string pathHref;
    TValue startOffset;
    uint8_t side = 0;  // 0 left, 1 right
    TPathElement* pathEl = nullptr;
    TcoPointMatrix flatPaths;
    double flatLength = -1;
    TcoP startCursor;
    const TDrawData* layoutData = nullptr;
    bool measured = false;
};

// Attribute readers of the text elements: the x, y, dx, dy (lengths) and rotate (degrees) lists
// (which 0 to 4); false when the element takes no such list.
bool ReadTextPositions(TBaseElement& element, const std::string& value, int which);
void SetTextPathReference(TBaseElement& element, const std::string& id);
// "textLength", "startOffset", "side" and the four text-decoration attributes (kind 0 all,
// 1 the lines, 2 the style, 3 the colour).
void ReadTextLength(TBaseElement& element, const std::string& value);
void ReadStartOffset(TBaseElement& element, const std::string& value);
void ReadSide(TBaseElement& element, const std::string& value);
void ReadTextDecoration(TBaseElement& element, const std::string& value, int kind);

}  // namespace trevix
