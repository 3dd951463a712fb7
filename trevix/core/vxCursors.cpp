#include "trevix/core/vxCursors.h"

#include <array>
#include <iterator>

namespace trevix {

namespace {

constexpr size_t classCount = std::size(cursorClassOrder);
std::array<TcursorLoader, classCount> loaders{};

int classIndex(const std::string& className) {
    for (size_t i = 0; i < classCount; ++i)
        if (className == cursorClassOrder[i]) return static_cast<int>(i);
    return -1;
}

}  // namespace

bool registerCursorLoader(const std::string& className, TcursorLoader loader) {
    const int i = classIndex(className);
    if (i < 0) return false;
    loaders[static_cast<size_t>(i)] = loader;
    return true;
}

TcursorLoader cursorLoaderOf(const std::string& className) {
    const int i = classIndex(className);
    return i < 0 ? nullptr : loaders[static_cast<size_t>(i)];
}

}  // namespace trevix
