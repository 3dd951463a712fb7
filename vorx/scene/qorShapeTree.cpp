#include "vorx/scene/qorShapeTree.h"

#include <algorithm>
#include <cstdio>
#include "vorx/base/qorLog.h"
#include "vorx/scene/qorShape.h"
#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dNodesNavigation.h"
#include "vorx/x3d/x3dTraverse.h"

namespace vorx {

// ---- groups ----------------------------------------------------------------------------------------

void TShapeTreeGroup::traverse(const TShapeTraverseFunc& callback, bool onlyActive, bool onlyVisible,
                               bool onlyCollidable) {
    for (auto& child : children) child->traverse(callback, onlyActive, onlyVisible, onlyCollidable);
}

int32_t TShapeTreeGroup::shapesCount(bool onlyActive, bool onlyVisible, bool onlyCollidable) {
    int32_t total = 0;
    for (auto& child : children) total += child->shapesCount(onlyActive, onlyVisible, onlyCollidable);
    return total;
}

void* TShapeTreeGroup::enumerateTextures(const TShapeTextureFunc& callback) {
    for (const auto& child : children)
        if (void* result = child->enumerateTextures(callback)) return result;
    return nullptr;
}

void TShapeTreeGroup::debugInfo(const std::string& indent, std::string& text) {
    text += indent;
    text += className();
    text += '\n';
    for (size_t i = 0; i < children.size(); ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "  %3d:", int(i));
        children[i]->debugInfo(indent + number, text);
    }
}

TShapeTree* TShapeTreeSwitch::activeChild() const {
    const int32_t choice = switchNode ? switchNode->fdWhichChoice->value() : -1;
    return choice >= 0 && choice < int32_t(children.size()) ? children[size_t(choice)].get() : nullptr;
}

void TShapeTreeSwitch::traverse(const TShapeTraverseFunc& callback, bool onlyActive, bool onlyVisible,
                                bool onlyCollidable) {
    if (!onlyActive) return TShapeTreeGroup::traverse(callback, onlyActive, onlyVisible, onlyCollidable);
    if (TShapeTree* child = activeChild()) child->traverse(callback, onlyActive, onlyVisible, onlyCollidable);
}

int32_t TShapeTreeSwitch::shapesCount(bool onlyActive, bool onlyVisible, bool onlyCollidable) {
    if (!onlyActive) return TShapeTreeGroup::shapesCount(onlyActive, onlyVisible, onlyCollidable);
    TShapeTree* child = activeChild();
    return child ? child->shapesCount(onlyActive, onlyVisible, onlyCollidable) : 0;
}

TShapeTreeTransform::~TShapeTreeTransform() = default;

void TShapeTreeLOD::traverse(const TShapeTraverseFunc& callback, bool onlyActive, bool onlyVisible,
                             bool onlyCollidable) {
    if (children.empty()) return;
    if (!onlyActive) return TShapeTreeGroup::traverse(callback, onlyActive, onlyVisible, onlyCollidable);
    if (level >= 0 && level < int32_t(children.size()))
        children[size_t(level)]->traverse(callback, onlyActive, onlyVisible, onlyCollidable);
}

int32_t TShapeTreeLOD::shapesCount(bool onlyActive, bool onlyVisible, bool onlyCollidable) {
    if (children.empty()) return 0;
    if (!onlyActive) return TShapeTreeGroup::shapesCount(onlyActive, onlyVisible, onlyCollidable);
    if (level < 0 || level >= int32_t(children.size())) return 0;
    return children[size_t(level)]->shapesCount(onlyActive, onlyVisible, onlyCollidable);
}

int32_t TShapeTreeLOD::calculateLevel(const TVector3Single& cameraPosition) const {
    if (children.empty() || !lodNode || lodNode->fdRange->items().count() == 0) return 0;
    try {
        const TSingleList& range = lodNode->fdRange->items();
        const TVector3Single local = matrixMultPoint(lodInverseTransform, cameraPosition);
        const float d = pointsDistance(local, lodNode->fdCenter->value());
        const int32_t n = range.count();
        int32_t result;
        if (d <= range.items(0)) {
            result = 0;
        } else if (d >= range.items(n - 1)) {
            result = n;
        } else {
            const float* first = range.list();
            result = int32_t(std::lower_bound(first, first + n, d) - first);
        }
        return std::min(result, int32_t(children.size()) - 1);
    } catch (const Exception& e) {
        char position[96];
        std::snprintf(position, sizeof position, "%.2f %.2f %.2f", cameraPosition[0], cameraPosition[1],
                      cameraPosition[2]);
        writelnWarning("X3d", std::string("ETransform: camPos ") + position + ": " + e.what());
        return 0;
    }
}

void TProximitySensorInstance::debugInfo(const std::string& indent, std::string& text) {
    text += indent + "ProximitySensor (" + (sensorNode ? sensorNode->name : std::string()) + ")\n";
}

void TVisibilitySensorInstance::debugInfo(const std::string& indent, std::string& text) {
    text += indent + "VisibilitySensor (" + (sensorNode ? sensorNode->name : std::string()) + ")\n";
}

// ---- lists -----------------------------------------------------------------------------------------

TShapeList::TShapeList(TShapeTree& tree, bool onlyActive, bool onlyVisible, bool onlyCollidable) {
    reserve(size_t(tree.shapesCount(onlyActive, onlyVisible, onlyCollidable)));
    tree.traverse([this](TShape& shape) { push_back(&shape); }, onlyActive, onlyVisible, onlyCollidable);
}

void TShapeList::sortFrontToBack(const TVector3Single& position) {
    std::sort(begin(), end(), [&](TShape* a, TShape* b) {
        const TBox3D boxA = a->boundingBox(), boxB = b->boundingBox();
        if (boxA.isEmpty() || boxB.isEmpty()) return boxA.isEmpty() && !boxB.isEmpty();
        return pointsDistanceSqr(boxA.center(), position) < pointsDistanceSqr(boxB.center(), position);
    });
}

void TShapeList::sortBackToFront(const TVector3Single& position, bool distance3D) {
    std::sort(begin(), end(), [&](TShape* a, TShape* b) {
        const TBox3D boxA = a->boundingBox(), boxB = b->boundingBox();
        if (boxA.isEmpty() || boxB.isEmpty()) return !boxA.isEmpty() && boxB.isEmpty();
        if (distance3D)
            return pointsDistanceSqr(boxA.center(), position) > pointsDistanceSqr(boxB.center(), position);
        return boxA[0][2] < boxB[0][2];
    });
}

}  // namespace vorx
