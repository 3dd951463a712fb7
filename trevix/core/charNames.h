// The Unicode character names shown next to characters (symbol pickers, character maps, the
// names of symbols): a table read when a name is first asked for, from "ucCharNames.txt" in the
// program folder, or without one from the system's Unicode database, with ICU's names for the characters the
// file does not name.
//
// The file is 8-bit text, one character a line: the code point in hexadecimal (4 digits, or 5
// when the line's fifth character is "0" or any later character in byte order), one separator
// character, then the name. GUI thread only.
#pragma once

#include <cstdint>
#include <string>

namespace trevix {

// Reads the names file. Lines of 5 characters or fewer are passed over, and so are code points of
// 0x20000 and above; a line whose code does not parse ends the reading, the names read until then
// stay. A file that cannot be read leaves no table (every name is then empty, ICU is not asked).
void loadCharNamesFile(const std::string& path);
// Reads the names from the Unicode database's "UnicodeData.txt" (fields separated by ";": the
// code point in hexadecimal, then the name) by the same rules. Names in angle brackets
// ("<control>", the first and last of a range) are left to ICU.
void loadUnicodeDataFile(const std::string& path);
// The start-up's names: "ucCharNames.txt" in the program folder (which ends with a separator)
// when there is one, else the system's Unicode database; read when a name is first asked for.
inline const char* const systemUnicodeData = "/usr/share/unicode/UnicodeData.txt";
void loadCharNames(const std::string& programDir, const std::string& unicodeDataPath = systemUnicodeData);
// The name of a code point in proper case ("Latin Small Letter A"): the table's, else ICU's; empty
// without a table and for code points of 0x20000 and above.
std::string ucCharName(uint32_t codePoint);
// The same for a character given as its UTF-16 units: the first in the low half, the low surrogate
// of a pair in the high half.
std::string ucCharNameUtf16(uint32_t units);
// The module's end: frees the table.
void freeCharNames();

}  // namespace trevix
