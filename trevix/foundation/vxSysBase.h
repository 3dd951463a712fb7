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
// Classes of the canvas layer that the system object deals in.
class Tdib32Data;
class TvxTexLinks;
class TvxFont;
class TsvgWriterServices;
class ThtmlWriterServices;

class TvxSysBase {
public:
    // World lengths are doc units, 150 to the millimetre. Every factor is computed in extended
    // precision from the factor it is defined by and rounded to a double, so the whole program
    // agrees on them to the last bit (the point is 52.917 units, not 3810 / 72).
    static constexpr double unitsPerMm = 150.0;
    static constexpr double unitsPerCm = static_cast<double>(static_cast<long double>(unitsPerMm) * 10);
    static constexpr double unitsPerM = static_cast<double>(static_cast<long double>(unitsPerCm) * 100);
    static constexpr double unitsPerInch = static_cast<double>(static_cast<long double>(unitsPerMm) * 25.4L);
    static constexpr double unitsPerPica = static_cast<double>(static_cast<long double>(unitsPerInch) / 6);
    static constexpr double unitsPerPt = static_cast<double>(static_cast<long double>(unitsPerMm) * 0.35278L);
    static constexpr double unitsPerTwip = static_cast<double>(static_cast<long double>(unitsPerPt) / 20);
    static constexpr double unitsPerPx96 = static_cast<double>(static_cast<long double>(unitsPerPt) * 0.75L);
    static constexpr double unitsPerHimetric = static_cast<double>(static_cast<long double>(unitsPerMm) / 100);
    static constexpr double thinPenWidth = static_cast<double>(static_cast<long double>(unitsPerMm) * 0.25L);
    static constexpr double stdPenWidth = static_cast<double>(static_cast<long double>(unitsPerMm) * 0.35L);
    static constexpr double stdLen = 50.0;  // the base small length; one texel at scale 1
    static constexpr double stdLenD = stdLen;
    static constexpr double stdLen2 = stdLen * 2;
    static constexpr double stdLen3 = stdLen * 3;
    static constexpr double stdLen4 = stdLen * 4;
    static constexpr double stdLen5 = stdLen * 5;
    static constexpr double stdLen6 = stdLen * 6;
    static constexpr double stdLen7 = stdLen * 7;
    static constexpr double stdLen10 = stdLen * 10;
    static constexpr double stdLen20 = stdLen * 20;

    // Doc units into other lengths; toCm goes through toMm and toM through toCm.
    static double toMm(double x) { return static_cast<double>(x / static_cast<long double>(unitsPerMm)); }
    static double toCm(double x) { return static_cast<double>(toMm(x) * 0.1L); }
    static double toM(double x) { return static_cast<double>(toCm(x) * 0.01L); }
    static double toPt(double x) { return static_cast<double>(x / static_cast<long double>(unitsPerPt)); }
    static double toTwips(double x) { return static_cast<double>(x / static_cast<long double>(unitsPerTwip)); }
    static double toPx96(double x) { return static_cast<double>(x / static_cast<long double>(unitsPerPx96)); }

    virtual ~TvxSysBase() = default;

    // The colour of a known colour name (the system's list of colour names, looked up without
    // regard to letter case, with the aliases of the colour lists). Without a system object no
    // name is known: false.
    virtual bool colorOfName(const std::string& name, Tcolor32& color);

    // The object clipboard of the system object; these defaults drop what they are given.
    // Starts a new clipboard content: a copy of a character buffer as the Unicode text content
    // (kind 6), announced to the system clipboard for rendering on demand.
    virtual void clipboardTakeUnicodeText(std::unique_ptr<TwChars> copy);
    // Sets the stream's bytes as the clipboard data of a format (renders an announced format).
    virtual void clipboardPutStream(std::unique_ptr<TMemoryStream> stream, uint32_t format);
    // The width of the primary screen in pixels; 0 while it is not known.
    virtual int32_t screenWidth() const { return 0; }
    // A copy of a colour list as the clipboard content (kind 9); its text is rendered on demand
    // with colorListClipboardText.
    virtual void clipboardTakeColorList(std::unique_ptr<TvxColorList> copy);
    // The resampling filter of scaled images, 0 to 4 (box, triangle, B-spline, Lanczos,
    // Mitchell); 0 until the system object keeps the setting.
    virtual uint8_t resampleFilter() const { return 0; }
    // The rendering quality, 0 to 2: how large gradient buffers may grow and how bitmaps are
    // drawn; 0 until the system object keeps the setting.
    virtual uint8_t renderQuality() const { return 0; }

