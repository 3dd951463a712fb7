// TrichDoc: the rich text that a quantity shows in its rich-text mode: a stack of formatted lines.
// It is no object of the canvas: its quantity owns it, writes it inside its own record and takes
// its size from it.
//
// Stream: for versions above 2 the flags byte, the alignment byte and the wrap width (single);
// then an int32 line count and the lines. A text that is one empty line while idle is written as
// no lines. Position and size are not stored: layout computes them.
//
// Coordinates: the text's local origin is its box's bottom-left corner with y upward; the first
// line's top lies at the text's height.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "trevix/foundation/vxObjs.h"
#include "trevix/foundation/vxTypes.h"
#include "trevix/core/vxModelHooks.h"
#include "trevix/model/vxDim.h"
#include "trevix/model/vxObjFocusKeys.h"

namespace trevix {

class TSL;
class TvxCanvas;

class TQLine;
class TMTCatt;
class TvxPopModel;
class Tcatt;
class TLinkCatt;
class TvxFont;
class TfillStyle;
class TvxQ;
class T2obj;
class TQActionData;
struct TrevState;
class ThtmlWriterServices;
class TsvgWriterServices;
class TcDoc;
class TscriptBuilder;
class TvxCB;
class TsymbolPart;

// A place in rich text that survives re-wrapping: counted from the start of the text, the
// significant characters before it (any character but a blank in a plain run), the blanks after
// the last of them and the line ends after the last character.
struct textMark {
    int32_t direction = 0;  // 0: counted from the start of the text
    int32_t significant = 0;
    int32_t blanks = 0;
    int32_t lineEnds = 0;
    // The place an extent further on. Blanks and line ends of the mark still count when the
    // extent holds no significant character (they lie before the extent's own).
    static textMark add(const textMark& mark, const textMark& extent) {
        textMark r;
        r.direction = mark.direction;
        r.significant = mark.significant + extent.significant;
        const bool sig = extent.significant != 0;
        r.blanks = sig ? extent.blanks : mark.blanks + extent.blanks;
        r.lineEnds = sig ? extent.lineEnds : mark.lineEnds + extent.lineEnds;
        return r;
    }
};

// What the window's two time buttons show while a text is edited.
struct TtextTimeButtons {
    std::string pastHint;
    std::string futureHint;
    bool pastEnabled = false;
    bool futureEnabled = false;
};

// The modes of a text: idle, edited in place, a selection dragged with the mouse, its popup open.
inline constexpr int16_t modeTextIdle = 62;
inline constexpr int16_t modeEditingText = 237;
inline constexpr int16_t modeDraggingSelection = 238;
inline constexpr int16_t modeTextPopup = 239;
// Hit codes: the quantity text, a point the text accepts while edited, a link under the pointer.
inline constexpr int32_t hitQuantityText = 95;
inline constexpr int32_t hitTextEdit = 240;
inline constexpr int32_t hitTextLink = hitLinkRun;
// Wrapping re-breaks only the lines before this index.
inline constexpr int32_t wrapLineLimit = 1000;

// While words move from line to line the lines are not stacked again after every move: a
// character typed into a long paragraph moves a word down through every line below it, and
// stacking all lines at each would cost the square of the paragraph.
struct TlayoutLockScope {
    explicit TlayoutLockScope(uint8_t& lock) : lock(lock), was(lock) { lock = 1; }
    ~TlayoutLockScope() { lock = was; }
    TlayoutLockScope(const TlayoutLockScope&) = delete;
    TlayoutLockScope& operator=(const TlayoutLockScope&) = delete;
    uint8_t& lock;
    const uint8_t was;
};

class TrichDoc : public T2dim, public TvxModelItem {
public:
    explicit TrichDoc(TObject* owner);
    ~TrichDoc() override;

    void u_read(TvxFile& f) override;
    void u_write(TvxFile& f) override;
    void readBox(TvxFile& f) override;
    void writeBox(TvxFile& f) override;
    void copyBox(const T2dim& other) override;
    // Lays the lines out when the text is marked and not locked; marks the owning quantity.
    void recalc() override;

    // ---- copies
    // The flags byte, the box and copies of the lines appended after the target's own.
    void copyTo(TrichDoc& target) const;
    std::unique_ptr<TrichDoc> clone() const;

