#include "trevix/dialogs/vxTags.h"

#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>

#include <fstream>
#include <sstream>

#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxWChars.h"

namespace trevix {
namespace {

std::string tagBytes(const std::function<void(TvxFile&)>& write) {
    auto f = TvxFile::createMemory();
    write(*f);
    TMemoryStream* ms = f->memoryStream();
    return std::string(reinterpret_cast<const char*>(ms->memory()), static_cast<size_t>(ms->byteCount()));
}

std::unique_ptr<TvxFile> tagFileOver(const std::string& bytes) {
    auto f = TvxFile::createMemory();
    f->memoryStream()->write(bytes.data(), static_cast<int64_t>(bytes.size()));
    f->rewind();
    return f;
}

void addText(TvxTags& list, int32_t key, uint8_t index, const std::u16string& text) {
    list.findOrAdd(key, index, TvxTag::typeText).setText(text);
}

// A list of the kind with every field of the table filled: two persons per role, whole dates and
// the last value of every choice.
std::unique_ptr<TvxTags> filledList(int32_t kind) {
    auto list = std::make_unique<TvxTags>(kind);
    for (const TtagField& field : tagFieldsOfKind(kind)) {
        switch (field.shape) {
            case TtagField::Shape::text:
            case TtagField::Shape::shortReference:
                addText(*list, field.key, 0, u"T\u00e9xt " + std::u16string(1, char16_t(u'a' + field.key % 26)));
                break;
            case TtagField::Shape::number:
                list->findOrAdd(field.key, 0, TvxTag::typeNumber).setNumber(field.key % 1000);
                break;
            case TtagField::Shape::choice: list->findOrAdd(field.key, 0, TvxTag::typeChoice).setChoice(1); break;
            case TtagField::Shape::persons:
                for (uint8_t i = 0; i < 2; ++i) {
                    addText(*list, field.key, i, u"First");
                    addText(*list, field.key + 1, i, u"Last\u4e2d");
                }
                break;
            case TtagField::Shape::date:
                list->findOrAdd(field.key, 0, TvxTag::typeNumber).setNumber(2024);
                list->findOrAdd(field.key + 1, 0, TvxTag::typeSmallNumber).setSmallNumber(2);
                list->findOrAdd(field.key + 2, 0, TvxTag::typeSmallNumber).setSmallNumber(29);
                break;
        }
    }
    return list;
}

TEST(TvxTagsTest, kindZeroIsOneIntAndReadsBackAsNoList) {
    TvxTags none(tagKindUndefined);
    none.findOrAdd(2001, 0, TvxTag::typeText).setText(u"dropped");
    const std::string bytes = tagBytes([&](TvxFile& f) { writeTagsOrNil(f, &none); });
    EXPECT_EQ(bytes, std::string(4, '\0'));
    EXPECT_EQ(tagBytes([](TvxFile& f) { writeTagsOrNil(f, nullptr); }), bytes);
    EXPECT_EQ(readTagsOrNil(*tagFileOver(bytes)), nullptr);
    EXPECT_FALSE(hasTags(&none));
    EXPECT_FALSE(hasTags(nullptr));
    EXPECT_TRUE(tagsEqual(nullptr, &none));
}

TEST(TvxTagsTest, recordLayoutIsExact) {
    TvxTags list(5);
    list.findOrAdd(5002, 0, TvxTag::typeText).setText(u"AB");
    list.findOrAdd(5003, 0, TvxTag::typeChoice).setChoice(1);
    list.findOrAdd(5006, 0, TvxTag::typeNumber).setNumber(0x1234);
    list.findOrAdd(5007, 0, TvxTag::typeSmallNumber).setSmallNumber(7);
    list.findOrAdd(9, 3, TvxTag::typeFlag).setFlag(true);
    const std::string expected = std::string("\x05\0\0\0", 4) + '\0' + std::string("\x05\0\0\0", 4) +
        // text: version, key 5002, index, type, compact text (-2 then two bytes)
        std::string("\0\x8a\x13\0\0\0\0\xfe\xff"
                    "AB",
                    11) +
        // choice 1 as uint32
        std::string("\0\x8b\x13\0\0\0\x03\x01\0\0\0", 11) +
        // number as word
        std::string("\0\x8e\x13\0\0\0\x06\x34\x12", 9) +
        // small number as byte
        std::string("\0\x8f\x13\0\0\0\x05\x07", 8) +
        // a flag at index 3
        std::string("\0\x09\0\0\0\x03\x04\x01", 8);
    EXPECT_EQ(tagBytes([&](TvxFile& f) { writeTagsOrNil(f, &list); }), expected);
}

TEST(TvxTagsTest, everyKindStreamsByteExact) {
    for (int32_t kind = 2; kind <= 16; ++kind) {
        SCOPED_TRACE(kind);
        std::unique_ptr<TvxTags> list = filledList(kind);
        ASSERT_GT(list->count(), 0);
        const std::string bytes = tagBytes([&](TvxFile& f) { writeTagsOrNil(f, list.get()); });
        auto f = tagFileOver(bytes);
        std::unique_ptr<TvxTags> back = readTagsOrNil(*f);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(f->position(), f->size());
        EXPECT_TRUE(back->equals(*list));
        EXPECT_EQ(tagBytes([&](TvxFile& out) { writeTagsOrNil(out, back.get()); }), bytes);
        EXPECT_TRUE(back->clone()->equals(*list));
    }
}

TEST(TvxTagsTest, damagedRecordsRaiseTheProgramsException) {
    TvxTags list(3);
    addText(list, 3001, 0, u"Series");
    list.findOrAdd(3002, 0, TvxTag::typeNumber).setNumber(4);
    const std::string good = tagBytes([&](TvxFile& f) { writeTagsOrNil(f, &list); });
    std::string unknownType = good;
    unknownType[4 + 1 + 4 + 1 + 4 + 1] = 9;  // the first tag's value type
    std::string hugeCount = good;
    hugeCount[4 + 1 + 3] = 0x7f;
    std::string negativeCount = good;
    negativeCount[4 + 1 + 3] = '\xff';
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"cut inside a tag", good.substr(0, good.size() - 1)},
                 {"cut after the kind", good.substr(0, 4)},
                 {"cut inside the kind", good.substr(0, 2)},
                 {"unknown value type", unknownType},
                 {"count beyond the data", hugeCount},
                 {"negative count", negativeCount}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(readTagsOrNil(*tagFileOver(c.bytes)), TvxException);
    }
}

