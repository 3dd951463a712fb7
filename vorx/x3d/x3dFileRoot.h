// The root node of a file read or written: a Group that also keeps what belongs to the file (its
// version, profile, components, meta data, the length unit scale, and the names it exports and
// imports) and that saves as the file's statements.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vorx/base/qorStringUtils.h"
#include "vorx/x3d/x3dNodesGrouping.h"

namespace vorx {

// Component name -> level, in the order added; putting a name again replaces its level.
class TStringLongIntMap {
public:
    void put(const std::string& key, int32_t value);
    bool tryGetValue(const std::string& key, int32_t& value) const;
    int32_t count() const { return int32_t(items_.size()); }
    const std::string& keys(int32_t index) const { return items_[size_t(index)].first; }
    int32_t values(int32_t index) const { return items_[size_t(index)].second; }
    void clear() { items_.clear(); }
    void assign(const TStringLongIntMap& source) { items_ = source.items_; }

private:
    std::vector<std::pair<std::string, int32_t>> items_;
};

class TX3DFileRootNode : public TGroupNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TX3DFileRootNode)

    bool versionKnown = false;
    // When false the node saves as an ordinary Group.
    bool saveAsRoot = true;
    std::string profile;
    TStringLongIntMap components;
    TStringStringMap meta;
    // Sets the meta entry of key, replacing its value when there is one.
    void setMeta(const std::string& key, const std::string& value);
    // The nodes the file exports under their AS names (an Inline loading the file offers them for
    // IMPORT), and the nodes it imported from its Inlines; nullptr while there are none.
    std::unique_ptr<TX3DNodeNames> exportedNames;
    // The prototypes known by name at the end of the file (another file's EXTERNPROTO takes one).
    std::unique_ptr<TX3DPrototypeNames> prototypeNames;
    std::unique_ptr<TX3DNodeNames> importedNames;
    // The length unit factor applied to everything below the root.
    float scale = 1;
    // The length unit of the file's UNIT statement, written back when saving so that the scale
    // survives; an empty name when the file had none.
    std::string lengthUnitName;
    double lengthUnitFactor = 1;
    TX3DVersion version{0, 0};
    // The namespaces the X3D element of an XML file declared, (prefix, URI) in file order (an
    // empty prefix for the default namespace), declared again when saving as XML so that the
    // prefixed elements kept as unknown nodes read back.
    std::vector<std::pair<std::string, std::string>> xmlNamespaces;

    // The prototypes, children, routes, imports and exports in file order (those made in code
    // first, in that order); nothing of the root's own fields or name.
    void saveToStream(TX3DWriter& writer) override;
    TX3DNode* deepCopyCore(TX3DNodeDeepCopyState& state) override;
    bool pushesTraverseState() const override { return false; }
    void applyTransformation(TTraverseState& state) override;
    // Exports the node under asName (its own name when empty): an EXPORT statement and the
    // binding in exportedNames. Exception "Export: nodename missing" for a nameless node.
    using TGroupNode::addExport;
    void addExport(TX3DNode* node, const std::string& asName = {});
    // Warns "<node> disallowed at top level" for a node that is no child node; it stays.
    static void checkTopLevelNode(const TX3DNode* node);
};

}  // namespace vorx
