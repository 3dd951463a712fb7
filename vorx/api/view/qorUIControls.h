// User-interface controls drawn over a window, the containers that hold them and input listeners.
//
// A container turns window events (open, close, resize, press, release, motion, wheel, update,
// draw) into calls on its tree of controls in a fixed order: the force-capture control first, then
// the top-level controls from the topmost (last) down, each control's children before the control
// itself. It keeps the chain of controls under the pointer (the focus) and one pointer cursor.
// Cameras are input listeners that receive what their viewport passes on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "vorx/api/view/qorComponents.h"
#include "vorx/base/qorNonCopyable.h"
#include "vorx/base/qorRectangles.h"
#include "vorx/scene/qorKeysMouse.h"

namespace vorx {

class TInputListener;
class TUIControl;
class TUIContainer;

// Pointer cursors: 1 and 2 hide the pointer; 2 also hides it over controls below.
enum TMouseCursor : uint8_t {
    mcDefault = 0, mcNone = 1, mcForceNone = 2, mcStandard = 3, mcArrow = 4, mcWait = 5, mcText = 6, mcHand = 7
};

// A method bound to its object, comparable, so that a container can tell its own handler apart.
struct TUIListenerEvent {
    void (*code)(void* self, TInputListener* sender) = nullptr;
    void* self = nullptr;

    bool assigned() const { return code != nullptr; }
    void operator()(TInputListener* sender) const { code(self, sender); }
    friend bool operator==(const TUIListenerEvent&, const TUIListenerEvent&) = default;
};

class TInputListener : public TComponent {
public:
    explicit TInputListener(TComponent* owner = nullptr) : TComponent(owner) {}
    std::string className() const override { return "TInputListener"; }

    virtual void SetContainer(TUIContainer* value);
    virtual void NotifyCursorChanged();
    virtual bool Press(const TInputEvent& event);
    virtual bool Release(const TInputEvent& event);
    virtual bool Motion(const TMotionEvent& event);
    virtual bool DeviceRotation(float x, float y, float z, float angle, float seconds);
    virtual bool DeviceTranslation(float x, float y, float z, float length, float seconds);
    virtual void Update(float seconds, bool& handleInput);
    // Fires the content-changed event; with changes, the container also refreshes its focus.
    virtual void ContentChanged(bool changes);
    virtual bool MaySleepForInput() { return true; }
    virtual void ContainerResized();
    virtual void ResizeTo(int32_t width, int32_t height);

    TUIContainer* container() const { return container_; }
    int32_t containerWidth() const;
    int32_t containerHeight() const;
    TRectangle containerRect() const;
    // A container is set, is not being freed and has its GL context.
    bool containerSizeKnown() const;
    uint8_t cursor() const { return cursor_; }
    void setCursor(uint8_t value);

    TUIListenerEvent onContentChanged;
    TUIListenerEvent onCursorChanged;
    bool exclusiveEvents = true;

protected:
    TUIContainer* container_ = nullptr;
    uint8_t cursor_ = mcDefault;
};

// Places a control's side on its parent's side, plus a delta scaled by the UI scale.
struct TUIAnchor {
    bool enabled = false;
    TAlignSide ownSide = TAlignSide::low;
    TAlignSide parentSide = TAlignSide::low;
    int32_t delta = 0;
};

class TUIChildList;
using TUIControlList = std::vector<TUIControl*>;

class TUIControl : public TInputListener {
public:
    explicit TUIControl(TComponent* owner = nullptr);
    ~TUIControl() override;
    std::string className() const override { return "TUIControl"; }

    void SetContainer(TUIContainer* value) override;

    virtual void ScaleChanged() {}
    virtual bool IsShown() const { return shown; }
    virtual bool TakesPointAt(const TVector2Single& position);
    virtual void BeforeDraw() {}
    virtual void Draw() {}
    virtual void DrawOverChildren() {}
    virtual bool HasTooltip() { return false; }
    virtual void DrawTooltip() {}
    virtual void OpenGLResources() { glReady = true; }
    virtual void ReleaseGLResources() { glReady = false; }
    virtual void SetFocused(bool value) { focused = value; }
    virtual TRectangle ScreenRect();
    // The rectangle before anchors, relative to the parent.
    virtual TRectangle Rect();

