#include "trevix/foundation/vxSimple.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

#include "trevix/foundation/vxStream.h"

namespace trevix {

// ---------------------------------------------------------------------------------------------
// Global settings

std::string defaultFontName = "Arial";
std::string unicodeFontName = defaultFontName;
std::string monoFontName;

namespace {
TdcReleaseHook dcReleaseHook = nullptr;
// Static initialisation runs on the thread that starts the program.
const std::thread::id mainThreadId = std::this_thread::get_id();
constexpr long double eps7 = 1e-7L;
}  // namespace

void setDcReleaseHook(TdcReleaseHook hook) { dcReleaseHook = hook; }

bool hasDcReleaseHook() { return dcReleaseHook != nullptr; }

void notifyDcReleased(void* dc) {
    if (dcReleaseHook) dcReleaseHook(dc);
}

void callPairCallback(const TpairCallback& callback, int32_t a, int32_t b) {
    if (callback) callback(a, b);
}

// ---------------------------------------------------------------------------------------------
// Comparisons

bool nearlyEqual(double a, double b) { return std::fabs(static_cast<long double>(b) - a) < eps7; }

bool withinEps(double eps, double a, double b) { return std::fabs(static_cast<long double>(b) - a) < eps; }

bool nearlyZero(double x) { return std::fabs(static_cast<long double>(x)) < eps7; }

bool sameXY(double x1, double y1, double x2, double y2) { return nearlyEqual(x1, x2) && nearlyEqual(y1, y2); }

bool sameCoPoint(const TcoP& p, const TcoP& q) { return sameXY(p.x, p.y, q.x, q.y); }

bool fractionAtLeast(double x, double eps) {
    const long double f = static_cast<long double>(x) - std::trunc(static_cast<long double>(x));
    return std::fabs(f) >= eps;
}

bool fractionBelow(double x, double eps) { return !fractionAtLeast(x, eps); }

bool isNotNaN(double x) { return !std::isnan(x); }

bool isFiniteDouble(double x) {
    uint64_t bits;
    std::memcpy(&bits, &x, 8);
    return ((bits >> 52) & 0x7FF) != 0x7FF;
}

bool pointIsNotNaN(const TcoP& p) { return isNotNaN(p.x) && isNotNaN(p.y); }

bool pointIsFinite(const TcoP& p) { return isFiniteDouble(p.x) && isFiniteDouble(p.y); }

double midpoint(double a, double b) {
    if (b < a) return static_cast<double>(b + (static_cast<long double>(a) - b) / 2);
    return static_cast<double>(a + (static_cast<long double>(b) - a) / 2);
}

double minDouble(double a, double b) { return b >= a ? a : b; }

double lesserOf(double a, double b) { return minDouble(a, b); }

double maxDouble(double a, double b) { return b > a ? b : a; }

double greaterOf(double a, double b) { return maxDouble(a, b); }

long double minExtended(long double a, long double b) { return b >= a ? a : b; }

long double maxExtended(long double a, long double b) { return b > a ? b : a; }

double minOf3(double a, double b, double c) { return minDouble(minDouble(a, b), c); }

int32_t difference(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(b) - static_cast<uint32_t>(a));
}

// ---------------------------------------------------------------------------------------------
// Points and string records

TcoP coPoint(double x, double y) { return TcoP{x, y}; }

void coPoint(double x, double y, TcoP& p) {
    p.x = x;
    p.y = y;
}

TcoP undefCoPoint() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return TcoP{nan, nan};
}

TbytePair nullBytePair() { return TbytePair{}; }

void setTrio(const std::string& a, const std::string& b, const std::string& c, TstringTrio& t) {
    t.first = a;
    t.second = b;
    t.third = c;
}

void setPair(const std::string& a, const std::string& b, bool inOrder, TstringPair& p) {
    p.first = inOrder ? a : b;
    p.second = inOrder ? b : a;
}

// ---------------------------------------------------------------------------------------------
// Exchange and selection

uint8_t exchangeByte(uint8_t& v, uint8_t newValue) {
    const uint8_t old = v;
    v = newValue;
    return old;
}

uint16_t exchangeWord(uint16_t& v, uint16_t newValue) {
    const uint16_t old = v;
    v = newValue;
    return old;
}

