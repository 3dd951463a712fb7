// Small helpers of the engine: searching string arrays, the conditional value, file-name parts,
// warnings to the user and window sizing limits.
//
// File names follow this system's conventions ("/" separates folders) and also accept the
// Windows forms that model files carry: "\" as a separator and a drive letter ("C:\m\a.x3d").
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vorx {

// The index of the first element equal to text (case-sensitive), or -1.
int32_t arrayPosStr(std::string_view text, std::initializer_list<std::string_view> array);
// The same; with ignoreCase ASCII letters compare without regard to case.
int32_t arrayPosText(std::string_view text, std::initializer_list<std::string_view> array, bool ignoreCase = true);

inline const std::string& iff(bool condition, const std::string& a, const std::string& b) { return condition ? a : b; }
inline int32_t iff(bool condition, int32_t a, int32_t b) { return condition ? a : b; }

inline constexpr char pathDelim = '/';
inline bool isPathDelim(char c) { return c == '/' || c == '\\'; }

// The name without its last extension (the last "." after the last path delimiter).
std::string deleteFileExt(std::string_view name);
// The last extension with its dot ("" when there is none).
std::string extractFileExt(std::string_view name);
// The last extension, with the extension before it in front when there is one (".tar.gz").
std::string extractFileDoubleExt(std::string_view name);
// path with a delimiter appended unless it ends in one.
std::string inclPathDelim(std::string_view path);
// A rooted name: "/..." or a drive letter ("C:...").
bool isPathAbsolute(std::string_view path);
// The same, also for a name rooted on the current drive ("\...").
bool isPathAbsoluteOnDrive(std::string_view path);
// "." and "..".
bool specialDirName(std::string_view name);

// Shows a warning to the user. The drawing module has no windows of its own, so the warning
// goes to the standard error stream as "caption: text".
void warningBox(std::string_view text, std::string_view caption);
void warningWrite(std::string_view text);  // caption "Warning"

// A window edge rectangle as the window system hands it while the user resizes.
struct TSizingRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// Keeps a window being resized within the limits: the right edge moves to left + minWidth when
// the width is below it, else to left + maxWidth when above it; the bottom edge likewise.
// Returns the message result, -1 (handled).
int32_t windowSizingLimits(TSizingRect& rect, int32_t minWidth, int32_t minHeight, int32_t maxWidth, int32_t maxHeight);

}  // namespace vorx
