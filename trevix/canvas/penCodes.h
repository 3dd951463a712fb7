// The codes of a pen's stored and drawing fields, as the pen record and the DIB canvas's line
// rasteriser share them; each value is the number stored or handed over.
#pragma once

#include <cstdint>

namespace trevix {

enum TpenKind : uint8_t {
    pkNone,
    pkSolid,
    pkUnitPattern,
    pkBarsShort,
    pkBarsLong,
    pkBarsLongShort,
    pkBarsLongShortShort
};

// Line ends and corners.
enum TpenCap : uint8_t { pcFlat, pcRound };
enum TpenJoin : uint8_t { pjRound, pjMiter };

// What a stroke does to the pixels of the DIB canvas.
enum TpenBlendMode : uint8_t { pbmPaint, pbmXor, pbmRestore, pbmMark };

// Cross-section profiles: a fade across the width, or one half of the stroke painted, each with
// its side taken from the points, the n+ side or the other side; the cap pen paints no coverage.
enum TpenProfile : uint8_t {
    ppNone,
    ppFade,
    ppFadeFromPlus,
    ppFadeFromMinus,
    ppHalf,
    ppHalfPlus,
    ppHalfMinus,
    ppCapPen
};

}  // namespace trevix
