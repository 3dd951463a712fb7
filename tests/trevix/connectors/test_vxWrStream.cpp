// The connector's stream: every optional item read back to the same bytes, the header word that
// announces them, the curve record of old docs, and damaged streams refused.
#include <gtest/gtest.h>

#include "connectorsTestSupport.h"

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/connectors/vxWrMerge.h"
#include "trevix/core/vxLineArrow.h"
#include "trevix/core/vxPenEffects.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/text/vxQLabel.h"
#include "trevix/text/vxQuantity.h"

#include <cstring>
#include <functional>

namespace trevix::testing {

namespace {

uint32_t thirdWord(const std::string& bytes) {
    uint32_t w = 0;
    for (int i = 0; i < 4; ++i) w |= uint32_t(uint8_t(bytes[size_t(4 + 8 + i)])) << (8 * i);
    return w;
}

std::unique_ptr<TLineArrow> arrowOf(uint8_t kind) {
    auto a = std::make_unique<TLineArrow>();
    a->kind = kind;
    return a;
}

}  // namespace

using TwrStream = TwrParts;

TEST_F(TwrStream, ANewConnectorHasItsDefaultsAndAnEmptyThirdWord) {
    Twr w;
    EXPECT_EQ(w.points->count(), 0);
    EXPECT_TRUE(w.bothFree());
    EXPECT_EQ(w.lineStyle, 0);
    EXPECT_DOUBLE_EQ(w.pen->width, 52.5);
    EXPECT_EQ(w.pen->color, 0xFF000000u);
    EXPECT_EQ(w.connections, nullptr);
    ASSERT_NE(w.quantity, nullptr);
    EXPECT_FALSE(w.qVisible());
    EXPECT_EQ(thirdWord(streamOf(w)), 0u);
    // Its quantity is rich text from the start, as a read one is.
    EXPECT_EQ(w.quantity->textMode(), 1);

    auto straight = Twr::createStraight();
    EXPECT_EQ(pointsOf(*straight), (std::vector<Tpt>{{0, 0}, {3000, 0}}));
    auto step = Twr::createStep();
    EXPECT_EQ(pointsOf(*step), (std::vector<Tpt>{{0, 0}, {3000, 0}, {3000, 3000}, {6000, 3000}}));
    EXPECT_EQ(step->routing, 1);
}

// Each case sets what it stores (the first three nothing: a connector as it is made); its stream
// reads back to a connector that writes the same bytes after that one read, and announces exactly
// the items it holds.
TEST_F(TwrStream, EveryOptionalItemReadsBackToTheSameBytes) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Twr>()> make;
        uint32_t word;
    };
    auto straight = [] { return Twr::createStraight(); };
    auto step = [] { return Twr::createStep(); };
    const std::vector<Case> cases = {
        {"new", [] { return std::make_unique<Twr>(); }, 0},
        {"straight", straight, 0},
        {"step", step, 0},
        {"rounded",
         [&] {
             auto w = step();
             w->setLineStyle(1, true);
             w->cornerRadius = 333.25;
             return w;
         },
         wrHdr::lineStyle},
        {"chamfered",
         [&] {
             auto w = step();
             w->setLineStyle(3, true);
             return w;
         },
         wrHdr::lineStyle},
        {"curve",
         [&] {
             auto w = straight();
             w->setCurveSide(2);
             w->curveShape.asymmetric = 1;
             w->curveShape.loopLength = 777;
             return w;
         },
         wrHdr::lineStyle},
        {"arrows",
         [&] {
             auto w = straight();
             w->startArrow = arrowOf(TLineArrow::kindTriangle);
             w->endArrow = arrowOf(TLineArrow::kindDot);
             w->endArrow->color = 0xFF112233;
             return w;
         },
         wrHdr::startArrow | wrHdr::endArrow},
        {"taper",
         [&] {
             auto w = straight();
             w->penEffects = std::make_unique<TpenEffects>();
             auto t = std::make_unique<TpenEffectTaper>();
             t->taperFlags = TpenEffectTaper::flagEnd;
             w->penEffects->add(t.release());
             return w;
         },
         wrHdr::penEffects},
        {"tapered curve",
         [&] {
             auto w = straight();
             w->penEffects = std::make_unique<TpenEffects>();
             w->penEffects->add(new TpenEffectTaper());
             w->setCurveSide(1);
             return w;
         },
         wrHdr::lineStyle | wrHdr::penEffects},
        {"leads",
         [&] {
             auto w = step();
             w->startLeadMode = 1;
             w->startLead = 123.5;
             w->endLeadMode = 1;
             w->endLead = -40;
             return w;
         },
         wrHdr::startLead | wrHdr::endLead},
        {"merge",
         [&] {
             auto w = step();
             w->mergeEffects = std::make_unique<TwrEndMergeEffects>();
             w->mergeEffects->startEffect.setColor(true, 0xFF00FF00);
             w->mergeEffects->endEffect.setPenKind(true, 3);
             w->mergeEffects->endEffect.setAnyWidth(true);
             w->mergeMode = 1;
             return w;
         },
         wrHdr::mergeEffects | wrHdr::mergeMode},
        {"length label",
         [&] {
             auto w = step();
             w->mergeMode = 2;
             w->lengthLabel = std::make_unique<TQLabelAtL>(w.get());
             w->lengthLabel->anchor.kind = 3;
             w->lengthLabel->anchor.at = 0.25;
             return w;
         },
         wrHdr::lengthLabel | wrHdr::mergeMode},
        {"text",
         [&] {
             auto w = straight();
             w->quantity->setWideText(u"Flow", nullptr);
             w->quantity->setShown(true);
             w->labelAnchor.side = 2;
             w->labelOption = 0;
             w->labelFace->fill->setColor(0xFFFFD060);
             w->noGap = 1;
             return w;
         },
         wrHdr::noGap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Twr> w = c.make();
        const std::string bytes = streamOf(*w);
        EXPECT_EQ(thirdWord(bytes), c.word);
        std::unique_ptr<T2obj> back = readBack(bytes);
        ASSERT_NE(dynamic_cast<Twr*>(back.get()), nullptr);
        EXPECT_EQ(streamOf(*back), bytes);
        // A copy writes the same bytes too.
        std::unique_ptr<Tdim> copy = w->u_createCopy();
        EXPECT_EQ(streamOf(static_cast<T2obj&>(*copy)), bytes);
    }
}

