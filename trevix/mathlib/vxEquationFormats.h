// The text formats of equations and the conversions between them on the math painter: what is
// done to a text before the text services take it and after they give it back, and the
// conversions the program calls (linear or MathML to a picture, linear to MathML, RTF and OLE
// equations to MathML, MathML to RTF math).
#pragma once

#include <cstdint>
#include <string>

#include "trevix/mathlib/vxRtfPaint.h"

namespace trevix {

class TStream;
class TmathColorMap;

enum TequationFormat : uint8_t {
    efMathML = 1,
    efUnicodeMath = 2,
    efPlainLinear = 3,
    efTeX = 4,
    efOfficeMathML = 5,
    efRtf = 6,
    efRtfMath = 7,  // the RTF math text of the math publisher; written only
};

// The painter's conversion flags.
inline constexpr int32_t cfRtf = 0x2000;
inline constexpr int32_t cfMathML = 0x10000;
inline constexpr int32_t cfUtf16 = 0x20000;
inline constexpr int32_t cfLinear = 0x40000;
inline constexpr int32_t cfOfficeMathML = 0x80000;
inline constexpr int32_t cfTeX = 0x200000;
inline constexpr int32_t cfNoMathZoneBrackets = 0x100;

// True when the painter holds the equation. option 1 with MathML converts mtext elements.
bool setFormat(TvxRtfPainter& painter, uint8_t format, const std::u16string& text, uint8_t option = 0);
bool setFormatUtf8(TvxRtfPainter& painter, uint8_t format, const std::string& text, uint8_t option = 0);
bool getFormat(TvxRtfPainter& painter, uint8_t format, std::string& text);
bool getFormatWide(TvxRtfPainter& painter, uint8_t format, std::u16string& text);
// Linear (2) or plain linear (3) text with the colour commands it was read with.
bool getLinearWithColors(TvxRtfPainter& painter, uint8_t format, std::u16string& text);

bool renderLinear(const std::string& linear, uint16_t layout, TmathPicture& result);
bool renderMathML(const std::u16string& mathML, uint16_t layout, TmathPicture& result);
// The picture of MathML as the bytes of an enhanced metafile; false with none.
bool renderMathMLBytes(const std::u16string& mathML, std::string& emf);
bool linearToFormat(const std::string& linear, uint8_t format, std::string& text);
bool mathMLToRtf(const std::u16string& mathML, std::u16string& rtf);
// No map: a math document of its own; else math groups in the colours of the map's document.
bool mathMLToRtfMath(const std::u16string& mathML, TmathColorMap* map, std::string& rtfMath);
bool rtfToMathML(const std::string& rtf, std::string& mathML);
bool rtfStreamToMathML(TStream& stream, std::string& mathML);
bool oleEquationToFormat(TStream& stream, uint8_t format, std::string& text);
bool oleEquationToMathML(TStream& stream, std::string& mathML);

}  // namespace trevix
