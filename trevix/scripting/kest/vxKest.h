// Kest tables: a table that runs a Python model. Rows hold named input quantities, one wide
// cell holds the model script, other rows hold named results; a run binds every named quantity
// to a Python variable, imports the configured modules and the trevix module, and runs the
// script, which sets the results through the quantities themselves.
//
// A Kest reference is a one-row table that stands for a Kest inside a DKest.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "trevix/tables/vxOsGrid.h"

namespace trevix {

class TCSystem;
class TpiEngine;
class TvxFile;

namespace py {
struct PyObject;
}

// One external module to import before a run.
class TpiImport {
public:
    std::string moduleText;  // "name" or "name as alias"
    uint8_t flagA = 0;
    bool flagB = true;
    std::string attrList;  // the names to bind, as "a as b, c"
    // 0 disabled; bit 4 copies the module's names, bit 2 binds the module, bit 1 the package.
    uint8_t kind = 0;

    void read(TvxFile& f);
    void write(TvxFile& f) const;
};

class TpiImports {
public:
    std::vector<std::unique_ptr<TpiImport>> items;

    int32_t count() const { return int32_t(items.size()); }
    TpiImport& at(int32_t i) const { return *items.at(size_t(i)); }
    TpiImport& add();
    // A 2-byte count, then the imports; a count the stream cannot hold raises the stream's
    // damage error before anything is made.
    void read(TvxFile& f);
    void write(TvxFile& f) const;
    void copyTo(TpiImports& other) const;
};

// The module name and alias of an import text; false when the text has neither form
// ("name" alone, or "name", blanks, "as", blanks, "alias").
bool parseImportText(const std::string& text, std::string& module, std::string& alias);
// From the last import to the first: one whose module an earlier enabled import names is
// disabled.
void removeDuplicateImports(TpiImports& imports);

class Tkest : public TosGrid {
public:
    // The popup commands: run, plain script, settings; and the host item's forms of them.
    static constexpr int32_t cmdRun = 187, cmdPlainScript = 666, cmdSettings = 676;
    static constexpr int32_t cmdHostRun = 720, cmdHostSettings = 721, cmdHostPlainScript = 722;

    Tkest();
    ~Tkest() override;

    int32_t u_classid() override;
    std::string typeCaption() const override;
    std::unique_ptr<Tdim> u_createCopy() override;
    void readOwn(TvxFile& f) override;
    void writeOwn(TvxFile& f) override;
    void copyOwn(T2obj& other) override;
    int32_t scriptItemLid() const override;
    void doMenuCmd() override;
    // The solver commands of an item in one of the Kest's cells.
    void ownerTreeCommand(T2obj& table, int32_t id) override;
    // Runs a solver command; false for other ids.
    bool kestCommand(int32_t id);

    // ---- the model
    // The cell of the script: in a one-row table (0, 1) without caption and with more than one
    // column, else (0, 0); otherwise the first cell spanning more than one column.
    TosGridCell* scriptCell() const;
    T2obj* scriptObject() const;
    // The script's lines as Python source.
    std::vector<std::string> buildScript() const;
    // A result row's name and the table's quantity bound to it (a reference held for the run).
    struct TboundResult {
        std::string name;
        py::PyObject* quantity = nullptr;
    };
    // Binds the named quantities of the table into "__main__"; the rows below the script, the
    // results, are also listed in results when it is given.
    void bindInputs(TpiEngine& engine, std::vector<TboundResult>* results = nullptr);
    // A result name that the script bound to another value (c = a * b) hands that value to the
    // table's quantity as c.set(value) does; a value the quantity cannot take is the script's
    // error.
    static void writeBackResults(TpiEngine& engine, const std::vector<TboundResult>& results);

    // ---- runs
    bool isRunning() const { return running != 0; }
    // The command: runs for nobody and redraws.
    void runCommand();
    // Runs with the owner as run owner; nothing while a run is in progress.
    void runFor(T2obj* owner);
    void run();
    // Writes the script as "kestscript.txt" into the output folder and shows it.
    void showPlainScript();
    // Opens the run configuration dialog (when one is installed).
    void openSettings();
    // A Kest made by a tree command gets its layout's texts once it lies in its container.
    void recalc() override;
    // The layout whose texts are still to come (-1: none); not stored.
    int32_t pendingTexts = -1;
    // The table's property dialog under the Kest's caption.
    void visualPropsCmd() override;
    void openProperties();

    // ---- fields, in their order
    uint16_t set1 = 0;
    uint8_t enum1 = 0;
    uint32_t set2 = 0;
    uint16_t set3 = 0;
    uint8_t enum2 = 0;
    uint16_t set4 = 0;
    TpiImports imports;
    uint16_t set5 = 0, set6 = 0, set7 = 0;
    T2obj* runOwner = nullptr;
    uint8_t running = 0;
    TpiEngine* engine = nullptr;
    // Set by a run that the user stopped, or whose import failed.
    bool interrupted = false;
    bool importFailed = false;
};

class TkestRef : public TosGrid {
public:
    int32_t u_classid() override;
    std::string typeCaption() const override;
    std::unique_ptr<Tdim> u_createCopy() override;
};

// A new Kest of a layout (0 to 5; -1 counts as 0) in the container, with the name as caption;
// layout 6 makes a Kest reference.
T2obj* createKestLayout(TCSystem& container, const std::u16string& name, int32_t layout);
// The rows, columns, merged cells and caption of a layout, in no container.
std::unique_ptr<TosGrid> makeKestShape(const std::u16string& name, int32_t layout);

// What the Kest dialogs install.
struct TkestDialogs {
    std::function<void(Tkest& kest)> runConfig;
    std::function<void(Tkest& kest)> properties;
};
TkestDialogs& kestDialogs();

// How long a run goes before its cancel window shows (10 s; tests shorten it).
int32_t kestCancelDelayMs();
int32_t& kestCancelDelayRef();

// Registers the classes, the layouts and the DKest's services.
void installKest();

}  // namespace trevix
