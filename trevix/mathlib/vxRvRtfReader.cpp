#include "trevix/mathlib/vxRvRtfReader.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "trevix/mathlib/vxGenericControl.h"
#include "trevix/mathlib/vxOleContainer.h"

namespace trevix {

namespace {

const char* const mathDestinations[] = {
    "macc", "maccPr", "maln", "malnScr", "margPr", "mbar", "mbarPr", "mbaseJc", "mbegChr", "mborderBox",
    "mborderBoxPr", "mbox", "mboxPr", "mchr", "mcount", "mctrlPr", "md", "mdeg", "mdegHide", "mden", "mdiff",
    "mdPr", "me", "mendChr", "meqArr", "meqArrPr", "mf", "mfName", "mfPr", "mfunc", "mfuncPr", "mgroupChr",
    "mgroupChrPr", "mgrow", "mhideBot", "mhideLeft", "mhideRight", "mhideTop", "mlim", "mlimLoc", "mlimLow",
    "mlimLowPr", "mlimUpp", "mlimUppPr", "mm", "mmath", "mmathPict", "mmathPr", "mmaxdist", "mmc", "mmcJc",
    "mmcPr", "mmcs", "mmPr", "mmr", "mnary", "mnaryPr", "mnoBreak", "mnum", "mobjDist", "moMath", "moMathPara",
    "moMathParaPr", "mopEmu", "mphant", "mphantPr", "mplcHide", "mpos", "mr", "mrad", "mradPr", "mrPr", "msepChr",
    "mshow", "mshp", "msPre", "msPrePr", "msSub", "msSubPr", "msSubSup", "msSubSupPr", "msSup", "msSupPr",
    "mstrikeBLTR", "mstrikeH", "mstrikeTLBR", "mstrikeV", "msub", "msubHide", "msup", "msupHide", "mtransp",
    "mtype", "mvertJc", "mzeroAsc", "mzeroDesc", "mzeroWid"};
const char* const mathValues[] = {"margSz", "mbrk", "mbrkBin", "mbrkBinSub", "mcGp", "mcGpRule", "mcSp", "mdefJc",
                                  "mdiffSty", "mdispdef", "minterSp", "mintLim", "mintraSp", "mjc", "mlit",
                                  "mlMargin", "mmathFont", "mnaryLim", "mnor", "mpostSp", "mpreSp", "mrMargin",
                                  "mrSp", "mrSpRule", "mscr", "msmallFrac", "msty", "mwrapIndent", "mwrapRight"};
static_assert(std::size(mathDestinations) == 97 && std::size(mathValues) == 29);

void writeText(TMemoryStream& s, const std::string& text) { s.writeBuffer(text.data(), int64_t(text.size())); }

void writeInt32(TMemoryStream& s, int32_t v) {
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    s.writeBuffer(b, 4);
}

bool readUint32(TStream& s, uint32_t& v) {
    uint8_t b[4];
    if (s.read(b, 4) != 4) return false;
    v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

// A length-prefixed 8-bit string of an OLE1 header; false when it runs past the data.
bool readLengthPrefixed(TStream& s, std::string& out) {
    uint32_t n = 0;
    if (!readUint32(s, n) || int64_t(n) > s.size() - s.position()) return false;
    out.assign(n, '\0');
    if (n && s.read(out.data(), n) != int64_t(n)) return false;
    while (!out.empty() && out.back() == '\0') out.pop_back();
    return true;
}

std::string streamText(const TMemoryStream& s) {
    return std::string(reinterpret_cast<const char*>(s.memory()), size_t(s.byteCount()));
}

void replaceStream(TMemoryStream& s, const std::string& text) {
    s.clear();
    writeText(s, text);
}

// The UTF-8 bytes of a code point.
std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) out += char(c);
    else if (c < 0x800) out += char(0xC0 | (c >> 6)), out += char(0x80 | (c & 0x3F));
    else if (c < 0x10000)
        out += char(0xE0 | (c >> 12)), out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
    else
        out += char(0xF0 | (c >> 18)), out += char(0x80 | ((c >> 12) & 0x3F)), out += char(0x80 | ((c >> 6) & 0x3F)),
            out += char(0x80 | (c & 0x3F));
    return out;
}

}  // namespace

// Asked for every keyword and every character of a math zone: looked up, not searched.
int32_t rtfMathKeywordId(const std::string& word) {
    static const std::unordered_map<std::string_view, int32_t> ids = [] {
        std::unordered_map<std::string_view, int32_t> m;
        for (size_t i = 0; i < std::size(mathDestinations); ++i) m.emplace(mathDestinations[i], int32_t(48 + i));
        for (size_t i = 0; i < std::size(mathValues); ++i) m.emplace(mathValues[i], int32_t(198 + i));
        return m;
    }();
    const auto it = ids.find(word);
    return it == ids.end() ? -1 : it->second;
}

