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
using trevix::fuzz::takeSelector;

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

// A record of the class id wantId at the current doc version (docs are read at the version they
// were written in; the program writes the current one), then probe asks of it what drawing asks.
template <class T, class Probe>
void requireStableRecord(const uint8_t* data, size_t size, int32_t wantId, Probe probe) {
    requireStableRoundTrip<T>(
        data, size,
        [&probe, wantId](T& value, TvxFile& f) {
            f.version = docFormatVersion;
            int32_t id = 0;
            f.readInt32(id);
            if (id != wantId) throw TvxException(unknownClassIdText);
            value.u_read(f);
            probe(value);
        },
        [](const T& value, TvxFile& f) {
            f.version = docFormatVersion;
            const_cast<T&>(value).u_write(f);
        });
}

void installOnce() {
    static const bool installed = (installText(), installConnectors(), true);
    (void)installed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    installOnce();
    switch (takeSelector(data, size) % 4) {
        case 0:
            requireStableRecord<Twr>(data, size, classId::connector, [](Twr& w) {
                // What drawing and output ask of a read connector.
                w.startSide();
                w.endSide();
                w.pullEnds();
                w.displayPath();
                w.restoreEnds();
            });
            break;
        case 3:
            // A distance connector: its record, then its geometry as drawing and hits ask for it.
            requireStableRecord<TdistR>(data, size, classId::distR, [](TdistR& d) {
                d.layout();
                d.placeArrows();
                d.hitBody(d.startPt());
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
