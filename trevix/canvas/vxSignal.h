// TSL: the signal that a view fills for a user action and hands to the object in charge. This
// holds the fields that the style objects read; the view and pointer fields join it with the
// views.
#pragma once

#include <cstdint>
#include <memory>

#include "trevix/canvas/vxFont.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TSL : public TObject {
public:
    explicit TSL(TObject* owner) : owner(owner), font(std::make_unique<TvxFont>()) {}

    TObject* owner = nullptr;
    int32_t kind = 33;     // a command number or a style change; 33 none
    int32_t subKind = 33;  // refines kind
    double sizeFactor = 0;  // of kinds 7 and 337
    std::unique_ptr<TvxFont> font;  // of the font-change kinds
    Tcolor32 color = 0;  // of kinds 5 and 6
};

}  // namespace trevix
