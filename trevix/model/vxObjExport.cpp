#include "trevix/model/vxObjExport.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxWriterServices.h"
#include "trevix/core/vxCDoc.h"
#include "trevix/core/vxSvgShapes.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxStrUtil.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/geometry/vxLcsOps.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxMarkerPart.h"
#include "trevix/model/vxObjNote.h"
#include "trevix/model/vxObjParts.h"

namespace trevix {

namespace {

ThtmlWriterServices* html() { return vxSys().htmlWriter(); }
TsvgWriterServices* svg() { return vxSys().svgWriter(); }

bool startsWith(const std::u16string& s, const std::u16string& prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::string attributeUrl(const std::string& url) {
    std::string out;
    for (char c : url) {
        switch (c) {
            case '"': out += "%22"; break;
            case '<': out += "%3C"; break;
            case '>': out += "%3E"; break;
            case '&': out += "&amp;"; break;
            default: out += c;
        }
    }
    return out;
}

// ---- the parts' plain export -------------------------------------------------------------------

std::string TlinkPart::exportHref() const {
    const std::string doc = targetDocId();
    return doc.empty() ? wideToUtf8(linkText()) : doc + ".html";
}

std::unique_ptr<TvxFont> TtextPart::exportFont() const {
    auto font = std::make_unique<TvxFont>();
    if (const TvxFont* standard = vxSys().defaultFont()) standard->assignTo(*font);
    font->setSize(fontSize());
    return font;
}

void TtextPart::writeHtml(TvxFile& f) const {
    ThtmlWriterServices* w = html();
    if (!w) return;
    const std::u16string text = plainText();
    const std::unique_ptr<TvxFont> font = exportFont();
    f.writeChars(w->spanChars(font.get(), text.data(), static_cast<int32_t>(text.size())));
}

void TtextPart::writeSvg(TvxFile& f) const {
    TsvgWriterServices* w = svg();
    if (!w || textEmpty()) return;
    TsvgShapes shapes(*w);
    const std::unique_ptr<TvxFont> font = exportFont();
    // The page's y points up; the text stands upright in a group turned back over.
    const TcoP base{left, top - firstAscent()};
    f.writeNewLineText("<g transform=\"translate(" + shapes.pointText(base, false) + ")" + shapes.uprightScale() + "\">" +
                       shapes.textElement(*font, plainText(), 'L', 0, 0) + "</g>");
}

void TtextPart::writeCDoc(TcDoc& doc) const { doc.addText(plainText()); }

// ---- notes -------------------------------------------------------------------------------------

void T2obj::writeNoteToCDoc(TcDoc& cdoc, int32_t level) {
    (void)level;
    if (noteIsEmpty()) return;
    cdoc.setColor(0xFFFFFFFF);
    if (TtextPart* q = shownQuantity(); q && q->shown) q->writeCDoc(cdoc);
    if (TboxPart* s = symbolPart()) s->writeCDoc(cdoc);
    cdoc.closeParagraph();
    if (TobjNote* n = objNote()) n->writeCDoc(cdoc);
}

// ---- the export operations of the base ---------------------------------------------------------

void T2obj::writeCDoc(TcDoc&, int32_t) {}
void T2obj::notesToCDoc(TcDoc&, int32_t) {}
void T2obj::toCDoc(TcDoc&, int32_t) {}
void T2obj::outlineToCDoc(TcDoc&, int32_t) {}
void T2obj::htmlExport(TvxFile&, bool) {}

std::string T2obj::htmlAreaPicture(const TcoRect& area) {
    ThtmlWriterServices* w = html();
    TexportFiles* files = w ? w->exportFiles() : nullptr;
    Tfocus* doc = u_nextCFoc();
    if (!w || !files || !doc) return {};
    const double width = area.right - area.left;
    const int32_t px = std::max(1, w->lengthToPx(width));
    const int32_t format = w->pictureFormat();
    const std::string ext = format == ThtmlWriterServices::formatJpeg  ? "jpg"
                            : format == ThtmlWriterServices::formatGif ? "gif"
                                                                       : "png";
    if (!files->createFilesFolder()) return {};
    std::string name;
    files->uniqueFileName(newUniqueId(), ext, name);
    bool saved = false;
    try {
        TFileStream out(files->filesFolderPath() + name, fmCreate);
        saved = doc->savePictureTo(area, out, px, format);
    } catch (const std::exception&) {
        saved = false;
    }
    if (!saved) return {};
    // Shown as wide as the area, as an image of the doc is: the writer's image scale gives the
    // picture more pixels, not more room.
    return ThtmlWriterServices::imgTag("", "", width, w->filesFolderName() + "\\" + name);
}
void T2obj::notesToHtml(TvxFile&, int32_t&) {}
void T2obj::svgExport(TvxFile&) {}
void T2obj::checkLinks(TObject&, int32_t) {}
void T2obj::svgPreHook(TvxFile&) {}
double T2obj::partsAngle() { return 0; }

TboxPart* T2obj::markerPart() const { return dynamic_cast<TboxPart*>(marker.get()); }
TboxPart* T2obj::symbolPart() const { return dynamic_cast<TboxPart*>(symbol.get()); }
TboxPart* T2obj::tickPart() const { return dynamic_cast<TboxPart*>(tick.get()); }

bool T2obj::markerIsPicture() const {
    const TboxPart* m = markerPart();
    return m && TmarkerPart::isPictureKind(m->markerKind());
}

bool T2obj::markerTextOnly() const { return markerPart() && !markerIsPicture(); }

std::string T2obj::anchorId() { return std::to_string(u_Lid()); }

bool T2obj::linkHasOtherTarget() const {
    const auto* l = dynamic_cast<const TlinkPart*>(linkPart.get());
    if (!l || !l->isKept()) return false;
    const bool targetSet = l->kindGroup() == 1 ? !l->targetDocId().empty() : l->targetResolved();
    return targetSet && !linkToOwnDoc();
}

bool T2obj::noteAsFootnote() const {
    ThtmlWriterServices* w = html();
    return w && !noteIsEmpty() && (w->optionFlags() & 0x2) != 0;
}

bool T2obj::linkShownInHtml() { return (linkRefusal() == 0 && noteAsFootnote()) || linkHasOtherTarget(); }

bool T2obj::seeMoreShown() {
    ThtmlWriterServices* w = html();
    if (!w || !linkShownInHtml()) return false;
    const uint32_t options = w->optionFlags();
    if (options & 0x2000) return false;
    // Option 0x800 drops the marker of a text that asks for it, and no kind of text does.
    return !((options & 0x1000) && markerPart());
}

void T2obj::seeMoreMarker(TvxFile& f, bool spacing) {
    ThtmlWriterServices* w = html();
    if (!w) return;
    std::u16string text = w->seeMoreText;
    auto font = std::make_unique<TvxFont>();
    if (const TvxFont* standard = vxSys().defaultFont()) standard->assignTo(*font);
    if (text == u"[...]" || text == u"(...)") {
        text = u"...";
        font->setName("Arial");
    }
    // The size and colour of the text's font, without its other styles.
    if (quantity) {
        const std::unique_ptr<TvxFont> q = quantity->exportFont();
        font->setSize(q->size);
        font->color = q->color;
    }
    if (spacing) f.writeChars("&#xA0;");
    f.writeChars(w->spanChars(font.get(), text.data(), static_cast<int32_t>(text.size())));
}

void T2obj::footnoteAnchorBegin(TvxFile& f, const std::string& cssClass) {
    std::string tag = "<a";
    if (!cssClass.empty()) tag += " class=" + cssClass;
    tag += " href=\"#" + anchorId() + "\">";
    f.writeChars(tag);
    if (ThtmlWriterServices* w = html()) w->setOpenLink(true, cssClass);
}

void T2obj::footnoteAnchorEnd(TvxFile& f) {
    f.writeChars("</a>");
    if (ThtmlWriterServices* w = html()) w->setOpenLink(false, {});
}

void T2obj::htmlLinkBegin(TvxFile& f, const std::string& cssClass) {
    if (!linkShownInHtml()) return;
    if (noteAsFootnote()) {
        footnoteAnchorBegin(f, cssClass);
    } else if (linkHasOtherTarget()) {
        const auto* l = dynamic_cast<const TlinkPart*>(linkPart.get());
        std::string tag = "<a";
        if (!cssClass.empty()) tag += " class=" + cssClass;
        f.writeChars(tag + " href=\"" + attributeUrl(l->exportHref()) + "\">");
        if (ThtmlWriterServices* w = html()) w->setOpenLink(true, cssClass);
    }
}

void T2obj::htmlLinkEnd(TvxFile& f) {
    if (!linkShownInHtml()) return;
    if (noteAsFootnote()) {
        footnoteAnchorEnd(f);
    } else if (linkHasOtherTarget()) {
        f.writeChars("</a>");
        if (ThtmlWriterServices* w = html()) w->setOpenLink(false, {});
    }
}

void T2obj::htmlParts(TvxFile& f) {
    ThtmlWriterServices* w = html();
    if (!w) return;
    if (markerIsPicture()) markerPart()->writeHtml(f, false);
    TtextPart* q = shownQuantity();
    std::string cssClass;
    if ((linkShownInHtml() || noteAsFootnote()) && q) cssClass = w->registerFont(*q->exportFont());
    htmlLinkBegin(f, cssClass);
    if (q && q->shown) q->writeHtml(f);
    const bool more = seeMoreShown();
    bool spacing = symbolPart() || tickPart() || more;
    if (TboxPart* s = symbolPart()) {
        s->writeHtml(f, spacing);
        spacing = false;
    }
    if (TboxPart* t = tickPart()) {
        t->writeHtml(f, spacing);
        spacing = false;
    }
    if (more) seeMoreMarker(f, spacing);
    htmlLinkEnd(f);
    if (noteAsFootnote() && !linkShownInHtml()) {
        footnoteAnchorBegin(f, cssClass);
        seeMoreMarker(f, true);
        footnoteAnchorEnd(f);
    }
}

void T2obj::noteFootnoteHtml(TvxFile& f, int32_t& counter) {
    ThtmlWriterServices* w = html();
    if (!w || !noteAsFootnote()) return;
    if (counter == 0) {
        f.writeChars("<div style=\"padding: 0.25em 0.25em 0.25em " + w->cssEm(w->baseFontSize()) + ";\">");
        w->footnoteBlockOpen = true;
    }
    ++counter;
    f.writeChars("<p>");
    if (TboxPart* m = markerPart())
        f.writeChars(w->htmlTextOf(m->markerText().data(), static_cast<int32_t>(m->markerText().size())));
    else
        f.writeChars("(" + std::to_string(counter) + ") ");
    f.writeChars("<a name=\"" + anchorId() + "\"></a>");
    if (TtextPart* q = shownQuantity(); q && q->shown) q->writeHtml(f);
    f.writeChars("</p>");
    if (linkHasOtherTarget()) {
        const auto* l = dynamic_cast<const TlinkPart*>(linkPart.get());
        f.writeChars("<p><a href=\"" + attributeUrl(l->exportHref()) + "\">see more ...</a></p>");
    }
    if (TobjNote* n = objNote()) n->writeHtml(f, *w);
}

void T2obj::svgOut(TvxFile& f) {
    if (isExported()) return;
    // Marked first: a sub-item that leads back here (a damaged doc) finds it written.
    setExported();
    TsvgWriterServices* w = svg();
    bool grouped = false;
    if (w && hasTransform(true)) {
        const TcoP centre{left + width / 2, top - height / 2};
        const std::string attr = w->opsText(*transform, centre);
        f.writeNewLineText("<g transform=\"" + attr + "\">");
        w->transformStack.push_back(attr);
        grouped = true;
    }
    svgPreHook(f);
    svgExport(f);
    if (grouped) {
        f.writeNewLineText("</g>");
        w->transformStack.pop_back();
    }
}

void T2obj::svgPartsGroup(TvxFile& f) {
    TsvgWriterServices* w = svg();
    TtextPart* q = shownQuantity();
    const double angle = partsAngle();
    const bool grouped = w && q && angle != 0;
    if (grouped) {
        TsvgShapes shapes(*w);
        f.writeNewLineText("<g" + shapes.rotateAttr(angle, TcoP{q->left, q->bottom()}) + ">");
    }
    svgParts(f);
    if (grouped) f.writeNewLineText("</g>");
}

void T2obj::svgParts(TvxFile& f) {
    if (TboxPart* m = markerPart()) m->writeSvg(f);
    const bool linked = linkHasOtherTarget();
    if (linked) {
        const auto* l = dynamic_cast<const TlinkPart*>(linkPart.get());
        f.writeNewLineText("<a xlink:href=\"" + attributeUrl(l->exportHref()) + "\">");
    }
    if (TtextPart* q = shownQuantity(); q && q->shown) q->writeSvg(f);
    if (linked) f.writeNewLineText("</a>");
    if (TboxPart* s = symbolPart()) s->writeSvg(f);
    if (TboxPart* t = tickPart()) t->writeSvg(f);
}

int32_t T2obj::shownTextKind(bool simple) {
    TtextPart* q = shownQuantity();
    if (!q || !q->shown || q->textMode() != 1 || q->paragraphCount() == 0) return 1;
    const std::u16string p = q->firstParagraph();
    size_t i = 0;
    while (i < p.size() && p[i] <= u' ') ++i;
    if (i == p.size()) return 1;
    if (p[i] == u'#') return i + 1 < p.size() && p[i + 1] == u'.' ? 0 : 1;
    int32_t kind = 3;
    if (q->firstLinkRun() && q->firstLinkRun()->kindGroup() == 1) {
        if (!p.empty() && p.front() == u'<' && p.back() == u'>') {
            kind = 2;
        } else {
            for (const char16_t* word :
                 {u"def ", u"class ", u"if ", u"elif ", u"else ", u"for ", u"while ", u"try ", u"except ", u"finally "})
                if (startsWith(p, word)) kind = 4;
        }
    }
    if (simple && kind == 2) return 1;
    if (simple && kind == 4) return 3;
    return kind;
}

// ---- pages -------------------------------------------------------------------------------------

void beginExportPass(const std::vector<T2obj*>& objects) {
    for (T2obj* o : objects) o->exported = 0;
}

void writeSvgPage(TvxFile& f, const std::vector<T2obj*>& objects, const TcoRect& page, Tcolor32 pageColor) {
    TsvgWriterServices* w = svg();
    if (!w) return;
    TsvgShapes shapes(*w);
    beginExportPass(objects);
    w->pageColor = pageColor;
    w->filterCount = 0;
    w->maskCount = 0;
    w->currentMask = -1;
    const std::string x = shapes.number(shapes.length(page.left));
    const std::string y = shapes.number(shapes.length(page.bottom));
    const std::string wText = shapes.number(shapes.length(page.right - page.left));
    const std::string hText = shapes.number(shapes.length(page.top - page.bottom));
    f.writeChars(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
        "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"" +
        wText + "\" height=\"" + hText + "\" viewBox=\"" + x + " " + y + " " + wText + " " + hText + "\">");
    f.writeNewLineText("<rect x=\"" + x + "\" y=\"" + y + "\" width=\"" + wText + "\" height=\"" + hText +
                       "\" fill=\"" + color32ToHtml(pageColor) + "\"/>");
    // The doc's y points up: the objects are drawn in a group that turns the page over.
    f.writeNewLineText("<g transform=\"translate(0," + shapes.number(shapes.length(page.top + page.bottom)) +
                       ") scale(1,-1)\">");
    for (T2obj* o : objects)
        if (o->standsFree()) o->svgOut(f);
    f.writeNewLineText("</g>\n</svg>\n");
}

void writeObjectsCDoc(TcDoc& cdoc, const std::vector<T2obj*>& objects) {
    beginExportPass(objects);
    for (T2obj* o : objects)
        if (o->standsFree()) o->writeCDoc(cdoc, 0);
    for (T2obj* o : objects)
        if (o->standsFree()) o->notesToCDoc(cdoc, 0);
}

}  // namespace trevix