TEST_F(TwrStream, TheReadConnectorHoldsWhatWasWritten) {
    auto w = Twr::createStep();
    w->setLineStyle(1, true);
    w->cornerRadius = 333.25;
    w->mergeMode = 1;
    w->lengthLabel = std::make_unique<TQLabelAtL>(w.get());
    w->lengthLabel->anchor.kind = 3;
    w->lengthLabel->anchor.at = 0.25;
    auto back = readBack(streamOf(*w));
    auto& r = static_cast<Twr&>(*back);
    EXPECT_EQ(r.lineStyle, 1);
    EXPECT_EQ(r.cornerRadius, 333.25);
    EXPECT_EQ(r.mergeMode, 1);
    ASSERT_NE(r.lengthLabel, nullptr);
    EXPECT_EQ(r.lengthLabel->anchor, w->lengthLabel->anchor);
    EXPECT_EQ(pointsOf(r), pointsOf(*w));
}

// The merge mode is followed by a zero byte and a single -1.0 that a reader reads and drops; the
// length label follows them.
TEST_F(TwrStream, TheMergeModeIsFollowedByThreeItems) {
    auto w = Twr::createStep();
    w->mergeMode = 1;
    const std::string withMode = streamOf(*w);
    w->mergeMode = 0;
    const std::string without = streamOf(*w);
    ASSERT_EQ(withMode.size(), without.size() + 6);
    EXPECT_EQ(withMode.substr(withMode.size() - 6), std::string("\x01\x00\x00\x00\x80\xBF", 6));
}

// The whole curve record is written whatever the file's version field holds; a record of a doc
// older than version 39 holds only the side, and the curve takes the plain defaults and decides
// its side again from its arrows.
TEST_F(TwrStream, TheCurveRecordOfVersions38And39) {
    auto w = Twr::createStraight();
    w->setCurveSide(1);
    w->curveShape.swingLength = 0.5f;
    const std::string v39 = bytesOf([&](TvxFile& f) { w->writeCurve(f); }, 39);
    EXPECT_EQ(v39.size(), 27u);
    for (const int32_t version : {0, 38})
        EXPECT_EQ(bytesOf([&](TvxFile& f) { w->writeCurve(f); }, version), v39) << "written at version " << version;
    Twr r39;
    r39.readCurve(*fileOver(v39, 39));
    EXPECT_EQ(r39.curveShape.swingLength, 0.5f);
    EXPECT_EQ(r39.curveFlags, 1);
    EXPECT_EQ(r39.curveShape.asymmetric, w->curveShape.asymmetric);
    EXPECT_EQ(r39.curveShape.loopAngle, w->curveShape.loopAngle);
    Twr r38;
    r38.readCurve(*fileOver(std::string("\x01", 1), 38));
    EXPECT_EQ(r38.curveSide, 1);
    EXPECT_EQ(r38.curveFlags, 0x81);
    EXPECT_FLOAT_EQ(r38.curveShape.swingLength, 0.25f);
    EXPECT_FLOAT_EQ(r38.curveShape.swingAngle, 0.31415927f);
    EXPECT_FLOAT_EQ(r38.curveShape.bulgeLength, 0.22f);
    EXPECT_FLOAT_EQ(r38.curveShape.loopLength, 1500.f);
    EXPECT_FLOAT_EQ(r38.curveShape.loopAngle, 0.94247782f);
    // The connector's own record holds the curve record right after the line style byte.
    const std::string whole = streamOf(*w);
    EXPECT_NE(whole.find(std::string("\x02", 1) + v39), std::string::npos);
}

