#include "trevix/mathlib/vxRtfMMathReader.h"

#include <cstdio>

#include "trevix/foundation/vxUnicode.h"

namespace trevix {

namespace {

const char* const ommlNamespace = "http://schemas.openxmlformats.org/officeDocument/2006/math";
const char* const scriptStyles[] = {"roman", "script", "fraktur", "double-struck", "sans-serif", "monospace"};
const char* const fontStyles[] = {"p", "b", "i", "bi"};

std::string styleName(const char* const* names, size_t count, int32_t index) {
    return index >= 0 && size_t(index) < count ? names[index] : "";
}

// Run text as markup: tabs and repeated blanks as no-break spaces, markup characters and all
// beyond ASCII as numeric references. Characters XML cannot carry are left out.
std::string runMarkup(const std::u16string& text) {
    std::string out;
    char16_t previous = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        char32_t code = c;
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            code = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            code = 0;
        if (c == u'\t') {
            for (int k = 0; k < 4; ++k) out += "\xC2\xA0";
        } else if (c == u' ' && (i == 0 || previous == u' ' || previous == u'\t')) {
            out += "\xC2\xA0";
        } else if (code == u'"' || code == u'&' || code == u'\'' || code == u'<' || code == u'>' || code >= 0x80) {
            if (code != 0xFFFE && code != 0xFFFF) {
                char b[16];
                std::snprintf(b, sizeof b, "&#x%x;", unsigned(code));
                out += b;
            }
        } else if (code >= 0x20) {
            out += char(code);
        }
        previous = c;
    }
    return out;
}

// A property value as an attribute value.
std::string attributeMarkup(const std::string& value) {
    std::string out;
    for (const char c : value) {
        if (c == '"') out += "&quot;";
        else if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (uint8_t(c) >= 0x20 || c == '\t') out += c;
    }
    return out;
}

std::string colourDigits(uint32_t colorRef) {
    const uint32_t rgb = (colorRef & 0xFF) << 16 | (colorRef & 0xFF00) | ((colorRef >> 16) & 0xFF);
    char b[16];
    std::snprintf(b, sizeof b, "%08u", unsigned(rgb));
    return b;
}

}  // namespace

TrtfHookedReading& rtfHookedReading() {
    static TrtfHookedReading reading;
    return reading;
}

// ---- elements

void txmlTag::init(txmlTag* p, const std::string& n) {
    parent = p;
    name = n;
    depth = p ? p->depth + 1 : 0;
}

void txmlTag::writeTo(std::string& text) const { text = "<m:" + name + attributes + ">" + content + "</m:" + name + ">"; }

void tommlTag::init(txmlTag* p, const std::string& n) {
    txmlTag::init(p, n);
    value.clear();
    defaultValue.clear();
    scriptStyle = fontStyle = -1;
    backgroundIndex = textIndex = -1;
    if (auto* o = dynamic_cast<tommlTag*>(p)) {
        backgroundIndex = o->backgroundIndex;
        textIndex = o->textIndex;
        background = o->background;
        textColour = o->textColour;
        if (o->name == "oMath" && n == "r") o->wrapInDelimiter = true;
    }
}

bool tommlTag::isPropertyHolder() const { return name.size() > 1 && name.compare(name.size() - 2, 2, "Pr") == 0; }

void tommlTag::addRun(const std::u16string& text) {
    const bool wrap = name != "r";
    if (wrap) content += "<m:r>";
    if (scriptStyle >= 0 || fontStyle >= 0) {
        content += "<m:rPr>";
        if (scriptStyle >= 0) content += "<m:scr m:val=\"" + styleName(scriptStyles, 6, scriptStyle) + "\"/>";
        if (fontStyle >= 0) content += "<m:sty m:val=\"" + styleName(fontStyles, 4, fontStyle) + "\"/>";
        content += "</m:rPr>";
    }
    const bool marked = colourMarkers && (backgroundIndex >= 0 || textIndex >= 0);
    if (marked) {
        std::string digits;
        char kind = '1';
        if (backgroundIndex >= 0 && textIndex >= 0) kind = '2', digits = colourDigits(background) + colourDigits(textColour);
        else if (backgroundIndex >= 0) kind = '0', digits = colourDigits(background);
        else digits = colourDigits(textColour);
        content += std::string("<m:t>(2222") + kind + digits + ")</m:t>";
    }
    content += "<m:t>" + runMarkup(text) + "</m:t>";
    if (marked) content += "<m:t>(44444)</m:t>";
    if (wrap) content += "</m:r>";
}

// ---- the Office Math reader

TvxRtfMMathReader::TvxRtfMMathReader() = default;
TvxRtfMMathReader::~TvxRtfMMathReader() = default;

