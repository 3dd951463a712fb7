// Formulas in rich text: the formula's forms and stream, its run, and taking an editor's data.
#include "trevix/text/textTestSupport.h"
#include "trevix/model/modelTestSupport.h"
#include "trevix/shapes/svgRenderCheck.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/convert/vxHtmlWriter.h"
#include "trevix/convert/vxPixWriter.h"
#include "trevix/convert/vxSvgWriter.h"
#include "trevix/gdi/winMetafile.h"
#include "trevix/model/vxDocPictures.h"
#include "trevix/figures/vxEmf.h"
#include "trevix/figures/vxFiguresInit.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/text/vxCatt.h"
#include "trevix/text/vxMTDoc.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxRichDoc.h"
#include "trevix/text/vxTextInit.h"

namespace trevix::testing {

namespace {

std::string formulaBytes(TMTDoc& f, int32_t version = docFormatVersion) {
    return bytesOf([&](TvxFile& file) { f.u_write(file); }, version);
}

// Editor data that deflate well: more than the 12 bytes that count as none.
std::string editorData(char fill = 'q') { return "MTEF" + std::string(60, fill) + "end"; }

// A small picture drawn with the program's own metafile recorder.
std::string placeholderBytes() {
    TMetafile m;
    drawPlaceholderFormula(m);
    TMemoryStream s;
    m.saveToStream(s);
    return std::string(reinterpret_cast<const char*>(s.memory()), static_cast<size_t>(s.byteCount()));
}

// A picture of w by h hundredths of a millimetre holding one framed box.
std::string boxPictureBytes(int32_t w, int32_t h) {
    TMetafile m;
    m.setFrameWidth(w);
    m.setFrameHeight(h);
    {
        TMetafileCanvas recorder(m, nullptr, u"Trevix", u"formula");
        recorder.handle().rectangle(0, 0, 40, 20);
    }
    TMemoryStream s;
    m.saveToStream(s);
    return std::string(reinterpret_cast<const char*>(s.memory()), static_cast<size_t>(s.byteCount()));
}

// A formula's information that holds the placeholder picture.
TMTInfo placeholderInfo() {
    TMTInfo info;
    info.hasPicture = true;
    info.picture = placeholderBytes();
    return info;
}

using Tformulas = TformulaParts;

}  // namespace

TEST_F(Tformulas, StoredDataAreDeflatedAndComparedExpanded) {
    TMTDoc plain(nullptr);
    plain.oleData = editorData();
    plain.mathML = "<math><mi>x</mi></math>";
    TMTDoc packed(nullptr);
    plain.copyTo(packed);
    packed.compressOleData();
    ASSERT_EQ(packed.oleEncoding, 1);
    EXPECT_LT(packed.oleData.size(), plain.oleData.size());
    EXPECT_TRUE(TMTDoc::equals(plain, packed));
    EXPECT_TRUE(TMTDoc::equals(packed, plain));
    packed.mathML += " ";
    EXPECT_FALSE(TMTDoc::equals(plain, packed));

    // Written from plain data, the record holds them deflated and reads back equal.
    const std::string bytes = formulaBytes(plain);
    EXPECT_EQ(plain.oleEncoding, 1);
    TMTDoc back(nullptr);
    back.u_read(*fileOver(bytes));
    EXPECT_EQ(back.oleEncoding, 1);
    ASSERT_TRUE(back.expandOleData());
    EXPECT_EQ(back.oleData, editorData());
    EXPECT_EQ(formulaBytes(back), bytes);
}

TEST_F(Tformulas, DataOfTwelveBytesOrFewerCountAsNone) {
    TMTDoc f(nullptr);
    for (const auto& [size, empty] : std::vector<std::pair<size_t, bool>>{{0, true}, {12, true}, {13, false}}) {
        f.oleData.assign(size, 'd');
        f.oleEncoding = 0;
        EXPECT_EQ(f.oleDataEmpty(), empty) << size;
    }
}

TEST_F(Tformulas, DamagedDeflatedDataStayAsTheyAre) {
    TMTDoc good(nullptr);
    good.oleData = editorData();
    good.compressOleData();
    for (const std::string& bad : {std::string("not deflated at all"), good.oleData.substr(0, good.oleData.size() / 2)}) {
        TMTDoc f(nullptr);
        f.oleData = bad;
        f.oleEncoding = 1;
        EXPECT_FALSE(f.expandOleData());
        EXPECT_EQ(f.oleData, bad);
        EXPECT_EQ(f.oleEncoding, 1);
    }
}

TEST_F(Tformulas, AVersion78RecordHasNoFlagsNorBaselineRatio) {
    TMTDoc f(nullptr);
    f.oleData = editorData();
    f.baselineRatio = 0.25f;
    const std::string now = formulaBytes(f);
    // Without the flags byte and the single that follows it.
    const std::string old = now.substr(5);
    TMTDoc back(nullptr);
    back.u_read(*fileOver(old, 78));
    EXPECT_EQ(back.baselineRatio, -1);
    ASSERT_TRUE(back.expandOleData());
    EXPECT_EQ(back.oleData, editorData());
    // Asked for, the ratio comes from the picture; one without the editor's mark gives 0.
    EXPECT_EQ(back.baselineRatioValue(), 0);

    std::string bits = "EMF+.MathType";
    bits += static_cast<char>(12 * 16);  // 12 pt
    bits += '\0';
    EXPECT_NEAR(baselineRatioFromMetafile(bits, 846), 12 * 2540.0 / 72.0 / 846, 1e-9);
    EXPECT_LT(baselineRatioFromMetafile("MathType\x10", 846), 0);  // too near the start
}

TEST_F(Tformulas, TextAndKindAndMathFlagsTravelWithTheRecord) {
    TMTDoc f(nullptr);
    f.linearText = "x^2";
    f.kind = 2;
    f.mathFlag2 = 1;
    f.mathML = "<math><msup><mi>x</mi><mn>2</mn></msup></math>";
    f.picture->loadMetafileBytes(placeholderBytes());
    f.picture->setScale(1.5);
    const std::string bytes = formulaBytes(f);
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 3);  // text and kind, math flags
    TMTDoc back(nullptr);
    back.u_read(*fileOver(bytes));
    EXPECT_TRUE(TMTDoc::equals(f, back));
    EXPECT_EQ(back.picture->scale(), 1.5);
    EXPECT_FALSE(back.picture->isUnusable());

