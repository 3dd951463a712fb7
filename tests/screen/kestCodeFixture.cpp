// Puts three "Kest 3 (two columns)" into a doc of a library while the program is not running, each
// with a = 2 m given, the script "c = twice(a)" and c as its result. The library's docs are found by
// their captions: the Kests go into the doc captioned "Kests"; the first script links once to the
// doc whose caption begins with "def twice", the second twice, the third to the doc captioned
// "Notes on twice" only. The docs are read and written with the program's own classes.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "trevix/canvas/vxFont.h"
#include "trevix/core/vxMainBase.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/scripting/kest/vxKest.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/tables/vxOsGrid.h"
#include "trevix/text/vxCatt.h"
#include "trevix/text/vxFocLink.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxRichDoc.h"

namespace {

using namespace trevix;

std::unique_ptr<Tfocus> readDoc(const std::string& path) {
    auto doc = std::make_unique<Tfocus>();
    TFileStream file(path, fmOpenRead);
    TMemoryStream bytes;
    bytes.copyFrom(file, 0);
    doc->readFromStream(bytes);
    return doc;
}

std::u16string captionOf(const Tfocus& doc) { return doc.title ? doc.title->plainText() : std::u16string(); }

T2obj* putText(Tfocus& doc, TosGrid& kest, int32_t row, int32_t col, const std::u16string& text) {
    Tbitem* item = Tbitem::createWithWideText(text, nullptr, false).release();
    doc.addObject(item);
    item->putIntoCell(&kest, row, col);
    return item;
}

// A Kest at (left, top) whose script links to each doc of the list.
void addKest(Tfocus& doc, double left, double top, const std::vector<std::string>& linked) {
    auto* kest = dynamic_cast<TosGrid*>(createKestLayout(doc, u"Kest", 2));
    if (!kest) throw std::runtime_error("no Kest");
    putText(doc, *kest, 0, 0, u"a");
    putText(doc, *kest, 0, 1, u"2 m");
    T2obj* script = putText(doc, *kest, 3, 0, u"c = twice(a)");
    putText(doc, *kest, 4, 0, u"c");
    auto* q = dynamic_cast<TvxQ*>(script->quantity.get());
    if (!q || !q->richDoc()) throw std::runtime_error("no script text");
    TQLine* line = q->richDoc()->line(0);
    TvxFont font;
    for (const std::string& id : linked) {
        const std::u16string caption = u"code";
        std::unique_ptr<TLinkCatt> run = TLinkCatt::createWithCaption(nullptr, &caption, font);
        dynamic_cast<TnFocLink*>(run->link.get())->setDocTarget(id, false);
        line->appendRun(u' ', std::move(run));
    }
    q->updateSize();
    kest->recalc();
    kest->moveWithSubsBy(left - kest->left, top - kest->top);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kestCodeFixture LIBRARY-FOLDER\n");
        return 1;
    }
    initModules();
    int code = 0;
    try {
        std::string kestsPath, def, notes;
        for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
            if (entry.path().extension() != ".fc") continue;
            const std::unique_ptr<Tfocus> doc = readDoc(entry.path().string());
            const std::u16string caption = captionOf(*doc);
            if (caption == u"Kests") kestsPath = entry.path().string();
            else if (caption.rfind(u"def twice", 0) == 0) def = doc->id;
            else if (caption == u"Notes on twice") notes = doc->id;
        }
        if (kestsPath.empty() || def.empty() || notes.empty()) throw std::runtime_error("the library lacks a doc");
        std::unique_ptr<Tfocus> doc = readDoc(kestsPath);
        // Two side by side under the page's top, the third below the first.
        addKest(*doc, 1500, -1500, {def});
        addKest(*doc, 20000, -1500, {def, def});
        addKest(*doc, 1500, -9000, {notes});
        doc->layers->update();
        doc->updateExtent();
        auto out = TvxFile::createFile(kestsPath);
        doc->writeTo(*out);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestCodeFixture: %s\n", e.what());
        code = 2;
    }
    doneModules();
    return code;
}
