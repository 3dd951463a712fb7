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

// The colour settings of the user interface (the system object's colour section reads and
// writes them; their defaults until then).
extern TColor uiDialogColor;  // dialog background, which every dialog takes as it loads
extern Tcolor32 uiTreeSubframeColors[4];
extern Tcolor32 uiTreeSubframeDarkColors[4];  // each darkened by the intensity
extern int32_t uiTreeSubframeIntensity;
extern Tcolor32 uiNoteSymbolColor;
inline constexpr Tcolor32 defaultTreeSubframeColors[4] = {0xFFEAF0FA, 0xFFEBF0FA, 0xFFEDEFF6, 0xFFF0F1F0};
inline constexpr Tcolor32 defaultNoteSymbolColor = 0xFF949494;
// Whether dialogs open with their context help buttons; the system object's view settings keep
// it, and a dialog reads it as it loads.
extern bool showHelpButtons;
// The darker copies of the tree-subframe colours.
void updateTreeSubframeDarkColors();

// Sets every colour above (and the help-button switch) to its start-up value (done once before main runs).
void initUiColors();

}  // namespace trevix
