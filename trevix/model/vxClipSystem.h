// The object clipboard's container: a coordinate system of its own, into which copied objects
// are pasted with new local ids, and from which a paste copies them back into a doc. The
// system object's clipboard asks the model for it when it starts.
#pragma once

#include <memory>

#include "trevix/core/vxModelHooks.h"
#include "trevix/model/vxCSystem.h"

namespace trevix {

class Tvx;
class TvxCB;

class TclipSystem : public TCSystem, public TclipContainer {
public:
    TclipSystem() = default;
    ~TclipSystem() override;

    int32_t objectCount() const override;
    // Layer order, which a paste keeps.
    TObject* objectAt(int32_t i) const override;
    void insertObjects(Tobjs& objects) override;
    void emptyContainer() override;
    void setMouseFrame(std::unique_ptr<TObject> frame) override;
    TObject* mouseFrame() const override;
    void releaseMouseFrame() override;
    std::unique_ptr<Tobjs> objectsForExport() const override;
};

// The clipboard's container, or nullptr while there is no system object, no clipboard or the
// clipboard holds no container of the model.
TclipSystem* clipSystem();
// The model's services of the system object: the clipboard's container, the clearing of a status
// message in the current doc window and the name of a doc object that owns actions.
void installClipSystem(Tvx& sys);

}  // namespace trevix
