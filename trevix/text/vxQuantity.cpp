#include "trevix/text/vxQuantity.h"

#include <algorithm>
#include <cmath>

#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/canvas/vxWriterServices.h"
#include "trevix/core/vxNLinkTarget.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/quantities/vxQNumScan.h"
#include "trevix/quantities/vxQSymbols.h"
#include "trevix/quantities/vxQTypes.h"
#include "trevix/quantities/vxValueFormat.h"
#include "trevix/quantities/vxValueNumber.h"
#include "trevix/text/vxCatt.h"
#include "trevix/text/vxFocLink.h"
#include "trevix/text/vxMTDoc.h"
#include "trevix/text/vxQActions.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxRichDoc.h"

namespace trevix {

namespace {

// The stream version from which the quantity stores its flags byte.
constexpr int32_t versionQFlags = 62;

}  // namespace

TvxQ::TvxQ(TObject* owner) : owner(owner), format(std::make_unique<TvxValueFormat>()) {
    shown = true;
    boxChanged = 1;
}

TvxQ::~TvxQ() {
    // The text timeline never outlives the text it records.
    if (textTimeline().quantity == this) textTimeline().unbind();
}

void TvxQ::endForDelete() {
    editing = false;
    if (textTimeline().quantity == this) textTimeline().unbind();
}

// ---- Copies -------------------------------------------------------------------------------------

std::unique_ptr<TobjPart> TvxQ::clonePart(TObject* newOwner) const {
    auto copy = std::make_unique<TvxQ>(newOwner);
    copyTo(*copy);
    return copy;
}

void TvxQ::copyTo(TvxQ& target) const {
    target.copyBox(*this);
    target.shown = shown;
    target.flagA = flagA;
    target.flagB = flagB;
    target.format = format->clone();
    target.valueFlags = valueFlags;
    target.value = value ? value->clone() : nullptr;
    target.setMode(mode);
    if (mode == 1 && richText) {
        target.richText->clearLines();
        richText->copyTo(*target.richText);
    }
    target.boxChanged = 1;
}

// ---- Stream -------------------------------------------------------------------------------------

void TvxQ::u_read(TvxFile& f) {
    readBox(f);
    f.readBool(shown);
    flagA = 0;
    if (f.version >= versionQFlags) {
        uint8_t flags = 0;
        f.readByte(flags);
        if (flags & 1) f.readByte(flagA);
    }
    format->read(f);
    value.reset();
    valueFlags = 0;
    if (isNumberQType(format->formatId())) {
        f.readWord(valueFlags);
        value = std::make_unique<TvxValueNumber>();
        value->read(f, format->formatId());
    }
    uint8_t m = 0;
    f.readByte(m);
    setMode(m);
    if (mode == 1) {
        richText->u_read(f);
        richText->takeOwnerBox();
    }
    boxChanged = 1;
}

void TvxQ::u_write(TvxFile& f) {
    writeBox(f);
    f.writeBool(shown);
    f.writeByte(flagA != 0 ? 1 : 0);
    if (flagA != 0) f.writeByte(flagA);
    format->write(f);
    if (isNumberQType(format->formatId())) {
        f.writeWord(valueFlags);
        if (value)
            value->write(f, format->formatId());
        else
            TvxValueNumber().write(f, format->formatId());
    }
    f.writeByte(mode);
    if (mode == 1) richText->u_write(f);
}

// ---- Mode, size and owner -----------------------------------------------------------------------

void TvxQ::setMode(uint8_t m) {
    richText.reset();
    // Only the rich-text mode holds text; any other stored value reads as no text.
    mode = m == 1 ? 1 : 0;
    if (mode == 1) {
        richText = std::make_unique<TrichDoc>(this);
        richText->takeOwnerBox();
    }
    boxChanged = 1;
}

TrichDoc* TvxQ::richDoc() {
    if (mode != 1) setMode(1);
    return richText.get();
}

T2obj* TvxQ::hostObject() const { return dynamic_cast<T2obj*>(owner); }
bool TvxQ::hasNumber() const { return value && isNumberQType(format->formatId()); }

void TvxQ::clearValue() {
    format->setFormatId(0);
    valueFlags = 0;
    value.reset();
}

void TvxQ::setValue(long double x) {
    if (!value) value = std::make_unique<TvxValueNumber>();
    value->setValue(format->fromVisible(x));
}

bool TvxQ::setUnitTextAndValue(const std::u16string& unitText, long double x) {
    if (!format->setUnitText(qt::Number, unitText, 0)) return false;
    setValue(x);
    return true;
}

TvnuText TvxQ::formatValue(bool force, long double x) const {
    TvnuText t;
    if ((valueFlags & 1) && !force) {
        t.text.assign(1, u'?');
        t.expPos = -1;
        return t;
    }
    format->valueText(x, t);
    return t;
}

void TvxQ::setRawValue(long double x) {
    if (!value) value = std::make_unique<TvxValueNumber>();
    value->setValue(x);
}

bool TvxQ::updateValueText(bool force, bool onlyWhenDifferent) {
    if (!hasNumber()) return false;
    const std::u16string text = formatValue(force, value->value()).text;
    if (onlyWhenDifferent && mode == 1 && plainText() == text) return false;
    uint32_t packed = 0;
    const TvxFont* font = nullptr;
    if (!firstRunChar(packed, font)) font = nullptr;
    // The font belongs to the text being replaced: keep a copy for the new text.
    std::unique_ptr<TvxFont> keep = font ? font->clone() : nullptr;
    setWideText(text, keep.get());
    return true;
}

namespace {

// The old value as shown, rounded to the digits that were typed: when the typed number equals
// it, the stored value is kept with its full precision.
bool retypedShownValue(long double shown, const TnumScan& scan) {
    if (!std::isfinite(static_cast<double>(shown)) || !std::isfinite(static_cast<double>(scan.value))) return false;
    long double rounded = shown;
    int digits = scan.decimals;
    if (scan.eMode > 1) {
        if (shown == 0) return false;
        const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(static_cast<double>(shown)))));
        digits -= exponent;
    }
    const long double scale = std::pow(10.0L, digits);
    rounded = std::round(shown * scale) / scale;
    const long double tolerance = 1e-18L * std::max<long double>(1.0L, std::fabs(rounded));
    return std::fabs(scan.value - rounded) <= tolerance;
}

}  // namespace

