// The popup menus of knots, line knots and rulers, built as item models; the doc window shows
// them and sends the chosen command back to the object in mode 89.
#pragma once

#include <memory>

namespace trevix {

class T2obj;
class TobjPopup;
class TvxPopModel;

// Asks the doc view showing the owner for the owner's menu, at the pointer of the signal being
// handled; that signal is spent. nullptr when no view shows the owner or it has no such menu.
std::unique_ptr<TobjPopup> openShapeMenu(T2obj& owner);

// The knot menu; a line knot's lacks "Become port of underlying image". canBecomePort enables
// that entry.
void buildKnotMenu(TvxPopModel& menu, T2obj& knot, bool withBecomePort, bool canBecomePort);
void buildRulerMenu(TvxPopModel& menu, T2obj& ruler);

}  // namespace trevix
