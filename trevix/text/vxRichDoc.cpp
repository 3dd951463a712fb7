#include "trevix/text/vxRichDoc.h"

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/geometry/vx2AT.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxUiColors.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxHolders.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxQuantity.h"

#include <algorithm>
#include <exception>
#include <cmath>
#include <vector>

namespace trevix {

namespace {

// The stream version from which the text stores its flags, alignment and wrap width.
constexpr int32_t versionTextBox = 3;
constexpr int64_t minLineBytes = 6;

}  // namespace

TrichDoc::TrichDoc(TObject* owner) : owner(owner) {
    mode = modeIdle;
    boxChanged = 1;
}

TrichDoc::~TrichDoc() { clearLines(); }

// ---- Stream and copies --------------------------------------------------------------------------

void TrichDoc::readBox(TvxFile& f) {
    if (f.version >= versionTextBox) {
        f.readFields(flags, alignment, wrapWidth);
    }
    boxChanged = 0;
}

void TrichDoc::writeBox(TvxFile& f) {
    f.writeFields(flags, alignment, wrapWidth);
}

void TrichDoc::copyBox(const T2dim& other) {
    T2dim::copyBox(other);
    if (auto* o = dynamic_cast<const TrichDoc*>(&other)) {
        wrapWidth = o->wrapWidth;
        alignment = o->alignment;
        sideIndentX = o->sideIndentX;
        sideIndentY = o->sideIndentY;
    }
}

void TrichDoc::u_read(TvxFile& f) {
    readBox(f);
    int32_t n = 0;
    f.readInt32(n);
    // A line takes at least its character count and the record of one run: a damaged count
    // cannot ask for more lines than the stream holds.
    if (n < 0) n = 0;
    requireBytes(f, static_cast<int64_t>(n) * minLineBytes);
    // The lines read so far go when a later one is damaged: the text keeps what it had.
    std::vector<std::unique_ptr<TQLine>> read;
    read.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        auto l = std::make_unique<TQLine>(this);
        l->u_read(f);
        read.push_back(std::move(l));
    }
    clearLines();
    for (auto& l : read) lines.add(l.release());
    caretLine = caretIndex = 0;
    anchorLine = anchorIndex = activeLine = activeIndex = 0;
    boxChanged = 1;
}

void TrichDoc::u_write(TvxFile& f) {
    writeBox(f);
    // A text that is one empty line while idle is stored as no text.
    if (lines.count() == 1 && mode == modeIdle && line(0)->isEmpty()) clearLines();
    f.writeInt32(lines.count());
    for (int32_t i = 0; i < lines.count(); ++i) line(i)->u_write(f);
}

void TrichDoc::copyTo(TrichDoc& target) const {
    target.flags = flags;
    target.copyBox(*this);
    for (int32_t i = 0; i < lines.count(); ++i) target.lines.add(line(i)->copyFor(&target).release());
    target.boxChanged = 1;
}

std::unique_ptr<TrichDoc> TrichDoc::clone() const {
    auto copy = std::make_unique<TrichDoc>(nullptr);
    copyTo(*copy);
    return copy;
}

// ---- Building -----------------------------------------------------------------------------------

void TrichDoc::ensureLine() {
    if (lines.count() == 0) addEmptyLine();
}

void TrichDoc::addEmptyLine() {
    auto l = std::make_unique<TQLine>(this);
    l->emptyStyle = std::make_unique<Tcatt>(l.get());
    l->emptyStyle->copyStyleFrom(defaultFont());
    lines.add(l.release());
    boxChanged = 1;
}

void TrichDoc::appendLineObject(std::unique_ptr<TQLine> l) {
    if (!l) return;
    l->host = this;
    lines.add(l.release());
    boxChanged = 1;
}

TQLine* TrichDoc::insertEmptyLine(int32_t at) {
    at = std::clamp(at, 0, lines.count());
    auto l = std::make_unique<TQLine>(this);
    l->expanded = 1;
    TQLine* raw = l.get();
    lines.insert(at, l.release());
    raw->ensureEmptyStyle(at);
    raw->layout();
    boxChanged = 1;
    return raw;
}

void TrichDoc::removeLine(const TQLine* l) {
    const int32_t i = indexOf(l);
    if (i < 0) return;
    lines.setItem(i, nullptr);
    lines.deleteAt(i);
    boxChanged = 1;
}

void TrichDoc::deleteLine(int32_t i) {
    TQLine* l = line(i);
    if (!l) return;
    removeLine(l);
    delete l;
    if (caretLine > i) --caretLine;
}

void TrichDoc::appendLineChars(const std::u16string& chars, const TvxFont* font) {
    const TvxFont& style = font ? *font : lastFont();
    auto l = std::make_unique<TQLine>(this);
    if (chars.empty()) {
        l->emptyStyle = std::make_unique<Tcatt>(l.get());
        l->emptyStyle->copyStyleFrom(style);
    } else {
        l->appendChars(chars, &style);
    }
    lines.add(l.release());
    boxChanged = 1;
}

void TrichDoc::appendToLastLine(const std::u16string& chars, const TvxFont* font) {
    ensureLine();
    const TvxFont& style = font ? *font : lastFont();
    TQLine* last = line(lines.count() - 1);
    last->appendChars(chars, &style);
    boxChanged = 1;
}