// A doc of a curved connector followed by a rounded step connector. Its file, written by the
// doc as a save writes it, reads back whole. A file of our earlier writer, which kept only the
// side byte of the curve record under the current version, reads with the curve's defaults and
// the step connector intact; objects that end anywhere else than where the file's second part
// begins are refused with the program's exception.
TEST_F(TwrStream, ADocOfCurvesReadsBackAndTheEarlierCurveLayoutIsRecognised) {
    Tfocus doc;
    Twr* curve = Twr::createStraight().release();
    doc.addObject(curve);
    curve->setCurveSide(2);
    curve->curveShape.swingLength = 0.5f;
    Twr* step = Twr::createStep().release();
    doc.addObject(step);
    step->setLineStyle(1, true);
    step->cornerRadius = 333.25;
    auto written = [](Tfocus& d) { return bytesOf([&](TvxFile& f) { d.writeTo(f); }); };
    const std::string bytes = written(doc);
    auto read = [](const std::string& b, Tfocus& into) { into.readFrom(*fileOver(b, 0)); };
    auto stepOf = [](Tfocus& d) { return dynamic_cast<Twr*>(d.layers->obj(1)); };
    {
        Tfocus again;
        read(bytes, again);
        EXPECT_EQ(written(again), bytes);
    }
    // The earlier layout: the curve record cut after its side byte, the second part's offset
    // moved with it.
    const std::string record = bytesOf([&](TvxFile& f) { curve->writeCurve(f); });
    const size_t at = bytes.find(record);
    ASSERT_NE(at, std::string::npos);
    auto cut = [&](size_t n) {
        std::string b = bytes;
        b.erase(at + 1, n);
        int32_t offset = 0;
        std::memcpy(&offset, b.data() + 6, 4);
        offset -= static_cast<int32_t>(n);
        std::memcpy(b.data() + 6, &offset, 4);
        return b;
    };
    {
        Tfocus earlier;
        read(cut(record.size() - 1), earlier);
        ASSERT_EQ(earlier.layers->count(), 2);
        auto* c = dynamic_cast<Twr*>(earlier.layers->obj(0));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->lineStyle, 2);
        EXPECT_EQ(c->curveSide, 2);
        EXPECT_EQ(c->curveFlags, 0x81);
        EXPECT_FLOAT_EQ(c->curveShape.swingLength, 0.25f);
        ASSERT_NE(stepOf(earlier), nullptr);
        EXPECT_EQ(stepOf(earlier)->cornerRadius, 333.25);
        EXPECT_EQ(pointsOf(*stepOf(earlier)), pointsOf(*step));
    }
    for (const size_t n : {size_t(5), size_t(12)}) {
        Tfocus damaged;
        EXPECT_THROW(read(cut(n), damaged), TvxException) << n << " bytes cut from the curve record";
    }
}

// A stream cut anywhere reads (the stream gives zeros past its end) or is refused with the
// program's exception, never anything else; a count larger than the rest of the stream is refused.
TEST_F(TwrStream, ACutOrDamagedStreamReadsOrIsRefused) {
    auto w = Twr::createStep();
    w->setLineStyle(1, true);
    w->startArrow = arrowOf(TLineArrow::kindTriangle);
    w->mergeMode = 1;
    w->lengthLabel = std::make_unique<TQLabelAtL>(w.get());
    w->quantity->toRichText();
    const std::string bytes = streamOf(*w);
    for (size_t n = 4; n < bytes.size(); ++n) {
        auto f = fileOver(bytes.substr(0, n));
        int32_t id = 0;
        f->readInt32(id);
        std::unique_ptr<T2obj> o = createObjectOfClass(id);
        try {
            o->u_read(*f);
        } catch (const TvxException&) {
        }
    }
    // The point count of the route, raised beyond what the stream holds.
    Twr plain;
    plain.points->add(1, 2);
    plain.quantity->toRichText();
    std::string damaged = streamOf(plain);
    const std::string one = int32Bytes(1) + doubleBytes(1) + doubleBytes(2);
    const size_t at = damaged.find(one);
    ASSERT_NE(at, std::string::npos);
    damaged.replace(at, 4, int32Bytes(1000000));
    EXPECT_THROW(readBack(damaged), TvxException);
}

}  // namespace trevix::testing
