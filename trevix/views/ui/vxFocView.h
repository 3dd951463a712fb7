// The doc view: the scrolling window in which a doc (or any object container) is shown and
// edited. The control (TfocViewCtl) is a scroll box; all its behaviour lives in a part attached
// after construction by a hook (TfocViewUser1, vxFocViewUser.h). Without a part the control is a
// plain scroll box: every operation gives its neutral answer (zoom 1, no doc, not the note view).
//
// Other threads reach a view only through posted events (QCoreApplication::postEvent): an object
// to free on the GUI thread, a queue of animated items to repaint, and the view's own request to
// apply a zoom or scroll asked for before it was showing. An event frees what it carries when no
// view takes it.
#pragma once

#include <QEvent>
#include <cstdint>
#include <functional>
#include <memory>

#include "trevix/canvas/ui/vxScrollBox.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/foundation/vxObjs.h"
#include "trevix/model/vxDim.h"
#include "trevix/model/vxDocWindows.h"
#include "trevix/model/vxWindowControls.h"

namespace trevix {

class Tobjs;
class TfocViewCtl;
class TfocViewUser1;
class TvxView;

// The view messages as event types.
inline constexpr int viewMsgFreeObject = 1025;  // the window frees an object
inline constexpr int viewMsgRepaintQueue = 1026;  // an object to free, or items to repaint
inline constexpr int viewMsgPendingView = 1054;  // a zoom or scroll asked for before showing
QEvent::Type viewEventType(int message);

// A posted view message with what it carries. Whatever is still in it when it is destroyed is
// freed then (the view that should have taken it is gone, or did not want it).
class TviewMessage : public QEvent {
public:
    TviewMessage(int message, std::unique_ptr<TObject> object);
    TviewMessage(std::unique_ptr<Tobjs> queue);
    ~TviewMessage() override;
    int message() const { return message_; }
    std::unique_ptr<TObject> takeObject() { return std::move(object_); }
    std::unique_ptr<Tobjs> takeQueue();

private:
    int message_;
    std::unique_ptr<TObject> object_;
    std::unique_ptr<Tobjs> queue_;
};

// The behaviour part's base: neutral answers, so that a control with a bare part acts as a
// plain scroll box.
class TfocViewUser {
public:
    explicit TfocViewUser(TfocViewCtl& control);
    virtual ~TfocViewUser();
    TfocViewUser(const TfocViewUser&) = delete;
    TfocViewUser& operator=(const TfocViewUser&) = delete;

    TfocViewCtl& control() const { return *control_; }

    virtual void applyPendingView() {}
    virtual void handleViewMessage(TviewMessage& message) { (void)message; }
    virtual TvxView* mainWindow() const { return nullptr; }
    virtual bool isNoteView() const { return false; }
    virtual void repaintAll() {}
    virtual void repaint() {}
    virtual void afterRangeChange() {}
    virtual void scrollToDocPoint(bool repaint, double x, double y) {
        (void)repaint;
        (void)x;
        (void)y;
    }
    virtual double setZoom(double z) {
        (void)z;
        return 1.0;
    }
    virtual bool applyZoom(double z) {
        (void)z;
        return false;
    }
    virtual double zoom() const { return 1.0; }
    virtual void updateCanvasViews() {}
    virtual bool cursorWorldPos(double& x, double& y) const {
        (void)x;
        (void)y;
        return false;
    }
    virtual bool compositionFont(LogFont& font) {
        (void)font;
        return false;
    }
    // The control's input and paint events; true when the part took them.
    virtual bool viewEvent(QEvent& event) {
        (void)event;
        return false;
    }
    virtual bool paint(const QRegion& region) {
        (void)region;
        return false;
    }

private:
    TfocViewCtl* control_;
};

class TfocViewCtl : public TvxScrollBox, public TfocView, public TwindowControls, public TsignalWindow {
public:
    // Attaches the behaviour part to a new control; unset, controls stay without one.
    using TcreateUserHook = std::function<void(TfocViewCtl& control)>;
    static TcreateUserHook& createUserHook();
    // The object menus, which the dialogs install: each builds the menu of its object, shows it
    // at the signal's pointer once the object keeps it, and returns it (nullptr: no menu).
    struct TmenuHooks {
        std::function<std::unique_ptr<TobjPopup>(TfocViewCtl& view, T2obj& owner, int32_t hitKind)> objectMenu;
        std::function<std::unique_ptr<TobjPopup>(TfocViewCtl& view, Tvac& owner)> backgroundMenu;
        std::function<std::unique_ptr<TobjPopup>(TfocViewCtl& view, TfocDimer& owner)> dimensionMenu;
        // The insert-object dialog for a placeholder or panel host.
        std::function<void(TfocViewCtl& view, Tdim& host)> insertObjectDialog;
    };
    static TmenuHooks& menuHooks();

