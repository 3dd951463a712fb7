// What the lower layers (foundation, geometry, canvas, ...) ask of the system object.
//
// The system object Tvx lives in the application core, above these layers. It derives from
// TvxSysBase and installs itself with setVxSys() when it is created; until then (and in tests
// that need no system object) a default instance answers with the documented fallbacks.
// Add a virtual here when a lower layer needs a service of the system object, with the
// behaviour the lower layer may rely on while no system object exists.
#pragma once

#include <cstdint>
#include <string>

namespace trevix {

class TvxSysBase {
public:
    // World lengths are doc units.
    static constexpr double unitsPerMm = 150.0;
    static constexpr double unitsPerCm = unitsPerMm * 10;
    static constexpr double unitsPerPt = unitsPerMm * 0.35278;
    static constexpr double unitsPerInch = 3810.0;
    static constexpr double stdLen = 50.0;  // the base small length; one texel at scale 1
    static constexpr double stdLenD = stdLen;
    static constexpr double stdLen2 = stdLen * 2;
    static constexpr double stdLen3 = stdLen * 3;
    static constexpr double stdLen10 = stdLen * 10;
    static constexpr double thinPenWidth = unitsPerMm * 0.25;
    static constexpr double stdPenWidth = unitsPerMm * 0.35;

    virtual ~TvxSysBase() = default;

    // The width of the primary screen in pixels; 0 while it is not known.
    virtual int32_t screenWidth() const { return 0; }
};

// The installed system object, or the default one while none is installed.
TvxSysBase& vxSys();
// Installs the system object (nullptr restores the default). The caller keeps ownership.
void setVxSys(TvxSysBase* sys);

}  // namespace trevix
