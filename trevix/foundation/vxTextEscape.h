// Turning text into URLs and back, and escaping text for HTML output. Results are UTF-8.
#pragma once

#include <cstdint>
#include <string>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

// A URL from typed text: "www." gets "http://" in front ("//www." gets "http:"); blanks and the
// characters " < > \ ^ ` { | } become %-escapes; characters from U+0080 on are written as UTF-8.
std::string urlOfUnicodeChars(const TUnicodeCharArray& a);
std::string urlOfRange(const TUnicodeCharArray& a, int32_t from, int32_t count);
// Escapes the same characters, and turns %-escaped bytes from 80 on into the bytes themselves, so
// percent-escaped UTF-8 becomes plain UTF-8; escapes below 80 stay.
std::string normaliseUrlUtf8(const std::string& text);
TUnicodeCharArray decodeUrlUnicodeChars(const TUnicodeCharArray& a);

// HTML text: a tab becomes four no-break spaces, a space that starts the text or follows a blank
// a no-break space, " & ' < > numeric references; characters from U+0080 on numeric references
// when numeric is set, else UTF-8.
std::string htmlOfUnicodeChars(const TUnicodeCharArray& a);
std::string htmlOfRange(const TUnicodeCharArray& a, int32_t from, int32_t count);
std::string htmlOfUnicodeCharsEntities(const TUnicodeCharArray& a, bool numeric);

}  // namespace trevix
