// The invisible rich-text editor that the system object keeps for the conversions.
#pragma once

#include <cstdint>
#include <memory>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TvxRichViewEdit;

// Holds the editor for the system object. It has no parent: the system object frees it, also
// after the main window is gone.
class ThiddenEditor : public TObject {
public:
    explicit ThiddenEditor(int32_t widthPx);
    ~ThiddenEditor() override;
    std::unique_ptr<TvxRichViewEdit> edit;
};

// Installs its maker into the system object's converter set.
void registerHiddenEditor();

}  // namespace trevix