void TvxRtfMMathReader::beginReading(TrtfReaderHost&) { output.clear(); }

void TvxRtfMMathReader::flush() {
    if (pending.empty()) return;
    if (current) current->addRun(pending);
    pending.clear();
}

void TvxRtfMMathReader::openElement(const std::string& name) {
    auto e = std::make_unique<tommlTag>();
    e->init(current, name);
    e->colourMarkers = colourMarkers;
    current = e.get();
    open_.push_back(std::move(e));
}

void TvxRtfMMathReader::closeElement() {
    if (open_.empty()) return;
    std::unique_ptr<tommlTag> e = std::move(open_.back());
    open_.pop_back();
    auto* parent = static_cast<tommlTag*>(e->parent);
    current = parent;
    if (parent) {
        if (parent->isPropertyHolder() && e->attributes.empty())
            e->attributes = " m:val=\"" + attributeMarkup(e->value.empty() ? e->defaultValue : e->value) + "\"";
        if (e->wrapInDelimiter)
            e->content = "<m:d><m:dPr><m:begChr m:val=\"\"/><m:endChr m:val=\"\"/><m:ctrlPr/></m:dPr><m:e>" + e->content +
                         "</m:e></m:d>";
    }
    std::string text;
    e->writeTo(text);
    if (parent) parent->content += text;
    else output = std::move(text);
}

bool TvxRtfMMathReader::destinationKeyword(TrtfReaderHost&, const std::string& word, int32_t& state) {
    const int32_t id = rtfMathKeywordId(word);
    if (!isMathDestination(id)) return false;
    const bool zone = word == "moMath" || word == "moMathPara";
    if (zone) mathMode = true;
    state = mathDestinationState(id);
    if (mathMode) {
        flush();
        openElement(word.substr(1));
        if (!groups_.empty()) groups_.back() = 1;
        if (zone) current->attributes = std::string(" xmlns:m=\"") + ommlNamespace + "\"";
        else current->defaultValue = mathPropertyDefault(id);
    }
    return true;
}

bool TvxRtfMMathReader::valueKeyword(TrtfReaderHost& host, const std::string& word, bool, int32_t param) {
    if (!mathMode) return false;
    if (word == "cf" || word == "chcbpat" || word == "highlight") {
        flush();
        const std::vector<uint32_t> colors = host.colorTable();
        if (current && param >= 0 && size_t(param) < colors.size()) {
            if (word == "cf") current->textIndex = param, current->textColour = colors[size_t(param)];
            else current->backgroundIndex = param, current->background = colors[size_t(param)];
        }
        return true;
    }
    if (word == "mscr" || word == "msty") {
        if (!current) return true;
        const bool script = word == "mscr";
        if (current->name == "rPr")
            current->content += std::string("<m:") + (script ? "scr" : "sty") + " m:val=\"" +
                                (script ? styleName(scriptStyles, 6, param) : styleName(fontStyles, 4, param)) + "\"/>";
        else if (script) current->scriptStyle = param;
        else current->fontStyle = param;
        return true;
    }
    flush();
    return false;
}

bool TvxRtfMMathReader::character(TrtfReaderHost& host, char16_t c) {
    if (!mathMode || !current) return false;
    if (isMathTextDestination(host.state)) {
        pending += c;
        return true;
    }
    if (current->parent && static_cast<tommlTag*>(current->parent)->isPropertyHolder()) {
        // Property values are kept as written; a \u character as its UTF-8 bytes. Characters XML
        // cannot carry are left out.
        if (c < 0x20 || c == 0xFFFE || c == 0xFFFF) return true;
        current->value += codePointToUtf8(c >= 0xD800 && c < 0xE000 ? 0xFFFD : c);
        return true;
    }
    if (host.charSource == 2) {
        pending += c;
        return true;
    }
    return false;
}

void TvxRtfMMathReader::groupStart(TrtfReaderHost&) {
    groups_.push_back(0);
    if (mathMode) flush();
}

void TvxRtfMMathReader::groupEnd(TrtfReaderHost&) {
    const bool opened = !groups_.empty() && groups_.back();
    if (!groups_.empty()) groups_.pop_back();
    if (!mathMode) return;
    flush();
    if (opened) closeElement();
    if (!current) {
        mathMode = false;
        open_.clear();
    }
}

bool rtfToOmml(const std::string& rtf, bool colourMarkers, std::string& omml) {
    omml.clear();
    if (rtf.empty() || !rtfHookedReading()) return false;
    TvxRtfMMathReader reader;
    reader.colourMarkers = colourMarkers;
    rtfHookedReading()(rtf, reader);
    omml = reader.output;
    return true;
}

// ---- the math publisher


TvxRtfMathPublisher::TvxRtfMathPublisher() = default;
TvxRtfMathPublisher::~TvxRtfMathPublisher() = default;

