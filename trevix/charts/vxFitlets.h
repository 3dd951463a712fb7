// The trend-fit settings of one series and the least-squares arithmetic behind them: small
// zero-filled vectors and matrices, a Gauss-Jordan solver with full pivoting and the polynomial
// fit it serves.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trevix/charts/vxTickSteps.h"

namespace trevix {

class TvxFile;
class TsubPlot;
class TbasicDataPlot;

using TVector = std::vector<double>;
using TIntVector = std::vector<int32_t>;
using TMatrix = std::vector<TVector>;

// 0 no error, -2 a singular system, -3 too few points for the degree.
int32_t mathErrorCode();
void setMathErrorCode(int32_t code);
// Indices 0 .. ub (by 0 .. vb); an upper bound outside 0 .. 32767 gives an empty one.
TVector makeVector(int32_t ub);
TIntVector makeIntVector(int32_t ub);
TMatrix makeMatrix(int32_t ub, int32_t vb);

// Solves A c = B over the indices lb .. ub: B becomes c, A its inverse, det the determinant. A
// pivot below the double epsilon leaves the system unsolved with error code -2.
void gaussJordan(TMatrix& A, TVector& B, int32_t lb, int32_t ub, double& det);
// Least squares of degree d through (X[k], Y[k]), k = lb .. ub, into B[0 .. d] (ascending powers
// of x).
void polyFit(const TVector& X, const TVector& Y, int32_t lb, int32_t ub, int32_t d, TVector& B);
// The same fit solved over t = (x - centre) / scale, which the points' x range maps onto [-1, 1]:
// B holds the coefficients of powers of t.
void polyFitCentred(const TVector& X, const TVector& Y, int32_t lb, int32_t ub, int32_t d, TVector& B,
                    double& centre, double& scale);
// The coefficients of powers of x of a polynomial given in powers of t = (x - centre) / scale,
// and its value at x.
TVector rawPowerCoefs(const TVector& centred, double centre, double scale);
double evalCentred(const TVector& centred, double centre, double scale, double x);

// A fit's x range; a change asks the owning plot to fit again.
class TfitPlotRange : public TchRange {
public:
    using TchRange::TchRange;
    void changed(TObject* sender) override;
    TbasicDataPlot* ownerPlot = nullptr;
};

class TplotFitlets : public TObject {
public:
    explicit TplotFitlets(TsubPlot* owner = nullptr);
    ~TplotFitlets() override;
    void assign(const TplotFitlets& src);
    // Enabled byte; when enabled the flags, a spare byte, the range, the kind, a spare int32 and
    // the coefficients.
    void read(TvxFile& f);
    void write(TvxFile& f) const;

    bool useRange() const { return (fitFlags & 1) == 0; }
    bool setUseRange(bool b);
    void setKind(uint8_t k);
    int32_t coefCount() const { return int32_t(coefs.size()); }
    void setCoefCount(int32_t n);
    std::string coefName(int32_t i) const;
    // Form 0 for legends, form 1 for the fit dialog.
    std::string formulaText(int32_t form) const;

    TsubPlot* owner;
    uint16_t fitFlags = 0;
    bool enabled = false;
    std::unique_ptr<TfitPlotRange> range;
    uint8_t kind = 0;  // 0 polynomial, 1 exponential, 2 power
    std::vector<double> coefs = std::vector<double>(3, 0.0);
    uint8_t fitState = 0;  // 0 not fitted, 1 attempted, 2 fitted
    // The fitted polynomial over t = (x - fitCentre) / fitScale, as solved (not stored): far from
    // x = 0 the coefficients of raw powers cancel in their last digits, these evaluate exactly.
    // Empty while there is no fit of its own; it goes with the coefficients it was fitted to.
    std::vector<double> centredCoefs;
    double fitCentre = 0;
    double fitScale = 1;
};

}  // namespace trevix
