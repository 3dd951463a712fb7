// A stand-in for the text-services library: the exports the entry points bind, each recording how
// it was called. The tests steer it through the variables it exports.
#include <cstdint>
#include <stdexcept>

#include "platform/textServices.h"

using platform::TdllVersionInfo;
using platform::THresult;
using platform::TunknownLike;

extern "C" {

// What DllGetVersion answers.
__attribute__((visibility("default"))) THresult standInVersionResult = 0;
// The calls made, and the arguments of the last one.
__attribute__((visibility("default"))) int standInCalls = 0;
__attribute__((visibility("default"))) TunknownLike* standInLastArgs[3] = {};
__attribute__((visibility("default"))) uint32_t standInLastFlags = 0;
// The instance that CreateTextServices hands out.
__attribute__((visibility("default"))) TunknownLike* standInInstance = nullptr;

// Only this identifier is exported, with bytes that differ from its default.
extern __attribute__((visibility("default"))) const unsigned char IID_ITextHost[16] = {
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

__attribute__((visibility("default"))) THresult DllGetVersion(TdllVersionInfo* info) {
    ++standInCalls;
    info->major = 6;
    info->minor = 2;
    info->build = 9200;
    info->platformId = 2;
    return standInVersionResult;
}

__attribute__((visibility("default"))) THresult CreateTextServices(TunknownLike* outer, TunknownLike* host,
                                                                   TunknownLike** result) {
    ++standInCalls;
    standInLastArgs[0] = outer;
    standInLastArgs[1] = host;
    *result = standInInstance;
    return 0;
}

__attribute__((visibility("default"))) THresult ShutdownTextServices(TunknownLike* instance) {
    ++standInCalls;
    standInLastArgs[0] = instance;
    return 0;
}

// Flags 0xDEAD make it raise.
__attribute__((visibility("default"))) THresult MathBuildUp(TunknownLike* a, TunknownLike* b, uint32_t flags) {
    ++standInCalls;
    standInLastArgs[0] = a;
    standInLastArgs[1] = b;
    standInLastFlags = flags;
    if (flags == 0xDEAD) throw std::runtime_error("build-up failed");
    return 7;
}

__attribute__((visibility("default"))) THresult MathTranslate(TunknownLike* a, uint32_t flags) {
    ++standInCalls;
    standInLastArgs[0] = a;
    standInLastFlags = flags;
    return 8;
}

__attribute__((visibility("default"))) THresult ConvertEquationFromStorage(TunknownLike* a, TunknownLike* b,
                                                                           TunknownLike* c) {
    ++standInCalls;
    standInLastArgs[0] = a;
    standInLastArgs[1] = b;
    standInLastArgs[2] = c;
    return 9;
}
}
