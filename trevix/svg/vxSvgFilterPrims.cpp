// The filter primitives that combine or recolour pixels (blend, composite, merge, colour matrix,
// component transfer) and the two lighting primitives with their light sources.
//
// Compositing is integer arithmetic on straight 0..255 channels with 65025 (255 x 255) as the
// unit of products; colour channels go through linear light unless the filter asks for sRGB.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "trevix/svg/vxSvgFilters.h"

namespace trevix {

namespace {

constexpr uint32_t H(std::string_view s) { return GetHash(s); }

uint8_t clampByte(int64_t v) { return uint8_t(std::clamp<int64_t>(v, 0, 255)); }

struct Targb {
    int64_t a, r, g, b;
};

Targb split(Tcolor32 c) { return Targb{c >> 24, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF}; }

Tcolor32 join(int64_t a, int64_t r, int64_t g, int64_t b) {
    return uint32_t(clampByte(a)) << 24 | uint32_t(clampByte(r)) << 16 | uint32_t(clampByte(g)) << 8 | clampByte(b);
}

// The colour channels through a table, alpha kept.
Tcolor32 mapColour(Tcolor32 c, const std::array<uint8_t, 256>& t) {
    return (c & 0xFF000000u) | uint32_t(t[(c >> 16) & 0xFF]) << 16 | uint32_t(t[(c >> 8) & 0xFF]) << 8 | t[c & 0xFF];
}

bool linearLight(const TDrawData& dd) { return dd.colorInterpolationFilters != 2; }

// A channel of 0..255 between sRGB and linear light, without rounding to bytes on the way.
double toLinearExact(double v) {
    const double c = v / 255;
    return 255 * (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
}
// Per pixel this runs from a table fine enough that interpolating between its steps stays well
// under a step of the result.
double toSrgbExact(double v) {
    constexpr int steps = 4096;
    static const std::vector<double> table = [] {
        std::vector<double> t(steps + 2);
        for (int i = 0; i <= steps; ++i) {
            const double l = double(i) / steps;
            t[size_t(i)] = 255 * (l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055);
        }
        t[steps + 1] = t[steps];
        return t;
    }();
    const double at = std::clamp(v / 255, 0.0, 1.0) * steps;
    const size_t i = size_t(at);
    return table[i] + (at - double(i)) * (table[i + 1] - table[i]);
}

// Two inputs combined per pixel by op (both in the working colour space), the result blended
// over the target.
template <class Op>
void combine(TFeBaseElement& p, TImage32& target, const TDrawData& dd, Op op) {
    const bool linear = linearLight(dd);
    const auto& toLinear = SrgbToLinearTable();
    const auto& toSrgb = LinearToSrgbTable();
    p.ForEachSpan(p.filter->RegionRect(), [&](int32_t y, int32_t first, int32_t end) {
        const Tcolor32* in1 = p.srcImg->pixelRow(y);
        const Tcolor32* in2 = p.src2Img->pixelRow(y);
        Tcolor32* out = target.pixelRow(y);
        for (int32_t x = first; x < end; ++x) {
            Tcolor32 a = in1[x], b = in2[x];
            if (linear) {
                a = mapColour(a, toLinear);
                b = mapColour(b, toLinear);
            }
            Tcolor32 c = op(a, b);
            if (linear) c = mapColour(c, toSrgb);
            out[x] = BlendToAlpha(out[x], c);
        }
    });
}

// "in" over "in2", the rule of the normal blend and the over operator.
Tcolor32 over(Tcolor32 in, Tcolor32 in2) {
    const Targb s = split(in), d = split(in2);
    if (s.a == 0) return in2;
    if (d.a == 0 || s.a == 255) return in;
    const int64_t p = s.a * 255, q = d.a * 255;
    const int64_t alpha = (65025 - (65025 - q) * (65025 - p) / 65025) / 255;
    if (alpha == 0) return 0;
    auto ch = [&](int64_t a, int64_t b) { return std::min<int64_t>((a * s.a + (65025 - p) * (b * d.a) / 65025) / alpha, 255); };
    return join(alpha, ch(s.r, d.r), ch(s.g, d.g), ch(s.b, d.b));
}

}  // namespace

// ---- colour tables

const std::array<uint8_t, 256>& SrgbToLinearTable() {
    static const std::array<uint8_t, 256> table = [] {
        std::array<uint8_t, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            const double l = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
            t[size_t(i)] = uint8_t(std::lround(l * 255));
        }
        return t;
    }();
    return table;
}

const std::array<uint8_t, 256>& LinearToSrgbTable() {
    static const std::array<uint8_t, 256> table = [] {
        std::array<uint8_t, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double l = i / 255.0;
            const double c = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
            t[size_t(i)] = uint8_t(std::lround(std::clamp(c, 0.0, 1.0) * 255));
        }
        return t;
    }();
    return table;
}

