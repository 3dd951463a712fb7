// Fixtures of the text tests without a system object: texts edited at a known caret mode, and
// formulas whose hooks each test may change.
#pragma once

#include "trevix/model/docsHome.h"

#include "trevix/figures/vxFiguresInit.h"
#include "trevix/text/vxMTDoc.h"
#include "trevix/text/vxQLine.h"

namespace trevix::testing {

// The caret mode is the default one in every test.
class TcaretText : public TtextParts {
protected:
    void SetUp() override {
        TtextParts::SetUp();
        TQLine::caretMode = 0;
    }
    void TearDown() override {
        TQLine::caretMode = 0;
        TtextParts::TearDown();
    }
};

// With the figures, and the formula hooks as they were before the test.
class TformulaParts : public TtextParts {
protected:
    void SetUp() override {
        TtextParts::SetUp();
        installFigures();
        savedHooks = formulaHooks();
    }
    void TearDown() override {
        formulaHooks() = savedHooks;
        TtextParts::TearDown();
    }

private:
    TformulaHooks savedHooks;
};

}  // namespace trevix::testing
