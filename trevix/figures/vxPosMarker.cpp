#include "trevix/figures/vxPosMarker.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/canvas/vxWriterServices.h"
#include "trevix/core/vxGifWriter.h"
#include "trevix/core/vxSvgShapes.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxHash.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxStrUtil.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/model/vx2obj.h"
#include "trevix/text/vxCatt.h"

namespace trevix {

namespace {

// Streams before this version have neither the reserved byte nor the colour mode.
constexpr int32_t versionReservedByte = 42;
constexpr char16_t guillemet = 0xBB;
// The compact font of a symbol kind.
constexpr uint8_t flagNoBackground = 0x08;
constexpr uint8_t flagWhite = 0x10;
constexpr uint8_t flagBlack = 0x20;
// The largest side, in pixels, of a marker exported as a picture.
constexpr int32_t maxPictureSide = 4096;

std::u16string widen(const std::string& s) {
    std::u16string out;
    out.reserve(s.size());
    for (unsigned char c : s) out.push_back(c);
    return out;
}

const TmarkerPart* markerOf(const T2obj* obj) {
    return obj ? dynamic_cast<const TmarkerPart*>(obj->marker.get()) : nullptr;
}

// The number text with its end: "1." or "1)".
std::string withEnd(const std::string& body, uint8_t baseKind) {
    const bool bracket = baseKind == 14 || baseKind == 18 || baseKind == 22 || baseKind == 26 || baseKind == 30;
    return body + (bracket ? ")" : ".");
}

}  // namespace

TposMarker::TposMarker(TObject* owner) : owner(owner) {
    font = std::make_unique<TvxFont>();
    initBox();
}

TposMarker::~TposMarker() = default;

std::unique_ptr<TobjPart> TposMarker::clonePart(TObject* newOwner) const {
    auto m = std::make_unique<TposMarker>(newOwner);
    copyTo(*m);
    return m;
}

void TposMarker::copyTo(TposMarker& target) const {
    target.copyBox(*this);
    target.kind = kind;
    target.number = number;
    target.text = text;
    font->assignTo(*target.font);
    target.colorMode = colorMode;
    target.baselineOffset = baselineOffset;
}

// ---- texts -------------------------------------------------------------------------------------

std::string TposMarker::romanText(int32_t n, bool upper) {
    std::string s = romanNumeral(n);
    if (!upper)
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string TposMarker::letterText(int32_t n, bool upper) {
    if (n <= 0) return "?";
    std::string s = columnLetters(n);
    if (!upper)
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string TposMarker::kindText(uint8_t k, int32_t n) {
    const uint8_t b = baseKindOf(k);
    switch (b) {
        case 12:
        case 14: return withEnd(std::to_string(n), b);
        case 16:
        case 18: return withEnd(romanText(n, false), b);
        case 20:
        case 22: return withEnd(romanText(n, true), b);
        case 24:
        case 26: return withEnd(letterText(n, false), b);
        case 28:
        case 30: return withEnd(letterText(n, true), b);
        default: return {};
    }
}

std::string TposMarker::textFor(const TmarkerPart* parent) const {
    std::string t = kindText(kind, number);
    if (kind == kindNested && parent && (parent->kind == kindDecimal || parent->kind == kindNested))
        t = parent->text + t;
    return t;
}

void TposMarker::remakeText(const TmarkerPart* parent) {
    std::string t = textFor(parent);
    if (t != text) {
        text = std::move(t);
        boxChanged = 1;
    }
}

std::u16string TposMarker::htmlText() const {
    switch (baseKind()) {
        case 4: return u"-";
        case 32: return std::u16string(1, guillemet);
        default: break;
    }
    std::u16string t = widen(text);
    if (kind == kindNested && !t.empty()) t.pop_back();
    return t;
}

std::u16string TposMarker::markerText() const {
    if (isSymbol()) return u"(" + widen(std::to_string(number)) + u") ";
    return htmlText() + u" ";
}

bool TposMarker::nestedUnderDecimal() const {
    if (kind != kindNested) return false;
    const T2obj* o = ownerObject();
    // A damaged doc may hold a cycle of tree parents: the walk is bounded.
    for (int32_t depth = 0; o && depth < 1000; ++depth) {
        o = o->treeParent();
        const TmarkerPart* m = markerOf(o);
        if (!m) return false;
        if (m->kind == kindDecimal) return true;
        if (m->kind != kindNested) return false;
    }
    return false;
}

int32_t TposMarker::markerListLevel() const {
    if (kind != kindNested) return 1;
    const auto dots = static_cast<int32_t>(std::count(text.begin(), text.end(), '.'));
    return std::max(0, dots - 1) + 1;
}

// ---- the model's marker ------------------------------------------------------------------------

T2obj* TposMarker::ownerObject() const { return dynamic_cast<T2obj*>(owner); }

void TposMarker::setFontSize(double size) {
    if (font->size == size) return;
    font->size = size;
    boxChanged = 1;
}

bool TposMarker::lookDiffers(double ownerTextSize) const {
    if (font->style != 0 || font->background != 0 || font->color != opaqueBlack) return true;
    if (std::abs(font->size - ownerTextSize) > 1e-7) return true;
    return !isSymbol() && font->name != "Arial";
}

// ---- the box -----------------------------------------------------------------------------------

void TposMarker::initBox() {
    left = top = width = height = 0;
    boxChanged = 1;
}

void TposMarker::readBox(TvxFile& f) {
    f.readDouble(left);
    f.readDouble(top);
    boxChanged = 1;
}

void TposMarker::writeBox(TvxFile& f) {
    f.writeDouble(left);
    f.writeDouble(top);
}

void TposMarker::u_read(TvxFile& f) {
    // A record that ends before its fields is damaged.
    requireBytes(f, (f.version >= versionReservedByte ? 1 : 0) + 16 + 1);
    if (f.version >= versionReservedByte) {
        uint8_t reserved = 0;
        f.readByte(reserved);
    }
    readBox(f);
    f.readByte(kind);
    if (isSymbol()) {
        uint8_t flags = 0;
        requireBytes(f, 1);
        f.readByte(flags);
        requireBytes(f, (flags & flagNoBackground ? 0 : 4) + (flags & (flagWhite | flagBlack) ? 0 : 4) + 8);
        font->background = 0;
        if (!(flags & flagNoBackground)) f.readColor(font->background);
        if (flags & flagWhite)
            font->color = opaqueWhite;
        else if (flags & flagBlack)
            font->color = opaqueBlack;
        else
            f.readColor(font->color);
        f.readDouble(font->size);
    } else {
        requireBytes(f, 4 + 4);
        f.readInt32(number);
        f.readString(text);
        // The font's own fields vary; at least its flags byte follows.
        requireBytes(f, 1);
        font->read(f);
    }
    if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(font->size))
        throw TvxException("Invalid list marker");
    if (f.version >= versionReservedByte) {
        requireBytes(f, 1);
        f.readByte(colorMode);
    }
}

void TposMarker::u_write(TvxFile& f) {
    f.writeByte(0);
    writeBox(f);
    f.writeByte(kind);
    if (isSymbol()) {
        uint8_t flags = 0;
        if (font->background == 0) flags |= flagNoBackground;
        if (font->color == opaqueWhite) flags |= flagWhite;
        if (font->color == opaqueBlack) flags |= flagBlack;
        f.writeByte(flags);
        if (!(flags & flagNoBackground)) f.writeColor(font->background);
        if (!(flags & (flagWhite | flagBlack))) f.writeColor(font->color);
        f.writeDouble(font->size);
    } else {
        f.writeInt32(number);
        f.writeString(text);
        font->write(f);
    }
    f.writeByte(colorMode);
}

void TposMarker::recalc() {
    if (!boxChanged) return;
    TvxCanvas& c = textMeasuringCanvas();
    c.setFont(*font, 0);
    double w = 0, h = 0;
    if (isSymbol()) {
        c.textExtentChar(w, h, u'o');
    } else {
        c.textExtentAll(w, h, widen(text));
        if (kind == kindNested) w += h / 10;
    }
    width = w;
    height = h;
    baselineOffset = font->descent();
    boxChanged = 0;
}

bool TposMarker::hitTest(TSL& signal) {
    if (!containsPoint(signal.local.x, signal.local.y)) return false;
    signal.hitCode = hitKind;
    return true;
}

void TposMarker::setPosAtBase(double x, double baseY) {
    recalc();
    moveTo(x, baseY + height - baselineOffset);
}

// ---- drawing -----------------------------------------------------------------------------------

TcoRect TposMarker::symbolSquare() const {
    const double c = std::min(width, height / 3);
    TcoRect r;
    r.left = left + (width - c) / 2;
    r.top = baseline() + c * 9 / 7;
    r.right = r.left + c;
    r.bottom = r.top - c;
    r.valid = true;
    return r;
}

Tcolor32 TposMarker::partColor(bool background) const { return background ? font->background : font->color; }

void TposMarker::setPartColor(bool background, Tcolor32 color) {
    if (background)
        font->background = color;
    else
        font->color = color;
}

void TposMarker::drawPart(TvxCanvas& canvas) {
    recalc();
    if (font->background != 0) canvas.fillRectColor(boundsRect(), font->background);
    const double base = baseline();
    if (!isSymbol() && font->hasUnderline()) {
        const double w = font->size / 11;
        const Tcolor32 decoration = font->underlineKind == ukColored ? font->underlineColor : font->color;
        canvas.setPenColorWidth(decoration, w);
        const double y = base - 1.2 * w;
        canvas.line(left, y, right(), y);
    }
    const TcoRect sq = symbolSquare();
    switch (baseKind()) {
        case 4:
        case 32: {
            canvas.setFont(*font, 0);
            const double hint = canvas.textValue;
            canvas.textValue = width;
            canvas.textOutChar(baseKind() == 4 ? u'-' : guillemet, left, base);
            canvas.textValue = hint;
            break;
        }
        case 6:
            canvas.setFillColor(font->color);
            canvas.fillEllipse(sq);
            break;
        case 8:
            canvas.setFillColor(font->color);
            canvas.fillPolygon({{sq.left, sq.top}, {sq.right, (sq.top + sq.bottom) / 2}, {sq.left, sq.bottom}});
            break;
        case 10: {
            const double d = (sq.right - sq.left) / 10;
            canvas.fillRectColor({sq.left + d, sq.top - d, sq.right - d, sq.bottom + d, true}, font->color);
            break;
        }
        default:
            if (text.empty()) break;
            canvas.setFont(*font, 0);
            canvas.textOutAll(widen(text), left, base);
    }
}

// ---- SVG ---------------------------------------------------------------------------------------

void TposMarker::writeSvg(TvxFile& f) const {
    TsvgWriterServices* w = vxSys().svgWriter();
    if (!w) return;
    const_cast<TposMarker*>(this)->recalc();
    TsvgShapes shapes(*w);
    if (font->background != 0) {
        const auto face = TfaceStyle::createFillColor(font->background);
        f.writeNewLineText(shapes.rectElement(boundsRect(), *face, 0));
    }
    const TcoRect sq = symbolSquare();
    const auto fill = TfaceStyle::createFillColor(font->color);
    auto textAt = [&](const std::u16string& t) {
        // The page's y points up; the text stands upright in a group turned back over.
        f.writeNewLineText("<g transform=\"translate(" + shapes.pointText({left, baseline()}, false) +
                           ")" + shapes.uprightScale() + "\">" + shapes.textElement(*font, t, 'L', 0, 0) + "</g>");
    };
    switch (baseKind()) {
        case 4: {
            const auto pen = TpenStyle::createColorWidth(font->color, TvxSysBase::stdLen);
            const double y = (sq.top + sq.bottom) / 2;
            f.writeNewLineText(shapes.lineElement({sq.left, y}, {sq.right, y}, *pen));
            break;
        }
        case 6: {
            const double r = (sq.right - sq.left) / 2;
            f.writeNewLineText(shapes.circleElement(*fill, sq.left + r, sq.bottom + r, r));
            break;
        }
        case 8:
            f.writeNewLineText(shapes.triangleElement({sq.left, sq.top}, {sq.right, (sq.top + sq.bottom) / 2},
                                                      {sq.left, sq.bottom}, *fill));
            break;
        case 10: {
            const double d = (sq.right - sq.left) / 10;
            f.writeNewLineText(
                shapes.rectElement({sq.left + d, sq.top - d, sq.right - d, sq.bottom + d, true}, *fill, 0));
            break;
        }
        case 32: textAt(std::u16string(1, guillemet)); break;
        default:
            if (!text.empty()) textAt(widen(text));
    }
}

// ---- HTML --------------------------------------------------------------------------------------

namespace {

// A picture marker's GIF in the folder "symbols" beside the page, named by the checksum of its
// bytes so that equal pictures share one file: its path from the page, empty when it cannot be
// written. transparent: the palette keeps an entry for no colour.
std::string saveMarkerPicture(const TsmallWinDib& dib, bool transparent, ThtmlWriterServices& w) {
    TexportFiles* files = w.exportFiles();
    if (!files) return {};
    TMemoryStream gif;
    if (!TvxGifWriter::write({{dib.pixels, dib.width, dib.height, 0}}, -1, transparent, gif)) return {};
    char hex[16];
    std::snprintf(hex, sizeof hex, "%04X", crc32(gif.memory(), static_cast<size_t>(gif.size())));
    const std::string name = std::string("symbols/s") + hex + ".gif";
    const std::string path = files->outputFolder() + name;
    try {
        if (!forceFolders(files->outputFolder() + "symbols")) return {};
        if (!fileExists(path)) {
            TFileStream out(path, fmCreate);
            out.writeBuffer(gif.memory(), gif.size());
        }
    } catch (const std::exception&) {
        return {};
    }
    return name;
}

}  // namespace

void TposMarker::writeHtml(TvxFile& f, bool spacing) const {
    ThtmlWriterServices* w = vxSys().htmlWriter();
    if (!w) return;
    auto* self = const_cast<TposMarker*>(this);
    self->recalc();
    if (isPictureKind(kind)) {
        std::string fileName;
        const int32_t pw = w->lengthToPx(width);
        const int32_t ph = width > 0 ? static_cast<int32_t>(std::lround(pw * height / width)) : 0;
        if (pw > 0 && ph > 0 && pw <= maxPictureSide && ph <= maxPictureSide) {
            TsmallWinDib dib;
            if (dib.mapWorldRect(boundsRect(), pw, ph) && dib.hasDib()) {
                TcurrentCanvasScope current(&dib);
                Tcolor32 behind = font->background;
                if (behind == 0) {
                    T2obj* o = ownerObject();
                    behind = o ? o->markerAutoColor() : 0;
                    if (behind == 0) behind = font->color == opaqueWhite ? opaqueBlack : opaqueWhite;
                }
                dib.clear(behind);
                self->drawPart(dib);
                dib.makeOpaque();
                fileName = saveMarkerPicture(dib, font->background == 0, *w);
            }
        }
        std::string css;
        switch (font->baselineShiftKind()) {
            case 1: css = "vertical-align: super;"; break;
            case 2: css = "vertical-align: " + std::to_string(TvxFont::subscriptShift) + "%;"; break;
            default: css = "vertical-align: -3%;";
        }
        if (font->background != 0) css += font->cssBackgroundAgainst(nullptr);
        if (font->hasUnderline())
            css += " border-bottom: 1px solid " +
                color32ToHtml(font->underlineKind == ukColored ? font->underlineColor : font->color) + ";";
        const std::string src = fileName.empty() ? std::string("error") : fileName;
        f.writeChars("<img src=\"" + src + "\" alt=\"\"" + ThtmlWriterServices::styleAttr(css) + ">");
        if (spacing) f.writeChars(" ");
        return;
    }
    std::u16string t = htmlText();
    if (spacing) t += u" ";
    const TvxFont* standard = vxSys().defaultFont();
    const bool plain = standard && font->name == standard->name && font->style == 0 &&
        font->background == standard->background && font->color == standard->color &&
        std::abs(font->size - standard->size) <= 1e-7;
    const auto n = static_cast<int32_t>(t.size());
    f.writeChars(plain ? w->htmlTextOf(t.data(), n) : w->spanChars(font.get(), t.data(), n));
}

}  // namespace trevix
