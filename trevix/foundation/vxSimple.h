// Basic value types and the small helpers that every module shares: tolerant comparisons,
// selection and exchange, bit fields, point-array editing, window placements, integer range
// sets, the shared code families and the step parameters of the script functions.
//
// The value records and arrays themselves are in vxTypes.h. Nothing here raises.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TStream;
class TMemoryStream;

// ---------------------------------------------------------------------------------------------
// Records shared between modules; their content belongs to the modules that fill them.

struct TstringPair {
    std::string first;
    std::string second;
};

struct TstringTrio {
    std::string first;
    std::string second;
    std::string third;
};

// A formula's math text: MathML (UTF-16), its linear form (UTF-8) and three layout bytes.
struct TmathTextPair {
    std::u16string mathML;
    std::string unicodeMath;
    uint8_t storageState = 0;  // 0 not stored, 1 draft, 2 complete
    uint8_t layout = 0;  // 0 normal, 1 compact
    uint8_t nestedFractions = 0;
};

struct TnoteMasterObj {
    std::string text;
    int32_t data = 0;
};

struct TnFocLinkDlgResult {
    int32_t result = 0;
    TUnicodeCharArray text;
};

// A plain 40-byte record of the connector segments; filled by its users.
struct TLSegInfo {
    uint8_t data[40] = {};
};
using TLSegInfoArray = std::vector<TLSegInfo>;

struct TbytePair {
    uint8_t first = 0;
    uint8_t second = 0;
};

// The value of a script argument that names a source cell or object: kind 1 a cell, 2 a script
// quantity, 3 a watermark, 4 a text (with its text mode). The references are the objects.
struct TrefSrcParam {
    uint8_t kind = 0;
    TObject* cell = nullptr;
    TObject* quantity = nullptr;
    TObject* watermark = nullptr;
    TUnicodeCharArray matchText;
    uint8_t textMode = 0;
};

// One step or search along an axis of a table or tree, with counters of how far it was carried
// out. kind: 1 a number of steps, 2 to 4 the object searched for (value2..value4), 5 a name.
struct TnDeltaParam {
    TObject* target = nullptr;  // the object the step starts in
    uint8_t flag = 0;
    uint8_t kind = 1;
    int32_t steps = 0;
    bool stepsRelative = true;
    TObject* value2 = nullptr;
    TObject* value3 = nullptr;
    TObject* value4 = nullptr;
    TUnicodeCharArray name;
    uint8_t nameFlag = 0;
    int32_t done = 0;
    int32_t total = 0;

    void clear();
    void setSteps(int32_t n);
    void setStepsAbsolute(int32_t n);
    void resetSteps(int32_t n);
    void wrapNegativeSteps(int32_t count);
    void incrementSteps();
    void setName(const TUnicodeCharArray& text, uint8_t nameFlag);
    void setFromValue(const TrefSrcParam& source);
    void addDone(int32_t n);
};

struct TgetRowgCellParam {
    TrefSrcParam anchor;
    TnDeltaParam index;
};
using TgetColgCellParam = TgetRowgCellParam;

struct TgetLblNSeriesParam {
    TrefSrcParam anchor;
    TnDeltaParam from;
    TnDeltaParam to;
};

// A cell address as a row step and a column step.
struct TnCellParam {
    TnDeltaParam row;
    TnDeltaParam column;

    void clear();
    void setTargets(TObject* obj);
    void setRowFromValue(const TrefSrcParam& v);
    void setRowFromValueFlagged(const TrefSrcParam& v);  // also the row's flag := 1
    void setColumnFromValue(const TrefSrcParam& v);
    void setColumnFromValueFlagged(const TrefSrcParam& v);
    void resetRowSteps(int32_t n);
    void resetColumnSteps(int32_t n);
    void setFromSourceParam(const TgetRowgCellParam& p);
    void setHalf(uint8_t which, const TnDeltaParam& d);  // 1 row, 2 column
    void addRowDone(int32_t n);
    void addColumnDone(int32_t n);
    int32_t totalOf(uint8_t which) const;  // 0 none, 1 row, 2 column
};

// ---------------------------------------------------------------------------------------------
// Global settings

extern std::string defaultFontName;  // "Arial" until the system object sets its own
extern std::string unicodeFontName;
extern std::string monoFontName;

// Owners of a device context call notifyDcReleased before they release it; the system object
// installs the hook that lets the canvas forget what it bound to the context.
using TdcReleaseHook = void (*)(void* dc);
void setDcReleaseHook(TdcReleaseHook hook);  // nullptr removes it
bool hasDcReleaseHook();
void notifyDcReleased(void* dc);

// A callback bound to its owner, taking two integers.
using TpairCallback = std::function<void(int32_t, int32_t)>;
void callPairCallback(const TpairCallback& callback, int32_t a, int32_t b);

// ---------------------------------------------------------------------------------------------
// Comparisons (in extended precision)

