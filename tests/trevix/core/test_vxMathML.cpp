#include "trevix/core/vxMathML.h"

#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxUnicode.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <string>

namespace trevix {
namespace {

std::string utf8(const std::u16string& s) { return unicodeCharsToUtf8(wideToUnicodeChars(s)); }

std::string documentOf(const std::string& text) {
    return utf8(mathMLOf(text.data(), static_cast<int64_t>(text.size())));
}

std::string wrapped(const std::string& content) {
    return "<math xmlns=\"http://www.w3.org/1998/Math/MathML\">" + content + "</math>";
}

// The document as libxml2 reads it: the namespace of the root and of its first child element.
std::string parsed(const void* bytes, size_t size) {
    xmlDocPtr doc = xmlReadMemory(static_cast<const char*>(bytes), static_cast<int>(size), "math.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) return "unparsable";
    const xmlNode* root = xmlDocGetRootElement(doc);
    const xmlNode* child = root ? xmlFirstElementChild(const_cast<xmlNode*>(root)) : nullptr;
    std::string out = root && root->ns ? reinterpret_cast<const char*>(root->ns->href) : "";
    if (child && child->ns)
        out += std::string(" ") + reinterpret_cast<const char*>(child->name) + " in " +
            reinterpret_cast<const char*>(child->ns->href);
    xmlFreeDoc(doc);
    return out;
}

TEST(TmathML, theFirstMathElementIsTakenOutAndWrapped) {
    struct Tcase {
        const char* what;
        std::string text;
        std::string content;  // empty: no result
    };
    const std::vector<Tcase> cases = {
        {"prefixed", "<m:math xmlns:m=\"http://www.w3.org/1998/Math/MathML\"><m:mi>x</m:mi></m:math>", "<mi>x</mi>"},
        {"in HTML, text before the first child dropped",
         "<p>see <math display=\"block\">  text <mrow><mi>a</mi></mrow></math> and <math><mn>2</mn></math></p>",
         "<mrow><mi>a</mi></mrow>"},
        {"the prefix only leaves tag names",
         "<mml:math><mml:mi mathvariant=\"mml:x\">mml:y</mml:mi><mml:mo xmlns:mml=\"u\">+</mml:mo></mml:math>",
         "<mi mathvariant=\"mml:x\">mml:y</mi><mo xmlns=\"u\">+</mo>"},
        {"the word math inside", "<math><mi>math</mi></math>", "<mi>math</mi>"},
        {"no math", "<mrow><mi>x</mi></mrow>", ""},
        {"no closing tag", "<math><mi>x</mi>", ""},
        {"a longer name is no opening tag", "<mathematics><mi>x</mi></mathematics>", ""},
        {"empty", "<math>  </math>", ""},
    };
    for (const Tcase& c : cases) EXPECT_EQ(documentOf(c.text), c.content.empty() ? "" : wrapped(c.content)) << c.what;
}

TEST(TmathML, utf16InputAndTheClipboardFormsReadAsMathML) {
    const std::string text = "<m:math xmlns:m=\"http://www.w3.org/1998/Math/MathML\"><m:mi>x</m:mi></m:math>";
    for (const bool mark : {false, true}) {
        std::unique_ptr<TMemoryStream> utf16 = utf8ToUtf16Stream(text.data(), static_cast<int64_t>(text.size()), mark);
        EXPECT_EQ(utf8(mathMLOf(utf16->memory(), utf16->byteCount())), wrapped("<mi>x</mi>")) << mark;
    }
    TmathClipboardForms forms;
    ASSERT_TRUE(mathClipboardForms(text.data(), static_cast<int64_t>(text.size()), forms));
    EXPECT_EQ(utf8(forms.plain), wrapped("<mi>x</mi>"));
    EXPECT_EQ(utf8(forms.xml), "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-16\"?>" + wrapped("<mi>x</mi>"));
    ASSERT_EQ(forms.xmlStream->byteCount(), static_cast<int64_t>(forms.xml.size() * 2));
    EXPECT_EQ(parsed(forms.xmlStream->memory(), static_cast<size_t>(forms.xmlStream->byteCount())),
              "http://www.w3.org/1998/Math/MathML mi in http://www.w3.org/1998/Math/MathML");
    EXPECT_FALSE(mathClipboardForms("plain text", 10, forms));
}

TEST(TmathML, equationClassesAndStreams) {
    for (const char* name : {"equation.3", "Equation.DSMT4", "DSEquations", "dsequation", "Equations", "EQUATION"})
        EXPECT_TRUE(isEquationClassName(name)) << name;
    for (const char* name : {"Equation3", "MathType", "Equationx", ""}) EXPECT_FALSE(isEquationClassName(name)) << name;
    EXPECT_FALSE(isOtherThanEquation23("Equation.2"));
    EXPECT_FALSE(isOtherThanEquation23("Equation.3"));
    EXPECT_TRUE(isOtherThanEquation23("equation.3"));
    EXPECT_TRUE(isOtherThanEquation23("Equation.DSMT4"));

    const auto ole1 = [](const std::string& className, int32_t nameLength, bool withSize) {
        std::string s(8, '\x01');
        for (int i = 0; i < 4; ++i) s += static_cast<char>((nameLength >> (8 * i)) & 0xFF);
        s += className;
        if (withSize) s += std::string(8, '\0') + std::string("\xD2\x04\0\0", 4);
        return s;
    };
    struct Tcase {
        std::string bytes;
        bool equation;
    };
    for (const Tcase& c : {Tcase{ole1(std::string("Equation.3\0", 11), 11, true), true},
                           Tcase{ole1(std::string("Pa\0int", 6), 6, true), false},
                           Tcase{ole1(std::string("Equation.3\0", 11), 11, false), false},
                           Tcase{ole1("Equation", 0x7FFFFFFF, true), false}, Tcase{"short", false}}) {
        TMemoryStream m;
        m.write(c.bytes.data(), static_cast<int64_t>(c.bytes.size()));
        int32_t size = 0;
        EXPECT_EQ(isEquationOleStream(m, size), c.equation);
        if (c.equation) {
            EXPECT_EQ(size, 1234);
        }
    }
}

TEST(TmathML, stretchableGlyphsOfTheEquationFonts) {
    struct Tcase {
        uint32_t code;
        const char* font;
        int32_t mode;
        bool stretch;
    };
    for (const Tcase& c :
         {Tcase{0x28, "Symbol", 2, true}, Tcase{0xF0E5, "Euclid Symbol", 2, true}, Tcase{0xE4, "Symbol", 0, false},
          Tcase{0x31, "MT Extra", 2, true}, Tcase{0x44, "MT Extra", 0, false}, Tcase{0x2211, "Arial", 0, true},
          Tcase{0x2211, "Arial", 2, false}, Tcase{0x28, "Arial", 1, true}, Tcase{0x2212, "Arial", 0, false},
          Tcase{0xEE16, "Cambria Math", 0, true}, Tcase{0xEE17, "Cambria Math", 0, false}})
        EXPECT_EQ(isStretchGlyph(c.code, c.font, c.mode), c.stretch) << std::hex << c.code << " " << c.font;
}

// An equation editor as a registered OLE server would act; it records what it is asked.
class TfakeEquationEditor : public TvxOleObject {
public:
    bool givesMathML = false;
    bool refusesInput = false;
    std::string* log;
    explicit TfakeEquationEditor(std::string* log) : log(log) {}
    bool loadFromStream(TStream&) override { return *log += "load ", true; }
    bool createFromProgId(const std::string& id) override { return *log += "create " + id + " ", true; }
    std::string classId() const override { return "{0002CE02-0000-0000-C000-000000000046}"; }
    bool runForConversion() override { return *log += "run ", true; }
    bool putMathML(const std::u16string&) override { return *log += "put ", !refusesInput; }
    std::string nativeData() override { return "native"; }
    bool readPicture(TMTInfo& info) override { return info.pictureKind = 1, info.picture = "emf", true; }
    bool getMathML(std::string& bytes) override {
        *log += "get ";
        if (givesMathML) bytes = "<math><mi>y</mi></math>";
        return givesMathML;
    }
    bool hasMetafilePicture() override { return true; }
    void close() override { *log += "close "; }
};

TEST(TequationServers, withoutAnEditorOnlyTheBuiltInRouteIsTried) {
    TequationServers servers;
    servers.buildProgIds();
    EXPECT_TRUE(servers.equationProgIds.empty());
    std::string first;
    EXPECT_FALSE(servers.firstEquationProgId(first));
    TMTInfo info;
    EXPECT_FALSE(servers.mathToPicture(u"<math><mi>x</mi></math>", info, 5, 1));
    EXPECT_EQ(servers.oleMathState, 3);
    EXPECT_FALSE(servers.oleMathUsable());
    EXPECT_EQ(servers.oleMathBusy.load(), 0);

    std::u16string seen;
    servers.builtInMath = [&seen](const std::u16string& mathML, TMTInfo& out) {
        seen = mathML;
        out.width = 40;
        return true;
    };
    EXPECT_TRUE(servers.oleMathUsable());
    ASSERT_TRUE(servers.mathToPictureUtf8("<m:math><m:mi>x</m:mi></m:math>", info, 5, 1));
    EXPECT_EQ(utf8(seen), wrapped("<mi>x</mi>"));
    EXPECT_EQ(info.pictureKind, 2);
    EXPECT_EQ(info.width, 40);
    EXPECT_EQ(info.flags, 5);
    ASSERT_TRUE(info.textStream);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(info.textStream->memory()),
                          static_cast<size_t>(info.textStream->byteCount())),
              wrapped("<mi>x</mi>"));

