// The popup menus of knots, line knots and rulers, built as item models; the doc window shows
// them and sends the chosen command back to the object in mode 89.
#pragma once

namespace trevix {

class T2obj;
class TvxPopModel;

// The knot menu; a line knot's lacks "Become port of underlying image". canBecomePort enables
// that entry.
void buildKnotMenu(TvxPopModel& menu, T2obj& knot, bool withBecomePort, bool canBecomePort);
void buildRulerMenu(TvxPopModel& menu, T2obj& ruler);

}  // namespace trevix
