#include "trevix/figures/vxFiguresInit.h"

#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxModelHooks.h"
#include "trevix/figures/vxEmf.h"
#include "trevix/figures/vxMFrame.h"
#include "trevix/figures/vxObjSym.h"
#include "trevix/figures/vxObjTick.h"
#include "trevix/figures/vxPosMarker.h"
#include "trevix/figures/vxStdSymSlides.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxVac.h"
#include "trevix/text/vxRichHooks.h"

namespace trevix {

void installFigures() {
    registerPartMaker(TpartKind::symbol, [](TObject* holder, int32_t) { return std::make_unique<TobjSym>(holder); });
    registerPartMaker(TpartKind::tick, [](TObject* holder, int32_t) { return std::make_unique<TobjTick>(holder); });
    registerPartMaker(TpartKind::marker, [](TObject* holder, int32_t) { return std::make_unique<TposMarker>(holder); });
    installStdSymSlides();
    // A drag on the empty canvas draws the container's mouse frame.
    vacHooks().startRubberBand = [](TCSystem& container, TSL& signal, const TcoP& from) {
        TMFrame::start(container, signal, from);
    };
    // Formulas in text keep their pictures as metafile pictures.
    formulaHooks().makePicture = [] { return std::make_unique<TvxEmf>(); };
    // Symbols pasted or inserted into text give their characters or icon.
    richTextHooks().symbolContent = [](const TsymbolPart& part, TsymbolContent& content) {
        const auto* sym = dynamic_cast<const TobjSym*>(&part);
        if (!sym || sym->isEmpty()) return false;
        content.isIcon = sym->kind == TobjSym::kindPicture;
        content.units = sym->codes;
        content.fontName = sym->font ? sym->font->name : std::string();
        content.name = sym->name;
        content.iconName = sym->fileName;
        return true;
    };
    richTextHooks().symbolsOfList = [](const TObject& list, std::vector<const TsymbolPart*>& symbols) {
        if (const auto* syms = dynamic_cast<const TvxSymList*>(&list))
            for (int32_t i = 0; i < syms->count(); ++i)
                if (const TobjSym* sym = syms->sym(i)) symbols.push_back(sym);
    };
    // Text on the clipboard becomes one symbol of its characters in its font.
    modelServiceDefaults().makeFontSymbol = [](const std::u16string& chars, const std::string& fontName) {
        auto list = std::make_unique<TvxSymList>();
        auto* sym = new TobjSym(nullptr);
        sym->setChars("", fontName, chars);
        sym->nameFromChar();
        list->add(sym);
        return std::unique_ptr<TObject>(std::move(list));
    };
}

namespace {

// The module's initialisation: the program links the figures whole, so this runs before main.
const bool installed = (installFigures(), true);

}  // namespace

}  // namespace trevix
