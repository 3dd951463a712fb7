// Pasting into a container: the items that a paste makes, and the item events through which the
// readers of foreign clipboard content (plain text, rich text, HTML) describe what they read.
//
// Items are the shape subsystem's; it installs their makers. The readers are the converters';
// they install themselves and send their events to the container that pastes.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class T2obj;
class TCSystem;
class TvxFont;

// The point of a paste that keeps the pasted objects where they are.
inline TcoP undefinedPastePoint() {
    return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
}
inline bool isDefinedPoint(const TcoP& p) { return !std::isnan(p.x) && !std::isnan(p.y); }

// The makers of the items that a paste creates, in no container yet.
struct TitemMakers {
    // An item with an empty rich text, measured.
    std::function<std::unique_ptr<T2obj>()> item;
    // An item of layout 0 with its class's default indent: it receives pasted objects as its
    // sub-items.
    std::function<std::unique_ptr<T2obj>()> holderItem;
    // An item whose rich text is the text in the font (the system's default font for nil).
    std::function<std::unique_ptr<T2obj>(const std::u16string& text, const TvxFont* font)> textItem;
    // A knot at a point that takes the directions of the port it replaces.
    std::function<std::unique_ptr<T2obj>(const TcoP& at, uint8_t directions)> knot;
};

TitemMakers& itemMakers();

// One event of the readers' common item stream.
struct TimportEvent {
    static constexpr int32_t beginDoc = 63;
    static constexpr int32_t endDoc = 65;
    static constexpr int32_t paragraphStart = 66;
    static constexpr int32_t bodyStart = 67;
    static constexpr int32_t textRun = 69;
    static constexpr int32_t table = 71;
    static constexpr int32_t picture = 73;
    static constexpr int32_t paragraphEnd = 74;
    static constexpr int32_t cell = 75;
    static constexpr int32_t tableEnd = 77;
    static constexpr int32_t cellEnd = 78;
    static constexpr int32_t formula = 910;

    int32_t code = 0;
    // Paragraph start: the base level of the paragraph's style and whether it is listed; text
    // run: its level and text.
    int32_t level = 0;
    bool listed = false;
    std::u16string text;
};

// What one nesting level of a foreign paste has built so far.
class TpsState {
public:
    explicit TpsState(TCSystem& target) : target(&target) {}

    TCSystem* target;
    int32_t state = 64;
    std::vector<T2obj*> objects;  // the top-level objects made (the container owns them)
    int32_t level = -1;
    int32_t baseLevel = 0;
    bool listed = false;
    // The parent of each level below the current one; nil stands for the top-level list.
    std::vector<T2obj*> parents;
    T2obj* anchor = nullptr;
    T2obj* textItem = nullptr;
    TpsState* enclosing = nullptr;
};

// The readers of foreign content: each reads the clipboard's data of its format and sends its
// events to the sink. Unset readers read nothing.
struct TimportReaders {
    using Tsink = std::function<void(TimportEvent& event)>;
    std::function<void(const std::u16string& text, const Tsink& sink)> plainText;
    std::function<void(const std::string& data, const Tsink& sink)> richText;
    std::function<void(const std::string& data, const Tsink& sink)> html;
};

TimportReaders& importReaders();

}  // namespace trevix
