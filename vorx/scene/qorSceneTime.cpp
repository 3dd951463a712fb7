// The running world: scene time and event stamps, time-dependent nodes, humanoid skins, and the
// sensors fed by keys, the pointer, the camera and the frustum.
#include <cmath>
#include <ctime>
#include <limits>

#include "vorx/base/qorTimeUtils.h"
#include "vorx/geometry/qorViewHelpers.h"
#include "vorx/scene/qorKeysMouse.h"
#include "vorx/scene/qorSceneCore.h"
#include "vorx/x3d/x3dNodesEnvironment.h"
#include "vorx/x3d/x3dNodesExtensions.h"
#include "vorx/x3d/x3dNodesHAnim.h"
#include "vorx/x3d/x3dNodesNavigation.h"
#include "vorx/x3d/x3dNodesNetworking.h"
#include "vorx/x3d/x3dNodesSensors.h"
#include "vorx/x3d/x3dNodesTexturing.h"
#include "vorx/x3d/x3dNodesTime.h"
#include "vorx/x3d/x3dRoutes.h"

namespace vorx {

namespace {

const TTransformedNodeList* scenePointerSensors(const T3DTriangle* item) {
    return item && item->shape ? &item->shape->sourceState().pointingDeviceSensors : nullptr;
}

bool sceneSensorEnabled(TX3DNode* node) {
    auto* sensor = dynamic_cast<TAbstractSensorNode*>(node);
    return !sensor || sensor->fdEnabled->value();
}

TVector3Single sceneNormalized(const TVector3Single& v) {
    const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return len > 0 ? v / len : v;
}

}  // namespace

// ---- processing events ---------------------------------------------------------------------------

void TqorSceneCore::setProcessEvents(bool value) {
    if (value == processEvents_) return;
    const TCameraChangedEvent listener = cameraChangedEvent<&TqorSceneCore::renderingCameraChanged>(this);
    if (value) {
        processEvents_ = true;
        if (rootNode_) inChangeBatch([] {});
        cameraDependentUpdate();
        renderingCamera().onChanged.add(listener);
    } else {
        if (rootNode_) inChangeBatch([] {});
        clearPointerState();
        processEvents_ = false;
        renderingCamera().onChanged.removeEvent(listener);
    }
}

void TqorSceneCore::setTime(double newValue, double timeIncrease, bool resetTime) {
    time_ = newValue;
    sameTimeTicks_ = 0;
    if (!processEvents_) return;
    inChangeBatch([&] {
        bool movieChanged = false;
        // A handler may rebuild the scene (and so the list): walk a copy.
        const std::vector<TTimeDependentHandler*> handlers = timeDependentHandlers_;
        for (TTimeDependentHandler* handler : handlers)
            if (handler->setTime(resetTime, time_, timeIncrease) && dynamic_cast<TMovieTextureNode*>(handler->node))
                movieChanged = true;
        if (movieChanged) notifyVisibleChange(vcVisibleGeometry | vcVisibleNonGeometry);
        for (int32_t i = 0; i < pendingHumanoids_.count(); ++i)
            if (auto* humanoid = dynamic_cast<THAnimHumanoidNode*>(pendingHumanoids_.items(i)))
                if (TMFVec3f* points = humanoid->updateSkin()) points->changed();
        pendingHumanoids_.clear();
    });
}

void TqorSceneCore::advanceTime(double timeIncrease) {
    if (timeIncrease > 0) setTime(time_ + timeIncrease, timeIncrease, false);
}

void TqorSceneCore::resetTime(double newValue) {
    if (rootNode_)
        rootNode_->enumerateNodes(
            [](TX3DNode* node) {
                for (int32_t i = 0; i < node->routesCount(); ++i)
                    if (auto* route = dynamic_cast<TX3DRoute*>(node->route(i))) route->lastEventTime = TX3DTime{-std::numeric_limits<double>::max(), 0};
            },
            false);
    setTime(newValue, 0, true);
}

void TqorSceneCore::resetTimeToLoad() {
    auto* pelko = dynamic_cast<TPelkoNavigationInfoNode*>(navigationInfoStack_.top());
    if (pelko && pelko->timeOriginAtLoad()) {
        timeOfLoad_ = 0;
    } else {
        // Local wall-clock time counted as if it were UTC, to the nearest second.
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::tm local{};
        const time_t seconds = now.tv_sec + (now.tv_nsec >= 500000000 ? 1 : 0);
        localtime_r(&seconds, &local);
        timeOfLoad_ = double(timegm(&local));
    }
    resetTime(timeOfLoad_);
}

void TqorSceneCore::update(float frameTimeSeconds, uint8_t& removeMe) {
    TqorTransform::update(frameTimeSeconds, removeMe);
    if (!getExists()) return;
    const int64_t frame = frameId();
    if (frame == lastUpdateFrameId_) return;
    lastUpdateFrameId_ = frame;
    if (frameTimeSeconds != 0) advanceTime(frameTimeSeconds);
}

// ---- camera --------------------------------------------------------------------------------------

bool TqorSceneCore::getCameraVectors(TVector3Single& position, TVector3Single& direction, TVector3Single& up) {
    TqorAbstractWorld* w = world();
    if (!w || !w->cameraKnown) return false;
    TMatrix4Single inverse;
    try {
        inverse = getWorldInverseTransform();
    } catch (const ETransformParentUndefined&) {
        return false;
    }
    position = matrixMultPoint(inverse, w->cameraPosition);
    direction = DirToPnt(inverse, w->cameraDirection);
    up = DirToPnt(inverse, w->cameraUp);
    return true;
}

bool TqorSceneCore::getCameraPosition(TVector3Single& position) {
    TVector3Single direction, up;
    return getCameraVectors(position, direction, up);
}

void TqorSceneCore::cameraDependentUpdate() {
    if (!processEvents_) return;
    if (lodItems_.empty() && proximitySensors_.empty() && billboardNodes_.count() == 0) return;
    TVector3Single position, direction, up;
    if (!getCameraVectors(position, direction, up)) return;
    inChangeBatch([&] {
        for (TShapeTreeLOD* item : std::vector<TShapeTreeLOD*>(lodItems_)) chooseLODLevel(*item, position);
        for (TProximitySensorInstance* instance : std::vector<TProximitySensorInstance*>(proximitySensors_))
            proximityUpdate(*instance, position, direction, up);
        for (int32_t i = 0; i < billboardNodes_.count(); ++i) {
            TX3DNode* node = billboardNodes_.items(i);
            static_cast<TBillboardNode*>(node)->setCamera(position, direction, up);
            if (auto* instances = billboardNodes_.instances(node, false))
                transformationChanged(node, *instances, TX3DChanges{xcTransform});
        }
    });
}

void TqorSceneCore::setWorld(TqorAbstractWorld* value) {
    TqorTransform::setWorld(value);
    if (value) cameraDependentUpdate();
}

void TqorSceneCore::transformChanged() {
    TqorTransform::transformChanged();
    cameraDependentUpdate();
}

void TqorSceneCore::cameraChanged(TCamera* camera) {
    TqorTransform::cameraChanged(camera);
    cameraDependentUpdate();
    if (processEvents_ && inTransition_ && (!transitionCamera_ || !transitionCamera_->isAnimating()))
        inChangeBatch([&] { transitionComplete(); });
}

void TqorSceneCore::transitionComplete() {
    inTransition_ = false;
    transitionCamera_ = nullptr;
    if (auto* nav = dynamic_cast<TNavigationInfoNode*>(navigationInfoStack_.top()))
        nav->eventTransitionComplete->send(true, nextTimeStamp());
}

void TqorSceneCore::proximityUpdate(TProximitySensorInstance& instance, const TVector3Single& position,
                                    const TVector3Single& direction, const TVector3Single& up) {
    auto* node = dynamic_cast<TProximitySensorNode*>(instance.sensorNode);
    if (!processEvents_ || !node || !node->fdEnabled->value()) return;
    inChangeBatch([&] {
        const TVector3Single p = matrixMultPoint(instance.inverseTransform, position);
        const TVector3Single center = node->fdCenter->value(), size = node->fdSize->value();
        bool inside = size[0] > 0 && size[1] > 0 && size[2] > 0;
        for (int a = 0; a < 3 && inside; ++a)
            inside = center[a] - size[a] / 2 <= p[a] && p[a] <= center[a] + size[a] / 2;
        if (inside != instance.isActive) {
            instance.isActive = inside;
            node->eventIsActive->send(inside, nextTimeStamp());
            (inside ? node->eventEnterTime : node->eventExitTime)->send(time_, nextTimeStamp());
        }
        if (inside) {
            node->eventPosition_changed->send(p, nextTimeStamp());
            if (node->eventOrientation_changed->sendNeeded()) {
                const TVector3Single d = sceneNormalized(DirToPnt(instance.inverseTransform, direction));
                const TVector3Single u = sceneNormalized(DirToPnt(instance.inverseTransform, up));
                TVector3Single axis;
                float angle;
                orientationFromDirectionUp(d, u, axis, angle);
                node->eventOrientation_changed->send(TVector4Single{{axis[0], axis[1], axis[2], angle}},
                                                     nextTimeStamp());
            }
        }
    });
}

void TqorSceneCore::updateVisibilitySensors(const TFrustum& frustum) {
    if (visibilitySensors_.empty() || !processEvents_) return;
    inChangeBatch([&] {
        for (auto& [node, instances] : visibilitySensors_) {
            auto* sensor = static_cast<TVisibilitySensorNode*>(node);
            if (!sensor->fdEnabled->value()) continue;
            bool visible = false;
            for (TVisibilitySensorInstance* instance : instances)
                if (frustum.mayMeetBoxQuick(instance->box)) visible = true;
            sensor->setIsActive(visible, nextTimeStamp());
        }
    });
}

void TqorSceneCore::renderingCameraChanged(TRenderingCamera* camera, TX3DNode* viewpoint) {
    auto* vp = dynamic_cast<TAbstractViewpointNode*>(viewpoint ? viewpoint : viewpointStack_.top());
    if (!processEvents_ || !vp || !camera) return;
    if (camera->target != rtScreen && !vp->fdCameraMatrixSendAlsoOnOffscreenRendering->value()) return;
    inChangeBatch([&] {
        if (vp->eventCameraMatrix->sendNeeded()) vp->eventCameraMatrix->send(camera->matrix, nextTimeStamp());
        if (vp->eventCameraInverseMatrix->sendNeeded())
            vp->eventCameraInverseMatrix->send(camera->inverseMatrix(), nextTimeStamp());
        if (vp->eventCameraRotationMatrix->sendNeeded())
            vp->eventCameraRotationMatrix->send(camera->rotationMatrix3(), nextTimeStamp());
        if (vp->eventCameraRotationInverseMatrix->sendNeeded()) {
            camera->rotationInverseMatrix();
            vp->eventCameraRotationInverseMatrix->send(camera->rotationInverseMatrix3(), nextTimeStamp());
        }
    });
}

// ---- keys ----------------------------------------------------------------------------------------

void TqorSceneCore::tellKeySensors(const TInputEvent& event,
                                   void (TAbstractKeyDeviceSensorNode::*tell)(int32_t, char, const TX3DTime&)) {
    if (!getExists() || event.eventType != itKey || !processEvents_) return;
    inChangeBatch([&] {
        for (int32_t i = 0; i < keySensors_.count(); ++i)
            (static_cast<TAbstractKeyDeviceSensorNode*>(keySensors_.items(i))->*tell)(
                int32_t(event.key), event.keyCharacter, nextTimeStamp());
    });
}

bool TqorSceneCore::press(const TInputEvent& event) {
    if (TqorTransform::press(event)) return true;
    tellKeySensors(event, &TAbstractKeyDeviceSensorNode::keyDown);
    return false;
}

bool TqorSceneCore::release(const TInputEvent& event) {
    if (TqorTransform::release(event)) return true;
    tellKeySensors(event, &TAbstractKeyDeviceSensorNode::keyUp);
    return false;
}

// ---- the pointing device -------------------------------------------------------------------------

bool TqorSceneCore::pointerMove(const TRayHitEntry* pick, float distance) {
    if (TqorTransform::pointerMove(pick, distance)) return true;
    if (!getExists() || !processEvents_) return false;
    inChangeBatch([&] {
        const T3DTriangle* newItem = pick ? pick->triangle : nullptr;
        if (newItem != pointerItem_) {
            const TTransformedNodeList* oldList = scenePointerSensors(pointerItem_);
            const TTransformedNodeList* newList = scenePointerSensors(newItem);
            const auto lists = [](const TTransformedNodeList* list, TX3DNode* node) {
                return list && list->indexOf(node) >= 0;
            };
            const auto sendOver = [&](TX3DNode* node, bool value) {
                if (auto* sensor = dynamic_cast<TAbstractPointingDeviceSensorNode*>(node))
                    sensor->eventIsOver->send(value, nextTimeStamp());
            };
            if (activeSensors_.count() > 0) {
                for (int32_t i = 0; i < activeSensors_.count(); ++i) {
                    TX3DNode* sensor = activeSensors_.items(i);
                    if (!sceneSensorEnabled(sensor)) continue;
                    const bool wasOver = lists(oldList, sensor), isOver = lists(newList, sensor);
                    if (wasOver != isOver) sendOver(sensor, isOver);
                }
            } else {
                if (oldList)
                    for (int32_t i = 0; i < oldList->count(); ++i)
                        if (oldList->isEnabled(i) && !lists(newList, oldList->items(i)))
                            sendOver(oldList->items(i), false);
                if (newList)
                    for (int32_t i = 0; i < newList->count(); ++i)
                        if (newList->isEnabled(i) && !lists(oldList, newList->items(i)))
                            sendOver(newList->items(i), true);
            }
            pointerItem_ = newItem;
            pointerSensorsChanged();
        }
        if (pick) pointerPoint_ = pick->point;
        if (const TTransformedNodeList* list = scenePointerSensors(pointerItem_)) {
            for (int32_t i = 0; i < list->count(); ++i) {
                auto* touch = dynamic_cast<TTouchSensorNode*>(list->items(i));
                if (!touch || !list->isEnabled(i)) continue;
                touch->eventHitPoint_changed->send(matrixMultPoint(list->inverseTransformation, pointerPoint_),
                                                   nextTimeStamp());
                if (touch->eventHitNormal_changed->sendNeeded())
                    touch->eventHitNormal_changed->send(pointerItem_->normalAt(pointerPoint_),
                                                        nextTimeStamp());
                if (touch->eventHitTexCoord_changed->sendNeeded())
                    touch->eventHitTexCoord_changed->send(pointerItem_->texCoordAt2D(pointerPoint_),
                                                          nextTimeStamp());
            }
        }
        if (pick)
            for (int32_t i = 0; i < activeSensors_.count(); ++i)
                if (auto* drag = dynamic_cast<TAbstractDragSensorNode*>(activeSensors_.items(i)))
                    drag->drag(nextTimeStamp(), pick->rayOrigin, pick->rayDirection);
    });
    return false;
}

bool TqorSceneCore::pointerActivate(bool active, bool cancelAction, float distance) {
    if (TqorTransform::pointerActivate(active, cancelAction, distance)) return true;
    if (!getExists() || !processEvents_ || active == pointerDown_) return false;
    bool result = false;
    inChangeBatch([&] {
        pointerDown_ = active;
        if (active) {
            const TTransformedNodeList* list = scenePointerSensors(pointerItem_);
            for (int32_t i = 0; list && i < list->count(); ++i) {
                TX3DNode* node = list->items(i);
                if (auto* sensor = dynamic_cast<TAbstractPointingDeviceSensorNode*>(node)) {
                    if (list->isEnabled(i) && activeSensors_.indexOf(node) < 0) {
                        activeSensors_.add(node);
                        sensor->activate(nextTimeStamp(), list->transformation, list->inverseTransformation,
                                         pointerPoint_);
                        result = true;
                    }
                } else if (auto* anchor = dynamic_cast<TAnchorNode*>(node)) {
                    TX3DNode* newRoot = nullptr;
                    TX3DNode* newViewpoint = nullptr;
                    if (anchor->loadAnchor(newRoot, newViewpoint, rootNode_)) {
                        result = true;
                        activeSensors_.clear();
                        if (newRoot) load(newRoot, true, false);
                        if (auto* vp = dynamic_cast<TAbstractBindableNode*>(newViewpoint))
                            vp->eventSet_bind->send(true, nextTimeStamp());
                        break;
                    }
                }
            }
        } else if (activeSensors_.count() > 0) {
            const TTransformedNodeList* list = scenePointerSensors(pointerItem_);
            for (int32_t i = 0; i < activeSensors_.count(); ++i) {
                TX3DNode* node = activeSensors_.items(i);
                auto* sensor = dynamic_cast<TAbstractPointingDeviceSensorNode*>(node);
                if (!sensor) continue;
                sensor->deactivate(nextTimeStamp());
                if (!cancelAction && list && list->indexOf(node) >= 0)
                    if (auto* touch = dynamic_cast<TAbstractTouchSensorNode*>(node))
                        touch->eventTouchTime->send(time_, nextTimeStamp());
            }
            activeSensors_.clear();
            result = true;
        }
        if (result) pointerSensorsChanged();
    });
    return result;
}

bool TqorSceneCore::isDragging() {
    if (TqorTransform::isDragging()) return true;
    if (!processEvents_) return false;
    for (int32_t i = 0; i < activeSensors_.count(); ++i)
        if (dynamic_cast<TAbstractDragSensorNode*>(activeSensors_.items(i))) return true;
    return false;
}

void TqorSceneCore::pointerSensorsChanged() {
    bool hand = activeSensors_.count() > 0;
    if (const TTransformedNodeList* list = scenePointerSensors(pointerItem_))
        if (list->enabledCount() > 0) hand = true;
    setCursor(hand ? 7 : 0);
}

void TqorSceneCore::clearPointerState() {
    const bool had = pointerItem_ || activeSensors_.count() > 0;
    pointerItem_ = nullptr;
    pointerPoint_ = {};
    pointerDown_ = false;
    activeSensors_.clear();
    if (had) pointerSensorsChanged();
}

}  // namespace vorx
