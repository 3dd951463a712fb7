#include "trevix/figures/vxObjSym.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxDib32data.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/canvas/vxWriterServices.h"
#include "trevix/core/charNames.h"
#include "trevix/core/vxCDoc.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxDesktopClipboard.h"
#include "trevix/core/vxSvgShapes.h"
#include "trevix/core/vxTvx.h"
#include "trevix/figures/vxOwnerText.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/foundation/vxUsedFiles.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxDocRender.h"
#include "trevix/text/vxCatt.h"

namespace trevix {

namespace {

constexpr double sizeTolerance = 1e-7;
constexpr Tcolor32 missingPen = 0xFFFF0000;
constexpr Tcolor32 missingFill = 0xFFFFFF00;

bool isHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Private-use characters, and the high surrogates that lead into the private-use planes.
bool isPrivateUseUnit(char16_t u) { return (u >= 0xE000 && u <= 0xF8FF) || (u >= 0xDB80 && u <= 0xDBFF); }

std::string hex4(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04X", v);
    return buf;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The count hex digits of text from at on as a number; false when one is no hex digit, and the
// number then holds the others with that one taken as 0.
bool hexNumber(const std::string& text, size_t at, size_t count, uint32_t& v) {
    v = 0;
    bool ok = true;
    for (size_t k = 0; k < count; ++k) {
        const int d = hexDigit(text[at + k]);
        if (d < 0) ok = false;
        v = v * 16 + uint32_t(std::max(d, 0));
    }
    return ok;
}

// The code points of the units, four (or more) hex digits each, separated by ",".
std::string codePointsText(const std::u16string& units) {
    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t cp = units[i];
        if (isHighSurrogate(units[i]) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        if (!out.empty()) out += ",";
        out += hex4(cp);
    }
    return out;
}

std::u16string unitsOfPacked(uint32_t packed) {
    std::u16string s(1, static_cast<char16_t>(packed & 0xFFFF));
    if (const uint32_t high = packed >> 16; high != 0) s += static_cast<char16_t>(high);
    return s;
}

std::u16string utf8ToWide(const std::string& s) { return unicodeCharsToWide(utf8ToUnicodeChars(s)); }

ThtmlWriterServices* htmlWriter() { return vxSys().htmlWriter(); }
TsvgWriterServices* svgWriter() { return vxSys().svgWriter(); }

// A picture's format in the exports: PNG with alpha, GIF for a transparency that needs no
// blending, else PNG.
int32_t pictureFormat(Tdib32File& picture, bool gifForKeyAlpha) {
    if (!picture.hasAlpha) return ThtmlWriterServices::formatPng;
    if (gifForKeyAlpha && !picture.needsAlphaBlend()) return ThtmlWriterServices::formatGif + 1;
    return ThtmlWriterServices::formatPngAlpha;
}

}  // namespace

TobjSym::TobjSym(TObject* owner) : owner(owner), font(std::make_unique<TvxFont>()) { initBox(); }

TobjSym::~TobjSym() { releasePicture(); }

// ---- the part -----------------------------------------------------------------------------------

void TobjSym::readPart(TvxFile& f) {
    uint8_t flags = 0;
    f.readByte(flags);
    readBox(f);
    releasePicture();
    name.clear();
    codes.clear();
    fileName.clear();
    colourFontState = 255;
    kind = kindChars;
    f.readByte(kind);
    if (kind == kindChars) {
        int32_t n = 0;
        f.readInt32(n);
        if (n > 0) {
            if (int64_t(n) * 2 > f.size() - f.position()) throw TvxException(streamDamagedText);
            codes.resize(size_t(n));
            f.readBlock(codes.data(), int64_t(n) * 2);
        }
        font->read(f);
    } else if (kind == kindPicture) {
        f.readString(fileName);
        Tcolor32 background = 0;
        f.readColor(background);
        font->background = background;
        font->setSize(height);
    }
}

void TobjSym::writePart(TvxFile& f) const {
    f.writeByte(0);
    const_cast<TobjSym*>(this)->writeBox(f);
    f.writeByte(kind);
    if (kind == kindChars) {
        f.writeInt32(int32_t(codes.size()));
        f.writeBlock(codes.data(), int64_t(codes.size()) * 2);
        font->write(f);
    } else if (kind == kindPicture) {
        f.writeString(fileName);
        f.writeColor(font->background);
    }
}

double TobjSym::ownerBaseline() const { return ownerBaselineOr(owner, top - ascentOrHeight()); }

void TobjSym::recalc() {
    if (!boxChanged) return;
    const double size = ownerTextSize(owner);
    if (kind == kindChars) {
        if (font->name.empty()) font->setName("Arial");
        font->setSize(size);
        TvxCanvas& canvas = textMeasuringCanvas();
        canvas.setFont(*font, 1);
        double w = 0, h = 0;
        if (!codes.empty()) canvas.textExtent(w, h, codes.data(), int32_t(codes.size()));
        width = w;
        height = font->lineHeight();
    } else if (kind == kindPicture) {
        height = size;
        font->setSize(size);
        width = pictureAspect() * height;
    }
    boxChanged = 0;
}

bool TobjSym::hitTest(TSL& signal) {
    if (!containsPoint(signal.world.x, signal.world.y)) return false;
    signal.hitCode = hitCode;
    return true;
}

TcoRect TobjSym::drawingRect() const {
    TcoRect r{left, top, right(), bottom(), true};
    auto* obj = dynamic_cast<T2obj*>(owner);
    if (!obj || !obj->qVisible() || obj->quantity->textMode() != 1) return r;
    const TcaretInfo caret = obj->caretInfo();
    const double lineTop = caret.baseline + obj->quantity->firstAscent();
    const double lineBottom = lineTop - caret.lineHeight;
    r.top = std::max(r.top, lineTop);
    r.bottom = std::min(r.bottom, lineBottom);
    return r;
}

void TobjSym::drawPart(TvxCanvas& canvas) {
    if (font->background != 0) {
        canvas.setFillColor(font->background);
        canvas.fillRect(drawingRect());
    }
    if (kind == kindChars) {
        if (codes.empty()) return;
        canvas.setFont(*font, 1);
        canvas.textOutClipped(codes, drawingRect(), left, ownerBaseline());
    } else if (kind == kindPicture) {
        const TcoRect box{left, top, right(), bottom(), true};
        if (hasPicture()) {
            canvas.drawDib32(*picture_, box);
        } else {
            canvas.setFillColor(missingFill);
            canvas.setPenColorWidth(missingPen, TvxSysBase::stdLen / 5);
            canvas.drawRect(box);
        }
    }
}

Tcolor32 TobjSym::partColor(bool background) const { return background ? font->background : font->color; }

void TobjSym::setPartColor(bool background, Tcolor32 color) {
    if (background)
        font->background = color;
    else
        setColor(color);
}

double TobjSym::partSize() const { return font->getSize(); }

// ---- copies -------------------------------------------------------------------------------------

std::unique_ptr<TobjSym> TobjSym::cloneFor(TObject* newOwner) const {
    auto s = std::make_unique<TobjSym>(newOwner);
    assignTo(*s);
    return s;
}

void TobjSym::assignTo(TobjSym& target) const {
    if (&target == this) return;
    target.releasePicture();
    target.copyBox(*this);
    target.boxChanged = boxChanged;
    target.kind = kind;
    target.name = name;
    target.codes = codes;
    font->assignTo(*target.font);
    target.colourFontState = colourFontState;
    target.fileName = fileName;
}

void TobjSym::assignFrom(const TsymbolPart& other) {
    if (const auto* s = dynamic_cast<const TobjSym*>(&other)) s->assignTo(*this);
}

void TobjSym::takeSymbolFrom(const TsymbolPart& other) {
    const auto* s = dynamic_cast<const TobjSym*>(&other);
    if (!s || s == this) return;
    const double size = font->getSize();
    const uint8_t style = font->style;
    const double w = width, h = height;
    s->assignTo(*this);
    font->setSize(size);
    font->style = style;
    width = w;
    height = h;
    boxChanged = 1;
}

void TobjSym::setCharInFont(const TvxFont& from, uint32_t packedChar) {
    clear();
    from.assignTo(*font);
    setFontChar(ucCharNameUtf16(packedChar), from.name, packedChar);
}

// ---- content ------------------------------------------------------------------------------------

void TobjSym::setChars(const std::string& newName, const std::string& fontName, const std::u16string& units) {
    clear();
    kind = kindChars;
    name = newName;
    font->setName(fontName);
    codes = units;
    boxChanged = 1;
}

void TobjSym::setCharsText(const std::string& newName, const std::string& fontName, const std::string& text) {
    setChars(newName, fontName, utf8ToWide(text));
}

void TobjSym::setFontChar(const std::string& newName, const std::string& fontName, uint32_t packedChar) {
    setChars(newName, fontName, unitsOfPacked(packedChar));
}

void TobjSym::setOneUnit(const std::string& newName, const std::string& fontName, char16_t unit) {
    setChars(newName, fontName, std::u16string(1, unit));
}

void TobjSym::setPicture(const std::string& newName, const std::string& pictureName) {
    clear();
    kind = kindPicture;
    name = newName;
    fileName = pictureName;
    boxChanged = 1;
}

void TobjSym::setPlaceholder() {
    defaultTextFont().assignTo(*font);
    setChars("", font->name, u"[...]");
    name.clear();
}

void TobjSym::clear() {
    name.clear();
    if (kind == kindChars) codes.clear();
    if (kind == kindPicture) {
        releasePicture();
        fileName.clear();
    }
    kind = kindChars;
    colourFontState = 255;
}

void TobjSym::setFontName(const std::string& fontName) {
    font->setName(fontName);
    colourFontState = 255;
    boxChanged = 1;
}

bool TobjSym::setSize(double size) {
    if (std::fabs(size - font->getSize()) < sizeTolerance) return false;
    font->setSize(size);
    boxChanged = 1;
    return true;
}

void TobjSym::setColor(Tcolor32 color) { font->color = color; }

bool TobjSym::isEmpty() const {
    if (kind == kindChars) return codes.empty() || (codes.size() == 1 && codes[0] == 0);
    if (kind == kindPicture) return fileName.empty();
    return false;
}

int32_t TobjSym::charCount() const {
    if (kind == kindChars) return int32_t(codes.size());
    return kind == kindPicture ? 1 : 0;
}

bool TobjSym::firstChar(std::string& fontName, uint32_t& packedChar) const {
    if (kind != kindChars || isEmpty()) {
        fontName = defaultTextFont().name;
        packedChar = 0;
        return false;
    }
    fontName = font->name;
    packedChar = codes[0];
    if (isHighSurrogate(codes[0]) && codes.size() > 1) packedChar |= uint32_t(codes[1]) << 16;
    return true;
}

void TobjSym::nameFromChar() {
    if (!name.empty() || kind != kindChars || isEmpty()) return;
    const bool one = codes.size() == 1 || (codes.size() == 2 && isHighSurrogate(codes[0]) && isLowSurrogate(codes[1]));
    if (!one) return;
    std::string fn;
    uint32_t packed = 0;
    firstChar(fn, packed);
    name = ucCharNameUtf16(packed);
}

bool TobjSym::isPlain() const {
    if (kind != kindChars || font->isSymbolFont()) return false;
    for (char16_t u : codes)
        if (isPrivateUseUnit(u)) return false;
    return true;
}

// ---- placement ----------------------------------------------------------------------------------

void TobjSym::placeOnBaseline(double x, double y) {
    left = x;
    top = y + ascentOrHeight();
}

double TobjSym::ascentOrHeight() const { return kind == kindChars ? font->ascent() : height; }

// ---- equality -----------------------------------------------------------------------------------

bool TobjSym::sameGlyph(const TobjSym& a, const TobjSym& b) {
    if (a.kind != b.kind) return false;
    if (a.kind == kindChars)
        return a.codes == b.codes && ((a.isPlain() && b.isPlain()) || a.font->name == b.font->name);
    if (a.kind == kindPicture) return a.fileName == b.fileName;
    return true;
}

bool TobjSym::sameSymbol(const TobjSym& a, const TobjSym& b) {
    return sameGlyph(a, b) && (a.kind != kindChars || a.font->name == b.font->name);
}

bool TobjSym::sameSymbolAndColor(const TobjSym& a, const TobjSym& b) {
    return sameSymbol(a, b) && (a.kind != kindChars || a.font->color == b.font->color);
}

// ---- text form ----------------------------------------------------------------------------------

std::string TobjSym::toText() const {
    if (kind == kindChars) {
        std::string units;
        for (char16_t u : codes) units += hex4(u);
        char colour[8];
        std::snprintf(colour, sizeof colour, "%06X", font->color & 0xFFFFFF);
        return "c:" + name + ";" + font->name + ";" + units + ";" + colour;
    }
    if (kind == kindPicture) return "i:" + name + ";" + fileName;
    return {};
}

bool TobjSym::parseText(const std::string& text, size_t& cursor) {
    size_t i = cursor;
    if (i + 1 >= text.size() || text[i + 1] != ':') return false;
    const char letter = text[i];
    i += 2;
    while (i < text.size() && text[i] == ' ') ++i;
    const size_t nameEnd = text.find(';', i);
    if (nameEnd == std::string::npos) return false;
    const std::string newName = text.substr(i, nameEnd - i);
    i = nameEnd + 1;
    if (letter == 'c') {
        const size_t fontEnd = text.find(';', i);
        if (fontEnd == std::string::npos) return false;
        const std::string fontName = text.substr(i, fontEnd - i);
        i = fontEnd + 1;
        const size_t codesEnd = text.find(';', i);
        if (codesEnd == std::string::npos) return false;
        const std::string codeText = text.substr(i, codesEnd - i);
        i = codesEnd + 1;
        std::u16string units;
        for (size_t g = 0; g + 4 <= codeText.size(); g += 4) {
            uint32_t v = 0;
            if (!hexNumber(codeText, g, 4, v)) {
                units.clear();
                break;
            }
            units += char16_t(v);
        }
        if (units.empty() && codeText.size() >= 4) return false;
        if (text.size() - i < 6) return false;
        Tcolor32 colour = 0;
        const bool allHex = hexNumber(text, i, 6, colour);
        i += 6;
        setChars(newName, fontName, units);
        font->setSize(defaultTextFont().getSize());
        setColor(allHex ? (0xFF000000u | colour) : 0xFF000000u);
    } else if (letter == 'i') {
        size_t end = i;
        while (end < text.size() && text[end] != '\0' && text[end] != '\n' && text[end] != '\r' && text[end] != ' ')
            ++end;
        setPicture(newName, text.substr(i, end - i));
        i = end;
    } else {
        return false;
    }
    while (i < text.size() && (text[i] == '\r' || text[i] == '\n' || text[i] == ' ')) ++i;
    cursor = i;
    return true;
}

std::u16string TobjSym::clipboardChars(bool withNames) const {
    if (kind == kindChars) {
        std::u16string out = codes;
        if (withNames) out += utf8ToWide(";" + name + ";" + codePointsText(codes));
        return out;
    }
    if (kind == kindPicture) return utf8ToWide(name + ";" + fileName);
    return {};
}

// ---- export -------------------------------------------------------------------------------------

void TobjSym::writeHtml(TvxFile& f, bool spacing) const {
    ThtmlWriterServices* w = htmlWriter();
    if (!w) return;
    if (kind == kindChars) {
        if (codes.empty()) return;
        const std::u16string text = spacing ? u" " + codes : codes;
        f.writeChars(w->spanChars(font.get(), text.data(), int32_t(text.size())));
        return;
    }
    if (kind != kindPicture) return;
    if (!hasPicture()) return;
    std::string saved;
    w->saveBitmapImage(picture_->filePath(), pictureFormat(*picture_, true), saved);
    if (saved.empty()) return;
    if (spacing) {
        const std::u16string blank = u" ";
        f.writeChars(w->spanChars(nullptr, blank.data(), 1));
    }
    std::string align = font->cssVerticalAlign();
    if (align.empty()) align = " vertical-align: baseline;";
    f.writeChars("<img src=\"" + w->filesFolderName() + "/" + saved + "\" alt=\"\" style=\"" + align.substr(1) + "\">");
}

void TobjSym::writeSvg(TvxFile& f) const {
    TsvgWriterServices* w = svgWriter();
    if (!w || kind != kindChars || codes.empty()) return;
    TsvgShapes shapes(*w);
    if (font->background != 0)
        f.writeNewLineText(shapes.rectElement(drawingRect(), *TfaceStyle::createFillColor(font->background), 0));
    // The page's y points up; the text stands upright in a group turned back over.
    const TcoP base{left, ownerBaseline()};
    f.writeNewLineText("<g transform=\"translate(" + shapes.pointText(base, false) + ")" + shapes.uprightScale() + "\">" +
                       shapes.textElement(*font, codes, 'L', 0, 0) + "</g>");
}

void TobjSym::writeCDocFlags(TcDoc& doc, uint32_t flags) const {
    if (kind == kindChars && !codes.empty()) {
        doc.addText(codes);
        if (flags & 0x40000) doc.addText(utf8ToWide(";" + name + ";" + codePointsText(codes)));
    } else if (kind == kindPicture) {
        if (!hasPicture()) return;
        doc.addPicture(utf8ToWide(name.empty() ? fileName : name));
    }
    if (flags & 0x80000) doc.closeParagraph();
}

void TobjSym::collectUsedFiles(TusedFiles& set) const {
    if (kind == kindPicture && set.collectBitmaps && !fileName.empty()) set.iconBitmaps.add(fileName + ".bmp");
}

// ---- picture ------------------------------------------------------------------------------------

namespace {

// The system's icon library, or the one of a render without a system object.
Tdib32Files* symbolIconLibrary() {
    if (vx) return vx->iconLib();
    return renderIconLibrary();
}

}  // namespace

Tdib32File* TobjSym::acquirePicture() const {
    if (picture_ && picture_->isFile(fileName) && picture_->isLoaded()) return picture_;
    releasePicture();
    Tdib32Files* library = symbolIconLibrary();
    if (kind != kindPicture || fileName.empty() || !library) return nullptr;
    try {
        picture_ = library->acquire(fileName);
    } catch (const TvxException&) {
        picture_ = nullptr;  // an unreadable bitmap shows as missing
    }
    return picture_;
}

void TobjSym::releasePicture() const {
    if (picture_ && symbolIconLibrary()) Tdib32Files::releaseBitmap(picture_);
    picture_ = nullptr;
}

bool TobjSym::hasPicture() const {
    Tdib32File* p = acquirePicture();
    if (!p) return false;
    try {
        return p->hasPixels();
    } catch (const TvxException&) {
        return false;
    }
}

double TobjSym::pictureAspect() const {
    if (!hasPicture() || picture_->height() <= 0) return 0.8;
    return double(picture_->width()) / double(picture_->height());
}

// ---- TvxSymList ---------------------------------------------------------------------------------

void TvxSymList::addCopies(const TvxSymList& source, bool unique) {
    for (int32_t i = 0; i < source.count(); ++i) {
        const TobjSym* s = source.sym(i);
        if (unique && containsSymbol(*s)) continue;
        add(s->cloneFor(nullptr).release());
    }
}

std::unique_ptr<TObject> TvxSymList::cloneSymbols() const {
    auto copy = std::make_unique<TvxSymList>();
    copy->addCopies(*this, false);
    return copy;
}

bool TvxSymList::singleFontSymbol(std::string& fontName) const {
    if (count() != 1 || sym(0)->kind != TobjSym::kindChars) return false;
    fontName = sym(0)->font->name;
    return true;
}

void TvxSymList::u_export_to_globalCB(uint32_t format) {
    TvxCB* cb = vx ? vx->clipboard.get() : nullptr;
    if (!cb) return;
    const bool withNames = vx->copySymbolsWithNames;
    if (cb->cfRtf && TvxCB::wantsFormat(format, cb->cfRtf)) {
        const std::string rtf = rtfText(withNames);
        auto stream = std::make_unique<TMemoryStream>();
        stream->writeBuffer(rtf.data(), int64_t(rtf.size()));
        cb->putStream(std::move(stream), cb->cfRtf);
    }
    if (TvxCB::wantsFormat(format, cfUnicodeText)) {
        auto stream = std::make_unique<TMemoryStream>();
        writeUnicodeText(*stream, withNames, true);
        cb->putStream(std::move(stream), cfUnicodeText);
    }
}

void TvxSymList::copyToClipboard() const {
    TvxCB* cb = vx ? vx->clipboard.get() : nullptr;
    if (!cb) return;
    cb->beginPut();
    cb->symbols = cloneSymbols();
    cb->kind = 10;
    if (cb->cfRtf) cb->offerFormat(cb->cfRtf);
    cb->offerFormat(cfUnicodeText);
    cb->endPut();
}

namespace {
// Text for RTF: ASCII as it stands (with the three control characters escaped), every other
// UTF-16 unit as \uN? with N the unit as a signed 16-bit number.
void appendRtfUnits(std::string& out, const std::u16string& units) {
    for (char16_t u : units) {
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else {
            out += "\\u" + std::to_string(int16_t(u)) + "?";
        }
    }
}

// Font names in RTF are plain text ended by ";".
std::string rtfFontName(const std::string& name) {
    std::string out;
    appendRtfUnits(out, utf8ToWide(name));
    std::string clean;
    for (char c : out)
        if (c != ';') clean += c;
    return clean;
}
}  // namespace

std::string TvxSymList::rtfText(bool withNames) const {
    std::vector<std::string> fonts;
    const auto fontIndex = [&](const std::string& name) {
        for (size_t i = 0; i < fonts.size(); ++i)
            if (fonts[i] == name) return int(i);
        fonts.push_back(name);
        return int(fonts.size() - 1);
    };
    const TvxFont* defaultFont = vxSys().defaultFont();
    fontIndex(defaultFont && !defaultFont->name.empty() ? defaultFont->name : std::string("Arial"));
    std::string body;
    for (int32_t i = 0; i < count(); ++i) {
        const TobjSym& s = *sym(i);
        if (s.kind == TobjSym::kindChars && !s.codes.empty()) {
            const std::string fontName = s.font && !s.font->name.empty() ? s.font->name : fonts[0];
            body += "\\f" + std::to_string(fontIndex(fontName)) + " ";
            appendRtfUnits(body, s.codes);
            if (withNames) {
                body += "\\f0 ";
                appendRtfUnits(body, utf8ToWide(";" + s.name + ";" + codePointsText(s.codes)));
            }
        }
        body += "\\par\r\n";
    }
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl";
    for (size_t i = 0; i < fonts.size(); ++i)
        out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset0 " + rtfFontName(fonts[i]) + ";}";
    out += "}\r\n" + body + "}";
    return out;
}

bool TvxSymList::containsSymbol(const TobjSym& symbol) const {
    for (int32_t i = 0; i < count(); ++i)
        if (TobjSym::sameSymbol(*sym(i), symbol)) return true;
    return false;
}

void TvxSymList::loadFromFile(const std::string& fileName) {
    std::string bytes;
    try {
        TFileStream in(fileName, fmOpenRead);
        bytes.resize(size_t(in.size()));
        if (!bytes.empty()) in.readBuffer(bytes.data(), int64_t(bytes.size()));
    } catch (const std::exception&) {
        return;  // an unreadable file adds nothing
    }
    loadFromText(bytes);
}

void TvxSymList::loadFromText(const std::string& bytes) {
    size_t cursor = 0;
    const bool bom = bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
    if (bom) cursor = 3;
    while (cursor < bytes.size()) {
        auto s = std::make_unique<TobjSym>(nullptr);
        if (!s->parseText(bytes, cursor)) return;
        if (!bom && !isValidUtf8(s->name.data(), int64_t(s->name.size()))) s->name = ansiToUtf8(s->name);
        add(s.release());
    }
}

bool TvxSymList::saveToFile(const std::string& fileName) const {
    std::string text = "\xEF\xBB\xBF";
    for (int32_t i = 0; i < count(); ++i) text += sym(i)->toText() + "\r\n";
    try {
        TFileStream out(fileName, fmCreate);
        out.writeBuffer(text.data(), int64_t(text.size()));
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void TvxSymList::writeUnicodeText(TStream& stream, bool withNames, bool terminate) const {
    std::u16string out;
    for (int32_t i = 0; i < count(); ++i) {
        const std::u16string units = sym(i)->clipboardChars(withNames);
        if (units.empty()) continue;
        out += units;
        if (!(terminate && i == count() - 1)) out += u"\r\n";
    }
    if (terminate) out += char16_t(0);
    stream.writeBuffer(out.data(), int64_t(out.size()) * 2);
}

}  // namespace trevix
