// Script quantities, their number protocol and the trevix maths: each line of a script and what
// Python makes of it.
#include "scriptingTestSupport.h"

#include "trevix/scripting/types/vxPiQ.h"

namespace trevix::testing {
namespace {

class Quantities : public TpyHome {
protected:
    void SetUp() override {
        TpyHome::SetUp();
        TpiEngine& e = startEngine();
        registerQuantityModule(e);
        TpiModule::importModuleInto(*e.mainModule(), *e.trevixModule(), 5, "");
    }

    // The repr of an expression, or the error's class and text.
    std::string eval(const std::string& expression) {
        run("try:\n    r = repr(" + expression + ")\nexcept Exception as x:\n    r = type(x).__name__ + ': ' + str(x)");
        return mainVar("r");
    }
};

struct Tcase {
    const char* expression;
    const char* result;
};

TEST_F(Quantities, ConstructorsAndValueMethods) {
    const Tcase cases[] = {
        {"unit('m')", "1.0000 m"},
        {"kelvinC(0)", "273.1500 K"},
        {"celsiusK(0)", "\u2212273.1500 \u00B0C"},
        {"newQ(3)", "3.0000"},
        {"newQ('2.5 m')", "2.5 m"},
        {"newQ(1, 2)", "TypeError: Required: 1 arguments"},
        {"newQ([])", "TypeError: wrong args"},
        {"unit('m#')", "TypeError: invalid character: #"},
        {"newQ('3 km').sUnitMode", "'m'"},
        {"newQ('2 m').unitVisible", "True"},
        {"unit('m').dNum.__class__.__name__", "'TQ'"},
    };
    for (const Tcase& c : cases) EXPECT_EQ(eval(c.expression), c.result) << c.expression;
}

TEST_F(Quantities, SetAndLoadByDifferInTheUnitTheyKeep) {
    run("a = unit('m')\na.set(5, 'km')\nb = unit('m')\nb.loadBy(5, 'km')\nc = unit('m')\nc.set(5, 'dUnit')");
    EXPECT_EQ(mainVar("a"), "5.0000 km");
    EXPECT_EQ(mainVar("b"), "5000.0000 m");
    EXPECT_EQ(mainVar("c"), "5.0000 m");
    run("c.unitVisible = False");
    EXPECT_EQ(mainVar("c"), "5.0000 m");  // repr shows the unit even when it is hidden
    EXPECT_EQ(eval("c.text"), "'5.0000'");
    EXPECT_EQ(eval("float(a.sNum)"), "5000.0");
    EXPECT_EQ(eval("float(a.getNumBy('m'))"), "5000.0");
    EXPECT_EQ(eval("a.set(1, x=2)"), "NotImplemented");
    EXPECT_EQ(eval("a.getNumBy('s')"), "TypeError: Required: Same Q-type");
    run("try:\n    a.text = 5\nexcept AttributeError as x:\n    r = str(x)");
    EXPECT_EQ(mainVar("r"), "text receives only string values");
}

// Display settings, money and texts of a quantity: set, read back, and refused where they do not fit.
TEST_F(Quantities, DisplaySettingsMoneyAndTexts) {
    run("length = newQ('2 m')\neuros = newQ('100 EUR')\nprice = newQ('1.1 USD')\nwords = newQ(1)\nwords.text = 'abc'\n"
        "length.setDNumFE(2)\nfixed = repr(length)\nlength.dNumEMode = 'E+xx'\n"
        "words.add_text('def')\nwords.add_line('ghi')\nwords.add_lines('jk\\nlm')");
    const Tcase cases[] = {
        {"fixed", "'2.00 m'"},
        {"length.dNumEMode", "'E+xx'"},
        {"length.setDNumFE()", "TypeError: Required: Fraction Length"},
        {"length.setDNumFE(1, 'E+xx', 3)", "TypeError: wrong args"},
        {"length.setDNumFE(1, 'sideways')", "TypeError: Required: E Mode"},
        {"length.setDNumFE(-1)", "TypeError: Required: Valid Fraction-Length"},
        {"words.dNumEMode", "TypeError: Source Q should contain a number"},
        {"setattr(length, 'dNumEMode', 7)", "TypeError: Required: E Mode"},
        {"length.moneySym", "TypeError: Source Q should contain money"},
        {"setattr(length, 'moneySym', True)", "TypeError: Target Q should contain money"},
        {"euros.moneySym", "False"},
        {"(setattr(euros, 'moneySym', True), euros.moneySym)[1]", "True"},
        {"length.unitPos", "TypeError: Source Q should contain money"},
        {"euros.unitPos", "'right'"},
        {"(setattr(euros, 'unitPos', 'left'), euros.unitPos)[1]", "'left'"},
        {"setattr(euros, 'unitPos', 'middle')", "TypeError: Required: left or right"},
        {"newQ('100 EUR').getForexPrice('EUR', price)", "110.0 USD"},
        {"euros.getForexPrice('USD', price)", "TypeError: Required: Same base-currency"},
        {"euros.getForexPrice('EURO', price)", "TypeError: Required: Same base-currency"},
        {"euros.getForexPrice('EUR')", "TypeError: Required: 2 arguments"},
        {"euros.getForexPrice('EUR', length)", "TypeError: Required: unit price"},
        {"euros.getForexPrice('EUR', newQ('2 EUR'))", "TypeError: Required: Different price-currency"},
        {"length.getForexPrice('EUR', price)", "TypeError: Required: Same base-currency"},
        // add_text continues the last line; the plain text joins lines with a blank.
        {"words.text", "'abcdef ghi jk lm'"},
        {"words.add_text()", "TypeError: wrong args"},
        {"words.add_line(3)", "TypeError: wrong args"},
        {"words.add_line(text='x')", "NotImplemented"},
        {"words.add_text(getattr)", "TypeError: wrong args"},
        {"words.setTextColor(255, 0, 0)", "None"},
        {"words.setTextColor(color=(0, 0, 255))", "None"},
        {"words.setTextColor()", "TypeError: wrong args"},
        {"words.setTextColor(1, 2)", "TypeError: wrong args"},
        {"words.setTextColor(300, 0, 0)", "TypeError: wrong args"},
    };
    for (const Tcase& c : cases) EXPECT_EQ(eval(c.expression), c.result) << c.expression;
}

TEST_F(Quantities, ArithmeticChecksUnits) {
    run("m = unit('m')\nlength = 2 * m\n"
        "def unitAndValue(q):\n    return (q.dUnitMode, round(float(q.getNumBy(q.dUnitMode)), 9))");
    const Tcase cases[] = {
        {"length + 0", "2.0000 m"},
        {"0 + length", "2.0000 m"},
        {"length + 1", "TypeError: Required: Compatible Q-type"},
        {"length == 1", "False"},
        {"length != 1", "True"},
        {"length < 1", "TypeError: Required: Compatible Q-type"},
        {"unitAndValue(newQ('1 m') + newQ('50 cm'))", "('m', 1.5)"},
        {"unitAndValue(newQ('50 cm') + newQ('0.2 m'))", "('cm', 70.0)"},
        {"newQ('250 cm') // 100", "2 cm"},
        {"float(newQ(7) % -2)", "-1.0"},
        {"length / 0", "ZeroDivisionError: float division"},
        {"length % 0", "ZeroDivisionError: float division"},
        {"length ** 2", "4.0000 m2"},
        {"2 ** length", "TypeError: Required: Dimensionless Exponent"},
        {"int(length)", "TypeError: Required: dimensionless number"},
        {"length * length / length", "2.0000 m"},
        {"-length", "\u22122.0000 m"},
        {"EUR * USD", "TypeError: Trevix-version limit: same currency required"},
        {"EUR / USD", "TypeError: Trevix-version limit: same currency required"},
        {"divmod(newQ(7), 2)", "(3.0000, 1.0000)"},
        {"length.__pow__(2, 2)", "TypeError: disallowed with float"},
    };
    for (const Tcase& c : cases) EXPECT_EQ(eval(c.expression), c.result) << c.expression;
}

// "print(Q) more digits": 18 fraction digits in scripts while on, the format's own while off;
// the quantity's format is never changed and a text quantity never differs.
TEST_F(Quantities, PrintDigitsSwitch) {
    run("two = newQ('1.5 m')\ntwo.dNumFracLen = 2\nwords = newQ(1)\nwords.text = 'abc'");
    struct Tswitched {
        const char* expression;
        const char* off;
        const char* on;
    };
    const Tswitched cases[] = {
        {"two", "1.50 m", "1.500000000000000000 m"},
        {"words", "abc", "abc"},
    };
    for (bool on : {false, true}) {
        prtQDigits = on;
        for (const Tswitched& c : cases) EXPECT_EQ(eval(c.expression), on ? c.on : c.off) << c.expression << on;
    }
    prtQDigits = false;
    EXPECT_EQ(eval("two.dNumFracLen"), "2");
}

TEST_F(Quantities, InPlaceOperatorsChangeTheLeftOperand) {
    run("a = newQ('2 m')\nb = a\na += newQ('50 cm')\na *= 2");
    EXPECT_EQ(mainVar("b"), "5 m");
    run("n = 3\nn += newQ(2)");
    EXPECT_EQ(mainVar("n"), "5.0000");
}

// The in-place products, quotients and remainders: their units, a zero divisor, a quantity divided
// by itself, and an operand that is no number.
TEST_F(Quantities, InPlaceProductsQuotientsAndRemainders) {
    const Tcase cases[] = {
        {"a *= 3", "21 m"},
        {"a *= newQ('2 m')", "14 m2"},
        {"a /= 2", "4 m"},
        {"a /= newQ('2 s')", "4 m/s"},
        {"a /= a", "1"},
        {"a /= 0", "ZeroDivisionError: float division"},
        {"a //= 2", "3 m"},
        {"a //= newQ('2 m')", "3"},
        {"a //= 0", "ZeroDivisionError: float division"},
        {"a %= 2", "1 m"},
        {"a %= newQ('2 m')", "1 m"},
        {"a %= newQ('30 cm')", "1e\u22121 m"},
        {"a %= 0", "ZeroDivisionError: float division"},
        {"a *= 'x'", "TypeError: Required: Number"},
        {"a /= 'x'", "TypeError: Required: Number"},
    };
    for (const Tcase& c : cases) {
        run(std::string("a = newQ('7 m')\ntry:\n    ") + c.expression +
            "\n    r = repr(a)\nexcept Exception as x:\n    r = type(x).__name__ + ': ' + str(x)");
        EXPECT_EQ(mainVar("r"), c.result) << c.expression;
    }
}

TEST_F(Quantities, ModuleFunctions) {
    const Tcase cases[] = {
        {"list(iRange(5))", "[0, 1, 2, 3, 4, 5]"},
        {"list(iRange(5, 1, -1))", "[5, 4, 3, 2, 1]"},
        {"list(ieRange(5))", "[0, 1, 2, 3, 4]"},
        {"list(iRange('abc'))", "[0, 1, 2]"},
        {"round(2.5)", "3"},
        {"round(2.567, 2)", "2.57"},
        {"round(7, -1)", "10"},
        {"frac(3)", "TypeError: Required: Number"},
        {"frac(3.25)", "0.25"},
        {"pow(0.0, -1)", "ZeroDivisionError: 0.0 cannot be raised to a negative power"},
        {"float(pow(natE, 1)) == 2.718281828459045", "True"},
        {"sqrt(newQ('4 m2'))", "2 m"},
        {"isZero(0, unit('m'))", "True"},
        {"isZero(1, unit('m'))", "TypeError: Required: Compatible Q-type"},
        {"sign(-3)", "-1"},
        {"isNan(nan)", "True"},
        {"log(1, 5)", "ArithmeticError: Required: log( positive base, x)"},
        {"ln(0)", "ZeroDivisionError: Required: log( base, 0 < x)"},
        {"nthRoot(-8, 2)", "ArithmeticError: Unsolvable: nthRoot( negative x, even n)"},
        {"float(nthRoot(-8, 3))", "-2.0"},
        {"fEqual(1, 1.0000001, 1e-6)", "True"},
        {"inRange(newQ('5 m'), 1, newQ('7 m'))", "True"},
        {"(hiQ(pi), hiQ(3))", "(True, False)"},
        {"sin(1, 2)", "TypeError: Required: 1 arguments"},
    };
    for (const Tcase& c : cases) EXPECT_EQ(eval(c.expression), c.result) << c.expression;
}

}  // namespace
}  // namespace trevix::testing