// Every cut and every changed byte of a record either reads back to a stable form or is refused
// with the program's exception.
TEST(TvxTagsTest, damagedRecordsNeverReadBeyondTheirBytes) {
    const std::string good = tagBytes([](TvxFile& f) { writeTagsOrNil(f, filledList(3).get()); });
    auto check = [](const std::string& bytes) {
        std::unique_ptr<TvxTags> list;
        try {
            list = readTagsOrNil(*tagFileOver(bytes));
        } catch (const TvxException&) {
            return;
        }
        const std::string once = tagBytes([&](TvxFile& f) { writeTagsOrNil(f, list.get()); });
        auto again = readTagsOrNil(*tagFileOver(once));
        EXPECT_EQ(tagBytes([&](TvxFile& f) { writeTagsOrNil(f, again.get()); }), once);
        if (list) {
            list->plainText();
            std::string html;
            list->writeHtml(html, TtagsHtmlOptions{});
        }
    };
    for (size_t cut = 0; cut < good.size(); ++cut) check(good.substr(0, cut));
    for (size_t at = 0; at < good.size(); ++at)
        for (char b : {'\0', '\x07', '\x7f', '\xff'}) {
            std::string bytes = good;
            bytes[at] = b;
            check(bytes);
        }
}

TEST(TvxTagsTest, outOfRangeStoredValuesReadAsZero) {
    TvxTags list(3);
    list.findOrAdd(4, 0, TvxTag::typeFlag).number = 7;
    list.findOrAdd(3031, 0, TvxTag::typeChoice).number = -5;
    auto back = readTagsOrNil(*tagFileOver(tagBytes([&](TvxFile& f) { writeTagsOrNil(f, &list); })));
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->find(4, 0)->flag());
    EXPECT_EQ(back->find(3031, 0)->choice(), 0);
    TvxTag wide(1, 0, TvxTag::typeNumber);
    wide.number = 70000;
    EXPECT_EQ(wide.numberValue(), 0);
    wide.setSmallNumber(256);
    EXPECT_EQ(wide.smallNumber(), 0);
}