// ---- blend

void TFeCombineElement::LoadOwnAttribute(uint32_t hash, const std::string& value) {
    if (traits.kind == composite) {
        switch (hash) {
            case H("operator"): ReadFilterKeyword(value, {"over", "in", "out", "atop", "xor", "arithmetic"}, compositeOp); break;
            case H("k1"): ReadFilterNumber(value, k1); break;
            case H("k2"): ReadFilterNumber(value, k2); break;
            case H("k3"): ReadFilterNumber(value, k3); break;
            case H("k4"): ReadFilterNumber(value, k4); break;
            default: break;
        }
        return;
    }
    if (hash == H("mode")) ReadFilterKeyword(value, {"normal", "screen", "multiply", "lighten", "darken"}, mode);
}

void TFeCombineElement::Apply(const TDrawData& dd) {
    if (traits.kind == composite) ApplyComposite(dd);
    else ApplyBlend(dd);
}

void TFeCombineElement::ApplyBlend(const TDrawData& dd) {
    if (!BeginApply(dd)) return;
    TImage32* target = DrawTarget(true);
    if (!target) return;
    const uint8_t m = mode;
    combine(*this, *target, dd, [m](Tcolor32 in, Tcolor32 in2) -> Tcolor32 {
        if (m == 0) return over(in, in2);
        const Targb s = split(in), d = split(in2);
        const int64_t p = s.a * 255, q = d.a * 255;
        const int64_t alpha = (65025 - (65025 - q) * (65025 - p) / 65025) / 255;
        if (alpha == 0) return 0;
        auto ch = [&](int64_t a, int64_t b) -> int64_t {
            const int64_t x = a * s.a, y = b * d.a;
            int64_t v;
            switch (m) {
                case 1: v = y + (65025 - y) * x / 65025; break;
                case 2: v = x * (65025 - q) / 65025 + y * (65025 - p) / 65025 + x * y / 65025; break;
                case 3: v = std::max(x + y * (65025 - p) / 65025, y + x * (65025 - q) / 65025); break;
                default: v = std::min(x + y * (65025 - p) / 65025, y + x * (65025 - q) / 65025); break;
            }
            return std::min<int64_t>(v / alpha, 255);
        };
        return join(alpha, ch(s.r, d.r), ch(s.g, d.g), ch(s.b, d.b));
    });
    EndApply();
}

// ---- composite


