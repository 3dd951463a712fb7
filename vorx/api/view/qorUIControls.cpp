#include "vorx/api/view/qorUIControls.h"

#include <algorithm>
#include <cmath>

#include "vorx/base/qorApplicationProperties.h"
#include "vorx/base/qorLog.h"

namespace vorx {

namespace {

bool listHas(const TUIControlList& list, const TUIControl* c) {
    return std::find(list.begin(), list.end(), c) != list.end();
}

void listRemove(TUIControlList& list, const TUIControl* c) {
    auto it = std::find(list.begin(), list.end(), c);
    if (it != list.end()) list.erase(it);
}

// Every control of the list's trees, topmost first and children before their control, until f
// answers true. A control removed on the way is skipped.
template <class F>
bool walkChildrenFirst(TUIChildList* list, F&& f) {
    if (!list) return false;
    for (int32_t i = list->count() - 1; i >= 0; --i) {
        if (i >= list->count()) continue;
        TUIControl* c = (*list)[i];
        if (walkChildrenFirst(c->childList(), f)) return true;
        if (f(c)) return true;
    }
    return false;
}

// The same walk, entering only controls that the filter lets in (and their children).
template <class Filter, class F>
bool walkFiltered(TUIChildList* list, Filter&& filter, F&& f) {
    if (!list) return false;
    for (int32_t i = list->count() - 1; i >= 0; --i) {
        if (i >= list->count()) continue;
        TUIControl* c = (*list)[i];
        if (!filter(c)) continue;
        if (walkFiltered(c->childList(), filter, f)) return true;
        if (f(c)) return true;
    }
    return false;
}

// Offers a pointer event to the control that captures it, then to the shown controls under pos,
// the innermost and topmost first; true once one of them handles it.
template <class Handles>
bool offerPointerEvent(TUIChildList* controls, TUIControl* captured, const TVector2Single& pos, Handles&& handles) {
    if (captured && handles(captured)) return true;
    return walkFiltered(
        controls, [&](TUIControl* c) { return c->IsShown() && c->TakesPointAt(pos); },
        [&](TUIControl* c) { return c != captured && handles(c); });
}

}  // namespace

// ---- TInputListener --------------------------------------------------------------------------------------------

void TInputListener::SetContainer(TUIContainer* value) { container_ = value; }

void TInputListener::NotifyCursorChanged() {
    if (onCursorChanged.assigned()) onCursorChanged(this);
}

bool TInputListener::Press(const TInputEvent&) { return false; }
bool TInputListener::Release(const TInputEvent&) { return false; }
bool TInputListener::Motion(const TMotionEvent&) { return false; }
bool TInputListener::DeviceRotation(float, float, float, float, float) { return false; }
bool TInputListener::DeviceTranslation(float, float, float, float, float) { return false; }
void TInputListener::Update(float, bool&) {}
void TInputListener::ResizeTo(int32_t, int32_t) {}

void TInputListener::ContentChanged(bool changes) {
    if (onContentChanged.assigned()) onContentChanged(this);
    if (changes && container_) container_->RefreshFocus();
}

void TInputListener::ContainerResized() { ResizeTo(containerWidth(), containerHeight()); }

bool TInputListener::containerSizeKnown() const {
    return container_ && !container_->destroying() && container_->GLInitialized();
}

int32_t TInputListener::containerWidth() const { return containerSizeKnown() ? container_->Width() : 0; }
int32_t TInputListener::containerHeight() const { return containerSizeKnown() ? container_->Height() : 0; }
TRectangle TInputListener::containerRect() const { return containerSizeKnown() ? container_->Rect() : emptyRectangle; }

void TInputListener::setCursor(uint8_t value) {
    if (value == cursor_) return;
    cursor_ = value;
    if (container_) container_->RefreshFocus();
    NotifyCursorChanged();
}

// ---- TUIControl --------------------------------------------------------------------------------------------------

TUIControl::TUIControl(TComponent* owner) : TInputListener(owner) {}

TUIControl::~TUIControl() {
    // The lists that hold this control read its parent and container while they let it go.
    notifyFreeing();
    if (glReady) ReleaseGLResources();
    children_.reset();
}

void TUIControl::SetContainer(TUIContainer* value) {
    TInputListener::SetContainer(value);
    if (children_) children_->setContainer(value);
}

TUIChildList& TUIControl::ensureChildren() {
    if (!children_) children_ = std::make_unique<TUIChildList>(this, container_);
    return *children_;
}

void TUIControl::InsertBack(TUIControl* control) { InsertControl(ControlsCount(), control); }
void TUIControl::InsertFront(TUIControl* control) { InsertControl(0, control); }

void TUIControl::InsertControl(int32_t index, TUIControl* control) { ensureChildren().InsertControl(index, control); }

void TUIControl::RemoveControl(TUIControl* control) {
    if (children_) children_->remove(control);
}

int32_t TUIControl::ControlsCount() const { return children_ ? children_->count() : 0; }
TUIControl* TUIControl::Controls(int32_t i) const { return (*children_)[i]; }

float TUIControl::UIScale() const { return scaledByUIScale && containerSizeKnown() ? container_->UIScale : 1.0f; }

TRectangle TUIControl::Rect() {
    const float s = UIScale();
    return rectangle(static_cast<int32_t>(std::lround(left * s)), static_cast<int32_t>(std::lround(bottom * s)), 0, 0);
}

TRectangle TUIControl::parentRect() {
    if (parent_) {
        TRectangle r = parent_->Rect();
        r.left = 0;
        r.bottom = 0;
        return r;
    }
    return containerRect();
}

TVector2Integer TUIControl::parentScreenOffset() {
    if (parent_) {
        const TRectangle r = parent_->ScreenRect();
        return {{r.left, r.bottom}};
    }
    const TRectangle r = containerRect();
    return {{r.left, r.bottom}};
}

TRectangle TUIControl::ScreenRect() {
    TRectangle r = Rect();
    if (horizontalAnchor.enabled || verticalAnchor.enabled) {
        const TRectangle p = parentRect();
        const float s = UIScale();
        if (horizontalAnchor.enabled)
            r.left = r.alignCore(horizontalAnchor.ownSide, p, horizontalAnchor.parentSide,
                                 static_cast<int32_t>(std::lround(horizontalAnchor.delta * s)));
        if (verticalAnchor.enabled)
            r.bottom = r.alignCoreVertical(verticalAnchor.ownSide, p, verticalAnchor.parentSide,
                                           static_cast<int32_t>(std::lround(verticalAnchor.delta * s)));
    }
    const TVector2Integer offset = parentScreenOffset();
    r.left += offset[0];
    r.bottom += offset[1];
    return r;
}

bool TUIControl::TakesPointAt(const TVector2Single& position) {
    if (!takesEvents) return false;
    const TRectangle r = ScreenRect();
    if (r.contains(position)) return true;
    // A control covering the whole container also takes positions a fraction of a pixel outside it,
    // which a window can report at its edges.
    return containerSizeKnown() && r.left <= 1 && r.bottom <= 1 && r.width >= uint32_t(std::max(0, containerWidth())) &&
           r.height >= uint32_t(std::max(0, containerHeight()));
}

// ---- TUIRectangularControl -----------------------------------------------------------------------------------

TRectangle TUIRectangularControl::Rect() {
    if (fullSize_) return parentRect();
    return rectangle(left, bottom, uint32_t(std::max(0, width)), uint32_t(std::max(0, height))).scaleAround0(UIScale());
}

void TUIRectangularControl::setFullSize(bool value) {
    if (value == fullSize_) return;
    fullSize_ = value;
    ContentChanged(true);
}

// ---- TUIChildList --------------------------------------------------------------------------------------------

TUIChildList::TUIChildList(TUIControl* ownerControl, TUIContainer* container)
    : ownerControl_(ownerControl), container_(container) {}

TUIChildList::~TUIChildList() {
    while (!items_.empty()) {
        TUIControl* c = items_.back();
        items_.pop_back();
        c->parent_ = nullptr;
        if (container_) container_->unregisterControl(c);
        c->removeFreeNotification(&observer_);
    }
}

int32_t TUIChildList::indexOf(const TUIControl* c) const {
    auto it = std::find(items_.begin(), items_.end(), c);
    return it == items_.end() ? -1 : static_cast<int32_t>(it - items_.begin());
}

void TUIChildList::InsertControl(int32_t index, TUIControl* c) {
    index = std::clamp(index, 0, count());
    if (!c->keepInFront)
        while (index > 0 && items_[index - 1]->keepInFront) --index;
    insert(index, c);
}

void TUIChildList::insert(int32_t index, TUIControl* c) {
    index = std::clamp(index, 0, count());
    items_.insert(items_.begin() + index, c);
    notify(c, lnAdded);
}

void TUIChildList::remove(TUIControl* c) {
    auto it = std::find(items_.begin(), items_.end(), c);
    if (it == items_.end()) return;
    items_.erase(it);
    notify(c, lnExtracted);
}

void TUIChildList::setContainer(TUIContainer* value) {
    if (value == container_) return;
    if (container_)
        for (TUIControl* c : std::vector<TUIControl*>(items_)) container_->unregisterControl(c);
    container_ = value;
    if (container_)
        for (TUIControl* c : std::vector<TUIControl*>(items_)) container_->registerControl(c);
}

void TUIChildList::notify(TUIControl* c, uint8_t action) {
    switch (action) {
        case lnAdded:
            if ((c->container_ || c->parent_) && (container_ || ownerControl_))
                writelnLog("UI", "Item in multiple lists: " + c->name() + " (" + c->className() + ")");
            c->freeNotification(&observer_);
            if (container_) container_->registerControl(c);
            c->parent_ = ownerControl_;
            break;
        case lnExtracted:
        case lnDeleted:
            c->parent_ = nullptr;
            if (container_) container_->unregisterControl(c);
            c->removeFreeNotification(&observer_);
            break;
        default: throw EInternalError("NotifyAction unknown");
    }
    if (container_ && container_->hasControls() && !container_->destroying()) {
        container_->RefreshFocus();
        container_->Invalidate();
    }
}

void TUIChildList::TObserver::notification(TComponent* component, TOperation operation) {
    TComponent::notification(component, operation);
    if (operation != opRemove) return;
    auto& items = list_->items_;
    for (auto it = items.begin(); it != items.end(); ++it)
        if (static_cast<TComponent*>(*it) == component) {
            TUIControl* c = *it;
            items.erase(it);
            list_->notify(c, lnDeleted);
            return;
        }
}

// ---- TTouchList ----------------------------------------------------------------------------------------------

int32_t TTouchList::findFingerIndex(int32_t finger) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].fingerIndex == finger) return static_cast<int32_t>(i);
    return -1;
}

