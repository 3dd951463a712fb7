#include "trevix/convert/vxSvgWriter.h"

#include <cmath>
#include <numbers>

#include "trevix/foundation/vxNumText.h"
#include "trevix/geometry/vxLcsOps.h"

namespace trevix {

std::string TvxSvgWriter::numberText(double x) const {
    // Fixed notation, at most 4 decimals and 15 significant digits, "." whatever the locale.
    if (!std::isfinite(x)) return "0";
    TdecimalExpansion e;
    decimalExpansion(x, 15, 4, e);
    if (e.digitCount == 0) return "0";
    std::string s = e.negative ? "-" : "";
    const std::string digits(e.digits, static_cast<size_t>(e.digitCount));
    if (e.exponent <= 0) {
        s += "0." + std::string(static_cast<size_t>(-e.exponent), '0') + digits;
    } else if (e.digitCount <= e.exponent) {
        s += digits + std::string(static_cast<size_t>(e.exponent - e.digitCount), '0');
    } else {
        s += digits.substr(0, static_cast<size_t>(e.exponent)) + "." + digits.substr(static_cast<size_t>(e.exponent));
    }
    return s;
}

std::string TvxSvgWriter::opacityText(Tcolor32 color) const { return numberText((color >> 24) / 255.0); }

double TvxSvgWriter::rotationDegrees(double radians) const {
    const double d = radians * 180 / std::numbers::pi;
    return flipsY() ? -d : d;
}

std::string TvxSvgWriter::pointText(double x, double y, bool trailingBlank) const {
    return numberText(mapX(x)) + "," + numberText(mapY(y)) + (trailingBlank ? " " : "");
}

std::string TvxSvgWriter::translateText(double x, double y) const {
    const double m = mapY(std::fabs(y));
    return " translate(" + numberText(mapX(x)) + "," + numberText(y < 0 ? -m : m) + ")";
}

std::string TvxSvgWriter::scaleText(double sx, double sy) const {
    if (sx == sy) return " scale(" + numberText(sx) + ")";
    return " scale(" + numberText(sx) + "," + numberText(sy) + ")";
}

std::string TvxSvgWriter::imageElement(const TcoRect& rect, const std::string& fileName, bool stretch) const {
    std::string e = "<image";
    if (rect.left != 0 || rect.top != 0) e += " x=" + quotedNumber(rect.left) + " y=" + quotedNumber(rect.top);
    e +=
        " width=" + quotedNumber(rect.right - rect.left) + " height=" + quotedNumber(std::fabs(rect.bottom - rect.top));
    if (stretch) e += " preserveAspectRatio=\"none\"";
    return e + " xlink:href=\"" + filesFolderName() + "/" + fileName + "\"></image>";
}

std::string TvxSvgWriter::rotateText(double radians) const {
    return " rotate(" + numberText(rotationDegrees(radians)) + ")";
}

std::string TvxSvgWriter::rotateAtText(double radians, const TcoP& centre) const {
    return " rotate(" + numberText(rotationDegrees(radians)) + "," + pointText(centre.x, centre.y, true) + ")";
}

std::string TvxSvgWriter::symmetricMatrixText(double a, double b, double d) const {
    if (flipsY()) b = -b;
    return " matrix(" + numberText(a) + "," + numberText(b) + "," + numberText(b) + "," + numberText(d) + ",0,0)";
}

std::string TvxSvgWriter::opsText(const TLcsOps& ops, const TcoP& centre) const {
    if (ops.count() == 1) {
        if (const auto* r = dynamic_cast<const T2atRotate*>(ops.op(0))) {
            return r->centreMode == 1 ? rotateAtText(r->angle, centre) : rotateText(r->angle);
        }
    }
    std::string text = translateText(centre.x, centre.y);
    for (int32_t i = 0; i < ops.count(); ++i) {
        const T2atOp* op = ops.op(i);
        switch (op->classId()) {
            case 2: {
                const auto* s = static_cast<const T2atScale*>(op);
                text += scaleText(s->sx, s->sy);
                break;
            }
            case 3: text += rotateText(static_cast<const T2atRotate*>(op)->angle); break;
            case 6: text += rotateText(static_cast<const T2atReflectAL*>(op)->effectiveAngle()) + " scale(1,-1)"; break;
            case 7: {
                const auto* s = static_cast<const T2atStretch*>(op);
                text += symmetricMatrixText(s->m11, s->m12, s->m22);
                break;
            }
            default: break;  // matrices, translations and skews have no text here
        }
    }
    return text + translateText(-centre.x, -centre.y);
}

void TvxSvgWriter::mapRectOut(const TcoRect& rect, TcoRect& out) const {
    out.left = mapX(rect.left);
    out.top = mapY(rect.top);
    out.right = mapX(rect.right);
    out.bottom = mapY(rect.bottom);
    out.valid = rect.valid;
}

}  // namespace trevix
