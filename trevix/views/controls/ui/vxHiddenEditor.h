// The invisible rich-text editor that the system object keeps for the conversions.
#pragma once

namespace trevix {

// Installs its maker into the system object's converter set.
void registerHiddenEditor();

}  // namespace trevix
