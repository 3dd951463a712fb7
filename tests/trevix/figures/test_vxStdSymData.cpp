#include "trevix/figures/vxStdSymData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace trevix::testing {

namespace {

std::string symName(int32_t id) {
    TstdSymProc proc = stdSymDrawProc(id);
    int32_t op = -1;
    const void* d = nullptr;
    if (!proc || !proc(-2, op, d)) return {};
    auto* n = static_cast<const TstdSymName*>(d);
    return std::string(n->chars, size_t(n->length));
}

// The operations of a procedure with their records flattened to numbers, for comparing two.
std::vector<double> flatten(TstdSymProc proc, std::vector<std::string>* texts = nullptr) {
    std::vector<double> out;
    int32_t op = -1;
    const void* d = nullptr;
    for (int32_t i = 0; proc(i, op, d); ++i) {
        out.push_back(op);
        int32_t base = op >= 30 && op < 100 ? op - (op - 30) % 3 : op;
        if (base >= 30 && base <= 51) {
            auto* p = static_cast<const TstdSymPoints*>(d);
            for (int32_t k = 0; k < p->count; ++k) out.push_back(p->values[k]);
        } else if (base == 66 || base == 72) {
            auto* r = static_cast<const TstdSymRect*>(d);
            out.insert(out.end(), {r->left, r->top, r->right, r->bottom});
        } else if (op == ssoText) {
            auto* t = static_cast<const TstdSymText*>(d);
            out.insert(out.end(), {t->x, t->y});
            if (texts) texts->emplace_back(t->chars, size_t(t->length));
            else
                for (int32_t k = 0; k < t->length; ++k) out.push_back(uint8_t(t->chars[k]));
        } else if (op == ssoPenWidth || op == ssoFontSize) {
            out.push_back(static_cast<const TstdSymValue*>(d)->value);
        }
    }
    return out;
}

}  // namespace

TEST(StdSymLibrary, LibrariesGroupsAndLookups) {
    ASSERT_EQ(stdSymLibraryCount(), 4);
    EXPECT_EQ(stdSymLibraryCaption(0), "Basic");
    EXPECT_EQ(stdSymLibraryCaption(3), "Floor plan");
    EXPECT_EQ(stdSymGroupCount(0), 1);
    EXPECT_EQ(stdSymGroupCount(1), 5);
    EXPECT_EQ(stdSymGroupCount(2), 17);
    EXPECT_EQ(stdSymGroupCount(3), 1);
    EXPECT_EQ(stdSymGroupCount(4), 0);
    EXPECT_EQ(stdSymGroupCaption(3, 0), "");
    EXPECT_EQ(stdSymGroupCaption(2, 13), "Logic Gates");
    EXPECT_EQ(stdSymGroupCaption(1, 5), "");

    EXPECT_EQ(stdSymIdAt(2, 1, 2), 3103);
    EXPECT_EQ(stdSymIdAt(4, 0, 0), -1);
    EXPECT_EQ(stdSymIdAt(0, 1, 0), -1);
    EXPECT_EQ(stdSymIdAt(0, 0, 6), -1);
    EXPECT_EQ(stdSymIdAt(-1, 0, 0), -1);
    EXPECT_EQ(stdSymIdAt(0, 0, -1), -1);
    EXPECT_EQ(stdSymIdAt(3, 0, 1), 10001);

    int32_t lib = -1, grp = -1, mem = -1;
    ASSERT_TRUE(stdSymFind(3107, lib, grp, mem));
    EXPECT_EQ(lib, 2);
    EXPECT_EQ(grp, 1);
    EXPECT_EQ(mem, 4);
    EXPECT_FALSE(stdSymFind(998, lib, grp, mem));
    EXPECT_FALSE(stdSymFind(999, lib, grp, mem));
    EXPECT_FALSE(stdSymFind(12345, lib, grp, mem));

    // The groups hold 136 members in all.
    int32_t members = 0;
    for (int32_t l = 0; l < stdSymLibraryCount(); ++l)
        for (int32_t g = 0; g < stdSymGroupCount(l); ++g) members += stdSymGroupSize(l, g);
    EXPECT_EQ(members, 136);
    // Every member has a procedure, and so do 998 and 999: 138 in all.
    EXPECT_EQ(stdSymProcCount(), 138);
    for (int32_t l = 0; l < stdSymLibraryCount(); ++l)
        for (int32_t g = 0; g < stdSymGroupCount(l); ++g)
            for (int32_t m = 0; m < stdSymGroupSize(l, g); ++m) EXPECT_NE(stdSymIdAt(l, g, m), 999) << l << g << m;

    EXPECT_FALSE(hasStdSymProc(12345));
    TstdSymProc proc = nullptr;
    EXPECT_FALSE(stdSymProcOf(-1, proc));
    EXPECT_EQ(proc, nullptr);
    EXPECT_TRUE(stdSymProcOf(999, proc));
    EXPECT_NE(proc, nullptr);
}