void TFeCombineElement::ApplyComposite(const TDrawData& dd) {
    if (!BeginApply(dd)) return;
    TImage32* target = DrawTarget(true);
    if (!target) return;
    auto K = [](double k) { return int64_t(std::clamp(std::round(k * 255), -32768.0, 32767.0)); };
    const int64_t K1 = K(k1), K2 = K(k2), K3 = K(k3), K4 = K(k4);
    const uint8_t op = compositeOp;
    combine(*this, *target, dd, [=](Tcolor32 in, Tcolor32 in2) -> Tcolor32 {
        const Targb s = split(in), d = split(in2);
        const int64_t A = s.a, B = d.a, p = A * 255, q = B * 255;
        auto cut = [](int64_t v) { return std::min<int64_t>(v, 255); };
        switch (op) {
            case 0: return over(in, in2);
            case 1: {
                if (A == 0 || B == 0) return 0;
                const int64_t alpha = A * B / 255;
                if (alpha == 0) return 0;
                auto ch = [&](int64_t a) { return cut((A * B * a / 255) / alpha); };
                return join(alpha, ch(s.r), ch(s.g), ch(s.b));
            }
            case 2: {
                if (A == 0 || B == 255) return 0;
                const int64_t alpha = (255 - B) * A / 255;
                if (alpha == 0) return 0;
                auto ch = [&](int64_t a) { return cut(((255 - B) * A * a / 255) / alpha); };
                return join(alpha, ch(s.r), ch(s.g), ch(s.b));
            }
            case 3: {
                if (A == 0) return in2;
                if (B == 0) return 0;
                auto ch = [&](int64_t a, int64_t b) { return cut((B * a * A / 255 + (65025 - p) * b * B / 65025) / B); };
                return join(B, ch(s.r, d.r), ch(s.g, d.g), ch(s.b, d.b));
            }
            case 4: {
                if (A == 0) return in2;
                if (B == 0) return in;
                const int64_t alpha = std::min<int64_t>(((65025 - q) * p / 65025 + (65025 - p) * q / 65025) / 255, 255);
                if (alpha == 0) return 0;
                auto ch = [&](int64_t a, int64_t b) {
                    return cut(((65025 - q) * a * A / 65025 + (65025 - p) * b * B / 65025) / alpha);
                };
                return join(alpha, ch(s.r, d.r), ch(s.g, d.g), ch(s.b, d.b));
            }
            default: {
                const int64_t alpha = std::clamp<int64_t>((A * B * K1 / 255 + A * 255 * K2 / 255 + B * 255 * K3 / 255 + K4 * 255) / 255, 0, 255);
                if (alpha == 0) return 0;
                auto ch = [&](int64_t a, int64_t b) {
                    const int64_t m = a * A, n = b * B;
                    return std::clamp<int64_t>(((m * n / 65025) * K1 / 255 + m * K2 / 255 + n * K3 / 255 + K4 * 255) / alpha, 0, 255);
                };
                return join(alpha, ch(s.r, d.r), ch(s.g, d.g), ch(s.b, d.b));
            }
        }
    });
    EndApply();
}

// ---- merge

namespace {

// A child of a merge that names one of its inputs.
TFeBaseElement* mergeNode(TBaseElement* child) {
    return child && child->NameHash() == H("feMergeNode") ? dynamic_cast<TFeBaseElement*>(child) : nullptr;
}

}  // namespace

bool TFeMergeElement::UsesPaintInput() const {
    for (int32_t i = 0; i < ChildCount(); ++i)
        if (TFeBaseElement* node = mergeNode(Child(i)); node && node->UsesPaintInput()) return true;
    return false;
}

void TFeMergeElement::Apply(const TDrawData& dd) {
    if (!BeginApply(dd)) return;
    TFilterElement& f = *filter;
    bool created;
    TImage32* merged = f.NamedImage("tmp", created);
    if (!merged) return;
    merged->clear();
    const bool linear = linearLight(dd);
    for (int32_t i = 0; i < ChildCount(); ++i) {
        TFeBaseElement* node = mergeNode(Child(i));
        if (!node) continue;
        TImage32* in = node->inName.empty() ? (f.chainImage ? f.chainImage : f.NamedImage("SourceGraphic", created))
                                            : f.NamedImage(node->inName, created);
        if (!in || in == merged) continue;
        ForEachSpan(f.RegionRect(), [&](int32_t y, int32_t first, int32_t end) {
            const Tcolor32* src = in->pixelRow(y);
            Tcolor32* out = merged->pixelRow(y);
            for (int32_t x = first; x < end; ++x) {
                if (!linear) {
                    out[x] = over(src[x], out[x]);
                    continue;
                }
                out[x] = mapColour(over(mapColour(src[x], SrgbToLinearTable()), mapColour(out[x], SrgbToLinearTable())),
                                   LinearToSrgbTable());
            }
        });
    }
    dstImg->copyBlend(*merged, f.RegionRect(), f.RegionRect());
}

// ---- colour matrix

void TFeColorMatrixElement::LoadOwnAttribute(uint32_t hash, const std::string& value) {
    if (hash == H("type")) {
        uint8_t type = 0;  // any other type is the identity
        ReadFilterKeyword(value, {"identity", "matrix", "saturate", "hueRotate", "luminanceToAlpha"}, type);
        matrixType = uint8_t(type + 1);
    } else if (hash == H("values")) {
        values.clear();
        ParseNumberList(value, values);
    }
}

