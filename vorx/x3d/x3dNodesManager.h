// The node system's shared services: the registry of node classes, the DEF names bound while a
// file is read or written, the reader and writer that keep them, the key search of interpolators,
// and the global objects of the node system with their release.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "vorx/base/qorNonCopyable.h"
#include "vorx/x3d/x3dNodes.h"

namespace vorx {

class TVRML1State;
class TTraverseStateStack;

class ENodesManagerError : public EX3DError {
public:
    using EX3DError::EX3DError;
};

// Node classes by type name (several classes may share one, told apart by the file version) and
// by URN.
class TNodesManager {
public:
    // ENodesManagerError "<class>: X3dType unknown" for a class without a type name, "<class>
    // registered already" for a class given twice.
    void registerClass(TX3DNodeClass nodeClass);
    void registerClasses(std::initializer_list<TX3DNodeClass> classes);
    // The first class registered under typeName (exactly) that serves the version.
    TX3DNodeClass nodeTypeNameToClass(std::string_view typeName, const TX3DVersion& version) const;
    // The first class that matches the URN.
    TX3DNodeClass urnToClass(std::string_view urn) const;

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::vector<std::pair<std::string, TX3DNodeClass>> registry_;
    // The classes of each type name in the order they were registered.
    std::unordered_map<std::string, std::vector<TX3DNodeClass>, NameHash, std::equal_to<>> byTypeName_;
};

// For ascending keys: 0 when fraction <= the first key, the count when it is >= the last one;
// else the index i with keys[i-1] < fraction <= keys[i] and t the relative position between them.
int32_t keyRange(std::span<const float> keys, float fraction, float& t);

// DEF names bound to nodes while a file is read or written; finished tells whether the node's
// definition has been read (or written) completely.
class TX3DNodeNames : private TNonCopyable {
public:
    // With autoRemove, a destroyed node leaves the list.
    explicit TX3DNodeNames(bool autoRemove);
    ~TX3DNodeNames();

    // An empty name binds nothing; a name bound before is bound anew.
    void bind(TX3DNode* node, bool finished, std::string_view name) {
        bindName(node, finished, name, node->name == name ? &node->name : nullptr);
    }
    // The list keeps the name's text itself, not a copy.
    void bind(TX3DNode* node, bool finished, const TX3DNodeName& name) { bindName(node, finished, name, &name); }
    void bind(TX3DNode* node, bool finished) { bind(node, finished, node->name); }
    // bind(node, false), answering where the name went (-1 for an empty name): finish then does
    // what bind(node, true) would, without looking the name up again while it still binds node.
    int32_t bindUnfinished(TX3DNode* node) { return bindName(node, false, node->name, &node->name); }
    // For a list that binds each node under its own name only (as a writer's does): whether node
    // is bound already, told by its name alone; when it is not, bindUnfinished(node).
    int32_t bindUnfinishedUnlessBound(TX3DNode* node, bool& bound);
    // Asks for the memory where the name would be looked up, ahead of the look.
    void prefetchName(std::string_view name) const;
    void finish(TX3DNode* node, int32_t item) {
        if (item >= 0 && size_t(item) < items_.size()) {
            Item& i = items_[size_t(item)];
            if (i.node == node && !i.dead && i.name == node->name) {
                i.finished = true;
                return;
            }
        }
        bind(node, true);
    }
    // The node bound to the exact name, or nullptr.
    TX3DNode* find(std::string_view name, bool& finished) const;
    bool isBound(const TX3DNode* node) const;
    int32_t count() const {
        compact();
        return int32_t(items_.size());
    }
    const std::string& itemName(int32_t i) const {
        compact();
        return items_[size_t(i)].name.str();
    }
    TX3DNode* itemNode(int32_t i) const {
        compact();
        return items_[size_t(i)].node;
    }
    bool itemFinished(int32_t i) const {
        compact();
        return items_[size_t(i)].finished;
    }
    void clear() {
        items_.clear();
        byName_.clear();
        byNode_.clear();
        dead_ = 0;
    }
    // Binds every name of source (after those bound here).
    void bindAll(const TX3DNodeNames& source);
    // A list with the same autoRemove, names and finished flags, each node replaced by its copy
    // (made through the state when not made yet).
    TX3DNodeNames* deepCopy(TX3DNodeDeepCopyState& state) const;

private:
    struct Item {
        TX3DNode* node;
        TX3DNodeName name;
        uint32_t hash;              // of the name
        int32_t nextOfNode : 30;    // the next item bound to the same node, -1 for none
        bool finished : 1;
        bool dead : 1;  // its node is destroyed: it goes when the list is compacted
    };
    // text is name's own when the list may share it.
    // The item of the name; -1 for an empty one, which binds nothing.
    int32_t bindName(TX3DNode* node, bool finished, std::string_view name, const TX3DNodeName* text);
    // bindName of a name with its hash.
    int32_t bindHashed(TX3DNode* node, bool finished, std::string_view name, uint32_t hash, const TX3DNodeName* text);
    void nodeDestroyed(TX3DNode* node);
    size_t nameSlot(std::string_view name, uint32_t hash) const;
    size_t nodeSlot(const TX3DNode* node) const;
    void link(int32_t item) const;
    void unlink(int32_t item) const;
    // Makes the table of nodes when it is not kept yet.
    void keepByNode() const;
    // Drops the items of destroyed nodes and sizes the tables for at least room live items.
    void rebuild(size_t room) const;
    void compact() const {
        if (dead_ > 0) rebuild(0);
    }

