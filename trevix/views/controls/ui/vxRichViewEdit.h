// TvxRichViewEdit: the base of every rich-text box of the program (the alpha boxes, the Unicode
// editors, and the hidden editor through which the converters build rich text). The widget is a
// QTextEdit; what the program knows of its content lives in our own style sheet: every run of the
// document carries the number of its text style and every paragraph the number of its paragraph
// style, and `format` gives the document the look of those styles. The behaviour part owns the
// style sheet, offers the text and building operations and writes embedded formulas into RTF.
#pragma once

#include <QTextEdit>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/core/vxCDoc.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/mathlib/vxGenericControl.h"
#include "trevix/uikit/ui/vxControlPart.h"

class QTextTable;

namespace trevix {

class TStream;
class TvxRichViewEdit;

// ---- the style sheet -----------------------------------------------------------------------------

// A text style: a font record with the editor's own switches.
struct TRVTextStyle : TFontInfo {
    bool Standard = false;
    bool Jump = false;  // a hyperlink style
    int32_t JumpCursor = 0;
    TColor HoverColor = clNone;
    TColor HoverBackColor = clNone;
    uint8_t Options = 0;  // extended style options
    uint8_t CharOptions = 0;
    uint8_t BiDiMode = 0;
    uint8_t Protection = 0;
    int32_t CharScale = 100;
    int32_t CharSpacing = 0;
    bool sameAs(const TRVTextStyle& o) const;
};

// Alignments of a paragraph style.
enum : uint8_t { rvaLeft = 0, rvaRight = 1, rvaCenter = 2 };

struct TRVParaStyle {
    TColor Background = clNone;
    uint8_t Alignment = rvaLeft;
    int32_t LeftIndent = 0;
    int32_t RightIndent = 0;
    uint8_t BorderStyle = 0;
    TColor BorderColor = clNone;
    bool NoWrap = false;
    bool operator==(const TRVParaStyle& o) const = default;
};

enum : uint8_t { rvlstBullet = 0, rvlstDecimal = 1 };

struct TRVListLevel {
    uint8_t ListType = rvlstBullet;
    int32_t LeftIndent = 0;
    uint32_t Options = 0;
    std::string FontName = "Arial";  // the marker's font
    TColor FontColor = clBlack;
    std::u16string FormatString;
    bool operator==(const TRVListLevel& o) const = default;
};

struct TRVListStyle {
    std::vector<TRVListLevel> Levels;
};

class TRVStyle {
public:
    std::vector<TRVTextStyle> TextStyles;
    std::vector<TRVParaStyle> ParaStyles;
    std::vector<TRVListStyle> ListStyles;
    TColor Color = clNone;  // the background, clNone: the window colour
    TColor InactiveSelColor = 0x808080;
    TColor InactiveSelTextColor = clWhite;
    // Pixels per inch the text styles are rendered at; 0: the screen's.
    int32_t TextPixelsPerInch = 0;
    int32_t TextEngine = 0;
    bool UseSound = true;

    // The number of an equal style, added when none is equal.
    int32_t findOrAddTextStyle(const TRVTextStyle& s);
    int32_t findOrAddParaStyle(const TRVParaStyle& s);
};

// A list as the converters describe it: numbered (with or without a dot after the number) or
// bulleted in a marker font, with a number of levels indented by one step each.
struct TcListSpec {
    uint8_t listType = rvlstBullet;
    int32_t levelCount = 1;
    int32_t level = 0;  // the level of the marker to add
    int32_t indent = 24;  // pixels per level
    uint32_t options = 0;
    std::string markerFontName;  // bullets; empty: "Arial"
    TColor markerFontColor = clBlack;
    bool numberDot = true;  // "%s." rather than "%s"
};
// Rebuilds the list style's levels from the given list description.
void buildListLevels(const TcListSpec& spec, TRVListStyle& style);

// ---- embedded formulas ---------------------------------------------------------------------------

// The RTF math of MathML at a font size (installed by the equations); without it MathML gives none.
std::function<std::string(const std::string& mathML, int32_t fontSize)>& mathMLRtfConverter();
// The RTF that stands for an OLE formula object: the object with its metafile presentation.
std::string mtObjRtf(const TgcMTObj& formula);

// ---- the control ---------------------------------------------------------------------------------

// What one place of the content holds, read back in document order.
struct TrvItem {
    enum Kind : uint8_t { textItem, listMarker, picture, hotPicture, control, table };
    Kind kind = textItem;
    int32_t styleNo = 0;  // text items: the text style
    int32_t paraNo = 0;
    bool startsParagraph = true;
    std::u16string text;
    std::u16string tag;  // a link's target
    int32_t listNo = -1;  // list markers
    int32_t level = 0;
    int32_t startFrom = -1;
    QTextTable* tableItem = nullptr;
    TgenericControl* controlItem = nullptr;
};

class TvxRichViewEditUser;

class TvxRichViewEdit : public QTextEdit {
public:
    explicit TvxRichViewEdit(QWidget* parent = nullptr);
    ~TvxRichViewEdit() override;

    std::unique_ptr<TvxRichViewEditUser> user;
    std::unique_ptr<TRVStyle> style;
    // Editor switches kept as the program sets them.
    uint32_t EditorOptions = 0;
    uint32_t Options = 0;
    int32_t MaxTextWidth = 0;  // pixels; 0: the width of the box

    // What attaches the behaviour part to each new control (without one it gets the rich-text
    // part). Subclasses put their own part in place in their constructors and set it up.
    static std::function<void(TvxRichViewEdit&)>& userHook();