bool TFeColorMatrixElement::BuildMatrix(std::array<double, 20>& matrix) const {
    double m[20] = {};
    auto rows3 = [&](const double r[3][3]) {
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) m[row * 5 + col] = r[row][col];
        m[18] = 1;
    };
    switch (matrixType) {
        case 2:
            if (values.size() != 20) return false;
            std::copy(values.begin(), values.end(), m);
            break;
        case 3: {
            if (values.size() != 1) return false;
            const double s = values[0];
            if (std::fabs(s - 1) < 0.001) return false;
            const double r[3][3] = {{0.213 + 0.787 * s, 0.715 - 0.715 * s, 0.072 - 0.072 * s},
                                    {0.213 - 0.213 * s, 0.715 + 0.285 * s, 0.072 - 0.072 * s},
                                    {0.213 - 0.213 * s, 0.715 - 0.715 * s, 0.072 + 0.928 * s}};
            rows3(r);
            break;
        }
        case 4: {
            if (values.size() != 1) return false;
            const double angle = values[0] * 0.017453292519943295;
            if (!(std::fabs(angle) >= 0.001)) return false;
            const double c = std::cos(angle), s = std::sin(angle);
            const double r[3][3] = {
                {0.213 + 0.787 * c - 0.213 * s, 0.715 - 0.715 * c - 0.715 * s, 0.072 - 0.072 * c + 0.928 * s},
                {0.213 - 0.213 * c + 0.143 * s, 0.715 + 0.285 * c + 0.140 * s, 0.072 - 0.072 * c - 0.283 * s},
                {0.213 - 0.213 * c - 0.787 * s, 0.715 - 0.715 * c + 0.715 * s, 0.072 + 0.928 * c + 0.072 * s}};
            rows3(r);
            break;
        }
        case 5:
            m[15] = 0.2125;
            m[16] = 0.7154;
            m[17] = 0.0721;
            break;
        default: return false;
    }
    for (int i = 0; i < 20; ++i) matrix[size_t(i)] = std::isfinite(m[i]) ? m[i] : 0.0;
    return true;
}

void TFeColorMatrixElement::Apply(const TDrawData& dd) {
    std::array<double, 20> m;
    // A matrix that changes nothing does not run: the previous result stays the last.
    if (!BuildMatrix(m) || !BeginApply(dd)) return;
    const bool linear = linearLight(dd);
    ForEachSpan(filter->RegionRect(), [&](int32_t y, int32_t first, int32_t end) {
        const Tcolor32* in = srcImg->pixelRow(y);
        Tcolor32* out = dstImg->pixelRow(y);
        for (int32_t x = first; x < end; ++x) {
            Tcolor32 c = linear ? mapColour(in[x], SrgbToLinearTable()) : in[x];
            const double ch[4] = {double((c >> 16) & 0xFF) / 255, double((c >> 8) & 0xFF) / 255, double(c & 0xFF) / 255,
                                  double(c >> 24) / 255};
            int64_t res[4];
            for (int row = 0; row < 4; ++row) {
                const double* k = &m[size_t(row) * 5];
                const double v = k[0] * ch[0] + k[1] * ch[1] + k[2] * ch[2] + k[3] * ch[3] + k[4];
                res[row] = std::lround(std::clamp(v, 0.0, 1.0) * 255);
            }
            c = res[3] == 0 ? 0 : join(res[3], res[0], res[1], res[2]);
            out[x] = linear ? mapColour(c, LinearToSrgbTable()) : c;
        }
    });
}

// ---- component transfer

TFeCFuncElement::TFeCFuncElement(TBaseElement* parent, TSvgXmlEl* xmlEl) : TBaseElement(parent, xmlEl) {
    switch (NameHash()) {
        case H("feFuncR"): channel = 2; break;
        case H("feFuncG"): channel = 1; break;
        case H("feFuncA"): channel = 3; break;
        default: channel = 0; break;
    }
}

