// TvxScrollBox: the scroll box on which the views are built and onto which their canvases draw.
// Around Qt's scroll area it adds a scroll extent owned by the view (the scroll bars show only
// when needed), scrolling that repaints without erasing and reports every scroll, a text caret
// that lives across focus changes, and input-method composition (the composition window at the
// caret, the view's text font, committed text delivered character by character).
//
// The window: the box keeps the pixels of its client area as the window shows them (the window
// image). The view's canvases draw into that image and the box shows it. Parts of the client
// area that are invalidated are drawn again by the view (paintWindow) before they are shown;
// the rest is shown as it was, so feedback drawn straight onto the window stays until the view
// repaints it.
//
// The caret is the box's own "system caret": one inverted rectangle over the client area that
// blinks at the application's cursor flash rate. Its state (active, rectangle) is the view's; the
// system caret exists only while the box has the focus, so it comes back where it was.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "trevix/gdi/fontCache.h"
#include "trevix/canvas/viewControl.h"

class QScrollBar;

namespace trevix {

class TwindowCanvas;

class TvxScrollBox : public QAbstractScrollArea, public TviewControl {
public:
    enum TscrollBarKind : uint8_t { sbHorizontal = 0, sbVertical = 1 };

    // Scroll codes reported to the scroll callback.
    static constexpr int32_t sbLineUp = 0;
    static constexpr int32_t sbLineDown = 1;
    static constexpr int32_t sbPageUp = 2;
    static constexpr int32_t sbPageDown = 3;
    static constexpr int32_t sbThumbPosition = 4;
    static constexpr int32_t sbThumbTrack = 5;
    static constexpr int32_t sbTop = 6;
    static constexpr int32_t sbBottom = 7;
    static constexpr int32_t sbEndScroll = 8;

    // Called after every scroll with the scroll code and whether the horizontal bar moved.
    using TscrollCallback = std::function<void(TvxScrollBox& sender, int32_t code, bool horizontal)>;
    // Receives typed characters as UTF-8 (at most 7 bytes each).
    using Tutf8KeyPress = std::function<void(TvxScrollBox& sender, const std::string& utf8)>;

    // The composition form handed to the input method (window pixels).
    struct TcompositionForm {
        int32_t style = 1;  // 1 rectangle form, 2 point form
        QPoint position;
        QRect area;
    };

    explicit TvxScrollBox(QWidget* parent = nullptr);
    ~TvxScrollBox() override;

    // ---- fields
    bool noErase = true;  // paint without erasing the background first
    bool composing = false;  // an input-method composition is open
    bool caretActive = false;
    QRect caretRect;  // left, top, width, height in window pixels
    bool focusLost = false;  // without the focus the system caret is not created
    TscrollCallback scrollCallback;

    // The view's text font for the composition window; false when it has none.
    virtual bool getCompositionFont(LogFont& font);

    // Input-method handling is on only while this event is assigned.
    void setOnUtf8KeyPress(Tutf8KeyPress handler);
    const Tutf8KeyPress& onUtf8KeyPress() const { return onUtf8KeyPress_; }

    // ---- the window
    // True once the window exists (before that nothing can be drawn or scrolled).
    bool hasWindow() const;
    // The pixels of the client area (opaque 0xFFRRGGBB), sized to it, to draw on or read. Lent
    // pixels shown in their place are copied into it first.
    QImage& windowImage();
    // Shows a bitmap's pixels in place as the client area (w x h from first, stride in pixels)
    // until the window image is asked for or other pixels are lent; the owner keeps them alive.
    void showLentPixels(const uint32_t* first, int32_t stride, int32_t w, int32_t h, std::shared_ptr<const void> owner);
    bool showsLentPixels() const { return !lentImage_.isNull(); }
    // The toolkit canvas drawing on the window image.
    TwindowCanvas& windowCanvas();
    // Marks a part of the client area for repainting by the view; all of it without an argument.
    void invalidate();
    void invalidate(const QRect& rect);
    // Shows a part of the window image that was drawn on directly.
    void showWindowRect(const QRect& rect);

    // ---- scroll extent
    void setScrollExtent(int32_t w, int32_t h) override;
    void setHorzBarVisible(bool flag);
    void setVertBarVisible(bool flag);
    bool horzBarVisible() const { return horzBarVisible_; }
    bool vertBarVisible() const { return vertBarVisible_; }
    // Moves a bar and repaints the whole client area without erasing.
    void scrollTo(TscrollBarKind bar, int32_t position);
    int32_t horzPage() const;
    int32_t vertPage() const;
    int32_t horzIncrement() const;
    int32_t vertIncrement() const;

    // ---- TviewControl
    int32_t clientWidth() const override;
    int32_t clientHeight() const override;
    int32_t horzPosition() const override;
    int32_t vertPosition() const override;
    int32_t horzRange() const override { return horzRange_; }
    int32_t vertRange() const override { return vertRange_; }
    int32_t screenWidth() const override;
    int32_t screenHeight() const override;

    // ---- the system caret (window pixels); one per box, hidden when created
    void createSystemCaret(int32_t width, int32_t height);
    void setSystemCaretPos(int32_t x, int32_t y);
    void showSystemCaret();
    void destroySystemCaret();
    bool systemCaretExists() const;
    bool systemCaretShown() const;
    QRect systemCaretRect() const;

    // ---- input-method composition
    void updateCompositionWindow();
    // Asks the input method to commit an open composition.
    void completeComposition();
    // Hands committed text to the key-press event, one character (surrogate pairs joined) at a
    // time; the text ends at its first NUL.
    void deliverCommittedText(const std::u16string& text);
    // The form and font of the last update of the composition window.
    const TcompositionForm& compositionForm() const { return compositionForm_; }
    bool hasCompositionFont() const { return hasCompositionFont_; }
    const LogFont& compositionFont() const { return compositionFont_; }

    // Keys the box takes for itself rather than letting focus moves or shortcuts have them, by
    // their virtual key code.
    static bool wantsSpecialKey(int32_t keyCode);
    // The virtual key code of a Qt key among those; 0 for other keys.
    static int32_t specialKeyCode(int qtKey);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // The edge strip next to a scroll bar that is repainted when the bar moves.
    QRect edgeStrip(TscrollBarKind bar) const;

protected:
    // The view's paint routine: draws the invalid region into the window image. The image is
    // already filled with the background there unless noErase is set.
    virtual void paintWindow(const QRegion& region);

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void timerEvent(QTimerEvent* event) override;

private:
    class Caret;

    QScrollBar* bar(TscrollBarKind kind) const;
    // The client size that Qt's layout gives with or without the other bar.
    int32_t fullClientWidth() const;
    int32_t fullClientHeight() const;
    int32_t barExtent(TscrollBarKind kind) const;
    void fitPages();
    void onBarAction(TscrollBarKind kind, int action);
    void onBarReleased(TscrollBarKind kind);
    void onInputMethodLocaleChanged();
    TcompositionForm currentCompositionForm() const;

    int32_t horzRange_ = 0;
    int32_t vertRange_ = 0;
    bool horzBarVisible_ = true;
    bool vertBarVisible_ = true;
    Tutf8KeyPress onUtf8KeyPress_;
    TcompositionForm compositionForm_;
    LogFont compositionFont_;
    bool hasCompositionFont_ = false;
    std::unique_ptr<Caret> caret_;
    QImage windowImage_;
    QImage lentImage_;  // wraps lent pixels, read only
    std::shared_ptr<const void> lentOwner_;
    QRegion invalid_;
    std::unique_ptr<TwindowCanvas> windowCanvas_;
    QBasicTimer blink_;
};

}  // namespace trevix
