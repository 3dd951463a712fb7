#include "trevix/model/vxVac.h"

#include "trevix/foundation/vxFile.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxFocus.h"

namespace trevix {

Tvac::Tvac(TCSystem* owner) : owner(owner) { initMode(); }

Tvac::~Tvac() { doneMode(); }

Tfocus* Tvac::u_nextCFoc() { return dynamic_cast<Tfocus*>(owner); }

void Tvac::u_read(TvxFile& f) {
    bgItem.reset();
    f.readByte(bgKind);
    if (bgKind == 0)
        f.readColor(bgColor);
    else if (bgKind == 1)
        bgItem = TCSystem::readObject(f);
}

void Tvac::u_write(TvxFile& f) {
    f.writeByte(bgKind);
    if (bgKind == 0)
        f.writeColor(bgColor);
    else if (bgKind == 1)
        bgItem->u_write(f);
}

void Tvac::copyTo(Tvac& other) const {
    other.bgKind = bgKind;
    if (bgKind == 0) {
        other.bgColor = bgColor;
    } else if (bgKind == 1) {
        other.bgItem.reset();
        if (bgItem) {
            std::unique_ptr<Tdim> copy = bgItem->u_createCopy();
            if (auto* item = dynamic_cast<T2obj*>(copy.get())) {
                copy.release();
                other.bgItem.reset(item);
            }
        }
    }
}

void Tvac::clear() {
    if (bgKind == 1 && bgItem) bgItem.release()->u_del();
}

}  // namespace trevix