void TFeCFuncElement::LoadAttributes() {
    TBaseElement::LoadAttributes();
    if (!xmlEl_) return;
    for (const TSvgAttrib& a : xmlEl_->attribs) switch (a.hash) {
            case H("type"):
                switch (GetHash(TrimBlanks(a.value))) {
                    case H("identity"): funcType = 0; break;
                    case H("table"): funcType = 1; break;
                    case H("discrete"): funcType = 2; break;
                    case H("linear"): funcType = 3; break;
                    case H("gamma"): funcType = 4; break;
                    default: break;
                }
                break;
            case H("slope"): ReadFilterNumber(a.value, slope); break;
            case H("amplitude"): ReadFilterNumber(a.value, amplitude); break;
            case H("exponent"): ReadFilterNumber(a.value, exponent); break;
            case H("offset"): ReadFilterNumber(a.value, offset); break;
            case H("intercept"): ReadFilterNumber(a.value, intercept); break;
            case H("tableValues"):
                tableValues.clear();
                ParseNumberList(a.value, tableValues);
                break;
            default: break;
        }
}

bool TFeCFuncElement::BuildTable(std::array<uint8_t, 256>& t) const {
    auto byte = [](double v) { return uint8_t(std::clamp(std::round(std::isfinite(v) ? v : 0.0), 0.0, 255.0)); };
    const TcoArray& w = tableValues;
    switch (funcType) {
        case 3:
            for (int i = 0; i < 256; ++i) t[size_t(i)] = byte(i * slope + intercept * 255);
            return true;
        case 1:
        case 2: {
            if (w.empty()) return false;
            if (w.size() == 1) {
                t.fill(byte(255 * w[0]));
                return true;
            }
            if (funcType == 1) {
                const size_t n = std::min<size_t>(w.size() - 1, 255);
                for (int i = 0; i < 255; ++i) {
                    const double c = i / 255.0;
                    const size_t k = std::min(size_t(c * double(n)), n - 1);
                    t[size_t(i)] = byte(255 * (w[k] + (c - double(k) / double(n)) * double(n) * (w[k + 1] - w[k])));
                }
                t[255] = byte(255 * w[n]);
            } else {
                const size_t n = std::min<size_t>(w.size(), 255);
                for (int i = 0; i < 255; ++i) {
                    const size_t k = std::min(size_t(i / 255.0 * double(n)), n - 1);
                    t[size_t(i)] = byte(255 * w[k]);
                }
                t[255] = byte(255 * w[n - 1]);
            }
            return true;
        }
        case 4:
            for (int i = 0; i < 256; ++i) t[size_t(i)] = byte(255 * (amplitude * std::pow(i / 255.0, exponent) + offset));
            return true;
        default: return false;  // identity
    }
}

void TFeCTransferElement::Apply(const TDrawData& dd) {
    if (ChildCount() == 0) return;
    std::array<std::array<uint8_t, 256>, 4> tables;
    std::array<bool, 4> used{};
    for (int32_t i = 0; i < ChildCount(); ++i)
        if (auto* func = dynamic_cast<TFeCFuncElement*>(Child(i)))
            used[func->channel] = func->BuildTable(tables[func->channel]);
    if (!BeginApply(dd)) return;
    if (linearLight(dd)) {
        const auto& toLinear = SrgbToLinearTable();
        const auto& toSrgb = LinearToSrgbTable();
        for (int ch = 0; ch < 3; ++ch) {
            if (!used[size_t(ch)]) continue;
            const std::array<uint8_t, 256> old = tables[size_t(ch)];
            for (int i = 0; i < 256; ++i) tables[size_t(ch)][size_t(i)] = toSrgb[old[toLinear[size_t(i)]]];
        }
    }
    ForEachSpan(filter->RegionRect(), [&](int32_t y, int32_t first, int32_t end) {
        const Tcolor32* in = srcImg->pixelRow(y);
        Tcolor32* out = dstImg->pixelRow(y);
        for (int32_t x = first; x < end; ++x) {
            Tcolor32 c = in[x];
            for (int ch = 0; ch < 4; ++ch)
                if (used[size_t(ch)]) {
                    const int shift = ch * 8;
                    c = (c & ~(0xFFu << shift)) | uint32_t(tables[size_t(ch)][(c >> shift) & 0xFF]) << shift;
                }
            out[x] = c;
        }
    });
}

// ---- light sources