void TrichDoc::setPlainText(const std::u16string& text, const TvxFont* font, int32_t how) {
    size_t i = 0;
    bool first = true;
    while (i < text.size()) {
        size_t end = i;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
        if (end == i) break;  // an empty segment ends the text
        const std::u16string segment = text.substr(i, end - i);
        if (first && how == 0)
            appendToLastLine(segment, font);
        else
            appendLineChars(segment, font);
        if (first && how == 1) break;
        first = false;
        i = end;
        while (i < text.size() && (text[i] == u'\r' || text[i] == u'\n')) ++i;
    }
}

void TrichDoc::clearLines() {
    for (int32_t i = 0; i < lines.count(); ++i) delete line(i);
    lines.setCount(0);
    boxChanged = 1;
}

// ---- Queries ------------------------------------------------------------------------------------

TQLine* TrichDoc::line(int32_t i) const { return i >= 0 && i < lines.count() ? lines.itemAs<TQLine>(i) : nullptr; }
int32_t TrichDoc::indexOf(const TQLine* l) const { return lines.indexOf(l); }

bool TrichDoc::isEmpty() const { return lines.count() == 0 || (lines.count() == 1 && line(0)->chars.empty()); }

std::u16string TrichDoc::plainText() const {
    std::u16string out;
    for (int32_t i = 0; i < lines.count(); ++i) {
        if (i > 0) out += u' ';
        out += line(i)->chars;
    }
    return out;
}

double TrichDoc::maxFontSize() const {
    double m = 0;
    for (int32_t i = 0; i < lines.count(); ++i) m = std::max(m, line(i)->maxRunSize());
    return m;
}

const TvxFont& TrichDoc::textFont() const {
    for (int32_t i = 0; i < lines.count(); ++i)
        if (const Tcatt* r = line(i)->firstPlainRun()) return *r;
    return defaultFont();
}

double TrichDoc::textFontSize() const { return textFont().getSize(); }

const TvxFont& TrichDoc::lastFont() const {
    for (int32_t i = lines.count() - 1; i >= 0; --i)
        if (const Tcatt* r = line(i)->lastStyleRun()) return *r;
    return defaultFont();
}

const Tcatt* TrichDoc::styleRunBefore(int32_t i) const {
    for (int32_t k = std::min(i, lines.count() - 1); k >= 0; --k)
        if (const Tcatt* r = line(k)->lastStyleRun()) return r;
    return nullptr;
}

const TvxFont& TrichDoc::defaultFont() const { return defaultTextFont(); }

double TrichDoc::firstAscent() const {
    if (lines.count() == 0) return defaultFont().getSize();
    return line(0)->aboveBaseline();
}

int32_t TrichDoc::paragraphCount() const {
    int32_t n = 0;
    for (int32_t i = 0; i < lines.count(); ++i)
        if (i == lines.count() - 1 || !line(i)->endsWithBreak()) ++n;
    return n;
}

TvxQ* TrichDoc::ownerQ() const { return dynamic_cast<TvxQ*>(owner); }

T2obj* TrichDoc::hostObject() const {
    TvxQ* q = ownerQ();
    return q ? q->hostObject() : nullptr;
}

// ---- Layout -------------------------------------------------------------------------------------

void TrichDoc::recalc() {
    if (!boxChanged || layoutLock) return;
    // Every keystroke comes here: the loops over the lines read the list directly.
    for (int32_t i = 0; i < lines.count(); ++i)
        if (TQLine* l = lines.itemAs<TQLine>(i); l->boxChanged) l->layout();
    layoutLines();
    boxChanged = 0;
    if (TvxQ* q = ownerQ()) q->boxChanged = 1;
}

void TrichDoc::invalidate(bool deep) {
    boxChanged = 1;
    if (deep)
        for (int32_t i = 0; i < lines.count(); ++i) line(i)->resetAllMeasures();
}

void TrichDoc::relayoutAll() {
    for (int32_t i = 0; i < lines.count(); ++i) {
        line(i)->resetAllMeasures();
        line(i)->layout();
    }
    layoutLines();
    boxChanged = 0;
}

void TrichDoc::expandRuns() {
    for (int32_t i = 0; i < lines.count(); ++i) line(i)->expand();
}

void TrichDoc::collapseRuns() {
    for (int32_t i = 0; i < lines.count(); ++i) line(i)->collapse();
}

void TrichDoc::layoutLines() {
    if (mode == modeIdle) updateAlignment();
    const int32_t n = lines.count();
    // Left, centred and right: the content width is the widest line, and heights and widths are
    // summed up in one pass, tops and lefts set in a second one.
    const bool byWidest = alignment <= 2;
    double h = 0;
    double widest = 0;
    for (int32_t i = 0; i < n; ++i) {
        const TQLine* l = lines.itemAs<TQLine>(i);
        h += l->height;
        widest = std::max(widest, l->width);
    }
    if (std::fabs(h) < 1e-7) h = defaultFont().getSize();
    if (alignment == 3 && sideIndentY > h) h = sideIndentY;
    height = h;
    if (byWidest) {
        width = std::fabs(widest) < 1e-7 ? defaultFont().getSize() / 2 : widest + TvxSysBase::unitsPerMm * 0.25;
        double y = h;
        for (int32_t i = 0; i < n; ++i) {
            TQLine* l = lines.itemAs<TQLine>(i);
            l->top = y;
            y -= l->height;
            switch (alignment) {
                case 1: l->left = width / 2 - l->width / 2; break;
                case 2: l->left = width - l->width; break;
                default: l->left = 0; break;
            }
        }
        return;
    }
    double y = h;
    for (int32_t i = 0; i < n; ++i) {
        TQLine* l = lines.itemAs<TQLine>(i);
        l->top = y;
        y -= l->height;
    }
    double w = contentWidth();
    if (std::fabs(w) < 1e-7)
        w = defaultFont().getSize() / 2;
    else
        w += TvxSysBase::unitsPerMm * 0.25;
    width = w;
    for (int32_t i = 0; i < n; ++i) {
        TQLine* l = lines.itemAs<TQLine>(i);
        switch (alignment) {
            case 1: l->left = width / 2 - l->width / 2; break;
            case 2: l->left = width - l->width; break;
            case 3: l->left = l->top > height - sideIndentY ? sideIndentX : 0; break;
            default: l->left = 0; break;
        }
    }
}

