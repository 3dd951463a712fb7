// What the table and panel export tests share: a system object with the SVG and HTML writers, the
// text a writer function writes, and how often a part stands in a text.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "trevix/convert/vxHtmlWriter.h"
#include "trevix/convert/vxSvgWriter.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxSysBase.h"

namespace trevix::testing {

// A system object with both writers.
struct TexportSys : TvxSysBase {
    TvxSvgWriter svg;
    TvxHtmlWriter html;
    TexportSys() { setVxSys(this); }
    ~TexportSys() override { setVxSys(nullptr); }
    TsvgWriterServices* svgWriter() override { return &svg; }
    ThtmlWriterServices* htmlWriter() override { return &html; }
};

template <class F>
std::string writtenText(F&& write) {
    std::unique_ptr<TvxFile> f = TvxFile::createMemory();
    write(*f);
    const TMemoryStream* ms = f->memoryStream();
    return std::string(reinterpret_cast<const char*>(ms->memory()), static_cast<size_t>(ms->byteCount()));
}

inline size_t countOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

}  // namespace trevix::testing