void TvxQ::parseText(int32_t when) {
    const bool haveValue = value != nullptr;
    const bool haveFnu = format->fnu() != nullptr;
    if (when == 0 && !haveValue && !haveFnu) return;
    if (when == 1 && haveValue && haveFnu) return;
    if (mode != 1 || !richText || richText->lineCount() == 0) {
        clearValue();
        return;
    }
    const std::u16string s = richText->line(0)->chars;
    TnumScan scan;
    std::u16string unitText;
    bool unitFirst = false;
    if (numberStartsText(s)) {
        if (!scanNumber(s, 0, scan)) {
            clearValue();
            return;
        }
        size_t i = static_cast<size_t>(scan.last + 1);
        while (i < s.size() && isBlankChar(s[i])) ++i;
        unitText = s.substr(i);
    } else if (numberEndsText(s)) {
        int sign = 1;
        size_t at = 0;
        if (!s.empty() && isSignChar(s[0])) {
            signOfChar(s[0], sign);
            at = 1;
        }
        int currency = 0;
        if (at < s.size() &&
            (s[at] == u'$' || s[at] == u'\u00A3' || s[at] == u'\u00A5' || s[at] == u'\u20AC')) {
            unitText = s.substr(at, 1);
        } else if (currencyCodeAt(s, static_cast<int>(at), currency)) {
            unitText = s.substr(at, 3);
        } else {
            clearValue();
            return;
        }
        size_t i = at + unitText.size();
        while (i < s.size() && isBlankChar(s[i])) ++i;
        if (!scanNumber(s, static_cast<int>(i), scan)) {
            clearValue();
            return;
        }
        if (sign < 0) scan.value = -scan.value;
        unitFirst = true;
    } else {
        clearValue();
        return;
    }
    bool unitStays = false;
    if (hasNumber()) {
        const long double shown = format->toVisible(value->value());
        if (retypedShownValue(shown, scan)) scan.value = shown;
        if (scan.grouping == 0) scan.grouping = format->grouping() ? 2 : 1;
        if (scan.eMode != scan.eModeAlt && format->eMode() == scan.eModeAlt) scan.eMode = format->eMode();
        unitStays = unitText.empty() && format->fnu() && (format->fnu()->flags() & 1) != 0;
    }
    if (unitStays) {
        setValue(scan.value);
    } else if (!setUnitTextAndValue(unitText, scan.value)) {
        clearValue();
        return;
    }
    format->setFractionLength(scan.decimals);
    format->setGrouping(scan.grouping == 2);
    format->setEMode(scan.eMode);
    Tfnu* fnu = format->fnu();
    if (unitFirst) {
        if (format->formatId() != qt::Money || !fnu) {
            clearValue();
            return;
        }
        fnu->setCurrencyFirst(true);
    } else if (fnu && (fnu->exponent(dimMoney) == 0 || (format->formatId() == qt::Money && (fnu->flags() & 1) == 0))) {
        fnu->setCurrencyFirst(false);
    }
}

