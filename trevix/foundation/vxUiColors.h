// The fixed colours of the user interface (popup menus, dialogs, view backgrounds), as TColor
// values. They hold their values from start-up on; the settings may choose the two view
// backgrounds again.
#pragma once

#include "trevix/foundation/vxColors.h"

namespace trevix {

extern TColor uiWhite;
extern TColor uiSelection;  // background of the highlighted popup item
extern TColor uiSelectionLight;  // uiSelection lightened by 30 %
extern TColor uiAccent;
extern TColor uiCyan;
extern TColor uiYellow;
extern TColor uiGreen;
extern TColor uiGreenLight;  // uiGreen lightened by 30 %
extern TColor uiIvory;
extern TColor uiGrey;
extern TColor uiBlueGreys[7];  // the background colours offered in the settings
extern TColor uiGreys[7];  // offered after the system button face colour
extern TColor uiBackground1;  // the two view backgrounds
extern TColor uiBackground2;

// Sets every colour above to its start-up value (done once before main runs).
void initUiColors();

}  // namespace trevix
