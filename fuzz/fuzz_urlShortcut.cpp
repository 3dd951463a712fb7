// Internet-shortcut files come from anywhere (dropped files, clipboard contents).
#include <cstddef>
#include <cstdint>

#include "trevix/foundation/vxLinks.h"
#include "trevix/foundation/vxStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    trevix::TMemoryStream stream;
    stream.write(data, static_cast<int64_t>(size));
    stream.setPosition(0);
    trevix::TUnicodeCharArray url;
    trevix::parseInternetShortcut(stream, url);
    return 0;
}
