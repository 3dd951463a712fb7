// The script output log and the watermark objects.
//
// Everything a script prints and every traceback the interpreter prints goes to two alternating
// files in the script output folder, "pylog0.txt" and "pylog1.txt" (UTF-16LE with a byte-order
// mark, every line break CR LF). After 10000 write calls into one file the next call empties and
// starts the other; showing the log merges the two, older output first.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "trevix/scripting/python/vxPyTypes.h"

namespace trevix {

class TfileStreamX;

// The object behind sys.stdout and sys.stderr.
class TpiStdOut : public TpiObject {
public:
    static constexpr int32_t creationTag = 64536;
    static constexpr int32_t defaultSwitchLimit = 10000;

    TpiStdOut(TpiType* type, py::PyObject* args, int32_t tag);
    ~TpiStdOut() override;

    static void setupType(TpiType& type);
    static void registerMethods(TpiType& type);
    py::PyObject* repr() override;

    // Writes the text (CR, LF and CR LF each become CR LF) and gives the number of characters
    // handled: after every 1000th character a stop request of the engine ends the text with
    // "... Print() canceled.".
    int32_t write(const std::u16string& text);
    // Anything written next starts the other file (the interpreter's last words when it
    // finalises).
    void startOtherFileNext() { writeCount = switchLimit; }
    // The log emptied: open files cut to size 0, closed ones removed; the write count cleared.
    void reset();
    // Appends the current file to the other one when that holds older output, and makes it the
    // current one; false while neither file exists.
    bool merge();
    // Closes both files (they stay on disk).
    void closeFiles();
    // The path of a file of the log.
    std::string filePath(int32_t index) const;
    int32_t currentIndex() const { return fileIndex_; }

    std::string outputFolder;
    int32_t writeCount = 0;
    int32_t switchLimit = defaultSwitchLimit;
    bool suppress = false;

private:
    TfileStreamX& currentFile();
    void emptyFile(int32_t index);

    std::unique_ptr<TfileStreamX> files_[2];
    uint8_t fileIndex_ = 0;
    std::recursive_mutex lock_;
};

// A watermark: a text and its kind (0 wm, 1 iwm, 2 ewm) that scripts pass where a label or
// watermark is required.
class TpiWm : public TpiObject {
public:
    TpiWm(TpiType* type, py::PyObject* args, int32_t tag);

    static void setupType(TpiType& type);

    std::u16string text;
    uint8_t kind = 0;
};

// True when obj is a watermark object (wm receives it).
bool wmOf(py::PyObject* obj, TpiWm*& wm);
bool asWm(TpiObject* host, TpiWm*& wm);

}  // namespace trevix
