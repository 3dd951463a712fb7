#include "trevix/foundation/vxMathVec.h"

#include <array>
#include <cmath>
#include <utility>

#include "trevix/foundation/vxMathKernel.h"
#include "trevix/foundation/vxRoundedTrig.h"
#include "trevix/foundation/vxSimple.h"

namespace trevix {

namespace {

// A full turn as the double that callers compare against and receive.
constexpr double kFullTurn = 6.283185307179586;

// Sums of angles far outside a few turns are first reduced, so the loops below stay short.
long double reduceFarAngle(long double c) {
    if (std::fabs(c) > 64 * kTwoPi) c = std::fmod(c, kTwoPi);
    return c;
}

// The fractional part, keeping the sign of x.
long double fractionOf(long double x) {
    long double whole;
    return std::modf(x, &whole);
}

}  // namespace

void setVectorLength(TfVector& v, int32_t n) { v.resize(n > 0 ? static_cast<size_t>(n) : 0, 0.0); }

void newMatrix(TfMatrix& m, int32_t rows, int32_t cols) {
    m.resize(rows > 0 ? static_cast<size_t>(rows) : 0);
    for (TfVector& row : m) setVectorLength(row, cols);
}

int solveLinear(TfMatrix& a, TfVector& b, TfVector& x) {
    x.clear();
    const size_t n = a.size();
    if (n != b.size()) return -1;
    // Rows of another length would be read past their end.
    for (const TfVector& row : a)
        if (row.size() != n) return -1;

    std::vector<size_t> pivotRow(n), pivotCol(n);
    for (size_t i = 0; i < n; ++i) {
        double best = 0;
        size_t pr = i, pc = i;
        for (size_t r = i; r < n; ++r)
            for (size_t c = i; c < n; ++c)
                if (std::fabs(a[r][c]) > best) {
                    best = std::fabs(a[r][c]);
                    pr = r;
                    pc = c;
                }
        if (best < 2.220446049250313e-16) return -2;

        pivotRow[i] = pr;
        pivotCol[i] = pc;
        if (pr != i) {
            std::swap(a[i], a[pr]);
            std::swap(b[i], b[pr]);
        }
        if (pc != i)
            for (TfVector& row : a) std::swap(row[i], row[pc]);

        const double pivot = a[i][i];
        std::vector<double> factor(n);
        for (size_t r = 0; r < n; ++r)
            if (r != i) {
                factor[r] = a[r][i];
                a[r][i] = 0;
            }
        a[i][i] = 1;
        for (double& v : a[i]) v /= pivot;
        b[i] /= pivot;
        for (size_t r = 0; r < n; ++r) {
            if (r == i || factor[r] == 0) continue;
            for (size_t c = 0; c < n; ++c) a[r][c] -= factor[r] * a[i][c];
            b[r] -= factor[r] * b[i];
        }
    }

    // Undo the interchanges: a column swap of the system permuted the unknowns (rows of the
    // inverse and of the solution), a row swap permuted the equations (columns of the inverse).
    for (size_t k = n; k-- > 0;) {
        if (pivotCol[k] != k) {
            std::swap(a[k], a[pivotCol[k]]);
            std::swap(b[k], b[pivotCol[k]]);
        }
        if (pivotRow[k] != k)
            for (TfVector& row : a) std::swap(row[k], row[pivotRow[k]]);
    }
    x = b;
    return 0;
}

const TcoPointArray& unitCirclePoints() {
    static const TcoPointArray points = [] {
        TcoPointArray p(91);
        for (int i = 0; i <= 90; ++i) {
            const double angle = i * 0.017453292519943295;
            p[i] = TcoP{std::cos(angle), std::sin(angle)};
        }
        return p;
    }();
    return points;
}

double angleOfVector(double y, double x) {
    if (double fast; roundedAngleOfVector(y, x, fast)) return fast;
    long double a = std::atan2(static_cast<long double>(y), static_cast<long double>(x));
    if (a < 0) a += kTwoPi;
    // A tiny negative angle would round up to a whole turn.
    const double r = static_cast<double>(a);
    return r >= static_cast<double>(kTwoPi) ? 0.0 : r;
}

double addAngles(double a, double b) {
    long double c = static_cast<long double>(a) + b;
    if (!std::isfinite(c)) return static_cast<double>(c);
    c = reduceFarAngle(c);
    while (c > kTwoPi) c -= kTwoPi;
    while (c < 0) c += kTwoPi;
    const double result = static_cast<double>(c);
    return nearlyEqual(result, kFullTurn) ? 0.0 : result;
}

double zeroToFullTurn(double a) { return nearlyZero(a) ? kFullTurn : a; }

double normalizeRadians(double a) {
    if (a >= 0 && a < kFullTurn) return a;
    if (a == kFullTurn) return 0;
    long double r = fractionOf(a / kTwoPi) * 2 * kPi;
    if (r < 0) r += kTwoPi;
    const double d = static_cast<double>(r);
    return d >= kFullTurn ? 0.0 : d;  // a tiny negative angle would round up to a whole turn
}

double normalizeDegrees(double a) {
    if (a >= 0 && a < 360) return a;
    if (a == 360) return 0;
    long double r = fractionOf(static_cast<long double>(a) / 360) * 360;
    if (r < 0) r += 360;
    return static_cast<double>(r);
}

double radToDeg(double a) { return static_cast<double>(a / kPi * 180); }

double degToRad(double a) { return static_cast<double>(a * kPi / 180); }

double radToDegNormalized(double a) { return normalizeDegrees(radToDeg(a)); }

double degToRadNormalized(double a) { return normalizeRadians(degToRad(a)); }

double degToRadSnapped(double a) {
    const double r = degToRadNormalized(a);
    if (nearlyZero(r) || nearlyEqual(r, kFullTurn)) return 0;
    return r;
}

bool isVerticalAngle(double a) { return nearlyEqual(a, 1.5707963267948966) || nearlyEqual(a, 4.71238898038469); }

long double acotPlain(long double x) { return kAcot(x); }

namespace {

// The direction angles of a and b, with b's raised by a full turn when it lies below a's.
void turnAngles(double ax, double ay, double bx, double by, long double& alpha, long double& beta) {
    alpha = angleOfVector(ay, ax);
    beta = angleOfVector(by, bx);
    if (beta < alpha) beta += kTwoPi;
}

}  // namespace

namespace {

// The bisector of the turn from alpha to beta as the extended sine and cosine of the C library
// give it, rounded to double.
void bisectorOfAngles(TcoP& direction, double& halfAngle, long double alpha, long double beta) {
    const long double m = (alpha + beta) / 2;
    direction = TcoP{static_cast<double>(std::cos(m)), static_cast<double>(std::sin(m))};
    halfAngle = static_cast<double>((beta - alpha) / 2);
}

// The angle of a vector along an axis (the zero a positive zero), 0 to 3 counter-clockwise from
// +x; -1 for any other vector.
int axisOf(double x, double y) {
    if (y == 0 && !std::signbit(y) && x != 0 && std::isfinite(x)) return x > 0 ? 0 : 2;
    if (x == 0 && !std::signbit(x) && y != 0 && std::isfinite(y)) return y > 0 ? 1 : 3;
    return -1;
}

struct TaxisBisector {
    TcoP direction;
    double halfAngle;
};

// The bisectors of every pair of axis directions, as the extended computation gives them.
const std::array<TaxisBisector, 16>& axisBisectors() {
    static const std::array<TaxisBisector, 16> table = [] {
        std::array<TaxisBisector, 16> t{};
        constexpr double ux[4] = {1, 0, -1, 0}, uy[4] = {0, 1, 0, -1};
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b) {
                long double alpha, beta;
                turnAngles(ux[a], uy[a], ux[b], uy[b], alpha, beta);
                TaxisBisector& e = t[static_cast<size_t>(a * 4 + b)];
                bisectorOfAngles(e.direction, e.halfAngle, alpha, beta);
            }
        return t;
    }();
    return table;
}

}  // namespace