    // Items in the order bound; the indexes given out count only live ones, so that destroyed
    // nodes are dropped all at once on the next look by index. A deque: a file binds tens of
    // thousands of names, and a growing vector would hold its old and new room at once.
    mutable std::deque<Item> items_;
    // Open-addressed tables (linear probing, at most half full) of item indexes + 1, 0 for a free
    // slot, each with hash bits above it: the item of each name, and the latest item of each node
    // (its others follow nextOfNode). Nothing here is allocated per name. The table of nodes is
    // made only when asked whether a node is bound, or when a bound node is destroyed: reading a
    // file needs neither.
    mutable std::vector<uint64_t> byName_, byNode_;
    mutable int32_t dead_ = 0;
    bool autoRemove_;
};

// Inline DEF names with the names exported by each Inline's file (the lists are owned).
class TX3DImportableNames {
public:
    // Stores the list under the inline name, freeing a list stored under it before.
    void bind(const std::string& inlineName, std::unique_ptr<TX3DNodeNames> names);
    // The list stored under the exact name, or nullptr.
    TX3DNodeNames* find(std::string_view inlineName) const;

private:
    std::vector<std::pair<std::string, std::unique_ptr<TX3DNodeNames>>> items_;
};

class TX3DImport;
class TX3DExport;
class TX3DPrototypeBase;

// Prototypes known by name while a file is read, in the order bound. The names do not own the
// prototypes and forget those that have been freed (a prototype inside a node that a file drops
// goes with the node).
class TX3DPrototypeNames {
public:
    // Binds the prototype's name, replacing an earlier prototype of that name in its place.
    void bind(TX3DPrototypeBase* prototype);
    TX3DPrototypeBase* find(std::string_view name) const;
    int32_t count() const { return int32_t(items_.size()); }
    // nullptr for a prototype freed since.
    TX3DPrototypeBase* items(int32_t i) const;
    void assign(const TX3DPrototypeNames& source) { items_ = source.items_; }

private:
    struct Item {
        std::string name;
        std::weak_ptr<TX3DPrototypeBase*> prototype;
    };
    std::vector<Item> items_;
};

// The reader of one file (or one prototype body) with the names it has read: DEF names, the
// names it exports and imports, and the exported names of the Inlines it has read, by their DEF
// names.
class TX3DReaderNames : public TX3DReader {
public:
    TX3DReaderNames(std::string baseUrl, const TX3DVersion& version, bool autoRemove = true)
        : TX3DReader(std::move(baseUrl), version),
          nodeNames(autoRemove),
          importedNames(std::make_unique<TX3DNodeNames>(true)),
          exportedNames(std::make_unique<TX3DNodeNames>(true)) {}
    // A new scope with the source's base URL, version and unit factors and empty tables.
    TX3DReaderNames(bool autoRemove, const TX3DReaderNames& source)
        : TX3DReader(source),
          nodeNames(autoRemove),
          importedNames(std::make_unique<TX3DNodeNames>(true)),
          exportedNames(std::make_unique<TX3DNodeNames>(true)),
          unknownTypes_(source.unknownTypes_) {}