bool nearlyEqual(double a, double b);  // |b - a| < 1e-7
bool withinEps(double eps, double a, double b);
bool nearlyZero(double x);
bool sameXY(double x1, double y1, double x2, double y2);
bool sameCoPoint(const TcoP& p, const TcoP& q);
bool fractionAtLeast(double x, double eps);  // |frac(x)| >= eps
bool fractionBelow(double x, double eps);
bool isNotNaN(double x);
bool isFiniteDouble(double x);
bool pointIsNotNaN(const TcoP& p);
bool pointIsFinite(const TcoP& p);
double midpoint(double a, double b);
double minDouble(double a, double b);  // the second wins when unordered
double lesserOf(double a, double b);
double maxDouble(double a, double b);  // a unless b > a
double greaterOf(double a, double b);
long double minExtended(long double a, long double b);
long double maxExtended(long double a, long double b);
double minOf3(double a, double b, double c);
int32_t difference(int32_t a, int32_t b);  // b - a

// ---------------------------------------------------------------------------------------------
// Points and string records

TcoP coPoint(double x, double y);
void coPoint(double x, double y, TcoP& p);
TcoP undefCoPoint();  // (NaN, NaN): no point
TbytePair nullBytePair();
void setTrio(const std::string& a, const std::string& b, const std::string& c, TstringTrio& t);
void setPair(const std::string& a, const std::string& b, bool inOrder, TstringPair& p);

// ---------------------------------------------------------------------------------------------
// Exchange and selection

uint8_t exchangeByte(uint8_t& v, uint8_t newValue);
uint16_t exchangeWord(uint16_t& v, uint16_t newValue);
double exchangeDouble(double& v, double newValue);
TcoRect exchangeDoubleRect(TcoRect& v, const TcoRect& newValue);
void swapBytes(uint8_t& a, uint8_t& b);
void swapWords(uint16_t& a, uint16_t& b);
void swapInt32(int32_t& a, int32_t& b);
void swapDoubles(double& a, double& b);
void swapCoP(TcoP& a, TcoP& b);
void swapInt64(int64_t& a, int64_t& b);
void swapExtended(long double& a, long double& b);
int32_t ifThenInt(bool flag, int32_t a, int32_t b);
void* ifThenPtr(bool flag, void* a, void* b);
double ifThenDouble(bool flag, double a, double b);
std::string ifThenStr(bool flag, const std::string& a, const std::string& b);

// ---------------------------------------------------------------------------------------------
// Bit fields

uint16_t hiWord(uint32_t x);
uint16_t loWord(uint32_t x);
void setHiWord(uint32_t& x, uint16_t w);
void setLoWord(uint32_t& x, uint16_t w);
uint32_t makeLong(uint16_t hi, uint16_t lo);
int64_t makeInt64(uint32_t hi, uint32_t lo);
uint8_t hiByte(uint16_t w);
uint8_t loByte(uint16_t w);
uint16_t makeWord(uint8_t hi, uint8_t lo);
uint8_t hiNibble(uint8_t b);
uint8_t loNibble(uint8_t b);
void setHiNibble(uint8_t& b, uint8_t n);
void setLoNibble(uint8_t& b, uint8_t n);
uint8_t twoBitCode(int32_t a, bool flag);  // 0/1 for a = 0 by the flag, else 2/3
uint32_t singleBits(double x);  // bit pattern of x rounded to single

double rectSide(const TcoRect& r, int32_t which);  // 0 left, 1 top, 2 right, 3 bottom
int32_t toggleBinary(int32_t code);
bool loopBounds(bool reverse, int32_t lo, int32_t hi, int32_t& from, int32_t& to, int32_t& step);

// ---------------------------------------------------------------------------------------------
// Files, memory and threads

std::string rasterFormatExt(int32_t code);  // "bmp", "png", "jpg", "gif" or empty

// Takes the object out of the variable, clears it and frees it, ignoring failures.
template <class T>
void freeAndNilSafe(T*& obj) {
    T* o = obj;
    obj = nullptr;
    try {
        delete o;
    } catch (...) {}
}

bool streamHasData(TStream* stream);
// A block of memory for hand-over (clipboard data): the bytes, then `zeros` zero bytes unless
// the buffer already ends with that many. nullptr when it cannot be allocated.
std::unique_ptr<TbyteArray> globalMemFromBuffer(const void* p, int64_t n, int32_t zeros);
// A memory stream with the first min(size, maxBytes) bytes of a block; nullptr when empty.
std::unique_ptr<TMemoryStream> memStreamFromGlobal(const TbyteArray* handle, int64_t maxBytes);
bool isMainThread();
void newUnicodeChars(int32_t n, TUnicodeCharArray& a);

// ---------------------------------------------------------------------------------------------
// Point arrays ("same" is sameCoPoint)

