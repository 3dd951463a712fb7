#include "trevix/scripting/python/vxPyStdOut.h"

#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/scripting/python/vxPy.h"
#include "trevix/scripting/python/vxPyErrors.h"

namespace trevix {

using py::PyObject;

namespace {

const std::u16string canceledText = u"... Print() canceled.";

void putUnit(std::string& bytes, char16_t c) {
    bytes.push_back(char(c & 0xFF));
    bytes.push_back(char(c >> 8));
}

TpiStdOut& stdOutOf(PyObject* self) {
    auto* out = dynamic_cast<TpiStdOut*>(hostOf(self));
    if (!out) throw EPiError("PyObject has not the StdOut type");
    return *out;
}

// Any thread of a script may print: the log's entries do not ask for the main thread.
TpiEngine& anyEngine() {
    TpiEngine* engine = pyEngineOfAnyThread();
    if (!engine) throw TvxException("Missing engine");
    return *engine;
}

PyObject* stdOutWrite(PyObject* self, PyObject* args) {
    return pyEntry<PyObject*>(nullptr, [&]() -> PyObject* {
        TpiStdOut& out = stdOutOf(self);
        TpiEngine& e = anyEngine();
        PyObject* text = nullptr;
        if (!e.api.PyArg_ParseTuple(args, "U:write", &text)) return nullptr;
        std::u16string units;
        e.unicodeToWide(text, units);
        return e.api.PyLong_FromLong(out.write(units));
    });
}

PyObject* stdOutNone(PyObject*, PyObject*) {
    return pyEntry<PyObject*>(nullptr, [] { return anyEngine().none(); });
}

PyObject* stdOutFalse(PyObject*, PyObject*) {
    return pyEntry<PyObject*>(nullptr, [] { return anyEngine().boolObject(false); });
}

PyObject* stdOutTrue(PyObject*, PyObject*) {
    return pyEntry<PyObject*>(nullptr, [] { return anyEngine().boolObject(true); });
}

PyObject* stdOutEncoding(PyObject*, void*) {
    return pyEntry<PyObject*>(nullptr, [] { return anyEngine().textToPython("utf_16_le"); });
}

PyObject* stdOutClosed(PyObject*, void*) {
    return pyEntry<PyObject*>(nullptr, [] { return anyEngine().boolObject(false); });
}

}  // namespace

// ---- TpiStdOut --------------------------------------------------------------------------------------

TpiStdOut::TpiStdOut(TpiType* type, PyObject* args, int32_t tag) : TpiObject(type, args, tag) {}

TpiStdOut::~TpiStdOut() { closeFiles(); }

void TpiStdOut::setupType(TpiType& type) {
    type.typeName = "TStdOut";
    type.docLines = {"StdOut type"};
    type.services.basic = 58;
    type.addGetSet("encoding", stdOutEncoding, nullptr, "encoding");
    type.addGetSet("closed", stdOutClosed, nullptr, "closed");
}

void TpiStdOut::registerMethods(TpiType& type) {
    type.addMethod("write", stdOutWrite, "write(s)");
    type.addMethod("flush", stdOutNone, "flush()");
    type.addMethod("close", stdOutNone, "close()");
    type.addMethod("readable", stdOutFalse, "readable()");
    type.addMethod("seekable", stdOutFalse, "seekable()");
    type.addMethod("writable", stdOutTrue, "writable()");
}

PyObject* TpiStdOut::repr() { return anyEngine().textToPython("StdOut"); }

std::string TpiStdOut::filePath(int32_t index) const {
    return outputFolder + "pylog" + std::to_string(index) + ".txt";
}

TfileStreamX& TpiStdOut::currentFile() {
    auto& file = files_[fileIndex_];
    if (!file) {
        forceFolders(outputFolder);
        file = TfileStreamX::create(filePath(fileIndex_));
    }
    return *file;
}

void TpiStdOut::emptyFile(int32_t index) {
    auto& file = files_[index];
    if (file) {
        file->setSize(0);
        file->seek(0, TSeekOrigin::soBeginning);
    } else {
        forceFolders(outputFolder);
        file = TfileStreamX::create(filePath(index));
    }
}

int32_t TpiStdOut::write(const std::u16string& text) {
    const int32_t n = int32_t(text.size());
    if (n == 0 || suppress) return n;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (++writeCount > switchLimit) {
        fileIndex_ ^= 1;
        emptyFile(fileIndex_);
        writeCount = 0;
    }
    TfileStreamX& file = currentFile();
    std::string bytes;
    bytes.reserve(size_t(n) * 2 + 4);
    if (file.size() == 0) putUnit(bytes, 0xFEFF);
    const TpiEngine* e = pyEngineOfAnyThread();
    int32_t handled = n;
    for (int32_t i = 0; i < n; ++i) {
        const char16_t c = text[size_t(i)];
        if (c == u'\r' && i + 1 < n && text[size_t(i) + 1] == u'\n') {
            // the LF that follows writes the pair
        } else if (c == u'\r' || c == u'\n') {
            putUnit(bytes, u'\r');
            putUnit(bytes, u'\n');
        } else {
            putUnit(bytes, c);
        }
        const int32_t position = i + 1;
        if (position % 1000 == 0 && position < n && e && e->interruptState() != 0) {
            for (char16_t u : canceledText) putUnit(bytes, u);
            handled = position;
            break;
        }
    }
    file.seek(0, TSeekOrigin::soEnd);
    file.writeBuffer(bytes.data(), int64_t(bytes.size()));
    return handled;
}

void TpiStdOut::reset() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    for (int32_t i = 0; i < 2; ++i) {
        if (auto& file = files_[i]) {
            file->setSize(0);
            file->seek(0, TSeekOrigin::soBeginning);
        } else if (!outputFolder.empty()) {
            // A log left closed on the disk, by an earlier run or an earlier session, would be
            // shown again with this run's output.
            deleteFileIfExists(filePath(i));
        }
    }
    writeCount = 0;
}

