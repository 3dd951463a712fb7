#include "trevix/foundation/vxStringLists.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "trevix/foundation/tempFolder.h"
#include "trevix/foundation/thread.h"
#include "trevix/foundation/vxGdReader.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxUsedFiles.h"
#include "trevix/foundation/vxWmfFile.h"

namespace trevix {
namespace {

using testing::TempFolder;
using Lines = std::vector<std::string>;

TEST(TStringList, SortedListsAndDuplicates) {
    TStringList l;
    l.add("b");
    l.add("A");
    l.add("c");
    EXPECT_EQ(l.indexOf("a"), 1) << "letter case is ignored";
    l.setSorted(true);
    EXPECT_EQ(l.strings(), (Lines{"A", "b", "c"}));
    EXPECT_EQ(l.add("B"), 1) << "a duplicate is accepted by default";
    l.duplicates = TDuplicates::dupError;
    EXPECT_THROW(l.add("c"), EStringListError);
    EXPECT_THROW(l.insert(0, "x"), EStringListError);
    EXPECT_THROW(l.get(9), ERangeError);
    try {
        l.get(-1);
    } catch (const ERangeError& e) {
        EXPECT_STREQ(e.what(), "List index (-1) out of bounds");
    }
}

TEST(TStringList, TextSplitsAtEveryLineBreak) {
    TStringList l;
    l.setText("a\r\nb\nc\rd\n\ne");
    EXPECT_EQ(l.strings(), (Lines{"a", "b", "c", "d", "", "e"}));
    l.setText("x\r\n");
    EXPECT_EQ(l.strings(), (Lines{"x"}));
    l.setText("");
    EXPECT_EQ(l.count(), 0);
}

// Text files of the usual encodings load into the same lines and save back byte for byte.
TEST(TStringList, EncodingsRoundTrip) {
    struct Case {
        const char* what;
        std::string bytes;
        TStringEncoding encoding;
    };
    const Lines expected{"Grüße €", "", "x"};
    const Case cases[] = {
        {"UTF-8 without mark, CR LF",
         "Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x82\xAC\r\n\r\nx\r\n",
         TStringEncoding::utf8},
        {"UTF-8 with mark, LF, no final break",
         "\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F"
         "e \xE2\x82\xAC\n\nx",
         TStringEncoding::utf8},
        {"UTF-16 LE",
         std::string("\xFF\xFEG\0r\0\xFC\0\xDF\0"
                     "e\0 \0\xAC\x20\r\0\n\0\r\0\n\0x\0\r\0\n\0",
                     30),
         TStringEncoding::utf16le},
        {"UTF-16 BE",
         std::string("\xFE\xFF\0G\0r\0\xFC\0\xDF\0"
                     "e\0 \x20\xAC\0\r\0\n\0\r\0\n\0x",
                     26),
         TStringEncoding::utf16be},
        {"ANSI",
         "Gr\xFC\xDF"
         "e \x80\r\n\r\nx\r\n",
         TStringEncoding::ansi},
    };
    TempFolder t;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t.write("in.txt", c.bytes);
        TvxStringList l;
        l.loadFromFile(t / "in.txt");
        EXPECT_EQ(l.strings(), expected);
        EXPECT_EQ(l.encoding, c.encoding);
        TStringList& base = l;
        TMemoryStream out;
        base.saveToStream(out);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.memory()), out.byteCount()), c.bytes);
    }
    // Bytes that Windows-1252 leaves undefined survive as well.
    const std::string odd = "\x81\x8D\x8F\x90\x9D\xFF";
    TStringList l;
    l.loadFromBytes(odd.data(), static_cast<int64_t>(odd.size()));
    EXPECT_EQ(l.encodedText(), odd);
}

TEST(TvxStringList, SavesTheStoredBytesWithCrLf) {
    TempFolder t;
    TvxStringList l;
    l.add("a");
    l.add("b");
    l.saveToFile(t / "f");
    EXPECT_EQ(t.read("f"), "a\r\nb\r\n");
    t.write("u16", std::string("\xFF\xFE\xE4\0", 4));
    l.loadFromFile(t / "u16");
    l.saveToFile(t / "f");
    EXPECT_EQ(t.read("f"), "\xC3\xA4\r\n") << "no mark, no conversion back";
    EXPECT_THROW(l.saveToFile(t / "missing/f"), EFCreateError);
}

