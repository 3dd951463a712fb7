// What a doc view makes of keys and the pointer before an object sees them.
#include <gtest/gtest.h>

#include "trevix/views/vxViewInput.h"

namespace trevix {
namespace {

constexpr int32_t S = shiftBits::shift, A = shiftBits::alt, C = shiftBits::ctrl;

TEST(ViewKeys, KeyCodesOfTheSignal) {
    struct Tcase {
        const char* what;
        int32_t key, shift, code;
        char16_t ch;
    };
    const Tcase cases[] = {
        {"Shift+F10 is the context-menu key", vk::f10, S, 93, 0},
        {"F10 alone stays F10", vk::f10, 0, vk::f10, 0},
        {"Ctrl+Shift+F10 is a Ctrl key", vk::f10, S | C, vk::f10 + 400, 0},
        {"Ctrl+keypad plus", vk::add, C, 587, 0},
        {"Ctrl+keypad minus", vk::subtract, C, 589, 0},
        {"Ctrl+A", 'A', C, 465, 0},
        {"Ctrl+Alt+A is not a Ctrl key", 'A', C | A, 'A', 0},
        {"Shift+Space is a character", vk::space, S, noSignalKey, u' '},
        {"plain Delete", vk::deleteKey, 0, vk::deleteKey, 0},
    };
    for (const Tcase& c : cases) {
        const TsignalKey k = signalKeyFor(c.key, c.shift);
        EXPECT_EQ(k.keyCode, c.code) << c.what;
        EXPECT_EQ(k.char1, c.ch) << c.what;
    }
}

TEST(ViewKeys, KeyDownsTheViewHandlesItself) {
    struct Tcase {
        int32_t key, shift;
        TkeyDownAction action;
    };
    const Tcase cases[] = {
        {vk::space, 0, TkeyDownAction::ignore},          {vk::space, A, TkeyDownAction::ignore},
        {vk::space, C, TkeyDownAction::send},            {vk::prior, 0, TkeyDownAction::pageUp},
        {vk::next, 0, TkeyDownAction::pageDown},         {vk::next, S, TkeyDownAction::send},
        {vk::up, A, TkeyDownAction::scrollUp},           {vk::up, A | C, TkeyDownAction::scrollPageUp},
        {vk::right, A, TkeyDownAction::scrollRight},     {vk::oemPlus, A, TkeyDownAction::zoomIn},
        {vk::add, A, TkeyDownAction::zoomIn},            {vk::subtract, A, TkeyDownAction::zoomOut},
        {vk::add, A | S, TkeyDownAction::send},          {vk::f3, A, TkeyDownAction::marginDialog},
        {vk::oemPlus, A | S, TkeyDownAction::zoomIn},    {vk::oemMinus, A | S, TkeyDownAction::send},
        {'X', 0, TkeyDownAction::send},
    };
    for (const Tcase& c : cases)
        EXPECT_EQ(keyDownAction(c.key, c.shift, true), c.action) << c.key << " shift " << c.shift;
    EXPECT_EQ(keyDownAction('X', 0, false), TkeyDownAction::ignore);
}

TEST(ViewKeys, ReturnIsSentOnce) {
    TkeyMemory m;
    // Return's key-down went out; its character must not follow it.
    m.keyDown(vk::returnKey, 0);
    EXPECT_EQ(m.character(u'\r', true), TkeyMemory::TcharAction::ignore);
    // Ctrl+Return likewise.
    m.keyDown(vk::returnKey, C);
    EXPECT_EQ(m.character(u'\r', true), TkeyMemory::TcharAction::ignore);
    // A Return character with no key-down before it (an input method) goes out.
    EXPECT_EQ(m.character(u'\r', true), TkeyMemory::TcharAction::sendReturn);
    m.keyDown('A', 0);
    EXPECT_EQ(m.character(u'a', true), TkeyMemory::TcharAction::sendChar);
    EXPECT_EQ(m.lastKey, 0);
    m.keyDown(vk::space, C);
    EXPECT_EQ(m.character(u' ', true), TkeyMemory::TcharAction::ignore);
    EXPECT_EQ(m.character(u'\t', true), TkeyMemory::TcharAction::ignore);
    EXPECT_EQ(m.character(u'a', false), TkeyMemory::TcharAction::ignore);
    EXPECT_TRUE(swallowsKeyUp(vk::alt, 0));
    EXPECT_FALSE(swallowsKeyUp(vk::alt, S));
}

TEST(ViewPointer, CodesClampAndRepeatedMoves) {
    EXPECT_EQ(pointerEventCode(TpointerButton::left, true, false), 1);
    EXPECT_EQ(pointerEventCode(TpointerButton::right, true, false), 2);
    EXPECT_EQ(pointerEventCode(TpointerButton::middle, true, false), 3);
    EXPECT_EQ(pointerEventCode(TpointerButton::left, false, true), 4);
    EXPECT_EQ(pointerEventCode(TpointerButton::middle, false, true), 6);
    EXPECT_EQ(pointerEventCode(TpointerButton::none, false, false), 8);
    // Beyond the range a point becomes range - 1; before it 0.
    EXPECT_EQ(clampToRange(2500, 2000), 1999);
    EXPECT_EQ(clampToRange(2000, 2000), 1999);
    EXPECT_EQ(clampToRange(-3, 2000), 0);
    EXPECT_EQ(clampToRange(5, 0), 0);
    TpointerMemory p;
    EXPECT_TRUE(p.moveIsNew(10, 10));
    EXPECT_FALSE(p.moveIsNew(10, 10));
    EXPECT_TRUE(p.moveIsNew(10, 11));
    EXPECT_EQ(scrolledPosition(0, -20), 0);
    EXPECT_EQ(scrolledPosition(10, -20), 0);
    EXPECT_EQ(scrolledPosition(10, 20), 30);
}

}  // namespace
}  // namespace trevix