    // With the switch set, a kind-2 formula is stored without its MathML.
    formulaSettings().dropKind2MathML = true;
    TMTDoc dropped(nullptr);
    dropped.u_read(*fileOver(formulaBytes(f)));
    formulaSettings().dropKind2MathML = false;
    EXPECT_FALSE(dropped.hasMathML());
    EXPECT_EQ(dropped.linearText, "x^2");
}

TEST_F(Tformulas, AFormulaOfADamagedRecordKeepsWhatItHad) {
    TMTDoc f(nullptr);
    f.oleData = editorData();
    const std::string bytes = formulaBytes(f);
    TMTDoc target(nullptr);
    target.linearText = "kept";
    EXPECT_THROW(target.u_read(*fileOver(bytes.substr(0, bytes.size() - 3))), std::exception);
    EXPECT_EQ(target.linearText, "kept");
}

TEST_F(Tformulas, EditorDataReplacingALinearTextWaitForChangeFormula) {
    std::vector<std::string> asked;
    bool answer = false;
    formulaHooks().confirm = [&](const std::string& text) {
        asked.push_back(text);
        return answer;
    };
    auto delivered = [] {
        auto d = std::make_unique<TMTServerData>();
        d->data = editorData('n');
        return d;
    };
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        answer = ok;
        asked.clear();
        TMTDoc f(nullptr);
        f.linearText = "a+b";
        f.kind = 2;
        f.mathML = "<math/>";
        f.setMode(modeFormulaEditorClosing);
        f.takeEditorData(delivered());
        EXPECT_EQ(asked, std::vector<std::string>{"Change formula?"});
        EXPECT_EQ(f.mode, modeFormulaDataTaken);
        EXPECT_EQ(f.linearText, ok ? "" : "a+b");
        EXPECT_EQ(f.oleData, ok ? editorData('n') : "");
        EXPECT_EQ(f.hasMathML(), !ok);
    }
    // Without a linear text nothing is asked.
    asked.clear();
    TMTDoc plain(nullptr);
    plain.setMode(modeFormulaEditorClosing);
    plain.takeEditorData(delivered());
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(plain.oleData, editorData('n'));
}