    // ---- building from strings (each marks the text for layout)
    void ensureLine();
    void addEmptyLine();
    // A line object taken over as the new last line.
    void appendLineObject(std::unique_ptr<TQLine> l);
    // Inserts an empty line (expanded) at index and lays it out.
    TQLine* insertEmptyLine(int32_t index);
    // Takes a line out of the list without freeing it.
    void removeLine(const TQLine* l);
    // Frees the line at index.
    void deleteLine(int32_t index);
    void appendLineChars(const std::u16string& chars, const TvxFont* font);
    void appendToLastLine(const std::u16string& chars, const TvxFont* font);
    // Segments between line ends (runs of line ends count as one); with how 0 the first joins
    // the last line, with how 1 only the first is taken; an empty segment ends the text.
    void setPlainText(const std::u16string& text, const TvxFont* font, int32_t how);
    void clearLines();

    // ---- queries
    int32_t lineCount() const { return lines.count(); }
    TQLine* line(int32_t i) const;
    int32_t indexOf(const TQLine* l) const;
    bool isEmpty() const;
    // The lines' characters, one blank between lines.
    std::u16string plainText() const;
    double maxFontSize() const;
    // The first plain run, else the default font; its size.
    const TvxFont& textFont() const;
    double textFontSize() const;
    const TvxFont& lastFont() const;
    // The nearest style run at or before line i.
    const Tcatt* styleRunBefore(int32_t i) const;
    const TvxFont& defaultFont() const;
    // The ascent of the first line, or the default font's size without lines.
    double firstAscent() const;
    // Lines that end a paragraph (without a soft break at their end, and the last line).
    int32_t paragraphCount() const;

    // ---- forms
    void expandRuns();
    void collapseRuns();

    // ---- layout
    void invalidate(bool deep);
    void relayoutAll();
    void layoutLines();
    void updateAlignment();
    // The alignment the host object asks for: an item by its effective layout.
    uint8_t hostAlignment() const;
    double contentWidth() const;
    void computeSideIndent();
    double lineSideIndent(const TQLine* l);
    bool isWrapping() const { return wrapWidth >= 1e-7; }
    // ---- wrapping: whole words move across soft line ends
    void setWrapWidth(double w);
    bool wrapsBesideImage() const;
    void rewrapAll();
    void rewrapFrom(int32_t a);
    void rewrapCaretLine();
    void breakLine(int32_t a);
    void fillLine(int32_t a);
    bool pushWordDown(int32_t a);
    // Pushes words down until line a fits or keeps one word; false when none moved.
    // cut: where the line's words that move down start, when the caller found it already.
    static constexpr int32_t cutUnknown = -2;
    bool pushWordsDownToFit(int32_t a, int32_t cut = cutUnknown);
    // Line a, wider than twice the wrap width, in pieces that fit on new lines below it; the
    // index of the last piece (a when it was not split).
    int32_t splitLongLine(int32_t a);
    bool pullWordUp(int32_t a);
    bool canTakeWords(TQLine* l);

    // ---- drawing (the canvas's transform is the owner's)
    void u_draw(TvxCanvas& canvas) override;
    void u_localize_AT(T2AT& at, const TlocalizePurpose& purpose) override;
    void drawLines(TvxCanvas& canvas);
    void drawSelection(TvxCanvas& canvas);
    // The frame of in-place editing: a filled rectangle a little larger than the text, two marker
    // lines near its lower right corner, the text over it in navy.
    void drawEditFrame(TvxCanvas& canvas);
    TcoRect editRect() const;
    TcoRect frameRect() const;
    // The caret as the canvas's system caret at the caret's place.
    void drawCaret(TvxCanvas& canvas);
    void hideCaret(TvxCanvas& canvas);
    // The caret's x and the top and bottom of its line, in the text's own coordinates.
    bool caretGeometry(double& x, double& caretTop, double& caretBottom);

    // ---- hit tests (the signal's local point is in the owner's coordinates)
    bool hitTest(TSL& signal);
    bool acceptsPoint(TSL& signal);
    // The run of a kind in the set under a point of the owner's coordinates.
    bool hitRunAt(double x, double y, uint32_t kinds, bool tail, int32_t& lineIndex, int32_t& runIndex);

