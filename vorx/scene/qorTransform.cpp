#include "vorx/scene/qorTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "vorx/base/qorLog.h"
#include "vorx/x3d/x3dNodesCore.h"

namespace vorx {

namespace {

uint32_t stampCounter = 0;

// Points render parameters at when nothing is transformed.
const TMatrix4Single moduleIdentity = identityMatrix4Single;

constexpr float largestSingle = std::numeric_limits<float>::max();

void remove(std::vector<TqorTransform*>& list, TqorTransform* obj) {
    const auto it = std::find(list.begin(), list.end(), obj);
    if (it != list.end()) list.erase(it);
}

}  // namespace

uint32_t worldTransformStamp() { return stampCounter; }
void setWorldTransformStamp(uint32_t value) { stampCounter = value; }

int32_t TRayCollision::indexOfItem(const TqorTransform* obj) const {
    for (int32_t i = 0; i < count(); ++i)
        if (ptr(i)->item == obj) return i;
    return -1;
}

TRenderParams::TRenderParams() : transform(&moduleIdentity), inverseTransform(&moduleIdentity) {}

// ---- construction and the tree -----------------------------------------------------------------------

TqorTransform::TqorTransform() = default;

TqorTransform::~TqorTransform() { leaveTree(); }

void TqorTransform::leaveTree() {
    // Each child leaves through the same steps as a removal.
    while (!children_.empty()) {
        TqorTransform* item = children_.back();
        children_.pop_back();
        childRemoved(item);
    }
    hasChildList_ = false;
    setWorld(nullptr);
    glContextClose();
    const std::vector<TqorTransform*> watchers = std::move(watchers_);
    for (TqorTransform* w : watchers) {
        remove(w->watchers_, this);
        w->objectFreed(this);
    }
}

void TqorTransform::freeNotification(TqorTransform* other) {
    if (other == this) return;
    if (std::find(watchers_.begin(), watchers_.end(), other) == watchers_.end()) watchers_.push_back(other);
    if (std::find(other->watchers_.begin(), other->watchers_.end(), this) == other->watchers_.end())
        other->watchers_.push_back(this);
}

void TqorTransform::removeFreeNotification(TqorTransform* other) {
    remove(watchers_, other);
    remove(other->watchers_, this);
}

void TqorTransform::objectFreed(TqorTransform* obj) {
    if (obj == world_) setWorld(nullptr);
    if (hasChildList_) {
        for (auto it = children_.begin(); it != children_.end();)
            if (*it == obj) {
                it = children_.erase(it);
                if (obj->parent_ == this) obj->parent_ = nullptr;
            } else {
                ++it;
            }
    }
}

bool TqorTransform::canJoin(const TqorAbstractWorld* value) const {
    if (world_ != nullptr && world_ != value) return false;
    for (const TqorTransform* c : children_)
        if (!c->canJoin(value)) return false;
    return true;
}

void TqorTransform::addWorldReference(TqorAbstractWorld* value) {
    if (value == world_)
        ++worldReferences_;
    else if (world_ != nullptr)
        throw ETransformCannotAdd("Add");
    else
        setWorld(value);
    for (TqorTransform* c : children_) c->addWorldReference(value);
}

void TqorTransform::removeWorldReference(TqorAbstractWorld* value) {
    if (value != world_) writelnWarningDefault("Remove disallowed");
    if (--worldReferences_ == 0) setWorld(nullptr);
    for (TqorTransform* c : children_) c->removeWorldReference(value);
}

void TqorTransform::setWorld(TqorAbstractWorld* value) {
    if (value == world_) return;
    if (world_ != nullptr && world_ != this &&
        std::find(world_->children_.begin(), world_->children_.end(), this) == world_->children_.end())
        removeFreeNotification(world_);
    world_ = value;
    worldReferences_ = value != nullptr ? 1 : 0;
    if (value != nullptr) freeNotification(value);
}

void TqorTransform::addChild(TqorTransform* obj) {
    // Check the whole subtree before changing anything, so that "Add" leaves the tree as it was.
    if (world_ != nullptr && !obj->canJoin(world_)) throw ETransformCannotAdd("Add");
    children_.push_back(obj);
    childAdded(obj);
}

bool TqorTransform::removeChild(TqorTransform* obj) {
    const auto it = std::find(children_.begin(), children_.end(), obj);
    if (it == children_.end()) return false;
    children_.erase(it);
    childRemoved(obj);
    return true;
}

void TqorTransform::childAdded(TqorTransform* item) {
    item->parent_ = this;
    if (world_ != nullptr) item->addWorldReference(world_);
    item->freeNotification(this);
    if (world_ != nullptr && world_->onCursorChange.code) world_->onCursorChange.code(world_->onCursorChange.context, this);
}

void TqorTransform::childRemoved(TqorTransform* item) {
    if (world_ != nullptr && world_ == item->world_) item->removeWorldReference(world_);
    item->parent_ = nullptr;
    if (item->world_ != this && std::find(children_.begin(), children_.end(), item) == children_.end())
        item->removeFreeNotification(this);
    if (world_ != nullptr && world_->onCursorChange.code) world_->onCursorChange.code(world_->onCursorChange.context, this);
}

TqorTransform* TqorTransform::uniqueParent() const {
    if (worldReferences_ == 0) throw ETransformRefCountZero("RefCnt0");
    if (worldReferences_ > 1) throw ETransformMultiRef("MultiRef");
    if (parent_ == nullptr)
        throw ETransformParentUndefined(world_ == this ? "Parent1 missing" : "Parent2 missing");
    return parent_;
}

bool TqorTransform::hasWorldTransform() const {
    return world_ == this || (worldReferences_ == 1 && parent_ != nullptr);
}

// ---- transformation ----------------------------------------------------------------------------------

void TqorTransform::transformChangedOnlyTranslation() {
    onlyTranslation_ = rotation_[3] == 0 && scale_[0] == 1 && scale_[1] == 1 && scale_[2] == 1 &&
                       vector3IsPerfectlyZero(center_);
    transformChanged();
}

void TqorTransform::setCenter(const TVector3Single& v) {
    center_ = v;
    transformChangedOnlyTranslation();
}

void TqorTransform::setRotation(const TVector4Single& v) {
    rotation_ = v;
    transformChangedOnlyTranslation();
}

void TqorTransform::setScale(const TVector3Single& v) {
    scale_ = v;
    transformChangedOnlyTranslation();
}

void TqorTransform::setScaleOrientation(const TVector4Single& v) {
    scaleOrientation_ = v;
    transformChangedOnlyTranslation();
}

void TqorTransform::setTranslation(const TVector3Single& v) {
    translation_ = v;
    transformChanged();
}

void TqorTransform::translate(const TVector3Single& v) { setTranslation(translation_ + v); }

void TqorTransform::transformChanged() {
    transformValid_ = false;
    worldTransformValid_ = false;
    notifyVisibleChange(vcVisibleGeometry);
}

const TMatrix4Single& TqorTransform::getTransform() {
    if (!transformValid_) {
        transform_ = identityMatrix4Single;
        inverseTransform_ = identityMatrix4Single;
        transformMatricesMult(transform_, inverseTransform_, center_, rotation_, scale_, scaleOrientation_, translation_);
        transformValid_ = true;
    }
    return transform_;
}

const TMatrix4Single& TqorTransform::getInverseTransform() {
    getTransform();
    return inverseTransform_;
}

void TqorTransform::updateWorldTransform() {
    if (world_ != this) {
        TqorTransform* p = uniqueParent();
        p->updateWorldTransform();
        if (p->worldTransformId_ != parentWorldTransformId_) {
            parentWorldTransform_ = p->worldTransform_;
            parentWorldInverseTransform_ = p->worldInverseTransform_;
            parentWorldTransformId_ = p->worldTransformId_;
            worldTransformValid_ = false;
        }
    }
    if (worldTransformValid_) return;
    if (stampCounter == std::numeric_limits<uint32_t>::max()) {
        writelnLog("Wti Overflow");
        stampCounter = 1;
    } else {
        ++stampCounter;
    }
    worldTransformId_ = stampCounter;
    if (world_ == this) {
        worldTransform_ = getTransform();
        worldInverseTransform_ = getInverseTransform();
    } else {
        worldTransform_ = parentWorldTransform_ * getTransform();
        worldInverseTransform_ = getInverseTransform() * parentWorldInverseTransform_;
    }
    worldTransformValid_ = true;
}

TMatrix4Single TqorTransform::getWorldTransform() {
    updateWorldTransform();
    return worldTransform_;
}

TMatrix4Single TqorTransform::getWorldInverseTransform() {
    updateWorldTransform();
    return worldInverseTransform_;
}

float TqorTransform::averageScale() const { return approximateScale3(scale_); }

float TqorTransform::averageScale2D() const { return approximateScale2(vector2(scale_[0], scale_[1])); }

void TqorTransform::setCursor(uint8_t kind) {
    if (kind == cursor_) return;
    cursor_ = kind;
    if (world_ != nullptr && world_->onCursorChange.code) world_->onCursorChange.code(world_->onCursorChange.context, this);
}

// ---- queries in child space ---------------------------------------------------------------------------

namespace {

// Carries positions, directions, boxes and radii into a child's space and results back.
struct ChildSpace {
    TqorTransform* child;
    bool only;
    TMatrix4Single transform, inverse;

