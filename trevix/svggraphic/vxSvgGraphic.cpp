#include "trevix/svggraphic/vxSvgGraphic.h"

#include <fstream>
#include <iterator>

#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxStream.h"

namespace trevix {

void TvxSvgGraphic::loadFromStream(TStream& stream) {
    bytes_.clear();
    stream.setPosition(0);
    char buffer[65536];
    for (int64_t n; (n = stream.read(buffer, sizeof buffer)) > 0;) bytes_.append(buffer, static_cast<size_t>(n));
    loaded_ = true;
}

void TvxSvgGraphic::loadFromMimeStream(TStream& stream, const std::string& mimeType) {
    std::string lower = mimeType;
    for (char& c : lower) c = c >= 'A' && c <= 'Z' ? char(c + 32) : c;
    if (lower != svgMimeType) throw TvxException("Unsupported MimeType");
    loadFromStream(stream);
}

void TvxSvgGraphic::supportedMimeTypes(std::vector<std::string>& list) {
    list.clear();
    list.push_back(svgMimeType);
}

bool TvxSvgGraphic::loadFromFile(const std::string& path) {
    bytes_.clear();
    loaded_ = false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        bytes_.clear();
        return false;
    }
    loaded_ = true;
    return true;
}

bool TvxSvgGraphic::saveToFile(const std::string& path) const {
    if (!loaded_) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
    out.close();
    return !out.fail();
}

}  // namespace trevix