    // ---- screen
    // World units of one screen pixel: the units per inch over the screen's pixels per inch
    // (96 while no screen is known).
    virtual double unitsPerScreenPx() const { return unitsPerInch / 96.0; }
    // A length in doc units as whole screen pixels, rounded to the nearest integer (ties to
    // even) and held within the int32 range.
    int32_t toScreenPx(double length) const;

    // ---- fonts
    // The program's default font (its settings' font name); nullptr while there is no system
    // object: callers then use a font with the defaults.
    virtual const TvxFont* defaultFont() const { return nullptr; }
    // The flags that the installed-font list keeps for a font name (bit 0 symbol character
    // set, bit 1 symbol font, bit 2 colour font); 0 for a font that is not installed. The
    // default looks the name up in the list of installed fonts when that has been filled.
    virtual int32_t fontFlagsOfName(const std::string& name);
    // Ascent and descent of a font at a character height of 200 pixels from the system object's
    // cache of measured fonts. False when there is no cache (the default): the font then
    // measures itself.
    virtual bool fontAscentDescent(const TvxFont& font, int32_t& ascent, int32_t& descent);

    // ---- the texture library
    // The library's bitmap of a texture name with one more use, or nullptr (the default: no
    // library).
    virtual Tdib32Data* acquireTexture(const std::string& name);
    // Gives one use of a library bitmap back and clears the reference.
    virtual void releaseTexture(Tdib32Data*& bitmap);
    // True while the library and its bitmaps exist (false without a library).
    virtual bool textureLibraryAlive() const { return false; }
    // True for a bitmap that the texture library loaded from its folder (such textures tile).
    virtual bool isLibraryTexture(const Tdib32Data* bitmap) const;
    // The folders of the texture library and of the icon library, where their bitmap files
    // "<id>.bmp" lie. Empty while there is no library (the default): library bitmaps then have
    // no file and never load.
    virtual std::string textureLibDir() const { return {}; }
    virtual std::string iconLibDir() const { return {}; }
    // Makes clones of texture links (cloneLinks) the object clipboard's content (kind 11) and
    // offers them as Unicode text, rendered on demand from clipboardText. The default drops them.
    virtual void clipboardTakeTexLinks(const TvxTexLinks& links);

    // ---- the DIB canvas
    // While true every wide stroke is anti-aliased and thin pens keep their width (an export
    // drawing switches it off while it runs); false until the system object keeps the setting.
    virtual bool exactRendering() const { return false; }
    // Non-zero: DIB text is placed glyph by glyph at the reference height; 0 until the system
    // object keeps the setting.
    virtual uint8_t glyphPlacement() const { return 0; }
    // 1: a curve being edited shows the handles of its selected anchors only; 0 until the
    // system object keeps the setting.
    virtual uint8_t curveHandleDisplay() const { return 0; }

    // ---- the export writers
    // The SVG writer and the HTML writer whose services the styles call while they write
    // themselves out; nullptr while there are none (the default). Without an SVG writer the
    // styles skip their export preparation and give empty SVG texts; without an HTML writer
    // fills give no CSS background pictures.
    virtual TsvgWriterServices* svgWriter() { return nullptr; }
    virtual ThtmlWriterServices* htmlWriter() { return nullptr; }
};

// The installed system object, or the default one while none is installed.
TvxSysBase& vxSys();
// Installs the system object (nullptr restores the default). The caller keeps ownership.
void setVxSys(TvxSysBase* sys);

}  // namespace trevix
