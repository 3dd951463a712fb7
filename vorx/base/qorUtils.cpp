#include "vorx/base/qorUtils.h"

#include <strings.h>

#include <cstdio>

namespace vorx {

int32_t arrayPosStr(std::string_view text, std::initializer_list<std::string_view> array) {
    int32_t i = 0;
    for (std::string_view s : array) {
        if (s == text) return i;
        ++i;
    }
    return -1;
}

int32_t arrayPosText(std::string_view text, std::initializer_list<std::string_view> array, bool ignoreCase) {
    if (!ignoreCase) return arrayPosStr(text, array);
    int32_t i = 0;
    for (std::string_view s : array) {
        if (s.size() == text.size() && ::strncasecmp(s.data(), text.data(), s.size()) == 0) return i;
        ++i;
    }
    return -1;
}

namespace {

// The position of the extension's dot, or npos.
size_t extensionDot(std::string_view name) {
    for (size_t i = name.size(); i-- > 0;) {
        if (name[i] == '.') return i;
        if (isPathDelim(name[i]) || name[i] == ':') break;
    }
    return std::string_view::npos;
}

}  // namespace

std::string deleteFileExt(std::string_view name) {
    const size_t dot = extensionDot(name);
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string extractFileExt(std::string_view name) {
    const size_t dot = extensionDot(name);
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

std::string extractFileDoubleExt(std::string_view name) {
    const std::string last = extractFileExt(name);
    if (last.empty()) return last;
    return extractFileExt(name.substr(0, name.size() - last.size())) + last;
}

std::string inclPathDelim(std::string_view path) {
    std::string result(path);
    if (result.empty() || !isPathDelim(result.back())) result += pathDelim;
    return result;
}

bool isPathAbsolute(std::string_view path) {
    return (!path.empty() && path[0] == '/') || (path.size() >= 2 && path[1] == ':');
}

bool isPathAbsoluteOnDrive(std::string_view path) { return isPathAbsolute(path) || (!path.empty() && path[0] == '\\'); }

bool specialDirName(std::string_view name) { return name == "." || name == ".."; }

void warningBox(std::string_view text, std::string_view caption) {
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
                 static_cast<int>(text.size()), text.data());
}

void warningWrite(std::string_view text) { warningBox(text, "Warning"); }

int32_t windowSizingLimits(TSizingRect& rect, int32_t minWidth, int32_t minHeight, int32_t maxWidth,
                           int32_t maxHeight) {
    const int32_t width = rect.right - rect.left;
    if (width < minWidth)
        rect.right = rect.left + minWidth;
    else if (width > maxWidth)
        rect.right = rect.left + maxWidth;
    const int32_t height = rect.bottom - rect.top;
    if (height < minHeight)
        rect.bottom = rect.top + minHeight;
    else if (height > maxHeight)
        rect.bottom = rect.top + maxHeight;
    return -1;
}

}  // namespace vorx
