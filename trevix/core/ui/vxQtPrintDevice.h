// The program's printer (vxPrinters.h) as the printing section of the system object uses it.
#pragma once

#include "trevix/core/vxPrintPages.h"

namespace trevix {

class TqtPrintDevice : public TprintDevice {
public:
    bool available() override;
    std::string name() override;
    // The printer paints on the whole paper; the printable area lies inside the page layout's
    // minimum margins, which are the physical offsets, and band positions count from its corner.
    bool caps(TprinterCaps& caps) override;
    bool beginDoc(const std::string& title) override;
    bool newPage() override;
    void endDoc() override;
    void abortDoc() override;
    bool stretchBand(int32_t x, int32_t y, const ArgbImage& band) override;
};

}  // namespace trevix
