#include "trevix/foundation/vxUiColors.h"

#include <algorithm>
#include <iterator>

namespace trevix {

TColor uiWhite;
TColor uiSelection;
TColor uiSelectionLight;
TColor uiAccent;
TColor uiCyan;
TColor uiYellow;
TColor uiGreen;
TColor uiGreenLight;
TColor uiIvory;
TColor uiGrey;
TColor uiBlueGreys[7];
TColor uiGreys[7];
TColor uiBackground1;
TColor uiBackground2;
TColor uiDialogColor;
Tcolor32 uiTreeSubframeColors[4];
Tcolor32 uiTreeSubframeDarkColors[4];
int32_t uiTreeSubframeIntensity = 1;
Tcolor32 uiNoteSymbolColor;
bool showHelpButtons = true;

void updateTreeSubframeDarkColors() {
    for (int i = 0; i < 4; ++i)
        uiTreeSubframeDarkColors[i] = darkenColor32(uiTreeSubframeColors[i], uiTreeSubframeIntensity);
}

void initUiColors() {
    constexpr Tcolor32 blueGreys[7] = {0xFFEBEFF3, 0xFFE9EDF1, 0xFFE7EBF1, 0xFFE4ECF9,
                                       0xFFE0EAFC, 0xFFDBE4F0, 0xFFD1E0BF};
    constexpr Tcolor32 greys[7] = {0xFFE6E6E6, 0xFFE8E8E8, 0xFFEAEAEA, 0xFFECECEC, 0xFFEFEFEF, 0xFFF2F2F2, 0xFFF5F5F5};
    uiWhite = argbToColor(0xFFFFFFFF);
    uiSelection = argbToColor(0xFFE0EAFC);
    uiSelectionLight = lightenColor(uiSelection, 30);
    uiAccent = argbToColor(0xFF4169E1);
    uiCyan = argbToColor(0xFFC8F3F3);
    uiYellow = argbToColor(0xFFF4F0CA);
    uiGreen = argbToColor(0xFFD1E0BF);
    uiGreenLight = lightenColor(uiGreen, 30);
    uiIvory = argbToColor(0xFFEEEEE0);
    uiGrey = argbToColor(0xFFDFDFDF);
    std::transform(std::begin(blueGreys), std::end(blueGreys), uiBlueGreys, argbToColor);
    std::transform(std::begin(greys), std::end(greys), uiGreys, argbToColor);
    uiBackground1 = uiBlueGreys[1];
    uiBackground2 = uiBlueGreys[1];
    uiDialogColor = argbToColor(0xFFF0F0F0);
    std::copy(std::begin(defaultTreeSubframeColors), std::end(defaultTreeSubframeColors), uiTreeSubframeColors);
    uiTreeSubframeIntensity = 1;
    updateTreeSubframeDarkColors();
    uiNoteSymbolColor = defaultNoteSymbolColor;
    showHelpButtons = true;
}

namespace {
const bool uiColorsSet = (initUiColors(), true);
}

}  // namespace trevix
