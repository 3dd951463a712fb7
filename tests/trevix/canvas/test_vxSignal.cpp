#include "trevix/canvas/vxSignal.h"

#include <gtest/gtest.h>

#include <iterator>
#include <numbers>

#include "trevix/canvas/objectHooks.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/geometry/vx2AT.h"
#include "expectRaises.h"

namespace trevix {
namespace {

// An object placed at (100, 50), scaled by 2 and turned a quarter: its local point (x, y) lies
// at world (100 - 2y, 50 + 2x).
class TplacedObject : public TdimBase {
public:
    void u_localize_AT(T2AT& at, const TlocalizePurpose& purpose) override {
        lastPurpose = purpose.code;
        at.translate(100, 50);
        at.scale(2, 2);
        at.rotate(std::numbers::pi / 2);
    }
    int32_t lastPurpose = 0;
};

// A container whose coordinate system is shifted by (10, 0).
class TshiftedContainer : public TCSystemBase {
public:
    void localizeCS(T2AT& at, const TlocalizePurpose&) override { at.translate(10, 0); }
    void getCSMatrix(TM33& m) const override {
        m = TM33{};
        m.m13 = 10;
    }
};

class TrecordingSignal : public TSL {
public:
    TrecordingSignal() : TSL(nullptr) {}
    void send() override { ++sent; }
    int sent = 0;
};

TEST(Signal, PointerInTheObjectsOwnCoordinates) {
    TSL sl(nullptr);
    sl.setPoint(100, 50);
    sl.world = TcoP{96, 56};  // local (3, 2)
    sl.worldPixel = TcoP{4, 4};
    TplacedObject obj;
    sl.localizeATFor(&obj, 454);
    EXPECT_EQ(obj.lastPurpose, 454);
    EXPECT_NEAR(sl.local.x, 3, 1e-12);
    EXPECT_NEAR(sl.local.y, 2, 1e-12);
    EXPECT_NEAR(sl.prevLocal.x, 0, 1e-12);  // (100, 50) is the local origin
    EXPECT_NEAR(sl.prevLocal.y, 0, 1e-12);
    EXPECT_NEAR(sl.localDelta.x, 3, 1e-12);
    EXPECT_NEAR(sl.localDelta.y, 2, 1e-12);
    EXPECT_NEAR(sl.localPixel.x, 2, 1e-12);  // one pixel of 4 world units is 2 local units
    EXPECT_EQ(sl.localPixel.y, sl.localPixel.x);
    EXPECT_NEAR(sl.getLocalPoint().x, 3, 1e-12);

    // Nested: a container inside adds its shift, in the object's units.
    TshiftedContainer cs;
    sl.localizeAT(&cs, TlocalizePurpose{452});
    EXPECT_NEAR(sl.local.x, -7, 1e-12);

    // Popping twice brings back the world values; a further pop stays at the identity.
    sl.restoreAT();
    EXPECT_NEAR(sl.local.x, 3, 1e-12);
    sl.restoreAT();
    EXPECT_EQ(sl.local.x, 96);
    EXPECT_EQ(sl.local.y, 56);
    sl.restoreAT();
    EXPECT_TRUE(sl.at->isIdentity());
    EXPECT_EQ(sl.local.x, 96);

    // Other objects add nothing.
    TObject plain;
    sl.localizeATFor(&plain, 452);
    EXPECT_EQ(sl.local.x, 96);
}

// Objects of each kind, and one of two kinds that holds two object parts: each notes which of
// its parts was asked and shifts x by its own amount.
class TnotedContainer : public TCSystemBase {
public:
    explicit TnotedContainer(double dx) : dx(dx) {}
    void localizeCS(T2AT& at, const TlocalizePurpose&) override {
        asked = this;
        at.translate(dx, 0);
    }
    const void* asked = nullptr;
    double dx;
};

class TnotedDim : public TdimBase {
public:
    void u_localize_AT(T2AT& at, const TlocalizePurpose&) override {
        asked = this;
        at.translate(1, 0);
    }
    const void* asked = nullptr;
};

class TnotedSymbol : public TlocalPlacement {
public:
    void applyLocalPlacement(T2AT& at, const TlocalizePurpose&) override {
        asked = this;
        at.translate(1000, 0);
    }
    bool placesSignalPoints() const override { return false; }
    const void* asked = nullptr;
};

// A coordinate system first, then an object: the container's mapping is the one asked for,
// through whichever object part it is held.
class TcontainerDim : public TdimBase, public TnotedContainer {
public:
    TcontainerDim() : TnotedContainer(100) {}
    void u_localize_AT(T2AT&, const TlocalizePurpose&) override { ADD_FAILURE() << "the object part was asked"; }
};

TEST(Signal, EachObjectAddsTheMappingOfItsKindThroughEitherPart) {
    TnotedContainer cs(10);
    TnotedDim dim;
    TnotedSymbol symbol;
    TcontainerDim both;
    TObject plain;
    TObject* viaDim = static_cast<TdimBase*>(&both);
    TObject* viaContainer = static_cast<TnotedContainer*>(&both);
    ASSERT_NE(static_cast<void*>(viaDim), static_cast<void*>(viaContainer));
    struct Case {
        TObject* held;
        bool forSignal;
        double dx;
        const void* const* asked;  // the note of the part that must be asked
        const void* part;
    };
    const Case cases[] = {
        {&cs, false, 10, &cs.asked, static_cast<TCSystemBase*>(&cs)},
        {&dim, false, 1, &dim.asked, static_cast<TdimBase*>(&dim)},
        {&symbol, false, 1000, &symbol.asked, static_cast<TlocalPlacement*>(&symbol)},
        {&symbol, true, 0, &symbol.asked, nullptr},  // signals do not see a symbol's placement
        {viaDim, false, 100, &both.asked, static_cast<TCSystemBase*>(&both)},
        {viaContainer, true, 100, &both.asked, static_cast<TCSystemBase*>(&both)},
        {&plain, false, 0, nullptr, nullptr},
        {nullptr, false, 0, nullptr, nullptr},
    };
    // Round after round, in both orders: what a kind seen before is told comes from the object.
    for (int round = 0; round < 4; ++round)
        for (size_t n = 0; n < std::size(cases); ++n) {
            const Case& c = cases[round % 2 ? std::size(cases) - 1 - n : n];
            cs.asked = dim.asked = symbol.asked = both.asked = nullptr;
            T2AT at;
            localizeObjectAT(c.held, at, TlocalizePurpose{452}, c.forSignal);
            EXPECT_EQ(at.matrix.m13, c.dx) << "case " << n << ", round " << round;
            if (c.asked) {
                EXPECT_EQ(*c.asked, c.part) << "case " << n << ", round " << round;
            }
        }
}

TEST(Signal, ObjectBaseReportsItsOwnName) {
    TdimBase dim;
    T2AT at;
    TSL sl(nullptr);
    expectRaises<TvxException>([&] { sl.localizeATFor(&dim, 452); }, "Tdim.u_localize_AT");
    EXPECT_THROW(dim.u_actOnSignal(sl), TvxException);
}

TEST(Signal, SavedLocalValuesComeBackWithTheContainersMatrix) {
    TSL sl(nullptr);
    TshiftedContainer cs;
    sl.container = &cs;
    sl.savedLocal = TcoP{1, 2};
    sl.savedPrevLocal = TcoP{0, 1};
    sl.savedLocalDelta = TcoP{1, 1};
    sl.restoreSavedLocal();  // nothing is saved yet
    EXPECT_EQ(sl.local.x, 0);
    sl.hasSavedLocal = true;
    sl.restoreSavedLocal();
    EXPECT_EQ(sl.local.y, 2);
    EXPECT_EQ(sl.prevLocal.y, 1);
    EXPECT_EQ(sl.at->matrix.m13, 10);
}

TEST(Signal, ClearKeepsTargetAndParameters) {
    TrecordingSignal sl;
    TObject target;
    int called = 0;
    sl.setTarget(&target);
    sl.sendColor(0xFF00FF00);  // senders reset first
    sl.callback = [&](int32_t) { ++called; };
    sl.userData = 7;
    EXPECT_EQ(sl.sent, 1);
    EXPECT_EQ(sl.kind, 6);
    EXPECT_EQ(sl.font->color, 0xFF00FF00u);
    sl.keyCode = 65;
    sl.hitCode2 = 3;
    sl.shiftState = TSL::ssShift;
    sl.clear();
    EXPECT_EQ(sl.kind, 33);
    EXPECT_EQ(sl.subKind, 33);
    EXPECT_EQ(sl.auxKind, 33);
    EXPECT_EQ(sl.keyCode, 1000);
    EXPECT_EQ(sl.hitCode, 32);
    EXPECT_EQ(sl.hitCode2, 32);
    EXPECT_EQ(sl.hitCode3, 32);
    EXPECT_EQ(sl.shiftState, 0);
    EXPECT_EQ(sl.target, &target);
    EXPECT_EQ(sl.color, 0xFF00FF00u);
    EXPECT_EQ(sl.userData, 7);
    EXPECT_TRUE(sl.callback);
    sl.reset();
    EXPECT_FALSE(sl.callback);
    EXPECT_EQ(sl.userData, 0);
    EXPECT_EQ(sl.target, &target);

    sl.setFontSize(12, 1.5);
    EXPECT_EQ(sl.sent, 1);  // setFontSize does not send
    EXPECT_EQ(sl.kind, 7);
    EXPECT_EQ(sl.sizeFactor, 1.5);
    sl.sendUnderline(TvxFont::styleUnderline, 2, 0xFF0000FF);
    EXPECT_EQ(sl.subKind, 3);
    EXPECT_EQ(sl.font->underlineKind, 2);
    EXPECT_TRUE(sl.isFontChange());
    sl.sendText("abc");
    EXPECT_EQ(sl.kind, 331);
    EXPECT_FALSE(sl.isFontChange());
    EXPECT_EQ(sl.sent, 3);
}

TEST(Signal, KeyTests) {
    TSL sl(nullptr);
    sl.keyCode = 589;
    EXPECT_EQ(sl.plusMinusChar(), u'-');
    sl.keyCode = 590;
    EXPECT_EQ(sl.plusMinusChar(), 0);
    sl.char1 = u'+';
    EXPECT_EQ(sl.plusMinusChar(), u'+');
    EXPECT_TRUE(sl.isPlusMinusChar());

    EXPECT_EQ(TSL::ctrlKeyCode(65), 465);
    EXPECT_EQ(TSL::ctrlKeyCode(107), 587);
    EXPECT_EQ(TSL::ctrlKeyCode(187), 587);
    EXPECT_EQ(TSL::ctrlKeyCode(109), 589);

    sl.char1 = 0;
    sl.keyCode = 32;
    EXPECT_TRUE(sl.isSpace());
    sl.shiftState = TSL::ssCtrl;
    EXPECT_FALSE(sl.isSpace());
    sl.char1 = 32;
    EXPECT_TRUE(sl.isSpace());

    sl.pointerAction = TSL::paRightUp;
    EXPECT_TRUE(sl.isButtonUp());
    sl.pointerAction = TSL::paMove;
    EXPECT_FALSE(sl.isButtonUp());
}

TEST(ResultPs, CopiesCarryTheTransform) {
    TresultPs a;
    a.add(1, 2);
    a.add(3, 4);
    a.pushTranslate(5, 6);
    TresultPs b;
    a.copyTo(b);
    EXPECT_EQ(b.count(), 2);
    EXPECT_EQ(b.at->matrix.m13, 5);
    a.popTranslate();
    EXPECT_TRUE(a.at->isIdentity());
    EXPECT_FALSE(a.translated);
    a.popTranslate();  // nothing pushed: nothing popped
    TPs plain;
    a.copyFirstTo(plain, 1);
    EXPECT_EQ(plain.count(), 1);
}

}  // namespace
}  // namespace trevix
