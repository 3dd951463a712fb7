#include "vorx/api/view/qorInputs.h"

#include <algorithm>

namespace vorx {

namespace {

// The group lists are declared after allShortcuts, so they go first when the module unloads.
struct TShortcutLists {
    TInputShortcutList all{true};
    TInputShortcutList groups[3] = {TInputShortcutList{false}, TInputShortcutList{false}, TInputShortcutList{false}};
    bool alive = true;
    ~TShortcutLists() { alive = false; }
};

TShortcutLists& shortcutLists() {
    static TShortcutLists lists;
    return lists;
}

}  // namespace

TInputShortcutList& allShortcuts() { return shortcutLists().all; }

TInputShortcutList& shortcutGroup(uint8_t group) { return shortcutLists().groups[std::clamp<int>(group, 1, 3) - 1]; }

TInputShortcutList::~TInputShortcutList() {
    if (!ownsObjects_) return;
    while (!items_.empty()) {
        TInputShortcut* s = items_.back();
        items_.pop_back();
        delete s;
    }
}

void TInputShortcutList::extract(TInputShortcut* s) {
    auto it = std::find(items_.begin(), items_.end(), s);
    if (it != items_.end()) items_.erase(it);
}

TInputShortcut* TInputShortcutList::findName(const std::string& name) const {
    for (TInputShortcut* s : items_)
        if (s->name() == name) return s;
    return nullptr;
}

TInputShortcut::TInputShortcut(TComponent* owner) : TComponent(owner) {}

TInputShortcut::TInputShortcut(TComponent* owner, std::string caption, std::string name, uint8_t group)
    : TComponent(owner), caption(std::move(caption)), group(group) {
    setName(std::move(name));
    if (group >= 1 && group <= 3) {
        index = allShortcuts().count();
        allShortcuts().add(this);
        shortcutGroup(group).add(this);
    }
}

TInputShortcut::~TInputShortcut() {
    // A listed shortcut freed by its owner leaves the module lists, so they never hold a freed one.
    if (index >= 0 && shortcutLists().alive) {
        allShortcuts().extract(this);
        shortcutGroup(group).extract(this);
    }
}

void TInputShortcut::AssignDefaults(TKey k1, TKey k2, char c, bool buttonUse, TMouseButton button,
                                    TMouseWheelDirection wheel) {
    defaultKey1 = k1;
    defaultKey2 = k2;
    defaultCharacter = c;
    defaultMouseButtonUse = buttonUse;
    defaultMouseButton = button;
    defaultMouseWheel = wheel;
    MakeDefault();
}

void TInputShortcut::MakeDefault() {
    key1 = defaultKey1;
    key2 = defaultKey2;
    character = defaultCharacter;
    mouseButtonUse = defaultMouseButtonUse;
    mouseButton = defaultMouseButton;
    mouseWheel = defaultMouseWheel;
    changed();
}

bool TInputShortcut::IsEvent(const TInputEvent& event) const {
    switch (event.eventType) {
        case itKey:
            return (event.key != K_None && (event.key == key1 || event.key == key2)) ||
                   (character != 0 && event.keyCharacter == character);
        case itMouseButton: return mouseButtonUse && event.mouseButton == mouseButton;
        case itMouseWheel: return mouseWheel != mwNone && mouseWheel == event.mouseWheel();
        default: throw EInternalError("EventType unknown");
    }
}

bool TInputShortcut::IsPressedNow(const TKeysPressed* keysPressed, TMouseButtons pressedButtons) const {
    if (keysPressed &&
        ((key1 != K_None && keysPressed->isKeyDown(key1)) || (key2 != K_None && keysPressed->isKeyDown(key2)) ||
         (character != 0 && keysPressed->isCharDown(character))))
        return true;
    return mouseButtonUse && (pressedButtons & mouseButtonBit(mouseButton)) != 0;
}

TModifierKeys TInputShortcut::modifiers() const {
    TModifierKeys result = 0;
    for (int i = 0; i < 3; ++i)
        if (key1 == modifierToKey[i] || key2 == modifierToKey[i]) result |= static_cast<TModifierKeys>(1u << i);
    return result;
}

}  // namespace vorx