bool isMathTextDestination(int32_t state) {
    static const std::vector<int32_t> states = [] {
        std::vector<int32_t> v;
        for (const char* n : {"mdeg", "mden", "me", "mfName", "mlim", "mmath", "mnum", "moMath", "moMathPara", "mr",
                              "msub", "msup"})
            v.push_back(mathDestinationState(rtfMathKeywordId(n)));
        return v;
    }();
    return std::find(states.begin(), states.end(), state) != states.end();
}

std::string mathPropertyDefault(int32_t id) {
    static const std::vector<int32_t> ones = [] {
        std::vector<int32_t> v;
        for (const char* n : {"maln", "malnScr", "mdegHide", "mdiff", "mgrow", "mhideBot", "mhideLeft", "mhideRight",
                              "mhideTop", "mmaxdist", "mobjDist", "mopEmu", "mplcHide", "mstrikeBLTR", "mstrikeH",
                              "mstrikeTLBR", "mstrikeV", "msubHide", "msupHide", "mzeroAsc", "mzeroDesc", "mzeroWid"})
            v.push_back(rtfMathKeywordId(n));
        return v;
    }();
    if (std::find(ones.begin(), ones.end(), id) != ones.end()) return "1";
    static const int32_t limLoc = rtfMathKeywordId("mlimLoc"), vertJc = rtfMathKeywordId("mvertJc");
    if (id == limLoc) return "undOvr";
    if (id == vertJc) return "bot";
    return {};
}

bool isEquationOleData(TStream& data, uint32_t& nativeSize) {
    nativeSize = 0;
    uint32_t version = 0, format = 0;
    std::string className, topic, item;
    if (!readUint32(data, version) || !readUint32(data, format) || !readLengthPrefixed(data, className) ||
        !readLengthPrefixed(data, topic) || !readLengthPrefixed(data, item) || !readUint32(data, nativeSize))
        return false;
    if (int64_t(nativeSize) > data.size() - data.position()) return false;
    return strncasecmp(className.c_str(), "EQUATION.", 9) == 0 || strcasecmp(className.c_str(), "EQUATION") == 0 ||
           strcasecmp(className.c_str(), "DSEQUATION") == 0 || strcasecmp(className.c_str(), "DSEQUATIONS") == 0;
}

// ---- captures

void TvxRvRtfMathPr::reset() {
    replaceStream(stream, "{\\*\\mmathPr\\");
    complete = false;
}

TvxRvRtfMath::TvxRvRtfMath(const TvxRvRtfMathPr* props) : properties(props) { writeText(stream, "{\\mmath{"); }

std::string TvxRvRtfMathPr::text() const { return streamText(stream); }
void TvxRvRtfMathPr::setText(const std::string& text) { replaceStream(stream, text); }

std::string TvxRvRtfMath::text() const { return streamText(stream); }
void TvxRvRtfMath::setText(const std::string& text) { replaceStream(stream, text); }

std::string TvxRvRtfMath::lastControlWord() const {
    const std::string s = text();
    if (s.size() < 2) return s;
    const size_t at = s.rfind('\\', s.size() - 2);
    std::string word = at == std::string::npos ? s : s.substr(at);
    // A brace or backslash read to end the word begins what follows it.
    if (word.size() > 2 && (word.back() == '\\' || word.back() == '{' || word.back() == '}')) word.pop_back();
    return word;
}

void TvxRvRtfMath::appendRunChar(char32_t c, bool controlWord) {
    const std::string word = controlWord ? lastControlWord() : std::string();
    if (runText.empty()) runPosition = int32_t(stream.byteCount()) - (controlWord ? int32_t(word.size()) : 1);
    runText += controlWord ? word : utf8(c);
}

void TvxRvRtfMath::appendRunBytes(int32_t start, int32_t end) {
    const int32_t size = int32_t(stream.byteCount());
    start = std::clamp(start, 0, size);
    end = std::clamp(end, start, size);
    if (runText.empty() || runEnd < 0) {
        runPosition = start;
        runText.clear();
    }
    runEnd = end;
    runText = text().substr(size_t(runPosition), size_t(runEnd - runPosition));
}

void TvxRvRtfMath::closeRun() {
    if (runText.empty()) return;
    if (runEnd >= 0) {
        // The run's bytes wrapped where they stand, whatever was read between its characters.
        std::string s = text();
        const size_t from = std::min(size_t(runPosition), s.size()), to = std::clamp(size_t(runEnd), from, s.size());
        std::string run = "{\\mr";
        if (s[from] != '\\') run += ' ';
        s = s.substr(0, from) + run + s.substr(from, to - from) + "}" + s.substr(to);
        replaceStream(stream, s);
        runText.clear();
        runEnd = -1;
        return;
    }
    std::string s = text();
    const size_t at = size_t(std::clamp<int64_t>(runPosition, 0, int64_t(s.size())));
    const std::string tail = s.substr(at);
    std::string run = "{\\mr";
    if (runText[0] != '\\') run += ' ';
    run += runText + "}";
    // The run's own bytes stand at the start of the tail; what came after them follows the run.
    const size_t own = std::min(tail.size(), runText.size());
    s = s.substr(0, at) + run + tail.substr(own);
    replaceStream(stream, s);
    runText.clear();
}