TEST(StdSymLibrary, EveryProcedureStopsAtUnknownIndexes) {
    for (int32_t k = 0; k < stdSymProcCount(); ++k) {
        int32_t id = stdSymProcIdAt(k);
        if (k > 0) {
            EXPECT_LT(stdSymProcIdAt(k - 1), id);
        }
        SCOPED_TRACE(id);
        TstdSymProc proc = stdSymDrawProc(id);
        ASSERT_NE(proc, nullptr);
        int32_t op = -1;
        const void* d = nullptr;
        EXPECT_FALSE(proc(-9, op, d));
        EXPECT_FALSE(proc(-100, op, d));
        ASSERT_TRUE(proc(-1, op, d));
        EXPECT_FALSE(symName(id).empty());
        int32_t i = 0;
        while (proc(i, op, d)) ++i;
        EXPECT_GT(i, 0);
        EXPECT_FALSE(proc(i + 1, op, d));
        EXPECT_FALSE(proc(1000, op, d));
    }
}

TEST(StdSymLibrary, NamesAndVariants) {
    EXPECT_EQ(symName(0), "Circle");
    EXPECT_EQ(symName(999), "Fallback");
    EXPECT_EQ(symName(998), "Test1");
    EXPECT_EQ(symName(10000), "Door");
    EXPECT_EQ(symName(3206), "Common Signal-Reference");
    EXPECT_EQ(symName(3205), "Protective Equipotential Bonding");
    EXPECT_EQ(symName(3108), "AC Generator");

    // 3206 draws and answers as 3205 in everything but its name.
    EXPECT_EQ(flatten(stdSymDrawProc(3206)), flatten(stdSymDrawProc(3205)));
    for (int32_t q : {-1, -3, -4, -5, -6, -7, -8}) {
        int32_t op = -1;
        const void* a = nullptr;
        const void* b = nullptr;
        EXPECT_EQ(stdSymDrawProc(3205)(q, op, a), stdSymDrawProc(3206)(q, op, b)) << q;
    }

    // The two op-amps differ only in the order of their input signs.
    std::vector<std::string> ta, tb;
    EXPECT_EQ(flatten(stdSymDrawProc(4830), &ta), flatten(stdSymDrawProc(4831), &tb));
    EXPECT_EQ(ta, (std::vector<std::string>{"\u221E", "\u2212", "+"}));
    EXPECT_EQ(tb, (std::vector<std::string>{"\u221E", "+", "\u2212"}));

    // The rectifier: core height 2.0 and nothing past its eight operations.
    int32_t op = -1;
    const void* d = nullptr;
    ASSERT_TRUE(stdSymDrawProc(4401)(-7, op, d));
    EXPECT_FLOAT_EQ(static_cast<const TstdSymValue*>(d)->value, 2.0f);
    EXPECT_TRUE(stdSymDrawProc(4401)(7, op, d));
    EXPECT_FALSE(stdSymDrawProc(4401)(8, op, d));
}

