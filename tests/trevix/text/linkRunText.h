// A text with one link run, made as a user makes one, and the pointer over that run as a text's
// hit test leaves it in the signal: shared by the tests of every kind whose text has link runs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxObjFocusKeys.h"
#include "trevix/text/vxCatt.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxRichDoc.h"

namespace trevix::testing {

// Where the run stands: line 0, after "see ".
inline constexpr int32_t linkRunTestLine = 0;
inline constexpr int32_t linkRunTestIndex = 4;

// The object's text becomes "see " and an empty link run; the object is idle afterwards.
inline TvxQ* putLinkRunIntoText(T2obj& obj) {
    auto* q = dynamic_cast<TvxQ*>(obj.quantity.get());
    EXPECT_NE(q, nullptr);
    if (!q) return nullptr;
    q->setShown(true);
    TSL edit(nullptr);
    EXPECT_TRUE(q->startEditing(edit, false, true));
    TrichDoc& r = *q->richText;
    r.clearLines();
    auto font = std::make_unique<TvxFont>();
    font->size = 10 * TvxSysBase::unitsPerPt;
    r.appendLineChars(u"see ", font.get());
    r.expandRuns();
    r.relayoutAll();
    r.setCaret(linkRunTestLine, linkRunTestIndex);
    EXPECT_TRUE(r.insertNewRun(1, true));
    q->finishEditing(false);
    obj.toIdle();
    return q;
}

// One pointer action over the run, handed to the object.
inline void pointAtLinkRun(T2obj& obj, TvxQ& q, TSL& s, uint8_t action) {
    q.richText->hoverLine = linkRunTestLine;
    q.richText->hoverIndex = linkRunTestIndex;
    s.pointerAction = action;
    s.keyEvent = 0;
    s.kind = TSL::noKind;
    s.hitObject = &obj;
    s.hitCode = hitQuantityText;
    s.hitCode2 = hitLinkRun;
    s.setTarget(&obj);
    obj.signal = &s;
    obj.u_actOnSignal(s);
}

// Pointer actions over the run from idle, and the mode they leave the object in.
struct TlinkRunPress {
    const char* what;
    std::vector<uint8_t> actions;
    int16_t mode;
};

// A press lights the run, the release marks it, a right click marks it for its menu.
inline std::vector<TlinkRunPress> linkRunPresses() {
    return {
        {"a press", {TSL::paLeftDown}, modeTextLinkHover},
        {"press and release", {TSL::paLeftDown, TSL::paLeftUp}, modeTextLinkMarked},
        {"a right click", {TSL::paRightDown}, modeTextLinkMarked},
    };
}

// Each press from idle leaves its mode, the run's index, and the run's mark only when marked.
inline void expectLinkRunPresses(T2obj& obj, TvxQ& q, TSL& s, const std::vector<TlinkRunPress>& presses) {
    for (const TlinkRunPress& c : presses) {
        SCOPED_TRACE(c.what);
        obj.toIdle();
        obj.linkRunIndex = -1;
        for (uint8_t action : c.actions) pointAtLinkRun(obj, q, s, action);
        EXPECT_EQ(obj.mode, c.mode);
        EXPECT_EQ(obj.linkRunIndex, linkRunTestIndex);
        EXPECT_EQ(obj.markOn(33), c.mode == modeTextLinkMarked);
    }
}

}  // namespace trevix::testing
