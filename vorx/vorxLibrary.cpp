// The drawing module as the shared library libvorx.so, which the main program links at load time.
// Its symbols are hidden but for the exported functions of the module's interface; the engine's
// module state lives from its first use until the library unloads.
#include "vorx/api/vorxHandles.h"
#include "vorx/api/vorxMathNodes.h"
#include "vorx/api/vorxWindowHandlers.h"
#include "vorx/base/qorModule.h"
#include "vorx/geometry/qorTexFont1_Sans_20.h"
#include "vorx/geometry/x3dGeometryNodes.h"
#include "vorx/x3d/x3dNodesManager.h"

namespace {

__attribute__((constructor)) void vorxLoad() {
    vorx::installGeometryNodes();
    vorx::installPlotNodes();
    vorx::installSceneEventHandler();
}

__attribute__((destructor)) void vorxUnload() {
    vorx::vorxApiFinalize();
    vorx::texFont1Sans20Finalize();
    vorx::x3dModuleFinalize();
    vorx::moduleFinalize();
}

}  // namespace
