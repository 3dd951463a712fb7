#include "trevix/views/controls/ui/vxHiddenEditor.h"

#include <memory>

#include "trevix/core/vxConverterSet.h"
#include "trevix/views/controls/ui/vxRichViewEdit.h"

namespace trevix {

namespace {

// Holds the editor for the system object. It has no parent: the system object frees it, also
// after the main window is gone.
class ThiddenEditor : public TObject {
public:
    explicit ThiddenEditor(int32_t widthPx) : edit(std::make_unique<TvxRichViewEdit>(nullptr)) {
        edit->setVisible(false);
        edit->resize(widthPx, edit->height());
    }
    std::unique_ptr<TvxRichViewEdit> edit;
};

}  // namespace

void registerHiddenEditor() {
    converterMakers().hiddenEditor = [](Tvx&, int32_t widthPx) { return std::make_unique<ThiddenEditor>(widthPx); };
}

}  // namespace trevix