    // ---- content as items
    std::vector<TrvItem> items() const;
    // The items of a table cell; empty when the cell does not exist.
    std::vector<TrvItem> cellItems(QTextTable* table, int32_t row, int32_t col) const;
    // Gives the document the look of the style sheet (zoom included) and lays it out again.
    void format();
    // The style number of the text at the caret.
    int32_t currentTextStyle() const;
    // Screen pixels per inch.
    int32_t screenPixelsPerInch() const;
    // The controls the content holds; the editor owns them.
    std::vector<std::unique_ptr<TgenericControl>> controls;
    bool canPasteNow() const;
    // Pastes the box's own last copy when the clipboard still holds it; false otherwise.
    bool pasteNative(const QMimeData* source);

    // Style numbers as run and paragraph properties.
    static constexpr int textStyleProperty = 0x100000 + 1;
    static constexpr int paraStyleProperty = 0x100000 + 2;
    static constexpr int tagProperty = 0x100000 + 3;
    static constexpr int listStyleProperty = 0x100000 + 4;
    static constexpr int listLevelProperty = 0x100000 + 5;
    static constexpr int controlProperty = 0x100000 + 6;
    static constexpr int hotPictureProperty = 0x100000 + 7;
    static constexpr int listStartProperty = 0x100000 + 8;

    // What a paste does instead of the editor's own paste; returns true when it handled it.
    std::function<bool(const QMimeData* source)> onPaste;
    std::function<bool(QKeyEvent* event)> onKeyDown;
    std::function<bool(const QPoint& pos, bool byKeyboard)> onContextPopup;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// ---- the behaviour part --------------------------------------------------------------------------

class TvxRichViewEditUser : public TcontrolPart<TvxRichViewEdit> {
public:
    using TcontrolPart::TcontrolPart;
    virtual void setUp() {}
};

class TvxRichViewEditUser1 : public TvxRichViewEditUser, public TcDocEditor {
public:
    explicit TvxRichViewEditUser1(TvxRichViewEdit& control);
    // The doc it serves lets it go.
    ~TvxRichViewEditUser1() override;

    // ---- the converter doc served
    TcDoc* servedDoc() const override { return attachedDoc; }
    void serveDoc(TcDoc* doc) override { attachedDoc = doc; }
    void clearContent() override;
    void setUp() override;
    virtual void resetStyles();

    TRVStyle& styles() const { return *control().style; }

    // ---- text operations
    bool isEmpty() const;
    void clear();
    std::u16string plainText() const;
    void setPlainText(const std::u16string& text);
    std::u16string itemText(int32_t index) const;
    std::u16string selectedText() const;
    void insertText(const std::u16string& text);
    // byteCount bytes of UTF-16 appended as paragraphs in the styles; false when reading fails.
    bool appendTextFromStream(TStream& stream, int64_t byteCount, int32_t textStyle, int32_t paraStyle);
    // The rest of the stream as UTF-16, cut at the first NUL, inserted at the caret.
    void pasteTextFromStream(TStream& stream, bool removeEmptyLines);
    int32_t fitFontToParentForm();
    void setFontPixelHeight(int32_t pixels);
    void ensureLightBackground();
    void symbolFromSelection(std::string& fontName, std::u16string& charName, uint32_t& code) const;
    int32_t textStyleFor(const TvxFont& font);
    int32_t textStyleForInfo(const TFontInfo& info);
    static void makeHyperlinkStyle(TRVTextStyle& style);
    static std::u16string stripLineBreaks(const std::u16string& text, bool strip);
    // The RTF that stands for an embedded control (prepared first at the given font size).
    std::string controlRtf(TgenericControl& control, int32_t fontSize) const;

    // ---- building
    void beginBuild();
    void endBuild();
    void setIndentUnit(int32_t pixels) { indentUnit = pixels; }
    void endSection() {}
    void endLine() {}
    void addDefaultParaStyle(int32_t indentLevel);
    void addParaStyle(int32_t indentLevel, const TcDocParaStyle& spec, uint8_t borderStyle = 0,
                      TColor borderColor = clNone);
    void addListMarker(const TcListSpec* spec, int32_t startFrom);
    void newParagraphNext() { newParagraph = 1; }
    void continueParagraph() { newParagraph = 0; }
    void addText(const std::u16string& text, const TvxFont* font, const std::u16string& tag = {});
    void addLink(const std::u16string& text, const TvxFont& font, const std::u16string& target);
    void addPicture(const QImage& graphic);
    void addHotPicture(const QImage& graphic, const std::u16string& tag);
    void addControl(std::unique_ptr<TgenericControl> control);
    QTextTable* addTable(int32_t rows, int32_t cols);
    bool enterCell(QTextTable* table, int32_t row, int32_t col);
    void leaveTable(QTextTable* table);

    TcDoc* attachedDoc = nullptr;
    int32_t indentUnit = 0;
    int32_t curParaStyle = 0;
    uint8_t newParagraph = 0;
    int32_t curTextStyle = 0;
    QTextTable* lastTable = nullptr;

protected:
    // Starts a new paragraph in curParaStyle at the build target, or takes the target's empty one.
    void startBuildParagraph();
    void afterAppend();
    QTextBlockFormat paraFormat(int32_t paraNo) const;

    std::unique_ptr<QTextCursor> target_;
    bool targetEmpty_ = true;  // the target holds nothing yet (its one empty paragraph is free)
    std::map<std::pair<int32_t, int32_t>, void*> lists_;
};

// Pasted text without empty lines: after a line feed every further line break is dropped, after
// a carriage return a further one is dropped; then trailing control characters are cut.
std::u16string removeEmptyLines(const std::u16string& text);
// Attaches TvxRichViewEditUser1 to every new rich-text control, and makes a hidden one, made
// when first asked for, the converters' control.
void installRichViewEditHook();
// The converters' hidden control where no system object holds one; made on the first call.
TvxRichViewEdit& converterRichViewEdit();

}  // namespace trevix
