// What edited rich text asks of the parts of the program above it: the characters of a symbol
// (symbols belong to the figures), the objects in a table's cells (tables hold texts) and the
// dialogs of the interface. Unset members mean the service is missing: the text then does
// without it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TObject;
class T2obj;
class TsymbolPart;
class TobjPopup;
class TrichDoc;

// What a symbol shows: characters of a font, or an icon of the icon library.
struct TsymbolContent {
    bool isIcon = false;
    std::u16string units;
    std::string fontName;
    std::string name;
    std::string iconName;
};

struct TrichTextHooks {
    // The content of a symbol; false for an empty one.
    std::function<bool(const TsymbolPart& symbol, TsymbolContent& content)> symbolContent;
    // The symbols of the object clipboard's symbol list, in list order.
    std::function<void(const TObject& list, std::vector<const TsymbolPart*>& symbols)> symbolsOfList;
    // The objects in a table's cells, row by row; false when the object is no table.
    std::function<bool(T2obj& table, std::vector<T2obj*>& cellObjects)> tableCells;
    // The symbol dialog, modal, showing the symbol first; true when the user took a symbol,
    // which the symbol then holds.
    std::function<bool(TsymbolPart& symbol)> symbolDialog;
    // The line-breaking dialog of the text, modal, at a point of the view (device pixels).
    std::function<void(TrichDoc& text, const TPoint& at)> lineBreakDialog;
    // Shows the text's context menu (built by buildMenu) at the signal's pointer; the text keeps
    // it. nullptr when no view shows the text.
    std::function<std::unique_ptr<TobjPopup>(TrichDoc& text)> textMenu;
};
TrichTextHooks& richTextHooks();

}  // namespace trevix
