#include "trevix/text/vxTextInit.h"

#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxTvx.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/text/vxFocLink.h"
#include "trevix/text/vxMTDoc.h"
#include "trevix/text/vxMTThread.h"
#include "trevix/text/vxQLabel.h"
#include "trevix/text/vxQuantity.h"

namespace trevix {

void installText() {
    registerPartMaker(TpartKind::quantity, [](TObject* holder, int32_t) { return std::make_unique<TvxQ>(holder); });
    installLinks();
    TvxAppFrame::equationWorkerRelease = [] { TMTThread::freeInstance(); };
    Tvx::clearEquationEditorState = [] { formulaSettings().lastEquationMessage.clear(); };
    // Axes title themselves with a label.
    TaxisTitle::setFactory([] { return std::make_unique<TQLabel>(nullptr); });
}

namespace {

// The module's initialisation: the program links the text whole, so this runs before main.
const bool installed = (installText(), true);

}  // namespace

}  // namespace trevix
