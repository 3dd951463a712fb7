// The node system's shared services: the registry of node classes, the DEF names bound while a
// file is read or written, the reader and writer that keep them, the key search of interpolators,
// and the global objects of the node system with their release.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
    std::vector<std::pair<std::string, TX3DNodeClass>> registry_;
};

// For ascending keys: 0 when fraction <= the first key, the count when it is >= the last one;
// else the index i with keys[i-1] < fraction <= keys[i] and t the relative position between them.
int32_t keyRange(std::span<const float> keys, float fraction, float& t);

// DEF names bound to nodes while a file is read or written; finished tells whether the node's
// definition has been read (or written) completely.
class TX3DNodeNames {
public:
    // With autoRemove, a destroyed node leaves the list.
    explicit TX3DNodeNames(bool autoRemove);
    TX3DNodeNames(const TX3DNodeNames&) = delete;
    TX3DNodeNames& operator=(const TX3DNodeNames&) = delete;
    ~TX3DNodeNames();

    // An empty name binds nothing; a name bound before is bound anew.
    void bind(TX3DNode* node, bool finished, const std::string& name);
    void bind(TX3DNode* node, bool finished) { bind(node, finished, node->name); }
    // The node bound to the exact name, or nullptr.
    TX3DNode* find(std::string_view name, bool& finished) const;
    bool isBound(const TX3DNode* node) const;
    int32_t count() const { return int32_t(items_.size()); }

private:
    struct Item {
        TX3DNode* node;
        std::string name;
        bool finished;
    };
    void nodeDestroyed(TX3DNode* node);

    std::vector<Item> items_;
    std::unordered_map<std::string, size_t> byName_;
    // How many names each bound node has, so that isBound does not walk the list.
    std::unordered_map<const TX3DNode*, int32_t> byNode_;
    bool autoRemove_;
};

// The reader of one file with the DEF names it has read.
class TX3DReaderNames : public TX3DReader {
public:
    TX3DReaderNames(std::string baseUrl, const TX3DVersion& version, bool autoRemove = true)
        : TX3DReader(std::move(baseUrl), version), nodeNames(autoRemove), importedNames(autoRemove) {}

    TX3DNodeNames nodeNames;
    TX3DNodeNames importedNames;
};

// The writer of whole files with the DEF names it has written.
class TX3DWriterNames : public TX3DWriter {
public:
    TX3DWriterNames(TStream* stream, const TX3DVersion& version, TX3DEncoding encoding)
        : TX3DWriter(stream, version, encoding), nodeNames(false) {}

    TX3DNodeNames nodeNames;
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
