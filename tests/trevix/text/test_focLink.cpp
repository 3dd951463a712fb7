// The link record: its stream for every kind, kinds, captions, following outside targets, the
// link search, and the desktop opener that outside targets go through.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/desktopOpen.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/model/docStandIns.h"
#include "trevix/model/modelTestSupport.h"
#include "trevix/text/textTestSupport.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxNLine.h"
#include "trevix/core/vxTvx.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxModelInit.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/text/vxCatt.h"
#include "trevix/text/vxFocLink.h"
#include "trevix/text/vxQActions.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxRichDoc.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxTextInit.h"
#include "linkRunText.h"

namespace trevix::testing {

namespace {

const std::string docId = "0123456789abcdef0123456789abcdef0123";

TUnicodeCharArray chars(const std::u16string& s) { return wideToUnicodeChars(s); }

std::unique_ptr<TnFocLink> readBack(const std::string& bytes) {
    auto link = std::make_unique<TnFocLink>(nullptr);
    std::unique_ptr<TvxFile> f = fileOver(bytes);
    link->read(*f);
    return link;
}

std::string imageOf(const TnFocLink& link) {
    return bytesOf([&](TvxFile& f) { link.write(f); });
}

}  // namespace

TEST(TnFocLink, EveryKindRoundTripsWithOnlyItsFields) {
    for (uint8_t kind = 0; kind <= 9; ++kind) {
        // A hand-made record of the kind with an id, an outside text and a doc flag.
        std::string bytes = bytesOf([&](TvxFile& f) {
            f.writeByte(kind);
            f.writeByte(kind == 4 ? 1 : 0);
            if (kind >= 2 && kind <= 5) f.writeString(docId);
            if (kind >= 4 && kind <= 7) f.writeCompactUnicodeChars(chars(u"https://x.org/a b"));
            f.writeByte(1);
        });
        auto link = readBack(bytes);
        SCOPED_TRACE(int(kind));
        EXPECT_EQ(link->kind(), kind);
        EXPECT_EQ(link->targetId(), kind >= 2 && kind <= 5 ? docId : std::string());
        EXPECT_EQ(link->outside().empty(), !(kind >= 4 && kind <= 7));
        EXPECT_EQ(link->opensSpecial(), kind == 4);
        EXPECT_EQ(imageOf(*link), bytes);
        auto copy = link->clone();
        EXPECT_EQ(imageOf(dynamic_cast<TnFocLink&>(*copy)), bytes);
    }
}

TEST(TnFocLink, KindsAndInvalidIds) {
    TnFocLink link(nullptr);
    EXPECT_EQ(readBack(bytesOf([](TvxFile& f) {
                  f.writeByte(9);
                  f.writeByte(0);
                  f.writeByte(0);
              }))->kindGroup(),
              2);
    link.setDocTarget("short", false);
    EXPECT_EQ(link.kind(), 2);
    EXPECT_TRUE(link.targetId().empty());
    link.setDocTarget(docId, false);
    // A doc link writes no outside text.
    EXPECT_EQ(imageOf(link), bytesOf([](TvxFile& f) {
                  f.writeByte(2);
                  f.writeByte(0);
                  f.writeString(docId);
                  f.writeByte(0);
              }));
}

TEST(TnFocLink, SearchWordsTravelAsExtraItemsAndUnknownTagsAreSkipped) {
    TnFocLink link(nullptr);
    link.setObjPathTarget({});
    link.ensureWords().add(chars(u"Alpha"));
    link.ensureWords().add(chars(u"beta"));
    const std::string bytes = imageOf(link);
    auto back = readBack(bytes);
    ASSERT_NE(back->words(), nullptr);
    EXPECT_EQ(back->words()->count(), 2);
    EXPECT_TRUE(back->matchesText(u"BETA"));
    EXPECT_FALSE(back->matchesText(u"GAMMA"));
    EXPECT_EQ(imageOf(*back), bytes);

    // Tags 3 and 9 carry nothing and are skipped before the end tag.
    auto skipped = readBack(bytesOf([](TvxFile& f) {
        f.writeByte(6);
        f.writeByte(2);
        f.writeCompactUnicodeChars({});
        f.writeByte(0);
        f.writeByte(3);
        f.writeByte(9);
        f.writeByte(0);
        f.writeByte(0x5A);
    }));
    EXPECT_EQ(skipped->kind(), 6);
    EXPECT_EQ(skipped->words(), nullptr);

    // A damaged record gives the program's error, not a crash.
    EXPECT_THROW(readBack(bytes.substr(0, bytes.size() - 3)), std::exception);
}

TEST(TnFocLink, Captions) {
    TnFocLink link(nullptr);
    EXPECT_EQ(link.caption(), u"Empty Link");
    link.setObjPathTarget({});
    EXPECT_EQ(link.caption(), u"external resource");
    link.setObjPathTarget(chars(u"/tmp/x.txt"));
    EXPECT_EQ(link.caption(), u"/tmp/x.txt");
    link.setGateTargetOnly(docId, {});
    EXPECT_EQ(link.caption(), u"Gate to: external resource");
}

TEST(TnFocLink, FollowingGivesTheResultCodes) {
    std::vector<std::u16string> opened, explored;
    TdocLaunchers saved = docLaunchers();
    docLaunchers().open = [&](const std::u16string& t) {
        opened.push_back(t);
        return true;
    };
    docLaunchers().explore = [&](const std::u16string& t) {
        explored.push_back(t);
        return true;
    };
    TnFocLink link(nullptr);
    link.setObjPathTarget(chars(u"https://x.org/?a;b"));
    EXPECT_EQ(link.followWith(0), 0x0001);
    EXPECT_EQ(link.followWith(2), 0x0001);
    EXPECT_EQ(opened, std::vector<std::u16string>{u"https://x.org/?a;b"});
    EXPECT_EQ(explored, std::vector<std::u16string>{u"https://x.org/?a;b"});

    TnFocLink missing(nullptr);
    missing.setDocTarget(docId, false);
    EXPECT_EQ(TnFocLink::resultCode(missing.followWith(0)), 3);
    TnFocLink owning(nullptr);
    owning.readPart(*fileOver(bytesOf([](TvxFile& f) {
        f.writeByte(7);
        f.writeByte(0);
        f.writeCompactUnicodeChars({});
        f.writeByte(0);
    })));
    EXPECT_EQ(owning.followWith(0), 0x0700);
    docLaunchers() = saved;
}

using TlinkLibrary = TcoreHome;

TEST_F(TlinkLibrary, ClearingAnOwningLinkDeletesItsDocAndADocLinkLeavesTheLibrary) {
    Tvx& lib = startTvx();
    const std::string otherId = "9123456789abcdef0123456789abcdef0123";
    std::filesystem::create_directories(lib.embFocsDir());
    std::filesystem::create_directories(lib.libFocsDir());
    writeBytes(lib.embFocsDir() + docId + ".fc", "doc");
    writeBytes(lib.libFocsDir() + otherId + ".fc", "doc");

    auto owning = readBack(bytesOf([](TvxFile& f) {
        f.writeByte(3);
        f.writeByte(0);
        f.writeString(docId);
        f.writeByte(0);
    }));
    EXPECT_EQ(owning->targetPath(), lib.embFocsDir() + docId + ".fc");
    EXPECT_TRUE(owning->targetFileExists());
    TnFocLink plain(nullptr);
    plain.setDocTarget(otherId, true);
    // Without a doc window nothing shows the doc; with one, it is shown there.
    EXPECT_EQ(TnFocLink::resultCode(plain.followWith(0)), 3);
    {
        struct TshowingWindows : TtestWindows {
            std::vector<std::string> shown;
            uint16_t showDoc(const std::string& path, TfocWindow&, bool) override {
                shown.push_back(path);
                return docOpenResult(0);
            }
        } windows;
        windows.add(1);
        EXPECT_EQ(plain.followWith(0), 0x0001);
        EXPECT_EQ(windows.shown, std::vector<std::string>{lib.findDocFile(otherId)});
    }

    plain.clear();
    EXPECT_TRUE(std::filesystem::exists(lib.libFocsDir() + otherId + ".fc"));
    owning->clear();
    EXPECT_FALSE(std::filesystem::exists(lib.embFocsDir() + docId + ".fc"));
    EXPECT_EQ(owning->kind(), 0);
    stopAndDestroy();
}

// A link run deleted while its text is edited keeps its owned doc as long as undo can bring the
// run back; the doc goes when the edit ends without the run.
TEST_F(TlinkLibrary, ADeletedLinkRunLeavesItsOwnedDocInTheLibrary) {
    Tvx& lib = startTvx();
    installModel();
    installShapes();
    installText();
    std::filesystem::create_directories(lib.embFocsDir());
    const std::string owned = lib.embFocsDir() + docId + ".fc";
    TSL sl{nullptr};
    auto key = [&](TrichDoc& r, int16_t code) { sendKey(r, sl, code); };
    // The run deleted, brought back, deleted again, and the edit ended: the doc history can
    // still bring the run back, so its doc stays in the library.
    {
        writeBytes(owned, "doc");
        TvxQ q{nullptr};
        q.setWideText(u"x", nullptr);
        ASSERT_TRUE(q.startEditing(sl, false, true));
        TrichDoc& r = *q.richText;
        r.clearLines();
        TvxFont f;
        f.size = 10 * TvxSysBase::unitsPerPt;
        r.appendLineChars(u"see ", &f);
        const std::u16string caption = u"notes";
        TLinkCatt* run = r.line(0)->appendLink(&caption, u"", f);
        ASSERT_NE(run, nullptr);
        run->link->read(*fileOver(bytesOf([](TvxFile& out) {
            out.writeByte(3);
            out.writeByte(0);
            out.writeString(docId);
            out.writeByte(0);
        })));
        r.expandRuns();
        r.relayoutAll();
        r.select(0, 4, 0, 5);
        key(r, 8);  // Backspace deletes the selected run
        EXPECT_EQ(r.line(0)->chars, u"see ");
        EXPECT_TRUE(std::filesystem::exists(owned));
        key(r, 490);  // Ctrl+Z brings it back with its target
        EXPECT_EQ(r.line(0)->chars.size(), 5u);
        EXPECT_TRUE(std::filesystem::exists(owned));
        key(r, 489);  // Ctrl+Y deletes it again
        EXPECT_EQ(r.line(0)->chars, u"see ");
        q.finishEditing(false);
        EXPECT_TRUE(std::filesystem::exists(owned));
    }
    freeDeferredObjects();
    stopAndDestroy();
}

// A home with the model, shapes and text installed and the system object started; new docs are
// adopted by the library.
class TlinkDoc : public TmodelHome {
protected:
    void startWithText() {
        unregisterTestParts();
        installModel();
        installShapes();
        installText();
        startTvx();
    }
    // The doc stored at path lists the doc id among the docs that link to it.
    bool listsLinkFrom(const std::string& path, const std::string& id) {
        bool notCached = false;
        Tfocus* doc = library().getDocEx(path, false, notCached);
        EXPECT_NE(doc, nullptr);
        int32_t index = -1;
        const bool listed = doc && doc->findUpLink(id, index);
        if (notCached) library().releaseDoc(doc, false);
        return listed;
    }
};

TEST_F(TlinkDoc, ADocOffersTheLinksOfItsObjectsAndStopsWhenTheSearchIsDone) {
    startWithText();
    Tfocus* doc = adoptNewDoc("D4D4D4D4D4D4D4D4D4D4D4D4D4D4D4D4D4D4");
    std::vector<TnFocLink*> links;
    for (int k = 0; k < 4; ++k) {
        auto item = Tbitem::createWithText("x");
        auto link = std::make_unique<TnFocLink>(item.get());
        if (k != 1) link->setDocTarget(k == 2 ? doc->id : docId, false);
        links.push_back(link.get());
        item->linkPart = std::move(link);
        doc->addObject(item.release());
    }
    auto own = TLinkSearch::createForLink(*links[0]);
    doc->linkSearch(*own);
    EXPECT_EQ(own->found, links[3]);
    auto first = TLinkSearch::createForId(docId);
    doc->linkSearch(*first);
    EXPECT_EQ(first->found, links[0]);
    auto collect = TLinkSearch::createCollect(docId);
    doc->linkSearch(*collect);
    EXPECT_EQ(*collect->results, (std::vector<TnFocLink*>{links[0], links[3]}));
    auto all = TLinkSearch::createCollectAll();
    doc->linkSearch(*all);
    EXPECT_EQ(all->results->size(), 3u);
    // A link to the doc that holds it is already in view.
    EXPECT_EQ(links[2]->followWith(0), 0x0101);
    EXPECT_EQ(links[2]->lastMessage, u"Linked Doc is already in View (see Window Caption)");
}

TEST(TnFocLink, AGateLinkOfALinkRunNamesTheRunsCaption) {
    installText();
    TLinkCatt run(nullptr);
    run.caption->setWideText(u"Home", nullptr);
    auto* link = dynamic_cast<TnFocLink*>(run.link.get());
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->owner(), &run);
    link->setGateTargetOnly(docId, chars(u"https://x.org"));
    EXPECT_EQ(link->caption(), u"Gate ( Home ) to: https://x.org");
    // A copied run owns its copy of the link.
    auto copy = run.cloneFor(nullptr);
    EXPECT_EQ(dynamic_cast<TnFocLink*>(static_cast<TLinkCatt*>(copy.get())->link.get())->owner(), copy.get());
}

