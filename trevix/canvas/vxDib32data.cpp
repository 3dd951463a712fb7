#include "trevix/canvas/vxDib32data.h"

#include <cstdlib>

namespace trevix {

int32_t Tdib32Data::width() {
    if (!loaded) load();
    return infoWidth;
}

int32_t Tdib32Data::height() {
    if (!loaded) load();
    return std::abs(infoHeight);
}

void Tdib32Data::addRef() {
    ++useCount;
    if (useCount <= 0) useCount = 1;
}

void Tdib32Data::release() {
    if (useCount > 0) --useCount;
    if (useCount == 0 && !keepLoaded) unload();
}

bool Tdib32Data::matchesName(const std::string& baseName) { return name == baseName + ".bmp" && hasPixels(); }

}  // namespace trevix