    // Whether a link run carries character index of line lineIndex (a marked link run that a
    // view state recorded may be gone); its rectangle in the owner's coordinates.
    TLinkCatt* linkRunAt(int32_t lineIndex, int32_t index) const;
    bool linkRunRect(int32_t lineIndex, int32_t index, TcoRect& rect);

    // ---- caret and selection
    void setCaret(int32_t lineIndex, int32_t index);
    void caretToEnd();
    bool caretAtEnd() const;
    bool hasSelection() const { return anchorLine != activeLine || anchorIndex != activeIndex; }
    void select(int32_t fromLine, int32_t fromIndex, int32_t toLine, int32_t toIndex);
    bool isEditLine(const TQLine* l) const { return indexOf(l) == caretLine; }
    // ---- typing (vxRichEdit.cpp)
    // The key and character signals of in-place editing; false for a signal left to the view.
    bool onEditSignal(TSL& signal);
    // The key releases of in-place editing: the display of a selected link, opening a formula.
    bool onEditKeyUp(TSL& signal);
    // While edited, the view's signals come here: Tab, Escape and the end kinds end the edit,
    // everything else goes to onEditSignal.
    void u_actOnSignal(TSL& signal) override;
    // Editing starts with the caret at the pointer or at the start of the text; the signal's
    // target becomes the text.
    void beginEdit(TSL& signal, bool atPointer = false);
    void endEdit();
    // A formula of the text ended its edit: editing the text goes on; a change re-measures it.
    void endEditOnRelease(bool changed);
    bool selectionStart(int32_t& lineIndex, int32_t& index) const;
    bool selectionEnd(int32_t& lineIndex, int32_t& index) const;
    void clearSelection();
    // Removes the selected characters (lines between joined); the caret at their start.
    bool deleteSelection();
    // Types one character (and the low surrogate after it) over the selection.
    void typeChar(char16_t unit, char16_t unit2);
    // Splits the caret line at the caret; the caret starts the new line.
    void splitLine();
    void keyBackspace();
    void keyDelete();
    // Moves the caret by one caret stop; with extend the selection follows.
    void keyLeft(bool extend);
    void keyRight(bool extend);
    void keyHome(bool extend);
    void keyEnd(bool extend);
    static void toggleCaretMode();
    void keyEnter();
    // Up and Down first move into raised or lowered text at a run boundary (the affinity).
    void keyUp(bool extend);
    void keyDown(bool extend);
    // Moves the caret line's last word down or its first word up (manual line breaks only).
    void keyF4();
    bool moveWord(int8_t direction);
    // Ctrl+F2: the link dialog of the selected link run.
    void linkSettings();
    bool firstSelectedChar(int32_t& lineIndex, int32_t& index) const;
    void selectAll();

    // ---- the mouse while the text is edited (the signal's local point is the owner's)
    bool onMouseMove(TSL& signal);
    void onMouseDown(TSL& signal);
    void onRightClick(TSL& signal);
    void onDragSignal(TSL& signal);
    void caretFromPoint(TSL& signal);
    // The caret at the pointer; a press on a link or formula takes it whole.
    void startSelection(TSL& signal);

    // ---- the view and the status bar
    // The caret in world coordinates (through the signal's mapping of the owner).
    bool caretGeometryWorld(double& x, double& caretTop, double& caretBottom);
    // The view scrolls so that the caret keeps a margin to each edge.
    void scrollCaretIntoView();
    void showCaretStatus(bool showFont, bool showLink);
    void showWrapWidth();
    // "On [ T ] Link to:  …", "Before Link", "After Link" or nothing.
    std::u16string caretLinkStatus() const;
    // "LB: 12 cm" while wrapping, else nothing.
    std::u16string wrapWidthStatus() const;

