// The converters' part of pasting another program's content: the readers of its pictures and the
// items that show pictures and links.
#pragma once

namespace trevix {

// Registers the converters' implementation of the foreign paste (the module's initialisation
// does so; tests call it themselves).
void registerConverterPaste();

}  // namespace trevix
