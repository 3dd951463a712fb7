// Tobjid: the id record of every object of a doc: its local id (Lid) in its container, an
// optional name and an optional global id (wid, 36 characters) that can be published so that the
// object is found from any doc.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TvxFile;
class TCSystem;
class Tfocus;
class T2obj;

class Tobjid : public TObject {
public:
    explicit Tobjid(T2obj* owner) : owner(owner) {}

    // The record after the object's header: the Lid; the name when header bit 0 is set (compact
    // UTF-16; streams of version 6 and below hold an 8-bit string); the wid and its state when
    // bit 1 is set.
    void read(TvxFile& f, bool withName, bool withWid);
    void write(TvxFile& f, bool withName, bool withWid) const;
    void copyTo(Tobjid& other) const;

    // With a system: stores both; with nil: no system and Lid -1.
    void setSystem(TCSystem* cs, int32_t newLid);
    Tfocus* doc() const;
    std::string docIdText() const;
    // Only a text of 36 characters is taken; a published record publishes its new wid.
    void setWid(const std::string& text);
    void setGloballyVisible(bool visible);
    void publish();
    void unpublish();
    // Publishes a record read in state 1.
    void afterRead();
    // When the object is deleted: unpublished, and its container drops it.
    void release();

    T2obj* owner;
    TCSystem* system = nullptr;
    int32_t lid = -1;
    std::u16string name;
    std::string wid;
    uint8_t widState = 0;  // 0 not published, 1 to be published once read, 2 published
};

}  // namespace trevix
