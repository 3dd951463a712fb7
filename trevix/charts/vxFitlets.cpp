#include "trevix/charts/vxFitlets.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "trevix/charts/vxChartUtil.h"
#include "trevix/charts/vxPlotList.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxNumText.h"

namespace trevix {

namespace {
int32_t errorCode = 0;
constexpr double pivotLimit = 2.220446049250313e-16;
}  // namespace

int32_t mathErrorCode() { return errorCode; }
void setMathErrorCode(int32_t code) { errorCode = code; }

TVector makeVector(int32_t ub) { return ub < 0 || ub > 32767 ? TVector{} : TVector(size_t(ub) + 1, 0.0); }
TIntVector makeIntVector(int32_t ub) { return ub < 0 || ub > 32767 ? TIntVector{} : TIntVector(size_t(ub) + 1, 0); }
TMatrix makeMatrix(int32_t ub, int32_t vb) {
    if (ub < 0 || ub > 32767 || vb < 0 || vb > 32767) return {};
    return TMatrix(size_t(ub) + 1, TVector(size_t(vb) + 1, 0.0));
}

void gaussJordan(TMatrix& A, TVector& B, int32_t lb, int32_t ub, double& det) {
    setMathErrorCode(0);
    det = 1.0;
    const int32_t n = ub - lb + 1;
    if (n <= 0 || int32_t(A.size()) <= ub || int32_t(B.size()) <= ub) {
        setMathErrorCode(-2);
        return;
    }
    // Work on copies so that a singular system leaves the caller's data as it was.
    TMatrix a = A;
    TVector b = B;
    TMatrix inv = makeMatrix(ub, ub);
    for (int32_t i = lb; i <= ub; ++i) inv[size_t(i)][size_t(i)] = 1.0;
    TIntVector rowOf = makeIntVector(ub), colOf = makeIntVector(ub);
    std::vector<bool> usedCol(size_t(ub) + 1, false);
    double d = 1.0;
    for (int32_t step = lb; step <= ub; ++step) {
        // The largest remaining element over the unused rows and columns.
        int32_t pr = -1, pc = -1;
        double best = -1.0;
        for (int32_t r = step; r <= ub; ++r)
            for (int32_t c = lb; c <= ub; ++c)
                if (!usedCol[size_t(c)] && std::fabs(a[size_t(r)][size_t(c)]) > best) {
                    best = std::fabs(a[size_t(r)][size_t(c)]);
                    pr = r;
                    pc = c;
                }
        if (pr < 0 || best < pivotLimit) {
            setMathErrorCode(-2);
            return;
        }
        if (pr != step) {
            std::swap(a[size_t(pr)], a[size_t(step)]);
            std::swap(inv[size_t(pr)], inv[size_t(step)]);
            std::swap(b[size_t(pr)], b[size_t(step)]);
            d = -d;
        }
        usedCol[size_t(pc)] = true;
        rowOf[size_t(step)] = step;
        colOf[size_t(step)] = pc;
        const double pivot = a[size_t(step)][size_t(pc)];
        d *= pivot;
        for (int32_t c = lb; c <= ub; ++c) {
            a[size_t(step)][size_t(c)] /= pivot;
            inv[size_t(step)][size_t(c)] /= pivot;
        }
        b[size_t(step)] /= pivot;
        for (int32_t r = lb; r <= ub; ++r) {
            if (r == step) continue;
            const double f = a[size_t(r)][size_t(pc)];
            if (f == 0) continue;
            for (int32_t c = lb; c <= ub; ++c) {
                a[size_t(r)][size_t(c)] -= f * a[size_t(step)][size_t(c)];
                inv[size_t(r)][size_t(c)] -= f * inv[size_t(step)][size_t(c)];
            }
            b[size_t(r)] -= f * b[size_t(step)];
        }
    }
    // Row `step` now solves for the unknown of column colOf[step]; rows of the inverse follow the
    // same permutation.
    TVector x = B;
    TMatrix ainv = A;
    for (int32_t step = lb; step <= ub; ++step) {
        const int32_t c = colOf[size_t(step)];
        x[size_t(c)] = b[size_t(step)];
        ainv[size_t(c)] = inv[size_t(step)];
    }
    for (int32_t i = lb; i <= ub; ++i) B[size_t(i)] = x[size_t(i)];
    for (int32_t i = lb; i <= ub; ++i) A[size_t(i)] = ainv[size_t(i)];
    // Column exchanges change the determinant's sign too: count the permutation's parity.
    std::vector<int32_t> perm;
    for (int32_t step = lb; step <= ub; ++step) perm.push_back(colOf[size_t(step)] - lb);
    for (size_t i = 0; i < perm.size(); ++i)
        while (perm[i] != int32_t(i)) {
            std::swap(perm[i], perm[size_t(perm[i])]);
            d = -d;
        }
    det = d;
}

void polyFitCentred(const TVector& X, const TVector& Y, int32_t lb, int32_t ub, int32_t d, TVector& B,
                    double& centre, double& scale) {
    centre = 0;
    scale = 1;
    if (ub - lb < d) {
        setMathErrorCode(-3);
        return;
    }
    // In raw powers the sums of x^k for x near 2000 or 1e6 differ only in their last digits, and
    // the system loses every digit of the answer. Over t = (x - centre) / scale, t in [-1, 1], it
    // stays well conditioned. Data near zero on an ordinary scale keep the raw powers, and with
    // them the results they always gave.
    double lo = X[size_t(lb)], hi = lo;
    for (int32_t k = lb; k <= ub; ++k) {
        lo = std::min(lo, X[size_t(k)]);
        hi = std::max(hi, X[size_t(k)]);
    }
    const double mid = lo / 2 + hi / 2, half = hi / 2 - lo / 2;
    const bool ordinary = half >= 1.0 / 1024 && half <= 1024 && std::fabs(mid) <= 4 * half;
    if (!ordinary && std::isfinite(mid)) {
        centre = mid;
        if (half > 0 && std::isfinite(half)) scale = half;
    }
    TMatrix V = makeMatrix(d, d);
    B = makeVector(d);
    V[0][0] = ub - lb + 1;
    for (int32_t k = lb; k <= ub; ++k) {
        const double t = (X[size_t(k)] - centre) / scale;
        double p = t;
        B[0] += Y[size_t(k)];
        if (d >= 1) {
            V[0][1] += p;
            B[1] += p * Y[size_t(k)];
        }
        for (int32_t i = 2; i <= d; ++i) {
            p *= t;
            V[0][size_t(i)] += p;
            B[size_t(i)] += p * Y[size_t(k)];
        }
        for (int32_t i = 1; i <= d; ++i) {
            p *= t;
            V[size_t(i)][size_t(d)] += p;
        }
    }
    for (int32_t i = 1; i <= d; ++i)
        for (int32_t j = 0; j <= d - 1; ++j) V[size_t(i)][size_t(j)] = V[size_t(i - 1)][size_t(j + 1)];
    double det = 0;
    gaussJordan(V, B, 0, d, det);
}

TVector rawPowerCoefs(const TVector& centred, double centre, double scale) {
    // Horner's rule on polynomials: p := p * (x - centre) / scale + c[i], from the highest power
    // down, kept as coefficients of raw powers of x.
    TVector p;
    for (size_t i = centred.size(); i-- > 0;) {
        TVector next(p.size() + 1, 0.0);
        for (size_t j = 0; j < p.size(); ++j) {
            next[j + 1] += p[j] / scale;
            next[j] -= p[j] * centre / scale;
        }
        next[0] += centred[i];
        p = std::move(next);
    }
    return p;
}

double evalCentred(const TVector& centred, double centre, double scale, double x) {
    const double t = (x - centre) / scale;
    double y = 0;
    for (size_t i = centred.size(); i-- > 0;) y = y * t + centred[i];
    return y;
}

void polyFit(const TVector& X, const TVector& Y, int32_t lb, int32_t ub, int32_t d, TVector& B) {
    double centre = 0, scale = 1;
    polyFitCentred(X, Y, lb, ub, d, B, centre, scale);
    if (mathErrorCode() == 0) B = rawPowerCoefs(B, centre, scale);
}

// ---- settings ----------------------------------------------------------------------------------

void TfitPlotRange::changed(TObject* sender) {
    // A new range asks the plot for a new fit before the chart learns of the change.
    if (ownerPlot) ownerPlot->freeCaches();
    TchRange::changed(sender);
}

TplotFitlets::TplotFitlets(TsubPlot* owner) : owner(owner), range(std::make_unique<TfitPlotRange>()) {}
TplotFitlets::~TplotFitlets() = default;

void TplotFitlets::assign(const TplotFitlets& src) {
    if (&src == this) return;
    enabled = src.enabled;
    fitFlags = src.fitFlags;
    range->assign(*src.range);
    kind = src.kind;
    coefs = src.coefs;
    centredCoefs = src.centredCoefs;
    fitCentre = src.fitCentre;
    fitScale = src.fitScale;
}

void TplotFitlets::read(TvxFile& f) {
    f.readBool(enabled);
    if (!enabled) return;
    f.readSet(&fitFlags, 2);
    uint8_t spare = 0;
    f.readByte(spare);
    range->read(f);
    f.readByte(kind);
    int32_t spareInt = 0;
    f.readInt32(spareInt);
    f.readCoArray(coefs);
    centredCoefs.clear();
    fitState = 0;
}

void TplotFitlets::write(TvxFile& f) const {
    f.writeBool(enabled);
    if (!enabled) return;
    f.writeSet(&fitFlags, 2);
    f.writeByte(0);
    range->write(f);
    f.writeByte(kind);
    f.writeInt32(1);
    f.writeCoArray(coefs);
}

bool TplotFitlets::setUseRange(bool b) {
    const bool old = useRange();
    fitFlags = b ? uint16_t(fitFlags & ~1u) : uint16_t(fitFlags | 1u);
    return old;
}

void TplotFitlets::setKind(uint8_t k) {
    if (k == kind) return;
    kind = k;
    if (k <= 2) coefs.assign(2, 0.0);
    centredCoefs.clear();
    fitState = 0;
}

void TplotFitlets::setCoefCount(int32_t n) {
    if (kind != 0 || n == coefCount() || n < 0) return;
    coefs.assign(size_t(n), 0.0);
    centredCoefs.clear();
    fitState = 0;
}

std::string TplotFitlets::coefName(int32_t i) const {
    if (kind == 0) return "a" + std::to_string(i);
    if (i == 0) return "a";
    if (i == 1) return "b";
    return {};
}

std::string TplotFitlets::formulaText(int32_t form) const {
    auto num = [&](double v) -> std::string {
        if (fitState != 2) return "?";
        return form == 1 ? floatToStrSafe(0, 4, 0, v) : formatChartNumber(4, 4, 7, v);
    };
    auto coef = [&](int32_t i) { return i < coefCount() ? coefs[size_t(i)] : 0.0; };
    if (kind == 1 || kind == 2) {
        const double a = coef(0), b = coef(1);
        std::string s = "y = " + num(a);
        if (a != 0 && b != 0) s += kind == 1 ? " * e^(" + num(b) + " * x)" : " * x^" + num(b);
        return s;
    }
    if (kind != 0) return {};
    std::string s;
    for (int32_t i = 0; i < coefCount(); ++i) {
        const double c = coefs[size_t(i)];
        if (c == 0) continue;
        if (c > 0 && !s.empty()) s += "+";
        std::string t = num(c);
        if (i >= 1) {
            if (t == "1" || t == "-1")
                t.back() = 'x';
            else
                t += "*x";
        }
        if (i >= 2) t += "^" + std::to_string(i);
        s += t;
    }
    if (s.empty()) s = num(coef(0));
    return "y = " + s;
}

}  // namespace trevix