void pointsFromSmallints(const int16_t* p, int32_t n, TcoPointArray& a);  // n (x, y) pairs
void pointsFromInts(const int32_t* p, int32_t n, TcoPointArray& a);
void pointsFromBuffer(const TcoP* p, int32_t lastIndex, TcoPointArray& a);
void doublesFromBuffer(const double* p, int32_t lastIndex, TcoArray& a);
void bytesFromBuffer(const uint8_t* p, int32_t n, TbyteArray& a);
void dwordsFromBuffer(const uint32_t* p, int32_t n, tdwordArray& a);
void twoPoints(const TcoP& p, const TcoP& q, TcoPointArray& a);
void pointsSlice(const TcoP* p, int32_t high, int32_t start, int32_t n, TcoPointArray& a);
int32_t lastIndexOrZero(const TcoPointArray& a);
void pointAt(const TcoPointArray& a, uint8_t fromEnd, int32_t i, TcoP& p);
void endPoint(const TcoPointArray& a, uint8_t which, TcoP& p);
void setSinglePoint(TcoPointArray& a, const TcoP& p);
void setEndPoint(TcoPointArray& a, uint8_t which, const TcoP& p);
int32_t prependPoint(TcoPointArray& a, const TcoP& p);
int32_t appendPoint(TcoPointArray& a, const TcoP& p);
int32_t addEndPoint(TcoPointArray& a, uint8_t which, const TcoP& p);
bool hasRepeatedNeighbours(const TcoPointArray& a);
void trimRepeatedEnds(TcoPointArray& a);
int32_t joinSegment(TcoPointArray& a, const TcoP& p, const TcoP& q);
bool touchesChainStart(const TcoPointArray& a, const TcoP& p, const TcoP& q);
void concatPoints(const TcoPointArray& a, const TcoPointArray& b, TcoPointArray& c);

// ---------------------------------------------------------------------------------------------
// Window placements (in inches)

TformPlacement formPlacementDefault();
TformPlacement formPlacementNone();
bool floatRectIsValid(const TformPlacement& p);
double placementWidth(const TformPlacement& p);
double placementHeight(const TformPlacement& p);
bool placementWideEnough(const TformPlacement& a, const TformPlacement& b);
bool placementHighEnough(const TformPlacement& a, const TformPlacement& b);
bool placementCovers(const TformPlacement& a, const TformPlacement& b);
void placementScale(TformPlacement& p, double f);

// ---------------------------------------------------------------------------------------------
// Hours, minutes, seconds and time offsets

double hmsToSeconds(int32_t h, int32_t m, int32_t s, int32_t ms);
void secondsToHms(double x, int32_t& h, int16_t& m, int16_t& s, int16_t& ms);
void offsetMinutes(int16_t& m, double hours, double minutes);
int32_t offsetSeconds(int32_t m);
void splitOffset(int32_t m, int32_t& hours, int16_t& minutes);

// ---------------------------------------------------------------------------------------------
// Code families

// Alignment codes: 2 left, 3 centre, 4 right; 5 top, 6 middle, 7 bottom; 8..16 the nine
// combinations from left-top to right-bottom.
bool isLeftAligned(int32_t code);
bool isCentreAligned(int32_t code);
bool isRightAligned(int32_t code);
bool isTopAligned(int32_t code);
bool isMiddleAligned(int32_t code);
bool isBottomAligned(int32_t code);
int32_t horizontalPart(int32_t code);
int32_t verticalPart(int32_t code);

// Rectangle handles: 0 left, 1 right, 2 top, 3 bottom edge, 4..7 the corners.
bool handleTouchesLeft(int32_t h);
bool handleTouchesRight(int32_t h);
bool handleTouchesTop(int32_t h);
bool handleTouchesBottom(int32_t h);
int32_t oppositeHandle(int32_t h);

// Label placement kinds: group * 4 + variant.
bool isVariant3(int32_t kind);
bool isSubKind1(int32_t kind);
bool isGroup1(int32_t kind);
bool isGroup2(int32_t kind);
bool isGroup3(int32_t kind);
void setVariant(uint8_t& kind, uint8_t v);

// Doc link kinds.
int32_t linkKindGroup(int32_t kind);
bool linkKindIn2To5(int32_t kind);
bool linkKindIn4To5(int32_t kind);
bool linkKindIn4To7(int32_t kind);

// Time steps of date axes, coded as negative doubles.
double timeStepCode(int32_t i);
int32_t timeStepIndex(double x);
double timeStepSeconds(double x);

// ---------------------------------------------------------------------------------------------
// Integer range sets: ascending ranges of non-negative values with gaps between them.

bool iRangesValid(const TiRanges& r);
bool iRangesContain(const TiRanges& r, int32_t v);
void iRangesInclude(TiRanges& r, int32_t v);
void iRangesExclude(TiRanges& r, int32_t v);
void iRangesSet(TiRanges& r, int32_t v, bool include);
int32_t iRangesLast(const TiRanges& r);
void iRangesInsertAt(TiRanges& r, int32_t v, bool include);
void iRangesRemoveAt(TiRanges& r, int32_t v);
void iRangesTruncate(TiRanges& r, int32_t n);
void iRangesMirror(TiRanges& r, int32_t n);

}  // namespace trevix