void bisector(TcoP& direction, double& halfAngle, double ax, double ay, double bx, double by) {
    // The extended angles decide the result to its last bit, so every shortcut gives exactly what
    // they give: a table for the axis directions of rectangles, and the cosine and sine where
    // their rounding to double is certain.
    if (const int a = axisOf(ax, ay), b = axisOf(bx, by); a >= 0 && b >= 0) {
        const TaxisBisector& e = axisBisectors()[static_cast<size_t>(a * 4 + b)];
        direction = e.direction;
        halfAngle = e.halfAngle;
        return;
    }
    long double alpha, beta;
    turnAngles(ax, ay, bx, by, alpha, beta);
    double c, s;
    if (roundedCosSin((alpha + beta) / 2, c, s)) {
        direction = TcoP{c, s};
        halfAngle = static_cast<double>((beta - alpha) / 2);
        return;
    }
    bisectorOfAngles(direction, halfAngle, alpha, beta);
}

void weightedBisector(TcoP& direction, double& halfAngle, double ax, double ay, double lenA, double bx, double by,
                      double lenB) {
    long double alpha, beta;
    turnAngles(ax, ay, bx, by, alpha, beta);
    const long double theta = beta - alpha;
    halfAngle = static_cast<double>(theta / 2);
    if (nearlyEqual(lenA, lenB) && nearlyEqual(static_cast<double>(theta), static_cast<double>(kPi))) {
        const long double m = (alpha + beta) / 2;
        direction = TcoP{static_cast<double>(std::cos(m)), static_cast<double>(std::sin(m))};
        return;
    }
    long double w = angleOfVector(static_cast<double>(std::sin(theta)),
                                  static_cast<double>(static_cast<long double>(lenB) / lenA + std::cos(theta)));
    for (int i = 0; i < 2 && alpha + w > beta; ++i) w -= kPi;
    direction = TcoP{static_cast<double>(std::cos(alpha + w)), static_cast<double>(std::sin(alpha + w))};
}

}  // namespace trevix