void TrichDoc::updateAlignment() {
    alignment = hostAlignment();
    computeSideIndent();
}

uint8_t TrichDoc::hostAlignment() const {
    auto* item = dynamic_cast<Tbitem*>(hostObject());
    if (!item) return hostObject() ? hostObject()->textLineAlignment() : 0;
    switch (item->effectiveLayout()) {
        case 1:
        case 7:
        case 8:
        case 9:
        case 10:
        case 11: return 1;
        case 3: return 3;
        case 4: return 2;
        default: return 0;
    }
}

double TrichDoc::contentWidth() const {
    double w = 0;
    for (int32_t i = 0; i < lines.count(); ++i) {
        const TQLine* l = lines.itemAs<TQLine>(i);
        if (alignment <= 2)
            w = std::max(w, l->width);
        else if (alignment == 3)
            w = std::max(w, l->top > height - sideIndentY ? l->width + sideIndentX : l->width);
        else
            return 0;
    }
    return w;
}

void TrichDoc::computeSideIndent() {
    sideIndentX = sideIndentY = 0;
    if (alignment != 3) return;
    auto* item = dynamic_cast<Tbitem*>(hostObject());
    if (!item || !item->image) return;
    sideIndentX = 250 + item->image->width;
    sideIndentY = 100 + item->image->height;
}

double TrichDoc::lineSideIndent(const TQLine* l) {
    if (alignment != 3) return 0;
    if (sideIndentX < 0 || sideIndentY < 0) computeSideIndent();
    double sum = 0;
    for (int32_t i = 0; i < lines.count() && sum < sideIndentY; ++i) {
        if (line(i) == l) return sideIndentX;
        sum += line(i)->height;
    }
    return 0;
}

void TrichDoc::takeOwnerBox() {
    if (TvxQ* q = ownerQ()) {
        left = q->left;
        top = q->top;
        width = q->width;
        height = q->height;
    }
}

void TrichDoc::scaleFonts(double factor) {
    for (int32_t i = 0; i < lines.count(); ++i) line(i)->scaleSizes(factor);
    boxChanged = 1;
}

bool TrichDoc::applyFontSignal(const TSL& signal) {
    if (!signal.font) return false;
    bool layoutChanged = false;
    for (int32_t i = 0; i < lines.count(); ++i) {
        TQLine* l = line(i);
        for (int32_t r = 0; r < l->runs.count(); ++r)
            if (Tcatt* run = l->runs.run(r)) {
                if (run->applySignal(signal)) layoutChanged = true;
                run->resetMeasure();
            }
        if (l->emptyStyle && l->emptyStyle->applySignal(signal)) layoutChanged = true;
        l->forgetLengths();
        l->boxChanged = 1;
    }
    if (layoutChanged) {
        invalidate(true);
        if (isWrapping()) {
            // A failure while re-breaking leaves the lines as they are; they are laid out anew.
            try {
                rewrapAll();
            } catch (const std::exception&) {
            }
            invalidate(true);
        }
    }
    return layoutChanged;
}

// ---- Wrapping -----------------------------------------------------------------------------------