void TTouchList::setFingerPosition(int32_t finger, const TVector2Single& position) {
    const int32_t i = findFingerIndex(finger);
    if (i < 0)
        items_.push_back({finger, position});
    else
        items_[i].position = position;
}

void TTouchList::removeFingerIndex(int32_t finger) {
    const int32_t i = findFingerIndex(finger);
    if (i >= 0) items_.erase(items_.begin() + i);
}

// ---- TUIContainer --------------------------------------------------------------------------------------------

TUIContainer::TUIContainer(TComponent* owner) : TComponent(owner) {
    controls_ = std::make_unique<TUIChildList>(nullptr, this);
}

TUIContainer::~TUIContainer() {
    // The concrete container is gone already: let the controls go without asking it anything.
    beginDestroy();
    focus_.clear();
    newFocus_.clear();
    if (forceCaptureControl_) forceCaptureControl_->removeFreeNotification(this);
    forceCaptureControl_ = nullptr;
    controls_->setContainer(nullptr);
    controls_.reset();
}

TUIListenerEvent TUIContainer::invalidateEvent() {
    return {[](void* self, TInputListener*) { static_cast<TUIContainer*>(self)->Invalidate(); }, this};
}

void TUIContainer::registerControl(TUIControl* c) {
    if (!c->onContentChanged.assigned()) c->onContentChanged = invalidateEvent();
    c->freeNotification(this);
    c->SetContainer(this);
    c->ScaleChanged();
    if (!destroying() && GLInitialized()) {
        if (c->disableContextOpenClose == 0) c->OpenGLResources();
        c->ContainerResized();
    }
}

