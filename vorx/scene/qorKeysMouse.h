// The module's own input vocabulary, independent of the window system: key codes, the pressed-keys
// state with the character each key produced, mouse buttons and wheel directions, and the records
// that carry one key, button, wheel or motion event to controls and cameras.
#pragma once

#include <array>
#include <cstdint>

#include "vorx/base/qorVectors.h"

namespace vorx {

// Key codes are bytes; 0 is no key. The pressed-keys state tracks codes 0 .. 191.
using TKey = uint8_t;

inline constexpr TKey K_None = 0;
inline constexpr TKey K_PrintScreen = 1;
inline constexpr TKey K_CapsLock = 2;
inline constexpr TKey K_ScrollLock = 3;
inline constexpr TKey K_NumLock = 4;
inline constexpr TKey K_Pause = 5;
inline constexpr TKey K_Apostrophe = 6;
inline constexpr TKey K_Semicolon = 7;
inline constexpr TKey K_BackSpace = 8;
inline constexpr TKey K_Tab = 9;
inline constexpr TKey K_Slash = 10;
inline constexpr TKey K_BackQuote = 11;
inline constexpr TKey K_Minus = 12;
inline constexpr TKey K_Enter = 13;
inline constexpr TKey K_BackSlash = 15;
inline constexpr TKey K_Shift = 16;
inline constexpr TKey K_Ctrl = 17;
inline constexpr TKey K_Alt = 18;
inline constexpr TKey K_Plus = 19;
inline constexpr TKey K_Escape = 27;
inline constexpr TKey K_Space = 32;
inline constexpr TKey K_PageUp = 33;
inline constexpr TKey K_PageDown = 34;
inline constexpr TKey K_End = 35;
inline constexpr TKey K_Home = 36;
inline constexpr TKey K_Left = 37;
inline constexpr TKey K_Up = 38;
inline constexpr TKey K_Right = 39;
inline constexpr TKey K_Down = 40;
inline constexpr TKey K_Insert = 45;
inline constexpr TKey K_Delete = 46;
inline constexpr TKey K_0 = 48;  // .. K_9 = 57
inline constexpr TKey K_A = 65;  // .. K_Z = 90
inline constexpr TKey K_C = 67;
inline constexpr TKey K_D = 68;
inline constexpr TKey K_S = 83;
inline constexpr TKey K_W = 87;
inline constexpr TKey K_LeftBracket = 91;
inline constexpr TKey K_RightBracket = 93;
inline constexpr TKey K_Numpad_Plus = 107;
inline constexpr TKey K_Numpad_Minus = 109;
inline constexpr TKey K_F1 = 112;  // .. K_F12 = 123
inline constexpr TKey K_Numpad_0 = 140;  // .. K_Numpad_9 = 149
inline constexpr TKey K_Numpad_Begin = 154;
inline constexpr TKey K_Numpad_Multiply = 162;
inline constexpr TKey K_Numpad_Divide = 163;
inline constexpr TKey K_Comma = 188;
inline constexpr TKey K_Period = 190;

inline constexpr int keyCount = 192;

// Ctrl, Shift and Alt as bits 0, 1 and 2.
using TModifierKeys = uint8_t;
inline constexpr TModifierKeys mkCtrl = 1;
inline constexpr TModifierKeys mkShift = 2;
inline constexpr TModifierKeys mkAlt = 4;
inline constexpr TKey modifierToKey[3] = {K_Ctrl, K_Shift, K_Alt};

// The code of a Windows virtual key, 0 for keys without one.
TKey keyFromVirtualKey(uint32_t virtualKey);

// The translation of one window: a virtual key that has no code of its own learns one from the
// first punctuation character it produces, and keeps it for later presses and releases.
class TVirtualKeyTranslator {
public:
    // The code of the virtual key, with the character that followed its key-down message (0 for none
    // or on key up).
    TKey translate(uint32_t virtualKey, char character = 0);

private:
    std::array<TKey, 256> learned_{};
};

// The keys and characters held down in one window.
class TKeysPressed {
public:
    TKeysPressed() { clear(); }

    void keyDown(TKey key, char character);
    // The character that key had produced (0 for none).
    char keyUp(TKey key);
    void clear();
    bool isKeyDown(TKey key) const { return key < keyCount && keys_[key]; }
    bool isCharDown(char c) const { return characters_[static_cast<uint8_t>(c)]; }
    TModifierKeys modifiers() const;

private:
    std::array<char, keyCount> keyToCharacter_;
    std::array<TKey, 256> characterToKey_;
    std::array<bool, keyCount> keys_;
    std::array<bool, 256> characters_;
};

// The held modifiers of a state, none without one.
TModifierKeys modifiersDown(const TKeysPressed* keysPressed);

enum TMouseButton : uint8_t { mbLeft = 0, mbMiddle = 1, mbRight = 2 };
// A set of buttons, one bit per button.
using TMouseButtons = uint8_t;
constexpr TMouseButtons mouseButtonBit(TMouseButton b) { return static_cast<TMouseButtons>(1u << b); }

enum TMouseWheelDirection : uint8_t { mwNone = 0, mwUp = 1, mwDown = 2, mwLeft = 3, mwRight = 4 };

TMouseWheelDirection WheelDirectionOf(float scroll, bool vertical);

// The kinds of press and release events. The kind is a byte, so a record from outside can hold
// other values; the input tests refuse those.
enum TInputPressReleaseType : uint8_t { itKey = 0, itMouseButton = 1, itMouseWheel = 2 };

struct TInputEvent {
    uint8_t eventType = itKey;
    TKey key = K_None;
    char keyCharacter = 0;
    TMouseButton mouseButton = mbLeft;
    int32_t fingerIndex = 0;
    TVector2Single position{};  // pixels, y up from the container's bottom
    float mouseWheelScroll = 0;  // one notch = 1
    bool mouseWheelVertical = false;

    bool isKey(TKey k) const { return k != K_None && eventType == itKey && key == k; }
    bool isChar(char c) const { return c != 0 && eventType == itKey && keyCharacter == c; }
    bool isMouseButton(TMouseButton b) const { return eventType == itMouseButton && mouseButton == b; }
    TMouseWheelDirection mouseWheel() const {
        return eventType == itMouseWheel ? WheelDirectionOf(mouseWheelScroll, mouseWheelVertical) : mwNone;
    }
};

TInputEvent KeyEvent(const TVector2Single& position, TKey key, char character);
TInputEvent MouseButtonEvent(const TVector2Single& position, TMouseButton button, int32_t fingerIndex);
TInputEvent WheelEvent(const TVector2Single& position, float scroll, bool vertical);

struct TMotionEvent {
    TVector2Single oldPosition{};
    TVector2Single position{};
    TMouseButtons pressed = 0;
    int32_t fingerIndex = 0;
};

TMotionEvent MotionEventOf(const TVector2Single& oldPosition, const TVector2Single& position, TMouseButtons pressed,
                           int32_t fingerIndex);

}  // namespace vorx
