#include <gtest/gtest.h>

#include <cmath>

#include "trevix/foundation/vxNumText.h"
#include "trevix/uikit/vxSpinEdits.h"

using namespace trevix;

namespace {

TspinFloatRules dotField() {
    TspinFloatRules f;
    f.numberFormat.thousandSeparator = ",";
    f.numberFormat.currencyString = "$";
    return f;
}

}  // namespace

TEST(SpinFloat, ReadsLocaleTextsAsValues) {
    TdecimalSeparatorScope dot(0);
    const TspinFloatRules f = dotField();
    struct Case {
        const char* text;
        long double value;
    } cases[] = {
        {"1,234.5", 1234.5L}, {"(12)", -12}, {"$ 1 2.5", 12.5L}, {"(1,000.25 $)", -1000.25L},
        {"12a", 0},           {"", 0},       {"-3e2", -300},     {"INF", INFINITY},
        {"+inf", INFINITY},   {"-inf", -INFINITY},
    };
    for (const Case& c : cases) EXPECT_EQ(f.rawValue(c.text), c.value) << c.text;
    for (const char* nan : {"NaN", "na", "nA"}) EXPECT_TRUE(std::isnan(f.rawValue(nan))) << nan;
}

TEST(SpinFloat, CommaSeparatorTakesPointAsThousands) {
    TdecimalSeparatorScope comma(1);
    TspinFloatRules f;
    f.numberFormat = TspinNumberFormat::standard();
    EXPECT_EQ(f.numberFormat.thousandSeparator, ".");
    EXPECT_EQ(f.rawValue("1.234,5"), 1234.5L);
    EXPECT_EQ(f.textOf(2.5L), "2,5");
}

TEST(SpinFloat, LimitsHoldOrCircle) {
    TdecimalSeparatorScope dot(0);
    TspinFloatRules f = dotField();
    EXPECT_EQ(f.value("5"), 5);  // equal limits: no limit
    EXPECT_FALSE(f.needsCorrection("5"));
    f.MinValue = 0.35L;
    f.MaxValue = 3;
    EXPECT_TRUE(f.needsCorrection("5"));
    EXPECT_EQ(f.textOf(f.rawValue("5")), "3");
    EXPECT_EQ(f.textOf(f.rawValue("-inf")), "0.35");
    EXPECT_EQ(f.textOf(f.rawValue("+inf")), "3");
    f.ValueCircle = true;
    EXPECT_EQ(f.textOf(f.rawValue("5")), "0.35");
    EXPECT_EQ(f.textOf(f.rawValue("0.1")), "3");
    // NaN words are kept as typed, never corrected.
    EXPECT_FALSE(f.needsCorrection("NaN"));
    EXPECT_FALSE(f.needsCorrection("na"));
    EXPECT_TRUE(std::isnan(f.value("na")));
}

TEST(SpinFloat, UnreadableTextReadsZeroAndIsCorrected) {
    TdecimalSeparatorScope dot(0);
    TspinFloatRules f = dotField();
    EXPECT_TRUE(f.needsCorrection("12a"));
    EXPECT_EQ(f.textOf(f.value("12a")), "0");
    EXPECT_TRUE(f.needsCorrection("$0"));  // 0, but not a number as written
    EXPECT_FALSE(f.needsCorrection("0"));
    EXPECT_TRUE(f.needsCorrection(""));
    EXPECT_FALSE(f.needsCorrection("1,234.5"));
}

TEST(SpinFloat, SpecialValueIsTheEmptyText) {
    TdecimalSeparatorScope dot(0);
    TspinFloatRules f;
    f.hasSpecial = true;
    f.specialValue = -1;
    f.MinValue = 0;
    f.MaxValue = 10;
    EXPECT_EQ(f.value(""), -1);  // stays, although outside the limits
    EXPECT_EQ(f.textOf(-1), "");
    EXPECT_FALSE(f.needsCorrection(""));
    f.specialValue = NAN;
    EXPECT_EQ(f.textOf(-std::nanl("")), "");
}

TEST(SpinFloat, SteppingAddsIncrementOrScalesExponents) {
    TdecimalSeparatorScope dot(0);
    TspinFloatRules f;
    EXPECT_FALSE(f.stepped("1", true));  // no increment: no stepping
    f.Increment = 0.5L;
    EXPECT_EQ(*f.stepped("1", true), "1.5");
    EXPECT_EQ(*f.stepped("1", false), "0.5");
    EXPECT_EQ(*f.stepped("1.5e3", true), "15000");
    EXPECT_EQ(*f.stepped("1.5e3", false), "150");
    f.MinValue = 0;
    f.MaxValue = 2;
    f.ValueCircle = true;
    EXPECT_EQ(*f.stepped("2", true), "0");
}

