#include "vorx/base/qorUriUtils.h"

#include <sys/stat.h>
#include <unistd.h>
#include <uriparser/Uri.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "vorx/base/qorDataUri.h"
#include "vorx/base/qorLog.h"
#include "vorx/base/qorModule.h"
#include "vorx/base/qorNonCopyable.h"
#include "vorx/base/qorUtils.h"

namespace vorx {

// ---- schemes -----------------------------------------------------------------------------------

bool uriSchemeRange(std::string_view uri, int32_t& first, int32_t& colon) {
    const size_t c = uri.find(':');
    if (c == std::string_view::npos) return false;
    size_t f = 0;
    while (f < c && whiteSpaces.contains(uri[f])) ++f;
    if (f >= c) return false;
    if (!std::isalpha(static_cast<unsigned char>(uri[f]))) return false;
    for (size_t i = f + 1; i < c; ++i) {
        const char ch = uri[i];
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '+' && ch != '-' && ch != '.') return false;
    }
    // One letter and a colon is a drive letter.
    if (f == 0 && c == 1) return false;
    first = static_cast<int32_t>(f) + 1;
    colon = static_cast<int32_t>(c) + 1;
    return true;
}

std::string uriScheme(std::string_view uri) {
    int32_t first = 0, colon = 0;
    if (!uriSchemeRange(uri, first, colon)) return {};
    return lowerCaseAscii(uri.substr(static_cast<size_t>(first) - 1, static_cast<size_t>(colon - first)));
}

bool uriHasScheme(std::string_view uri, std::string_view scheme, int32_t& colon) {
    int32_t first = 0;
    if (!uriSchemeRange(uri, first, colon)) return false;
    return lowerCaseAscii(uri.substr(static_cast<size_t>(first) - 1, static_cast<size_t>(colon - first))) ==
        lowerCaseAscii(scheme);
}

bool uriHasScheme(std::string_view uri, std::string_view scheme) {
    int32_t colon = 0;
    return uriHasScheme(uri, scheme, colon);
}

std::string uriWithoutScheme(std::string_view uri) {
    int32_t first = 0, colon = 0;
    if (!uriSchemeRange(uri, first, colon)) return std::string(uri);
    return std::string(uri.substr(static_cast<size_t>(colon)));
}

// ---- fragments ---------------------------------------------------------------------------------

void uriSplitFragment(std::string& uri, std::string& fragment, bool alsoEscaped) {
    fragment.clear();
    if (TDataURI::isDataUri(uri)) return;
    size_t p = uri.rfind('#');
    size_t skip = 1;
    if (p == std::string::npos && alsoEscaped) {
        p = uri.rfind("%23");
        skip = 3;
    }
    if (p == std::string::npos) return;
    fragment = uri.substr(p + skip);
    uri.resize(p);
}

std::string uriWithoutFragment(std::string_view uri, bool alsoEscaped) {
    std::string result(uri);
    std::string fragment;
    uriSplitFragment(result, fragment, alsoEscaped);
    return result;
}

// ---- the URI parser ----------------------------------------------------------------------------

namespace {

bool isHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

std::string_view trimControls(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) < 33) s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) < 33) s.remove_suffix(1);
    return s;
}

