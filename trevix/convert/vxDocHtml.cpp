#include "trevix/convert/vxDocHtml.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "trevix/convert/vxHtmlWriter.h"
#include "trevix/core/vxTvx.h"
#include "trevix/dialogs/vxTags.h"
#include "trevix/foundation/vxLinks.h"
#include "trevix/foundation/vxObjs.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxVac.h"

namespace trevix {

namespace {

// The writer's list and page texts belong to one export: they are let go also when writing
// fails.
class TpageSetup {
public:
    explicit TpageSetup(TvxHtmlWriter& writer) : writer_(writer) {}
    ~TpageSetup() {
        writer_.objects = nullptr;
        writer_.title.clear();
        writer_.keywords.clear();
    }
    TpageSetup(const TpageSetup&) = delete;
    TpageSetup& operator=(const TpageSetup&) = delete;

private:
    TvxHtmlWriter& writer_;
};

}  // namespace

void exportDocHtml(Tfocus& doc, const std::string& path) {
    const bool hasNote = !doc.noteIsEmpty();
    if (hasNote && (!doc.layers || doc.layers->count() == 0)) {
        doc.saveNoteHtml(path);
        return;
    }
    auto* writer = vx ? dynamic_cast<TvxHtmlWriter*>(vx->htmlWriter()) : nullptr;
    if (!writer) return;
    doc.relayout(false);
    const std::filesystem::path target(path);
    const std::string noteName = target.stem().string() + "n.html";
    {
        TpageSetup setup(*writer);
        writer->title = doc.docLabel();
        writer->keywords.clear();
        for (int32_t i = 0; i < doc.keywords.count(); ++i) {
            const TUnicodeCharArray& k = doc.keywords.getText(i);
            writer->keywords.emplace_back(k.begin(), k.end());
        }
        if (doc.placeholder && doc.placeholder->bgKind == 0) writer->pageColor = 0xFFFFFFFF;

        Tobjs list;
        std::vector<std::unique_ptr<TObject>> entries;
        if (hasNote) {
            entries.push_back(std::make_unique<TLinkExport>("[note]", noteName));
            list.add(entries.back().get());
        }
        if (doc.editMode == 2 && !doc.placeholderTarget.empty()) {
            const TUnicodeCharArray chars(doc.placeholderTarget.begin(), doc.placeholderTarget.end());
            entries.push_back(std::make_unique<TLinkExport>("[external file]", toUrl(chars)));
            list.add(entries.back().get());
        }
        if (doc.editMode == 2) {
            if (auto* tags = dynamic_cast<const TvxTags*>(doc.placeholderTags.get()); tags && tags->isKept()) {
                entries.push_back(std::make_unique<TtagsExport>(*tags));
                list.add(entries.back().get());
            }
        }
        writer->objects = &list;
        if (doc.layers) writer->addObjectsSorted(*doc.layers);
        writer->writeToFile(path);
    }
    if (hasNote) doc.saveNoteHtml((target.parent_path() / noteName).string());
}

}  // namespace trevix
