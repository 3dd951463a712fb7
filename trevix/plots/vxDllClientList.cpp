#include "trevix/plots/vxDllClientList.h"

namespace trevix {

tstructListDll::~tstructListDll() {
    if (handle) structList_destroy(handle);
}

void tstructListDll::create() {
    vorxHandle h = nullptr;
    void* p = nullptr;
    int32_t n = 0;
    createInDll(h, p, n);
    handle = h;
    setData(p);
    count = n;
}

vorxHandle tstructListDll::detach() {
    vorxHandle h = handle;
    handle = nullptr;
    setData(nullptr);
    count = 0;
    return h;
}

void tstructListDll::setCount(int32_t n) {
    ensureArray();
    void* p = data_;
    structList_setCount(handle, n, &p);
    setData(p);
    count = n;
}

void tstructListDll::setCapacity(int32_t n) {
    ensureArray();
    void* p = data_;
    int32_t c = count;
    structList_setCapacity(handle, n, &p, &c);
    setData(p);
    count = c;
}

namespace {

template <void (*Create)(TvorxListTriple*)>
void createList(vorxHandle& h, void*& data, int32_t& n) {
    TvorxListTriple t{nullptr, nullptr, 0};
    Create(&t);
    h = t.handle;
    data = t.ptr;
    n = t.count;
}

}  // namespace

void tLongintListDll::createInDll(vorxHandle& h, void*& data, int32_t& n) { createList<tLongintList_create>(h, data, n); }

void tLongintListDll::add(int32_t value) {
    ensureArray();
    tLongintList_add(handle, value, &data_);
    ++count;
}

void tdoubleListDll::createInDll(vorxHandle& h, void*& data, int32_t& n) { createList<tdoubleList_create>(h, data, n); }

void tdoubleListDll::add(double value) {
    ensureArray();
    tdoubleList_add(handle, value, &data_);
    ++count;
}

double tdoubleListDll::pop() {
    const double v = last();
    setCount(count - 1);
    return v;
}

void tvorxPntListDll::createInDll(vorxHandle& h, void*& data, int32_t& n) { createList<tvorxPntList_create>(h, data, n); }

int32_t tvorxPntListDll::add(const TvorxPnt& p) {
    ensureArray();
    tvorxPntList_add(handle, &p.x, &data_);
    return count++;
}

int32_t tvorxPntListDll::addIfNew(const TvorxPnt& p) {
    if (count > 0) {
        const TvorxPnt& q = data()[count - 1];
        if (q.x == p.x && q.y == p.y && q.z == p.z) return count - 1;
    }
    return add(p);
}

void tvorxPntListDll::addArray(const TvorxPnt* points, int32_t high) {
    ensureArray();
    if (high < 0) return;
    tvorxPntList_addArray(handle, &points->x, high, &data_);
    count += high + 1;
}

bool tvorxPntListDll::minMax(TvorxPnt& min, TvorxPnt& max) const {
    return handle && tvorxPntList_MinMax(handle, &min.x, &max.x);
}

void tuvListDll::createInDll(vorxHandle& h, void*& data, int32_t& n) { createList<tuvList_create>(h, data, n); }

void tuvListDll::add(const Tuv& pair) {
    ensureArray();
    tuvList_add(handle, &pair.u, &data_);
    ++count;
}

void tvector3SingleListDll::createInDll(vorxHandle& h, void*& data, int32_t& n) {
    createList<tvector3SingleList_create>(h, data, n);
}

void tvector3SingleListDll::add(const Tvector3Single& v) {
    ensureArray();
    tvector3SingleList_add(handle, &v.x, &data_);
    ++count;
}

void tuvTrisDll::createInDll(vorxHandle& h, void*& data, int32_t& n) { createList<tuvTriList_create>(h, data, n); }

void tuvTrisDll::add(const TuvTri& t) {
    ensureArray();
    tuvTriList_add(handle, &t.c[0].u, &data_);
    ++count;
}

void tuvTrisDll::pop(TuvTri& t) {
    t = data()[count - 1];
    setCount(count - 1);
}

tstructMapDll::~tstructMapDll() {
    if (handle) structMap_destroy(handle);
}

vorxHandle tuvLongintMapDll::createInDll() { return tuvLongintMap_create(); }

bool tuvLongintMapDll::tryGet(const Tuv& pair, int32_t& value) const {
    return handle && tuvLongintMap_tryGetKeyInt(handle, &pair.u, &value);
}

void tuvLongintMapDll::put(const Tuv& pair, int32_t value) {
    if (handle) tuvLongintMap_putKeyInt(handle, &pair.u, value);
}

}  // namespace trevix