    // The child list's insertions (see TUIChildList).
    void InsertBack(TUIControl* control);
    void InsertFront(TUIControl* control);
    void InsertControl(int32_t index, TUIControl* control);
    void RemoveControl(TUIControl* control);
    int32_t ControlsCount() const;
    TUIControl* Controls(int32_t i) const;
    TUIChildList* childList() const { return children_.get(); }
    TUIControl* parent() const { return parent_; }

    float UIScale() const;

    int32_t disableContextOpenClose = 0;
    bool focused = false;
    bool glReady = false;
    bool shown = true;
    int32_t left = 0, bottom = 0;
    TUIAnchor horizontalAnchor, verticalAnchor;
    bool scaledByUIScale = true;
    bool keepInFront = false;
    bool takesEvents = true;

protected:
    // The parent's rectangle moved to (0, 0), or the container's for a top-level control.
    TRectangle parentRect();
    // The position of the parent's rectangle on the screen (the container origin at the top).
    TVector2Integer parentScreenOffset();

private:
    friend class TUIChildList;
    TUIChildList& ensureChildren();

    std::unique_ptr<TUIChildList> children_;
    TUIControl* parent_ = nullptr;
};

class TUIRectangularControl : public TUIControl {
public:
    using TUIControl::TUIControl;
    std::string className() const override { return "TUIRectangularControl"; }
    TRectangle Rect() override;
    void setFullSize(bool value);
    bool fullSize() const { return fullSize_; }

    int32_t width = 0, height = 0;

private:
    bool fullSize_ = false;
};

enum TListNotification : uint8_t { lnAdded = 0, lnExtracted = 1, lnDeleted = 2 };

// The children of a container or a control. It does not own them; a freed control leaves it.
class TUIChildList : private TNonCopyable {
public:
    TUIChildList(TUIControl* ownerControl, TUIContainer* container);
    ~TUIChildList();

    int32_t count() const { return static_cast<int32_t>(items_.size()); }
    TUIControl* operator[](int32_t i) const { return items_.at(i); }
    int32_t indexOf(const TUIControl* c) const;
    // At the end of the list, above the others.
    void InsertBack(TUIControl* c) { InsertControl(count(), c); }
    // At the start, below the others.
    void InsertFront(TUIControl* c) { InsertControl(0, c); }
    // The index is held within 0 .. count; a control that does not keep in front goes below any
    // keep-in-front controls there, so those stay on top.
    void InsertControl(int32_t index, TUIControl* c);
    // Exactly at index, without the keep-in-front rule.
    void insert(int32_t index, TUIControl* c);
    void remove(TUIControl* c);
    // Unregisters every control from the old container and registers it with the new one.
    void setContainer(TUIContainer* value);
    TUIContainer* container() const { return container_; }

    // What the inner list reports for every add, extract and delete; any other action raises
    // EInternalError "NotifyAction unknown".
    void notify(TUIControl* c, uint8_t action);

private:
    class TObserver : public TComponent {
    public:
        explicit TObserver(TUIChildList* list) : list_(list) {}

    protected:
        void notification(TComponent* component, TOperation operation) override;

    private:
        TUIChildList* list_;
    };

    std::vector<TUIControl*> items_;
    TUIControl* ownerControl_;
    TUIContainer* container_;
    TObserver observer_{this};
};

struct TTouch {
    int32_t fingerIndex = 0;
    TVector2Single position{};
};

class TTouchList {
public:
    int32_t findFingerIndex(int32_t finger) const;  // -1 when absent
    void setFingerPosition(int32_t finger, const TVector2Single& position);
    void removeFingerIndex(int32_t finger);
    int32_t count() const { return static_cast<int32_t>(items_.size()); }
    TTouch item(int32_t i) const { return items_.at(i); }

private:
    std::vector<TTouch> items_;
};

class TUIContainer : public TComponent {
public:
    explicit TUIContainer(TComponent* owner = nullptr);
    ~TUIContainer() override;
    std::string className() const override { return "TUIContainer"; }