// "Convert Link to TC Link" moves the item's link into its text as a run that links the whole
// text; the embedded doc the link owns goes with it. A text that already holds a link run keeps
// the item's link.
TEST_F(TlinkDoc, ConvertingAnItemsLinkToATextLinkKeepsTheDocItOwns) {
    startWithText();
    Tfocus* doc = adoptNewDoc();
    auto owned = Tbitem::createWithText("Notes");
    Tbitem* item = owned.get();
    doc->addObject(owned.release());
    std::filesystem::create_directories(vx->embFocsDir());
    std::ofstream(vx->embFocsDir() + docId + ".fc") << "";
    auto giveLink = [&] {
        auto link = std::make_unique<TnFocLink>(item);
        link->setKind(3);
        link->setTargetIdOnly(docId);
        item->linkPart = std::move(link);
    };
    giveLink();
    TSL sl{nullptr};
    sl.subKind = 468;
    item->signal = &sl;
    item->doCommonCmd();

    EXPECT_EQ(item->linkPart, nullptr);
    auto* q = dynamic_cast<TvxQ*>(item->u_get_Q());
    ASSERT_NE(q, nullptr);
    auto* moved = dynamic_cast<TnFocLink*>(q->firstLinkRun());
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->kind(), 3);
    EXPECT_EQ(moved->targetId(), docId);
    EXPECT_TRUE(vx->docFileExists(docId));
    TLinkCatt* run = q->richText->linkRunAt(0, 5);
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(run->linksText());
    EXPECT_FALSE(run->showsSymbol());
    EXPECT_EQ(q->linkRefusalCode(), 4);

    giveLink();
    item->doCommonCmd();
    EXPECT_NE(item->linkPart, nullptr);
    EXPECT_EQ(q->richText->line(0)->charCount(), 6);
    EXPECT_TRUE(vx->docFileExists(docId));
}