TEST_F(Tformulas, WithoutAnOutsideEditorTheFormulaIsEditedInTheMathTextDialog) {
    int shown = 0;
    formulaHooks().editInMathTextDialog = [&](TMTDoc& f, bool oleOnly, bool& changed, TMTInfo& result) {
        ++shown;
        EXPECT_FALSE(oleOnly);
        EXPECT_EQ(f.linearText, "a");
        changed = true;
        result.sourceText = "a+1";
        result.sourceFlag = 2;
        result.hasPicture = true;
        result.picture = placeholderBytes();
        return true;
    };
    TMTDoc f(nullptr);
    f.linearText = "a";
    f.kind = 2;
    TSL signal(nullptr);
    f.edit(signal);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(f.mode, modeFormulaEditing);
    EXPECT_EQ(signal.target, &f);
    EXPECT_EQ(f.linearText, "a+1");
    EXPECT_FALSE(f.picture->isUnusable());
    EXPECT_EQ(f.placeholder, 0);
}

TEST_F(Tformulas, AnEditedFormulaIsDrawnAtItsNewPicturesSizeAndLeftUnselected) {
    // The dialog gives a formula of two rows, 24 mm by 12 mm at the size the math library draws.
    formulaHooks().editInMathTextDialog = [&](TMTDoc&, bool, bool& changed, TMTInfo& result) {
        changed = true;
        result.sourceText = "x=(-b)/2a";
        result.sourceFlag = 2;
        result.hasPicture = true;
        result.picture = boxPictureBytes(2400, 1200);
        return true;
    };
    const double fontSize = 10 * TvxSysBase::unitsPerPt;
    TvxQ q(nullptr);
    TvxFont font;
    font.size = fontSize;
    q.setWideText(u"", &font);
    q.insertNewFormula();
    ASSERT_TRUE(q.hasOneFormulaLine());
    TrichDoc& rich = *q.richText;
    auto* run = dynamic_cast<TMTCatt*>(rich.line(0)->runs.run(0));
    ASSERT_NE(run, nullptr);
    // The placeholder (6 mm by 5 mm) stands at the font's size.
    ASSERT_TRUE(run->formula->picture->loadMetafileBytes(placeholderBytes()));
    run->setSize(fontSize);
    EXPECT_NEAR(run->formula->picture->height, fontSize, 1e-6);
    const double scale = run->formula->picture->scale();

    TSL signal(nullptr);
    q.editOneFormula(&signal);
    // The new picture keeps the placeholder's scale, and the run takes the picture's height: the
    // formula is not squeezed into the line it had.
    const double pictureHeight = 1200 * 0.01 * TvxSysBase::unitsPerMm * scale;
    EXPECT_NEAR(run->formula->picture->height, pictureHeight, 1e-6);
    EXPECT_NEAR(run->size, pictureHeight, 1e-6);
    EXPECT_NEAR(run->width, 2 * pictureHeight, 1e-6);
    EXPECT_GT(rich.height, pictureHeight);
    EXPECT_GT(q.height, 2 * fontSize);
    // The run was selected only for the edit: the text shows no highlight afterwards.
    EXPECT_FALSE(rich.hasSelection());
}

// An equation's text is one formula and nothing else: it is a single formula (a press keeps it
// selected) and offers the formula's MathML under both MathML formats; a letter beside it makes
// it ordinary text.
TEST_F(Tformulas, AnEquationsTextIsASingleFormulaWithItsMathML) {
    TvxQ q(nullptr);
    EXPECT_FALSE(q.isSingleFormula());
    EXPECT_EQ(q.mathML(true), "");
    TvxFont font;
    font.size = 10 * TvxSysBase::unitsPerPt;
    q.setWideText(u"", &font);
    q.insertNewFormula();
    ASSERT_TRUE(q.isSingleFormula());
    auto* run = dynamic_cast<TMTCatt*>(q.richText->line(0)->runs.run(0));
    ASSERT_NE(run, nullptr);
    run->formula->mathML = "<math><mi>x</mi></math>";
    EXPECT_EQ(q.mathML(true), "<math><mi>x</mi></math>");
    EXPECT_EQ(q.mathML(false), "<math><mi>x</mi></math>");
    q.richText->line(0)->appendChars(u"y", &font);
    EXPECT_FALSE(q.isSingleFormula());
    EXPECT_EQ(q.mathML(true), "");
}

