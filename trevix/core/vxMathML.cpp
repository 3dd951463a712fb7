#include "trevix/core/vxMathML.h"

#include "trevix/core/vxTvx.h"
#include "trevix/mathlib/vxEquationFormats.h"

#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxTypes.h"
#include "trevix/foundation/vxUnicode.h"

#include <algorithm>
#include <cstring>

namespace trevix {

namespace {

const char* const mathNamespace = "http://www.w3.org/1998/Math/MathML";

std::unique_ptr<TMemoryStream> streamOf(const std::string& bytes) {
    auto s = std::make_unique<TMemoryStream>();
    if (!bytes.empty()) s->write(bytes.data(), static_cast<int64_t>(bytes.size()));
    s->seek(0, TSeekOrigin::soBeginning);
    return s;
}

std::string bytesOf(const TMemoryStream& s) {
    auto& m = const_cast<TMemoryStream&>(s);
    return std::string(reinterpret_cast<const char*>(m.memory()), static_cast<size_t>(m.byteCount()));
}

std::u16string utf16Of(const std::string& utf8) { return unicodeCharsToWide(utf8ToUnicodeChars(utf8)); }

std::string utf8Of(const std::u16string& text) { return unicodeCharsToUtf8(wideToUnicodeChars(text)); }

// The buffer as UTF-8 (8-bit text as it is); false when its text form is unknown.
bool textOfBuffer(const void* buffer, int64_t size, std::string& text) {
    if (!buffer || size <= 0) return false;
    const TtextEncodingInfo info = detectTextEncoding(buffer, size, "math");
    const auto* p = static_cast<const uint8_t*>(buffer);
    if (info.encoding == teUtf8 || info.encoding == teAnsi) {
        text.assign(reinterpret_cast<const char*>(p + info.bomLength), static_cast<size_t>(size - info.bomLength));
        return true;
    }
    if (info.encoding != teUtf16Le && info.encoding != teUtf16Be) return false;
    std::string units(reinterpret_cast<const char*>(p + info.bomLength), static_cast<size_t>(size - info.bomLength));
    if (info.encoding == teUtf16Be)
        for (size_t i = 0; i + 1 < units.size(); i += 2) std::swap(units[i], units[i + 1]);
    std::unique_ptr<TMemoryStream> s = utf16ToUtf8Stream(units.data(), static_cast<int64_t>(units.size()), false);
    text = s ? bytesOf(*s) : std::string();
    return true;
}

bool isNameChar(char c) {
    return c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '<' && c != '>' && c != '/' && c != '=' &&
        c != '"' && c != '\'' && c != ':';
}

bool endsTagName(const std::string& t, size_t i) {
    return i >= t.size() || t[i] == ' ' || t[i] == '\t' || t[i] == '\r' || t[i] == '\n' || t[i] == '>' || t[i] == '/';
}

// The content with every prefixed tag name and namespace declaration of the prefix unprefixed.
std::string withoutPrefix(const std::string& content, const std::string& prefix) {
    std::string out;
    out.reserve(content.size());
    const size_t n = prefix.size();
    for (size_t j = 0; j < content.size();) {
        if (content.compare(j, n, prefix) == 0) {
            const bool tagName = j + n < content.size() && content[j + n] == ':' && j >= 1 &&
                (content[j - 1] == '<' || (content[j - 1] == '/' && j >= 2 && content[j - 2] == '<'));
            if (tagName) {
                j += n + 1;
                continue;
            }
            // "xmlns:" + prefix becomes "xmlns": the declaration turns into the default one.
            if (j >= 6 && content.compare(j - 6, 6, "xmlns:") == 0 && j + n < content.size() &&
                (content[j + n] == '=' || content[j + n] == ' ')) {
                out.pop_back();
                j += n;
                continue;
            }
        }
        out += content[j++];
    }
    return out;
}

}  // namespace

// ---- MathML text -----------------------------------------------------------------------------

std::unique_ptr<TMemoryStream> extractMathElement(const void* buffer, int64_t size) {
    std::string t;
    if (!textOfBuffer(buffer, size, t)) return nullptr;
    std::string prefix;
    size_t openEnd = std::string::npos;
    size_t closeStart = std::string::npos;
    for (size_t i = t.find("math"); i != std::string::npos; i = t.find("math", i + 4)) {
        if (openEnd == std::string::npos) {
            if (i == 0 || !endsTagName(t, i + 4)) continue;
            if (t[i - 1] == '<') {
                prefix.clear();
            } else if (t[i - 1] == ':') {
                const size_t lt = i >= 2 ? t.rfind('<', i - 2) : std::string::npos;
                if (lt == std::string::npos || lt + 1 >= i - 1) continue;
                prefix = t.substr(lt + 1, i - 2 - lt);
                if (!std::all_of(prefix.begin(), prefix.end(), isNameChar)) continue;
            } else {
                continue;
            }
            openEnd = t.find('>', i + 4);
            if (openEnd == std::string::npos) return nullptr;
            continue;
        }
        if (i <= openEnd) continue;
        const std::string closing = "</" + (prefix.empty() ? std::string() : prefix + ":");
        if (i >= closing.size() && t.compare(i - closing.size(), closing.size(), closing) == 0 &&
            endsTagName(t, i + 4)) {
            closeStart = i - closing.size();
            break;
        }
    }
    if (closeStart == std::string::npos) return nullptr;
    const size_t contentStart = t.find('<', openEnd + 1);
    if (contentStart >= closeStart) return nullptr;
    std::string content = t.substr(contentStart, closeStart - contentStart);
    if (!prefix.empty()) content = withoutPrefix(content, prefix);
    if (content.empty()) return nullptr;
    return streamOf(content);
}

std::u16string mathDocument(const TMemoryStream& content) {
    return u"<math xmlns=\"" + utf16Of(mathNamespace) + u"\">" + utf16Of(bytesOf(content)) + u"</math>";
}

std::u16string mathDocumentXml(const TMemoryStream& content) {
    return u"\uFEFF<?xml version=\"1.0\" encoding=\"utf-16\"?>" + mathDocument(content);
}

std::u16string mathMLOf(const void* buffer, int64_t size) {
    std::unique_ptr<TMemoryStream> content = extractMathElement(buffer, size);
    return content ? mathDocument(*content) : std::u16string();
}

bool mathMLText(const void* buffer, int64_t size, std::u16string& text) {
    text = mathMLOf(buffer, size);
    return !text.empty();
}

bool mathMLTextOf(const std::u16string& input, std::u16string& text) {
    const std::string bytes = utf8Of(input);
    return mathMLText(bytes.data(), static_cast<int64_t>(bytes.size()), text);
}

bool mathClipboardForms(const void* buffer, int64_t size, TmathClipboardForms& forms) {
    std::unique_ptr<TMemoryStream> content = extractMathElement(buffer, size);
    if (!content) return false;
    forms.plain = mathDocument(*content);
    forms.xml = mathDocumentXml(*content);
    forms.xmlStream = std::make_unique<TMemoryStream>();
    for (char16_t u : forms.xml) {
        const uint8_t b[2] = {static_cast<uint8_t>(u & 0xFF), static_cast<uint8_t>(u >> 8)};
        forms.xmlStream->write(b, 2);
    }
    forms.xmlStream->seek(0, TSeekOrigin::soBeginning);
    return true;
}

// ---- Equation classes and glyphs ----------------------------------------------------------------

bool isEquationClassName(const std::string& name) {
    std::string u = name;
    for (char& c : u) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return u.rfind("EQUATION.", 0) == 0 || u == "DSEQUATIONS" || u == "DSEQUATION" || u == "EQUATIONS" ||
        u == "EQUATION";
}

bool isOtherThanEquation23(const std::string& name) { return name != "Equation.2" && name != "Equation.3"; }

bool isEquationOleStream(TStream& stream, int32_t& size) {
    size = 0;
    const auto readInt = [&stream](int32_t& v) {
        uint8_t b[4];
        if (stream.read(b, 4) != 4) return false;
        v = static_cast<int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (uint32_t(b[3]) << 24));
        return true;
    };
    if (stream.seek(8, TSeekOrigin::soBeginning) != 8) return false;
    int32_t length = 0;
    if (!readInt(length) || length <= 0 || length > 256) return false;
    std::string name(static_cast<size_t>(length), '\0');
    if (stream.read(name.data(), length) != length) return false;
    name.erase(std::remove(name.begin(), name.end(), '\0'), name.end());
    if (!isEquationClassName(name)) return false;
    if (stream.seek(8, TSeekOrigin::soCurrent) < 0) return false;
    return readInt(size);
}

