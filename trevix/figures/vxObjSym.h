// TobjSym: the small sign an object can carry in front of its text, either characters of a font
// (an arrow, a check mark, an emoji, a letter of any script) or a picture of the icon library.
// The owning object sizes it from its text and draws it on its text's baseline; symbols without
// an owner live in symbol lists, the picker and the symbol buttons.
//
// Stored record: a flags byte (written 0, read and ignored), the box, the kind byte, then for
// characters their UTF-16 units (int32 count and the units) and the font record, for a picture
// its file name and the background colour. Name and colour-font cache are never stored.
//
// TvxSymList: an owning list of symbols, the model of a symbol list file (UTF-8 text with a
// byte-order mark, one symbol's text form a line) and of the symbols the lists exchange.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trevix/core/vxModelHooks.h"
#include "trevix/foundation/vxObjs.h"
#include "trevix/model/vxObjParts.h"

namespace trevix {

class Tdib32File;
class TStream;
class TusedFiles;

class TobjSym : public TsymbolPart {
public:
    static constexpr uint8_t kindChars = 0;
    static constexpr uint8_t kindPicture = 1;
    // The hit-part code of a symbol.
    static constexpr int32_t hitCode = 122;

    // Kind 0 without characters, a default font, no picture.
    explicit TobjSym(TObject* owner = nullptr);
    ~TobjSym() override;
    TobjSym(const TobjSym&) = delete;
    TobjSym& operator=(const TobjSym&) = delete;

    // ---- the part
    void readPart(TvxFile& f) override;
    void writePart(TvxFile& f) const override;
    std::unique_ptr<TobjPart> clonePart(TObject* newOwner) const override { return cloneFor(newOwner); }
    void measurePart() override { recalc(); }
    void recalc() override;
    bool hitTest(TSL& signal) override;
    void setPosAtBase(double x, double baseY) override { placeOnBaseline(x, baseY); }
    void drawPart(TvxCanvas& canvas) override;
    Tcolor32 partColor(bool background) const override;
    void setPartColor(bool background, Tcolor32 color) override;
    double partSize() const override;
    bool setPartSize(double size) override { return setSize(size); }
    bool isEmpty() const override;
    void clear() override;
    void takeSymbolFrom(const TsymbolPart& other) override;
    void assignFrom(const TsymbolPart& other) override;
    void setCharInFont(const TvxFont& font, uint32_t packedChar) override;

    // ---- copies
    std::unique_ptr<TobjSym> cloneFor(TObject* newOwner) const;
    // Box, kind, name, codes, font, colour-font cache and file name; the target's picture is
    // released and acquired again on demand.
    void assignTo(TobjSym& target) const;

    // ---- content
    void setChars(const std::string& newName, const std::string& fontName, const std::u16string& units);
    // An 8-bit text in UTF-8.
    void setCharsText(const std::string& newName, const std::string& fontName, const std::string& text);
    // One character packed in 32 bits: a unit, or the high surrogate with the low one above it.
    void setFontChar(const std::string& newName, const std::string& fontName, uint32_t packedChar);
    void setOneUnit(const std::string& newName, const std::string& fontName, char16_t unit);
    void setPicture(const std::string& newName, const std::string& pictureName);
    // "[...]" without a name in the system's default font.
    void setPlaceholder();
    void setFontName(const std::string& fontName);
    // True when the size changed (by 1e-7 or more).
    bool setSize(double size);
    void setColor(Tcolor32 color);
    int32_t charCount() const;
    // The font name and the first character of a symbol with characters; else the default font
    // name and false.
    bool firstChar(std::string& fontName, uint32_t& packedChar) const;
    // An unnamed symbol of one character takes the character's Unicode name.
    void nameFromChar();
    // Characters of the kind 0 that show alike in any font: no symbol character set, no
    // private-use character.
    bool isPlain() const;

