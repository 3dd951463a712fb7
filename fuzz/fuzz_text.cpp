// Feeds arbitrary bytes to the text decoders (UTF-8, UTF-16, ANSI and other code pages) and to
// the routines that scan decoded text, and checks the invariants that callers rely on: output
// is always well-formed, valid input round-trips, terminated buffers stay inside their bounds.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzzSupport.h"
#include "trevix/foundation/vxMathStyle.h"
#include "trevix/foundation/vxStrUtil.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxTextEscape.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/foundation/vxWStringList.h"

using namespace trevix;
using trevix::fuzz::require;

namespace {

bool wellFormed(const std::string& s) { return isValidUtf8(s.data(), static_cast<int64_t>(s.size())); }

bool hasLoneSurrogate(const TUnicodeCharArray& a) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (isSurrogatePairAt(a, static_cast<int32_t>(i))) {
            ++i;
            continue;
        }
        if (isSurrogate(a[i])) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto n = static_cast<int64_t>(size);

    // UTF-8: the decode never yields lone surrogates, re-encodes to valid UTF-8, and valid input
    // comes back byte for byte.
    const TUnicodeCharArray fromUtf8 = utf8BufToUnicodeChars(data, n);
    require(!hasLoneSurrogate(fromUtf8));
    const std::string reencoded = unicodeCharsToUtf8(fromUtf8);
    require(wellFormed(reencoded));
    if (wellFormed(bytes)) require(reencoded == bytes);
    std::string ensured = bytes;
    ensureUtf8(ensured);
    require(wellFormed(ensured));

    // ANSI: one unit per byte, always valid UTF-8.
    const std::string fromAnsi = ansiBufToUtf8(data, n);
    require(wellFormed(fromAnsi));
    require(utf8ToUnicodeChars(fromAnsi).size() == size);
    require(wellFormed(bufToUtf8(data, n, 1251)));
    require(wellFormed(bufToUtf8(data, n, 932)));

    // UTF-16LE units: lone surrogates become U+FFFD, the rest round-trips.
    TUnicodeCharArray units(size / 2);
    if (!units.empty()) std::memcpy(units.data(), data, units.size() * 2);
    const std::string fromUtf16 = unicodeCharsToUtf8(units);
    require(wellFormed(fromUtf16));
    if (!hasLoneSurrogate(units)) require(utf8ToUnicodeChars(fromUtf16) == units);
    require(codePointsHex(units).size() <= units.size() * 6);

    // Terminated buffers of every small size.
    const int32_t room = size > 0 ? data[0] % 24 : 0;
    std::vector<char16_t> w(static_cast<std::size_t>(room) + 1, 0xAAAA);
    const int32_t got16 = utf8ToUtf16Buf(w.data(), room, bytes.c_str(), static_cast<int32_t>(size));
    if (room > 0) require(got16 >= 1 && got16 <= room && w[static_cast<std::size_t>(got16) - 1] == 0);
    require(w[static_cast<std::size_t>(room)] == 0xAAAA || room == 0);
    std::vector<char> b(static_cast<std::size_t>(room) + 1, 'X');
    const int32_t got8 = utf16ToUtf8Buf(b.data(), room, units.data(), static_cast<int32_t>(units.size()));
    if (room > 0) require(got8 >= 1 && got8 <= room && b[static_cast<std::size_t>(got8) - 1] == 0);
    require(b[static_cast<std::size_t>(room)] == 'X');

    // Text files and conversion streams.
    TMemoryStream file;
    file.writeBuffer(data, n);
    file.setPosition(size % 3);
    TWideStringList lines;
    lines.loadFromStream(file);
    utf8ToUtf16Stream(data, n, size % 2 == 0);
    if (auto s8 = utf16ToUtf8Stream(data, n, false))
        require(wellFormed(
            std::string(reinterpret_cast<const char*>(s8->memory()), static_cast<std::size_t>(s8->byteCount()))));
    base64Decode(bytes, file);
    require(file.byteCount() <= n);

    // Scanners over the decoded text.
    detectTextEncoding(data, n, size > 4 ? bytes.substr(0, 2) : std::string());
    TWideStringList list;
    list.setText(unicodeCharsToWide(units));
    splitBlankCommaList(unicodeCharsToWide(fromUtf8));
    require(wellFormed(htmlOfUnicodeCharsEntities(units, size % 2 == 0)));
    require(wellFormed(urlOfUnicodeChars(units)));
    normaliseUrlUtf8(bytes);
    decodeUrlUnicodeChars(fromUtf8);
    std::u16string styledText;
    mathStyleText(unicodeCharsToWide(units), styledText, static_cast<uint8_t>(size % 4), size % 3 == 0);
    uint8_t kind = static_cast<uint8_t>(size % 4);
    detectMathStyle(styledText, kind);
    hexToUnicodeChars(bytes);
    TwordPair pair;
    charFromString(bytes, pair);
    properCase(reencoded);
    return 0;
}
