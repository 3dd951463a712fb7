// Feeds arbitrary bytes to the text-file reader of the string lists and checks that what it
// reads is stable: saving the lines and reading them back gives the same lines, encoding and
// byte-order mark, and saving again gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzzSupport.h"
#include "trevix/foundation/stringList.h"

using namespace trevix;
using trevix::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (TStringEncoding def : {TStringEncoding::utf8, TStringEncoding::ansi}) {
        TStringList first;
        first.defaultEncoding = def;
        first.loadFromBytes(data, static_cast<int64_t>(size));
        const std::string saved = first.encodedText();

        TStringList second;
        second.defaultEncoding = first.encoding;
        second.loadFromBytes(saved.data(), static_cast<int64_t>(saved.size()));
        require(second.strings() == first.strings());
        require(second.encoding == first.encoding);
        require(second.writeBom == first.writeBom);
        require(second.encodedText() == saved);
    }
    return 0;
}