TEST_F(TlinkDoc, FollowingAnEmptyLinkMakesANewDocAndGateLinksMakeTheirGateDoc) {
    startWithText();
    Tfocus* doc = adoptNewDoc();
    auto owned = Tbitem::createWithText("Notes");
    Tbitem* item = owned.get();
    auto ownedLink = std::make_unique<TnFocLink>(item);
    TnFocLink* link = ownedLink.get();
    item->linkPart = std::move(ownedLink);
    doc->addObject(owned.release());

    struct TshowingWindows : TtestWindows {
        std::vector<std::string> shown;
        std::function<void()> whileShowing;
        uint16_t showDoc(const std::string& path, TfocWindow&, bool) override {
            shown.push_back(path);
            if (whileShowing) whileShowing();
            return docOpenResult(0);
        }
    } windows;
    windows.add(1);
    // Following again while the doc follows does nothing.
    int32_t inner = -1;
    windows.whileShowing = [&] { inner = link->followWith(0); };
    EXPECT_EQ(link->followWith(0), 0x0001);
    EXPECT_EQ(inner, 0x0001);
    ASSERT_EQ(windows.shown.size(), 1u);
    EXPECT_EQ(link->kind(), 2);
    ASSERT_TRUE(link->targetFileExists());
    bool notCached = false;
    Tfocus* target = library().getDocEx(vx->findDocFile(link->targetId()), false, notCached);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(target->title, nullptr);
    EXPECT_EQ(target->title->plainText(), u"Notes");
    int32_t index = -1;
    EXPECT_NE(target->findUpLink(doc->id, index), nullptr);  // the new doc's parent
    EXPECT_EQ(target->domainId, doc->domainId);
    // The caption pushed to the target becomes its title.
    item->u_get_Q()->setWideText(u"Renamed", nullptr);
    link->pushCaptionToTarget();
    EXPECT_EQ(target->title->plainText(), u"Renamed");
    if (notCached) library().releaseDoc(target, false);

    // A gate link made with its gate doc: the doc stores the outside target.
    TnFocLink gate(item);
    gate.setGateTarget(std::string(36, 'z'), chars(u"https://x.org"), true);
    EXPECT_EQ(gate.kind(), 4);
    ASSERT_TRUE(gate.targetFileExists());
    Tfocus* gateDoc = library().getDocEx(vx->findDocFile(gate.targetId()), false, notCached);
    ASSERT_NE(gateDoc, nullptr);
    EXPECT_EQ(gateDoc->editMode, 2);
    EXPECT_EQ(gateDoc->placeholderTargetText(), u"https://x.org");
    // Setting another target text on the same gate doc stores it there.
    gate.setGateTarget(gate.targetId(), chars(u"https://y.org"), false);
    EXPECT_EQ(gateDoc->placeholderTargetText(), u"https://y.org");
    EXPECT_EQ(gate.caption(), u"Gate to: https://y.org");
    // A doc link to the gate doc resolves to a gate link that knows its stored target.
    TnFocLink toGate(item);
    toGate.setDocTarget(gate.targetId(), false);
    toGate.resolve();
    EXPECT_EQ(toGate.kind(), 4);
    EXPECT_EQ(toGate.outside(), chars(u"https://y.org"));
    // Following a gate opens what its gate doc stores (not the link's older copy), and the gate
    // doc notes the linking doc; without its gate doc the link gives code 3.
    {
        std::vector<std::u16string> opened;
        TdocLaunchers saved = docLaunchers();
        docLaunchers().open = [&](const std::u16string& t) {
            opened.push_back(t);
            return true;
        };
        // Going to the gate doc itself shows it, and it notes the doc it was reached from.
        gateDoc->removeUpLink(doc->id);
        ASSERT_EQ(gateDoc->findUpLink(doc->id, index), nullptr);
        windows.shown.clear();
        EXPECT_EQ(toGate.followWith(1), 0x0001);
        EXPECT_EQ(windows.shown, std::vector<std::string>{vx->findDocFile(gate.targetId())});
        EXPECT_NE(gateDoc->findUpLink(doc->id, index), nullptr);
        gateDoc->removeUpLink(doc->id);
        TnFocLink stale(item);
        stale.setGateTargetOnly(gate.targetId(), chars(u"https://old.org"));
        EXPECT_EQ(stale.followWith(0), 0x0001);
        EXPECT_EQ(opened, std::vector<std::u16string>{u"https://y.org"});
        EXPECT_EQ(stale.outside(), chars(u"https://y.org"));
        EXPECT_NE(gateDoc->findUpLink(doc->id, index), nullptr);
        TnFocLink noGate(item);
        noGate.setGateTargetOnly(std::string(36, 'q'), chars(u"https://x.org"));
        EXPECT_EQ(TnFocLink::resultCode(noGate.followWith(0)), 3);
        EXPECT_EQ(opened.size(), 1u);
        docLaunchers() = saved;
    }
    if (notCached) library().releaseDoc(gateDoc, false);
    // A link whose target is gone captions "?" on an empty caption and makes its doc again.
    auto empty = Tbitem::createWithText("");
    Tbitem* emptyItem = empty.get();
    doc->addObject(empty.release());
    TnFocLink lost(emptyItem);
    lost.setDocTarget(docId, false);
    ASSERT_FALSE(lost.targetFileExists());
    lost.resolve();
    EXPECT_EQ(emptyItem->u_get_Q()->plainText(), u"?");
    EXPECT_TRUE(lost.targetFileExists());
    EXPECT_NE(lost.targetId(), docId);

    // In a partial base a link copies its target's mark, a stored mark is kept only there, and
    // a target that only the full base holds is not made again.
    vx->integrationType = 1;
    Tfocus* marked = library().getDocEx(vx->findDocFile(link->targetId()), false, notCached);
    ASSERT_NE(marked, nullptr);
    marked->partialBaseMark = 1;
    link->updateState();
    EXPECT_EQ(link->docFlag(), 1);
    if (notCached) library().releaseDoc(marked, false);
    const std::string flagged = imageOf(*link);
    EXPECT_EQ(readBack(flagged)->docFlag(), 1);
    TnFocLink elsewhere(emptyItem);
    elsewhere.setDocTarget(docId, false);
    EXPECT_TRUE(elsewhere.isMissingTarget());
    elsewhere.resolve();
    EXPECT_EQ(elsewhere.targetId(), docId);
    EXPECT_FALSE(elsewhere.targetFileExists());
    vx->integrationType = 0;
    EXPECT_EQ(readBack(flagged)->docFlag(), 0);
}

