#include "modelTestSupport.h"

#include "trevix/canvas/vxFont.h"
#include "trevix/core/vxCartCs.h"
#include "trevix/core/vxDocLibraryBase.h"
#include "trevix/core/vxDocSections.h"
#include "trevix/core/vxViewCfg.h"
#include "trevix/model/vxAccessCheck.h"
#include "trevix/model/vxDocStream.h"
#include "trevix/model/vxFocusSections.h"
#include "trevix/model/vxUpLinks.h"
#include "trevix/model/vxVac.h"

#include <cstring>
#include <filesystem>
#include <tuple>

namespace trevix::testing {

namespace {

const std::string idA = "A1A1A1A1A1A1A1A1A1A1A1A1A1A1A1A1A1A1";
const std::string idB = "B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2";

// A doc with every section filled, a Lid table with a hole and two kinds of objects.
Tfocus* richDoc(TdocLibrary& library) {
    auto made = std::make_unique<Tfocus>();
    made->id = idA;
    made->initNew(nullptr, {});
    Tfocus* doc = made.get();
    library.adoptDoc(std::move(made));
    doc->title->setWideText(u"Rich title", nullptr);
    doc->keywords.add(wideToUnicodeChars(u"alpha"));
    doc->docTags = std::make_unique<TtestTags>(3);
    doc->labelPrefix = u"Pre ";
    doc->exportName = "rich";
    doc->exportAsPhp = true;
    doc->maxUpLinks = 7;
    doc->addUpLink(idB)->visits = 300;
    doc->accessRecord->text3 = "three";
    doc->accessRecord->updateFlags();
    const char16_t note[] = u"Note\r\ntext";
    doc->noteText.write(note, sizeof note - 2);
    doc->noteKind = 1;
    doc->noteFonts.push_back(std::make_unique<TvxFont>());
    doc->noteRuns.push_back(std::make_unique<TdocChars>());
    static_cast<TdocChars&>(*doc->noteRuns.back()).length = 8;
    doc->noteShowFlags = 1;
    auto coords = std::make_unique<TcartCs>([doc] { return doc->pageRect(); });
    coords->ensurePair(TcartCs::typeLength);
    doc->coordSystem = std::move(coords);
    doc->ports.push_back({0.5, -0.25, 1});
    doc->markerPresent = 1;
    doc->markerText = "1.";
    doc->fxFlags = 1;
    doc->fxByte = 9;
    doc->fxLinks->add(TNLink::createDoc(idB));
    doc->placeholder->bgColor = 0xFFFFFFFF;
    auto* shape = new TtestShape();
    auto* gone = new TtestShape();
    auto* item = new TtestItem();
    doc->addObject(shape);
    doc->addObject(gone);
    doc->addObject(item);
    doc->removeObject(gone);
    delete gone;
    shape->color = 0x00FF00FF;
    shape->u_set_name(u"first");
    item->spaceBeforeSteps = 2;
    item->setHeaderBit(17);
    item->quantity = std::make_unique<TtestText>();
    item->quantity->setWideText(u"Item text", nullptr);
    doc->layers->moveBefore(shape, item);
    return doc;
}

// The rich doc of the library, saved to its file.
Tfocus* savedRichDoc(TdocLibrary& library) {
    Tfocus* doc = richDoc(library);
    doc->materializeFile();
    doc->save();
    return doc;
}

std::string fileBytes(const std::string& path) { return readBytes(path); }

}  // namespace

using TfocusFile = TmodelHome;

TEST_F(TfocusFile, ADocSavesLoadsAndSavesAgainToTheSameBytes) {
    startTvx();
    Tfocus* doc = savedRichDoc(library());
    const std::string path = vx->libDocPath(idA);
    const std::string first = fileBytes(path);
    ASSERT_FALSE(first.empty());
    // The second part's offset is patched into byte 6 of a standalone doc's file.
    int32_t offset = 0;
    std::memcpy(&offset, first.data() + 6, 4);
    EXPECT_EQ(offset, doc->secondPartOffset);

    Tfocus loaded;
    ASSERT_TRUE(loaded.load(path));
    EXPECT_EQ(loaded.docLabel(), u"Pre Rich title");
    EXPECT_EQ(loaded.layers->count(), 2);
    EXPECT_EQ(loaded.lidTable->count(), 3);
    EXPECT_EQ(loaded.lidTable->objAt(1), nullptr);
    EXPECT_EQ(loaded.layers->obj(0)->u_classid(), classId::item);
    EXPECT_EQ(loaded.layers->obj(1)->u_name(), u"first");
    EXPECT_EQ(loaded.upLinks.at(0)->visits, 300u);
    EXPECT_EQ(loaded.accessRecord->text3, "three");
    EXPECT_EQ(loaded.noteRuns.size(), 1u);
    EXPECT_TRUE(loaded.exportAsPhp);
    ASSERT_NE(dynamic_cast<TcartCs*>(loaded.coordSystem.get()), nullptr);
    EXPECT_TRUE(static_cast<TcartCs&>(*loaded.coordSystem).hasPair(TcartCs::typeLength));
    EXPECT_EQ(bytesOf([&](TvxFile& f) { loaded.writeTo(f); }), first);
}

TEST_F(TfocusFile, ANewDocWritesOnlyItsDefaultProperties) {
    startTvx();
    Tfocus doc;
    doc.initNew(nullptr, {});
    const std::string props = bytesOf([&](TvxFile& f) { docSections::writeProperties(doc, f); });
    const std::string expected = std::string("\1\0\2\0\3\0\4\0\5", 9) + int32Bytes(500) + "\6" + int32Bytes(1) +
        std::string("\7\0\x08\0\x09", 5) + int32Bytes(0) + std::string("\x0a\1\x0d\0\0", 5);
    EXPECT_EQ(props, expected);
    doc.setDomain(replacedDomainId);
    const std::string replaced = bytesOf([&](TvxFile& f) { docSections::writeProperties(doc, f); });
    EXPECT_EQ(replaced.substr(14, 4), int32Bytes(replacedDomainId));
    EXPECT_EQ(replaced.substr(18, 4), int32Bytes(0));  // the empty replaced id follows at once
}

TEST_F(TfocusFile, PropertyReadingFollowsVersionsAndInstallation) {
    Tfocus doc;
    const std::string block = std::string("\x0d\1\7\1\x0f", 5) + int32Bytes(2) + "xy" + std::string("\x13\0", 2);
    for (const auto& [version, integration, spacing, mark] :
         {std::tuple{52, 1, 0, 1}, std::tuple{53, 0, 1, 0}, std::tuple{84, 1, 1, 1}}) {
        TvxFile f(new TdocReadStream(block.data(), static_cast<int64_t>(block.size())));
        f.version = version;
        startTvx();
        vx->integrationType = static_cast<uint8_t>(integration);
        docSections::readProperties(doc, f);
        EXPECT_EQ(doc.treeSpacingMode, spacing) << version;
        EXPECT_EQ(doc.partialBaseMark, mark) << version;
        EXPECT_EQ(f.position(), f.size());
        stopAndDestroy();
    }
    // 256 tags without an end byte: the byte after them is left to the next section.
    std::string many(256, '\x13');
    many += '\x2a';
    TvxFile f(new TdocReadStream(many.data(), static_cast<int64_t>(many.size())));
    docSections::readProperties(doc, f);
    EXPECT_EQ(f.position(), 256);
}

TEST_F(TfocusFile, LabelsDomainsAndTheEmptyNewDoc) {
    startTvx();
    Tfocus doc;
    doc.initNew(nullptr, {});
    doc.labelPrefix = std::u16string(30, u'p');
    doc.title->setWideText(std::u16string(90, u't'), nullptr);
    EXPECT_EQ(doc.docLabel(), std::u16string(30, u'p') + std::u16string(70, u't'));
    doc.labelPrefix = std::u16string(100, u'p');
    EXPECT_EQ(doc.docLabel(), doc.labelPrefix);
    for (const auto& [domain, accepted] :
         {std::pair{0, false}, {1, true}, {helpDomainId, true}, {replacedDomainId, false}})
        EXPECT_EQ(doc.trySetDomain(domain), accepted) << domain;

    // An export's save dialog proposes the export name, else the label as a file name, else the id.
    doc.id = "00000000-0000-0000-0000-000000000042";
    for (const auto& [label, exportName, expected] :
         {std::tuple<std::u16string, std::string, std::string>{u"Trip report", "", "Trip report"},
          {u" a/b:c*?\"<>|\\d. ", "", "a_b_c_______d"},
          {u"..", "", doc.id},
          {u"", "", doc.id},
          {u"Trip report", "given", "given"}}) {
        doc.labelPrefix = label;
        doc.title->setWideText(u"", nullptr);
        doc.exportName = exportName;
        EXPECT_EQ(doc.suggestedExportName(), expected) << exportName;
    }
    doc.exportName.clear();

    // A new doc that holds nothing is not written; an object makes the next save create it.
    Tfocus* fresh = library().newDoc();
    const std::string path = fresh->filePath();
    fresh->save();
    EXPECT_FALSE(std::filesystem::exists(path));
    fresh->addObject(new TtestShape());
    fresh->save();
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(TfocusFile, DocsWithOwnersKeepNoOffsetAndLoadInFull) {
    startTvx();
    Tfocus* doc = richDoc(library());
    Tfocus embedded(library().embeddedOwner());
    doc->copySettings(embedded);
    embedded.id = idB;
    embedded.save();
    const std::string path = vx->embDocPath(idB);
    const std::string bytes = fileBytes(path);
    EXPECT_EQ(bytes.substr(6, 4), int32Bytes(-1));
    Tfocus back(library().embeddedOwner());
    ASSERT_TRUE(back.loadPartial(path));
    EXPECT_EQ(back.partial, 0);
    EXPECT_EQ(back.layers->count(), 2);
    // A partial save of such a doc keeps the offset field as it is.
    embedded.savePartial();
    EXPECT_EQ(fileBytes(path).substr(6, 4), int32Bytes(-1));
    Tfocus again(library().embeddedOwner());
    EXPECT_TRUE(again.load(path));
}

TEST_F(TfocusFile, PartialLoadsReadTheSecondPartAndPartialSavesKeepTheObjects) {
    startTvx();
    savedRichDoc(library());
    const std::string path = vx->libDocPath(idA);
    Tfocus part;
    ASSERT_TRUE(part.loadPartial(path));
    EXPECT_EQ(part.partial, 1);
    EXPECT_EQ(part.layers->count(), 0);
    EXPECT_EQ(part.docLabel(), u"Pre Rich title");
    EXPECT_TRUE(part.accessFlag());
    part.labelPrefix = u"New ";
    part.save();
    Tfocus full;
    ASSERT_TRUE(full.load(path));
    EXPECT_EQ(full.docLabel(), u"New Rich title");
    EXPECT_EQ(full.layers->count(), 2);
}

TEST_F(TfocusFile, NewerFilesStopAfterTheirVersion) {
    startTvx();
    savedRichDoc(library());
    const std::string path = vx->libDocPath(idA);
    std::string bytes = fileBytes(path);
    bytes.replace(2, 4, int32Bytes(85));
    writeBytes(path, bytes);
    Tfocus newer;
    EXPECT_TRUE(newer.load(path));
    EXPECT_EQ(newer.version, 85);
    EXPECT_TRUE(newer.isNewerThanProgram());
    EXPECT_EQ(newer.layers->count(), 0);
}

TEST_F(TfocusFile, AFileNamedOtherwiseTakesItsIdsName) {
    startTvx();
    savedRichDoc(library());
    const std::string wrong = vx->libraryFolder(1) + idB + ".fc";
    std::filesystem::rename(vx->libDocPath(idA), wrong);
    Tfocus back;
    ASSERT_TRUE(back.load(wrong));
    EXPECT_TRUE(std::filesystem::exists(vx->libDocPath(idA)));
    EXPECT_FALSE(std::filesystem::exists(wrong));
    EXPECT_EQ(back.loadedPath, vx->libDocPath(idA));
}

// Damaged files fail to load and leave the file as it was: cut anywhere, an unknown class id,
// a Lid or a layer position that points nowhere, counts beyond the data, bad magic and versions.
TEST_F(TfocusFile, DamagedFilesDoNotLoad) {
    startTvx();
    savedRichDoc(library());
    const std::string path = vx->libDocPath(idA);
    const std::string good = fileBytes(path);
    for (size_t cut = 0; cut < good.size(); ++cut) {
        writeBytes(path, good.substr(0, cut));
        Tfocus damaged;
        EXPECT_FALSE(damaged.load(path)) << cut;
        EXPECT_EQ(fileBytes(path), good.substr(0, cut));
    }
    // Where the objects begin: the Lid table's count 3 just before the placeholder's colour.
    const std::string table = int32Bytes(3) + std::string(1, '\0') + int32Bytes(static_cast<int32_t>(0xFFFFFFFF));
    const size_t tableAt = good.find(table);
    ASSERT_NE(tableAt, std::string::npos);
    const size_t countAt = tableAt + table.size();
    const size_t classAt = countAt + 4;
    const size_t lidAt = classAt + 4 + 16;
    for (const auto& [at, patch] : std::vector<std::pair<size_t, std::string>>{
             {0, std::string("\xbb\x0a", 2)},  // magic
             {2, int32Bytes(50001)},
             {2, int32Bytes(-1)},
             {tableAt, int32Bytes(0x7FFFFFFF)},  // a Lid table beyond the stream
             {countAt, int32Bytes(1000000)},  // an object count beyond the data
             {classAt, int32Bytes(0x7FFFFFF1)},  // a class id whose kind is not built
             {classAt, int32Bytes(17)},
             {lidAt, int32Bytes(99)},  // a Lid outside the table
             {lidAt, int32Bytes(0)},  // a Lid that another object holds
             {lidAt + 39, int32Bytes(5)},  // a layer position outside the layer
         }) {
        std::string bytes = good;
        bytes.replace(at, patch.size(), patch);
        writeBytes(path, bytes);
        Tfocus damaged;
        EXPECT_FALSE(damaged.load(path)) << at;
        EXPECT_EQ(fileBytes(path), bytes);
    }
}

// A write that fails half-way leaves the old file as it was, and the doc keeps its changes.
TEST_F(TfocusFile, AFailedSaveLeavesTheOldFile) {
    startTvx();
    Tfocus* doc = savedRichDoc(library());
    const std::string path = vx->libDocPath(idA);
    const std::string old = fileBytes(path);
    for (int i = 0; i < 2000; ++i) doc->addObject(new TtestShape());
    doc->markChanged();
    docFileWriteProbe = [](int64_t written) { return written == 0; };
    doc->save();
    docFileWriteProbe = nullptr;
    EXPECT_EQ(fileBytes(path), old);
    EXPECT_EQ(doc->changed, 1);
    // No temporary file of the failed write stays behind.
    const auto folder = std::filesystem::path(path).parent_path();
    for (const auto& e : std::filesystem::directory_iterator(folder))
        EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
    doc->save();
    EXPECT_EQ(doc->changed, 0);
    Tfocus back;
    ASSERT_TRUE(back.load(path));
    EXPECT_EQ(back.layers->count(), 2002);
}

// A doc grown past the largest size the reader takes is refused with the reader's text before it
// replaces its file, in a full save and in a partial one; the stored doc stays readable.
TEST_F(TfocusFile, ADocTooLargeToReadIsNotWritten) {
    startTvx();
    Tfocus* doc = savedRichDoc(library());
    const std::string path = vx->libDocPath(idA);
    const std::string old = fileBytes(path);
    struct TlimitBack {
        ~TlimitBack() { docFileWriteLimit() = maxDocFileBytes; }
    } limitBack;
    docFileWriteLimit() = static_cast<int64_t>(old.size()) + 100;

    for (int i = 0; i < 50; ++i) doc->addObject(new TtestShape());
    doc->markChanged();
    try {
        doc->save();
        ADD_FAILURE() << "a doc over the limit was written";
    } catch (const TvxException& e) {
        EXPECT_STREQ(e.what(), docTooLargeErrorText);
    }
    EXPECT_EQ(fileBytes(path), old);
    EXPECT_EQ(doc->changed, 1);

    docFileWriteLimit() = static_cast<int64_t>(old.size()) - 1;
    Tfocus part;
    ASSERT_TRUE(part.loadPartial(path));
    part.labelPrefix = u"New ";
    EXPECT_THROW(part.save(), TvxException);
    EXPECT_EQ(fileBytes(path), old);
    Tfocus back;
    ASSERT_TRUE(back.load(path));
    EXPECT_EQ(back.layers->count(), 2);
}

TEST_F(TfocusFile, OldPageModelsAreConverted) {
    startTvx();
    // A version-46 file: header, no note, view configuration, the old page fields, marker
    // defaults, objects, the second part (keywords only, up-links as ids).
    std::string b = std::string("\xba\x0a", 2) + int32Bytes(46) + int32Bytes(-1) + std::string(2, '\0') +
        int32Bytes(36) + idA + std::string(1, '\1') + int32Bytes(-1);
    b += std::string(1, '\0');  // note
    TvxViewCfg view;
    view.scrollY = 100000;
    b += bytesOf([&](TvxFile& f) { view.write(f); });
    b += doubleBytes(0) + doubleBytes(0) + doubleBytes(450000) + doubleBytes(300000) + doubleBytes(0) + doubleBytes(0) +
        std::string(1, '\0');
    b += std::string(2, '\0');  // marker defaults
    b += int32Bytes(0) + std::string(1, '\0') + int32Bytes(0) + int32Bytes(0);  // objects
    b += std::string(2, '\0');  // access record, properties
    b += int32Bytes(0);  // keywords
    b += std::string("\xff\xff", 2) + "t";  // title stand-in
    b += int32Bytes(0);  // up-links
    const std::string path = vx->libDocPath(idA);
    writeBytes(path, b);
    Tfocus doc;
    ASSERT_TRUE(doc.load(path));
    // 3 m of extent: 3.5 m, held to the old minimum that replaced the stored 0.
    EXPECT_EQ(doc.minPageWidth, 500000);
    EXPECT_EQ(doc.pageWidth, 500000);
    // 2 m: 2.5 m.
    EXPECT_EQ(doc.minPageHeight, 375000);
    // The remembered scroll position follows the old page's top edge to the origin.
    EXPECT_EQ(doc.viewCfg->scrollY, 100000 - 500000);
}

}  // namespace trevix::testing
