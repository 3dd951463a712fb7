// The editing that the colour, symbol and texture library editors' lists share: names edited in
// place without ";", cut, copy, paste and delete through a context menu built anew at each
// opening, and entries moved by dragging within the list or into another editor list of the same
// library. Each kind brings its entries (how they are copied, pasted and inserted), its menus and
// its command numbers. Every change marks the list modified.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "trevix/uikit/ui/vxLibListPop.h"
#include "trevix/uikit/ui/vxLibFileLV.h"

class QObject;

namespace trevix {

// The command numbers that differ between the editor kinds; cut 269, copy 270, delete 272 and
// close 282 are the same for all.
struct TlibEditCommands {
    int32_t pasteAbove;
    int32_t pasteBelow;
    int32_t editName;
};

class TlibListEditor {
public:
    static constexpr int32_t cutCommand = 269;
    static constexpr int32_t copyCommand = 270;
    static constexpr int32_t deleteCommand = 272;
    static constexpr int32_t closeCommand = 282;

    // A kind's one search: its menu entry and the editor dialog's method that runs it.
    struct Tsearch {
        const char* caption;
        int32_t command;
        const char* method;
    };

    TlibListEditor(TlibFileLV& list, TlibEditCommands commands);
    virtual ~TlibListEditor();

    // ---- what each kind does with its entries
    virtual void copySelected() = 0;
    // Inserts the clipboard's entries above the item at index (appends for a negative index);
    // nothing when it holds none of this kind.
    virtual void pasteAt(int index) = 0;
    virtual bool canPaste() const = 0;
    // Copies of the source editor's selected entries, in their order, above the item at index.
    virtual void insertSelectionOf(TlibListEditor& source, int index) = 0;
    // Builds the menu for the item under the pointer (nullptr: empty space).
    virtual void buildMenu(TvxLV::Titem* item, bool isLast) = 0;
    // The kind's own commands; false when the number is not one of them.
    virtual bool runOwnCommand(int32_t command) {
        (void)command;
        return false;
    }
    // The item's object takes the edited name.
    virtual void nameEdited(TvxLV::Titem* item, const QString& name) { (void)item, (void)name; }

    // ---- the same for every kind
    void cutSelected();
    void deleteSelected();
    void editClicked();
    void closeCategory();
    void doCommand(int32_t command);
    // Whether the list takes a drag of that source over that item, and the drop.
    bool acceptsDrag(QObject* source, TvxLV::Titem* target) const;
    void drop(QObject* source, TvxLV::Titem* target);
    // The list index of the item the menu was opened over; -1 over empty space.
    int clickedIndex() const;

    TlibFileLV& editedList;
    const TlibEditCommands commands;
    std::unique_ptr<TlibListPop> popup;

protected:
    // Sets the list up for editing with its popup; called by each kind's constructor.
    void startEditing();

    // Places count entries in their order directly above the item at index (after the last item
    // for a negative index), each through place(entry, at); the list is marked modified.
    void insertInOrder(int index, int count, const std::function<void(int entry, int at)>& place);
    // Adds an item at the list index; after the last one for a negative index.
    void placeItem(int at, const QString& caption, const void* data);

    // The parts of each kind's menu. Over an item: cut, copy and delete (enabled as asked) and
    // the name's edit; over empty space the same disabled, with paste. Then the kind's items of
    // the entry, the paste items over an item, the kind's searches, and "Close category".
    void beginMenu(TvxLV::Titem* item, bool itemsEnabled, bool nameEditable);
    void addPasteItems(TvxLV::Titem* item, bool isLast);
    void endMenu();

    // The menu's end for a kind with one search: the paste items, the search, "Close category".
    void endMenuWithSearch(TvxLV::Titem* item, bool isLast, const Tsearch& search);
    // Runs the search on the editor dialog; false for any other command.
    bool runSearch(int32_t command, const Tsearch& search);
};

// What each kind of editor does with its entries (TlibListEditor's operations but nameEdited),
// declared in one place for the editors' classes.
#define TREVIX_LIB_LIST_EDITOR_OPERATIONS \
    void copySelected() override; \
    void pasteAt(int index) override; \
    bool canPaste() const override; \
    void insertSelectionOf(TlibListEditor& source, int index) override; \
    void buildMenu(TvxLV::Titem* item, bool isLast) override; \
    bool runOwnCommand(int32_t command) override;

// The name without its semicolons.
QString withoutSemicolons(const QString& text);

// Runs a method of the nearest parent of the widget that has one (the library editor dialog);
// false when none has it.
bool invokeOnParentDialog(QWidget* widget, const char* method, void* argument = nullptr);

}  // namespace trevix
