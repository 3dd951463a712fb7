// TvxCB: the program's own clipboard. One instance, owned by the system object, keeps what the
// user last cut or copied inside the program in the program's own form, and ties it to the
// desktop clipboard: a copy empties the desktop clipboard, takes ownership of it and announces
// formats whose data is produced only when another program (or the program itself) asks for
// them. While the desktop clipboard still belongs to the program, a paste uses the content
// directly; once another program has put something there, the content is dropped at the next
// check and a paste reads the desktop formats instead: choosePasteFormat picks the format for
// the kind of target and the readers turn it into links, formulas, text, colours and symbols.
//
// Every copy follows one protocol: beginPut, the writer stores its content and sets `kind`,
// offerFormat (or putStream) for each format, endPut.
//
// Content kinds: 0 nothing; 1 sub-objects of a table or panel; 2 a rubber-band selection with its
// mouse frame; 3 objects (the kind after every insert); 4 a tree with its items; 5 a UTF-8 text;
// 6 a UTF-16 text; 7 slides; 8 an action; 9 colours; 10 symbols; 11 texture or icon links;
// 12 doc links of an N-line; 13 rich text and its font; 14 a library folder id; 15 and 16 a copied
// X or Y coordinate; 21 and 22 an object's horizontal or vertical extent; 23 a list marker's
// colour; 24 a line-breaking entry (a wrap width). GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trevix/core/vxModelHooks.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class Tvx;
class TdesktopClipboard;
class Taction;
class TvxColorList;
class TvxFont;
class TvxTexLinks;
class TNLinks;
class Tutf8Text;
class TwChars;
class TreadMemoryStream;
class TMemoryStream;
class TnamedLinks;

// The text of the failure raised for clipboard data whose stored sizes or counts do not fit.
inline constexpr const char* damagedClipboardText = "Damaged clipboard data";

// The OLE class (in its braced text form) is one of an equation editor's; none is registered on
// this system.
bool isEquationClass(const std::string& classText);

class TvxCB : public TObject {
public:
    // The formats are registered with the desktop clipboard; the content is empty.
    TvxCB(Tvx& system, TdesktopClipboard& desktop);
    // Deletes the temporary files, clears the content and the object container.
    ~TvxCB() override;
    TvxCB(const TvxCB&) = delete;
    TvxCB& operator=(const TvxCB&) = delete;

    // ---- the put protocol
    // Deletes the temporary files of the last content, clears it, empties the desktop clipboard
    // and becomes its owner.
    void beginPut();
    void endPut();
    // Announces a format for delayed rendering; "HTML Format" is never announced.
    void offerFormat(uint32_t format);
    // Places the whole stream as the data of the format.
    void putStream(std::unique_ptr<TMemoryStream> stream, uint32_t format);
    // "MathML Presentation", "MathML" and the Unicode text, in this order.
    void putMath(std::unique_ptr<TMemoryStream> text, std::unique_ptr<TMemoryStream> presentation,
                 std::unique_ptr<TMemoryStream> mathML);
    // Produces the data of one announced format, or of all of them for format 0. A failure places
    // nothing and is dropped quietly.
    void render(uint32_t format);
    // A request for CF_TEXT counts as one for the Unicode text; 0 asks for every format.
    static bool wantsFormat(uint32_t requested, uint32_t format);

    // ---- ownership and content
    bool isOwner();
    // isOwner and a content; otherwise the content is cleared.
    bool checkOwner();
    // The kind while the program owns the desktop clipboard, else 0.
    uint8_t content();
    TObject* firstObj() const;
    TclipContainer& objects() const { return *container_; }
    // Inserts the objects (the container takes them over); the content becomes kind 3.
    void insertObjects(Tobjs& list);
    std::unique_ptr<Tobjs> objectsForExport() const;
    // Kinds 3, 4, 12 and 13.
    bool holdsLinks() const;
    // Kind 12: the content's own list, owned true (the caller must not free it); kinds 3, 4 and
    // 13: a new list of the objects' doc links; any other kind a new empty list (both owned
    // false: the caller frees the list).
    TNLinks* nLinksFromContent(bool& owned);
    // The things whose links a link search must see: kinds 3 and 4 the objects, 7 the slides,
    // 8 the action, 12 the N-line links, 13 the rich text.
    void linkHolders(std::vector<TObject*>& holders) const;
    void clearContent();

    // ---- colours and symbols
    bool hasColor();
    // A one-entry list of the colour found, or a copy of the content's colours; true when at least
    // one colour was found.
    bool colorsFromClipboard(TvxColorList& colors);
    bool colorFromClipboard(Tcolor32& color);
    bool hasSymbols();
    // A symbol list (TvxSymbolItems) made from the content or the desktop's Unicode text; nullptr
    // when none can be had.
    std::unique_ptr<TObject> symbolsFromClipboard();
    bool singleSymbolFont(std::string& fontName);

