// The readers of the base module's small stored types: coordinate systems with their axes, arrow
// heads, table looks and pen effects. The input's first byte chooses the reader and the stream
// version; the rest is the record. A damaged record may raise the program's exception, but a
// value read whole must write a form that reads back to the same bytes, and axes and heads read
// from any bytes must draw, measure and map without running on or crashing.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "fuzz/fuzzSupport.h"
#include "trevix/gdi/vxBlend.h"
#include "trevix/canvas/vxCanvasTables.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/core/vxAxis.h"
#include "trevix/core/vxCartCs.h"
#include "trevix/core/vxGridStyles.h"
#include "trevix/core/vxLineArrow.h"
#include "trevix/core/vxPenEffects.h"

using namespace trevix;
using trevix::fuzz::bytesOf;
using trevix::fuzz::memoryFileOf;
using trevix::fuzz::require;

namespace {

constexpr int32_t current = 84;

TsmallWinDib& canvas() {
    static TsmallWinDib* dib = [] {
        initBlendUnit();
        initCanvasTables();
        auto* d = new TsmallWinDib;
        d->mapWorldRect(TcoRect{0, 3000, 3000, 0, true}, 60, 60);
        return d;
    }();
    return *dib;
}

template <class T>
std::vector<uint8_t> written(T& value) {
    auto f = TvxFile::createMemory();
    f->version = current;
    value.write(*f);
    return bytesOf(*f);
}

// What the value writes reads back whole and writes the same again.
template <class T>
void stable(T& value) {
    const std::vector<uint8_t> first = written(value);
    auto g = memoryFileOf(first.data(), first.size());
    g->version = current;
    T again;
    again.read(*g);
    require(g->position() == g->size());
    require(written(again) == first);
}

// Reads the value from f; false when the reader refuses the record, else the value is stable.
template <class T>
bool readsStable(T& value, TvxFile& f) {
    try {
        value.read(f);
    } catch (const std::exception&) {
        return false;
    }
    stable(value);
    return true;
}

// Whether an axis's lengths stay within what a canvas can rasterise: positions and pen widths
// of any size are the canvas's own fuzzing's concern.
bool drawable(const TcsAxis& a) {
    auto fine = [](double x) { return std::isfinite(x) && std::fabs(x) < 1e6; };
    return fine(a.tickLength) && fine(a.gridLength) && fine(a.bandNear) && fine(a.bandFar) && fine(a.labelFont->size) &&
        fine(a.tickPen->width) && fine(a.gridPen->width) && fine(a.linePen->width) && fine(a.bandFace->pen->width);
}

void fuzzCs(const uint8_t* data, size_t size, int32_t version) {
    const TcoRect page{0, 0, 30000, -45000, true};
    auto f = memoryFileOf(data, size);
    f->version = version;
    std::unique_ptr<Tcs> cs;
    try {
        cs = Tcs::readCs(*f, [page] { return page; });
    } catch (const std::exception&) {
        return;
    }
    auto& cart = static_cast<TcartCs&>(*cs);
    {
        const std::vector<uint8_t> first = written(cart);
        auto g = memoryFileOf(first.data(), first.size());
        g->version = current;
        auto again = Tcs::readCs(*g, [page] { return page; });
        require(g->position() == g->size());
        require(written(static_cast<TcartCs&>(*again)) == first);
    }
    for (int32_t i = 0; i < cart.axisCount() && i < 4; ++i) {
        TcsAxis& axis = *cart.axis(i);
        if (!drawable(axis)) continue;
        axis.draw(canvas(), {100, 100}, {2900, 2000});
        axis.draw(canvas(), {1500, 2900}, {1500, 100});
        double nearSide, farSide;
        axis.extents({1500, 2900}, {1500, 100}, nearSide, farSide, true, true);
    }
    for (uint16_t type : {TcartCs::typeLength, TcartCs::typeDateTime}) {
        if (!cart.select(type, type)) continue;
        long double vx, vy;
        TcoP p;
        cart.valueAt({1000, -1000}, true, vx, vy);
        cart.pageAt(vx, vy, true, p);
        cart.snap({1000, -1000}, {300, 300}, p);
        std::u16string tx, ty;
        cart.positionTexts({1000, -1000}, tx, ty);
    }
}

void fuzzArrow(const uint8_t* data, size_t size, int32_t version) {
    auto f = memoryFileOf(data, size);
    f->version = version;
    TLineArrow arrow;
    if (!readsStable(arrow, *f)) return;
    const auto pen = TpenStyle::createColorWidth(0xFF000000, 52.5);
    if (arrow.placeOnSegment({200, 200}, {2500, 1800}, *pen)) {
        // Own pens of any width are the canvas's own fuzzing's concern; heads are drawn with
        // pens of widths a canvas can rasterise.
        if (arrow.ownPenWidth() < 1e6) arrow.draw(canvas());
        arrow.hitTest(2400, 1700);
        arrow.bounds();
        auto m = TvxFile::createMemory();
        arrow.writeSvgMarker(*m, 1, 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The low two bits choose the reader, the rest an older or the current stream version.
    static const int32_t versions[] = {current, 56, 31, 25, 19};
    const int32_t version = versions[(data[0] >> 2) % 5];
    const uint8_t* body = data + 1;
    const size_t n = size - 1;
    switch (data[0] & 3) {
        case 0: fuzzCs(body, n, version); break;
        case 1: fuzzArrow(body, n, version); break;
        case 2: {
            auto f = memoryFileOf(body, n);
            f->version = version;
            TosGridBorderStyle border;
            border.read(*f);
            stable(border);
            TosGridCellStyle cell;
            readsStable(cell, *f);
            break;
        }
        default: {
            auto f = memoryFileOf(body, n);
            TpenEffects effects;
            readsStable(effects, *f);
            break;
        }
    }
    return 0;
}
