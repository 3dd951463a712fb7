// TchangeFinder: tells whether an object's stored state changed, by comparing two snapshots
// written through TvxFile.
#pragma once

#include <memory>

#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TvxFile;

class TchangeFinder : public TObject {
public:
    std::unique_ptr<TMemoryStream> before = std::make_unique<TMemoryStream>();
    std::unique_ptr<TMemoryStream> after = std::make_unique<TMemoryStream>();

    ~TchangeFinder() override = default;
    // Writes the object's persistent state; the base writes nothing.
    virtual void writeSnapshot(TObject* obj, TvxFile& file);

    void takeBefore(TObject* obj) { take(obj, *before); }
    void takeAfter(TObject* obj) { take(obj, *after); }
    // True unless both snapshots hold the same bytes.
    bool changed() const;

private:
    void take(TObject* obj, TMemoryStream& target);
};

}  // namespace trevix
