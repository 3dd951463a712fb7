// Renders the module's embedded 20-pixel sans texture font: a 256 x 256 grey atlas of the codes
// 32 to 126 in cells of 20 x 22 pixels (12 a row), and one metrics row per glyph. Run through
// scripts/texfont/make, which writes vorx/geometry/qorTexFont1_Sans_20Data.inc; the output is
// committed, so the build needs neither this program nor the font file.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int atlasSize = 256, cellWidth = 20, cellHeight = 22, cellsPerRow = 12, pixelSize = 20;

struct Metrics {
    int code, x, y, advance, width, height;
};

// Metrics the text layout of the module relies on; rendered glyphs of these codes are cut to them.
constexpr Metrics fixedMetrics[] = {
    {32, 0, -1, 6, 0, 0},    {33, -3, -1, 8, 2, 15},  {65, 0, -1, 14, 13, 15},
    {77, -2, -1, 17, 13, 15}, {87, -1, -1, 20, 18, 15}, {97, -1, -1, 12, 9, 11},
    {103, -1, 3, 13, 10, 15}, {106, 0, 3, 6, 4, 19},   {121, 0, 3, 11, 11, 15},
};

const Metrics* fixedFor(int code) {
    for (const Metrics& m : fixedMetrics)
        if (m.code == code) return &m;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: makeTexFont font.ttf out.inc\n");
        return 2;
    }
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) || FT_New_Face(library, argv[1], 0, &face) || FT_Set_Pixel_Sizes(face, 0, pixelSize)) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    // Rows of the atlas run from the bottom up, as the module's images store them: a glyph's
    // bottom row lies at its atlas y.
    std::vector<unsigned char> atlas(atlasSize * atlasSize, 0);
    std::vector<Metrics> glyphs;
    for (int code = 32; code <= 126; ++code) {
        if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER)) return 1;
        const FT_GlyphSlot g = face->glyph;
        const int renderedLeft = g->bitmap_left, renderedRows = int(g->bitmap.rows), renderedTop = g->bitmap_top;
        Metrics m{code, -renderedLeft, renderedRows - renderedTop - 1, int((g->advance.x + 32) >> 6),
                  int(g->bitmap.width), renderedRows};
        if (const Metrics* fixed = fixedFor(code)) m = *fixed;
        if (m.width > cellWidth) m.width = cellWidth;
        if (m.height > cellHeight) m.height = cellHeight;
        const int cellX = ((code - 32) % cellsPerRow) * cellWidth, cellY = ((code - 32) / cellsPerRow) * cellHeight;
        // Where the wanted picture's top left lies in the rendered bitmap.
        const int shiftX = -m.x - renderedLeft;
        const int wantedTop = m.height - m.y - 1;
        const int shiftY = renderedTop - wantedTop;
        for (int row = 0; row < m.height; ++row)
            for (int col = 0; col < m.width; ++col) {
                const int sx = col + shiftX, sy = row + shiftY;
                unsigned char value = 0;
                if (sx >= 0 && sy >= 0 && sx < int(g->bitmap.width) && sy < renderedRows)
                    value = g->bitmap.buffer[sy * g->bitmap.pitch + sx];
                atlas[(cellY + m.height - 1 - row) * atlasSize + cellX + col] = value;
            }
        glyphs.push_back(m);
    }
    FILE* out = std::fopen(argv[2], "w");
    if (!out) return 1;
    std::fprintf(out, "// Written by scripts/texfont/make from DejaVu Sans at %d pixels; do not edit.\n", pixelSize);
    std::fprintf(out, "// code, x offset, y offset, advance x, width, height.\n");
    std::fprintf(out, "static const int16_t texFont1Sans20Glyphs[95][6] = {\n");
    for (const Metrics& m : glyphs)
        std::fprintf(out, "    {%d, %d, %d, %d, %d, %d},\n", m.code, m.x, m.y, m.advance, m.width, m.height);
    std::fprintf(out, "};\n\n// The atlas, %d x %d grey bytes, bottom row first.\n", atlasSize, atlasSize);
    std::fprintf(out, "static const uint8_t texFont1Sans20Pixels[%d] = {\n", atlasSize * atlasSize);
    for (int i = 0; i < atlasSize * atlasSize; i += 32) {
        std::fprintf(out, "   ");
        for (int j = i; j < i + 32; ++j) std::fprintf(out, " %d,", atlas[j]);
        std::fprintf(out, "\n");
    }
    std::fprintf(out, "};\n");
    std::fclose(out);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return 0;
}