    // ---- placement
    // The box's left becomes x and its top y plus the ascent.
    void placeOnBaseline(double x, double y);
    // Kind 0: the font's ascent; else the box height.
    double ascentOrHeight() const;
    // The box, stretched to the owner's first text line.
    TcoRect drawingRect() const;

    // ---- equality
    static bool sameGlyph(const TobjSym& a, const TobjSym& b);
    static bool sameSymbol(const TobjSym& a, const TobjSym& b);
    static bool sameSymbolAndColor(const TobjSym& a, const TobjSym& b);

    // ---- text form: "c:name;font;00FC;FF0000" or "i:name;file"
    std::string toText() const;
    // Reads one text form from text at cursor and moves the cursor past it; false when the text
    // does not match (the symbol may then be set in part).
    bool parseText(const std::string& text, size_t& cursor);
    // The units of the plain-text export; withNames adds ";name;code points".
    std::u16string clipboardChars(bool withNames) const;

    // ---- export
    void writeHtml(TvxFile& f, bool spacing) const override;
    void writeSvg(TvxFile& f) const override;
    void writeCDoc(TcDoc& doc) const override { writeCDocFlags(doc, 0); }
    // Flags: 0x40000 the names follow the characters, 0x80000 the paragraph ends after them.
    void writeCDocFlags(TcDoc& doc, uint32_t flags) const;
    void collectUsedFiles(TusedFiles& set) const override;

    // ---- picture
    // The picture of the file name, from the icon library's cache; nullptr when it cannot be had.
    Tdib32File* acquirePicture() const;
    void releasePicture() const;
    bool hasPicture() const;
    // Width over height of the picture; 0.8 without one.
    double pictureAspect() const;

    TObject* owner = nullptr;
    uint8_t kind = kindChars;
    std::string name;
    std::u16string codes;
    std::unique_ptr<TvxFont> font;
    uint8_t colourFontState = 255;
    std::string fileName;

private:
    // The baseline of the owner's text.
    double ownerBaseline() const;
    void pictureFilePath(std::string& path) const;

    mutable Tdib32File* picture_ = nullptr;
};

class TvxSymList : public Tobjs, public TvxSymbolItems {
public:
    TvxSymList() = default;
    ~TvxSymList() override { freeAll(); }
    TvxSymList(const TvxSymList&) = delete;
    TvxSymList& operator=(const TvxSymList&) = delete;

    // ---- the clipboard's symbols
    int32_t symbolCount() const override { return count(); }
    // A TvxSymList of copies.
    std::unique_ptr<TObject> cloneSymbols() const override;
    bool singleFontSymbol(std::string& fontName) const override;
    // Renders the Unicode text and the RTF of the list (format 0 asks for both), with names when
    // the system's copy-with-names switch is on.
    void u_export_to_globalCB(uint32_t format) override;
    // A copy of the list becomes the clipboard's content, offered as RTF and Unicode text.
    void copyToClipboard() const;
    // The list as RTF: a font table of the symbols' fonts and the default font, each symbol's
    // characters in its font and a paragraph end; withNames adds ";name;code points" in the
    // default font. Pictures and empty symbols give empty paragraphs.
    std::string rtfText(bool withNames) const;

    TobjSym* sym(int32_t i) const { return itemAs<TobjSym>(i); }
    // Copies without owner; with unique, a symbol the list already holds is passed over.
    void addCopies(const TvxSymList& source, bool unique);
    void addUniqueFrom(const TvxSymList& source) { addCopies(source, true); }
    bool containsSymbol(const TobjSym& symbol) const;
    // A file that cannot be read adds nothing; a malformed entry ends the loading there.
    void loadFromFile(const std::string& fileName);
    // Appends the symbols of a list text (the bytes of a list file).
    void loadFromText(const std::string& bytes);
    // False when the file cannot be written.
    bool saveToFile(const std::string& fileName) const;
    // Each symbol's units and CR LF; with terminate the last symbol has no line end and a NUL
    // unit closes the text. Symbols without units are passed over.
    void writeUnicodeText(TStream& stream, bool withNames, bool terminate) const;
};

}  // namespace trevix
