// Mirrors of arrays that belong to the drawing module: the module's handle, the element count and
// a pointer to the first element. Elements are read and written in place; whatever may grow or
// move an array goes through the module, which hands the possibly moved pointer back. A finished
// array is handed over by handle (detach) and the module owns it alone from then on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "vorx/base/vorxApi.h"

namespace trevix {

#pragma pack(push, 1)
struct TvorxPnt {
    double x, y, z;
};
struct Tuv {
    float u, v;
};
struct Tvector3Single {
    float x, y, z;
};
struct TuvTri {
    Tuv c[3];
};
#pragma pack(pop)

static_assert(sizeof(TvorxPnt) == 24 && sizeof(Tuv) == 8 && sizeof(Tvector3Single) == 12 && sizeof(TuvTri) == 24,
              "the module's element layouts");

class tstructListDll {
public:
    tstructListDll() = default;
    tstructListDll(const tstructListDll&) = delete;
    tstructListDll& operator=(const tstructListDll&) = delete;
    virtual ~tstructListDll();

    // ---- virtual operations, in slot order
    // A new empty array of the module: its handle, element pointer and count.
    virtual void createInDll(vorxHandle& h, void*& data, int32_t& n) {
        h = nullptr;
        data = nullptr;
        n = 0;
    }
    virtual void setData(void* p) { data_ = p; }

    // Gives the array away: the caller passes the handle to the module.
    vorxHandle detach();
    void setCount(int32_t n);
    void setCapacity(int32_t n);

    vorxHandle handle = nullptr;
    int32_t count = 0;

protected:
    // The concrete constructors ask for their array (the base cannot reach their override).
    void create();
    void ensureArray() {
        if (!handle) create();
    }
    void* data_ = nullptr;
};

template <class T>
class tTypedListDll : public tstructListDll {
public:
    T* data() const { return static_cast<T*>(data_); }
    T& operator[](int32_t i) const { return data()[i]; }
    // The array made a copy of n items, through one resize in the module.
    void assign(const T* items, int32_t n) {
        setCount(n);
        if (n > 0) std::memcpy(static_cast<void*>(data()), items, sizeof(T) * size_t(n));
    }
};

class tLongintListDll : public tTypedListDll<int32_t> {
public:
    tLongintListDll() { create(); }
    void createInDll(vorxHandle& h, void*& data, int32_t& n) override;
    void add(int32_t value);
};

// Used as a stack of parameter values.
class tdoubleListDll : public tTypedListDll<double> {
public:
    tdoubleListDll() { create(); }
    void createInDll(vorxHandle& h, void*& data, int32_t& n) override;
    void add(double value);
    double last() const { return data()[count - 1]; }
    double pop();
    void clear() { setCount(0); }
};

class tvorxPntListDll : public tTypedListDll<TvorxPnt> {
public:
    tvorxPntListDll() { create(); }
    void createInDll(vorxHandle& h, void*& data, int32_t& n) override;
    int32_t add(const TvorxPnt& p);
    // The last index when p equals the last point exactly (-0.0 equals 0.0, NaN nothing).
    int32_t addIfNew(const TvorxPnt& p);
    // Appends high + 1 points: high is the last index of the caller's array.
    void addArray(const TvorxPnt* points, int32_t high);
    TvorxPnt* itemPtr(int32_t i) const { return data() + i; }
    void get(int32_t i, TvorxPnt& p) const { p = data()[i]; }
    void last(TvorxPnt& p) const { p = data()[count - 1]; }
    bool minMax(TvorxPnt& min, TvorxPnt& max) const;
};

class tuvListDll : public tTypedListDll<Tuv> {
public:
    tuvListDll() { create(); }
    void createInDll(vorxHandle& h, void*& data, int32_t& n) override;
    void add(const Tuv& pair);
    void get(int32_t i, Tuv& pair) const { pair = data()[i]; }
};

class tvector3SingleListDll : public tTypedListDll<Tvector3Single> {
public:
    tvector3SingleListDll() { create(); }
    void createInDll(vorxHandle& h, void*& data, int32_t& n) override;
    void add(const Tvector3Single& v);
};

// Used as a work stack of parameter triangles.
class tuvTrisDll : public tTypedListDll<TuvTri> {
public:
    tuvTrisDll() { create(); }
    void createInDll(vorxHandle& h, void*& data, int32_t& n) override;
    void add(const TuvTri& t);
    void pop(TuvTri& t);
};

class tstructMapDll {
public:
    tstructMapDll() = default;
    tstructMapDll(const tstructMapDll&) = delete;
    tstructMapDll& operator=(const tstructMapDll&) = delete;
    virtual ~tstructMapDll();
    virtual vorxHandle createInDll() { return nullptr; }

    vorxHandle handle = nullptr;
};

// A parameter pair (compared as stored) to an int32.
class tuvLongintMapDll : public tstructMapDll {
public:
    tuvLongintMapDll() { handle = createInDll(); }
    vorxHandle createInDll() override;
    bool tryGet(const Tuv& pair, int32_t& value) const;
    void put(const Tuv& pair, int32_t value);
};

}  // namespace trevix
