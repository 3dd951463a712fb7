// The drawing module as the shared library libvorx.so, which the main program links at load time.
// Its symbols are hidden but for the exported functions of the module's interface; the engine's
// module state lives from its first use until the process ends or the library unloads.
#include <cstdlib>

#include "vorx/api/vorxHandles.h"
#include "vorx/api/vorxMathNodes.h"
#include "vorx/api/vorxWindowHandlers.h"
#include "vorx/base/qorModule.h"
#include "vorx/geometry/qorTexFont1_Sans_20.h"
#include "vorx/geometry/x3dGeometryNodes.h"
#include "vorx/x3d/x3dNodesManager.h"

namespace {

bool moduleEnded = false;

// Frees the module's state in one order, once: the caller's windows and configurations first
// (their scenes, renderers and GL objects), then what they used, the fields manager last. It runs
// as an exit handler, so that the GL libraries the module loaded are still intact, or when the
// library is unloaded before the process ends.
void vorxEnd() {
    if (moduleEnded) return;
    moduleEnded = true;
    vorx::vorxApiFinalize();
    vorx::texFont1Sans20Finalize();
    vorx::x3dModuleFinalize();
    vorx::moduleFinalize();
}

__attribute__((constructor)) void vorxLoad() {
    vorx::installGeometryNodes();
    vorx::installPlotNodes();
    vorx::installSceneEventHandler();
    // An exit handler of a shared library runs at exit or when the library is unloaded, whichever
    // comes first, and always before the libraries it loaded itself are finalised.
    std::atexit(vorxEnd);
}

__attribute__((destructor)) void vorxUnload() { vorxEnd(); }

}  // namespace