void TUIContainer::unregisterControl(TUIControl* c) {
    if (!destroying() && GLInitialized() && c->disableContextOpenClose == 0 && c->glReady) c->ReleaseGLResources();
    if (c->onContentChanged == invalidateEvent()) c->onContentChanged = {};
    if (c != forceCaptureControl_) c->removeFreeNotification(this);
    if (listHas(focus_, c)) {
        listRemove(focus_, c);
        c->SetFocused(false);
    }
    listRemove(newFocus_, c);
    c->SetContainer(nullptr);
}

void TUIContainer::notification(TComponent* component, TOperation operation) {
    TComponent::notification(component, operation);
    if (operation != opRemove) return;
    if (static_cast<TComponent*>(forceCaptureControl_) == component) forceCaptureControl_ = nullptr;
    auto drop = [component](TUIControlList& list) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [component](TUIControl* c) { return static_cast<TComponent*>(c) == component; }),
                   list.end());
    };
    drop(focus_);
    drop(newFocus_);
}

void TUIContainer::setForceCaptureControl(TUIControl* value) {
    if (value == forceCaptureControl_) return;
    if (forceCaptureControl_ && forceCaptureControl_->container() != this)
        forceCaptureControl_->removeFreeNotification(this);
    forceCaptureControl_ = value;
    if (value) value->freeNotification(this);
}

