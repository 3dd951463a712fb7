// The math readers on the converters' RTF reader, as the program installs them.
#pragma once

#include "trevix/convert/vxRtfReader.h"
#include "trevix/core/vxCDoc.h"
#include "trevix/mathlib/vxRtfMMathReader.h"

namespace trevix::testing {

inline void installMathReading() {
    rtfHookedReading() = [](const std::string& rtf, TrtfReaderHooks& hooks) {
        TcDoc scratch;
        return readRtfInto(rtf, scratch, &hooks);
    };
}

}  // namespace trevix::testing
