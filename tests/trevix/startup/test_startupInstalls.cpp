// The hooks of the object commands, the paste and the DKests that the lower layers declare and
// the program's start-up installs: each is set once the subsystems have initialised and a system
// object has been made, as in the program.
#include <gtest/gtest.h>

#include "trevix/canvas/vxFont.h"
#include "trevix/core/coreTestSupport.h"
#include "trevix/core/vxModelHooks.h"
#include "trevix/core/vxTvx.h"
#include "trevix/dialogs/dkest/vxObjActions.h"
#include "trevix/figures/vxMFrame.h"
#include "trevix/figures/vxObjSym.h"
#include "trevix/model/vxObjUi.h"

namespace trevix::testing {

namespace {

class TstartupInstalls : public TcoreHome {};

TEST_F(TstartupInstalls, TheObjectCommandsPasteAndDKestHooksAreSet) {
    vx = new Tvx(frame);
    const TvxModelServices& services = vx->modelServices;
    EXPECT_TRUE(objectUi().cellPropertiesDialog) << "OwnerCell / Properties";
    EXPECT_TRUE(objectUi().actionsDialog) << "the actions of an object";
    EXPECT_TRUE(services.actionsDialog) << "the actions of a list";
    EXPECT_TRUE(services.mathMLToFormula) << "MathML data pasted";
    EXPECT_TRUE(services.mathMLTextToFormula) << "MathML text pasted";
    EXPECT_TRUE(services.makeFontSymbol) << "text pasted as a symbol";
    EXPECT_TRUE(kestServices().referencedDocId) << "a DKest's Kest reference";
    EXPECT_TRUE(dkestEditorUi().shownElsewhere) << "a library DKest doc shown by another window";
    EXPECT_TRUE(mframeUi().exportPicture) << "Export as Pixel file of a mouse frame";
}

// Text pasted as a symbol is one symbol of its characters in its font.
TEST_F(TstartupInstalls, TextBecomesOneFontSymbol) {
    vx = new Tvx(frame);
    ASSERT_TRUE(vx->modelServices.makeFontSymbol);
    std::unique_ptr<TObject> made = vx->modelServices.makeFontSymbol(u"\u03B1\u03B2", "DejaVu Sans");
    auto* list = dynamic_cast<TvxSymList*>(made.get());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->symbolCount(), 1);
    const TobjSym& sym = *list->sym(0);
    EXPECT_EQ(sym.kind, TobjSym::kindChars);
    EXPECT_EQ(sym.codes, u"\u03B1\u03B2");
    ASSERT_TRUE(sym.font);
    EXPECT_EQ(sym.font->name, "DejaVu Sans");
}

}  // namespace

}  // namespace trevix::testing