TEST(SpinFloat, FormatsEveryKindWithoutFailing) {
    TdecimalSeparatorScope dot(0);
    TspinFloatRules f = dotField();
    f.Digits = 2;
    f.FloatFormat = TfloatFormat::ffFixed;
    EXPECT_EQ(f.format(1234.5L), "1234.50");
    f.FloatFormat = TfloatFormat::ffNumber;
    EXPECT_EQ(f.format(-1234567.5L), "-1,234,567.50");
    f.FloatFormat = TfloatFormat::ffCurrency;
    EXPECT_EQ(f.format(-1234.5L), "-$1,234.50");
    EXPECT_EQ(f.rawValue(f.format(-1234.5L)), -1234.5L);
    f.FloatFormat = TfloatFormat::ffExponent;
    f.Precision = 4;
    EXPECT_EQ(f.format(1234.6L), "1.235e+03");
    for (TfloatFormat k : {TfloatFormat::ffGeneral, TfloatFormat::ffExponent, TfloatFormat::ffFixed,
                           TfloatFormat::ffNumber, TfloatFormat::ffCurrency}) {
        f.FloatFormat = k;
        for (long double x : {(long double)NAN, (long double)INFINITY, -(long double)INFINITY}) {
            EXPECT_FALSE(f.format(x).empty());
            EXPECT_EQ(f.rawValue(f.format(x)) == x || std::isnan(x), true);
        }
    }
}

TEST(SpinFloat, TypedCharactersAndPastedPoints) {
    TdecimalSeparatorScope comma(1);
    for (char16_t c : {u'1', u'-', u'+', u'e', u'E', u',', u'\b'}) EXPECT_TRUE(TspinFloatRules::charAccepted(c));
    for (char16_t c : {u'.', u'a', u'\r', u' ', u'€'}) EXPECT_FALSE(TspinFloatRules::charAccepted(c));
    EXPECT_EQ(TspinFloatRules::afterPaste("-1.5e-3").value_or("?"), "-1,5e-3");
    for (const char* kept : {"15", "1.2.3", ".5", "1e.5", "1-.5", "1.5ee2"})
        EXPECT_FALSE(TspinFloatRules::afterPaste(kept)) << kept;
    EXPECT_EQ(TspinFloatRules::loadedText("1.5"), "1,5");
    EXPECT_EQ(TspinFloatRules::loadedText("1,5"), "1,5");
}

TEST(SpinFloat, NamedValues) {
    TdecimalSeparatorScope dot(0);
    const char* captions[] = {"0.7854 (pi/4)", "1.5708 (pi/2)", "3.1416 (pi)", "4.7124 (3 pi/2)", "6.2832 (2 pi)"};
    long double v = 0;
    std::string caption;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(standardNamedValue(i, v, caption));
        EXPECT_EQ(caption, captions[i]);
    }
    EXPECT_EQ(v, 6.2832L);
    EXPECT_FALSE(standardNamedValue(5, v, caption));
}

TEST(SpinInt, ReadsClampsAndSteps) {
    TspinIntRules f;
    f.MinValue = 1;
    f.MaxValue = 10;
    struct Case {
        const char* text;
        int32_t value;
        bool corrected;
    } cases[] = {
        {"5", 5, false},   {"+5", 5, false}, {"12", 10, true}, {"-3", 1, true},
        {"12a", 1, true},  {"", 1, true},    {"99999999999", 1, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.value(c.text), c.value) << c.text;
        EXPECT_EQ(f.needsCorrection(c.text), c.corrected) << c.text;
    }
    EXPECT_EQ(f.stepped("10", true), "10");
    f.ValueCircle = true;
    EXPECT_EQ(f.stepped("10", true), "1");
    EXPECT_EQ(f.stepped("1", false), "10");
    for (char16_t c : {u'a', u'.', u'\r'}) EXPECT_FALSE(TspinIntRules::charAccepted(c));
}

TEST(SpinInt, EmptyValueStepsToTheLimits) {
    TspinIntRules f;
    f.MinValue = 0;
    f.MaxValue = 100;
    f.emptyAllowed = true;
    f.emptyValue = -1;
    EXPECT_EQ(f.value(""), -1);
    EXPECT_EQ(f.textOf(-1), "");
    EXPECT_FALSE(f.needsCorrection(""));
    EXPECT_EQ(f.stepped("", true), "0");
    EXPECT_EQ(f.stepped("", false), "100");
    // No limits: the step saturates instead of wrapping round the integer range.
    TspinIntRules open;
    open.Increment = 10;
    EXPECT_EQ(open.stepped("2147483647", true), "2147483647");
}
