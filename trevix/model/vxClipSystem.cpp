#include "trevix/model/vxClipSystem.h"

#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxTvx.h"
#include "trevix/model/vx2obj.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/model/vxDocWindows.h"
#include "trevix/model/vxLayers.h"

namespace trevix {

TclipSystem::~TclipSystem() = default;

int32_t TclipSystem::objectCount() const { return layers ? layers->count() : 0; }

TObject* TclipSystem::objectAt(int32_t i) const {
    return layers && i >= 0 && i < layers->count() ? layers->obj(i) : nullptr;
}

void TclipSystem::insertObjects(Tobjs& objects) {
    for (int32_t i = 0; i < objects.count(); ++i)
        if (auto* o = dynamic_cast<Tdim*>(objects.getItem(i))) addObject(o);
    objects.clear();
}

void TclipSystem::emptyContainer() { clear(); }

void TclipSystem::setMouseFrame(std::unique_ptr<TObject> frame) {
    if (auto* f = dynamic_cast<T2dim*>(frame.get())) {
        frame.release();
        TCSystem::setMouseFrame(std::unique_ptr<T2dim>(f));
    }
}

TObject* TclipSystem::mouseFrame() const { return TCSystem::mouseFrame.get(); }

void TclipSystem::releaseMouseFrame() {
    if (auto* item = dynamic_cast<TvxModelItem*>(TCSystem::mouseFrame.get())) item->releaseForClipboard();
    freeMouseFrame();
}

std::unique_ptr<Tobjs> TclipSystem::objectsForExport() const {
    auto list = std::make_unique<Tobjs>();
    if (layers) list->addList(*layers);
    return list;
}

TclipSystem* clipSystem() {
    if (!vx || !vx->clipboard) return nullptr;
    return dynamic_cast<TclipSystem*>(&vx->clipboard->objects());
}

void installClipSystem(Tvx& sys) {
    TvxModelServices& services = sys.modelServices;
    services.makeClipContainer = [](TvxCB&) { return std::make_unique<TclipSystem>(); };
    services.clearStatusMessage = [](int32_t id) {
        if (TfocWindows* windows = focWindows())
            if (TfocWindow* window = windows->currentWindow()) window->clearStatusOf(id);
    };
    services.docObjectName = [](TObject* owner) {
        auto* obj = dynamic_cast<T2obj*>(owner);
        return obj ? wideToUtf8(obj->u_name()) : std::string();
    };
}

}  // namespace trevix