TEST(TvxTagsTest, emptyAndBlankFollowTheTypesDefaults) {
    TvxTags list(3);
    list.findOrAdd(3002, 0, TvxTag::typeNumber);  // new: the unset marker
    list.findOrAdd(3031, 0, TvxTag::typeChoice);
    list.findOrAdd(3001, 0, TvxTag::typeText);
    list.findOrAdd(3023, 0, TvxTag::typeSmallNumber).setSmallNumber(4);
    list.findOrAdd(3032, 0, TvxTag::typeChoice).setChoice(2);
    EXPECT_EQ(list.find(3002, 0)->number, TvxTag::unsetNumber);
    EXPECT_TRUE(list.find(3002, 0)->isBlank());
    EXPECT_FALSE(list.find(3031, 0)->isBlank());  // a choice is never blank
    list.removeEmpty();
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.tag(0).key, 3023);
    EXPECT_EQ(list.tag(1).key, 3032);
}

TEST(TvxTagsTest, personStatsCountsTheNamesOfTheLastRow) {
    TvxTags list(2);
    int32_t highest = 0;
    int32_t filled = 0;
    list.personStats(2800, 2801, highest, filled);
    EXPECT_EQ(highest, -1);
    addText(list, 2800, 0, u"Ann");
    addText(list, 2801, 1, u"Bell");
    list.findOrAdd(2800, 1, TvxTag::typeText);
    addText(list, 2808, 4, u"Other role");
    list.personStats(2800, 2801, highest, filled);
    EXPECT_EQ(highest, 1);
    EXPECT_EQ(filled, 1);
}

TEST(TvxTagsTest, plainTextNamesGroupsAndPersonRows) {
    TvxTags list(2);
    addText(list, 2001, 0, u"Title");
    addText(list, 2800, 0, u"Ann");
    addText(list, 2801, 0, u"Smith");
    addText(list, 2800, 1, u"Bob");
    list.findOrAdd(2022, 0, TvxTag::typeNumber).setNumber(2021);
    list.findOrAdd(2023, 0, TvxTag::typeSmallNumber);  // unset month: left out
    addText(list, 2999, 0, u"not in the table");
    addText(list, 77, 0, u"unknown key");
    EXPECT_EQ(list.plainText(),
              u"Trevix document\r\n"
              u"Document title:\r\n  Title\r\n"
              u"Author/First name:\r\n  Ann\r\n"
              u"Author/Last name:\r\n  Smith\r\n"
              u"Author-2/First name:\r\n  Bob\r\n"
              u"Date of Publication/Year:\r\n  2021\r\n");
    TvxTags patent(5);
    patent.findOrAdd(5003, 0, TvxTag::typeChoice).setChoice(0);  // a choice at its default is left out
    EXPECT_EQ(patent.plainText(), u"Patent\r\n");
    patent.find(5003, 0)->setChoice(1);
    EXPECT_EQ(patent.plainText(), u"Patent\r\nStatus:\r\n  Application\r\n");
    EXPECT_EQ(TvxTags(0).plainText(), u"Undefined\r\n");
}

// Receives what is put on the clipboard in place of the system object.
struct TclipboardCapture : TvxSysBase {
    std::u16string text;
    void clipboardTakeUnicodeText(std::unique_ptr<TwChars> copy) override { text = unicodeCharsToWide(copy->chars); }
};

TEST(TvxTagsTest, copyAsTextPutsThePlainTextOnTheClipboard) {
    TvxTags list(2);
    addText(list, 2800, 1, u"Bob");
    TclipboardCapture clipboard;
    setVxSys(&clipboard);
    list.copyAsText();
    setVxSys(nullptr);
    EXPECT_EQ(clipboard.text, u"Trevix document\r\nAuthor-2/First name:\r\n  Bob\r\n");
}

TEST(TvxTagsTest, containsTextSearchesTheJoinedTexts) {
    TvxTags list(3);
    addText(list, 3800, 0, u"Smith");
    list.findOrAdd(3002, 0, TvxTag::typeNumber).setNumber(3);
    addText(list, 3020, 0, u"Paris");
    EXPECT_TRUE(list.containsText(u"H PA"));
    EXPECT_TRUE(list.containsText(u"SMITH PARIS"));
    EXPECT_FALSE(list.containsText(u"PARIS "));  // the last tag has no blank after it
    EXPECT_FALSE(list.containsText(u"LONDON"));
}

