#include "trevix/uikit/ui/vxMCmdGrid.h"

#include <cmath>

namespace trevix {

TvxMCmdGrid::TvxMCmdGrid(QWidget* parent) : TvxDrawGrid(parent) {
    setObjectName("TvxMCmdGrid");
    initDefaults();
}

void TvxMCmdGrid::initDefaults() {
    TvxDrawGrid::initDefaults();
    QFont f = font();
    f.setPointSize(9);
    setFont(f);
    setFixedSize(true);
    // Square cells of 1.6 times the font's size.
    const int s = int(std::lround(1.6 * std::abs(f.pointSizeF())));
    setSquareCells(s, 2, 8);
    setBorderStyle(0);
}

}  // namespace trevix
