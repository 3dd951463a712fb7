#include "trevix/dialogs/ui/vxMainPopsUi.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxPrintPages.h"
#include "trevix/core/vxTvx.h"
#include "trevix/figures/vxMFrame.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxFocDimer.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/model/vxVac.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/shapes/vxItemUi.h"
#include "trevix/shapes/vxOsGroup.h"
#include "trevix/tables/vxOsPanel.h"
#include "trevix/text/vxRichDoc.h"
#include "trevix/text/vxRichHooks.h"
#include "trevix/views/ui/vxFocView.h"

namespace trevix {

TmainPop::TmainPop(const TmainPopClass& cls, TSL& signal, TObject* object)
    : cls_(&cls), signal_(signal), object_(object), guard_(std::make_unique<QObject>()) {}

TmainPop::~TmainPop() = default;

void TmainPop::showLater(QWidget* control, int x, int y) {
    // The menu counts as shown from now on, so that the rest of the click that opened it (the
    // button's release) is swallowed by the object and does not close it unseen.
    beginShowing();
    QPointer<QWidget> where(control);
    QTimer::singleShot(0, guard_.get(), [this, where, x, y] {
        if (where)
            showNow(where, x, y);
        else
            endShowing();
    });
}

bool TmainPop::showNow(QWidget* control, int x, int y) {
    if (!menu() || !control) return false;
    QMenu* m = buildMenu();
    // The chosen item runs once the menu is off the screen, so that the object sees it as a
    // command and not as a click into the open menu.
    QList<QMenu*> menus = m->findChildren<QMenu*>();
    menus.append(m);
    for (QMenu* each : menus)
        for (QAction* a : each->actions()) QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
    beginShowing();
    QAction* chosen = m->exec(control->mapToGlobal(QPoint(x, y)));
    endShowing();
    TvxMenuItem* item = chosen ? itemOf(chosen) : nullptr;
    if (!item || !item->items.empty() || item->isSeparator()) return false;
    clickItem(item);
    return true;
}

void TmainPop::doCommand(TvxMenuItem* item) {
    sendPopupCommand(signal_, *cls_, object_, *item, signalX(), signalY());
}

namespace {

TfocViewCtl* viewCtlOf(Tdim& obj) { return dynamic_cast<TfocViewCtl*>(obj.focView()); }

// A popup for obj on its view, its pointer position saved; nullptr without a view or signal.
std::unique_ptr<TmainPop> newMainPop(TfocViewCtl& view, const TmainPopClass& cls, TObject* object) {
    TSL* s = view.viewSignal();
    if (!s) return nullptr;
    auto pop = std::make_unique<TmainPop>(cls, *s, object);
    pop->setSignalPos(s->world.x, s->world.y);
    return pop;
}

// Shows a popup that the object keeps in its popup slot.
std::unique_ptr<TobjPopup> showKept(TfocViewCtl& view, std::unique_ptr<TmainPop> pop) {
    if (!pop || !pop->menu()) return nullptr;
    const TSL* s = view.viewSignal();
    pop->showLater(&view, s->deviceX, s->deviceY);
    return pop;
}

// Kinds without a popup slot: the menu owns itself and goes once its command has run.
class TheldPop : public QObject {
public:
    TheldPop(std::unique_ptr<TmainPop> pop, TObject* owner) : pop_(std::move(pop)), owner_(owner) {}
    void showAt(TfocViewCtl& view) {
        const TSL* s = view.viewSignal();
        QPointer<QWidget> where(&view);
        const int x = s->deviceX, y = s->deviceY;
        pop_->beginShowing();
        QTimer::singleShot(0, this, [this, where, x, y] {
            const bool ran = where && pop_->showNow(where, x, y);
            if (!where) pop_->endShowing();
            // With no slot to hold the menu the object would take every later signal for a
            // command; a dismissed menu sends it back to where it was.
            if (!ran)
                if (auto* obj = dynamic_cast<Tdim*>(owner_); obj && obj->mode == modePopupCommand) obj->leavePopupMode();
            deleteLater();
        });
    }

private:
    std::unique_ptr<TmainPop> pop_;
    TObject* owner_;
};

void showHeld(TfocViewCtl& view, std::unique_ptr<TmainPop> pop, Tdim& owner) {
    if (!pop || !pop->menu()) {
        if (owner.mode == modePopupCommand) owner.leavePopupMode();
        return;
    }
    (new TheldPop(std::move(pop), &owner))->showAt(view);
}

std::unique_ptr<TobjPopup> openObjectMenuOn(TfocViewCtl& view, T2obj& owner, int32_t hitKind) {
    TSL* s = view.viewSignal();
    if (!s) return nullptr;
    // The kind chooses the class while the items are built.
    auto pop = newMainPop(view, mainPops::bitem, &owner);
    const TmainPopClass* cls = buildObjectMenu(*pop, owner, owner.mode, hitKind);
    if (!cls) return nullptr;
    pop->setPopClass(*cls);
    return showKept(view, std::move(pop));
}

}  // namespace

void installMainPops() {
    TfocViewCtl::TmenuHooks& hooks = TfocViewCtl::menuHooks();
    hooks.objectMenu = openObjectMenuOn;
    hooks.backgroundMenu = [](TfocViewCtl& view, Tvac& vac) -> std::unique_ptr<TobjPopup> {
        auto pop = newMainPop(view, mainPops::vac, &vac);
        if (!pop) return nullptr;
        auto* doc = dynamic_cast<Tfocus*>(vac.owner);
        const TdocWindow* window = vac.view();
        const bool preview = window && window->inPrintPreview() && vx;
        buildVacMenu(*pop, vac, doc && doc->inSlideEdit(), preview ? int32_t(vx->pageCells.size()) : -1,
                     preview ? vx->selectedPageCount() : 0);
        return showKept(view, std::move(pop));
    };
    hooks.dimensionMenu = [](TfocViewCtl& view, TfocDimer& dimer) -> std::unique_ptr<TobjPopup> {
        auto pop = newMainPop(view, mainPops::focDimer, &dimer);
        if (!pop) return nullptr;
        buildDimerMenu(*pop);
        return showKept(view, std::move(pop));
    };
    panelUi().panelPopup = [](TosPanel& panel, int32_t hitKind) -> std::unique_ptr<TobjPopup> {
        TfocViewCtl* view = viewCtlOf(panel);
        if (!view) return nullptr;
        return openObjectMenuOn(*view, panel, hitKind);
    };
    groupUi().groupPopup = [](TosGroup& group) -> std::unique_ptr<TobjPopup> {
        TfocViewCtl* view = viewCtlOf(group);
        if (!view) return nullptr;
        return openObjectMenuOn(*view, group, TSL::noHit);
    };
    mframeUi().framePopup = [](TMFrame& frame) -> std::unique_ptr<TobjPopup> {
        TfocViewCtl* view = viewCtlOf(frame);
        if (!view) return nullptr;
        auto pop = newMainPop(*view, mainPops::mframe, &frame);
        if (!pop) return nullptr;
        frame.buildMenu(*pop);
        return showKept(*view, std::move(pop));
    };
    // The menu of the part the item names (the one clicked, or its body for the menu key).
    itemUi().itemPopup = [](Tbitem& item, int32_t hotArea) -> std::unique_ptr<TobjPopup> {
        TfocViewCtl* view = viewCtlOf(item);
        TSL* s = view ? view->viewSignal() : nullptr;
        if (!s) return nullptr;
        auto pop = newMainPop(*view, mainPops::bitem, &item);
        buildObjectMenu(*pop, item, item.mode, hotArea);
        showHeld(*view, std::move(pop), item);
        return nullptr;
    };
    richTextHooks().textMenu = [](TrichDoc& text) -> std::unique_ptr<TobjPopup> {
        T2obj* host = text.hostObject();
        TfocViewCtl* view = host ? viewCtlOf(*host) : viewCtlOf(text);
        if (!view) return nullptr;
        auto pop = newMainPop(*view, mainPops::edDoc, &text);
        if (!pop) return nullptr;
        text.buildMenu(*pop);
        return showKept(*view, std::move(pop));
    };
    setTableMenuOpener([](T2obj& table, int32_t kind) {
        TfocViewCtl* view = viewCtlOf(table);
        TSL* s = view ? view->viewSignal() : nullptr;
        if (!s) return;
        auto pop = newMainPop(*view, mainPops::grid, &table);
        buildTableOpenedMenu(*pop, table, kind, s->hitCode);
        showHeld(*view, std::move(pop), table);
    });
}

namespace {
const bool mainPopsInstalled = (installMainPops(), true);
}  // namespace

}  // namespace trevix