void TfeLightSrcElement::LoadAttributes() {
    TBaseElement::LoadAttributes();
    if (!xmlEl_) return;
    for (const TSvgAttrib& a : xmlEl_->attribs) {
        if (kind == distant) {
            double v;
            if (!ReadFilterNumber(a.value, v)) continue;
            if (a.hash == H("azimuth")) azimuth = v * std::numbers::pi / 180;
            else if (a.hash == H("elevation")) elevation = v * std::numbers::pi / 180;
            continue;
        }
        // x and y arrive through the shared handlers as the element's x and y.
        TValue v;
        if (!ParseLength(a.value, v) || !std::isfinite(v.rawVal)) continue;
        if (a.hash == H("z")) z = v;
        if (kind != spot) continue;
        switch (a.hash) {
            case H("pointsAtX"): pointsAtX = v; break;
            case H("pointsAtY"): pointsAtY = v; break;
            case H("pointsAtZ"): pointsAtZ = v; break;
            case H("specularExponent"):
                if (v.rawVal >= 0) {
                    double e = std::min(v.rawVal, 200.0);
                    if (std::fabs(e - std::round(e)) < 0.01) e = std::round(e);
                    specularExponent = e;
                }
                break;
            case H("limitingConeAngle"):
                coneCos = std::fabs(v.rawVal) < 90 ? std::cos(v.rawVal * std::numbers::pi / 180) : 0;
                break;
            default: break;
        }
    }
}

// ---- lighting

struct TlightingRecord {
    TImage32* result = nullptr;
    double colour[3] = {1, 1, 1};  // the light's channels, 0..255
    bool grey = true;
    double sx = 1, sy = 1;
    int32_t dx = 1, dy = 1;
    uint8_t kind = 0;
    double lx = 0, ly = 0, lz = 0;  // the distant light's direction, or the light's position
    double sX = 0, sY = 0, sZ = 0;  // spot axis (from pointsAt towards the light), normalised
    double spotExponent = 1, coneCos = 0;
    double constant = 1, exponent = 1;
    bool specular = false;
};

void TfeLightingElement::LoadOwnAttribute(uint32_t hash, const std::string& value) {
    double v;
    if (hash == H("diffuseConstant")) {
        if (traits.kind == diffuse && ReadFilterNumber(value, v)) diffuseConstant = v;
    } else if (hash == H("specularConstant")) {
        if (traits.kind == specular && ReadFilterNumber(value, v)) specularConstant = v;
    } else if (hash == H("specularExponent")) {
        if (traits.kind == specular && ReadFilterNumber(value, v) && v >= 1) {
            v = std::min(v, 128.0);
            if (std::fabs(v - std::round(v)) < 0.01) v = std::round(v);
            specularExponent = v;
        }
    } else if (hash == H("lighting-color")) {
        const std::string_view v = TrimBlanks(value);
        if (GetHash(v) == H("currentColor")) {
            colorIsCurrent = true;
        } else {
            Tcolor32 c;
            if (UTF8StringToColor32(v, c)) {
                lightingColor = c;
                colorIsCurrent = false;
            }
        }
    } else if (hash == H("surfaceScale")) {
        if (ReadFilterNumber(value, v)) surfaceScale = std::clamp(v, -10000.0, 10000.0);
    }
}