double exchangeDouble(double& v, double newValue) {
    const double old = v;
    v = newValue;
    return old;
}

TcoRect exchangeDoubleRect(TcoRect& v, const TcoRect& newValue) {
    const TcoRect old = v;
    v = newValue;
    return old;
}

template <class T>
static void swapValues(T& a, T& b) {
    const T t = a;
    a = b;
    b = t;
}

void swapBytes(uint8_t& a, uint8_t& b) { swapValues(a, b); }
void swapWords(uint16_t& a, uint16_t& b) { swapValues(a, b); }
void swapInt32(int32_t& a, int32_t& b) { swapValues(a, b); }
void swapDoubles(double& a, double& b) { swapValues(a, b); }
void swapCoP(TcoP& a, TcoP& b) { swapValues(a, b); }
void swapInt64(int64_t& a, int64_t& b) { swapValues(a, b); }
void swapExtended(long double& a, long double& b) { swapValues(a, b); }

int32_t ifThenInt(bool flag, int32_t a, int32_t b) { return flag ? a : b; }
void* ifThenPtr(bool flag, void* a, void* b) { return flag ? a : b; }
double ifThenDouble(bool flag, double a, double b) { return flag ? a : b; }
std::string ifThenStr(bool flag, const std::string& a, const std::string& b) { return flag ? a : b; }

// ---------------------------------------------------------------------------------------------
// Bit fields

uint16_t hiWord(uint32_t x) { return static_cast<uint16_t>(x >> 16); }
uint16_t loWord(uint32_t x) { return static_cast<uint16_t>(x); }
void setHiWord(uint32_t& x, uint16_t w) { x = (x & 0xFFFFu) | (static_cast<uint32_t>(w) << 16); }
void setLoWord(uint32_t& x, uint16_t w) { x = (x & 0xFFFF0000u) | w; }
uint32_t makeLong(uint16_t hi, uint16_t lo) { return (static_cast<uint32_t>(hi) << 16) | lo; }
int64_t makeInt64(uint32_t hi, uint32_t lo) { return static_cast<int64_t>((static_cast<uint64_t>(hi) << 32) | lo); }
uint8_t hiByte(uint16_t w) { return static_cast<uint8_t>(w >> 8); }
uint8_t loByte(uint16_t w) { return static_cast<uint8_t>(w); }
uint16_t makeWord(uint8_t hi, uint8_t lo) { return static_cast<uint16_t>((hi << 8) | lo); }
uint8_t hiNibble(uint8_t b) { return b >> 4; }
uint8_t loNibble(uint8_t b) { return b & 0x0F; }
void setHiNibble(uint8_t& b, uint8_t n) { b = static_cast<uint8_t>((b & 0x0F) | ((n & 0x0F) << 4)); }
void setLoNibble(uint8_t& b, uint8_t n) { b = static_cast<uint8_t>((b & 0xF0) | (n & 0x0F)); }
uint8_t twoBitCode(int32_t a, bool flag) { return static_cast<uint8_t>((a == 0 ? 0 : 2) + (flag ? 1 : 0)); }

