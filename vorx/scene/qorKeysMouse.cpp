#include "vorx/scene/qorKeysMouse.h"

namespace vorx {

TKey keyFromVirtualKey(uint32_t vk) {
    switch (vk) {
        case 0x08: return K_BackSpace;
        case 0x09: return K_Tab;
        case 0x0C: return K_Numpad_Begin;  // the keypad centre
        case 0x0D: return K_Enter;
        case 0x10: return K_Shift;
        case 0x11: return K_Ctrl;
        case 0x12: return K_Alt;
        case 0x13: return K_Pause;
        case 0x14: return K_CapsLock;
        case 0x1B: return K_Escape;
        case 0x20: return K_Space;
        case 0x21: return K_PageUp;
        case 0x22: return K_PageDown;
        case 0x23: return K_End;
        case 0x24: return K_Home;
        case 0x25: return K_Left;
        case 0x26: return K_Up;
        case 0x27: return K_Right;
        case 0x28: return K_Down;
        case 0x2C: return K_PrintScreen;
        case 0x2D: return K_Insert;
        case 0x2E: return K_Delete;
        case 0x6A: return K_Numpad_Multiply;
        case 0x6B: return K_Numpad_Plus;
        case 0x6D: return K_Numpad_Minus;
        case 0x6F: return K_Numpad_Divide;
        case 0x90: return K_NumLock;
        case 0x91: return K_ScrollLock;
        case 0xBB: return K_Plus;
        case 0xBC: return K_Comma;
        case 0xBD: return K_Minus;
        case 0xBE: return K_Period;
        default: break;
    }
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return static_cast<TKey>(vk);
    if (vk >= 0x60 && vk <= 0x69) return static_cast<TKey>(K_Numpad_0 + (vk - 0x60));
    if (vk >= 0x70 && vk <= 0x7B) return static_cast<TKey>(K_F1 + (vk - 0x70));
    return K_None;
}

TKey TVirtualKeyTranslator::translate(uint32_t virtualKey, char character) {
    TKey key = keyFromVirtualKey(virtualKey);
    if (key != K_None || virtualKey > 255) return key;
    if (learned_[virtualKey] != K_None) return learned_[virtualKey];
    switch (character) {
        case '\'': key = K_Apostrophe; break;
        case '/': key = K_Slash; break;
        case ';': key = K_Semicolon; break;
        case '[': key = K_LeftBracket; break;
        case '\\': key = K_BackSlash; break;
        case ']': key = K_RightBracket; break;
        case '`': key = K_BackQuote; break;
        default: return K_None;
    }
    learned_[virtualKey] = key;
    return key;
}

void TKeysPressed::keyDown(TKey key, char character) {
    if (key >= keyCount) return;
    if (key != K_None) keys_[key] = true;
    const uint8_t c = static_cast<uint8_t>(character);
    if (key != K_None && c != 0 && keyToCharacter_[key] == 0) {
        // A character belongs to one key at a time: the key that produced it last.
        if (characterToKey_[c] != K_None)
            keyToCharacter_[characterToKey_[c]] = 0;
        else
            characters_[c] = true;
        keyToCharacter_[key] = character;
        characterToKey_[c] = key;
    }
}

char TKeysPressed::keyUp(TKey key) {
    if (key >= keyCount) return 0;
    const char character = keyToCharacter_[key];
    if (character != 0) {
        const uint8_t c = static_cast<uint8_t>(character);
        characters_[c] = false;
        characterToKey_[c] = K_None;
        keyToCharacter_[key] = 0;
    }
    keys_[key] = false;
    return character;
}

void TKeysPressed::clear() {
    keyToCharacter_.fill(0);
    characterToKey_.fill(K_None);
    keys_.fill(false);
    characters_.fill(false);
}

TModifierKeys TKeysPressed::modifiers() const {
    TModifierKeys result = 0;
    for (int i = 0; i < 3; ++i)
        if (keys_[modifierToKey[i]]) result |= static_cast<TModifierKeys>(1u << i);
    return result;
}

TModifierKeys modifiersDown(const TKeysPressed* keysPressed) { return keysPressed ? keysPressed->modifiers() : 0; }

TMouseWheelDirection WheelDirectionOf(float scroll, bool vertical) {
    if (scroll > 0) return vertical ? mwUp : mwLeft;
    return vertical ? mwDown : mwRight;
}

namespace {

TInputEvent inputEventAt(TInputPressReleaseType type, const TVector2Single& position) {
    TInputEvent e;
    e.eventType = type;
    e.position = position;
    return e;
}

}  // namespace

TInputEvent KeyEvent(const TVector2Single& position, TKey key, char character) {
    TInputEvent e = inputEventAt(itKey, position);
    e.key = key;
    e.keyCharacter = character;
    return e;
}

TInputEvent MouseButtonEvent(const TVector2Single& position, TMouseButton button, int32_t fingerIndex) {
    TInputEvent e = inputEventAt(itMouseButton, position);
    e.mouseButton = button;
    e.fingerIndex = fingerIndex;
    return e;
}

TInputEvent WheelEvent(const TVector2Single& position, float scroll, bool vertical) {
    TInputEvent e = inputEventAt(itMouseWheel, position);
    e.mouseWheelScroll = scroll;
    e.mouseWheelVertical = vertical;
    return e;
}

TMotionEvent MotionEventOf(const TVector2Single& oldPosition, const TVector2Single& position, TMouseButtons pressed,
                           int32_t fingerIndex) {
    return {oldPosition, position, pressed, fingerIndex};
}

}  // namespace vorx
