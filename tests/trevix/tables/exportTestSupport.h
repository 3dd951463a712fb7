// What the table and panel export tests share: the system object with the SVG and HTML writers,
// the text a writer function writes, an SVG page around it, and how often a part stands in a text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "trevix/convert/svgWriterSys.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxStream.h"

namespace trevix::testing {

template <class F>
std::string writtenText(F&& write) {
    std::unique_ptr<TvxFile> f = TvxFile::createMemory();
    write(*f);
    const TMemoryStream* ms = f->memoryStream();
    return std::string(reinterpret_cast<const char*>(ms->memory()), static_cast<size_t>(ms->byteCount()));
}

// An SVG document of width x height units on white, y turned down, around what draw writes.
template <class F>
std::string svgPage(int32_t width, int32_t height, F&& draw) {
    const std::string w = std::to_string(width), h = std::to_string(height);
    return writtenText([&](TvxFile& f) {
        f.writeChars("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                     w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\">");
        f.writeNewLineText("<rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h + "\" fill=\"#FFFFFF\"/>");
        f.writeNewLineText("<g transform=\"translate(0," + h + ") scale(1,-1)\">");
        draw(f);
        f.writeNewLineText("</g>\n</svg>\n");
    });
}

inline size_t countOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

}  // namespace trevix::testing