TEST(Tint2objs, KeysAreDecimalTexts) {
    TObject a, b;
    Tint2objs m;
    m.setObject(5, &a);
    m.setObject(-7, &b);
    m.setObject(5, &b);
    EXPECT_EQ(m.strings(), (Lines{"5", "-7"}));
    EXPECT_EQ(m.getObject(5), &b);
    EXPECT_EQ(m.getObject(-7), &b);
    EXPECT_EQ(m.getObject(7), nullptr);
}

TEST(TuniqueStringList, SortedWithoutDuplicates) {
    TuniqueStringList l;
    l.add("x");
    l.add("a");
    l.add("X");
    l.add("Äpfel.bmp");
    l.add("äPFEL.BMP");
    EXPECT_EQ(l.strings(), (Lines{"a", "x", "Äpfel.bmp"}));
}

TEST(TstringListD, CurrentString) {
    TstringListD l;
    std::string s = "stale";
    l.currentString(s);
    EXPECT_EQ(s, "");
    l.add("p");
    l.add("q");
    l.add("r");
    l.current = 2;
    l.currentString(s);
    EXPECT_EQ(s, "r");
    l.current = 3;
    l.currentString(s);
    EXPECT_EQ(s, "");
    l.current = -1;
    l.currentString(s);
    EXPECT_EQ(s, "");
}

TEST(TusedFiles, ConstructorsAndCounts) {
    auto u = TusedFiles::create();
    EXPECT_FALSE(u->collectFiles);
    EXPECT_FALSE(u->collectBitmaps);
    EXPECT_EQ(u->totalCount(), 0);
    EXPECT_TRUE(TusedFiles::createForAll()->collectBitmaps);
    EXPECT_TRUE(TusedFiles::createForAll()->collectFiles);
    EXPECT_TRUE(TusedFiles::createForFiles()->collectFiles);
    EXPECT_FALSE(TusedFiles::createForFiles()->collectBitmaps);
    EXPECT_TRUE(TusedFiles::createForBitmaps()->collectBitmaps);

    u->imageLeaves.add("i.gz");
    u->embeddedDocs.add("e.fc");
    u->iconBitmaps.add("a.bmp");
    u->iconBitmaps.add("A.BMP");
    u->textureBitmaps.add("t.bmp");
    EXPECT_EQ(u->fileCount(), 2);
    EXPECT_EQ(u->bitmapCount(), 2);
    EXPECT_EQ(u->totalCount(), 4);
    TStringList all;
    all.add("first");
    u->addFilesTo(all);
    EXPECT_EQ(all.strings(), (Lines{"first", "e.fc", "i.gz"}));
}

TEST(TvxWmfFile, EmptyUntilItHasBits) {
    TvxWmfFile w;
    EXPECT_TRUE(w.isEmpty());
    EXPECT_EQ(w.marker, 0);
    w.bits->write("x", 1);
    EXPECT_FALSE(w.isEmpty());
    w.bits.reset();
    EXPECT_TRUE(w.isEmpty());
}

TEST(TgdReader, BaseReadsNothingAndValuesParseTheText) {
    TgdReader base;
    base.open();
    EXPECT_EQ(base.columnCount(), 0);
    EXPECT_TRUE(base.eof());
    TUnicodeCharArray text = utf8ToUnicodeChars("stale");
    base.cellText(0, text);
    EXPECT_TRUE(text.empty());
    EXPECT_TRUE(std::isnan(base.cellValue(0)));

    struct Row : TgdReader {
        void cellText(int32_t column, TUnicodeCharArray& text) override {
            text = utf8ToUnicodeChars(column == 0 ? "2.5" : "x");
        }
    } row;
    EXPECT_EQ(row.cellValue(0), 2.5);
    EXPECT_TRUE(std::isnan(row.cellValue(1)));
}

TEST(TThread, RunsExecuteAndReturnsItsValue) {
    struct Worker : TThread {
        void execute() override { returnValue = 42; }
        ~Worker() override { waitFor(); }
    } w;
    EXPECT_FALSE(w.started());
    w.start();
    EXPECT_EQ(w.waitFor(), 42);
    EXPECT_TRUE(w.finished());
}

}  // namespace
}  // namespace trevix