// F2 on an item without a link makes a new doc and shows it; the window lets go of the item's
// doc while the item still records the link. The doc stays until the link is saved into its
// file, and is let go after.
TEST_F(TlinkDoc, AnItemWhoseDocTheWindowLetsGoKeepsItsNewLink) {
    startWithText();
    Tfocus* doc = adoptNewDoc();
    auto owned = Tbitem::createWithText("Plan");
    Tbitem* item = owned.get();
    doc->addObject(owned.release());
    doc->save();
    const std::string path = doc->filePath();
    const std::string id = doc->id;
    ASSERT_FALSE(path.empty());

    struct TleavingWindows : TtestWindows {
        Tfocus* left = nullptr;
        std::vector<std::string> shown;
        uint16_t showDoc(const std::string& target, TfocWindow&, bool) override {
            shown.push_back(target);
            // As a window showing another doc: the doc it showed is saved and goes unless
            // something holds it.
            Tfocus* d = left;
            d->save();
            TdocLibrary::current()->releaseDoc(d, false);
            return docOpenResult(0);
        }
    } windows;
    windows.add(1);
    windows.left = doc;
    item->newLinkedDoc();
    ASSERT_EQ(windows.shown.size(), 1u);
    EXPECT_EQ(library().cachedDoc(path), nullptr);
    bool notCached = false;
    Tfocus* again = library().getDocEx(path, false, notCached);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->id, id);
    Tbitem* reread = nullptr;
    for (int32_t i = 0; i < again->layers->count(); ++i)
        if (auto* b = dynamic_cast<Tbitem*>(again->layers->obj(i))) reread = b;
    ASSERT_NE(reread, nullptr);
    auto* link = dynamic_cast<TnFocLink*>(reread->linkPart.get());
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->kind(), 2);
    EXPECT_EQ(vx->findDocFile(link->targetId()), windows.shown.front());
    if (notCached) library().releaseDoc(again, false);
}

