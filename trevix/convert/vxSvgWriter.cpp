#include "trevix/convert/vxSvgWriter.h"

#include <cmath>
#include <numbers>

#include "trevix/canvas/vxDib32data.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxGradient.h"
#include "trevix/convert/vxSvgFilters.h"
#include "trevix/core/vxLineArrow.h"
#include "trevix/core/vxSvgShapes.h"
#include "trevix/figures/vxStdSym.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxNumText.h"
#include "trevix/foundation/vxObjs.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxTextEscape.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/geometry/vxLcsOps.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxFocus.h"
#include "trevix/text/vxRichDoc.h"

namespace trevix {

namespace {

// Restores the writer's coordinate system and scale when a block of definitions ends, also when
// an error passes.
class TcsScope {
public:
    TcsScope(TvxSvgWriter& w, TObject* cs, double scale) : w_(w), cs_(w.cs()), scale_(w.scale()) {
        w.setCs(cs);
        w.setScale(scale);
    }
    ~TcsScope() {
        w_.setCs(cs_);
        w_.setScale(scale_);
    }
    TcsScope(const TcsScope&) = delete;
    TcsScope& operator=(const TcsScope&) = delete;

private:
    TvxSvgWriter& w_;
    TObject* cs_;
    double scale_;
};

std::string percent(double fraction) { return "\"" + TvxSvgWriter::formatNumber(100 * fraction) + "%\""; }

}  // namespace

TvxSvgWriter::TvxSvgWriter() = default;

TvxSvgWriter::~TvxSvgWriter() = default;

// ---- numbers and coordinates -----------------------------------------------------------------

std::string TvxSvgWriter::formatNumber(double x) {
    if (!std::isfinite(x)) return "0";
    TdecimalExpansion e;
    decimalExpansion(x, 15, 4, e);
    if (e.digitCount == 0) return "0";
    std::string s = e.negative ? "-" : "";
    const std::string digits(e.digits, static_cast<size_t>(e.digitCount));
    if (e.exponent <= 0) {
        s += "0." + std::string(static_cast<size_t>(-e.exponent), '0') + digits;
    } else if (e.digitCount <= e.exponent) {
        s += digits + std::string(static_cast<size_t>(e.exponent - e.digitCount), '0');
    } else {
        s += digits.substr(0, static_cast<size_t>(e.exponent)) + "." + digits.substr(static_cast<size_t>(e.exponent));
    }
    return s;
}

std::string TvxSvgWriter::opacityText(Tcolor32 color) const { return numberText((color >> 24) / 255.0); }

bool TvxSvgWriter::flipsY() const {
    if (flags & soFlipGroup) return false;
    return dynamic_cast<const Tfocus*>(cs_) || dynamic_cast<const TstdSym*>(cs_);
}

double TvxSvgWriter::mapY(double y) const {
    if (const auto* doc = dynamic_cast<const Tfocus*>(cs_)) {
        if (!(flags & soFlipGroup)) {
            y = -y;
        } else {
            const double h = std::min(doc->usedHeight(), doc->pageHeight);
            if (h <= 0) y += h;
        }
    } else if (dynamic_cast<const TstdSym*>(cs_) && !(flags & soFlipGroup)) {
        y = -y;
    }
    return y * fontScale;
}

double TvxSvgWriter::rotationDegrees(double radians) const {
    const double d = radians * 180 / std::numbers::pi;
    return flipsY() ? -d : d;
}

std::string TvxSvgWriter::pointText(double x, double y, bool trailingBlank) const {
    return numberText(mapX(x)) + "," + numberText(mapY(y)) + (trailingBlank ? " " : "");
}

std::string TvxSvgWriter::translateText(double x, double y) const {
    const double m = mapY(std::fabs(y));
    return " translate(" + numberText(mapX(x)) + "," + numberText(y < 0 ? -m : m) + ")";
}

std::string TvxSvgWriter::scaleText(double sx, double sy) const {
    if (sx == sy) return " scale(" + numberText(sx) + ")";
    return " scale(" + numberText(sx) + "," + numberText(sy) + ")";
}

std::string TvxSvgWriter::imageElement(const TcoRect& rect, const std::string& fileName, bool stretch) const {
    std::string e = "<image";
    if (rect.left != 0 || rect.top != 0) e += " x=" + quotedNumber(rect.left) + " y=" + quotedNumber(rect.top);
    e +=
        " width=" + quotedNumber(rect.right - rect.left) + " height=" + quotedNumber(std::fabs(rect.bottom - rect.top));
    if (stretch) e += " preserveAspectRatio=\"none\"";
    return e + " xlink:href=\"" + filesFolderName() + "/" + fileName + "\"></image>";
}

std::string TvxSvgWriter::rotateText(double radians) const {
    return " rotate(" + numberText(rotationDegrees(radians)) + ")";
}

std::string TvxSvgWriter::rotateAtText(double radians, const TcoP& centre) const {
    return " rotate(" + numberText(rotationDegrees(radians)) + "," + pointText(centre.x, centre.y, true) + ")";
}

std::string TvxSvgWriter::symmetricMatrixText(double a, double b, double d) const {
    if (dynamic_cast<const Tfocus*>(cs_) || dynamic_cast<const TstdSym*>(cs_)) b = -b;
    return " matrix(" + numberText(a) + "," + numberText(b) + "," + numberText(b) + "," + numberText(d) + ",0,0)";
}

std::string TvxSvgWriter::opsText(const TLcsOps& ops, const TcoP& centre) const {
    if (ops.count() == 1) {
        if (const auto* r = dynamic_cast<const T2atRotate*>(ops.op(0))) {
            return r->centreMode == 1 ? rotateAtText(r->angle, centre) : rotateText(r->angle);
        }
    }
    std::string text = translateText(centre.x, centre.y);
    for (int32_t i = 0; i < ops.count(); ++i) {
        const T2atOp* op = ops.op(i);
        switch (op->classId()) {
            case 2: {
                const auto* s = static_cast<const T2atScale*>(op);
                text += scaleText(s->sx, s->sy);
                break;
            }
            case 3: text += rotateText(static_cast<const T2atRotate*>(op)->angle); break;
            case 6: text += rotateText(static_cast<const T2atReflectAL*>(op)->effectiveAngle()) + " scale(1,-1)"; break;
            case 7: {
                const auto* s = static_cast<const T2atStretch*>(op);
                text += symmetricMatrixText(s->m11, s->m12, s->m22);
                break;
            }
            default: break;  // matrices, translations and skews have no text here
        }
    }
    return text + translateText(-centre.x, -centre.y);
}

void TvxSvgWriter::mapRectOut(const TcoRect& rect, TcoRect& out) const {
    out.left = mapX(rect.left);
    out.top = mapY(rect.top);
    out.right = mapX(rect.right);
    out.bottom = mapY(rect.bottom);
    out.valid = rect.valid;
}

// ---- the document ------------------------------------------------------------------------------

void TvxSvgWriter::csExtent(double& width, double& height) const {
    width = height = 0;
    if (const auto* doc = dynamic_cast<const Tfocus*>(cs_)) {
        const TcoRect r = doc->usedRect();
        width = std::fabs(r.right - r.left);
        height = std::fabs(r.top - r.bottom);
    } else if (const auto* sym = dynamic_cast<const TstdSym*>(cs_)) {
        width = sym->width();
        height = sym->height();
    } else if (const auto* rich = dynamic_cast<const TrichDoc*>(cs_)) {
        width = rich->width;
        height = rich->height;
    } else if (const auto* box = dynamic_cast<const TcsRect*>(cs_)) {
        width = box->width();
        height = box->height();
    }
}

double TvxSvgWriter::documentWidth(bool withMargins) const {
    double w, h;
    csExtent(w, h);
    return w * fontScale * zoom + (withMargins ? marginLeft + marginRight : 0);
}

double TvxSvgWriter::documentHeight(bool withMargins) const {
    double w, h;
    csExtent(w, h);
    return h * fontScale * zoom + (withMargins ? marginTop + marginBottom : 0);
}

std::string TvxSvgWriter::viewBoxAttr(bool withMargins) const {
    double w, h;
    csExtent(w, h);
    double x = 0, y = 0;
    w *= fontScale;
    h *= fontScale;
    if (withMargins) {
        x = -marginLeftUser();
        y = -marginTopUser();
        w += marginLeftUser() + marginRightUser();
        h += marginTopUser() + marginBottomUser();
    }
    return " viewBox=\"" + numberText(x) + " " + numberText(y) + " " + numberText(w) + " " + numberText(h) + "\"";
}

void TvxSvgWriter::clearRegistries() {
    textures.clear();
    gradients.clear();
    pens.clear();
    faces.clear();
    filters.clear();
    startMarkers.clear();
    endMarkers.clear();
    fontClasses.clear();
    clearImageKeys();
    maskCount = 0;
    currentMask = -1;
    clipCounter = 0;
}

void TvxSvgWriter::exportFile(const std::string& fileName) {
    std::unique_ptr<TFileStream> stream = createOutputFile(fileName);
    if (!stream) return;
    clearRegistries();
    clearExportMarks();
    const double savedScale = fontScale;
    const bool savedExporting = exporting_;
    struct Trestore {
        TvxSvgWriter& w;
        double scale;
        bool exporting;
        ~Trestore() {
            w.fontScale = scale;
            w.exporting_ = exporting;
            w.inDefs = false;
        }
    } restore{*this, savedScale, savedExporting};

    fontScale = 1 / TvxSysBase::unitsPerMm;
    inDefs = false;
    exporting_ = true;
    {
        TvxFile out(stream.release());
        out.lineEndMode = 0;
        out.writeChars("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        out.writeNewLineText("<svg version=\"1.2\" width=\"" + numberText(documentWidth(true)) + "mm\" height=\"" +
                             numberText(documentHeight(true)) + "mm\"" + viewBoxAttr(true) + " xml:space=\"preserve\"");
        out.writeNewLineText("xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">");
        // The title a viewer shows: the doc's label, else the file's name.
        const auto* doc = dynamic_cast<const Tfocus*>(cs_);
        const std::u16string label = doc ? doc->docLabel() : std::u16string();
        const TUnicodeCharArray title = !label.empty() ? TUnicodeCharArray(label.begin(), label.end())
                                                       : utf8ToUnicodeChars(extractBaseName(fileName));
        out.writeNewLineText("<title>" + htmlOfUnicodeChars(title) + "</title>");

        // The body first: the definitions are what it registers.
        const std::unique_ptr<TvxFile> body = TvxFile::createMemory();
        body->lineEndMode = 0;
        writeBody(*body, true);
        body->writeNewLineText("</svg>");

        inDefs = true;
        out.writeNewLineText("<defs>");
        if (!(flags & soInlineStyles)) {
            out.writeNewLineText("<style type=\"text/css\"><![CDATA[");
            writeFontClasses(out);
            for (size_t i = 0; i < pens.size(); ++i)
                out.writeNewLineText(".st" + std::to_string(i) + "{" + pens[i] + "}");
            for (size_t i = 0; i < faces.size(); ++i)
                out.writeNewLineText(".fa" + std::to_string(i) + "{" + faces[i] + "}");
            out.writeNewLineText("]]></style> ");
        }
        writePatterns(out);
        writeGradients(out);
        writeFilters(out);
        writeMarkers(out);
        out.writeNewLineText("</defs>");
        inDefs = false;
        const TMemoryStream* m = body->memoryStream();
        out.writeChars(std::string(reinterpret_cast<const char*>(m->memory()), static_cast<size_t>(m->byteCount())));
    }
    if (imageKeys.count() == 0) removeFilesFolder();
}

void TvxSvgWriter::writeBody(TvxFile& f, bool withMargins) {
    double csW, csH;
    csExtent(csW, csH);
    if (flags & soFlipGroup)
        f.writeNewLineText("<g transform=\"translate(0," + numberText(csH * fontScale) + ") scale(1,-1)\">");
    if (noBodyColor == 0 && bodyColor != 0) {
        if (const auto* doc = dynamic_cast<const Tfocus*>(cs_)) {
            TcoRect r = doc->usedRect();
            if (withMargins) {
                const double k = 1 / zoom / fontScale;
                r.left -= marginLeft * k;
                r.top += marginTop * k;
                r.right += marginRight * k;
                r.bottom -= marginBottom * k;
            }
            const auto fill = TfillStyle::createColor(bodyColor);
            const auto face = TfaceStyle::createFill(fill.get());
            TsvgShapes shapes(*this);
            f.writeNewLineText(shapes.rectElement(r, *face, 0));
        }
    }
    clearExportMarks();
    if (objects) {
        for (int32_t i = 0; i < objects->count(); ++i) {
            TObject* entry = objects->getItem(i);
            if (auto* rich = dynamic_cast<TrichDoc*>(entry)) {
                rich->svgExport(f, *this);
            } else if (auto* o = dynamic_cast<T2obj*>(entry)) {
                if (o->standsFree()) o->svgOut(f);
            }
        }
    }
    if (flags & soFlipGroup) f.writeNewLineText("</g>");
}

void TvxSvgWriter::exportDocFile(const std::string& fileName, Tobjs* list, TObject* cs) {
    objects = list;
    cs_ = cs;
    flags |= soDocExport;
    transformStack.clear();
    const auto done = [&] {
        objects = nullptr;
        flags &= ~soDocExport;
    };
    try {
        exportFile(fileName);
    } catch (...) {
        done();
        throw;
    }
    done();
}

// ---- style classes -------------------------------------------------------------------------------

std::string TvxSvgWriter::faceClass(const TfaceStyle& face, const std::string& css) {
    if (!exporting_ || (flags & soInlineStyles)) return {};
    // A face without a fill is a pen's stroke.
    const bool pen = face.fill->kind == fkNone;
    std::vector<std::string>& list = pen ? pens : faces;
    size_t i = 0;
    while (i < list.size() && list[i] != css) ++i;
    if (i == list.size()) list.push_back(css);
    return (pen ? "st" : "fa") + std::to_string(i);
}

std::string TvxSvgWriter::fontClass(const TvxFont& font) {
    if (!exporting_ || (flags & soInlineStyles)) return {};
    return registerFontClass(font);
}

void TvxSvgWriter::writeFontClasses(TvxFile& f) {
    TcsScope scope(*this, nullptr, 1.0);
    const TvxFont* standard = vxSys().defaultFont();
    std::string text = " text {";
    if (standard) {
        text += " font-family: \"" + standard->name + "\"; font-size: " +
            numberText(fontSizeFactor * standard->size / TvxSysBase::unitsPerMm) + "px;";
        text += " font-weight: normal; font-style:  normal; fill: " + color32ToHtml(standard->color) + ";";
    }
    f.writeNewLineText(text + "}");
    // The registered fonts are scaled already; their sizes take the font-size multiplier here.
    setScale(fontSizeFactor);
    TsvgShapes shapes(*this);
    for (size_t i = 0; i < fontClasses.size(); ++i) {
        const TvxFont& font = *fontClasses[i];
        std::string css = shapes.fontCss(font);
        const std::string family = font.cssFontFamily();
        if (standard && font.name == standard->name && css.compare(0, family.size(), family) == 0)
            css.erase(0, family.size());
        f.writeNewLineText("." + fontClassName(static_cast<int32_t>(i)) + "{" + css + "}");
    }
}

// ---- paint servers -------------------------------------------------------------------------------

std::string TvxSvgWriter::paintServerId(const TfillStyle& fill, bool forPen) {
    if (!exporting_) return {};
    if (fill.kind == fkTexture && fill.texture) return textureId(fill, forPen ? 1 : 0);
    if (fill.isGradient() && fill.gradient) return gradientId(fill, forPen ? 1 : 0);
    return {};
}

std::string TvxSvgWriter::textureId(const TfillStyle& fill, uint8_t penFlag) {
    (void)penFlag;
    textures.push_back(fill.clone());
    return "tex" + std::to_string(textures.size() - 1);
}

std::string TvxSvgWriter::gradientId(const TfillStyle& fill, uint8_t penFlag) {
    (void)penFlag;
    std::unique_ptr<TfillStyle> copy = fill.clone();
    if (copy->gradient->units != 1) {
        for (size_t i = 0; i < gradients.size(); ++i) {
            const TbaseGradient* g = gradients[i]->gradient.get();
            if (typeid(*g) == typeid(*copy->gradient) && g->equals(copy->gradient.get()))
                return "grnt" + std::to_string(i);
        }
    }
    gradients.push_back(std::move(copy));
    return "grnt" + std::to_string(gradients.size() - 1);
}

void TvxSvgWriter::writePatterns(TvxFile& f) {
    TcsScope scope(*this, nullptr, 1.0);
    TsvgShapes shapes(*this);
    for (size_t i = 0; i < textures.size(); ++i) {
        TfsTexture& texture = *textures[i]->texture;
        std::string fileName;
        texture.load();
        if (texture.bitmap) {
            Tdib32Data& dib = *texture.bitmap;
            const int32_t w = dib.width(), h = dib.height();
            // A picture with transparent pixels keeps them in its PNG.
            if (Tcolor32* pixels = dib.pixelPtr()) exportPixels(pixels, w, h, dib.hasAlpha ? 6 : 4, fileName);
        }
        if (fileName.empty()) fileName = texture.name;
        const TcoRect& r = texture.refRect;
        std::string text = "<pattern id=\"tex" + std::to_string(i) + "\"";
        if (texture.anchoring == 0) {
            // Stretched over the element's box: the rectangle the fill holds is that box in doc
            // units, which the element stands for here, so pattern and picture take the whole unit box.
            const TcoRect unit{0, 0, 1, 1, true};
            text += " x=\"0\" y=\"0\" width=\"1\" height=\"1\" patternContentUnits=\"objectBoundingBox\">" +
                imageElement(unit, fileName, true);
        } else if (texture.anchoring == 1) {
            text += shapes.rectAttributes(r) + " patternUnits=\"userSpaceOnUse\" patternContentUnits=\"userSpaceOnUse\">" +
                imageElement(TcoRect{0, 0, r.right - r.left, std::fabs(r.top - r.bottom), true}, fileName, true);
        } else {
            text += ">";
        }
        f.writeNewLineText(text + "</pattern>");
    }
}

void TvxSvgWriter::writeGradients(TvxFile& f) {
    TcsScope scope(*this, nullptr, 1.0);
    for (size_t i = 0; i < gradients.size(); ++i) {
        TbaseGradient& g = *gradients[i]->gradient;
        const std::string id = "grnt" + std::to_string(i);
        std::string text;
        const char* closing;
        if (const auto* lin = dynamic_cast<const TLinearGradient*>(&g)) {
            closing = "</linearGradient>";
            text = "<linearGradient id=\"" + id + "\"";
            if (g.units == 1) {
                const TcoRect& b = g.refRect;
                const double w = b.right - b.left, h = std::fabs(b.top - b.bottom);
                const double sx = std::max(w, 0.001) / std::max(h, 0.001);
                text += " x1=" + quotedNumber(mapX(w * lin->x1 / sx + b.left)) +
                    " y1=" + quotedNumber(mapY(h * lin->y1 + b.top)) +
                    " x2=" + quotedNumber(mapX(w * lin->x2 / sx + b.left)) +
                    " y2=" + quotedNumber(mapY(h * lin->y2 + b.top)) + " gradientUnits=\"userSpaceOnUse\"";
            } else {
                text += " x1=" + percent(lin->x1) + " y1=" + percent(lin->y1) + " x2=" + percent(lin->x2) +
                    " y2=" + percent(lin->y2);
            }
        } else if (const auto* rad = dynamic_cast<const TradialGradient*>(&g)) {
            closing = "</radialGradient>";
            text = "<radialGradient id=\"" + id + "\"";
            if (rad->cx != 0.5) text += " cx=" + percent(rad->cx);
            if (rad->cy != 0.5) text += " cy=" + percent(rad->cy);
            if (rad->fx != rad->cx) text += " fx=" + percent(rad->fx);
            if (rad->fy != rad->cy) text += " fy=" + percent(rad->fy);
            if (rad->r != 0.5) text += " r=" + percent(rad->r);
        } else {
            continue;
        }
        text += g.transformSvg() + g.spreadSvg(false) + ">" + g.stopsSvg();
        f.writeNewLineText(text);
        f.writeNewLineText(closing);
    }
}

std::string TvxSvgWriter::clipRectDefinition(const TcoRect& rect, int32_t& n) {
    n = clipCounter++;
    TsvgShapes shapes(*this);
    return "<clipPath id=\"clipPath" + std::to_string(n) + "\"><rect" + shapes.rectAttributes(rect) + "/></clipPath>";
}

std::string TvxSvgWriter::clipReference(int32_t n) { return " clip-path=\"url(#clipPath" + std::to_string(n) + ")\""; }

// ---- markers ---------------------------------------------------------------------------------------

int32_t TvxSvgWriter::markerIndex(const TLineArrow& arrow, int32_t end) {
    if (!exporting_) return -1;
    return markerOfLook(end != 0 ? endMarkers : startMarkers, arrow);
}

void TvxSvgWriter::writeMarkers(TvxFile& f) {
    TcsScope scope(*this, nullptr, 1 / TvxSysBase::unitsPerMm);
    for (size_t i = 0; i < startMarkers.size(); ++i) startMarkers[i]->writeSvgMarker(f, 0, static_cast<int32_t>(i));
    for (size_t i = 0; i < endMarkers.size(); ++i) endMarkers[i]->writeSvgMarker(f, 1, static_cast<int32_t>(i));
}

// ---- filters ---------------------------------------------------------------------------------------

std::string TvxSvgWriter::registerFilter(const TsvgFilter& filter) {
    std::unique_ptr<TsvgFilter> copy = filter.clone();
    copy->scaleToOutput(fontScale, inDefs);
    for (size_t i = 0; i < filters.size(); ++i)
        if (filters[i]->equals(*copy)) return "filter" + std::to_string(i);
    filters.push_back(std::move(copy));
    return "filter" + std::to_string(filters.size() - 1);
}

bool TvxSvgWriter::faceIsLit(const TfaceLighting* lighting) const {
    return lighting && lighting->hasSources() && edgeLevel != 0;
}

std::string TvxSvgWriter::lightingFilterId(const TfaceLighting& lighting, const TcoRect& rect) {
    TsvgLighting filter;
    filter.setup(lighting, rect, edgeLevel);
    // A flat face has no light direction: it stays unlit.
    if (!filter.canLight()) return {};
    return registerFilter(filter);
}

std::string TvxSvgWriter::dropShadowFilterId(double dx, double dy, double blur, Tcolor32 color) {
    if (!exporting_) return {};
    return registerFilter(
        TsvgDropShadow(static_cast<float>(dx), static_cast<float>(dy), static_cast<float>(blur), color));
}

std::string TvxSvgWriter::glowFilterId(double radius, Tcolor32 color) {
    if (!exporting_) return {};
    return registerFilter(TsvgGlow(static_cast<float>(radius), color));
}

std::string TvxSvgWriter::filterAttr(const std::string& id) { return " filter=\"url(#" + id + ")\""; }

bool TvxSvgWriter::writeLightingGroup(TvxFile& f, const TfaceLighting& lighting, const TcoRect& area, bool withEdge) {
    if (!exporting_) return TsvgWriterServices::writeLightingGroup(f, lighting, area, withEdge);
    if (!faceIsLit(&lighting) || !area.valid) return false;
    const std::string id = lightingFilterId(lighting, area);
    if (id.empty()) return false;
    TsvgShapes shapes(*this);
    f.writeNewLineText("<g" + filterAttr(id) + "><rect visibility=\"hidden\"" + shapes.rectAttributes(area) + "/>");
    return true;
}

void TvxSvgWriter::writeFilters(TvxFile& f) {
    TcsScope scope(*this, nullptr, 1.0);
    for (size_t i = 0; i < filters.size(); ++i) f.writeNewLineText(filters[i]->writeSvg("filter" + std::to_string(i)));
}

}  // namespace trevix
