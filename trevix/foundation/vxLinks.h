// Links: tests and conversions between file paths and URLs, the combination of a base address
// with a relative one, the target of Internet-shortcut files ("*.url"), and the named link with
// its list, which the clipboard fills from dropped files and shortcut files.
//
// The URL services of the system (combining, file URLs, the URL test) are optional system
// functions; without them isUrl is false, pathToFileUrl gives nothing and combineUrl joins the
// two texts by itself.
#pragma once

#include <cstdint>
#include <string>

#include "trevix/foundation/vxObjs.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TStream;

// ---- URL tests and conversions

bool isUrl(const TUnicodeCharArray& text);
bool isUrlW(const std::u16string& text);
bool isFileUrl(const TUnicodeCharArray& text);
// A path relative to a URL: "./a", "../a", "name/a"; not "//host", "C:/" or "a\b".
bool isRelativeUrlPath(const TUnicodeCharArray& text);
// A "%" with two hexadecimal digits before any "\".
bool hasPercentEscape(const TUnicodeCharArray& text);
bool isLinkForm(const TUnicodeCharArray& text);
// The part up to and including the last "/" or ":"; without keepDelimiter a final "/" is left
// off unless it is the first or second unit or follows another delimiter.
TUnicodeCharArray extractUrlFolderChars(const TUnicodeCharArray& text, bool keepDelimiter);
// The file URL of a path (one pair of enclosing quotes removed first); empty when the system
// cannot make one. A relative path stays relative.
void pathToFileUrl(const TUnicodeCharArray& path, TUnicodeCharArray& url);
void currentFolderUrl(TUnicodeCharArray& url);
void combineUrl(const TUnicodeCharArray& base, const TUnicodeCharArray& relative, TUnicodeCharArray& url);
// Joins a relative reference to a base without the system's help: "./", "." and "../" steps are
// applied to the base's folder part.
std::u16string joinRelativeUrl(const std::u16string& base, const std::u16string& relative);
// The text as a URL (UTF-8): itself when it has a link form, else its file URL, else itself.
std::string toUrl(const TUnicodeCharArray& text);

// ---- Internet shortcuts

// The URL of a shortcut file; false when the path has no "url" extension, cannot be opened or
// holds no URL.
bool readUrlShortcut(const TUnicodeCharArray& path, TUnicodeCharArray& url);
// The value of the first "URL=" line of the "[InternetShortcut]" section.
bool parseInternetShortcut(TStream& stream, TUnicodeCharArray& url);

// ---- named links

class TnamedLink : public TObject {
public:
    TUnicodeCharArray name;  // the text shown for the link; empty = none
    TUnicodeCharArray target;  // a file path or URL
    int32_t contentIndex = -1;  // the link's file among the file contents of a clipboard transfer
    int64_t contentSize = 0;  // the size of that file content in bytes

    // The texts are kept up to their first control character.
    void setName(const TUnicodeCharArray& text);
    void setTarget(const TUnicodeCharArray& text);
    void setTargetUtf8(const std::string& text);
    // The name, or the last 100 units of the target ("..." in front when it is longer).
    void displayName(TUnicodeCharArray& text) const;
    bool targetIsUrlFile() const;
    // When the target is a shortcut file that can be read: a missing name becomes the target
    // without its extension, and the target becomes the shortcut's URL.
    void resolveShortcut();
};

// The links of a transfer; the list owns them.
class TnamedLinks : public Tobjs {
public:
    ~TnamedLinks() override;
    TnamedLink* link(int32_t i) const { return itemAs<TnamedLink>(i); }
    bool anyUrlFile() const;
    void resolveAllShortcuts();
};

}  // namespace trevix
