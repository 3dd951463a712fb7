// A Kest's script and the code of the library docs it links to: a doc whose caption begins with
// "def " or "class " comes in once, before the script's own lines; other docs bring nothing.
#include "trevix/model/docsHome.h"
#include "trevix/tables/tablesTestSupport.h"

#include <string>
#include <vector>

#include "trevix/canvas/vxFont.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/model/vxLayers.h"
#include "trevix/figures/vxFiguresInit.h"
#include "trevix/scripting/kest/vxKest.h"
#include "trevix/scripting/types/vxPiQ.h"
#include "trevix/tables/vxGridCells.h"
#include "trevix/tables/vxTablesInit.h"
#include "trevix/text/vxCatt.h"
#include "trevix/text/vxFocLink.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxRichDoc.h"

namespace trevix::testing {
namespace {

class KestLinkedCode : public TdocsHome {
protected:
    Tfocus* doc = nullptr;
    bool digitsBefore = false;

    void SetUp() override {
        digitsBefore = prtQDigits;
        TdocsHome::SetUp();
        installFigures();
        installTables();
        installKest();
        doc = adoptNewDoc();
    }
    void TearDown() override {
        TdocsHome::TearDown();
        // The system object's start gave the script quantities its digits switch; the next tests
        // find it as it was.
        prtQDigits = digitsBefore;
    }

    // A library doc captioned with the lines.
    Tfocus* captioned(const std::u16string& caption) {
        Tfocus* d = adoptNewDoc();
        d->title->setWideText(caption, nullptr);
        return d;
    }

    // A Kest whose script item holds the text followed by a link run to each doc.
    Tkest& kestLinking(const std::u16string& text, const std::vector<Tfocus*>& docs) {
        auto* k = dynamic_cast<Tkest*>(createKestLayout(*doc, u"Kest", 5));
        EXPECT_NE(k, nullptr);
        T2obj* script = k->cellObj(3, 1);
        if (!script) script = addItemInCell(*doc, *k, 3, 1, u"");
        auto* q = dynamic_cast<TvxQ*>(script->quantity.get());
        q->setWideText(text, nullptr);
        TQLine* line = q->richDoc()->line(0);
        TvxFont font;
        for (Tfocus* d : docs) {
            const std::u16string caption = u"code";
            std::unique_ptr<TLinkCatt> run = TLinkCatt::createWithCaption(nullptr, &caption, font);
            dynamic_cast<TnFocLink*>(run->link.get())->setDocTarget(d->id, false);
            line->appendRun(u' ', std::move(run));
        }
        return *k;
    }
};

TEST_F(KestLinkedCode, LinkedCodeComesFirstAndOnce) {
    Tfocus* twice = captioned(u"def twice(x):\r\n  return 2 * x");
    Tfocus* shape = captioned(u"class Box:\r\n  pass");
    Tfocus* notes = captioned(u"Notes on twice");
    struct Tcase {
        const char* what;
        std::vector<Tfocus*> linked;
        std::vector<std::string> expected;
    };
    const std::string own = "c.set(twice(a))";
    for (const Tcase& c : {
             Tcase{"one def doc", {twice}, {"def twice(x):", "  return 2 * x"}},
             Tcase{"the same doc twice", {twice, twice}, {"def twice(x):", "  return 2 * x"}},
             Tcase{"a def and a class doc, in link order", {shape, twice},
                   {"class Box:", "  pass", "def twice(x):", "  return 2 * x"}},
             Tcase{"a doc of no code", {notes}, {}},
         }) {
        Tkest& k = kestLinking(u"c.set(twice(a))", c.linked);
        std::vector<std::string> lines = k.buildScript();
        ASSERT_FALSE(lines.empty()) << c.what;
        // The script's own line, its link runs' blanks after it, comes last.
        EXPECT_EQ(lines.back().substr(0, own.size()), own) << c.what;
        lines.pop_back();
        EXPECT_EQ(lines, c.expected) << c.what;
    }
}

// The links of a script are kept with the doc: the Kest read back from the doc's file brings the
// linked code in as before.
TEST_F(KestLinkedCode, TheLinkedCodeComesInAfterTheDocIsReadAgain) {
    Tfocus* twice = captioned(u"def twice(x): return x + x");
    Tkest& k = kestLinking(u"c = twice(a)", {twice});
    const std::vector<std::string> before = k.buildScript();
    ASSERT_EQ(before.size(), 2u);
    const int32_t lid = k.u_Lid();
    Tfocus again;
    again.readFrom(*fileOver(bytesOf([&](TvxFile& f) { doc->writeTo(f); })));
    auto* back = dynamic_cast<Tkest*>(again.lidTable->objAt(lid));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->buildScript(), before);
}

}  // namespace
}  // namespace trevix::testing
