#include "platform/thunks.h"

#include <ffi.h>
#include <sys/mman.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <vector>

namespace platform {

namespace {

constexpr size_t thunkPageSize = 4096;

// One thunk: the closure that the caller's pointer runs, and the call it makes. The closure lies
// in a page of its own that is written through a second, writable view of the same memory; that
// view is gone before the thunk is handed out, so the page is only ever readable and executable.
struct TthunkClosure {
    void* code = nullptr;  // the page, read and execute
    void* object = nullptr;
    TthunkTarget method = nullptr;
    int count = 0;
    ffi_cif incoming{};  // count integer arguments
    ffi_cif outgoing{};  // the object, then the count arguments
    ffi_type* incomingTypes[maxThunkArguments]{};
    ffi_type* outgoingTypes[maxThunkArguments + 1]{};
};

class TthunkChain {
public:
    ~TthunkChain() {
        for (auto& t : thunks_)
            if (t->code) munmap(t->code, thunkPageSize);
    }
    std::mutex lock;
    std::vector<std::unique_ptr<TthunkClosure>> thunks_;
};

TthunkChain& thunkChain() {
    static TthunkChain chain;
    return chain;
}

void forwardThunkCall(ffi_cif*, void* result, void** args, void* data) {
    auto* t = static_cast<TthunkClosure*>(data);
    void* values[maxThunkArguments + 1];
    values[0] = &t->object;
    for (int i = 0; i < t->count; ++i) values[i + 1] = args[i];
    ffi_arg out = 0;
    ffi_call(&t->outgoing, FFI_FN(t->method), &out, values);
    *static_cast<ffi_arg*>(result) = out;
}

}  // namespace

void* makeMethodThunk(void* object, TthunkTarget method, int argumentCount, bool cdeclConvention) {
    (void)cdeclConvention;
    if (!method || argumentCount < 0 || argumentCount > maxThunkArguments) return nullptr;
    auto t = std::make_unique<TthunkClosure>();
    t->object = object;
    t->method = method;
    t->count = argumentCount;
    for (int i = 0; i < argumentCount; ++i) t->incomingTypes[i] = &ffi_type_sint64;
    t->outgoingTypes[0] = &ffi_type_pointer;
    for (int i = 0; i < argumentCount; ++i) t->outgoingTypes[i + 1] = &ffi_type_sint64;
    if (ffi_prep_cif(&t->incoming, FFI_DEFAULT_ABI, unsigned(argumentCount), &ffi_type_sint64, t->incomingTypes) !=
            FFI_OK ||
        ffi_prep_cif(&t->outgoing, FFI_DEFAULT_ABI, unsigned(argumentCount + 1), &ffi_type_sint64,
                     t->outgoingTypes) != FFI_OK)
        return nullptr;
    static_assert(sizeof(ffi_closure) <= thunkPageSize);
    const int fd = memfd_create("trevix-thunk", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    void* writable = MAP_FAILED;
    void* code = MAP_FAILED;
    if (ftruncate(fd, thunkPageSize) == 0) {
        writable = mmap(nullptr, thunkPageSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        code = mmap(nullptr, thunkPageSize, PROT_READ | PROT_EXEC, MAP_SHARED, fd, 0);
    }
    close(fd);
    bool ready = writable != MAP_FAILED && code != MAP_FAILED &&
                 ffi_prep_closure_loc(static_cast<ffi_closure*>(writable), &t->incoming, forwardThunkCall, t.get(),
                                      code) == FFI_OK;
    if (writable != MAP_FAILED) munmap(writable, thunkPageSize);
    if (!ready) {
        if (code != MAP_FAILED) munmap(code, thunkPageSize);
        return nullptr;
    }
    t->code = code;
    TthunkChain& chain = thunkChain();
    std::lock_guard<std::mutex> guard(chain.lock);
    chain.thunks_.push_back(std::move(t));
    return code;
}

void* makeMethodThunkFrom(const TmethodRecord& method, int argumentCount, bool cdeclConvention) {
    return makeMethodThunk(method.data, method.code, argumentCount, cdeclConvention);
}

int thunkCount() {
    TthunkChain& chain = thunkChain();
    std::lock_guard<std::mutex> guard(chain.lock);
    return static_cast<int>(chain.thunks_.size());
}

}  // namespace platform
