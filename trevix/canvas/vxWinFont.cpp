#include "trevix/canvas/vxWinFont.h"

#include <cmath>

#include "trevix/canvas/vxGdiUtil.h"
#include "trevix/gdi/vxDeviceText.h"

namespace trevix {

namespace {

// One field of the font's description changed: the handle is made again before the next use.
template <class T>
void changeField(T& field, const T& value, bool& dirty) {
    if (field == value) return;
    field = value;
    dirty = true;
}

}  // namespace

TwinFont::TwinFont() { reset(); }

TwinFont::~TwinFont() = default;

void TwinFont::reset() {
    textColor = 0;
    underline = false;
    rotated_ = false;
    size_ = 0;
    LogFont f;
    f.height = 0;
    f.width = 0;
    f.escapement = 0;
    f.orientation = 0;
    f.weight = fontWeightNormal;
    f.italic = false;
    f.underline = false;
    f.strikeOut = false;
    f.charSet = defaultCharset;
    f.outPrecision = outTtOnlyPrecis;
    f.clipPrecision = clipDefaultPrecis;
    f.quality = quality;
    f.pitchAndFamily = defaultPitch;
    f.faceName = u"Arial";
    logFont_ = f;
    dirty_ = true;
}

void TwinFont::setFaceName(const std::string& name) {
    if (name.empty()) return;
    LogFont f = logFont_;
    setLogFontFace(f, name);
    changeField(logFont_.faceName, f.faceName, dirty_);
}

void TwinFont::setCharSet(uint8_t c) { changeField(logFont_.charSet, c, dirty_); }

void TwinFont::setWeight(int32_t w) { changeField(logFont_.weight, w, dirty_); }

void TwinFont::setItalic(bool b) { changeField(logFont_.italic, b, dirty_); }

void TwinFont::setStrikeOut(bool b) { changeField(logFont_.strikeOut, b, dirty_); }

void TwinFont::setSize(double s) {
    size_ = std::fabs(s);
    const double h = std::floor(size_ + 0.5);
    const int32_t height = std::isfinite(h) && h < 1e9 ? -static_cast<int32_t>(h) : -1000000000;
    changeField(logFont_.height, height, dirty_);
}

void TwinFont::setEscapement(bool rotated, double degrees) {
    const double tenths = std::nearbyint(degrees * 10);
    const int32_t e = std::isfinite(tenths) && std::fabs(tenths) < 1e9 ? static_cast<int32_t>(tenths) : 0;
    if (e == logFont_.escapement && rotated == rotated_) return;
    rotated_ = rotated;
    logFont_.escapement = e;
    logFont_.orientation = e;
    logFont_.quality = e != 0 || rotated ? antialiasedQuality : quality;
    dirty_ = true;
}

bool TwinFont::isSmallLight(int32_t weight) const { return logFont_.height >= -17 && weight <= 400; }

void TwinFont::selectInto(DeviceContext& dc) {
    if (dirty_ && handle_) {
        dc.selectFont(stockSystemFont());
        handle_.reset();
    }
    if (!handle_) {
        handle_ = std::make_unique<LogFont>(logFont_);
        dirty_ = false;
    }
    dc.selectFont(*handle_);
    setTextUnderline(dc, underline);
    const uint32_t c = textColor;
    dc.setTextColor(0xFF000000 | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
    dc.setBkMode(bkTransparent);
}

}  // namespace trevix
