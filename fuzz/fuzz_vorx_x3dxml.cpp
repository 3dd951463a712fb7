// Whole files in the XML encoding, read, written, read and written again (x3dRoundTrip.h).
#include "fuzz/x3dRoundTrip.h"
#include "vorx/x3d/x3dReadXml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return x3dfuzz::roundTrip(vorx::readX3DXml, vorx::xeXML, data, size);
}
