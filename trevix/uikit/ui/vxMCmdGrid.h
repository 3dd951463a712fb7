// The command grid of the equation editor's palettes: a drawn grid of small square cells whose
// size the dialog's layout gives; the palette draws the cells.
#pragma once

#include "trevix/uikit/ui/vxDrawGrid.h"

namespace trevix {

class TvxMCmdGrid : public TvxDrawGrid {
    Q_OBJECT

public:
    explicit TvxMCmdGrid(QWidget* parent = nullptr);

protected:
    void initDefaults() override;
};

}  // namespace trevix
