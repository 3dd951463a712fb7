// TwinFont: one logical font description and the font object made from it, remade only when a
// property has really changed since the last selection. The DIB canvas keeps one for its text, the
// view one for measuring.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trevix/gdi/deviceContext.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TwinFont : public TObject {
public:
    static constexpr uint8_t defaultQuality = 0;  // DEFAULT_QUALITY
    static constexpr uint8_t antialiasedQuality = 4;  // ANTIALIASED_QUALITY
    static constexpr uint8_t outTtOnlyPrecis = 7;  // OUT_TT_ONLY_PRECIS
    static constexpr uint8_t clipDefaultPrecis = 0;
    static constexpr uint8_t defaultPitch = 0;

    TwinFont();
    ~TwinFont() override;

    // Colour 0, underline off, not rotated, size 0, and the log font back to a normal Arial.
    void reset();

    // An empty name is ignored; longer names are cut to 31 UTF-16 units.
    void setFaceName(const std::string& name);
    void setCharSet(uint8_t c);
    void setWeight(int32_t w);
    void setItalic(bool b);
    void setStrikeOut(bool b);
    // size = |s|; the height becomes -floor(|s| + 0.5).
    void setSize(double s);
    // Tenths of a degree, rounded; rotated text asks for anti-aliased glyphs.
    void setEscapement(bool rotated, double degrees);
    // At most 17 pixels high and not heavier than normal.
    bool isSmallLight(int32_t weight) const;

    // Makes the font object when needed, selects it into dc, hands the underline flag to the
    // text output and sets the text colour and the transparent background.
    void selectInto(DeviceContext& dc);

    const LogFont& logFont() const { return logFont_; }
    // The font object; null until the first selection.
    const LogFont* handle() const { return handle_.get(); }
    bool dirty() const { return dirty_; }
    double size() const { return size_; }
    bool rotated() const { return rotated_; }

    // A GDI colour (0x00BBGGRR).
    uint32_t textColor = 0;
    bool underline = false;
    uint8_t quality = defaultQuality;  // the quality used when not rotated

private:
    std::unique_ptr<LogFont> handle_;
    LogFont logFont_;
    bool dirty_ = true;
    bool rotated_ = false;
    double size_ = 0;
};

}  // namespace trevix
