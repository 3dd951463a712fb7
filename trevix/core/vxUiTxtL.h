// The UI text table: help texts by numeric id, loaded from "ui.txt" in the program folder.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace trevix {

// Builds the table from the file; an id that is out of range or used twice is reported through
// `showMessage` (a plain message box during start-up) and loading goes on. A missing or unreadable
// file gives an empty table without a message.
void loadUiTexts(const std::string& path, const std::function<void(const std::string&)>& showMessage = {});
// Builds the table from text already in memory (the scan of loadUiTexts).
void loadUiTextsFrom(const std::string& bytes, const std::function<void(const std::string&)>& showMessage = {});
void freeUiTexts();
// The text of an id; "" when the table does not exist or the id is outside 0 to maxUiTextId().
std::string uiText(int id);
constexpr int maxUiTextId() { return 1000; }

// What a help paragraph renders into: a rich-text view's writer.
class TuiTextTarget {
public:
    virtual ~TuiTextTarget() = default;
    // Clears the view and starts a document whose paragraphs have no indent.
    virtual void beginDoc(int32_t indentStep) = 0;
    // The view's default font size in points.
    virtual double defaultFontPoints() const = 0;
    virtual void newParagraph() = 0;
    // A run in the font of the given style bits (1 bold, 2 italic, 4 underline, 8 strike-out),
    // colour (ARGB) and size; a link run when link is not empty.
    virtual void writeRun(const std::u16string& text, uint8_t style, int32_t color, double points,
                          const std::u16string& link) = 0;
    // Lets the view format and repaint the new document.
    virtual void endDoc() = 0;
};

// One text id of a help paragraph with its style bits and colour.
class TuiTextSpan {
public:
    static constexpr int32_t defaultColor = int32_t(0xFF000000u);  // the default text colour
    TuiTextSpan(int32_t id, int32_t color = defaultColor, uint8_t style = 0) : textId(id), style(style), color(color) {}
    std::unique_ptr<TuiTextSpan> clone() const { return std::make_unique<TuiTextSpan>(textId, color, style); }
    bool equals(const TuiTextSpan& other) const {
        return textId == other.textId && style == other.style && color == other.color;
    }

    int32_t textId;
    uint8_t style;
    int32_t color;
};

// A dialog's help: text ids in order, rendered as one or more paragraphs.
class TuiTextParagraph {
public:
    static constexpr int32_t breakId = 1000;

    void clear() { spans_.clear(); }
    void add(int32_t id) { add(id, 0, TuiTextSpan::defaultColor); }
    void add(int32_t id, uint8_t style, int32_t color) { spans_.push_back(std::make_unique<TuiTextSpan>(id, color, style)); }
    void addUnderlined(int32_t id) { add(id, 4, TuiTextSpan::defaultColor); }
    void addBreak() { add(breakId); }
    void setText(int32_t id) {
        clear();
        add(id);
    }
    int32_t count() const { return int32_t(spans_.size()); }
    const TuiTextSpan& span(int32_t index) const { return *spans_.at(size_t(index)); }
    void assign(const TuiTextParagraph& other);
    bool equals(const TuiTextParagraph& other) const;
    // Writes the spans' texts into the view: each line a paragraph, except that the first line
    // of a span after the first goes on in the paragraph in progress; web addresses become links.
    void renderTo(TuiTextTarget& target) const;

private:
    std::vector<std::unique_ptr<TuiTextSpan>> spans_;
};

// Writes one line with each "http..." address (up to the first character of code 44 or less)
// as a link run whose target is the address itself.
void writeLineWithLinks(TuiTextTarget& target, const std::u16string& line, uint8_t style, int32_t color,
                        double points);

}  // namespace trevix
