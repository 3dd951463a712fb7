#include "trevix/foundation/vxLinks.h"

#include <memory>

#include "trevix/foundation/stringList.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxStrUtil.h"
#include "trevix/foundation/vxSysUtils.h"
#include "trevix/foundation/vxUnicode.h"

namespace trevix {

namespace {

bool startsWith(const std::u16string& s, const char16_t* prefix) {
    return s.compare(0, std::char_traits<char16_t>::length(prefix), prefix) == 0;
}

// The text up to its first 0 unit, as the system functions see it.
std::string systemText(const std::u16string& s) { return wideToUtf8(s.substr(0, s.find(u'\0'))); }

}  // namespace

// ---- URL tests and conversions

bool isUrlW(const std::u16string& text) {
    auto test = sysFunctions().isUrl;
    if (text.size() < 2 || !test) return false;
    if (startsWith(text, u"//")) return test(systemText(u"http:" + text));
    if (startsWith(text, u"www.")) return test(systemText(u"http://" + text));
    return test(systemText(text));
}

bool isUrl(const TUnicodeCharArray& text) { return isUrlW(unicodeCharsToWide(text)); }

bool isFileUrl(const TUnicodeCharArray& text) { return isUrl(text) && startsWithAscii(text, "file://"); }

bool isRelativeUrlPath(const TUnicodeCharArray& text) {
    if (text.size() < 2) return false;
    bool slashSeen = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'/') {
            if (i == 1 && slashSeen) return false;  // "//host"
            if (i >= 1) return true;
            slashSeen = true;
            continue;
        }
        if (slashSeen) return true;
        if (c == u':' || c == u'\\') return false;
        if (c == u'.' && i >= 2) return false;
    }
    return slashSeen;
}

bool hasPercentEscape(const TUnicodeCharArray& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\') return false;
        if (text[i] == u'%' && isPercentEscapeAt(text, static_cast<int32_t>(i))) return true;
    }
    return false;
}

bool isLinkForm(const TUnicodeCharArray& text) {
    return isUrl(text) || isRelativeUrlPath(text) || hasPercentEscape(text);
}

TUnicodeCharArray extractUrlFolderChars(const TUnicodeCharArray& text, bool keepDelimiter) {
    auto isDelimiter = [](char16_t c) { return c == u'/' || c == u':'; };
    size_t end = text.size();
    while (end > 0 && !isDelimiter(text[end - 1])) --end;
    if (end == 0) return {};
    const size_t last = end - 1;
    if (!keepDelimiter && text[last] == u'/' && last >= 2 && !isDelimiter(text[last - 1])) end = last;
    return TUnicodeCharArray(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end));
}

void pathToFileUrl(const TUnicodeCharArray& path, TUnicodeCharArray& url) {
    url.clear();
    auto make = sysFunctions().fileUrlFromPath;
    if (!make) return;
    std::string result;
    if (!make(systemText(unicodeCharsToWide(unquoteChars(path))), result)) return;
    url = utf8ToUnicodeChars(result);
    // A relative path stays relative.
    if (startsWithAscii(url, "file:") && !startsWithAscii(url, "file:/")) url.erase(url.begin(), url.begin() + 5);
}

void currentFolderUrl(TUnicodeCharArray& url) {
    TUnicodeCharArray folder;
    currentDirectoryChars(folder);
    pathToFileUrl(folder, url);
}

void combineUrl(const TUnicodeCharArray& base, const TUnicodeCharArray& relative, TUnicodeCharArray& url) {
    auto combine = sysFunctions().combineUrl;
    if (!combine) {
        url = wideToUnicodeChars(joinRelativeUrl(unicodeCharsToWide(base), unicodeCharsToWide(relative)));
        return;
    }
    if (relative.empty()) {
        url = base;
        return;
    }
    if (base.empty()) {
        url = relative;
        return;
    }
    std::string result;
    url.clear();
    if (combine(systemText(unicodeCharsToWide(base)), systemText(unicodeCharsToWide(relative)), result))
        url = utf8ToUnicodeChars(result);
}

