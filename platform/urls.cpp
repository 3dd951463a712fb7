#include "platform/urls.h"

#include <uriparser/Uri.h>

#include <cctype>
#include <cstring>
#include <vector>

namespace platform {

namespace {

bool isSchemeChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'; }

bool isWindowsPath(const std::string& p) {
    if (p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':') return true;
    if (p.compare(0, 2, "\\\\") == 0) return true;
    return p.find('\\') != std::string::npos && p.find('/') == std::string::npos;
}

bool isAbsolutePath(const std::string& p) {
    if (p.empty()) return false;
    if (p[0] == '/' && p.compare(0, 2, "//") != 0) return true;
    return p.size() >= 3 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':' &&
        (p[2] == '\\' || p[2] == '/');
}

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Escapes what RFC 3986 does not allow anywhere in a reference, so that texts typed by people
// ("a b.htm", "ä.htm") still parse.
std::string escapeIllegal(const std::string& s) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const bool badPercent = c == '%' && !(i + 2 < s.size() && isHex(s[i + 1]) && isHex(s[i + 2]));
        if (c >= 0x80 || c <= 0x20 || std::strchr("\"<>\\^`{|}", c) || badPercent) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

struct Uri {
    UriUriA uri{};
    bool parsed = false;
    ~Uri() {
        if (parsed) uriFreeUriMembersA(&uri);
    }
    // The parse keeps pointers into text.
    bool parse(const std::string& text) {
        const char* error = nullptr;
        parsed = uriParseSingleUriA(&uri, text.c_str(), &error) == URI_SUCCESS;
        return parsed;
    }
    std::string text() const {
        int chars = 0;
        if (uriToStringCharsRequiredA(&uri, &chars) != URI_SUCCESS) return {};
        std::vector<char> buffer(static_cast<size_t>(chars) + 1);
        if (uriToStringA(buffer.data(), &uri, chars + 1, nullptr) != URI_SUCCESS) return {};
        return buffer.data();
    }
};

}  // namespace

bool isUrl(const std::string& text) {
    size_t i = 0;
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    while (i < text.size() && isSchemeChar(text[i])) ++i;
    return i >= 2 && i < text.size() && text[i] == ':';
}

bool fileUrlFromPath(const std::string& path, std::string& url) {
    url.clear();
    if (path.empty() || path.find('\0') != std::string::npos) return false;
    if (isUrl(path)) {
        url = path;
        return true;
    }
    std::vector<char> buffer(path.size() * 3 + 16);
    const int rc = isWindowsPath(path) ? uriWindowsFilenameToUriStringA(path.c_str(), buffer.data())
                                       : uriUnixFilenameToUriStringA(path.c_str(), buffer.data());
    if (rc != URI_SUCCESS) return false;
    url = buffer.data();
    return true;
}

bool combineUrl(const std::string& base, const std::string& relative, std::string& url) {
    url.clear();
    std::string baseUrl = base;
    if (isAbsolutePath(base) && !fileUrlFromPath(base, baseUrl)) return false;
    // The parsed parts point into these texts, so they live as long as the parses.
    const std::string baseText = escapeIllegal(baseUrl);
    const std::string relativeText = escapeIllegal(relative);
    Uri b, r, resolved;
    if (!b.parse(baseText) || !r.parse(relativeText)) return false;
    if (uriAddBaseUriA(&resolved.uri, &r.uri, &b.uri) != URI_SUCCESS) return false;
    resolved.parsed = true;
    url = resolved.text();
    return !url.empty();
}

}  // namespace platform