bool TpiStdOut::merge() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const int32_t current = fileIndex_;
    const int32_t other = current ^ 1;
    auto exists = [&](int32_t i) { return files_[i] != nullptr || fileExists(filePath(i)); };
    if (!exists(current) && !exists(other)) return false;
    try {
        auto open = [&](int32_t i) -> TfileStreamX* {
            if (!files_[i] && fileExists(filePath(i))) files_[i] = TfileStreamX::openReadWrite(filePath(i));
            return files_[i].get();
        };
        TfileStreamX* older = open(other);
        if (older && older->size() > 0) {
            std::string newer;
            if (TfileStreamX* cur = open(current)) {
                newer.resize(size_t(cur->size()));
                cur->seek(0, TSeekOrigin::soBeginning);
                if (!newer.empty()) cur->readBuffer(newer.data(), int64_t(newer.size()));
                // One byte-order mark, at the start of the older part.
                if (newer.size() >= 2 && uint8_t(newer[0]) == 0xFF && uint8_t(newer[1]) == 0xFE) newer.erase(0, 2);
                older->seek(0, TSeekOrigin::soEnd);
                if (!newer.empty()) older->writeBuffer(newer.data(), int64_t(newer.size()));
                cur->setSize(0);
                cur->seek(0, TSeekOrigin::soBeginning);
            }
            fileIndex_ = uint8_t(other);
            writeCount += switchLimit;
        }
    } catch (...) {
        // The log stays as it is.
    }
    return true;
}

void TpiStdOut::closeFiles() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    files_[0].reset();
    files_[1].reset();
}

// ---- TpiWm ------------------------------------------------------------------------------------------

TpiWm::TpiWm(TpiType* type, PyObject* args, int32_t tag) : TpiObject(type, args, tag) {
    kind = uint8_t(tag >= 0 && tag <= 2 ? tag : 0);
    TpiEngine& e = pyEngine();
    PyObject* item = nullptr;
    if (!args || !e.singleItem(args, item) || !e.isUnicode(item) || !e.unicodeToWide(item, text) || text.empty())
        e.setWrongArgs("");
}

void TpiWm::setupType(TpiType& type) {
    type.typeName = "Twm";
    type.docLines = {"watermark"};
    type.services.basic = 58;
    type.addConstructor("wm", 0);
    type.addConstructor("iwm", 1);
    type.addConstructor("ewm", 2);
}

bool asWm(TpiObject* host, TpiWm*& wm) {
    wm = dynamic_cast<TpiWm*>(host);
    return wm != nullptr;
}

bool wmOf(PyObject* obj, TpiWm*& wm) {
    TpiObject* host = nullptr;
    wm = nullptr;
    return tryHostOf(obj, host) && asWm(host, wm);
}

// ---- the engine's log -------------------------------------------------------------------------------

void TpiEngine::setLogSuppressed(bool flag) {
    if (stdOut) stdOut->suppress = flag;
}

void TpiEngine::resetLog() {
    if (stdOut) stdOut->reset();
}

std::string TpiEngine::takeLogFile() {
    if (!stdOut || !stdOut->merge()) return {};
    std::string path = stdOut->filePath(stdOut->currentIndex());
    stdOut->closeFiles();
    return path;
}

void TpiEngine::showLog(TtextViewParams& settings) {
    const std::string path = takeLogFile();
    // Only output that there is: the viewer opens even for an empty file.
    if (path.empty() || fileSize(path) <= 0) return;
    if (vx) {
        std::string text;
        vx->showTextWindow(path, settings, text);
    }
}

}  // namespace trevix