TUIControl* TUIContainer::usableForceCapture() {
    TUIControl* c = forceCaptureControl_;
    return c && c->container() == this && c->IsShown() ? c : nullptr;
}

void TUIContainer::RefreshFocus() {
    newFocus_.clear();
    if (destroying()) return;
    const TVector2Single pos = MousePosition();
    bool hidePointer = false;
    auto walk = [&](auto&& self, TUIChildList* list) -> void {
        if (!list) return;
        bool first = true;
        for (int32_t i = list->count() - 1; i >= 0; --i) {
            TUIControl* c = (*list)[i];
            if (!c->IsShown() || c->destroying() || !c->TakesPointAt(pos)) continue;
            if (c->cursor() == mcForceNone) hidePointer = true;
            if (first) {
                first = false;
                newFocus_.push_back(c);
                self(self, c->childList());
            }
        }
    };
    walk(walk, controls_.get());
    if (TUIControl* fc = usableForceCapture()) {
        if (!listHas(newFocus_, fc)) newFocus_.push_back(fc);
        if (fc->cursor() == mcForceNone) hidePointer = true;
    }
    for (TUIControl* c : TUIControlList(focus_))
        if (!listHas(newFocus_, c)) c->SetFocused(false);
    for (TUIControl* c : TUIControlList(newFocus_))
        if (!listHas(focus_, c)) c->SetFocused(true);
    std::swap(focus_, newFocus_);

    uint8_t cursor = focus_.empty() ? uint8_t(mcDefault) : focus_.back()->cursor();
    if (hidePointer) cursor = mcForceNone;
    if ((cursor == mcNone || cursor == mcForceNone) && !MayHidePointer()) cursor = mcDefault;
    SetInternalCursor(cursor);
}

bool TUIContainer::offerButtonEvent(const TInputEvent& event, bool (TInputListener::*handles)(const TInputEvent&),
                                    const std::function<void(TUIContainer*, const TInputEvent&)>& notify) {
    if (offerPointerEvent(controls_.get(), usableForceCapture(), event.position,
                          [&](TUIControl* c) { return (c->*handles)(event); }))
        return true;
    if (!notify) return false;
    notify(this, event);
    return true;
}

bool TUIContainer::EventPress(const TInputEvent& event) { return offerButtonEvent(event, &TInputListener::Press, onPress); }

bool TUIContainer::EventRelease(const TInputEvent& event) {
    return offerButtonEvent(event, &TInputListener::Release, onRelease);
}

