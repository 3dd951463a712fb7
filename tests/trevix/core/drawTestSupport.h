// Shared pieces of the core's drawing tests: memory files, an XML check, a recording canvas
// that also keeps its texts (measured at a fixed width per character), and a system object with
// an SVG writer.
#pragma once

#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <string>
#include <vector>

#include "trevix/canvas/recordingCanvas.h"
#include "trevix/convert/vxSvgWriter.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxSysBase.h"

namespace trevix::testing {

// The bytes written into a memory TvxFile.
inline std::string bytesOf(const TvxFile& f) {
    const TMemoryStream* m = f.memoryStream();
    return std::string(reinterpret_cast<const char*>(m->memory()), size_t(m->byteCount()));
}

// A memory TvxFile holding bytes, at position 0, of a format version.
inline std::unique_ptr<TvxFile> fileOf(const std::string& bytes, int32_t version) {
    auto f = TvxFile::createMemory();
    f->writeChars(bytes);
    f->rewind();
    f->version = version;
    return f;
}

// A memory TvxFile to write into, of a format version.
inline std::unique_ptr<TvxFile> newFile(int32_t version) {
    auto f = TvxFile::createMemory();
    f->version = version;
    return f;
}

// Whether libxml2 reads the text as a well-formed XML document.
inline bool isWellFormedXml(const std::string& text) {
    xmlDocPtr doc = xmlReadMemory(text.data(), int(text.size()), "test.svg", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlFreeDoc(doc);
    return doc != nullptr;
}

struct TtextCall {
    std::u16string text;
    double x = 0, y = 0;
};

// Texts are 100 units wide per character.
class TtextRecordingCanvas : public test::TrecordingCanvas {
public:
    static constexpr double charWidth = 100;
    std::vector<TtextCall> texts;

    void textOut(const char16_t* text, int32_t length, double x, double y) override {
        texts.push_back({std::u16string(text, size_t(length)), x, y});
    }
    void textExtent(double& width, double& height, const char16_t*, int32_t length) override {
        width = charWidth * length;
        height = 300;
    }
    double textWidth(const char16_t*, int32_t length) override { return charWidth * length; }
    // The lines the scale drew with its pens, whatever primitive drew them.
    std::vector<TcoPointArray> lines() const {
        std::vector<TcoPointArray> out;
        for (const auto& c : calls)
            if (c.op == "line" || c.op == "hLine" || c.op == "vLine") out.push_back(c.points);
        return out;
    }
    std::vector<std::u16string> textStrings() const {
        std::vector<std::u16string> out;
        for (const auto& t : texts) out.push_back(t.text);
        return out;
    }
};

// A system object whose SVG writer writes millimetres, as an SVG export sets it up.
class TsvgSystem : public TvxSysBase {
public:
    TvxSvgWriter writer;
    TsvgSystem() {
        writer.setScale(1 / unitsPerMm);
        setVxSys(this);
    }
    ~TsvgSystem() override { setVxSys(nullptr); }
    TsvgWriterServices* svgWriter() override { return &writer; }
};

}  // namespace trevix::testing
