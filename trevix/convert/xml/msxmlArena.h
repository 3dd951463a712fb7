// The memory of a document that the quick reader builds: its nodes, attributes and strings are cut
// from a few large blocks in reading order and go back all at once, when libxml2 frees the
// document (the largest blocks are kept for the next documents, their pages left for the system
// to take back when it needs them).
//
// libxml2 frees any node or string of a tree one by one (an edit replacing a text, a node taken
// out and freed), so its allocation hooks recognise arena memory: a free of a piece of an arena
// leaves it for the arena's end, a reallocation moves the piece to the heap, and the free of the
// document itself, the first piece, ends the arena. Memory of any other origin goes to the hooks
// that were installed before.
#pragma once

#include <cstddef>

#include <libxml/tree.h>

namespace trevix::msxml {

class TxmlArena {
public:
    // A new arena whose first piece is a new empty document (as xmlNewDoc makes it); none when
    // there is no memory. The arena lives until libxml2 frees the document.
    static xmlDocPtr newDocument(TxmlArena*& arena);

    // Zeroed memory aligned for any node; none when there is no memory. Pieces beyond
    // largestPiece come from libxml2's own allocator (they are rare: texts of many kilobytes);
    // the arena notes them, so that a document freed whole frees them too.
    void* allocate(size_t size);
    // A copy of n bytes of text, ended by a zero.
    xmlChar* copy(const char* text, size_t n);

    // Frees a document as xmlFreeDoc does. A document of an arena whose tree holds nothing but
    // pieces of the arena (treeOfArena: nothing was put into it since the reader built it) goes
    // without a walk over its nodes: the arena goes whole.
    static void freeDocument(xmlDocPtr doc, bool treeOfArena);

    static constexpr size_t largestPiece = 8192;

private:
    TxmlArena() = default;
    bool grow();
    char* take(size_t size);
    void* heapPiece(size_t size);

    char* next_ = nullptr;
    char* end_ = nullptr;
    size_t nextSlab_ = 0;
    struct Tslab* slabs_ = nullptr;
    bool recycled_ = false;  // the current slab held pieces before: they are zeroed when taken
    struct TheapPiece* heapPieces_ = nullptr;  // pieces of libxml2's allocator the tree holds

    friend struct TarenaAccess;
};

// Whether p points into a live arena.
bool isArenaMemory(const void* p);

}  // namespace trevix::msxml
