// The tile grid and each tile's share of the picture's frustum.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "vorx/api/view/qorTileContext.h"

using namespace vorx;

namespace {

TtdContext gridOf(int32_t imageW, int32_t imageH, int32_t tile) {
    TtdContext c;
    EXPECT_TRUE(c.Begin([&](TtdContext& s) {
        s.imageWidth = imageW;
        s.imageHeight = imageH;
        s.tileWidth = s.tileHeight = tile;
    }));
    return c;
}

TEST(TileContext, TheTilesOfAPerspectivePictureSplitItsFrustumWithoutGapOrOverlap) {
    TtdContext c = gridOf(2500, 1500, 1000);
    TViewProjection projection{ptPerspective, 60, 45, vector4(0, 0, 0, 0), 0.5f, 100, 100};
    std::vector<TViewProjection> tiles;
    while (c.BeginTile()) {
        TViewProjection p = projection;
        if (c.currentTile == 0) {
            c.StorePictureProjection(p);
            EXPECT_EQ(p.kind, ptFrustum);
            const float ymax = 0.5f * std::tan(45 * float(M_PI) / 360);
            EXPECT_NEAR(p.dimensions[3], 2 * ymax, 1e-6);
            EXPECT_NEAR(p.dimensions[2], 2 * ymax * 2500 / 1500, 1e-6);
        }
        c.TileProjection(p);
        tiles.push_back(p);
        if (c.currentTile == c.rows * c.columns - 1) break;
    }
    ASSERT_EQ(tiles.size(), 6u);
    EXPECT_EQ(std::make_pair(c.columns, c.rows), std::make_pair(3, 2));
    // Neighbouring tiles meet exactly: column k ends where column k + 1 starts, at 1000 pixels a tile.
    const double pixel = c.width / 2500;
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(tiles[i].dimensions[0] + tiles[i].dimensions[2], tiles[i + 1].dimensions[0], 1e-5);
        EXPECT_NEAR(tiles[i].dimensions[2], 1000 * pixel, 1e-5);
    }
    // The first tiles are the top row; the bottom row starts at the picture's bottom.
    EXPECT_NEAR(tiles[3].dimensions[1], c.bottom, 1e-6);
    EXPECT_NEAR(tiles[0].dimensions[1], c.bottom + c.height * 1000 / 1500, 1e-5);
    for (const TViewProjection& p : tiles) EXPECT_EQ(p.kind, ptFrustum);
}

TEST(TileContext, UnusableSizesDrawNothingAndOrthographicPicturesStayOrthographic) {
    for (auto [tile, border] : {std::pair{0, 0}, std::pair{10, -1}, std::pair{10, 5}}) {
        TtdContext c;
        EXPECT_FALSE(c.Begin([&](TtdContext& s) {
            s.imageWidth = s.imageHeight = 100;
            s.tileWidth = s.tileHeight = tile;
            s.tileBorder = border;
        })) << tile << " " << border;
    }
    TtdContext empty = gridOf(0, 100, 50);
    EXPECT_FALSE(empty.BeginTile());

    TtdContext c = gridOf(100, 100, 100);
    ASSERT_TRUE(c.BeginTile());
    TViewProjection p{ptOrthographic, 0, 0, vector4(-2, -1, 4, 2), -10, 10, 10};
    c.StorePictureProjection(p);
    c.TileProjection(p);
    EXPECT_EQ(p.kind, ptOrthographic);
    EXPECT_EQ(p.dimensions, vector4(-2, -1, 4, 2));
    EXPECT_FALSE(c.EndTile());  // one tile only
}

}  // namespace