    // window: the doc window the view belongs to (nullptr for a view of its own); note: the
    // window's note view.
    TfocViewCtl(QWidget* parent, TfocWindow* window, bool note);
    ~TfocViewCtl() override;

    // The part, owned; nullptr until attached.
    std::unique_ptr<TfocViewUser> user;
    // The part as the behaviour class: nullptr without one; std::bad_cast for a part of
    // another class.
    TfocViewUser1* viewUser() const;
    bool isNote() const { return note_; }
    TfocWindow* window() const { return window_; }

    // ---- forwarded to the part
    void applyPendingView();
    bool isNoteView() const;
    void repaintAll();
    void afterRangeChange();
    void scrollToDocPoint(bool repaint, double x, double y);
    double setZoomFactor(double z);
    bool applyZoom(double z);
    double zoom() const;
    void updateCanvasViews();
    bool cursorWorldPos(double& x, double& y) const;
    bool getCompositionFont(LogFont& font) override;

    // ---- TfocView / TdocView
    TfocWindow* focWindow() const override { return window_; }
    TCSystem* shownContainer() const override;
    void takeRepaintFlagsFrom(TCSystem& container) override;
    void repaint() override;
    void invalidate() override { TvxScrollBox::invalidate(); }
    TcoRect visibleWorldRect() const override;
    TSL* viewSignal() override;
    TvxCanvas* canvas() const override;
    void applyViewCfg(const TvxViewCfg& cfg) override;
    void setZoom(double zoom) override { setZoomFactor(zoom); }
    void focus() override;
    TcoP pointerWorld() const override;
    void scrollIntoView(T2obj& obj) override;
    using TvxScrollBox::scrollTo;
    void scrollTo(const TcoP& point) override { scrollToDocPoint(true, point.x, point.y); }
    void scrollVerticallyBy(int32_t delta) override;
    // During the print preview every page is selected, or none.
    void setDisplayOption(bool on) override;
    void refreshLinksTo(const std::string& docId, const TObject* except) override;
    void refreshAllLinks() override;
    // The items that the timer's actions collected for a repaint go to the view in a posted
    // message, and the view holds none afterwards (called on the timer thread).
    void flushViewMessage() override;
    void releaseConnectorButton() override;
    void placementEnded(T2obj& obj) override;
    // Going back to the pre-doc and the tunnel steps run after the signal that asked for them.
    void deferOperation(TviewOperation op) override;
    // O: the links bar shows the doc's links and takes the focus.
    void showFxLinks() override;
    // F4: the master view opens the window's note window on its doc; the note view's doc keeps
    // its own note in the note text box beside it, which takes the focus.
    void openNoteWindow() override;
    void showInformation(const std::string& text) override;
    std::unique_ptr<TobjPopup> openObjectMenu(T2obj& owner, int32_t hitKind) override;
    std::unique_ptr<TobjPopup> openBackgroundMenu(Tvac& owner) override;
    std::unique_ptr<TobjPopup> openDimensionMenu(TfocDimer& owner) override;
    void openInsertObjectDialog(Tdim& host) override;
    // The doc settings dialog over the view (the dialogs install it).
    void openDocSettings(Tfocus& doc) override;
    static inline std::function<void(Tfocus& doc, QWidget* over)> docSettingsOpener;

    // ---- TwindowControls: the window's
    void setPanelFont(const TvxFont& font) override;
    void showTextFont(const TtextPart& text) override;
    void showTickButton(bool down) override;
    bool stepFontSize(TSL& signal, bool up) override;
    void showInfoLabel(Tcolor32 color, const std::u16string& text) override;
    bool bandFromObjectAllowed() const override;

    // ---- TsignalWindow
    TPoint clientToScreen(const TPoint& p) const override;

protected:
    void paintWindow(const QRegion& region) override;
    bool event(QEvent* event) override;
    void customEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // The second press of a double click: the scroll area drops it, the view sends it as a press.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool forward(QEvent& event);

    TfocWindow* window_;
    bool note_;
};

}  // namespace trevix