    explicit ChildSpace(TqorTransform* c, bool fresh = false) : child(c), only(c->onlyTranslation()) {
        if (only) return;
        if (fresh) {
            transform = identityMatrix4Single;
            inverse = identityMatrix4Single;
            transformMatricesMult(transform, inverse, c->center(), c->rotation(), c->scale(), c->scaleOrientation(),
                                  c->translation());
        } else {
            transform = c->getTransform();
            inverse = c->getInverseTransform();
        }
    }
    TVector3Single point(const TVector3Single& p) const {
        return only ? p - child->translation() : matrixMultPoint(inverse, p);
    }
    TVector2Single point2D(const TVector2Single& p) const {
        return only ? p - vector2(child->translation()[0], child->translation()[1]) : matrixMultPoint2D(inverse, p);
    }
    TVector3Single direction(const TVector3Single& d) const { return only ? d : DirToPnt(inverse, d); }
    TBox3D box(const TBox3D& b) const { return only ? b.antiTranslate(child->translation()) : b.transform(inverse); }
    float radius(float r) const { return only ? r : r / child->averageScale(); }
    float radius2D(float r) const { return only ? r : r / child->averageScale2D(); }
    TVector3Single back(const TVector3Single& p) const {
        return only ? p + child->translation() : matrixMultPoint(transform, p);
    }
};

}  // namespace

bool TqorTransform::heightCollision(const TVector3Single& position, const TVector3Single& gravityUp,
                                    const TTriangleIgnoreFunc& ignore, float& aboveHeight,
                                    const T3DTriangle*& aboveGround) {
    aboveHeight = largestSingle;
    aboveGround = nullptr;
    if (!getCollides()) return false;
    bool result = false;
    for (TqorTransform* c : children_) {
        float h = largestSingle;
        const T3DTriangle* ground = nullptr;
        bool hit = false;
        if (c->getCollides()) {
            const ChildSpace s(c);
            hit = c->heightCollision(s.point(position), s.direction(gravityUp), ignore, h, ground);
        }
        if (h < aboveHeight) {
            aboveHeight = h;
            aboveGround = ground;
            result = hit;
        }
    }
    return result;
}

bool TqorTransform::moveCollision(const TVector3Single& oldPos, const TVector3Single& proposedNewPos,
                                  TVector3Single& newPos, bool isRadius, float radius, const TBox3D& oldBox,
                                  const TBox3D& newBox, const TTriangleIgnoreFunc& ignore) {
    newPos = proposedNewPos;
    if (!getCollides() || children_.empty()) return true;
    auto childMove = [&](TqorTransform* c, const TVector3Single& proposal, TVector3Single& result) {
        if (!c->getCollides()) {
            result = proposal;
            return true;
        }
        const ChildSpace s(c, true);
        TVector3Single local;
        if (!c->moveCollision(s.point(oldPos), s.point(proposal), local, isRadius, s.radius(radius), s.box(oldBox),
                              s.box(newBox), ignore))
            return false;
        result = s.back(local);
        return true;
    };
    if (!childMove(children_[0], proposedNewPos, newPos)) return false;
    for (size_t i = 1; i < children_.size(); ++i) {
        TqorTransform* c = children_[i];
        if (!c->getCollides()) continue;
        const ChildSpace s(c);
        const TBox3D moved = oldBox.translate(newPos - oldPos);
        if (!c->moveCollisionCheck(s.point(oldPos), s.point(newPos), isRadius, s.radius(radius), s.box(oldBox),
                                   s.box(moved), ignore))
            return false;
    }
    return true;
}

bool TqorTransform::moveCollisionCheck(const TVector3Single& oldPos, const TVector3Single& newPos, bool isRadius,
                                       float radius, const TBox3D& oldBox, const TBox3D& newBox,
                                       const TTriangleIgnoreFunc& ignore) {
    if (!getCollides()) return true;
    for (TqorTransform* c : children_) {
        if (!c->getCollides()) continue;
        const ChildSpace s(c);
        if (!c->moveCollisionCheck(s.point(oldPos), s.point(newPos), isRadius, s.radius(radius), s.box(oldBox),
                                   s.box(newBox), ignore))
            return false;
    }
    return true;
}

bool TqorTransform::segmentCollision(const TVector3Single& pos1, const TVector3Single& pos2,
                                     const TTriangleIgnoreFunc& ignore, bool lineOfSight) {
    if (!(getCollides() || (lineOfSight && getExists()))) return false;
    for (TqorTransform* c : children_) {
        if (!(c->getCollides() || (lineOfSight && c->getExists()))) continue;
        const ChildSpace s(c);
        if (c->segmentCollision(s.point(pos1), s.point(pos2), ignore, lineOfSight)) return true;
    }
    return false;
}

bool TqorTransform::sphereCollision(const TVector3Single& pos, float radius, const TTriangleIgnoreFunc& ignore) {
    if (!getCollides()) return false;
    for (TqorTransform* c : children_) {
        if (!c->getCollides()) continue;
        const ChildSpace s(c);
        if (c->sphereCollision(s.point(pos), s.radius(radius), ignore)) return true;
    }
    return false;
}

bool TqorTransform::sphereCollision2D(const TVector2Single& pos, float radius, const TTriangleIgnoreFunc& ignore,
                                      TCollisionPath* details) {
    if (!getCollides()) return false;
    for (TqorTransform* c : children_) {
        if (!c->getCollides()) continue;
        const ChildSpace s(c);
        if (c->sphereCollision2D(s.point2D(pos), s.radius2D(radius), ignore, details)) {
            if (details != nullptr) details->push_back(this);
            return true;
        }
    }
    return false;
}

bool TqorTransform::pointCollision2D(const TVector2Single& point, const TTriangleIgnoreFunc& ignore) {
    if (!getCollides()) return false;
    for (TqorTransform* c : children_) {
        if (!c->getCollides()) continue;
        const ChildSpace s(c);
        if (c->pointCollision2D(s.point2D(point), ignore)) return true;
    }
    return false;
}

bool TqorTransform::boxCollision(const TBox3D& box, const TTriangleIgnoreFunc& ignore) {
    if (!getCollides()) return false;
    for (TqorTransform* c : children_) {
        if (!c->getCollides()) continue;
        const ChildSpace s(c);
        if (c->boxCollision(s.box(box), ignore)) return true;
    }
    return false;
}

std::unique_ptr<TRayCollision> TqorTransform::rayCollision(const TVector3Single& rayOrigin,
                                                           const TVector3Single& rayDirection,
                                                           const TTriangleIgnoreFunc& ignore) {
    if (!getPickable()) return nullptr;
    std::unique_ptr<TRayCollision> result;
    for (TqorTransform* c : children_) {
        if (!c->getPickable()) continue;
        const ChildSpace s(c, true);
        std::unique_ptr<TRayCollision> hit = c->rayCollision(s.point(rayOrigin), s.direction(rayDirection), ignore);
        if (!hit || hit->count() == 0) continue;
        TRayHitEntry* lastEntry = hit->ptr(hit->count() - 1);
        lastEntry->point = s.back(lastEntry->point);
        lastEntry->rayOrigin = rayOrigin;
        lastEntry->rayDirection = rayDirection;
        if (!result || hit->distance < result->distance) result = std::move(hit);
    }
    if (!result) return nullptr;
    const TVector3Single point = result->last().point;
    TRayHitEntry* entry = result->add();
    entry->item = this;
    entry->point = point;
    entry->triangle = nullptr;
    entry->rayOrigin = rayOrigin;
    entry->rayDirection = rayDirection;
    return result;
}

// ---- boxes ------------------------------------------------------------------------------------------------

TBox3D TqorTransform::boundingBox() {
    TBox3D result = emptyBox3D;
    if (!getExists()) return result;
    for (TqorTransform* c : children_)
        if (!c->excludeFromParentBox) {
            const TBox3D b = c->parentBoundingBox();
            if (!b.isEmpty()) result.include(b);
        }
    return result;
}

TBox3D TqorTransform::parentBoundingBox() {
    const TBox3D b = boundingBox();
    if (b.isEmpty()) return b;
    return onlyTranslation_ ? b.translate(translation_) : b.transform(getTransform());
}

// ---- rendering ----------------------------------------------------------------------------------------------

void TqorTransform::render(TRenderParams& params) {
    if (!getVisible()) return;
    for (size_t i = 0; i < children_.size(); ++i) renderChild(children_[i], params);
}

void TqorTransform::renderChild(TqorTransform* c, TRenderParams& params) {
    const bool only = c->onlyTranslation_;
    if (only && singleIsZero(c->translation_[0]) && singleIsZero(c->translation_[1]) &&
        singleIsZero(c->translation_[2])) {
        c->render(params);
        return;
    }
    const TMatrix4Single* savedTransform = params.transform;
    const TMatrix4Single* savedInverse = params.inverseTransform;
    const bool savedIdentity = params.transformIdentity;
    const TFrustum* savedFrustum = params.frustum;
    TMatrix4Single transform = *params.transform, inverse = *params.inverseTransform;
    TFrustum frustum{};
    if (savedFrustum != nullptr) frustum = *savedFrustum;
    params.transform = &transform;
    params.inverseTransform = &inverse;
    params.transformIdentity = false;
    if (savedFrustum != nullptr) params.frustum = &frustum;
    struct Restore {
        TRenderParams& p;
        const TMatrix4Single *t, *i;
        bool id;
        const TFrustum* f;
        ~Restore() {
            p.transform = t;
            p.inverseTransform = i;
            p.transformIdentity = id;
            p.frustum = f;
        }
    } restore{params, savedTransform, savedInverse, savedIdentity, savedFrustum};
    if (only) {
        multMatricesTranslation(transform, inverse, c->translation_);
        if (savedFrustum != nullptr) frustum.moved(-c->translation_);
    } else {
        transformMatricesMult(transform, inverse, c->center_, c->rotation_, c->scale_, c->scaleOrientation_,
                              c->translation_);
        if (std::isnan(inverse[0][0]))
            writelnWarningFormat("Transform", "Itm NaN: %s C %s, R %s, S %s, SO %s, T %s",
                                 {matrix4ToNiceStr(inverse), vectorToNiceStr(c->center_),
                                  vectorToNiceStr(c->rotation_), vectorToNiceStr(c->scale_),
                                  vectorToNiceStr(c->scaleOrientation_), vectorToNiceStr(c->translation_)});
        if (savedFrustum != nullptr) frustum = savedFrustum->transformed(c->getInverseTransform());
    }
    c->render(params);
}

void TqorTransform::renderShadowVolume(TBaseShadowVolumeRenderer& renderer, bool parentTransformIsIdentity,
                                       const TMatrix4Single& parentTransform) {
    if (!getExists() || !castShadowVolumes) return;
    for (TqorTransform* c : children_) {
        if (c->onlyTranslation_) {
            if (vector3IsPerfectlyZero(c->translation_))
                c->renderShadowVolume(renderer, parentTransformIsIdentity, parentTransform);
            else
                c->renderShadowVolume(renderer, false, translationMatrix(c->translation_) * parentTransform);
        } else {
            c->renderShadowVolume(renderer, false, c->getTransform() * parentTransform);
        }
    }
}

// ---- forwarding -------------------------------------------------------------------------------------------

void TqorTransform::prepareResources(uint8_t options, bool progressStep, TPrepareParams& params) {
    for (TqorTransform* c : children_) c->prepareResources(options, progressStep, params);
}

int32_t TqorTransform::prepareResourcesSteps() {
    int32_t sum = 0;
    for (TqorTransform* c : children_) sum += c->prepareResourcesSteps();
    return sum;
}

bool TqorTransform::press(const TInputEvent& event) {
    if (!getExists()) return false;
    for (TqorTransform* c : children_)
        if (c->press(event)) return true;
    return false;
}

bool TqorTransform::release(const TInputEvent& event) {
    if (!getExists()) return false;
    for (TqorTransform* c : children_)
        if (c->release(event)) return true;
    return false;
}

void TqorTransform::update(float frameTimeSeconds, uint8_t& /*removeMe*/) {
    if (!getExists()) return;
    size_t i = 0;
    while (i < children_.size()) {
        TqorTransform* c = children_[i];
        uint8_t childRemove = 0;
        c->update(frameTimeSeconds, childRemove);
        // The child may have changed the list itself; find it again before acting.
        if (childRemove == 0 || i >= children_.size() || children_[i] != c) {
            if (i < children_.size() && children_[i] == c) ++i;
            continue;
        }
        children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
        childRemoved(c);
        if (childRemove == 2) delete c;
    }
    gravityUpdate(frameTimeSeconds);
}

void TqorTransform::notifyVisibleChange(TVisibleChanges changes) {
    if (world_ != nullptr && world_->onVisibleChange.code)
        world_->onVisibleChange.code(world_->onVisibleChange.context, this, changes);
}

void TqorTransform::visibleChanged(TVisibleChanges changes) {
    for (TqorTransform* c : children_) c->visibleChanged(changes);
}

void TqorTransform::cameraChanged(TCamera* camera) {
    for (TqorTransform* c : children_) c->cameraChanged(camera);
}

void TqorTransform::updateGeneratedTextures(const std::function<void()>& renderFunction, float projectionNear,
                                            float projectionFar, const TRectangle& originalViewport) {
    for (TqorTransform* c : children_)
        c->updateGeneratedTextures(renderFunction, projectionNear, projectionFar, originalViewport);
}

void TqorTransform::glContextClose() {
    if (!hasChildList_) return;
    for (TqorTransform* c : children_) c->glContextClose();
}

bool TqorTransform::isDragging() {
    for (TqorTransform* c : children_)
        if (c->isDragging()) return true;
    return false;
}

// ---- gravity and world calls -------------------------------------------------------------------------------

namespace {

// Decrements the counter on every exit.
struct DisableGuard {
    int32_t& count;
    explicit DisableGuard(int32_t& c) : count(c) { ++count; }
    ~DisableGuard() { --count; }
};

int32_t gravityAxis(TqorAbstractWorld* world) {
    TVector3Single up{{0, 1, 0}};
    if (world != nullptr) world->gravityUp(up);
    return maxAbsVectorCoord(up);
}

}  // namespace

float TqorTransform::preferredHeight() {
    const int32_t axis = gravityAxis(world_);
    const TBox3D box = fixedMiddleBox ? fixedMiddleBoxValue : boundingBox();
    const float bottom = gravity ? 0 : box[0][axis];
    return (box[1][axis] - bottom) * middleHeight;
}

TVector3Single TqorTransform::middle() {
    const int32_t axis = gravityAxis(world_);
    const TBox3D box = fixedMiddleBox ? fixedMiddleBoxValue : boundingBox();
    const float bottom = gravity ? 0 : box[0][axis];
    TVector3Single result = translation_;
    result[axis] += bottom + preferredHeight();
    return result;
}

bool TqorTransform::worldHeight(const TVector3Single& position, float& aboveHeight) {
    const T3DTriangle* ground = nullptr;
    return worldHeight(position, aboveHeight, ground);
}

bool TqorTransform::worldHeight(const TVector3Single& position, float& aboveHeight, const T3DTriangle*& aboveGround) {
    aboveHeight = largestSingle;
    aboveGround = nullptr;
    if (world_ == nullptr) return false;
    DisableGuard guard(disableCount);
    return world_->worldHeight(position, aboveHeight, aboveGround);
}

bool TqorTransform::worldCanMove(const TVector3Single& oldPos, const TVector3Single& proposedNewPos,
                                 TVector3Single& newPos, bool dueToGravity) {
    newPos = oldPos;
    if (world_ == nullptr) return false;
    float radius;
    const bool isRadius = collisionSphere(radius);
    const TBox3D oldBox = parentBoundingBox();
    const TBox3D newBox = oldBox.isEmpty() ? oldBox : oldBox.translate(proposedNewPos - oldPos);
    DisableGuard guard(disableCount);
    return world_->worldCanMove(oldPos, proposedNewPos, newPos, isRadius, radius, oldBox, newBox, dueToGravity);
}

bool TqorTransform::worldCanMoveChecked(const TVector3Single& oldPos, const TVector3Single& newPos,
                                        bool dueToGravity) {
    if (world_ == nullptr) return false;
    float radius;
    const bool isRadius = collisionSphere(radius);
    const TBox3D oldBox = parentBoundingBox();
    const TBox3D newBox = oldBox.isEmpty() ? oldBox : oldBox.translate(newPos - oldPos);
    DisableGuard guard(disableCount);
    return world_->worldCanMoveChecked(oldPos, newPos, isRadius, radius, oldBox, newBox, dueToGravity);
}

std::unique_ptr<TRayCollision> TqorTransform::worldRayTrace(const TVector3Single& rayOrigin,
                                                            const TVector3Single& rayDirection) {
    if (world_ == nullptr) return nullptr;
    DisableGuard guard(disableCount);
    return world_->worldRayHit(rayOrigin, rayDirection);
}

bool TqorTransform::moveMiddle(const TVector3Single& v, bool dueToGravity, bool mayAdjust) {
    const TVector3Single old = middle();
    TVector3Single newMiddle = old + v;
    const bool allowed = mayAdjust ? worldCanMove(old, old + v, newMiddle, dueToGravity)
                                   : worldCanMoveChecked(old, newMiddle, dueToGravity);
    if (allowed) translate(newMiddle - old);
    return allowed;
}

void TqorTransform::gravityUpdate(float frameTimeSeconds) {
    if (!gravity || world_ == nullptr) return;
    const float h = preferredHeight();
    if (h == 0 || (fallSpeed == 0 && growSpeed == 0)) return;
    TVector3Single up;
    world_->gravityUp(up);
    const bool wasFalling = falling;
    float aboveHeight;
    const T3DTriangle* ground = nullptr;
    const bool groundFound = worldHeight(middle(), aboveHeight, ground);
    if (fallSpeed != 0 && aboveHeight > h * 1.01f) {
        if (!falling) fallingStartMiddle = middle();
        falling = true;
        float d = frameTimeSeconds * fallSpeed;
        if (groundFound) {
            float radius;
            const float limit = aboveHeight - h - (collisionSphere(radius) ? 0 : 0.01f);
            d = std::min(d, limit);
        }
        if (!moveMiddle(up * -d, true, true)) falling = false;
    } else {
        falling = false;
        if (growSpeed != 0 && aboveHeight < h / 1.01f)
            moveMiddle(up * std::min(frameTimeSeconds * growSpeed, h - aboveHeight), false, true);
    }
    if (wasFalling && !falling) {
        const TVector3Single n = vector3Normalized(up);
        const TVector3Single start = n * vector3Dot(fallingStartMiddle, n);
        const TVector3Single now = n * vector3Dot(middle(), n);
        const TVector3Single fall = start - now;
        if (vector3Dot(fall, n) > 0) fallen(vector3Length(fall));
    }
}

// ---- world ------------------------------------------------------------------------------------------------

TqorAbstractWorld::TqorAbstractWorld() { addWorldReference(this); }

TqorAbstractWorld::~TqorAbstractWorld() {
    onCursorChange = {};
    onVisibleChange = {};
    // The children and watchers are let go of while this is still a world: they compare with and
    // reach their world through its own class.
    leaveTree();
}

}  // namespace vorx
