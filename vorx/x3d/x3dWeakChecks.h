// The weak node fields read in one file, checked when the whole file has been read. A node that
// only a weak field holds is freed, but a node defined inside a weak field (a shadow map's light)
// is free to be used further on in the file: only a node that nothing took by the end goes.
#pragma once

#include <functional>
#include <vector>

#include "vorx/base/qorNonCopyable.h"

namespace vorx {

class TX3DNode;

class TX3DWeakChecks : private TNonCopyable {
public:
    // The checks of the file being read on this thread while the object lives.
    TX3DWeakChecks();
    ~TX3DWeakChecks();

    // The checks that collect fields now; nullptr: a field is checked as soon as it is read.
    static TX3DWeakChecks* current();
    // A check of a field of owner, run at the end unless owner is destroyed before.
    void add(TX3DNode& owner, std::function<void()> check);
    // Runs the checks in the order they were added; a list that goes away unchecked (the
    // reading failed) runs none.
    void checkAll();

private:
    struct Tentry {
        TX3DNode* owner;
        std::function<void()> check;
    };
    void ownerDestroyed(TX3DNode* node);
    void forgetOwners();

    std::vector<Tentry> entries_;
    std::vector<TX3DNode*> owners_;
    TX3DWeakChecks* outer_;
};

}  // namespace vorx
