#include "trevix/scripting/python/vxPyErrors.h"

#include "trevix/foundation/vxUnicode.h"
#include "trevix/scripting/python/vxPy.h"
#include "trevix/scripting/python/vxPyStdOut.h"

namespace trevix {

using py::PyObject;

namespace {

std::u16string joinFull(const std::u16string& typeText, const std::u16string& valueText) {
    return valueText.empty() ? typeText : typeText + u": " + valueText;
}

std::string trimControls(const std::string& text) {
    size_t from = 0;
    size_t to = text.size();
    while (from < to && static_cast<unsigned char>(text[from]) < 33) ++from;
    while (to > from && static_cast<unsigned char>(text[to - 1]) < 33) --to;
    return text.substr(from, to - from);
}

// Raises the class E with the texts of a Python exception.
template <class E>
[[noreturn]] void raiseAs(const std::u16string& typeText, const std::u16string& valueText) {
    throw E(typeText, valueText);
}

using Traiser = void (*)(const std::u16string&, const std::u16string&);

}  // namespace

EPiError::EPiError(const std::u16string& typeText, const std::u16string& valueText)
    : EPiError(typeText, valueText, joinFull(typeText, valueText)) {}

EPiError::EPiError(const std::u16string& typeText, const std::u16string& valueText, const std::u16string& fullText)
    : TvxException(wideToUtf8(fullText)), typeText(typeText), valueText(valueText), fullText(fullText) {}

// ---- raising ------------------------------------------------------------------------------------

void TpiEngine::printPendingError() {
    if (!pyIsInitialized(*this) || !api.PyErr_Occurred()) return;
    if (!api.PyErr_ExceptionMatches(*api.PyExc_SystemExit)) {
        api.PyErr_Print();
        return;
    }
    // The interpreter's printing ends the process for SystemExit: a script's exit ends only the
    // script. The exception is recorded as printing records it, and its text goes to the log.
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;
    api.PyErr_Fetch(&type, &value, &traceback);
    api.PySys_SetObject("last_type", type ? type : api.none());
    api.PySys_SetObject("last_value", value ? value : api.none());
    api.PySys_SetObject("last_traceback", traceback ? traceback : api.none());
    if (stdOut) {
        std::u16string text = u"SystemExit";
        std::u16string valueText;
        if (value && value != api.none()) objectText(value, valueText);
        if (!valueText.empty()) text += u": " + valueText;
        stdOut->write(text + u"\n");
    }
    decRef(type);
    decRef(value);
    decRef(traceback);
}

void TpiEngine::checkPyError() {
    if (!pyIsInitialized(*this) || !api.PyErr_Occurred()) return;
    printPendingError();
    if (traceback && !traceback->busy) traceback->refresh();
    raiseError();
}

void TpiEngine::printErrorIfAny() {
    printPendingError();
}

void TpiEngine::clearErrorIfAny() {
    if (pyIsInitialized(*this) && api.PyErr_Occurred()) api.PyErr_Clear();
}

bool TpiEngine::isArithmeticErrorPending() const {
    return pyIsInitialized(*this) && api.PyErr_Occurred() && api.PyErr_ExceptionMatches(*api.PyExc_ArithmeticError);
}

namespace {

// The syntax details of a syntax error's value; false when it gives no message.
template <class E>
[[noreturn]] void raiseSyntax(TpiEngine& e, PyObject* type, PyObject* value, const std::u16string& typeText,
                              const std::u16string& valueText) {
    const py::TpiApi& api = e.api;
    std::string message, fileName, source;
    int32_t line = 0, offset = 0;
    bool found = false;
    auto intOf = [&](PyObject* obj) {
        int32_t n = 0;
        return obj && e.asInt32(obj, n) ? n : 0;
    };
    if (value && e.isTuple(value) && api.PyTuple_Size(value) > 1) {
        e.objectTextUtf8(api.PyTuple_GetItem(value, 0), message);
        found = true;
        PyObject* where = api.PyTuple_GetItem(value, 1);
        if (where && e.isTuple(where) && api.PyTuple_Size(where) >= 4) {
            line = intOf(api.PyTuple_GetItem(where, 1));
            offset = intOf(api.PyTuple_GetItem(where, 2));
            e.objectTextUtf8(api.PyTuple_GetItem(where, 3), source);
            source = trimControls(source);
        }
    } else if (value && type && api.PyType_IsSubtype(reinterpret_cast<py::PyTypeObject*>(type),
                                                     reinterpret_cast<py::PyTypeObject*>(*api.PyExc_SyntaxError)) &&
               reinterpret_cast<PyObject*>(value->ob_type) == type) {
        auto attr = [&](const char* name, auto&& use) {
            PyObject* a = api.PyObject_GetAttrString(value, name);
            if (!a) {
                api.PyErr_Clear();
                return;
            }
            use(a);
            api.Py_DecRef(a);
        };
        attr("filename", [&](PyObject* a) { a == api.none() ? void(fileName = "???") : e.objectTextUtf8(a, fileName); });
        attr("text", [&](PyObject* a) {
            if (a != api.none()) e.objectTextUtf8(a, source);
            source = trimControls(source);
        });
        attr("offset", [&](PyObject* a) { offset = intOf(a); });
        attr("lineno", [&](PyObject* a) { line = intOf(a); });
        attr("msg", [&](PyObject* a) {
            if (a != api.none()) {
                e.objectTextUtf8(a, message);
                found = true;
            }
        });
    }
    if (!found) throw E(typeText, std::u16string(), typeText);
    const std::u16string msg = utf8ToU16(message);
    const std::u16string full = typeText + u": " + msg + u" (line " + utf8ToU16(std::to_string(line)) +
        u", offset " + utf8ToU16(std::to_string(offset)) + u"): " + utf8ToU16(source);
    E error(typeText, msg, full);
    error.fileName = fileName;
    error.sourceLine = source;
    error.lineNumber = line;
    error.offset = offset;
    (void)valueText;
    throw error;
}

}  // namespace

void TpiEngine::raiseError() {
    printPendingError();
    PyObject* type = api.PySys_GetObject("last_type");
    PyObject* value = api.PySys_GetObject("last_value");
    if (!type || type == api.none()) throw EPiError("RaiseError: could'nt fetch last exception");
    std::u16string typeText, valueText;
    objectText(type, typeText);
    if (value && value != api.none()) objectText(value, valueText);
    clearErrorIfAny();

    struct Tmatch {
        PyObject** exception;
        Traiser raise;
    };
    const Tmatch order[] = {
        {api.PyExc_SystemExit, raiseAs<EPiSystemExit>},
        {api.PyExc_KeyboardInterrupt, raiseAs<EPiKeyboardInterrupt>},
        {api.PyExc_GeneratorExit, raiseAs<EPiGeneratorExit>},
        {api.PyExc_StopIteration, raiseAs<EPiStopIteration>},
        {api.PyExc_FloatingPointError, raiseAs<EPiFloatingPointError>},
        {api.PyExc_OverflowError, raiseAs<EPiOverflowError>},
        {api.PyExc_ZeroDivisionError, raiseAs<EPiZeroDivisionError>},
        {api.PyExc_ArithmeticError, raiseAs<EPiArithmeticError>},
        {api.PyExc_AssertionError, raiseAs<EPiAssertionError>},
        {api.PyExc_AttributeError, raiseAs<EPiAttributeError>},
        {api.PyExc_BufferError, raiseAs<EPiBufferError>},
        {api.PyExc_BlockingIOError, raiseAs<EPiBlockingIOError>},
        {api.PyExc_IOError, raiseAs<EPiIOError>},
        {api.PyExc_WindowsError, raiseAs<EPiWindowsError>},
        {api.PyExc_OSError, raiseAs<EPiOSError>},
        {api.PyExc_EnvironmentError, raiseAs<EPiEnvironmentError>},
        {api.PyExc_EOFError, raiseAs<EPiEOFError>},
        {api.PyExc_ImportError, raiseAs<EPiImportError>},
        {api.PyExc_IndexError, raiseAs<EPiIndexError>},
        {api.PyExc_KeyError, raiseAs<EPiKeyError>},
        {api.PyExc_LookupError, raiseAs<EPiLookupError>},
        {api.PyExc_MemoryError, raiseAs<EPiMemoryError>},
        {api.PyExc_UnboundLocalError, raiseAs<EPiUnboundLocalError>},
        {api.PyExc_NameError, raiseAs<EPiNameError>},
        {api.PyExc_ReferenceError, raiseAs<EPiReferenceError>},
        {api.PyExc_NotImplementedError, raiseAs<EPiNotImplementedError>},
        {api.PyExc_RecursionErrorInst, raiseAs<EPiRecursionErrorInst>},
        {api.PyExc_RuntimeError, raiseAs<EPiRuntimeError>},
        {api.PyExc_TabError, nullptr},
        {api.PyExc_IndentationError, nullptr},
        {api.PyExc_SyntaxError, nullptr},
        {api.PyExc_SystemError, raiseAs<EPiSystemError>},
        {api.PyExc_TypeError, raiseAs<EPiTypeError>},
        {api.PyExc_UnicodeEncodeError, raiseAs<EPiUnicodeEncodeError>},
        {api.PyExc_UnicodeDecodeError, raiseAs<EPiUnicodeDecodeError>},
        {api.PyExc_UnicodeTranslateError, raiseAs<EPiUnicodeTranslateError>},
        {api.PyExc_UnicodeError, raiseAs<EPiUnicodeError>},
        {api.PyExc_ValueError, raiseAs<EPiValueError>},
        {api.PyExc_DeprecationWarning, raiseAs<EPiDeprecationWarning>},
        {api.PyExc_PendingDeprecationWarning, raiseAs<EPiPendingDeprecationWarning>},
        {api.PyExc_RuntimeWarning, raiseAs<EPiRuntimeWarning>},
        {api.PyExc_SyntaxWarning, raiseAs<EPiSyntaxWarning>},
        {api.PyExc_UserWarning, raiseAs<EPiUserWarning>},
        {api.PyExc_FutureWarning, raiseAs<EPiFutureWarning>},
        {api.PyExc_ImportWarning, raiseAs<EPiImportWarning>},
        {api.PyExc_UnicodeWarning, raiseAs<EPiUnicodeWarning>},
        {api.PyExc_BytesWarning, raiseAs<EPiBytesWarning>},
        {api.PyExc_Warning, raiseAs<EPiWarning>},
        {api.PyExc_Exception, raiseAs<EPiException>},
        {api.PyExc_BaseException, raiseAs<EPiBaseException>},
    };
    for (const Tmatch& m : order) {
        if (!api.PyErr_GivenExceptionMatches(type, *m.exception)) continue;
        if (m.exception == api.PyExc_TabError) raiseSyntax<EPiTabError>(*this, type, value, typeText, valueText);
        if (m.exception == api.PyExc_IndentationError)
            raiseSyntax<EPiIndentationError>(*this, type, value, typeText, valueText);
        if (m.exception == api.PyExc_SyntaxError) raiseSyntax<EPiSyntaxError>(*this, type, value, typeText, valueText);
        m.raise(typeText, valueText);
    }
    raiseAs<EPiExecError>(typeText, valueText);
}

// ---- error setters ------------------------------------------------------------------------------

PyObject* TpiEngine::setTypeError(const std::string& text) const {
    return setError(*api.PyExc_TypeError, text.empty() ? "error" : text);
}
PyObject* TpiEngine::setRequired(const std::string& what) const { return setTypeError("Required: " + what); }
PyObject* TpiEngine::setRequiredArgs(int32_t n) const { return setRequired(std::to_string(n) + " arguments"); }
PyObject* TpiEngine::setRequiredNumber() const { return setRequired("Number"); }
PyObject* TpiEngine::setRequiredCompatibleQ() const { return setRequired("Compatible Q-type"); }
PyObject* TpiEngine::setRequiredLabel() const { return setRequired("Label or Watermark"); }
PyObject* TpiEngine::setVersionLimit(const std::string& text) const {
    return setTypeError("Trevix-version limit: " + text);
}
PyObject* TpiEngine::setWrongArgs(const std::string& text) const {
    return setError(*api.PyExc_TypeError, text.empty() ? "wrong args" : text);
}
PyObject* TpiEngine::setNoResult(const std::string& text) const {
    return setError(*api.PyExc_ArithmeticError, text.empty() ? "input-value without result" : text);
}
PyObject* TpiEngine::setAttributeError(const std::string& text) const {
    return setError(*api.PyExc_AttributeError, text);
}

// ---- the traceback ------------------------------------------------------------------------------

void TpiTraceback::refresh() {
    items.clear();
    busy = true;
    struct Tdone {
        bool& flag;
        ~Tdone() { flag = false; }
    } done{busy};
    TpiEngine& e = engine_;
    const py::TpiApi& api = e.api;
    int32_t limit = this->limit;
    if (PyObject* l = api.PySys_GetObject("tracebacklimit")) {
        int32_t n = 0;
        if (e.isLong(l) && e.asInt32(l, n)) limit = n;
    }
    PyObject* first = api.PySys_GetObject("last_traceback");
    if (!first || first == api.none()) return;
    // Attributes read as new references; a failed read turns into an exception.
    auto attr = [&](PyObject* obj, const char* name) {
        PyObject* a = api.PyObject_GetAttrString(obj, name);
        e.checkPyError();
        return a;
    };
    int32_t count = 0;
    api.Py_IncRef(first);
    for (PyObject* tb = first; tb && tb != api.none();) {
        ++count;
        PyObject* next = attr(tb, "tb_next");
        api.Py_DecRef(tb);
        tb = next;
    }
    int32_t remaining = count;
    api.Py_IncRef(first);
    for (PyObject* tb = first; tb && tb != api.none(); --remaining) {
        if (remaining <= limit) {
            TpiTracebackItem item;
            PyObject* line = attr(tb, "tb_lineno");
            e.asInt32(line, item.lineNumber);
            api.Py_DecRef(line);
            PyObject* frame = attr(tb, "tb_frame");
            if (frame && frame != api.none()) {
                PyObject* code = attr(frame, "f_code");
                PyObject* file = attr(code, "co_filename");
                PyObject* function = attr(code, "co_name");
                e.objectText(file, item.fileName);
                e.objectText(function, item.functionName);
                api.Py_DecRef(function);
                api.Py_DecRef(file);
                api.Py_DecRef(code);
            }
            api.Py_DecRef(frame);
            items.push_back(item);
        }
        PyObject* next = attr(tb, "tb_next");
        api.Py_DecRef(tb);
        tb = next;
    }
}

}  // namespace trevix
