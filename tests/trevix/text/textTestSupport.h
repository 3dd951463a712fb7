// Fixtures of the text tests without a system object: texts edited at a known caret mode, and
// formulas whose hooks each test may change.
#pragma once

#include "trevix/model/docsHome.h"

#include "trevix/canvas/vxFont.h"
#include "trevix/figures/vxFiguresInit.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/model/vxFocus.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/text/vxMTDoc.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxRichDoc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

namespace trevix::testing {

// A font of the given size in points and style.
inline std::unique_ptr<TvxFont> pointFont(double sizePt, uint8_t style = 0) {
    auto f = std::make_unique<TvxFont>();
    f->size = sizePt * TvxSysBase::unitsPerPt;
    f->style = style;
    return f;
}

// The characters of a rich text's lines, "|" between lines.
inline std::u16string lineTexts(const TrichDoc& r) {
    std::u16string s;
    for (int32_t k = 0; k < r.lineCount(); ++k) {
        if (k) s += u'|';
        s += r.line(k)->chars;
    }
    return s;
}

// A new item of the text added to the doc, with its rich-text quantity (null without one).
inline TvxQ* addTextItem(Tfocus& doc, const std::string& text, Tbitem*& item) {
    item = Tbitem::createWithText(text).release();
    doc.addObject(item);
    return dynamic_cast<TvxQ*>(item->quantity.get());
}

// Starts editing the quantity, its text made of the lines in a 10-point font, the caret at the
// start.
inline TrichDoc& startEditingLines(TvxQ& q, TSL& sl, std::initializer_list<std::u16string> lines) {
    q.setWideText(u"x", nullptr);
    EXPECT_TRUE(q.startEditing(sl, false, true));
    TrichDoc& r = *q.richText;
    r.clearLines();
    const std::unique_ptr<TvxFont> f = pointFont(10);
    for (const std::u16string& s : lines) r.appendLineChars(s, f.get());
    r.expandRuns();
    r.relayoutAll();
    r.setCaret(0, 0);
    return r;
}

// A key pressed in the rich text: a key code, or the characters typed.
inline void sendKey(TrichDoc& r, TSL& sl, int16_t code, int16_t c1 = 0, int16_t c2 = 0, int32_t shift = 0) {
    sl.kind = TSL::noKind;
    sl.keyEvent = 1;
    sl.keyCode = code;
    sl.char1 = c1;
    sl.char2 = c2;
    sl.shiftState = shift;
    r.u_actOnSignal(sl);
}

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
