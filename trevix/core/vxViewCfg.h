// TvxViewCfg: the view state a doc keeps with itself (zoom, scroll origin, view switches, the
// split ratio of the note view and the object that had the focus), restored when the doc is
// shown again. The system object keeps one more with the defaults; docs whose common-zoom switch
// is on use its zoom.
#pragma once

#include <cfloat>
#include <cstdint>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TvxFile;

class TvxViewCfg : public TObject {
public:
    // Switch bits.
    static constexpr uint16_t swCommonZoom = 0x100;
    static constexpr uint16_t swFromDoc = 0x40;  // set from the doc when the view is prepared
    static constexpr uint16_t swPrinting = 0x20;  // cleared after reading
    // The switches of the system's default configuration: bits 0, 1, 3 and 8.
    static constexpr uint16_t defaultSwitches = 267;
    // Split ratios are stored as a single from this stream version on, as a percent byte before.
    static constexpr int32_t singleRatioVersion = 22;

    // Focus detail kinds.
    static constexpr uint8_t focusNone = 0;
    static constexpr uint8_t focusTwoValues = 1;
    static constexpr uint8_t focusOneValue = 2;
    static constexpr uint8_t focusObjectId = 3;

    TvxViewCfg() = default;

    void read(TvxFile& f);
    void write(TvxFile& f) const;
    // Every streamed field and the zoom override.
    void copyTo(TvxViewCfg& other) const;
    void clearFocus();
    void toggleSwitch(int bit) { switches ^= static_cast<uint16_t>(1u << bit); }
    bool hasSwitch(uint16_t mask) const { return (switches & mask) != 0; }
    // The common zoom (the system default configuration's) when the own zoom is not forced, the
    // common-zoom switch is on and the doc history is not stepping; else the own zoom.
    double effectiveZoom() const;

    // Bit 0: the doc opens its main-text editor when it is shown ("1st Show").
    static constexpr uint8_t mainTextFirst = 1;
    uint8_t firstByte = 0;
    uint16_t switches = 0;
    uint8_t ownZoomOverride = 0;  // not streamed: the own zoom applies even with the common zoom
    double zoom = 1.0;
    double scrollX = -DBL_MAX;  // not set
    double scrollY = DBL_MAX;
    uint8_t unstreamedByte = 0;
    // Master view and note panel stand side by side (else stacked); the system default's comes
    // from the settings.
    uint8_t sideBySide = 0;
    // The main split's ratio for the doc in the master view, the note split's for a note doc.
    float splitRatio = 0.8f;
    // Set while a window applies the configuration: its splitters do not write back meanwhile.
    bool applying = false;
    int32_t focusObject = -1;
    uint8_t focusKind = focusNone;
    int32_t focusValue1 = 0;
    int32_t focusValue2 = 0;
};

// The system's default configuration, whose zoom is the common zoom; nullptr while there is
// none (the own zoom then applies).
const TvxViewCfg* defaultViewCfg();
void setDefaultViewCfg(const TvxViewCfg* cfg);

// Whether the doc history is stepping back or forward at the moment; the common zoom is not used
// meanwhile. Answered by the history when it is installed, false until then.
using ThistoryBusyQuery = bool (*)();
void setHistoryBusyQuery(ThistoryBusyQuery query);

}  // namespace trevix
