// URL syntax services (RFC 3986), on UTF-8 texts.
#pragma once

#include <string>

namespace platform {

// True when the text begins with a URL scheme of at least two characters and a colon
// ("http:", "mailto:", "file:"); a drive letter ("C:") is no scheme.
bool isUrl(const std::string& text);

// The file URL of a path ("/home/a b.txt" gives "file:///home/a%20b.txt"). A path with a drive
// letter or a UNC path is taken in the Windows form ("C:\x" gives "file:///C:/x"); a relative
// path gives a relative reference; a text that is a URL already is returned as it is.
// False when the path cannot be converted.
bool fileUrlFromPath(const std::string& path, std::string& url);

// Resolves a reference against a base address. A base that is an absolute file path is taken
// as its file URL. Characters that a URL may not hold (spaces, non-ASCII) are percent-escaped
// first. False when the base is no absolute address or a text cannot be parsed.
bool combineUrl(const std::string& base, const std::string& relative, std::string& url);

}  // namespace platform
