// The connector's commands: the draw menu while a connector is being drawn, the layer steps, the
// properties command and the operations the properties dialog calls on the connector.
#include "trevix/connectors/vxWr.h"

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/connectors/vxWrSym.h"
#include "trevix/core/vxLineArrow.h"
#include "trevix/core/vxPenEffects.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/model/vxCaptions.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/uikit/vxPopModel.h"

#include <cmath>

namespace trevix {

namespace {

}  // namespace

TwrHooks& wrHooks() {
    static TwrHooks hooks;
    return hooks;
}

void Twr::buildDrawMenu(TvxPopModel& menu) {
    const bool enabled = !readOnly();
    const TColor back = argbToColor(themeWhite);
    // The menu was opened from a drawing mode, which is now the previous one.
    const bool oblique = prevMode == modeDrawOblique;
    menu.addMenuItem(nullptr, withArg("Delete %s", "Connector"), "", cmdDelete, back, enabled);
    if (points && points->count() > 2)
        menu.addMenuItem(nullptr, withArg("Delete %s", "last Corner"), "", cmdDeleteLastCorner, back, enabled);
    if (oblique)
        menu.addMenuItem(nullptr, "Perpendicular End-Segment", "Shift", cmdPerpendicular, back, enabled);
    else
        menu.addMenuItem(nullptr, "Oblique End-Segment", "Shift", cmdOblique, back, enabled);
    menu.addMenuItem(nullptr, "Continue", "", cmdContinue, back, enabled);
}

void Twr::doDrawMenuCmd(int32_t command) {
    switch (command) {
    case cmdDelete: deleteObjCmd(); break;
    case cmdDeleteLastCorner: deleteLastCorner(); break;
    case cmdContinue: setMode(prevMode == modeDrawOblique ? modeDrawOblique : modeDrawPerpendicular); break;
    case cmdOblique: setMode(modeDrawOblique); break;
    case cmdPerpendicular: setMode(modeDrawPerpendicular); break;
    default: break;
    }
}

void Twr::deleteLastCorner() {
    if (readOnly()) return;
    if (!points || points->count() <= 2) {
        deleteObjCmd();
        return;
    }
    deletePointAt(points->count() - 1);
    shapePts.reset();
    dirty = true;
    // Without a pointer in the view the point stays where it is.
    setMode(modeDrawPerpendicular);
}

void Twr::relayerToHolder() { sendToBack(); }

void Twr::visualPropsCmd() { openProperties(); }

void Twr::openProperties() {
    if (readOnly()) {
        showNoteState();
        return;
    }
    // The dialog is modal; once it has closed the connector is selected again, whichever mode
    // (its popup's, say) it was opened from: a popup mode taken back would leave the connector in
    // the dialog's mode, where it takes no further input.
    setMode(modeProperties);
    editProperties();
    setMode(modeSelected);
}

void Twr::editProperties() {
    openUndoStep("Connector/Visual Properties");
    if (wrHooks().propertiesDialog) wrHooks().propertiesDialog(*this);
}

void Twr::setLabelSide(uint8_t side, bool broken) {
    labelAnchor.side = side;
    noGap = broken ? 0 : 1;
    checkNoGap(true);
}

void Twr::checkNoGap(bool keep) {
    if (labelAnchor.side != 2) {
        if (!keep && !qVisible() && !lengthLabel) noGap = 0;
        return;
    }
    if (routing == 1 || hasTaper()) {
        noGap = 1;
        return;
    }
    if (keep || qVisible() || lengthLabel) return;
    noGap = 0;
}

uint8_t Twr::arrowSide(bool first) const {
    const TcoP a = points->firstPoint(), b = points->lastPoint();
    const double near = TvxSysBase::stdLen6;
    bool vertical = false;
    if (routing == 0) {
        vertical = std::fabs(b.x - a.x) < near;
    } else if (std::fabs(b.y - a.y) < near) {
        vertical = false;
    } else if (std::fabs(b.x - a.x) < near) {
        vertical = true;
    } else {
        // The end segment at a shared connection point, else at the first attached end.
        int32_t end = -1;
        for (uint8_t e : {uint8_t(0), uint8_t(1)})
            if (end < 0 && endHitsOtherConn(e)) end = e;
        for (uint8_t e : {uint8_t(0), uint8_t(1)})
            if (end < 0 && connOf(e)) end = e;
        if (end >= 0 && points->count() >= 2) {
            const TcoP p = pointFromEnd(static_cast<uint8_t>(end), 0), q = pointFromEnd(static_cast<uint8_t>(end), 1);
            vertical = nearlyEqual(p.x, q.x) && !nearlyEqual(p.y, q.y);
        }
    }
    if (vertical) return first ? 2 : 3;
    return first ? 0 : 1;
}

uint8_t Twr::endAtSide(uint8_t side) const {
    const TcoP a = points->firstPoint(), b = points->lastPoint();
    switch (side) {
    case 0: return b.x > a.x ? 0 : 1;
    case 1: return b.x > a.x ? 1 : 0;
    case 2: return b.y < a.y ? 0 : 1;
    default: return b.y < a.y ? 1 : 0;
    }
}

bool Twr::hasDefaultLineStyle() const {
    if (routing == 0) return lineStyle == 0;
    if (routing != 1 || !vx) return false;
    if (lineStyle != vx->connectorCorners) return false;
    if (lineStyle == 1 || lineStyle == 3) return cornerRadius == vx->connectorRadius;
    return true;
}

uint8_t Twr::penKindOptions() const { return TpenStyle::lineEditOptions; }

bool Twr::styleOptions(TstyleOptions& options) {
    initStyleOptions(options, this);
    options.startPoint = points->firstPoint();
    options.endPoint = points->lastPoint();
    options.leadingFlags[TstyleOptions::startCapCovered] = TLineArrow::hasHead(startArrow.get()) ? 1 : 0;
    options.leadingFlags[TstyleOptions::endCapCovered] = TLineArrow::hasHead(endArrow.get()) ? 1 : 0;
    options.penProperties = penKindOptions();
    // A straight line has no corners; the caps lie under the ends' objects or arrow heads.
    options.optionFlags[TstyleOptions::canJoins] = routing == 1 ? 1 : 0;
    const uint8_t plain = u_classid() == classId::connector ? 1 : 0;
    options.optionFlags[TstyleOptions::canOpacity] = plain;
    options.optionFlags[TstyleOptions::canFillPen] = plain;
    options.optionFlags[TstyleOptions::canAutoDirection] = plain;
    options.optionFlags[TstyleOptions::canScaling] = 1;
    options.optionFlags[TstyleOptions::canOutline] = offersOutlinePen() ? 1 : 0;
    return noteStyleOptions(options);
}

void Twr::validateSettings(bool keepArrows, bool restackToo) {
    if (restackToo) restack();
    for (TLineArrow* a : {startArrow.get(), endArrow.get()})
        if (a && !keepArrows && !TLineArrow::hasHead(a)) {
            if (a == startArrow.get())
                startArrow.reset();
            else
                endArrow.reset();
        }
    checkNoGap(keepArrows);
    pruneMergeEffects(false);
}

}  // namespace trevix
