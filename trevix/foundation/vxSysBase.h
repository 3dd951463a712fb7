// What the lower layers (foundation, geometry, canvas, ...) ask of the system object.
//
// The system object Tvx lives in the application core, above these layers. It derives from
// TvxSysBase and installs itself with setVxSys() when it is created; until then (and in tests
// that need no system object) a default instance answers with the documented fallbacks.
// Add a virtual here when a lower layer needs a service of the system object, with the
// behaviour the lower layer may rely on while no system object exists.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TMemoryStream;
class TvxColorList;
class TwChars;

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

    // The colour of a known colour name (the system's list of colour names, looked up without
    // regard to letter case, with the aliases of the colour lists). Without a system object no
    // name is known: false.
    virtual bool colorOfName(const std::string& name, Tcolor32& color);

    // The object clipboard (built with the application core). Until it exists these drop what
    // they are given and nothing reaches the system clipboard.
    // Starts a new clipboard content: a copy of a character buffer as the Unicode text content
    // (kind 6), announced to the system clipboard for rendering on demand.
    virtual void clipboardTakeUnicodeText(std::unique_ptr<TwChars> copy);
    // Sets the stream's bytes as the clipboard data of a format (renders an announced format).
    virtual void clipboardPutStream(std::unique_ptr<TMemoryStream> stream, uint32_t format);
    // The width of the primary screen in pixels; 0 while it is not known.
    virtual int32_t screenWidth() const { return 0; }
    // Doc units per screen pixel: the units per inch over the screen's pixels per inch; 96 pixels
    // per inch while the screen is not known.
    virtual double unitsPerScreenPx() const { return unitsPerInch / 96.0; }
    // A length in doc units as whole screen pixels at 100 %, rounded to the nearest (ties to
    // even) and held within the int32 range.
    int32_t toScreenPx(double length) const;
    // A copy of a colour list as the clipboard content (kind 9); its text is rendered on demand
    // with colorListClipboardText.
    virtual void clipboardTakeColorList(std::unique_ptr<TvxColorList> copy);
};

// The installed system object, or the default one while none is installed.
TvxSysBase& vxSys();
// Installs the system object (nullptr restores the default). The caller keeps ownership.
void setVxSys(TvxSysBase* sys);

}  // namespace trevix