TEST_F(Tformulas, AFormulaRunMeasuresByItsPictureAndRoundTripsInText) {
    TMTInfo info = placeholderInfo();
    info.sourceText = "y";
    info.sourceFlag = 2;
    auto font = pointFont(10);
    TrichDoc rich(nullptr);
    rich.appendLineChars(u"f = ", font.get());
    TMTCatt* run = rich.line(0)->appendFormula(info, *font);
    rich.recalc();
    ASSERT_EQ(run->kind(), 3);
    // The picture is 6 mm by 5 mm, drawn at the font's size.
    EXPECT_NEAR(run->width, font->size * 1.2, font->size * 0.01);

    const std::string bytes = bytesOf([&](TvxFile& f) { rich.u_write(f); });
    TrichDoc back(nullptr);
    back.u_read(*fileOver(bytes));
    auto* formula = dynamic_cast<TMTCatt*>(back.line(0)->runs.run(4));
    ASSERT_NE(formula, nullptr);
    EXPECT_TRUE(TMTDoc::equals(*formula->formula, *run->formula));
    EXPECT_EQ(bytesOf([&](TvxFile& f) { back.u_write(f); }), bytes);
    // Copies carry the formula; the copy is its own.
    std::unique_ptr<TrichDoc> copy = back.clone();
    auto* copied = dynamic_cast<TMTCatt*>(copy->line(0)->runs.run(4));
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied->formula.get(), formula->formula.get());
    EXPECT_EQ(copied->formula->run, copied);
    EXPECT_TRUE(TMTDoc::equals(*copied->formula, *formula->formula));
}

TEST_F(Tformulas, ASizeSignalScalesTheFormulaRun) {
    auto font = pointFont(10);
    const TMTInfo info = placeholderInfo();
    TQLine line(nullptr);
    TMTCatt* run = line.appendFormula(info, *font);
    TSL signal(nullptr);
    signal.kind = TSL::kindSize;
    signal.sizeFactor = 2;
    bool colors = false;
    bool layout = false;
    run->doApplySignal(signal, TwordPair{}, colors, layout);
    EXPECT_TRUE(layout);
    EXPECT_DOUBLE_EQ(run->size, 2 * font->size);
    EXPECT_NEAR(run->formula->picture->height, 2 * font->size, 1e-6);
}

TEST_F(Tformulas, ANewFormulaShowsThePlaceholderPictureBuiltBesideTheProgram) {
    const std::string program = TREVIX_PROGRAM;
    const std::string built = program.substr(0, program.rfind('/') + 1) + "defMath.emf";
    TvxEmf fromFile;
    ASSERT_TRUE(fromFile.loadFromFile(built));
    EXPECT_FALSE(fromFile.isUnusable());
    EXPECT_EQ(fromFile.metafileBytes(), placeholderBytes());

    // Without the file the picture stays empty and the failure is noted once.
    formulaSettings().failedResources = 0;
    auto font = pointFont(10);
    std::unique_ptr<TMTCatt> run = TMTCatt::createNew(nullptr, *font);
    EXPECT_EQ(run->formula->placeholder, 1);
    EXPECT_EQ(formulaSettings().failedResources & 1, 1u);
    EXPECT_TRUE(run->formula->picture->isUnusable());
}

