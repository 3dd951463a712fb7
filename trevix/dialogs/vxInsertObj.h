// The insert-object dialog without the toolkit: its category tree, the entries of each category
// with their glyphs, and the creation of the chosen entry at the host's pointer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trevix {

class T2obj;
class Tdim;
class Tfocus;

struct TinsertNode {
    int32_t id;
    const char* caption;
    int32_t parent;  // 0: the root
};

// The nodes in the order they are added, each after its parent.
const std::vector<TinsertNode>& insertObjTree();

inline constexpr int32_t insertExplanation = -1;  // an entry that only explains

struct TinsertEntry {
    std::string caption;
    int32_t id;
};

struct TinsertEntries {
    std::string columnCaption;
    std::vector<TinsertEntry> entries;
};

// The entries of a node; the doc title is offered only for a doc that stands alone.
TinsertEntries insertObjEntries(int32_t nodeId, bool docStandalone);

// The bitmap id of an entry's glyph; 0 for none.
int32_t insertObjGlyph(int32_t entryId);

// An item linked to the doc itself, showing its title, added to the doc; nullptr for a note doc.
T2obj* newDocTitleItem(Tfocus& doc);

// Creates the entry on the host: an undo step "Insert new ..." first, the object at the host's
// pointer (into a panel host, but for connectors), the new object the target of the host's
// signal. nullptr when the entry creates nothing (explanations, kinds not built yet).
T2obj* createInsertEntry(Tdim& host, int32_t entryId);
// The modes in which a new free image of the dialog waits to open its image chooser.
inline bool imageChooserMode(int16_t mode) { return mode >= 940 && mode <= 943; }

}  // namespace trevix
