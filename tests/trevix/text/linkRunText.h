// A text with one link run, made as a user makes one, and the pointer over that run as a text's
// hit test leaves it in the signal: shared by the tests of every kind whose text has link runs.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/model/vx2obj.h"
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

}  // namespace trevix::testing
