#include "trevix/canvas/vxPrinterInfo.h"

#include <utility>

namespace trevix {

namespace {
TdefaultPrinterInfoSource& printerInfoSource() {
    static TdefaultPrinterInfoSource source;
    return source;
}
}  // namespace

void setDefaultPrinterInfoSource(TdefaultPrinterInfoSource source) { printerInfoSource() = std::move(source); }

bool defaultPrinterInfo(TprinterInfo& info) {
    info = TprinterInfo{};
    return printerInfoSource() && printerInfoSource()(info) && info.context;
}

}  // namespace trevix
