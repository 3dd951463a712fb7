// Fixtures of the table tests: the real text, shape, figure and table kinds over the model's
// stand-ins, a doc to hold tables and the objects of their cells, and a picture of a grid.
#pragma once

#include "trevix/model/modelStandIns.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/core/vxGridStyles.h"
#include "trevix/foundation/vxCoList.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/figures/vxFiguresInit.h"
#include "trevix/model/vxDocStream.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/tables/vxOsGrid.h"
#include "trevix/tables/vxOsPanel.h"
#include "trevix/tables/vxTablesInit.h"
#include "trevix/text/vxTextInit.h"

namespace trevix::testing {

class TtablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerTestParts();
        installShapes();
        installText();
        installFigures();
        installTables();
    }
    void TearDown() override {
        freeDeferredObjects();
        unregisterTestParts();
    }
};

// A doc that owns what is added to it.
inline TosGrid* addTable(Tfocus& doc, int32_t rows, int32_t cols, const std::u16string& title = u"Table") {
    TosGrid* t = TosGrid::createWithTitle(title, rows, cols).release();
    doc.addObject(t);
    return t;
}

inline Tbitem* addItemInCell(Tfocus& doc, TosGrid& t, int32_t row, int32_t col, const std::u16string& text) {
    Tbitem* item = Tbitem::createWithWideText(text, nullptr, false).release();
    doc.addObject(item);
    item->putIntoCell(&t, row, col);
    return item;
}

// An item of the text in the doc, put into the panel at (x, y).
inline Tbitem* addMember(Tfocus& doc, TosPanel& p, const std::u16string& text, double x, double y) {
    Tbitem* item = Tbitem::createWithWideText(text, nullptr, false).release();
    doc.addObject(item);
    item->recalc();
    item->putIntoPanel(&p, TcoP{x, y});
    return item;
}

// The grid as rows of letters: each stored cell gets the next letter in row-major order and
// every slot shows the letter of the cell that covers it ("AAB/AAC"); "?" marks a slot that no
// cell covers, "!" one covered twice.
inline std::string picture(const TosGridRows& rows) {
    const int32_t R = rows.rowCount(), C = rows.colCount();
    std::vector<std::string> p(static_cast<size_t>(R), std::string(static_cast<size_t>(C), '?'));
    char next = 'A';
    for (int32_t r = 0; r < R; ++r)
        for (int32_t c = 0; c < C; ++c) {
            TosGridCell* cell = rows.row(r)->slot(c);
            if (!cell) continue;
            const char id = next++;
            for (int32_t i = r; i < r + cell->rowSpan; ++i)
                for (int32_t j = c; j < c + cell->colSpan; ++j) {
                    if (i >= R || j >= C) return "block leaves the grid";
                    char& s = p[static_cast<size_t>(i)][static_cast<size_t>(j)];
                    s = s == '?' ? id : '!';
                }
        }
    std::string out;
    for (int32_t r = 0; r < R; ++r) out += (r ? "/" : "") + p[static_cast<size_t>(r)];
    return out;
}

// The bytes a writer writes into a memory stream of a format version, and a stream over bytes.
template <class F>
std::string recordBytes(F&& write, int32_t version = docFormatVersion) {
    std::unique_ptr<TvxFile> f = TvxFile::createMemory();
    f->version = version;
    write(*f);
    const TMemoryStream* ms = f->memoryStream();
    return std::string(reinterpret_cast<const char*>(ms->memory()), static_cast<size_t>(ms->byteCount()));
}

// The text an export writes into a memory file.
template <class F>
std::string writtenText(F&& write) {
    return recordBytes(std::forward<F>(write), 0);
}

// An SVG document of width x height pixels on white, y turned down, with what content writes.
template <class F>
std::string svgPageText(int32_t width, int32_t height, F&& content) {
    const std::string w = std::to_string(width), h = std::to_string(height);
    return writtenText([&](TvxFile& f) {
        f.writeChars("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w +
                     "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\">");
        f.writeNewLineText("<rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h + "\" fill=\"#FFFFFF\"/>");
        f.writeNewLineText("<g transform=\"translate(0," + h + ") scale(1,-1)\">");
        content(f);
        f.writeNewLineText("</g>\n</svg>\n");
    });
}

// How often part stands in a text.
inline size_t countOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

inline std::unique_ptr<TvxFile> streamOver(const std::string& bytes, int32_t version = docFormatVersion) {
    std::unique_ptr<TvxFile> f = TvxFile::createMemory();
    f->writeBuf(bytes.data(), static_cast<int32_t>(bytes.size()));
    f->rewind();
    f->version = version;
    return f;
}

inline std::string bytesOfDoc(Tfocus& doc) {
    auto f = TvxFile::createMemory();
    doc.writeTo(*f);
    const TMemoryStream* ms = f->memoryStream();
    return std::string(reinterpret_cast<const char*>(ms->memory()), static_cast<size_t>(ms->byteCount()));
}

inline void readDoc(Tfocus& doc, const std::string& bytes) {
    TvxFile f(new TdocReadStream(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int64_t>(bytes.size())));
    doc.readFrom(f);
}

// Reads the bytes of doc into loaded, which must write the same bytes again; gives the bytes.
inline std::string expectReadsBackSame(Tfocus& doc, Tfocus& loaded) {
    std::string once = bytesOfDoc(doc);
    readDoc(loaded, once);
    EXPECT_EQ(bytesOfDoc(loaded), once);
    return once;
}

}  // namespace trevix::testing
