#include "trevix/plots/vxPlotIds.h"

#include <mutex>
#include <unordered_set>

namespace trevix {

namespace {

struct TidPool {
    std::mutex lock;
    std::unordered_set<int32_t> live;
    int32_t next = 1;
};

TidPool& pool() {
    static TidPool p;
    return p;
}

}  // namespace

int32_t acquireSceneItemId() {
    TidPool& p = pool();
    std::lock_guard<std::mutex> g(p.lock);
    // After a wrap the counter steps over ids still in use (and over 0, which means none).
    while (p.next <= 0 || p.live.count(p.next)) p.next = p.next == INT32_MAX || p.next <= 0 ? 1 : p.next + 1;
    const int32_t id = p.next;
    p.next = id == INT32_MAX ? 1 : id + 1;
    p.live.insert(id);
    return id;
}

void releaseSceneItemId(int32_t id) {
    TidPool& p = pool();
    std::lock_guard<std::mutex> g(p.lock);
    p.live.erase(id);
}

}  // namespace trevix
