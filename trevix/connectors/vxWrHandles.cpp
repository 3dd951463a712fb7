// The list of a selected connector's edit handles, rebuilt when the route's shape no longer
// matches it.
#include "trevix/connectors/vxWr.h"

#include "trevix/canvas/vxSignal.h"
#include "trevix/connectors/vxWrSym.h"
#include "trevix/geometry/vxPointList.h"

namespace trevix {

namespace {

bool wrHandlesOblique(const TPs& pts, int32_t seg) {
    if (seg < 0 || seg + 1 >= pts.count()) return false;
    return std::abs(pts.getX(seg + 1) - pts.getX(seg)) >= 1e-7 && std::abs(pts.getY(seg + 1) - pts.getY(seg)) >= 1e-7;
}

}  // namespace

void Twr::freeHandles() {
    curHandle = nullptr;
    wrHandles.clear();
}

void Twr::buildHandles() {
    freeHandles();
    wrHandlesBuilt = true;
    const auto add = [this](int32_t index, uint8_t kind) {
        auto h = std::make_unique<TwrSym>(this);
        h->index = index;
        h->kind = kind;
        wrHandles.push_back(std::move(h));
    };
    if (routing == 1 && points) {
        const int32_t last = lastSegIndex();
        if (!wrHandlesOblique(*points, 0)) add(0, startLid != -1 ? 1 : 0);
        add(0, TwrSym::kindCorner);
        for (int32_t i = 1; i <= last - 1; ++i) add(i, TwrSym::kindMove);
        if (last > 1) add(last, TwrSym::kindCorner);
        // A single segment has its one segment handle already.
        if (last > 0 && !wrHandlesOblique(*points, last)) add(last, endLidValue != -1 ? 1 : 0);
    }
    add(0, TwrSym::kindStart);
    add(0, TwrSym::kindEnd);
}

bool Twr::handlesStale() const {
    if (!wrHandlesBuilt) return true;
    const auto count = static_cast<int32_t>(wrHandles.size());
    if (routing != 1 || !points) return count != 2;
    const int32_t n = lastSegIndex();
    const bool a = wrHandlesOblique(*points, 0), d = wrHandlesOblique(*points, n);
    const int32_t expected = n + (n > 1 ? 1 : 0) + (a ? 0 : 1) + (d ? 0 : 1) + 2;
    if (count != expected || count == 0) return true;
    if ((wrHandles[0]->kind == TwrSym::kindCorner) != a) return true;
    if (count >= 3 && (wrHandles[size_t(count - 3)]->kind == TwrSym::kindCorner) != d) return true;
    return false;
}

void Twr::refreshHandles() {
    if (handlesStale()) buildHandles();
}

bool Twr::hitHandles(TSL& signal) {
    if (!wrHandlesBuilt) buildHandles();
    for (auto it = wrHandles.rbegin(); it != wrHandles.rend(); ++it) {
        TwrSym& h = **it;
        h.place();
        if (h.hitTest(signal)) {
            curHandle = &h;
            return true;
        }
    }
    return false;
}

}  // namespace trevix
