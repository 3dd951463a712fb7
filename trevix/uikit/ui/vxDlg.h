// The base of every dialog: font and colour on loading, closing with Enter or Escape, help buttons
// shown and hidden with F1, modal showing over a parent, hiding the dialog a child replaces, the
// window-state tracker with its work-area clamp; and helpers for forms and button panels.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QPointer>
#include <utility>
#include <functional>
#include <optional>
#include <vector>

#include "trevix/core/ui/vxFormPlacement.h"
#include "trevix/foundation/vxTypes.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxHelpBtn.h"

class QAbstractButton;
class QBoxLayout;
class QVBoxLayout;

namespace trevix {

class TvxDlg : public QDialog {
    Q_OBJECT

public:
    explicit TvxDlg(QWidget* parent = nullptr);
    ~TvxDlg() override;

    bool closeOnEscape = false;
    bool closeOnEnter = false;
    // The next restore from maximised moves the form into the work area.
    bool clampOnRestore = false;

    // Modal, over the active window when there is one.
    int showModal();
    int showModalAt(const QPoint& topLeft);
    // The toolkit's modal loop, with the dialog known to show modally.
    int execModal();
    // Modal while parent is hidden; parent comes back in front afterwards. Without a parent, as
    // showModal.
    int showModalReplacing(TvxDlg* parent);
    TvxDlg* replacedDlg() const { return replacedDlg_; }
    bool shownModally() const { return modal_; }
    Qt::WindowStates lastWindowState() const { return lastWindowState_; }

    virtual void initDlg() { setEvents(); }
    // Repaints the current doc window through the system object's hook; nothing without one.
    // The style frames call it on the dialog they sit in after every change.
    virtual void repaintCurrentView();
    virtual void setEvents() {}
    virtual void afterShowing() {}
    void notifyApp(int32_t a, int32_t b);
    virtual int32_t countButtonRows(const QWidget& panel) const;

    // Applies the loading rules (font, flags, colour, help buttons); constructors call it.
    void loaded();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void setVisible(bool visible) override;

    // A mouse-wheel turn goes to the first of the controls that lies under the pointer, which
    // takes the focus; false when none does.
    static bool focusControlUnderCursor(const std::vector<QWidget*>& controls, QWheelEvent* event);

    // True from the construction until the event loop runs again or the dialog shows.
    bool creating() const { return creating_; }
    // True only while the show event runs; window-state changes are not tracked meanwhile.
    bool inShowEvent() const { return inShowEvent_; }
    // A sizeable dialog at least as large as its screen scrolls its contents.
    bool autoScroll() const { return autoScroll_; }

    // Remembers the device context a control was last painted through; a different context
    // remembered before is handed to the release notification. Only with a release hook.
    void cacheControlDc(const QWidget* control, void* dc);
    void releaseControlDcs();
    const std::vector<std::pair<const QWidget*, void*>>& controlDcs() const { return controlDcs_; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    // The width the window manager's title bar needs to show the caption whole.
    int captionWidth() const;
    // The button an Escape presses: the dialog's Cancel, else its Close; null for none.
    QAbstractButton* escapeButton() const;

private:
    // The Enter/Escape rule on a key bound for this dialog; true when it closed the dialog.
    bool closeByKey(const QKeyEvent& key);
    QPointer<TvxDlg> replacedDlg_;
    // Where the replaced dialog stood when it was hidden.
    std::optional<QPoint> replacedAt_;
    // The first showing switches scroll bars on for a sizeable dialog that the screen cannot hold.
    void switchOnAutoScroll();
    bool modal_ = false;
    // The first showing took the layout's size (no size was set before it).
    bool sizedByLayout_ = false;
    bool creating_ = true;
    bool inShowEvent_ = false;
    bool autoScroll_ = false;
    bool shownBefore_ = false;
    Qt::WindowStates lastWindowState_ = Qt::WindowNoState;
    std::vector<std::pair<const QWidget*, void*>> controlDcs_;
};

// A dialog closed by the "Close" button at the right of its bottom row.
class TvxCloseDlg : public TvxDlg {
public:
    using TvxDlg::TvxDlg;

