#include "trevix/text/vxQuantity.h"

#include "trevix/foundation/vxFile.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/quantities/vxQNumScan.h"
#include "trevix/quantities/vxQTypes.h"
#include "trevix/quantities/vxValueFormat.h"
#include "trevix/quantities/vxValueNumber.h"
#include "trevix/text/vxCatt.h"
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

TvxQ::~TvxQ() = default;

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

void TvxQ::moveBy(double dx, double dy) {
    T2dim::moveBy(dx, dy);
    if (richText) richText->takeOwnerBox();
}

void TvxQ::recalc() {
    if (boxChanged && mode == 1 && richText) {
        richText->takeOwnerBox();
        richText->boxChanged = 1;
        richText->recalc();
        width = richText->width;
        height = richText->height;
    }
    boxChanged = 0;
}

void TvxQ::invalidateText(bool deep) {
    boxChanged = 1;
    if (mode == 1 && richText) richText->invalidate(deep);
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
    if (boxChanged || richText->boxChanged) recalc();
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

bool TvxQ::startEditing(TSL& signal, bool atPointer, bool asText) {
    (void)signal;
    (void)atPointer;
    (void)asText;
    if (mode != 1 || !richText) return false;
    newHistoryStep("Edit Text");
    editing = true;
    return true;
}

void TvxQ::finishEditing(bool linkEdited) {
    if (!editing) return;
    editing = false;
    if (hasNumber()) {
        // The number the user wrote becomes the value; text that holds no number keeps it.
        const std::u16string text = plainText();
        size_t start = 0;
        while (start < text.size() && isBlankChar(text[start])) ++start;
        TnumScan scan;
        if (start < text.size() && scanNumber(text, static_cast<int>(start), scan))
            value->setValue(format->fromVisible(scan.value));
    }
    if (T2obj* host = hostObject())
        host->endQEdit(linkEdited);
    else
        updateSize();
}

void TvxQ::toRichText() {
    if (mode == 1) return;
    std::u16string shownValue;
    if (hasNumber()) {
        // The value in its format: the number in the shown unit, with the unit.
        TvnuText t;
        format->valueText(value->value(), t);
        shownValue = t.text;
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

}  // namespace trevix