void TvxQ::moveBy(double dx, double dy) {
    T2dim::moveBy(dx, dy);
    if (richText) richText->takeOwnerBox();
}

void TvxQ::recalc() {
    if (boxChanged && mode == 1 && richText) {
        const double w = width, h = height;
        richText->takeOwnerBox();
        richText->boxChanged = 1;
        richText->recalc();
        width = richText->width;
        height = richText->height;
        // Typed text changes its size between two layouts of the host, and the view measures it
        // when it draws; the host lays its box out from this size, so it must learn of the change
        // (its next update takes it), or it keeps the size of the text before the edit. A text
        // measured after loading keeps the box its host was saved with.
        if (T2obj* host = hostObject(); host && editing && (w != width || h != height)) host->boxChanged = 1;
    }
    boxChanged = 0;
}

bool TvxQ::takeLineBreakWidth(double width) {
    if (mode != 1 || !richText) return false;
    richText->setWrapWidth(static_cast<float>(width));
    invalidateText(true);
    return true;
}

void TvxQ::invalidateText(bool deep) {
    boxChanged = 1;
    if (mode == 1 && richText) richText->invalidate(deep);
    markHostForLayout();
}

void TvxQ::markHostForLayout() {
    if (T2obj* host = hostObject()) {
        host->boxChanged = 1;
        host->rootOwner();
    }
}

void TvxQ::updateSize() {
    const double w = width;
    const double h = height;
    const bool wasDirty = boxChanged != 0;
    boxChanged = 1;
    recalc();
    T2obj* host = hostObject();
    if (!host) return;
    if (w != width || h != height || wasDirty) host->boxChanged = 1;
    host->update();
}

void TvxQ::setShown(bool flag) {
    shown = flag;
    if (flag && richText) {
        richText->takeOwnerBox();
        richText->invalidate(false);
    }
    if (T2obj* host = hostObject()) host->boxChanged = 1;
    updateSize();
}

void TvxQ::drawPart(TvxCanvas& canvas) {
    if (!shown || mode != 1 || !richText) return;
    if (boxChanged || richText->boxChanged) {
        // A size first met while painting is still the host's to lay out: the next update (the
        // end of an edit) would compare the text with this size and find nothing changed, so the
        // host and its holders (a table cell's columns) are marked now.
        const double w = width;
        const double h = height;
        recalc();
        if (w != width || h != height) markHostForLayout();
    }
    richText->takeOwnerBox();
    if (editing)
        richText->drawEditFrame(canvas);
    else
        richText->u_draw(canvas);
}