// When the text of an item that links to a doc is done, the window that shows that doc takes its
// label as caption; other windows keep theirs.
TEST_F(TlinkDoc, EndingAnEditOfALinkingItemRefreshesTheCaptionOfTheWindowShowingItsTarget) {
    startWithText();
    Tfocus* target = adoptNewDoc();
    target->titleReplacement = u"Garden Notes";
    Tfocus other;

    TtestWindows windows;
    TtestWindow& first = windows.add(1);
    TtestWindow& second = windows.add(2);
    first.doc = &other;
    second.doc = target;
    auto item = Tbitem::createWithText("Plan");
    auto link = std::make_unique<TnFocLink>(item.get());
    link->setDocTarget(target->id, false);
    item->linkPart = std::move(link);
    item->endQEdit(false);
    EXPECT_EQ(second.caption, u"Garden Notes");
    EXPECT_EQ(first.caption, u"");
}

// Editing the text of an item that links to a doc retitles the doc; an edit that changes
// nothing leaves it alone. A copy of the item carries the doc's N-line link.
TEST_F(TlinkDoc, AnEditedLinkingItemRetitlesItsTargetAndItsCopyGivesTheNLineLink) {
    startWithText();
    Tfocus* target = adoptNewDoc();
    target->setTitleText(u"Plan");
    target->materializeFile();
    Tfocus* doc = adoptNewDoc();
    Tbitem* item = Tbitem::createWithText("Plan").release();
    doc->addObject(item);
    auto link = std::make_unique<TnFocLink>(item);
    link->setDocTarget(target->id, false);
    item->linkPart = std::move(link);
    auto* q = dynamic_cast<TvxQ*>(item->quantity.get());
    ASSERT_NE(q, nullptr);
    TSL sl{nullptr};
    const auto edit = [&](std::u16string_view typed) {
        ASSERT_TRUE(q->startEditing(sl, false, true));
        for (const char16_t c : typed) {
            sl.kind = TSL::noKind;
            sl.keyEvent = 1;
            sl.keyCode = 0;
            sl.char1 = static_cast<int16_t>(c);
            sl.char2 = 0;
            sl.shiftState = 0;
            q->richText->u_actOnSignal(sl);
        }
        q->richText->endEdit();
    };
    const auto storedTitle = [&] {
        bool notCached = false;
        Tfocus* stored = library().getDocEx(vx->findDocFile(target->id), false, notCached);
        const std::u16string title = stored ? stored->titleStart(100) : u"?";
        if (stored && notCached) library().releaseDoc(stored, false);
        return title;
    };
    edit(u"");
    EXPECT_EQ(storedTitle(), u"Plan");
    edit(u"Garden ");
    EXPECT_EQ(item->quantity->plainText(), u"Garden Plan");
    EXPECT_EQ(storedTitle(), u"Garden Plan");

    item->copyToClipboard();
    bool owned = true;
    std::unique_ptr<TNLinks> links(vx->clipboard->nLinksFromContent(owned));
    EXPECT_FALSE(owned);
    ASSERT_EQ(links->count(), 1);
    EXPECT_EQ(links->linkAt(0)->targetId(), target->id);
}

