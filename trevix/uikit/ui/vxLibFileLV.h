// What the colour, symbol and texture lists of one library file share: the shell that hands
// loading, saving, naming, drawing and freeing its items to a behaviour part, and the part's
// base, whose operations do nothing.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "trevix/foundation/vxObjs.h"
#include "trevix/uikit/ui/vxSingleFileLV.h"

class QPainter;

namespace trevix {

class TlibFileLV;
class TlibListEditor;
class TselLibDirTreeUser1;

class TlibFileLvUser {
public:
    // Writes itself into the control's user field; the control owns it from then on.
    explicit TlibFileLvUser(TlibFileLV& control);
    virtual ~TlibFileLvUser() = default;

    virtual std::string libraryRoot() { return {}; }
    // Loading and saving the list file: each kind reads and writes its own entries.
    virtual void load() { loadFromFile(); }
    virtual void save() { saveToFile(); }
    virtual void itemDeleted(TvxLV::Titem* item) { (void)item; }
    virtual void loadFromFile() {}
    virtual void saveToFile() {}
    virtual void drawPicture(TvxLV::Titem* item, QPainter& p, int squareWidth) {
        (void)item, (void)p, (void)squareWidth;
    }
    virtual QString displayText(const TvxLV::Titem* item) {
        (void)item;
        return {};
    }
};

// A list of entries it shows but does not own (the items' entries handed to a save or the
// clipboard); it lets go of them when it goes.
template <class List, class Entry>
class TborrowedEntries : public List {
public:
    explicit TborrowedEntries(const std::vector<Entry*>& entries) {
        for (Entry* entry : entries) this->add(entry);
    }
    ~TborrowedEntries() override {
        for (int32_t i = 0; i < this->count(); ++i) this->setItem(i, nullptr);
    }
};

class TlibFileLV : public TsingleFileLV {
    Q_OBJECT

public:
    explicit TlibFileLV(QWidget* parent = nullptr);
    ~TlibFileLV() override;

    std::unique_ptr<TlibFileLvUser> user;

    std::string libraryRoot() const override;
    void loadItems() override;
    void saveItems() override;
    QString itemAltText(const Titem* item) const override;
    // The part as a library editor; nullptr for a list that does not edit.
    TlibListEditor* listEditor() const;
    void cutSelectedItems() override;

    // Rows a quarter inch high on the screen, at least minHeight pixels, each with a square
    // picture.
    void setSquareRows(int minHeight);
    // The list of a picker: read-only, nothing dragged out of it, an item chosen by a click or by
    // Enter.
    void makeSelector(const std::function<void(Titem*)>& choose);

    // The entries the items own (their data), all or the selected ones, in list order.
    template <class Entry>
    std::vector<Entry*> entries(bool selectedOnly) const {
        std::vector<Entry*> found;
        for (int i = 0; i < getCount(); ++i)
            if (!selectedOnly || isSelectedAt(i))
                if (auto* entry = static_cast<Entry*>(getItemData(itemAt(i)))) found.push_back(entry);
        return found;
    }
    // Moves the named entries of a list just loaded into new items, which own them from then on.
    template <class Entry>
    void takeEntries(Tobjs& loaded) {
        beginUpdate();
        for (int32_t i = 0; i < loaded.count(); ++i) {
            Entry* entry = loaded.itemAs<Entry>(i);
            loaded.setItem(i, nullptr);
            addItem(QString::fromStdString(entry->name), entry);
        }
        endUpdate();
    }

protected:
    void drawItemImage(Titem* item, QPainter& p) override;
    void itemDeleted(Titem* item) override;
};

// The behaviour part of a library list whose items own entries of one kind, read from its file as
// an EntryList: rows with square pictures at least minRowHeight pixels high, onPick for a selected
// entry, and each entry freed with its item.
template <class Control, class Entry, class EntryList>
class TentryLvUser1 : public TlibFileLvUser {
public:
    using control_type = Control;
    using entry_type = Entry;

    TentryLvUser1(Control& control, int minRowHeight) : TlibFileLvUser(control), control(control) {
        control.setSquareRows(minRowHeight);
        control.onItemSelected = [this](TvxLV::Titem* item) {
            if (!onPick || this->control.isBusy()) return;
            if (Entry* entry = entryOf(item)) onPick(*entry);
        };
    }

    Control& control;

    void itemDeleted(TvxLV::Titem* item) override { control.template freeItemData<Entry>(item); }
    void loadFromFile() override {
        EntryList loaded;
        loaded.loadFromFile(control.filePath);
        control.template takeEntries<Entry>(loaded);
    }

    std::function<void(Entry&)> onPick;

protected:
    Entry* entryOf(const TvxLV::Titem* item) const { return static_cast<Entry*>(control.getItemData(item)); }
};

// The behaviour part of a picker's list (Base a TentryLvUser1): an item chosen by a click or by
// Enter goes to onChoose.
template <class Base>
class TentrySelectorLvUser1 : public Base {
public:
    using Entry = typename Base::entry_type;

    explicit TentrySelectorLvUser1(typename Base::control_type& control) : Base(control) {
        control.makeSelector([this](TvxLV::Titem* item) { choose(item); });
    }

    void choose(TvxLV::Titem* item) {
        if (!item || !onChoose) return;
        if (Entry* entry = this->entryOf(item)) onChoose(*entry);
    }

    std::function<void(Entry&)> onChoose;
};

// A library picker's folders. It opens its tree at the folder it was given, else at the one its
// kind showed last (at first the library's "diverse" folder), the tree refilled when the
// library's root moved; the answer is whether the picker remembers the folders it shows (it was
// given none).
bool openPickerTree(TselLibDirTreeUser1& tree, const std::string& base, std::string& startFolder,
                    std::string& lastFolder);
// Opens the list file of the folder selected in a picker's tree (made when missing) in the list;
// the folder becomes the one shown last where the picker remembers. False when the tree gives no
// file.
bool openPickedFolder(TselLibDirTreeUser1& tree, TsingleFileLV& list, bool remember, std::string& lastFolder);

}  // namespace trevix