namespace {

// A word ends at a blank or a punctuation mark; a link or an icon is a word of its own.
bool wrapWordCharAt(const TQLine& l, int32_t i) {
    const Tcatt* r = l.runCovering(i);
    if (r && r->isSpecial()) return true;
    return TQLine::isWordChar(l.charAt(i));
}

bool specialAt(const TQLine& l, int32_t i) {
    const Tcatt* r = l.runCovering(i);
    return r && r->isSpecial();
}

// Moves the last character of `from` with its run to the start of `to` (both expanded).
void moveLastCharDown(TQLine& from, TQLine& to) {
    const int32_t last = from.lastIndex();
    Tcatt* run = from.runs.run(last);
    from.runs.setItem(last, nullptr);
    from.runs.deleteAt(last);
    const char16_t c = from.chars.back();
    from.chars.pop_back();
    to.chars.insert(to.chars.begin(), c);
    run->line = &to;
    to.runs.insert(0, run);
    to.emptyStyle.reset();
}

void moveFirstCharUp(TQLine& from, TQLine& to) {
    Tcatt* run = from.runs.run(0);
    from.runs.setItem(0, nullptr);
    from.runs.deleteAt(0);
    const char16_t c = from.chars.front();
    from.chars.erase(from.chars.begin());
    to.chars.push_back(c);
    run->line = &to;
    to.runs.add(run);
    to.emptyStyle.reset();
}

// Where the characters of l from `from` on are cut to fit the width: the start of the first
// word that moves down, -1 when they fit or hold a single word. Each push takes the trailing
// separators and the word (or link or icon) before them, so the pushes stop at a word start: the
// last one that still fits, but not before the second word. The scan stops where the line no
// longer fits, so a long line costs what it keeps.
// With `wider`, the scan also finds out whether the whole line is wider than wideLimit (what
// TQLine::widerThan answers), in the same pass.
// Typing runs this over every line its words pass through: the scan up to the crossing and the
// one behind it are separate loops, and since the width only grows, whether it passed wideLimit
// is asked once the scan has gone as far as it goes.
int32_t fitCut(TQLine& l, int32_t from, double indent, double wrapWidth, double wideLimit = 0,
               bool* wider = nullptr) {
    const int32_t n = l.charCount();
    double w = indent + TQLine::leftInset;
    int32_t starts = 0;
    int32_t secondStart = -1;
    int32_t lastFitting = -1;  // the last word start whose prefix fits
    bool inWord = false;
    const char16_t* text = l.chars.data();
    TclusterMeasure measure(true);
    auto widthAt = [&](Tcatt* r, int32_t i) {
        if (r->refWidth < 0) measure(*r, l.chars, i);
        return std::max(0.0, r->refWidth);
    };
    // A word start is a word character after a separator, or a link or icon.
    auto startsWord = [&](const Tcatt* r, int32_t i) {
        const bool special = r->isSpecial();
        const bool word = special || TQLine::isWordChar(text[i]);
        const bool start = word && (!inWord || special);
        inWord = word && !special;
        return start;
    };
    int32_t i = std::max(0, from);
    bool crossed = false;
    for (; i < n; ++i) {
        Tcatt* r = l.runs.itemAs<Tcatt>(i);
        if (startsWord(r, i)) {
            lastFitting = i;
            if (++starts == 2) secondStart = i;
        }
        w += widthAt(r, i);
        if (w > wrapWidth) {
            crossed = true;
            ++i;
            break;
        }
    }
    for (; crossed && i < n; ++i) {
        Tcatt* r = l.runs.itemAs<Tcatt>(i);
        if (startsWord(r, i) && ++starts == 2) secondStart = i;
        if (secondStart >= 0) break;
        w += widthAt(r, i);
    }
    if (wider) {
        *wider = w > wideLimit;
        if (crossed && secondStart >= 0)
            for (int32_t k = i; k < n && !*wider; ++k) {
                w += widthAt(l.runs.itemAs<Tcatt>(k), k);
                *wider = w > wideLimit;
            }
    }
    if (!crossed || secondStart < 0) return -1;
    return std::max(lastFitting, secondStart) - from;
}

// The characters of the expanded line l from `from` on, after the inset, are wider than limit
// and hold two words: what a line must be to get an empty line below it before it breaks.
bool tailNeedsNewLine(TQLine& l, int32_t from, double limit) {
    const int32_t n = l.charCount();
    double w = TQLine::leftInset;
    bool wide = w > limit;
    TclusterMeasure measure(true);
    for (int32_t i = from; i < n && !wide; ++i) {
        Tcatt* r = l.runs.run(i);
        if (r->refWidth < 0) measure(*r, l.chars, i);
        w += std::max(0.0, r->refWidth);
        wide = w > limit;
    }
    if (!wide) return false;
    int32_t starts = 0;
    bool inWord = false;
    for (int32_t i = from; i < n; ++i) {
        const bool special = l.runs.run(i)->isSpecial();
        const bool word = special || TQLine::isWordChar(l.chars[static_cast<size_t>(i)]);
        if (word && (!inWord || special) && ++starts >= 2) return true;
        inWord = word && !special;
    }
    return false;
}

// Whether pulling the first word of `next` (with the separators after it) up to the end of
// `prev` would only be undone at once: the line would get wider than the limit, and pushing the
// word down again puts back exactly what was there. Filling lines asks this of every line, and
// the pull and push each lay out both lines. Answers false whenever the round trip would change
// anything (a blank put between two words, a word without a separator before more text) or
// when a width depends on where a cluster stands.
bool pullIsUndone(TQLine& prev, TQLine& next, double indent, double limit) {
    if (!prev.expanded || !next.expanded || prev.chars.empty() || next.chars.empty()) return false;
    if (wrapWordCharAt(prev, prev.lastIndex())) return false;
    const int32_t n = next.charCount();
    int32_t i = 0;
    if (specialAt(next, 0)) {
        i = 1;
    } else {
        if (!wrapWordCharAt(next, 0)) return false;
        while (i < n && wrapWordCharAt(next, i) && !specialAt(next, i)) ++i;
    }
    const int32_t wordEnd = i;
    while (i < n && !wrapWordCharAt(next, i)) ++i;
    if (i == wordEnd && i < n) return false;
    // Units that stand alone as clusters measure the same on either line.
    for (int32_t k = 0; k <= std::min(i, n - 1); ++k) {
        const char16_t c = next.chars[static_cast<size_t>(k)];
        if ((c < 0x20 || c >= 0x300) && !specialAt(next, k)) return false;
    }
    double w = prev.naturalWidth();
    for (int32_t k = 0; k < i; ++k) {
        Tcatt* r = next.runs.run(k);
        if (!r) return false;
        if (r->refWidth < 0) r->measureClusterRef(next.chars, k);
        w += std::max(0.0, r->refWidth);
    }
    return indent + w > limit;
}

}  // namespace

void TrichDoc::setWrapWidth(double w) {
    wrapWidth = static_cast<float>(w);
    if (isWrapping()) rewrapAll();
}

bool TrichDoc::wrapsBesideImage() const { return isWrapping() && (alignment == 3 || hostAlignment() == 3); }

