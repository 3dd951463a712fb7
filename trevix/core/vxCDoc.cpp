#include "trevix/core/vxCDoc.h"

namespace trevix {

TcDocParagraph& TcDoc::current() {
    if (!open) cdocBeginParagraph(*this, TcDocParaStyle::create(), -1);
    return paragraphs.back();
}

void TcDoc::addText(const std::u16string& text) {
    if (text.empty()) return;
    current().runs.push_back({text, color, false});
}

void TcDoc::addPicture(const std::u16string& altText) { current().runs.push_back({altText, color, true}); }

std::u16string TcDoc::plainText() const {
    std::u16string out;
    for (const TcDocParagraph& p : paragraphs) {
        for (const TcDocRun& r : p.runs) out += r.text;
        out += u'\n';
    }
    return out;
}

TcdocConverters& cdocConverters() {
    static TcdocConverters converters;
    return converters;
}

void cdocBeginParagraph(TcDoc& doc, const TcDocParaStyle& style, int32_t level) {
    TcDocParagraph p;
    p.style = style;
    p.level = level;
    p.depth = doc.depth;
    doc.paragraphs.push_back(std::move(p));
    doc.open = true;
}

void cdocEndParagraph(TcDoc& doc) { doc.closeParagraph(); }

}  // namespace trevix