// A link run in a doc's text makes its target list the doc among its up-links as soon as the run
// gets its target, with the target closed; the record is in the target's file and survives
// reopening both docs. Two runs of one doc to the same target both leave the doc listed.
TEST_F(TlinkDoc, ALinkRunMakesItsTargetListTheDocOfItsText) {
    startWithText();
    const auto newFiledDoc = [&] {
        Tfocus* doc = adoptNewDoc();
        doc->materializeFile();
        return doc;
    };
    // Items whose texts each hold one link run to the target, set as the link dialog sets it;
    // the text is laid out again after the edit.
    const auto linkFromText = [&](Tfocus& doc, const std::string& target) {
        auto owned = Tbitem::createWithText("x");
        Tbitem* item = owned.get();
        doc.addObject(owned.release());
        TvxQ* q = putLinkRunIntoText(*item);
        ASSERT_NE(q, nullptr);
        TLinkCatt* run = q->richText->linkRunAt(linkRunTestLine, linkRunTestIndex);
        ASSERT_NE(run, nullptr);
        auto* link = dynamic_cast<TnFocLink*>(run->link.get());
        ASSERT_NE(link, nullptr);
        link->setDocTarget(target, false);
        q->richText->invalidate(true);
    };

    Tfocus* b = newFiledDoc();
    b->save();
    const std::string bId = b->id;
    const std::string bPath = b->filePath();
    library().releaseDoc(b, false);
    ASSERT_EQ(library().cachedDoc(bPath), nullptr);

    Tfocus* a = newFiledDoc();
    const std::string aId = a->id;
    linkFromText(*a, bId);
    EXPECT_TRUE(listsLinkFrom(bPath, aId));

    a->save();
    const std::string aPath = a->filePath();
    library().releaseDoc(a, false);
    ASSERT_EQ(library().cachedDoc(aPath), nullptr);
    EXPECT_TRUE(listsLinkFrom(bPath, aId));
    {
        bool notCached = false;
        Tfocus* again = library().getDocEx(aPath, false, notCached);
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(listsLinkFrom(bPath, aId));
        if (notCached) library().releaseDoc(again, false);
    }

    Tfocus* c = newFiledDoc();
    const std::string cId = c->id;
    linkFromText(*c, bId);
    linkFromText(*c, bId);
    EXPECT_TRUE(listsLinkFrom(bPath, cId));
    EXPECT_TRUE(listsLinkFrom(bPath, aId));
}