bool TrichDoc::canTakeWords(TQLine* l) {
    if (!l) return false;
    return l->chars.empty() || (l->indentedWidth() < wrapWidth && l->endsWithBreak());
}

bool TrichDoc::pushWordDown(int32_t a) {
    TQLine* la = line(a);
    if (!la || la->chars.empty()) return false;
    la->expand();
    TQLine* lb = line(a + 1);
    if (!lb) lb = insertEmptyLine(a + 1);
    lb->expand();
    if (!lb->chars.empty() && !specialAt(*lb, 0) && wrapWordCharAt(*la, la->lastIndex()) &&
        wrapWordCharAt(*lb, 0)) {
        const Tcatt* style = lb->firstStyleRun(0) == lb->runs.run(0) ? lb->runs.run(0) : styleRunBefore(a);
        lb->insertChars(0, u" ", style ? static_cast<const TvxFont*>(style) : &defaultFont());
    }
    // Trailing separators first, then the word before them; a link or icon goes alone.
    const int32_t oldEnd = la->charCount();
    while (!la->chars.empty() && !wrapWordCharAt(*la, la->lastIndex())) moveLastCharDown(*la, *lb);
    if (!la->chars.empty() && specialAt(*la, la->lastIndex())) {
        moveLastCharDown(*la, *lb);
    } else {
        while (!la->chars.empty() && wrapWordCharAt(*la, la->lastIndex()) && !specialAt(*la, la->lastIndex()))
            moveLastCharDown(*la, *lb);
    }
    la->recountMoved(la->lastIndex(), la->lastIndex());
    lb->recountMoved(0, oldEnd - la->charCount() - 1);
    la->boxChanged = 1;
    lb->boxChanged = 1;
    la->layout();
    lb->layout();
    boxChanged = 1;
    recalc();
    return true;
}

bool TrichDoc::pushWordsDownToFit(int32_t a, int32_t cut) {
    // What pushing one word down at a time until the line fits (or keeps one word) would do, in
    // one move.
    TQLine* la = line(a);
    if (!la || la->chars.empty()) return false;
    la->expand();
    const int32_t n = la->charCount();
    const int32_t end = cut == cutUnknown ? fitCut(*la, 0, lineSideIndent(la), wrapWidth) : cut;
    if (end < 0) return false;
    TQLine* lb = line(a + 1);
    if (!lb) lb = insertEmptyLine(a + 1);
    lb->expand();
    if (!lb->chars.empty() && !specialAt(*lb, 0) && wrapWordCharAt(*la, n - 1) && wrapWordCharAt(*lb, 0)) {
        const Tcatt* style = lb->firstStyleRun(0) == lb->runs.run(0) ? lb->runs.run(0) : styleRunBefore(a);
        lb->insertChars(0, u" ", style ? static_cast<const TvxFont*>(style) : &defaultFont());
    }
    const int32_t m = n - end;
    // A tail whose lengths were exact keeps them below: they count to its own end.
    const bool tailCounted = la->lengthsKnown();
    lb->runs.makeRoom(0, m);
    for (int32_t i = 0; i < m; ++i) {
        Tcatt* r = la->runs.run(end + i);
        r->line = lb;
        lb->runs.setItem(i, r);
        la->runs.setItem(end + i, nullptr);
    }
    la->runs.setCount(end);
    lb->chars.insert(0, la->chars, static_cast<size_t>(end), static_cast<size_t>(m));
    la->chars.resize(static_cast<size_t>(end));
    lb->emptyStyle.reset();
    la->recountMoved(end - 1, end - 1);
    lb->recountMoved(tailCounted ? m - 1 : 0, m - 1);
    if (caretLine == a && caretIndex > end) {
        caretIndex -= end;
        caretLine = a + 1;
    }
    la->boxChanged = 1;
    la->layout();
    // The next line is laid out when wrapping reaches it or the text recalculates: laying out
    // every tail on its way down would cost the square of a long paragraph.
    lb->boxChanged = 1;
    boxChanged = 1;
    recalc();
    return true;
}

bool TrichDoc::pullWordUp(int32_t a) {
    if (a <= 0) return false;
    TQLine* cur = line(a);
    TQLine* prev = line(a - 1);
    if (!cur || !prev || cur->chars.empty()) return false;
    cur->expand();
    prev->expand();
    const int32_t oldEnd = prev->charCount();
    if (!prev->chars.empty() && !specialAt(*cur, 0) && wrapWordCharAt(*prev, prev->lastIndex()) &&
        wrapWordCharAt(*cur, 0)) {
        const Tcatt* style = cur->firstStyleRun(0) == cur->runs.run(0) ? cur->runs.run(0) : styleRunBefore(a - 1);
        prev->insertChars(prev->charCount(), u" ", style ? static_cast<const TvxFont*>(style) : &defaultFont());
    }
    int32_t moved = 0;
    if (specialAt(*cur, 0)) {
        moveFirstCharUp(*cur, *prev);
        ++moved;
    } else {
        while (!cur->chars.empty() && wrapWordCharAt(*cur, 0) && !specialAt(*cur, 0)) {
            moveFirstCharUp(*cur, *prev);
            ++moved;
        }
    }
    while (!cur->chars.empty() && !wrapWordCharAt(*cur, 0)) {
        moveFirstCharUp(*cur, *prev);
        ++moved;
    }
    if (moved == 0 && prev->charCount() == oldEnd) return false;
    // What stays below keeps its lengths: they count to the end of the line.
    prev->recountMoved(prev->charCount() - moved, prev->lastIndex());
    cur->recountMoved(0, -1);
    prev->boxChanged = 1;
    prev->layout(oldEnd, -1);
    cur->boxChanged = 1;
    cur->layout();
    boxChanged = 1;
    recalc();
    return true;
}

