#include "trevix/text/vxRichDoc.h"

#include "trevix/canvas/vxSignal.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxQuantity.h"

#include <algorithm>
#include <cmath>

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
        f.readByte(flags);
        f.readByte(alignment);
        f.readSingle(wrapWidth);
    }
    boxChanged = 0;
}

void TrichDoc::writeBox(TvxFile& f) {
    f.writeByte(flags);
    f.writeByte(alignment);
    f.writeSingle(wrapWidth);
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
    clearLines();
    int32_t n = 0;
    f.readInt32(n);
    // A line takes at least its character count and the record of one run: a damaged count
    // cannot ask for more lines than the stream holds.
    if (n < 0) n = 0;
    requireBytes(f, static_cast<int64_t>(n) * minLineBytes);
    for (int32_t i = 0; i < n; ++i) {
        auto l = std::make_unique<TQLine>(this);
        l->u_read(f);
        lines.add(l.release());
    }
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
    TvxCanvas& canvas = textMeasuringCanvas();
    for (int32_t i = 0; i < lines.count(); ++i) line(i)->layout(canvas);
    layoutLines();
    boxChanged = 0;
    if (TvxQ* q = ownerQ()) q->boxChanged = 1;
}

void TrichDoc::invalidate(bool deep) {
    boxChanged = 1;
    if (deep)
        for (int32_t i = 0; i < lines.count(); ++i) line(i)->invalidateMeasures();
}

void TrichDoc::layoutLines() {
    if (mode == modeIdle) updateAlignment();
    double h = 0;
    for (int32_t i = 0; i < lines.count(); ++i) h += line(i)->height;
    if (std::fabs(h) < 1e-7) h = defaultFont().getSize();
    if (alignment == 3 && sideIndentY > h) h = sideIndentY;
    height = h;
    double y = h;
    for (int32_t i = 0; i < lines.count(); ++i) {
        TQLine* l = line(i);
        l->top = y;
        y = l->bottom();
    }
    double w = contentWidth();
    if (std::fabs(w) < 1e-7)
        w = defaultFont().getSize() / 2;
    else
        w += TvxSysBase::unitsPerMm * 0.25;
    width = w;
    for (int32_t i = 0; i < lines.count(); ++i) {
        TQLine* l = line(i);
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
    if (!item) return 0;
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
        const TQLine* l = line(i);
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
        l->boxChanged = 1;
    }
    if (layoutChanged) invalidate(true);
    return layoutChanged;
}

}  // namespace trevix
