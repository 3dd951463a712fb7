// The default printer as a reference device for layouts that must match print: its information
// context and its device description. The toolkit side installs the source; without it (or without
// a printer) there is none and callers fall back to the screen.
#pragma once

#include <functional>
#include <string>

#include "trevix/gdi/deviceContext.h"

namespace trevix {

struct TprinterInfo {
    DeviceContext* context = nullptr;  // the printer's information context, owned by the printer
    DeviceCaps caps;
    std::u16string device;  // the printer's device name
};

using TdefaultPrinterInfoSource = std::function<bool(TprinterInfo& info)>;
void setDefaultPrinterInfoSource(TdefaultPrinterInfoSource source);
// False when there is no printer.
bool defaultPrinterInfo(TprinterInfo& info);

}  // namespace trevix