TEST(TvxTagsTest, tagTableDescribesFieldsKindsAndChoices) {
    TauthorTagInfo info;
    ASSERT_TRUE(tagInfo(13809, info));
    EXPECT_EQ(info.caption, "Last name");
    EXPECT_EQ(info.label, "Performer");
    EXPECT_EQ(info.hint, "First-Name Last-Name of Singer/Actor/Interviewee");
    ASSERT_TRUE(tagInfo(5015, info));
    EXPECT_EQ(info.caption, "Month");
    EXPECT_EQ(info.label, "Date (YMD) of grant");
    EXPECT_EQ(info.group, "Date of grant");
    ASSERT_TRUE(tagInfo(8999, info));
    EXPECT_TRUE(info.isShortReference);
    ASSERT_TRUE(tagInfo(11003, info));
    EXPECT_TRUE(info.isChoice);
    ASSERT_TRUE(tagInfo(8, info));
    EXPECT_EQ(info.caption, "Scholary journal");
    EXPECT_FALSE(tagInfo(1, info));
    EXPECT_FALSE(tagInfo(2003, info));
    EXPECT_EQ(tagChoiceText(3031, 2), "eBook");
    EXPECT_EQ(tagChoiceText(4017, 2), "Interview");
    EXPECT_EQ(tagChoiceText(5003, 2), "");
    EXPECT_TRUE(tagFieldsOfKind(0).empty());
    EXPECT_TRUE(tagFieldsOfKind(99).empty());
}

std::string htmlPageOf(const std::string& body) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>refs</title></head><body>\n" + body +
        "\n</body></html>\n";
}

// The page's text as libxml2 parses it; "" when it reports an error.
std::string parsedHtmlText(const std::string& page) {
    xmlResetLastError();
    htmlDocPtr doc = htmlReadMemory(page.data(), static_cast<int>(page.size()), "refs.html", "utf-8",
                                    HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
    if (!doc) return {};
    const xmlError* err = xmlGetLastError();
    std::string text;
    if (!err || err->level < XML_ERR_ERROR) {
        xmlChar* content = xmlNodeGetContent(xmlDocGetRootElement(doc));
        text = reinterpret_cast<const char*>(content);
        xmlFree(content);
    }
    xmlFreeDoc(doc);
    return text;
}

std::string readTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(TvxTagsTest, htmlOfFullAndShortReferencesMatchesTheStoredPage) {
    TvxTags book(3);
    addText(book, 3003, 0, u"Tales & <Notes>");
    addText(book, 3800, 0, u"Ann");
    addText(book, 3801, 0, u"Sm\u00eeth");
    addText(book, 3800, 1, u"Bob");
    book.findOrAdd(3014, 0, TvxTag::typeNumber).setNumber(2);
    book.findOrAdd(3031, 0, TvxTag::typeChoice).setChoice(1);
    book.findOrAdd(3032, 0, TvxTag::typeChoice);  // default: left out
    addText(book, 3999, 0, u"Smith, A. Tales. 2001");
    addText(book, 42, 0, u"unknown key");
    TvxTags journalWithout(8);
    addText(journalWithout, 8001, 0, u"Journal");

    std::string body;
    TtagsHtmlOptions full{true, false, "3.00em"};
    TtagsHtmlOptions shortOnly{false, true, "3.00em"};
    TtagsHtmlOptions both{true, true, "1.50em"};
    book.writeHtml(body, full);
    body += "\n";
    book.writeHtml(body, shortOnly);
    body += "\n";
    journalWithout.writeHtml(body, shortOnly);  // no short reference: nothing
    TvxAuthorRef ref(u"http://example.org/a b", book);
    body += "\n<ol><li>";
    ref.writeHtml(body, 0, both);
    body += "</li></ol>";
    TvxTags(0).writeHtml(body, both);

    const std::string page = htmlPageOf(body);
    const std::string text = parsedHtmlText(page);
    EXPECT_NE(text.find("Volume Title: Tales & <Notes>Author/First name: Ann"), std::string::npos) << text;
    EXPECT_NE(text.find("see more ..."), std::string::npos);
    EXPECT_EQ(page, readTextFile(std::string(TREVIX_TEST_DATA) + "/tags/references.html"));
    EXPECT_TRUE(ref.equals(u"http://example.org/a b", &book));
    EXPECT_FALSE(ref.equals(u"http://example.org/a b", &journalWithout));
}

}  // namespace
}  // namespace trevix