bool TfeLightingElement::SetupLighting(TlightingRecord& rec, TImage32& result, const TDrawData& dd) {
    TfeLightSrcElement* light = nullptr;
    for (int32_t i = 0; i < ChildCount() && !light; ++i) light = dynamic_cast<TfeLightSrcElement*>(Child(i));
    if (!light || !filter) return false;
    TFilterElement& f = *filter;
    rec.result = &result;
    const TdMatrix& m = dd.matrix;
    rec.sx = std::hypot(m.m[0][0], m.m[0][1]);
    rec.sy = std::hypot(m.m[1][0], m.m[1][1]);
    if (!(rec.sx > 0) || !(rec.sy > 0)) return false;
    rec.dx = 1;
    rec.dy = 1;
    Tcolor32 colour = lightingColor;
    if (colorIsCurrent) {
        colour = fDrawData.currentColor;
        if (colour == clInvalid || colour == clCurrent || colour == clInherit)
            colour = Reader() ? Reader()->currentColor : 0xFF000000;
    }
    // The light's colour enters the working colour space as the inputs of the other primitives do.
    for (int i = 0; i < 3; ++i) {
        const double v = double((colour >> (16 - 8 * i)) & 0xFF);
        rec.colour[i] = linearLight(dd) ? toLinearExact(v) : v;
    }
    rec.grey = rec.colour[0] == rec.colour[1] && rec.colour[1] == rec.colour[2];
    rec.kind = light->kind;
    if (light->kind == TfeLightSrcElement::distant) {
        double r = std::atan2(m.m[0][1], m.m[0][0]);
        if (r <= -std::numbers::pi) r += 2 * std::numbers::pi;
        for (double snap : {0.0, std::numbers::pi / 2, -std::numbers::pi / 2, std::numbers::pi, -std::numbers::pi})
            if (std::fabs(r - snap) < 0.008726646259971648) r = snap == -std::numbers::pi ? std::numbers::pi : snap;
        const double az = light->azimuth + r, el = light->elevation;
        rec.lx = std::cos(az) * std::cos(el);
        rec.ly = std::sin(az) * std::cos(el);
        rec.lz = std::sin(el);
        const double len = std::sqrt(rec.lx * rec.lx + rec.ly * rec.ly + rec.lz * rec.lz);
        if (len > 0) rec.lx /= len, rec.ly /= len, rec.lz /= len;
    } else {
        const TdRect& box = f.objectBounds;
        const bool boxUnits = f.PrimitiveBoxUnits();
        auto position = [&](const TValue& vx, const TValue& vy, const TValue& vz, double& px, double& py, double& pz) {
            double ux = boxUnits ? box.left + vx.GetValue(1, 16) * box.width() : ResolveX(vx, dd);
            double uy = boxUnits ? box.top + vy.GetValue(1, 16) * box.height() : ResolveY(vy, dd);
            const TcoP p = MatrixApply(m, TcoP{ux, uy});
            px = p.x - f.pixelRegion.Left;
            py = p.y - f.pixelRegion.Top;
            pz = boxUnits ? vz.GetValue(1, 16) * std::hypot(box.width(), box.height()) / std::numbers::sqrt2
                          : ResolveDiagonal(vz, dd);
        };
        position(light->elRectWH.left, light->elRectWH.top, light->z, rec.lx, rec.ly, rec.lz);
        if (light->kind == TfeLightSrcElement::spot) {
            double ax, ay, az;
            position(light->pointsAtX, light->pointsAtY, light->pointsAtZ, ax, ay, az);
            double vx = (rec.lx - ax) / rec.sx, vy = (rec.ly - ay) / rec.sy, vz = rec.lz - az;
            const double len = std::sqrt(vx * vx + vy * vy + vz * vz);
            if (len > 0) vx /= len, vy /= len, vz /= len;
            rec.sX = vx;
            rec.sY = vy;
            rec.sZ = vz;
            rec.spotExponent = light->specularExponent;
            rec.coneCos = light->coneCos;
        }
    }
    rec.specular = traits.kind == specular;
    rec.constant = rec.specular ? specularConstant : diffuseConstant;
    rec.exponent = specularExponent;
    return true;
}

