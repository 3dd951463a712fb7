// What an item writes when its doc is exported: its HTML block or tree row with the face's CSS,
// its SVG elements, and its paragraph in the intermediate doc.
#include <cmath>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxWriterServices.h"
#include "trevix/core/vxCDoc.h"
#include "trevix/core/vxSvgShapes.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/model/vxFrameBasic.h"
#include "trevix/model/vxHolders.h"
#include "trevix/model/vxObjExport.h"
#include "trevix/model/vxObjNote.h"
#include "trevix/shapes/vxItem.h"

namespace trevix {

namespace {

constexpr double mm = TvxSysBase::unitsPerMm;

bool sameBox(const T2dim& a, const T2dim& b) {
    return std::fabs(a.left - b.left) < 1e-7 && std::fabs(a.top - b.top) < 1e-7 &&
        std::fabs(a.width - b.width) < 1e-7 && std::fabs(a.height - b.height) < 1e-7;
}

}  // namespace

// ---- HTML --------------------------------------------------------------------------------------

std::string Tbitem::htmlStyleText() {
    if (isPlainPlaceholder() || !faceDrawn(effectiveLayout()) || face->fill->isInvisible()) return {};
    if (isPlaceholder()) return " height: 3px;" + backgroundCssAgainstBehind(placeholderStyle->face->fill.get());
    return backgroundCssAgainstBehind(face->fill.get());
}

void Tbitem::htmlBody(TvxFile& f) {
    const uint8_t e = effectiveLayout();
    if (textShown()) {
        if (imageShown()) {
            image->writeHtml(f, e == 3 ? "left" : "");
            if (e != 3) f.writeChars("<br>");
        }
        htmlParts(f);
    } else if (imageShown()) {
        htmlLinkBegin(f, {});
        image->writeHtml(f, "");
        if (TboxPart* s = symbolPart()) s->writeHtml(f, tickPart() != nullptr);
        if (TboxPart* t = tickPart()) t->writeHtml(f, false);
        htmlLinkEnd(f);
    }
}

void Tbitem::htmlExport(TvxFile& f, bool inCell) {
    if (isExported()) return;
    ThtmlWriterServices* w = vxSys().htmlWriter();
    if (!w) return;
    if (isExpanded() || (hasSubs() && (w->optionFlags() & 0x10000))) {
        htmlTreeTable(f, false);
        return;
    }
    // A cell paints its own fill: the item needs its own block only for a face of another fill.
    bool wrapper = !inCell || faceDrawn(effectiveLayout());
    if (imageShown() && sameBox(*image, *this)) wrapper = false;
    if (wrapper) {
        const std::string style = htmlStyleText();
        f.writeChars("<div" +
                     (style.empty() ? std::string()
                                    : ThtmlWriterServices::styleAttr("display: inline; padding: 0 6px;" + style)) +
                     ">");
    }
    htmlBody(f);
    if (wrapper) f.writeChars("</div>");
    setExported();
}

void Tbitem::htmlOwnRow(TvxFile& f, const ThtmlRowFrame& frame) {
    ThtmlWriterServices* w = vxSys().htmlWriter();
    if (!w) return;
    const std::string style = htmlStyleText();
    const bool spaced = frame.gap / mm > 1.6;
    if (frame.kind == 1) {
        f.writeChars("<tr" + ThtmlWriterServices::styleAttr(style) + ">");
        const std::string padding =
            spaced ? ThtmlWriterServices::styleAttr("padding-top: " + w->cssEm(frame.gap - 1.2 * mm)) : std::string();
        if (frame.columns == 2) {
            f.writeChars("<td class=civMinPosmaOf2" + padding + ">");
            if (TboxPart* m = markerPart()) m->writeHtml(f, false);
            f.writeChars("</td><td class=civMainOf2" + padding + ">");
        } else {
            const char* cls = layout == 1 ? "civ_am" : layout == 4 ? "civ_ar" : "civ";
            f.writeChars(std::string("<td class=") + cls + padding + ">");
        }
        htmlBody(f);
        f.writeChars("</td></tr>");
        return;
    }
    if (isPlaceholder()) return;
    std::string cls;
    if (markerPart())
        cls = " class=hi1";
    else if (markerFlag)
        cls = " class=pi1";
    std::string css;
    if (spaced) css = "margin-top: " + w->cssEm(frame.gap - 1.2 * mm) + ";";
    css += style;
    f.writeChars("<p" + cls + ThtmlWriterServices::styleAttr(css) + ">");
    htmlBody(f);
    f.writeChars("</p>");
}

// ---- SVG ---------------------------------------------------------------------------------------

void Tbitem::svgFaceRect(TvxFile& f, int32_t pass) {
    TsvgWriterServices* w = vxSys().svgWriter();
    const uint8_t e = effectiveLayout();
    if (!w || !faceDrawn(e)) return;
    const int32_t itsPass = isExpanded() && !faceDrawnWithEdge(e) ? 1 : 0;
    if (pass != itsPass) return;
    // A face without an edge of the fill it lies on does not show.
    if (!faceDrawnWithEdge(e)) {
        TfillStyle behind;
        if (fillBehind(behind) && face->fill->equals(&behind)) return;
    }
    TsvgShapes shapes(*w);
    f.writeNewLineText(shapes.rectElement(faceRect(), *face, 1.2 * mm));
}

void Tbitem::svgPlaceholderRect(TvxFile& f, int32_t pass) {
    TsvgWriterServices* w = vxSys().svgWriter();
    if (!w || pass != (isExpanded() ? 1 : 0)) return;
    if (isThinPlaceholder() || placeholderStyle->flags != 1) return;
    TsvgShapes shapes(*w);
    f.writeNewLineText(shapes.rectElement(ownInnerRect(), *placeholderStyle->face, 0));
}

void Tbitem::svgBackground(TvxFile& f) {
    if (isPlaceholder())
        svgPlaceholderRect(f, 1);
    else
        svgFaceRect(f, 1);
    TosTree::svgBackground(f);
}

void Tbitem::svgParts(TvxFile& f) {
    if (TsvgWriterServices* w = vxSys().svgWriter(); w && textShown() && textFace && textFace->isVisible()) {
        TsvgShapes shapes(*w);
        const TcoRect r{quantity->left, quantity->top, quantity->right(), quantity->bottom(), true};
        f.writeNewLineText(shapes.rectElement(r, *textFace, 0));
    }
    T2obj::svgParts(f);
}

void Tbitem::svgExport(TvxFile& f) {
    svgEffectBegin(f);
    if (drawsFrame()) frameShape->writeSvg(f, boundsRect());
    svgTreeLook(f);
    if (isPlaceholder()) {
        svgPlaceholderRect(f, 0);
    } else {
        svgFaceRect(f, 0);
        if (textShown()) {
            svgPartsGroup(f);
            if (imageShown()) image->writeSvg(f);
        } else if (imageShown()) {
            const auto* l = dynamic_cast<const TlinkPart*>(linkPart.get());
            const bool linked = l && l->isKept();
            if (linked) f.writeNewLineText("<a xlink:href=\"" + attributeUrl(l->exportHref()) + "\">");
            image->writeSvg(f);
            if (linked) f.writeNewLineText("</a>");
            if (TboxPart* m = markerPart()) m->writeSvg(f);
            if (TboxPart* s = symbolPart()) s->writeSvg(f);
            if (TboxPart* t = tickPart()) t->writeSvg(f);
        }
    }
    svgDecoration(f);
    svgSubs(f);
    svgEffectEnd(f);
}

// ---- the intermediate doc ----------------------------------------------------------------------

void Tbitem::writeSelfCDoc(TcDoc& cdoc, int32_t level) {
    (void)level;
    if (isPlaceholder()) return;
    TcDocParaStyle style = TcDocParaStyle::create();
    style.background = face->fill->color;
    int32_t listLevel = -1;
    if (TboxPart* m = markerPart()) {
        style.listStyle = m->markerListStyle();
        listLevel = m->markerListLevel();
        if ((inTree() && listLevel != 1) || inClipboardRoot()) listLevel = -1;
    }
    if (inCell())
        if (TcellBase* c = cell(); c && c->hasAlignment()) {
            const int32_t code = cellAlignCode(c->alignCode());
            if (code == 2) style.alignment = 0;
            if (code == 3) style.alignment = 2;
            if (code == 4) style.alignment = 1;
        }
    cdocBeginParagraph(cdoc, style, listLevel);
    std::u16string linkText;
    if (const auto* l = dynamic_cast<const TlinkPart*>(linkPart.get()); l && l->isKept()) linkText = l->linkText();
    if (imageShown()) {
        std::u16string alt;
        if (!textShown() && !linkText.empty()) alt.swap(linkText);
        image->writeCDoc(cdoc, alt);
    }
    if (textShown()) {
        quantity->writeCDoc(cdoc);
        cdoc.addText(linkText);
    }
    if (TboxPart* s = symbolPart()) s->writeCDoc(cdoc);
    cdocEndParagraph(cdoc);
}

void Tbitem::outlineToCDoc(TcDoc& cdoc, int32_t level) {
    if (walking) return;
    writeSelfCDoc(cdoc, level);
    if (TobjNote* n = objNote(); n && !n->isEmpty()) n->writeCDoc(cdoc);
    if (!isExpanded()) return;
    // A sub-item that leads back here (a damaged doc) ends the walk.
    struct Twalk {
        Tbitem& item;
        TcDoc& doc;
        Twalk(Tbitem& i, TcDoc& d) : item(i), doc(d) {
            item.walking = true;
            ++doc.depth;
        }
        ~Twalk() {
            item.walking = false;
            --doc.depth;
        }
    } walk(*this, cdoc);
    for (int32_t i = 0; i < subCount(); ++i)
        if (T2obj* s = sub(i)) s->outlineToCDoc(cdoc, level + 1);
}

}  // namespace trevix