// A text as the parser accepts it: surrounding blanks dropped, bytes a URI may not hold
// percent-encoded and "\" taken as the separator of segments, as people and Windows tools write
// them in model files.
std::string parsable(std::string_view s) {
    static const char hex[] = "0123456789ABCDEF";
    s = trimControls(s);
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        const bool strayPercent = c == '%' && !(i + 2 < s.size() && isHexDigit(s[i + 1]) && isHexDigit(s[i + 2]));
        if (c == '\\') {
            out += '/';
        } else if (c <= 0x20 || c >= 0x7F || std::strchr("\"<>^`{|}", c) || strayPercent) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// A parsed URI that frees itself. The parse points into text, which the object keeps.
class ParsedUri : private TNonCopyable {
public:
    explicit ParsedUri(std::string text) : text_(std::move(text)) {
        const char* error = nullptr;
        ok_ = uriParseSingleUriA(&uri_, text_.c_str(), &error) == URI_SUCCESS;
    }
    ParsedUri() = default;
    ~ParsedUri() {
        if (ok_) uriFreeUriMembersA(&uri_);
    }
    bool ok() const { return ok_; }
    UriUriA* get() { return &uri_; }
    void adopt() { ok_ = true; }  // uri_ was filled by a parser call

    std::string toString() const {
        int chars = 0;
        if (uriToStringCharsRequiredA(&uri_, &chars) != URI_SUCCESS) return {};
        std::vector<char> buffer(static_cast<size_t>(chars) + 1);
        if (uriToStringA(buffer.data(), &uri_, chars + 1, nullptr) != URI_SUCCESS) return {};
        return buffer.data();
    }

    // The last path segment, percent-decoded.
    std::string lastSegment() const {
        if (!uri_.pathTail) return {};
        std::string segment(uri_.pathTail->text.first, uri_.pathTail->text.afterLast);
        const char* end = uriUnescapeInPlaceA(segment.data());
        segment.resize(static_cast<size_t>(end - segment.data()));
        return segment;
    }

private:
    std::string text_;
    UriUriA uri_{};
    bool ok_ = false;
};

void warnUriParsing(std::string_view uri) { writelnWarningFormat("URL", "EUriParsing: %s", {uri}); }

}  // namespace

std::string resolveUri(std::string_view base, std::string_view relative) {
    int32_t first = 0, colon = 0;
    if (uriSchemeRange(relative, first, colon)) return std::string(relative);
    const std::string absoluteBase = toAbsoluteUri(base);
    ParsedUri baseUri(parsable(absoluteBase));
    ParsedUri relativeUri(parsable(relative));
    if (!baseUri.ok() || !relativeUri.ok()) {
        warnUriParsing(relative);
        return std::string(relative);
    }
    ParsedUri result;
    if (uriAddBaseUriA(result.get(), relativeUri.get(), baseUri.get()) != URI_SUCCESS)
        throw EInternalError::createFmt("ERelUriResolve: %s with base %s", {relative, base});
    result.adopt();
    return result.toString();
}

std::string toAbsoluteUri(std::string_view text) {
    int32_t first = 0, colon = 0;
    return uriSchemeRange(text, first, colon) ? std::string(text) : fileNameToUri(text);
}

bool isAbsolutePlainPath(std::string_view text) {
    int32_t first = 0, colon = 0;
    if (uriSchemeRange(text, first, colon)) return false;
    return isPathAbsoluteOnDrive(text);
}

// ---- file names --------------------------------------------------------------------------------

