// Scripts: the program's notation as Python, runs in "__main__", and the errors they raise.
#include <csignal>
#include <thread>
#include <typeindex>

#include "scriptingTestSupport.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/scripting/python/vxPyScript.h"

namespace trevix::testing {
namespace {

struct TlineCase {
    std::u16string text;
    std::string python;
    bool powerSign;
    int32_t commentPos;
};

TEST(PyScript, LinesBecomePythonOutsideStringsAndComments) {
    const TlineCase cases[] = {
        {u"x = 2^3", "x = 2**3", true, 7},
        {u"s = '2^3' # a^b", "s = '2^3' # a^b", false, 9},
        {u"t = \"\"\"it's ^\"\"\" ^ 2", "t = \"\"\"it's ^\"\"\" ** 2", true, 20},
        {u"s = 'it\\'s ^' ^ 2", "s = 'it\\'s ^' ** 2", true, 17},
        {u"e = \u212F * 2 # \u212F", "e = natE * 2 # \u212F", false, 9},
        {u"u = '\u212F'", "u = '\u212F'", false, 7},
        {u"a = b \u22BB c \u02C6 2", "a = b ^ c ** 2", false, 13},
        {u"# only a comment ^", "# only a comment ^", false, -1},
    };
    for (const TlineCase& c : cases) {
        TpyScript script;
        int32_t commentPos = -99;
        script.addLineEx(c.text, false, commentPos);
        ASSERT_EQ(script.lines.size(), 1u);
        EXPECT_EQ(script.lines[0], c.python) << wideToUtf8(c.text);
        EXPECT_EQ(script.powerSignSeen, c.powerSign) << wideToUtf8(c.text);
        EXPECT_EQ(commentPos, c.commentPos) << wideToUtf8(c.text);
    }
}

TEST(PyScript, IndentationContinuationSubScriptsAndDisallowedStructures) {
    TpyScript root;
    root.root = &root;
    root.indentLevel = 2;
    int32_t commentPos = 0;
    root.addLineEx(u"x = 2^3", true, commentPos);
    EXPECT_EQ(root.lines.back(), "    x = 2**3 \\");
    EXPECT_EQ(root.lastIndent, 2);
    root.addDisallowed("Table 1");
    EXPECT_EQ(root.text(), "    x = 2**3 \\\nDisallowed Structure: Table 1");

    TpyScript* sub = root.addSubScript("doc 7");
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(root.hasSubScript("doc 7"));
    EXPECT_FALSE(root.hasSubScript("doc"));
    EXPECT_EQ(sub->addSubScript("deeper"), nullptr);
    EXPECT_TRUE(sub->subScripts().empty());
    TpyScript plain;
    EXPECT_EQ(plain.addSubScript("x"), nullptr);
}

using Runs = TpyHome;

py::PyObject* fpuWordCode(void* object, py::PyObject*, py::PyObject*) {
    return static_cast<TpiEngine*>(object)->api.PyLong_FromLong(currentFpuMode());
}

TEST_F(Runs, TheConvertedScriptRunsInTheFixedModeAndLeavesTheCallersModeBehind) {
    TpiEngine& e = startEngine();
    e.trevixModule()->addBoundMethod("fpuWord", {&e, fpuWordCode}, "fpuWord()");
    TpiModule::importModuleInto(*e.mainModule(), *e.trevixModule(), 5, "");
    TpyScript script;
    script.addLine(u"natE = 2.718281828459045");
    script.addLine(u"x = 2^3");
    script.addLine(u"s = '2^3' # a^b");
    script.addLine(u"e = \u212F");
    script.addLine(u"t = '\u212F'");
    script.addLine(u"word = fpuWord()");
    const uint16_t before = swapFpuMode(fpuTrappingMode);
    e.runScript(script.lines);
    EXPECT_EQ(currentFpuMode(), fpuTrappingMode);
    restoreFpuMode(before);
    EXPECT_EQ(mainVar("x"), "8");
    EXPECT_EQ(mainVar("s"), "2^3");
    EXPECT_EQ(mainVar("e"), "2.718281828459045");
    EXPECT_EQ(mainVar("t"), "\u212F");
    EXPECT_EQ(mainVar("word"), std::to_string(pyFpuMode));
}

struct TerrorCase {
    const char* source;
    std::type_index raised;
    const char* message;  // nullptr: not checked
};

TEST_F(Runs, PythonExceptionsArriveAsTheirOwnClasses) {
    startEngine();
    const TerrorCase cases[] = {
        {"raise ValueError('x')", typeid(EPiValueError), "<class 'ValueError'>: x"},
        {"{}['k']", typeid(EPiKeyError), "<class 'KeyError'>: 'k'"},
        {"if True:\nx = 1", typeid(EPiIndentationError), nullptr},
        {"1 / 0", typeid(EPiZeroDivisionError), "<class 'ZeroDivisionError'>: division by zero"},
        {"import no_such_module_here", typeid(EPiImportError), nullptr},
        // A script's exit ends the script, not the program.
        {"raise SystemExit", typeid(EPiSystemExit), "<class 'SystemExit'>"},
        {"import sys\nsys.exit(3)", typeid(EPiSystemExit), "<class 'SystemExit'>: 3"},
        {"raise RecursionError('deep')", typeid(EPiRecursionErrorInst), nullptr},
        {"raise UnicodeDecodeError('utf-8', b'', 0, 1, 'bad')", typeid(EPiUnicodeDecodeError), nullptr},
        {"class Mine(Exception): pass\nraise Mine('own')", typeid(EPiException), nullptr},
    };
    for (const TerrorCase& c : cases) {
        try {
            run(c.source);
            ADD_FAILURE() << c.source << ": no exception";
        } catch (const EPiError& x) {
            EXPECT_EQ(std::type_index(typeid(x)), c.raised) << c.source << ": " << x.what();
            if (c.message) {
                EXPECT_STREQ(x.what(), c.message);
                EXPECT_EQ(wideToUtf8(x.fullText), c.message);
            }
        }
    }
    try {
        run("raise ValueError('x')");
    } catch (const EPiValueError& x) {
        EXPECT_EQ(x.typeText, u"<class 'ValueError'>");
        EXPECT_EQ(x.valueText, u"x");
    }
    EXPECT_NE(fileBytes(log(0)).find(utf16le("SystemExit: 3\r\n")), std::string::npos);
}

TEST_F(Runs, ASyntaxErrorNamesItsLineAndSourceAndTheNextRunStartsClean) {
    TpiEngine& e = startEngine();
    try {
        run("a = 1\nif True:\n    c = 1 +* 2\n");
        FAIL() << "no exception";
    } catch (const EPiSyntaxError& x) {
        EXPECT_EQ(std::type_index(typeid(x)), std::type_index(typeid(EPiSyntaxError)));
        EXPECT_EQ(x.lineNumber, 3);
        EXPECT_EQ(x.sourceLine, "c = 1 +* 2");
        EXPECT_GT(x.offset, 0);
        EXPECT_EQ(x.fileName, "<string>");
        EXPECT_EQ(std::string(x.what()), "<class 'SyntaxError'>: " + wideToUtf8(x.valueText) + " (line 3, offset " +
                                             std::to_string(x.offset) + "): c = 1 +* 2");
    }
    const std::string log = fileBytes(this->log(0));
    EXPECT_EQ(log.substr(0, 2), bom);
    EXPECT_NE(log.find(utf16le("SyntaxError")), std::string::npos);
    EXPECT_NE(log.find(utf16le("c = 1 +* 2\r\n")), std::string::npos);
    run("ok = 1");
    EXPECT_EQ(mainVar("ok"), "1");
    EXPECT_EQ(e.api.PyErr_Occurred(), nullptr);
}

TEST_F(Runs, TheTracebackKeepsTheInnermostEntriesUpToTheLimit) {
    TpiEngine& e = startEngine();
    const char* source =
        "import sys\nsys.tracebacklimit = 2\ndef f(n):\n    if n == 0:\n        raise ValueError('deep')\n"
        "    f(n - 1)\nf(3)";
    EXPECT_THROW(run(source), EPiValueError);
    ASSERT_NE(e.traceback, nullptr);
    ASSERT_EQ(e.traceback->items.size(), 2u);
    EXPECT_EQ(e.traceback->items[0].lineNumber, 6);
    EXPECT_EQ(e.traceback->items[1].lineNumber, 5);
    EXPECT_EQ(e.traceback->items[1].functionName, u"f");
    EXPECT_EQ(e.traceback->items[1].fileName, u"<string>");
}

}  // namespace
}  // namespace trevix::testing

namespace trevix::testing {
namespace {

// The cancel window's request, from its own thread, stops a script that never ends; the
// interpreter was started by a program that ignored SIGINT, as one started in the background does.
TEST_F(Runs, AStopRequestFromAnotherThreadEndsTheRunOnce) {
    struct sigaction ignored {}, before{};
    ignored.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignored, &before);
    TpiEngine& e = startEngine();
    std::thread window([&] {
        while (!e.inCall()) std::this_thread::yield();
        pyRequestInterrupt();
        pyRequestInterrupt();  // a second click: the request acts once
    });
    EXPECT_THROW(run("while True:\n    pass"), EPiKeyboardInterrupt);
    window.join();
    EXPECT_EQ(e.interruptState(), 2);
    EXPECT_FALSE(e.inCall());
    pyRequestInterrupt();  // outside a call: nothing
    run("after = 1");
    EXPECT_EQ(mainVar("after"), "1");
    EXPECT_EQ(e.interruptState(), 0);
    pyFreeEngine();
    struct sigaction after {};
    sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN);  // such a program goes on ignoring it once the interpreter ends
    sigaction(SIGINT, &before, nullptr);
}

}  // namespace
}  // namespace trevix::testing
