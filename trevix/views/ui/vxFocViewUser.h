// TfocViewUser1: the behaviour of a doc view. It turns keys and the pointer into signals for the
// object in charge, draws the shown container through its canvases (the doc into an off-screen
// buffer, the marks over a spare copy of it, the copy onto the window), scrolls and zooms, and
// applies zoom and scroll asked for before the view was showing once it shows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "trevix/views/ui/vxFocView.h"
#include "trevix/views/vxViewInput.h"
#include "trevix/views/vxViewSignal.h"

class QKeyEvent;
class QMouseEvent;

namespace trevix {

class TCSystem;
struct TRect;
class TscreenWinDib;
class TscreenWinDibSM;
class TwinScreen;
class TvxViewCfg;

// The virtual key code of a toolkit key event (0 for keys the views do not know) and the signal
// shift state of its modifiers.
int32_t virtualKeyOf(const QKeyEvent& event);
int32_t shiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);

class TfocViewUser1 : public TfocViewUser, public TviewSignalHost {
public:
    static constexpr Tcolor32 marginBandColor = 0xFFC0C0C0;
    static constexpr Tcolor32 defaultFill = 0xFFFFFFFF;

    explicit TfocViewUser1(TfocViewCtl& control);
    ~TfocViewUser1() override;

    // The canvases of the view; called when the window sets its views up.
    void createScreens();

    // ---- the container shown (not owned)
    TCSystem* shown() const { return shown_; }
    void setShown(TCSystem* container);
    void takeRepaintFlagsFrom(TCSystem& container);
    TfocViewSL& signal() { return *signal_; }
    TscreenWinDib* screenDib() const { return screenDib_.get(); }
    TscreenWinDib* spareScreenDib() const { return spare_.get(); }
    TwinScreen* screen() const { return screen_.get(); }
    TcoRect visibleWorldRect() const;
    void applyViewCfg(const TvxViewCfg& cfg);
    void scrollIntoView(T2obj& obj);
    void scrollBy(int32_t dx, int32_t dy);
    void refreshLinks(const std::string* docId, const TObject* except);
    void releaseConnectorButton();
    void showInformation(const std::string& text);
    // The next paint shows the buffer again (and refreshes the spare copy from it).
    void invalidateBuffer();
    // Collects an animated item for a partial repaint; its index in the queue.
    int32_t queueRepaint(TObject* item);
    std::unique_ptr<Tobjs> takeRepaintQueue() { return std::move(repaintQueue_); }
    // The key a key-down signal got last, sent through this view (the note view's tunnel steps).
    void sendKey(int32_t key, int32_t shiftState);

    // Whether an animated item has a frame not drawn yet (a test may put another in place).
    using TframeQuery = std::function<bool(T2obj& item)>;
    static TframeQuery& newFrameQuery();

    // How many times the doc was drawn into the buffer (tests and benchmarks look at it).
    int32_t docDraws() const { return docDraws_; }
    uint8_t scrollState() const { return scrollState_; }
    double pendingZoom() const { return pendingZoom_; }

    // ---- TfocViewUser
    void applyPendingView() override;
    void handleViewMessage(TviewMessage& message) override;
    TvxView* mainWindow() const override;
    bool isNoteView() const override;
    void repaintAll() override;
    void repaint() override;
    void afterRangeChange() override;
    void scrollToDocPoint(bool repaint, double x, double y) override;
    double setZoom(double z) override;
    bool applyZoom(double z) override;
    double zoom() const override;
    void updateCanvasViews() override;
    bool cursorWorldPos(double& x, double& y) const override;
    bool compositionFont(LogFont& font) override;
    bool viewEvent(QEvent& event) override;
    bool paint(const QRegion& region) override;

    // ---- TviewSignalHost
    TCSystem* shownSystem() const override { return shown_; }
    double viewZoom() const override { return zoom(); }
    double setViewZoom(double z) override { return setZoom(z); }
    void repaintAfterDispatch() override;
    TObject* historyView() override;
    void refreshAllWindows() override;

    // ---- input, as the toolkit's events give it
    void keyDown(int32_t key, int32_t shiftState);
    void keyUp(int32_t key, int32_t shiftState);
    void character(const std::u16string& text);
    void pointer(uint8_t code, int32_t x, int32_t y, int32_t shiftState);
    void enter();
    void exit(bool toAnotherView);

private:
    bool showing() const;
    TcoRect worldRect() const;
    void mapCanvases(double z);
    void drawDoc();
    // The buffer's picture moved by a scroll of (dx, dy) device pixels; only the strips it
    // uncovers are drawn. False when the move is too large to keep anything.
    bool drawDocScrolled(int32_t dx, int32_t dy);
    void drawDocPart(const TRect& part);
    // The margin bands and the doc, as far as they meet the visible world rectangle.
    void drawDocInto(TscreenWinDib& dib, const TcoRect& visible);
    void drawMarks(TscreenWinDib& canvas);
    // Shows the buffer in the window: in place where it covers the client area, else copied.
    void copyToWindow(TscreenWinDib& source);
    void refreshSpare();
    void scrolled();
    void sendKeySignal(int32_t key, int32_t shiftState, uint8_t keyEvent);
    void paintQueue(Tobjs& queue);

    std::unique_ptr<TfocViewSL> signal_;
    TCSystem* shown_ = nullptr;
    TkeyMemory keys_;
    TpointerMemory pointer_;
    uint8_t focused_ = 0;
    uint8_t scrollState_ = scrollIdleState;
    int32_t lastScrollX_ = -10;
    int32_t lastScrollY_ = -10;
    uint8_t fullRedraw_ = 0;
    // A scroll not drawn yet that the buffer can follow by moving its picture.
    bool shiftPending_ = false;
    int32_t shiftX_ = 0;
    int32_t shiftY_ = 0;
    uint8_t paintRequested_ = 0;
    std::unique_ptr<Tobjs> repaintQueue_;
    double pendingZoom_ = -1.0;
    double pendingScrollX_ = 0;
    double pendingScrollY_ = 0;
    uint8_t scrollPending_ = 0;
    std::unique_ptr<TscreenWinDib> screenDib_;
    std::unique_ptr<TscreenWinDibSM> screenDibSM_;
    std::unique_ptr<TwinScreen> screen_;
    std::unique_ptr<TscreenWinDib> spare_;
    int32_t screenGeneration_ = 0;
    int32_t spareGeneration_ = -1;
    bool spareHoldsMarks_ = false;
    bool painting_ = false;
    int32_t docDraws_ = 0;
    static constexpr uint8_t scrollIdleState = 0;
};

// Installs the doc view's hook: every new TfocViewCtl gets a TfocViewUser1.
void installFocViewHook();

}  // namespace trevix