void TfeLightingElement::Apply(const TDrawData& dd) {
    // Without a light there is no result: the previous one stays the last.
    bool lit = false;
    for (int32_t i = 0; i < ChildCount() && !lit; ++i) lit = dynamic_cast<TfeLightSrcElement*>(Child(i)) != nullptr;
    if (!lit || !BeginApply(dd)) return;
    TImage32* target = DrawTarget(false);
    if (!target) return;
    TlightingRecord rec;
    if (!SetupLighting(rec, *target, dd)) {
        scratch_ = nullptr;
        return;
    }
    const TImage32& in = *srcImg;
    const int32_t w = in.width(), h = in.height();
    const double ss = surfaceScale / 255;
    const bool linear = linearLight(dd);
    auto alphaAt = [&](int32_t x, int32_t y) { return double(in.pixelRow(y)[x] >> 24); };
    ForEachSpan(filter->RegionRect(), [&](int32_t y, int32_t first, int32_t end) {
        Tcolor32* out = target->pixelRow(y);
        const bool hasUp = y - rec.dy >= 0, hasDown = y + rec.dy < h;
        const int32_t yu = hasUp ? y - rec.dy : y, yd = hasDown ? y + rec.dy : y;
        for (int32_t x = first; x < end; ++x) {
            const bool hasLeft = x - rec.dx >= 0, hasRight = x + rec.dx < w;
            const int32_t xl = hasLeft ? x - rec.dx : x, xr = hasRight ? x + rec.dx : x;
            // Sobel kernels with the edge and corner forms: a missing neighbour is the pixel itself.
            double nx = 0, ny = 0, wx = 0, wy = 0;
            for (int32_t row : {yu, y, yd}) {
                if ((row == yu && !hasUp) || (row == yd && !hasDown)) continue;
                const double weight = row == y ? 2 : 1;
                nx += weight * (alphaAt(xr, row) - alphaAt(xl, row));
                wx += weight;
            }
            for (int32_t col : {xl, x, xr}) {
                if ((col == xl && !hasLeft) || (col == xr && !hasRight)) continue;
                const double weight = col == x ? 2 : 1;
                ny += weight * (alphaAt(col, yd) - alphaAt(col, yu));
                wy += weight;
            }
            const double fx = (hasLeft && hasRight ? 1.0 : 2.0) / wx, fy = (hasUp && hasDown ? 1.0 : 2.0) / wy;
            double Nx = -ss * fx * nx, Ny = -ss * fy * ny, Nz = 1;
            const double nl = std::sqrt(Nx * Nx + Ny * Ny + 1);
            Nx /= nl, Ny /= nl, Nz /= nl;

            const double Z = alphaAt(x, y) * ss;
            double Lx = rec.lx, Ly = rec.ly, Lz = rec.lz;
            double light[3] = {rec.colour[0], rec.colour[1], rec.colour[2]};
            if (rec.kind != 1) {
                Lx = (rec.lx - x) / rec.sx;
                Ly = (rec.ly - y) / rec.sy;
                Lz = rec.lz - Z;
                const double len = std::sqrt(Lx * Lx + Ly * Ly + Lz * Lz);
                if (len > 0) Lx /= len, Ly /= len, Lz /= len;
                if (rec.kind == 3) {
                    const double c = Lx * rec.sX + Ly * rec.sY + Lz * rec.sZ;
                    if (rec.coneCos > c || c <= 0) {
                        out[x] = rec.specular ? 0 : 0xFF000000u;
                        continue;
                    }
                    const double k = std::pow(c, rec.spotExponent);
                    for (double& ch : light) ch *= k;
                }
            }
            double factor;
            if (!rec.specular) {
                factor = Nx * Lx + Ny * Ly + Nz * Lz;
                if (factor <= 0) {
                    out[x] = 0xFF000000u;
                    continue;
                }
                factor *= rec.constant;
            } else {
                double Hx = Lx, Hy = Ly, Hz = Lz + 1;
                const double hl = std::sqrt(Hx * Hx + Hy * Hy + Hz * Hz);
                if (hl > 0) Hx /= hl, Hy /= hl, Hz /= hl;
                const double d = Nx * Hx + Ny * Hy + Nz * Hz;
                if (d <= 0) {
                    out[x] = 0;
                    continue;
                }
                factor = rec.constant * std::pow(d, rec.exponent);
            }
            if (!std::isfinite(factor)) factor = 0;
            double c[3];
            for (int i = 0; i < 3; ++i) c[i] = std::clamp(light[i] * factor, 0.0, 255.0);
            if (rec.grey) c[1] = c[2] = c[0];
            double alpha = 255;
            if (rec.specular) {
                // The channels never exceed the alpha they make: they are the highlight already
                // weighted by its coverage, so the straight colour is them divided by that alpha.
                alpha = std::max({c[0], c[1], c[2]});
                if (alpha < 0.5) {
                    out[x] = 0;
                    continue;
                }
                for (double& ch : c) ch = ch * 255 / alpha;
            }
            // Straight from the working space to sRGB, with no rounding to bytes between.
            for (double& ch : c) ch = linear ? toSrgbExact(ch) : ch;
            out[x] = join(std::llround(alpha), std::llround(c[0]), std::llround(c[1]), std::llround(c[2]));
        }
    });
    EndApply();
}

}  // namespace trevix
