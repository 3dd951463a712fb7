#include "trevix/core/vxDesktopClipboard.h"

#include <algorithm>

namespace trevix {

namespace {

const char* standardFormatName(uint32_t format) {
    switch (format) {
        case cfText: return "CF_TEXT";
        case cfMetafilePict: return "CF_METAFILEPICT";
        case cfDib: return "CF_DIB";
        case cfEnhMetafile: return "CF_ENHMETAFILE";
        case cfDibV5: return "CF_DIBV5";
        case cfUnicodeText: return "CF_UNICODETEXT";
        case cfHDrop: return "CF_HDROP";
        default: return nullptr;
    }
}

}  // namespace

uint32_t TdesktopClipboard::registerFormat(const std::string& name) {
    auto it = std::find(registered_.begin(), registered_.end(), name);
    if (it == registered_.end()) it = registered_.insert(registered_.end(), name);
    return registeredFormatBase + static_cast<uint32_t>(it - registered_.begin());
}

std::string TdesktopClipboard::formatName(uint32_t format) const {
    if (const char* name = standardFormatName(format)) return name;
    if (format < registeredFormatBase) return {};
    const uint32_t i = format - registeredFormatBase;
    return i < registered_.size() ? registered_[i] : std::string();
}

uint64_t TprocessClipboard::emptyAndOwn() {
    entries_.clear();
    rendered_.clear();
    owner_ = ++lastToken_;
    return owner_;
}

void TprocessClipboard::announce(uint32_t format) {
    if (owner_ != 0) entries_.try_emplace({format, -1});
}

void TprocessClipboard::setData(uint32_t format, std::string bytes) {
    if (owner_ == 0) return;
    Tentry& e = entries_[{format, -1}];
    e.hasData = true;
    e.bytes = std::move(bytes);
}

bool TprocessClipboard::hasFormat(uint32_t format) {
    auto it = entries_.lower_bound({format, INT32_MIN});
    return it != entries_.end() && it->first.first == format;
}

bool TprocessClipboard::getData(uint32_t format, std::string& bytes, int32_t index) {
    auto it = entries_.find({format, index});
    if (it == entries_.end()) return false;
    if (!it->second.hasData && owner_ != 0 && renderRequest) {
        rendered_.push_back(format);
        renderRequest(format);
        it = entries_.find({format, index});
        if (it == entries_.end()) return false;
    }
    if (!it->second.hasData) return false;
    bytes = it->second.bytes;
    return true;
}

void TprocessClipboard::takeForeign(Tdata data) {
    entries_.clear();
    rendered_.clear();
    owner_ = 0;
    for (auto& [key, bytes] : data) entries_[key] = Tentry{true, std::move(bytes)};
}

}  // namespace trevix
