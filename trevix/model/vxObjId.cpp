#include "trevix/model/vxObjId.h"

#include "trevix/core/vxTvx.h"
#include "trevix/core/vxTvxGC.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxFocus.h"

namespace trevix {

namespace {
constexpr int32_t versionCompactName = 7;
constexpr size_t widLength = 36;
}  // namespace

void Tobjid::read(TvxFile& f, bool withName, bool withWid) {
    f.readInt32(lid);
    name.clear();
    if (withName) {
        if (f.version >= versionCompactName) {
            TUnicodeCharArray units;
            f.readCompactUnicodeChars(units);
            name = unicodeCharsToWide(units);
        } else {
            std::string bytes;
            f.readString(bytes);
            name = unicodeCharsToWide(utf8ToUnicodeChars(bytes));
        }
    }
    wid.clear();
    widState = 0;
    if (withWid) {
        f.readString(wid);
        f.readByte(widState);
    }
}

void Tobjid::write(TvxFile& f, bool withName, bool withWid) const {
    f.writeInt32(lid);
    if (withName) f.writeCompactUnicodeChars(wideToUnicodeChars(name));
    if (withWid) {
        f.writeString(wid);
        f.writeByte(widState);
    }
}

void Tobjid::copyTo(Tobjid& other) const {
    other.system = system;
    other.lid = lid;
    other.name = name;
    other.wid = wid;
    other.widState = widState;
}

void Tobjid::setSystem(TCSystem* cs, int32_t newLid) {
    system = cs;
    lid = cs ? newLid : -1;
}

Tfocus* Tobjid::doc() const { return dynamic_cast<Tfocus*>(system); }

std::string Tobjid::docIdText() const {
    const Tfocus* d = doc();
    return d ? d->id : std::string();
}

void Tobjid::setWid(const std::string& text) {
    if (text == wid || text.size() != widLength) return;
    const uint8_t remembered = widState;
    unpublish();
    wid = text;
    if (remembered == 2) publish();
}

void Tobjid::setGloballyVisible(bool visible) {
    if (visible)
        publish();
    else
        unpublish();
}

void Tobjid::publish() {
    if (vx && vx->visibleWids) vx->visibleWids->registerId(wid, docIdText());
    widState = 2;
}

void Tobjid::unpublish() {
    if (widState == 1) return;
    if (vx && vx->visibleWids) vx->visibleWids->unregisterId(wid);
    widState = 0;
}

void Tobjid::afterRead() {
    if (widState == 1) publish();
}

void Tobjid::release() {
    unpublish();
    if (system && owner) system->removeObject(owner);
}

}  // namespace trevix