int32_t TrichDoc::splitLongLine(int32_t a) {
    // Breaking a paragraph line by line would move the rest of it down once for every line: the
    // cuts are found in one pass and each piece moves once, to a new line of its own. Lines beside
    // an image have indents that depend on the lines above them, and keep the step by step way.
    TQLine* la = line(a);
    if (!la || !la->expanded || alignment == 3) return a;
    std::vector<int32_t> cuts;  // where the pieces after the first start
    int32_t from = 0;
    for (int32_t b = a; b < wrapLineLimit && tailNeedsNewLine(*la, from, 2 * wrapWidth); ++b) {
        const int32_t cut = fitCut(*la, from, 0, wrapWidth);
        if (cut < 0) break;
        from += cut;
        cuts.push_back(from);
    }
    if (cuts.empty()) return a;
    const int32_t n = la->charCount();
    int32_t start = 0;
    for (size_t k = 0; k < cuts.size(); ++k) {
        const int32_t cut = cuts[k];
        const int32_t b = a + static_cast<int32_t>(k);
        if (caretLine == b && caretIndex > cut - start) {
            caretIndex -= cut - start;
            caretLine = b + 1;
        }
        start = cut;
    }
    Tobjs pieces;
    pieces.setCapacity(static_cast<int32_t>(cuts.size()));
    for (size_t k = 0; k < cuts.size(); ++k) {
        const int32_t first = cuts[k];
        const int32_t end = k + 1 < cuts.size() ? cuts[k + 1] : n;
        auto piece = std::make_unique<TQLine>(this);
        piece->expanded = 1;
        piece->chars.assign(la->chars, static_cast<size_t>(first), static_cast<size_t>(end - first));
        piece->runs.setCount(end - first);
        for (int32_t i = first; i < end; ++i) {
            Tcatt* r = la->runs.run(i);
            r->line = piece.get();
            piece->runs.setItem(i - first, r);
            la->runs.setItem(i, nullptr);
        }
        piece->boxChanged = 1;
        pieces.add(piece.release());
    }
    la->runs.setCount(cuts[0]);
    la->chars.resize(static_cast<size_t>(cuts[0]));
    la->recountMoved(cuts[0] - 1, cuts[0] - 1);
    la->boxChanged = 1;
    la->layout();
    lines.insertList(a + 1, pieces);
    // Every piece but the last is final; the last is laid out when wrapping reaches it.
    const int32_t last = a + static_cast<int32_t>(cuts.size());
    for (int32_t b = a + 1; b < last; ++b) line(b)->layout();
    boxChanged = 1;
    return last;
}

void TrichDoc::breakLine(int32_t a) {
    if (!isWrapping() || a < 0) return;
    {
        TlayoutLockScope locked(layoutLock);
        for (; a <= lastLineIndex() && a < wrapLineLimit; ++a) {
            TQLine* l = line(a);
            // An expanded line finds its cut and whether it is a long one in one scan.
            int32_t cut = cutUnknown;
            bool wide = false;
            if (l->expanded && !l->chars.empty())
                cut = fitCut(*l, 0, lineSideIndent(l), wrapWidth, 2 * wrapWidth, &wide);
            else
                wide = l->widerThan(2 * wrapWidth);
            if (wide && l->hasTwoWords()) {
                if (const int32_t tail = splitLongLine(a); tail != a) {
                    a = tail - 1;  // the last piece is broken like any line
                    continue;
                }
                insertEmptyLine(a + 1);
            }
            const bool moved = pushWordsDownToFit(a, wide ? cutUnknown : cut);
            if (!moved || l->chars.empty()) break;
        }
    }
    recalc();
    setCaret(caretLine, caretIndex);
}

void TrichDoc::fillLine(int32_t a) {
    if (!isWrapping() || a < 0) return;
    {
        TlayoutLockScope locked(layoutLock);
        for (int32_t b = a + 1; b <= lastLineIndex() && b < wrapLineLimit; ++b) {
            TQLine* p = line(b - 1);
            const bool pWasEmpty = p->chars.empty();
            int32_t moved = 0;
            while (canTakeWords(p)) {
                while (line(b) && line(b)->chars.empty() && b < lastLineIndex()) deleteLine(b);
                if (!line(b) || line(b)->chars.empty()) break;
                if (!pWasEmpty && moved == 0 && pullIsUndone(*p, *line(b), lineSideIndent(p), wrapWidth)) break;
                if (!pullWordUp(b)) break;
                ++moved;
            }
            if ((!pWasEmpty || moved > 1) && p->indentedWidth() > wrapWidth && moved >= 1) {
                pushWordDown(b - 1);
                --moved;
            }
            TQLine* q = line(b);
            if (q && !q->chars.empty() && moved == 0) break;
            if (b == lastLineIndex() && q && q->chars.empty() && lines.count() > 1) {
                deleteLine(b);
                break;
            }
        }
    }
    recalc();
    setCaret(caretLine, caretIndex);
}

void TrichDoc::rewrapFrom(int32_t a) {
    if (!isWrapping() || a < 0) return;
    layoutLock = 1;
    for (int32_t i = a; i <= lastLineIndex() && i < wrapLineLimit; ++i) {
        if (line(i)->indentedWidth() > wrapWidth)
            breakLine(i);
        else
            fillLine(i);
    }
    layoutLock = 0;
    boxChanged = 1;
    recalc();
}