    // Without an equation editor an object's MathML comes from its own data, after 12 bytes.
    servers.equationDataToMathML = [](const TMemoryStream& data, std::string& mathML) {
        mathML.assign(reinterpret_cast<const char*>(const_cast<TMemoryStream&>(data).memory()),
                      static_cast<size_t>(const_cast<TMemoryStream&>(data).byteCount()));
        return true;
    };
    TMemoryStream object;
    object.write("twelve bytes<math/>", 19);
    std::unique_ptr<TMemoryStream> mathML;
    ASSERT_TRUE(servers.mathMLFromEquation(&object, mathML));
    EXPECT_EQ(mathML->byteCount(), 7);
    EXPECT_TRUE(servers.mathMLFromEquation(nullptr, mathML));
    EXPECT_EQ(mathML, nullptr);
}

TEST(TequationServers, aRegisteredEditorIsUsedUntilItDisappoints) {
    std::string log;
    TequationServers servers;
    servers.lookUpProgId = [](const std::string& id, bool& notInsertable) {
        notInsertable = id == "Equation";
        return id == "Equation" || id == "Equation.3" || id == "Equation.2";
    };
    TfakeEquationEditor* editor = nullptr;
    servers.makeContainer = [&] {
        auto e = std::make_unique<TfakeEquationEditor>(&log);
        editor = e.get();
        return e;
    };
    servers.buildProgIds();
    EXPECT_EQ(servers.equationProgIds, (std::vector<std::string>{"Equation.3", "Equation.2"}));

    TMTInfo info;
    ASSERT_TRUE(servers.mathToPicture(u"<math/>", info, 0, 1));
    EXPECT_EQ(log, "create Equation.3 run put close ");
    EXPECT_EQ(info.oleData, "native");
    EXPECT_EQ(info.pictureKind, 1);
    // A conversion is refused while another one runs.
    servers.oleMathBusy = 1;
    log.clear();
    EXPECT_FALSE(servers.mathToPictureByOle(u"<math/>", info));
    EXPECT_EQ(log, "");
    servers.oleMathBusy = 0;

    // Objects that give pictures but no MathML: after three the editor is not asked again.
    TMemoryStream object;
    object.write("0123456789ab", 12);
    std::unique_ptr<TMemoryStream> mathML;
    for (uint8_t expected : {1, 2, 3}) {
        EXPECT_FALSE(servers.mathMLFromEquation(&object, mathML));
        EXPECT_EQ(servers.oleMathState, expected);
    }
    log.clear();
    EXPECT_FALSE(servers.mathMLFromEquation(&object, mathML));
    EXPECT_FALSE(servers.mathToPictureByOle(u"<math/>", info));
    EXPECT_EQ(log, "");

    // An editor that gives MathML marks the route as working.
    servers.oleMathState = 0;
    editor->givesMathML = true;
    ASSERT_TRUE(servers.mathMLFromEquation(&object, mathML));
    EXPECT_EQ(servers.oleMathState, 4);
    EXPECT_EQ(mathML->byteCount(), 23);
    // Refused input fails the conversion; the busy counter stays balanced.
    editor->refusesInput = true;
    EXPECT_FALSE(servers.mathToPictureByOle(u"<math/>", info));
    EXPECT_EQ(servers.oleMathBusy.load(), 0);
}

}  // namespace
}  // namespace trevix
