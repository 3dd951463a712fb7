#include "vorx/api/qorGdiCanvas.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "vorx/base/qorModule.h"

namespace vorx {

// The sans face that fontconfig picks, opened on the first text; without one text draws nothing
// and measures 0.
struct TgdiCanvas::TFace {
    static constexpr int32_t pixelSize = 13;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int32_t ascender = 0, height = 0;

    TFace() {
        if (FT_Init_FreeType(&library)) {
            library = nullptr;
            return;
        }
        const std::string file = sansFile();
        if (file.empty() || FT_New_Face(library, file.c_str(), 0, &face)) {
            face = nullptr;
            return;
        }
        if (FT_Set_Pixel_Sizes(face, 0, pixelSize)) {
            FT_Done_Face(face);
            face = nullptr;
            return;
        }
        ascender = int32_t((face->size->metrics.ascender + 63) >> 6);
        height = ascender + int32_t((-face->size->metrics.descender + 63) >> 6);
    }
    ~TFace() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }

    static std::string sansFile() {
        std::string file;
        FcConfig* config = FcInitLoadConfigAndFonts();
        if (!config) return file;
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans"));
        if (pattern) {
            FcConfigSubstitute(config, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result = FcResultNoMatch;
            if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
                FcChar8* path = nullptr;
                if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
                    file = reinterpret_cast<const char*>(path);
                FcPatternDestroy(match);
            }
            FcPatternDestroy(pattern);
        }
        FcConfigDestroy(config);
        return file;
    }

    // Advance of one byte of the text, in whole pixels.
    int32_t advance(unsigned char c) {
        if (!face || FT_Load_Char(face, c, FT_LOAD_DEFAULT)) return 0;
        return int32_t((face->glyph->advance.x + 32) >> 6);
    }
};

TgdiCanvas::TgdiCanvas() = default;
TgdiCanvas::~TgdiCanvas() = default;

TgdiCanvas::TFace* TgdiCanvas::face() {
    if (!face_) face_ = std::make_unique<TFace>();
    return face_->face ? face_.get() : nullptr;
}

void TgdiCanvas::Attach(TvorxPicture* dc) {
    usable_ = dc && dc->pixels && dc->width > 0 && dc->height > 0 &&
              int64_t(dc->stride) >= int64_t(dc->width) * 4;
    dc_ = usable_ ? *dc : TvorxPicture{};
    ReleasePen();
}

void TgdiCanvas::SetPen(int32_t width, TGdiColor colour) {
    ReleasePen();
    penWidth_ = std::max(width, 1);
    penColour_ = colour;
}

void TgdiCanvas::ReleasePen() {
    penWidth_ = 1;
    penColour_ = 0;
}

void TgdiCanvas::plot(int32_t x, int32_t y, TGdiColor colour, uint8_t coverage) {
    if (!usable_ || coverage == 0 || x < 0 || y < 0 || x >= dc_.width || y >= dc_.height) return;
    uint8_t* p = dc_.pixels + int64_t(y) * dc_.stride + int64_t(x) * 4;
    const uint8_t bgr[3] = {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour)};
    for (int i = 0; i < 3; ++i) p[i] = uint8_t((bgr[i] * coverage + p[i] * (255 - coverage) + 127) / 255);
    p[3] = 255;
}

void TgdiCanvas::stamp(int32_t x, int32_t y) {
    if (penWidth_ <= 1) {
        plot(x, y, penColour_, 255);
        return;
    }
    // A disc of the pen's diameter centred on the pixel.
    const double r = penWidth_ / 2.0;
    const int32_t reach = int32_t(std::ceil(r));
    for (int32_t dy = -reach; dy <= reach; ++dy)
        for (int32_t dx = -reach; dx <= reach; ++dx)
            if ((dx * dx + dy * dy) <= r * r) plot(x + dx, y + dy, penColour_, 255);
}

void TgdiCanvas::Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (!usable_) return;
    // Clip to the picture grown by the pen, so a far end point costs nothing (Liang-Barsky).
    const double margin = penWidth_ + 1;
    const double minX = -margin, minY = -margin, maxX = dc_.width + margin, maxY = dc_.height + margin;
    const double dx = double(x1) - x0, dy = double(y1) - y0;
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - minX, maxX - x0, y0 - minY, maxY - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return;
    }
    const bool endClipped = t1 < 1;
    int32_t ax = int32_t(std::lround(x0 + t0 * dx)), ay = int32_t(std::lround(y0 + t0 * dy));
    const int32_t bx = int32_t(std::lround(x0 + t1 * dx)), by = int32_t(std::lround(y0 + t1 * dy));
    // Bresenham; a thin line stops before its last pixel, as LineTo does.
    const int32_t sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
    const int32_t ex = std::abs(bx - ax), ey = -std::abs(by - ay);
    int32_t err = ex + ey;
    for (;;) {
        if (ax == bx && ay == by) {
            if (penWidth_ > 1 || endClipped) stamp(ax, ay);
            break;
        }
        stamp(ax, ay);
        const int32_t e2 = 2 * err;
        if (e2 >= ey) {
            err += ey;
            ax += sx;
        }
        if (e2 <= ex) {
            err += ex;
            ay += sy;
        }
    }
}

void TgdiCanvas::TextOut(int32_t x, int32_t y, const std::string& text) {
    TFace* f = usable_ ? face() : nullptr;
    if (!f) return;
    int64_t penX = x;
    const int64_t baseline = int64_t(y) + f->ascender;
    for (unsigned char c : text) {
        if (penX > dc_.width) break;
        if (FT_Load_Char(f->face, c, FT_LOAD_RENDER)) continue;
        const FT_GlyphSlot g = f->face->glyph;
        const FT_Bitmap& bitmap = g->bitmap;
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
            for (uint32_t row = 0; row < bitmap.rows; ++row)
                for (uint32_t col = 0; col < bitmap.width; ++col) {
                    const int64_t px = penX + g->bitmap_left + col, py = baseline - g->bitmap_top + row;
                    if (px < 0 || py < 0 || px >= dc_.width || py >= dc_.height) continue;
                    plot(int32_t(px), int32_t(py), 0, bitmap.buffer[int64_t(row) * bitmap.pitch + col]);
                }
        penX += (g->advance.x + 32) >> 6;
    }
}

int32_t TgdiCanvas::TextWidth(const std::string& text) {
    TFace* f = face();
    if (!f) return 0;
    int32_t width = 0;
    for (unsigned char c : text) width += f->advance(c);
    return width;
}

int32_t TgdiCanvas::TextHeight(const std::string&) {
    TFace* f = face();
    return f ? f->height : 0;
}

namespace {
// Freed by the module's unload code, after the exit handlers, which must not have freed it already.
TModuleObject<TgdiCanvas> currentGdiCanvas;
}  // namespace

TgdiCanvas& gdiCanvas() { return currentGdiCanvas.get(); }

void gdiCanvasFinalize() { currentGdiCanvas.release(); }

}  // namespace vorx