void TrichDoc::rewrapAll() {
    if (lines.count() == 0 || !isWrapping()) return;
    const bool wasCompact = line(0)->expanded == 0;
    if (wasCompact) {
        expandRuns();
        layoutLines();
    }
    bool atEnd = false;
    if (mode == modeIdle)
        caretLine = caretIndex = 0;
    else
        atEnd = caretAtEnd();
    rewrapFrom(0);
    if (atEnd) caretToEnd();
    if (wasCompact) collapseRuns();
    boxChanged = 1;
    recalc();
}

void TrichDoc::rewrapCaretLine() {
    if (isWrapping() && caretLine < lastLineIndex())
        if (TQLine* l = line(caretLine); l && !l->chars.empty()) fillLine(caretLine);
}

// ---- Caret and selection ------------------------------------------------------------------------

void TrichDoc::setCaret(int32_t lineIndex, int32_t index) {
    if (lines.count() == 0) {
        caretLine = caretIndex = 0;
    } else {
        caretLine = std::clamp(lineIndex, 0, lastLineIndex());
        caretIndex = std::clamp(index, 0, line(caretLine)->charCount());
    }
    anchorLine = activeLine = caretLine;
    anchorIndex = activeIndex = caretIndex;
}

void TrichDoc::caretToEnd() {
    if (lines.count() == 0)
        setCaret(0, 0);
    else
        setCaret(lastLineIndex(), line(lastLineIndex())->charCount());
}

bool TrichDoc::caretAtEnd() const {
    return lines.count() == 0 || (caretLine >= lastLineIndex() && caretIndex >= line(lastLineIndex())->charCount());
}

void TrichDoc::select(int32_t fromLine, int32_t fromIndex, int32_t toLine, int32_t toIndex) {
    setCaret(fromLine, fromIndex);
    const int32_t aLine = caretLine;
    const int32_t aIndex = caretIndex;
    setCaret(toLine, toIndex);
    anchorLine = aLine;
    anchorIndex = aIndex;
}

// ---- Drawing ------------------------------------------------------------------------------------

void TrichDoc::u_localize_AT(T2AT& at, const TlocalizePurpose& purpose) {
    if (purpose.code == 0) at.translate(left, bottom());
}

void TrichDoc::u_draw(TvxCanvas& canvas) {
    canvas.localizeAT(this, 0);
    drawLines(canvas);
    canvas.restoreAT();
}

void TrichDoc::drawLines(TvxCanvas& canvas) {
    if (lines.count() == 0) {
        // An empty text stays visible as a short mark.
        const double x0 = alignment == 3 && sideIndentX > 0 ? sideIndentX : 0.0;
        canvas.setPenColorWidth(0xFF000000, TvxSysBase::stdLen / 5);
        canvas.hLine(x0, x0 + defaultFont().getSize() / 2, TvxSysBase::stdLen);
        return;
    }
    if (hasSelection()) {
        drawSelection(canvas);
        return;
    }
    for (int32_t i = 0; i < lines.count(); ++i) line(i)->draw(canvas);
}

void TrichDoc::drawSelection(TvxCanvas& canvas) {
    int32_t l1 = anchorLine;
    int32_t i1 = anchorIndex;
    int32_t l2 = activeLine;
    int32_t i2 = activeIndex;
    if (l2 < l1 || (l2 == l1 && i2 < i1)) {
        std::swap(l1, l2);
        std::swap(i1, i2);
    }
    for (int32_t k = 0; k < lines.count(); ++k) {
        TQLine* l = line(k);
        if (k < l1 || k > l2) {
            l->drawRange(canvas, 0, l->lastIndex(), 0);
            continue;
        }
        const int32_t from = k == l1 ? i1 : 0;
        const int32_t to = k == l2 ? i2 - 1 : l->lastIndex();
        if (l->chars.empty()) {
            l->drawRange(canvas, 0, -1, 0);
            continue;
        }
        if (from > 0) l->drawRange(canvas, 0, from - 1, 0);
        if (to < l->lastIndex()) l->drawRange(canvas, to + 1, l->lastIndex(), 0);
        if (from <= to) l->drawRange(canvas, from, to, 1);
    }
}

TcoRect TrichDoc::frameRect() const {
    TcoRect r{left, top, left + width, bottom(), true};
    if (alignment == 3) {
        const TQLine* last = lines.count() > 0 ? line(lastLineIndex()) : nullptr;
        r.bottom = last ? top - (height - last->bottom()) : top - defaultFont().getSize();
    }
    r.right += 20;
    r.bottom -= 20;
    return r;
}

TcoRect TrichDoc::editRect() const {
    double tallest = 0;
    for (int32_t i = 0; i < lines.count(); ++i) tallest = std::max(tallest, line(i)->height);
    return TcoRect{left, top + TvxSysBase::stdLen2, left + width + std::max(500.0, 0.7 * tallest),
                   bottom() - 2.7 * TvxSysBase::stdLen, true};
}

