// The run configuration of a Kest, worked as its modal dialog: what the rows hold when the
// dialog closes becomes the Kest's import list.
#pragma push_macro("slots")
#undef slots
#include "trevix/tables/tablesTestSupport.h"
#include "trevix/scripting/kest/vxKest.h"
#pragma pop_macro("slots")

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include "trevix/scripting/ui/vxKestDlgs.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix::testing {
namespace {

struct Trow {
    const char* text;
    int binding;
};

struct Timport {
    std::string module;
    std::string names;
    uint8_t kind;
    bool operator==(const Timport&) const = default;
};

class KestRunConfig : public TtablesTest {
protected:
    // Opens the dialog on the Kest, fills the rows, closes it; the Kest's imports afterwards.
    std::vector<Timport> closeWith(Tkest& kest, const std::vector<Trow>& rows) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<TkestRunCfgDlg*>(QApplication::activeModalWidget());
            if (!dlg) return;
            seen = true;
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Solver / Settings"));
            EXPECT_FALSE(dlg->piiNameDefEd->isEnabled());
            EXPECT_EQ(dlg->ppiBindDefCBox->currentText(), QStringLiteral("attr"));
            for (size_t i = 0; i < TkestRunCfgDlg::rowCount; ++i) {
                dlg->piiNameEd[i]->setText(i < rows.size() ? QString::fromUtf8(rows[i].text) : QString());
                dlg->ppiBindCBox[i]->setCurrentIndex(i < rows.size() ? rows[i].binding : 0);
            }
            dlg->closeDlgBtn->click();
        });
        TkestRunCfgDlg::open(kest);
        EXPECT_TRUE(seen);
        std::vector<Timport> out;
        for (const auto& i : kest.imports.items) out.push_back({i->moduleText, i->attrList, i->kind});
        return out;
    }
};

TEST_F(KestRunConfig, ClosingStoresTheRowsThatNameAModule) {
    struct Tcase {
        const char* what;
        std::vector<Trow> rows;
        std::vector<Timport> imports;
    };
    const std::vector<Tcase> cases = {
        {"rows 1 and 3 make two imports; the older third goes",
         {{"math", 1}, {"", 0}, {"os as o", 2}},
         {{"math", "", 5}, {"os as o", "", 2}}},
        {"a second import of a module is disabled",
         {{"math", 1}, {"math as m", 3}},
         {{"math", "", 5}, {"math as m", "", 0}}},
        {"a module, a colon and names", {{"  cmath : sqrt, pi", 1}, {": x", 1}}, {{"cmath", "sqrt, pi", 5}}},
        {"no rows free every import", {}, {}},
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.what);
        Tkest kest;
        for (const char* old : {"a", "b", "c"}) {
            TpiImport& i = kest.imports.add();
            i.moduleText = old;
            i.kind = 5;
        }
        EXPECT_EQ(closeWith(kest, c.rows), c.imports);
    }
}

TEST_F(KestRunConfig, ADisabledDuplicateReadsBackAsDisabled) {
    Tkest kest;
    closeWith(kest, {{"math", 1}, {"math", 2}});
    TkestRunCfgDlg dlg;
    dlg.setKest(kest);
    EXPECT_EQ(dlg.ppiBindCBox[0]->currentText(), QStringLiteral("attr"));
    EXPECT_EQ(dlg.ppiBindCBox[1]->currentText(), QStringLiteral("disabled"));
    EXPECT_EQ(dlg.piiNameEd[1]->text(), QStringLiteral("math"));
}

}  // namespace
}  // namespace trevix::testing
