// The colour library editor's list: names edited in place, cut, copy, paste and delete through
// its context menu, and entries moved by dragging within the list or into another editor list
// of the colour library. Every change marks the list modified.
#pragma once

#include <memory>

#include "trevix/uikit/ui/vxBaseColorLV.h"
#include "trevix/uikit/ui/vxLibListPop.h"

namespace trevix {

class TedColorLvUser1;

class TedColorLVPop : public TlibListPop {
public:
    explicit TedColorLVPop(TedColorLvUser1& part) : part(part) {}
    TedColorLvUser1& part;
};

class TedColorLvUser1 : public TbaseColorLvUser1 {
public:
    explicit TedColorLvUser1(TbaseColorLV& control);
    ~TedColorLvUser1() override;

    // Inserts the entries in their order directly above the item at index; a negative index
    // appends them.
    void insertColors(int index, const TvxColorList& colors);
    // A new list of the selected entries, in list order.
    std::unique_ptr<TvxColorList> selectedColors() const;
    void cutSelected();
    void copySelected();
    void deleteSelected();
    void pasteAt(int index);
    void editClicked();
    void closeCategory();

    // Builds the menu for the item under the pointer (nullptr: empty space) as the context menu
    // does before it pops up.
    void buildMenu(TvxLV::Titem* item, bool isLast);
    void doCommand(int32_t command);

    // Whether the list takes a drag of that source over that item, and the drop.
    bool acceptsDrag(QObject* source, TvxLV::Titem* target) const;
    void drop(QObject* source, TvxLV::Titem* target);

    std::unique_ptr<TedColorLVPop> popup;
};

class TedColorLV : public TbaseColorLV {
    Q_OBJECT

public:
    explicit TedColorLV(QWidget* parent = nullptr);
    TedColorLvUser1* editorPart() const;
    void cutSelectedItems() override;
    std::string editorLibrary() const override { return "colors"; }
};

// The names that a name edited in place may not hold.
QString withoutSemicolons(const QString& text);

// Runs a method of the nearest parent of the widget that has one (the library editor dialog);
// false when none has it.
bool invokeOnParentDialog(QWidget* widget, const char* method, void* argument = nullptr);

}  // namespace trevix