void TrichDoc::drawEditFrame(TvxCanvas& canvas) {
    TcoRect r = editRect();
    // In a table cell the frame stays between the cell's lines, which the table drew before it.
    if (const T2obj* host = hostObject())
        if (const TcellBase* c = host->cell()) {
            const TcoRect lines = c->innerRect();
            if (lines.valid) {
                r.left = std::max(r.left, lines.left);
                r.top = std::min(r.top, lines.top);
                r.right = std::min(r.right, lines.right);
                r.bottom = std::max(r.bottom, lines.bottom);
            }
        }
    const TfillStyle* fill = hostFill();
    if (fill && fill->isVisible())
        canvas.setFill(*fill);
    else
        canvas.setFillColor(textColor() == 0xFFFFFFFF ? 0xFFC0C0C0 : 0xFFFFFFFF);
    if (alignment == 3 && sideIndentX > 0)
        canvas.fillRectExceptCorner(r, sideIndentY + (r.top - top), sideIndentX);
    else
        canvas.fillRect(r);
    Tcolor32 accent = colorToArgb(uiAccent);
    if (fill && fill->isSolidColor(accent)) accent = 0xFF0000CD;
    const double s = TvxSysBase::stdLen;
    canvas.setPenColorWidth(accent, s / 2);
    canvas.hLine(r.right - 6 * s, r.right - s, r.bottom + s);
    canvas.vLine(r.right - s, r.bottom + s, r.bottom + 6 * s);
    u_draw(canvas);
    editFrame = r;
}

bool TrichDoc::caretGeometry(double& x, double& caretTop, double& caretBottom) {
    TQLine* l = line(caretLine);
    if (!l) return false;
    l->expand();
    const int32_t i = std::clamp(caretIndex, 0, l->charCount());
    const Tcatt* r = i < l->charCount() ? l->runs.run(i) : nullptr;
    x = l->left + (r ? r->x : (l->chars.empty() ? TQLine::leftInset : l->width));
    caretTop = l->top;
    caretBottom = l->bottom();
    return true;
}

void TrichDoc::drawCaret(TvxCanvas& canvas) {
    if (hasSelection() && activeLine == anchorLine && std::abs(activeIndex - anchorIndex) == 1) {
        const TQLine* l = line(activeLine);
        const Tcatt* r = l ? l->runCovering(std::min(activeIndex, anchorIndex)) : nullptr;
        if (r && (r->kind() == 1 || r->kind() == 3)) return;
    }
    double x = 0;
    double t = 0;
    double b = 0;
    if (!caretGeometry(x, t, b)) return;
    canvas.localizeAT(this, 0);
    canvas.createCaret(x, t, canvas.deviceLenToWorld(2), t - b);
    canvas.restoreAT();
}

void TrichDoc::hideCaret(TvxCanvas& canvas) { canvas.destroyCaret(); }

// ---- Hit tests ----------------------------------------------------------------------------------

bool TrichDoc::hitTest(TSL& signal) {
    const TcoP p = signal.getLocalPoint();
    if (p.x < left || p.x > left + width || p.y > top || p.y < bottom()) return false;
    signal.hitCode = hitQuantityText;
    if (mode != modeIdle) return acceptsPoint(signal);
    if ((signal.shiftState & (TSL::ssCtrl | TSL::ssShift)) == (TSL::ssCtrl | TSL::ssShift)) return true;
    const uint8_t a = signal.pointerAction;
    if (a != TSL::paLeftDown && a != TSL::paRightDown && a != TSL::paLeftUp && a != TSL::paMove) return true;
    int32_t li = -1;
    int32_t ri = -1;
    if (hitRunAt(p.x, p.y, 1u << 1, true, li, ri)) {
        signal.hitCode2 = hitTextLink;
        hoverLine = li;
        hoverIndex = ri;
    }
    return true;
}

bool TrichDoc::acceptsPoint(TSL& signal) {
    const TcoP p = signal.getLocalPoint();
    if (alignment == 3 && p.x < left + sideIndentX && p.y > top - sideIndentY) return false;
    signal.setTarget(this);
    signal.hitCode = hitTextEdit;
    return true;
}

bool TrichDoc::hitRunAt(double x, double y, uint32_t kinds, bool tail, int32_t& lineIndex, int32_t& runIndex) {
    lineIndex = runIndex = -1;
    const double lx = x - left;
    const double ly = y - bottom();
    for (int32_t i = 0; i < lines.count(); ++i) {
        TQLine* l = line(i);
        if (ly > l->top || ly < l->bottom()) continue;
        const int32_t k = l->runIndexAt(kinds, tail, lx);
        if (k < 0) return false;
        lineIndex = i;
        runIndex = k;
        return true;
    }
    return false;
}

TLinkCatt* TrichDoc::linkRunAt(int32_t lineIndex, int32_t index) const {
    const TQLine* l = line(lineIndex);
    return l ? dynamic_cast<TLinkCatt*>(l->runCovering(index)) : nullptr;
}

bool TrichDoc::linkRunRect(int32_t lineIndex, int32_t index, TcoRect& rect) {
    rect = TcoRect{};
    if (!linkRunAt(lineIndex, index)) return false;
    recalc();
    TQLine* l = line(lineIndex);
    l->expand();
    const Tcatt* run = l->runs.run(index);
    if (!run) return false;
    rect.left = left + l->left + run->x;
    rect.right = rect.left + std::max(0.0, run->width);
    rect.top = bottom() + l->top;
    rect.bottom = bottom() + l->bottom();
    rect.valid = true;
    return true;
}

const TfillStyle* TrichDoc::hostFill() const {
    auto* item = dynamic_cast<Tbitem*>(hostObject());
    return item && item->face ? item->face->fill.get() : nullptr;
}

Tcolor32 TrichDoc::textColor() const { return textFont().color; }

}  // namespace trevix