    // Binds the local node of the export under its AS name; "ExportNodename %s missing" when
    // the local name is not bound.
    void resolveExport(const TX3DExport& item);
    // Binds the node that the Inline exports under the import's AS name; "InlineNodename %s
    // missing" or "ImportNodename %s missing in %s" when there is none.
    void resolveImport(const TX3DImport& item);
    // True the first time the file (prototype bodies included) has an element or statement of
    // this type without a node class: a file of thousands of them warns once, not once each.
    bool firstUnknownType(const std::string& type) { return unknownTypes_->insert(type).second; }
    // Hands the prototype, exported and imported names to the caller (a file root), leaving
    // nullptr here.
    void extractNames(std::unique_ptr<TX3DPrototypeNames>& prototypes, std::unique_ptr<TX3DNodeNames>& exported,
                      std::unique_ptr<TX3DNodeNames>& imported) {
        prototypes = std::move(prototypeNames);
        exported = std::move(exportedNames);
        imported = std::move(importedNames);
    }

    TX3DNodeNames nodeNames;
    std::unique_ptr<TX3DPrototypeNames> prototypeNames = std::make_unique<TX3DPrototypeNames>();
    // The imported and exported names outlive the reader in its file root: they always forget
    // destroyed nodes.
    std::unique_ptr<TX3DNodeNames> importedNames;
    std::unique_ptr<TX3DNodeNames> exportedNames;
    TX3DImportableNames importableNames;
    // The reader owns the XML tree it reads: the element of each node is freed as soon as the
    // node is built, so that the tree and the graph do not stand in memory whole at once. Never
    // passed on to the readers of prototype bodies.
    bool releaseReadElements = false;

private:
    std::shared_ptr<std::unordered_set<std::string>> unknownTypes_ = std::make_shared<std::unordered_set<std::string>>();
};

// The writer of whole files with the DEF names it has written.
class TX3DWriterNames : public TX3DWriter {
public:
    TX3DWriterNames(TStream* stream, const TX3DVersion& version, TX3DEncoding encoding)
        : TX3DWriter(stream, version, encoding), nodeNames(false) {}
    TX3DWriterNames* writerNames() override { return this; }

    TX3DNodeNames nodeNames;
    // The names the file being written imported (set by its root while it writes), under which
    // routes name the nodes of Inlines.
    const TX3DNodeNames* importedNames = nullptr;
};

// Registers the node classes of every component, component by component in a fixed order; the
// node system's globals do it when they are made.
void registerX3DNodeClasses(TNodesManager& manager);
// The node classes of a library above the node system (the geometry nodes): registered after the
// built-in ones whenever the registry is made, and at once when it exists. Given twice, it runs once.
using TNodeClassesRegistration = void (*)(TNodesManager& manager);
void addNodeClassesRegistration(TNodeClassesRegistration registration);

// ---- the node system's globals -------------------------------------------------------------------

TNodesManager& nodesManager();
// The VRML 1.0 state that every new or cleared traverse state starts from: one owned node of each
// kind whose class is known.
TVRML1State& vrml1DefaultState();
TTraverseStateStack& globalTraverseStateStack();
// Releases the globals, in order: the default VRML 1.0 state, the traverse state stack, the node
// registry, the node destruction notifications. The next use makes them again.
void finalizeNodeGlobals();
// Releases the node system and the field registry, as when the module unloads.
void x3dModuleFinalize();

}  // namespace vorx
