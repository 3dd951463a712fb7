// Keys, the pressed-keys state, wheel directions and input shortcuts.
#include <gtest/gtest.h>

#include "vorx/api/view/qorInputs.h"

using namespace vorx;

namespace {

const TVector2Single at{{10, 10}};

TEST(KeysPressed, ShiftThenAPairsTheKeyWithItsCharacterUntilRelease) {
    TKeysPressed keys;
    keys.keyDown(K_Shift, 0);
    keys.keyDown(K_A, 'A');
    EXPECT_TRUE(keys.isKeyDown(K_A));
    EXPECT_TRUE(keys.isCharDown('A'));
    EXPECT_EQ(keys.modifiers(), mkShift);
    EXPECT_EQ(keys.keyUp(K_A), 'A');
    EXPECT_FALSE(keys.isCharDown('A'));
    EXPECT_FALSE(keys.isKeyDown(K_A));
    EXPECT_TRUE(keys.isKeyDown(K_Shift));
    EXPECT_EQ(keys.keyUp(K_Shift), 0);
    EXPECT_EQ(keys.modifiers(), 0);
}

TEST(KeysPressed, TheLastKeyToProduceACharacterOwnsIt) {
    TKeysPressed keys;
    keys.keyDown(K_Numpad_Plus, '+');
    keys.keyDown(K_Plus, '+');
    EXPECT_EQ(keys.keyUp(K_Numpad_Plus), 0);  // lost the pairing to the second key
    EXPECT_TRUE(keys.isCharDown('+'));
    EXPECT_EQ(keys.keyUp(K_Plus), '+');
    EXPECT_FALSE(keys.isCharDown('+'));
    // A key that repeats its key-down keeps its first character.
    keys.keyDown(K_A, 'a');
    keys.keyDown(K_A, 'A');
    EXPECT_FALSE(keys.isCharDown('A'));
    EXPECT_EQ(keys.keyUp(K_A), 'a');
    EXPECT_EQ(modifiersDown(nullptr), 0);
}

TEST(Keys, VirtualKeysTranslateAndPunctuationKeysAreLearned) {
    EXPECT_EQ(keyFromVirtualKey(0xBB), K_Plus);
    EXPECT_EQ(keyFromVirtualKey(0xBD), K_Minus);
    EXPECT_EQ(keyFromVirtualKey(0x60), K_Numpad_0);
    EXPECT_EQ(keyFromVirtualKey(0x0C), K_Numpad_Begin);
    EXPECT_EQ(keyFromVirtualKey(0x7B), 123);
    EXPECT_EQ(keyFromVirtualKey(0x2C), K_PrintScreen);
    EXPECT_EQ(keyFromVirtualKey(0xDE), K_None);

    TVirtualKeyTranslator translator;
    EXPECT_EQ(translator.translate(0xDC, 'x'), K_None);  // not punctuation: nothing learned
    EXPECT_EQ(translator.translate(0xDC, '\\'), K_BackSlash);
    EXPECT_EQ(translator.translate(0xDC), K_BackSlash);  // the key-up, without a character
    EXPECT_EQ(translator.translate(0xDE, '\''), K_Apostrophe);
    EXPECT_EQ(translator.translate(0x41, 'a'), K_A);
}

TEST(Wheel, DirectionOfScrollAndAxis) {
    struct Case {
        float scroll;
        bool vertical;
        TMouseWheelDirection expected;
    } cases[] = {{1, true, mwUp}, {0, true, mwDown}, {-1, true, mwDown},
                 {1, false, mwLeft}, {0, false, mwRight}, {-2, false, mwRight}};
    for (const Case& c : cases) {
        EXPECT_EQ(WheelDirectionOf(c.scroll, c.vertical), c.expected) << c.scroll << " " << c.vertical;
        EXPECT_EQ(WheelEvent(at, c.scroll, c.vertical).mouseWheel(), c.expected);
    }
    EXPECT_EQ(KeyEvent(at, K_A, 'a').mouseWheel(), mwNone);
}

TEST(InputShortcut, MatchesKeysCharactersButtonsAndWheel) {
    TInputShortcut s(nullptr);
    s.AssignDefaults(K_None, K_None, 'x', false, mbLeft, mwNone);
    EXPECT_FALSE(s.IsEvent(KeyEvent(at, K_None, 0)));  // key 0 never matches by key
    EXPECT_TRUE(s.IsEvent(KeyEvent(at, K_None, 'x')));
    EXPECT_TRUE(s.IsEvent(KeyEvent(at, K_C, 'x')));
    EXPECT_FALSE(s.IsEvent(MouseButtonEvent(at, mbLeft, 0)));

    s.AssignDefaults(K_W, K_Up, 0, true, mbRight, mwNone);
    EXPECT_TRUE(s.IsEvent(KeyEvent(at, K_Up, 0)));
    EXPECT_FALSE(s.IsEvent(KeyEvent(at, K_S, 0)));
    EXPECT_TRUE(s.IsEvent(MouseButtonEvent(at, mbRight, 0)));
    EXPECT_FALSE(s.IsEvent(MouseButtonEvent(at, mbLeft, 0)));
    EXPECT_FALSE(s.IsEvent(WheelEvent(at, 1, true)));

    // A horizontal wheel turn matches only the horizontal directions.
    for (TMouseWheelDirection d : {mwUp, mwDown, mwLeft, mwRight}) {
        s.AssignDefaults(K_None, K_None, 0, false, mbLeft, d);
        EXPECT_EQ(s.IsEvent(WheelEvent(at, 1, false)), d == mwLeft) << int(d);
        EXPECT_EQ(s.IsEvent(WheelEvent(at, -1, false)), d == mwRight) << int(d);
    }

    TInputEvent broken = KeyEvent(at, K_A, 'a');
    broken.eventType = 3;
    try {
        s.IsEvent(broken);
        FAIL() << "no exception";
    } catch (const EInternalError& e) {
        EXPECT_NE(std::string(e.what()).find("EventType unknown"), std::string::npos);
    }
}

TEST(InputShortcut, PressedNowAndModifiers) {
    TInputShortcut s(nullptr);
    s.AssignDefaults(K_Ctrl, K_D, '+', true, mbMiddle, mwNone);
    TKeysPressed keys;
    EXPECT_FALSE(s.IsPressedNow(&keys, 0));
    EXPECT_TRUE(s.IsPressedNow(nullptr, mouseButtonBit(mbMiddle)));
    EXPECT_FALSE(s.IsPressedNow(nullptr, mouseButtonBit(mbLeft)));
    keys.keyDown(K_Numpad_Plus, '+');
    EXPECT_TRUE(s.IsPressedNow(&keys, 0));
    keys.clear();
    keys.keyDown(K_D, 'd');
    EXPECT_TRUE(s.IsPressedNow(&keys, 0));
    EXPECT_EQ(s.modifiers(), mkCtrl);

    // The defaults come back after a change.
    s.key1 = K_Alt;
    s.MakeDefault();
    EXPECT_EQ(s.key1, K_Ctrl);
}

TEST(InputShortcut, GroupShortcutsAreListedUntilFreed) {
    const int32_t before = allShortcuts().count();
    const int32_t groupBefore = shortcutGroup(2).count();
    auto* owner = new TComponent;
    auto* walk = new TInputShortcut(owner, "Walk", "walk_test", 2);
    auto* plain = new TInputShortcut(owner, "Plain", "plain_test", 0);
    auto* global = new TInputShortcut(nullptr, "Interact", "interact_test", 3);
    global->AssignDefaults(K_None, K_None, 0, true, mbLeft, mwNone);
    EXPECT_EQ(walk->index, before);
    EXPECT_EQ(global->index, before + 1);
    EXPECT_EQ(plain->index, -1);
    EXPECT_EQ(allShortcuts().count(), before + 2);
    EXPECT_EQ(shortcutGroup(2).count(), groupBefore + 1);
    EXPECT_EQ(allShortcuts().findName("interact_test"), global);
    EXPECT_TRUE(global->IsEvent(MouseButtonEvent(at, mbLeft, 0)));

    delete owner;  // frees walk and plain; the module lists forget walk
    EXPECT_EQ(allShortcuts().count(), before + 1);
    EXPECT_EQ(shortcutGroup(2).count(), groupBefore);
    EXPECT_EQ(allShortcuts().findName("walk_test"), nullptr);
    EXPECT_EQ(allShortcuts().findName("interact_test"), global);  // freed with the module lists
}

}  // namespace
