#include "trevix/foundation/vxSysBase.h"

#include <climits>
#include <cmath>

#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxFontList.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxWChars.h"

namespace trevix {

namespace {
TvxSysBase defaultSys;
TvxSysBase* installedSys = nullptr;
}  // namespace

bool TvxSysBase::colorOfName(const std::string&, Tcolor32& color) {
    color = 0;
    return false;
}

void TvxSysBase::clipboardTakeUnicodeText(std::unique_ptr<TwChars>) {}

void TvxSysBase::clipboardPutStream(std::unique_ptr<TMemoryStream>, uint32_t) {}

void TvxSysBase::clipboardTakeColorList(std::unique_ptr<TvxColorList>) {}

int32_t TvxSysBase::toScreenPx(double length) const {
    const double px = std::nearbyint(length / unitsPerScreenPx());
    if (!(px > INT32_MIN)) return px < 0 ? INT32_MIN : 0;  // NaN counts as 0
    return px < INT32_MAX ? static_cast<int32_t>(px) : INT32_MAX;
}

int32_t TvxSysBase::fontFlagsOfName(const std::string& name) { return installedFontFlags(installedFonts.get(), name); }

bool TvxSysBase::fontAscentDescent(const TvxFont&, int32_t& ascent, int32_t& descent) {
    ascent = 0;
    descent = 0;
    return false;
}

Tdib32Data* TvxSysBase::acquireTexture(const std::string&) { return nullptr; }

void TvxSysBase::releaseTexture(Tdib32Data*& bitmap) { bitmap = nullptr; }

bool TvxSysBase::isLibraryTexture(const Tdib32Data*) const { return false; }

void TvxSysBase::clipboardTakeTexLinks(const TvxTexLinks&) {}

TvxSysBase& vxSys() { return installedSys ? *installedSys : defaultSys; }

void setVxSys(TvxSysBase* sys) { installedSys = sys; }

}  // namespace trevix