    // What a concrete container supplies.
    virtual void SetInternalCursor(uint8_t value) = 0;
    virtual TVector2Single MousePosition() = 0;
    virtual void SetMousePosition(const TVector2Single& value) = 0;
    virtual TTouch Touches(int32_t i) = 0;

    // The container's event entry points, called by its window.
    virtual void EventOpen(int32_t openWindowsCount);
    virtual void EventClose(int32_t openWindowsCount);
    virtual bool EventPress(const TInputEvent& event);
    virtual bool EventRelease(const TInputEvent& event);
    virtual void EventUpdate();
    virtual bool EventMotion(const TMotionEvent& event);
    virtual void EventBeforeRender();
    virtual void EventRender() = 0;
    virtual void EventResize();
    virtual bool EventSensorRotation(float x, float y, float z, float angle, float seconds);
    virtual bool EventSensorTranslation(float x, float y, float z, float length, float seconds);

    virtual void Invalidate() = 0;
    virtual bool GLInitialized() = 0;
    virtual int32_t Width() = 0;
    virtual int32_t Height() = 0;
    virtual TRectangle Rect() = 0;
    virtual float Dpi() = 0;
    virtual TMouseButtons MousePressed() = 0;
    virtual bool MayHidePointer() = 0;
    virtual const TKeysPressed* KeysPressed() = 0;
    // Seconds since the previous update, as the window's frame counter measured them.
    virtual float FrameSecondsPassed() = 0;
    virtual int32_t TouchesCount() = 0;

    TUIChildList& Controls() { return *controls_; }
    bool hasControls() const { return controls_ != nullptr; }
    const TUIControlList& Focus() const { return focus_; }
    void RefreshFocus();
    TUIControl* ForceCaptureControl() const { return forceCaptureControl_; }
    void setForceCaptureControl(TUIControl* value);
    bool isMousePositionForMouseLook();
    void makeMousePositionForMouseLook();

    // The invalidate bound as a listener event, given to controls that have none of their own.
    TUIListenerEvent invalidateEvent();

    std::function<void(TUIContainer*)> onOpen, onClose;  // procedures
    std::function<void(TUIContainer*)> onOpenObject, onCloseObject;  // methods
    std::function<void(TUIContainer*)> onBeforeRender, onRender, onResize, onUpdate;
    std::function<void(TUIContainer*, const TInputEvent&)> onPress, onRelease;
    std::function<void(TUIContainer*, const TMotionEvent&)> onMotion;

    float tooltipDelay = 1.0f;
    int32_t tooltipDistance = 10;
    bool tooltipVisible = false;
    TVector2Single tooltipPosition{};
    float UIScale = 1.0f;

protected:
    void notification(TComponent* component, TOperation operation) override;

private:
    friend class TUIChildList;
    void registerControl(TUIControl* c);
    void unregisterControl(TUIControl* c);
    // The force-capture control when it is one of ours and shown.
    TUIControl* usableForceCapture();
    // Offers a press or a release to the controls (through handles), then to notify when none
    // took it; true when a control or notify did.
    bool offerButtonEvent(const TInputEvent& event, bool (TInputListener::*handles)(const TInputEvent&),
                          const std::function<void(TUIContainer*, const TInputEvent&)>& notify);
    void updateTooltip();

    std::unique_ptr<TUIChildList> controls_;
    TUIControlList focus_, newFocus_;
    TUIControl* forceCaptureControl_ = nullptr;
    TVector2Single lastPositionForTooltip_{};
    double lastPositionForTooltipTime_ = 0;
    double time_ = 0;  // the sum of the updates' seconds
};

}  // namespace vorx
