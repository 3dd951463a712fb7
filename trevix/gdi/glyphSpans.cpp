#include "trevix/gdi/glyphSpans.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>

#include "trevix/geometry/vxGeomTRect.h"

namespace trevix {

namespace {

struct TspanTarget {
    const TdibPixels& pixels;
    TRect clip;
    int32_t x, y;
    TspanSink sink;
    bool aliased;

    static void write(int line, int count, const FT_Span* spans, void* user) {
        const TspanTarget& t = *static_cast<const TspanTarget*>(user);
        const int64_t py = int64_t(t.y) - line - 1;
        if (py < t.clip.Top || py >= t.clip.Bottom) return;
        Tcolor32* row = t.pixels.row(int32_t(py));
        constexpr int32_t chunk = 256;
        uint32_t cells[chunk];
        for (int i = 0; i < count; ++i) {
            uint32_t coverage = spans[i].coverage;
            if (t.aliased) coverage = coverage >= 128 ? 255 : 0;
            if (coverage == 0) continue;
            const int64_t from = std::max<int64_t>(int64_t(t.x) + spans[i].x, t.clip.Left);
            const int64_t to = std::min<int64_t>(int64_t(t.x) + spans[i].x + spans[i].len, t.clip.Right);
            for (int64_t px = from; px < to; px += chunk) {
                const int32_t n = int32_t(std::min<int64_t>(chunk, to - px));
                std::fill(cells, cells + n, coverage);
                t.sink(row + px, int32_t(px), int32_t(py), n, cells);
            }
        }
    }
};

}  // namespace

void renderOutlineSpans(FT_Library library, FT_Outline_& outline, int32_t x, int32_t y, const TRect& clip,
                        const TdibPixels& pixels, TspanSink sink, bool aliased) {
    if (!pixels.pixels || !sink) return;
    const TRect c = tRectIntersection(clip, TRect{0, 0, pixels.width, pixels.height});
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    // Outline space: pixels from the origin, y upward.
    const int64_t left = std::max<int64_t>(int64_t(c.Left) - x, box.xMin >> 6);
    const int64_t right = std::min<int64_t>(int64_t(c.Right) - x, (box.xMax + 63) >> 6);
    const int64_t bottom = std::max<int64_t>(int64_t(y) - c.Bottom, box.yMin >> 6);
    const int64_t top = std::min<int64_t>(int64_t(y) - c.Top, (box.yMax + 63) >> 6);
    if (left >= right || bottom >= top) return;
    TspanTarget target{pixels, c, x, y, sink, aliased};
    FT_Raster_Params params{};
    params.source = &outline;
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = &TspanTarget::write;
    params.user = &target;
    params.clip_box = FT_BBox{FT_Pos(left), FT_Pos(bottom), FT_Pos(right), FT_Pos(top)};
    FT_Outline_Render(library, &outline, &params);
}

}  // namespace trevix