TEST_F(Tformulas, AFormulaIsWrittenAsItsPictureWherePagesAndSvgTakeNoMathML) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("trevix-formula-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    setDocPictureWriter(&TvxPixWriter::writePixels);
    auto font = pointFont(10);
    const TMTInfo info = placeholderInfo();
    TrichDoc rich(nullptr);
    rich.appendLineChars(u"f = ", font.get());
    TMTCatt* run = rich.line(0)->appendFormula(info, *font);
    rich.recalc();
    auto written = [](auto&& write) {
        auto f = TvxFile::createMemory();
        write(*f);
        const TMemoryStream* ms = f->memoryStream();
        return std::string(reinterpret_cast<const char*>(ms->memory()), static_cast<size_t>(ms->byteCount()));
    };
    auto headOf = [&](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::string head(4, '\0');
        in.read(head.data(), 4);
        return head;
    };

    // Without MathML the page shows the picture as a GIF beside it.
    TvxHtmlWriter html;
    html.outputFileName = (folder / "page.html").string();
    std::string page = written([&](TvxFile& f) { rich.htmlExport(f, html); });
    const size_t src = page.find("<img src=\"page_files/");
    ASSERT_NE(src, std::string::npos) << page;
    const size_t name = src + std::string("<img src=\"").size();
    const std::string gif = page.substr(name, page.find('"', name) - name);
    EXPECT_EQ(headOf(folder / gif), "GIF8");
    EXPECT_EQ(html.mathMLCount, 0);

    // With MathML the page carries the MathML, unless the page asks for pictures.
    run->formula->mathML = "<mi>x</mi>";
    page = written([&](TvxFile& f) { rich.htmlExport(f, html); });
    EXPECT_NE(page.find("<math><mi>x</mi></math>"), std::string::npos) << page;
    EXPECT_EQ(html.mathMLCount, 1);
    html.mathMLOption = 0;
    page = written([&](TvxFile& f) { rich.htmlExport(f, html); });
    EXPECT_EQ(page.find("<math>"), std::string::npos);
    EXPECT_NE(page.find("<img"), std::string::npos);

    // SVG: the formula's picture as the shapes of a nested svg over the formula's run, after the
    // text element; no picture file.
    TvxSvgWriter svg;
    svg.outputFileName = (folder / "pic.svg").string();
    svg.setScale(0.1);
    const std::string body = written([&](TvxFile& f) { rich.svgExport(f, svg); });
    const size_t nested = body.find("<svg x=");
    ASSERT_NE(nested, std::string::npos) << body;
    EXPECT_GT(nested, body.find("</text>"));
    EXPECT_NE(body.find("<line", nested), std::string::npos) << body;
    EXPECT_NE(body.find("</svg>", nested), std::string::npos) << body;
    EXPECT_EQ(body.find("<image"), std::string::npos) << body;
    // Standing in a file of its own, the nested picture is drawn by an independent renderer.
    {
        std::smatch m;
        const std::string tag = body.substr(nested, body.find('>', nested) - nested);
        ASSERT_TRUE(std::regex_search(
            tag, m, std::regex(R"re(x="([-0-9.]+)" y="([-0-9.]+)" width="([0-9.]+)" height="([0-9.]+)")re")))
            << tag;
        const double x = std::stod(m[1]), y = std::stod(m[2]), w = std::stod(m[3]), h = std::stod(m[4]);
        const std::string file = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"" +
                                 std::string(" width=\"200\" height=\"") + std::to_string(200 * h / w) +
                                 "\" viewBox=\"" + std::to_string(x) + " " + std::to_string(y) + " " +
                                 std::to_string(w) + " " + std::to_string(h) + "\">" + body.substr(nested, body.find("</svg>", nested) + 6 - nested) + "</svg>";
        Tpicture rendered;
        ASSERT_TRUE(renderSvg(file, "formula.svg", rendered)) << file;
        size_t inked = 0;
        for (Tcolor32 c : rendered.pixels) inked += (c >> 24) != 0 && (c & 0xFFFFFF) != 0xFFFFFF;
        EXPECT_GT(inked, rendered.pixels.size() / 100) << file;
    }
    setDocPictureWriter(nullptr);
    fs::remove_all(folder);
}

TEST_F(Tformulas, AWindowsMetafilePictureIsRebuiltWhenRead) {
    TMetafile placeholder;
    drawPlaceholderFormula(placeholder);
    const std::vector<uint8_t> wmf = emfToWmf(*placeholder.handle());
    ASSERT_FALSE(wmf.empty());
    TvxEmf source;
    source.keepWmf = true;
    source.wmfHeader = {static_cast<int32_t>(emfRecordWmf), 8, 600, 500};
    source.wmfBits.assign(wmf.begin(), wmf.end());
    const std::string bytes = bytesOf([&](TvxFile& f) { source.u_write(f); });

    TvxEmf read;
    read.u_read(*fileOver(bytes));
    EXPECT_FALSE(read.isUnusable());
    EXPECT_EQ(read.metafile.frameWidth(), 600);
    EXPECT_EQ(read.metafile.frameHeight(), 500);
    EXPECT_TRUE(read.wmfBits.empty()) << "the source stays only with a formula that keeps it";

    // Bytes that are no metafile leave the picture empty.
    TvxEmf damaged;
    source.wmfBits = "not a metafile";
    damaged.u_read(*fileOver(bytesOf([&](TvxFile& f) { source.u_write(f); })));
    EXPECT_TRUE(damaged.isUnusable());

    // A stored metafile longer than its record is refused with the program's exception.
    TvxEmf emf;
    emf.loadMetafileBytes(placeholderBytes());
    std::string cut = bytesOf([&](TvxFile& f) { emf.u_write(f); });
    cut.resize(cut.size() - 8);
    TvxEmf refused;
    refused.loadMetafileBytes(placeholderBytes());
    EXPECT_THROW(refused.u_read(*fileOver(cut)), TvxException);
    EXPECT_TRUE(refused.isUnusable());
    // So is a record that ends inside the stored metafile's length.
    TvxEmf shortRecord;
    EXPECT_THROW(shortRecord.u_read(*fileOver(cut.substr(0, 42))), TvxException);
    EXPECT_TRUE(shortRecord.isUnusable());
}

}  // namespace trevix::testing