std::u16string joinRelativeUrl(const std::u16string& base, const std::u16string& relative) {
    if (isUrlW(relative) || (startsWith(relative, u"/") && !startsWith(relative, u"//"))) return relative;
    std::u16string r = relative;
    if (startsWith(r, u"./")) r.erase(0, 2);
    if (startsWith(r, u".") && !startsWith(r, u"..")) r.erase(0, 1);
    if (base.empty()) return r;

    auto cutAfterLastSlash = [](std::u16string& s) {
        const size_t slash = s.rfind(u'/');
        s.resize(slash == std::u16string::npos ? 0 : slash + 1);
    };
    auto endsWith = [](const std::u16string& s, const char16_t* tail) {
        const size_t n = std::char_traits<char16_t>::length(tail);
        return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
    };
    std::u16string b = base;
    cutAfterLastSlash(b);
    while (startsWith(r, u"..")) {
        if (b.empty()) break;
        std::u16string up = b;
        if (up.back() == u'/') {
            if (up == u"/" || endsWith(up, u"./") || endsWith(up, u"//")) break;
            up.pop_back();
        }
        cutAfterLastSlash(up);
        // Climbing from "http://host/" would take the host away.
        if (endsWith(up, u"//")) break;
        b = up;
        r.erase(0, startsWith(r, u"../") ? 3 : 2);
    }
    return b + r;
}

std::string toUrl(const TUnicodeCharArray& text) {
    if (!isLinkForm(text)) {
        TUnicodeCharArray url;
        pathToFileUrl(text, url);
        if (!url.empty()) return unicodeCharsToUtf8(url);
    }
    return unicodeCharsToUtf8(text);
}

// ---- Internet shortcuts

bool readUrlShortcut(const TUnicodeCharArray& path, TUnicodeCharArray& url) {
    if (!hasFileExtW(path, "url")) return false;
    std::unique_ptr<TfileStreamX> stream;
    if (!openFileStreamChars(path, stream)) return false;
    return parseInternetShortcut(*stream, url);
}

bool parseInternetShortcut(TStream& stream, TUnicodeCharArray& url) {
    TStringList lines;
    lines.loadFromStream(stream);
    int32_t i = 0;
    while (i < lines.count() && !textEquals(lines[i], "[InternetShortcut]")) ++i;
    if (i >= lines.count() - 1) return false;
    for (++i; i < lines.count(); ++i) {
        const std::string& line = lines[i];
        if (!line.empty() && line[0] == '[') return false;
        if (line.size() >= 4 && textEquals(line.substr(0, 4), "URL=")) {
            url = utf8ToUnicodeChars(line.substr(4));
            return true;
        }
    }
    return false;
}

// ---- named links

void TnamedLink::setName(const TUnicodeCharArray& text) {
    name = text;
    cutAtControl(name);
}

void TnamedLink::setTarget(const TUnicodeCharArray& text) {
    target = text;
    cutAtControl(target);
}

void TnamedLink::setTargetUtf8(const std::string& text) { setTarget(utf8ToUnicodeChars(text)); }

void TnamedLink::displayName(TUnicodeCharArray& text) const {
    if (!name.empty()) {
        text = name;
        return;
    }
    text = lastUnicodeChars(target, 100);
    if (target.size() > 100) {
        text[0] = u'.';
        text[1] = u'.';
        text[2] = u'.';
    }
}

bool TnamedLink::targetIsUrlFile() const { return hasFileExtW(target, "url"); }

void TnamedLink::resolveShortcut() {
    TUnicodeCharArray url;
    if (!targetIsUrlFile() || !readUrlShortcut(target, url)) return;
    if (name.empty()) name.assign(target.begin(), target.end() - 4);
    setTarget(url);
}

TnamedLinks::~TnamedLinks() { freeAll(); }

bool TnamedLinks::anyUrlFile() const {
    for (int32_t i = 0; i < count(); ++i)
        if (link(i)->targetIsUrlFile()) return true;
    return false;
}

void TnamedLinks::resolveAllShortcuts() {
    for (int32_t i = 0; i < count(); ++i) link(i)->resolveShortcut();
}

}  // namespace trevix
