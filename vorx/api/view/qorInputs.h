// Named input shortcuts: a key pair, a character, a mouse button and a wheel direction that an
// input event or the held keys and buttons are tested against. Shortcuts of groups 1 .. 3 are also
// listed module-wide, so that a settings dialog can offer them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vorx/api/view/qorComponents.h"
#include "vorx/base/qorNonCopyable.h"
#include "vorx/scene/qorKeysMouse.h"

namespace vorx {

class TInputShortcut : public TComponent {
public:
    explicit TInputShortcut(TComponent* owner);
    // A group 1 .. 3 puts the shortcut into allShortcuts and its group list.
    TInputShortcut(TComponent* owner, std::string caption, std::string name, uint8_t group);
    ~TInputShortcut() override;
    std::string className() const override { return "TInputShortcut"; }

    void AssignDefaults(TKey key1, TKey key2, char character, bool mouseButtonUse, TMouseButton mouseButton,
                        TMouseWheelDirection mouseWheel);
    // The current values become the defaults.
    void MakeDefault();

    // Raises EInternalError "EventType unknown" for an event kind other than key, button or wheel.
    bool IsEvent(const TInputEvent& event) const;
    bool IsPressedNow(const TKeysPressed* keysPressed, TMouseButtons pressedButtons) const;
    // The modifier bits of key1 and key2.
    TModifierKeys modifiers() const;

    TKey key1 = K_None, key2 = K_None;
    char character = 0;
    bool mouseButtonUse = false;
    TMouseButton mouseButton = mbLeft;
    TMouseWheelDirection mouseWheel = mwNone;

    TKey defaultKey1 = K_None, defaultKey2 = K_None;
    char defaultCharacter = 0;
    bool defaultMouseButtonUse = false;
    TMouseButton defaultMouseButton = mbLeft;
    TMouseWheelDirection defaultMouseWheel = mwNone;

    std::string caption;
    uint8_t group = 0;
    int32_t index = -1;  // in allShortcuts; -1 for group 0

protected:
    virtual void changed() {}
};

// A list of shortcuts; the owning one frees what it still holds when it goes.
class TInputShortcutList : private TNonCopyable {
public:
    explicit TInputShortcutList(bool ownsObjects) : ownsObjects_(ownsObjects) {}
    ~TInputShortcutList();

    void add(TInputShortcut* s) { items_.push_back(s); }
    // Takes s out without freeing it.
    void extract(TInputShortcut* s);
    int32_t count() const { return static_cast<int32_t>(items_.size()); }
    TInputShortcut* operator[](int32_t i) const { return items_.at(i); }
    TInputShortcut* findName(const std::string& name) const;

private:
    std::vector<TInputShortcut*> items_;
    bool ownsObjects_;
};

// The module-wide lists: every shortcut of groups 1 .. 3 (owning), and one list per group.
TInputShortcutList& allShortcuts();
TInputShortcutList& shortcutGroup(uint8_t group);  // 1 .. 3

}  // namespace vorx
