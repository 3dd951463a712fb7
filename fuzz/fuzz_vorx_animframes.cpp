// Animation-frames files with inline X3D frames and frames given as data: URLs: any bytes give a
// baked scene or the readers' own errors. Inputs that name any other URL are passed over, so the
// target reads no file it did not write.
#include <cctype>
#include <string_view>

#include "modelFiles.h"
#include "vorx/geometry/x3dNodeInterpolator.h"

namespace {

// Every "url" and "file_name" in the text must be followed by ="data: (blanks allowed).
bool onlyDataUrls(std::string_view text) {
    for (const std::string_view word : {std::string_view("url"), std::string_view("file_name"),
                                        std::string_view("URL"), std::string_view("Url")}) {
        for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
            size_t i = at + word.size();
            while (i < text.size() && std::isspace(uint8_t(text[i]))) ++i;
            if (i >= text.size() || text[i] != '=') return false;
            ++i;
            while (i < text.size() && std::isspace(uint8_t(text[i]))) ++i;
            if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) return false;
            if (text.substr(i + 1, 5) != "data:") return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vorx;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Entities, percent escapes and base64 could hide a URL from the check; such inputs are
    // passed over too.
    if (!onlyDataUrls(text) || text.find_first_of("&%") != std::string_view::npos ||
        text.find("base64") != std::string_view::npos)
        return 0;
    fuzz::loadModelFile(loadAnimFrames, fuzz::writeModelFile("a.qor-anim-frames", text.data(), size));
    return 0;
}
