// An equation object as a server would have stored it: its description stream and a cached
// metafile presentation of a framed bar, made here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/gdi/deviceContext.h"
#include "trevix/mathlib/vxOleStorage.h"

namespace trevix::testing {

inline void putLe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline void putAnsi(std::vector<uint8_t>& out, const std::string& s) {
    putLe32(out, static_cast<uint32_t>(s.size() + 1));
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
}

// A compound file (count 1) of an "Equation.3" object whose presentation is 20 by 10 mm.
inline TcompoundFile* equationObjectFile() {
    auto* file = new TcompoundFile;
    file->root.clsid = {0x02, 0xCE, 0x02, 0x00, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    std::vector<uint8_t> compObj(28, 0);
    compObj[0] = 1;
    compObj[2] = 0xFE;
    compObj[3] = 0xFF;
    putAnsi(compObj, "Microsoft Equation 3.0");
    putAnsi(compObj, "DS Equation");
    putAnsi(compObj, "Equation.3");
    putLe32(compObj, 0x71B239F4);
    file->root.addStream("\x01" "CompObj", compObj);

    TMetafile picture;
    picture.setFrameWidth(2000);
    picture.setFrameHeight(1000);
    {
        TMetafileCanvas canvas(picture, nullptr, u"", u"");
        DeviceContext& dc = canvas.handle();
        dc.fillRect(TRect{0, 0, 76, 38}, Brush{0, 0xFF2060C0, 0});
        dc.fillRect(TRect{10, 10, 66, 28}, Brush{0, 0xFFF0D020, 0});
    }
    TMemoryStream emf;
    picture.saveToStream(emf);
    std::vector<uint8_t> pres;
    putLe32(pres, 0xFFFFFFFFu);
    putLe32(pres, 14);  // an enhanced metafile
    putLe32(pres, 4);  // no target device
    putLe32(pres, 1);  // content
    putLe32(pres, 0xFFFFFFFFu);
    putLe32(pres, 2);
    putLe32(pres, 0);
    putLe32(pres, 2000);
    putLe32(pres, 1000);
    putLe32(pres, static_cast<uint32_t>(emf.byteCount()));
    const auto* p = static_cast<const uint8_t*>(emf.memory());
    pres.insert(pres.end(), p, p + emf.byteCount());
    file->root.addStream("\x02OlePres000", pres);
    file->root.addStream("Equation Native", std::vector<uint8_t>(64, 0x1C));
    return file;
}

}  // namespace trevix::testing