bool isStretchGlyph(uint32_t code, const std::string& fontName, int32_t mode) {
    const auto in = [&code](uint32_t a, uint32_t b) { return code >= a && code <= b; };
    const bool symbol = fontName == "Symbol" || fontName == "Euclid Symbol";
    const bool extra = fontName == "MT Extra" || fontName == "Euclid Extra";
    if ((symbol || extra) && code < 256) code += 0xF000;
    if (symbol) {
        switch (code) {
            case 0xF028:
            case 0xF029:
            case 0xF05B:
            case 0xF05D:
            case 0xF07B:
            case 0xF07D:
            case 0xF0C7:
            case 0xF0C8:
            case 0xF0D5:
            case 0xF0D6:
            case 0xF0E1: return true;
            default: return in(0xF0E5, 0xF0FE);
        }
    }
    if (extra)
        return in(0xF031, 0xF038) || code == 0xF043 || in(0xF045, 0xF049) || code == 0xF055 || in(0xF07B, 0xF07E) ||
            in(0xF0A7, 0xF0AE) || in(0xF0D1, 0xF0D6);
    if (mode == 2) return false;
    switch (code) {
        case 0x28:
        case 0x29:
        case 0x5B:
        case 0x5D:
        case 0x7B:
        case 0x7D:
        case 0x221A:
        case 0x2320:
        case 0x2321:
        case 0x2329:
        case 0x232A:
        case 0x301A:
        case 0x301B:
        case 0xFE37:
        case 0xFE38: return true;
        default:
            return in(0x220F, 0x2211) || in(0x2229, 0x222B) || in(0xEC00, 0xEC06) || in(0xEC0C, 0xEC11) ||
                in(0xEC22, 0xEC27) || in(0xEE04, 0xEE16) || in(0xF8EB, 0xF8FE);
    }
}

