// Coordinate axes: tick spacing, label texts, the linear scale, ranges, the stream form and the
// drawing of Length axes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "drawTestSupport.h"
#include "trevix/canvas/dibCanvas.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/core/vxAxis.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/geometry/vx2AT.h"
#include "trevix/quantities/vxQSymbols.h"
#include "trevix/quantities/vxQTypes.h"
#include "trevix/quantities/vxValueFormat.h"

namespace trevix {
namespace {

using testing::bytesOf;
using testing::fileOf;
using testing::newFile;
using testing::TtextRecordingCanvas;

constexpr long double nan = std::numeric_limits<long double>::quiet_NaN();

std::unique_ptr<TcsAxis> lengthAxis(const std::string& unit, long double start, long double end) {
    auto a = TcsAxis::makeOfKind(1);
    a->format->setLengthFormat(unit, 0, 2);
    a->initTicks();
    a->setRange(start, end);
    return a;
}

TEST(AxisTicks, StepTable) {
    struct Tcase {
        long double start, end;
        double labelSize, axisLen;
        int16_t minorTicks;
        long double step, minor;
        int32_t digits;
    };
    const long double inf = std::numeric_limits<long double>::infinity();
    const Tcase cases[] = {
        {0, 1, 100, 1000, -1, 0.1L, 0.02L, 1},  // ten slots over 0 to 1, 1-2-5
        {0, 1, 100, 1000, 0, 0.1L, 0.025L, 1},  // 1-2.5-5
        {0, 20, 100, 1000, 0, 2.5L, 0.625L, 1},  // a raw step of 2 gives 2.5 and one more digit
        {0, 1e12L, 100, 1000, -1, 1e11L, 2e10L, -11},  // huge
        {0, 1e-9L, 100, 1000, -1, 1e-10L, 2e-11L, 10},  // tiny
        {-5, -1, 100, 1000, -1, 0.5L, 0.1L, 1},  // negative
        {-3, 7, 100, 1000, -1, 1, 0.2L, 0},  // spanning zero
        {5, 5, 100, 1000, -1, 0, 0, 0},  // one value wide
        {1, 0, 100, 1000, -1, 0, 0, 0},  // running downward
        {0, inf, 100, 1000, -1, 0, 0, 0},
        {0, 1, 0, 1000, -1, 0, 0, 0},  // no label size
        {0, 1, 100, 0, -1, 0, 0, 0},  // no length
        {1e20L, 1e20L + 1e3L, 100, 1000, -1, 0, 0, 0},  // far from zero for its span
    };
    for (const Tcase& c : cases) {
        auto a = lengthAxis("m", 0, 1);
        a->minorTicks = c.minorTicks;
        const TtickStep s = a->chooseStep(c.start, c.end, c.labelSize, c.axisLen);
        EXPECT_NEAR(double(s.step), double(c.step), double(c.step) * 1e-12) << double(c.start) << " " << double(c.end);
        EXPECT_NEAR(double(s.minorStep), double(c.minor), double(c.minor) * 1e-12) << double(c.start);
        EXPECT_EQ(s.digits, c.digits) << double(c.start) << " " << double(c.end);
    }
}

TEST(AxisTicks, LabelTexts) {
    struct Tcase {
        long double x;
        int32_t digits;
        uint8_t eMode;
        std::u16string text;
    };
    const Tcase cases[] = {
        {3e11L, -11, 0, u"3e11"},
        {1e12L, -11, 0, u"10e11"},
        {0.005L, 3, 0, u"5e-3"},
        {0.0125L, 4, 0, u"0.0125"},
        {0.25L, 2, 0, u"0.25"},
        {-7, -1, 0, u"-7"},
        {1e-13L, 2, 0, u"0"},
        {nan, 2, 0, u"?"},
        {3e11L, -11, 1, u"300000000000"},  // "E none": fixed notation
        {0.5L, 2, 1, u"0.50"},
    };
    for (const Tcase& c : cases) {
        auto a = lengthAxis("m", 0, 1);
        a->format->setEMode(c.eMode);
        EXPECT_EQ(a->labelText(c.x, c.digits), c.text) << double(c.x);
    }
    auto a = lengthAxis("m", 0, 1);
    const uint8_t saved = decimalChoice();
    setDecimalChoice(1);
    EXPECT_EQ(a->labelText(0.25L, 2), u"0,25");
    setDecimalChoice(saved);
}

TEST(AxisTicks, LabelCharCount) {
    auto a = lengthAxis("m", 0, 1);
    EXPECT_EQ(a->labelCharCount(0, 1), 4);
    EXPECT_EQ(a->labelCharCount(1000, 1000.5), 5);  // 4 + 1 + 1, held to 5 outside "E none"
    a->format->setEMode(1);
    EXPECT_EQ(a->labelCharCount(1000, 1000.5), 8);
    EXPECT_EQ(a->labelCharCount(123456, 123456.5), 10);
}

// The linear scale along a horizontal segment of 1000 units, labels 100 units a character.
struct TscaleRun {
    std::vector<TcoPointArray> majors, minors;
    std::vector<std::u16string> labels;
};

TscaleRun drawScale(TcsAxis& axis, const TcoP& p1, const TcoP& p2) {
    TtextRecordingCanvas c;
    axis.draw(c, p1, p2);
    TscaleRun r;
    for (const TcoPointArray& l : c.lines()) {
        const double len = std::hypot(l[1].x - l[0].x, l[1].y - l[0].y);
        (std::fabs(len - 450) < 1e-9 ? r.majors : r.minors).push_back(l);
    }
    r.labels = c.textStrings();
    EXPECT_TRUE(c.transform->isIdentity());
    return r;
}

TEST(AxisLinearScale, TicksAndLabels) {
    auto a = lengthAxis("m", 0, 1);
    std::u16string unit;
    a->format->visibleUnitTextSpaced(unit);
    // Four characters a label: 2.5 slots, step 0.5 with minor ticks at 0.1.
    TscaleRun r = drawScale(*a, {0, 0}, {1000, 0});
    ASSERT_EQ(r.majors.size(), 3u);
    EXPECT_EQ(r.minors.size(), 8u);
    EXPECT_DOUBLE_EQ(r.majors[1][0].x, 500);
    EXPECT_DOUBLE_EQ(r.majors[1][0].y, -225);  // centred ticks of 3 mm
    EXPECT_DOUBLE_EQ(r.majors[1][1].y, 225);
    // The label that would run past the end closes the scale and carries the unit.
    EXPECT_EQ(r.labels, (std::vector<std::u16string>{u"0", u"0.5" + unit}));

    // With labelFlag set, every label is drawn and none carries the unit.
    a->labelFlag = 1;
    r = drawScale(*a, {0, 0}, {1000, 0});
    EXPECT_EQ(r.labels, (std::vector<std::u16string>{u"0", u"0.5", u"1.0"}));

    // A long axis in cm: the tick count stays within the label slots.
    auto cm = lengthAxis("cm", 0, 0.5L);
    cm->labelFlag = 1;
    r = drawScale(*cm, {0, 0}, {20000, 0});
    EXPECT_EQ(r.majors.size(), 51u);  // 50 slots of 400 units
    EXPECT_EQ(r.labels.front(), u"0");
    EXPECT_EQ(r.labels.back(), u"50");
}

TEST(AxisLinearScale, DegenerateRanges) {
    // One value wide: a single tick in the middle, no labels.
    auto a = lengthAxis("m", 5, 5);
    TscaleRun r = drawScale(*a, {0, 0}, {1000, 0});
    ASSERT_EQ(r.majors.size(), 1u);
    EXPECT_DOUBLE_EQ(r.majors[0][0].x, 500);
    EXPECT_TRUE(r.labels.empty());
    // Running downward: the same.
    a->setRange(1, 0);
    r = drawScale(*a, {0, 0}, {1000, 0});
    EXPECT_EQ(r.majors.size(), 1u);
    // A range lost to a damaged file: the scale of 0 to 1 with "?" for every label.
    a->setRange(nan, 1);
    a->labelFlag = 1;
    r = drawScale(*a, {0, 0}, {1000, 0});
    EXPECT_EQ(r.majors.size(), 3u);
    EXPECT_EQ(r.labels, (std::vector<std::u16string>{u"?", u"?", u"?"}));
    // A zero-length segment draws no scale.
    r = drawScale(*a, {10, 10}, {10, 10});
    EXPECT_TRUE(r.majors.empty());
}

TEST(AxisLinearScale, TypesWithoutScale) {
    // A number axis draws its line and band but no ticks.
    auto a = TcsAxis::makeOfKind(3);
    a->initTicksWithBand();
    a->flags |= TcsAxis::flagLine;
    a->bandNear = 100;
    a->bandFar = 50;
    a->setRange(0, 1);
    TtextRecordingCanvas c;
    a->draw(c, {0, 0}, {1000, 0});
    EXPECT_EQ(c.lines().size(), 1u);
    bool band = false;
    for (const auto& call : c.calls) band = band || call.op == "drawPolygon" || call.op == "fillPolygon";
    EXPECT_TRUE(band);
    EXPECT_TRUE(c.texts.empty());
}

TEST(AxisRange, CheckedRangesScaleAndFit) {
    auto t = TcsAxis::makeOfKind(1);
    t->format->setDateTimeFormat(TzoneCode{});
    t->setRangeChecked(0, 5.7e11L);  // the year 20000
    EXPECT_EQ(t->rangeEnd, TcsAxis::lastDateTime);
    t->setRangeChecked(-1e12L, 0);
    EXPECT_EQ(t->rangeStart, TcsAxis::firstDateTime);

    auto a = lengthAxis("m", 2, 12);
    EXPECT_EQ(a->span(), 10);
    a->setScaleFromLength(1000);
    EXPECT_TRUE(a->flags & TcsAxis::flagScale);
    a->fitToLength(500, 1000);
    EXPECT_EQ(a->rangeEnd, 7);
    a->setScale(nan);
    EXPECT_FALSE(a->flags & TcsAxis::flagScale);
    a->fitToLength(1000, 500);  // without a scale: stretched by the ratio
    EXPECT_EQ(a->rangeEnd, 12);
    a->scaleRange(0, 1.04);
    EXPECT_EQ(a->rangeEnd, 12);  // 12.4 rounded to no fraction digits

    auto y = TcsAxis::makeOfKind(2);
    y->setRange(10, 0);
    y->setScale(0.01L);
    y->fitToLength(200, 100);
    EXPECT_EQ(y->rangeStart, 2);
    EXPECT_EQ(y->rangeEnd, 0);

    a->clearRange();
    EXPECT_FALSE(a->isRangeValid());
    a->validRange();
    EXPECT_EQ(a->rangeStart, 0);
    EXPECT_EQ(a->rangeEnd, 1);
}

TEST(AxisExtents, LengthAxisReach) {
    auto a = lengthAxis("m", 0, 1);
    a->flags |= TcsAxis::flagGrid;
    a->gridLength = 5000;
    double ascent = 0, descent = 0;
    a->labelFont->getAscentDescent(ascent, descent);
    double nearSide = 0, farSide = 0;
    a->extents({0, 0}, {1000, 0}, nearSide, farSide, true, true);
    EXPECT_DOUBLE_EQ(farSide, 100 + ascent + descent + 100 + 225);  // labels below
    EXPECT_DOUBLE_EQ(nearSide, 5000);  // the grid above
    a->extents({0, 0}, {1000, 0}, nearSide, farSide, false, false);
    EXPECT_EQ(nearSide, 0);
    EXPECT_EQ(farSide, 0);
    auto n = TcsAxis::makeOfKind(1);  // a number axis is not measured
    n->extents({0, 0}, {1000, 0}, nearSide, farSide, true, true);
    EXPECT_EQ(nearSide, -1);
    EXPECT_EQ(farSide, -1);
}

// A title label for the stream tests: one int32.
class TtestTitle : public TaxisTitle {
public:
    int32_t value = 0;
    void read(TvxFile& f) override { f.readInt32(value); }
    void write(TvxFile& f) override { f.writeInt32(value); }
    std::unique_ptr<TaxisTitle> clone() const override {
        auto t = std::make_unique<TtestTitle>();
        t->value = value;
        return t;
    }
};

TEST(AxisStream, EveryPartRoundTripsByteExact) {
    TaxisTitle::setFactory([] { return std::make_unique<TtestTitle>(); });
    auto a = lengthAxis("mm", 1.5L, -2.25L);
    a->flags = 0x1FF;  // everything, the scale included
    a->scale = 0.125L;
    a->byte1 = 7;
    a->bandKind = 3;
    a->bandNear = 120;
    a->bandFar = 80;
    a->lineOpt2 = 4;
    a->labelSpacing = -0.15;
    a->labelFlag = 1;
    static_cast<TtestTitle*>(a->title.get())->value = 4242;
    a->gridOpts = 1;
    a->gridLength = 900;
    a->gridColor = 0xFF445566;
    auto f = newFile(84);
    a->write(*f);

    // The parts in their order, written one by one.
    auto e = newFile(84);
    e->writeByte(1);
    e->writeWord(0x1FF);
    a->format->write(*e);
    e->writeChars(std::string("\x07\x00\x02\x00\x00\x00", 6));
    e->writeExtended(1.5L);
    e->writeExtended(-2.25L);
    e->writeBool(true);
    e->writeExtended(0.125L);
    e->writeByte(3);
    e->writeDouble(120);
    e->writeDouble(80);
    a->bandFace->write(*e);
    a->linePen->write(*e);
    e->writeChars(std::string("\x00\x04", 2));
    e->writeDouble(-0.15);
    e->writeSmallInt(-1);
    e->writeByte(0);
    e->writeDouble(-1);
    e->writeByte(2);
    a->tickPen->write(*e);
    e->writeChars(std::string("\x01\x01", 2));
    a->labelFont->write(*e);
    e->writeByte(1);
    e->writeInt32(4242);
    e->writeByte(1);
    e->writeDouble(900);
    a->gridPen->write(*e);
    e->writeColor(0xFF445566);
    EXPECT_EQ(bytesOf(*f), bytesOf(*e));

    // Read back (the owner reads the kind byte) and written again: the same bytes.
    auto r = fileOf(bytesOf(*f), 84);
    uint8_t kind = 0;
    r->readByte(kind);
    auto b = TcsAxis::makeOfKind(kind);
    b->read(*r);
    EXPECT_EQ(r->position(), r->size());
    EXPECT_EQ(static_cast<TtestTitle*>(b->title.get())->value, 4242);
    auto g = newFile(84);
    b->write(*g);
    EXPECT_EQ(bytesOf(*g), bytesOf(*f));
    // A clone writes the same too.
    auto h = newFile(84);
    b->clone()->write(*h);
    EXPECT_EQ(bytesOf(*h), bytesOf(*f));
    TaxisTitle::setFactory(nullptr);

    // An axis without a title object leaves the title out of its stream, whatever its flags say.
    auto bare = TcsAxis::makeOfKind(1);
    bare->flags = TcsAxis::flagTitle;
    auto t = newFile(84);
    bare->write(*t);
    EXPECT_EQ(bytesOf(*t).substr(0, 3), std::string("\x01\x00\x00", 3));

    // Without the label class a stored title cannot be read.
    auto noTitle = TcsAxis::makeOfKind(1);
    auto r2 = fileOf(bytesOf(*f), 84);
    r2->skip(1);
    EXPECT_THROW(noTitle->read(*r2), TvxException);
}

TEST(AxisStream, Version56DateTimeRangesAreDays) {
    auto a = TcsAxis::makeOfKind(2);
    a->format->setDateTimeFormat(TzoneCode{60, 1});
    auto f = newFile(56);
    f->writeWord(TcsAxis::flagScale);
    a->format->write(*f);
    f->writeByte(0);
    f->writeByte(0);
    f->writeDouble(45000.5);
    f->writeDouble(45001.25);
    f->writeBool(true);
    f->writeDouble(0.001);
    auto b = TcsAxis::makeOfKind(2);
    auto r = fileOf(bytesOf(*f), 56);
    b->read(*r);
    EXPECT_EQ(r->position(), r->size());
    EXPECT_EQ(b->formatId(), qt::DateTime);
    EXPECT_EQ(b->rangeStart, 45000.5L * 86400);
    EXPECT_EQ(b->rangeEnd, 45001.25L * 86400);
    EXPECT_NEAR(double(b->scale), 86.4, 1e-9);
}

TEST(AxisDrawing, LengthAxesGolden) {
    testing::TdibCanvas c(600, 360, 0xFFFFFFFF, 10);
    auto a = lengthAxis("cm", 0, 0.3L);
    a->labelFont->setSizePt(8);
    a->flags |= TcsAxis::flagLine | TcsAxis::flagBand;
    a->linePen->setColorWidth(0xFF000000, 30);
    a->bandFace->fill->setColor(0xFFE8F0FF);
    a->bandFace->pen->setColorWidth(0xFF8090C0, 15);
    a->fitBand({300, 3150}, {5700, 3150});
    a->draw(c.dib, {300, 3150}, {5700, 3150});

    // A turned axis in mm, labels on the positive side, with grid lines.
    auto b = lengthAxis("mm", 0.02L, 0.045L);
    b->labelFont->setSizePt(8);
    b->labelSide = 0;
    b->tickPlace = 0;
    b->labelFlag = 1;
    b->flags |= TcsAxis::flagLine | TcsAxis::flagGrid;
    b->linePen->setColorWidth(0xFF206020, 20);
    b->gridLength = 600;
    b->gridPen->setColorWidth(0xFFC0C0C0, 10);
    b->draw(c.dib, {600, 200}, {4800, 1100});
    const std::string diff = testing::compareWithGolden("length_axes", c.picture(), 2);
    EXPECT_TRUE(diff.empty()) << diff;
}

TEST(AxisSvg, LengthAxisGroup) {
    testing::TsvgSystem sys;
    auto a = lengthAxis("m", 0, 1);
    a->flags |= TcsAxis::flagLine;
    a->labelFlag = 1;
    auto f = newFile(84);
    f->writeChars("<svg xmlns=\"http://www.w3.org/2000/svg\">");
    a->writeSvg(*f, {0, 0}, {0, 15000});
    f->writeNewLineText("</svg>");
    const std::string svg = bytesOf(*f);
    EXPECT_NE(svg.find("<g transform=\" rotate(90,0,0 )\">"), std::string::npos) << svg;
    EXPECT_NE(svg.find("<line style="), std::string::npos) << svg;
    EXPECT_NE(svg.find(">0.5</text>"), std::string::npos) << svg;
    EXPECT_TRUE(testing::isWellFormedXml(svg)) << svg;

    // Without a writer nothing is written; other types write nothing either.
    auto g = newFile(84);
    auto n = TcsAxis::makeOfKind(1);
    n->writeSvg(*g, {0, 0}, {100, 0});
    EXPECT_EQ(g->size(), 0);
}

}  // namespace
}  // namespace trevix
