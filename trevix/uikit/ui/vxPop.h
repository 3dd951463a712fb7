// Context menus: a TvxPopModel shown as a QMenu whose items the popup measures and paints itself
// (back colour, glow, shortcut label, tick, selection frame).
#pragma once

#include <QColor>
#include <QPoint>
#include <QPointer>
#include <memory>

#include "trevix/model/vxDim.h"
#include "trevix/uikit/vxPopModel.h"

class QMenu;
class QPainter;
class QWidget;
class QAction;

namespace trevix {

class TvxPop : public TvxPopModel {
public:
    TvxPop();
    ~TvxPop() override;

    // Shows the menu at x, y of the control's client area and returns when it closes; nothing
    // happens without items or control.
    void popUp(QWidget* control, int x, int y);
    // The menu of the items added so far, made anew on each call; the popup owns it.
    QMenu* buildMenu();
    // The item an action of the built menu stands for.
    static TvxMenuItem* itemOf(const QAction* action);

    // Fills the item's rectangle: light blue when selected, else its back colour.
    virtual void drawItemBack(QPainter& painter, TvxMenuItem& item);
    // Paints one item into its rectangle (the style of the menu calls it).
    void paintItem(QPainter& painter, TvxMenuItem& item, const QRect& rect, bool selected);

private:
    void fillMenu(QMenu* menu, TvxMenuItem& parent);
    std::unique_ptr<QMenu> qmenu_;
};

// The popup's items made anew, then shown at the point of the control; false without a popup.
template <class Pop>
bool popUpAnew(Pop* popup, QWidget& control, const QPoint& at) {
    if (!popup) return false;
    popup->rebuild();
    popup->popUp(&control, at.x(), at.y());
    return true;
}

QColor toQColor(TColor c);

}  // namespace trevix

namespace trevix {

class TSL;

// A popup that objects keep while it is open: the model sees it showing and running its command
// through the popup's own state.
class TvxObjPop : public TobjPopup, public TvxPop {
public:
    bool isActive() const override { return TvxPopModel::isActive(); }

protected:
    void activityChanged() override {
        menuShown = showing();
        commandRunning = inCommand();
    }
};

// The generic object popup: a click sends the item's number to the object as a menu-command
// signal at the point where the menu was opened.
class T2objPop : public TvxObjPop {
public:
    static constexpr int32_t kindMenuCommand = 258;
    T2objPop(TSL& signal, TObject* object) : signal_(signal), object_(object) {}
    void setObject(TObject* object) { object_ = object; }

protected:
    void doCommand(TvxMenuItem* item) override;

private:
    TSL& signal_;
    TObject* object_;
};

}  // namespace trevix
