// URLs of the drawing module: every resource the engine loads or saves (models, textures, videos,
// shaders, fonts, scripts) is named by one: a "file:" URI, a plain file name, a "data:" URI with
// its content inline, or a script URL.
//
// Positions are 1-based. Schemes compare in lower case. Problems while parsing are warnings under
// "URL" (see qorLog.h) and the operation goes on with its fallback.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vorx/base/qorStringUtils.h"

namespace vorx {

// The scheme runs from first to colon - 1: a letter, then letters, digits, "+", "-" or ".",
// after optional leading whitespace. A single letter ("C:") is a drive, no scheme.
bool uriSchemeRange(std::string_view uri, int32_t& first, int32_t& colon);
// The scheme in lower case, or "".
std::string uriScheme(std::string_view uri);
bool uriHasScheme(std::string_view uri, std::string_view scheme, int32_t& colon);
bool uriHasScheme(std::string_view uri, std::string_view scheme);
// Everything after the scheme's colon, or the whole text when there is no scheme.
std::string uriWithoutScheme(std::string_view uri);

// Removes the fragment from uri and gives it: the text after the last "#" (with alsoEscaped and
// no "#", after the last "%23"). A data URI keeps its "#".
void uriSplitFragment(std::string& uri, std::string& fragment, bool alsoEscaped = false);
std::string uriWithoutFragment(std::string_view uri, bool alsoEscaped = false);

// The absolute URI of relative against base. Script URLs (ecmascript, javascript, qorscript,
// compiled) and URLs with a scheme come back unchanged. Raises EInternalError
// "ERelUriResolve: <relative> with base <base>" when base is no absolute URI; a text that cannot
// be parsed gives the warning "EUriParsing: <relative>" and comes back unchanged.
std::string resolveUri(std::string_view base, std::string_view relative);
// The text itself when it has a scheme, else fileNameToUri of it.
std::string toAbsoluteUri(std::string_view text);
// No scheme and a rooted path ("/...", "C:...", "\...").
bool isAbsolutePlainPath(std::string_view text);
// A local file name: the text itself without a scheme, the decoded path of a "file:" URI, else "".
std::string uriToFileName(std::string_view uri);
// "file:" and the absolute name with "/" separators, percent-encoded ("/a b" gives
// "file:///a%20b", "C:\m\a.x3d" gives "file:///C:/m/a.x3d").
std::string fileNameToUri(std::string_view fileName);
// Every byte outside allowed as "%" and two upper-case hexadecimal digits.
std::string percentEncode(std::string_view text, const TSetOfChars& allowed);

// The MIME type of a URL, "" when unknown: by the file extension for plain names and the schemes
// file, http, https, ftp and assets (gzipped set for the compressed forms); the declared type of
// a data URI; the script types of script URLs.
std::string uriMimeType(std::string_view uri, bool& gzipped);
std::string uriMimeType(std::string_view uri);
// The process-wide table from extension (".png") to MIME type that the image formats fill.
TStringStringMap& mimeRegistry();

// The text of a URL for messages: a data URI shows its header and ",...", a text of several lines
// its first line and "..."; shortForm gives the last path segment.
std::string uriDisplay(std::string_view uri, bool shortForm = false);

// The uri with the extension of its last segment replaced (or dropped).
std::string uriChangeExt(std::string_view uri, std::string_view newExt);
std::string uriDropExt(std::string_view uri);
// The text after the last "/", "\" or ":"; the uri up to and including it.
std::string uriLastSegment(std::string_view uri);
std::string uriFolder(std::string_view uri);
// True for a URL that names no local file (data, http ...); else whether the file exists.
bool uriExists(std::string_view uri);
// The URI of the current folder, ending in "/".
std::string currentFolderUri();

// The model readers' name for toAbsoluteUri.
inline std::string absoluteUri(std::string_view url) { return toAbsoluteUri(url); }

}  // namespace vorx
