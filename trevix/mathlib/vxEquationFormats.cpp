#include "trevix/mathlib/vxEquationFormats.h"

#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/mathlib/vxMathMLRewrite.h"
#include "trevix/mathlib/vxRtfMMathReader.h"

namespace trevix {

namespace {

std::u16string wideOf(const std::string& utf8) { return unicodeCharsToWide(utf8ToUnicodeChars(utf8)); }

// 3 taken as math, 2 taken as text only, 1 not taken.
int32_t readLinearOnce(TvxRtfPainter& painter, const std::u16string& text, bool check) {
    if (painter.setText2(text, cfLinear, false) < 2) return 1;
    return painter.buildUp(check) ? 3 : 2;
}

bool readLinear(TvxRtfPainter& painter, const std::u16string& input) {
    std::u16string text = input;
    replaceLinearKeywords(text);
    quoteLimits(text);
    TimportedColors colors;
    bool found = false;
    if (encodeLinearColors(text, colors, found) && found) painter.importedColors = std::make_unique<TimportedColors>(colors);
    // The build-up options the linear format needs.
    painter.includeDocumentProperty(128, 0x104);
    int32_t result = readLinearOnce(painter, text, true);
    if (result < 2) {
        painter.importedColors.reset();
        return false;
    }
    if (result == 3) return true;
    // Text the services took but did not build up as math: inside brackets that vanish, then twice.
    for (const std::u16string& wrapped :
         {u"\u251C" + text + u"\u2524", std::u16string(u"\u251C\u251C") + text + u"\u2524\u2524"}) {
        painter.newDocument();
        if (readLinearOnce(painter, wrapped, true) == 3) return true;
    }
    painter.newDocument();
    result = readLinearOnce(painter, text, false);
    if (result < 2) painter.importedColors.reset();
    return result >= 2;
}

bool readMathML(TvxRtfPainter& painter, const std::u16string& input, uint8_t option) {
    std::u16string text = input;
    addMathNamespace(text);
    if (option == 1) convertMtext(text);
    const int32_t result = painter.setText2(text, cfMathML, true);
    if (result == 3) return true;
    if (result < 2) return false;
    std::u16string wrapped = text;
    if (!wrapInEmptyFence(wrapped)) return true;
    painter.newDocument();
    if (painter.setText2(wrapped, cfMathML, true) == 3) return true;
    painter.newDocument();
    return painter.setText2(text, cfMathML, false) >= 2;
}

// A conversion on the shared painter (or a painter of its own off the GUI thread), freed on
// every path when it is not the shared one.
template <class F>
bool withPainter(F&& work) {
    TvxRtfPainter* painter = sharedPainter();
    struct Tfree {
        TvxRtfPainter* p;
        ~Tfree() {
            if (!isSharedPainter(p)) delete p;
        }
    } release{painter};
    if (!painter || !painter->hasDocument()) return false;
    painter->newDocument();
    return work(*painter);
}

}  // namespace

bool setFormat(TvxRtfPainter& painter, uint8_t format, const std::u16string& text, uint8_t option) {
    std::unique_ptr<TimportedColors> kept = std::move(painter.importedColors);
    bool ok = false;
    try {
        switch (format) {
            case efMathML: ok = readMathML(painter, text, option); break;
            case efUnicodeMath: ok = readLinear(painter, text); break;
            case efTeX: ok = painter.setText2Ok(text, cfTeX, false); break;
            case efOfficeMathML: ok = painter.setText2Ok(text, cfOfficeMathML, false); break;
            case efRtf: ok = painter.setText2Ok(text, cfRtf, false); break;
            default: break;
        }
    } catch (...) {
        painter.importedColors = std::move(kept);
        throw;
    }
    if (!ok) painter.importedColors = std::move(kept);
    return ok;
}

bool setFormatUtf8(TvxRtfPainter& painter, uint8_t format, const std::string& text, uint8_t option) {
    return setFormat(painter, format, wideOf(text), option);
}

bool getFormatWide(TvxRtfPainter& painter, uint8_t format, std::u16string& text) {
    text.clear();
    switch (format) {
        case efMathML:
            if (!painter.getText2(cfMathML | cfUtf16, text)) return false;
            removeDefaultMathColor(text);
            restoreMathMLColors(text, painter.importedColors.get());
            return true;
        case efUnicodeMath: return painter.getText2(0x60100, text);
        case efPlainLinear:
            if (!painter.getText2(0x60100, text)) return false;
            text = plainLinear(text);
            return true;
        case efTeX: return painter.getText2(cfTeX | cfUtf16, text);
        case efOfficeMathML: return painter.getText2(cfOfficeMathML | cfUtf16, text);
        case efRtf: return painter.getText2(cfRtf | cfUtf16, text);
        case efRtfMath: {
            std::u16string rtf;
            if (!painter.getText2(cfRtf | cfUtf16, rtf)) return false;
            const std::string published = publishRtfMath(wideToUtf8(rtf), nullptr);
            text = wideOf(published);
            return !published.empty();
        }
        default: return false;
    }
}

bool getFormat(TvxRtfPainter& painter, uint8_t format, std::string& text) {
    std::u16string wide;
    const bool ok = getFormatWide(painter, format, wide);
    text = ok ? wideToUtf8(wide) : std::string();
    return ok;
}

bool getLinearWithColors(TvxRtfPainter& painter, uint8_t format, std::u16string& text) {
    if ((format != efUnicodeMath && format != efPlainLinear) || !getFormatWide(painter, format, text)) return false;
    if (painter.importedColors) text = restoreLinearColors(text, *painter.importedColors);
    return true;
}

bool renderLinear(const std::string& linear, uint16_t layout, TmathPicture& result) {
    result = TmathPicture{};
    return withPainter([&](TvxRtfPainter& painter) {
        if (!setFormat(painter, efUnicodeMath, wideOf(linear))) return false;
        if (painter.importedColors) {
            // The colours go through MathML, where they are styles the services can draw.
            std::u16string mathML;
            if (!getFormatWide(painter, efMathML, mathML)) return false;
            painter.newDocument();
            if (!setFormat(painter, efMathML, mathML, 1)) return false;
        }
        return painter.renderToMetafile(layout, result);
    });
}

bool renderMathML(const std::u16string& mathML, uint16_t layout, TmathPicture& result) {
    result = TmathPicture{};
    return withPainter([&](TvxRtfPainter& painter) {
        return setFormat(painter, efMathML, mathML, 1) && painter.renderToMetafile(layout, result);
    });
}

bool renderMathMLBytes(const std::u16string& mathML, std::string& emf) {
    emf.clear();
    TmathPicture picture;
    if (!renderMathML(mathML, 0, picture) || !picture.picture) return false;
    TMemoryStream bytes;
    picture.picture->saveToStream(bytes);
    emf.assign(reinterpret_cast<const char*>(bytes.memory()), size_t(bytes.byteCount()));
    return !emf.empty();
}

bool linearToFormat(const std::string& linear, uint8_t format, std::string& text) {
    text.clear();
    return withPainter([&](TvxRtfPainter& painter) {
        return setFormat(painter, efUnicodeMath, wideOf(linear)) && getFormat(painter, format, text);
    });
}

bool mathMLToRtf(const std::u16string& mathML, std::u16string& rtf) {
    rtf.clear();
    return withPainter([&](TvxRtfPainter& painter) {
        return setFormat(painter, efMathML, mathML, 0) && getFormatWide(painter, efRtf, rtf);
    });
}

bool mathMLToRtfMath(const std::u16string& mathML, TmathColorMap* map, std::string& rtfMath) {
    rtfMath.clear();
    std::u16string rtf;
    if (!mathMLToRtf(mathML, rtf)) return false;
    rtfMath = publishRtfMath(wideToUtf8(rtf), map);
    return !rtfMath.empty();
}

bool rtfToMathML(const std::string& rtf, std::string& mathML) {
    mathML.clear();
    return withPainter([&](TvxRtfPainter& painter) {
        if (painter.isMathEnabled())
            return setFormatUtf8(painter, efRtf, rtf) && getFormat(painter, efMathML, mathML);
        // Without math in the services the equation goes in as Office Math markup, its colours
        // as marker runs that come back as number groups.
        std::string omml;
        if (!rtfToOmml(rtf, true, omml) || omml.empty()) return false;
        std::string marked;
        if (!setFormatUtf8(painter, efOfficeMathML, omml) || !getFormat(painter, efMathML, marked)) return false;
        applyOmmlColorMarkers(marked, mathML);
        return true;
    });
}

bool rtfStreamToMathML(TStream& stream, std::string& mathML) {
    std::string rtf(size_t(std::max<int64_t>(stream.size(), 0)), '\0');
    stream.setPosition(0);
    if (!rtf.empty() && stream.read(rtf.data(), int64_t(rtf.size())) != int64_t(rtf.size())) return false;
    return rtfToMathML(rtf, mathML);
}

bool oleEquationToFormat(TStream& stream, uint8_t format, std::string& text) {
    text.clear();
    return withPainter([&](TvxRtfPainter& painter) {
        return painter.loadOleEquation(stream) && getFormat(painter, format, text);
    });
}

bool oleEquationToMathML(TStream& stream, std::string& mathML) { return oleEquationToFormat(stream, efMathML, mathML); }

}  // namespace trevix
