#include "trevix/canvas/vxGdiUtil.h"

#include <algorithm>
#include <cmath>

#include "trevix/foundation/vxUnicode.h"

namespace trevix {

const platform::Brush nullBrush = platform::stockNullBrush();

bool deviceClipBox(platform::DeviceContext& dc, TRect& r) {
    platform::IntRect box;
    const int32_t kind = dc.getClipBox(box);
    if (kind != platform::regionSimple && kind != platform::regionComplex) return false;
    TPoint corners[4];
    const int32_t xs[4] = {box.left, box.right, box.right, box.left};
    const int32_t ys[4] = {box.top, box.top, box.bottom, box.bottom};
    for (int i = 0; i < 4; ++i) {
        platform::PointF p = dc.logicalToDevice(xs[i], ys[i]);
        corners[i] = TPoint{static_cast<int32_t>(std::lround(p.x)), static_cast<int32_t>(std::lround(p.y))};
    }
    boundsOf4Points(corners, r);
    return true;
}

bool resetWorldTransform(platform::DeviceContext& dc) { return dc.setWorldTransform(platform::XForm{}); }

bool invertXform(const platform::XForm& x, platform::XForm& inverse) {
    const long double det = static_cast<long double>(x.eM11) * x.eM22 - static_cast<long double>(x.eM12) * x.eM21;
    if (det > -1e-12L && det < 1e-12L) return false;
    if (!std::isfinite(static_cast<double>(det))) return false;
    platform::XForm r;
    r.eM11 = static_cast<float>(x.eM22 / det);
    r.eM12 = static_cast<float>(-x.eM12 / det);
    r.eM21 = static_cast<float>(-x.eM21 / det);
    r.eM22 = static_cast<float>(x.eM11 / det);
    r.eDx = static_cast<float>(-static_cast<long double>(x.eDx) * r.eM11 - static_cast<long double>(x.eDy) * r.eM21);
    r.eDy = static_cast<float>(-static_cast<long double>(x.eDx) * r.eM12 - static_cast<long double>(x.eDy) * r.eM22);
    inverse = r;
    return true;
}

bool inverseWorldTransform(platform::DeviceContext& dc, platform::XForm& inverse) {
    return invertXform(dc.worldTransform(), inverse);
}

void boundsOf4Points(const TPoint points[4], TRect& r) {
    r = TRect{points[0].X, points[0].Y, points[0].X, points[0].Y};
    for (int i = 1; i < 4; ++i) {
        r.Left = std::min(r.Left, points[i].X);
        r.Top = std::min(r.Top, points[i].Y);
        r.Right = std::max(r.Right, points[i].X);
        r.Bottom = std::max(r.Bottom, points[i].Y);
    }
}

void setLogFontFace(platform::LogFont& font, const std::string& name) {
    TUnicodeCharArray u = utf8ToUnicodeChars(name);
    if (u.size() >= 32) u.resize(31);
    font.faceName.assign(u.begin(), u.end());
}

}  // namespace trevix
