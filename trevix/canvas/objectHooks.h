// What the canvas and the signal record ask of the objects they serve.
//
// Objects, object containers, slides and standard symbols live in the document model and the
// figures above the canvas. They bring their own local coordinate systems: before an object
// draws or handles a pointer signal, the canvas (or the signal) concatenates the object's local
// mapping onto its transform, so points can be given in the object's own coordinates. These
// interfaces let the canvas reach that mapping without knowing the classes: the object model's
// object base derives from TdimBase, its container from TCSystemBase, slides and standard
// symbols from TlocalPlacement.
#pragma once

#include <cstdint>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class T2AT;
class TSL;

// Why a local mapping is asked for; the object classes pass codes 452 to 457.
struct TlocalizePurpose {
    int32_t code = 0;
};

// The base of every object of a doc.
class TdimBase : public TObject {
public:
    // Concatenates the object's own local coordinate mapping onto at. An object class that
    // draws or takes signals must override it; the base raises a TvxException naming itself.
    virtual void u_localize_AT(T2AT& at, const TlocalizePurpose& purpose);
    // Handles a signal (pointer, key, command, style change). The base raises a TvxException
    // naming itself.
    virtual void u_actOnSignal(TSL& signal);
};

// The base of object containers (a doc, an embedded object container).
class TCSystemBase : public TObject {
public:
    // Concatenates the container's own placement onto at; a plain container has none.
    virtual void localizeCS(T2AT& at, const TlocalizePurpose& purpose);
    // The container's 3 x 3 matrix. The base raises a TvxException naming itself: only
    // containers with a coordinate system of their own are asked.
    virtual void getCSMatrix(TM33& m) const;
};

// Slides and standard symbols: figures that place their picture by a transform of their own.
class TlocalPlacement : public TObject {
public:
    virtual void applyLocalPlacement(T2AT& at, const TlocalizePurpose& purpose) = 0;
    // Whether pointer signals see the figure's placement too; standard symbols answer false:
    // signals reach them in their holder's coordinates.
    virtual bool placesSignalPoints() const { return true; }
};

// Lets obj concatenate its local mapping onto at, whichever of the kinds above it is; any
// other object (or none) adds nothing. forSignal leaves out the figures whose placement
// signals do not see.
void localizeObjectAT(TObject* obj, T2AT& at, const TlocalizePurpose& purpose, bool forSignal = false);

}  // namespace trevix
