#include "trevix/canvas/vxCanvasTables.h"
#include "trevix/foundation/vxMath.h"

#include "trevix/canvas/vxCanvasVpr.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/gdi/vxBlend.h"

#include <atomic>
#include <cmath>
#include <mutex>

namespace trevix {

TcoP3 canvasUnitVector;
TbyteArray sqrtTable;
TbyteArray edgeRamp;
TbyteArray gaussEdgeTable;
TLinePixelMatrix linePixelMatrix;
uint16_t linePixelGeneration = 0;
std::unique_ptr<TSL> spareSignal;

namespace {

std::recursive_mutex& canvasLock() {
    static std::recursive_mutex lock;
    return lock;
}

void buildSqrtTable() {
    sqrtTable.assign(65026, 0);
    for (size_t i = 0; i < sqrtTable.size(); ++i) sqrtTable[i] = uint8_t(roundHalfEven(std::sqrt(double(i))));
}

void buildEdgeRamp() {
    edgeRamp.assign(256, 0);
    for (int i = 0; i < 256; ++i) {
        const double s = std::sin(1.5 * i / 255.0);
        edgeRamp[size_t(i)] = uint8_t(roundHalfEven(s * s * 255.0 - 0.4999999));
    }
}

void buildGaussEdgeTable() {
    const long double sigma = 127.0L / 2;
    const long double norm = std::sqrt(2 * 3.14159265358979323846264338327950288L) * sigma;
    auto g = [&](int j) { return std::exp(-(long double)(j * j) / (2 * sigma * sigma)) / norm; };
    long double c[256];
    c[255] = 0;
    for (int k = 254; k >= 128; --k) c[k] = g(k - 127) + c[k + 1];
    for (int k = 127; k >= 0; --k) c[k] = g(127 - k) + c[k + 1];
    gaussEdgeTable.assign(256, 0);
    for (int k = 0; k < 256; ++k) gaussEdgeTable[size_t(k)] = uint8_t(roundHalfEven(double(255 * c[k])));
}

// Set while the lookup tables exist (see ensureCanvasTables).
std::atomic<bool> canvasLookupTablesReady{false};

}  // namespace

void initCanvasTables() {
    std::lock_guard<std::recursive_mutex> lock(canvasLock());
    canvasUnitVector = TcoP3{1, 0, 0};
    buildSqrtTable();
    buildEdgeRamp();
    buildGaussEdgeTable();
    canvasLookupTablesReady.store(true, std::memory_order_release);
    linePixelMatrix.clear();
    linePixelGeneration = 1;
    spareSignal = std::make_unique<TSL>(nullptr);
}

void ensureCanvasTables() {
    ensureBlendTables();
    if (canvasLookupTablesReady.load(std::memory_order_acquire)) return;
    std::lock_guard<std::recursive_mutex> lock(canvasLock());
    if (canvasLookupTablesReady.load(std::memory_order_relaxed)) return;
    canvasUnitVector = TcoP3{1, 0, 0};
    buildSqrtTable();
    buildEdgeRamp();
    buildGaussEdgeTable();
    if (linePixelGeneration == 0) linePixelGeneration = 1;
    canvasLookupTablesReady.store(true, std::memory_order_release);
}

void doneCanvasTables() {
    std::lock_guard<std::recursive_mutex> lock(canvasLock());
    canvasLookupTablesReady.store(false, std::memory_order_release);
    sqrtTable.clear();
    edgeRamp.clear();
    gaussEdgeTable.clear();
    linePixelMatrix.clear();
    spareSignal.reset();
    freeSpanBuffers();
}

double pointDistance(double x1, double y1, double x2, double y2) {
    return std::sqrt((y2 - y1) * (y2 - y1) + (x2 - x1) * (x2 - x1));
}

void prepareLinePixels(int32_t w, int32_t h) {
    if (w < 1 || h < 1) return;
    bool reshaped = false;
    if (linePixelMatrix.size() != size_t(h) || linePixelMatrix[0].size() != size_t(w)) {
        linePixelMatrix.assign(size_t(h), TLinePixelRow(size_t(w)));
        reshaped = true;
    }
    if (reshaped || linePixelGeneration > 65530) {
        for (TLinePixelRow& row : linePixelMatrix)
            for (TLinePixel& cell : row) cell.stamp = 0;
        linePixelGeneration = 1;
    }
    ++linePixelGeneration;
}

void lockCanvas() { canvasLock().lock(); }
void unlockCanvas() { canvasLock().unlock(); }

}  // namespace trevix