// ---- Equation servers ----------------------------------------------------------------------------

const std::vector<std::string>& TequationServers::candidateProgIds() {
    static const std::vector<std::string> ids = {"DSEquations", "Equation",   "Equation.DSMT4",
                                                 "Equations",   "Equation.3", "Equation.2"};
    return ids;
}

void TequationServers::buildProgIds() {
    equationProgIds.clear();
    for (const std::string& id : candidateProgIds())
        if (isInsertableProgId(id)) equationProgIds.push_back(id);
}

bool TequationServers::isInsertableProgId(const std::string& name) const {
    bool notInsertable = false;
    return lookUpProgId && lookUpProgId(name, notInsertable) && !notInsertable;
}

bool TequationServers::firstEquationProgId(std::string& name) const {
    name = equationProgIds.empty() ? std::string() : equationProgIds.front();
    return !name.empty();
}

bool TequationServers::oleMathUsable() const { return oleMathState != 3 || builtInMath != nullptr; }

bool TequationServers::prepareOleMath(TStream* stream) {
    if (equationProgIds.empty()) {
        oleMathState = 3;
        return false;
    }
    try {
        if (!oleMathContainer && makeContainer) oleMathContainer = makeContainer();
        bool ready = oleMathContainer != nullptr;
        if (ready)
            ready = stream ? oleMathContainer->loadFromStream(*stream)
                           : oleMathContainer->createFromProgId(equationProgIds.front());
        if (ready) {
            oleMathContainer->classId();
            ready = oleMathContainer->runForConversion();
        }
        if (!ready) oleMathState = 3;
        return ready;
    } catch (...) {
        oleMathState = 3;
        return false;
    }
}

bool TequationServers::closeAfter(bool result) {
    try {
        if (oleMathContainer) oleMathContainer->close();
    } catch (...) {
        oleMathState = 3;
    }
    oleMathBusy.fetch_sub(1);
    return result;
}

bool TequationServers::mathToPictureByOle(const std::u16string& mathML, TMTInfo& info) {
    initMtInfo(info);
    if (oleMathState == 3 || oleMathBusy.load() > 0) return false;
    oleMathBusy.fetch_add(1);
    try {
        if (!prepareOleMath(nullptr) || !oleMathContainer->putMathML(mathML)) return closeAfter(false);
        info.oleData = oleMathContainer->nativeData();
        oleMathContainer->readPicture(info);
        return closeAfter(true);
    } catch (...) {
        oleMathState = 3;
        return closeAfter(false);
    }
}

