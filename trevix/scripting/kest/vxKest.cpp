#include "trevix/scripting/kest/vxKest.h"

#include <algorithm>
#include <ctime>
#include <fstream>

#include "trevix/core/vxTvx.h"
#include "trevix/dialogs/dkest/vxObjActions.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxDocWindows.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/model/vxOsTree.h"
#include "trevix/scripting/python/vxPy.h"
#include "trevix/scripting/python/vxPyErrors.h"
#include "trevix/scripting/python/vxPyScript.h"
#include "trevix/scripting/python/vxPyStdOut.h"
#include "trevix/scripting/types/vxPiGrid.h"
#include "trevix/scripting/types/vxPiQ.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/tables/vxGridCells.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxRichDoc.h"

namespace trevix {

using py::PyObject;

// ---- imports ----------------------------------------------------------------------------------------

void TpiImport::read(TvxFile& f) {
    f.readString(moduleText);
    f.readByte(flagA);
    uint8_t b = 0;
    f.readByte(b);
    flagB = b != 0;
    f.readString(attrList);
    f.readByte(kind);
}

void TpiImport::write(TvxFile& f) const {
    f.writeString(moduleText);
    f.writeByte(flagA);
    f.writeByte(flagB ? 1 : 0);
    f.writeString(attrList);
    f.writeByte(kind);
}

TpiImport& TpiImports::add() {
    items.push_back(std::make_unique<TpiImport>());
    return *items.back();
}

void TpiImports::read(TvxFile& f) {
    items.clear();
    int16_t n = 0;
    f.readSmallInt(n);
    if (n <= 0) return;
    // The smallest import: two empty texts and three bytes.
    constexpr int64_t smallest = 4 + 1 + 1 + 4 + 1;
    if (f.size() - f.position() < int64_t(n) * smallest) throw TvxException(streamDamagedText);
    for (int16_t i = 0; i < n; ++i) add().read(f);
}

void TpiImports::write(TvxFile& f) const {
    f.writeSmallInt(int16_t(items.size()));
    for (const auto& item : items) item->write(f);
}

void TpiImports::copyTo(TpiImports& other) const {
    other.items.clear();
    for (const auto& item : items) other.items.push_back(std::make_unique<TpiImport>(*item));
}

bool parseImportText(const std::string& text, std::string& module, std::string& alias) {
    module.clear();
    alias.clear();
    if (text.empty() || text[0] == ' ') return false;
    const size_t blank = text.find(' ');
    if (blank == std::string::npos) {
        module = text;
        return true;
    }
    size_t i = text.find_first_not_of(' ', blank);
    if (i == std::string::npos || text.compare(i, 3, "as ") != 0) return false;
    i = text.find_first_not_of(' ', i + 3);
    if (i == std::string::npos) return false;
    const size_t end = text.find(' ', i);
    module = text.substr(0, blank);
    alias = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
    return true;
}

void removeDuplicateImports(TpiImports& imports) {
    std::string module, alias, earlier;
    for (int32_t i = imports.count() - 1; i > 0; --i) {
        parseImportText(imports.at(i).moduleText, module, alias);
        for (int32_t k = 0; k < i; ++k) {
            if (imports.at(k).kind == 0) continue;
            parseImportText(imports.at(k).moduleText, earlier, alias);
            if (earlier == module) {
                imports.at(i).kind = 0;
                break;
            }
        }
    }
}

// ---- Tkest ------------------------------------------------------------------------------------------------

Tkest::Tkest() = default;
Tkest::~Tkest() = default;

int32_t Tkest::u_classid() { return classId::kest; }
std::string Tkest::typeCaption() const { return "Kest"; }

std::unique_ptr<Tdim> Tkest::u_createCopy() {
    // The selected cells on the clipboard make a plain table.
    if (copying && hasSelection()) return TosGrid::u_createCopy();
    return copyAs<Tkest>();
}

void Tkest::readOwn(TvxFile& f) {
    TosGrid::readOwn(f);
    f.readFields(set1, enum1, set2, set3, enum2, set4);
    imports.read(f);
    f.readFields(set5, set6, set7);
}

void Tkest::writeOwn(TvxFile& f) {
    TosGrid::writeOwn(f);
    f.writeFields(set1, enum1, set2, set3, enum2, set4);
    imports.write(f);
    f.writeFields(set5, set6, set7);
}

void Tkest::copyOwn(T2obj& other) {
    TosGrid::copyOwn(other);
    auto* k = dynamic_cast<Tkest*>(&other);
    if (!k) return;
    k->set1 = set1;
    k->enum1 = enum1;
    k->set2 = set2;
    k->set3 = set3;
    k->enum2 = enum2;
    k->set4 = set4;
    imports.copyTo(k->imports);
    k->set5 = set5;
    k->set6 = set6;
    k->set7 = set7;
}

TosGridCell* Tkest::scriptCell() const {
    if (rowCount() == 0 || colCount() == 0) return nullptr;
    if (rowCount() == 1) return !hasCaption() && colCount() > 1 ? cell(0, 1) : cell(0, 0);
    for (int32_t r = 0; r < rowCount(); ++r)
        for (int32_t c = 0; c < colCount(); ++c)
            if (TosGridCell* x = cell(r, c); x && x->rowIndex == r && x->colIndex == c && x->colSpan > 1) return x;
    return nullptr;
}

T2obj* Tkest::scriptObject() const {
    TosGridCell* c = scriptCell();
    return c ? c->contentObj() : nullptr;
}

int32_t Tkest::scriptItemLid() const {
    TosGridCell* c = scriptCell();
    return c ? c->lid : -1;
}

namespace {

// The lines of a script item without rich text: its plain text split at its line ends.
std::vector<std::u16string> scriptLines(TvxQ& q) {
    std::vector<std::u16string> lines;
    const std::u16string text = q.plainText();
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of(u"\r\n\u2028\u2029", start);
        if (end == std::u16string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        if (end < text.size() && text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ++end;
        start = end + 1;
    }
    return lines;
}

}  // namespace

namespace {

// The file in the program's text viewer under the caption.
void showTextFile(const std::string& path, const std::string& caption) {
    if (path.empty() || !vx) return;
    TtextViewParams params;
    params.caption = caption;
    std::string text;
    vx->showTextWindow(path, params, text);
}

}  // namespace

std::vector<std::string> Tkest::buildScript() const {
    TpyScript script;
    script.root = &script;
    if (T2obj* o = scriptObject())
        if (auto* q = dynamic_cast<TvxQ*>(o->quantity.get())) {
            // The script item's rich text writes its code, bringing in the docs it links to;
            // a plain text gives its lines.
            if (q->richText)
                q->richText->writeCode(script);
            else
                for (const std::u16string& line : scriptLines(*q)) script.addLine(line);
        }
    std::vector<std::string> lines;
    for (const auto& sub : script.subScripts()) lines.insert(lines.end(), sub->lines.begin(), sub->lines.end());
    lines.insert(lines.end(), script.lines.begin(), script.lines.end());
    return lines;
}

namespace {

std::u16string cellText(const TosGridCell* c) {
    T2obj* o = c ? c->contentObj() : nullptr;
    auto* q = o ? dynamic_cast<TvxQ*>(o->quantity.get()) : nullptr;
    return q ? q->plainText() : std::u16string();
}

bool isSymbolHeader(const std::u16string& text) {
    if (text.size() != 6) return false;
    std::string lower;
    for (char16_t ch : text) lower += char(ch < 128 ? std::tolower(int(ch)) : '?');
    return lower == "symbol";
}

}  // namespace

void Tkest::bindInputs(TpiEngine& e, std::vector<TboundResult>* results) {
    TosGridCell* sc = scriptCell();
    if (!sc || colCount() < 2 || sc->colIndex >= colCount() - 1) return;
    const int32_t symbolCol = sc->colIndex, valueCol = symbolCol + 1;
    int32_t first = sc->rowIndex == 0 ? sc->lastRow() + 1 : 0;
    if (first < rowCount()) {
        TosGridCell* header = cell(first, symbolCol);
        if (header && header->contentObj() && isSymbolHeader(cellText(header))) ++first;
    }
    TpiModule* main = e.mainModule();
    bool skip = false;
    for (int32_t r = first; r < rowCount(); ++r) {
        TosGridCell* symbolCell = cell(r, symbolCol);
        if (!symbolCell) continue;
        if (symbolCell->colSpan > 1) {
            skip = true;
            continue;
        }
        if (!symbolCell->contentObj()) {
            skip = false;
            continue;
        }
        TosGridCell* valueCell = cell(r, valueCol);
        if (!valueCell || valueCell == symbolCell || valueCell->lastRow() != symbolCell->lastRow()) continue;
        std::u16string symbol = cellText(symbolCell).substr(0, 100);
        if (symbol.empty()) {
            skip = false;
            continue;
        }
        if (skip && isSymbolHeader(symbol)) {
            skip = false;
            continue;
        }
        if (PyObject* q = cellScriptQuantity(*valueCell)) {
            const std::string name = wideToUtf8(symbol);
            if (results && r > sc->lastRow()) {
                e.incRef(q);
                results->push_back({name, q});
            }
            main->setVarSteal(name, q);
        }
        skip = false;
    }
}

void Tkest::writeBackResults(TpiEngine& e, const std::vector<TboundResult>& results) {
    TpiModule* main = e.mainModule();
    if (!main) return;
    for (const TboundResult& result : results) {
        PyObject* now = main->dictItem(result.name);
        if (!now || now == result.quantity) continue;
        PyObject* set = e.api.PyObject_GetAttrString(result.quantity, "set");
        if (!set) {
            e.checkPyError();
            continue;
        }
        PyObject* args = e.makeTuple(&now, 1);
        PyObject* done = nullptr;
        {
            TpyFpuScope fpu;
            done = e.callObject(set, args);
        }
        e.decRef(args);
        e.decRef(set);
        if (!done) e.checkPyError();
        e.decRef(done);
    }
}

// ---- the script functions ----------------------------------------------------------------------------

namespace {

// A label text or a watermark object; false (with the error set) for anything else.
struct Tid {
    std::u16string text;
    TpiWm* watermark = nullptr;
};

bool readId(TpiEngine& e, PyObject* obj, Tid& id) {
    if (e.unicodeToWide(obj, id.text)) return true;
    if (wmOf(obj, id.watermark)) return true;
    e.setRequiredLabel();
    return false;
}

bool objectMatches(T2obj& o, const Tid& id) {
    // An object's watermark is its name.
    if (id.watermark) return !id.watermark->text.empty() && o.nameOrEmpty() == id.watermark->text;
    if (o.u_name() == id.text) return true;
    auto* q = dynamic_cast<TvxQ*>(o.quantity.get());
    return q && o.qVisible() && q->plainText() == id.text;
}

// The run owner when it matches (unless skipped), else the first matching object of the
// container that holds the owner (or the Kest).
T2obj* findById(Tkest& kest, const Tid& id, bool tryOwner, bool (*accept)(T2obj&)) {
    if (tryOwner && kest.runOwner && objectMatches(*kest.runOwner, id)) return kest.runOwner;
    TCSystem* cs = kest.runOwner ? kest.runOwner->foc() : kest.foc();
    if (!cs || !cs->lidTable) return nullptr;
    for (int32_t i = 0; i < cs->lidTable->count(); ++i) {
        auto* o = dynamic_cast<T2obj*>(cs->lidTable->getItem(i));
        if (o && accept(*o) && objectMatches(*o, id)) return o;
    }
    return nullptr;
}

bool anyObject(T2obj&) { return true; }
bool tableOrItem(T2obj& o) { return dynamic_cast<TosGrid*>(&o) || dynamic_cast<Tbitem*>(&o); }
bool tableOnly(T2obj& o) { return dynamic_cast<TosGrid*>(&o) != nullptr; }

// A table as its "TTable" (bounded for this run), an item as its quantity; None otherwise.
PyObject* objectForScript(TpiEngine& e, T2obj* o) {
    if (!o) return e.none();
    if (auto* t = dynamic_cast<TosGrid*>(o)) return tableScriptObject(*t, true);
    if (auto* q = dynamic_cast<TvxQ*>(o->quantity.get()); q && dynamic_cast<Tbitem*>(o)) {
        PyObject* r = docScriptQuantity(*q);
        return r ? r : e.none();
    }
    // Neither table nor item: the script sees None rather than an error without a text.
    return e.none();
}

PyObject* quantityOfObject(TpiEngine& e, T2obj* o) {
    auto* q = o ? dynamic_cast<TvxQ*>(o->quantity.get()) : nullptr;
    PyObject* r = q ? docScriptQuantity(*q) : nullptr;
    return r ? r : e.none();
}

// The object that the single ID argument names, handed to the script by give; nullptr with the
// error set for a wrong argument.
PyObject* byId(void* object, PyObject* args, bool tryOwner, bool (*accept)(T2obj&),
               PyObject* (*give)(TpiEngine&, T2obj*)) {
    return pyEntry<PyObject*>(nullptr, [&]() -> PyObject* {
        TpiEngine& e = pyEngine();
        PyObject* item = nullptr;
        if (!e.singleItem(args, item)) return e.setWrongArgs("");
        Tid id;
        if (!readId(e, item, id)) return nullptr;
        return give(e, findById(*static_cast<Tkest*>(object), id, tryOwner, accept));
    });
}

PyObject* kestGetQ(void* object, PyObject*, PyObject* args) {
    return byId(object, args, true, anyObject, quantityOfObject);
}

PyObject* kestGetRowQ(void* object, PyObject*, PyObject* args) {
    return pyEntry<PyObject*>(nullptr, [&]() -> PyObject* {
        TpiEngine& e = pyEngine();
        const py::Py_ssize_t n = e.tupleSize(args);
        if (n < 1 || n > 2) return e.setWrongArgs("");
        Tid id;
        if (!readId(e, e.api.PyTuple_GetItem(args, 0), id)) return nullptr;
        int32_t index = 1;
        if (n == 2) {
            PyObject* i = e.api.PyTuple_GetItem(args, 1);
            if (!e.isLong(i) || !e.asInt32(i, index)) return e.setWrongArgs("");
            if (index >= 0) ++index;
        }
        T2obj* o = findById(*static_cast<Tkest*>(object), id, true, anyObject);
        PyObject* anchor = quantityOfObject(e, o);
        if (anchor == e.none()) return anchor;
        PyObject* indexObject = e.api.PyLong_FromLong(index);
        PyObject* callArgs = e.makeTuple(&indexObject, 1);
        e.decRef(indexObject);
        PyObject* method = e.api.PyObject_GetAttrString(anchor, "nyQ");
        PyObject* r = method ? e.api.PyObject_CallObject(method, callArgs) : nullptr;
        if (method) e.decRef(method);
        e.decRef(callArgs);
        e.decRef(anchor);
        return r;
    });
}

PyObject* kestGetRunOwner(void* object, PyObject*, PyObject* args) {
    return pyEntry<PyObject*>(nullptr, [&]() -> PyObject* {
        TpiEngine& e = pyEngine();
        if (e.tupleSize(args) != 0) return e.setWrongArgs("");
        return objectForScript(e, static_cast<Tkest*>(object)->runOwner);
    });
}

PyObject* kestGetGrid(void* object, PyObject*, PyObject* args) {
    return byId(object, args, false, tableOrItem, objectForScript);
}

PyObject* kestGetTable(void* object, PyObject*, PyObject* args) {
    return byId(object, args, false, tableOnly, objectForScript);
}

std::string finishTime() {
    char text[32] = {};
    const std::time_t now = std::time(nullptr);
    std::strftime(text, sizeof text, "%X", std::localtime(&now));
    return text;
}

}  // namespace

// ---- runs -----------------------------------------------------------------------------------------------

namespace {

// The cancel window stands at the top left of the window that shows the object, at least 10
// pixels inside the screen, one tool bar high (its 24-pixel buttons and 6 more) and fourteen
// times as wide; without such a window at 10, 10 in 300 x 40.
void placeCancelWindow(T2obj& shown, TcaDlgCfg& cfg) {
    cfg.left = cfg.top = 10;
    cfg.width = 300;
    cfg.height = 40;
    auto* view = dynamic_cast<TfocView*>(shown.focView());
    TfocWindow* window = view ? view->focWindow() : nullptr;
    const TRect r = window ? window->bounds() : TRect{};
    if (r.Right <= r.Left || r.Bottom <= r.Top) return;
    constexpr int32_t toolBarHeight = 24;
    cfg.left = std::max(10, r.Left);
    cfg.top = std::max(10, r.Top);
    cfg.height = toolBarHeight + 6;
    cfg.width = 14 * cfg.height;
}

}  // namespace

void Tkest::runCommand() {
    runFor(nullptr);
    invalidateView();
    if (!pythonAvailable()) showRunnerInactive();
}

void Tkest::runFor(T2obj* owner) {
    if (running) return;
    T2obj* previous = runOwner;
    runOwner = owner;
    try {
        run();
    } catch (...) {
        runOwner = previous;
        throw;
    }
    runOwner = previous;
}

void Tkest::run() {
    if (running) return;
    T2obj* shown = runOwner ? runOwner : this;
    shown->showStatus(std::string(), 0);
    TpiEngine* e = nullptr;
    if (!pyGetEngine(e) || !e) {
        engine = nullptr;
        return;
    }
    if (!pyIsInitialized(*e) && pyEngineInit(*e) != 0) {
        engine = nullptr;
        pyFreeEngine();
        return;
    }
    engine = e;
    e->resetLog();
    e->setLogSuppressed(false);
    interrupted = importFailed = false;
    running = 1;
    std::vector<TboundResult> results;
    // Whatever ends the run, the log is shown, the interpreter stopped and the finish time told;
    // a program exception then goes on to the caller.
    const auto finish = [&] {
        for (const TboundResult& r : results) e->decRef(r.quantity);
        results.clear();
        // The viewer opens over the current form.
        showTextFile(e->takeLogFile(), "Scriptlet message");
        releaseGridReferences();
        pyStop(*e, interrupted || importFailed ? 1 : 0);
        running = 0;
        shown->showStatus("Solver-Run finished at: " + finishTime(), 0);
        shown->invalidateView();
    };
    try {
        TpiModule* main = e->mainModule();
        main->takeSnapshot();
        TpiModule* trevix = e->trevixModule();
        if (main && trevix) {
            trevix->findOrAddType(hostClassOf<TpiWm>());
            registerQuantityModule(*e);
            registerGridTypes(*e);
            trevix->takeSnapshot();
            trevix->addBoundMethod("getQ", {this, kestGetQ}, "getQ( ID)");
            trevix->addBoundMethod("getRowQ", {this, kestGetRowQ}, "getRowQ( ID, index)");
            trevix->addBoundMethod("getRunOwner", {this, kestGetRunOwner}, "getRunOwner()");
            trevix->addBoundMethod("getGrid", {this, kestGetGrid}, "getGrid()");
            trevix->addBoundMethod("getTable", {this, kestGetTable}, "getTable()");
            bool trevixNamed = false;
            std::string module, alias;
            for (const auto& import : imports.items) {
                if (import->kind == 0 || !parseImportText(import->moduleText, module, alias)) continue;
                TpiModule* m = e->findOrAddModule(module);
                m->alias = alias;
                TpiModule::importModuleInto(*main, *m, import->kind, import->attrList);
                if (!m->moduleObject()) importFailed = true;
                if (module == "trevix") trevixNamed = true;
            }
            if (!trevixNamed) TpiModule::importModuleInto(*main, *trevix, 5, "");
            bindInputs(*e, &results);
            TcaDlgCfg cfg;
            placeCancelWindow(*shown, cfg);
            cfg.reserved = false;
            cfg.topMost = true;
            cfg.onCancel = pyRequestInterrupt;
            cfg.delayMs = kestCancelDelayMs();
            cfg.caption = "Trevix: Cancel Kest Run";
            e->cancelCfg = cfg;
            e->holder = false;
            newRunStamp();
            e->runScript(buildScript());
            writeBackResults(*e, results);
        }
    } catch (const EPiKeyboardInterrupt&) {
        interrupted = true;
    } catch (const EPiImportError&) {
        importFailed = true;
    } catch (const EPiError&) {
        // The output log shows what went wrong.
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void Tkest::showPlainScript() {
    if (!vx) return;
    std::vector<std::string> lines = buildScript();
    const std::string path = vx->outputDir() + "kestscript.txt";
    {
        std::ofstream out(path, std::ios::binary);
        if (!out) return;
        for (const std::string& line : lines) out << line << "\r\n";
        if (!out) return;
    }
    showTextFile(path, "Plain Script");
}

void Tkest::openSettings() {
    if (kestDialogs().runConfig) kestDialogs().runConfig(*this);
    invalidateView();
}

void Tkest::visualPropsCmd() { openProperties(); }

void Tkest::openProperties() {
    TgridDialogs& d = gridDialogs();
    if (!kestDialogs().properties) {
        runTableCommand(334);
        return;
    }
    // The table's own command opens the Kest's dialog in place of the table dialog.
    std::function<void(TosGrid&)> saved = d.tableProps;
    d.tableProps = [](TosGrid& t) { kestDialogs().properties(static_cast<Tkest&>(t)); };
    struct Trestore {
        TgridDialogs& d;
        std::function<void(TosGrid&)>& saved;
        ~Trestore() { d.tableProps = std::move(saved); }
    } restore{d, saved};
    runTableCommand(334);
}

void Tkest::ownerTreeCommand(T2obj& table, int32_t id) {
    if (id >= cmdHostRun && id <= cmdHostPlainScript) {
        kestCommand(id);
        return;
    }
    TosGrid::ownerTreeCommand(table, id);
}

void Tkest::doMenuCmd() {
    const int32_t id = commandId();
    if (!kestCommand(id)) return TosGrid::doMenuCmd();
    // A command of the Kest's own popup leaves it selected and idle, as the table's own commands
    // do; the properties command does so itself.
    if (id != 334) backToIdleDisplay();
}

bool Tkest::kestCommand(int32_t id) {
    switch (id) {
        case cmdRun:
        case cmdHostRun: runCommand(); return true;
        case cmdPlainScript:
        case cmdHostPlainScript:
            showPlainScript();
            invalidateView();
            return true;
        case cmdSettings:
        case cmdHostSettings: openSettings(); return true;
        case 334: openProperties(); return true;
        default: return false;
    }
}

int32_t& kestCancelDelayRef() {
    static int32_t delay = 10000;
    return delay;
}
int32_t kestCancelDelayMs() { return kestCancelDelayRef(); }

// ---- TkestRef ------------------------------------------------------------------------------------------

int32_t TkestRef::u_classid() { return classId::kestRef; }
std::string TkestRef::typeCaption() const { return "Kest Reference"; }

std::unique_ptr<Tdim> TkestRef::u_createCopy() {
    if (copying && hasSelection()) return TosGrid::u_createCopy();
    return copyAs<TkestRef>();
}

// ---- layouts -----------------------------------------------------------------------------------------

namespace {

template <class T>
std::unique_ptr<T> newTable(const std::u16string& name, int32_t rows, int32_t cols) {
    std::unique_ptr<TosGrid> made = TosGrid::createWithTitle(name, rows, cols);
    auto table = std::make_unique<T>();
    made->copyTo(*table);
    return table;
}

void setColumnWidth(TosGrid& t, int32_t col) {
    if (TosGridCell* c = t.cell(0, col)) c->setWidth(TvxSysBase::unitsPerCm * 2, true);
}

void putText(TosGrid& t, int32_t row, int32_t col, const std::u16string& text, int32_t layout = 2) {
    TosGridCell* c = t.cell(row, col);
    T2obj* item = c ? c->putNewItem(text) : nullptr;
    if (auto* b = dynamic_cast<Tbitem*>(item)) b->setLayout(layout);
}

}  // namespace

std::unique_ptr<TosGrid> makeKestShape(const std::u16string& name, int32_t layout) {
    if (layout < 0) layout = 0;
    if (layout >= 6) {
        auto ref = newTable<TkestRef>(u"", 1, 2);
        ref->setCaptionMode(captionMode::none);
        // The label cell runs into the link beside it: no left border, no left padding.
        ref->cell(0, 0)->clearLeftEdge();
        return ref;
    }
    static const int32_t shapes[6][2] = {{1, 1}, {1, 2}, {7, 2}, {7, 3}, {7, 3}, {7, 4}};
    auto kest = newTable<Tkest>(name, shapes[layout][0], shapes[layout][1]);
    if (layout == 1) {
        kest->setCaptionMode(captionMode::none);
        kest->cell(0, 0)->clearLeftEdge();
    }
    switch (layout) {
        case 2: kest->rows->merge(3, 0, 1, 2); break;
        case 3:
        case 4: kest->rows->merge(3, 0, 1, 3); break;
        case 5:
            kest->rows->merge(0, 0, 3, 1);
            kest->rows->merge(3, 1, 1, 3);
            kest->rows->merge(4, 0, 3, 1);
            break;
        default: break;
    }
    kest->structureChanged();
    return kest;
}

namespace {

// The widths and texts of a layout, put into the cells of a Kest that lies in its container.
void fillKestLayout(TosGrid& kest, const std::u16string& name, int32_t layout) {
    switch (layout) {
        case 0: setColumnWidth(kest, 0); break;
        case 1: putText(kest, 0, 0, name); break;
        case 2:
        case 3:
            for (int32_t c = 0; c < kest.colCount(); ++c) setColumnWidth(kest, c);
            break;
        case 4:
            putText(kest, 0, 0, u"Symbol");
            putText(kest, 0, 1, u"Value");
            putText(kest, 0, 2, u"Description");
            break;
        case 5:
            putText(kest, 0, 0, u"Given", 7);
            putText(kest, 3, 0, u"Solution", 7);
            putText(kest, 4, 0, u"Result", 7);
            for (int32_t r : {0, 4}) {
                putText(kest, r, 1, u"Symbol");
                putText(kest, r, 2, u"Value");
                putText(kest, r, 3, u"Description");
            }
            break;
        default: putText(kest, 0, 0, u"Kest in:"); break;
    }
    kest.recalc();
}

}  // namespace

void Tkest::recalc() {
    if (pendingTexts >= 0 && foc()) {
        const int32_t layout = pendingTexts;
        pendingTexts = -1;
        fillKestLayout(*this, u"Kest", layout);
        return;
    }
    TosGrid::recalc();
}

T2obj* createKestLayout(TCSystem& cs, const std::u16string& name, int32_t layout) {
    if (layout < 0) layout = 0;
    layout = std::min(layout, 6);
    TosGrid* raw = makeKestShape(name, layout).release();
    cs.addObject(raw);
    fillKestLayout(*raw, name, layout);
    return raw;
}

TkestDialogs& kestDialogs() {
    static TkestDialogs dialogs;
    return dialogs;
}

void installKest() {
    registerObjectClass(classId::kest, [] { return std::make_unique<Tkest>(); });
    registerObjectClass(classId::kestRef, [] { return std::make_unique<TkestRef>(); });
    // A sub-Kest of a tree gets its shape; the texts need a container and come with insertion.
    treeKinds().kest = [](uint8_t kind) -> std::unique_ptr<T2obj> {
        std::unique_ptr<TosGrid> shape = makeKestShape(u"Kest", kind);
        if (auto* k = dynamic_cast<Tkest*>(shape.get())) k->pendingTexts = kind;
        return shape;
    };
    TkestServices& s = kestServices();
    s.newKest = [](Tfocus& doc, const std::u16string& title, int32_t layout) {
        return createKestLayout(doc, title, layout);
    };
    s.runWithOwner = [](T2obj& kest, TObject* owner) {
        if (auto* k = dynamic_cast<Tkest*>(&kest)) {
            k->runFor(dynamic_cast<T2obj*>(owner));
            k->invalidateView();
        }
    };
    s.isRunning = [](T2obj& kest) {
        auto* k = dynamic_cast<Tkest*>(&kest);
        return k && k->isRunning();
    };
    // A Kest reference names its Kest's doc by the link of the item in its first cell.
    s.referencedDocId = [](T2obj& kestRef) -> std::string {
        auto* grid = dynamic_cast<TosGrid*>(&kestRef);
        T2obj* first = grid ? grid->cellObj(0, 0) : nullptr;
        const auto* link = first && first->hasLink() ? dynamic_cast<const TlinkPart*>(first->link()) : nullptr;
        return link ? link->targetDocId() : std::string();
    };
}

namespace {
const bool installed = (installKest(), true);
}  // namespace

}  // namespace trevix
