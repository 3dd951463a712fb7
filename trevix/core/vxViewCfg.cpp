#include "trevix/core/vxViewCfg.h"

#include <cstring>

#include "trevix/foundation/vxFile.h"

namespace trevix {

namespace {
const TvxViewCfg* systemDefaults = nullptr;
ThistoryBusyQuery historyBusy = nullptr;
}  // namespace

const TvxViewCfg* defaultViewCfg() { return systemDefaults; }
void setDefaultViewCfg(const TvxViewCfg* cfg) { systemDefaults = cfg; }
void setHistoryBusyQuery(ThistoryBusyQuery query) { historyBusy = query; }

void TvxViewCfg::read(TvxFile& f) {
    f.readByte(firstByte);
    // Older files may hold fewer switch bytes; bytes beyond the two known ones are skipped.
    uint8_t n = 0;
    f.readByte(n);
    uint8_t bytes[2] = {0, 0};
    const int32_t known = n < 2 ? n : 2;
    f.readSet(bytes, known);
    if (n > 2) f.skip(n - 2);
    if (known > 0) {
        switches = known == 2 ? static_cast<uint16_t>(bytes[0] | (bytes[1] << 8))
                              : static_cast<uint16_t>((switches & 0xFF00) | bytes[0]);
    }
    f.readFields(zoom, scrollX, scrollY, sideBySide);
    if (f.version < singleRatioVersion) {
        uint8_t percent = 80;
        f.readByte(percent);
        splitRatio = percent / 100.0f;
    } else {
        f.readSingle(splitRatio);
    }
    f.readFields(focusObject, focusKind);
    if (focusKind == focusTwoValues) {
        f.readFields(focusValue1, focusValue2);
    } else if (focusKind == focusOneValue || focusKind == focusObjectId) {
        f.readInt32(focusValue1);
    }
    switches &= static_cast<uint16_t>(~swPrinting);
}

void TvxViewCfg::write(TvxFile& f) const {
    f.writeByte(firstByte);
    f.writeByte(2);
    f.writeWord(switches);
    f.writeDouble(zoom);
    f.writeDouble(scrollX);
    f.writeDouble(scrollY);
    f.writeByte(sideBySide);
    f.writeSingle(splitRatio);
    f.writeInt32(focusObject);
    f.writeByte(focusKind);
    if (focusKind == focusTwoValues) {
        f.writeFields(focusValue1, focusValue2);
    } else if (focusKind == focusOneValue || focusKind == focusObjectId) {
        f.writeInt32(focusValue1);
    }
}

void TvxViewCfg::copyTo(TvxViewCfg& other) const {
    if (&other == this) return;
    other.firstByte = firstByte;
    other.switches = switches;
    other.ownZoomOverride = ownZoomOverride;
    other.zoom = zoom;
    other.scrollX = scrollX;
    other.scrollY = scrollY;
    other.sideBySide = sideBySide;
    other.splitRatio = splitRatio;
    other.focusObject = focusObject;
    other.focusKind = focusKind;
    other.focusValue1 = focusValue1;
    other.focusValue2 = focusValue2;
}

void TvxViewCfg::clearFocus() {
    focusObject = -1;
    focusKind = focusNone;
}

double TvxViewCfg::effectiveZoom() const {
    if (ownZoomOverride == 0 && hasSwitch(swCommonZoom) && systemDefaults && !(historyBusy && historyBusy()))
        return systemDefaults->zoom;
    return zoom;
}

}  // namespace trevix
