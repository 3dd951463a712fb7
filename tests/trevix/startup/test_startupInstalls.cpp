// What the program's start-up installs does, in a binary linked as the program is: the subsystems'
// module initialisations run before the test, and the system object takes their services as it is
// made. (That every hook is set at all is the start-up test's check, tests/startup.)
#include <gtest/gtest.h>

#include <memory>

#include "trevix/canvas/vxFont.h"
#include "trevix/core/coreTestSupport.h"
#include "trevix/core/vxTvx.h"
#include "trevix/figures/vxObjSym.h"

namespace trevix::testing {

namespace {

class TstartupInstalls : public TcoreHome {};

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
