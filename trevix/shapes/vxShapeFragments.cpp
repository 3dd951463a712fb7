#include "trevix/model/vxCSystem.h"
#include "trevix/shapes/vxGeArc.h"
#include "trevix/shapes/vxGeRect.h"
#include "trevix/shapes/vxShapePresets.h"

namespace trevix {

bool insertShapeFragmentCmd(TgeCurve& shape, int32_t command) {
    TgeCurve* fresh = nullptr;
    switch (command) {
        case 383: {
            auto* r = new TgeRect();
            r->setDefaultGeometry();
            fresh = r;
            break;
        }
        case 382:
        case 356: {
            auto* e = new TgeEllipse();
            if (command == 382)
                e->setDefaultCircle();
            else
                e->setDefaultEllipse();
            fresh = e;
            break;
        }
        case 394: {
            auto* a = new TgeArc();
            a->setDefaultGeometry(TgeArc::formCircularSegment);
            fresh = a;
            break;
        }
        case 901: {
            auto* s = new TgeStar();
            s->setDefaultGeometry(nullptr);
            fresh = s;
            break;
        }
        default: return false;
    }
    TCSystem* cs = shape.foc();
    if (!cs || shape.readOnly()) {
        delete fresh;
        return true;
    }
    shape.openUndoStep("Insert Fragment");
    cs->addObjectAfter(&shape, fresh);
    fresh->recalc();
    shape.addFragment(*fresh, true);
    return true;
}

}  // namespace trevix
