#include "trevix/text/vxQLine.h"

#include "trevix/canvas/vxCanvas.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/text/vxRichDoc.h"

#include <algorithm>
#include <cmath>

namespace trevix {

namespace {

bool isStyleRun(char16_t unit, const Tcatt* run) {
    return run && run->kind() == 0 && !run->isSymbolFont() && unit != u'\u212F' && unit != u'\u03C0';
}

}  // namespace

TQLine::TQLine(TrichDoc* host) : host(host) { boxChanged = 1; }
TQLine::~TQLine() = default;

void TQLine::u_read(TvxFile& f) {
    TUnicodeCharArray units;
    f.readCompactUnicodeChars(units);
    chars = unicodeCharsToWide(units);
    runs.readRuns(f, this, charCount());
    emptyStyle.reset();
    if (chars.empty()) {
        uint8_t kind = 0;
        f.readByte(kind);  // always a plain run
        emptyStyle = std::make_unique<Tcatt>(this);
        emptyStyle->readRecord(f);
    }
    boxChanged = 1;
}

void TQLine::u_write(TvxFile& f) {
    f.writeCompactUnicodeChars(wideToUnicodeChars(chars));
    runs.writeTo(f);
    if (!chars.empty()) return;
    if (!emptyStyle) ensureEmptyStyle(-1);
    Tcatt plain(this);
    plain.copyStyleFrom(*emptyStyle);
    plain.writeRecord(f);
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

void TQLine::appendChars(const std::u16string& text, const TvxFont* style) {
    if (text.empty()) return;
    const TvxFont& font = style ? *style : defaultTextFont();
    // A run holds at most the int16 length; a longer text takes several runs.
    size_t done = 0;
    while (done < text.size()) {
        const size_t n = std::min<size_t>(text.size() - done, INT16_MAX);
        chars.append(text, done, n);
        auto run = std::make_unique<Tcatt>(this);
        run->copyStyleFrom(font);
        run->length = static_cast<int16_t>(n);
        runs.add(run.release());
        for (size_t k = 1; k < n; ++k) runs.add(nullptr);
        done += n;
    }
    emptyStyle.reset();
    boxChanged = 1;
}

void TQLine::ensureEmptyStyle(int32_t index) {
    if (emptyStyle) return;
    emptyStyle = std::make_unique<Tcatt>(this);
    if (host && index > 0)
        if (const Tcatt* before = host->styleRunBefore(index - 1)) {
            before->TvxFont::assignTo(*emptyStyle);
            emptyStyle->resetMeasure();
            return;
        }
    emptyStyle->copyStyleFrom(host ? host->defaultFont() : defaultTextFont());
}

void TQLine::layout(TvxCanvas& canvas) {
    if (!boxChanged) return;
    if (chars.empty()) ensureEmptyStyle(host ? host->indexOf(this) : -1);
    runs.mergeRuns();
    width = runs.count() > 0 ? leftInset : 0;
    for (int32_t i = 0; i < runs.count(); ++i) {
        Tcatt* r = runs.run(i);
        if (!r) continue;
        r->measureRun(canvas, chars, i);
        r->x = width;
        width += r->width;
    }
    applyDefaultExtent();
    updateHeight();
    left = 0;
    top = height;
    boxChanged = 0;
}

void TQLine::updateHeight() {
    double ascent = 0;
    descent = 0;
    if (chars.empty() && emptyStyle) {
        emptyStyle->getAscentDescent(ascent, descent);
    } else {
        for (int32_t i = 0; i < runs.count(); ++i) {
            const Tcatt* r = runs.run(i);
            if (!r) continue;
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
    if (std::fabs(width) < 1e-7) width = size / 2;
    if (std::fabs(height) < 1e-7) height = size;
}

void TQLine::invalidateMeasures() {
    for (int32_t i = 0; i < runs.count(); ++i)
        if (Tcatt* r = runs.run(i)) r->resetMeasure();
    boxChanged = 1;
}

double TQLine::maxRunSize() const {
    if (chars.empty()) return emptyStyle ? emptyStyle->getSize() : 0.0;
    double m = 0;
    for (int32_t i = 0; i < runs.count(); ++i)
        if (const Tcatt* r = runs.run(i)) m = std::max(m, r->getSize());
    return m;
}

const Tcatt* TQLine::firstStyleRun() const {
    if (chars.empty()) return emptyStyle.get();
    for (int32_t i = 0; i < runs.count(); ++i)
        if (isStyleRun(chars[static_cast<size_t>(i)], runs.run(i))) return runs.run(i);
    return nullptr;
}

const Tcatt* TQLine::lastStyleRun() const {
    if (chars.empty()) return emptyStyle.get();
    for (int32_t i = runs.count() - 1; i >= 0; --i)
        if (isStyleRun(chars[static_cast<size_t>(i)], runs.run(i))) return runs.run(i);
    return nullptr;
}

const Tcatt* TQLine::firstPlainRun() const {
    if (chars.empty()) return emptyStyle.get();
    for (int32_t i = 0; i < runs.count(); ++i)
        if (const Tcatt* r = runs.run(i); r && r->kind() == 0) return r;
    return nullptr;
}

bool TQLine::endsWithBreak() const {
    if (chars.empty()) return false;
    const Tcatt* last = nullptr;
    for (int32_t i = runs.count() - 1; i >= 0 && !last; --i) last = runs.run(i);
    const char16_t c = chars.back();
    return last && last->kind() == 0 && (c == u' ' || c == u'-' || c == u'\u00AD');
}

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
