#include "trevix/image32/img32Fmt.h"

#include <algorithm>
#include <vector>

#include "trevix/foundation/vxStream.h"

namespace trevix {

namespace {

struct Tentry {
    std::string extension;
    int32_t priority;
    std::shared_ptr<TImageFormat> format;
};

std::vector<Tentry>& registry() {
    static std::vector<Tentry> entries;
    return entries;
}

std::string lower(std::string s) {
    for (char& c : s) c = c >= 'A' && c <= 'Z' ? char(c + 32) : c;
    return s;
}

}  // namespace

void RegisterImageFormat(const std::string& extension, int32_t priority, std::shared_ptr<TImageFormat> format) {
    auto& entries = registry();
    const std::string ext = lower(extension);
    entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const Tentry& e) { return e.extension == ext; }),
                  entries.end());
    entries.push_back(Tentry{ext, priority, std::move(format)});
    std::stable_sort(entries.begin(), entries.end(), [](const Tentry& a, const Tentry& b) { return a.priority > b.priority; });
}

TImageFormat* GetImageFormatClass(const std::string& extension) {
    const std::string ext = lower(extension);
    for (const Tentry& e : registry())
        if (e.extension == ext) return e.format.get();
    return nullptr;
}

TImageFormat* GetImageFormatForStream(TStream& stream) {
    for (const Tentry& e : registry())
        if (e.format->IsValidImageStream(stream)) return e.format.get();
    return nullptr;
}

bool LoadImageFromStream(TStream& stream, TImage32& image) {
    TImageFormat* format = GetImageFormatForStream(stream);
    return format && format->LoadFromStream(stream, image);
}

}  // namespace trevix