// ---- Text ---------------------------------------------------------------------------------------

void TvxQ::setWideText(const std::u16string& text, const TvxFont* font) {
    TrichDoc* rich = richDoc();
    rich->clearLines();
    rich->setPlainText(text, font, 2);
    boxChanged = 1;
}

std::u16string TvxQ::plainText() const { return mode == 1 && richText ? richText->plainText() : std::u16string(); }
bool TvxQ::textEmpty() const { return !(mode == 1 && richText && !richText->isEmpty()); }

double TvxQ::firstAscent() const {
    return mode == 1 && richText ? richText->firstAscent() : defaultTextFont().getSize();
}

double TvxQ::fontSize() const { return mode == 1 && richText ? richText->textFontSize() : defaultTextFont().getSize(); }

bool TvxQ::firstRunChar(uint32_t& packedChar, const TvxFont*& font) const {
    if (mode != 1 || !richText || richText->lineCount() == 0) return false;
    const TQLine* first = richText->line(0);
    const Tcatt* run = first->runs.count() > 0 ? first->runs.run(0) : nullptr;
    if (!run) return false;
    const std::u16string& chars = first->chars;
    const bool pair = run->length == 2 && chars.size() >= 2 && chars[0] >= 0xD800 && chars[0] <= 0xDBFF &&
        chars[1] >= 0xDC00 && chars[1] <= 0xDFFF;
    if (chars.empty() || (run->length != 1 && !pair)) return false;
    packedChar = chars[0];
    if (pair) packedChar |= uint32_t(chars[1]) << 16;
    font = run;
    return true;
}

TcaretInfo TvxQ::caretInfo() const {
    TcaretInfo info;
    const TvxFont& font = defaultTextFont();
    if (shown && mode == 1 && richText && richText->lineCount() > 0) {
        // The place right after the end of the text: symbols, ticks and the link handle follow it.
        const TQLine* last = richText->line(richText->lastLineIndex());
        info.x = last->width;
        info.lineLeft = left + last->left + (last->chars.empty() ? TQLine::leftInset : last->width);
        info.baseline = bottom() + last->baseline();
        info.lineHeight = last->height;
        info.fontSize = richText->textFontSize();
        return info;
    }
    info.lineLeft = left;
    info.baseline = top - font.ascent();
    info.lineHeight = info.fontSize = font.getSize();
    return info;
}

int32_t TvxQ::paragraphCount() const { return mode == 1 && richText ? richText->paragraphCount() : 0; }

void TvxQ::ensureParagraph() {
    richDoc()->ensureLine();
    boxChanged = 1;
}

bool TvxQ::wrapsAroundHost() const {
    return mode == 1 && richText && richText->isWrapping() &&
        (richText->alignment == 3 || richText->hostAlignment() == 3);
}

void TvxQ::reflow() {
    if (mode == 1 && richText && richText->isWrapping()) {
        // The band beside the host's picture may have changed: the lines break anew.
        richText->updateAlignment();
        richText->rewrapAll();
    }
    invalidateText(true);
}

void TvxQ::scaleFonts(double factor) {
    if (mode != 1 || !richText) return;
    richText->scaleFonts(factor);
    invalidateText(true);
}

// ---- Editing -----------------------------------------------------------------------------------

bool TvxQ::holdsOneFormula() const {
    if (mode != 1 || !richText || richText->lineCount() != 1) return false;
    const TQLine* l = richText->line(0);
    const Tcatt* run = l && l->charCount() == 1 ? l->runCovering(0) : nullptr;
    return run && run->kind() == 3;
}

void TvxQ::setLabelMode(uint8_t value) { flagA = value; }

