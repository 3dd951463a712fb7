// TQLine: one line of rich text. Its UTF-16 characters and, in step with them, the run list; the
// line measures its runs, lays them out left to right after a small inset and works out its
// ascent, descent and height. The host (the rich text) stacks the lines.
//
// Line stream: the characters as compact UTF-16 text, the run records covering them, and for a
// line without characters one kind byte and the run record of the empty line's style.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trevix/model/vxDim.h"
#include "trevix/text/vxCatt.h"

namespace trevix {

class TrichDoc;

class TQLine : public T2dim {
public:
    // Runs right of the line's x by this much.
    static constexpr double leftInset = 50;

    explicit TQLine(TrichDoc* host);
    ~TQLine() override;

    void u_read(TvxFile& f) override;
    void u_write(TvxFile& f) override;
    // A copy of the line for another host (its characters, runs and empty-line style).
    std::unique_ptr<TQLine> copyFor(TrichDoc* newHost) const;

    // Appends characters in one run of the style (the default font when none is given).
    void appendChars(const std::u16string& text, const TvxFont* style);
    // A line without characters gets the style of the nearest style run before it in its host,
    // else the host's default text font.
    void ensureEmptyStyle(int32_t index);
    // Merges equal runs, measures them on the canvas and computes the height (when dirty).
    void layout(TvxCanvas& canvas);
    void updateHeight();
    void applyDefaultExtent();
    void invalidateMeasures();

    int32_t charCount() const { return static_cast<int32_t>(chars.size()); }
    bool isEmpty() const { return runs.count() == 0; }
    double baseline() const { return bottom() + descent; }
    double aboveBaseline() const { return height - descent; }
    // The largest run size (the empty-line style's for an empty line).
    double maxRunSize() const;
    // The first plain run in a proportional font, or the empty-line style; nil when none.
    const Tcatt* firstStyleRun() const;
    const Tcatt* lastStyleRun() const;
    const Tcatt* firstPlainRun() const;
    // The last run is plain and the last character a blank, a hyphen or a soft hyphen.
    bool endsWithBreak() const;
    // Every run's size times the factor.
    void scaleSizes(double factor);

    TrichDoc* host;
    uint8_t expanded = 0;
    double descent = 0;
    std::u16string chars;
    Tcatts runs;
    std::unique_ptr<Tcatt> emptyStyle;
};

}  // namespace trevix
