// Small classes of the system object: the list that frees objects later, when it is safe
// (TvxGC); the registry of object ids with the doc that holds them (TgVisibleWids); the id pair
// of a copied doc or object (TwidPair); the result of a library check (TvxSelfCheckRslt); and the
// change finder of the doc history (TvxChangeFinder).
#pragma once

#include <cstdint>
#include <string>

#include "trevix/foundation/stringList.h"
#include "trevix/foundation/vxChangeFinder.h"
#include "trevix/foundation/vxObjs.h"

namespace trevix {

// A popup menu as the deferred-free list sees it; the UI kit's popup menu implements it.
class TvxPopBase {
public:
    virtual ~TvxPopBase() = default;
    // The popup is still showing.
    virtual bool isActive() const = 0;
};

// Objects whose freeing must wait: the object model adds what a running handler still uses, and
// safe points (an idle view, the end of a library repair, shut-down) collect. The list owns its
// objects; destroying it frees what is left.
class TvxGC : public Tobjs {
public:
    ~TvxGC() override;
    // The object becomes protectedObject and is appended.
    int32_t add(TObject* object) override;
    // Frees every object that may go: without all, a popup that is still showing or that was
    // added last stays; with all, everything goes. A failure ends the collection quietly and
    // leaves the objects after it in the list. Nothing is freed while the list is busy.
    void collect(bool all);

    TObject* protectedObject = nullptr;
    // Raised around work that may still run code of the objects it defers (deleting a doc from
    // a command of one of its own objects).
    int32_t busyCount = 0;
};

// The id of the doc that holds a registered object.
class TidObjPath : public TObject {
public:
    explicit TidObjPath(std::string docId) : docId(std::move(docId)) {}
    std::string docId;
};

// Object ids registered with the id of their doc. Registrations stay until the list is freed.
class TgVisibleWids : public TStringList {
public:
    ~TgVisibleWids() override;
    // Frees the entries' TidObjPath objects with the entries.
    void clear() override;
    // Appends the object id with a new TidObjPath of its doc's id; the same id registered twice
    // gives two entries. The caller then marks the id record as registered.
    void registerId(const std::string& objectId, const std::string& docId);
    // Does nothing: registrations stay.
    void unregisterId(const std::string& objectId) { (void)objectId; }
    const TidObjPath* pathAt(int32_t i) const { return static_cast<const TidObjPath*>(objects(i)); }
};

// Which new id replaced which old one for a doc or object copied into the library.
class TwidPair : public TObject {
public:
    TwidPair(std::string oldId, std::string newId) : oldId(std::move(oldId)), newId(std::move(newId)) {}
    std::string oldId;
    std::string newId;
};

// The result of "Check all Documents".
class TvxSelfCheckRslt : public TObject {
public:
    bool completed = false;  // the check ran through all docs
    int32_t unreadable = 0;  // ids in "tempUnreadable.nl" afterwards
    bool ok = false;  // completed, and no doc is unreadable or was replaced by its backup
    TStringList usedLeaves;  // the image-leaf file names that the docs use
    bool mismatch = false;  // the number of doc files differs from the index's row count
    int32_t repaired = 0;  // docs that could not be read and were replaced by their backups
};

// Snapshots written through the object model's u_write; an object that is no model item adds
// nothing to a snapshot.
class TvxChangeFinder : public TchangeFinder {
public:
    void writeSnapshot(TObject* obj, TvxFile& file) override;
};

}  // namespace trevix
