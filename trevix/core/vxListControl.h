// A list control as the system object fills it (font lists, palette lists): the toolkit's list
// and combo boxes implement it in the user interface.
#pragma once

#include <cstdint>
#include <string>

namespace trevix {

class TlistControl {
public:
    virtual ~TlistControl() = default;
    // Changes between the two calls are shown at once when the batch ends.
    virtual void beginUpdate() {}
    virtual void endUpdate() {}
    virtual void clearItems() = 0;
    // The new item's index.
    virtual int32_t addItem(const std::string& text) = 0;
    // Selects the first item of that text; false (selection unchanged) when there is none.
    virtual bool selectItemByText(const std::string& text) = 0;
    // -1 selects none.
    virtual void setItemIndex(int32_t index) = 0;
    virtual int32_t itemIndex() const = 0;
};

}  // namespace trevix
