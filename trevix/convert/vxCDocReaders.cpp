#include "trevix/convert/vxCDocReaders.h"

#include <algorithm>

#include "trevix/canvas/vxFont.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxConverterSet.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxWChars.h"

namespace trevix {

TviaCDocReader::TviaCDocReader() : defaultFont(std::make_unique<TvxFont>()) {}

TviaCDocReader::~TviaCDocReader() = default;

const TvxFont* TviaCDocReader::getFont() const {
    if (vx && vx->pasteFontAsIs) return nullptr;
    return defaultFont.get();
}

void TviaCDocReader::setFont(const TvxFont& font) {
    defaultFont = font.clone();
    defaultFont->setBaselineShift(0, true);
}

void TviaCDocReader::walk(TcDoc& doc) {
    if (!itemReceiver) return;
    doc.itemCallback = itemReceiver;
    doc.setBaseFont(getFont());
    doc.emitItems();
}

std::unique_ptr<TMemoryStream> TviaCDocReader::clipboardData(uint32_t format) const {
    std::unique_ptr<TMemoryStream> data;
    if (vx && vx->clipboard) data = vx->clipboard->readFormat(format);
    if (!data) data = std::make_unique<TMemoryStream>();
    data->setPosition(0);
    return data;
}

void TviaCDocReader::pasteStream(TMemoryStream& data,
                                 const std::function<void(TcDoc& doc, TMemoryStream& data)>& load) {
    TcDoc own;
    TcDoc& doc = vx && vx->cDoc ? *vx->cDoc : own;
    doc.detach();
    try {
        load(doc, data);
        walk(doc);
    } catch (...) {
        doc.detach();
        throw;
    }
    doc.detach();
}

const TvxFont* TvxUcTextReader::getFont() const { return defaultFont.get(); }

void TvxUcTextReader::pasteText() { pasteTextStream(*clipboardData(cfUnicodeText)); }

void TvxUcTextReader::pasteTextStream(TMemoryStream& data) {
    pasteStream(data, [this](TcDoc& doc, TMemoryStream& text) {
        doc.setBaseFont(getFont());
        doc.loadText(text, false);
    });
}

void TvxRtfReader::pasteRtf() {
    const uint32_t format = vx && vx->clipboard ? vx->clipboard->cfRtf : 0;
    pasteRtfStream(*clipboardData(format));
}

void TvxRtfReader::pasteRtfStream(TMemoryStream& data) {
    pasteStream(data, [](TcDoc& doc, TMemoryStream& rtf) { doc.loadRtf(rtf); });
}

void TvxHtmlReader::pasteHtml() {
    const uint32_t format = vx && vx->clipboard ? vx->clipboard->cfHtml : 0;
    pasteStream(*clipboardData(format), [](TcDoc& doc, TMemoryStream& data) { doc.loadHtml(data); });
}

// ---- list descriptions ------------------------------------------------------------------------

std::unique_ptr<TcDocListInfo> toListInfo(const TcDocLevelStyle& style) {
    if (style.listKind == 0) return nullptr;
    auto list = std::make_unique<TcDocListInfo>();
    fillListInfo(style, *list);
    return list;
}

void fillListInfo(const TcDocLevelStyle& style, TcDocListInfo& list) {
    const int32_t formerCount = static_cast<int32_t>(list.levels.size());
    list.levels.clear();
    const int32_t base = style.indent - style.listLevel * style.indentUnit;
    if (style.listKind == 13) {
        // Nested numbering: one level more than the deepest in use, each adding its number.
        const int32_t count = std::max(style.listLevel, formerCount - 1) + 1;
        std::u16string format;
        for (int32_t k = 0; k < count; ++k) {
            if (k == 0) format = style.withDot ? u"%s." : u"%s";
            else if (k == 1) format += style.withDot ? u"%s" : u".%s";
            else format += u".%s";
            TcDocListLevel level;
            level.type = TlistMarkerType::decimal;
            level.format = format;
            level.leftIndent = base + k * style.indentUnit;
            level.markerIndent = level.leftIndent;
            level.options = 1;
            list.levels.push_back(level);
        }
        return;
    }
    TcDocListLevel level;
    level.leftIndent = base;
    level.markerIndent = base;
    level.start = style.start;
    level.options = 1;
    const auto numbered = [&](TlistMarkerType type, int32_t dotKind) {
        level.type = type;
        level.format = style.listKind == dotKind ? u"%s." : u"%s)";
    };
    switch (style.listKind) {
    case 6: level.format = u"\u2022", level.fontName = "Arial"; break;
    case 10: level.format = u"\u25A0", level.fontName = "Arial"; break;
    case 32: level.format = u"\u00BB"; break;
    case 12: case 14: numbered(TlistMarkerType::decimal, 12); break;
    case 16: case 18: numbered(TlistMarkerType::lowerRoman, 16); break;
    case 20: case 22: numbered(TlistMarkerType::upperRoman, 20); break;
    case 24: case 26: numbered(TlistMarkerType::lowerAlpha, 24); break;
    case 28: case 30: numbered(TlistMarkerType::upperAlpha, 28); break;
    default: level.format = u"-"; break;
    }
    list.levels.push_back(level);
}

void registerCDocReaders() {
    TconverterMakers& set = converterMakers();
    set.textReader = [](Tvx&) { return std::make_unique<TvxUcTextReader>(); };
    set.rtfReader = [](Tvx&) { return std::make_unique<TvxRtfReader>(); };
    set.htmlReader = [](Tvx&) { return std::make_unique<TvxHtmlReader>(); };
}

}  // namespace trevix
