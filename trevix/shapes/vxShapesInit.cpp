#include "trevix/shapes/vxShapesInit.h"

#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxCursors.h"
#include "trevix/core/vxTvx.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxPaste.h"
#include "trevix/shapes/vxFillGroup.h"
#include "trevix/shapes/vxFrames.h"
#include "trevix/shapes/vxFreeCurve.h"
#include "trevix/shapes/vxGeArc.h"
#include "trevix/shapes/vxGeEllipse.h"
#include "trevix/shapes/vxGeRect.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/shapes/vxKnot.h"
#include "trevix/shapes/vxRuler.h"

namespace trevix {

namespace {

// The indent of an item that holds pasted objects as its sub-items: 18 points.
constexpr double holderIndent = 18 * TvxSysBase::unitsPerPt;

}  // namespace

void installShapes() {
    registerObjectClass(classId::item, [] { return std::make_unique<Tbitem>(); });
    registerObjectClass(classId::freeCurve, [] { return std::make_unique<TgeFreeCurve>(); });
    registerObjectClass(classId::group, [] { return std::make_unique<TosGroup>(); });
    registerObjectClass(classId::fillGroup, [] { return std::make_unique<TgeFillGroup>(); });
    registerObjectClass(classId::rect, [] { return std::make_unique<TgeRect>(); });
    registerObjectClass(classId::star, [] { return std::make_unique<TgeStar>(); });
    registerObjectClass(classId::ellipse, [] { return std::make_unique<TgeEllipse>(); });
    registerObjectClass(classId::arc, [] { return std::make_unique<TgeArc>(); });
    registerObjectClass(classId::knot, [] { return std::make_unique<Tknot>(); });
    registerObjectClass(classId::lineKnot, [] { return std::make_unique<TLineKnot>(); });
    registerObjectClass(classId::lenRuler, [] { return std::make_unique<TLenRuler>(); });
    registerFrameClasses();
    // The cursor over the point handles of a free curve ("FSym"): the toolkit's cross.
    registerCursorLoader("TgeCurve", [](TvxAppFrame& frame) { frame.setStandardCursor(34, TcursorShape::cross); });
    // The items that pastes and tree commands make.
    TitemMakers& makers = itemMakers();
    makers.item = []() -> std::unique_ptr<T2obj> { return Tbitem::createRichText(); };
    makers.holderItem = []() -> std::unique_ptr<T2obj> {
        std::unique_ptr<Tbitem> item = Tbitem::createRichText();
        item->layout = 0;
        item->setIndent(holderIndent);
        return item;
    };
    makers.textItem = [](const std::u16string& text, const TvxFont* font) -> std::unique_ptr<T2obj> {
        return Tbitem::createWithWideText(text, font ? font : (vx ? vx->defaultFont() : nullptr), false);
    };
    // A port turned back into a knot keeps the port's directions.
    makers.knot = [](const TcoP& at, uint8_t directions) -> std::unique_ptr<T2obj> {
        auto knot = std::make_unique<Tknot>();
        knot->setCentre(at.x, at.y);
        knot->directions = directions;
        return knot;
    };
}

namespace {

// The module's initialisation: the program links the shapes whole, so this runs before main.
const bool installed = (installShapes(), true);

}  // namespace

}  // namespace trevix