int32_t TvxQ::linkRefusalCode() const {
    if (mode != 1 || !richText) return 0;
    const Tcatt* first = nullptr;
    bool uniform = true;
    for (int32_t i = 0; i < richText->lineCount(); ++i) {
        const TQLine* line = richText->line(i);
        for (int32_t r = 0; line && r < line->runs.count(); ++r) {
            const Tcatt* run = line->runs.run(r);  // a run covers several places, the first holds it
            if (!run) continue;
            if (dynamic_cast<const TLinkCatt*>(run)) return 4;
            if (!first)
                first = run;
            else if (run->color != first->color || run->isBold() != first->isBold() ||
                     run->isItalic() != first->isItalic() || run->hasUnderline() != first->hasUnderline())
                uniform = false;
        }
    }
    return uniform ? 0 : 3;
}

const TvxFont* TvxQ::shownFont() const { return mode == 1 && richText ? &richText->textFont() : nullptr; }

std::string TvxQ::mathML(bool presentation) {
    (void)presentation;  // the formula keeps one MathML form, offered under both formats
    if (!holdsOneFormula()) return {};
    auto* run = dynamic_cast<TMTCatt*>(richText->line(0)->runCovering(0));
    if (!run || !run->formula || !run->formula->ensureMathML()) return {};
    return run->formula->mathML;
}

bool TvxQ::hasOneFormulaLine() {
    TrichDoc* rich = richDoc();
    return rich && rich->lineCount() == 1;
}

void TvxQ::editOneFormula(TSL* signal) {
    TrichDoc* rich = richDoc();
    if (!rich) return;
    // The one run is the equation: selected, edited, and the text's mode left as it was.
    const auto richMode = rich->mode;
    rich->select(0, 0, 0, 1);
    rich->signal = signal;
    rich->editFormula();
    rich->mode = richMode;
    // The run was selected only to be edited: outside a text edit no highlight stays on it.
    if (richMode != modeEditingText && richMode != modeDraggingSelection) rich->clearSelection();
    updateSize();
}

void TvxQ::insertNewFormula() {
    TrichDoc* rich = richDoc();
    if (!rich) return;
    rich->insertNewRun(3, false);
    updateSize();
}

// ---- Pasted rich text ------------------------------------------------------------------------------

namespace {

TQLine* lastLineOf(TrichDoc& rich) {
    rich.ensureLine();
    return rich.line(rich.lastLineIndex());
}

bool isBlank(char16_t c) { return c <= u' '; }

}  // namespace

void TvxQ::appendPastedRun(const std::u16string& text, const TvxFont* style, const std::u16string& link) {
    TrichDoc* rich = richDoc();
    if (!rich || (text.empty() && link.empty())) return;
    const TvxFont& font = style ? *style : defaultTextFont();
    TQLine* last = lastLineOf(*rich);
    if (!text.empty()) last->appendChars(text, &font);
    // A linked run is followed by its link, captioned by the run's characters.
    if (!link.empty()) last->appendLink(&text, link, font);
    boxChanged = 1;
}

void TvxQ::appendPastedFormula(const TMTInfo& info) {
    TrichDoc* rich = richDoc();
    if (!rich) return;
    TQLine* last = lastLineOf(*rich);
    const Tcatt* before = last->charCount() > 0 ? last->runCovering(last->lastIndex()) : nullptr;
    TvxFont style;
    if (before)
        before->assignTo(style);
    else
        defaultTextFont().assignTo(style);
    last->appendRun(u' ', TMTCatt::createPasted(info, style));
    boxChanged = 1;
}

void TvxQ::finishPastedText() {
    TrichDoc* rich = richDoc();
    if (!rich) return;
    if (TQLine* first = rich->line(0)) {
        int32_t n = 0;
        while (n < first->charCount() && isBlank(first->charAt(n)) && first->runCovering(n)->kind() == 0) ++n;
        if (n > 0) first->deleteRange(0, n - 1);
    }
    if (TQLine* last = rich->line(rich->lastLineIndex())) {
        int32_t from = last->charCount();
        while (from > 0 && isBlank(last->charAt(from - 1)) && last->runCovering(from - 1)->kind() == 0) --from;
        if (from < last->charCount()) last->deleteRange(from, last->lastIndex());
    }
    invalidateText(true);
    updateSize();
}