// An item without a link of its own takes the doc link of the first link run of its text as its
// hint.
TEST_F(TlinkDoc, AnItemWithoutALinkHintsAtTheDocOfItsTextsFirstLinkRun) {
    startWithText();
    Tfocus* target = adoptNewDoc();
    target->materializeFile();
    target->save();
    Tfocus* doc = adoptNewDoc();
    doc->materializeFile();
    auto owned = Tbitem::createWithText("x");
    Tbitem* item = owned.get();
    doc->addObject(owned.release());
    EXPECT_EQ(item->quantity->firstLinkRun(), nullptr);
    TvxQ* q = putLinkRunIntoText(*item);
    ASSERT_NE(q, nullptr);
    auto* link = dynamic_cast<TnFocLink*>(q->richText->linkRunAt(linkRunTestLine, linkRunTestIndex)->link.get());
    ASSERT_NE(link, nullptr);
    link->setDocTarget(target->id, false);
    EXPECT_EQ(q->firstLinkRun(), link);
    EXPECT_FALSE(item->hintText().empty());
    EXPECT_EQ(item->hintText(), link->linkText());
}

// A pasted copy of a linking item makes its new doc one of the docs that link to the target, also
// when the target is not open.
TEST_F(TlinkDoc, APastedLinkingItemListsItsNewDocAtItsTarget) {
    startWithText();
    Tfocus* target = adoptNewDoc();
    target->materializeFile();
    target->save();
    const std::string targetId = target->id;
    const std::string targetPath = target->filePath();
    library().releaseDoc(target, false);
    ASSERT_EQ(library().cachedDoc(targetPath), nullptr);
    Tfocus* a = adoptNewDoc();
    a->materializeFile();
    Tbitem* item = Tbitem::createWithText("Plan").release();
    a->addObject(item);
    auto link = std::make_unique<TnFocLink>(item);
    link->setDocTarget(targetId, false);
    item->linkPart = std::move(link);
    Tfocus* c = adoptNewDoc();
    c->materializeFile();
    ASSERT_FALSE(listsLinkFrom(targetPath, c->id));
    item->copyToClipboard();
    T2obj* pasted = c->paste();
    ASSERT_NE(pasted, nullptr);
    ASSERT_NE(dynamic_cast<TnFocLink*>(pasted->linkPart.get()), nullptr);
    EXPECT_TRUE(listsLinkFrom(targetPath, c->id));
}

TEST(TnFocLink, AnExportedAnchorLeadsWhereTheKindSays) {
    struct Tcase {
        int kind;
        std::u16string outside;
        std::string href;
    };
    const Tcase cases[] = {
        {0, u"", ""},
        {2, u"", docId + ".html"},
        {4, u"", docId + ".html"},  // a gate without gate doc and without target: its page
        {4, u"https://x.org/a", "https://x.org/a"},
        {6, u"https://x.org/?q=\"a\"&b", "https://x.org/?q=\"a\"&b"},
        {6, u"", ""},
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.kind);
        TnFocLink link(nullptr);
        if (c.kind == 2) link.setDocTarget(docId, false);
        if (c.kind == 4) link.setGateTargetOnly(docId, chars(c.outside));
        if (c.kind == 6) link.setObjPathTarget(chars(c.outside));
        EXPECT_EQ(link.htmlHref(), c.href);
    }
    TnFocLink link(nullptr);
    link.setObjPathTarget(chars(u"https://x.org/?q=\"a\"&b"));
    const std::string html = bytesOf([&](TvxFile& f) {
        link.writeHtmlOpen(f, "L1");
        link.writeHtmlClose(f);
    });
    EXPECT_EQ(html, "<a class=L1 href=\"https://x.org/?q=&quot;a&quot;&amp;b\"></a>");
}

