// Feeds arbitrary bytes to the connector's readers, as docs and the object clipboard hold them: a
// connector or distance connector record (its object stream after the class id), an object's connection list and its
// port list. Damaged bytes may raise the program's exception but must not read out of bounds or
// allocate beyond the input; what reads whole must write a form that reads back to the same bytes.
// The connector record is read at the current doc version (older versions differ in the parts of
// other subsystems, which their own targets cover).
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "trevix/foundation/vxCdObjs.h"
#include "trevix/connectors/vxConnectorsInit.h"
#include "trevix/connectors/vxDistR.h"
#include "trevix/connectors/vxWr.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxWConns.h"
#include "trevix/text/vxTextInit.h"

using namespace trevix;
using trevix::fuzz::requireStableRoundTrip;

namespace {

// A connector that owns the lists read here (it keeps none of its own).
struct Towner {
    Twr wr;
};

struct TfuzzConns : Towner, TwConns {
    TfuzzConns() : TwConns(&wr) {}
};

struct TfuzzPorts : Towner, TwPorts {
    TfuzzPorts() : TwPorts(&wr) {}
};

void installOnce() {
    static const bool installed = (installText(), installConnectors(), true);
    (void)installed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    installOnce();
    const uint8_t op = data[0];
    ++data;
    --size;
    switch (op % 4) {
        case 0:
            requireStableRoundTrip<Twr>(
                data, size,
                [](Twr& w, TvxFile& f) {
                    // Docs are read at the version they were written in; the program writes the
                    // current one.
                    f.version = docFormatVersion;
                    int32_t id = 0;
                    f.readInt32(id);
                    if (id != classId::connector) throw TvxException(unknownClassIdText);
                    w.u_read(f);
                    // What drawing and output ask of a read connector.
                    w.startSide();
                    w.endSide();
                    w.pullEnds();
                    w.displayPath();
                    w.restoreEnds();
                },
                [](const Twr& w, TvxFile& f) {
                    f.version = docFormatVersion;
                    const_cast<Twr&>(w).u_write(f);
                });
            break;
        case 3:
            // A distance connector: its record, then its geometry as drawing and hits ask for it.
            requireStableRoundTrip<TdistR>(
                data, size,
                [](TdistR& d, TvxFile& f) {
                    f.version = docFormatVersion;
                    int32_t id = 0;
                    f.readInt32(id);
                    if (id != classId::distR) throw TvxException(unknownClassIdText);
                    d.u_read(f);
                    d.layout();
                    d.placeArrows();
                    d.hitBody(d.startPt());
                },
                [](const TdistR& d, TvxFile& f) {
                    f.version = docFormatVersion;
                    const_cast<TdistR&>(d).u_write(f);
                });
            break;
        case 1:
            requireStableRoundTrip<TfuzzConns>(data, size);
            break;
        default:
            requireStableRoundTrip<TfuzzPorts>(data, size);
            break;
    }
    return 0;
}