    // ---- places and pieces of text for the text timeline
    // A blank in a plain run is no significant character; every other character is.
    static bool isSignificantAt(const TQLine& l, int32_t index);
    // The mark of the characters before the caret position (line, index).
    textMark markBefore(int32_t lineIndex, int32_t index) const;
    // The caret position that a mark denotes; false when the text ends before it.
    bool findMarkCaret(const textMark& mark, int32_t& lineIndex, int32_t& index) const;
    // Copies of the selected pieces of lines, one per line.
    void addSelectionLines(std::vector<std::unique_ptr<TQLine>>& list);
    // The lines go in at the caret (which splits its line) and the seams are joined; the caret
    // ends after them.
    void insertLines(std::vector<std::unique_ptr<TQLine>> newLines, bool keepEnd);
    // Lines upper and upper + 1 (as far as they exist) into the data.
    void captureLinePair(int32_t upper, TQActionData& data);
    void notifyLineCount(int32_t oldCount);
    void caretMoved();
    // Ctrl+Z and Ctrl+Y: the text timeline's steps, when it is bound to this text.
    bool canStepTime(int32_t direction) const;
    // The window's past and future buttons step the text timeline while it can step.
    bool keepsStepInText(int32_t step) override { return canStepTime(step); }
    void stepTime(int32_t direction);
    void onTextTimeChange(const TrevState& state);

    // The quantity's box becomes the text's box.
    void takeOwnerBox();
    void scaleFonts(double factor);
    // Every run (and the empty-line style) applies the font signal; true when the layout changed.
    bool applyFontSignal(const TSL& signal);
    // The same as one restyle step of the text timeline while the text is edited.
    bool applyFontSignalRecorded(const TSL& signal);

    // ---- export (vxRichExport.cpp)
    // The lines as HTML; a line that ends a paragraph is followed by "<br>".
    void htmlExport(TvxFile& f, ThtmlWriterServices& writer);
    // One text element (anchored at the end for right alignment) between the backgrounds and
    // the pictures.
    void svgExport(TvxFile& f, TsvgWriterServices& writer);
    // The runs, then, for a text, " [...]" in the last font linked to it.
    void writeCDoc(TcDoc& doc, const std::u16string& text);
    void writeRunsToCDoc(TcDoc& doc);
    // The kind of the first line for the script bridge: 0 "#." comment, 1 plain, 2 markup and
    // 4 a block in a doc link's target, 3 code.
    int32_t codeKind() const;
    void writeCode(TscriptBuilder& builder);

    // ---- the clipboard (vxRichClipboard.cpp)
    // The selection goes to the object clipboard as rich text; the desktop clipboard is offered
    // its formats, rendered when asked for. Nothing without a selection.
    void copyToClipboard();
    // One delete step: copy, then delete the selection.
    void cutToClipboard();
    // One insert step: the object clipboard's content while the program owns the desktop
    // clipboard, else the desktop's links, formula or text; re-wrapped from the caret line.
    void paste();
    // Ctrl+V: a line-breaking entry of the object clipboard sets the wrap width; anything else
    // is pasted.
    void keyPaste();
    void putSelfToClipboard();
    void offerClipboardFormats();
    void u_export_to_globalCB(uint32_t format) override;
    void releaseForClipboard() override;
    bool clipText(std::u16string& text, std::string& fontName) const override;
    void clipRtf();
    void clipHtml() {}
    void clipTextFormat();
    void clipFormula(uint32_t format);
    // A new text of copies of the selected pieces, without owner.
    std::unique_ptr<TrichDoc> copySelection();
    // The only selected run when it is a formula.
    TMTCatt* selectedFormula() const;
    // Lines of text in the typing font, inserted at the caret.
    void insertTextLines(const std::vector<std::u16string>& texts);
    void pasteRichDoc(TrichDoc& source);
    // The object clipboard's content by its kind: objects (their texts, links, table cells and
    // tree items), text lists, symbols, N-line links and rich text.
    void pasteObjects(TvxCB& cb);
    // An object's text, link, cells and sub-items; an object met twice in one paste is passed
    // over.
    void pasteObject(T2obj& object, std::vector<const T2obj*>& pasted);
    // Characters at the caret in a font; the caret ends after them.
    void insertTextAtCaret(const std::u16string& text, const TvxFont& font);
    // A symbol's characters (in its font unless the typing font shows them) or its icon at the
    // caret; the number of characters inserted.
    int32_t insertObjectRun(const TsymbolPart& symbol);
    // The font that typing at the caret uses (the selection's first character's, when asked).
    const TvxFont& typingFont(bool preferSelection) const;
    // A run that stands for one character, inserted at the caret.
    void insertRunChar(std::unique_ptr<Tcatt> run);
    bool isLinkText() const;

