// Tvac: the background object of a container. It paints the page background (nothing, a colour
// or a background item drawn behind all objects) and is the object that takes the view's
// signals while the pointer or the keyboard focus is on the empty canvas. It has no Lid, no box
// and no place in the layers.
#pragma once

#include <cstdint>
#include <memory>

#include "trevix/model/vxDim.h"

namespace trevix {

class T2obj;

class Tvac : public Tdim {
public:
    explicit Tvac(TCSystem* owner);
    ~Tvac() override;

    // The kind byte; for a colour its 4 bytes, for an item the item's own record (class id
    // first); other kinds store nothing.
    void u_read(TvxFile& f) override;
    void u_write(TvxFile& f) override;
    TCSystem* foc() const override { return owner; }
    Tfocus* u_nextCFoc() override;

    void copyTo(Tvac& other) const;
    // The background item deletes itself (the container clears all its objects).
    void clear();
    bool isTransparent() const { return bgKind == 0 && bgColor == 0; }
    bool isWhite() const { return bgKind == 0 && bgColor == 0xFFFFFFFF; }
    bool hasBackgroundItem() const { return bgKind == 1 && bgItem != nullptr; }

    TCSystem* owner;
    std::unique_ptr<TobjPopup> popup;
    uint8_t bgKind = 0;  // 0 a colour, 1 a background item; others paint nothing
    Tcolor32 bgColor = 0;  // 0: no background
    std::unique_ptr<T2obj> bgItem;
    T2obj* hoverTarget = nullptr;
    int32_t lastScroll = 0;
};

}  // namespace trevix