TEST(StdSymLibrary, BpmnEvents) {
    stdSymResetState();
    int32_t op = -1;
    const void* d = nullptr;
    // The end circle: a pen of 4 line widths and the circle inset by two.
    TstdSymProc end = stdSymDrawProc(1200);
    ASSERT_TRUE(end(0, op, d));
    EXPECT_EQ(op, ssoPenWidth);
    EXPECT_FLOAT_EQ(static_cast<const TstdSymValue*>(d)->value, 1.0f);
    ASSERT_TRUE(end(1, op, d));
    auto* r = static_cast<const TstdSymRect*>(d);
    EXPECT_FLOAT_EQ(r->left, 0.5f);
    EXPECT_FLOAT_EQ(r->bottom, -7.5f);
    EXPECT_FALSE(end(2, op, d));
    // The terminate disc.
    ASSERT_TRUE(stdSymDrawProc(1201)(3, op, d));
    EXPECT_EQ(op, 74);
    r = static_cast<const TstdSymRect*>(d);
    EXPECT_FLOAT_EQ(r->left, 1.75f);
    EXPECT_FLOAT_EQ(r->bottom, -6.25f);
    // An intermediate event without a marker ends after its two circles.
    EXPECT_TRUE(stdSymDrawProc(1100)(1, op, d));
    EXPECT_FALSE(stdSymDrawProc(1100)(2, op, d));
    // The clock's ticks start at three o'clock, from radius 2.4 in to 1.8.
    ASSERT_TRUE(stdSymDrawProc(1052)(3, op, d));
    auto* tick = static_cast<const TstdSymPoints*>(d);
    EXPECT_FLOAT_EQ(tick->values[0], 6.4f);
    EXPECT_FLOAT_EQ(tick->values[1], -4.0f);
    EXPECT_NEAR(tick->values[2], 5.8f, 1e-5);
    // No BPMN symbol offers a pen choice, a stretch or ports.
    for (int32_t g = 0; g < stdSymGroupCount(1); ++g)
        for (int32_t m = 0; m < stdSymGroupSize(1, g); ++m) {
            TstdSymProc proc = stdSymDrawProc(stdSymIdAt(1, g, m));
            ASSERT_NE(proc, nullptr);
            EXPECT_FALSE(proc(-3, op, d));
            EXPECT_FALSE(proc(-5, op, d));
            EXPECT_FALSE(proc(-6, op, d));
        }
}

TEST(StdSymLibrary, SharedStateDrivesInsetsAndStretch) {
    stdSymResetState();
    int32_t op = -1;
    const void* d = nullptr;
    stdSymSetLineWidth(0.5f);
    EXPECT_FLOAT_EQ(stdSymState().halfLineWidth, 0.25f);
    ASSERT_TRUE(stdSymDrawProc(0)(0, op, d));
    EXPECT_EQ(op, ssoEllipse);
    auto* r = static_cast<const TstdSymRect*>(d);
    EXPECT_FLOAT_EQ(r->left, 0.25f);
    EXPECT_FLOAT_EQ(r->top, -0.25f);
    EXPECT_FLOAT_EQ(r->right, 7.75f);
    EXPECT_FLOAT_EQ(r->bottom, -7.75f);

    stdSymSetStretch(2.0);
    ASSERT_TRUE(stdSymDrawProc(1)(-1, op, d));
    EXPECT_FLOAT_EQ(static_cast<const TstdSymSize*>(d)->width, 16.0f);
    ASSERT_TRUE(stdSymDrawProc(0)(-1, op, d));
    EXPECT_FLOAT_EQ(static_cast<const TstdSymSize*>(d)->width, 8.0f);
    stdSymResetState();
    EXPECT_FLOAT_EQ(stdSymState().lineWidth, 0.25f);
    EXPECT_DOUBLE_EQ(stdSymState().stretch, 1.0);

    // A rhombus's vertices sit at the side midpoints, pulled in by half the line width.
    ASSERT_TRUE(stdSymDrawProc(2)(0, op, d));
    EXPECT_EQ(op, ssoPolygon);
    auto* p = static_cast<const TstdSymPoints*>(d);
    ASSERT_EQ(p->count, 8);
    EXPECT_FLOAT_EQ(p->values[0], 0.125f);
    EXPECT_FLOAT_EQ(p->values[1], -4.0f);
    EXPECT_FLOAT_EQ(p->values[3], -7.875f);

    // The pentagon's first point is straight above its centre.
    ASSERT_TRUE(stdSymDrawProc(4)(-4, op, d));
    auto* outline = static_cast<const TstdSymOutline*>(d);
    ASSERT_EQ(outline->kind, sokPolygon);
    auto* pp = static_cast<const TstdSymPoints*>(outline->data);
    ASSERT_EQ(pp->count, 10);
    EXPECT_NEAR(pp->values[0], 4.0f, 1e-5);
    EXPECT_NEAR(pp->values[1], 0.0f, 1e-5);
}

}  // namespace trevix::testing