uint32_t singleBits(double x) {
    const float f = static_cast<float>(x);
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

double rectSide(const TcoRect& r, int32_t which) {
    switch (which) {
        case 0: return r.left;
        case 1: return r.top;
        case 2: return r.right;
        case 3: return r.bottom;
        default: return 0;
    }
}

int32_t toggleBinary(int32_t code) { return code == 0 ? 1 : code - 1; }

bool loopBounds(bool reverse, int32_t lo, int32_t hi, int32_t& from, int32_t& to, int32_t& step) {
    if (reverse) {
        from = hi;
        to = lo;
        step = -1;
    } else {
        from = lo;
        to = hi;
        step = 1;
    }
    return hi >= lo;
}

// ---------------------------------------------------------------------------------------------
// Files, memory and threads

std::string rasterFormatExt(int32_t code) {
    if (code >= 1 && code <= 3) return "bmp";
    if (code >= 4 && code <= 6) return "png";
    if (code == 7) return "jpg";
    if (code == 8 || code == 9) return "gif";
    return {};
}

bool streamHasData(TStream* stream) { return stream && stream->size() > 0; }

std::unique_ptr<TbyteArray> globalMemFromBuffer(const void* p, int64_t n, int32_t zeros) {
    if (n < 0) n = 0;
    if (zeros < 0) zeros = 0;
    const auto* bytes = static_cast<const uint8_t*>(p);
    // Zeros the buffer already ends with count towards the terminator.
    bool endsWithZeros = n >= zeros;
    for (int64_t i = n - zeros; endsWithZeros && i < n; ++i) endsWithZeros = bytes[i] == 0;
    const int64_t total = n + (endsWithZeros ? 0 : zeros);
    try {
        auto block = std::make_unique<TbyteArray>(static_cast<size_t>(total), uint8_t(0));
        if (n > 0) std::memcpy(block->data(), bytes, static_cast<size_t>(n));
        return block;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::unique_ptr<TMemoryStream> memStreamFromGlobal(const TbyteArray* handle, int64_t maxBytes) {
    if (!handle || handle->empty()) return nullptr;
    int64_t n = static_cast<int64_t>(handle->size());
    if (maxBytes < n) n = maxBytes < 0 ? 0 : maxBytes;
    auto ms = std::make_unique<TMemoryStream>();
    ms->write(handle->data(), n);
    ms->setPosition(0);
    return ms;
}

bool isMainThread() { return std::this_thread::get_id() == mainThreadId; }

void newUnicodeChars(int32_t n, TUnicodeCharArray& a) { a.resize(n > 0 ? static_cast<size_t>(n) : 0); }

// ---------------------------------------------------------------------------------------------
// Point arrays

void pointsFromSmallints(const int16_t* p, int32_t n, TcoPointArray& a) {
    a.resize(n > 0 ? static_cast<size_t>(n) : 0);
    for (size_t i = 0; i < a.size(); ++i) a[i] = TcoP{double(p[2 * i]), double(p[2 * i + 1])};
}

void pointsFromInts(const int32_t* p, int32_t n, TcoPointArray& a) {
    a.resize(n > 0 ? static_cast<size_t>(n) : 0);
    for (size_t i = 0; i < a.size(); ++i) a[i] = TcoP{double(p[2 * i]), double(p[2 * i + 1])};
}

void pointsFromBuffer(const TcoP* p, int32_t lastIndex, TcoPointArray& a) {
    if (lastIndex < 0 || !p)
        a.clear();
    else
        a.assign(p, p + lastIndex + 1);
}

void doublesFromBuffer(const double* p, int32_t lastIndex, TcoArray& a) {
    if (lastIndex < 0 || !p)
        a.clear();
    else
        a.assign(p, p + lastIndex + 1);
}

void bytesFromBuffer(const uint8_t* p, int32_t n, TbyteArray& a) {
    if (!p || n <= 0)
        a.clear();
    else
        a.assign(p, p + n);
}

void dwordsFromBuffer(const uint32_t* p, int32_t n, tdwordArray& a) {
    if (!p || n <= 0)
        a.clear();
    else
        a.assign(p, p + n);
}

void twoPoints(const TcoP& p, const TcoP& q, TcoPointArray& a) { a = {p, q}; }

void pointsSlice(const TcoP* p, int32_t high, int32_t start, int32_t n, TcoPointArray& a) {
    a.clear();
    if (start < 0 || start > high || n <= 0) return;
    const int64_t last = std::min<int64_t>(int64_t(start) + n - 1, high);
    a.assign(p + start, p + last + 1);
}

int32_t lastIndexOrZero(const TcoPointArray& a) { return a.empty() ? 0 : static_cast<int32_t>(a.size()) - 1; }

void pointAt(const TcoPointArray& a, uint8_t fromEnd, int32_t i, TcoP& p) {
    const int32_t last = static_cast<int32_t>(a.size()) - 1;
    if (i < 0 || i > last) {
        p = TcoP{};
        return;
    }
    p = a[static_cast<size_t>(fromEnd == 1 ? last - i : i)];
}

void endPoint(const TcoPointArray& a, uint8_t which, TcoP& p) { pointAt(a, which, 0, p); }

void setSinglePoint(TcoPointArray& a, const TcoP& p) { a.assign(1, p); }

void setEndPoint(TcoPointArray& a, uint8_t which, const TcoP& p) {
    if (a.empty()) return;
    if (which == 0)
        a.front() = p;
    else
        a.back() = p;
}

int32_t prependPoint(TcoPointArray& a, const TcoP& p) {
    a.insert(a.begin(), p);
    return 0;
}

int32_t appendPoint(TcoPointArray& a, const TcoP& p) {
    a.push_back(p);
    return static_cast<int32_t>(a.size()) - 1;
}

int32_t addEndPoint(TcoPointArray& a, uint8_t which, const TcoP& p) {
    return which == 0 ? prependPoint(a, p) : appendPoint(a, p);
}

bool hasRepeatedNeighbours(const TcoPointArray& a) {
    for (size_t i = 1; i < a.size(); ++i)
        if (sameCoPoint(a[i - 1], a[i])) return true;
    return false;
}

void trimRepeatedEnds(TcoPointArray& a) {
    size_t first = 0;
    while (a.size() - first >= 2 && sameCoPoint(a[first], a[first + 1])) ++first;
    a.erase(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(first));
    while (a.size() >= 2 && sameCoPoint(a[a.size() - 1], a[a.size() - 2])) a.pop_back();
}

int32_t joinSegment(TcoPointArray& a, const TcoP& p, const TcoP& q) {
    if (a.empty()) {
        a = {p, q};
        return 1;
    }
    if (sameCoPoint(a.front(), p)) return prependPoint(a, q);
    if (sameCoPoint(a.front(), q)) return prependPoint(a, p);
    if (sameCoPoint(a.back(), p)) return appendPoint(a, q);
    if (sameCoPoint(a.back(), q)) return appendPoint(a, p);
    return -1;
}

bool touchesChainStart(const TcoPointArray& a, const TcoP& p, const TcoP& q) {
    return a.empty() || sameCoPoint(a.front(), p) || sameCoPoint(a.front(), q);
}

void concatPoints(const TcoPointArray& a, const TcoPointArray& b, TcoPointArray& c) {
    TcoPointArray r;
    r.reserve(a.size() + b.size());
    r.insert(r.end(), a.begin(), a.end());
    r.insert(r.end(), b.begin(), b.end());
    c = std::move(r);
}

// ---------------------------------------------------------------------------------------------
// Window placements

TformPlacement formPlacementDefault() {
    TformPlacement p;
    p.left = 0;
    p.top = 0;
    p.right = 1;
    p.bottom = 1;
    p.reserved = 0;
    p.maximised = true;
    return p;
}

TformPlacement formPlacementNone() {
    TformPlacement p;
    p.left = 0;
    p.top = 0;
    p.right = -1;
    p.bottom = -1;
    p.reserved = 0;
    p.maximised = false;
    return p;
}

bool floatRectIsValid(const TformPlacement& p) { return p.left < p.right && p.top < p.bottom; }

double placementWidth(const TformPlacement& p) { return double(p.right) - p.left; }

double placementHeight(const TformPlacement& p) { return double(p.bottom) - p.top; }

bool placementWideEnough(const TformPlacement& a, const TformPlacement& b) {
    return floatRectIsValid(a) && floatRectIsValid(b) && (a.maximised || !b.maximised) &&
        placementWidth(a) >= placementWidth(b) - 1e-4;
}

bool placementHighEnough(const TformPlacement& a, const TformPlacement& b) {
    return floatRectIsValid(a) && floatRectIsValid(b) && (a.maximised || !b.maximised) &&
        placementHeight(a) >= placementHeight(b) - 1e-4;
}

bool placementCovers(const TformPlacement& a, const TformPlacement& b) {
    return placementWideEnough(a, b) && placementHighEnough(a, b);
}

void placementScale(TformPlacement& p, double f) {
    if (!floatRectIsValid(p)) return;
    if (p.maximised) {
        if (f >= 1) return;
        p.maximised = false;
    }
    const double w = placementWidth(p);
    const double h = placementHeight(p);
    p.right = static_cast<float>(p.left + f * w);
    p.bottom = static_cast<float>(p.top + f * h);
}

// ---------------------------------------------------------------------------------------------
// Hours, minutes, seconds and time offsets

double hmsToSeconds(int32_t h, int32_t m, int32_t s, int32_t ms) {
    return static_cast<double>(static_cast<long double>(h) * 3600 + static_cast<long double>(m) * 60 + s + ms * 0.001L);
}

void secondsToHms(double x, int32_t& h, int16_t& m, int16_t& s, int16_t& ms) {
    const long double H = static_cast<long double>(x) / 3600;
    const long double whole = std::nearbyint(H);
    if (std::fabs(H - whole) < 1.0L / 3600000) {
        h = static_cast<int32_t>(whole);
        m = s = ms = 0;
        return;
    }
    const long double t0 = std::trunc(H);
    h = static_cast<int32_t>(t0);
    const int64_t t = static_cast<int64_t>(std::nearbyint((H - t0) * 3600000));
    int64_t sec = t / 1000;
    ms = static_cast<int16_t>(t % 1000);
    m = static_cast<int16_t>(sec / 60);
    s = static_cast<int16_t>(sec % 60);
}

void offsetMinutes(int16_t& m, double hours, double minutes) {
    const long double total = (std::fabs(static_cast<long double>(hours)) * 3600 + std::fabs(minutes) * 60) / 60;
    m = static_cast<int16_t>(std::nearbyint(total));
    if (hours < 0) m = static_cast<int16_t>(-m);
}

int32_t offsetSeconds(int32_t m) { return static_cast<int32_t>(static_cast<int16_t>(m)) * 60; }

void splitOffset(int32_t m, int32_t& hours, int16_t& minutes) {
    int16_t s = 0, ms = 0;
    secondsToHms(std::fabs(double(m) * 60), hours, minutes, s, ms);
    if (m < 0) {
        hours = -hours;
        minutes = static_cast<int16_t>(-minutes);
    }
}

// ---------------------------------------------------------------------------------------------
// Code families

bool isLeftAligned(int32_t c) { return c == 2 || c == 8 || c == 11 || c == 14; }
bool isCentreAligned(int32_t c) { return c == 3 || c == 9 || c == 12 || c == 15; }
bool isRightAligned(int32_t c) { return c == 4 || c == 10 || c == 13 || c == 16; }
bool isTopAligned(int32_t c) { return c == 5 || c == 8 || c == 9 || c == 10; }
bool isMiddleAligned(int32_t c) { return c == 6 || c == 11 || c == 12 || c == 13; }
bool isBottomAligned(int32_t c) { return c == 7 || c == 14 || c == 15 || c == 16; }

int32_t horizontalPart(int32_t c) {
    if (isLeftAligned(c)) return 2;
    if (isCentreAligned(c)) return 3;
    if (isRightAligned(c)) return 4;
    return c;
}

int32_t verticalPart(int32_t c) {
    if (isTopAligned(c)) return 5;
    if (isMiddleAligned(c)) return 6;
    if (isBottomAligned(c)) return 7;
    return c;
}

bool handleTouchesLeft(int32_t h) { return h == 0 || h == 4 || h == 6; }
bool handleTouchesRight(int32_t h) { return h == 1 || h == 5 || h == 7; }
bool handleTouchesTop(int32_t h) { return h == 2 || h == 4 || h == 5; }
bool handleTouchesBottom(int32_t h) { return h == 3 || h == 6 || h == 7; }

int32_t oppositeHandle(int32_t h) {
    switch (h) {
        case 0: return 1;
        case 1: return 0;
        case 2: return 3;
        case 3: return 2;
        case 4: return 7;
        case 7: return 4;
        case 5: return 6;
        case 6: return 5;
        default: return h;
    }
}

bool isVariant3(int32_t k) { return k == 3 || k == 7 || k == 11 || k == 15; }
bool isSubKind1(int32_t k) { return k == 1 || k == 5 || k == 9 || k == 13; }
bool isGroup1(int32_t k) { return k >= 4 && k <= 7; }
bool isGroup2(int32_t k) { return k >= 8 && k <= 11; }
bool isGroup3(int32_t k) { return k >= 12 && k <= 15; }

void setVariant(uint8_t& kind, uint8_t v) {
    if (v > 3) return;
    const int32_t group = (kind >= 4 && kind <= 15) ? kind / 4 : 0;
    kind = static_cast<uint8_t>(group * 4 + v);
}

int32_t linkKindGroup(int32_t kind) {
    switch (kind) {
        case 2:
        case 3: return 1;
        case 4:
        case 5: return 2;
        default: return 0;
    }
}

bool linkKindIn2To5(int32_t k) { return k >= 2 && k <= 5; }
bool linkKindIn4To5(int32_t k) { return k >= 4 && k <= 5; }
bool linkKindIn4To7(int32_t k) { return k >= 4 && k <= 7; }

namespace {
constexpr double timeStepCodes[14] = {-0.02, -0.03, -0.04, -0.05, -0.08, -0.1,  -0.15,
                                      -0.2,  -0.21, -0.25, -0.26, -0.28, -0.29, -0.34};
constexpr double timeStepLengths[14] = {900,     1800,    3600,     7200,     43200,     86400,     604800,
                                        2629800, 5259600, 31557600, 63115200, 126230400, 157788000, 315576000};
}  // namespace

double timeStepCode(int32_t i) { return i >= 1 && i <= 14 ? timeStepCodes[i - 1] : -1.1; }

int32_t timeStepIndex(double x) {
    for (int32_t i = 1; i <= 99; ++i)
        if (nearlyEqual(timeStepCode(i), x)) return i;
    return 0;
}

double timeStepSeconds(double x) {
    for (int i = 0; i < 14; ++i)
        if (nearlyEqual(timeStepCodes[i], x)) return timeStepLengths[i];
    return 86400;
}

// ---------------------------------------------------------------------------------------------
// Integer range sets

bool iRangesValid(const TiRanges& r) {
    int64_t previousLast = -2;  // the first range may start at 0
    for (const TiRange& x : r) {
        if (x.first > x.last || int64_t(x.first) <= previousLast + 1) return false;
        previousLast = x.last;
    }
    return true;
}

bool iRangesContain(const TiRanges& r, int32_t v) {
    for (const TiRange& x : r) {
        if (x.first > v) return false;
        if (v <= x.last) return true;
    }
    return false;
}

void iRangesInclude(TiRanges& r, int32_t v) {
    for (size_t i = 0; i < r.size(); ++i) {
        TiRange& x = r[i];
        if (int64_t(v) < int64_t(x.first) - 1) {
            r.insert(r.begin() + static_cast<std::ptrdiff_t>(i), TiRange{v, v});
            return;
        }
        if (int64_t(v) == int64_t(x.first) - 1) {
            x.first = v;
            return;
        }
        if (v <= x.last) return;
        if (int64_t(v) == int64_t(x.last) + 1) {
            x.last = v;
            if (i + 1 < r.size() && int64_t(r[i + 1].first) == int64_t(v) + 1) {
                x.last = r[i + 1].last;
                r.erase(r.begin() + static_cast<std::ptrdiff_t>(i + 1));
            }
            return;
        }
    }
    r.push_back(TiRange{v, v});
}

void iRangesExclude(TiRanges& r, int32_t v) {
    for (size_t i = 0; i < r.size(); ++i) {
        TiRange& x = r[i];
        if (v < x.first) return;
        if (v > x.last) continue;
        if (x.first == x.last) {
            r.erase(r.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (v == x.first) {
            ++x.first;
        } else if (v == x.last) {
            --x.last;
        } else {
            const TiRange upper{v + 1, x.last};
            x.last = v - 1;
            r.insert(r.begin() + static_cast<std::ptrdiff_t>(i + 1), upper);
        }
        return;
    }
}

void iRangesSet(TiRanges& r, int32_t v, bool include) {
    if (include)
        iRangesInclude(r, v);
    else
        iRangesExclude(r, v);
}

int32_t iRangesLast(const TiRanges& r) { return r.empty() ? -1 : r.back().last; }

void iRangesInsertAt(TiRanges& r, int32_t v, bool include) {
    for (size_t i = r.size(); i-- > 0;) {
        TiRange& x = r[i];
        if (x.last < v) break;
        ++x.last;
        if (x.last - 1 == v) break;  // the range ended at v
        if (x.first > v) {
            ++x.first;
            continue;
        }
        break;
    }
    iRangesSet(r, v, include);
}

void iRangesRemoveAt(TiRanges& r, int32_t v) {
    for (size_t i = r.size(); i-- > 0;) {
        TiRange& x = r[i];
        if (x.last == v) {
            if (x.first == x.last)
                r.erase(r.begin() + static_cast<std::ptrdiff_t>(i));
            else
                --x.last;
            return;
        }
        if (x.last > v) {
            --x.last;
            if (x.first > v) {
                --x.first;
                continue;
            }
            return;
        }
        // The range ends before v: the one after it may now touch it.
        if (i + 1 < r.size() && int64_t(r[i + 1].first) == int64_t(x.last) + 1) {
            x.last = r[i + 1].last;
            r.erase(r.begin() + static_cast<std::ptrdiff_t>(i + 1));
        }
        return;
    }
}

void iRangesTruncate(TiRanges& r, int32_t n) {
    if (n <= 0) {
        r.clear();
        return;
    }
    while (!r.empty() && r.back().last >= n) {
        if (r.back().first >= n)
            r.pop_back();
        else
            r.back().last = n - 1;
    }
}

void iRangesMirror(TiRanges& r, int32_t n) {
    TiRanges m;
    m.reserve(r.size());
    for (size_t i = r.size(); i-- > 0;) m.push_back(TiRange{n - 1 - r[i].last, n - 1 - r[i].first});
    r = std::move(m);
}

// ---------------------------------------------------------------------------------------------
// Step parameters

void TnDeltaParam::clear() {
    target = nullptr;
    flag = 0;
    done = 0;
    total = 0;
    setSteps(0);
}

void TnDeltaParam::setSteps(int32_t n) {
    kind = 1;
    steps = n;
    stepsRelative = true;
}

void TnDeltaParam::setStepsAbsolute(int32_t n) {
    kind = 1;
    steps = n;
    stepsRelative = false;
}

void TnDeltaParam::resetSteps(int32_t n) {
    clear();
    setSteps(n);
}

void TnDeltaParam::wrapNegativeSteps(int32_t count) {
    if (kind == 1 && steps < 0) steps += count;
}

void TnDeltaParam::incrementSteps() {
    if (kind == 1 && steps >= 0) ++steps;
}

void TnDeltaParam::setName(const TUnicodeCharArray& text, uint8_t flag_) {
    clear();
    kind = 5;
    name = text;
    nameFlag = flag_;
}

void TnDeltaParam::setFromValue(const TrefSrcParam& source) {
    clear();
    switch (source.kind) {
        case 1:
            kind = 2;
            value2 = source.cell;
            break;
        case 2:
            kind = 3;
            value3 = source.quantity;
            break;
        case 3:
            kind = 4;
            value4 = source.watermark;
            break;
        case 4:
            kind = 5;
            name = source.matchText;
            nameFlag = source.textMode;
            break;
        default: break;
    }
}

void TnDeltaParam::addDone(int32_t n) {
    done += n;
    total += n;
}

void TnCellParam::clear() {
    row.clear();
    column.clear();
}

void TnCellParam::setTargets(TObject* obj) {
    row.target = obj;
    column.target = obj;
}

void TnCellParam::setRowFromValue(const TrefSrcParam& v) {
    column.clear();
    row.setFromValue(v);
}

void TnCellParam::setRowFromValueFlagged(const TrefSrcParam& v) {
    setRowFromValue(v);
    row.flag = 1;
}

void TnCellParam::setColumnFromValue(const TrefSrcParam& v) {
    row.clear();
    column.setFromValue(v);
}

void TnCellParam::setColumnFromValueFlagged(const TrefSrcParam& v) {
    setColumnFromValue(v);
    column.flag = 1;
}

void TnCellParam::resetRowSteps(int32_t n) {
    clear();
    row.setSteps(n);
}

void TnCellParam::resetColumnSteps(int32_t n) {
    clear();
    column.setSteps(n);
}

void TnCellParam::setFromSourceParam(const TgetRowgCellParam& p) {
    row.setFromValue(p.anchor);
    column = p.index;
}

void TnCellParam::setHalf(uint8_t which, const TnDeltaParam& d) {
    if (which == 1) {
        row = d;
        column.clear();
    } else if (which == 2) {
        column = d;
        row.clear();
    }
}

void TnCellParam::addRowDone(int32_t n) { row.addDone(n); }

void TnCellParam::addColumnDone(int32_t n) { column.addDone(n); }

int32_t TnCellParam::totalOf(uint8_t which) const { return which == 1 ? row.total : which == 2 ? column.total : 0; }

}  // namespace trevix
