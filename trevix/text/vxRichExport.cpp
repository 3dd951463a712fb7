// Rich text written out: HTML, one SVG text element, the converters' intermediate doc and script
// text. The text decides where paragraphs end; each line writes its own runs.
#include "trevix/text/vxRichDoc.h"

#include "trevix/canvas/vxWriterServices.h"
#include "trevix/core/vxCDoc.h"
#include "trevix/core/vxSvgShapes.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/model/vx2obj.h"
#include "trevix/text/vxCatt.h"
#include "trevix/text/vxFocLink.h"
#include "trevix/text/vxQLine.h"

namespace trevix {

void TrichDoc::htmlExport(TvxFile& f, ThtmlWriterServices& writer) {
    for (int32_t i = 0; i < lines.count(); ++i) {
        TQLine* l = line(i);
        // A line that does not end in a soft break ends its paragraph.
        if (i > 0 && !line(i - 1)->endsWithBreak()) f.writeChars("<br>");
        l->writeHtml(f, writer);
    }
}

void TrichDoc::svgExport(TvxFile& f, TsvgWriterServices& writer) {
    recalc();
    TsvgShapes shapes(writer);
    const TcoP origin{left, bottom()};
    const bool anchorEnd = alignment == 2;
    // The doc's y points up, SVG's down: the text element is turned over at the first baseline,
    // so that the characters stand upright; spans give their y below it.
    const double baseY = lines.count() > 0 ? origin.y + line(0)->baseline() : origin.y;
    for (int32_t i = 0; i < lines.count(); ++i) line(i)->writeSvg(f, shapes, 0, origin, baseY, anchorEnd);
    f.writeNewLineText("<g transform=\"translate(0," + shapes.number(shapes.mapY(baseY)) + ")" + shapes.uprightScale() + "\">");
    f.writeNewLineText(anchorEnd ? "<text text-anchor=\"end\">" : "<text>");
    for (int32_t i = 0; i < lines.count(); ++i) line(i)->writeSvg(f, shapes, 1, origin, baseY, anchorEnd);
    f.writeNewLineText("</text>");
    f.writeNewLineText("</g>");
    for (int32_t i = 0; i < lines.count(); ++i) line(i)->writeSvg(f, shapes, 2, origin, baseY, anchorEnd);
}

void TrichDoc::writeRunsToCDoc(TcDoc& doc) {
    for (int32_t i = 0; i < lines.count(); ++i) {
        const bool continues = i > 0 && line(i - 1)->endsWithBreak();
        if (i > 0 && !continues) cdocBeginParagraph(doc, TcDocParaStyle::create(), -1);
        line(i)->exportToDoc(doc);
    }
}

void TrichDoc::writeCDoc(TcDoc& doc, const std::u16string& text) {
    writeRunsToCDoc(doc);
    if (text.empty()) return;
    doc.setColor(lastFont().color);
    doc.addText(u" [...]");
}

int32_t TrichDoc::codeKind() const {
    if (lines.count() == 0) return 1;
    const TQLine* first = line(0);
    const int32_t at = first->firstNonBlank();
    if (at < 0) return 1;
    const char16_t c = first->charAt(at);
    if (c == u'#') return first->charAt(at + 1) == u'.' ? 0 : 1;
    const T2obj* host = hostObject();
    const auto* link = host ? dynamic_cast<const TnFocLink*>(host->link()) : nullptr;
    if (link && link->kindGroup() == 1) {
        const TQLine* last = line(lines.count() - 1);
        const int32_t end = last->lastNonBlank();
        if (c == u'<' && end >= 0 && last->charAt(end) == u'>') return 2;
        if (first->startsWithBlockKeyword()) return 4;
    }
    return 3;
}

void TrichDoc::writeCode(TscriptBuilder& builder) {
    for (int32_t i = 0; i < lines.count(); ++i) line(i)->addToScript(builder, i == lines.count() - 1);
}

}  // namespace trevix
