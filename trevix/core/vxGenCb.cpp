#include "trevix/core/vxGenCb.h"

#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/core/vxDesktopClipboard.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxStream.h"

namespace trevix {

namespace {

TgenCb*& genCbSlot() {
    static TgenCb* cb = nullptr;
    return cb;
}

TdesktopClipboard& genCbProcessClipboard() {
    static TprocessClipboard clipboard;
    return clipboard;
}

// Closes on every way out of a read.
struct TgenCbSession {
    explicit TgenCbSession(TgenCb& cb) : cb(cb) { cb.open(); }
    ~TgenCbSession() { cb.close(); }
    TgenCb& cb;
};

}  // namespace

TgenCb::~TgenCb() {
    if (openCount_ > 0) desktop().close();
    if (genCbSlot() == this) genCbSlot() = nullptr;
}

void TgenCb::setDesktop(TdesktopClipboard* desktop) {
    if (desktop == desktop_) return;
    if (openCount_ > 0) this->desktop().close();
    openCount_ = 0;
    desktop_ = desktop;
}

TdesktopClipboard& TgenCb::desktop() { return desktop_ ? *desktop_ : genCbProcessClipboard(); }

void TgenCb::clear() {
    TgenCbSession session(*this);
    desktop().emptyAndOwn();
}

void TgenCb::close() {
    if (openCount_ == 0) return;
    if (--openCount_ == 0) desktop().close();
}

void TgenCb::open() {
    if (openCount_ == 0 && !desktop().open()) throw TvxException("CannotOpenClipboard");
    ++openCount_;
}

std::unique_ptr<TbyteArray> TgenCb::getAsHandle(uint32_t format) {
    TgenCbSession session(*this);
    std::string bytes;
    if (!desktop().getData(format, bytes)) return nullptr;
    return std::make_unique<TbyteArray>(bytes.begin(), bytes.end());
}

bool TgenCb::hasFormat(uint32_t format) {
    if (desktop().hasFormat(format)) return true;
    if (format != cfPicture) return false;
    TgenCbSession session(*this);
    TdesktopClipboard& d = desktop();
    for (uint32_t standard : {cfDib, cfDibV5, cfEnhMetafile, cfMetafilePict})
        if (d.hasFormat(standard)) return true;
    for (const char* name : {"PNG", "JFIF", "GIF", "image/png", "image/jpeg", "image/gif", "image/bmp"})
        if (d.hasFormat(d.registerFormat(name))) return true;
    return false;
}

void TgenCb::assignTo(TMetafile& metafile) {
    TgenCbSession session(*this);
    std::string bytes;
    if (!desktop().getData(cfEnhMetafile, bytes) || bytes.empty()) throw EInvalidGraphic("Invalid Clipboard Emf");
    TMemoryStream s;
    s.write(bytes.data(), static_cast<int64_t>(bytes.size()));
    s.setPosition(0);
    metafile.loadFromStream(s);
}

TgenCb& genCb() {
    if (!genCbSlot()) genCbSlot() = new TgenCb;
    return *genCbSlot();
}

void freeGenCb() { delete genCbSlot(); }

}  // namespace trevix