    // The close button ends the dialog with closeResult_.
    void setEvents() override;

    TvxCloseDlgBtn* closeDlgBtn = nullptr;

protected:
    // A dialog of that object name and caption whose contents stand in rows_, one column.
    TvxCloseDlg(QWidget* parent, const QString& name, const QString& caption);

    int closeResult_ = Accepted;
    QVBoxLayout* rows_ = nullptr;

    // Adds the bottom row to the layout: a stretch and the close button, with a help button
    // before them where asked.
    void addCloseRow(QBoxLayout* main, TvxHelpBtn** help = nullptr);
    // Ends the rows with the bottom row and readies the built dialog: loaded, then wired.
    void closeRows(TvxHelpBtn** help = nullptr);
};

// A dialog whose panels lie aligned to its sides: they are placed again on every resize, and a
// wheel turn goes to the first of its wheel controls that lies under the pointer.
class TvxAlignedDlg : public TvxDlg {
public:
    using TvxDlg::TvxDlg;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

    // Set once they are built; with none the dialog takes the wheel itself.
    std::vector<QWidget*> wheelControls_;
};

// Shows a new dialog D modally once prepare has set it up: over the active window, or in place of
// the dialog it replaces.
template <class D, class Prepare>
void showNewDlg(Prepare prepare, TvxDlg* replacing = nullptr) {
    D dlg;
    prepare(dlg);
    dlg.showModalReplacing(replacing);
}

// Shows a new dialog D, wired once built and then bound to the object.
template <class D, class T>
void showBoundDlg(T& obj, TvxDlg* replacing = nullptr) {
    showNewDlg<D>([&](D& dlg) {
        dlg.initDlg();
        dlg.bind(obj);
    }, replacing);
}

// Shows a new dialog D, first handed the object through one of its setters, which takes the
// object or its address.
template <class D, class T, class B, class A>
void showDlgWith(T& obj, void (B::*set)(A&)) {
    showNewDlg<D>([&](D& dlg) { (dlg.*set)(obj); });
}
template <class D, class T, class B, class A>
void showDlgWith(T& obj, void (B::*set)(A*)) {
    showNewDlg<D>([&](D& dlg) { (dlg.*set)(&obj); });
}

// What the help and text window is opened with.
struct TviewDlgParams {
    QWidget* owner = nullptr;  // nil: the current form
    bool rememberPlacement = false;
    QString caption;
    bool editable = false;
    QString baseText;  // the text or folder; empty: the window's default
    uint8_t kindFlags = 2;
    float textScale = -1.0f;  // negative: the user's setting
};
void initViewDlgParams(TviewDlgParams& params);

// Unit-wide values the application core sets at start-up.
using TdlgNotifyHook = void (*)(int32_t, int32_t);
using TdlgHiddenHook = void (*)(QWidget* form);
extern TdlgNotifyHook dlgNotifyHook;
extern TdlgHiddenHook dlgHiddenHook;

int showModalOver(QDialog& form, QWidget* parent);
void showOver(QWidget& form, QWidget* parent);
bool isShown(const QWidget* form);
void moveForm(QWidget& form, int x, int y);
bool trySetFocus(QWidget* control);
void toggleHelpButtons(QWidget& form);
bool tryMinimize(QWidget& form);
void restoreIfMinimized(QWidget* form);
// Left and top edges outside the work area of the form's screen moved into it; the edges moved.
int moveIntoWorkArea(QWidget& form);
float getHeightInFontUnits(const QWidget& form);
void setSizeInFontUnits(QWidget& form, float widthUnits, float heightUnits);
void setFormSize(QWidget& form, int width, int height);

// Button panels: visible children side by side, wrapping into rows.
int32_t buttonRowWidth(const QWidget& dlg);
int32_t buttonPanelMargin(const QWidget& dlg);
int32_t countButtonRows(const QWidget& dlg, const QWidget& panel);
void fitButtonPanelHeight(const QWidget& dlg, QWidget& panel, bool oneRow);
void equalizeHeights(const QWidget& dlg, QWidget& panel);

}  // namespace trevix