bool TvxQ::startEditing(TSL& signal, bool atPointer, bool asText) {
    if (mode != 1 || !richText) return false;
    if (!asText && holdsOneFormula()) {
        // An equation is edited in its dialog, as "Edit Equation" does; no edit stays open.
        beginChangeStep(this, "Edit Text", signal);
        editOneFormula(&signal);
        endChangeStep(this);
        return false;
    }
    // One history step for the whole edit, kept only when the quantity's stream image changed.
    beginChangeStep(this, "Edit Text", signal);
    editing = true;
    textBeforeEdit = plainText();
    // The text timeline records this text's edits until the edit ends.
    textTimeline().bind(this);
    richText->beginEdit(signal, atPointer);
    return true;
}

bool TvxQ::hitTest(TSL& signal) {
    if (!shown || mode != 1 || !richText) return TtextPart::hitTest(signal);
    richText->takeOwnerBox();
    if (editing) return richText->hitTest(signal);
    // At rest the host tells a hit on the text's box itself; the text only marks the link run
    // under the pointer, for the host to light and follow.
    const uint8_t a = signal.pointerAction;
    if (a == TSL::paLeftDown || a == TSL::paRightDown || a == TSL::paLeftUp || a == TSL::paMove) {
        const TcoP p = signal.getLocalPoint();
        int32_t line = -1;
        int32_t run = -1;
        if (containsPoint(p.x, p.y) && richText->hitRunAt(p.x, p.y, 1u << 1, true, line, run)) {
            signal.hitCode2 = hitTextLink;
            richText->hoverLine = line;
            richText->hoverIndex = run;
        }
    }
    return TtextPart::hitTest(signal);
}

void TvxQ::finishEditing(bool linkEdited) {
    if (!editing) return;
    editing = false;
    if (textTimeline().quantity == this) textTimeline().unbind();
    if (richText && (richText->mode == modeEditingText || richText->mode == modeDraggingSelection)) {
        richText->clearSelection();
        richText->mode = modeTextIdle;
    }
    // The number the user wrote becomes the value; text that holds no number is plain.
    parseText(0);
    endChangeStep(this);
    const bool textChanged = plainText() != textBeforeEdit;
    textBeforeEdit.clear();
    if (T2obj* host = hostObject()) {
        // The edit made the text the signal's target; with the edit over the host answers the
        // signal again, or the view would keep sending to a text that no longer listens.
        if (TSL* signal = richText ? richText->signal : nullptr) {
            if (signal->target == richText.get()) signal->setTarget(host);
            host->signal = signal;
        }
        host->endQEdit(linkEdited || textChanged);
    } else {
        updateSize();
    }
}

void TvxQ::toRichText() {
    if (mode == 1) return;
    std::u16string shownValue;
    if (hasNumber()) {
        // The value in its format: the number in the shown unit, with the unit.
        shownValue = formatValue(false, value->value()).text;
    }
    setMode(1);
    if (!shownValue.empty()) richText->setPlainText(shownValue, nullptr, 2);
    boxChanged = 1;
}

bool TvxQ::applyFontSignal(const TSL& signal) {
    if (mode != 1 || !richText) return false;
    const bool layoutChanged = richText->applyFontSignal(signal);
    if (layoutChanged) boxChanged = 1;
    return layoutChanged;
}

// ---- link runs ------------------------------------------------------------------------------------

bool TvxQ::hoveredLinkRun(int32_t& line, int32_t& index) const {
    line = index = -1;
    if (mode != 1 || !richText || !richText->linkRunAt(richText->hoverLine, richText->hoverIndex)) return false;
    line = richText->hoverLine;
    index = richText->hoverIndex;
    return true;
}

bool TvxQ::hasLinkRunAt(int32_t line, int32_t index) const {
    return mode == 1 && richText && richText->linkRunAt(line, index);
}

TlinkPart* TvxQ::linkRunLink(int32_t line, int32_t index) const {
    TLinkCatt* run = mode == 1 && richText ? richText->linkRunAt(line, index) : nullptr;
    return run ? dynamic_cast<TlinkPart*>(run->link.get()) : nullptr;
}

