// The program's access to the desktop clipboard: counted opening (nested users open and close
// as they like, only the outermost pair reaches the clipboard), format tests, data reads, and
// metafiles read from it. genCb gives the one instance.
#pragma once

#include <cstdint>
#include <memory>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TdesktopClipboard;
class TMetafile;

// The picture pseudo-format: any format a picture can be read from.
inline constexpr uint32_t cfPicture = 0xFFFFu;

class TgenCb : public TObject {
public:
    explicit TgenCb(TdesktopClipboard* desktop = nullptr) : desktop_(desktop) {}
    ~TgenCb() override;

    // The clipboard it opens (the process's own while none is set); a change closes an open
    // session of the previous one first.
    void setDesktop(TdesktopClipboard* desktop);
    TdesktopClipboard& desktop();

    virtual void clear();
    virtual void close();
    // Raises "CannotOpenClipboard" when the clipboard cannot be had.
    virtual void open();

    int32_t openCount() const { return openCount_; }
    // The data of a format; null when it is absent.
    std::unique_ptr<TbyteArray> getAsHandle(uint32_t format);
    // cfPicture: some format a picture can be read from is there.
    bool hasFormat(uint32_t format);
    // The clipboard's enhanced metafile into the metafile; raises "Invalid Clipboard Emf" when
    // there is none.
    void assignTo(TMetafile& metafile);

private:
    TdesktopClipboard* desktop_;
    int32_t openCount_ = 0;
};

// The one instance, made on first use.
TgenCb& genCb();
void freeGenCb();

}  // namespace trevix
