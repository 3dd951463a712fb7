#include "trevix/text/vxQLine.h"

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxDib32data.h"
#include "trevix/canvas/vxWriterServices.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/core/vxCDoc.h"
#include "trevix/core/vxSvgShapes.h"
#include "trevix/foundation/vxTextEscape.h"
#include "trevix/core/vxModelHooks.h"
#include "trevix/core/vxTvx.h"
#include "trevix/canvas/vxicu.h"
#include "trevix/core/vxNLinkTarget.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/foundation/vxUsedFiles.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/text/vxFocLink.h"
#include "trevix/text/vxMTDoc.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxRichDoc.h"
#include "trevix/text/vxScriptBuilder.h"

#include <algorithm>
#include <cmath>

namespace trevix {

namespace {

constexpr double lineNearZero = 1e-7;
// The selection colours of the text: a light blue band behind white text.
constexpr Tcolor32 selectionBack = 0xFF3370C8;
constexpr Tcolor32 selectionText = 0xFFFFFFFF;

bool lineIsStyleRun(char16_t unit, const Tcatt* run) {
    return run && run->kind() == 0 && !run->isSymbolFont() && unit != u'\u212F' && unit != u'\u03C0';
}

bool isHighSurrogateUnit(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogateUnit(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Replaces a run's colours by the selection colours (or inverts them when it already has one of
// them) and puts them back when it goes.
class TselectedColors {
public:
    TselectedColors(Tcatt& run, bool on) : run_(run), on_(on), back_(run.background), text_(run.color) {
        if (!on) return;
        if (run.background == selectionBack || run.color == selectionText) {
            run.background = run.background ? run.background ^ 0x00FFFFFF : 0;
            run.color ^= 0x00FFFFFF;
        } else {
            run.background = selectionBack;
            run.color = selectionText;
        }
    }
    ~TselectedColors() {
        if (!on_) return;
        run_.background = back_;
        run_.color = text_;
    }
    TselectedColors(const TselectedColors&) = delete;
    TselectedColors& operator=(const TselectedColors&) = delete;

private:
    Tcatt& run_;
    bool on_;
    Tcolor32 back_;
    Tcolor32 text_;
};

void drawRunUnderline(TvxCanvas& canvas, const Tcatt& run, bool selected, double width) {
    Tcolor32 c = run.underlineKind != ukPlain && run.underlineColor ? run.underlineColor : run.color;
    if (selected) c = 0xFFFFFFFF;
    const double pen = run.getSize() / 11;
    const double y = run.baselineY() - 1.2 * pen;
    canvas.setPenColorWidth(c, pen);
    canvas.line(run.absLeft(), y, run.absLeft() + width, y);
}

}  // namespace

TQLine::TQLine(TrichDoc* host) : host(host) { boxChanged = 1; }
TQLine::~TQLine() = default;

// ---- Stream and copies --------------------------------------------------------------------------

void TQLine::u_read(TvxFile& f) {
    // Read into a spare line first, so that a damaged record leaves this one as it was.
    TUnicodeCharArray units;
    f.readCompactUnicodeChars(units);
    std::u16string text = unicodeCharsToWide(units);
    Tcatts readRuns;
    readRuns.readRuns(f, this, static_cast<int32_t>(text.size()));
    std::unique_ptr<Tcatt> style;
    if (text.empty()) {
        uint8_t kind = 0;
        f.readByte(kind);  // always a plain run
        style = std::make_unique<Tcatt>(this);
        style->readRecord(f);
    }
    runs.freeRuns();
    runs.setCount(readRuns.count());
    for (int32_t i = 0; i < readRuns.count(); ++i) runs.setItem(i, readRuns.getItem(i));
    readRuns.setCount(0);
    chars = std::move(text);
    emptyStyle = std::move(style);
    expanded = 0;
    forgetLengths();
    boxChanged = 1;
}

void TQLine::u_write(TvxFile& f) {
    f.writeCompactUnicodeChars(wideToUnicodeChars(chars));
    if (expanded) {
        // The stream holds the compact form: the first entry of each run. Edits recount the
        // run lengths only near the edit, so they are counted again: the same characters and
        // styles give the same bytes whatever edits led to them.
        runs.recountAll();
        for (int32_t i = 0; i < runs.count(); ++i) {
            Tcatt* r = runs.run(i);
            if (!r) continue;
            Tcatt* prev = runs.run(i - 1);
            if (i > 0 && prev && prev->length > 1) continue;
            r->writeRecord(f);
        }
    } else {
        runs.writeTo(f);
    }
    if (!chars.empty()) return;
    if (!emptyStyle) ensureEmptyStyle(-1);
    // The style's own record, with the length it was read with, after a kind byte of 0.
    f.writeByte(0);
    f.writeSmallInt(emptyStyle->length);
    emptyStyle->TvxFont::write(f);
}

std::unique_ptr<TQLine> TQLine::copyFor(TrichDoc* newHost) const {
    auto copy = std::make_unique<TQLine>(newHost);
    copy->expanded = expanded;
    copy->copyBox(*this);
    copy->descent = descent;
    copy->chars = chars;
    copy->runs.setCount(runs.count());
    for (int32_t i = 0; i < runs.count(); ++i) {
        Tcatt* r = runs.run(i);
        copy->runs.setItem(i, r ? r->cloneFor(copy.get()).release() : nullptr);
    }
    if (emptyStyle) copy->emptyStyle = emptyStyle->cloneFor(copy.get());
    copy->boxChanged = 1;
    return copy;
}

void TQLine::copyRange(TQLine& dest, int32_t from, int32_t to) {
    if (to < 0) to = lastIndex();
    from = std::max(0, from);
    if (charCount() > 0 && from <= to && !runs.run(from)) expand();
    dest.runs.freeRuns();
    dest.forgetLengths();
    dest.expanded = expanded;
    dest.copyBox(*this);
    dest.descent = descent;
    dest.chars.clear();
    if (from <= to && to < charCount()) {
        dest.chars = chars.substr(static_cast<size_t>(from), static_cast<size_t>(to - from + 1));
        dest.runs.setCount(to - from + 1);
        for (int32_t i = from; i <= to; ++i) {
            Tcatt* r = runs.run(i);
            dest.runs.setItem(i - from, r ? r->cloneFor(&dest).release() : nullptr);
        }
    }
    dest.emptyStyle = emptyStyle ? emptyStyle->cloneFor(&dest) : nullptr;
    if (dest.chars.empty()) dest.ensureEmptyStyle(dest.index());
    const bool part = from > 0 || to < lastIndex();
    dest.boxChanged = part ? 1 : 0;
    if (dest.host) {
        dest.boxChanged = 1;
        dest.layout();
    } else if (part && !dest.expanded) {
        // A compact run cut by the range keeps its full length until it is merged.
        dest.runs.mergeRuns();
    }
}

// ---- Characters and runs ------------------------------------------------------------------------

void TQLine::insertChars(int32_t index, const std::u16string& text, const TvxFont* style) {
    if (text.empty()) return;
    beginEdit();
    index = std::clamp(index, 0, charCount());
    if (index < charCount() && !expanded && !runs.run(index)) expand();
    const TvxFont& font = style ? *style : defaultTextFont();
    const int32_t n = static_cast<int32_t>(text.size());
    chars.insert(static_cast<size_t>(index), text);
    Tcatt* first = nullptr;
    if (expanded) {
        for (int32_t k = 0; k < n; ++k) {
            auto run = std::make_unique<Tcatt>(this);
            run->copyStyleFrom(font);
            if (!first) first = run.get();
            runs.insert(index + k, run.release());
        }
    } else {
        // A run holds at most the int16 length; a longer text takes several runs.
        int32_t done = 0;
        while (done < n) {
            const int32_t part = std::min<int32_t>(n - done, INT16_MAX);
            auto run = std::make_unique<Tcatt>(this);
            run->copyStyleFrom(font);
            run->length = static_cast<int16_t>(part);
            if (!first) first = run.get();
            runs.insert(index + done, run.release());
            for (int32_t k = 1; k < part; ++k) runs.insert(index + done + k, nullptr);
            done += part;
        }
    }
    emptyStyle.reset();
    afterInsert(first, index, index + n - 1);
}

void TQLine::insertChar(int32_t index, char16_t unit, const TvxFont* style, char16_t unit2) {
    beginEdit();
    const TvxFont& font = style ? *style : defaultTextFont();
    // Symbol fonts are realised with the symbol character set, which maps 0..255 to U+F000..
    if (font.isSymbolFont() && unit < 256) unit = static_cast<char16_t>(unit - 4096);
    index = std::clamp(index, 0, charCount());
    if (index < charCount() && !expanded && !runs.run(index)) expand();
    chars.insert(chars.begin() + index, unit);
    auto run = std::make_unique<Tcatt>(this);
    run->copyStyleFrom(font);
    Tcatt* first = run.get();
    runs.insert(index, run.release());
    int32_t last = index;
    if (isLowSurrogateUnit(unit2)) {
        chars.insert(chars.begin() + index + 1, unit2);
        auto second = std::make_unique<Tcatt>(this);
        second->copyStyleFrom(font);
        runs.insert(index + 1, second.release());
        if (expanded) runs.run(index + 1)->measureCluster(chars, index + 1);
        last = index + 1;
    }
    if (!expanded) {
        first->length = 1;
        if (last > index) runs.run(last)->length = 1;
    }
    emptyStyle.reset();
    afterInsert(first, index, last);
}

void TQLine::insertRun(int32_t index, char16_t unit, std::unique_ptr<Tcatt> run) {
    if (!run) return;
    beginEdit();
    index = std::clamp(index, 0, charCount());
    if (index < charCount() && !expanded && !runs.run(index)) expand();
    chars.insert(chars.begin() + index, unit);
    run->line = this;
    run->length = 1;
    run->resetMeasure();
    Tcatt* raw = run.get();
    runs.insert(index, run.release());
    emptyStyle.reset();
    afterInsert(raw, index, index);
}

void TQLine::appendRun(char16_t unit, std::unique_ptr<Tcatt> run) {
    if (!run) return;
    beginEdit();
    chars.push_back(unit);
    run->line = this;
    run->length = 1;
    run->resetMeasure();
    runs.add(run.release());
    emptyStyle.reset();
    boxChanged = 1;
    if (expanded)
        layoutAfterEdit(lastIndex(), lastIndex() - 1, true);
    else
        layout();
}

TLinkCatt* TQLine::appendLink(const std::u16string* captionText, const std::u16string& outsideTarget,
                              const TvxFont& style) {
    std::unique_ptr<TLinkCatt> run = TLinkCatt::createWithCaption(nullptr, captionText, style);
    run->link->setObjPathTarget(wideToUnicodeChars(outsideTarget));
    TLinkCatt* raw = run.get();
    appendRun(u' ', std::move(run));
    return raw;
}

TiconCatt* TQLine::appendIcon(const std::string& iconName, const TvxFont& style) {
    std::unique_ptr<TiconCatt> run = TiconCatt::createIcon(nullptr, style, iconName);
    TiconCatt* raw = run.get();
    appendRun(u' ', std::move(run));
    return raw;
}

TMTCatt* TQLine::appendFormula(const TMTInfo& source, const TvxFont& style) {
    std::unique_ptr<TMTCatt> run = TMTCatt::createFrom(nullptr, source);
    run->copyStyleFrom(style);
    TMTCatt* raw = run.get();
    appendRun(u' ', std::move(run));
    return raw;
}

void TQLine::afterInsert(Tcatt* run, int32_t start, int32_t end) {
    boxChanged = 1;
    if (!expanded) {
        layout();
        return;
    }
    const int32_t count = end - start + 1;
    const bool nextZero = end + 1 < charCount() && isZeroWidthAt(end + 1);
    int32_t n = -1;
    if (run && !nextZero && count <= 2) {
        n = run->measureCluster(chars, start);
        if (n == count) {
            for (int32_t i = start + 1; i <= end; ++i) runs.run(i)->width = 0;
            layoutAfterEdit(start, start - 1, true, end);
            return;
        }
    }
    int32_t from = 0;
    if (!nextZero) from = n > 0 ? start : std::max(0, graphemeStartOf(chars, start));
    for (int32_t i = from; i < runs.count(); ++i)
        if (Tcatt* r = runs.run(i)) r->resetMeasure();
    boxChanged = 1;
    layout(from, -1);
}

void TQLine::deleteRange(int32_t from, int32_t to) {
    from = std::max(0, from);
    to = std::min(to, lastIndex());
    if (from > to) return;
    const bool wasCompact = !expanded;
    if (wasCompact) expand();
    beginEdit();
    const bool zeroNeighbour = isZeroWidthAt(from) || (to + 1 < charCount() && isZeroWidthAt(to + 1));
    for (int32_t i = from; i <= to; ++i)
        if (Tcatt* r = runs.run(i)) {
            r->releaseTarget();
            delete r;
            runs.setItem(i, nullptr);
        }
    runs.deleteRange(from, to);
    chars.erase(static_cast<size_t>(from), static_cast<size_t>(to - from + 1));
    boxChanged = 1;
    if (wasCompact) {
        runs.recountAll();
        collapse();
        layout();
        return;
    }
    if (zeroNeighbour) {
        resetAllMeasures();
        layout();
    } else {
        layoutAfterEdit(from - 1, from - 1, true);
    }
}

void TQLine::insertLine(int32_t at, TQLine* other) {
    if (!other || other == this) return;
    at = std::clamp(at, 0, charCount());
    if (!expanded && at < charCount() && !runs.run(at)) expand();
    if (expanded)
        other->expand();
    else
        other->collapse();
    chars.insert(static_cast<size_t>(at), other->chars);
    for (int32_t i = 0; i < other->runs.count(); ++i) {
        Tcatt* r = other->runs.run(i);
        if (r) r->line = this;
        runs.insert(at + i, r);
    }
    other->runs.setCount(0);
    other->chars.clear();
    if (!chars.empty()) emptyStyle.reset();
    resetAllMeasures();
    layout();
    if (other->host) other->host->removeLine(other);
    delete other;
    if (host) host->boxChanged = 1;
}

void TQLine::appendLine(TQLine* other) { insertLine(charCount(), other); }

void TQLine::moveTailTo(int32_t at, TQLine& dest) {
    at = std::clamp(at, 0, charCount());
    if (at == charCount() || &dest == this) return;
    if (!expanded) expand();
    if (!dest.expanded) dest.expand();
    const int32_t destStart = dest.charCount();
    dest.chars.append(chars, static_cast<size_t>(at), std::u16string::npos);
    for (int32_t i = at; i < charCount(); ++i) {
        Tcatt* r = runs.run(i);
        if (r) r->line = &dest;
        dest.runs.insert(destStart + (i - at), r);
        runs.setItem(i, nullptr);
    }
    runs.deleteRange(at, lastIndex());
    chars.erase(static_cast<size_t>(at));
    dest.emptyStyle.reset();
    resetAllMeasures();
    layout();
    dest.resetAllMeasures();
    dest.layout();
    boxChanged = 1;
    if (host) host->boxChanged = 1;
}

void TQLine::setSingleStyle(const TvxFont& style) {
    runs.freeRuns();
    forgetLengths();
    expanded = 0;
    auto run = std::make_unique<Tcatt>(this);
    run->copyStyleFrom(style);
    if (chars.empty()) {
        run->width = 0;
        run->x = 0;
        emptyStyle = std::move(run);
        width = 0;
    } else {
        emptyStyle.reset();
        run->length = static_cast<int16_t>(std::min<int32_t>(charCount(), INT16_MAX));
        Tcatt* raw = run.get();
        runs.setCount(charCount());
        for (int32_t i = 0; i < charCount(); ++i) runs.setItem(i, nullptr);
        runs.setItem(0, run.release());
        // Lines longer than one run can say get a run per int16 length.
        for (int32_t i = INT16_MAX; i < charCount(); i += INT16_MAX) {
            auto more = std::make_unique<Tcatt>(this);
            more->copyStyleFrom(style);
            more->length = static_cast<int16_t>(std::min<int32_t>(charCount() - i, INT16_MAX));
            runs.setItem(i, more.release());
        }
        (void)raw;
        layoutCompact();
    }
    updateHeight();
    applyDefaultExtent();
    boxChanged = 0;
    if (host) host->boxChanged = 1;
}

void TQLine::ensureEmptyStyle(int32_t at) {
    if (emptyStyle) return;
    emptyStyle = std::make_unique<Tcatt>(this);
    if (host && at > 0)
        if (const Tcatt* before = host->styleRunBefore(at - 1)) {
            before->TvxFont::assignTo(*emptyStyle);
            emptyStyle->resetMeasure();
            return;
        }
    emptyStyle->copyStyleFrom(host ? host->defaultFont() : defaultTextFont());
}

// ---- Forms and layout ---------------------------------------------------------------------------

void TQLine::expand() {
    if (expanded) return;
    runs.expand();
    expanded = 1;
    forgetLengths();
    measureRange(0, lastIndex());
}

void TQLine::collapse() {
    if (!expanded) return;
    // A line laid out since its runs last changed has counted them already.
    if (!lengthsKnown()) runs.recountAll();
    runs.collapse();
    expanded = 0;
    forgetLengths();
    layoutCompact();
}

void TQLine::layout(int32_t from, int32_t to) {
    if (!boxChanged) return;
    if (to < 0) to = lastIndex();
    if (chars.empty()) ensureEmptyStyle(index());
    if (expanded) {
        if (!lengthsCounted_) runs.recountAll();
        lengthsExact_ = true;
        lengthsCounted_ = false;
        measureRange(std::max(0, from), to);
    } else {
        forgetLengths();
        runs.mergeRuns();
        layoutCompact();
    }
    updateHeight();
    applyDefaultExtent();
    left = 0;
    top = height;
    boxChanged = 0;
    if (host) host->boxChanged = 1;
}

void TQLine::layoutAfterEdit(int32_t at, int32_t from, bool full, int32_t atLast) {
    if (!expanded) {
        boxChanged = 1;
        layout();
        return;
    }
    if (!boxChanged) return;
    if (chars.empty()) ensureEmptyStyle(index());
    if (editExact_) {
        runs.recountRange(at, std::max(at, atLast));
    } else {
        runs.recountAround(at);
    }
    lengthsExact_ = editExact_;
    lengthsCounted_ = editExact_ = false;
    placeFrom(from);
    if (full) updateHeight();
    applyDefaultExtent();
    left = 0;
    top = height;
    boxChanged = 0;
    if (host) host->boxChanged = 1;
}

void TQLine::recountMoved(int32_t from, int32_t to) {
    if (!expanded) return;
    if (!lengthsCounted_ && !(boxChanged == 0 && lengthsExact_)) {
        lengthsExact_ = false;
        return;
    }
    runs.recountRange(from, to);
    lengthsCounted_ = true;
}

void TQLine::measureRange(int32_t start, int32_t end) {
    start = std::max(0, start);
    if (runs.count() > 0 && start <= lastIndex() && end >= lastIndex()) {
        // Up to the end: measuring and placing in one pass (a cluster's measure sets only its
        // own entry, so nothing placed changes behind the pass).
        double w = leftInset;
        if (start > 0)
            if (const Tcatt* r = runs.run(start - 1)) w = r->right();
        TclusterMeasure measure(false);
        for (int32_t i = start; i < runs.count(); ++i) {
            Tcatt* r = runs.itemAs<Tcatt>(i);
            if (!r) continue;
            if (r->width < 0) measure(*r, chars, i);
            r->x = w;
            w += std::max(0.0, r->width);
        }
        width = w;
        applyDefaultExtent();
        return;
    }
    if (runs.count() > 0) {
        end = std::min(end, lastIndex());
        TclusterMeasure measure(false);
        for (int32_t i = std::max(0, start); i <= end; ++i)
            if (Tcatt* r = runs.run(i); r && r->width < 0) measure(*r, chars, i);
    }
    placeFrom(start - 1);
    applyDefaultExtent();
}

void TQLine::layoutCompact() {
    if (runs.count() > 0) {
        width = leftInset;
        for (int32_t i = 0; i < runs.count(); ++i) {
            Tcatt* r = runs.run(i);
            if (!r) continue;
            r->measureRun(chars, i);
            r->x = width;
            width += r->width;
        }
    } else {
        width = 0;
    }
    applyDefaultExtent();
}

void TQLine::placeFrom(int32_t k) {
    if (runs.count() == 0) {
        width = 0;
        return;
    }
    if (k > lastIndex()) return;
    k = std::max(-1, k);
    double w = leftInset;
    if (k >= 0)
        if (const Tcatt* r = runs.run(k)) w = r->right();
    for (int32_t i = k + 1; i < runs.count(); ++i) {
        Tcatt* r = runs.run(i);
        if (!r) continue;
        r->x = w;
        w += std::max(0.0, r->width);
    }
    width = w;
}

void TQLine::updateHeight() {
    double ascent = 0;
    descent = 0;
    if (chars.empty()) {
        if (emptyStyle) emptyStyle->getAscentDescent(ascent, descent);
    } else {
        // Expanded, the entries of one run share its style: its first entry stands for them. With
        // lengths known exact the scan steps from run to run.
        const bool byRun = expanded && lengthsExact_;
        for (int32_t i = 0, next = 1; i < runs.count(); i = next) {
            const Tcatt* r = runs.run(i);
            next = i + 1;
            if (!r) continue;
            if (byRun) {
                next = i + std::max<int32_t>(1, r->length);
            } else if (expanded && i > 0 && runs.run(i - 1) && runs.run(i - 1)->length > 1 && r->length > 0 &&
                       runs.run(i - 1)->length == r->length + 1) {
                continue;
            }
            double a = 0;
            double d = 0;
            r->getAscentDescent(a, d);
            const double shift = r->baselineOffset();
            if (shift > 0) {
                ascent = std::max(ascent, shift + a);
                descent = std::max(descent, d);
            } else if (shift < 0) {
                ascent = std::max(ascent, a);
                descent = std::max(descent, std::fabs(shift) + d);
            } else {
                ascent = std::max(ascent, a);
                descent = std::max(descent, d);
            }
        }
    }
    height = ascent + descent;
    applyDefaultExtent();
    height += TvxSysBase::stdLen;
}

void TQLine::applyDefaultExtent() {
    const double size = host ? host->defaultFont().getSize() : defaultTextFont().getSize();
    if (std::fabs(width) < lineNearZero) width = size / 2;
    if (std::fabs(height) < lineNearZero) height = size;
}

void TQLine::invalidateMeasures(bool relayout) {
    forgetLengths();
    boxChanged = 1;
    if (expanded)
        for (int32_t i = 0; i < runs.count(); ++i)
            if (Tcatt* r = runs.run(i)) r->width = -1.0;
    if (relayout) layout();
}

void TQLine::resetAllMeasures() {
    forgetLengths();
    for (int32_t i = 0; i < runs.count(); ++i)
        if (Tcatt* r = runs.run(i)) r->resetMeasure();
    boxChanged = 1;
}

// ---- Drawing ------------------------------------------------------------------------------------

void TQLine::drawRange(TvxCanvas& canvas, int32_t from, int32_t to, int32_t selectMode) {
    const double h = height;
    if (chars.empty()) {
        if (isHostEditLine()) return;
        const double x = left + TvxSysBase::stdLenD / 2;
        canvas.setPenColorWidth(0xFF000000, TvxSysBase::stdLen / 5);
        canvas.line(x, top, x, bottom());
        return;
    }
    from = std::max(0, from);
    to = std::min(to, lastIndex());
    if (from > to) return;
    if (!runs.run(from)) expand();
    const bool selected = selectMode != 0;
    const bool editLine = isHostEditLine();
    int32_t pendingLink = -1;
    auto drawLink = [&](int32_t k) {
        auto* link = static_cast<TLinkCatt*>(runs.run(k));
        TselectedColors colors(*link, selected);
        if (link->showsSymbol() && link->background) {
            canvas.setFillColor(link->background);
            TcoRect r;
            link->boundsRect(selectMode == 2 ? 2 : 0, r);
            canvas.fillRect(r);
        }
        if (link->showsSymbol() && link->hasUnderline()) drawRunUnderline(canvas, *link, selected, link->width);
        link->drawSymbol(canvas, selected, link->absLeft(), link->baselineY());
    };
    int32_t i = from;
    while (i <= to) {
        Tcatt* r = runs.run(i);
        if (!r) {
            ++i;
            continue;
        }
        const int32_t count = std::max<int32_t>(1, std::min<int32_t>(r->length, to - i + 1));
        if (r->width < 0) {
            if (expanded)
                r->measureCluster(chars, i);
            else
                r->measureRun(chars, i);
        }
        switch (r->kind()) {
            case 1:
                if (static_cast<TLinkCatt*>(r)->showsSymbol() || i == to)
                    drawLink(i);
                else
                    pendingLink = i;
                ++i;
                continue;
            case 0: {
                TselectedColors colors(*r, selected);
                double partWidth = r->width;
                if (count < r->length || expanded) {
                    if (const Tcatt* lastEntry = runs.run(i + count - 1); lastEntry && (expanded || count == 1))
                        partWidth = lastEntry->right() - r->x;
                    else {
                        canvas.setFont(*r, 1);
                        partWidth = canvas.textWidth(chars.data() + i, count);
                    }
                }
                const double x0 = r->absLeft();
                canvas.setFont(*r, 1);
                // The background and the underline reach as far as the ink: the last letter of an
                // italic run leans past the run's width.
                double reach = partWidth;
                if ((r->background || r->hasUnderline()) && r->isItalic())
                    reach += canvas.textInkOverhang(chars.data() + i, count);
                if (r->background) {
                    canvas.setFillColor(r->background);
                    canvas.fillRect(TcoRect{x0, top, x0 + reach, bottom(), true});
                }
                if (r->hasUnderline()) drawRunUnderline(canvas, *r, selected, reach);
                const double clipRight = (editLine ? left + width : x0 + partWidth) + 0.3 * h;
                const TcoRect clip{x0 - 0.2 * h, top + 0.2 * h, clipRight, bottom() - 0.2 * h, true};
                TRect saved;
                canvas.pushClip(clip, saved);
                canvas.textOut(chars.data() + i, count, x0, r->baselineY());
                canvas.popClip(saved);
                break;
            }
            default: {
                TselectedColors colors(*r, selected);
                if (r->background) {
                    canvas.setFillColor(r->background);
                    canvas.fillRect(TcoRect{r->absLeft(), top, r->absRight(), bottom(), true});
                }
                if (r->hasUnderline()) drawRunUnderline(canvas, *r, selected, r->width);
                if (r->kind() == 2) static_cast<TiconCatt*>(r)->draw(canvas, r->absLeft(), r->baselineY());
                if (r->kind() == 3) static_cast<TMTCatt*>(r)->draw(canvas, r->absLeft(), r->baselineY());
                if (selected) {
                    const double s = TvxSysBase::stdLen;
                    canvas.setPenColorWidth(0xFF0000FF, s / 5);
                    canvas.strokeRectFrame(TcoRect{r->absLeft(), top - 0.5 * s, r->absRight() - s, bottom(), true},
                                           false);
                }
                break;
            }
        }
        // A hidden link symbol's position bar lies over the text that follows it.
        if (pendingLink >= 0) {
            drawLink(pendingLink);
            pendingLink = -1;
        }
        i += count;
    }
    if (pendingLink >= 0) drawLink(pendingLink);
}

// ---- Export -------------------------------------------------------------------------------------

namespace {

// The run starts of a line in either form: (index, run, count).
template <class F>
void forEachHead(TQLine& l, F&& visit) {
    int32_t i = 0;
    while (i < l.charCount()) {
        Tcatt* r = l.runs.run(i);
        if (!r) {
            ++i;
            continue;
        }
        const int32_t count = std::max<int32_t>(1, std::min<int32_t>(r->length, l.charCount() - i));
        visit(i, r, count);
        i += count;
    }
}

// A text run held back until the head after it shows how it is written.
struct TheldText {
    const Tcatt* run = nullptr;
    int32_t at = 0;
    int32_t count = 0;
};

// The run starts of a line with each text run held back until the head after it, or the end of
// the line, calls flush; visit takes the other heads, with the run before them still held.
template <class Flush, class F>
void forEachHeadHoldingText(TQLine& l, TheldText& held, Flush&& flush, F&& visit) {
    forEachHead(l, [&](int32_t i, Tcatt* r, int32_t count) {
        if (r->kind() == 0) {
            flush();
            held = {r, i, count};
        } else {
            visit(r);
        }
    });
    flush();
}

// Where a link leads outside the library: its target text for the special targets.
std::u16string linkUrl(const TLinkCatt& link) {
    if (!link.link || link.link->kind() < 6 || link.link->kind() > 7) return {};
    return unicodeCharsToWide(link.link->outside());
}

std::string htmlAttribute(ThtmlWriterServices& w, const std::u16string& text) {
    std::string s = w.htmlTextOf(text.data(), static_cast<int32_t>(text.size()));
    std::string out;
    for (char c : s) {
        if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

bool styledText(const Tcatt& r) { return r.style != 0 || r.background != 0 || r.color != 0xFF000000; }

}  // namespace

void TQLine::exportToDoc(TcDoc& doc) {
    TheldText held;
    auto flushText = [&] {
        if (!held.run) return;
        doc.setColor(held.run->color);
        doc.addText(chars.substr(static_cast<size_t>(held.at), static_cast<size_t>(held.count)));
        held.run = nullptr;
    };
    forEachHeadHoldingText(*this, held, flushText, [&](Tcatt* r) {
        switch (r->kind()) {
            case 1: {
                const auto* link = static_cast<const TLinkCatt*>(r);
                const Tcatt* text = held.run;
                flushText();
                const std::u16string url = linkUrl(*link);
                // A link without a text run of its own (one pasted from a list of links) is known
                // by its caption: that is its text in the copy, not a bare see-more marker.
                const std::u16string caption = !text && link->caption ? link->caption->plainText() : std::u16string();
                if (!caption.empty()) {
                    doc.setColor(link->color);
                    doc.addText(caption);
                } else if (!url.empty() && (!text || (link->showsSymbol() && !text->hasUnderline()))) {
                    doc.setColor(link->color);
                    doc.addText(u" [...]");
                }
                break;
            }
            case 2: {
                flushText();
                auto* icon = static_cast<TiconCatt*>(r);
                if (icon->hasBitmap()) doc.addPicture(unicodeCharsToWide(utf8ToUnicodeChars(icon->iconName)));
                break;
            }
            case 3:
                flushText();
                static_cast<TMTCatt*>(r)->formula->exportTo(doc);
                break;
            default: flushText(); break;
        }
    });
}

void TQLine::writeSvg(TvxFile& f, TsvgShapes& shapes, int32_t pass, const TcoP& origin, double baseY,
                      bool anchorEnd) {
    forEachHead(*this, [&](int32_t i, Tcatt* r, int32_t count) {
        const double x = origin.x + (anchorEnd ? r->absRight() : r->absLeft());
        switch (pass) {
            case 0:
                if (r->background) {
                    auto face = TfaceStyle::createFillColor(r->background);
                    f.writeNewLineText(shapes.rectElement(
                        TcoRect{origin.x + r->absLeft(), origin.y + top, origin.x + r->absRight(), origin.y + bottom(), true},
                        *face, 0));
                }
                break;
            case 1: {
                if (r->kind() != 0) break;
                // The text element is turned over at baseY: y grows downward inside it.
                const double y = baseY - (origin.y + r->baselineY());
                const std::u16string piece = chars.substr(static_cast<size_t>(i), static_cast<size_t>(count));
                f.writeNewLineText("<tspan x=" + shapes.quoted(shapes.mapX(x)) + " y=" + shapes.quoted(shapes.length(y)) +
                                   shapes.fontStyle(*r) + " xml:space=\"preserve\">" +
                                   htmlOfUnicodeChars(TUnicodeCharArray(piece.begin(), piece.end())) + "</tspan>");
                break;
            }
            case 2: {
                // Icons and formulas stand over their run's box, which the line gives from the
                // host's left and bottom.
                const TcoRect box{origin.x + r->absLeft(), origin.y + r->topY(), origin.x + r->absRight(),
                                  origin.y + r->bottomY(), true};
                if (r->kind() == 3) {
                    static_cast<TMTCatt*>(r)->formula->exportSvg(f, shapes.writer(), box);
                } else if (r->kind() == 2) {
                    auto* icon = static_cast<TiconCatt*>(r);
                    if (!icon->hasBitmap() || !icon->bitmap->pixelPtr()) break;
                    auto* file = dynamic_cast<Tdib32File*>(icon->bitmap);
                    Tcolor32 transparent = 0;
                    writeSvgPicture(f, shapes.writer(), box, icon->bitmap->pixelPtr(), icon->bitmap->width(),
                                    icon->bitmap->height(),
                                    file && file->firstTransparent(transparent) ? ThtmlWriterServices::formatPngAlpha
                                                                               : ThtmlWriterServices::formatPng);
                }
                break;
            }
            default: break;
        }
    });
}

void TQLine::writeHtml(TvxFile& f, ThtmlWriterServices& w) {
    if (chars.empty()) return;
    TheldText held;
    auto flushText = [&] {
        if (held.run) f.writeChars(w.spanChars(held.run, chars.data() + held.at, held.count));
        held.run = nullptr;
    };
    forEachHeadHoldingText(*this, held, flushText, [&](Tcatt* r) {
        switch (r->kind()) {
            case 1: {
                const auto* link = static_cast<const TLinkCatt*>(r);
                const bool withText = held.run && (link->linksText() || styledText(*held.run));
                if (!withText) flushText();
                const auto* target = dynamic_cast<const TnFocLink*>(link->link.get());
                if (!target || target->htmlHref().empty()) {
                    flushText();
                    break;
                }
                const std::u16string href = unicodeCharsToWide(utf8ToUnicodeChars(target->htmlHref()));
                f.writeChars("<a href=\"" + htmlAttribute(w, href) + "\">");
                if (withText) flushText();
                if (!withText || link->showsSymbol()) {
                    const char16_t symbol = u'\u25A1';
                    f.writeChars(w.spanChars(link, &symbol, 1));
                }
                target->writeHtmlClose(f);
                break;
            }
            case 2: {
                flushText();
                auto* icon = static_cast<TiconCatt*>(r);
                if (!icon->hasBitmap() || !icon->bitmap->pixelPtr()) break;
                std::string name;
                auto* file = dynamic_cast<Tdib32File*>(icon->bitmap);
                w.savePixelImage(icon->bitmap->pixelPtr(), icon->bitmap->width(), icon->bitmap->height(), name,
                                 file && file->needsAlphaBlend() ? ThtmlWriterServices::formatPngAlpha
                                                                 : ThtmlWriterServices::formatPng);
                if (!name.empty())
                    f.writeChars(ThtmlWriterServices::imgTag("", "", r->width, w.filesFolderName() + "/" + name));
                break;
            }
            case 3: {
                flushText();
                // A formula is written as MathML; one without any writes nothing.
                auto* run = static_cast<TMTCatt*>(r);
                TMTDoc& formula = *run->formula;
                formula.recalc();
                if (w.mathMLOption != 0 && formula.ensureMathML()) {
                    std::string mathML = formula.mathML;
                    if (w.mathMLOption == 1 && formulaHooks().explicitFences)
                        mathML = formulaHooks().explicitFences(mathML);
                    f.writeChars("<math>" + mathML + "</math>");
                    ++w.mathMLCount;
                    break;
                }
                // Otherwise its picture, as a GIF as wide as the formula, lowered by its depth.
                const int32_t pw = w.lengthToPx(r->width);
                std::vector<Tcolor32> pixels;
                int32_t ph = 0;
                if (!formula.pictureToPixels(pw, pixels, ph)) break;
                std::string name;
                w.savePixelImage(pixels.data(), pw, ph, name, ThtmlWriterServices::formatGif);
                if (name.empty()) break;
                const double ratio = formula.widthToSizeRatio();
                const long depth = ratio > 0 ? std::lround(pw / ratio * formula.baselineRatioValue()) : 0;
                std::string css = "width: " + ThtmlWriterServices::cssPx(r->width) + "; height: auto;";
                if (depth > 0) css += " vertical-align: -" + std::to_string(depth) + "px;";
                f.writeChars("<img src=\"" + w.filesFolderName() + "/" + name + "\"" +
                             ThtmlWriterServices::styleAttr(css) + ">");
                break;
            }
            default: flushText(); break;
        }
    });
}

// ---- Script text --------------------------------------------------------------------------------

bool TQLine::linksScriptDef(TscriptBuilder& builder, const Tcatt* run, Tfocus*& doc) {
    doc = nullptr;
    if (!run || run->kind() != 1) return false;
    const auto* link = static_cast<const TLinkCatt*>(run);
    if (!link->link || link->link->kindGroup() != 1) return false;
    const std::string id = link->link->targetId();
    if (id.empty() || builder.containsImport(id)) return false;
    TdocLibrary* library = TdocLibrary::current();
    Tfocus* target = library ? library->cachedDocById(id) : nullptr;
    if (!target && library && vx) {
        const std::string path = vx->findDocFile(id);
        if (!path.empty()) target = library->getDoc(path);
    }
    if (!target || target->isHelpDoc() || !target->title) return false;
    std::u16string caption = target->title->plainText();
    const bool def = caption.rfind(u"def ", 0) == 0 || caption.rfind(u"class ", 0) == 0;
    if (!def) return false;
    doc = target;
    return true;
}

void TQLine::addToScript(TscriptBuilder& builder, bool isLast) {
    const int32_t lastVisible = lastNonBlank();
    // A line that its paragraph goes on from continues the statement; a line end ends it.
    const bool continued = !isLast && endsWithBreak() && !(lastVisible >= 0 && charAt(lastVisible) == u'\\');
    std::string utf8 = unicodeCharsToUtf8(wideToUnicodeChars(chars));
    if (continued) utf8 += " \\";
    bool changed = false;
    const int32_t upTo = std::min(builder.addLine(utf8, changed), lastIndex());
    if (changed) boxChanged = 1;
    for (int32_t i = 0; i <= upTo; ++i) {
        Tfocus* doc = nullptr;
        const Tcatt* r = runs.run(i);
        if (!linksScriptDef(builder, r, doc)) continue;
        const std::string id = static_cast<const TLinkCatt*>(r)->link->targetId();
        builder.addImport(id);
        builder.fillImport(id, *doc);
    }
}

// ---- Hit tests ----------------------------------------------------------------------------------

int32_t TQLine::caretIndexAt(double x) {
    expand();
    const double d = x - left;
    int32_t k = -1;
    for (int32_t i = 0; i < runs.count(); ++i)
        if (const Tcatt* r = runs.run(i); r && r->right() > d) {
            k = i;
            break;
        }
    if (k < 0) return endIndex();
    const Tcatt* r = runs.run(k);
    switch (r->kind()) {
        case 1: return d > r->x + r->width / 5 ? k + 1 : k;
        case 3: return d > r->x ? k + 1 : k;
        default:
            if (d <= r->x + r->width / 2) return k;
            ++k;
            while (k < charCount() && isZeroWidthAt(k)) ++k;
            return k;
    }
}

int32_t TQLine::runIndexAt(uint32_t kinds, bool tail, double x) {
    const double d = x - left;
    const double m = std::min(height, host ? host->defaultFont().getSize() : defaultTextFont().getSize());
    const double tolerance = m * 0.6;
    auto inSet = [kinds](const Tcatt* r) { return r->kind() < 32 && (kinds >> r->kind()) & 1u; };
    auto runEnd = [this](int32_t i) {
        const Tcatt* r = runs.run(i);
        if (!expanded) return r->right();
        const int32_t last = std::min(lastIndex(), i + r->length - 1);
        return runs.run(last)->right();
    };
    int32_t i = 0;
    while (i < runs.count()) {
        const Tcatt* r = runs.run(i);
        if (!r) {
            ++i;
            continue;
        }
        if (r->x > d && !tail) return -1;
        const double end = tail ? runEnd(i) : r->right();
        if (d >= r->x && d <= end) {
            if (inSet(r)) return i;
            if (tail && r->kind() == 0) {
                // Look ahead for the link whose text this run may be.
                bool sameStyle = true;
                int32_t j = i + std::max<int32_t>(1, r->length);
                while (j < runs.count()) {
                    const Tcatt* n = runs.run(j);
                    if (!n) {
                        ++j;
                        continue;
                    }
                    if (n->kind() == 1) {
                        const auto* link = static_cast<const TLinkCatt*>(n);
                        if (link->linksText() && sameStyle) return inSet(n) ? j : -1;
                        return d >= n->x - tolerance && inSet(n) ? j : -1;
                    }
                    if (n->differs(*r)) {
                        sameStyle = false;
                        if (d < n->x - tolerance) break;
                    }
                    j += std::max<int32_t>(1, n->length);
                }
            }
            return -1;
        }
        i += std::max<int32_t>(1, r->length);
    }
    return -1;
}

// ---- Caret and word steps -----------------------------------------------------------------------

uint8_t TQLine::caretMode = 0;

int32_t TQLine::prevCaretIndex(int32_t i) const {
    if (i <= 0) return i - 1;
    if (chars.empty()) return endIndex();
    i = std::min(i, charCount());
    if (TbasicTextIterator* it = caretMode == 0 ? caretIterator() : nullptr) return std::max(0, it->precedingIn(chars.data(), charCount(), i));
    // Without the text-boundary service: the built-in cluster rules, or code points.
    if (caretMode == 0) return graphemeStartOf(chars, i - 1);
    if (i >= 2 && isLowSurrogateUnit(charAt(i - 1)) && isHighSurrogateUnit(charAt(i - 2))) return i - 2;
    return i - 1;
}

int32_t TQLine::nextCaretIndex(int32_t i) const {
    if (i >= endIndex()) return i + 1;
    if (chars.empty()) return endIndex();
    i = std::max(i, 0);
    if (TbasicTextIterator* it = caretMode == 0 ? caretIterator() : nullptr)
        return std::max(0, std::min(endIndex(), it->followingIn(chars.data(), charCount(), i)));
    if (caretMode == 0) return std::min(endIndex(), i + std::max(1, graphemeLengthAt(chars, i)));
    if (isHighSurrogateUnit(charAt(i)) && isLowSurrogateUnit(charAt(i + 1))) return i + 2;
    return i + 1;
}

void TQLine::countWords(TwordCounter& counter, int32_t from) const {
    auto visit = [&](int32_t i) {
        if (isWordCharAt(i))
            ++counter.words;
        else if (counter.words == 0)
            ++counter.separators;
    };
    if (counter.forward)
        for (int32_t i = std::max(from, 0); i <= lastIndex(); ++i) visit(i);
    else
        for (int32_t i = std::min(from, lastIndex()); i >= 0; --i) visit(i);
}

bool TQLine::stepWords(TwordCounter counter, int32_t& pos) const {
    if (counter.words == 0 && counter.separators == 0) {
        pos = counter.forward ? endIndex() : -1;
        return true;
    }
    if (chars.empty()) {
        pos = counter.forward ? endIndex() : -1;
        return false;
    }
    const int32_t step = counter.forward ? -1 : 1;
    for (int32_t i = counter.forward ? lastIndex() : 0; i >= 0 && i <= lastIndex(); i += step) {
        pos = i;
        if (isWordCharAt(i)) {
            if (counter.words == 0) {
                pos = -2;
                return false;
            }
            --counter.words;
            continue;
        }
        if (counter.separators == 0) {
            pos = -2;
            return false;
        }
        --counter.separators;
        if (counter.separators == 0) return true;
    }
    return false;
}

// ---- Queries ------------------------------------------------------------------------------------

Tcatt* TQLine::runAt(int32_t i) {
    if (i < 0 || i > lastIndex()) return nullptr;
    if (!runs.run(i)) expand();
    return runs.run(i);
}

Tcatt* TQLine::runCovering(int32_t i) const {
    if (i < 0 || i > lastIndex()) return nullptr;
    for (int32_t k = i; k >= 0; --k)
        if (Tcatt* r = runs.run(k)) return r;
    return nullptr;
}

bool TQLine::isZeroWidthAt(int32_t i) {
    if (i < 0 || i > lastIndex() || !expanded) return false;
    const Tcatt* r = runs.run(i);
    return r && r->kind() == 0 && r->width == 0;
}

int32_t TQLine::firstNonBlank() const {
    for (int32_t i = 0; i < charCount(); ++i)
        if (chars[static_cast<size_t>(i)] > 32) return i;
    return -1;
}

int32_t TQLine::lastNonBlank() const {
    for (int32_t i = lastIndex(); i >= 0; --i)
        if (chars[static_cast<size_t>(i)] > 32) return i;
    return -1;
}

bool TQLine::startsWith(const std::string& text) const {
    if (static_cast<size_t>(charCount()) < text.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b >= 128 || chars[i] != b) return false;
    }
    return true;
}

bool TQLine::startsWithBlockKeyword() const {
    for (const char* k : {"def ", "class ", "if ", "elif ", "else ", "for ", "while ", "try ", "except ", "finally "})
        if (startsWith(k)) return true;
    return false;
}

int32_t TQLine::index() const { return host ? host->indexOf(this) : -1; }

bool TQLine::isHostEditLine() const { return host && host->mode == modeEditingText && host->isEditLine(this); }

Tcatt* TQLine::lastRun() const { return runCovering(lastIndex()); }

TLinkCatt* TQLine::firstLinkRun() const {
    for (int32_t i = 0; i < runs.count(); ++i)
        if (Tcatt* r = runs.run(i); r && r->kind() == 1) return static_cast<TLinkCatt*>(r);
    return nullptr;
}

void TQLine::collectUsedFiles(TusedFiles& set) const {
    if (!set.collectBitmaps) return;
    for (int32_t i = 0; i < runs.count(); ++i)
        if (auto* icon = dynamic_cast<const TiconCatt*>(runs.run(i)); icon && !icon->iconName.empty())
            set.iconBitmaps.add(icon->iconName + ".bmp");
}

double TQLine::maxRunSize() const {
    if (chars.empty()) return emptyStyle ? emptyStyle->getSize() : 0.0;
    double m = 0;
    for (int32_t i = 0; i < runs.count(); ++i)
        if (const Tcatt* r = runs.run(i)) m = std::max(m, r->getSize());
    return m;
}

const Tcatt* TQLine::firstStyleRun(int32_t from) const {
    if (chars.empty()) return emptyStyle.get();
    for (int32_t i = std::max(0, from); i < runs.count(); ++i)
        if (lineIsStyleRun(chars[static_cast<size_t>(i)], runs.run(i))) return runs.run(i);
    return nullptr;
}

const Tcatt* TQLine::lastStyleRunFrom(int32_t i) const {
    if (chars.empty()) return emptyStyle.get();
    for (int32_t k = std::min(i, lastIndex()); k >= 0; --k)
        if (lineIsStyleRun(chars[static_cast<size_t>(k)], runs.run(k))) return runs.run(k);
    return nullptr;
}

const Tcatt* TQLine::firstPlainRun(int32_t from) const {
    if (chars.empty()) return emptyStyle.get();
    for (int32_t i = std::max(0, from); i < runs.count(); ++i)
        if (const Tcatt* r = runs.run(i); r && r->kind() == 0) return r;
    return nullptr;
}

bool TQLine::endsWithBreak() const {
    if (chars.empty()) return false;
    const Tcatt* last = lastRun();
    const char16_t c = chars.back();
    return last && last->kind() == 0 && (c == u' ' || c == u'-' || c == u'\u00AD');
}

bool TQLine::isWordCharAt(int32_t i) const {
    if (charAt(i) != u' ') return true;
    const Tcatt* r = runCovering(i);
    return r && r->isSpecial();
}

bool TQLine::hasTwoWords() const {
    int32_t starts = 0;
    bool inWord = false;
    for (int32_t i = 0; i < charCount(); ++i) {
        const Tcatt* r = runCovering(i);
        const bool special = r && r->isSpecial();
        const bool word = special || isWordChar(charAt(i));
        if (word && (!inWord || special)) {
            if (++starts >= 2) return true;
        }
        inWord = word && !special;
    }
    return false;
}

bool TQLine::containsText(const std::u16string& upperText) const {
    if (upperText.empty()) return false;
    std::u16string upper = chars;
    for (char16_t& c : upper)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    return upper.find(upperText) != std::u16string::npos || runs.containsText(upperText);
}

double TQLine::naturalWidth() {
    if (runs.count() == 0) return 0;
    if (!expanded) return width;
    double w = leftInset;
    TclusterMeasure measure(true);
    for (int32_t i = 0; i < runs.count(); ++i)
        if (Tcatt* r = runs.run(i)) {
            if (r->refWidth < 0) measure(*r, chars, i);
            w += std::max(0.0, r->refWidth);
        }
    return w;
}

bool TQLine::widerThan(double limit) {
    if (!expanded || runs.count() == 0) return indentedWidth() > limit;
    double w = (host ? host->lineSideIndent(this) : 0.0) + leftInset;
    if (w > limit) return true;
    TclusterMeasure measure(true);
    for (int32_t i = 0; i < runs.count(); ++i)
        if (Tcatt* r = runs.run(i)) {
            if (r->refWidth < 0) measure(*r, chars, i);
            w += std::max(0.0, r->refWidth);
            if (w > limit) return true;
        }
    return false;
}

double TQLine::indentedWidth() { return (host ? host->lineSideIndent(this) : 0.0) + naturalWidth(); }

void TQLine::scaleSizes(double factor) {
    for (int32_t i = 0; i < runs.count(); ++i)
        if (Tcatt* r = runs.run(i)) {
            r->setSize(r->getSize() * factor);
            r->resetMeasure();
        }
    if (emptyStyle) emptyStyle->setSize(emptyStyle->getSize() * factor);
    boxChanged = 1;
}

}  // namespace trevix
