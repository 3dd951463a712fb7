#include "trevix/views/vxViewInput.h"

#include <algorithm>

namespace trevix {

TsignalKey signalKeyFor(int32_t key, int32_t shiftState) {
    const bool shiftHeld = shiftState & shiftBits::shift;
    const bool ctrlHeld = shiftState & shiftBits::ctrl;
    const bool altHeld = shiftState & shiftBits::alt;
    if (key == vk::space && shiftHeld && !ctrlHeld && !altHeld) return {noSignalKey, u' '};
    if (!ctrlHeld || altHeld) {
        if (key == vk::f10 && shiftHeld) return {vk::apps, 0};
        return {key, 0};
    }
    // Both plus keys and both minus keys give one code each.
    if (key == vk::add) return {587, 0};
    if (key == vk::subtract) return {589, 0};
    return {key + 400, 0};
}

TkeyDownAction keyDownAction(int32_t key, int32_t shiftState, bool hasDoc) {
    if (!hasDoc) return TkeyDownAction::ignore;
    const int32_t mods = shiftState & shiftBits::modifiers;
    if (key == vk::space && (mods == 0 || mods == shiftBits::alt)) return TkeyDownAction::ignore;
    if (mods == 0) {
        if (key == vk::prior) return TkeyDownAction::pageUp;
        if (key == vk::next) return TkeyDownAction::pageDown;
        return TkeyDownAction::send;
    }
    if (!(mods & shiftBits::alt)) return TkeyDownAction::send;
    const bool ctrl = mods & shiftBits::ctrl;
    switch (key) {
        case vk::up: return ctrl ? TkeyDownAction::scrollPageUp : TkeyDownAction::scrollUp;
        case vk::down: return ctrl ? TkeyDownAction::scrollPageDown : TkeyDownAction::scrollDown;
        case vk::left: return ctrl ? TkeyDownAction::scrollPageLeft : TkeyDownAction::scrollLeft;
        case vk::right: return ctrl ? TkeyDownAction::scrollPageRight : TkeyDownAction::scrollRight;
        default: break;
    }
    // On most layouts "+" is typed with Shift on the main keyboard: Alt with it zooms as well.
    if (key == vk::oemPlus && mods == (shiftBits::alt | shiftBits::shift)) return TkeyDownAction::zoomIn;
    if (mods == shiftBits::alt) {
        if (key == vk::add || key == vk::oemPlus) return TkeyDownAction::zoomIn;
        if (key == vk::subtract || key == vk::oemMinus) return TkeyDownAction::zoomOut;
        if (key == vk::f3) return TkeyDownAction::marginDialog;
    }
    return TkeyDownAction::send;
}

TkeyMemory::TcharAction TkeyMemory::character(char16_t c, bool hasDoc) {
    const int32_t before = lastKey;
    lastKey = 0;
    if (!hasDoc || c == 0) return TcharAction::ignore;
    if (c == u'\r') {
        // The key-down of Return (or of a modified Return) has been sent already.
        return before == vk::returnKey || before == modifiedKeyMark ? TcharAction::ignore : TcharAction::sendReturn;
    }
    if (c < 32 || c == 127) return TcharAction::ignore;
    if (c == u' ' && before == modifiedKeyMark) return TcharAction::ignore;
    return TcharAction::sendChar;
}

uint8_t pointerEventCode(TpointerButton button, bool press, bool release) {
    if (button == TpointerButton::none || (!press && !release)) return 8;
    const auto offset = static_cast<uint8_t>(button);
    return static_cast<uint8_t>((press ? 1 : 4) + offset);
}

int32_t clampToRange(int32_t value, int32_t range) {
    if (range <= 0) return 0;
    return std::clamp(value, 0, range - 1);
}

bool TpointerMemory::moveIsNew(int32_t x, int32_t y) {
    if (x == lastX && y == lastY) return false;
    lastX = x;
    lastY = y;
    return true;
}

int32_t scrolledPosition(int32_t position, int32_t delta) {
    if (delta < 0 && position <= 0) return position;
    return std::max(0, position + delta);
}

}  // namespace trevix
