// The DKest editor: the action's doc in a modal doc window of window mode 4.
#pragma once

namespace trevix {

class TvxoAction;
class Tfocus;

// Shows the doc in a modal doc window in the DKest editor's mode and returns once the window has
// closed; the window asks the action before it closes.
void runDkestEditor(TvxoAction& action, Tfocus& doc);
// Makes the editor and its messages the ones the DKests use.
void installDkestEditor();

}  // namespace trevix
