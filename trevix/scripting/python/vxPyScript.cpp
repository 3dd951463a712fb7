#include "trevix/scripting/python/vxPyScript.h"

#include "trevix/foundation/vxUnicode.h"
#include "trevix/model/vxFocus.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxRichDoc.h"
#include "trevix/scripting/python/vxPy.h"
#include "trevix/scripting/python/vxPyErrors.h"
#include "trevix/scripting/python/vxPyTypes.h"

namespace trevix {

using py::PyObject;

// ---- TpyScript ------------------------------------------------------------------------------------

TpyScript* TpyScript::addSubScript(const std::string& subName) {
    if (root != this) return nullptr;
    auto sub = std::make_unique<TpyScript>(this);
    sub->name = subName;
    subScripts_.push_back(std::move(sub));
    return subScripts_.back().get();
}

bool TpyScript::hasSubScript(const std::string& subName) const {
    for (auto& s : subScripts_)
        if (s->name == subName) return true;
    return false;
}

int32_t TpyScript::addLine(const std::string& utf8, bool& changedLine) {
    changedLine = false;
    int32_t commentPos = 0;
    addLineEx(unicodeCharsToWide(utf8ToUnicodeChars(utf8)), false, commentPos);
    return commentPos;
}

bool TpyScript::containsImport(const std::string& docId) const { return root && root->hasSubScript(docId); }

void TpyScript::addImport(const std::string& docId) {
    if (root && !root->hasSubScript(docId)) root->addSubScript(docId);
}

void TpyScript::fillImport(const std::string& docId, Tfocus& doc) {
    if (!root) return;
    TpyScript* sub = nullptr;
    for (auto& s : root->subScripts_)
        if (s->name == docId) sub = s.get();
    auto* caption = dynamic_cast<TvxQ*>(doc.title.get());
    TrichDoc* code = caption ? caption->richDoc() : nullptr;
    if (sub && code) code->writeCode(*sub);
}

std::u16string TpyScript::convertLine(const std::u16string& text, int32_t& commentPos, bool& powerSign) {
    const size_t n = text.size();
    commentPos = int32_t(n);
    std::u16string out;
    bool converted = false;
    auto convert = [&](size_t at, const char16_t* replacement) {
        if (!converted) {
            out.assign(text, 0, at);
            converted = true;
        }
        out += replacement;
    };
    enum { outside, inString } state = outside;
    char16_t quote = 0;
    bool triple = false;
    for (size_t i = 0; i < n; ++i) {
        const char16_t c = text[i];
        if (state == inString) {
            if (converted) out += c;
            if (c == u'\\' && i + 1 < n) {
                // An escaped character never ends the string.
                ++i;
                if (converted) out += text[i];
            } else if (c == quote) {
                if (!triple) {
                    state = outside;
                } else if (i + 2 < n && text[i + 1] == quote && text[i + 2] == quote) {
                    if (converted) out.append(2, quote);
                    i += 2;
                    state = outside;
                }
            }
            continue;
        }
        switch (c) {
            case u'\'':
            case u'"':
                state = inString;
                quote = c;
                triple = i + 2 < n && text[i + 1] == c && text[i + 2] == c;
                if (converted) out += c;
                if (triple) {
                    if (converted) out.append(2, c);
                    i += 2;
                }
                break;
            case u'#':
                commentPos = int32_t(i) - 1;
                if (converted) out.append(text, i, std::u16string::npos);
                i = n;
                break;
            case u'^':
                convert(i, u"**");
                powerSign = true;
                break;
            case u'\u02C6':
                convert(i, u"**");
                break;
            case u'\u212F':
                convert(i, u"natE");
                break;
            case u'\u22BB':
                convert(i, u"^");
                break;
            default:
                if (converted) out += c;
        }
    }
    return converted ? out : text;
}

void TpyScript::addLine(const std::u16string& text) {
    int32_t commentPos = 0;
    addLineEx(text, false, commentPos);
}

void TpyScript::addLineEx(const std::u16string& text, bool continued, int32_t& commentPos) {
    const std::u16string converted = convertLine(text, commentPos, powerSignSeen);
    std::string line(size_t(indentLevel > 0 ? indentLevel : 0) * 2, ' ');
    line += wideToUtf8(converted);
    if (continued) line += " \\";
    lines.push_back(std::move(line));
    lastIndent = indentLevel;
}

void TpyScript::addDisallowed(const std::string& text) { lines.push_back("Disallowed Structure: " + text); }

std::string TpyScript::text() const {
    std::string result;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) result += '\n';
        result += lines[i];
    }
    return result;
}

// ---- runs -------------------------------------------------------------------------------------------

void TpiEngine::runScript(const std::vector<std::string>& scriptLines) {
    std::string source;
    for (size_t i = 0; i < scriptLines.size(); ++i) {
        if (i) source += '\n';
        source += scriptLines[i];
    }
    decRef(runCode(source, py::Py_file_input));
}

namespace {

// A stop request that came as the call ended must not stop the next one: a signal the interpreter
// has not handled yet is handled now and its KeyboardInterrupt dropped.
void consumeLateInterrupt(TpiEngine& engine) {
    if (engine.interruptState() == 0 || engine.api.PyErr_Occurred()) return;
    engine.api.PyErr_CheckSignals();
    engine.api.PyErr_Clear();
}

// What surrounds the interpreter's call: the floating-point mode, the cancel window and the
// in-call flag, undone in every case.
class TrunScope {
public:
    explicit TrunScope(TpiEngine& engine) : engine_(engine), saved_(pyFpuEnter()) {}
    ~TrunScope() {
        engine_.setInCall(false);
        if (windowStarted_) stopCancelWindow();
        consumeLateInterrupt(engine_);
        pyFpuLeave(saved_);
    }
    void startWindow() {
        windowStarted_ = true;
        startCancelWindow(engine_.cancelCfg);
    }

private:
    TpiEngine& engine_;
    uint16_t saved_;
    bool windowStarted_ = false;
};

}  // namespace

PyObject* TpiEngine::runCode(const std::string& source, int start) {
    if (!pyIsInitialized(*this)) return nullptr;
    if (traceback) traceback->clear();
    checkPyError();
    TpiModule* main = mainModule();
    PyObject* globals = main ? main->moduleDict() : nullptr;
    if (!globals) throw EPiError("Error: get dict of module \"__main__\"");
    takeHostException();
    TrunScope scope(*this);
    scope.startWindow();
    setInCall(true);
    PyObject* result = api.PyRun_String(source.c_str(), start, globals, globals);
    setInCall(false);
    if (std::exception_ptr host = takeHostException()) {
        // The Python error that ended the call goes to the log with its traceback; the program
        // exception goes on unchanged.
        printErrorIfAny();
        decRef(result);
        std::rethrow_exception(host);
    }
    if (!result) checkPyError();
    return result;
}

PyObject* TpiEngine::callObject(PyObject* callable, PyObject* args) {
    takeHostException();
    setInCall(true);
    PyObject* result = api.PyObject_CallObject(callable, args);
    setInCall(false);
    if (result) consumeLateInterrupt(*this);
    if (std::exception_ptr host = takeHostException()) {
        printErrorIfAny();
        decRef(result);
        std::rethrow_exception(host);
    }
    return result;
}

}  // namespace trevix
