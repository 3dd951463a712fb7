// The note editor as a doc's note text sees it: a rich-text control that lists its text items
// with their style numbers, tab markers and paragraph-continuation flags, has one font per text
// style, and takes text in a style. The note pane's editor implements it; the doc turns its stored
// note into the editor's content and back (vxFocusNote.cpp).
#pragma once

#include <cstdint>
#include <string>

namespace trevix {

class TvxFont;

class TnoteEditor {
public:
    // The style number of a tab item; items of other negative numbers (pictures, breaks) carry no
    // text of the note.
    static constexpr int32_t tabItem = -1;

    struct Titem {
        int32_t style = 0;  // the text style, or tabItem
        int32_t tabStyle = 0;  // a tab item's text style (negative values count as 0)
        bool continuesParagraph = false;  // false: the item starts a paragraph
        std::u16string text;
    };

    virtual ~TnoteEditor() = default;

    virtual int32_t itemCount() const = 0;
    virtual Titem item(int32_t i) const = 0;
    virtual int32_t styleCount() const = 0;
    // The font of a text style; nullptr for a number that is no style.
    virtual const TvxFont* styleFont(int32_t style) const = 0;

    // Empties the text (the styles stay).
    virtual void clear() = 0;
    // The editor's default font name and size in points.
    virtual void applyDefaults(const std::string& fontName, double sizePt) = 0;
    // Back to one text style.
    virtual void resetStyles() = 0;
    virtual void setStyleFont(int32_t style, const TvxFont& font) = 0;
    // A new text style; its number.
    virtual int32_t addStyle(const TvxFont& font) = 0;
    // Appends text in a style; CR LF in the text begins a new paragraph.
    virtual void addText(const std::u16string& text, int32_t style) = 0;
    // Lays the content out after it was filled.
    virtual void format() = 0;
    virtual void setReadOnly(bool readOnly) = 0;
    virtual void clearModified() = 0;
};

}  // namespace trevix