    // ---- commands (vxRichCommands.cpp)
    // Opens the context menu at the pointer (mode 239); a chosen item comes back as a popup
    // command that doMenuCmd runs.
    void showMenu() override;
    // The context menu of the edited text, built each time it opens.
    void buildMenu(TvxPopModel& menu);
    // A menu command: its number and the item's number value (centimetres for 510).
    void doMenuCmd(int32_t command, int32_t number);
    // Manual breaking for -1; the text re-wraps and the view learns of it even when that fails.
    void setWrapWidthCmd(double width);
    void keyToggleWrap();
    void toggleBold();
    void toggleItalic();
    void toggleUnderline();
    // Ctrl+H and Ctrl+L: the typing font's superscript or subscript goes on or off.
    void toggleSuperscript();
    void toggleSubscript();
    // F5: the selection takes the system's default font.
    void resetFont();
    // The context-menu key and Shift+F10: the menu opens at the caret.
    void keyMenu();
    // A font change of part of a link's caption that would make it non-uniform is refused with
    // a message; true when refused.
    bool refusesLinkFontSignal(const TSL& signal);
    bool isAllSelected() const;
    // The only selected run when it is a link, resp. an icon.
    TLinkCatt* selectedLink() const;
    Tcatt* selectedSpecial(uint8_t kind) const;
    void setLinkDisplay(uint8_t mode);
    // A new link (kind 1) or formula (kind 3) run at the caret as one insert step.
    bool insertNewRun(uint8_t kind, bool select);
    // One insert step: the selection (unless a link or formula) makes way, insert puts its
    // characters at the caret and answers how many; with select they become the selection.
    bool insertRunOf(const std::function<int32_t()>& insert, bool select);
    // F2: the selected link's target opens; an empty link makes its doc in the history step
    // "Create new doc".
    void goToLinkedDoc();
    void editFormula();
    // The selected link opens its gate doc (mode 1) or its target's folder (mode 2).
    void followSelectedLink(int32_t mode);
    // The symbol of a symbol dialog: the one selected character with its name and font, else a
    // blank in the typing font.
    void prepareSymbolDialog(TsymbolPart& symbol) const;
    // A symbol's characters or icon inserted as one insert step; false when nothing was inserted.
    bool insertSymbolObject(const TsymbolPart& symbol, bool select);
    // 393: the symbol dialog, and its symbol inserted on OK.
    void insertSymbolCmd();
    // F9 and 528: the line-breaking dialog at the caret.
    void showWrapDialog();
    void setWrapWidthFromDialog(double width) { setWrapWidthCmd(width); }

    TvxQ* ownerQ() const;
    const TfillStyle* hostFill() const;
    Tcolor32 textColor() const;
    int32_t lastLineIndex() const { return lines.count() - 1; }
    T2obj* hostObject() const;

    // ---- fields, in their order
    TObject* owner;
    uint8_t layoutLock = 0;
    uint8_t flags = 0;
    float wrapWidth = -1;
    uint8_t alignment = 0;  // 0 left, 1 centred, 2 right, 3 beside the host item's picture
    double sideIndentX = -1;
    double sideIndentY = -1;
    uint8_t endEditRequest = 0;
    TcoRect editFrame;
    Tobjs lines;  // of TQLine, owned
    int32_t caretLine = 0;
    int32_t caretIndex = 0;
    uint8_t caretAffinity = 0;
    int32_t anchorLine = 0;
    int32_t anchorIndex = 0;
    int32_t activeLine = 0;
    int32_t activeIndex = 0;
    // Not stored: the link run that the last hit test found under the pointer.
    int32_t hoverLine = -1;
    int32_t hoverIndex = -1;
    // Not stored: the time buttons' state that the text timeline last reported.
    TtextTimeButtons timeButtons;
    // Not stored: the context menu while it is open or its command runs.
    std::unique_ptr<TobjPopup> popup;
};

}  // namespace trevix