bool TUIContainer::EventMotion(const TMotionEvent& event) {
    RefreshFocus();
    if (offerPointerEvent(controls_.get(), usableForceCapture(), event.position,
                          [&](TUIControl* c) { return c->Motion(event); }))
        return true;
    if (onMotion) onMotion(this, event);
    return false;
}

void TUIContainer::updateTooltip() {
    const TVector2Single pos = MousePosition();
    const float dx = pos[0] - lastPositionForTooltip_[0], dy = pos[1] - lastPositionForTooltip_[1];
    if (dx * dx + dy * dy < float(tooltipDistance) * float(tooltipDistance)) {
        if (!tooltipVisible && !focus_.empty() && focus_.back()->HasTooltip() &&
            time_ - lastPositionForTooltipTime_ > tooltipDelay) {
            tooltipVisible = true;
            tooltipPosition = pos;
            Invalidate();
        }
    } else {
        lastPositionForTooltip_ = pos;
        lastPositionForTooltipTime_ = time_;
        if (tooltipVisible) {
            tooltipVisible = false;
            tooltipPosition = pos;
            Invalidate();
        }
    }
}

void TUIContainer::EventUpdate() {
    const float seconds = FrameSecondsPassed();
    time_ += seconds;
    updateTooltip();
    bool handleInput = true;
    TUIControl* fc = usableForceCapture();
    if (fc) fc->Update(seconds, handleInput);
    const TVector2Single pos = MousePosition();
    walkChildrenFirst(controls_.get(), [&](TUIControl* c) {
        if (c == fc) return false;
        if (c->TakesPointAt(pos)) {
            c->Update(seconds, handleInput);
        } else {
            bool own = false;
            c->Update(seconds, own);
        }
        return false;
    });
    if (onUpdate) onUpdate(this);
}

bool TUIContainer::EventSensorRotation(float x, float y, float z, float angle, float seconds) {
    const TVector2Single pos = MousePosition();
    return walkFiltered(
        controls_.get(), [&](TUIControl* c) { return c->IsShown() && c->TakesPointAt(pos); },
        [&](TUIControl* c) { return c->DeviceRotation(x, y, z, angle, seconds); });
}

bool TUIContainer::EventSensorTranslation(float x, float y, float z, float length, float seconds) {
    const TVector2Single pos = MousePosition();
    return walkFiltered(
        controls_.get(), [&](TUIControl* c) { return c->IsShown() && c->TakesPointAt(pos); },
        [&](TUIControl* c) { return c->DeviceTranslation(x, y, z, length, seconds); });
}

void TUIContainer::EventOpen(int32_t openWindowsCount) {
    if (openWindowsCount == 1) applicationProperties()->_glContextOpen();
    walkChildrenFirst(controls_.get(), [](TUIControl* c) {
        if (!c->glReady) c->OpenGLResources();
        return false;
    });
    if (onOpen) onOpen(this);
    if (onOpenObject) onOpenObject(this);
}

void TUIContainer::EventClose(int32_t openWindowsCount) {
    if (onCloseObject) onCloseObject(this);
    if (onClose) onClose(this);
    walkChildrenFirst(controls_.get(), [](TUIControl* c) {
        if (c->glReady) c->ReleaseGLResources();
        return false;
    });
    if (openWindowsCount == 1) applicationProperties()->_glContextClose();
}

void TUIContainer::EventBeforeRender() {
    walkFiltered(
        controls_.get(), [](TUIControl* c) { return c->IsShown(); },
        [](TUIControl* c) {
            if (c->glReady) c->BeforeDraw();
            return false;
        });
    if (onBeforeRender) onBeforeRender(this);
}

void TUIContainer::EventResize() {
    walkChildrenFirst(controls_.get(), [](TUIControl* c) {
        c->ContainerResized();
        return false;
    });
    if (onResize) onResize(this);
}

bool TUIContainer::isMousePositionForMouseLook() {
    const TVector2Single p = MousePosition();
    return p[0] == float(Width() / 2) && p[1] == float(Height() / 2);
}

void TUIContainer::makeMousePositionForMouseLook() {
    if (MayHidePointer() && !isMousePositionForMouseLook())
        SetMousePosition({{float(Width() / 2), float(Height() / 2)}});
}

}  // namespace vorx
