// The object lists of a container: the Lid table (object by local id), the main layer (every
// canvas object in drawing order), the mark layer (objects that show highlight marks) and the
// plain second list. None of them owns its objects: the container frees them (TCSystem).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trevix/foundation/vxObjs.h"

namespace trevix {

class TvxFile;
class TvxCanvas;
class TSL;
class TCSystem;
class Tdim;
class T2obj;
class T2dim;

// The text of the failures of a stored Lid table whose size cannot be what the file holds.
inline constexpr const char* lidTableDamagedText = "Damaged data: the local id table does not fit the stream";
// The text of the failure of an object whose stored layer position lies outside its layer or
// is taken twice.
inline constexpr const char* layerDamagedText = "Damaged data: an object's layer position does not fit its layer";

// Each slot index is a local id (Lid); a slot holds the object registered under it or nil.
// Every nil slot lies at or after nextFreeHint.
class TCList : public Tobjs {
public:
    explicit TCList(TCSystem* owner) : owner(owner) {}

    // nil for a Lid below 0 or beyond the table.
    Tdim* objAt(int32_t lid) const;
    // Gives the object the first free Lid from the hint on (or a new one at the end) and tells
    // the object its container and Lid.
    int32_t registerObj(Tdim* obj);
    // A new Lid at the end.
    int32_t append(Tdim* obj);
    // Stores the object at a Lid that a stream gave it; the slot must be free and inside the
    // table (else the stream is damaged and this raises).
    void storeAt(int32_t lid, Tdim* obj);
    // Clears the object's slot and tells it that it has no container; trailing nil slots go.
    void unregister(Tdim* obj);
    // An int32 count: the table gets that many nil slots, which the objects read fill again.
    // maxSlots bounds what a damaged file may ask for.
    void read(TvxFile& f, int64_t maxSlots);
    // Compacts (below), then writes the count. When more than 3000 slots are free the objects
    // are renumbered in Lid order and translate the Lids they store.
    void write(TvxFile& f);
    int32_t usedCount() const;
    int32_t freeCount() const { return count() - usedCount(); }
    void trimTrailingNils();

    TCSystem* owner;
    int32_t nextFreeHint = 0;

private:
    void renumber();
};

// The main layer: index 0 is drawn first (bottom). Every object keeps its index as its layer
// position; every change renumbers from the first changed index on (unless renumberHold is
// above 0) and sets changed.
class TLayer2 : public Tobjs {
public:
    explicit TLayer2(TCSystem* owner) : owner(owner) {}

    T2obj* obj(int32_t i) const;
    void insertFirst(TObject* item) override;
    void insert(int32_t i, TObject* item) override;
    int32_t insertBefore(TObject* ref, TObject* item) override;
    int32_t insertAfter(TObject* ref, TObject* item) override;
    void insertList(int32_t i, const Tobjs& list) override;
    int32_t insertListAfter(TObject* ref, const Tobjs& list) override;
    int32_t add(TObject* item) override;
    void addList(const Tobjs& list) override;
    int32_t extractItem(TObject* item) override;
    void extractAll(const Tobjs& list) override;

    // Moves object before / after target (both in the layer); renumbers the whole layer once.
    void moveBefore(T2obj* target, T2obj* object);
    void moveAfter(T2obj* target, T2obj* object);
    // Moves the list's objects after target, unless target is one of them.
    void moveListAfter(T2obj* target, const Tobjs& list);
    T2obj* lastObj() const;
    // The topmost object that accepts the hit and is hit becomes the signal's target.
    bool hitTest(TSL& signal);
    void update();
    void prepare();
    void relayout();
    void markAllDirty();
    void recalcDirty();
    void renumberFrom(int32_t i);

    // ---- pass-throughs, each one virtual operation of every object in layer order
    void beforeSaveAll();
    void drawAll(TvxCanvas& canvas);
    void moveAllBy(double dx, double dy);
    void takeAnimationSetting();

    T2obj* topmostObject() const;
    // The first object in layer order that matches the key and has the class id: 0 accepts
    // every class, -10 items and tables only. Key kind 0 compares the name, kinds 1 and 2 match as
    // the object's queries do.
    T2obj* findByKey(uint8_t keyKind, const std::u16string& text, int32_t classIdWanted) const;
    bool isOneFillGroup() const;
    // Connectors from index i on whose attached ends all lie on collect-marked objects get the
    // mark too; takeMarkedObjects hands the marked objects over in layer order, marks cleared.
    void markConnectorsFrom(int32_t i);
    std::unique_ptr<Tobjs> takeMarkedObjects();

    TCSystem* owner;
    int32_t renumberHold = 0;
    uint8_t changed = 0;
    uint8_t active = 1;
    uint8_t frozen = 0;
};

// Objects that show highlight marks; each at most once.
class TLayerF : public Tobjs {
public:
    explicit TLayerF(TCSystem* owner) : owner(owner) {}

    T2dim* obj(int32_t i) const;
    void addObj(T2dim* obj);
    void extractObj(T2dim* obj);
    bool hasObjects() const { return active != 0 && count() > 0; }
    bool hitTest(TSL& signal);
    void eraseAllMarks();
    // Draws the marks in two passes, then drops the objects that no longer have marks.
    void redrawMarks();
    void clearMarkExcept(uint8_t mark, T2dim* except);
    void clearHoverMarks();
    void clearLayer();

    TCSystem* owner;
    uint8_t changed = 0;
    uint8_t active = 1;
};

// A plain second list of objects, counted and freed with the others.
class TLayer3 : public Tobjs {
public:
    explicit TLayer3(TCSystem* owner) : owner(owner) {}
    TCSystem* owner;
};

}  // namespace trevix
