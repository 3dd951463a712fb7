// Clipboard data as the clipboard tests write it.
#pragma once

#include "trevix/foundation/vxStream.h"

#include <memory>
#include <string>

namespace trevix::testing {

// The data of the Unicode text: UTF-16 units and a terminating zero unit.
inline std::string utf16z(const std::u16string& text) {
    std::string s(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    return s.append(2, '\0');
}

inline std::unique_ptr<TMemoryStream> streamOf(const std::string& bytes) {
    auto s = std::make_unique<TMemoryStream>();
    s->writeBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    return s;
}

}  // namespace trevix::testing
