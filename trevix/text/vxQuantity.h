// TvxQ: the text part of objects and docs: the caption of an item, the text of a shape, a cell
// or a connector label, and the title of a doc. It shows a rich text (TrichDoc) in its rich-text
// mode and keeps, behind it, the value format and the value of a number with a unit.
//
// Stream: the box, the shown flag, a flags byte (from version 62) with the first option byte when
// set, the value format, for a numeric format the value flags and the value, the mode byte and in
// mode 1 the rich text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trevix/model/vxObjParts.h"
#include "trevix/core/vxModelHooks.h"

namespace trevix {

class TrichDoc;
class TvxValueFormat;
class TvxValueNumber;
struct TvnuText;
class T2obj;

// A model item too, so that the doc history compares its stream image before and after an edit.
class TvxQ : public TtextPart, public TvxModelItem {
public:
    // Shown, no flags, format id 0, no value, mode 0 (no text).
    explicit TvxQ(TObject* owner);
    ~TvxQ() override;

    // ---- the part
    void readPart(TvxFile& f) override { u_read(f); }
    void writePart(TvxFile& f) const override { const_cast<TvxQ*>(this)->u_write(f); }
    std::unique_ptr<TobjPart> clonePart(TObject* newOwner) const override;
    // Box, shown flag, both option bytes, the value part and the text part.
    void copyTo(TvxQ& target) const;

    // ---- the text part as its holder sees it
    void setWideText(const std::u16string& text, const TvxFont* font) override;
    std::u16string plainText() const override;
    bool textEmpty() const override;
    void setShown(bool flag) override;
    uint8_t textMode() const override { return mode; }
    void setTextMode(uint8_t m) override { setMode(m); }
    void invalidateText(bool deep) override;
    bool takeLineBreakWidth(double width) override;
    void updateSize() override;
    double firstAscent() const override;
    double fontSize() const override;
    TcaretInfo caretInfo() const override;
    bool firstRunChar(uint32_t& packedChar, const TvxFont*& font) const override;
    int32_t paragraphCount() const override;
    void ensureParagraph() override;
    bool wrapsAroundHost() const override;
    void reflow() override;
    void scaleFonts(double factor) override;
    void setPosAtBase(double x, double baseY) override { moveTo(x, baseY + firstAscent()); }
    void measurePart() override { recalc(); }
    // The rich text draws itself (with its editing frame while it is edited).
    void drawPart(TvxCanvas& canvas) override;
    // In rich-text mode the text writes its runs; otherwise the plain text.
    void writeHtml(TvxFile& f) const override;
    void writeSvg(TvxFile& f) const override;
    void writeCDoc(TcDoc& doc) const override;
    // The kind of the first line for the script bridge; 1 outside rich-text mode.
    int32_t codeKind() const;
    // The label mode is the stored option byte.
    uint8_t labelMode() const override { return flagA; }
    void setLabelMode(uint8_t value) override;
    // 4 when a run of the text is a link, 3 when the runs differ in colour, boldness, italics or
    // underline; 0 for a text without rich text.
    int32_t linkRefusalCode() const override;
    // The first run's font (the default font of an empty rich text).
    const TvxFont* shownFont() const override;
    // The text is one formula and nothing else; its MathML is derived when it has none yet.
    bool isSingleFormula() const override { return holdsOneFormula(); }
    std::string mathML(bool presentation) override;

    // ---- editing in place
    bool startEditing(TSL& signal, bool atPointer, bool asText) override;
    bool isEditing() const override { return editing; }
    // While the text is edited, a point on it is the edit's: the text takes the signal.
    bool hitTest(TSL& signal) override;
    bool hasOneFormulaLine() override;
    // The text is one line that holds nothing but one formula run (an equation item's text).
    bool holdsOneFormula() const;
    void editOneFormula(TSL* signal) override;
    void insertNewFormula() override;
    void appendPastedRun(const std::u16string& text, const TvxFont* style, const std::u16string& link) override;
    void appendPastedFormula(const TMTInfo& info) override;
    void finishPastedText() override;
    // Editing ends: a number takes the value written in the text, and the host is told; the
    // host's link counts as edited when the text changed during the edit.
    void finishEditing(bool linkEdited);
    void toRichText() override;
    bool applyFontSignal(const TSL& signal) override;
    void endForDelete() override;

    // ---- link runs of the rich text
    bool hoveredLinkRun(int32_t& line, int32_t& index) const override;
    bool hasLinkRunAt(int32_t line, int32_t index) const override;
    TlinkPart* linkRunLink(int32_t line, int32_t index) const override;
    // The link of the first link run, line by line.
    TlinkPart* firstLinkRun() const override;
    // A text of one line in one style gets a copy of the link as a run that links the whole
    // text and hides its symbol.
    bool takeLinkOverText(const TlinkPart& link) override;
    // The icons of the rich text's icon runs.
    void collectUsedFiles(TusedFiles& set) const override;
    std::u16string linkRunText(int32_t line, int32_t index) const override;
    bool linkRunRect(int32_t line, int32_t index, TcoRect& rect) override;
    bool applyLinkRunSignal(int32_t line, int32_t index, const TSL& signal) override;
    bool copyLinkRun(int32_t line, int32_t index) override;

    // ---- the box
    void u_read(TvxFile& f) override;
    void u_write(TvxFile& f) override;
    void moveBy(double dx, double dy) override;
    // While marked, in mode 1: the rich text lays out and the quantity takes its size.
    void recalc() override;

    // ---- mode and rich text
    // Frees the rich text and sets the mode; mode 1 makes a new rich text with the box.
    void setMode(uint8_t m);
    // The rich text, switching to mode 1 first when needed.
    TrichDoc* richDoc();
    // The owner when it is an object of a doc.
    T2obj* hostObject() const;
    // The host and every structural holder above it lay themselves out at their next update.
    void markHostForLayout();
    bool hasNumber() const;

    // ---- the value behind the text
    // Reads the first line as a number with a unit (or a currency before the number): when 0
    // only where a value or a unit format exists, when 1 only where one is missing, else always.
    // Text that holds no such number leaves the quantity plain.
    void parseText(int32_t when);
    void ensureParsed() { parseText(1); }
    // Plain text: no format, no value.
    void clearValue();
    // Stores x given in the shown unit.
    void setValue(long double x);
    // The unit from a unit text of a number, then the value; false when the unit is unknown.
    bool setUnitTextAndValue(const std::u16string& unitText, long double x);
    // The value in the format, or "?" when the value is undetermined (and not forced).
    TvnuText formatValue(bool force, long double x) const;
    // Stores x as it is, in base units.
    void setRawValue(long double x);
    // Writes the value in its format as the text, in the font of the text so far; with
    // onlyWhenDifferent an equal text is left alone. Nothing without a number. True when the
    // text was replaced.
    bool updateValueText(bool force, bool onlyWhenDifferent);

    // ---- fields, in their order
    TObject* owner;
    uint8_t flagA = 0;
    uint8_t flagB = 0;
    std::unique_ptr<TvxValueFormat> format;
    uint16_t valueFlags = 0;
    std::unique_ptr<TvxValueNumber> value;
    uint8_t mode = 0;
    std::unique_ptr<TrichDoc> richText;
    // Not stored: the text is being edited, and the text it had when the edit began.
    bool editing = false;
    std::u16string textBeforeEdit;
};

}  // namespace trevix