bool TequationServers::mathToPictureBuiltIn(const std::u16string& mathML, TMTInfo& info, int32_t flags) {
    initMtInfo(info);
    std::u16string document;
    if (!builtInMath || !mathMLTextOf(mathML, document)) return false;
    if (!builtInMath(document, info)) return false;
    info.pictureKind = 2;
    info.flags = flags;
    info.textStream = streamOf(utf8Of(document));
    return true;
}

bool TequationServers::mathToPicture(const std::u16string& mathML, TMTInfo& info, int32_t flags,
                                     uint8_t preferredEditor) {
    if (preferredEditor == 1) return mathToPictureByOle(mathML, info) || mathToPictureBuiltIn(mathML, info, flags);
    return mathToPictureBuiltIn(mathML, info, flags) || mathToPictureByOle(mathML, info);
}

bool TequationServers::mathToPictureUtf8(const std::string& mathML, TMTInfo& info, int32_t flags,
                                         uint8_t preferredEditor) {
    return mathToPicture(utf16Of(mathML), info, flags, preferredEditor);
}

bool TequationServers::mathMLFromEquation(TStream* object, std::unique_ptr<TMemoryStream>& mathML) {
    mathML.reset();
    if (!object) return true;
    if (oleMathState != 3 && (!oleAllowed || oleAllowed()) && oleMathBusy.load() <= 0) {
        oleMathBusy.fetch_add(1);
        bool delivered = false;
        try {
            object->seek(0, TSeekOrigin::soBeginning);
            if (prepareOleMath(object)) {
                std::string bytes;
                if (oleMathContainer->getMathML(bytes)) {
                    oleMathState = 4;
                    mathML = streamOf(bytes);
                    delivered = true;
                } else if (oleMathContainer->hasMetafilePicture() && oleMathState < 3) {
                    ++oleMathState;
                }
            }
        } catch (...) {
            oleMathState = 3;
        }
        closeAfter(true);
        if (delivered) return true;
    }
    // The object's own data after its 12-byte header.
    if (!equationDataToMathML || object->seek(12, TSeekOrigin::soBeginning) != 12) return false;
    TMemoryStream data;
    uint8_t chunk[4096];
    for (int64_t n; (n = object->read(chunk, sizeof chunk)) > 0;) data.write(chunk, n);
    std::string bytes;
    if (!equationDataToMathML(data, bytes)) return false;
    mathML = streamOf(bytes);
    return true;
}

void installMathMLFormulas(Tvx& system) {
    TvxModelServices& s = system.modelServices;
    s.mathMLTextToFormula = [&system](const std::u16string& text, TMTInfo& info) {
        return system.equationServers().mathToPicture(text, info, 0, system.preferredFormulaEditor);
    };
    s.mathMLToFormula = [&system](TStream& data, TMTInfo& info) {
        std::string bytes(static_cast<size_t>(std::max<int64_t>(0, data.size() - data.position())), '\0');
        if (!bytes.empty()) bytes.resize(static_cast<size_t>(data.read(bytes.data(), static_cast<int64_t>(bytes.size()))));
        std::u16string text;
        if (!mathMLText(bytes.data(), static_cast<int64_t>(bytes.size()), text)) return false;
        return system.equationServers().mathToPicture(text, info, 0, system.preferredFormulaEditor);
    };
}

TequationServers& Tvx::equationServers() {
    if (!equationServers_) {
        equationServers_ = std::make_unique<TequationServers>();
        // Linux keeps no registry of OLE classes and runs no OLE servers: no ProgID names a
        // class, and the OLE route is never open.
        equationServers_->lookUpProgId = [](const std::string&, bool& notInsertable) {
            notInsertable = false;
            return false;
        };
        equationServers_->oleAllowed = [] { return false; };
        equationServers_->buildProgIds();
        // The rich-edit math draws MathML as an enhanced metafile.
        equationServers_->builtInMath = [](const std::u16string& mathML, TMTInfo& info) {
            info.hasPicture = mathAvailable(true) && renderMathMLBytes(mathML, info.picture);
            return info.hasPicture;
        };
    }
    return *equationServers_;
}

}  // namespace trevix
