// The script output log and the value conversions.
#include <cfloat>
#include <cmath>

#include "scriptingTestSupport.h"
#include "trevix/core/vxTvx.h"

namespace trevix::testing {
namespace {

using OutputLog = TpyHome;

TEST_F(OutputLog, EveryLineBreakBecomesCrLf) {
    TpiEngine& e = startEngine();
    const char* writes[] = {"a\\nb", "a\\r\\nb", "a\\rb"};
    for (const char* w : writes) {
        e.resetLog();
        run(std::string("import sys\nsys.stdout.write('") + w + "')");
        EXPECT_EQ(fileBytes(log(0)), bom + utf16le("a\r\nb")) << w;
    }
    // print: the text and its line end are two writes.
    e.resetLog();
    run("print('x')\nprint('y', end='')");
    EXPECT_EQ(fileBytes(log(0)), bom + utf16le("x\r\ny"));
    EXPECT_THROW(run("import sys\nsys.stdout.write(3)"), EPiTypeError);
}

TEST_F(OutputLog, AScriptsOwnThreadPrintsToo) {
    startEngine();
    engine->resetLog();
    run("import threading, sys\ndef f():\n    print('from a thread')\n    sys.stdout.flush()\n"
        "t = threading.Thread(target=f)\nt.start()\nt.join()");
    EXPECT_EQ(fileBytes(log(0)), bom + utf16le("from a thread\r\n"));
}

TEST_F(OutputLog, The10001stWriteStartsTheOtherFileAndShowingMergesOlderFirst) {
    TpiEngine& e = startEngine();
    e.resetLog();
    TpiStdOut& out = *e.stdOut;
    for (int i = 0; i < TpiStdOut::defaultSwitchLimit; ++i) out.write(u"a");
    EXPECT_EQ(out.currentIndex(), 0);
    EXPECT_FALSE(fs::exists(log(1)));
    out.write(u"b");
    EXPECT_EQ(out.currentIndex(), 1);
    EXPECT_EQ(fileBytes(log(1)), bom + utf16le("b"));
    EXPECT_EQ(fileBytes(log(0)), bom + utf16le(std::string(TpiStdOut::defaultSwitchLimit, 'a')));
    out.write(u"c");

    TtextViewParams settings;
    e.showLog(settings);
    EXPECT_EQ(fileBytes(log(0)), bom + utf16le(std::string(TpiStdOut::defaultSwitchLimit, 'a') + "bc"));
    EXPECT_EQ(fileBytes(log(1)), "");
    // Output goes on into a file of its own, the shown one keeps what it showed.
    out.write(u"d");
    EXPECT_EQ(fileBytes(log(1)), bom + utf16le("d"));
    EXPECT_EQ(fileBytes(log(0)).size(), 2 + 2 * (TpiStdOut::defaultSwitchLimit + 2u));
}

TEST_F(OutputLog, AStopDuringALongPrintEndsItAtTheNextThousand) {
    TpiEngine& e = startEngine();
    e.resetLog();
    e.setInCall(true);
    e.interruptStateRef().store(2);
    EXPECT_EQ(e.stdOut->write(std::u16string(5000, u'z')), 1000);
    e.setInCall(false);
    EXPECT_EQ(fileBytes(log(0)), bom + utf16le(std::string(1000, 'z') + "... Print() canceled."));
    // Suppressed output is dropped but counted as written.
    e.setLogSuppressed(true);
    EXPECT_EQ(e.stdOut->write(u"hidden"), 6);
    e.setLogSuppressed(false);
    EXPECT_EQ(fileBytes(log(0)).find(utf16le("hidden")), std::string::npos);
}

TEST_F(OutputLog, AFinalisingStopStartsTheOtherFileForTheInterpretersLastWords) {
    TpiEngine& e = startEngine();
    run("print('kept')");
    pyStop(e, 1);
    EXPECT_EQ(fileBytes(log(0)), bom + utf16le("kept\r\n"));
    // A new start begins the log afresh.
    ASSERT_EQ(pyEngineInit(e), 0);
    run("print('new')");
    EXPECT_EQ(fileBytes(log(0)), bom + utf16le("new\r\n"));
}

// What a run printed is shown once: the next run, in the same session or after a new start,
// begins with an empty log and a run that prints nothing has nothing to show.
TEST_F(OutputLog, AShownLogIsNotShownAgainByTheNextRun) {
    TpiEngine& e = startEngine();
    for (const bool newStart : {false, true}) {
        e.resetLog();
        run("print('failed before')");
        ASSERT_FALSE(e.takeLogFile().empty()) << newStart;
        if (newStart) {
            pyStop(e, 0);
            ASSERT_EQ(pyEngineInit(e), 0);
        }
        e.resetLog();
        run("x = 1");
        EXPECT_EQ(e.takeLogFile(), "") << newStart;
        e.resetLog();
        run("print('own')");
        const std::string path = e.takeLogFile();
        ASSERT_FALSE(path.empty()) << newStart;
        EXPECT_EQ(fileBytes(path), bom + utf16le("own\r\n")) << newStart;
    }
}

TEST_F(OutputLog, WatermarksNeedAText) {
    TpiEngine& e = startEngine();
    e.trevixModule()->findOrAddType(hostClassOf<TpiWm>());
    run("import trevix\nw = trevix.iwm('label')");
    for (const char* bad : {"trevix.wm()", "trevix.wm('')", "trevix.ewm(3)"}) {
        try {
            run(bad);
            ADD_FAILURE() << bad;
        } catch (const EPiTypeError& x) {
            EXPECT_STREQ(x.what(), "<class 'TypeError'>: wrong args") << bad;
        }
    }
    py::PyObject* w = e.mainModule()->getVar("w");
    TpiWm* wm = nullptr;
    ASSERT_TRUE(wmOf(w, wm));
    EXPECT_EQ(wm->kind, 1);
    EXPECT_FALSE(wmOf(e.api.none(), wm));
    e.decRef(w);
    EXPECT_EQ(e.trevixModule()->findType(hostClassOf<TpiWm>())->liveInstances, 1);
}

using Conversions = TpyHome;

TEST_F(Conversions, NumbersOutOfTheDoubleRangeSaturateOrFail) {
    TpiEngine& e = startEngine();
    double x = 0;
    py::PyObject* lenient = e.floatFromExtended(1e400L, false);
    ASSERT_TRUE(e.floatAsDouble(lenient, x));
    EXPECT_EQ(x, HUGE_VAL);
    e.decRef(lenient);
    py::PyObject* negative = e.floatFromExtended(-1e400L, false);
    ASSERT_TRUE(e.floatAsDouble(negative, x));
    EXPECT_EQ(x, -HUGE_VAL);
    e.decRef(negative);
    EXPECT_EQ(e.floatFromExtended(1e400L, true), nullptr);
    ASSERT_TRUE(e.isArithmeticErrorPending());
    e.api.PyErr_Clear();
    for (bool strict : {false, true}) {
        py::PyObject* nan = e.floatFromExtended(NAN, strict);
        ASSERT_TRUE(e.floatAsDouble(nan, x));
        EXPECT_TRUE(std::isnan(x));
        e.decRef(nan);
    }
    py::PyObject* truncated = e.intFromExtended(2.5L, true);
    int32_t n = 0;
    ASSERT_TRUE(e.asInt32(truncated, n));
    EXPECT_EQ(n, 2);
    e.decRef(truncated);
    EXPECT_EQ(e.intFromExtended(INFINITY, false), nullptr);
    EXPECT_EQ(e.api.PyErr_Occurred(), nullptr);

    // Read back, noise is removed unless a client holds the engine for raw values.
    run("s = 0.1 + 0.2");
    py::PyObject* s = e.mainModule()->getVar("s");
    long double v = 0;
    ASSERT_TRUE(e.numberAsExtended(s, v));
    EXPECT_EQ(v, 0.3L);
    e.holder = true;
    ASSERT_TRUE(e.numberAsExtended(s, v));
    EXPECT_EQ(v, (long double)(0.1 + 0.2));
    e.holder = false;
    e.decRef(s);
}

TEST_F(Conversions, ColoursAreThreeBytesOrAName) {
    TpiEngine& e = startEngine();
    run("red = (255, 0, 0)\nover = (256, 0, 0)\nshort = (1, 2)\nfloaty = (1.0, 2, 3)\nunknown = 'no such colour'");
    uint32_t color = 0;
    py::PyObject* red = e.mainModule()->getVar("red");
    ASSERT_TRUE(e.colorFromPython(red, color));
    EXPECT_EQ(color, 0xFFFF0000u);
    e.decRef(red);
    for (const char* name : {"over", "short", "floaty", "unknown"}) {
        py::PyObject* value = e.mainModule()->getVar(name);
        EXPECT_FALSE(e.colorFromPython(value, color)) << name;
        e.decRef(value);
    }
    EXPECT_EQ(e.api.PyErr_Occurred(), nullptr);
}

TEST_F(Conversions, TextsCrossAsUtf16) {
    TpiEngine& e = startEngine();
    const std::u16string text = u"a\u00E9\u212F\U0001D49C";  // a supplementary character too
    py::PyObject* s = e.wideToPython(text);
    e.mainModule()->setVarSteal("s", s);
    run("n = len(s)");
    EXPECT_EQ(mainVar("n"), "4");
    py::PyObject* back = e.mainModule()->getVar("s");
    std::u16string out;
    ASSERT_TRUE(e.unicodeToWide(back, out));
    EXPECT_EQ(out, text);
    e.decRef(back);
    std::string utf8;
    run("lone = '\\ud800'");
    py::PyObject* lone = e.mainModule()->getVar("lone");
    EXPECT_FALSE(e.unicodeToUtf8(lone, utf8));
    EXPECT_EQ(e.api.PyErr_Occurred(), nullptr);
    e.decRef(lone);
    py::PyObject* bad = e.textToPython(std::string("x\xFFy"));
    ASSERT_TRUE(e.unicodeToWide(bad, out));
    EXPECT_EQ(out, u"x\uFFFDy");
    e.decRef(bad);
}

}  // namespace
}  // namespace trevix::testing
