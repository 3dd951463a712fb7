// Callback thunks: a plain function pointer that calls a method of an object. Code that hands a
// callback to a C interface (the interpreter bridge) makes one for an object and its method; a
// call through the pointer reaches the method with the object as its first argument, followed by
// the caller's arguments.
//
// The thunks are closures of libffi: their code lies in pages that are never writable and
// executable at once. They live until the program ends.
#pragma once

#include <cstdint>

namespace platform {

// The method a thunk calls: the object first, then the thunk's arguments (at most
// maxThunkArguments of them, each an integer or a pointer).
using TthunkTarget = void*;

inline constexpr int maxThunkArguments = 30;

// A function pointer taking argumentCount integer or pointer arguments and returning one, which
// calls method(object, arguments...). The calling-convention flag of the stored callers is kept
// for them: on this platform there is one convention, so both forms are the same. nullptr when the
// count is outside 0 to maxThunkArguments or no memory is left.
void* makeMethodThunk(void* object, TthunkTarget method, int argumentCount, bool cdeclConvention);

// The same from a method record: the code and the object it runs for.
struct TmethodRecord {
    TthunkTarget code = nullptr;
    void* data = nullptr;
};
void* makeMethodThunkFrom(const TmethodRecord& method, int argumentCount, bool cdeclConvention);

// How many thunks exist; they are freed together when the program ends.
int thunkCount();

}  // namespace platform
