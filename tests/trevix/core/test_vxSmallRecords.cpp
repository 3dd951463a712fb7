// The small records of the base module: text steps, pen effects and the table looks.
#include <gtest/gtest.h>

#include <string>

#include "drawTestSupport.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/core/vxGridStyles.h"
#include "trevix/core/vxPenEffects.h"
#include "trevix/core/vxTextStep.h"
#include "trevix/foundation/vxExceptions.h"

namespace trevix {
namespace {

using testing::bytesOf;
using testing::fileOf;
using testing::newFile;

// ---- text steps ------------------------------------------------------------------------------

TEST(TextStep, Combining) {
    struct Tcase {
        TtextStep a, b, expected;
    };
    const Tcase cases[] = {
        // finer counts add up while the coarser ones of b stay 0
        {{1, 0, 2, 5}, {0, 0, 1, 3}, {1, 0, 3, 3}},
        {{0, 2, 4, 6}, {1, 0, 0, 1}, {0, 2, 4, 7}},
        // a first-level move in b restarts the finer counts
        {{0, 2, 4, 6}, {1, 1, 7, 8}, {0, 3, 7, 8}},
    };
    for (const Tcase& c : cases) {
        const TtextStep r = combineSteps(c.a, c.b);
        EXPECT_EQ(r.backward, c.expected.backward);
        EXPECT_EQ(r.level1, c.expected.level1);
        EXPECT_EQ(r.level2, c.expected.level2);
        EXPECT_EQ(r.level3, c.expected.level3);
    }
    EXPECT_TRUE(isEmptyStep({0, 0, 0, 7}));
    EXPECT_FALSE(isEmptyStep({0, 0, 1, 0}));
    TtextStep s{1, 2, 3, 4};
    clearTextStep(s);
    EXPECT_TRUE(isEmptyStep(s));
    EXPECT_EQ(s.level3, 0);
    TtextPosition p;
    setTextPosition(p, 3, 9);
    EXPECT_EQ(p.outer, 3);
    EXPECT_EQ(p.inner, 9);
}

// ---- pen effects -----------------------------------------------------------------------------

TEST(PenEffects, StreamAndQueries) {
    TpenEffects list;
    auto* taper = new TpenEffectTaper;
    taper->taperFlags = 3;
    taper->state = 9;
    list.add(taper);
    auto f = newFile(84);
    list.write(*f);
    // count, then per effect: class id, state (always 0), flags
    EXPECT_EQ(bytesOf(*f), std::string("\x01\x00\x00\x03", 4));
    EXPECT_EQ(taper->state, 0);

    TpenEffects back;
    back.read(*fileOf(bytesOf(*f), 84));
    ASSERT_EQ(back.count(), 1);
    auto* t = dynamic_cast<TpenEffectTaper*>(back.find(TpenEffectTaper::id));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->end(), 1);
    EXPECT_TRUE(t->isCallout());
    EXPECT_TRUE(t->isCalloutAt(1));
    EXPECT_FALSE(t->isTaperAt(1));
    EXPECT_FALSE(t->isPlainAt(1));
    EXPECT_TRUE(t->isPlainAt(0));

    // A taper at end 1 without callout is plain at both ends.
    t->setCallout(false);
    EXPECT_TRUE(t->isTaperAt(1));
    EXPECT_TRUE(t->isPlainAt(0) && t->isPlainAt(1));
    EXPECT_TRUE(t->toggleEnd());
    EXPECT_TRUE(t->isAtEnd(0));

    // An unknown class id, and a list that ends early.
    TpenEffects bad;
    EXPECT_THROW(bad.read(*fileOf(std::string("\x01\x01\x00\x00", 4), 84)), TvxException);
    EXPECT_THROW(bad.read(*fileOf(std::string("\x02\x00\x00\x01", 4), 84)), TvxException);
}

TEST(PenEffects, AssignReplacesWithIndependentClones) {
    TpenEffects source, target;
    auto* t = new TpenEffectTaper;
    t->taperFlags = 1;
    source.add(t);
    target.add(new TpenEffectTaper);
    target.add(new TpenEffectTaper);
    source.assignTo(target);
    ASSERT_EQ(target.count(), 1);
    EXPECT_NE(target.effect(0), t);
    t->taperFlags = 0;
    EXPECT_EQ(static_cast<TpenEffectTaper*>(target.effect(0))->taperFlags, 1);
}

TEST(PenEffects, MoreThan255EffectsStillGiveAReadableList) {
    TpenEffects list;
    for (int i = 0; i < 300; ++i) list.add(new TpenEffectTaper);
    auto f = newFile(84);
    list.write(*f);
    TpenEffects back;
    auto r = fileOf(bytesOf(*f), 84);
    back.read(*r);
    EXPECT_EQ(back.count(), 255);
    EXPECT_EQ(r->position(), r->size());
}

// ---- grid styles -----------------------------------------------------------------------------

TEST(GridBorderStyle, StreamForms) {
    TosGridBorderStyle none;
    none.setNone();
    EXPECT_FALSE(none.isDefault());
    EXPECT_FALSE(none.isVisible());
    auto f = newFile(84);
    none.write(*f);
    EXPECT_EQ(bytesOf(*f), std::string("\x01", 1));
    TosGridBorderStyle back;
    back.read(*fileOf(bytesOf(*f), 84));
    EXPECT_EQ(back.kind, 1);
    EXPECT_EQ(back.firstWidth, 0);

    TosGridBorderStyle dbl;
    EXPECT_TRUE(dbl.isDefault());
    dbl.kind = TosGridBorderStyle::kindDouble;
    dbl.secondWidth = 20;
    dbl.secondColor = 0xFF112233;
    f = newFile(84);
    dbl.write(*f);
    EXPECT_EQ(f->size(), 1 + 8 + 4 + 8 + 4);
    TosGridBorderStyle copy;
    copy.read(*fileOf(bytesOf(*f), 84));
    EXPECT_EQ(copy.kind, 3);
    EXPECT_EQ(copy.secondWidth, 20);
    EXPECT_EQ(copy.secondColor, 0xFF112233);
    EXPECT_DOUBLE_EQ(copy.totalWidth(), 70);

    // Before version 32: a skipped byte and all four fields; the kind follows from the widths.
    auto old = newFile(31);
    old->writeByte(7);
    old->writeDouble(0);
    old->writeColor(0xFF000000);
    old->writeDouble(20);
    old->writeColor(0xFF000000);
    TosGridBorderStyle legacy;
    legacy.read(*fileOf(bytesOf(*old), 31));
    EXPECT_EQ(legacy.kind, 3);
}

TEST(GridCellStyle, DefaultsStreamAndCopy) {
    TosGridCellStyle style;
    EXPECT_EQ(style.lineWidth, 50);
    EXPECT_EQ(style.padding, 100);
    EXPECT_EQ(style.options, 8);
    style.background->setColor(0xFF336699);
    auto f = newFile(84);
    style.write(*f);
    TosGridCellStyle back;
    back.read(*fileOf(bytesOf(*f), 84));
    EXPECT_EQ(back.background->color, 0xFF336699u);
    auto g = newFile(84);
    back.write(*g);
    EXPECT_EQ(bytesOf(*g), bytesOf(*f));

    TosGridCellStyle copy;
    TfillStyle* ownBackground = copy.background.get();
    style.padding = 7;
    style.assignTo(copy);
    EXPECT_EQ(copy.background.get(), ownBackground);
    EXPECT_EQ(copy.background->color, 0xFF336699u);
    EXPECT_EQ(copy.padding, 7);
}

}  // namespace
}  // namespace trevix
