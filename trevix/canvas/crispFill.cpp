#include "trevix/canvas/crispFill.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace trevix {

namespace {

constexpr uint32_t upwardBit = 0x80000000u;  // the crossing's edge runs toward smaller y
constexpr uint32_t xMask = 0x7FFFFFFFu;

inline int32_t floorHalfUp(double x) { return int32_t(std::floor(x + 0.5)); }
inline int32_t signOf(int64_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

}  // namespace

bool crispFillable(const TcoPointMatrix& device, const TdibPixels& dib) {
    const double lo = -65536.0, hi = 65536.0 + std::max(dib.width, dib.height);
    for (const auto& poly : device)
        for (const TcoP& p : poly)
            if (!(p.x >= lo && p.x <= hi && p.y >= lo && p.y <= hi)) return false;
    return true;
}

bool fillCrispPolygons(const TcoPointMatrix& device, bool alternate, const TdibPixels& dib, TspanSink sink) {
    TRect clip;
    if (!dib.writableRect(clip)) return false;

    int32_t first = std::numeric_limits<int32_t>::max(), last = std::numeric_limits<int32_t>::min();
    for (const auto& poly : device)
        for (const TcoP& p : poly) {
            first = std::min(first, floorHalfUp(p.y));
            last = std::max(last, floorHalfUp(p.y));
        }
    first = std::max(first, 0);
    last = std::min(last, dib.height - 1);
    if (first >= last) return false;

    std::vector<std::vector<uint32_t>> rows(size_t(last - first + 1));
    const int64_t xLimit = int64_t(dib.width) * 256 - 1;
    auto addCrossing = [&](int64_t x, int32_t y, int32_t direction) {
        if (y < first || y > last) return;
        const int64_t xc = std::min(std::max<int64_t>(x, 0), xLimit);
        rows[size_t(y - first)].push_back(uint32_t(xc) | (direction < 0 ? upwardBit : 0));
    };

    std::vector<int64_t> X;
    std::vector<int32_t> Y;
    for (const auto& poly : device) {
        const size_t n = poly.size();
        if (n < 3) continue;
        X.resize(n);
        Y.resize(n);
        for (size_t i = 0; i < n; ++i) {
            X[i] = floorHalfUp(poly[i].x * 256);
            Y[i] = floorHalfUp(poly[i].y);
        }
        // The direction of the closing edge starts the turning-point test.
        int32_t previous = 0;
        for (size_t k = n - 1; k >= 1 && previous == 0; --k) previous = signOf(int64_t(Y[0]) - Y[k]);
        if (previous == 0) continue;
        for (size_t i = 0; i < n; ++i) {
            const size_t j = i + 1 < n ? i + 1 : 0;
            if (Y[i] == Y[j]) continue;
            const int32_t s = signOf(int64_t(Y[j]) - Y[i]);
            if (s != previous)  // a turning vertex closes the pair on its row
                addCrossing(X[i], Y[i], -s);
            previous = s;
            const int64_t m = std::abs(int64_t(Y[j]) - Y[i]);
            const int64_t a = std::abs(X[j] - X[i]);
            const int64_t sx = signOf(X[j] - X[i]);
            int64_t e = (a % m) / 2;
            int64_t x = X[i];
            for (int32_t y = Y[i]; y != Y[j]; y += s) {
                addCrossing(x, y, s);
                e += a;
                if (e > m) {
                    x += sx;
                    e -= m;
                    if (e > m) {
                        x += sx;
                        e -= m;
                        if (e > m) {
                            const int64_t k = (e + m - 1) / m;
                            x += k * sx;
                            e -= k * m;
                        }
                    }
                }
            }
        }
    }

    auto writeSpan = [&](int32_t start, int32_t end, int32_t y) {
        sink(dib.row(y) + start, start, y, end - start + 1, nullptr);
    };
    auto spanStart = [&](uint32_t c) {
        const int32_t a = int32_t(c & xMask);
        int32_t start = a >= 40 ? (a - 40) >> 8 : a >> 8;
        if (start > clip.Left)
            ++start;
        else if (start < clip.Left)
            start = clip.Left;
        return start;
    };
    auto spanEnd = [&](uint32_t c) { return std::min((int32_t(c & xMask) + 40) >> 8, clip.Right); };

    for (int32_t y = first; y <= last; ++y) {
        if (y < clip.Top) continue;
        if (y > clip.Bottom) break;
        std::vector<uint32_t>& row = rows[size_t(y - first)];
        if (row.size() < 2) continue;
        std::sort(row.begin(), row.end(), [](uint32_t p, uint32_t q) { return (p & xMask) < (q & xMask); });
        if (alternate) {
            int32_t previousEnd = std::numeric_limits<int32_t>::min();
            for (size_t k = 0; k + 1 < row.size(); k += 2) {
                if ((row[k] & xMask) > (row[k + 1] & xMask)) continue;
                int32_t start = spanStart(row[k]);
                const int32_t end = spanEnd(row[k + 1]);
                if (!(end > start)) continue;
                // Only the part after the previous span is written, down to a single pixel.
                if (start <= previousEnd) start = previousEnd + 1;
                if (start <= end && end >= clip.Left && start <= clip.Right) {
                    writeSpan(start, end, y);
                    previousEnd = end;
                }
            }
        } else {
            // Neighbouring spans meet at inner crossings; like the alternate rule, a span starts
            // after the previous one's end so that no pixel is blended twice.
            int32_t previousEnd = std::numeric_limits<int32_t>::min();
            int32_t count = row[0] & upwardBit ? 1 : -1;
            for (size_t k = 1; k < row.size(); ++k) {
                if (count != 0) {
                    int32_t start = spanStart(row[k - 1]);
                    const int32_t end = spanEnd(row[k]);
                    if (end > start) {
                        // Only the part after the previous span is written, down to a single pixel.
                        if (start <= previousEnd) start = previousEnd + 1;
                        if (start <= end && end >= clip.Left && start <= clip.Right) {
                            writeSpan(start, end, y);
                            previousEnd = end;
                        }
                    }
                }
                count += row[k] & upwardBit ? 1 : -1;
            }
        }
    }
    return true;
}

}  // namespace trevix
