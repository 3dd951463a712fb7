#include <gtest/gtest.h>

#include <cmath>

#include "trevix/quantities/vxQNumScan.h"

using namespace trevix;

TEST(NumScan, NotationsAreRecognised) {
    struct Case {
        std::u16string text;
        long double value;
        int last;
        int decimals, eMode, eModeAlt, grouping;
    };
    const Case cases[] = {
        {u"1\u2009234,5", 1234.5L, 6, 1, 0, 0, 2},
        {u"12.5", 12.5L, 3, 1, 0, 0, 0},
        {u"1234.5", 1234.5L, 5, 1, 0, 0, 1},
        {u"123.5", 123.5L, 4, 1, 0, 0, 2},
        {u"5 1/s", 5, 0, 0, 0, 0, 1},
        {u"2.5 1/s", 2.5L, 2, 1, 0, 0, 0},
        {u"12 m", 12, 2, 0, 0, 0, 1},
        {u"1e5", 1e5L, 2, 0, 2, 2, 1},
        {u"1e-05", 1e-5L, 4, 0, 4, 4, 1},
        {u"1e+5", 1e5L, 3, 0, 3, 2, 1},
        {u"1e+05", 1e5L, 4, 0, 4, 4, 1},
        {u"5 eggs", 5, 1, 0, 0, 0, 1},
        {u"\u22123.25", -3.25L, 4, 2, 0, 0, 0},
        {u"\u20137", -7, 1, 0, 0, 0, 1},
        {u"1 234 567.891 2", 1234567.8912L, 14, 4, 0, 0, 2},
        {u"7.", 7, 1, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        TnumScan s;
        ASSERT_TRUE(scanNumber(c.text, 0, s));
        EXPECT_EQ(s.value, c.value);
        EXPECT_EQ(s.last, c.last);
        EXPECT_EQ(s.decimals, c.decimals);
        EXPECT_EQ(s.eMode, c.eMode);
        EXPECT_EQ(s.eModeAlt, c.eModeAlt);
        EXPECT_EQ(s.grouping, c.grouping);
    }
}

TEST(NumScan, FailuresAndSpecialTokens) {
    TnumScan s;
    for (const char16_t* bad : {u"1 23 4", u"1e+x", u"-", u"x", u"", u"1234.567 8"})
        EXPECT_FALSE(scanNumber(bad, 0, s));
    for (const char16_t* neg : {u"\u2212inf", u"\u2013inf", u"-inf"}) {
        ASSERT_TRUE(scanNumber(neg, 0, s));
        EXPECT_TRUE(std::isinf(s.value) && s.value < 0);
        EXPECT_EQ(s.last, 3);
        EXPECT_TRUE(s.isSigned);
    }
    EXPECT_FALSE(scanNumber(u"Inf", 0, s));
    ASSERT_TRUE(scanNumber(u"x nan", 2, s));
    EXPECT_TRUE(std::isnan(s.value));
    EXPECT_EQ(s.first, 2);
    EXPECT_EQ(s.last, 4);
}

TEST(NumScan, ClassesAndTidying) {
    EXPECT_TRUE(numberStartsText(u"-5"));
    EXPECT_TRUE(numberStartsText(u"inf"));
    EXPECT_FALSE(numberStartsText(u"e5"));
    EXPECT_TRUE(numberEndsText(u"12"));
    EXPECT_TRUE(numberEndsText(u"-inf"));
    EXPECT_FALSE(numberEndsText(u"in"));
    int sign;
    EXPECT_TRUE(signOfChar(u'\u2212', sign));
    EXPECT_EQ(sign, -1);
    EXPECT_FALSE(signOfChar(u'x', sign));
    EXPECT_EQ(sign, 1);
    EXPECT_TRUE(isNarrowBlankChar(u'\u2005'));
    EXPECT_FALSE(isNarrowBlankChar(u'\u2009'));
    EXPECT_TRUE(isBlankChar(u'\u2009'));
    EXPECT_TRUE(isGroupSpace(u'\u2009'));
    EXPECT_FALSE(isGroupSpace(u'\u2007'));
    TvnuText t{u"-1.5E-3e2", -1};
    tidyNumberText(t);
    EXPECT_EQ(t.text, u"\u22121.5e\u22123e2");
    EXPECT_EQ(t.expPos, 5);
}