void TvxRvRtfMath::setLastNumber(int32_t n) {
    std::string s = text();
    const std::string word = lastControlWord();
    const size_t base = s.size() - word.size();
    const size_t d = word.find_first_of("-0123456789");
    if (d == std::string::npos) return;
    size_t e = d + 1;
    while (e < word.size() && std::isdigit(uint8_t(word[e]))) ++e;
    s = s.substr(0, base + d) + std::to_string(n) + s.substr(base + e);
    replaceStream(stream, s);
}

// ---- the reader's hooks

bool TvxRVRTFReader::destinationKeyword(TrtfReaderHost&, const std::string& word, int32_t& state) {
    const int32_t id = rtfMathKeywordId(word);
    if (!isMathDestination(id)) return false;
    if (word == "mmath") {
        math = std::make_unique<TvxRvRtfMath>(mathPr.get());
        state = mmathState;
    } else if (word == "mmathPr") {
        if (mathPr) mathPr->reset();
        else mathPr = std::make_unique<TvxRvRtfMathPr>();
        state = mmathPrState;
    } else {
        state = mathDestinationState(id);
    }
    return true;
}

bool TvxRVRTFReader::valueKeyword(TrtfReaderHost&, const std::string&, bool, int32_t) { return captureActive(); }

bool TvxRVRTFReader::character(TrtfReaderHost&, char16_t) { return captureActive(); }

void TvxRVRTFReader::rawCharacter(char c) {
    if (mathPr && !mathPr->complete) mathPr->stream.writeBuffer(&c, 1);
    else if (math) math->stream.writeBuffer(&c, 1);
}

bool TvxRVRTFReader::destinationEnd(TrtfReaderHost& host, int32_t state) {
    if (state == mmathState) {
        if (!math) return true;
        host.flushText();
        math->stream.setPosition(0);
        bool inserted = false;
        if (onMath) {
            try {
                onMath(host, *math, inserted, host.position);
            } catch (...) {
                error = 11;
            }
        }
        if (inserted) host.position = 0;
        math.reset();
        return true;
    }
    if (state == mmathPrState) {
        if (mathPr) mathPr->complete = true;
        return true;
    }
    return false;
}

bool TvxRVRTFReader::embeddedObject(TrtfReaderHost& host, const TrtfObject& object) {
    if (!onObject) return false;
    try {
        return onObject(host, object);
    } catch (...) {
        error = 11;
        return false;
    }
}

// ---- the reading properties

void TvxRVRTFReaderProperties::prepare(TvxRVRTFReader& reader) {
    if (!ignoreObjects)
        reader.onObject = [this](TrtfReaderHost& host, const TrtfObject& o) { return insertOleEquation(host, o); };
    if (!ignoreMath)
        reader.onMath = [this](TrtfReaderHost& host, TvxRvRtfMath& m, bool& inserted, uint8_t) {
            insertRtfMath(host, m, inserted);
        };
}

std::string rtfColorTable(const std::vector<uint32_t>& colors) {
    std::string out;
    if (colors.empty()) return out;
    out += "{\\colortbl";
    for (size_t i = 0; i < colors.size(); ++i) {
        const uint32_t c = colors[i];
        if (c >= 0x1000000) {
            // An automatic colour in the last place is left out.
            if (i + 1 < colors.size()) out += ";";
            continue;
        }
        out += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) + "\\blue" +
               std::to_string((c >> 16) & 0xFF) + ";";
    }
    return out + "}";
}

std::string rtfMathDocument(const std::vector<uint32_t>& colors, const std::string& equation) {
    std::string out = rtfMathHead;
    out += rtfColorTable(colors);
    return out + equation + "}";
}

void TvxRVRTFReaderProperties::insertRtfMath(TrtfReaderHost& host, TvxRvRtfMath& math, bool& inserted) {
    inserted = false;
    try {
        auto control = std::make_unique<TgcRtfMath>();
        writeText(control->rtf, rtfMathDocument(host.colorTable(), math.text()));
        control->rtf.setPosition(0);
        host.addControl(std::move(control));
        inserted = true;
    } catch (...) {
    }
}

bool TvxRVRTFReaderProperties::insertOleEquation(TrtfReaderHost& host, const TrtfObject& object) {
    if (object.kind != 0 || !object.data) return false;
    try {
        auto control = std::make_unique<TgcMTObj>();
        const double scale = host.pixelsPerInch() / 1440.0;
        // The control keeps twips; the size is first rounded to the document's pixels.
        control->width = std::round(object.widthTwips * scale) / scale;
        control->height = std::round(object.heightTwips * scale) / scale;
        uint32_t n = 0;
        if (!isEquationOleData(*object.data, n)) return false;
        control->className = object.className;
        writeInt32(control->data, bdocMarker);
        writeInt32(control->data, 1);
        writeInt32(control->data, int32_t(n));
        if (n) control->data.copyFrom(*object.data, n);
        control->data.setPosition(0);
        host.addControl(std::move(control));
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace trevix
