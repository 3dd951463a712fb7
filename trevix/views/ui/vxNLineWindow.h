// The doc window's N-line dialog: at most one per window, opened on the window's N-line by a
// right click on the N-line buttons (or the menu), stepped by their left clicks while it is open,
// and handing the line, position and sub-lines back to the window's N-line when it closes.
#pragma once

#include <string>

namespace trevix {

class TvxView;
class TNLine;
class TNLineDlg;

// The window's open N-line dialog; nullptr when none is open.
TNLineDlg* nLineDialogOf(const TvxView& window);
// Raises the open dialog and shows the line in it, or opens a new dialog on the line.
TNLineDlg* openNLineDialog(TvxView& window, const TNLine& line);
// Opens the dialog on the window's own N-line (a line whose file is gone is shown empty).
TNLineDlg* openWindowNLineDialog(TvxView& window);
// A left click on the back (-1) or next (+1) button: the open dialog steps, else the window's
// N-line does.
void stepWindowNLine(TvxView& window, int step);
// Opens an N-line file of the N-line folder in the window's dialog.
void openNLineFile(TvxView& window, const std::string& fileName);

}  // namespace trevix