TlinkPart* TvxQ::firstLinkRun() const {
    if (mode != 1 || !richText) return nullptr;
    for (int32_t i = 0; i < richText->lineCount(); ++i)
        if (TLinkCatt* run = richText->line(i)->firstLinkRun()) return dynamic_cast<TlinkPart*>(run->link.get());
    return nullptr;
}

bool TvxQ::takeLinkOverText(const TlinkPart& link) {
    const auto* source = dynamic_cast<const TnFocLink*>(&link);
    if (!source) return false;
    toRichText();
    if (!richText || textEmpty() || richText->lineCount() != 1 || linkRefusalCode() != 0) return false;
    TQLine* line = richText->line(0);
    const Tcatt* style = line ? line->runs.run(0) : nullptr;
    if (!style) return false;
    const std::u16string text = plainText();
    std::unique_ptr<TLinkCatt> run = TLinkCatt::createWithCaption(nullptr, &text, *style);
    auto* copy = dynamic_cast<TnFocLink*>(run->link.get());
    if (!copy) return false;
    source->assignTo(*copy);
    TLinkCatt* placed = run.get();
    line->appendRun(u' ', std::move(run));
    placed->setDisplayMode(1);
    invalidateText(false);
    return true;
}

void TvxQ::collectUsedFiles(TusedFiles& set) const {
    if (mode != 1 || !richText) return;
    for (int32_t i = 0; i < richText->lineCount(); ++i)
        if (const TQLine* line = richText->line(i)) line->collectUsedFiles(set);
}

std::u16string TvxQ::linkRunText(int32_t line, int32_t index) const {
    if (const TlinkPart* link = linkRunLink(line, index)) return link->linkText();
    return {};
}

bool TvxQ::linkRunRect(int32_t line, int32_t index, TcoRect& rect) {
    rect = TcoRect{};
    return mode == 1 && richText && richText->linkRunRect(line, index, rect);
}

bool TvxQ::applyLinkRunSignal(int32_t line, int32_t index, const TSL& signal) {
    TLinkCatt* run = mode == 1 && richText ? richText->linkRunAt(line, index) : nullptr;
    if (!run) return false;
    bool colors = false;
    bool layout = false;
    run->doApplySignal(signal, TwordPair{}, colors, layout);
    if (colors || layout) run->touchLine();
    if (layout) invalidateText(false);
    return true;
}

bool TvxQ::copyLinkRun(int32_t line, int32_t index) {
    if (!hasLinkRunAt(line, index)) return false;
    TQLine* l = richText->line(line);
    const Tcatt* run = l ? l->runCovering(index) : nullptr;
    if (!run) return false;
    // The run starts at the last run boundary at or before index.
    int32_t start = index;
    while (start > 0 && l->runs.run(start) != run) --start;
    richText->select(line, start, line, start + std::max<int32_t>(1, run->length));
    richText->copyToClipboard();
    return true;
}

// ---- export ---------------------------------------------------------------------------------------

void TvxQ::writeHtml(TvxFile& f) const {
    ThtmlWriterServices* w = vx ? vx->htmlWriter() : nullptr;
    if (mode != 1 || !richText || !w) return TtextPart::writeHtml(f);
    richText->htmlExport(f, *w);
}

void TvxQ::writeSvg(TvxFile& f) const {
    TsvgWriterServices* w = vx ? vx->svgWriter() : nullptr;
    if (mode != 1 || !richText || !w) return TtextPart::writeSvg(f);
    richText->svgExport(f, *w);
}

void TvxQ::writeCDoc(TcDoc& doc) const {
    if (mode != 1 || !richText) return TtextPart::writeCDoc(doc);
    richText->writeRunsToCDoc(doc);
}

int32_t TvxQ::codeKind() const { return mode == 1 && richText ? richText->codeKind() : 1; }

}  // namespace trevix
