// Character runs: how each character of a line of rich text looks. A run (Tcatt) is a full font
// description with its place in the line; the run list (Tcatts) has one entry per character of
// its line, in the compact form one run object at the first character of each span of equally
// formatted characters (the others nil) and the span's length in the run.
//
// The text-run stream: a kind byte (0 plain characters, 1 a link, 2 an icon, 3 a formula), the
// int16 length, the font record, then what the kind carries (an icon its name). A line's runs
// follow one another until their lengths cover the line's characters.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trevix/canvas/vxFont.h"
#include "trevix/foundation/vxObjs.h"

namespace trevix {

class TvxFile;
class TvxCanvas;
class TQLine;

// The canvas on which text is measured when no view draws it: a small DIB of the canvas
// subsystem, made on first use.
TvxCanvas& textMeasuringCanvas();
// The system object's default text font, or Arial of 10 pt while there is no system object.
const TvxFont& defaultTextFont();

class Tcatt : public TvxFont {
public:
    // Arial, plain, black, size 0, length 1, not measured.
    explicit Tcatt(TQLine* line);

    // ---- virtual operations, in slot order
    virtual uint8_t kind() const { return 0; }
    // A run of the same class for another line with all of this run's fields.
    virtual std::unique_ptr<Tcatt> cloneFor(TQLine* newLine) const;
    // The style of a font: code, name, pitch flags, style with its line kinds, baseline shift,
    // colours and size; the measures are reset.
    virtual void copyStyleFrom(const TvxFont& font);
    // Plain runs of equal fonts merge into one.
    virtual bool canMergeWith(const Tcatt& other) const;
    virtual void resetMeasure();
    // Measures the run's characters from index on the canvas (the run's whole length).
    virtual void measureRun(TvxCanvas& canvas, const std::u16string& chars, int32_t index);
    // The record after the kind byte: the length, the font and the kind's own fields.
    virtual void readRecord(TvxFile& f);
    // The whole record with the kind byte.
    virtual void writeRecord(TvxFile& f) const;
    void assignTo(TvxFont& target) const override;

    TQLine* line;
    double x = 0;
    double width = -1.0;
    double refWidth = -1.0;
    int16_t length = 1;
};

// An inline icon of the icon library; one character of its line.
class TiconCatt : public Tcatt {
public:
    explicit TiconCatt(TQLine* line) : Tcatt(line) {}
    uint8_t kind() const override { return 2; }
    std::unique_ptr<Tcatt> cloneFor(TQLine* newLine) const override;
    void copyStyleFrom(const TvxFont& font) override;
    bool canMergeWith(const Tcatt&) const override { return false; }
    void getAscentDescent(double& ascent, double& descent) const override;
    // The icon's width: its picture's aspect (0.8 without one) times its ascent.
    void measureRun(TvxCanvas& canvas, const std::u16string& chars, int32_t index) override;
    void readRecord(TvxFile& f) override;
    void writeRecord(TvxFile& f) const override;
    void assignTo(TvxFont& target) const override;
    // The width-to-height ratio of the icon's picture; 0.8 when the picture cannot be had.
    double aspect() const;

    std::string iconName;
};

// The run list of a line: owns every run object it holds.
class Tcatts : public Tobjs {
public:
    ~Tcatts() override;
    Tcatt* run(int32_t i) const { return itemAs<Tcatt>(i); }
    // One record; an unknown kind raises "Unknown Class-ID".
    static std::unique_ptr<Tcatt> readCatt(TvxFile& f, TQLine* line);
    // The records that cover count characters, in the compact form.
    void readRuns(TvxFile& f, TQLine* line, int32_t count);
    // Every run object, in order.
    void writeTo(TvxFile& f) const override;
    // Neighbouring runs that can merge become one; a last run reaching past the list is cut.
    bool mergeRuns();
    void freeRuns();
};

}  // namespace trevix
