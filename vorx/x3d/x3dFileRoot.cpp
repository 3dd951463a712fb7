#include "vorx/x3d/x3dFileRoot.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "vorx/base/qorKindOf.h"
#include "vorx/base/qorLog.h"
#include "vorx/x3d/x3dNodesIO.h"
#include "vorx/x3d/x3dRoutes.h"

namespace vorx {

void TStringLongIntMap::put(const std::string& key, int32_t value) {
    for (auto& item : items_)
        if (item.first == key) {
            item.second = value;
            return;
        }
    items_.emplace_back(key, value);
}

bool TStringLongIntMap::tryGetValue(const std::string& key, int32_t& value) const {
    for (const auto& item : items_)
        if (item.first == key) {
            value = item.second;
            return true;
        }
    value = 0;
    return false;
}

TX3DFileRootNode::TX3DFileRootNode(const std::string& name, const std::string& baseUrl) : TGroupNode(name, baseUrl) {}

void TX3DFileRootNode::setMeta(const std::string& key, const std::string& value) {
    const int32_t index = meta.indexOf(key);
    if (index >= 0)
        meta.putValue(index, value);
    else
        meta.add(key, value);
}

void TX3DFileRootNode::saveToStream(TX3DWriter& writer) {
    if (!saveAsRoot) {
        TGroupNode::saveToStream(writer);
        return;
    }
    // The statements in file order, each with its node when it is one of the children: the file's
    // many statements are written asking ahead for their memory.
    struct Tstatement {
        TX3DFileItem* item;
        TX3DNode* node;
        int32_t position;
    };
    std::vector<Tstatement> items;
    const int32_t children = fdChildren->count();
    items.reserve(size_t(prototypesCount() + children + routesCount() + importsCount() + exportsCount()));
    auto add = [&items](TX3DFileItem* item, TX3DNode* node) { items.push_back({item, node, item->positionInParent}); };
    for (int32_t i = 0; i < prototypesCount(); ++i) add(prototype(i), nullptr);
    for (int32_t i = 0; i < children; ++i) {
        TX3DNode* child = fdChildren->item(i);
        add(child, child);
    }
    for (int32_t i = 0; i < routesCount(); ++i) add(route(i), nullptr);
    for (int32_t i = 0; i < importsCount(); ++i) add(import(i), nullptr);
    for (int32_t i = 0; i < exportsCount(); ++i) add(exportItem(i), nullptr);
    // Ties keep the order of adding; a file as read is in order already.
    const auto before = [](const Tstatement& a, const Tstatement& b) { return a.position < b.position; };
    if (!std::is_sorted(items.begin(), items.end(), before)) std::stable_sort(items.begin(), items.end(), before);
    auto* names = writer.writerNames();
    const TX3DNodeNames* outerImported = names ? names->importedNames : nullptr;
    if (names) names->importedNames = importedNames.get();
    try {
        saveAskingAhead(
            writer, int32_t(items.size()), [&](int32_t i) { return items[size_t(i)].node; },
            [&](int32_t i) { items[size_t(i)].item->saveToStream(writer); });
    } catch (...) {
        if (names) names->importedNames = outerImported;
        throw;
    }
    if (names) names->importedNames = outerImported;
}

void TX3DFileRootNode::addExport(TX3DNode* node, const std::string& asName) {
    if (node->name.empty()) throw Exception("Export: nodename missing");
    auto item = std::make_unique<TX3DExport>();
    item->exportedNodeName = node->name;
    item->exportedNodeAlias = asName.empty() ? node->name : asName;
    if (!exportedNames) exportedNames = std::make_unique<TX3DNodeNames>(true);
    exportedNames->bind(node, true, item->exportedNodeAlias);
    TGroupNode::addExport(item.release());
}

TX3DNode* TX3DFileRootNode::deepCopyCore(TX3DNodeDeepCopyState& state) {
    auto* copy = static_cast<TX3DFileRootNode*>(TGroupNode::deepCopyCore(state));
    copy->versionKnown = versionKnown;
    copy->version = version;
    copy->scale = scale;
    copy->lengthUnitName = lengthUnitName;
    copy->lengthUnitFactor = lengthUnitFactor;
    copy->profile = profile;
    copy->xmlNamespaces = xmlNamespaces;
    copy->components.assign(components);
    copy->meta.assign(meta);
    if (exportedNames) copy->exportedNames.reset(exportedNames->deepCopy(state));
    if (importedNames) copy->importedNames.reset(importedNames->deepCopy(state));
    return copy;
}

void TX3DFileRootNode::applyTransformation(TTraverseState& state) {
    if (scale == 1) return;
    TMatrix4Single m, inverse;
    scalingMatrices(TVector3Single{scale, scale, scale}, true, m, inverse);
    state.transformation = state.transformation * m;
    state.inverseTransformation = inverse * state.inverseTransformation;
    state.transformationScale *= scale;
}

void TX3DFileRootNode::checkTopLevelNode(const TX3DNode* node) {
    if (!node || isKindOf<IX3DChildNode>(node)) return;
    // LayerSet is accepted too once its class exists.
    if (node->nodeTypeName() == "LayerSet") return;
    writelnWarningFormat("X3d", "%s disallowed at top level", {node->niceName()});
}

}  // namespace vorx
