// What the doc views make of keys and the pointer before anything reaches an object: the key code
// a signal carries, which key-down events the view handles itself (page scrolling, the Alt
// navigation), the Return that a character event must not repeat, the pointer-event codes and
// the clamping of pointer positions to the scroll ranges.
#pragma once

#include <cstdint>

namespace trevix {

// Virtual key codes the views look at.
namespace vk {
inline constexpr int32_t back = 8;
inline constexpr int32_t tab = 9;
inline constexpr int32_t returnKey = 13;
inline constexpr int32_t shift = 16;
inline constexpr int32_t control = 17;
inline constexpr int32_t alt = 18;
inline constexpr int32_t escape = 27;
inline constexpr int32_t space = 32;
inline constexpr int32_t prior = 33;  // Page Up
inline constexpr int32_t next = 34;  // Page Down
inline constexpr int32_t end = 35;
inline constexpr int32_t home = 36;
inline constexpr int32_t left = 37;
inline constexpr int32_t up = 38;
inline constexpr int32_t right = 39;
inline constexpr int32_t down = 40;
inline constexpr int32_t insert = 45;
inline constexpr int32_t deleteKey = 46;
inline constexpr int32_t apps = 93;  // the context-menu key
inline constexpr int32_t add = 107;  // keypad plus
inline constexpr int32_t subtract = 109;  // keypad minus
inline constexpr int32_t f1 = 112;
inline constexpr int32_t f3 = 114;
inline constexpr int32_t f10 = 121;
inline constexpr int32_t oemPlus = 187;
inline constexpr int32_t oemMinus = 189;
}  // namespace vk

// Shift-state bits as the signals carry them (TSL::ssShift, ssAlt, ssCtrl).
namespace shiftBits {
inline constexpr int32_t shift = 1;
inline constexpr int32_t alt = 2;
inline constexpr int32_t ctrl = 4;
inline constexpr int32_t modifiers = shift | alt | ctrl;
}  // namespace shiftBits

// The last key-down remembered while any of Shift, Ctrl or Alt was held.
inline constexpr int32_t modifiedKeyMark = 23456;
// "No key" in a signal.
inline constexpr int32_t noSignalKey = 1000;

// The key code and character a key event gives its signal.
struct TsignalKey {
    int32_t keyCode = noSignalKey;
    char16_t char1 = 0;
};
TsignalKey signalKeyFor(int32_t key, int32_t shiftState);

// What the view does with a key-down before (or instead of) sending it.
enum class TkeyDownAction : uint8_t {
    ignore,  // no doc shown, or the character event will handle it
    pageUp,
    pageDown,
    scrollUp,  // Alt+arrows: a line; with Ctrl a page
    scrollDown,
    scrollLeft,
    scrollRight,
    scrollPageUp,
    scrollPageDown,
    scrollPageLeft,
    scrollPageRight,
    zoomIn,  // Alt with plus
    zoomOut,  // Alt with minus
    marginDialog,  // Alt+F3
    swallow,  // another Alt combination: nothing
    send
};
TkeyDownAction keyDownAction(int32_t key, int32_t shiftState, bool hasDoc);

// The view's memory of the last key, which keeps a Return from being sent twice (once by its
// key-down, once by its character) and drops spaces typed with a modifier.
class TkeyMemory {
public:
    enum class TcharAction : uint8_t { ignore, sendReturn, sendChar };

    void keyDown(int32_t key, int32_t shiftState) {
        lastKey = (shiftState & shiftBits::modifiers) ? modifiedKeyMark : key;
    }
    void keyUp() { lastKey = 0; }
    // A character arrived (first UTF-16 unit; 0 for an empty one).
    TcharAction character(char16_t c, bool hasDoc);

    int32_t lastKey = 0;
};

// A key-up that the view swallows: a lone Alt release.
inline bool swallowsKeyUp(int32_t key, int32_t shiftState) {
    return key == vk::alt && (shiftState & shiftBits::modifiers) == 0;
}

// ---- the pointer
enum class TpointerButton : uint8_t { left, right, middle, none };
// 1, 2, 3 for a press of the left, right, middle button; 4, 5, 6 for their release; 8 a move.
uint8_t pointerEventCode(TpointerButton button, bool press, bool release);
// A device coordinate within 0 .. range - 1 (0 for an empty range).
int32_t clampToRange(int32_t value, int32_t range);

// Drops a move to the pixel of the last one.
class TpointerMemory {
public:
    // Whether a move to (x, y) is news; remembers it.
    bool moveIsNew(int32_t x, int32_t y);
    int32_t lastX = -1;
    int32_t lastY = -1;
};

// A scroll step from a position: a negative step does nothing at 0 and stops there.
int32_t scrolledPosition(int32_t position, int32_t delta);

}  // namespace trevix