namespace {

bool hasDriveLetter(std::string_view s) {
    return s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':';
}

std::string currentFolder() {
    std::vector<char> buffer(4096);
    while (!::getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) return "/";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

// The absolute form of a name: rooted against the current folder, with "." and ".." segments
// and repeated separators resolved. Windows names (drive letter, "\\server") stay as they are.
std::string expandFileName(std::string_view name) {
    if (hasDriveLetter(name) || name.substr(0, 2) == "\\\\") return std::string(name);
    std::string full = !name.empty() && name[0] == '/' ? std::string(name) : currentFolder() + "/" + std::string(name);
    std::vector<std::string> segments;
    size_t start = 1;
    while (start <= full.size()) {
        size_t end = full.find('/', start);
        if (end == std::string::npos) end = full.size();
        const std::string segment = full.substr(start, end - start);
        if (segment == "..") {
            if (!segments.empty()) segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::string result;
    for (const std::string& s : segments) result += "/" + s;
    // A name that ended in a separator (a folder) keeps it.
    if (result.empty() || (!full.empty() && full.back() == '/')) result += "/";
    return result;
}

}  // namespace

std::string uriToFileName(std::string_view uri) {
    const std::string scheme = uriScheme(uri);
    if (scheme.empty()) return std::string(uri);
    if (scheme != "file") return {};
    std::string text(uri);
    // The converter needs at most the URI's length; the text may start with blanks.
    const size_t start = text.find_first_not_of("\t\n\r ");
    text.erase(0, start);
    std::vector<char> buffer(text.size() + 3);
    // "file:///C:/..." names a Windows file: it keeps its drive form.
    const std::string_view path = std::string_view(text).substr(5);
    const bool windows = path.size() >= 5 && path.substr(0, 3) == "///" && hasDriveLetter(path.substr(3));
    const int rc = windows ? uriUriStringToWindowsFilenameA(text.c_str(), buffer.data())
                           : uriUriStringToUnixFilenameA(text.c_str(), buffer.data());
    return rc == URI_SUCCESS ? std::string(buffer.data()) : std::string();
}

std::string percentEncode(std::string_view text, const TSetOfChars& allowed) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (allowed.contains(c)) {
            out += c;
        } else {
            const auto b = static_cast<unsigned char>(c);
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    }
    return out;
}

std::string fileNameToUri(std::string_view fileName) {
    static constexpr TSetOfChars allowed{
        "!$&'()*+,-./0123456789:;=@ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz~"};
    const std::string expanded = expandFileName(fileName);
    std::string result = "file:";
    result += !expanded.empty() && (expanded[0] == '\\' || expanded[0] == '/') ? "//" : "///";
    result += percentEncode(sReplaceChars(expanded, '\\', '/'), allowed);
    return result;
}

// ---- MIME types --------------------------------------------------------------------------------

namespace {

struct MimeRow {
    std::string_view extensions;  // separated by blanks
    std::string_view doubleExtension;  // matched against the two last extensions
    bool gzipped;
    std::string_view mimeType;
};

const MimeRow mimeRows[] = {
    {".wrl", {}, false, "model/vrml"},
    {".wrz", ".wrl.gz", true, "model/vrml"},
    {".x3dv", {}, false, "model/x3d+vrml"},
    {".x3dvz", ".x3dv.gz", true, "model/x3d+vrml"},
    {".x3d", {}, false, "model/x3d+xml"},
    {".x3dz", ".x3d.gz", true, "model/x3d+xml"},
    {".x3db", {}, false, "model/x3d+binary"},
    {"", ".x3db.gz", true, "model/x3d+binary"},
    {".dae", {}, false, "model/vnd.collada+xml"},
    {".3ds .max", {}, false, "image/x-3ds"},
    {".iv", {}, false, "application/x-inventor"},
    {".md3", {}, false, "application/x-md3"},
    {".obj", {}, false, "application/x-wavefront-obj"},
    {".geo", {}, false, "application/x-geo"},
    {".qor-anim-frames", {}, false, "application/x-qor-anim-frames"},
    {".json", {}, false, "application/json"},
    {".stl", {}, false, "application/x-stl"},
    {".svg", {}, false, "image/svg+xml"},
    {".ico", {}, false, "image/x-icon"},
    {".icns", {}, false, "image/icns"},
    {".htm .html .shtml", {}, false, "text/html"},
    {".css", {}, false, "text/css"},
    {".php", {}, false, "text/php"},
    {".txt .pas .pp .inc .c .cpp .java .log", {}, false, "text/plain"},
    {".mp4", {}, false, "video/mp4"},
    {".avi", {}, false, "video/x-msvideo"},
    {".mpeg .mpg .mpe", {}, false, "video/mpeg"},
    {".ogv", {}, false, "video/ogg"},
    {".mov", {}, false, "video/quicktime"},
    {".flv", {}, false, "video/x-flv"},
    {".swf .swfl", {}, false, "application/x-shockwave-flash"},
    {".mp3 .mp2", {}, false, "audio/mpeg"},
    {".ogg", {}, false, "audio/ogg"},
    {".wav", {}, false, "audio/x-wav"},
    {".mid .midi", {}, false, "audio/midi"},
    {".au .snd", {}, false, "audio/basic"},
    {".rtf", {}, false, "text/rtf"},
    {".eps .ps", {}, false, "application/postscript"},
    {".pdf", {}, false, "application/pdf"},
    {".csv", {}, false, "application/csv"},
    {".xls", {}, false, "application/vnd.ms-excel"},
    {".doc", {}, false, "application/msword"},
    {".ppt", {}, false, "application/vnd.ms-powerpoint"},
    {".odt", {}, false, "application/vnd.oasis.opendocument.text"},
    {".ods", {}, false, "application/vnd.oasis.opendocument.spreadsheet"},
    {".odp", {}, false, "application/vnd.oasis.opendocument.presentation"},
    {".odg", {}, false, "application/vnd.oasis.opendocument.graphics"},
    {".odc", {}, false, "application/vnd.oasis.opendocument.chart"},
    {".odf", {}, false, "application/vnd.oasis.opendocument.formula"},
    {".odi", {}, false, "application/vnd.oasis.opendocument.image"},
    {".xlsx", {}, false, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    {".pptx", {}, false, "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
    {".docx", {}, false, "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    {".zip", {}, false, "application/zip"},
    {".tar", {}, false, "application/x-tar"},
    {".rar", {}, false, "application/x-rar-compressed"},
    {".gz", {}, true, "application/gzip"},
    {".xml", {}, false, "application/xml"},
    {".qorscript", {}, false, "text/x-qorscript"},
    {".js", {}, false, "application/javascript"},
};

std::string mimeTypeForExtension(const std::string& ext, const std::string& doubleExt, bool& gzipped) {
    for (const MimeRow& row : mimeRows) {
        bool match = !row.doubleExtension.empty() && !doubleExt.empty() && doubleExt == row.doubleExtension;
        for (size_t start = 0; !match && start < row.extensions.size();) {
            const size_t end = std::min(row.extensions.find(' ', start), row.extensions.size());
            match = !ext.empty() && row.extensions.substr(start, end - start) == ext;
            start = end + 1;
        }
        if (match) {
            gzipped = row.gzipped;
            return std::string(row.mimeType);
        }
    }
    std::string registered;
    if (!ext.empty()) mimeRegistry().tryGetValue(ext, registered);
    return registered;
}

}  // namespace

TStringStringMap& mimeRegistry() {
    auto& held = moduleState().mimeRegistry;
    if (!held) held = std::make_unique<TStringStringMap>();
    return *held;
}

std::string uriMimeType(std::string_view uri, bool& gzipped) {
    gzipped = false;
    const std::string scheme = uriScheme(uri);
    if (scheme.empty() || scheme == "file" || scheme == "http" || scheme == "ftp" || scheme == "https" ||
        scheme == "assets") {
        return mimeTypeForExtension(lowerCaseAscii(extractFileExt(uri)), lowerCaseAscii(extractFileDoubleExt(uri)),
                                    gzipped);
    }
    if (scheme == "data") {
        TDataURI dataUri;
        dataUri.setUri(std::string(uri));
        return dataUri.valid() ? dataUri.mimeType() : std::string();
    }
    if (scheme == "ecmascript" || scheme == "javascript") return "application/javascript";
    if (scheme == "qorscript") return "text/x-qorscript";
    if (scheme == "compiled") return "text/x-qor-compiled";
    return {};
}

std::string uriMimeType(std::string_view uri) {
    bool gzipped = false;
    return uriMimeType(uri, gzipped);
}

// ---- display and parts -------------------------------------------------------------------------

std::string uriDisplay(std::string_view uri, bool shortForm) {
    std::string result(trimControls(uri));
    if (TDataURI::isDataUri(result)) {
        TDataURI dataUri;
        dataUri.setUri(result);
        if (dataUri.valid()) return dataUri.uriPrefix() + ",...";
        return result;
    }
    const size_t lineEnd = result.find_first_of("\r\n");
    if (lineEnd != std::string::npos) return result.substr(0, lineEnd) + "...";
    if (shortForm) {
        std::string part;
        ParsedUri parsed(parsable(result));
        if (parsed.ok()) {
            part = parsed.lastSegment();
        } else {
            warnUriParsing(result);
            part = uriLastSegment(result);
        }
        part = std::string(trimControls(part));
        if (!part.empty()) result = part;
    }
    return result;
}

std::string uriChangeExt(std::string_view uri, std::string_view newExt) {
    return deleteFileExt(uri) + std::string(newExt);
}

std::string uriDropExt(std::string_view uri) { return deleteFileExt(uri); }

namespace {

size_t lastSegmentStart(std::string_view uri) {
    const size_t p = uri.find_last_of("/\\:");
    return p == std::string_view::npos ? 0 : p + 1;
}

}  // namespace

std::string uriLastSegment(std::string_view uri) { return std::string(uri.substr(lastSegmentStart(uri))); }

std::string uriFolder(std::string_view uri) { return std::string(uri.substr(0, lastSegmentStart(uri))); }

bool uriExists(std::string_view uri) {
    const std::string fileName = uriToFileName(uri);
    if (fileName.empty()) return true;
    struct stat st;
    return ::stat(fileName.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string currentFolderUri() { return fileNameToUri(inclPathDelim(currentFolder())); }

}  // namespace vorx