void TvxRtfMathPublisher::rawCharacter(char c) {
    raw += c;
    if (mathPr && !mathPr->complete) mathPr->stream.writeBuffer(&c, 1);
    else if (math) math->stream.writeBuffer(&c, 1);
}

void TvxRtfMathPublisher::beginReading(TrtfReaderHost&) {
    if (!colorMap) output = rtfMathHead;
}

void TvxRtfMathPublisher::endReading(TrtfReaderHost&) {
    if (!colorMap) output += "}";
}

void TvxRtfMathPublisher::writeColorTable(TrtfReaderHost& host) {
    if (colorMap || colorTableWritten_) return;
    const std::vector<uint32_t> colors = host.colorTable();
    if (colors.empty()) return;
    output += rtfColorTable(colors);
    colorTableWritten_ = true;
}

bool TvxRtfMathPublisher::destinationKeyword(TrtfReaderHost& host, const std::string& word, int32_t& state) {
    const int32_t id = rtfMathKeywordId(word);
    if (!isMathDestination(id)) return false;
    state = mathDestinationState(id);
    if (word != "mmath" && word != "mmathPr") return true;
    // The group as read so far, from its brace on, starts the collector's text.
    const size_t at = raw.rfind("\\" + word);
    size_t start = at == std::string::npos ? raw.size() : at;
    if (word == "mmath" && start > 0 && raw[start - 1] == '{') --start;
    if (word == "mmathPr") {
        const size_t brace = at == std::string::npos ? std::string::npos : raw.rfind('{', at);
        if (brace != std::string::npos) start = brace;
    }
    copyTo = int64_t(start) - 1;
    if (word == "mmath") {
        math = std::make_unique<TvxRvRtfMath>(mathPr.get());
        math->setText(raw.substr(start));
        writeColorTable(host);
        if (copyTo >= copyFrom) output.append(raw, size_t(copyFrom), size_t(copyTo - copyFrom + 1));
    } else {
        if (mathPr) mathPr->reset();
        else mathPr = std::make_unique<TvxRvRtfMathPr>();
        mathPr->setText(raw.substr(start));
        writeColorTable(host);
    }
    return true;
}

bool TvxRtfMathPublisher::valueKeyword(TrtfReaderHost& host, const std::string& word, bool, int32_t param) {
    if (!math) return false;
    math->closeRun();
    static const char* const colourWords[] = {"ulc", "cf", "chcbpat", "highlight", "brdrcf", "cbpat", "cfpat"};
    bool colour = false;
    for (const char* w : colourWords) colour = colour || word == w;
    if (colour && colorMap) {
        const std::vector<uint32_t> colors = host.colorTable();
        if (param >= 0 && size_t(param) < colors.size()) {
            const uint32_t c = colors[size_t(param)];
            int32_t index = 0;
            if (c <= 0xFFFFFF) {
                colorMap->noteColor(c);
                index = colorMap->colorIndex(c);
            }
            math->setLastNumber(index);
        }
    }
    return false;
}

bool TvxRtfMathPublisher::character(TrtfReaderHost& host, char16_t) {
    if (!math || !isMathTextDestination(host.state)) return false;
    if (host.state == mathDestinationState(rtfMathKeywordId("mr"))) return true;
    // The character's bytes as read (an escape with its stand-in characters) join the run; the
    // collector holds the raw input from its start on, with what was inserted since.
    const int64_t shift = int64_t(raw.size()) - math->stream.byteCount();
    math->appendRunBytes(int32_t(host.tokenStart - shift), int32_t(host.tokenEnd - shift));
    return true;
}

void TvxRtfMathPublisher::groupStart(TrtfReaderHost&) {
    if (math) math->closeRun();
}

void TvxRtfMathPublisher::groupEnd(TrtfReaderHost&) {
    if (math) math->closeRun();
}

bool TvxRtfMathPublisher::destinationEnd(TrtfReaderHost&, int32_t state) {
    if (state == mmathState && math) {
        output += math->text();
        math.reset();
        copyFrom = int64_t(raw.size());
        ++published_;
        return true;
    }
    if (state == mmathPrState && mathPr) {
        output += mathPr->text();
        mathPr->complete = true;
        copyFrom = int64_t(raw.size());
        return true;
    }
    return false;
}

std::string publishRtfMath(const std::string& rtf, TmathColorMap* map) {
    if (rtf.empty() || !rtfHookedReading()) return {};
    TvxRtfMathPublisher publisher;
    publisher.colorMap = map;
    rtfHookedReading()(rtf, publisher);
    // Without a math group there is nothing to publish.
    return publisher.published() ? publisher.publishedText() : std::string();
}

}  // namespace trevix
