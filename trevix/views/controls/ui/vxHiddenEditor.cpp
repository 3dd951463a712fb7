#include "trevix/views/controls/ui/vxHiddenEditor.h"

#include <memory>

#include "trevix/core/vxConverterSet.h"
#include "trevix/views/controls/ui/vxRichViewEdit.h"

namespace trevix {

ThiddenEditor::ThiddenEditor(int32_t widthPx) : edit(std::make_unique<TvxRichViewEdit>(nullptr)) {
    edit->setVisible(false);
    edit->resize(widthPx, edit->height());
}

ThiddenEditor::~ThiddenEditor() = default;

void registerHiddenEditor() {
    converterMakers().hiddenEditor = [](Tvx&, int32_t widthPx) { return std::make_unique<ThiddenEditor>(widthPx); };
}

}  // namespace trevix
