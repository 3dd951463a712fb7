// What joins the SVG reader to the rest of the program: the base64 decoder of "data:" picture
// addresses, the fast gaussian blur (repeated box blurs) of the blur and shadow filters, the
// clearing of pixels outside a clip outline, and the text glue that picks a font for an SVG font
// description and turns text into glyph outlines and advances through the program's text
// outline service.
//
// The text glue keeps a little module state (the current font, a screen device context, one
// reusable outline object); it is used by the one thread that renders SVG, one call at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "trevix/foundation/vxTypes.h"
#include "trevix/gdi/fontCache.h"
#include "trevix/image32/img32Draw.h"

namespace trevix {

class TMemoryStream;
struct TSVGFontInfo;

// ---- base64

inline constexpr int32_t base64Error = -22;
inline int64_t base64DecodedSize(int64_t length) { return (length + 3) / 4 * 3; }
// Decodes the text between start and end into the buffer (zeroed first): the number of bytes,
// or base64Error for malformed input. Blanks and control characters are skipped, "&#...;"
// character references too; at most two '=' close the data, and unpadded data is accepted.
int64_t base64Decode(const char* start, const char* end, uint8_t* buffer, int64_t size);
// The decoded bytes as the stream's whole content; false for texts shorter than 2 or that decode
// to nothing.
bool base64ToStream(const char* text, int64_t length, TMemoryStream& stream);

// ---- blur

// The box radii of the passes that approximate a gaussian of radius r.
std::vector<int32_t> boxRadiiForGauss(double r, int32_t passes);
// Blurs the rectangle (half-open, cut to the image) in place with passCountMinus1 + 1 passes of
// a horizontal and a vertical box blur; nothing for an empty rectangle, one a pixel wide or
// high, or both radii 0 or less.
void fastGaussianBlur(TImage32& image, const TRect& rect, double radiusX, int32_t passCountMinus1, double radiusY);

// ---- clipping

// Clears the parts of the outer rectangle that lie outside the inner one.
void clearOutsideRect(TImage32& image, const TRect& inner, const TRect& outer);
// Keeps only the pixels of the rectangle that the paths cover under the rule, edge pixels in
// proportion; with no paths nothing happens.
void clipImageToPaths(TImage32& image, const TPathsD& paths, TFillRule rule, TMaskRenderer* renderer,
                      const TRect& rect);

// ---- text

// A run of text to shape (filled by the SVG text elements).
struct TtextParam {
    std::u16string text;
    double originX = 0;
    double originY = 0;
    TcoPointArray pathToFollow;
    uint8_t singlePath = 0;
    // writing mode, text direction, run direction, text orientation, bidi, dominant baseline
    uint8_t layout[6] = {1, 1, 1, 1, 2, 1};
    uint8_t carriedState = 0;
    double textLength = 0;
    double spacing = 0;
    uint8_t textDefault = 0;
    std::vector<double> rotate;
    // results
    TcoPointMatrix glyphPaths;
    TcoPointMatrix underlinePaths;
    TcoPointMatrix lineThroughPaths;
    int32_t charsPlaced = 0;
    double advance = 0;
    uint8_t newCarriedState = 0;
};

// A text to measure.
struct TtextWParam {
    std::u16string text;
    uint8_t layout[5] = {1, 1, 1, 1, 2};
    double textLength = 0;
    double spacing = 0;
    uint8_t textDefault = 0;
    bool vertical = false;  // out: the reading direction is vertical
};

// UTF-8 text (as the parse tree keeps it) in UTF-16.
std::u16string svgUtf8ToUtf16(const std::string& text);

void initGlyphRun(TtextParam& run);
void initMeasure(TtextWParam& measure);

// Makes the installed-font list available.
void ensureFontList();
// The current font of the glue, as selectSvgFont left it.
const LogFont& currentSvgFont();
double currentFontHeight();
double currentFontSize();
// The font of an SVG font description; decorations holds the underline code in bits 8-15 and
// the line-through code in bits 16-23.
void selectSvgFont(const TSVGFontInfo& font, uint32_t decorations);
void setLogFont(const std::u16string& face, int32_t size, int32_t weight, bool strikeOut, bool underline, bool italic);
// Whether text can be shaped (decided once).
bool screenDcHasDirectWrite();
// Shapes the run with the current font into glyph outlines; false when text cannot be shaped.
bool shapeGlyphRunCurrentFont(TtextParam& run);
// Width and height of the text with the current font; zero when text cannot be shaped.
void measureTextCurrentFont(TtextWParam& measure, double& width, double& height);
// The advance along the text's flow: the height for vertical text, else the width.
double textAdvance(TtextWParam& measure);
// Releases the module's screen context and outline object.
void doneSvgGlue();

}  // namespace trevix