// A doc link leads to the page its doc is exported to: the doc's export name, or its id, with the
// page type the doc asks for. A doc that is not in the library is named by its id.
TEST_F(TlinkDoc, AnExportedDocLinkLeadsToThePageItsDocIsExportedTo) {
    startWithText();
    const auto filed = [&](const std::string& exportName, bool asPhp) {
        Tfocus* doc = adoptNewDoc();
        doc->exportName = exportName;
        doc->exportAsPhp = asPhp;
        doc->materializeFile();
        doc->save();
        return doc;
    };
    Tfocus* named = filed("plans", false);
    Tfocus* php = filed("", true);
    Tfocus* plain = filed("", false);
    const std::string missing(36, 'm');
    const std::pair<std::string, std::string> cases[] = {
        {named->id, "plans.html"}, {php->id, php->id + ".php"}, {plain->id, plain->id + ".html"}, {missing, missing + ".html"}};
    for (const auto& [target, href] : cases) {
        TnFocLink link(nullptr);
        link.setDocTarget(target, false);
        EXPECT_EQ(link.htmlHref(), href);
        // The page the doc export writes has that name.
        if (Tfocus* doc = library().cachedDocById(target)) EXPECT_EQ(doc->htmlFileName(""), href);
    }
}

TEST(TLinkSearch, TheFourModes) {
    std::vector<std::unique_ptr<TnFocLink>> links;
    auto add = [&](int kind) {
        auto l = std::make_unique<TnFocLink>(nullptr);
        if (kind == 2) l->setDocTarget(docId, false);
        if (kind == 6) l->setObjPathTarget(chars(u"a.nl"));
        links.push_back(std::move(l));
    };
    add(2);
    add(0);
    add(6);
    add(2);
    auto walk = [&](TLinkSearch& s) {
        for (auto& l : links) {
            l->matchSearch(s);
            if (s.done()) break;
        }
    };
    auto own = TLinkSearch::createForLink(*links[0]);
    walk(*own);
    EXPECT_EQ(own->found, links[3].get());
    auto byId = TLinkSearch::createForId("9123456789abcdef0123456789abcdef0123");
    walk(*byId);
    EXPECT_EQ(byId->found, nullptr);
    EXPECT_FALSE(byId->done());
    auto collect = TLinkSearch::createCollect(docId);
    walk(*collect);
    EXPECT_EQ(*collect->results, (std::vector<TnFocLink*>{links[0].get(), links[3].get()}));
    auto all = TLinkSearch::createCollectAll();
    walk(*all);
    EXPECT_EQ(all->results->size(), 3u);
    EXPECT_TRUE(links[2]->isNLineTarget());
    TNLinkTarget t;
    EXPECT_TRUE(links[2]->toNLinkTarget(t));
    EXPECT_EQ(t.nLineName, "a.nl");
}

TEST(TnFocLink, IsTheCoreFactoryAndTheLinkPart) {
    installLinks();
    EXPECT_NE(dynamic_cast<TnFocLink*>(TNLinkTargetBase::make(nullptr).get()), nullptr);
    EXPECT_NE(dynamic_cast<TnFocLink*>(makePart(TpartKind::link, nullptr).get()), nullptr);
}

TEST(DesktopOpener, TheTargetIsOneArgumentAndNothingRuns) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("h41open" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path script = dir / "opener";
    const std::filesystem::path out = dir / "args";
    const std::filesystem::path marker = dir / "ran";
    {
        std::ofstream s(script);
        s << "#!/bin/sh\necho \"$#\" > '" << out.string() << "'\nprintf '%s' \"$1\" >> '" << out.string() << "'\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    platform::setDesktopOpener(script.string());
    const std::string url = "https://x.org/a b;touch " + marker.string() + " $(touch " + marker.string() + ")";
    EXPECT_TRUE(platform::openWithDesktop(url));
    platform::setDesktopOpener({});
    std::ifstream in(out);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "1\n" + url);
    EXPECT_FALSE(std::filesystem::exists(marker));
    std::filesystem::remove_all(dir);
}

}  // namespace trevix::testing
