// TwChars: a growable buffer of UTF-16 code units in which text is assembled (export writers,
// the clipboard, column joins). Its storage is always exactly count() units long.
//
// Not sortable; its stream form is readChars/writeChars (the list's readFrom and writeTo do
// nothing).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trevix/foundation/vxBaseList.h"

namespace trevix {

// The clipboard format of UTF-16 text.
inline constexpr uint32_t cfUnicodeText = 13;

class TwChars : public TvxBaseList {
public:
    TwChars();

    void* itemPtr(int32_t i) override { return chars.data() + i; }
    void setCapacity(int32_t n) override { resizeStorage(chars, n); }
    void exchange(int32_t i, int32_t j) override;

    // A compact UTF-16 text as the whole content / the count() units as a compact text.
    void readChars(TvxFile& file);
    void writeChars(TvxFile& file) const;

    void assign(const TUnicodeCharArray& array);
    // Units first..last of the array (clamped to it).
    void assignRange(const TUnicodeCharArray& array, int32_t first, int32_t last);
    void assignString(const std::string& s);
    void assignUtf8Buf(const void* p, int32_t n);

    void addChar(char16_t ch);
    void addChars(const TUnicodeCharArray& array);
    void addString(const std::string& s);
    void addUtf8(const std::string& s);
    void addUtf8Line(const std::string& s);  // then CR LF
    void addCrLf();

    void insertChar(int32_t i, char16_t ch);
    void insertChars(int32_t i, const TUnicodeCharArray& array);
    void insertCharFirst(char16_t ch) { insertChar(0, ch); }
    void insertCharsFirst(const TUnicodeCharArray& array) { insertChars(0, array); }
    void insertStringFirst(const std::string& s);

    // Copies n units of source from sourceStart over the buffer from i. Raises ERangeError
    // "List index (%d) out of bounds" with 2 for n < 0, 1 for sourceStart < 0, 0 when the source
    // is too short, and (for n > 0) with the index i or i + n - 1 that lies outside the buffer.
    void copyIntoAt(int32_t i, const TUnicodeCharArray& source, int32_t n, int32_t sourceStart);

    // Appends spaces up to n units, or cuts the buffer to n.
    void padTo(int32_t n);
    // padTo(n) when every unit is at most 255, else padTo(n / 2): wide characters take two
    // columns.
    void padToColumns(int32_t n);

    char16_t charAt(int32_t i) const { return chars[static_cast<size_t>(i)]; }
    // nullptr for an empty buffer.
    const char16_t* dataPtr() const { return count() > 0 ? chars.data() : nullptr; }
    void toArray(TUnicodeCharArray& array) const;
    void toUtf8(std::string& s) const;
    void toWideString(std::u16string& s) const;

    std::unique_ptr<TwChars> clone() const;
    void copyTo(TwChars& other) const;

    // Makes a copy of this buffer the object clipboard's Unicode text (offered to other programs
    // on demand).
    void copyToClipboard() const;
    // Hands the units and a terminating 0 unit to the object clipboard as the data of
    // cfUnicodeText.
    void putOnClipboard() const;

    TUnicodeCharArray chars;

private:
    void appendUnits(const char16_t* p, size_t n);
    void insertUnits(int32_t i, const char16_t* p, size_t n);
};

}  // namespace trevix
