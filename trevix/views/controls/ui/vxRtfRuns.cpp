#include "trevix/views/controls/ui/vxRtfRuns.h"

#include <algorithm>

#include "trevix/canvas/vxFont.h"
#include "trevix/core/vxCDoc.h"

namespace trevix {

namespace {

// Flattens what the converters' RTF reader put into a doc into the runs a box pastes: line
// breaks and paragraph ends become breaks, a table's cells end with a tab and its rows with a
// break; pictures and controls are left out.
class TrtfRunCollector {
public:
    std::vector<TrtfRun> runs;

    void paragraphs(const TcDoc& doc, const std::vector<TcDocParagraph>& data) {
        for (const TcDocParagraph& p : data) {
            if (p.table >= 0 && size_t(p.table) < doc.tables.size()) {
                table(doc.tables[size_t(p.table)]);
                continue;
            }
            for (const TcDocRun& r : p.runs) run(r);
            brk();
        }
    }

private:
    void table(const TcDocTable& t) {
        int32_t row = -1;
        for (const TcDocCell& c : t.cells) {
            if (row >= 0 && c.row != row) brk();
            row = c.row;
            // A cell's last paragraph ends with the cell's tab rather than a break.
            for (size_t i = 0; i < c.paragraphs.size(); ++i) {
                if (i > 0) brk();
                for (const TcDocRun& r : c.paragraphs[i].runs) run(r);
            }
            text(u"\t", nullptr);
        }
        if (row >= 0) brk();
    }

    void run(const TcDocRun& r) {
        if (r.kind == TcDocRunKind::lineBreak) return brk();
        if (r.kind == TcDocRunKind::text && !r.text.empty()) text(r.text, r.font.get());
    }

    void text(const std::u16string& chars, const TvxFont* font) {
        TrtfRun r = font ? look(*font) : (runs.empty() || runs.back().paragraphBreak ? TrtfRun() : runs.back());
        r.paragraphBreak = false;
        if (!runs.empty() && !runs.back().paragraphBreak && sameLook(runs.back(), r)) {
            runs.back().text += chars;
            return;
        }
        r.text = chars;
        runs.push_back(std::move(r));
    }

    void brk() {
        TrtfRun r = runs.empty() ? TrtfRun() : runs.back();
        r.text.clear();
        r.paragraphBreak = true;
        runs.push_back(std::move(r));
    }

    static TrtfRun look(const TvxFont& f) {
        TrtfRun r;
        r.fontName = f.name;
        r.size = std::max(1, f.sizePt());
        r.style = uint8_t(f.style & (fsBold | fsItalic | fsUnderline | fsStrikeOut));
        r.vShift = f.baselineShift;
        // The reader leaves a run without a colour of its own black and without a background 0.
        r.color = f.color == 0xFF000000 ? clNone : argbToColor(f.color);
        r.backColor = f.background == 0 ? clNone : argbToColor(f.background);
        return r;
    }

    static bool sameLook(const TrtfRun& a, const TrtfRun& b) {
        return a.fontName == b.fontName && a.size == b.size && a.style == b.style && a.vShift == b.vShift &&
               a.color == b.color && a.backColor == b.backColor;
    }
};

}  // namespace

std::vector<TrtfRun> readRtfRuns(const std::string& rtf) {
    // The converters install their RTF reader; without them nothing reads as RTF.
    const auto& read = cdocConverters().readRtf;
    TcDoc doc;
    if (!read || !read(rtf, doc)) return {};
    TrtfRunCollector c;
    c.paragraphs(doc, doc.paragraphs);
    return std::move(c.runs);
}

}  // namespace trevix
