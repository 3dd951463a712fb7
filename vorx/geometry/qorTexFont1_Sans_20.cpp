#include "vorx/geometry/qorTexFont1_Sans_20.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "vorx/base/qorImages.h"

namespace vorx {

namespace {

#include "vorx/geometry/qorTexFont1_Sans_20Data.inc"

constexpr int32_t texFont1AtlasSize = 256, texFont1CellWidth = 20, texFont1CellHeight = 22, texFont1CellsPerRow = 12;

// Made on first use and freed by texFont1Sans20Finalize (the module's unload code): text nodes
// still let go of it after the exit handlers have run.
TTextureFontData* currentTexFont1 = nullptr;

std::unique_ptr<TTextureFontData> makeTexFont1Sans20() {
    auto image = std::make_unique<TGrayscaleImage>(texFont1AtlasSize, texFont1AtlasSize, 1);
    static_assert(sizeof(texFont1Sans20Pixels) == size_t(texFont1AtlasSize) * texFont1AtlasSize);
    std::memcpy(image->pixels(), texFont1Sans20Pixels, sizeof(texFont1Sans20Pixels));
    image->useAsAlpha = true;
    image->url = "embedded-image:/FontImage";
    image->url = "embedded-font:/qorTexFont1_Sans_20";

    auto glyphs = std::make_unique<TTextureFontData::TGlyphDictionary>();
    for (const auto& row : texFont1Sans20Glyphs) {
        auto* g = new TTextureFontData::TGlyph;
        const int32_t code = row[0];
        g->x = row[1];
        g->y = row[2];
        g->advanceX = row[3];
        g->advanceY = 0;
        g->width = row[4];
        g->height = row[5];
        g->imageX = ((code - 32) % texFont1CellsPerRow) * texFont1CellWidth;
        g->imageY = ((code - 32) / texFont1CellsPerRow) * texFont1CellHeight;
        (*glyphs)[uint32_t(code)] = g;
    }
    glyphs->ownsGlyphs = false;  // the font takes them
    return std::make_unique<TTextureFontData>(std::move(glyphs), true, 20, std::move(image));
}

}  // namespace

TTextureFontData& embeddedFont() {
    if (!currentTexFont1) currentTexFont1 = makeTexFont1Sans20().release();
    return *currentTexFont1;
}

void texFont1Sans20Finalize() {
    delete currentTexFont1;
    currentTexFont1 = nullptr;
}

}  // namespace vorx
