#include "trevix/views/vxSplitRules.h"

#include <algorithm>
#include <cmath>

namespace trevix {

int32_t noteLayoutOfRatio(double ratio) {
    if (ratio <= 0) return noteTextOnly;
    if (ratio >= 1) return noteCanvasOnly;
    return noteCanvasAndText;
}

std::string noteButtonCaption(int32_t layout) {
    switch (layout) {
        case noteCanvasAndText: return "TCN";
        case noteCanvasOnly: return "CN";
        case noteTextOnly: return "TN";
        default: return {};
    }
}

double clampMainRatio(double ratio) { return std::clamp(ratio, 0.2, 0.9); }

double keptMainRatio(double mainRatio, double splitterRatio) {
    if (mainRatio >= 0.95 && mainRatio <= 1.0001)
        return splitterRatio >= 0.99 && splitterRatio <= 1.0001 ? splitterRatio : 1.0;
    if (splitterRatio < 0.2 || splitterRatio > 0.95) return clampMainRatio(splitterRatio);
    return splitterRatio;
}

double fixNoteRatio(double ratio) { return ratio < 0.05 || ratio > 0.95 ? 0.8 : ratio; }

double noteRatioForLayout(int32_t layout, double ratio) {
    if (layout == noteTextOnly) return 0;
    if (layout == noteCanvasOnly) return 1.0;
    if (ratio < 0.2 || ratio > 0.95) return std::clamp(ratio, 0.2, 0.9);
    return ratio;
}

bool noteRatioUnchanged(int32_t layout, double current, double ratio) {
    return layout != noteLayoutUnset && std::fabs(ratio - current) <= 1.0 / 600;
}

void switchNoteRatios(int32_t layout, double splitterRatio, double& leaving, double& entering) {
    if (layout == noteTextOnly || layout == noteCanvasOnly) {
        leaving = entering = layout == noteTextOnly ? 0.0 : 1.0;
        return;
    }
    leaving = splitterRatio;
    if (!(entering > 0 && entering < 1)) entering = leaving;
}

bool resizeReappliesSplit(bool sideBySide, int32_t lastHeight, int32_t height) {
    // More than 1.2 times, in whole numbers: 500 to 601 applies, 500 to 600 does not.
    return !sideBySide && int64_t(height) * 5 > int64_t(lastHeight) * 6;
}

}  // namespace trevix
