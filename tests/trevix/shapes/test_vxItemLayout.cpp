#include "shapesTestSupport.h"

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/geometry/vxLcsOps.h"

#include <cmath>

namespace trevix::testing {

namespace {

constexpr double L = 1000;
constexpr double T = -1000;

// A free item at (L, T) with the text and image sizes, laid out in the layout.
std::unique_ptr<Tbitem> laidOut(uint8_t layout, double tw, double th, double iw, double ih, bool withImage = true) {
    auto item = std::make_unique<Tbitem>();
    item->left = L;
    item->top = T;
    setTextSize(*item, tw, th);
    if (withImage) giveImage(*item, iw, ih);
    item->layout = layout;
    if (item->image) item->image->shown = Tbitem::imageShownFor(layout);
    item->quantity->shown = Tbitem::textShownFor(layout);
    item->boxChanged = 1;
    item->recalc();
    return item;
}

struct TpartBox {
    double left, top, right, bottom;
};

// The box a part covers on the canvas: the upright layouts turn the text about its bottom-left.
TpartBox textCover(Tbitem& item) {
    const TtextPart& q = *item.quantity;
    switch (item.effectiveLayout()) {
        case 7: return {q.left - q.height, q.bottom() + q.width, q.left, q.bottom()};
        case 8: return {q.left, q.bottom(), q.left + q.height, q.bottom() - q.width};
        default: return {q.left, q.top, q.right(), q.bottom()};
    }
}

void expectInside(const TpartBox& part, Tbitem& item, const char* what) {
    EXPECT_GE(part.left, item.left - 1e-9) << what;
    EXPECT_LE(part.right, item.right() + 1e-9) << what;
    EXPECT_LE(part.top, item.top + 1e-9) << what;
    EXPECT_GE(part.bottom, item.bottom() - 1e-9) << what;
}

bool overlap(const TpartBox& a, const TpartBox& b) {
    return a.left < b.right - 1e-9 && b.left < a.right - 1e-9 && a.bottom < b.top - 1e-9 && b.bottom < a.top - 1e-9;
}

}  // namespace

using TitemLayout = TshapesParts;

// Text 1000 x 300, image 600 x 400, no face, free item at (1000, -1000): every layout as the
// routines place text and image.
TEST_F(TitemLayout, EachLayoutPlacesTextAndImageWhereItsRoutineSays) {
    struct Case {
        uint8_t layout;
        double width, height;
        double textLeft, textTop;
        double imageLeft, imageTop;
    };
    const Case cases[] = {
        {0, 2500, 300, 0, 0, 0, 0},
        {1, 1350, 1150, 1150, -1750, 1350, -1150},
        {2, 1350, 1150, 1150, -1750, 1150, -1150},
        {3, 1350, 700, 1150, -1100, 1150, -1150},
        {4, 1300, 1150, 1100, -1750, 1550, -1150},
        {5, 600, 400, 0, 0, 1000, -1000},
        {6, 600, 400, 0, 0, 1000, -1000},
        {7, 1450, 1200, 1450, -1800, 1700, -1400},
        {8, 1400, 1200, 2000, -800, 1150, -1400},
        {9, 1350, 1100, 1150, -1100, 1350, -1550},
        {10, 2150, 700, 1150, -1200, 2400, -1150},
        {11, 2250, 700, 2050, -1200, 1150, -1150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("layout " + std::to_string(c.layout));
        auto item = laidOut(c.layout, 1000, 300, 600, 400);
        EXPECT_EQ(item->effectiveLayout(), c.layout);
        EXPECT_DOUBLE_EQ(item->left, L);
        EXPECT_DOUBLE_EQ(item->top, T);
        EXPECT_DOUBLE_EQ(item->width, c.width);
        EXPECT_DOUBLE_EQ(item->height, c.height);
        if (item->textShown()) {
            EXPECT_DOUBLE_EQ(item->quantity->left, c.textLeft);
            EXPECT_DOUBLE_EQ(item->quantity->top, c.textTop);
        }
        if (item->imageShown()) {
            EXPECT_DOUBLE_EQ(item->image->left, c.imageLeft);
            EXPECT_DOUBLE_EQ(item->image->top, c.imageTop);
        }
        EXPECT_EQ(item->boxChanged, 0);
    }
}

TEST_F(TitemLayout, EveryLayoutKeepsItsPartsInsideAndApartForEverySize) {
    struct Sizes {
        const char* name;
        double tw, th, iw, ih;
    };
    const Sizes sizes[] = {{"empty text", 0, 0, 600, 400},
                           {"long wrapped text", 5200, 2400, 600, 400},
                           {"image larger than the box", 1000, 300, 9000, 7000},
                           {"zero-size image", 1000, 300, 0, 0}};
    for (const Sizes& s : sizes) {
        for (uint8_t layout = 0; layout <= 11; ++layout) {
            SCOPED_TRACE(std::string(s.name) + ", layout " + std::to_string(layout));
            auto item = laidOut(layout, s.tw, s.th, s.iw, s.ih);
            const uint8_t e = item->effectiveLayout();
            EXPECT_EQ(e, layout);
            // Only an image of no size alone makes an empty box.
            const bool nothingToShow = (e == 5 || e == 6) && s.iw == 0;
            EXPECT_EQ(item->width > 0, !nothingToShow);
            EXPECT_EQ(item->height > 0, !nothingToShow);
            if (e == 0) {
                EXPECT_EQ(item->width, 2500);
                EXPECT_EQ(item->height, 300);
                continue;
            }
            const TpartBox img{item->image->left, item->image->top, item->image->right(), item->image->bottom()};
            expectInside(img, *item, "image");
            if (!item->textShown()) continue;
            const TpartBox txt = textCover(*item);
            expectInside(txt, *item, "text");
            if (e != 3) {
                EXPECT_FALSE(overlap(txt, img));
            }
            const double textCentreX = (txt.left + txt.right) / 2;
            const double imageCentreX = (img.left + img.right) / 2;
            switch (e) {
                case 1:  // centred on one vertical line, the image above the text
                    EXPECT_NEAR(textCentreX, imageCentreX, 1e-9);
                    EXPECT_LE(txt.top, img.bottom);
                    break;
                case 9:  // the same with the text above
                    EXPECT_NEAR(textCentreX, imageCentreX, 1e-9);
                    EXPECT_LE(img.top, txt.bottom);
                    break;
                case 2:
                    EXPECT_EQ(txt.left, img.left);
                    EXPECT_LE(txt.top, img.bottom);
                    break;
                case 3:
                    EXPECT_EQ(img.left, txt.left);
                    EXPECT_EQ(img.top, txt.top - 50);
                    break;
                case 4: EXPECT_EQ(img.right + 50, txt.right + 100); break;
                case 7:
                case 10: EXPECT_LE(txt.right, img.left); break;
                case 8:
                case 11: EXPECT_LE(img.right, txt.left); break;
                default: break;
            }
            if (e == 10 || e == 11) {
                EXPECT_NEAR((txt.top + txt.bottom) / 2, (img.top + img.bottom) / 2, 1e-9) << "one centre line";
            }
        }
    }
}

TEST_F(TitemLayout, TheEffectiveLayoutFollowsTheItemsSituation) {
    TCSystem cs;
    auto* tree = added<Tbitem>(cs);
    auto* table = added<TtestTable>(cs);
    struct Case {
        uint8_t layout;
        bool image;
        const char* where;
        int32_t align;
        uint8_t effective;
    };
    for (const Case& c : {Case{1, true, "free", 0, 1}, Case{1, true, "tree", 0, 2}, Case{4, true, "tree", 0, 2},
                          Case{7, true, "tree", 0, 2}, Case{11, true, "tree", 0, 2}, Case{3, false, "free", 0, 2},
                          Case{3, true, "free", 0, 3}, Case{4, true, "cell", 11, 2}, Case{4, true, "cell", 12, 1},
                          Case{2, true, "cell", 13, 4}, Case{5, true, "cell", 12, 5}, Case{6, true, "free", 0, 6},
                          Case{0, true, "free", 0, 0}, Case{9, true, "cell", 0, 9}}) {
        auto* item = new Tbitem();
        cs.addObject(item);
        if (c.image) giveImage(*item, 100, 100);
        item->setLayout(c.layout);
        if (std::string(c.where) == "tree") item->joinTree(tree, nullptr);
        if (std::string(c.where) == "cell") {
            table->cells[0][0].align = c.align;
            item->putIntoCellCmd(table, 0, 0);
        }
        EXPECT_EQ(item->effectiveLayout(), c.effective) << int(c.layout) << " " << c.where << " " << c.align;
        item->leaveHolders();
        EXPECT_EQ(item->effectiveLayout(), c.layout == 3 && !c.image ? 2 : c.layout);
    }
    // Hidden text: layout 5, or 6 for a free image.
    auto* hidden = new Tbitem();
    cs.addObject(hidden);
    giveImage(*hidden, 10, 10);
    hidden->quantity->setShown(false);
    EXPECT_EQ(hidden->effectiveLayout(), 5);
    hidden->layout = 6;
    EXPECT_EQ(hidden->effectiveLayout(), 6);
    EXPECT_TRUE(hidden->isFreeImage());
}

TEST_F(TitemLayout, APlaceholderIsAFixedFrameAndThinInACellWhenExpanded) {
    TCSystem cs;
    auto* table = new TtestTable();
    auto* ph = new Tbitem();
    auto* sub = new Tbitem();
    for (T2obj* o : std::initializer_list<T2obj*>{table, ph, sub}) cs.addObject(o);
    ph->setLayout(0);
    EXPECT_EQ(ph->width, 2500);
    EXPECT_EQ(ph->height, 300);
    ph->putIntoCellCmd(table, 0, 0);
    setTextSize(*sub, 500, 200);
    sub->joinTree(ph, nullptr);
    EXPECT_TRUE(ph->isThinPlaceholder());
    ph->boxChanged = 1;
    ph->recalc();
    // 50 high before its sub-items; 1000 plus the tree room wide before they widen it.
    EXPECT_EQ(ph->ownContentBottom(), ph->top - 50);
    EXPECT_GE(ph->width, 1100);
}

TEST_F(TitemLayout, SettingTheSameLayoutTwiceDoesNothing) {
    TCSystem cs;
    auto* item = new Tbitem();
    cs.addObject(item);
    setTextSize(*item, 400, 200);
    item->setLayout(9);
    const double w = item->width;
    item->quantity->moveTo(12345, 678);
    item->setLayout(9);
    EXPECT_EQ(item->quantity->left, 12345);
    EXPECT_EQ(item->width, w);
    EXPECT_EQ(item->boxChanged, 0);
}

TEST_F(TitemLayout, ALayoutFourItemKeepsItsRightEdgeAndNoItemLeftOf50Moves) {
    TCSystem cs;
    auto* item = new Tbitem();
    cs.addObject(item);
    item->left = 3000;
    item->top = -500;
    setTextSize(*item, 1000, 300);
    item->setLayout(4);
    const double right = item->right();
    setTextSize(*item, 2500, 300);
    item->changed();
    EXPECT_NEAR(item->right(), right, 1e-9);
    EXPECT_LT(item->left, 3000);
    // An item that starts left of 50 grows to the right.
    item->moveTo(20, -500);
    setTextSize(*item, 1000, 300);
    item->changed();
    EXPECT_EQ(item->left, 20);
}

TEST_F(TitemLayout, ALayoutOneItemIsLaidOutAsTwoInATreeAndAsOneAgainOutside) {
    TCSystem cs;
    auto* tree = added<Tbitem>(cs);
    auto* item = added<Tbitem>(cs);
    setTextSize(*tree, 300, 200);
    setTextSize(*item, 1000, 300);
    giveImage(*item, 200, 200);
    item->setLayout(1);
    const double freeTextLeft = item->quantity->left - item->left;
    item->joinTree(tree, nullptr);
    EXPECT_EQ(item->effectiveLayout(), 2);
    EXPECT_EQ(item->quantity->left, item->image->left);
    item->leaveTree();
    EXPECT_EQ(item->effectiveLayout(), 1);
    EXPECT_NEAR(item->quantity->left - item->left, freeTextLeft, 1e-9);
}

TEST_F(TitemLayout, AFrameDrawnByTheItemAddsItsPaddingsAroundTheContent) {
    auto plain = laidOut(2, 1000, 300, 600, 400);
    auto framed = std::make_unique<Tbitem>();
    framed->left = L;
    framed->top = T;
    setTextSize(*framed, 1000, 300);
    giveImage(*framed, 600, 400);
    createFrameShape(*framed, 1, false);
    framed->frameShape->face->pen->setColorWidth(0xFF0000FF, 20);
    framed->boxChanged = 1;
    framed->recalc();
    // The rectangle with centre alignment: pen 20 and half the padding of 150 on each side. An
    // item that draws its frame needs no face padding of 100 above and below: 37.5 is enough.
    const double side = 20 + 75;
    const double lessFacePadding = 100 - 37.5;
    EXPECT_DOUBLE_EQ(framed->width, plain->width + 2 * side);
    EXPECT_DOUBLE_EQ(framed->height, plain->height - 2 * lessFacePadding + 2 * side);
    EXPECT_DOUBLE_EQ(framed->quantity->left, plain->quantity->left + side);
    EXPECT_DOUBLE_EQ(framed->image->top, plain->image->top + lessFacePadding - side);
    EXPECT_TRUE(framed->drawsFrame());
}

TEST_F(TitemLayout, AUniformScaleGoesIntoThePartsAroundTheSameCentre) {
    TCSystem cs;
    auto* item = new Tbitem();
    cs.addObject(item);
    item->left = 2000;
    item->top = -2000;
    setTextSize(*item, 1000, 300);
    giveImage(*item, 600, 400);
    item->setLayout(6);
    const TcoP centre = item->boundsTo();
    item->addTransformOp(std::make_unique<T2atScale>(1, 2.0, 2.0));
    item->applyTransformOps();
    EXPECT_EQ(item->transform, nullptr);
    EXPECT_EQ(item->image->width, 1200);
    EXPECT_EQ(item->image->height, 800);
    EXPECT_NEAR(item->boundsTo().x, centre.x, 1e-9);
    EXPECT_NEAR(item->boundsTo().y, centre.y, 1e-9);
}

}  // namespace trevix::testing
