#include "trevix/canvas/vxGdiUtil.h"

#include <algorithm>
#include <cmath>

#include "trevix/foundation/vxUnicode.h"

namespace trevix {

const Brush nullBrush = stockNullBrush();

bool deviceClipBox(DeviceContext& dc, TRect& r) {
    TRect box;
    const int32_t kind = dc.getClipBox(box);
    if (kind != regionSimple && kind != regionComplex) return false;
    TPoint corners[4];
    const int32_t xs[4] = {box.Left, box.Right, box.Right, box.Left};
    const int32_t ys[4] = {box.Top, box.Top, box.Bottom, box.Bottom};
    for (int i = 0; i < 4; ++i) {
        TcoP p = dc.logicalToDevice(xs[i], ys[i]);
        corners[i] = TPoint{static_cast<int32_t>(std::lround(p.x)), static_cast<int32_t>(std::lround(p.y))};
    }
    boundsOf4Points(corners, r);
    return true;
}

bool resetWorldTransform(DeviceContext& dc) { return dc.setWorldTransform(TxForm{}); }

bool invertXform(const TxForm& x, TxForm& inverse) {
    const long double det = static_cast<long double>(x.m11) * x.m22 - static_cast<long double>(x.m12) * x.m21;
    if (det > -1e-12L && det < 1e-12L) return false;
    if (!std::isfinite(static_cast<double>(det))) return false;
    TxForm r;
    r.m11 = static_cast<float>(x.m22 / det);
    r.m12 = static_cast<float>(-x.m12 / det);
    r.m21 = static_cast<float>(-x.m21 / det);
    r.m22 = static_cast<float>(x.m11 / det);
    r.dx = static_cast<float>(-static_cast<long double>(x.dx) * r.m11 - static_cast<long double>(x.dy) * r.m21);
    r.dy = static_cast<float>(-static_cast<long double>(x.dx) * r.m12 - static_cast<long double>(x.dy) * r.m22);
    inverse = r;
    return true;
}

bool inverseWorldTransform(DeviceContext& dc, TxForm& inverse) { return invertXform(dc.worldTransform(), inverse); }

void boundsOf4Points(const TPoint points[4], TRect& r) {
    r = TRect{points[0].X, points[0].Y, points[0].X, points[0].Y};
    for (int i = 1; i < 4; ++i) {
        r.Left = std::min(r.Left, points[i].X);
        r.Top = std::min(r.Top, points[i].Y);
        r.Right = std::max(r.Right, points[i].X);
        r.Bottom = std::max(r.Bottom, points[i].Y);
    }
}

void setLogFontFace(LogFont& font, const std::string& name) {
    TUnicodeCharArray u = utf8ToUnicodeChars(name);
    if (u.size() >= 32) u.resize(31);
    font.faceName.assign(u.begin(), u.end());
}

}  // namespace trevix