    // ---- paste sources (the desktop clipboard's formats)
    // Each test gives true when its source is there; with select it stores the matching format in
    // chosenFormat.
    bool testText(bool select);
    bool testRtf(bool select);
    bool testSvg(bool select);
    bool testDib(bool select);
    bool testMetafile(bool select);
    bool testPng(bool select);
    bool testFileDrop(bool select);
    bool testUrlFile(bool select);
    bool testUrl(bool select);
    bool testUrlText(bool select);
    bool testEmbeddedObject(bool select);
    bool testEquationObject(bool select);
    bool testMathMLPresentation(bool select);
    bool testMathML(bool select);
    bool testMathMLText(bool select);
    bool testTextColor(bool select);
    bool testLinks();
    bool testMath();
    bool testRichOrText();
    bool testImage(bool docTarget);
    // Targets: 1 into a table, 3 into a doc, 6, 7 into slides, 13 into rich text. False and
    // chosenFormat 0 when no format fits.
    bool choosePasteFormat(int32_t target);
    bool isLinkFormat() const;
    bool isMathFormat() const;

    // A new link list from the first source that gives links. Damaged data raises the program's
    // exception; the readers below then leave their list as it was.
    std::unique_ptr<TnamedLinks> linksFromClipboard();
    bool linksFromFileDrop(TnamedLinks& list);
    bool linksFromUrlFiles(TnamedLinks& list, bool testOnly);
    bool linksFromUrl(TnamedLinks& list);
    bool linksFromUrlText(TnamedLinks& list, bool testOnly);
    // The Unicode text is MathML.
    bool isMathMLText();
    bool mathFromClipboard(TMTInfo& info);
    // The MathML data of a format as UTF-16 (a leading byte-order mark left out).
    bool mathMLText(uint32_t format, std::u16string& text);
    bool clipboardText(std::u16string& text);
    bool clipboardChars(TUnicodeCharArray& chars);
    // The Unicode text (at most 100 bytes of data) parsed as a colour.
    bool textAsColor(Tcolor32& color);
    // Sets chosenFormat and gives a new stream at position 0 with the whole data of the format
    // (for SVG without trailing zero bytes); nullptr when the format is not there.
    std::unique_ptr<TMemoryStream> readFormat(uint32_t format);
    // The same data as bytes; empty when the format is not there or cannot be read.
    std::string formatBytes(uint32_t format);
    // readStream reads the data of chosenFormat in place until unlockChosen; false when absent.
    bool lockChosen();
    void unlockChosen();

    // ---- formats registered at creation
    uint32_t cfRtf = 0;
    uint32_t cfHtml = 0;
    uint32_t cfObjectDescriptor = 0;
    uint32_t cfEmbeddedObject = 0;
    uint32_t cfEmbedSource = 0;
    uint32_t cfMtOleObj = 0;
    uint32_t cfMathMLPresentation = 0;
    uint32_t cfMathML = 0;
    uint32_t cfMathMLMime = 0;
    uint32_t cfSvg = 0;
    uint32_t cfFileGroupDescriptor = 0;
    uint32_t cfFileContents = 0;
    uint32_t cfUrl = 0;
    uint32_t cfTextualLink = 0;
    uint32_t cfTextualColor = 0;
    uint32_t cfTextualMathML = 0;
    uint32_t cfPng = 0;

    // ---- fields
    Tvx& system;
    TdesktopClipboard& desktop;
    uint64_t ownerWnd = 0;  // the owner token of the last put
    std::vector<std::string> tempFiles;  // full paths of files made for the current content
    uint8_t kind = 0;
    std::unique_ptr<TObject> slides;
    std::unique_ptr<Taction> action;
    std::unique_ptr<TObject> richText;
    std::unique_ptr<TvxFont> richFont;
    std::unique_ptr<TvxColorList> colors;
    std::unique_ptr<TObject> symbols;
    std::unique_ptr<TvxTexLinks> texLinks;
    std::unique_ptr<TNLinks> nLinks;
    std::unique_ptr<Tutf8Text> utf8Text;
    std::unique_ptr<TwChars> textList;
    static constexpr int32_t noFolder = -1;
    int32_t folderId = noFolder;
    double copiedX = 0;
    double copiedY = 0;
    // Kinds 21 and 22: the bounds of the object whose extent was copied.
    TcoRect copiedRange;
    // Kind 23: a list marker's colour and its colour mode (1 it follows the background).
    Tcolor32 markerColor = 0;
    uint8_t markerColorMode = 0;
    // Kind 24: the wrap width of a line-breaking entry, in doc units (-1 manual breaking).
    double lineBreakWidth = -1;
    uint32_t chosenFormat = 0;
    uint8_t imagePastePref = 0;  // 0 Default, 1 Temp.Link, 2 Pixel, 3 Emf
    std::string lockedData;
    std::unique_ptr<TreadMemoryStream> readStream;

    // Set while a render runs; the equation code keeps its own clipboard use out of it and tells
    // through the second flag that it started its worker meanwhile.
    static inline bool rendering = false;
    static inline bool equationStartedInRender = false;

private:
    void initContent();
    void deleteTempFiles();
    void renderConverted(uint32_t format);
    void putUnicode(const TUnicodeCharArray& chars);
    bool unicodeData(std::string& bytes);
    bool formatData(uint32_t format, std::string& bytes);
    bool equationClassOffered();
    bool makeLinksFromFileDrop(TnamedLinks& list);

    std::unique_ptr<TclipContainer> container_;
};

}  // namespace trevix
